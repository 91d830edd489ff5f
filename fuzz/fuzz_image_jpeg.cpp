// The JPEG decoder (libjpeg-turbo), full size and DCT-scaled.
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
  folio::decoders::ReadJpegInfo(bytes, &info);
  folio::DecodeOptions options;
  options.limits = limits;
  options.reduction = size % 2 ? 1 : 4;  // full and DCT-scaled decodes
  folio::decoders::DecodeJpeg(bytes, options, &image, &error);
  if (!image.empty() && (image.rgb.size() != size_t(image.width) * image.height * 3 ||
                         int64_t{image.width} * image.height > limits.max_pixels)) {
    __builtin_trap();
  }
  return 0;
}
