#include "media/video_view.h"

#include <QBackingStore>
#include <QPaintEngine>
#include <QPainter>
#include <QVideoFrame>
#include <QVideoSink>

#include "objects/picture_layout.h"

namespace folio {

namespace {

// Drawn into something other than the window's own surface: a page being
// composed off screen.
bool OffScreen(const QWidget* w, const QPainter& p) {
  QBackingStore* store = w->window()->backingStore();
  return !store || !p.paintEngine() || p.paintEngine()->paintDevice() != store->paintDevice();
}

}  // namespace

VideoView::VideoView(QWidget* parent) : QWidget(parent), sink_(new QVideoSink(this)) {
  connect(sink_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
    if (!frame.isValid()) return;
    frame_ = frame.toImage();
    update();
  });
}

void VideoView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), fill_);
  // Off screen the box is only filled: the frame comes with the next paint.
  if (frame_.isNull() || OffScreen(this, p)) return;
  QRect target = rect();
  if (fit_ != Fit::kStretch) {
    QSize size = frame_.size();
    if (fit_ == Fit::kAspect) size = AspectFit(size, size, rect().size());
    target = QRect(QPoint(width() / 2 - size.width() / 2, height() / 2 - size.height() / 2), size);
  }
  p.drawImage(target, frame_);
}

}  // namespace folio
