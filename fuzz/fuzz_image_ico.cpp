// The ICO decoder (bitmaps with AND masks, PNG icons).
#include "decoder_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return folio::FuzzDecoder(data, size, folio::decoders::ReadIcoInfo, folio::decoders::DecodeIco);
}
