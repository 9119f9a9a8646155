// Test fixture of the geometry routines: the constant table filled, and the
// lines written on units and on the print unit captured.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "interface_files/geometry/geo_output.h"
#include "interface_files/geometry/geocon.h"
#include "interface_files/tests/print_capture.h"
#include "testing/message_capture.h"

class GeoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    geo::ResetForTests();
    GCON30();
    test_stub::ClearCaptured();
    old_ = rt::SetLineWriter([this](int unit, std::string_view line) {
      units_.push_back(unit);
      lines_.emplace_back(line);
    });
  }
  void TearDown() override { rt::SetLineWriter(old_); }
  bool Wrote(const std::string& text) const {
    for (const auto& l : lines_)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  bool Printed(const std::string& text) const {
    for (const auto& l : printed_.Lines())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  void Clear() {
    lines_.clear();
    units_.clear();
    test_stub::ClearCaptured();
  }
  std::vector<std::string> lines_;
  std::vector<int> units_;
  PrintCapture printed_;  // the print unit of error lines

 private:
  rt::LineWriter old_;
};
