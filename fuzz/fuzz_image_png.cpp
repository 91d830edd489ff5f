// The PNG decoder (libpng).
#include "decoder_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // FuzzDecoder calls both functions on the same bytes and checks the result.
  return folio::FuzzDecoder(data, size, folio::decoders::ReadPngInfo, folio::decoders::DecodePng);
}
