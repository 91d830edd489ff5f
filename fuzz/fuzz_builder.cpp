// Builds a publication model from arbitrary script bytes, as a tray
// application in a debug run so that every branch (tray menu, embedded-file
// map) is reachable.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/byte_stream.h"
#include "publication/builder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  folio::MemoryByteStream stream(bytes);
  folio::BuildOptions options;
  options.publication_kind = 2;
  options.debug_run = true;
  folio::PublicationModel model;
  std::string error;
  folio::BuildPublication(stream, size, options, &model, &error);
  return 0;
}
