/*
 * Three picture widgets that hand off their drawing and input in different ways. The paint box
 * draws nothing itself. It passes each paint, pointer entry, pointer exit and completed left click
 * to the callback its owner has set, and drops the event when no callback is set. The image
 * control holds a normal picture and an optional low-colour one, chooses between them by screen
 * depth when it paints, and then centres or tiles the result. The special image keeps itself sized
 * to its parent and builds its tooltip from the hint template only when a tooltip is requested.
 */
#include "objects/image_controls.h"

#include <QEnterEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>

#include "common/codepage.h"

namespace folio {

TFolioPaintBox::TFolioPaintBox(QWidget* parent) : QWidget(parent) {
  // Opaque painting stops Qt from clearing the background first, so on_paint must cover the whole
  // rect or stale pixels remain.
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(105, 105);
}

void TFolioPaintBox::paintEvent(QPaintEvent*) {
  if (!on_paint) return;
  QPainter p(this);
  on_paint(p, rect());
}

void TFolioPaintBox::enterEvent(QEnterEvent*) {
  if (on_enter) on_enter();
}

void TFolioPaintBox::leaveEvent(QEvent*) {
  if (on_leave) on_leave();
}

void TFolioPaintBox::mouseReleaseEvent(QMouseEvent* e) {
  // A release counts as a click only with the left button and only inside the box, so pressing and
  // then dragging out cancels the click.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && on_click)
    on_click();
}

TFolioImage::TFolioImage(QWidget* parent) : QWidget(parent) {}

void TFolioImage::SetPicture(const QImage& picture) {
  picture_ = picture;
  // With auto-size on, the control takes the picture's size; a null picture leaves the size as it
  // was.
  if (auto_size_ && !picture_.isNull()) resize(picture_.size());
  update();
}

void TFolioImage::SetTile(bool tile) {
  tile_ = tile;
  if (tile) auto_size_ = false;
  update();
}

void TFolioImage::SetAutoSize(bool on) {
  auto_size_ = on;
  if (on && !picture_.isNull()) resize(picture_.size());
}

const QImage& TFolioImage::Shown() const {
  const QScreen* s = screen();
  // The low-colour picture is used only when one is set, the widget has a screen, and that screen
  // is 8 bits deep or less.
  if (!lo_res_.isNull() && s && s->depth() <= 8) return lo_res_;
  return picture_;
}

void TFolioImage::paintEvent(QPaintEvent*) {
  const QImage& img = Shown();
  if (img.isNull()) return;
  QPainter p(this);
  if (tile_) {
    p.drawTiledPixmap(rect(), QPixmap::fromImage(img));
    return;
  }
  // The centring offsets go negative when the picture is larger than the control: a 120-pixel-wide
  // picture in a 100-pixel control starts at x = -10 and loses 10 pixels on each side.
  p.drawImage(QPoint((width() - img.width()) / 2, (height() - img.height()) / 2), img);
}

TSpecialImage::TSpecialImage(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAutoFillBackground(false);
  if (parent) resize(parent->size());
}

std::string TSpecialImage::HintText() const { return expand ? expand(hint_) : hint_; }

bool TSpecialImage::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    const std::string text = HintText();
    auto* help = static_cast<QHelpEvent*>(e);
    // An empty hint hides any tooltip already showing; returning true keeps the base class from
    // showing its own.
    if (text.empty()) QToolTip::hideText();
    else QToolTip::showText(help->globalPos(), QString::fromStdString(ToUtf8(text)), this);
    return true;
  }
  if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show) {
    // Fitting again on parent change and on show keeps the image covering a parent that was
    // resized after construction.
    if (parentWidget()) setGeometry(parentWidget()->rect());
  }
  return QWidget::event(e);
}

void TSpecialImage::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter p(this);
  p.drawImage(QPoint(0, 0), picture_);
}

}  // namespace folio
