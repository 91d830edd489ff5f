/*
 * Plays an animated picture as a page object. Load decodes the file into premultiplied frames with
 * per-frame delays, a single-shot timer steps through them one delay at a time, and DrawShape
 * paints the current frame inside the border. Frames are loaded only while the page is showing and
 * the object visible, so entering the page, moving the object and changing a variable call Load,
 * and leaving the page drops them. Play, Advance and the two stops share frame_, resume_frame_,
 * passes_ and playing_. A stop without rewind keeps the frame for the next Play, and the done
 * action runs after the set number of passes.
 */
#include "objects/animator.h"

#include <algorithm>
#include <cstdlib>

#include <QPainter>

#include "actions/command_table.h"
#include "actions/variables.h"
#include "common/codepage.h"
#include "common/number_read.h"
#include "objects/kind_registry.h"
#include "objects/picture_loader.h"
#include "publication/keywords.h"

namespace folio {
namespace {

// The event code of the done action.
constexpr int kEvAnimationDone = 7;
// Frames stored without a delay (or a shorter one than this) show this long.
constexpr int kDefaultFrameMs = 100;
// A stored delay of 0 or 10 ms shows for 100 ms; delays of 20 ms and longer are kept.
constexpr int kShortestFrameMs = 20;

}  // namespace

TFolioAnimator::TFolioAnimator(const ObjectDesc& desc, QWidget* parent) : TFolioObj(desc, parent) {
  image_file_ = std::string(desc.Text(KW_FILENAME));
  auto_start_ = desc.Boolean(KW_AUTOSTART, true);
  auto_rewind_ = desc.Boolean(KW_AUTOREWIND, true);
  auto_size_ = desc.Boolean(KW_AUTOSIZE, true);
  // A negative count counts as positive. 0 plays without end, because Advance stops only when
  // loop_count_ > 0.
  loop_count_ = std::abs(desc.Integer(KW_LOOPTIMES, 0));
  SetFixedTransparency(true);
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &TFolioAnimator::Advance);
}

void TFolioAnimator::Clear() {
  timer_.stop();
  playing_ = false;
  frames_.clear();
  delays_.clear();
  frame_ = 0;
  resume_frame_ = 0;
  update();
}

void TFolioAnimator::Load() {
  // Off the page or hidden nothing is loaded; OnPageEnter and OnMoved call Load again.
  if (!showing_ || !VisibleState()) return;
  // Captured before StopWithRewind clears it, so reloading a playing animation keeps it playing.
  const bool was_playing = playing_;
  StopWithRewind();
  frames_.clear();
  delays_.clear();
  // Names holding brackets go through variable substitution, and OnVarChanged reloads them.
  const std::string name = image_file_.find('[') != std::string::npos
                               ? SubstituteVariables(image_file_)
                               : image_file_;
  const std::string bytes = ReadPictureBytes(name);
  std::optional<Animation> anim = bytes.empty() ? std::nullopt : DecodeAnimation(bytes);
  // An unreadable or undecodable file, or one without frames, leaves the object empty.
  if (!anim || anim->frames.empty()) {
    Clear();
    return;
  }
  gif_size_ = QSize(anim->width, anim->height);
  for (const AnimationFrame& f : anim->frames) {
    QImage img(f.image.width, f.image.height, QImage::Format_ARGB32);
    for (int y = 0; y < f.image.height; ++y) {
      const uint8_t* rgb = f.image.Row(y);
      const uint8_t* a = f.image.HasAlpha() ? f.image.AlphaRow(y) : nullptr;
      auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < f.image.width; ++x, rgb += 3)
        line[x] = qRgba(rgb[0], rgb[1], rgb[2], a ? a[x] : 255);
    }
    frames_.push_back(img.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    delays_.push_back(f.delay_ms < kShortestFrameMs ? kDefaultFrameMs : f.delay_ms);
  }
  ApplyAutoSize();
  if (was_playing || auto_start_) Play(loop_count_);
  else update();
}

void TFolioAnimator::ApplyAutoSize() {
  if (!auto_size_ || gif_size_.isEmpty()) return;
  const int lw = std::max(0, LineWidth());
  // The border is added on every side, so a 100×50 picture with a 2-pixel line gives 104×54.
  const QSize size = gif_size_ + QSize(2 * lw, 2 * lw);
  if (size != this->size()) resize(size);
}

void TFolioAnimator::ScheduleNext() {
  if (!playing_ || frames_.empty()) return;
  timer_.start(delays_[size_t(frame_)]);
}

void TFolioAnimator::Play(int loops) {
  timer_.stop();  // a stop without rewinding
  loop_count_ = std::abs(loops);
  passes_ = 0;
  if (frames_.empty()) return;
  const int last = int(frames_.size()) - 1;
  // resume_frame_ is used only when it lies strictly between the first and last frames, and is
  // consumed either way; otherwise frame_ stays where it was.
  if (resume_frame_ > 0 && resume_frame_ < last) frame_ = resume_frame_;
  resume_frame_ = 0;
  playing_ = true;
  update();
  ScheduleNext();
}

void TFolioAnimator::Advance() {
  if (!playing_ || frames_.empty()) return;
  ++frame_;
  if (frame_ >= int(frames_.size())) {
    ++passes_;
    // With a count of 2 and 3 frames, frames 0,1,2,0,1,2 show, then play stops.
    if (loop_count_ > 0 && passes_ >= loop_count_) {
      playing_ = false;
      resume_frame_ = 0;
      // The stopped animation rests on the first frame or, without auto-rewind, on the last.
      frame_ = auto_rewind_ ? 0 : int(frames_.size()) - 1;
      update();
      RunObjectAction(std::string(Desc().Text(KW_OBJDONEACTION)), kEvAnimationDone, 0);
      return;
    }
    frame_ = 0;
  }
  update();
  ScheduleNext();
}

void TFolioAnimator::StopWithRewind() {
  timer_.stop();
  resume_frame_ = 0;
  frame_ = 0;
  playing_ = false;
  update();
}

void TFolioAnimator::Stop() {
  // With auto-rewind, or when not playing, a stop is a full rewind; otherwise the current frame is
  // kept for the next Play and stays on screen.
  if (auto_rewind_ || !playing_) {
    StopWithRewind();
    return;
  }
  resume_frame_ = frame_;
  timer_.stop();
  playing_ = false;
}

bool TFolioAnimator::SetFileName(const std::string& name) {
  // The same name reports success without reloading.
  if (name == image_file_) return true;
  image_file_ = name;
  if (!name.empty()) {
    Load();
  } else {
    StopWithRewind();
    Clear();
  }
  return true;
}

void TFolioAnimator::KindCommand(int id, const std::string& p2, const std::string& p3, Runtime& rt) {
  switch (id) {
    // An unreadable count gives 0, so the animation then loops without end.
    case cmd::kGIFPlay: Play(StrToIntDef(p2, 0)); return;
    case cmd::kGIFStop: Stop(); return;
    case cmd::kRefreshObject: Load(); return;
    default: TFolioObj::KindCommand(id, p2, p3, rt);
  }
}

void TFolioAnimator::OnVarChanged(const std::string& bracketed_name, const std::string&) {
  // Reloads only when the file name holds variables and its upper-cased text contains the changed
  // bracketed name.
  if (image_file_.find('[') != std::string::npos &&
      UpperCase(image_file_).find(bracketed_name) != std::string::npos)
    Load();
}

void TFolioAnimator::OnPageEnter() {
  showing_ = true;
  Load();
}

void TFolioAnimator::OnPageShown(bool repainted, const QRect&) {
  // Plain repaints are skipped, so only a fresh showing restarts play.
  if (repainted || !VisibleState() || frames_.empty()) return;
  if (playing_ || auto_start_) Play(loop_count_);
}

void TFolioAnimator::OnPageExit() {
  StopWithRewind();
  Clear();
  showing_ = false;
}

void TFolioAnimator::OnMoved() {
  // Loaded frames follow visibility: they are dropped when the object is hidden and loaded when it
  // is shown again.
  if (showing_ && !VisibleState() && Loaded()) Clear();
  else if (showing_ && VisibleState() && !Loaded()) Load();
  ApplyAutoSize();
}

void TFolioAnimator::DrawShape(QPainter& p, const QRect& r, double scale) {
  TFolioObj::DrawShape(p, r, scale);
  if (frames_.empty()) return;
  // The border scales with the drawing, so a 2-pixel line at scale 1.5 takes 3 pixels.
  const int lw = int(std::lround(std::max(0, LineWidth()) * scale));
  const QRect inner = r.adjusted(lw, lw, -lw, -lw);
  // The index is clamped into the frame list before use.
  const QImage& img = frames_[size_t(std::clamp(frame_, 0, int(frames_.size()) - 1))];
  p.save();
  p.setClipRect(inner, Qt::IntersectClip);
  if (scale == 1.0) p.drawImage(inner.topLeft(), img);
  else p.drawImage(QRect(inner.topLeft(), img.size() * scale), img);
  p.restore();
}

namespace {

// The registry row that creates animators and maps their click to the object action keyword.
constexpr ObjectKindRow kAnimatorKinds[] = {
    {.kind = ObjectKind::kAnimator,
     .create = CreatePlaced<TFolioAnimator>,
     .click_keyword = KW_OBJACTION},
};

}  // namespace

std::span<const ObjectKindRow> AnimatorKindRows() { return kAnimatorKinds; }

}  // namespace folio
