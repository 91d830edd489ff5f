/*
 * Implements the slider. The constructor takes the range, orientation and sizes from the
 * description, and picture sizes override TRACKSIZE and THUMBSIZE. Geometry comes from the shared
 * ThumbRect, TrackRect and ValueAtPointer helpers. Dragging the thumb sets tracking_, changes
 * value_ directly and calls Changing (variable write plus CHANGINGACTION) on each step, and the
 * release calls Change once if the value differs from its value at the press. Outside a drag,
 * SetValue redraws and calls Change, while a change of the bound variable only updates value_ and
 * redraws.
 */
#include "objects/track_bar.h"

#include <QMouseEvent>
#include <QPainter>

#include "actions/command_table.h"
#include "actions/interpreter.h"
#include "actions/runtime.h"
#include "actions/variables.h"
#include "common/codepage.h"
#include "common/number_read.h"
#include "objects/button_images.h"
#include "objects/colors.h"
#include "objects/frames.h"
#include "objects/picture_loader.h"
#include "publication/keywords.h"

namespace folio {

TFolioTrackBar::TFolioTrackBar(const ObjectDesc& desc, QWidget* parent) : TFolioObj(desc, parent) {
  SetFixedTransparency(true);
  range_.minimum = desc.track_min;
  range_.maximum = desc.track_max;
  if (const ObjectProperty* p = desc.Find(KW_ALIGN)) {
    // ALIGN values other than 0 or 1 keep the default orientation.
    if (p->integer == 0 || p->integer == 1) vertical_ = p->integer == 1;
  }
  if (desc.Find(KW_TRACKSIZE)) track_width_ = track_height_ = desc.Integer(KW_TRACKSIZE);
  if (desc.Find(KW_THUMBSIZE)) thumb_height_ = thumb_width_ = desc.Integer(KW_THUMBSIZE);
  thumb_trans_color_ = desc.Integer(KW_THUMBTRANSCOLOR, int32_t(kWinColorDefault));
  track_trans_color_ = desc.Integer(KW_TRACKTRANSCOLOR, int32_t(kWinColorDefault));
  var_name_ = std::string(desc.Text(KW_VARNAME));
  initial_value_ = desc.Integer(KW_INITSTATE, 0);
  // Pictures give the sizes they have.
  thumb_image_ = std::string(desc.Text(KW_THUMBIMAGE));
  track_image_ = std::string(desc.Text(KW_TRACKIMAGE));
  if (!thumb_image_.empty()) {
    const QSize thumb = PictureSize(thumb_image_);
    if (!thumb.isEmpty()) thumb_width_ = thumb.width(), thumb_height_ = thumb.height();
  }
  if (!track_image_.empty()) {
    const QSize track = PictureSize(track_image_);
    if (!track.isEmpty()) track_width_ = track.width(), track_height_ = track.height();
  }
  // The value starts at 0 clamped to the range; the initial state is applied later, in
  // OnInitialize.
  value_ = range_.Clamp(0);
}

TrackSizes TFolioTrackBar::Sizes() const {
  // The size across comes from the track and the size along from the thumb: a vertical bar uses
  // the track's width and the thumb's height.
  return vertical_ ? TrackSizes{track_width_, thumb_height_} : TrackSizes{track_height_, thumb_width_};
}

QRect TFolioTrackBar::ThumbRectNow() const { return ThumbRect(size(), vertical_, Sizes(), range_, value_); }
QRect TFolioTrackBar::TrackRectNow() const { return TrackRect(size(), vertical_, Sizes()); }

void TFolioTrackBar::Redraw() { repaint(); }

void TFolioTrackBar::SetValue(int value) {
  value = range_.Clamp(value);
  if (value == value_) return;
  value_ = value;
  // While tracking_ is set (during a drag or OnInitialize), only value_ changes; nothing is
  // redrawn and Change does not run.
  if (tracking_) return;
  Redraw();
  Change();
}

void TFolioTrackBar::SetMinimum(int minimum) {
  range_.minimum = minimum;
  // A minimum above the maximum pulls the maximum up, which keeps minimum <= maximum. Range 0..10
  // with SetMinimum(15) gives 15..15, and the value moves to 15 through SetValue, which fires
  // Change.
  if (range_.maximum < minimum) range_.maximum = minimum;
  Redraw();
  if (value_ < minimum) SetValue(minimum);
}

void TFolioTrackBar::SetMaximum(int maximum) {
  range_.maximum = maximum;
  if (range_.minimum > maximum) range_.minimum = maximum;
  Redraw();
  if (value_ > maximum) SetValue(maximum);
}

void TFolioTrackBar::Changing() {
  // The variable is written on every drag step, even when the action does not run.
  if (!var_name_.empty()) SetVariable(var_name_, std::to_string(value_));
  const std::string action(Desc().Text(KW_CHANGINGACTION));
  if (Quiet() || changing_running_ || action.empty()) return;
  // Guarded against re-entry, also when the action fails.
  struct Running {
    bool& flag;
    explicit Running(bool& f) : flag(f) { flag = true; }
    ~Running() { flag = false; }
  } running(changing_running_);
  RunObjectActionNow(action, kObjRunNoPageChange, kEvTrackChanging, ObjType(), Name());
}

void TFolioTrackBar::Change() {
  // An on_change handler replaces both the variable write and the action.
  if (on_change) {
    on_change(this);
    return;
  }
  if (!var_name_.empty()) SetVariable(var_name_, std::to_string(value_));
  if (!Quiet()) RunObjectAction(std::string(Desc().Text(KW_OBJACTION)), kEvTrackChanged, 0);
}

void TFolioTrackBar::OnInitialize() {
  tracking_ = true;
  // tracking_ suppresses the redraw and Change, so setting the initial value runs no action; the
  // variable is written once afterwards.
  SetValue(initial_value_);
  tracking_ = false;
  if (!var_name_.empty()) SetVariable(var_name_, std::to_string(value_));
}

void TFolioTrackBar::OnVarChanged(const std::string& bracketed_name, const std::string& value) {
  // Ignored while dragging, so the drag's own variable writes do not feed back. The name is
  // compared with the upper-cased VARNAME.
  if (tracking_ || var_name_.empty() || UpperCase(var_name_) != bracketed_name) return;
  int32_t n = value_;
  // Text that is not a number keeps the current value; the result is clamped, and no action runs.
  if (!TryStrToInt(value, &n)) n = value_;
  n = range_.Clamp(n);
  if (n == value_) return;
  value_ = n;
  Redraw();
}

void TFolioTrackBar::KindCommand(int id, const std::string& p2, const std::string& p3, Runtime& rt) {
  switch (id) {
    // A parameter that is not a number becomes 0.
    case cmd::kTrackBarSetMin: SetMinimum(StrToIntDef(p2, 0)); return;
    case cmd::kTrackBarSetMax: SetMaximum(StrToIntDef(p2, 0)); return;
    default: TFolioObj::KindCommand(id, p2, p3, rt);
  }
}

void TFolioTrackBar::PaintObject(QPainter& painter, double scale) {
  const QColor fill = ColorFromWin(FillColor());
  // Each part is scaled and drawn from its picture with the key colour made transparent, or as a
  // button frame when there is no picture or it fails to load. The track is drawn pressed, the
  // thumb raised.
  auto part = [&](const QRect& unscaled, const std::string& image, int32_t key, bool pressed) {
    const QRect r(qRound(unscaled.x() * scale), qRound(unscaled.y() * scale),
                  qRound(unscaled.width() * scale), qRound(unscaled.height() * scale));
    if (!image.empty()) {
      const QImage picture = KeyTransparentColor(LoadPicture(image), key);
      if (!picture.isNull()) {
        painter.drawImage(r, picture);
        return;
      }
    }
    ButtonFrame(painter, r, pressed, fill);
  };
  const QRect track = TrackRectNow(), thumb = ThumbRectNow();
  part(track, track_image_, track_trans_color_, true);
  part(thumb, thumb_image_, thumb_trans_color_, false);
  // A disabled bar gets a wash over both parts, after they are drawn.
  if (!EnabledState()) {
    DisabledWash(painter, QRect(track.topLeft() * scale, track.size() * scale));
    DisabledWash(painter, QRect(thumb.topLeft() * scale, thumb.size() * scale));
  }
}

std::vector<std::string> TFolioTrackBar::FindActions() const {
  return {std::string(Desc().Text(KW_OBJACTION)), EnterAction(), ExitAction(),
          std::string(Desc().Text(KW_CHANGINGACTION))};
}

void TFolioTrackBar::mousePressEvent(QMouseEvent* e) {
  TFolioObj::mousePressEvent(e);
  if (e->button() != Qt::LeftButton || !EnabledState()) return;
  value_at_press_ = value_;
  const QPoint p = e->position().toPoint();
  const QRect thumb = ThumbRectNow();
  if (thumb.contains(p)) {
    tracking_ = true;
    // grab_ keeps the pointer's offset inside the thumb, so dragging does not snap the thumb's
    // edge to the pointer.
    grab_ = vertical_ ? p.y() - thumb.top() : p.x() - thumb.left();
    return;
  }
  // A click off the thumb steps one toward the click: on a vertical bar, above the thumb adds one;
  // on a horizontal one, left of it subtracts one.
  if (vertical_) SetValue(p.y() < thumb.top() ? value_ + 1 : value_ - 1);
  else SetValue(p.x() < thumb.left() ? value_ - 1 : value_ + 1);
}

void TFolioTrackBar::mouseMoveEvent(QMouseEvent* e) {
  TFolioObj::mouseMoveEvent(e);
  if (!tracking_) return;
  const QPoint p = e->position().toPoint();
  const int v = range_.Clamp(
      ValueAtPointer(size(), vertical_, Sizes(), range_, vertical_ ? p.y() : p.x(), grab_));
  if (v == value_) return;
  value_ = v;
  Redraw();
  Changing();
}

void TFolioTrackBar::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && tracking_) {
    tracking_ = false;
    // A drag that ends on its starting value runs no Change.
    if (value_ != value_at_press_) Change();
  }
  TFolioObj::mouseReleaseEvent(e);
}

}  // namespace folio
