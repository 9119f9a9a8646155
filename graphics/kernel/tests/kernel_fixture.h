// Common set-up of the kernel tests: a fresh kernel with the recording test
// driver bound, the fatal stop turned into an exception, and the program's
// output unit on a file the test reads back.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "graphics/kernel/kernel.h"
#include "graphics/kernel/kernel_testing.h"
#include "graphics/kernel/tests/test_driver.h"
#include "runtime/system/unit_files.h"
#include "runtime/system/units.h"
#include "testing/temp_dir.h"

namespace gktest {

// The error code of a fatal kernel error, thrown by the fatal stop.
struct Fatal {
  int code;
};

inline constexpr int kReportUnit = 77;

class KernelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gk::ResetForTests();
    BindTestDriver();
    gk::SetFatalStop([](int code) { throw Fatal{code}; });
    report_ = dir_.file("report.txt");
    rt::UnitOpen spec;
    spec.file = report_;
    spec.status = rt::UnitStatus::kUnknown;
    ASSERT_EQ(rt::OpenUnit(kReportUnit, spec), rt::kIoOk);
    int in = 5, out = kReportUnit;
    BRUNIT(1, in, out);
  }
  void TearDown() override {
    gk::ResetForTests();
    int in = 5, out = 6;
    BRUNIT(1, in, out);
    rt::CloseUnit(kReportUnit);
  }

  // Lines written on the output unit so far.
  std::vector<std::string> Report() {
    rt::FlushUnit(kReportUnit);
    std::ifstream in(report_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  bool Reported(const std::string& text) {
    for (const std::string& l : Report()) {
      if (l.find(text) != std::string::npos) return true;
    }
    return false;
  }

  // Opens the test device (number 2) with the given answers.
  void Open(int caps = 0, int caps2 = 0, int device_class = 0) {
    TestAnswers().caps = caps;
    TestAnswers().caps2 = caps2;
    TestAnswers().device_class = device_class;
    NITDEV(kTestType);
  }
  // Listing lines from FROM on.
  std::vector<std::string> Since(size_t from) const {
    return std::vector<std::string>(Listing().begin() + static_cast<std::ptrdiff_t>(from), Listing().end());
  }

  vtest::TempDir dir_{"gk"};
  std::string report_;
};

// The code of the fatal error F throws, 0 when none.
template <typename F>
int FatalCode(F f) {
  try {
    f();
  } catch (const Fatal& e) {
    return e.code;
  }
  return 0;
}

}  // namespace gktest
