// Common set-up of the display module's tests: a fresh kernel with every
// driver bound, messages captured, and the module started.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "graphics/display/display.h"
#include "graphics/display/display_internal.h"
#include "graphics/display/tests/headless_stack.h"
#include "graphics/drivers/drivers.h"
#include "graphics/drivers/screen/screen.h"
#include "graphics/kernel/kernel.h"
#include "graphics/kernel/kernel_testing.h"
#include "testing/message_capture.h"
#include "windowing/headless.h"
#include "windowing/window.h"

namespace dwtest {

// The error code of a fatal kernel error, thrown by the fatal stop.
struct Fatal {
  int code;
};

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_stub::ClearCaptured();
    dwtest::StartHeadlessStack();
    gk::SetFatalStop([](int code) { throw Fatal{code}; });
    int status = 0;
    DWINIT("VERGOL", "3.4-02", "KALIX PROG VERS DATE", 30, status);
    ASSERT_EQ(status, 0);
    test_stub::ClearCaptured();
  }
  void TearDown() override { dwtest::StopHeadlessStack(); }

  static dw::State& S() { return dw::S(); }
  static bool Said(const std::string& text) { return test_stub::Captured(text); }
  static int LastSeverity() {
    const auto& s = test_stub::CapturedSeverities();
    return s.empty() ? -1 : s.back();
  }
  static void Clear() { test_stub::ClearCaptured(); }

  // Creates a display and returns its status.
  static int Make(const std::string& type, const std::string& name) {
    int status = 0;
    DWNDIS(type, name, status);
    return status;
  }
};

}  // namespace dwtest
