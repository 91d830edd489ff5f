// A widget that draws the frames of a video sink itself (no native video
// window). A page composed off screen (transitions) shows its box filled.
// Stretch fills the widget; fit keeps the aspect ratio (the width stepped a
// pixel at a time, as pictures fit), centred; natural shows the source size,
// centred.
#pragma once

#include <QImage>
#include <QWidget>

class QVideoSink;

namespace folio {

class VideoView : public QWidget {
  Q_OBJECT
 public:
  enum class Fit { kStretch, kAspect, kNatural };
  explicit VideoView(QWidget* parent);
  QVideoSink* Sink() const { return sink_; }
  void SetFit(Fit fit) { fit_ = fit; update(); }
  void SetFill(const QColor& color) { fill_ = color; update(); }
  // Forgets the last frame: the box is filled until a new one comes.
  void Clear() { frame_ = QImage(); update(); }
  const QImage& Frame() const { return frame_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QVideoSink* sink_;
  QImage frame_;
  Fit fit_ = Fit::kStretch;
  QColor fill_ = Qt::black;
};

}  // namespace folio
