/*
 * Turns picture data taken from RTF into a file an image reader can open, or returns an empty
 * string when the data is rejected. PNG, JPEG and EMF data pass through unchanged. A DIB gets a
 * BMP file header in front. A DDB is rebuilt as a bottom-up BMP from the size and depth the RTF
 * gave. A WMF gets a header whose bounds come from its own window records.
 */
#include "richtext/rtf_picture.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace folio {
namespace {

uint32_t U32(std::string_view d, size_t at) {
  return uint32_t(uint8_t(d[at])) | uint32_t(uint8_t(d[at + 1])) << 8 |
         uint32_t(uint8_t(d[at + 2])) << 16 | uint32_t(uint8_t(d[at + 3])) << 24;
}
uint16_t U16(std::string_view d, size_t at) {
  return uint16_t(uint8_t(d[at]) | uint8_t(d[at + 1]) << 8);
}
void Put16(std::string& out, uint16_t v) {
  out.push_back(char(v & 0xFF));
  out.push_back(char(v >> 8));
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, uint16_t(v & 0xFFFF));
  Put16(out, uint16_t(v >> 16));
}

constexpr size_t kFileHeader = 14;
// Pictures larger than this (on either side) are not made.
constexpr int kMaxSide = 20000;

std::string BmpFileHeader(size_t file_size, size_t bits_offset) {
  std::string h = "BM";
  Put32(h, uint32_t(file_size));
  Put32(h, 0);
  Put32(h, uint32_t(bits_offset));
  return h;
}

std::string FromDib(std::string_view d) {
  if (d.size() < 12) return {};
  const uint32_t header = U32(d, 0);
  if (header < 12 || header > d.size() || header > 1024) return {};
  size_t palette = 0;
  // A 12-byte header keeps its bit count at offset 10 and uses three-byte palette entries. A
  // longer header, at least 40 bytes, keeps the bit count at offset 14 and uses four-byte entries.
  if (header == 12) {
    const int bits = U16(d, 10);
    if (bits <= 8) palette = size_t(3) << bits;
  } else {
    if (header < 40) return {};
    const int bits = U16(d, 14);
    const uint32_t compression = U32(d, 16);
    const uint32_t used = U32(d, 32);
    if (used > 256) return {};
    if (bits <= 8) palette = 4 * size_t(used ? used : 1u << bits);
    else palette = 4 * size_t(used);
    if (compression == 3 && header == 40) palette += 12;  // the three colour masks
  }
  // Example: a 40-byte header with 8 bits and no colour count gives a 1024-byte palette, so pixel
  // data starts at 14 + 40 + 1024 = 1078.
  const size_t offset = kFileHeader + header + palette;
  if (offset > kFileHeader + d.size()) return {};
  std::string out = BmpFileHeader(kFileHeader + d.size(), offset);
  out.append(d);
  return out;
}

std::string FromDdb(const RtfPicture& p, std::string_view d) {
  const int w = p.width, h = p.height, bits = p.bits_pixel;
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return {};
  if (bits != 1 && bits != 24 && bits != 32) return {};
  const size_t row_bits = size_t(w) * size_t(bits);
  // Without a given row size, source rows are taken as padded to 16 bits, while BMP rows are
  // padded to 32 bits. Example: width 10 at 24 bits is 240 bits per row, which is 30 bytes in the
  // source and 32 in the file, so two zero bytes follow each copied row.
  const size_t src_row = p.width_bytes > 0 ? size_t(p.width_bytes) : ((row_bits + 15) / 16) * 2;
  if (src_row * 8 < row_bits || src_row * size_t(h) > d.size()) return {};
  const size_t dst_row = ((row_bits + 31) / 32) * 4;
  const size_t palette = bits == 1 ? 8 : 0;
  const size_t offset = kFileHeader + 40 + palette;
  std::string out = BmpFileHeader(offset + dst_row * size_t(h), offset);
  Put32(out, 40);
  Put32(out, uint32_t(w));
  Put32(out, uint32_t(h));  // bottom-up: rows are written last first
  Put16(out, 1);
  Put16(out, uint16_t(bits));
  // The remaining six fields of the 40-byte header are zero.
  for (int i = 0; i < 6; ++i) Put32(out, 0);
  if (bits == 1) {
    Put32(out, 0x000000);  // a monochrome bitmap: 0 black, 1 white
    Put32(out, 0xFFFFFF);
  }
  const size_t copy = std::min(src_row, dst_row);
  for (int y = h - 1; y >= 0; --y) {
    out.append(d.substr(size_t(y) * src_row, copy));
    out.append(dst_row - copy, '\0');
  }
  return out;
}

// The window origin and extent a metafile sets, read from its records.
std::string FromWmf(const RtfPicture& p, std::string_view d) {
  constexpr size_t kHeader = 18;
  if (d.size() < kHeader || U16(d, 2) != 9) return {};
  int org_x = 0, org_y = 0, ext_x = 0, ext_y = 0;
  bool have_ext = false;
  for (size_t at = kHeader; at + 6 <= d.size();) {
    const uint32_t words = U32(d, at);
    const uint16_t function = U16(d, at + 4);
    // Each record starts with its size in 16-bit words and a function number. The walk stops at a
    // zero function, at a size under 3, or at a record that runs past the data.
    if (function == 0 || words < 3 || words > (d.size() - at) / 2) break;
    if ((function == 0x020B || function == 0x020C) && words >= 5) {
      // Parameters lie in reverse order, y before x.
      const int y = int16_t(U16(d, at + 6)), x = int16_t(U16(d, at + 8));
      if (function == 0x020B) org_x = x, org_y = y;
      else ext_x = x, ext_y = y, have_ext = true;
    }
    at += size_t(words) * 2;
  }
  if (!have_ext) ext_x = p.width, ext_y = p.height;
  if (ext_x == 0 || ext_y == 0) return {};
  const auto clamp16 = [](long v) {
    return int16_t(std::clamp<long>(v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
  };
  // Taking the min and max keeps left below right and top below bottom when an extent is negative,
  // and each bound is clamped to 16 bits. Example: origin 0 with extent -100 gives left -100 and
  // right 0.
  const int16_t left = clamp16(std::min<long>(org_x, long(org_x) + ext_x));
  const int16_t right = clamp16(std::max<long>(org_x, long(org_x) + ext_x));
  const int16_t top = clamp16(std::min<long>(org_y, long(org_y) + ext_y));
  const int16_t bottom = clamp16(std::max<long>(org_y, long(org_y) + ext_y));
  if (left == right || top == bottom) return {};
  std::string out;
  Put32(out, 0x9AC6CDD7u);
  Put16(out, 0);
  Put16(out, uint16_t(left));
  Put16(out, uint16_t(top));
  Put16(out, uint16_t(right));
  Put16(out, uint16_t(bottom));
  Put16(out, 1440);
  Put32(out, 0);
  uint16_t sum = 0;
  // The last header word is the XOR of the ten 16-bit words written before it.
  for (size_t i = 0; i < out.size(); i += 2) sum ^= U16(out, i);
  Put16(out, sum);
  out.append(d);
  return out;
}

}  // namespace

std::string RtfPictureFile(const RtfPicture& picture, std::string_view data) {
  switch (picture.kind) {
    case RtfPicture::Kind::kPng:
    case RtfPicture::Kind::kJpeg:
    case RtfPicture::Kind::kEmf: return std::string(data);
    case RtfPicture::Kind::kDib: return FromDib(data);
    case RtfPicture::Kind::kDdb: return FromDdb(picture, data);
    case RtfPicture::Kind::kWmf: return FromWmf(picture, data);
    case RtfPicture::Kind::kNone: break;
  }
  return {};
}

}  // namespace folio
