// X11Test: the fixture of the tests that need an X server. Each test suite
// starts its own Xvfb before its first test and ends it after its last, so
// the tests never touch the user's display.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "tests/x11/xvfb_server.h"

namespace orlo::test {

class X11Test : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        server_ = std::make_unique<XvfbServer>();
        startError_ = server_->start();
    }
    static void TearDownTestSuite() { server_.reset(); }
    void SetUp() override { ASSERT_FALSE(startError_.has_value()) << *startError_; }

    static const std::string& display() { return server_->display(); }

  private:
    static inline std::unique_ptr<XvfbServer> server_;
    static inline std::optional<std::string> startError_;
};

}  // namespace orlo::test
