// PCX, written here: 1 bit (mono: the header's first two colours, or black
// and white), 1 bit in 2 to 4 planes and 2 or 4 bits
// in one plane (header palette), 8 bits with the 256-colour palette at the
// end, and 24 or 32 bits as three or four 8-bit planes; run-length encoded
// or raw. Scan lines are decoded one at a time.
#include <algorithm>
#include <vector>

#include "imaging/bytes.h"
#include "imaging/decoders.h"

namespace folio::decoders {
namespace {

using bytes::Has;
using bytes::Le16;
using bytes::Byte;

constexpr size_t kHeader = 128;

struct PcxHeader {
  int width = 0, height = 0;
  int bits = 0, planes = 0;
  size_t bytes_per_line = 0;
  bool encoded = false;
};

bool ParseHeader(std::string_view b, PcxHeader* h, std::string* error) {
  if (!Has(b, 0, kHeader) || Byte(b, 0) != 10) return *error = "PCX: no header", false;
  const int xmin = static_cast<int>(Le16(b, 4)), ymin = static_cast<int>(Le16(b, 6));
  const int xmax = static_cast<int>(Le16(b, 8)), ymax = static_cast<int>(Le16(b, 10));
  h->width = xmax - xmin + 1;
  h->height = ymax - ymin + 1;
  h->bits = static_cast<int>(Byte(b, 3));
  h->planes = static_cast<int>(Byte(b, 65));
  h->bytes_per_line = Le16(b, 66);
  h->encoded = Byte(b, 2) == 1;
  if (h->width <= 0 || h->height <= 0) return *error = "PCX: empty picture", false;
  const bool known = (h->bits == 1 && h->planes >= 1 && h->planes <= 4) ||
                     ((h->bits == 2 || h->bits == 4) && h->planes == 1) ||
                     (h->bits == 8 && (h->planes == 1 || h->planes == 3 || h->planes == 4));
  if (!known) return *error = "PCX: unsupported bits and planes", false;
  if (h->bytes_per_line < (static_cast<size_t>(h->width) * h->bits + 7) / 8) {
    return *error = "PCX: scan line shorter than the picture", false;
  }
  return true;
}

// Reads the run-length (or raw) stream one scan line at a time.
class ScanLines {
 public:
  ScanLines(std::string_view data, bool encoded) : data_(data), encoded_(encoded) {}
  // Fills `line`; bytes past the end of the data are zero.
  void Next(std::vector<uint8_t>* line) {
    size_t n = 0;
    const size_t size = line->size();
    while (n < size) {
      if (run_ > 0) {
        const size_t k = std::min(run_, size - n);
        std::fill_n(line->begin() + static_cast<long>(n), k, run_value_);
        n += k;
        run_ -= k;
        continue;
      }
      if (pos_ >= data_.size()) {
        std::fill(line->begin() + static_cast<long>(n), line->end(), 0);
        return;
      }
      const uint8_t c = static_cast<uint8_t>(data_[pos_++]);
      if (encoded_ && (c & 0xC0) == 0xC0) {
        run_ = c & 0x3F;
        run_value_ = pos_ < data_.size() ? static_cast<uint8_t>(data_[pos_++]) : 0;
      } else {
        (*line)[n++] = c;
      }
    }
  }

 private:
  std::string_view data_;
  bool encoded_;
  size_t pos_ = 0;
  size_t run_ = 0;
  uint8_t run_value_ = 0;
};

}  // namespace

bool ReadPcxInfo(std::string_view b, ImageInfo* info) {
  PcxHeader h;
  std::string error;
  if (!ParseHeader(b, &h, &error)) return false;
  info->format = ImageFormat::kPcx;
  info->width = h.width;
  info->height = h.height;
  info->alpha = h.bits == 8 && h.planes == 4;
  return true;
}

bool DecodePcx(std::string_view b, const DecodeLimits& limits, ImageBuffer* out,
               std::string* error) {
  PcxHeader h;
  if (!ParseHeader(b, &h, error)) return false;
  const bool alpha = h.bits == 8 && h.planes == 4;
  // Scan lines may be padded, but not so far that reading them costs more
  // than the picture itself.
  const int64_t line_bytes = static_cast<int64_t>(h.bytes_per_line) * h.planes;
  if (line_bytes * h.height > 4 * limits.max_pixels + (1 << 20) ||
      !AllocateImage(out, h.width, h.height, alpha, limits)) {
    *error = "PCX: too large";
    return false;
  }
  // Palette: 16 colours in the header, or 256 after a 12 at the end.
  uint8_t palette[256][3] = {};
  for (int i = 0; i < 16; ++i) {
    for (int c = 0; c < 3; ++c) palette[i][c] = static_cast<uint8_t>(Byte(b, 16 + i * 3 + c));
  }
  std::string_view data = b.substr(kHeader);
  if (h.bits == 8 && h.planes == 1) {
    if (b.size() >= kHeader + 769 && Byte(b, b.size() - 769) == 12) {
      for (int i = 0; i < 256; ++i) {
        for (int c = 0; c < 3; ++c) palette[i][c] = static_cast<uint8_t>(Byte(b, b.size() - 768 + i * 3 + c));
      }
      data = b.substr(kHeader, b.size() - kHeader - 769);
    } else {
      for (int i = 0; i < 256; ++i) palette[i][0] = palette[i][1] = palette[i][2] = static_cast<uint8_t>(i);
    }
  } else if (h.bits == 1 && h.planes == 1 && std::equal(palette[0], palette[0] + 3, palette[1])) {
    // Mono without a usable header palette: set bits are white.
    palette[0][0] = palette[0][1] = palette[0][2] = 0;
    palette[1][0] = palette[1][1] = palette[1][2] = 255;
  }
  ScanLines lines(data, h.encoded);
  std::vector<uint8_t> line(h.bytes_per_line * static_cast<size_t>(h.planes));
  const size_t bpl = h.bytes_per_line;
  for (int y = 0; y < h.height; ++y) {
    lines.Next(&line);
    uint8_t* p = out->Row(y);
    for (int x = 0; x < h.width; ++x, p += 3) {
      if (h.bits == 8 && h.planes >= 3) {
        p[0] = line[x];
        p[1] = line[bpl + x];
        p[2] = line[2 * bpl + x];
        if (alpha) out->AlphaRow(y)[x] = line[3 * bpl + x];
        continue;
      }
      int index = 0;
      if (h.bits == 1) {
        for (int plane = 0; plane < h.planes; ++plane) {
          index |= ((line[plane * bpl + (x >> 3)] >> (7 - (x & 7))) & 1) << plane;
        }
      } else if (h.bits == 2) {
        index = (line[x >> 2] >> (6 - 2 * (x & 3))) & 3;
      } else if (h.bits == 4) {
        index = (line[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
      } else {
        index = line[x];
      }
      p[0] = palette[index][0];
      p[1] = palette[index][1];
      p[2] = palette[index][2];
    }
  }
  return true;
}

}  // namespace folio::decoders
