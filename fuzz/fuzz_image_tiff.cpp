// The TIFF decoder (libtiff's RGBA reader).
#include "decoder_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return folio::FuzzDecoder(data, size, folio::decoders::ReadTiffInfo, folio::decoders::DecodeTiff);
}
