// WMF rendering (libwmf to SVG, librsvg), at a small fixed size.
#include "decoder_fuzz.h"
#include "imaging/image_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Inputs not recognised as WMF return early, so only metafiles reach the renderer.
  if (folio::RecognizeImage(bytes) != folio::ImageFormat::kWmf) return 0;
  // Rendering is always at 32 x 24, whatever size the header gives.
  return folio::FuzzDecoder(
      data, size, folio::decoders::ReadMetafileInfo,
      [](std::string_view b, const folio::DecodeLimits& limits, folio::ImageBuffer* image,
         std::string* error) { folio::decoders::RenderMetafileTo(b, 32, 24, limits, image, error); });
}
