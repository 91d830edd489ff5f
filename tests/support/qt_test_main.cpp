// Test entry of the user-interface tests: one QApplication (offscreen unless a
// platform is chosen) exists before any test or fixture member is built, so a
// single test can run on its own, as CTest runs them. Each test gets a fresh
// runtime.
#include <gtest/gtest.h>

#include "fresh_runtime.h"
#include "private_data_folder.h"
#include "qt_app.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  folio::testing::UsePrivateDataFolder();
  folio::testing::EnsureApp();
  folio::testing::InstallFreshRuntimePerTest();
  return RUN_ALL_TESTS();
}
