/*
 * Implements the invisible timer. The constructor reads the interval, the auto-start, auto-stop
 * and run-once flags and the variable, and the QTimer's timeout drives Tick. Each tick stops the
 * QTimer, writes the milliseconds since the last Start to the variable, and runs the action. It
 * re-arms only if the timer still exists and is still running. Page show and exit, pause and
 * resume, and the start and stop commands act through Arm, Start and Stop.
 */
#include "objects/timer_object.h"

#include <algorithm>
#include <climits>

#include <QPointer>
#include <cstdlib>

#include "actions/command_table.h"
#include "actions/runtime.h"
#include "actions/variables.h"
#include "common/number_read.h"
#include "objects/kind_registry.h"
#include "publication/keywords.h"

namespace folio {

namespace {
constexpr int kEvTimerTick = 13;

// Takes the absolute value in unsigned 64-bit arithmetic, so the most negative value cannot
// overflow, then keeps the low 32 bits: -500 gives 500.
uint32_t Magnitude(int64_t v) {
  return static_cast<uint32_t>(v < 0 ? -static_cast<uint64_t>(v) : static_cast<uint64_t>(v));
}
}  // namespace

TFolioTimer::TFolioTimer(const ObjectDesc& desc, QWidget* parent) : TFolioObj(desc, parent) {
  hide();
  setFixedSize(32, 32);
  interval_ = Magnitude(desc.Integer(KW_INTERVAL, 1000));
  auto_start_ = desc.Boolean(KW_AUTOSTART, true);
  auto_stop_ = desc.Boolean(KW_AUTOSTOP, true);
  run_once_ = desc.Boolean(KW_RUNONCE, false);
  var_name_ = std::string(desc.Text(KW_VARNAME));
  timer_.setSingleShot(false);
  connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
}

// A zero interval leaves the timer disarmed, as a system timer of 0 is.
void TFolioTimer::Arm() {
  if (interval_ == 0) return;
  // Intervals above INT_MAX are capped, because QTimer takes an int.
  timer_.start(static_cast<int>(std::min<uint32_t>(interval_, INT_MAX)));
}

void TFolioTimer::WriteElapsed() {
  if (var_name_.empty()) return;
  // The elapsed time counts from the last Start, is cut to 32 bits, and is 0 before any Start.
  const uint32_t elapsed = started_.isValid() ? static_cast<uint32_t>(started_.elapsed()) : 0;
  SetVariable(var_name_, std::to_string(elapsed));
}

void TFolioTimer::Start(int64_t interval) {
  timer_.stop();
  interval_ = Magnitude(interval);
  started_.start();
  Arm();
  running_ = true;
  WriteElapsed();
}

void TFolioTimer::Stop() {
  timer_.stop();
  running_ = false;
  WriteElapsed();
}

void TFolioTimer::Tick() {
  timer_.stop();
  // A run-once timer clears running_ before its action runs, so it is not re-armed unless the
  // action starts it again.
  if (run_once_) running_ = false;
  WriteElapsed();
  const std::string action(Desc().Text(KW_OBJACTION));
  if (!action.empty()) {
    QPointer<TFolioTimer> self = this;
    RunObjectActionNow(action, 0, kEvTimerTick, ObjType(), Name());
    // The action may delete the timer; the guarded pointer stops the re-arm from touching a
    // deleted object.
    if (!self) return;
  }
  // running_ is read after the action, which may have called Stop or Start.
  if (running_) Arm();
}

void TFolioTimer::KindCommand(int id, const std::string& p2, const std::string& p3, Runtime& rt) {
  switch (id) {
    // A missing or unreadable interval gives 0, which leaves the timer unarmed; a negative one is
    // made positive by Magnitude.
    case cmd::kTimerStart: Start(WholeOrTruncated(p2, 0)); return;
    case cmd::kTimerStop: Stop(); return;
    default: TFolioObj::KindCommand(id, p2, p3, rt);
  }
}

void TFolioTimer::OnTimerPause(bool resume) {
  // Only running timers pause; resuming starts a full interval, not what was left of the
  // interrupted one.
  if (!running_) return;
  if (resume)
    Arm();
  else
    timer_.stop();
}

void TFolioTimer::OnPageExit() {
  if (!auto_stop_) return;
  timer_.stop();
  running_ = false;
}

void TFolioTimer::OnPageShown(bool repainted, const QRect& rect) {
  (void)rect;
  // Repaint notices are ignored. A timer still running because auto-stop is off is re-armed
  // without resetting its elapsed clock; otherwise Start restarts it with the stored interval.
  if (repainted || !auto_start_) return;
  if (running_)
    Arm();
  else
    Start(interval_);
}

namespace {
// OBJACTION= of a timer is what it runs at each interval.
constexpr ObjectKindRow kTimerKinds[] = {
    {.kind = ObjectKind::kTimer, .create = CreatePlaced<TFolioTimer>, .never_shown = true},
};
}  // namespace

std::span<const ObjectKindRow> TimerKindRows() { return kTimerKinds; }

}  // namespace folio
