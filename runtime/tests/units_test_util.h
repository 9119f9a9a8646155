// Helpers of the unit tests: a fresh temporary folder and whole-file access.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "runtime/system/unit_files.h"
#include "runtime/system/units.h"
#include "testing/temp_dir.h"

namespace rt::test {

struct UnitsTempDir : vtest::TempDir {
  UnitsTempDir() : vtest::TempDir("units") {}
};
using vtest::ReadWholeFile;
using vtest::WriteWholeFile;

// Units and module state cleared before and after each test.
class UnitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::units::ResetForTests();
    rt::bresko::ResetForTests();
  }
  void TearDown() override {
    rt::units::ResetForTests();
    rt::bresko::ResetForTests();
  }
  UnitsTempDir tmp_;
};

}  // namespace rt::test
