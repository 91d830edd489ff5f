// Feeds arbitrary bytes to the registry store as its file, then reads it back,
// writes a value and serialises: a corrupt store must never crash the player.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "compat/registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    char tmpl[] = "/tmp/folio_fuzz_registry_XXXXXX";
    int fd = mkstemp(tmpl);
    if (fd >= 0) close(fd);
    return std::string(tmpl);
  }();
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  folio::compat::Registry reg(path);
  for (const std::string& key : reg.SubKeyNames(folio::compat::RegRoot::kCurrentUser, "")) {
    for (const std::string& name : reg.ValueNames(folio::compat::RegRoot::kCurrentUser, key)) {
      folio::compat::RegValue v;
      reg.ReadValue(folio::compat::RegRoot::kCurrentUser, key, name, &v);
    }
  }
  reg.WriteValue(folio::compat::RegRoot::kCurrentUser, "Software\\Fuzz", "Count",
                 folio::compat::RegValue::Dword(7));
  (void)reg.Serialize();
  std::remove((path + ".bad").c_str());
  return 0;
}
