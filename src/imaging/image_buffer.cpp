/*
 * Size checks, allocation, block-average reduction and RGBA row splitting for ImageBuffer.
 * Decoders call FitsLimits or AllocateImage before filling rows, and the other two functions work
 * on buffers that are already sized.
 */
#include "imaging/image_buffer.h"

#include <algorithm>

namespace folio {

bool FitsLimits(int64_t width, int64_t height, const DecodeLimits& limits) {
  // The operands are 64-bit, so the product cannot overflow even for sides as large as max_side.
  return width > 0 && height > 0 && width <= limits.max_side && height <= limits.max_side &&
         width * height <= limits.max_pixels;
}

bool AllocateImage(ImageBuffer* image, int width, int height, bool with_alpha,
                   const DecodeLimits& limits) {
  if (!FitsLimits(width, height, limits)) return false;
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  image->width = width;
  image->height = height;
  image->rgb.assign(pixels * 3, 0);
  if (with_alpha) {
    image->alpha.assign(pixels, 255);
  } else {
    image->alpha.clear();
  }
  return true;
}

ImageBuffer ReduceImage(const ImageBuffer& image, int factor) {
  // A factor of 1 or less, or an empty picture, returns an unchanged copy.
  if (factor <= 1 || image.empty()) return image;
  ImageBuffer out;
  // The size is rounded up: a width of 10 at factor 4 gives 3 columns, and the last one averages
  // only 2 source columns.
  out.width = (image.width + factor - 1) / factor;
  out.height = (image.height + factor - 1) / factor;
  const size_t pixels = static_cast<size_t>(out.width) * out.height;
  out.rgb.resize(pixels * 3);
  if (image.HasAlpha()) out.alpha.resize(pixels);
  for (int oy = 0; oy < out.height; ++oy) {
    const int y0 = oy * factor, y1 = std::min(image.height, y0 + factor);
    for (int ox = 0; ox < out.width; ++ox) {
      const int x0 = ox * factor, x1 = std::min(image.width, x0 + factor);
      uint32_t sum[4] = {0, 0, 0, 0};
      for (int y = y0; y < y1; ++y) {
        const uint8_t* p = image.Row(y) + x0 * 3;
        for (int x = x0; x < x1; ++x, p += 3) {
          sum[0] += p[0];
          sum[1] += p[1];
          sum[2] += p[2];
        }
        if (image.HasAlpha()) {
          const uint8_t* a = image.AlphaRow(y);
          for (int x = x0; x < x1; ++x) sum[3] += a[x];
        }
      }
      // n counts only the pixels actually in the block, so edge blocks average fewer pixels rather
      // than padding.
      const uint32_t n = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
      uint8_t* q = out.Row(oy) + ox * 3;
      // Adding n / 2 rounds to the nearest value: a sum of 5 over n = 2 gives 3.
      for (int c = 0; c < 3; ++c) q[c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
      if (image.HasAlpha()) out.AlphaRow(oy)[ox] = static_cast<uint8_t>((sum[3] + n / 2) / n);
    }
  }
  return out;
}

void SplitRgbaRow(const uint8_t* rgba, ImageBuffer* image, int y) {
  uint8_t* rgb = image->Row(y);
  uint8_t* a = image->HasAlpha() ? image->AlphaRow(y) : nullptr;
  for (int x = 0; x < image->width; ++x, rgba += 4, rgb += 3) {
    rgb[0] = rgba[0];
    rgb[1] = rgba[1];
    rgb[2] = rgba[2];
    if (a) a[x] = rgba[3];
  }
}

}  // namespace folio
