#include "objects/folio_obj.h"

#include <gtest/gtest.h>

#include <QImage>

#include "objects/colors.h"
#include "objects/groups.h"
#include "objects/kind_registry.h"
#include "objects/timer_object.h"
#include "objects/shapes.h"
#include "publication/keywords.h"
#include "qt_app.h"
#include "test_page.h"

namespace folio {
namespace {

const QColor kPage(0, 255, 0);  // page colour under every object here
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);

ObjectDesc Desc(int type, int x, int y, int w, int h) {
  ObjectDesc d;
  d.type = type;
  d.name = "Obj";
  d.x = x;
  d.y = y;
  d.w = w;
  d.h = h;
  d.line_color = WinRgb(0, 0, 0);
  d.fill_color = WinRgb(255, 0, 0);
  return d;
}

// A green page with the objects of `descs` rendered off screen.
struct AppFirst {
  AppFirst() { testing::EnsureApp(); }
};

class Page : AppFirst {
 public:
  explicit Page(QSize size = QSize(60, 40)) : bg(kPage) { bg.resize(size); }
  TFolioObj* Add(const ObjectDesc& d) { return CreateFolioObject(d, &bg); }
  QImage Render() { return bg.RenderPage(); }
  testing::TestPage bg;
};

TEST(ObjectPaint, RectangleOutlineAndFill) {
  struct Case {
    int line_width;
    int line_style;
    // (x, y, colour) in page coordinates; the object is at (10,10) 20 x 10.
    std::vector<std::tuple<int, int, QColor>> probes;
  } cases[] = {
      {1, fopsSolid, {{10, 10, kBlack}, {29, 19, kBlack}, {29, 10, kBlack}, {11, 11, kRed},
                      {28, 18, kRed}, {9, 9, kPage}, {30, 20, kPage}}},
      {3, fopsSolid, {{12, 15, kBlack}, {13, 15, kRed}, {27, 15, kBlack}, {26, 15, kRed},
                      {20, 12, kBlack}, {20, 13, kRed}}},
      {0, fopsSolid, {{10, 10, kRed}, {29, 19, kRed}}},
      {2, fopsClear, {{10, 10, kRed}, {29, 19, kRed}}},
      // Raised: white top and left, line colour bottom and right, the two
      // meeting corners halfway between.
      {1, fopsRaised, {{15, 10, kWhite}, {10, 15, kWhite}, {15, 19, kBlack}, {29, 15, kBlack},
                       {10, 19, QColor(128, 128, 128)}, {29, 10, QColor(128, 128, 128)},
                       {15, 15, kRed}}},
      {2, fopsSunken, {{15, 11, kBlack}, {11, 15, kBlack}, {15, 18, kWhite}, {28, 15, kWhite},
                       {15, 12, kRed}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "width " << c.line_width << " style " << c.line_style);
    Page page;
    ObjectDesc d = Desc(5, 10, 10, 20, 10);
    d.line_width = c.line_width;
    d.line_style = c.line_style;
    page.Add(d);
    const QImage img = page.Render();
    for (const auto& [x, y, want] : c.probes)
      EXPECT_EQ(img.pixelColor(x, y), want) << "at " << x << "," << y;
  }
}

TEST(ObjectPaint, DashedOutlineDrawsInsideTheRectangle) {
  Page page;
  ObjectDesc d = Desc(5, 10, 10, 20, 10);
  d.line_style = fopsDash;
  d.line_width = 1;
  page.Add(d);
  const QImage img = page.Render();
  EXPECT_EQ(img.pixelColor(10, 10), kBlack);  // dashes start at the corner
  EXPECT_EQ(img.pixelColor(9, 10), kPage);
  EXPECT_EQ(img.pixelColor(15, 15), kRed);
}

TEST(ObjectPaint, PatternsHollowAndSeeThrough) {
  // Pattern 5: ink rows 0, 2, 4, ...; white rows 1, 3, ... counted from the
  // page's origin, so an object at an odd y starts with a white row.
  struct Case {
    int pattern;
    bool transparent;
    bool is_transparent;
    QColor row_even, row_odd;  // page rows 10 and 11
  } cases[] = {
      {0, false, false, kRed, kRed},
      {0, true, false, kRed, kRed},
      {1, false, true, kPage, kPage},
      {5, false, false, kRed, kWhite},
      {5, true, true, kRed, kPage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "pattern " << c.pattern << " transparent " << c.transparent);
    for (int y : {10, 11}) {
      Page page;
      ObjectDesc d = Desc(5, 10, y, 20, 10);
      d.line_width = 0;
      d.fill_pattern = c.pattern;
      d.fill_mode = c.transparent;
      TFolioObj* obj = page.Add(d);
      EXPECT_EQ(obj->IsTransparent(), c.is_transparent);
      const QImage img = page.Render();
      EXPECT_EQ(img.pixelColor(15, 12), c.row_even) << "object at y " << y;
      EXPECT_EQ(img.pixelColor(15, 13), c.row_odd) << "object at y " << y;
    }
  }
}

TEST(ObjectPaint, PatternTilesFollowTheirBitmaps) {
  // Every pixel of one tile, for patterns with asymmetric rows and columns:
  // bit 0 is the fill colour, bit 1 white (or the page when see-through).
  for (int pattern : {2, 4, 13, 21, 45, 48}) {
    for (bool see_through : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "pattern " << pattern << " see-through " << see_through);
      Page page(QSize(24, 24));
      ObjectDesc d = Desc(5, 8, 8, 16, 16);  // on the tile grid of the page
      d.line_width = 0;
      d.fill_pattern = pattern;
      d.fill_mode = see_through;
      page.Add(d);
      const QImage img = page.Render();
      const uint8_t* rows = FillPatternRows(pattern);
      ASSERT_NE(rows, nullptr);
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
          const bool white = rows[y] & (0x80 >> x);
          const QColor want = !white ? kRed : see_through ? kPage : kWhite;
          ASSERT_EQ(img.pixelColor(8 + x, 8 + y), want) << x << "," << y;
          ASSERT_EQ(img.pixelColor(16 + x, 16 + y), want) << "next tile " << x << "," << y;
        }
    }
  }
  EXPECT_EQ(FillPatternRows(1), nullptr);
  EXPECT_EQ(FillPatternRows(49), nullptr);
}

TEST(ObjectPaint, ThickRaisedAndSunkenFramesMeetOnADiagonal) {
  // 20 x 10 at (10,10), width 3: right and bottom edges at 29 and 19.
  const QColor mid(128, 128, 128);
  struct Case {
    int style;
    QColor top_left, bottom_right;
  } cases[] = {{fopsRaised, kWhite, kBlack}, {fopsSunken, kBlack, kWhite}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    Page page;
    ObjectDesc d = Desc(5, 10, 10, 20, 10);
    d.line_width = 3;
    d.line_style = c.style;
    page.Add(d);
    const QImage img = page.Render();
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(img.pixelColor(20, 10 + i), c.top_left) << i;      // top edge
      EXPECT_EQ(img.pixelColor(10 + i, 14), c.top_left) << i;      // left edge
      EXPECT_EQ(img.pixelColor(20, 19 - i), c.bottom_right) << i;  // bottom edge
      EXPECT_EQ(img.pixelColor(29 - i, 14), c.bottom_right) << i;  // right edge
    }
    EXPECT_EQ(img.pixelColor(20, 13), kRed);
    EXPECT_EQ(img.pixelColor(26, 14), kRed);
    // Corner diagonals from (left, bottom - 2) to (left + 2, bottom) and
    // from (right, top + 2) to (right - 2, top).
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(img.pixelColor(10 + i, 17 + i), mid) << i;
      EXPECT_EQ(img.pixelColor(29 - i, 12 - i), mid) << i;
    }
    EXPECT_EQ(img.pixelColor(30, 15), kPage);
  }
}

TEST(ObjectPaint, TransparencyFollowsFillChanges) {
  Page page;
  TFolioObj* obj = page.Add(Desc(5, 0, 0, 10, 10));
  EXPECT_FALSE(obj->IsTransparent());
  obj->SetFillPattern(7);
  EXPECT_FALSE(obj->IsTransparent());
  obj->SetTransparent(true);
  EXPECT_TRUE(obj->IsTransparent());
  obj->SetFillPattern(0);
  EXPECT_FALSE(obj->IsTransparent());
  obj->SetFillPattern(1);
  EXPECT_TRUE(obj->IsTransparent());
  // Ellipses stay transparent whatever their fill.
  TFolioObj* circle = page.Add(Desc(6, 0, 0, 10, 10));
  circle->SetFillPattern(0);
  EXPECT_TRUE(circle->IsTransparent());
}

TEST(ObjectPaint, EllipseAndRoundedRectangleLeaveTheirCornersToThePage) {
  for (int type : {6, 17}) {
    SCOPED_TRACE(type);
    Page page;
    ObjectDesc d = Desc(type, 10, 10, 40, 20);
    d.line_width = 2;
    page.Add(d);
    const QImage img = page.Render();
    EXPECT_EQ(img.pixelColor(10, 10), kPage);  // corner
    EXPECT_EQ(img.pixelColor(30, 20), kRed);   // centre
    EXPECT_EQ(img.pixelColor(30, 11), kBlack);  // middle of the top edge
  }
  EXPECT_EQ(TFolioRoundRect::CornerRadius(100, 40), 10);
  EXPECT_EQ(TFolioRoundRect::CornerRadius(100, 12), 6);
}

TEST(ObjectPaint, GroupDrawsOnlyItsMembers) {
  Page page;
  ObjectDesc group = Desc(20, 10, 10, 30, 20);
  ObjectDesc member = Desc(5, 5, 5, 4, 4);
  member.line_width = 0;
  group.children.push_back(member);
  page.Add(group);
  const QImage img = page.Render();
  EXPECT_EQ(img.pixelColor(11, 11), kPage);
  EXPECT_EQ(img.pixelColor(15, 15), kRed);
  EXPECT_EQ(img.pixelColor(18, 18), kRed);
  EXPECT_EQ(img.pixelColor(19, 19), kPage);
}

TEST(ObjectPaint, OnScreenMatchesOffScreen) {
  Page page;
  ObjectDesc d = Desc(5, 10, 10, 20, 10);
  d.line_width = 2;
  page.Add(d);
  ObjectDesc e = Desc(6, 25, 5, 30, 30);
  e.fill_pattern = 3;
  e.fill_mode = true;
  page.Add(e);
  page.bg.show();
  const QImage screen = page.bg.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage off = page.Render();
  ASSERT_EQ(screen.size(), off.size());
  int differing = 0;
  for (int y = 0; y < off.height(); ++y)
    for (int x = 0; x < off.width(); ++x) differing += screen.pixel(x, y) != off.pixel(x, y);
  EXPECT_EQ(differing, 0);
}

// ---- lines --------------------------------------------------------------------

TEST(Line, WindowFromEndPoints) {
  struct Case {
    QPoint a, b;
    int width;
    QRect want;
  } cases[] = {
      {{10, 20}, {110, 20}, 1, QRect(10, 20, 100, 2)},
      {{10, 20}, {110, 20}, 6, QRect(10, 17, 100, 6)},
      {{110, 20}, {10, 20}, 6, QRect(10, 17, 100, 6)},
      {{5, 5}, {5, 50}, 1, QRect(5, 5, 2, 45)},
      {{5, 5}, {5, 50}, 4, QRect(3, 5, 4, 45)},
      {{0, 0}, {30, 40}, 4, QRect(-2, -2, 34, 44)},
      {{0, 0}, {30, 40}, 1, QRect(-1, -1, 32, 42)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TFolioLine::WindowRect(c.a, c.b, c.width, false, false), c.want)
        << c.a.x() << "," << c.a.y() << " width " << c.width;
}

TEST(Line, ArrowHeadsPointAwayFromTheOtherEnd) {
  // A width-1 line's arrow is 8 long and 8 wide, its tip on the end point.
  QPolygon end = TFolioLine::ArrowTriangle({0, 10}, {100, 10}, false, 1, 1.0);
  EXPECT_EQ(end[0], QPoint(100, 10));
  EXPECT_EQ(end.boundingRect(), QRect(QPoint(92, 6), QPoint(100, 14)));
  QPolygon start = TFolioLine::ArrowTriangle({0, 10}, {100, 10}, true, 1, 1.0);
  EXPECT_EQ(start.boundingRect(), QRect(QPoint(0, 6), QPoint(8, 14)));
  // Leftwards and vertical lines.
  EXPECT_EQ(TFolioLine::ArrowTriangle({100, 10}, {0, 10}, false, 1, 1.0).boundingRect(),
            QRect(QPoint(0, 6), QPoint(8, 14)));
  EXPECT_EQ(TFolioLine::ArrowTriangle({50, 0}, {50, 100}, false, 1, 1.0).boundingRect(),
            QRect(QPoint(46, 92), QPoint(54, 100)));
  EXPECT_EQ(TFolioLine::ArrowTriangle({50, 100}, {50, 0}, false, 1, 1.0).boundingRect(),
            QRect(QPoint(46, 0), QPoint(54, 8)));
  // The window takes the arrow in.
  EXPECT_EQ(TFolioLine::WindowRect({0, 10}, {100, 10}, 1, false, true),
            QRect(QPoint(0, 6), QPoint(100, 14)));
}

TEST(Line, DrawnBetweenItsEndPoints) {
  Page page;
  ObjectDesc d = Desc(7, 0, 0, 0, 0);
  d.has_points = true;
  d.x1 = 10, d.y1 = 20, d.x2 = 50, d.y2 = 20;
  d.line_width = 6;
  d.line_color = WinRgb(0, 0, 255);
  TFolioObj* line = page.Add(d);
  EXPECT_EQ(line->geometry(), QRect(10, 17, 40, 6));
  const QImage img = page.Render();
  for (int y = 17; y < 23; ++y) EXPECT_EQ(img.pixelColor(30, y), QColor(0, 0, 255)) << y;
  EXPECT_EQ(img.pixelColor(30, 16), kPage);
  EXPECT_EQ(img.pixelColor(30, 23), kPage);
  EXPECT_EQ(img.pixelColor(9, 20), kPage);
}

// ---- factory, members, lookup -------------------------------------------------

TEST(Factory, EveryTypeKeepsItsNumberAndKeywords) {
  Page page;
  for (int type = 2; type <= 24; ++type) {
    ObjectDesc d = Desc(type, 1, 2, 3, 4);
    ObjectProperty prop;
    prop.id = KW_HINT;
    prop.value = prop.text = "hint";
    d.properties.push_back(prop);
    TFolioObj* obj = page.Add(d);
    ASSERT_NE(obj, nullptr) << type;
    EXPECT_EQ(obj->ObjType(), type);
    ASSERT_NE(obj->Property(KW_HINT), nullptr);
    EXPECT_EQ(obj->Property(KW_HINT)->text, "hint");
    // A line spans its end points; a combo box is its control's height; a
    // timer is always 32 x 32.
    if (type == 15) {
      EXPECT_EQ(obj->geometry(), QRect(1, 2, 32, 32));
    } else if (type != 7 && type != 11) {
      EXPECT_EQ(obj->geometry(), QRect(1, 2, 3, 4)) << type;
    }
  }
  for (int type : {0, 1, 25, 99}) EXPECT_EQ(page.Add(Desc(type, 0, 0, 1, 1)), nullptr);
}

TEST(Factory, EveryKindStandsOnItsPage) {
  // Kinds without a look of their own yet draw as the base object, the
  // input controls' inner control takes the fill colour; groups draw
  // nothing, timers never show, check boxes and radio buttons draw their
  // glyph alone (at the left edge) on the page.
  for (int type = 2; type <= 24; ++type) {
    // A line; a combo box and a track bar drawn as controls.
    if (type == 7 || type == 11 || type == 16) continue;
    SCOPED_TRACE(type);
    Page page;
    page.Add(Desc(type, 10, 10, 30, 20));
    const QImage img = page.Render();
    const bool see_through = type == 12 || type == 13 || type == 15 || type == 20;
    const QColor want = see_through ? kPage : kRed;
    EXPECT_EQ(img.pixelColor(25, 20), want);
    EXPECT_EQ(img.pixelColor(5, 5), kPage);
  }
}

// A kind of the test's own, made from its registry's row.
class Marker : public TFolioObj {
 public:
  using TFolioObj::TFolioObj;
};

constexpr ObjectKindRow kMarkerRows[] = {{.kind = ObjectKind::kRectangle,
                                          .create = CreatePlaced<Marker>,
                                          .click_keyword = KW_HINT,
                                          .never_shown = true}};

TEST(Factory, MakesObjectsFromTheRowsOfItsRegistry) {
  Page page;
  ObjectKindRegistry kinds;
  kinds.Add(kMarkerRows);
  ObjectDesc d = Desc(5, 1, 2, 3, 4);
  ObjectProperty hint;
  hint.id = KW_HINT;
  hint.value = hint.text = "clicked";
  d.properties.push_back(hint);
  d.children.push_back(Desc(5, 0, 0, 1, 1));
  TFolioObj* obj = CreateFolioObject(d, &page.bg, QPoint(10, 20), kinds);
  ASSERT_NE(dynamic_cast<Marker*>(obj), nullptr);
  EXPECT_EQ(obj->KindRow(), &kMarkerRows[0]);
  EXPECT_EQ(obj->Kind(), ObjectKind::kRectangle);
  EXPECT_EQ(obj->pos(), QPoint(11, 22));
  EXPECT_EQ(obj->ClickAction(), "clicked");
  EXPECT_TRUE(obj->NeverShown());
  EXPECT_TRUE(obj->isHidden());
  // Members come from the same registry.
  ASSERT_EQ(obj->ChildObjects().size(), 1u);
  EXPECT_NE(dynamic_cast<Marker*>(obj->ChildObjects()[0]), nullptr);

  // A kind without a row there is refused.
  EXPECT_EQ(CreateFolioObject(Desc(6, 0, 0, 1, 1), &page.bg, {}, kinds), nullptr);
  // The built-in registry has a row for every kind, and makes its class.
  for (const ObjectKindFacts& facts : ObjectKindTable()) {
    const ObjectKindRow* row = BuiltinObjectKinds().Find(int(facts.kind));
    ASSERT_NE(row, nullptr) << facts.name;
    EXPECT_EQ(row->kind, facts.kind);
  }
  EXPECT_NE(dynamic_cast<TFolioTimer*>(page.Add(Desc(15, 0, 0, 1, 1))), nullptr);
  EXPECT_NE(dynamic_cast<TFolioContainer*>(page.Add(Desc(21, 0, 0, 1, 1))), nullptr);
  EXPECT_EQ(BuiltinObjectKinds().Find(25), nullptr);
}

TEST(Factory, MembersAreRelativeToTheirGroupAndFoundByName) {
  Page page;
  ObjectDesc group = Desc(20, 100, 50, 80, 80);
  group.name = "Group";
  ObjectDesc inner = Desc(21, 10, 10, 40, 40);
  inner.name = "Box";
  ObjectDesc deep = Desc(5, 10, 10, 5, 5);
  deep.name = "Deep";
  inner.children.push_back(deep);
  group.children.push_back(inner);
  ObjectDesc later = Desc(5, 0, 0, 5, 5);
  later.name = "box";  // same name, later in the order
  page.Add(group);
  TFolioObj* second = CreateFolioObject(later, &page.bg, QPoint(7, 8));
  EXPECT_EQ(second->pos(), QPoint(7, 8));

  TFolioObj* found = FindObjectByName(&page.bg, "BOX");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->ObjType(), 21);  // depth-first: inside the group first
  EXPECT_EQ(found->PagePosition(), QPoint(110, 60));
  TFolioObj* d = page.bg.FindObject("deep");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->PagePosition(), QPoint(120, 70));
  EXPECT_EQ(d->PageSurface(), &page.bg);
  EXPECT_EQ(FindObjectByName(&page.bg, "nobody"), nullptr);
  EXPECT_EQ(FindObjectByName(&page.bg, ""), nullptr);
}

TEST(Factory, VisibleAndEnabledFromTheDescription) {
  Page page;
  ObjectDesc hidden = Desc(5, 0, 0, 10, 10);
  hidden.visible = false;
  TFolioObj* h = page.Add(hidden);
  EXPECT_TRUE(h->isHidden());
  EXPECT_FALSE(h->VisibleState());
  EXPECT_EQ(page.Render().pixelColor(5, 5), kPage);

  ObjectDesc group = Desc(21, 0, 0, 20, 20);
  group.enabled = false;
  group.children.push_back(Desc(3, 1, 1, 5, 5));
  TFolioObj* g = page.Add(group);
  ASSERT_EQ(g->ChildObjects().size(), 1u);
  EXPECT_FALSE(g->ChildObjects()[0]->EnabledState());
  g->SetEnabledState(true);
  EXPECT_TRUE(g->ChildObjects()[0]->EnabledState());
  EXPECT_TRUE(g->ChildObjects()[0]->isEnabled());
}

}  // namespace
}  // namespace folio
