/*
 * PlanWindow turns publication settings, a monitor's full and work areas and the frame thickness
 * into a WindowPlan. The plan holds the client rectangle, the page list's place inside it, the
 * scrolling and decoration choices and the buttons taken from the property bits. PlaceOnWorkArea
 * places a window at one of nine positions, and the saved-position helpers parse, format and bring
 * back onto the desktop a remembered rectangle. SplitRegistryPlace breaks a registry path into
 * root, key and value. Each test builds its inputs directly and checks the returned values.
 */
#include "mainwindow/window_geometry.h"

#include <gtest/gtest.h>

#include "publication/publication_model.h"

namespace folio {
namespace {

// A 1280x1024 monitor whose work area leaves a 40-pixel panel at the top.
ScreenGeometry Screen(int autohide_edge = -1) {
  // Arguments are the full monitor, then the work area (y from 40, height 984), then the edge of
  // an auto-hiding panel, where -1 means none. The cases use 0 for the left edge and 3 for the
  // bottom.
  return {QRect(0, 0, 1280, 1024), QRect(0, 40, 1280, 984), autohide_edge};
}

PublicationSettings Settings(int style, int props = 31, bool autosize = false, int w = 640,
                             int h = 480) {
  PublicationSettings s;
  s.window_style = style;
  s.window_props = props;
  s.screen_autosize = autosize;
  s.page_width = w;
  s.page_height = h;
  return s;
}

TEST(WindowGeometry, StylesGiveClientPageListAndScrolling) {
  // Frame thickness is 4 left, 24 top, 4 right and 4 bottom. In the first case the 648x508 window
  // is centred on the work area at (316, 278), so the client starts at (320, 302).
  const FrameSize frame{4, 24, 4, 4};
  struct Case {
    const char* what;
    PublicationSettings s;
    int autohide;
    QRect client, page_list;
    bool scroll, decorated;
  } cases[] = {
      {"normal, centred on the work area", Settings(0), -1, QRect(320, 302, 640, 480),
       QRect(0, 0, 640, 480), true, true},
      {"normal without title: no frame", Settings(0, 12), -1, QRect(320, 292, 640, 480),
       QRect(0, 0, 640, 480), true, false},
      {"full screen: page centred", Settings(1), -1, QRect(0, 0, 1280, 1024),
       QRect(320, 272, 640, 480), false, false},
      {"full screen, page larger than the screen", Settings(1, 31, false, 1600, 1200), -1,
       QRect(0, 0, 1280, 1024), QRect(0, 0, 1600, 1200), true, false},
      {"full screen scaled", Settings(1, 31, true), -1, QRect(0, 0, 1280, 1024),
       QRect(0, 0, 1280, 1024), false, false},
      {"work area", Settings(3), -1, QRect(0, 40, 1280, 984), QRect(320, 252, 640, 480), false,
       false},
      {"work area, panel hiding at the bottom", Settings(3), 3, QRect(0, 40, 1280, 982),
       QRect(320, 251, 640, 480), false, false},
      {"work area, panel hiding at the left", Settings(3), 0, QRect(2, 40, 1278, 984),
       QRect(319, 252, 640, 480), false, false},
      {"shaped, no picture: page size, no frame", Settings(2), -1, QRect(320, 292, 640, 480),
       QRect(0, 0, 640, 480), false, false},
      {"normal, larger than the work area: shrunk", Settings(0, 31, false, 2000, 2000), -1,
       QRect(4, 64, 1272, 956), QRect(0, 0, 2000, 2000), true, true},
  };
  for (const Case& c : cases) {
    // The panel on an auto-hiding edge takes 2 pixels from the client. At the bottom the height
    // becomes 982 and the page y becomes (982 - 480) / 2 = 251.
    WindowPlan p = PlanWindow(c.s, Screen(c.autohide), frame);
    EXPECT_EQ(p.client, c.client) << c.what;
    EXPECT_EQ(p.page_list, c.page_list) << c.what;
    EXPECT_EQ(p.scroll, c.scroll) << c.what;
    EXPECT_EQ(p.decorated, c.decorated) << c.what;
  }
}

TEST(WindowGeometry, ShapedWindowTakesThePictureSize) {
  // With no frame the client takes the 300x200 picture size, while the page list keeps the page's
  // 640x480.
  WindowPlan p = PlanWindow(Settings(2), Screen(), {}, QSize(300, 200));
  EXPECT_EQ(p.client.size(), QSize(300, 200));
  EXPECT_EQ(p.page_list, QRect(0, 0, 640, 480));
}

// 63 differs from 31 only by bit 32, and only max_button changes. 136 is 128 + 8, and 128 alone
// changes nothing.
TEST(WindowGeometry, PropertyBits) {
  struct Case {
    int props;
    bool sizeable, movable, menu, min, max, close_disabled;
  } cases[] = {
      {31, true, true, true, true, false, false},
      {13, false, true, true, false, false, false},  // title, movable, system menu
      {136, false, false, true, false, false, true},  // Close greyed
      {128, false, false, false, false, false, false},  // 128 counts only with 8
      {63, true, true, true, true, true, false},
  };
  for (const Case& c : cases) {
    WindowPlan p = PlanWindow(Settings(0, c.props), Screen());
    EXPECT_EQ(p.sizeable, c.sizeable) << c.props;
    EXPECT_EQ(p.movable, c.movable) << c.props;
    EXPECT_EQ(p.system_menu, c.menu) << c.props;
    EXPECT_EQ(p.min_button, c.min) << c.props;
    EXPECT_EQ(p.max_button, c.max) << c.props;
    EXPECT_EQ(p.close_disabled, c.close_disabled) << c.props;
  }
}

// Each point is the window's top-left corner. For example, the centre is x = 100 + (1000 - 301) /
// 2 = 449 (rounded down) and y = 40 + (700 - 201) / 2 = 289. The right edge is 100 + 1000 - 301 =
// 799, and the bottom is 40 + 700 - 201 = 539.
TEST(WindowGeometry, NinePositionsFromTheWorkAreaOrigin) {
  // The work area starts at (100, 40): every position is measured from there.
  const QRect work(100, 40, 1000, 700);
  const QSize w(301, 201);
  struct Case {
    int pos;
    QPoint at;
  } cases[] = {
      {0, {449, 289}}, {1, {449, 40}},  {2, {449, 539}}, {3, {100, 40}},  {4, {100, 289}},
      {5, {100, 539}}, {6, {799, 40}},  {7, {799, 289}}, {8, {799, 539}},
  };
  for (const Case& c : cases) {
    std::optional<QPoint> at = PlaceOnWorkArea(c.pos, w, work);
    ASSERT_TRUE(at) << c.pos;
    EXPECT_EQ(*at, c.at) << c.pos;
  }
  // Positions outside 0 to 8 give no point.
  EXPECT_FALSE(PlaceOnWorkArea(9, w, work));
  EXPECT_FALSE(PlaceOnWorkArea(-1, w, work));
}

TEST(WindowGeometry, OtherPositionKeepsTheWorkAreaOrigin) {
  PublicationSettings s = Settings(0, 12);
  s.window_pos = 42;
  WindowPlan p = PlanWindow(s, Screen());
  // 42 is not one of the nine positions, so the window is not placed and its frame starts at the
  // work area's origin (0, 40).
  EXPECT_FALSE(p.placed);
  EXPECT_EQ(p.frame.topLeft(), QPoint(0, 40));
}

TEST(WindowGeometry, SavedPositionText) {
  struct Case {
    const char* text;
    std::optional<int> left, top, width, height;
    bool max;
  } cases[] = {
      {"10,20,300,200,1", 10, 20, 300, 200, true},
      {"10 20; 300 200 0", 10, 20, 300, 200, false},
      {"\"5\",\"6\"", 5, 6, std::nullopt, std::nullopt, false},
      {"x,20,,abc", std::nullopt, 20, std::nullopt, std::nullopt, false},
      {"", std::nullopt, std::nullopt, std::nullopt, std::nullopt, false},
      {"-5,7,1,2,2", -5, 7, 1, 2, false},
  };
  // Commas, spaces and semicolons all separate fields, and quotes are dropped. A field that is not
  // a number, or is empty, gives nullopt without stopping the later fields. Only a fifth field of
  // 1 means maximised, so 2 reads as false.
  for (const Case& c : cases) {
    SavedPosition s = ParseSavedPosition(c.text);
    EXPECT_EQ(s.left, c.left) << c.text;
    EXPECT_EQ(s.top, c.top) << c.text;
    EXPECT_EQ(s.width, c.width) << c.text;
    EXPECT_EQ(s.height, c.height) << c.text;
    EXPECT_EQ(s.maximised, c.max) << c.text;
  }
  EXPECT_EQ(FormatSavedPosition(QRect(10, 20, 300, 200), true), "10,20,300,200,1");
}

TEST(WindowGeometry, SavedPositionBeyondTheDesktopComesBack) {
  const QRect frame(0, 0, 400, 300);
  // The window is not sizeable, so the saved 900x900 is ignored. The left of 3000 is pulled back
  // until the right edge meets the desktop: 1024 - 400 = 624.
  QRect r = ApplySavedPosition(frame, ParseSavedPosition("3000,50,900,900"), false,
                               QSize(1024, 768));
  EXPECT_EQ(r, QRect(624, 50, 400, 300));  // size kept: not sizeable
  r = ApplySavedPosition(frame, ParseSavedPosition("10,5000,500,350"), true, QSize(1024, 768));
  // The window is sizeable and keeps 500x350, and the top of 5000 comes back to 768 - 350 = 418.
  EXPECT_EQ(r, QRect(10, 418, 500, 350));
  // A window wider than the desktop goes to 0.
  r = ApplySavedPosition(QRect(0, 0, 2000, 100), ParseSavedPosition("3000,0"), false,
                         QSize(1024, 768));
  EXPECT_EQ(r.left(), 0);
}

TEST(WindowGeometry, RegistryPlace) {
  // The first backslash ends the root and the last one starts the value; the key is what lies
  // between them, or empty when there is nothing there.
  RegistryPlace p = SplitRegistryPlace("HKEY_LOCAL_MACHINE\\Software\\Maker\\App\\Pos");
  EXPECT_EQ(p.root, "HKEY_LOCAL_MACHINE");
  EXPECT_EQ(p.key, "Software\\Maker\\App");
  EXPECT_EQ(p.value, "Pos");
  p = SplitRegistryPlace("Anything\\Pos");
  EXPECT_EQ(p.root, "Anything");
  EXPECT_EQ(p.key, "");
  EXPECT_EQ(p.value, "Pos");
}

}  // namespace
}  // namespace folio
