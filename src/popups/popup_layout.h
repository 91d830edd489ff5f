// The pop-ups' geometry and colours without widgets: where a balloon goes and
// which side its stem takes, how large a note, a menu or a picture is and
// where it stands, the keeping of a window on the work area, and the two
// colour blends the balloon and the note draw with.
#pragma once

#include <cstdint>
#include <functional>

#include <QColor>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QSize>

namespace folio {

// ---- placement ------------------------------------------------------------------

// A window of `size` at `at`, moved so that it lies on `work` where it can:
// the left and top edges are kept inside first, then the right and bottom
// edges (a window larger than the work area keeps its left or top edge on it).
QPoint PlaceOnWorkArea(QPoint at, QSize size, const QRect& work);

// The top-left corner of a pop-up of `size` given relative to the page area
// (-1 on an axis: centred in the page area on that axis).
QPoint PageRelativePosition(int left, int top, QSize size, const QRect& page_area);

// ---- balloon ---------------------------------------------------------------------

enum class StemSide { kLeft, kTop, kRight, kBottom };

struct BalloonMetrics {
  int x_offset = 8;
  int y_offset = 8;
  int stem_size = 16;
  int stem_width = 5;
};

struct BalloonPlacement {
  QRect window;  // on the screen
  StemSide stem = StemSide::kBottom;
  int stem_offset = 0;  // from the middle of the stem's side, clamped
};

// The balloon for a text of `text` size whose stem points at `tip` (screen
// coordinates) on a screen of `screen` size: above the point, or hanging
// below it with the stem on top when there is no room above; kept on the
// screen, the stem moving toward the point.
BalloonPlacement PlaceBalloon(QSize text, QPoint tip, QSize screen, const BalloonMetrics& m = {});

// The stem offset kept at least 10 pixels from both ends of a side of
// `side_length`.
int ClampStemOffset(int offset, int side_length);

// The body and the stem triangle of a balloon of client `size` (tip first).
struct BalloonShape {
  QRect body;
  QPolygon stem;  // tip, then the two base points
};
BalloonShape ShapeBalloon(QSize size, StemSide side, int stem_offset, const BalloonMetrics& m = {});

// ---- sticky note -------------------------------------------------------------------

struct NoteMetrics {
  int x_offset = 8;
  int y_offset = 8;
  int shadow = 0;
};

struct NoteSize {
  QSize client;
  bool wraps = false;
  int text_width = 0;  // the width the text is laid out in
};

// A note for a text of one-line size `text`: as wide as the text, or, when
// that passes the screen, the screen width less the shadow and 10 pixels
// with the text wrapped at the note's own text width (`wrapped_height`
// measures it at a width).
NoteSize MeasureNote(QSize text, int screen_width, const std::function<int(int)>& wrapped_height,
                     const NoteMetrics& m = {});

// The note's top-left corner: relative to the page area (-1 centres), then
// kept on the screen (bottom and right edges first, then top and left).
QPoint PlaceNote(int left, int top, QSize client, const QRect& page_area, QSize screen);

// ---- menu --------------------------------------------------------------------------

constexpr int kMenuItemHeight = 18;
constexpr int kMenuSeparatorHeight = 9;
constexpr int kMenuTextMargin = 10;

struct MenuSize {
  QSize client;
  bool scrolls = false;
};

// The menu for items of `widest` text width and `items`/`separators` counts,
// on a work area `work_height` high (a taller menu scrolls).
MenuSize MeasureMenu(int widest, int items, int separators, int work_height, int scroll_bar_width);

// ---- colours -----------------------------------------------------------------------

// `c1` blended into `c2` at `percent` (100 or more: c1).
QColor Blend(const QColor& c1, const QColor& c2, int percent);
// One channel of a pixel `over` drawn with alpha 0..255 on `under`.
int AlphaChannel(int over, int under, int alpha);
QColor AlphaPixel(const QColor& over, const QColor& under, int alpha);

}  // namespace folio
