// Test entry of the core tests: each test gets a fresh runtime.
#include <gtest/gtest.h>

#include "fresh_runtime.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  folio::testing::InstallFreshRuntimePerTest();
  return RUN_ALL_TESTS();
}
