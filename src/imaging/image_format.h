// Recognising a picture file by its first bytes, whatever its name says.
#pragma once

#include <string_view>

namespace folio {

enum class ImageFormat { kUnknown, kJpeg, kGif, kBmp, kTiff, kPng, kPcx, kIco, kEmf, kWmf };

// The format of `bytes`, tested in a fixed order: JPEG, GIF, BMP, TIFF, PNG,
// PCX, ICO, EMF, placeable WMF. A test that does not match in full (a near
// miss) passes on to the next.
ImageFormat RecognizeImage(std::string_view bytes);

// Metafiles stay vectors: they are rendered at the size asked for.
inline bool IsMetafile(ImageFormat f) { return f == ImageFormat::kEmf || f == ImageFormat::kWmf; }

// "JPEG", "GIF", ... ("" for kUnknown); for messages and tests.
std::string_view ImageFormatName(ImageFormat f);

}  // namespace folio
