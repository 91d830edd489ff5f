// The one conversion of a decoded picture into a QImage, shared by the rich
// text's embedded pictures and the image cache above it.
#pragma once

#include <QImage>

#include "imaging/image_buffer.h"

namespace folio {

// RGB32, or premultiplied ARGB32 when the picture has alpha; null for an
// empty buffer or when the image cannot be allocated.
QImage ToQImage(const ImageBuffer& buffer);

}  // namespace folio
