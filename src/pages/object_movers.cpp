/*
 * Moves page objects step by step along point paths, one timer-driven Mover per moving object, and
 * serves the MoveObjectAlongPath and StopMovingObject commands. ObjectMovers owns the running
 * Movers in movers_. A Mover that ends calls Ended, which moves it to dying_ for deferred deletion
 * and wakes every waiting Start. Stop, Drop and Shutdown only ask Movers to stop, so a Mover that
 * is inside its own step finishes right after that step. A Wait movement holds Start in a nested
 * event loop until its Mover leaves movers_ or the service closes.
 */
#include "pages/object_movers.h"

#include <algorithm>

#include <QEventLoop>
#include <QTimer>

#include "actions/command_registry.h"
#include "actions/command_rows.h"
#include "actions/command_table.h"
#include "actions/runtime.h"
#include "actions/variables.h"
#include "common/codepage.h"
#include "common/number_read.h"
#include "common/text.h"
#include "objects/folio_obj.h"
#include "objects/object_info.h"
#include "pages/object_commands.h"
#include "pages/object_lookup.h"
#include "pages/page_list.h"

namespace folio {

// One movement: a timer makes one step per tick and waits `delay` ms
// between steps.
class ObjectMovers::Mover : public QObject {
 public:
  Mover(ObjectMovers& owner, int id, TFolioObj* obj, std::vector<PathPoint> path,
        const MoverOptions& options, int delay, std::string subroutine)
      : owner_(owner),
        id_(id),
        obj_(obj),
        name_(obj->Name()),
        path_(std::move(path)),
        walk_(path_.size(), options.mode == MoverMode::kLoop),
        restore_(options.restore),
        delay_(std::max(0, delay)),
        subroutine_(std::move(subroutine)) {
    start_ = {Number(obj->Info(ObjectInfo::kLeft)), Number(obj->Info(ObjectInfo::kTop))};
    // start_ is the object's left/top. The hot spot is the object's centre unless left_top is set,
    // and pos_ follows the hot spot. For example, a 40x20 object at (100,50) starts with pos_
    // (120,60).
    if (!options.left_top)
      hot_ = {Number(obj->Info(ObjectInfo::kWidth)) / 2, Number(obj->Info(ObjectInfo::kHeight)) / 2};
    pos_ = {start_.x + hot_.x, start_.y + hot_.y};
    // When the walk is already over, no leg is built, so path_ is indexed only when it has a
    // current point.
    if (!walk_.Over()) leg_ = PathLeg(pos_, path_[walk_.Current()]);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
    timer_.start(0);  // the first step comes once the starting command has returned
  }

  int Id() const { return id_; }
  const std::string& Name() const { return name_; }

  // Ends at once, unless a step is under way (then right after it).
  // `quiet`: without the done subroutine.
  void RequestStop(bool quiet = false) {
    // A stop that arrives during Tick only sets stopping_. Tick sees the flag after Advance
    // returns and calls Finish, so a Mover never finishes from inside its own step.
    stopping_ = true;
    if (quiet) subroutine_.clear();
    if (!in_tick_) Finish();
  }

 private:
  static int Number(const std::string& text) { return StrToIntDef(text, 0); }

  void Tick() {
    // A timeout still queued after Finish stopped the timer does nothing.
    if (finished_) return;
    in_tick_ = true;
    try {
      // An exception from a step ends the movement instead of leaving the timer ticking.
      Advance();
    } catch (...) {
      stopping_ = true;
    }
    in_tick_ = false;
    // While the movement goes on, the first tick's interval of 0 becomes delay_, so later steps
    // come delay_ ms apart.
    if (stopping_ || walk_.Over()) Finish();
    else if (timer_.interval() != delay_) timer_.setInterval(delay_);
  }

  // One step toward the current point; points already reached are passed
  // without a step. A looping path without any distance makes no step at all.
  void Advance() {
    // obj_ is a QPointer, so it becomes null once the object is deleted, and the movement then
    // ends.
    if (!obj_) {
      stopping_ = true;
      return;
    }
    // Each point that has been reached snaps pos_ onto it and opens the leg to the next point. The
    // counter caps the passes: for a looping path of three points all at pos_, the loop returns
    // after ten passes instead of spinning.
    for (size_t passed = 0; leg_.Done(); ++passed) {
      pos_ = leg_.Target();
      walk_.Advance();
      if (walk_.Over() || passed > 2 * path_.size() + 2) return;
      leg_ = PathLeg(pos_, path_[walk_.Current()]);
    }
    pos_ = leg_.Step();
    // The object's left/top is placed so that its hot spot lands on pos_.
    MoveFolioObject(obj_, pos_.x - hot_.x, pos_.y - hot_.y);
  }

  void Finish() {
    // Finish can be reached from both RequestStop and Tick, and the flag makes it run once.
    if (finished_) return;
    finished_ = true;
    timer_.stop();
    // A failing restore is swallowed so that the subroutine is still posted and Ended still runs.
    try {
      if (restore_ && obj_) MoveFolioObject(obj_, start_.x, start_.y);
    } catch (...) {
    }
    if (!subroutine_.empty() && owner_.post_subroutine) owner_.post_subroutine(subroutine_);
    // Ended releases this Mover from movers_ and schedules its deletion, so it must stay the last
    // call.
    owner_.Ended(this);
  }

  ObjectMovers& owner_;
  int id_;
  QPointer<TFolioObj> obj_;
  std::string name_;
  std::vector<PathPoint> path_;
  PathWalk walk_;
  PathLeg leg_;
  bool restore_;
  int delay_;
  std::string subroutine_;
  // hot_ is the offset of the moving point from the object's left/top; it is not set when
  // options.left_top is set.
  PathPoint start_, hot_, pos_;
  QTimer timer_;
  bool stopping_ = false;
  bool in_tick_ = false;
  bool finished_ = false;
};

ObjectMovers::ObjectMovers() = default;

ObjectMovers::~ObjectMovers() {
  // This is cleared first so that the movements ended by Shutdown post no subroutine while the
  // service is destroyed.
  post_subroutine = nullptr;
  Shutdown();
  // This deletes Movers whose deleteLater has not run yet. Already deleted ones show as null
  // through QPointer, and deleting null does nothing.
  for (QPointer<Mover>& m : dying_) delete m.data();
}

void ObjectMovers::Install(Runtime& rt) {
  rt.Provide<ObjectMovers>(this);
  // The handler looks up the service in the runtime on each call, so it does nothing in a runtime
  // that has none.
  const CommandHandler handler = [](CommandContext& c) {
    if (ObjectMovers* movers = c.rt.Find<ObjectMovers>()) movers->Handle(c);
  };
  rt.Handlers().Register(cmd::kMoveObjectAlongPath, handler);
  rt.Handlers().Register(cmd::kStopMovingObject, handler);
}

void ObjectMovers::Handle(CommandContext& c) {
  const std::string name = c.Param(1);
  if (c.Id() == cmd::kStopMovingObject) {
    // A blank name trims to empty and so stops every movement.
    Stop(TrimBlanks(name));
    return;
  }
  // An object that is already moving is left alone, and no error is set.
  if (Moving(name)) return;
  const FoundObject f = FindPageObject(c.rt.Find<TFOPageList>(), c.rt.Find<FloatingPages>(), name);
  if (!f) {
    c.Vars().SetLastError(ObjectNotFoundText(name));
    return;
  }
  try {
    // The parameters are 2 path, 3 delay, 4 options and 5 an optional done subroutine. Anything
    // thrown while parsing or starting is swallowed.
    Start(f.obj, ParseMoverPath(c.Param(2)), MoverOptionsOf(c.Param(4)), MoverDelay(c.Param(3)),
          c.Count() >= 5 ? c.Param(5) : std::string());
  } catch (...) {
  }
}

bool ObjectMovers::Moving(std::string_view name) const {
  return std::any_of(movers_.begin(), movers_.end(),
                     [&](const auto& m) { return SameText(m->Name(), name); });
}

bool ObjectMovers::Start(TFolioObj* obj, std::vector<PathPoint> path, const MoverOptions& options,
                         int delay, const std::string& subroutine) {
  if (!obj || Moving(obj->Name())) return false;
  // Movers whose deferred deletion has already run are removed from dying_.
  std::erase_if(dying_, [](const QPointer<Mover>& m) { return m.isNull(); });
  const int id = next_id_++;
  movers_.push_back(std::make_unique<Mover>(*this, id, obj, std::move(path), options, delay, subroutine));
  // Only a Wait movement blocks, and never after Shutdown.
  if (options.mode != MoverMode::kWait || closed_) return true;
  // The action waits while everything else (timers, repaints, other
  // actions) goes on.
  auto listed = [this, id] {
    return std::any_of(movers_.begin(), movers_.end(), [id](const auto& m) { return m->Id() == id; });
  };
  QEventLoop loop;
  wakers_.push_back([&loop] { loop.quit(); });
  while (!closed_ && listed()) loop.exec();
  // Nested waits return inner first, so the back entry is this wait's own waker.
  wakers_.pop_back();
  return true;
}

void ObjectMovers::Stop(std::string_view name) {
  std::vector<QPointer<Mover>> chosen;
  // The pointers are collected first because a stop can call Ended at once, and Ended erases from
  // movers_, which would invalidate a loop running over it.
  for (const auto& m : movers_)
    if (name.empty() || SameText(m->Name(), name)) chosen.emplace_back(m.get());
  for (QPointer<Mover>& m : chosen)
    if (m) m->RequestStop();
}

void ObjectMovers::Drop() {
  std::vector<QPointer<Mover>> all;
  for (const auto& m : movers_) all.emplace_back(m.get());
  for (QPointer<Mover>& m : all)
    if (m) m->RequestStop(true);
}

void ObjectMovers::Shutdown() {
  closed_ = true;
  StopAll();
  // This wakes every wait so its loop exits, and closed_ keeps the wait from starting again.
  for (auto& wake : wakers_) wake();
}

void ObjectMovers::Ended(Mover* mover) {
  auto it = std::find_if(movers_.begin(), movers_.end(),
                         [mover](const auto& m) { return m.get() == mover; });
  if (it == movers_.end()) return;
  // The Mover is released, not destroyed, because Ended runs inside that Mover's own Finish.
  // deleteLater destroys it once control is back in the event loop, and dying_ lets the destructor
  // delete it if that never happens.
  Mover* m = it->release();
  movers_.erase(it);
  dying_.emplace_back(m);
  m->deleteLater();
  // Each waiting Start checks again whether its own movement is still listed.
  for (auto& wake : wakers_) wake();
}

}  // namespace folio
