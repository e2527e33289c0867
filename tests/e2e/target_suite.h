// A GoogleTest fixture whose whole suite shares one target.exe: a Wine process
// start is slow where Wine's 32-bit side is emulated, and the tests of one suite
// do not disturb each other.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "e2e_support.h"

namespace e2e {

class TargetSuite : public ::testing::Test {
 public:
  // The target logs into a work folder named after the suite.
  static void SetUpTestSuite() {
    target_ = std::make_unique<Target>();
    const auto* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
    if (!target_->Start(FreshWorkFolder(suite ? suite->name() : "TargetSuite"))) target_.reset();
  }
  static void TearDownTestSuite() {
    if (!target_) return;
    target_->process().PostCloseToWindows();
    EXPECT_TRUE(target_->process().WaitExit(ExitTimeoutMs())) << "target.exe did not end on WM_CLOSE";
    target_.reset();
  }

 protected:
  void SetUp() override { ASSERT_TRUE(target_) << "target.exe did not come up"; }

  inline static std::unique_ptr<Target> target_;
};

}  // namespace e2e
