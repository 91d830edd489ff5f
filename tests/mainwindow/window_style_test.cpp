/*
 * WindowFlagsFor maps the window style, stacking order and a WindowPlan to Qt window flags.
 * DraggedByItsPages decides whether pages move the window, and ApplyWindowShape sets a widget mask
 * from a shape picture. The shape fixture draws two 6x4 pictures and registers them with
 * PictureFiles. Install then lets ApplyWindowShape load them by name. The picture cache is cleared
 * before and after each test, so no shape loaded here reaches another test.
 */
#include "mainwindow/window_style.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include <QBuffer>
#include <QImage>
#include <QWidget>

#include "actions/runtime.h"
#include "objects/colors.h"
#include "objects/picture_loader.h"
#include "publication/publication_model.h"
#include "picture_files.h"
#include "qt_app.h"

namespace folio {
namespace {

// Sets decorated and the four button choices and leaves every other plan field at its default.
WindowPlan Decorated(bool system_menu, bool min, bool max, bool close_disabled) {
  WindowPlan p;
  p.decorated = true;
  p.system_menu = system_menu;
  p.min_button = min;
  p.max_button = max;
  p.close_disabled = close_disabled;
  return p;
}

TEST(WindowStyle, FlagsFromStyleAndPlan) {
  using F = Qt::WindowType;
  // Decorated plans start from the titled flags plus one hint per allowed button. The cases expect
  // no close-button hint when Close is disabled or there is no system menu. Undecorated plans,
  // full screen (style 1) and shaped windows (style 2) are frameless whatever the plan says.
  const Qt::WindowFlags titled = F::Window | F::CustomizeWindowHint | F::WindowTitleHint;
  const Qt::WindowFlags frameless = F::Window | F::FramelessWindowHint;
  WindowPlan full = Decorated(true, true, true, false);
  full.full_screen = true;
  struct Case {
    const char* what;
    int style, order;
    WindowPlan plan;
    Qt::WindowFlags flags;
  } cases[] = {
      {"every button", 0, 0, Decorated(true, true, true, false),
       titled | F::WindowSystemMenuHint | F::WindowMinimizeButtonHint |
           F::WindowMaximizeButtonHint | F::WindowCloseButtonHint},
      {"close disabled", 0, 0, Decorated(true, false, false, true),
       titled | F::WindowSystemMenuHint},
      {"no system menu: no close button", 0, 0, Decorated(false, true, false, false),
       titled | F::WindowMinimizeButtonHint},
      {"undecorated", 0, 0, WindowPlan{}, frameless},
      {"full screen", 1, 0, full, frameless},
      {"shaped", 2, 0, Decorated(true, true, true, false), frameless},
      {"on top", 0, 1, WindowPlan{}, frameless | F::WindowStaysOnTopHint},
      {"at the bottom", 0, 2, Decorated(false, false, false, false),
       titled | F::WindowStaysOnBottomHint},
  };
  for (const Case& c : cases) {
    PublicationSettings s;
    s.window_style = c.style;
    s.window_order = c.order;
    // Order 1 adds stays-on-top and order 2 adds stays-on-bottom, each on top of the style's own
    // flags.
    EXPECT_EQ(WindowFlagsFor(s, c.plan), c.flags) << c.what;
  }
}

TEST(WindowStyle, DraggedByItsPagesWhenMovableWithoutTitle) {
  struct Case {
    int style, props;
    bool dragged;
  } cases[] = {
      {2, kPropMovable, true},
      {2, kPropMovable | kPropTitle, true},
      {2, 0, false},
      {0, kPropMovable, true},
      {0, kPropMovable | kPropTitle, false},
      {0, 0, false},
      {1, kPropMovable, false},
      {3, kPropMovable, false},
  };
  // Dragging is expected only for a movable style 2 window, or a movable style 0 window without a
  // title; styles 1 and 3 are never dragged.
  for (const Case& c : cases) {
    PublicationSettings s;
    s.window_style = c.style;
    s.window_props = c.props;
    EXPECT_EQ(DraggedByItsPages(s), c.dragged) << c.style << " " << c.props;
  }
}

// Shape pictures served by the runtime's picture source: the left half of
// each is opaque, or blue beside magenta.
class WindowShape : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApp();
    ClearPictureCache();
    // The three left columns are opaque blue and the right half is transparent.
    QImage alpha(6, 4, QImage::Format_ARGB32);
    alpha.fill(Qt::transparent);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 3; ++x) alpha.setPixelColor(x, y, Qt::blue);
    files_.Add("ALPHA.PNG", alpha);
    // The image has no alpha. The left half is blue, and the magenta right half is what
    // shape_trans_color WinRgb(255, 0, 255) marks as transparent.
    QImage keyed(6, 4, QImage::Format_RGB32);
    keyed.fill(Qt::magenta);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 3; ++x) keyed.setPixelColor(x, y, Qt::blue);
    files_.Add("KEYED.PNG", keyed);
    files_.Install();
  }
  void TearDown() override { ClearPictureCache(); }

  testing::PictureFiles files_;
};

TEST_F(WindowShape, OpaquePartIsKept) {
  struct Case {
    const char* file;
    int style;
    int32_t trans_color;
    bool shaped;
  } cases[] = {
      {"ALPHA.PNG", 2, kColorNone, true},
      {"KEYED.PNG", 2, WinRgb(255, 0, 255), true},
      {"KEYED.PNG", 2, kColorNone, false},  // no alpha, no transparent colour
      {"NONE.PNG", 2, WinRgb(255, 0, 255), false},
      {"ALPHA.PNG", 0, kColorNone, false},  // not a shaped window
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " style " + std::to_string(c.style));
    QWidget window;
    window.resize(6, 4);
    PublicationSettings s;
    s.window_style = c.style;
    s.shape_file = c.file;
    s.shape_trans_color = c.trans_color;
    ApplyWindowShape(window, s);
    // An empty mask leaves the whole window showing.
    if (!c.shaped) {
      EXPECT_TRUE(window.mask().isEmpty());
      continue;
    }
    // (0,0) and (2,2) lie in the opaque left half, and (3,0) and (4,2) lie in the right half that
    // is cut away.
    EXPECT_TRUE(window.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(window.mask().contains(QPoint(2, 2)));
    EXPECT_FALSE(window.mask().contains(QPoint(3, 0)));
    EXPECT_FALSE(window.mask().contains(QPoint(4, 2)));
  }
}

}  // namespace
}  // namespace folio
