// WMF and EMF: the natural size from the header (at 96 dots per inch), and
// rendering at any size through SVG.
#include <cmath>

#include "imaging/bytes.h"
#include "imaging/decoders.h"
#include "imaging/metafile_svg.h"

namespace folio::decoders {
namespace {

using bytes::Has;
using bytes::LeS16;
using bytes::LeS32;

constexpr int kScreenDpi = 96;

// MulDiv-like rounding of a * b / c.
int Scale(int64_t a, int64_t b, int64_t c) {
  if (c == 0) return 0;
  return static_cast<int>(std::llround(static_cast<double>(a) * b / c));
}

}  // namespace

bool ReadMetafileInfo(std::string_view b, ImageInfo* info) {
  const ImageFormat format = RecognizeImage(b);
  if (format == ImageFormat::kWmf) {
    // Placeable header: bounding box in units of `inch` per inch.
    const int64_t inch = bytes::Le16(b, 14);
    info->width = Scale(std::abs(LeS16(b, 10) - LeS16(b, 6)), kScreenDpi, inch);
    info->height = Scale(std::abs(LeS16(b, 12) - LeS16(b, 8)), kScreenDpi, inch);
  } else if (format == ImageFormat::kEmf) {
    // The frame rectangle, in hundredths of a millimetre.
    info->width = Scale(std::abs(int64_t{LeS32(b, 32)} - LeS32(b, 24)), kScreenDpi, 2540);
    info->height = Scale(std::abs(int64_t{LeS32(b, 36)} - LeS32(b, 28)), kScreenDpi, 2540);
  } else {
    return false;
  }
  info->format = format;
  info->alpha = true;  // drawn on a transparent ground
  return info->width > 0 && info->height > 0;
}

bool RenderMetafileTo(std::string_view b, int width, int height, const DecodeLimits& limits,
                      ImageBuffer* out, std::string* error) {
  ImageInfo info;
  if (!ReadMetafileInfo(b, &info)) {
    *error = "metafile: no natural size";
    return false;
  }
  if (width < 0) width = info.width;
  if (height < 0) height = info.height;
  if (!FitsLimits(width, height, limits)) {
    *error = "metafile: size out of range";
    return false;
  }
  const std::optional<std::string> svg = info.format == ImageFormat::kWmf
                                             ? WmfToSvg(b, error)
                                             : EmfToSvg(b, width, height, error);
  if (!svg || !AllocateImage(out, width, height, true, limits)) return false;
  if (!RenderSvg(*svg, width, height, out, error)) {
    *out = ImageBuffer();
    return false;
  }
  return true;
}

}  // namespace folio::decoders
