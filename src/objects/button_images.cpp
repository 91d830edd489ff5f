/*
 * Turns a button picture into one with see-through pixels, keeping a picture's own alpha channel
 * or keying out one colour, and maps a visual state to its frame in a three-frame library picture.
 */
#include "objects/button_images.h"

#include "objects/button_logic.h"
#include "objects/colors.h"

namespace folio {

QImage KeyTransparentColor(const QImage& source, int32_t color, bool* keyed) {
  if (keyed) *keyed = false;
  if (source.isNull()) return {};
  if (source.hasAlphaChannel()) {
    if (keyed) *keyed = true;
    return source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  if (uint32_t(color) == kWinColorNone) return source;
  // The key compares only the low 24 bits of each pixel; for the default colour, a picture 10
  // pixels high samples pixel (0, 9).
  const QRgb key = uint32_t(color) == kWinColorDefault
                       ? source.pixel(0, source.height() - 1) & 0xFFFFFF
                       : ColorFromWin(color).rgb() & 0xFFFFFF;
  QImage out = source.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
  }
  if (keyed) *keyed = true;
  return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

int LibraryFrame(int state) {
  switch (state) {
    case kBtnHot: return 1;
    case kBtnDown: return 2;
    default: return 0;
  }
}

}  // namespace folio
