// The polygon: its points, drawing only inside its outline, the picture's
// opacity, and clicks outside it reaching the object beneath.
#include "objects/polygon.h"

#include <gtest/gtest.h>

#include "actions/variables.h"
#include "objects/colors.h"
#include "objects/kind_registry.h"
#include "publication/keywords.h"
#include "qt_app.h"
#include "test_page.h"

namespace folio {
namespace {

TEST(PolygonPoints, Parsing) {
  struct Case {
    const char* text;
    std::vector<QPoint> want;
  } cases[] = {
      {"3,0,0,10,0,5,8", {{0, 0}, {10, 0}, {5, 8}}},
      {"2,1,2,3,4,5,6", {{1, 2}, {3, 4}}},          // stops after 2 x count numbers
      {"2,1,x,3,4.5", {{1, 0}, {3, 0}}},            // not whole numbers read as 0
      {"4,1,1,2,2", {{1, 1}, {2, 2}}},              // fewer numbers than the count
      {"0,1,1", {}},
      {"-3,1,1", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParsePolygonPoints(c.text), c.want) << c.text;
  // A million points parse (and the count is honoured).
  std::string big = "1000000";
  for (int i = 0; i < 1000000; ++i) big += ",1,2";
  EXPECT_EQ(ParsePolygonPoints(big).size(), 1000000u);
}

ObjectDesc Desc(int type, const std::string& name, int x, int y, int w, int h, int32_t fill) {
  ObjectDesc d;
  d.type = type;
  d.name = name;
  d.x = x, d.y = y, d.w = w, d.h = h;
  d.line_width = 0;
  d.fill_color = fill;
  return d;
}

class PolygonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bg.SetStage(&stage);
    bg.resize(100, 100);
  }
  struct AppFirst {
    AppFirst() { testing::EnsureApp(); }
  } app_first;
  testing::FakeStage stage;
  testing::TestPage bg;  // green
};

TEST_F(PolygonTest, DrawsAndClicksOnlyInsideItsOutline) {
  // A blue box beneath, a red triangle over it.
  ObjectDesc below = Desc(3, "Below", 0, 0, 60, 60, WinRgb(0, 0, 255));
  ObjectProperty action;
  action.id = KW_OBJACTION;
  action.value = action.text = "SetVar \"[hit]\" \"[hit]below \"";
  below.properties.push_back(action);
  CreateFolioObject(below, &bg);
  ObjectDesc tri = Desc(23, "Tri", 0, 0, 60, 60, WinRgb(255, 0, 0));
  ObjectProperty points;
  points.id = KW_POINTS;
  points.value = points.text = "3,0,0,60,0,0,60";
  tri.properties.push_back(points);
  action.value = action.text = "SetVar \"[hit]\" \"[hit]tri \"";
  tri.properties.push_back(action);
  auto* poly = qobject_cast<TFolioPolygon*>(CreateFolioObject(tri, &bg));
  ASSERT_NE(poly, nullptr);
  EXPECT_EQ(poly->size(), QSize(60, 60));
  const QImage img = bg.RenderPage();
  EXPECT_EQ(img.pixelColor(10, 10), QColor(255, 0, 0));
  EXPECT_NE(img.pixelColor(50, 50), QColor(255, 0, 0));  // outside: the page or the box
  EXPECT_TRUE(poly->Contains({10, 10}));
  EXPECT_FALSE(poly->Contains({50, 50}));
  // A click inside runs the polygon's action; outside, the box's.
  testing::PressAt(poly, {10, 10});
  testing::ReleaseAt(poly, {10, 10});
  testing::PressAt(poly, {50, 50});
  testing::ReleaseAt(poly, {50, 50});
  stage.RunPosted();
  EXPECT_EQ(GetVariable("hit"), "tri below ");
}

TEST_F(PolygonTest, OpacityIsClamped) {
  ObjectDesc d = Desc(23, "P", 0, 0, 10, 10, WinRgb(255, 0, 0));
  auto* poly = qobject_cast<TFolioPolygon*>(CreateFolioObject(d, &bg));
  poly->SetOpacity(0);
  EXPECT_EQ(poly->Opacity(), 1);
  poly->SetOpacity(300);
  EXPECT_EQ(poly->Opacity(), 255);
  // Without points the outline is the rectangle.
  EXPECT_TRUE(poly->Contains({9, 9}));
}

}  // namespace
}  // namespace folio
