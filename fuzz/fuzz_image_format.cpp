// Recognition and the header readers of every format, on any bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "imaging/image_library.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const folio::ImageFormat format = folio::RecognizeImage(bytes);
  if (const std::optional<folio::ImageInfo> info = folio::ReadImageInfo(bytes)) {
    if (info->format != format || info->width <= 0 || info->height <= 0) __builtin_trap();
  }
  return 0;
}
