// Track bar arithmetic: where the track and the thumb lie for a value, and
// the value a dragged thumb stands for. Rounding is to the nearest integer,
// halves to even.
#pragma once

#include <QRect>

namespace folio {

struct TrackRange {
  int minimum = 0;
  int maximum = 100;
  // Maximum - minimum, or 1 when they are equal.
  double Span() const { return maximum == minimum ? 1.0 : double(maximum) - double(minimum); }
  int Clamp(int value) const { return value < minimum ? minimum : value > maximum ? maximum : value; }
};

struct TrackSizes {
  int track = 3;        // thickness of the track
  int thumb_long = 10;  // thumb along the track
};

// Nearest integer, halves to even.
long long RoundHalfEven(double v);

QRect TrackRect(QSize size, bool vertical, const TrackSizes& s);
QRect ThumbRect(QSize size, bool vertical, const TrackSizes& s, const TrackRange& r, int value);
// The value for the pointer at `pos` (x or y) with the thumb grabbed
// `grab` pixels from its left or top edge (unclamped).
int ValueAtPointer(QSize size, bool vertical, const TrackSizes& s, const TrackRange& r, int pos,
                   int grab);

}  // namespace folio
