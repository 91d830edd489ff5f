/*
 * Checks the function that turns a picture size, a destination rectangle, a paint mode, a zoom
 * percentage and flags into the rectangle the picture is drawn into, or into a list of tiles. Each
 * test fills a PictureLayoutInput and compares the returned target or tiles. Fields left at their
 * defaults supply the plain cases: no pan, no key, no scroll bars.
 */
#include "objects/picture_layout.h"

#include <gtest/gtest.h>

namespace folio {
namespace {

struct LayoutCase {
  const char* what;
  QSize image;
  QRect rect;
  int mode;
  int zoom;
  bool centered;
  QRect target;
};

TEST(PictureLayout, TargetOfEachMode) {
  // In "aspect shrinks", 200×100 scaled to the 150 width is 150×75, and centring puts its top at
  // (150 - 75) / 2 = 37.5, placed at 38. The steep 10×30 keeps its exact 1:3 ratio as 49×147
  // instead of filling all 148 rows. In the last auto case, zoom 300 makes 40×30 into 120×90, too
  // wide, so it falls back to keeping the aspect.
  const LayoutCase cases[] = {
      {"stretch fills", {200, 100}, {5, 5, 150, 150}, kPaintStretch, 100, false, {5, 5, 150, 150}},
      {"aspect shrinks", {200, 100}, {0, 0, 150, 150}, kPaintStretchAspect, 100, false, {0, 0, 150, 75}},
      {"aspect centred", {200, 100}, {0, 0, 150, 150}, kPaintStretchAspect, 100, true, {0, 38, 150, 75}},
      {"aspect grows", {50, 100}, {0, 0, 150, 150}, kPaintStretchAspect, 100, false, {0, 0, 75, 150}},
      {"aspect grows, steep", {10, 30}, {0, 0, 150, 148}, kPaintStretchAspect, 100, false, {0, 0, 49, 147}},
      {"normal", {40, 30}, {2, 2, 100, 100}, kPaintNormal, 100, false, {2, 2, 40, 30}},
      {"normal zoomed", {40, 30}, {2, 2, 100, 100}, kPaintNormal, 250, false, {2, 2, 100, 75}},
      {"normal centred", {40, 30}, {0, 0, 100, 100}, kPaintNormal, 100, true, {30, 35, 40, 30}},
      {"normal larger, centred at origin", {400, 30}, {0, 0, 100, 100}, kPaintNormal, 100, true, {0, 35, 400, 30}},
      {"auto fits: normal", {40, 30}, {0, 0, 100, 100}, kPaintAuto, 100, false, {0, 0, 40, 30}},
      {"auto too big: aspect", {400, 100}, {0, 0, 100, 100}, kPaintAuto, 100, false, {0, 0, 100, 25}},
      {"auto zoomed past: aspect", {40, 30}, {0, 0, 100, 100}, kPaintAuto, 300, false, {0, 0, 100, 75}},
  };
  for (const LayoutCase& c : cases) {
    PictureLayoutInput in;
    in.image = c.image;
    in.rect = c.rect;
    in.mode = c.mode;
    in.zoom = c.zoom;
    in.centered = c.centered;
    // The label names the failing row, since all rows share one assertion.
    EXPECT_EQ(LayoutPicture(in).target, c.target) << c.what;
  }
}

TEST(PictureLayout, PanningMovesOnlyUnkeyedOrScrolledPictures) {
  PictureLayoutInput in;
  in.image = {300, 200};
  in.rect = {1, 1, 100, 100};
  in.pan = {20, 10};
  // The pan is subtracted from the rectangle's corner: 1 - 20 = -19 and 1 - 10 = -9.
  EXPECT_EQ(LayoutPicture(in).target.topLeft(), QPoint(-19, -9));
  in.keyed = true;
  // A keyed picture ignores the pan unless scroll bars are on.
  EXPECT_EQ(LayoutPicture(in).target.topLeft(), QPoint(1, 1));
  in.scroll_bars = true;
  EXPECT_EQ(LayoutPicture(in).target.topLeft(), QPoint(-19, -9));
}

TEST(PictureLayout, TilesCoverTheRectangle) {
  PictureLayoutInput in;
  in.image = {40, 30};
  in.rect = {0, 0, 100, 50};
  in.mode = kPaintTile;
  // Across, 100 / 40 needs 3 tiles, the last one running past the edge. Down, 50 / 30 needs 2.
  // natural is set because the tiles keep the picture's own size.
  PictureLayout l = LayoutPicture(in);
  EXPECT_TRUE(l.natural);
  ASSERT_EQ(l.tiles.size(), 6u);  // 3 across, 2 down
  EXPECT_EQ(l.tiles[1], QRect(40, 0, 40, 30));
  EXPECT_EQ(l.tiles[5], QRect(80, 30, 40, 30));

  // Horizontal tiles stretch to the full height of 50, so the picture is no longer at its natural
  // size.
  in.mode = kPaintTileHorz;
  l = LayoutPicture(in);
  ASSERT_EQ(l.tiles.size(), 3u);
  EXPECT_EQ(l.tiles[2], QRect(80, 0, 40, 50));
  EXPECT_FALSE(l.natural);

  in.mode = kPaintTileVert;
  l = LayoutPicture(in);
  ASSERT_EQ(l.tiles.size(), 2u);
  EXPECT_EQ(l.tiles[1], QRect(0, 30, 100, 30));

  in.mode = kPaintTile;
  // At zoom 50 a tile is 20×15: 100 / 20 = 5 across, and 50 / 15 rounds up to 4 down.
  in.zoom = 50;
  l = LayoutPicture(in);
  EXPECT_FALSE(l.natural);
  EXPECT_EQ(l.tiles.size(), 5u * 4u);
  EXPECT_EQ(l.tiles[1], QRect(20, 0, 20, 15));
}

TEST(PictureLayout, EmptyImageDrawsNothing) {
  PictureLayoutInput in;
  in.rect = {0, 0, 10, 10};
  // The default input has an empty image, so the target stays null and nothing is drawn.
  EXPECT_TRUE(LayoutPicture(in).target.isNull());
}

}  // namespace
}  // namespace folio
