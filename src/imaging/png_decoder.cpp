// PNG through libpng: every colour type and depth (palette with tRNS, grey
// with alpha, 16-bit scaled to 8, interlaced), no gamma correction.
//
// libpng reports errors by longjmp. The functions that set the jump point
// (PngStart, PngReadRows) are plain C in style: no object with a destructor
// lives in them, and only libpng's frames lie between the setjmp and the
// longjmp. The C++ side allocates between the two calls.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <png.h>

#include "imaging/bytes.h"
#include "imaging/decoders.h"

namespace folio::decoders {
namespace {

struct PngSession {
  png_structp png;
  png_infop info;
  const unsigned char* data;
  size_t size;
  size_t pos;
  char message[160];
};

void OnRead(png_structp png, png_bytep out, size_t n) {
  auto* s = static_cast<PngSession*>(png_get_io_ptr(png));
  if (n > s->size - s->pos) png_error(png, "file cut short");
  std::memcpy(out, s->data + s->pos, n);
  s->pos += n;
}

void OnError(png_structp png, png_const_charp message) {
  auto* s = static_cast<PngSession*>(png_get_error_ptr(png));
  std::snprintf(s->message, sizeof s->message, "%s", message);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Reads the chunks up to the pixels and sets the transformations to 8-bit
// RGB or RGBA. False on any error.
bool PngStart(PngSession* s, uint32_t max_side, uint32_t* width, uint32_t* height,
              int* channels) {
  s->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, s, OnError, OnWarning);
  if (!s->png) return false;
  s->info = png_create_info_struct(s->png);
  if (!s->info) return false;
  if (setjmp(png_jmpbuf(s->png))) return false;
  png_set_read_fn(s->png, s, OnRead);
  png_set_user_limits(s->png, max_side, max_side);
  png_read_info(s->png, s->info);
  const int colour = png_get_color_type(s->png, s->info);
  png_set_expand(s->png);  // palette to RGB, low grey depths to 8, tRNS to alpha
  png_set_scale_16(s->png);
  if (!(colour & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(s->png);
  png_set_interlace_handling(s->png);
  png_read_update_info(s->png, s->info);
  *width = png_get_image_width(s->png, s->info);
  *height = png_get_image_height(s->png, s->info);
  *channels = png_get_channels(s->png, s->info);
  return true;
}

bool PngReadRows(PngSession* s, png_bytepp rows) {
  if (setjmp(png_jmpbuf(s->png))) return false;
  png_read_image(s->png, rows);
  return true;
}

}  // namespace

bool ReadPngInfo(std::string_view b, ImageInfo* info) {
  using bytes::Be32;
  // Signature, IHDR, then the chunks before the first IDAT for a tRNS.
  if (!bytes::Has(b, 0, 33) || b.substr(12, 4) != "IHDR") return false;
  const uint32_t w = Be32(b, 16), h = Be32(b, 20);
  if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff) return false;
  info->format = ImageFormat::kPng;
  info->width = static_cast<int>(w);
  info->height = static_cast<int>(h);
  const uint32_t colour = bytes::Byte(b, 25);
  info->alpha = (colour & 4) != 0;
  for (size_t at = 33; !info->alpha && bytes::Has(b, at, 8);) {
    const uint32_t length = Be32(b, at);
    const std::string_view type = b.substr(at + 4, 4);
    if (type == "IDAT" || type == "IEND" || length > 0x7fffffff) break;
    if (type == "tRNS") info->alpha = true;
    at += 12 + static_cast<size_t>(length);
  }
  return true;
}

bool DecodePng(std::string_view bytes, const DecodeLimits& limits, ImageBuffer* out,
               std::string* error) {
  PngSession s;
  std::memset(&s, 0, sizeof s);
  s.data = reinterpret_cast<const unsigned char*>(bytes.data());
  s.size = bytes.size();
  uint32_t width = 0, height = 0;
  int channels = 0;
  const uint32_t max_side = static_cast<uint32_t>(limits.max_side);
  bool ok = PngStart(&s, max_side, &width, &height, &channels);
  if (ok && (channels != 3 && channels != 4)) {
    std::snprintf(s.message, sizeof s.message, "unexpected %d channels", channels);
    ok = false;
  }
  if (ok && !AllocateImage(out, static_cast<int>(width), static_cast<int>(height), channels == 4,
                           limits)) {
    std::snprintf(s.message, sizeof s.message, "too large: %u x %u", width, height);
    ok = false;
  }
  if (ok) {
    std::vector<uint8_t> rgba;
    if (channels == 4) rgba.resize(static_cast<size_t>(width) * height * 4);
    std::vector<png_bytep> rows(height);
    for (uint32_t y = 0; y < height; ++y) {
      rows[y] = channels == 4 ? rgba.data() + static_cast<size_t>(y) * width * 4
                              : out->Row(static_cast<int>(y));
    }
    ok = PngReadRows(&s, rows.data());
    if (ok && channels == 4) {
      for (uint32_t y = 0; y < height; ++y) SplitRgbaRow(rows[y], out, static_cast<int>(y));
    }
  }
  if (s.png) png_destroy_read_struct(&s.png, s.info ? &s.info : nullptr, nullptr);
  if (!ok) {
    *error = std::string("PNG: ") + (s.message[0] ? s.message : "cannot start the reader");
    *out = ImageBuffer();
  }
  return ok;
}

}  // namespace folio::decoders
