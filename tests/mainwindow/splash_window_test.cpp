// The splash window: a picture shows at once and stays its minimum time; a
// wait that ends quickly never shows; a long one shows while its bar is at
// most half way.
#include "mainwindow/splash_window.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include "qt_app.h"

namespace folio {
namespace {

TEST(SplashWindow, PictureShowsAtOnceAndStaysItsMinimumTime) {
  testing::EnsureApp();
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QElapsedTimer t;
  t.start();
  SplashWindow splash(nullptr, picture, true, {}, QFont());
  EXPECT_TRUE(splash.isVisible());
  EXPECT_EQ(splash.width(), 46);
  splash.SetPosition(55);
  EXPECT_EQ(splash.Position(), 55);
  splash.Finish();
  EXPECT_GE(t.elapsed(), 1400);
  EXPECT_EQ(splash.Position(), splash.Maximum());
}

TEST(SplashWindow, WaitTextShowsOnlyWhenTheWaitLasts) {
  testing::EnsureApp();
  {
    SplashWindow quick(nullptr, {}, false, "Please wait", QFont());
    quick.SetMaximum(4);
    quick.SetPosition(1);
    quick.Finish();
    EXPECT_FALSE(quick.isVisible());
  }
  {
    SplashWindow slow(nullptr, {}, false, "Please wait", QFont());
    slow.SetMaximum(4);
    QThread::msleep(520);
    slow.SetPosition(3);  // past half way: stays hidden
    EXPECT_FALSE(slow.isVisible());
    slow.SetPosition(1);
    EXPECT_TRUE(slow.isVisible());
  }
}

}  // namespace
}  // namespace folio
