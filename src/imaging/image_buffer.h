// A decoded picture as the imaging library hands it out: 8-bit RGB, rows top
// to bottom, with an optional 8-bit alpha plane; and the size checks every
// decoder makes before it allocates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace folio {

struct ImageBuffer {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;    // width * height * 3, R G B
  std::vector<uint8_t> alpha;  // width * height (255 opaque), or empty

  bool empty() const { return width <= 0 || height <= 0; }
  bool HasAlpha() const { return !alpha.empty(); }
  uint8_t* Row(int y) { return rgb.data() + static_cast<size_t>(y) * width * 3; }
  const uint8_t* Row(int y) const { return rgb.data() + static_cast<size_t>(y) * width * 3; }
  uint8_t* AlphaRow(int y) { return alpha.data() + static_cast<size_t>(y) * width; }
  const uint8_t* AlphaRow(int y) const { return alpha.data() + static_cast<size_t>(y) * width; }
};

// Stores a pixel whose colour was multiplied by its alpha (as cairo and
// libtiff's RGBA reader give it) as straight RGB.
inline void StoreUnpremultiplied(uint8_t* rgb, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  const auto straight = [a](uint32_t c) {
    if (a == 0 || a == 255) return static_cast<uint8_t>(c);
    const uint32_t v = (c * 255 + a / 2) / a;
    return static_cast<uint8_t>(v > 255 ? 255 : v);
  };
  rgb[0] = straight(r);
  rgb[1] = straight(g);
  rgb[2] = straight(b);
}

// What a decoder may allocate. A header claiming more fails before any
// allocation. The defaults fit a page of any screen many times over.
struct DecodeLimits {
  int max_side = 32767;
  int64_t max_pixels = int64_t{64} << 20;
  // Animations: every frame is kept composited at the full canvas size.
  int max_frames = 5000;
  int64_t max_animation_pixels = int64_t{128} << 20;
};

// True when a width × height picture is positive and within the limits.
bool FitsLimits(int64_t width, int64_t height, const DecodeLimits& limits);

// Sizes `image` (pixels zeroed, alpha 255 when asked) if the size fits the
// limits; false otherwise, with nothing allocated.
bool AllocateImage(ImageBuffer* image, int width, int height, bool with_alpha,
                   const DecodeLimits& limits);

// The picture reduced by `factor` (2, 4 or 8) by averaging factor × factor
// blocks; the size is rounded up, as a scaled JPEG decode rounds it.
ImageBuffer ReduceImage(const ImageBuffer& image, int factor);

// Copies an interleaved RGBA row into the RGB and alpha planes of row y.
void SplitRgbaRow(const uint8_t* rgba, ImageBuffer* image, int y);

}  // namespace folio
