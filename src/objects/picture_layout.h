// Where a picture object draws its image: the target rectangle of each paint
// mode (with the aspect stepping, centring, zoom and panning) and the tiles
// of the tiling modes. Pure geometry, shared by the screen and the printer.
#pragma once

#include <vector>

#include <QPoint>
#include <QRect>
#include <QSize>

namespace folio {

enum PicturePaintMode {
  kPaintNormal = 0,
  kPaintStretch = 1,
  kPaintStretchAspect = 2,
  kPaintTile = 3,
  kPaintTileHorz = 4,
  kPaintTileVert = 5,
  kPaintAuto = 6,
};

struct PictureLayoutInput {
  QSize image;          // natural size
  QRect rect;           // the client area inset by the line width
  int mode = kPaintNormal;
  int zoom = 100;       // per cent
  bool centered = false;
  double scale = 1.0;   // printer scale (1 on the screen)
  bool printer = false;
  bool scroll_bars = false;
  bool keyed = false;   // transparent colour or alpha: drawn clipped, without panning
  QPoint pan;           // pan offsets
};

struct PictureLayout {
  QRect target;               // where the image is drawn (stretched into it)
  std::vector<QRect> tiles;   // tiling modes: every tile, clipped to rect when drawn
  bool natural = false;       // drawn at natural size, unscaled
};

// The image scaled to fit `rect` keeping its aspect ratio: the width stepped
// one pixel at a time from `start` until the rounded height fits as well.
QSize AspectFit(QSize image, QSize start, QSize rect);

PictureLayout LayoutPicture(const PictureLayoutInput& in);

}  // namespace folio
