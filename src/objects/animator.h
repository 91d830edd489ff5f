// The animator: an animated GIF played on its page, a given number of
// loops or forever, with a done action at the end of the loops, rewinding
// or resting on the last frame, and resuming where GIFStop froze it.
#pragma once

#include <optional>
#include <span>
#include <string>

#include <QImage>
#include <QTimer>

#include "imaging/image_library.h"
#include "objects/folio_obj.h"

namespace folio {

class TFolioAnimator : public TFolioObj {
  Q_OBJECT

 public:
  TFolioAnimator(const ObjectDesc& desc, QWidget* parent);

  bool Playing() const { return playing_; }
  bool Loaded() const { return !frames_.empty(); }
  int Frame() const { return frame_; }
  int FrameCount() const { return int(frames_.size()); }
  int LoopCount() const { return loop_count_; }
  bool AutoRewind() const { return auto_rewind_; }
  bool Showing() const { return showing_; }

  // Plays `loops` times (0: forever), from the frame a stop froze if any.
  void Play(int loops);
  // GIFStop: rewinds with AutoRewind, else freezes the current frame.
  void Stop();
  // Shows the next frame, as the frame timer does; the end of a pass counts
  // towards the loops.
  void Advance();

  std::string FileName() const override { return image_file_; }
  bool SetFileName(const std::string& name) override;
  void KindCommand(int id, const std::string& p2, const std::string& p3, Runtime& rt) override;
  void OnVarChanged(const std::string& bracketed_name, const std::string& value) override;
  void OnPageEnter() override;
  void OnPageShown(bool repainted, const QRect& rect) override;
  void OnPageExit() override;
  // Shown or hidden, moved or sized: hidden clears the GIF, shown loads it,
  // and the size follows the GIF again.
  void OnMoved() override;
  int CursorSlot() const override { return ClickAction().empty() ? 2 : 1; }

 protected:
  void DrawShape(QPainter& painter, const QRect& r, double scale) override;
  void LineChanged() override { ApplyAutoSize(); }

 private:
  void Load();
  void Clear();
  void StopWithRewind();
  void ApplyAutoSize();
  void ScheduleNext();

  std::string image_file_;
  std::vector<QImage> frames_;
  std::vector<int> delays_;
  QSize gif_size_;
  bool auto_start_ = true;
  bool auto_rewind_ = true;
  bool auto_size_ = true;
  int loop_count_ = 0;
  bool showing_ = false;
  bool playing_ = false;
  int frame_ = 0;
  int passes_ = 0;
  int resume_frame_ = 0;  // 0: none
  QTimer timer_;
};

std::span<const ObjectKindRow> AnimatorKindRows();

}  // namespace folio
