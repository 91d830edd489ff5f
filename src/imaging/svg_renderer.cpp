// SVG to pixels through librsvg and cairo, stretched to the size asked.
#include <algorithm>

#include <cairo.h>
#include <librsvg/rsvg.h>

#include "imaging/metafile_svg.h"

namespace folio::decoders {

bool RenderSvg(std::string_view svg, int width, int height, ImageBuffer* out, std::string* error) {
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
        uint32_t r = (px >> 16) & 255, g = (px >> 8) & 255, b = px & 255;
        if (a != 0 && a != 255) {
          r = std::min(255u, (r * 255 + a / 2) / a);
          g = std::min(255u, (g * 255 + a / 2) / a);
          b = std::min(255u, (b * 255 + a / 2) / a);
        }
        rgb[0] = static_cast<uint8_t>(r);
        rgb[1] = static_cast<uint8_t>(g);
        rgb[2] = static_cast<uint8_t>(b);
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
