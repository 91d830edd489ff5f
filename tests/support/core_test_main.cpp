// Test entry of the core tests: each test gets a fresh runtime; the data
// folder is a private one.
#include <gtest/gtest.h>

#include "fresh_runtime.h"
#include "private_data_folder.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  folio::testing::UsePrivateDataFolder();
  folio::testing::InstallFreshRuntimePerTest();
  return RUN_ALL_TESTS();
}
