// The small picture controls: the paint box leaves every pixel to its
// owner, the dialog image centres or tiles, the special image fills in its
// hint each time it is asked.
#include "objects/image_controls.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "qt_app.h"

namespace folio {
namespace {

QImage Grab(QWidget& w) {
  QImage out(w.size(), QImage::Format_RGB32);
  out.fill(Qt::black);
  w.render(&out, QPoint(), QRegion(), QWidget::DrawChildren);
  return out;
}

TEST(ImageControls, PaintBoxDrawsOnlyWhatItsOwnerPaints) {
  testing::EnsureApp();
  TFolioPaintBox box;
  EXPECT_EQ(box.size(), QSize(105, 105));
  EXPECT_TRUE(box.testAttribute(Qt::WA_OpaquePaintEvent));
  int paints = 0;
  box.on_paint = [&](QPainter& p, const QRect& r) {
    ++paints;
    p.fillRect(r.adjusted(0, 0, -50, 0), Qt::green);
  };
  const QImage shot = Grab(box);
  EXPECT_GE(paints, 1);
  EXPECT_EQ(shot.pixelColor(10, 10), QColor(Qt::green));
}

TEST(ImageControls, DialogImageCentresOrTiles) {
  testing::EnsureApp();
  QImage red(4, 4, QImage::Format_RGB32);
  red.fill(Qt::red);
  TFolioImage image;
  image.SetPicture(red);
  EXPECT_EQ(image.size(), QSize(4, 4));  // sized to its picture
  image.SetTile(true);
  EXPECT_FALSE(image.AutoSize());
  image.resize(10, 10);
  QImage shot = Grab(image);
  EXPECT_EQ(shot.pixelColor(9, 9), QColor(Qt::red));
  image.SetTile(false);
  shot = Grab(image);
  EXPECT_EQ(shot.pixelColor(0, 0), QColor(Qt::black));  // centred: 3..6
  EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::red));
}

TEST(ImageControls, SpecialImageFillsInItsHint) {
  testing::EnsureApp();
  QWidget parent;
  parent.resize(30, 20);
  TSpecialImage image(&parent);
  EXPECT_EQ(image.size(), QSize(30, 20));
  std::string value = "one";
  image.expand = [&](const std::string& t) { return t + " " + value; };
  image.SetHintTemplate("hint");
  EXPECT_EQ(image.HintText(), "hint one");
  value = "two";
  EXPECT_EQ(image.HintText(), "hint two");
}

}  // namespace
}  // namespace folio
