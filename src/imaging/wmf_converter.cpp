// WMF to SVG through libwmf's SVG device, images inline. The records are
// walked first: a file whose records run past its end, whose point and text
// counts or bitmaps do not fit their records, is refused before libwmf sees
// it.
#include <cstring>

#include <libwmf/api.h>
#include <libwmf/svg.h>

#include "imaging/bytes.h"
#include "imaging/metafile_svg.h"

namespace folio::decoders {
namespace {

using bytes::Has;
using bytes::Le16;
using bytes::Le32;

constexpr size_t kPlaceable = 22;
// Pixels of the largest bitmap a metafile may carry (a 2048 x 2048 picture).
constexpr int64_t kLargestBitmap = int64_t{1} << 22;
constexpr size_t kHeader = 18;

// Where the bitmap starts in the parameters of a record that carries one
// (bytes), or -1.
int BitmapOffset(uint32_t function) {
  switch (function) {
    case 0x0940: return 16;  // DIBBitBlt
    case 0x0B41: return 20;  // DIBStretchBlt
    case 0x0F43: return 22;  // StretchDIB
    case 0x0D33: return 18;  // SetDIBitsToDevice
    case 0x0142: return 4;   // DIBCreatePatternBrush
    default: return -1;
  }
}

// A device-independent bitmap whose header, palette and (uncompressed) rows
// fit in the bytes the record gives it.
bool BitmapFits(std::string_view dib) {
  if (!Has(dib, 0, 16)) return false;
  const uint32_t header = Le32(dib, 0);
  if (header < 12 || !Has(dib, 0, header)) return false;
  int64_t width, height;
  uint32_t bits, compression = 0, colours = 0;
  if (header == 12) {
    width = Le16(dib, 4);
    height = Le16(dib, 6);
    bits = Le16(dib, 10);
  } else {
    if (header < 40) return false;
    width = bytes::LeS32(dib, 4);
    height = bytes::LeS32(dib, 8);
    bits = Le16(dib, 14);
    compression = Le32(dib, 16);
    colours = Le32(dib, 32);
  }
  if (height < 0) height = -height;
  // libwmf allocates the whole bitmap, then writes it out as inline PNG.
  if (width <= 0 || height <= 0 || width * height > kLargestBitmap) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  if (compression > 3 || colours > 256) return false;
  const uint64_t palette = bits <= 8 ? (colours ? colours : 1u << bits) * (header == 12 ? 3 : 4) : 0;
  const uint64_t rows = compression == 0 ? ((width * bits + 31) / 32) * 4 * height : 0;
  return header + palette + (compression == 3 ? 12 : 0) + rows <= dib.size();
}

// Words of parameters a record needs, from its counts; 0 when it has none
// to check.
size_t NeededWords(uint32_t function, std::string_view params) {
  const size_t words = params.size() / 2;
  auto word = [&](size_t i) -> size_t { return i < words ? Le16(params, 2 * i) : 0; };
  switch (function) {
    case 0x0324:  // Polygon
    case 0x0325:  // Polyline
      return 1 + 2 * word(0);
    case 0x0538: {  // PolyPolygon
      const size_t polys = word(0);
      size_t points = 0;
      for (size_t i = 0; i < polys && 1 + i < words; ++i) points += word(1 + i);
      return 1 + polys + 2 * points;
    }
    case 0x0521:  // TextOut
      return 1 + (word(0) + 1) / 2 + 2;
    case 0x0A32: {  // ExtTextOut
      const size_t count = word(2);
      const size_t rect = (word(3) & 0x0006) ? 4 : 0;
      return 4 + rect + (count + 1) / 2;
    }
    default:
      return 0;
  }
}

bool RecordsHoldTogether(std::string_view b) {
  if (!Has(b, kPlaceable, kHeader)) return false;
  const std::string_view body = b.substr(kPlaceable);
  const uint32_t type = Le16(body, 0), header_words = Le16(body, 2);
  if ((type != 1 && type != 2) || header_words != 9) return false;
  // libwmf allocates a buffer of the largest record's size as the header
  // states it: no record can be larger than the file.
  const uint64_t max_record_words = Le32(body, 12);
  if (max_record_words < 3 || max_record_words * 2 > body.size()) return false;
  size_t at = kHeader;
  while (Has(body, at, 6)) {
    const uint32_t words = Le32(body, at), function = Le16(body, at + 4);
    if (words < 3 || !Has(body, at, size_t{words} * 2)) return false;
    if (function == 0) return true;  // end of the metafile
    const std::string_view params = body.substr(at + 6, size_t{words} * 2 - 6);
    if (NeededWords(function, params) > params.size() / 2) return false;
    const int bitmap = BitmapOffset(function);
    // The two block transfers have a form without a bitmap, one reserved
    // word longer than their fixed part; every other form carries one.
    const bool without_bitmap = (function == 0x0940 || function == 0x0B41) &&
                                params.size() == static_cast<size_t>(bitmap) + 2;
    if (bitmap >= 0 && !without_bitmap &&
        (params.size() < static_cast<size_t>(bitmap) ||
         !BitmapFits(params.substr(static_cast<size_t>(bitmap))))) {
      return false;
    }
    at += size_t{words} * 2;
  }
  return false;  // no end record
}

// libwmf's SVG device declares no namespaces and places each image twice
// (its box, then a transform repeating the placement in other units), so
// librsvg refuses the file or draws images far away: both are mended.
std::string MendSvg(std::string svg) {
  const size_t root = svg.find("<svg");
  if (root != std::string::npos) {
    const size_t end = svg.find('>', root);
    const std::string_view tag = std::string_view(svg).substr(root, end - root);
    std::string names;
    if (tag.find("xmlns=") == std::string_view::npos) names += " xmlns=\"http://www.w3.org/2000/svg\"";
    if (tag.find("xmlns:xlink=") == std::string_view::npos) {
      names += " xmlns:xlink=\"http://www.w3.org/1999/xlink\"";
    }
    svg.insert(root + 4, names);
  }
  for (size_t at = svg.find("<image"); at != std::string::npos; at = svg.find("<image", at + 1)) {
    const size_t end = svg.find('>', at);
    const size_t transform = svg.find("transform=\"", at);
    if (transform == std::string::npos || transform > end) continue;
    const size_t close = svg.find('"', transform + 11);
    if (close == std::string::npos) break;
    svg.erase(transform, close + 1 - transform);
  }
  return svg;
}

}  // namespace

std::optional<std::string> WmfToSvg(std::string_view wmf, std::string* error) {
  if (!RecordsHoldTogether(wmf)) {
    *error = "WMF: damaged records";
    return std::nullopt;
  }
  wmfAPI_Options options;
  std::memset(&options, 0, sizeof options);
  options.function = wmf_svg_function;
  const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR |
                              WMF_OPT_NO_DEBUG;
  wmfAPI* api = nullptr;
  if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
    if (api) wmf_api_destroy(api);
    *error = "WMF: cannot start the converter";
    return std::nullopt;
  }
  wmf_svg_t* device = WMF_SVG_GetData(api);
  device->out = wmf_stream_create(api, nullptr);
  device->Description = const_cast<char*>("metafile");
  device->flags |= WMF_SVG_INLINE_IMAGES;
  // libwmf reads but never writes the bytes.
  wmf_error_t err = wmf_mem_open(api, reinterpret_cast<unsigned char*>(const_cast<char*>(wmf.data())),
                                 static_cast<long>(wmf.size()));
  if (err == wmf_E_None) err = wmf_scan(api, 0, &device->bbox);
  unsigned int width = 0, height = 0;
  if (err == wmf_E_None) err = wmf_display_size(api, &width, &height, 72, 72);
  if (err == wmf_E_None && (width == 0 || height == 0)) err = wmf_E_BadFormat;
  if (err == wmf_E_None) {
    device->width = width;
    device->height = height;
    err = wmf_play(api, 0, &device->bbox);
  }
  char* text = nullptr;
  unsigned long length = 0;
  wmf_stream_destroy(api, device->out, &text, &length);
  std::optional<std::string> svg;
  if (err == wmf_E_None && text) svg.emplace(MendSvg(std::string(text, length)));
  wmf_api_destroy(api);  // frees the text too: libwmf keeps what it allocates
  if (!svg) *error = "WMF: cannot convert";
  return svg;
}

}  // namespace folio::decoders
