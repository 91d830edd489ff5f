/*
 * Reads the width, height and alpha flag of a PNG, JPEG, GIF or BMP picture straight from its
 * header bytes, picking the format by its signature. Small big- and little-endian readers pull out
 * the fields. Each format parser fills a scratch result that is copied out only on success.
 */
#include "package/picture_header.h"

#include <cstdlib>

namespace folio {
namespace {

uint32_t Be16(std::string_view b, size_t i) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[i]) << 8 |
                               static_cast<unsigned char>(b[i + 1]));
}
uint32_t Be32(std::string_view b, size_t i) { return Be16(b, i) << 16 | Be16(b, i + 2); }
uint32_t Le16(std::string_view b, size_t i) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[i]) |
                               static_cast<unsigned char>(b[i + 1]) << 8);
}
int32_t Le32(std::string_view b, size_t i) {
  return static_cast<int32_t>(Le16(b, i) | Le16(b, i + 2) << 16);
}

bool Png(std::string_view b, PictureHeaderInfo* info) {
  // Signature, then the IHDR chunk: length, type, width, height, depth, colour type.
  if (b.size() < 26 || b.substr(12, 4) != "IHDR") return false;
  uint32_t w = Be32(b, 16), h = Be32(b, 20);
  // Sizes above int32 range are rejected rather than wrapped negative.
  if (w > 0x7fffffff || h > 0x7fffffff) return false;
  info->width = static_cast<int32_t>(w);
  info->height = static_cast<int32_t>(h);
  unsigned char colour = static_cast<unsigned char>(b[25]);
  // PNG colour types 4 and 6 are greyscale and truecolour with an alpha sample.
  info->alpha = colour == 4 || colour == 6;
  return true;
}

bool Jpeg(std::string_view b, PictureHeaderInfo* info) {
  // Walks marker segments after the start-of-image marker. Each length counts its own two bytes,
  // so the next marker is at i + 2 + len.
  size_t i = 2;
  while (i + 4 <= b.size()) {
    if (static_cast<unsigned char>(b[i]) != 0xFF) return false;
    unsigned char marker = static_cast<unsigned char>(b[i + 1]);
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      i += 2;  // markers without a length
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return false;  // no frame header before the data
    uint32_t len = Be16(b, i + 2);
    if (len < 2) return false;
    // C4, C8 and CC lie in the C0 to CF range but are not frame headers.
    bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
               marker != 0xCC;
    if (sof) {
      // The frame header has height at i+5 and width at i+7, after the precision byte at i+4, so
      // bytes up to i+8 must exist.
      if (i + 9 > b.size()) return false;
      info->height = static_cast<int32_t>(Be16(b, i + 5));
      info->width = static_cast<int32_t>(Be16(b, i + 7));
      info->alpha = false;
      return true;
    }
    i += 2 + len;
  }
  return false;
}

bool Gif(std::string_view b, PictureHeaderInfo* info) {
  if (b.size() < 10) return false;
  // Logical screen size, little-endian after the six-byte signature.
  info->width = static_cast<int32_t>(Le16(b, 6));
  info->height = static_cast<int32_t>(Le16(b, 8));
  info->alpha = false;
  return true;
}

bool Bmp(std::string_view b, PictureHeaderInfo* info) {
  if (b.size() < 18) return false;
  // The DIB header size follows the 14-byte file header.
  int32_t header = Le32(b, 14);
  if (header == 12) {  // OS/2 core header: 16-bit sizes
    if (b.size() < 26) return false;
    info->width = static_cast<int32_t>(Le16(b, 18));
    info->height = static_cast<int32_t>(Le16(b, 20));
    info->alpha = Le16(b, 24) == 32;
    return true;
  }
  if (header < 40 || b.size() < 30) return false;
  int32_t w = Le32(b, 18), h = Le32(b, 22);
  // INT32_MIN is rejected because negating it overflows.
  if (w < 0 || h == INT32_MIN) return false;
  info->width = w;
  info->height = h < 0 ? -h : h;  // negative height: rows stored top-down
  info->alpha = Le16(b, 28) == 32;
  return true;
}

}  // namespace

bool ReadPictureHeader(std::string_view b, PictureHeaderInfo* info) {
  PictureHeaderInfo out;
  bool ok = false;
  if (b.size() >= 8 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8))
    ok = Png(b, &out);
  else if (b.size() >= 3 && b.substr(0, 3) == "\xFF\xD8\xFF")
    ok = Jpeg(b, &out);
  else if (b.size() >= 6 && (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a"))
    ok = Gif(b, &out);
  else if (b.size() >= 2 && b.substr(0, 2) == "BM")
    ok = Bmp(b, &out);
  // info is left untouched when the bytes are unrecognised or too short.
  if (ok) *info = out;
  return ok;
}

}  // namespace folio
