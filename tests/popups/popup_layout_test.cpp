/*
 * Checks the pure geometry and colour helpers behind the pop-ups, and the menu key handling,
 * without showing any window. A balloon goes above its point with the stem below; it flips to hang
 * below when there is no room, and is shifted and clamped to the screen. Its stem offset, body and
 * stem triangle follow from that placement. Notes, menus and other pop-ups are measured and
 * positioned against a page or work area. Colours are blended and alpha is applied per channel,
 * and menu keys either move the selection over separators or find an accelerator.
 */
#include "popups/popup_layout.h"

#include <gtest/gtest.h>

#include "popups/menu_keys.h"

namespace folio {
namespace {

// A 100 x 13 text gives a 116 x 45 window, centred over the tip: 500 - 58 = 442 across and 400 -
// 45 = 355 down. At y 20 the 45 rows do not fit above, so the window starts at the tip and the
// stem moves to the top. Near the right edge the window stops at 1024 - 116 = 908 and the stem
// slides off centre. A tip at 1000 gives 1000 - 908 - 58 = 34, while a tip at 1020 gives 54, which
// is held at 48.
TEST(BalloonLayout, StemFlipsAndEdgesClamp) {
  const QSize screen(1024, 768);
  const QSize text(100, 13);  // a balloon of 116 x 45
  struct {
    QPoint tip;
    QRect window;
    StemSide stem;
    int offset;
  } cases[] = {
      {{500, 400}, {442, 355, 116, 45}, StemSide::kBottom, 0},
      {{500, 45}, {442, 0, 116, 45}, StemSide::kBottom, 0},  // just fits above
      {{500, 20}, {442, 20, 116, 45}, StemSide::kTop, 0},    // hangs below the point
      {{1020, 400}, {908, 355, 116, 45}, StemSide::kBottom, 48},  // right edge: stem 10 from the corner
      {{1000, 400}, {908, 355, 116, 45}, StemSide::kBottom, 34},
      {{3, 400}, {0, 355, 116, 45}, StemSide::kBottom, -48},  // left edge
      {{2000, 900}, {908, 723, 116, 45}, StemSide::kBottom, 48},  // far off the screen
  };
  for (const auto& t : cases) {
    const BalloonPlacement p = PlaceBalloon(text, t.tip, screen);
    EXPECT_EQ(p.window, t.window) << t.tip.x() << "," << t.tip.y();
    EXPECT_EQ(p.stem, t.stem) << t.tip.x() << "," << t.tip.y();
    EXPECT_EQ(p.stem_offset, t.offset) << t.tip.x() << "," << t.tip.y();
  }
  // The narrowest balloon is 25 pixels wide.
  EXPECT_EQ(PlaceBalloon(QSize(0, 13), {500, 400}, screen).window.width(), 25);
}

// The stem, at the centre plus the offset, is kept between 10 and side - 10. For side 116 the
// centre is 58, so offsets run from -48 to 48. For side 25 the centre is 12, so they run from -2
// to 3.
TEST(BalloonLayout, StemOffsetStaysTenPixelsFromTheEnds) {
  struct {
    int offset, side, out;
  } cases[] = {{0, 116, 0}, {48, 116, 48}, {49, 116, 48}, {-48, 116, -48}, {-60, 116, -48},
               {100, 25, 3}, {-100, 25, -2}};
  for (const auto& t : cases) EXPECT_EQ(ClampStemOffset(t.offset, t.side), t.out) << t.offset;
}

// The body takes the top 29 rows when the stem is below and starts at y 16 when it is above,
// leaving 16 rows for the stem. With offset 10 the tip is at 58 + 10 = 68 and the base runs 5
// pixels to each side of it.
TEST(BalloonLayout, StemTriangleOnItsSide) {
  const QSize size(116, 45);
  BalloonShape bottom = ShapeBalloon(size, StemSide::kBottom, 10);
  EXPECT_EQ(bottom.body, QRect(0, 0, 116, 29));
  EXPECT_EQ(bottom.stem[0], QPoint(68, 44));  // tip one pixel above the bottom edge
  EXPECT_EQ(bottom.stem[1], QPoint(63, 27));  // base one pixel inside the body
  EXPECT_EQ(bottom.stem[2], QPoint(73, 27));
  BalloonShape top = ShapeBalloon(size, StemSide::kTop, 0);
  EXPECT_EQ(top.body, QRect(0, 16, 116, 29));
  EXPECT_EQ(top.stem[0], QPoint(58, 0));
  EXPECT_EQ(top.stem[1], QPoint(53, 16));
  // An even stem width is made odd.
  BalloonMetrics even;
  even.stem_width = 4;
  // With stem_width 4 the right base corner lands at x 63, 5 right of the centre 58.
  EXPECT_EQ(ShapeBalloon(size, StemSide::kTop, 0, even).stem[2], QPoint(63, 16));
}

// A 200-wide line fits: the client is the text plus 16 each way (216 x 29), and the wrap callback
// is never called. A 3000-wide line passes the 1024 limit, so the client is 1014 wide. The
// callback is asked for the height at the text width 1014 - 16 = 998, and its 52 plus 16 gives the
// client height.
TEST(NoteLayout, MeasuresAndWrapsAtItsOwnTextWidth) {
  int asked = 0;
  auto wrapped = [&asked](int width) {
    asked = width;
    return 52;
  };
  NoteSize n = MeasureNote({200, 13}, 1024, wrapped);
  EXPECT_EQ(n.client, QSize(216, 29));
  EXPECT_FALSE(n.wraps);
  EXPECT_EQ(asked, 0);
  n = MeasureNote({3000, 13}, 1024, wrapped);
  EXPECT_TRUE(n.wraps);
  EXPECT_EQ(n.client, QSize(1014, 52 + 16));
  EXPECT_EQ(asked, 1014 - 16);  // the note's own text width
  EXPECT_EQ(n.text_width, 998);
}

// Only -1 means centre on the page: 100 + (640 - 216) / 2 = 312 across. Other values are offsets
// from the page corner, so 10, 20 lands at 110, 70. The result is then clamped to the screen: at
// most 1024 - 216 = 808 and 768 - 29 = 739, and at least 0 when -500 puts it left of the screen.
TEST(NoteLayout, CentredOnThePageAndKeptOnTheScreen) {
  const QRect page(100, 50, 640, 480);
  const QSize screen(1024, 768);
  const QSize note(216, 29);
  struct {
    int left, top;
    QPoint at;
  } cases[] = {
      {-1, -1, {312, 276}},
      {10, 20, {110, 70}},
      {5000, 5000, {808, 739}},
      {-500, -500, {0, 0}},
  };
  for (const auto& t : cases) EXPECT_EQ(PlaceNote(t.left, t.top, note, page, screen), t.at) << t.left;
}

// The expected height is two 18-pixel rows, one 9-pixel row and 2 more, and the width is 50 + 24.
// With 10000 rows the height stops at the 700 limit, and the width grows by the last argument: 74
// + 16 = 90.
TEST(MenuLayout, SizeAndScrolling) {
  MenuSize m = MeasureMenu(50, 2, 1, 700, 16);
  EXPECT_EQ(m.client, QSize(74, 2 * 18 + 9 + 2));
  EXPECT_FALSE(m.scrolls);
  m = MeasureMenu(50, 10000, 0, 700, 16);
  EXPECT_EQ(m.client, QSize(90, 700));
  EXPECT_TRUE(m.scrolls);
}

// Positions are pulled inside the work area, so (1000, 730) for a 100 x 50 pop-up becomes (1024 -
// 100, 740 - 50) = (924, 690). A pop-up wider than the area keeps x 0 rather than going negative.
TEST(Placement, WorkAreaAndPageRelative) {
  const QRect work(0, 0, 1024, 740);
  struct {
    QPoint at;
    QSize size;
    QPoint out;
  } cases[] = {
      {{10, 10}, {100, 50}, {10, 10}},
      {{-20, -5}, {100, 50}, {0, 0}},
      {{1000, 730}, {100, 50}, {924, 690}},
      {{10, 10}, {2000, 50}, {0, 10}},  // wider than the work area: left edge kept
  };
  for (const auto& t : cases) EXPECT_EQ(PlaceOnWorkArea(t.at, t.size, work), t.out);
  const QRect page(100, 50, 640, 480);
  // -1 centres that axis on the page: 100 + (640 - 100) / 2 = 370 and 50 + (480 - 40) / 2 = 270. A
  // given value is an offset from the page corner: 100 + 5 = 105.
  EXPECT_EQ(PageRelativePosition(-1, -1, {100, 40}, page), QPoint(370, 270));
  EXPECT_EQ(PageRelativePosition(5, -1, {100, 40}, page), QPoint(105, 270));
}

// Blend's third argument is the percentage of the first colour, rounded per channel. At 40, red is
// 178 * 0.4 + 255 * 0.6 = 224.2, which gives 224, and blue is 64.8 + 144 = 208.8, which gives 209.
TEST(Colours, BlendAndAlpha) {
  const QColor border(178, 178, 162), cream(255, 251, 240);
  EXPECT_EQ(Blend(border, cream, 40), QColor(224, 222, 209));
  EXPECT_EQ(Blend(border, cream, 20), QColor(240, 236, 224));
  EXPECT_EQ(Blend(border, cream, 0), cream);
  EXPECT_EQ(Blend(border, cream, 100), border);
  struct {
    int over, under, alpha, out;
  } cases[] = {{255, 0, 0, 0}, {255, 0, 255, 255}, {255, 0, 128, 128}, {255, 0, 127, 127},
               {200, 100, 64, 125}, {0, 255, 200, 55}};
  // AlphaChannel mixes under toward over by alpha out of 255. For example, 100 + (200 - 100) * 64
  // / 255 = 125.1 gives 125, and 255 - 255 * 200 / 255 gives 55.
  for (const auto& t : cases) EXPECT_EQ(AlphaChannel(t.over, t.under, t.alpha), t.out) << t.alpha;
}

// Down and Up step by one and skip separators. When a step runs off the end, or finds only
// separators, it turns back to the nearest item the other way. When there is no item at all, the
// selection stays as it was, even at -1. From no selection, both Down and Up go to the first item.
TEST(MenuKeys, SeparatorsSkippedEndsTakenDirectionReversed) {
  const std::vector<bool> mid{false, true, false};
  struct {
    std::vector<bool> seps;
    int current;
    MenuMove move;
    int out;
  } cases[] = {
      {mid, -1, MenuMove::kDown, 0},
      {mid, 0, MenuMove::kDown, 2},   // over the separator
      {mid, 2, MenuMove::kUp, 0},
      {mid, 2, MenuMove::kDown, 2},   // past the end: the end
      {mid, -1, MenuMove::kUp, 0},
      {mid, 1, MenuMove::kEnd, 2},
      {{true, false, false}, 2, MenuMove::kHome, 1},   // first is a separator: turns back
      {{false, false, true}, 0, MenuMove::kEnd, 1},
      {{false, true}, 0, MenuMove::kDown, 0},          // end reached, back to the item
      {{true, true, true}, -1, MenuMove::kDown, -1},   // nothing to rest on: unchanged
      {{true, true}, 1, MenuMove::kUp, 1},
      {{}, -1, MenuMove::kDown, -1},
  };
  for (const auto& t : cases)
    EXPECT_EQ(MoveMenuSelection(t.seps, t.current, t.move), t.out)
        << t.current << " " << static_cast<int>(t.move);
}

// The accelerator is the character after a single '&'. "&&" is a literal ampersand and "& x" has
// no letter after the '&', so 'b', 'x' and 'z' match nothing. Matching ignores case, code-page
// letters included.
TEST(MenuKeys, Accelerators) {
  const std::vector<std::string> items{"&Open", "Save &As", "A && B", "& x", "&&Z", "-", "&\xe9t\xe9"};
  struct {
    unsigned char key;
    int out;
  } cases[] = {{'o', 0}, {'O', 0}, {'a', 1}, {'b', -1}, {'x', -1}, {'z', -1},
               {'q', -1}, {0xc9, 6}};  // É matches é in the code page
  for (const auto& t : cases) EXPECT_EQ(FindAccelerator(items, t.key), t.out) << t.key;
}

}  // namespace
}  // namespace folio
