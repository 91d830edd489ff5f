// WMF to SVG through libwmf's SVG device. The records are walked first: a
// file whose records run past its end, or whose point and text counts do not
// fit their records, is refused before libwmf sees it.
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
constexpr size_t kHeader = 18;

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
    at += size_t{words} * 2;
  }
  return false;  // no end record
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
  if (err == wmf_E_None && text) svg.emplace(text, length);
  wmf_api_destroy(api);  // frees the text too: libwmf keeps what it allocates
  if (!svg) *error = "WMF: cannot convert";
  return svg;
}

}  // namespace folio::decoders
