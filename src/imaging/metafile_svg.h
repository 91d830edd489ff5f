// Metafiles become SVG text (WMF through libwmf, EMF through libemf2svg),
// and SVG becomes pixels through librsvg. Used by metafile.cpp.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "imaging/image_buffer.h"

namespace folio::decoders {

// A placeable WMF as SVG, or nothing when its records do not hold together.
std::optional<std::string> WmfToSvg(std::string_view wmf, std::string* error);

// An EMF as SVG drawn at width × height.
std::optional<std::string> EmfToSvg(std::string_view emf, int width, int height,
                                    std::string* error);

// Draws the SVG stretched to fill width × height, on a transparent ground.
bool RenderSvg(std::string_view svg, int width, int height, ImageBuffer* out, std::string* error);

}  // namespace folio::decoders
