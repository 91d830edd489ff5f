// The JPEG decoder (libjpeg-turbo), full size and DCT-scaled.
#include "decoder_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return folio::FuzzDecoder(
      data, size, folio::decoders::ReadJpegInfo,
      [size](std::string_view bytes, const folio::DecodeLimits& limits, folio::ImageBuffer* image,
             std::string* error) {
        folio::DecodeOptions options;
        options.limits = limits;
        options.reduction = size % 2 ? 1 : 4;  // full and DCT-scaled decodes
        folio::decoders::DecodeJpeg(bytes, options, image, error);
      });
}
