/*
 * Reads and writes the fixed 12-byte cartoon header and splits a strip's width among its frames.
 * ReadCartoonHeader checks a whole file, and CartoonHeaderBytes writes the signature, a picture
 * offset equal to the header size, and the frame count.
 */
#include "imaging/cartoon_file.h"

namespace folio {

namespace {

uint32_t Le(std::string_view b, size_t at, int bytes) {
  uint32_t v = 0;
  // Reads the highest byte first, so each shift moves the earlier bytes up: the bytes 'S' 'N'
  // (0x53 0x4E) read as two bytes give 0x4E53.
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + size_t(i)]);
  return v;
}

}  // namespace

std::optional<CartoonHeader> ReadCartoonHeader(std::string_view file) {
  if (file.size() < kCartoonHeaderSize || Le(file, 0, 2) != 0x4E53) return std::nullopt;
  CartoonHeader h;
  h.picture_offset = Le(file, 2, 4);
  h.frames = static_cast<uint16_t>(Le(file, 10, 2));
  if (h.frames == 0 || h.picture_offset < kCartoonHeaderSize || h.picture_offset >= file.size())
    return std::nullopt;
  return h;
}

int CartoonFrameWidth(int picture_width, int frames) {
  // Example: a strip 100 pixels wide with 3 frames gives frames 33 wide, and the last pixel is
  // left over.
  return frames > 0 && picture_width >= frames ? picture_width / frames : 0;
}

std::string CartoonHeaderBytes(uint16_t frames) {
  std::string h(kCartoonHeaderSize, '\0');
  h[0] = 'S';
  h[1] = 'N';
  h[2] = static_cast<char>(kCartoonHeaderSize);
  h[10] = static_cast<char>(frames & 0xFF);
  h[11] = static_cast<char>(frames >> 8);
  return h;
}

}  // namespace folio
