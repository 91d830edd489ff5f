/*
 * Computes where a picture object's image goes for each paint mode, as pure geometry with no
 * stored state, so the screen and the printer share it. LayoutPicture switches on the mode and
 * hands off to a stretch, aspect-fit, tiling or natural-size placement. Auto mode chooses
 * aspect-fit only when the zoomed image would overflow the rectangle. Scaled sizes are rounded
 * half to even through RoundInt.
 */
#include "objects/picture_layout.h"

#include <algorithm>

#include "common/number_format.h"

namespace folio {
namespace {

int RoundInt(long double v) { return int(RoundHalfEven(v)); }

// Centred within `rect`, each half truncated, never left of or above it.
QPoint Centre(const QRect& rect, QSize size) {
  // Example: a rect at x 10 with width 101 and an image 40 wide gives 10 + (50 - 20) = 40; an
  // image 200 wide gives a negative half-difference, which is raised to 0, so the image starts at
  // x 10.
  return {rect.x() + std::max(0, rect.width() / 2 - size.width() / 2),
          rect.y() + std::max(0, rect.height() / 2 - size.height() / 2)};
}

QSize Zoomed(const PictureLayoutInput& in) {
  // Zoom and printer scale multiply. Example: zoom 150 at scale 2 gives f = 3, so a 33x20 image
  // becomes 99x60.
  const long double f = in.scale * (in.zoom / 100.0L);
  return {RoundInt(in.image.width() * f), RoundInt(in.image.height() * f)};
}

PictureLayout Aspect(const PictureLayoutInput& in) {
  // The aspect fit starts from the image at printer scale and ignores zoom; AspectFit then steps
  // this start width until the image fits.
  const QSize start(RoundInt(in.image.width() * (long double)in.scale),
                    RoundInt(in.image.height() * (long double)in.scale));
  const QSize size = AspectFit(in.image, start, in.rect.size());
  const QPoint at = in.centered ? Centre(in.rect, size) : in.rect.topLeft();
  return {QRect(at, size), {}, false};
}

PictureLayout Tiles(const PictureLayoutInput& in) {
  // On screen at 100% each tile keeps the image's natural size; the printer or any other zoom uses
  // the zoomed size instead.
  QSize tile = in.zoom != 100 ? Zoomed(in)
               : in.printer   ? Zoomed(in)
                              : in.image;
  // The strip modes stretch one side of the tile to the whole rect, so horizontal tiling makes a
  // single row and vertical tiling a single column.
  if (in.mode == kPaintTileHorz) tile.setHeight(in.rect.height());
  if (in.mode == kPaintTileVert) tile.setWidth(in.rect.width());
  PictureLayout out;
  out.natural = in.mode == kPaintTile && in.zoom == 100 && !in.printer;
  // A tile with zero width or height would never advance the loops below.
  if (tile.width() <= 0 || tile.height() <= 0) return out;
  // Tiles start at the rect's top-left; the last one in a row or column only has to start inside
  // the rect, so it may run past the edge, and drawing clips it.
  for (int y = in.rect.top(); y <= in.rect.bottom(); y += tile.height())
    for (int x = in.rect.left(); x <= in.rect.right(); x += tile.width())
      out.tiles.emplace_back(QPoint(x, y), tile);
  return out;
}

PictureLayout Normal(const PictureLayoutInput& in) {
  const QSize size = Zoomed(in);
  PictureLayout out;
  out.natural = !in.printer && in.zoom == 100;
  // With scroll bars the image is not centred; it sits at the top-left and is moved by the pan
  // offset.
  const QPoint at = in.centered && !in.scroll_bars ? Centre(in.rect, size) : in.rect.topLeft();
  // The pan offset applies when scroll bars show, or when the picture is not keyed; a keyed
  // picture without scroll bars stays where it is placed.
  const bool pan = in.scroll_bars || !in.keyed;
  out.target = QRect(pan ? at - in.pan : at, size);
  return out;
}

}  // namespace

QSize AspectFit(QSize image, QSize start, QSize rect) {
  if (image.width() <= 0 || image.height() <= 0) return {};
  const long double aspect = (long double)image.width() / image.height();
  // Example: a 200x100 image (aspect 2) from start 300 into a 150x100 rect steps down to w 150
  // with height 75; since 151 exceeds the width, it grows no further and the result is 150x75.
  int w = std::max(1, start.width());
  // The first loop shrinks the width until both the width and the rounded height fit. The second
  // grows it while the next width still fits and the height has not yet reached the rect's height.
  auto height = [&](int width) { return RoundInt(width / aspect); };
  while (w > 1 && (w > rect.width() || height(w) > rect.height())) --w;
  while (w + 1 <= rect.width() && height(w + 1) <= rect.height() && height(w) < rect.height()) ++w;
  return {w, height(w)};
}

PictureLayout LayoutPicture(const PictureLayoutInput& in) {
  // An empty image gives an empty target and no tiles.
  if (in.image.isEmpty()) return {};
  switch (in.mode) {
    // Stretch fills the whole rect and ignores zoom, centring and panning.
    case kPaintStretch: return {in.rect, {}, false};
    case kPaintStretchAspect: return Aspect(in);
    case kPaintTile:
    case kPaintTileHorz:
    case kPaintTileVert: return Tiles(in);
    case kPaintAuto: {
      const QSize z = Zoomed(in);
      if (z.width() > in.rect.width() || z.height() > in.rect.height()) return Aspect(in);
      return Normal(in);
    }
    default: return Normal(in);
  }
}

}  // namespace folio
