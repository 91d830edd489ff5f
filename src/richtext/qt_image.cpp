/*
 * Copies an ImageBuffer's rows of three colour bytes, with the alpha row when there is one, into a
 * QImage pixel by pixel. Pixels are written unpremultiplied, so a picture with alpha is converted
 * to the premultiplied format only at the end.
 */
#include "richtext/qt_image.h"

namespace folio {

QImage ToQImage(const ImageBuffer& buffer) {
  if (buffer.empty()) return {};
  const bool alpha = buffer.HasAlpha();
  QImage image(buffer.width, buffer.height,
               alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (image.isNull()) return {};
  for (int y = 0; y < buffer.height; ++y) {
    const uint8_t* rgb = buffer.Row(y);
    const uint8_t* a = alpha ? buffer.AlphaRow(y) : nullptr;
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < buffer.width; ++x, rgb += 3)
      line[x] = qRgba(rgb[0], rgb[1], rgb[2], a ? a[x] : 255);
  }
  return alpha ? image.convertToFormat(QImage::Format_ARGB32_Premultiplied) : image;
}

}  // namespace folio
