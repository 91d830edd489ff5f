/*
 * Plays cartoons over a widget. Each Player drives a CartoonMotion from a QTimer, draws the
 * current strip frame in a CartoonFrame overlay and reports its end to CartoonPlayers.
 * CartoonPlayers adds each player to the media list as an owned record whose stop callback stops
 * that player. It also keeps one pause count shared by all players, and moves ended players into
 * `dying_` to be deleted later. In wait mode Play runs a local event loop, polling every 10 ms
 * while an InputDropper discards input.
 */
#include "media/cartoon_player.h"

#include <algorithm>
#include <cstdlib>

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include "common/codepage.h"
#include "imaging/cartoon_file.h"
#include "objects/image_cache.h"
#include "objects/picture_loader.h"

namespace folio {

namespace {

// One frame on screen: a widget above the page that lets the pointer through
// and shows the page wherever the frame is transparent.
class CartoonFrame : public QWidget {
 public:
  explicit CartoonFrame(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
  }
  void Show(const QImage& strip, int frame, int frame_width, QPoint centre) {
    strip_ = strip;
    // The frame is a column of the strip: frame 2 with a width of 40 takes x 80 to 119.
    source_ = QRect(frame * frame_width, 0, frame_width, strip.height());
    setGeometry(QRect(QPoint(centre.x() - frame_width / 2, centre.y() - strip.height() / 2),
                      source_.size()));
    update();
    // Raising on every frame keeps the overlay above page widgets that were shown or raised since
    // the last frame.
    if (isHidden()) show();
    raise();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(QPoint(0, 0), strip_, source_);
  }

 private:
  QImage strip_;
  QRect source_;
};

// Pointer and key input thrown away while a waiting cartoon holds a
// suspended action.
class InputDropper : public QObject {
 public:
  explicit InputDropper(std::function<bool()> active) : active_(std::move(active)) {
    // Installed on the application, so input to any widget is seen; the filter goes away when the
    // dropper leaves Play's scope.
    qApp->installEventFilter(this);
  }
  ~InputDropper() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Wheel:
      case QEvent::Shortcut:
        // Input is eaten only while the callback exists and returns true; other events always
        // pass.
        return active_ && active_();
      default: return false;
    }
  }

 private:
  std::function<bool()> active_;
};

// The name part of a file name, upper case (as the media list reports names).
std::string ReportedName(const std::string& file) {
  // Both separators are accepted, so Windows-style and Unix-style paths give the same name.
  const size_t slash = file.find_last_of("/\\");
  return UpperCase(slash == std::string::npos ? file : file.substr(slash + 1));
}

}  // namespace

// One playing cartoon: a timer shows a frame, waits the delay, and moves on.
class CartoonPlayers::Player : public QObject {
 public:
  Player(CartoonPlayers& owner, const CartoonRequest& r, QImage strip, int frames,
         CartoonPoints points)
      : owner_(owner),
        file_(r.file),
        strip_(std::move(strip)),
        frame_width_(CartoonFrameWidth(strip_.width(), frames)),
        origin_(r.page.topLeft()),
        motion_(points, frames, std::max(1, std::abs(r.cycles)), r.mode == PlayMode::kLoop),
        delay_(std::abs(r.delay)) {
    // Without a display parent no overlay exists, but ticks still advance and `on_frame` still
    // fires.
    if (r.display_parent) view_ = new CartoonFrame(r.display_parent);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
  }
  // The QPointer is null if the parent already deleted the overlay, and deleting null does
  // nothing.
  ~Player() override { delete view_.data(); }

  void SetRecord(int id) { record_ = id; }
  int Record() const { return record_; }
  const std::string& File() const { return file_; }

  void Pause() {
    timer_.stop();
    if (view_) view_->hide();
  }
  void Resume() {
    // The first start fires at once so that the start position shows without waiting for the
    // delay.
    if (!ended_) timer_.start(started_ ? delay_ : 0);
  }
  // Stopped from outside: the last frame goes at once.
  void Stop() { End(true); }

 private:
  // The first tick draws the start position; each later tick advances first, then draws.
  void Tick() {
    if (ended_) return;
    if (started_) motion_.Advance();
    started_ = true;
    if (motion_.Over()) {
      End(false);
      return;
    }
    if (motion_.Inside()) {
      const QPoint centre = origin_ + QPoint(motion_.X(), motion_.Y());
      if (view_) view_->Show(strip_, motion_.Frame(), frame_width_, centre);
      if (owner_.on_frame) owner_.on_frame(motion_.Frame(), centre);
    }
    // This replaces the zero interval of the first start with the frame delay.
    timer_.setInterval(delay_);
  }

  void End(bool stopped) {
    // This guard makes a second End (a stop from the list after a natural end) harmless.
    if (ended_) return;
    ended_ = true;
    timer_.stop();
    if (view_) view_->hide();
    owner_.Ended(this, stopped);
  }

  CartoonPlayers& owner_;
  std::string file_;
  QImage strip_;
  int frame_width_;
  QPoint origin_;
  CartoonMotion motion_;
  int delay_;
  QPointer<CartoonFrame> view_;
  QTimer timer_;
  int record_ = 0;
  bool started_ = false;
  bool ended_ = false;
};

CartoonPlayers::CartoonPlayers(MediaList& list) : list_(list) {}

// The callbacks are cleared first, so that tearing down reports nothing. Each player is destroyed
// before its record is removed, so the record's stop callback, if run, finds its QPointer null.
CartoonPlayers::~CartoonPlayers() {
  report = nullptr;
  on_frame = nullptr;
  while (!players_.empty()) {
    const int record = players_.back()->Record();
    players_.pop_back();
    list_.RemoveOwned(record);
  }
  // These are players whose deleteLater has not run yet; the ones already deleted are null here.
  for (QPointer<QObject>& p : dying_) delete p.data();
}

bool CartoonPlayers::Play(const CartoonRequest& r, const std::function<bool()>& abort,
                          const std::function<bool()>& suspended) {
  list_.StopByName(r.file);
  // The file and its picture; any failure starts nothing, silently.
  const std::string bytes = ReadPictureBytes(r.file);
  const std::optional<CartoonHeader> header = ReadCartoonHeader(bytes);
  if (!header) return false;
  ImageCache::Request picture{.name = r.file, .offset = header->picture_offset};
  const QImage strip = PictureCache().Get(picture).image;
  if (strip.isNull() || CartoonFrameWidth(strip.width(), header->frames) == 0) return false;

  CartoonPoints points = CartoonDefaults(r.points, r.page.width(), r.page.height());
  std::erase_if(dying_, [](const QPointer<QObject>& p) { return p.isNull(); });
  auto player = std::make_unique<Player>(
      *this, r, strip.convertToFormat(QImage::Format_ARGB32_Premultiplied), header->frames, points);
  Player* p = player.get();
  // The stop callback may outlive the player, so it reaches the player through this guard.
  QPointer<QObject> alive(p);
  p->SetRecord(list_.AddOwned(r.file, [alive] {
    if (alive) static_cast<Player*>(alive.data())->Stop();
  }));
  // The record is copied because the player may be deleted while the wait loop runs.
  const int record = p->Record();
  players_.push_back(std::move(player));
  if (report) report("start", ReportedName(r.file));
  // Pausing and resuming starts the new player. With no outer pause, the count goes 0→1→0 and
  // every player resumes, so each restarts its delay. Under an outer pause the count goes 1→2→1
  // and the new player waits for that pause to end.
  PauseAll();
  ResumeAll();
  if (r.mode != PlayMode::kWait) return true;

  InputDropper dropper(suspended);
  QEventLoop loop;
  QTimer tick;
  tick.setInterval(10);
  QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
    if (!list_.Has(record) || (abort && abort())) loop.quit();
  });
  tick.start();
  // Checking first avoids entering the loop when the record is already gone or abort is already
  // set.
  if (list_.Has(record) && !(abort && abort())) loop.exec();
  return true;
}

void CartoonPlayers::PauseAll() {
  if (paused_++ > 0) return;
  for (auto& p : players_) p->Pause();
}

void CartoonPlayers::ResumeAll() {
  // A resume with no pause is ignored; only the resume that matches the first pause restarts the
  // players.
  if (paused_ == 0 || --paused_ > 0) return;
  for (auto& p : players_) p->Resume();
}

void CartoonPlayers::Ended(Player* player, bool stopped) {
  auto it = std::find_if(players_.begin(), players_.end(),
                         [player](const auto& p) { return p.get() == player; });
  if (it == players_.end()) return;
  // Ended runs inside the player's own Tick or Stop, so the player is released and deleted later
  // rather than destroyed while its method is still running.
  Player* p = it->release();
  players_.erase(it);
  dying_.emplace_back(p);
  p->deleteLater();
  // A cartoon stopped by the list has left it already.
  if (!stopped) list_.RemoveOwned(p->Record());
  if (report) report("end", ReportedName(p->File()));
}

}  // namespace folio
