// The GIF decoder (giflib): every frame composited.
#include <utility>

#include "decoder_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return folio::FuzzDecoder(
      data, size, folio::decoders::ReadGifInfo,
      [](std::string_view bytes, const folio::DecodeLimits& limits, folio::ImageBuffer* image,
         std::string* error) {
        folio::Animation animation;
        // On success the last composited frame becomes the picture whose size and pixel count
        // FuzzDecoder checks.
        if (folio::decoders::DecodeGifFrames(bytes, limits.max_frames, limits, &animation, error))
          *image = std::move(animation.frames.back().image);
      });
}
