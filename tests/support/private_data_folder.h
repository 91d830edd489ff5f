// Test programs keep the player's data folder (registry store, drive C:) in
// a private temporary folder of their own, given as $FOLIO_DATA_DIR, so that
// tests never touch the user's data. Removed when the program ends.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace folio::testing {

inline void UsePrivateDataFolder() {
  static std::string folder;
  if (!folder.empty()) return;
  const char* tmp = std::getenv("TMPDIR");
  std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/folio-test-data-XXXXXX";
  if (!::mkdtemp(templ.data())) return;
  folder = templ;
  ::setenv("FOLIO_DATA_DIR", folder.c_str(), 1);
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  });
}

}  // namespace folio::testing
