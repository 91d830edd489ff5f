// Opens a package from the fuzz bytes and reads every entry every way.
#include <cstddef>
#include <cstdint>
#include <string>

#include "package/package.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  // Each input is opened twice, once with switching off and once with it on.
  for (bool switching : {false, true}) {
    folio::Package p;
    folio::Package::OpenOptions options;
    options.switching = switching;
    // A non-zero code means the open failed; the other setting is still tried.
    if (p.OpenMemory(bytes, "fuzz.pkg", options) != 0) continue;
    (void)p.Settings().DebugMode();
    for (const folio::PackageEntry& e : p.Entries()) {
      folio::ReadResult r = p.ReadEntry(e);
      // A read reported as successful must return exactly the entry's DataSize bytes.
      if (r.code == 0 && r.data.size() != e.DataSize()) __builtin_trap();
      folio::StreamResult st = p.OpenEntryStream(e);
      if (st.code == 0) {
        char buf[333];
        try {
          // Reads until Read returns 0; a StreamError also ends the read.
          while (st.stream->Read(buf, sizeof buf) != 0) {
          }
        } catch (const folio::StreamError&) {
        }
      }
      char part[64];
      int64_t n = p.ReadPart(e.name, 3, part, sizeof part);
      // ReadPart must never report more bytes than the 64-byte buffer holds.
      if (n > static_cast<int64_t>(sizeof part)) __builtin_trap();
      p.FindEntry(e.name);
      p.ResolveBareName(folio::EntryFileNamePart(e.name));
      (void)folio::SafeFileNamePart(e.name);
    }
  }
  return 0;
}
