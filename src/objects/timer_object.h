// The timer object: never visible, it runs its action at an interval. A tick
// disarms the timer while its action runs, so ticks never overlap and the
// interval counts from the end of the action (which may stop or restart it).
#pragma once

#include <cstdint>
#include <span>

#include <QElapsedTimer>
#include <QTimer>

#include "objects/folio_obj.h"

namespace folio {

class TFolioTimer : public TFolioObj {
  Q_OBJECT
 public:
  TFolioTimer(const ObjectDesc& desc, QWidget* parent);

  // A timer has no window to hand out.
  QWidget* HandleWidget() override { return nullptr; }
  void KindCommand(int id, const std::string& p2, const std::string& p3, Runtime& rt) override;
  void OnTimerPause(bool resume) override;
  void OnPageExit() override;
  void OnPageShown(bool repainted, const QRect& rect) override;

  // Starts with |interval| ms (0 never ticks); Stop disarms and clears the
  // running flag. Both write the elapsed time.
  void Start(int64_t interval);
  void Stop();
  bool Running() const { return running_; }
  bool Armed() const { return timer_.isActive(); }
  uint32_t Interval() const { return interval_; }

 private:
  void Tick();
  void Arm();
  void WriteElapsed();

  QTimer timer_;
  QElapsedTimer started_;
  uint32_t interval_ = 1000;
  bool auto_start_ = true;
  bool auto_stop_ = true;
  bool run_once_ = false;
  bool running_ = false;
  std::string var_name_;
};

// The timer's row.
std::span<const ObjectKindRow> TimerKindRows();

}  // namespace folio
