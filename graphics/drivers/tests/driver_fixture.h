// Common set-up of the driver tests: a fresh kernel with every driver bound,
// a fixed clock, the fatal stop turned into an exception, the kernel's
// message lines on a file the test reads back, and helpers that drive a
// driver entry with packets directly.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/drivers/drivers.h"
#include "graphics/drivers/system_interface.h"
#include "graphics/kernel/driver_protocol.h"
#include "graphics/kernel/kernel.h"
#include "graphics/kernel/kernel_testing.h"
#include "runtime/messages/messag.h"
#include "runtime/system/unit_files.h"
#include "runtime/system/units.h"
#include "testing/temp_dir.h"

namespace dvtest {

// The error code of a fatal kernel error, thrown by the fatal stop.
struct Fatal {
  int code;
};

inline constexpr int kReportUnit = 77;
// 2026-12-13 01:02:03 UTC, a Sunday.
inline constexpr std::time_t kClock = 1797123723;

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::int32_t R(float v) { return std::bit_cast<std::int32_t>(v); }

class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    gk::ResetForTests();
    dv::ResetForTests();
    dv::BindDrivers();
    dv::sys::SetClockHook([] { return kClock; });
    gk::SetFatalStop([](int code) { throw Fatal{code}; });
    report_ = dir_.file("report.txt");
    rt::UnitOpen spec;
    spec.file = report_;
    ASSERT_EQ(rt::OpenUnit(kReportUnit, spec), rt::kIoOk);
    int in = 5, out = kReportUnit;
    BRUNIT(1, in, out);
  }
  void TearDown() override {
    if (HasFailure()) std::fprintf(stderr, "kernel lines:\n%s\n", Report().c_str());
    gk::ResetForTests();
    dv::ResetForTests();
    int in = 5, out = 6;
    BRUNIT(1, in, out);
    rt::units::ResetForTests();
  }

  std::string Report() {
    rt::FlushUnit(kReportUnit);
    return ReadFile(report_);
  }

  // ---- Packets sent to an entry directly ----

  // Control FUNCTION (64-74) with packet words 1.. from WORDS.
  static void Control(gk::DriverEntry entry, int function, std::initializer_list<int> words = {}, int param = 0) {
    gk::ControlPacket& c = gk::Control();
    c.w[0] = 256 * param + function;
    int i = 1;
    for (int w : words) c.w[i++] = w;
    entry(gk::kCallControl);
  }
  // Opens ENTRY as device TYPE, variant VARIANT, with integer options 1-10.
  static void OpenEntry(gk::DriverEntry entry, int type, int variant, std::initializer_list<int> options = {},
                        int charset = 2) {
    gk::ControlPacket& c = gk::Control();
    c = gk::ControlPacket{};
    c.w[0] = 16 * 256 + 64;
    c.w[1] = variant;
    c.w[3] = type * 256 + charset;
    int i = 7;
    for (int o : options) c.w[i++] = o;
    entry(gk::kCallOpen);
    entry(gk::kCallControl);
  }
  static int Status(gk::DriverEntry entry) {
    gk::Control().w[1] = 0;
    Control(entry, 67, {0}, 1);
    return gk::Control().w[1];
  }
  // Order word WORD with integer data.
  static void Order(gk::DriverEntry entry, int word, std::initializer_list<std::int32_t> data = {}) {
    gk::OrderPacket& o = gk::Order();
    o.w[gk::kOrderStatus] = 0;
    o.w[gk::kOrderCount] = static_cast<int>(data.size()) + 1;
    o.w[gk::kOrderWord] = word;
    int i = gk::kOrderData;
    for (std::int32_t d : data) o.w[i++] = d;
    entry(gk::kCallOrder);
  }
  static void OrderVec(gk::DriverEntry entry, int word, const std::vector<std::int32_t>& data) {
    gk::OrderPacket& o = gk::Order();
    o.w[gk::kOrderStatus] = 0;
    o.w[gk::kOrderCount] = static_cast<int>(data.size()) + 1;
    o.w[gk::kOrderWord] = word;
    for (size_t i = 0; i < data.size(); ++i) o.w[gk::kOrderData + static_cast<int>(i)] = data[i];
    entry(gk::kCallOrder);
  }
  static void Point(gk::DriverEntry entry, int cls, float x, float y) {
    Order(entry, 5 + 16 * cls, {R(x), R(y), R(0)});
  }
  static void Box(gk::DriverEntry entry, int cls, float w, float c) {
    Order(entry, 4 + 16 * cls + 256 * 6, {R(w), R(c), R(w), R(c), R(1), R(0.5f)});
  }
  // A text order of TEXT (two characters per word).
  static void TextOrder(gk::DriverEntry entry, const std::string& text) {
    std::vector<std::int32_t> words((text.size() + 1) / 2, 0);
    for (size_t i = 0; i < text.size(); ++i) {
      const int c = static_cast<unsigned char>(text[i]);
      words[i / 2] |= i % 2 == 0 ? c << 8 : c;
    }
    OrderVec(entry, 7 + 16 + 256 * static_cast<int>(text.size()), words);
  }

  // A file opened through the system interface; its handle.
  int OpenFile(const std::string& name) {
    std::vector<std::int32_t> packed(name.begin(), name.end());
    return VXSOPN(packed.data(), static_cast<int>(packed.size()));
  }

  vtest::TempDir dir_{"dv"};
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

}  // namespace dvtest
