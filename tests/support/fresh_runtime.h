// Every test runs against a runtime of its own: made before the test's
// fixture is set up, installed, and dropped after it is torn down, so that
// nothing one test leaves in variables, handlers or services reaches the
// next.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "actions/runtime.h"

namespace folio::testing {

class FreshRuntimePerTest : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override {
    rt_ = std::make_unique<Runtime>();
    Runtime::Install(rt_.get());
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    Runtime::Install(nullptr);
    rt_.reset();
  }

 private:
  std::unique_ptr<Runtime> rt_;
};

inline void InstallFreshRuntimePerTest() {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshRuntimePerTest);
}

}  // namespace folio::testing
