/*
 * Decodes each frame picture and lays the frames side by side in equal slots of one RGBA buffer.
 * It then encodes that buffer as a PNG appended after a cartoon header. BuildCartoon first reads
 * every picture to find the largest width and height, which fix the slot size. It then checks the
 * whole strip against the decode limits before allocating it. WritePng streams libpng's output
 * through AppendBytes into the same string that already holds the header, so the header bytes come
 * first and the PNG follows.
 */
#include "cartoon_build.h"

#include <png.h>

#include <algorithm>
#include <stdexcept>

#include "imaging/cartoon_file.h"
#include "imaging/image_buffer.h"
#include "imaging/image_library.h"

namespace folio {

namespace {

// libpng write callback: the io pointer is the std::string given to png_set_write_fn, and each
// encoded chunk is appended to it in the order libpng produces it.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

// RGBA rows as a PNG; false when libpng fails. Kept free of C++ objects with
// destructors between setjmp and longjmp.
bool WritePng(const std::vector<uint8_t>& rgba, int width, int height, std::string* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // On a libpng error, control comes back here through longjmp, so both structs are destroyed and
  // the caller sees false.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, AppendBytes, nullptr);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(rgba.data() + size_t(y) * size_t(width) * 4));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string BuildCartoon(const std::vector<std::string>& frame_paths) {
  // The upper bound matches the uint16_t frame count written into the header below.
  if (frame_paths.empty() || frame_paths.size() > 65535)
    throw std::runtime_error("a cartoon needs 1 to 65535 frames");
  std::vector<ImageBuffer> frames;
  int slot_w = 0, slot_h = 0;
  for (const std::string& path : frame_paths) {
    std::optional<ImageBuffer> image = DecodeImageFile(path);
    if (!image || image->empty()) throw std::runtime_error("cannot read the picture " + path);
    slot_w = std::max(slot_w, image->width);
    slot_h = std::max(slot_h, image->height);
    frames.push_back(std::move(*image));
  }
  // Computed in 64 bits so the product cannot overflow before FitsLimits sees it; for example, 3
  // frames with the widest at 40 give 120.
  const int64_t width = int64_t{slot_w} * int64_t(frames.size());
  if (!FitsLimits(width, slot_h, DecodeLimits{}))
    throw std::runtime_error("the frames together are too large");
  // Zero-filled, so the part of a slot that a smaller frame does not cover stays transparent black
  // (alpha 0).
  std::vector<uint8_t> rgba(size_t(width) * size_t(slot_h) * 4, 0);
  for (size_t i = 0; i < frames.size(); ++i) {
    const ImageBuffer& f = frames[i];
    for (int y = 0; y < f.height; ++y) {
      // Frame i starts at column i * slot_w; for example, slot_w 40, width 120, frame 2, row 5
      // gives (5 * 120 + 80) * 4 = 2720.
      uint8_t* dst = rgba.data() + (size_t(y) * size_t(width) + i * size_t(slot_w)) * 4;
      const uint8_t* src = f.Row(y);
      for (int x = 0; x < f.width; ++x) {
        // Source rows hold 3 bytes per pixel; alpha comes from the separate alpha row, or is
        // opaque 255 when the frame has none.
        dst[x * 4 + 0] = src[x * 3 + 0];
        dst[x * 4 + 1] = src[x * 3 + 1];
        dst[x * 4 + 2] = src[x * 3 + 2];
        dst[x * 4 + 3] = f.HasAlpha() ? f.AlphaRow(y)[x] : 255;
      }
    }
  }
  std::string out = CartoonHeaderBytes(static_cast<uint16_t>(frames.size()));
  if (!WritePng(rgba, int(width), slot_h, &out)) throw std::runtime_error("cannot write the PNG strip");
  return out;
}

}  // namespace folio
