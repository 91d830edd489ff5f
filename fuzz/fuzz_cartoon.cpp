// The cartoon file as the player loads it: the header, then the picture
// strip after it and the frame width.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "imaging/cartoon_file.h"
#include "imaging/image_library.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<folio::CartoonHeader> header = folio::ReadCartoonHeader(bytes);
  if (!header) return 0;
  if (header->frames == 0 || header->picture_offset >= size) __builtin_trap();
  if (const auto strip = folio::DecodeImage(bytes.substr(header->picture_offset))) {
    const int width = folio::CartoonFrameWidth(strip->width, header->frames);
    if (width < 0 || int64_t{width} * header->frames > strip->width) __builtin_trap();
  }
  return 0;
}
