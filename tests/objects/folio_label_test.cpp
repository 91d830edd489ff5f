// The dialog label: its background is always filled; disabled, its text is
// drawn twice (highlight one pixel right and down, shadow in place).
#include "objects/folio_label.h"

#include <gtest/gtest.h>

#include <QImage>

#include "qt_app.h"

namespace folio {
namespace {

TEST(FolioLabel, FillsAndDrawsDisabledTextTwice) {
  testing::EnsureApp();
  TFolioLabel label;
  EXPECT_EQ(label.size(), QSize(65, 17));
  QPalette p = label.palette();
  p.setColor(QPalette::Window, QColor(0, 0, 255));
  p.setColor(QPalette::Light, QColor(255, 255, 255));
  p.setColor(QPalette::Dark, QColor(255, 0, 0));
  label.setPalette(p);
  label.setText("III");
  QFont f = label.font();
  f.setPixelSize(14);
  label.setFont(f);
  EXPECT_EQ(label.grab().toImage().pixelColor(60, 2), QColor(0, 0, 255));
  label.setEnabled(false);
  const QImage image = label.grab().toImage();
  bool light = false, dark = false;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      light |= c == QColor(255, 255, 255);
      dark |= c == QColor(255, 0, 0);
    }
  EXPECT_TRUE(light);
  EXPECT_TRUE(dark);
}

}  // namespace
}  // namespace folio
