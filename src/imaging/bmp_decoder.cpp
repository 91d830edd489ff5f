// BMP, written here: every information header version (OS/2 core, Windows
// 3 to 5, OS/2 2), 1, 4, 8, 16, 24 and 32 bits, RLE4 and RLE8, bottom-up
// and top-down rows, bit-field masks with an optional alpha mask. Icons use
// the same reader for their device-independent bitmaps and AND masks.
#include <algorithm>
#include <array>
#include <bit>
#include <vector>

#include "imaging/bytes.h"
#include "imaging/decoders.h"

namespace folio::decoders {
namespace {

using bytes::Has;
using bytes::Le16;
using bytes::Le32;
using bytes::LeS32;
using bytes::Byte;

// Values of the header's compression field that this reader takes.
enum Compression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

// What the information header says, and where the pixels are.
struct Dib {
  int width = 0;
  int height = 0;  // rows of colour (an icon's AND mask not counted)
  // Set from a negative height in the header.
  bool top_down = false;
  int bits = 0;
  uint32_t compression = kRgb;
  std::array<uint32_t, 4> masks{};  // red, green, blue, alpha
  std::vector<Rgb> palette;
  std::string_view pixels;  // from the first row to the end of the data
};

// Parses the information header at `info` (the rest of the file after it).
// `pixel_offset` counts from `info`'s start; 0 means right after the palette.
bool ParseDib(std::string_view info, size_t pixel_offset, bool icon, Dib* dib,
              std::string* error) {
  // Each failure stores a message in error and returns false; the comma operator does both in one
  // statement.
  if (!Has(info, 0, 4)) return *error = "BMP: header cut short", false;
  const uint32_t size = Le32(info, 0);
  // The header's size field must be at least 12 and lie within the data.
  if (size < 12 || !Has(info, 0, size)) return *error = "BMP: header cut short", false;
  int64_t width, height;
  size_t entry_size = 4;
  if (size == 12) {  // OS/2 core header: 16-bit sizes, three-byte palette entries
    width = Le16(info, 4);
    // The core header's width is unsigned and its height signed, both 16-bit.
    height = bytes::LeS16(info, 6);
    dib->bits = static_cast<int>(Le16(info, 10));
    entry_size = 3;
  } else {
    if (size < 16) return *error = "BMP: header cut short", false;
    width = LeS32(info, 4);
    height = LeS32(info, 8);
    dib->bits = static_cast<int>(Le16(info, 14));
    // A 16-byte header has no compression field and counts as uncompressed.
    dib->compression = size >= 20 ? Le32(info, 16) : kRgb;
  }
  dib->top_down = height < 0;
  height = height < 0 ? -height : height;
  // An icon's height covers its colour rows and its AND mask, so 64 means 32 rows of colour.
  if (icon) height /= 2;
  if (width <= 0 || height <= 0) return *error = "BMP: empty picture", false;
  // Clamped so the casts to int cannot overflow, as negating the lowest 32-bit height would.
  dib->width = static_cast<int>(std::min<int64_t>(width, INT32_MAX));
  dib->height = static_cast<int>(std::min<int64_t>(height, INT32_MAX));

  const int bits = dib->bits;
  const uint32_t c = dib->compression;
  const bool known = (c == kRgb && (bits == 1 || bits == 4 || bits == 8 || bits == 16 ||
                                    bits == 24 || bits == 32)) ||
                     (c == kRle8 && bits == 8) || (c == kRle4 && bits == 4) ||
                     ((c == kBitFields || c == kAlphaBitFields) && (bits == 16 || bits == 32));
  if (!known) return *error = "BMP: unsupported bit count or compression", false;
  if (size == 16 || size == 64) {  // OS/2 2: compression 3 and 4 mean other things there
    if (c != kRgb && c != kRle8 && c != kRle4) return *error = "BMP: OS/2 compression", false;
  }

  size_t at = size;
  // Masks lie inside headers of 52 bytes or more, from offset 40; shorter headers have them right
  // after, and at then moves past them to the palette.
  if (c == kBitFields || c == kAlphaBitFields) {
    const size_t count = c == kAlphaBitFields ? 4 : 3;
    if (size >= 52) {
      for (size_t i = 0; i < count && 40 + 4 * i + 4 <= size; ++i) {
        dib->masks[i] = Le32(info, 40 + 4 * i);
      }
    } else {  // the masks follow a 40-byte header
      if (!Has(info, at, 4 * count)) return *error = "BMP: masks cut short", false;
      for (size_t i = 0; i < count; ++i) dib->masks[i] = Le32(info, at + 4 * i);
      at += 4 * count;
    }
    // Only headers of 56 bytes or more carry an alpha mask, at offset 52.
    if (size >= 56) dib->masks[3] = Le32(info, 52);
  } else if (bits == 16) {
    // Without bit fields, 16 bits reads as 5-5-5 and 32 bits as 8-8-8 with no alpha.
    dib->masks = {0x7C00, 0x03E0, 0x001F, 0};
  } else if (bits == 32) {
    dib->masks = {0xFF0000, 0xFF00, 0xFF, 0};
  }

  if (bits <= 8) {
    // The used-colour count at offset 32 when the header has it; 0 or more than 2^bits means the
    // full table, e.g. 16 entries at 4 bits.
    uint32_t count = size >= 36 ? Le32(info, 32) : 0;
    if (count == 0 || count > (1u << bits)) count = 1u << bits;
    if (!Has(info, at, count * entry_size)) return *error = "BMP: palette cut short", false;
    dib->palette.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
      const size_t e = at + i * entry_size;
      // Entries are stored blue, green, red and are read back to front.
      dib->palette[i] = {static_cast<uint8_t>(Byte(info, e + 2)), static_cast<uint8_t>(Byte(info, e + 1)),
                         static_cast<uint8_t>(Byte(info, e))};
    }
    at += count * entry_size;
  }
  // An offset of 0 or one past the data falls back to just after the palette.
  if (pixel_offset == 0 || pixel_offset >= info.size()) pixel_offset = at;
  dib->pixels = info.substr(pixel_offset);
  if (dib->pixels.empty()) return *error = "BMP: no pixel data", false;
  return true;
}

// Rows are padded to whole 32-bit words: 10 pixels at 24 bits take 240 bits, rounded up to 256, so
// 32 bytes.
size_t Stride(int width, int bits) { return ((static_cast<size_t>(width) * bits + 31) / 32) * 4; }

// Widens a masked field to 8 bits by repeating its bits, as common
// readers do (5 bits 10110 become 10110101).
struct Field {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  explicit Field(uint32_t m) : mask(m) {
    if (m == 0) return;
    shift = std::countr_zero(m);
    bits = std::popcount(m);
  }
  uint8_t Get(uint32_t px) const {
    if (bits == 0) return 0;
    const uint32_t v = (px & mask) >> shift;
    // Fields of 8 bits or more keep their top 8 bits.
    if (bits >= 8) return static_cast<uint8_t>(v >> (bits - 8));
    uint32_t out = 0;
    // Shifts the field left by 8 - bits, then ORs in copies further right until the low bits are
    // filled; for 6 bits s runs 2, then -4.
    for (int s = 8 - bits; s > -bits; s -= bits) out |= s >= 0 ? v << s : v >> -s;
    return static_cast<uint8_t>(out);
  }
};

void PutIndex(const Dib& dib, int index, uint8_t* p) {
  // An index past the palette's end gives black.
  if (index < static_cast<int>(dib.palette.size())) {
    const Rgb& c = dib.palette[index];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
  } else {
    p[0] = p[1] = p[2] = 0;
  }
}

int RowOf(const Dib& dib, int stored_row) {
  // Bottom-up bitmaps store the last row first.
  return dib.top_down ? stored_row : dib.height - 1 - stored_row;
}

void DecodeRows(const Dib& dib, ImageBuffer* out) {
  const size_t stride = Stride(dib.width, dib.bits);
  const Field r(dib.masks[0]), g(dib.masks[1]), b(dib.masks[2]), a(dib.masks[3]);
  for (int row = 0; row < dib.height; ++row) {
    const size_t start = static_cast<size_t>(row) * stride;
    if (!Has(dib.pixels, start, stride)) break;  // cut short: the rest stays black
    const auto* src = reinterpret_cast<const uint8_t*>(dib.pixels.data() + start);
    const int y = RowOf(dib, row);
    uint8_t* p = out->Row(y);
    uint8_t* alpha = out->HasAlpha() ? out->AlphaRow(y) : nullptr;
    for (int x = 0; x < dib.width; ++x, p += 3) {
      switch (dib.bits) {
        // 1-bit rows take the highest bit first, 4-bit rows the high nibble first.
        case 1: PutIndex(dib, (src[x >> 3] >> (7 - (x & 7))) & 1, p); break;
        case 4: PutIndex(dib, (src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15, p); break;
        case 8: PutIndex(dib, src[x], p); break;
        case 24:
          // Stored blue, green, red.
          p[0] = src[x * 3 + 2];
          p[1] = src[x * 3 + 1];
          p[2] = src[x * 3];
          break;
        default: {
          // Built little-endian from 2 or 4 bytes, then split by the masks.
          const uint32_t px = dib.bits == 16
                                  ? static_cast<uint32_t>(src[x * 2] | src[x * 2 + 1] << 8)
                                  : static_cast<uint32_t>(src[x * 4] | src[x * 4 + 1] << 8 |
                                                          src[x * 4 + 2] << 16 |
                                                          static_cast<uint32_t>(src[x * 4 + 3]) << 24);
          p[0] = r.Get(px);
          p[1] = g.Get(px);
          p[2] = b.Get(px);
          // Alpha is written only when the buffer has an alpha plane and there is an alpha mask.
          if (alpha && dib.masks[3]) alpha[x] = a.Get(px);
        }
      }
    }
  }
}

// RLE8 and RLE4: runs, absolute stretches, end of line, delta moves and the
// end of the bitmap. Pixels never written keep palette index 0.
void DecodeRle(const Dib& dib, ImageBuffer* out) {
  // Filled with palette entry 0 first so skipped pixels get a set colour.
  for (int y = 0; y < out->height; ++y) {
    for (int x = 0; x < out->width; ++x) PutIndex(dib, 0, out->Row(y) + x * 3);
  }
  const std::string_view s = dib.pixels;
  const bool four = dib.compression == kRle4;
  size_t i = 0;
  int x = 0, row = 0;
  auto put = [&](int index) {
    // Writes outside the picture are dropped but still advance x.
    if (x < dib.width && row < dib.height) PutIndex(dib, index, out->Row(RowOf(dib, row)) + x * 3);
    ++x;
  };
  while (Has(s, i, 2) && row < dib.height) {
    const uint32_t count = Byte(s, i), value = Byte(s, i + 1);
    i += 2;
    // An encoded run of count pixels; in RLE4 the two nibbles of value alternate, high first.
    if (count > 0) {
      for (uint32_t k = 0; k < count; ++k) {
        put(four ? static_cast<int>((k & 1) ? value & 15 : value >> 4) : static_cast<int>(value));
      }
    } else if (value == 0) {
      x = 0;
      ++row;
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      if (!Has(s, i, 2)) break;
      x += static_cast<int>(Byte(s, i));
      row += static_cast<int>(Byte(s, i + 1));
      i += 2;
    } else {
      const size_t n = value;
      const size_t length = four ? (n + 1) / 2 : n;
      if (!Has(s, i, length)) break;
      for (size_t k = 0; k < n; ++k) {
        const uint32_t byte = Byte(s, i + (four ? k / 2 : k));
        put(four ? static_cast<int>((k & 1) ? byte & 15 : byte >> 4) : static_cast<int>(byte));
      }
      // Absolute data is padded to an even byte count: 5 RLE8 pixels take 5 bytes and skip 6; 5
      // RLE4 pixels take 3 and skip 4.
      i += (length + 1) & ~size_t{1};
    }
    if (x > dib.width + 255) x = dib.width + 255;  // runs past the row change nothing
  }
}

bool DecodeDib(const Dib& dib, bool icon, const DecodeLimits& limits, ImageBuffer* out,
               std::string* error) {
  // Icons always get an alpha plane for their AND mask; other bitmaps only when bit fields carry
  // an alpha mask.
  const bool alpha = icon || ((dib.compression == kBitFields || dib.compression == kAlphaBitFields) &&
                              dib.masks[3] != 0);
  if (!AllocateImage(out, dib.width, dib.height, alpha, limits)) {
    *error = "BMP: too large";
    return false;
  }
  if (dib.compression == kRle4 || dib.compression == kRle8) {
    DecodeRle(dib, out);
  } else {
    DecodeRows(dib, out);
  }
  return true;
}

}  // namespace

bool ReadBmpInfo(std::string_view b, ImageInfo* info) {
  Dib dib;
  std::string error;
  // Reads only the headers: the 14-byte file header is skipped without checking it, and its pixel
  // offset goes unused.
  if (!Has(b, 0, 14) || !ParseDib(b.substr(14), 0, false, &dib, &error)) return false;
  info->format = ImageFormat::kBmp;
  info->width = dib.width;
  info->height = dib.height;
  info->alpha = (dib.compression == kBitFields || dib.compression == kAlphaBitFields) &&
                dib.masks[3] != 0;
  return true;
}

bool DecodeBmp(std::string_view b, const DecodeLimits& limits, ImageBuffer* out,
               std::string* error) {
  if (!Has(b, 0, 14) || b.substr(0, 2) != "BM") {
    *error = "BMP: no file header";
    return false;
  }
  // The file header's pixel offset counts from the start of the file, ParseDib's from the
  // information header, so 14 is taken off: 54 becomes 40.
  const uint32_t offset = Le32(b, 10);
  Dib dib;
  if (!ParseDib(b.substr(14), offset > 14 ? offset - 14 : 0, false, &dib, error)) return false;
  return DecodeDib(dib, false, limits, out, error);
}

bool DecodeIconDib(std::string_view data, const DecodeLimits& limits, ImageBuffer* out,
                   std::string* error) {
  Dib dib;
  // Icon images have no file header, and their height is halved for the AND mask.
  if (!ParseDib(data, 0, true, &dib, error)) return false;
  if (dib.compression != kRgb) {
    *error = "ICO: compressed bitmap";
    return false;
  }
  // 32-bit icons take alpha from each pixel's top byte.
  if (dib.bits == 32) dib.masks[3] = 0xFF000000u;
  if (!DecodeDib(dib, true, limits, out, error)) return false;
  // A 32-bit image whose alpha bytes are all zero has its transparency in
  // the AND mask alone, as older icons do.
  const bool own_alpha =
      dib.bits == 32 && std::any_of(out->alpha.begin(), out->alpha.end(), [](uint8_t a) { return a; });
  if (own_alpha) return true;
  // The AND mask follows the colour rows, one bit a pixel with rows padded to 4 bytes: widths 16
  // and 32 both take 4 bytes a row.
  const size_t colour_bytes = Stride(dib.width, dib.bits) * dib.height;
  const size_t mask_stride = Stride(dib.width, 1);
  for (int row = 0; row < dib.height; ++row) {
    const size_t start = colour_bytes + row * mask_stride;
    uint8_t* alpha = out->AlphaRow(RowOf(dib, row));
    if (!Has(dib.pixels, start, mask_stride)) {  // no mask: opaque
      std::fill(alpha, alpha + dib.width, 255);
      continue;
    }
    const auto* m = reinterpret_cast<const uint8_t*>(dib.pixels.data() + start);
    // A set mask bit makes the pixel transparent, a clear one opaque.
    for (int x = 0; x < dib.width; ++x) alpha[x] = ((m[x >> 3] >> (7 - (x & 7))) & 1) ? 0 : 255;
  }
  return true;
}

}  // namespace folio::decoders
