// Helpers of the print tests: a fresh temporary folder, module state reset,
// captured screen lines and golden-file comparison with date and time
// masked.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "print/page_print.h"
#include "print/table_print.h"
#include "runtime/registry/jumvel.h"
#include "runtime/system/args.h"
#include "runtime/system/output.h"
#include "runtime/system/unit_files.h"
#include "runtime/system/units.h"
#include "testing/temp_dir.h"

namespace prt::test {

struct TempDir : vtest::TempDir {
  TempDir() : vtest::TempDir("print") {}
};

inline std::string ReadFile(const std::string& path) { return vtest::ReadWholeFile(path); }

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) nl = text.size();
    lines.push_back(text.substr(pos, nl - pos));
    pos = nl + 1;
  }
  return lines;
}

// Dates (27-AUG-2004) and times (hh:mm:ss, or hh:mm after a date) masked.
inline std::string MaskDateTime(std::string text) {
  text = std::regex_replace(text, std::regex(R"(\d\d-[A-Z]{3}-\d{4})"), "DD-MMM-YYYY");
  text = std::regex_replace(text, std::regex(R"(\d\d:\d\d:\d\d)"), "hh:mm:ss");
  text = std::regex_replace(text, std::regex(R"(DD-MMM-YYYY \d\d:\d\d)"), "DD-MMM-YYYY hh:mm");
  return text;
}

inline std::string GoldenPath(const std::string& name) {
  return (std::filesystem::path(VERGOL_SOURCE_DIR) / "print/tests/golden" / name).string();
}

// Compares TEXT (masked) with the golden file NAME; with the environment
// variable VERGOL_UPDATE_GOLDEN set, writes the golden file instead.
inline void ExpectGolden(const std::string& name, const std::string& text) {
  const std::string masked = MaskDateTime(text);
  const std::string path = GoldenPath(name);
  if (std::getenv("VERGOL_UPDATE_GOLDEN")) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << masked;
    return;
  }
  const std::string golden = ReadFile(path);
  ASSERT_FALSE(golden.empty()) << "no golden file " << path;
  const auto got = Lines(masked);
  const auto want = Lines(golden);
  for (size_t i = 0; i < std::min(got.size(), want.size()); ++i) {
    ASSERT_EQ(got[i], want[i]) << name << " line " << i + 1;
  }
  EXPECT_EQ(got.size(), want.size()) << name;
  EXPECT_EQ(masked, golden) << name;
}

// The print modules of a report test: their state cleared, and started with
// the program's identity on a print file (unit 21), the screen (unit 6,
// when SCREEN takes its lines) and a separated-values file (unit 22).
inline void ResetReportPrint() {
  rt::bresko::ResetForTests();
  rt::args::ResetForTests();
  prt::tabris::ResetForTests();
  prt::tabrix::ResetForTests();
}
inline void StartReportPrint(ScreenLineHook screen = {}) {
  ResetReportPrint();
  const bool on_screen = static_cast<bool>(screen);
  if (on_screen) SetScreenLineHook(std::move(screen));
  INIPRT();
  int st = 0, dev = 0;
  PTINIT(40, st);
  PTPRID("KALIX", "VERGOL", "Postprocessor for stochastic fatigue", "3.4-02", "", "", " 8-OCT-2009", 0, {}, st);
  PTDDEV("FILE", 21, 0, dev, st);
  if (on_screen) PTDDEV("SCREEN", 6, 1, dev, st);
  PTDDEV("CSVFILE", 22, 2, dev, st);
}
// The devices closed and the state cleared.
inline void EndReportPrint() {
  int st = 0;
  PTCLDV(1, 0, st);
  ResetReportPrint();
}

// Module state of the print modules and their services cleared around each
// test; screen lines are captured.
class PrintTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override {
    Reset();
    if (!old_cwd_.empty()) std::filesystem::current_path(old_cwd_);
  }
  void Reset() {
    rt::units::ResetForTests();
    rt::bresko::ResetForTests();
    rt::args::ResetForTests();
    rt::jumvel::ResetForTests();
    rt::OutputResetForTests();
    prt::tabris::ResetForTests();
    prt::tabrix::ResetForTests();
    prt::SetScreenLineHook([this](std::string_view line) { screen_.emplace_back(line); });
  }
  // Runs in the temporary folder (restored at the end of the test).
  void EnterTempDir() {
    old_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(tmp_.dir());
  }

  TempDir tmp_;
  std::vector<std::string> screen_;
  std::filesystem::path old_cwd_;
};

}  // namespace prt::test
