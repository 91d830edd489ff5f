// SVG to pixels through librsvg and cairo, stretched to the size asked, after
// a look at the numbers that keeps hostile drawings from taking minutes.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include <cairo.h>
#include <librsvg/rsvg.h>

#include "imaging/metafile_svg.h"

namespace folio::decoders {
namespace {

// Metafiles come from anywhere, and so do the SVG's numbers: a shape a
// hundred million pixels wide with a dashed outline keeps cairo busy for
// minutes. Drawings whose numbers lie this far out are refused, and dashes
// shorter than half a pixel are drawn solid.
constexpr double kFarthest = 1e5;
constexpr double kShortestDash = 0.5;

bool IsNumberStart(const std::string& s, size_t i) {
  const char c = s[i];
  return std::isdigit(static_cast<unsigned char>(c)) ||
         ((c == '-' || c == '+' || c == '.') && i + 1 < s.size() &&
          std::isdigit(static_cast<unsigned char>(s[i + 1])));
}

// False when a number of the drawing (from the root element on, outside
// inline image data) lies farther than kFarthest.
bool NumbersWithinReach(const std::string& svg) {
  size_t i = svg.find("<svg");
  while (i < svg.size()) {
    if (svg.compare(i, 7, "base64,") == 0) {  // image data, up to the closing quote
      i = svg.find('"', i);
      continue;
    }
    if (svg[i] == '#') {  // a colour: hex digits, not a number
      ++i;
      while (i < svg.size() && std::isxdigit(static_cast<unsigned char>(svg[i]))) ++i;
      continue;
    }
    if (!IsNumberStart(svg, i)) {
      ++i;
      continue;
    }
    char* end = nullptr;
    const double v = std::strtod(svg.c_str() + i, &end);
    if (!(std::fabs(v) <= kFarthest)) return false;
    const size_t next = static_cast<size_t>(end - svg.c_str());
    i = next > i ? next : i + 1;
  }
  return true;
}

// Dash lists in attributes (stroke-dasharray="a,b") or styles
// (stroke-dasharray:a,b;) with a dash shorter than kShortestDash become none.
void DropTinyDashes(std::string* svg) {
  static constexpr std::string_view kName = "stroke-dasharray";
  for (size_t at = svg->find(kName); at != std::string::npos; at = svg->find(kName, at + 1)) {
    size_t start = at + kName.size();
    if (start < svg->size() && (*svg)[start] == '=') ++start;
    if (start < svg->size() && ((*svg)[start] == '"' || (*svg)[start] == ':')) ++start;
    const size_t end = svg->find_first_of("\";", start);
    if (end == std::string::npos) return;
    const std::string list = svg->substr(start, end - start);
    bool tiny = false;
    for (const char* p = list.c_str(); *p;) {
      char* next = nullptr;
      const double v = std::strtod(p, &next);
      if (next == p) {
        ++p;
        continue;
      }
      if (v < kShortestDash && v != 0) tiny = true;
      p = next;
    }
    if (tiny) svg->replace(start, end - start, "none");
  }
}

}  // namespace

bool RenderSvg(std::string_view text, int width, int height, ImageBuffer* out, std::string* error) {
  std::string svg(text);
  if (!NumbersWithinReach(svg)) {
    *error = "SVG: drawing reaches too far";
    return false;
  }
  DropTinyDashes(&svg);
  GError* gerror = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()),
                                                 svg.size(), &gerror);
  if (!handle) {
    *error = std::string("SVG: ") + (gerror ? gerror->message : "unreadable");
    if (gerror) g_error_free(gerror);
    return false;
  }
  gdouble natural_w = 0, natural_h = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &natural_w, &natural_h) ||
      natural_w <= 0 || natural_h <= 0) {
    natural_w = width;
    natural_h = height;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, width / natural_w, height / natural_h);
  const RsvgRectangle viewport = {0, 0, natural_w, natural_h};
  const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &gerror) != FALSE;
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  if (drawn) {
    // Cairo's pixels are premultiplied 0xAARRGGBB words.
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
      const auto* src = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
      uint8_t* rgb = out->Row(y);
      uint8_t* alpha = out->AlphaRow(y);
      for (int x = 0; x < width; ++x, rgb += 3) {
        const uint32_t px = src[x];
        const uint32_t a = px >> 24;
        StoreUnpremultiplied(rgb, (px >> 16) & 255, (px >> 8) & 255, px & 255, a);
        alpha[x] = static_cast<uint8_t>(a);
      }
    }
  } else {
    *error = std::string("SVG: ") + (gerror ? gerror->message : "cannot draw");
  }
  if (gerror) g_error_free(gerror);
  cairo_surface_destroy(surface);
  g_object_unref(handle);
  return drawn;
}

}  // namespace folio::decoders
