/*
 * Maps a track bar's value to pixel rectangles and back. ThumbRect places the thumb along the free
 * length (widget length minus thumb length) in proportion to the value, and ValueAtPointer inverts
 * that for a drag. Vertical bars keep the minimum at the bottom.
 */
#include "objects/track_geometry.h"

#include <algorithm>
#include <cmath>

namespace folio {

long long RoundHalfEven(double v) { return std::llrint(std::nearbyint(v)); }

QRect TrackRect(QSize size, bool vertical, const TrackSizes& s) {
  if (vertical) {
    const int left = (size.width() - s.track) / 2;
    return QRect(left, 0, s.track, size.height());
  }
  const int top = (size.height() - s.track) / 2;
  return QRect(0, top, size.width(), s.track);
}

QRect ThumbRect(QSize size, bool vertical, const TrackSizes& s, const TrackRange& r, int value) {
  const double fraction = (double(value) - r.minimum) / r.Span();
  if (vertical) {
    // Example: height 110, thumb 10, range 0..100, value 25 gives fraction 0.25 and bottom 110 -
    // 25 = 85, so the thumb spans y 75 to 85.
    const int bottom = size.height() - int(RoundHalfEven(fraction * (size.height() - s.thumb_long)));
    return QRect(0, bottom - s.thumb_long, size.width(), s.thumb_long);
  }
  const int left = int(RoundHalfEven(fraction * (size.width() - s.thumb_long)));
  return QRect(left, 0, s.thumb_long, size.height());
}

int ValueAtPointer(QSize size, bool vertical, const TrackSizes& s, const TrackRange& r, int pos,
                   int grab) {
  const double range = double(r.maximum) - double(r.minimum);
  if (vertical) {
    // The floor of 1 keeps the divisor nonzero when the thumb fills the widget.
    const double span = std::max(1, size.height() - s.thumb_long);
    return int(r.maximum - RoundHalfEven((pos - grab) / span * range));
  }
  const double span = std::max(1, size.width() - s.thumb_long);
  return int(RoundHalfEven((pos - grab) / span * range) + r.minimum);
}

}  // namespace folio
