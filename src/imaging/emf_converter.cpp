// EMF to SVG through libemf2svg (EMF+ records included). The records are
// checked first with libuemf's own record checks, plus the header's text
// and extension offsets, which those checks leave alone: a file that fails
// is refused before the converter sees it.
#include <cstdlib>
#include <cstring>
#include <string>

#include <emf2svg.h>
#include <uemf.h>
#include <uemf_endian.h>
#include <uemf_safe.h>

#include "imaging/bytes.h"
#include "imaging/metafile_svg.h"

namespace folio::decoders {
namespace {

using bytes::Le32;

// How U_emf_record_sizeok is told that the record is as the file holds it.
constexpr int kFileOrder = 1;

// The header's description and pixel-format block lie inside the header.
bool HeaderHoldsTogether(std::string_view header) {
  if (header.size() < 88) return false;
  const uint64_t chars = Le32(header, 64), text_at = Le32(header, 68);
  if (chars != 0 && (text_at < 88 || text_at + 2 * chars > header.size())) return false;
  if (header.size() >= 100) {
    const uint64_t format_size = Le32(header, 88), format_at = Le32(header, 92);
    if (format_size != 0 && (format_at < 88 || format_at + format_size > header.size())) {
      return false;
    }
  }
  return true;
}

bool RecordsHoldTogether(std::string_view emf) {
  // libuemf's checks read whole aligned words; work on a copy aligned for them.
  std::string copy(emf);
  const char* limit = copy.data() + copy.size();
  size_t at = 0;
  bool first = true;
  while (at + 8 <= copy.size()) {
    const char* record = copy.data() + at;
    uint32_t size = 0, type = 0;
    if (!U_emf_record_sizeok(record, limit, &size, &type, kFileOrder) || size < 8 ||
        size % 4 != 0) {
      return false;
    }
    if (first && (type != U_EMR_HEADER || !HeaderHoldsTogether(emf.substr(at, size)))) {
      return false;
    }
    if (!U_emf_record_safe(record)) return false;
    if (type == U_EMR_EOF) return true;
    first = false;
    at += size;
  }
  return false;  // no end record
}

}  // namespace

std::optional<std::string> EmfToSvg(std::string_view emf, int width, int height,
                                    std::string* error) {
  if (!RecordsHoldTogether(emf)) {
    *error = "EMF: damaged records";
    return std::nullopt;
  }
  generatorOptions options;
  std::memset(&options, 0, sizeof options);
  options.nameSpace = const_cast<char*>("svg");
  options.svgDelimiter = true;
  options.emfplus = true;
  options.imgWidth = width;
  options.imgHeight = height;
  char* text = nullptr;
  size_t length = 0;
  // libemf2svg reads but never writes the bytes.
  const int ok = emf2svg(const_cast<char*>(emf.data()), emf.size(), &text, &length, &options);
  std::optional<std::string> svg;
  if (ok && text) svg.emplace(text, length);
  std::free(text);
  if (!svg) *error = "EMF: cannot convert";
  return svg;
}

}  // namespace folio::decoders
