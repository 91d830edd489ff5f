// The video view draws the last frame on screen, fitted as asked, and only
// fills its box when the page is composed off screen.
#include <gtest/gtest.h>

#include <QBackingStore>
#include <QCoreApplication>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include "media/video_view.h"
#include "qt_app.h"

namespace folio {
namespace {

QVideoFrame RedFrame(QSize size) {
  QVideoFrame frame(QVideoFrameFormat(size, QVideoFrameFormat::Format_BGRA8888));
  frame.map(QVideoFrame::WriteOnly);
  for (int y = 0; y < size.height(); ++y) {
    uchar* row = frame.bits(0) + y * frame.bytesPerLine(0);
    for (int x = 0; x < size.width(); ++x) {
      uchar* bgra = row + 4 * x;
      bgra[0] = bgra[1] = 0;
      bgra[2] = bgra[3] = 255;
    }
  }
  frame.unmap();
  return frame;
}

TEST(VideoView, DrawsFramesOnScreenAndFillsOffScreen) {
  testing::EnsureApp();
  QWidget window;
  window.resize(200, 100);
  auto* view = new VideoView(&window);
  view->setGeometry(0, 0, 200, 100);
  view->SetFill(Qt::blue);
  view->SetFit(VideoView::Fit::kAspect);
  view->Sink()->setVideoFrame(RedFrame({4, 4}));
  window.show();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  view->repaint();
  auto* screen = dynamic_cast<QImage*>(window.backingStore()->paintDevice());
  ASSERT_NE(screen, nullptr);
  // A square frame fitted into 200 x 100: 100 x 100, centred.
  EXPECT_EQ(screen->pixelColor(100, 50), QColor(Qt::red));
  EXPECT_EQ(screen->pixelColor(20, 50), QColor(Qt::blue));
  EXPECT_EQ(screen->pixelColor(180, 50), QColor(Qt::blue));
  const QImage composed = window.grab().toImage();
  EXPECT_EQ(composed.pixelColor(100, 50), QColor(Qt::blue));
}

}  // namespace
}  // namespace folio
