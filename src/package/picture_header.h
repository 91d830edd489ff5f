// Width, height and alpha of a picture from its file header, without
// decoding it (the packer stores them in kind-3 records).
#pragma once

#include <cstdint>
#include <string_view>

namespace folio {

struct PictureHeaderInfo {
  int32_t width = 0;
  int32_t height = 0;
  bool alpha = false;  // four 8-bit samples per pixel
};

// PNG, JPEG, GIF and BMP, recognised by their signature. False when the bytes
// are none of these or the header is cut short.
bool ReadPictureHeader(std::string_view bytes, PictureHeaderInfo* info);

}  // namespace folio
