// One fuzzing step for a picture decoder: the header reader and the decoder
// on the same bytes, with small limits; a decoded picture must be as large
// as it says and within the limits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "imaging/decoders.h"

namespace folio {

template <class ReadInfo, class Decode>
int FuzzDecoder(const uint8_t* data, size_t size, ReadInfo read_info, Decode decode) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  DecodeLimits limits;
  limits.max_pixels = 1 << 18;
  limits.max_animation_pixels = 4 << 20;
  ImageInfo info;
  ImageBuffer image;
  std::string error;
  read_info(bytes, &info);
  decode(bytes, limits, &image, &error);
  if (!image.empty() && (image.rgb.size() != size_t(image.width) * image.height * 3 ||
                         int64_t{image.width} * image.height > limits.max_pixels)) {
    __builtin_trap();
  }
  return 0;
}

}  // namespace folio
