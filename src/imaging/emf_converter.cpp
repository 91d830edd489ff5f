// EMF to SVG through libemf2svg (EMF+ records included).
#include <cstdlib>
#include <cstring>

#include <emf2svg.h>

#include "imaging/metafile_svg.h"

namespace folio::decoders {

std::optional<std::string> EmfToSvg(std::string_view emf, int width, int height,
                                    std::string* error) {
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
