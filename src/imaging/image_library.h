// The imaging library: pictures decoded from memory or from a file into an
// ImageBuffer, their size and alpha read from the header alone, every frame
// of a GIF for an animation, and metafiles rendered at the size asked for.
//
// Bytes may come from anywhere (a package entry, a disk file). Bad input of
// any kind gives "no image" (an empty optional and, when asked, a short
// reason), never a crash, and nothing is allocated beyond DecodeLimits.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/image_buffer.h"
#include "imaging/image_format.h"

namespace folio {

struct ImageInfo {
  ImageFormat format = ImageFormat::kUnknown;
  int width = 0;   // natural size in pixels (metafiles: at 96 dots per inch)
  int height = 0;
  bool alpha = false;  // a decode gives an alpha plane
};

struct DecodeOptions {
  // 1, 2, 4 or 8: the picture is decoded at 1/reduction of its size, rounded
  // up (JPEG by scaling the DCT, the other formats by reducing a full decode).
  int reduction = 1;
  DecodeLimits limits;
};

// Format, size and alpha from the header, without decoding the pixels.
std::optional<ImageInfo> ReadImageInfo(std::string_view bytes);
// The same for a file, reading only as much of it as the header needs.
std::optional<ImageInfo> ReadImageInfoFile(const std::string& path);

// The picture at 1/reduction of its natural size. A metafile is rendered at
// its natural size (reduced); an animated GIF gives its first frame; an icon
// its largest image.
std::optional<ImageBuffer> DecodeImage(std::string_view bytes, const DecodeOptions& options = {},
                                       std::string* error = nullptr);
std::optional<ImageBuffer> DecodeImageFile(const std::string& path,
                                           const DecodeOptions& options = {},
                                           std::string* error = nullptr);

// Every frame of a GIF, each composited on the full canvas as it is shown
// (disposal of the previous frame applied, transparent pixels alpha 0).
struct AnimationFrame {
  ImageBuffer image;  // canvas size, always with alpha
  int delay_ms = 0;   // as stored (hundredths of a second × 10); 0 when none
};
struct Animation {
  int width = 0;
  int height = 0;
  // As the looping extension stores it: 0 forever, n repeats after the first
  // pass; -1 without the extension (one pass).
  int loop_count = -1;
  std::vector<AnimationFrame> frames;
};
// Fails for anything but a GIF with at least one frame. A damaged frame ends
// the animation with the frames before it.
std::optional<Animation> DecodeAnimation(std::string_view bytes, const DecodeLimits& limits = {},
                                         std::string* error = nullptr);

// A WMF or EMF drawn into a width × height picture with alpha (transparent
// where nothing is drawn), the drawing scaled to fill it; -1 for either side
// takes the natural size.
std::optional<ImageBuffer> RenderMetafile(std::string_view bytes, int width, int height,
                                          const DecodeLimits& limits = {},
                                          std::string* error = nullptr);

// Reads a whole file into memory; empty when it cannot be read or is larger
// than `max_bytes`.
std::optional<std::string> ReadImageBytes(const std::string& path,
                                          size_t max_bytes = size_t{512} << 20);

}  // namespace folio
