// The floating windows' rules without widgets: option words, close-by-name
// groups, size limits, placement and literal file names.
#include "windows/window_rules.h"

#include <gtest/gtest.h>

namespace folio {
namespace {

// Option words match in any case and may be split by spaces, commas or nothing, as in
// "toolwindow@exclusive". NoBorder wins over ToolWindow and Sizeable, and ToolWindow wins over
// Sizeable. Once FixedPos is seen, the result has no border and only kWinFixedPos, whatever else
// is written.
TEST(WindowRules, CustomWindowOptionWords) {
  using B = WindowBorder;
  struct Case {
    const char* options;
    B border;
    int flags;
  } cases[] = {
      {"", B::kDialog, 0},
      {"nobordEr", B::kNone, 0},
      {"ToolWindow Sizeable", B::kTool, 0},
      {"Sizeable NoBorder", B::kNone, 0},  // NoBorder is tried first
      {"sizeable", B::kSizeable, 0},
      {"Exclusive,NoCloseBtn", B::kDialog, kWinExclusive | kWinNoCloseButton},
      {"@", B::kDialog, kWinProtected},
      {"toolwindow@exclusive", B::kTool, kWinExclusive | kWinProtected},
      // FIXEDPOS leaves every other word unread.
      {"Exclusive FixedPos @ Sizeable", B::kNone, kWinFixedPos},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    EXPECT_EQ(ParseCustomWindowOptions(c.options), (CustomWindowOptions{c.border, c.flags}));
  }
  // "wordwrap" is found as one word anywhere in the options; split as "WORD WRAP" it does not
  // count.
  EXPECT_TRUE(TextWindowWraps("x wordwrap"));
  EXPECT_FALSE(TextWindowWraps("WORD WRAP"));
}

TEST(WindowRules, CloseByNameAndGroups) {
  using G = CloseGroup;
  // Only "find", in any case, marks the find dialog. An empty CloseWindow name means every group
  // but custom windows, and an empty CloseCustomWindow name means custom windows only. Other
  // names, "Finder" among them, are taken as window names with no group.
  EXPECT_EQ(CloseWindowRequest("find"), (CloseRequest{true, "", G::kNone}));
  EXPECT_EQ(CloseWindowRequest(""), (CloseRequest{true, "", G::kAllButCustom}));
  EXPECT_EQ(CloseWindowRequest("pic.bmp"), (CloseRequest{false, "pic.bmp", G::kNone}));
  EXPECT_EQ(CloseWindowRequest("Finder"), (CloseRequest{false, "Finder", G::kNone}));
  EXPECT_EQ(CloseCustomWindowRequest(""), (CloseRequest{false, "", G::kCustomOnly}));
  EXPECT_EQ(CloseCustomWindowRequest("Panel"), (CloseRequest{false, "Panel", G::kNone}));

  // kAllButCustom covers image, text and browser windows, kCustomOnly covers only custom ones,
  // kAll includes custom, and kNone matches no kind.
  struct Case {
    WindowKind kind;
    G group;
    bool in;
  } cases[] = {
      {WindowKind::kImage, G::kAllButCustom, true},  {WindowKind::kText, G::kAllButCustom, true},
      {WindowKind::kBrowser, G::kAllButCustom, true}, {WindowKind::kCustom, G::kAllButCustom, false},
      {WindowKind::kCustom, G::kCustomOnly, true},   {WindowKind::kText, G::kCustomOnly, false},
      {WindowKind::kCustom, G::kAll, true},          {WindowKind::kImage, G::kNone, false},
  };
  for (const Case& c : cases) EXPECT_EQ(InCloseGroup(c.kind, c.group), c.in) << int(c.kind);
}

// A limit holds only when both values are above zero; a zero or negative side gives an empty size,
// which means no limit.
TEST(WindowRules, SizeLimitNeedsBothValuesPositive) {
  EXPECT_EQ(SizeLimit(300, 200), QSize(300, 200));
  EXPECT_TRUE(SizeLimit(300, 0).isEmpty());
  EXPECT_TRUE(SizeLimit(0, 200).isEmpty());
  EXPECT_TRUE(SizeLimit(-5, 200).isEmpty());
}

// Positions count from the page origin (100,50): 10,20 gives 110,70. -1 centres in the work area:
// (1024-200)/2 = 412 and (728-100)/2 = 314. 900,700 gives 1000,750 and is moved back to 1024-200 =
// 824 and 768-100 = 668. A height of 740 does not fit the 728 work area, so it is centred on the
// desktop at (768-740)/2 = 14. A window larger than the desktop becomes the desktop. -150,-80
// gives -50,-30, which is not moved.
TEST(WindowRules, FreeWindowPlacement) {
  const QRect desktop(0, 0, 1024, 768);
  const QRect work(0, 0, 1024, 728);  // a panel at the bottom
  const QPoint origin(100, 50);
  struct Case {
    const char* what;
    QSize size;
    int left, top;
    QRect want;
  } cases[] = {
      {"relative to the page origin", {200, 100}, 10, 20, {110, 70, 200, 100}},
      {"centred in the work area", {200, 100}, -1, -1, {412, 314, 200, 100}},
      {"one axis centred", {200, 100}, 0, -1, {100, 314, 200, 100}},
      {"moved back from the right and bottom edges", {200, 100}, 900, 700, {824, 668, 200, 100}},
      {"higher than the work area: centred on the desktop", {200, 740}, -1, -1,
       {412, 14, 200, 740}},
      {"larger than the desktop: made desktop-sized", {2000, 900}, -1, 5, {0, 0, 1024, 768}},
      {"negative positions stay", {200, 100}, -150, -80, {-50, -30, 200, 100}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlaceFloatingWindow(c.size, c.left, c.top, origin, desktop, work), c.want) << c.what;
}

TEST(WindowRules, FixedWindowPlacement) {
  // Fixed windows sit inside the page rectangle: 40+10 = 50 and 30+20 = 50. -1 centres in the
  // page: 40+(400-100)/2 = 190 and 30+(300-50)/2 = 155. With a full-screen style, x centres in the
  // client area at (800-100)/2 = 350, while top 20 still counts from the page: 50.
  const QRect page(40, 30, 400, 300);  // in the client area, scroll taken off
  const QSize client(800, 600);
  EXPECT_EQ(PlaceFixedWindow({100, 50}, 10, 20, page, client, false), QPoint(50, 50));
  EXPECT_EQ(PlaceFixedWindow({100, 50}, -1, -1, page, client, false), QPoint(190, 155));
  // Full-screen styles centre in the client area.
  EXPECT_EQ(PlaceFixedWindow({100, 50}, -1, 20, page, client, true), QPoint(350, 50));
}

TEST(WindowRules, FileNamesAreTakenLiterally) {
  // Each bracket becomes its character code in "[#n]" form, so the path is not read as variable
  // names. A name without brackets is unchanged.
  EXPECT_EQ(LiteralFileName("C:\\a[1]\\b.txt"), "C:\\a[#91]1[#93]\\b.txt");
  EXPECT_EQ(LiteralFileName("plain.bmp"), "plain.bmp");
}

}  // namespace
}  // namespace folio
