// Helpers of the unit tests: a fresh temporary folder and whole-file access.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "runtime/system/bresko_units.h"
#include "runtime/system/units.h"

namespace rt::test {

// A fresh folder below VERGOL_TEST_TMP (or the system's temporary folder),
// removed with everything in it at the end of the test.
class UnitsTempDir {
 public:
  UnitsTempDir() {
    const char* base = std::getenv("VERGOL_TEST_TMP");
    std::filesystem::path root = base && *base ? base : std::filesystem::temp_directory_path().string();
    std::filesystem::create_directories(root);
    std::string templ = (root / "units-XXXXXX").string();
    if (!::mkdtemp(templ.data())) ADD_FAILURE() << "mkdtemp failed";
    path_ = templ;
  }
  ~UnitsTempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // The folder with a trailing "/", ready to be joined with a name.
  std::string dir() const { return path_.string() + "/"; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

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
