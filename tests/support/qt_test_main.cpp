// Test entry of the user-interface tests: one QApplication (offscreen unless a
// platform is chosen) exists before any test or fixture member is built, so a
// single test can run on its own, as CTest runs them.
#include <gtest/gtest.h>

#include "qt_app.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  folio::testing::EnsureApp();
  return RUN_ALL_TESTS();
}
