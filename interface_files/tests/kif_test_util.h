// Helpers of the toolkit tests: a fresh temporary folder, whole files, the
// toolkit's printed lines captured.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "interface_files/geometry/geo_output.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "runtime/system/units.h"
#include "testing/temp_dir.h"

namespace kif::test {

struct TempDir : vtest::TempDir {
  TempDir() : vtest::TempDir("kif") {}
};

inline std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Opens UNIT on PATH for a sequential form ("F" formatted, "U" unformatted).
inline int OpenSeq(int unit, const std::string& path, bool formatted, bool create) {
  rt::UnitOpen o;
  o.file = path;
  o.status = create ? rt::UnitStatus::kUnknown : rt::UnitStatus::kOld;
  o.form = formatted ? rt::UnitForm::kFormatted : rt::UnitForm::kUnformatted;
  return rt::OpenUnit(unit, o);
}

// Resets the toolkit and captures its printed lines.
class ToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kif::ResetForTests();
    old_ = rt::SetLineWriter([this](int, std::string_view line) { lines_.emplace_back(line); });
  }
  void TearDown() override {
    rt::SetLineWriter(old_);
    for (int u : {61, 62, 63, 64}) rt::CloseUnit(u);
    kif::ResetForTests();
  }
  bool Printed(const std::string& text) const {
    for (const auto& l : lines_)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines_;
  TempDir dir_;

 private:
  rt::LineWriter old_;
};

}  // namespace kif::test
