// ICO, written here: the largest image of the icon directory (the deepest
// colour among equals), a bitmap with its AND mask or a PNG through libpng.
#include "imaging/bytes.h"
#include "imaging/decoders.h"

namespace folio::decoders {
namespace {

using bytes::Has;
using bytes::Le16;
using bytes::Le32;
using bytes::Byte;

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";

// The bytes of the largest image, or empty when the directory is damaged.
std::string_view LargestImage(std::string_view b) {
  if (!Has(b, 0, 6) || Le16(b, 0) != 0 || Le16(b, 2) != 1) return {};
  const uint32_t count = Le16(b, 4);
  int64_t best_area = -1;
  uint32_t best_bits = 0;
  std::string_view best;
  for (uint32_t i = 0; i < count; ++i) {
    const size_t e = 6 + 16 * static_cast<size_t>(i);
    if (!Has(b, e, 16)) break;
    const int64_t w = Byte(b, e) ? Byte(b, e) : 256, h = Byte(b, e + 1) ? Byte(b, e + 1) : 256;
    const uint32_t bits = Le16(b, e + 6), size = Le32(b, e + 8), offset = Le32(b, e + 12);
    if (offset >= b.size() || size == 0) continue;
    const std::string_view data = b.substr(offset, size);
    if (w * h > best_area || (w * h == best_area && bits > best_bits)) {
      best_area = w * h;
      best_bits = bits;
      best = data;
    }
  }
  return best;
}

bool IsPng(std::string_view data) { return data.substr(0, kPngSignature.size()) == kPngSignature; }

}  // namespace

bool ReadIcoInfo(std::string_view b, ImageInfo* info) {
  const std::string_view data = LargestImage(b);
  if (data.empty()) return false;
  if (IsPng(data)) {
    if (!ReadPngInfo(data, info)) return false;
  } else {
    if (!Has(data, 0, 16) || Le32(data, 0) < 16) return false;
    info->width = bytes::LeS32(data, 4);
    info->height = bytes::LeS32(data, 8) / 2;
    if (info->height < 0) info->height = -info->height;
    info->alpha = true;  // the AND mask
    if (info->width <= 0 || info->height <= 0) return false;
  }
  info->format = ImageFormat::kIco;
  return true;
}

bool DecodeIco(std::string_view b, const DecodeLimits& limits, ImageBuffer* out,
               std::string* error) {
  const std::string_view data = LargestImage(b);
  if (data.empty()) {
    *error = "ICO: no image in the directory";
    return false;
  }
  if (IsPng(data)) return DecodePng(data, limits, out, error);
  return DecodeIconDib(data, limits, out, error);
}

}  // namespace folio::decoders
