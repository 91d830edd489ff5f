// WMF rendering (libwmf to SVG, librsvg), at a small fixed size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "imaging/decoders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  folio::DecodeLimits limits;
  limits.max_pixels = 1 << 18;
  limits.max_animation_pixels = 4 << 20;
  folio::ImageInfo info;
  folio::ImageBuffer image;
  std::string error;
  if (folio::RecognizeImage(bytes) != folio::ImageFormat::kWmf) return 0;
  folio::decoders::ReadMetafileInfo(bytes, &info);
  folio::decoders::RenderMetafileTo(bytes, 32, 24, limits, &image, &error);
  if (!image.empty() && (image.rgb.size() != size_t(image.width) * image.height * 3 ||
                         int64_t{image.width} * image.height > limits.max_pixels)) {
    __builtin_trap();
  }
  return 0;
}
