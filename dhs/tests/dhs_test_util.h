// Test helpers of the data handling system: a fresh temporary folder, the
// DHS print unit captured in a file, and a DHS opened with small sizes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dhs/dhs.h"
#include "print/page_print.h"
#include "runtime/system/units.h"
#include "testing/message_capture.h"
#include "testing/temp_dir.h"

namespace dhs::test {

inline DhsInt Get(const char* name) {
  DhsInt v = 0;
  IDHS00(name, v, 2);
  return v;
}
inline void Set(const char* name, DhsInt v) { IDHS00(name, v, 1); }

class DhsTest : public ::testing::Test {
 protected:
  static constexpr int kPrintUnit = 77;  // the DHS print unit IW
  static constexpr int kPageUnit = 78;   // the unit of the low-level print module

  void SetUp() override {
    tmp_ = std::make_unique<vtest::TempDir>("dhs");
    dir_ = tmp_->path();
    dhs::ResetForTests();
    rt::units::ResetForTests();
    test_stub::ClearCaptured();
    rt::UnitOpen spec;
    spec.file = (dir_ / "dhs.out").string();
    spec.status = rt::UnitStatus::kUnknown;
    ASSERT_EQ(rt::OpenUnit(kPrintUnit, spec), 0);
    Set("IW", kPrintUnit);
    prt::tabris::ResetForTests();
    INIPRT();
    spec.file = (dir_ / "print.lis").string();
    ASSERT_EQ(rt::OpenUnit(kPageUnit, spec), 0);
    INIUNI(kPageUnit);
  }

  void TearDown() override {
    MACL02(0);
    dhs::ResetForTests();
    prt::tabris::ResetForTests();
    rt::units::ResetForTests();
    tmp_.reset();
  }

  // The lines written through the page-controlled line writer of the print module.
  std::vector<std::string> PrintedLines() {
    rt::FlushUnit(kPageUnit);
    std::ifstream in(dir_ / "print.lis");
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }

  // A line written through the page-controlled line writer of the print module.
  bool Wrote(const std::string& text) {
    for (const std::string& l : PrintedLines())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Everything written on the DHS print unit so far.
  std::string Output() {
    rt::FlushUnit(kPrintUnit);
    std::ifstream in(dir_ / "dhs.out");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  // Opens the DHS with NMDF MD-file slots for MAOP02, NCDA CD-arrays on
  // scratch master and CD files, block size NWR and work area LENGT.
  void Open(DhsInt nmdf = 2, DhsInt ncda = 10, DhsInt nwr = 64, DhsInt lengt = 40000, DhsInt md_unit = 0) {
    Set("LENGT", lengt);
    DhsInt nsf = 0, n = nwr;
    std::vector<DhsInt> mnws(static_cast<size_t>(nmdf), 1), mmdfu(static_cast<size_t>(nmdf), 0);
    for (DhsInt i = 0; i < nmdf && md_unit > 0; ++i) mmdfu[static_cast<size_t>(i)] = md_unit + i;
    DhsInt mcdfu[2] = {31, 32};
    OPEN00(ncda, nmdf, nsf, n, nullptr, mnws.data(), mcdfu, mmdfu.data(), nullptr);
    ASSERT_EQ(Get("IERR"), 0) << Output();
  }

  // Opens MD-file IFILE on PATH with STATUS; returns the status word after the call.
  std::string OpenFile(DhsInt ifile, const std::string& path, const std::string& status, DhsInt nws = 1) {
    FField st(8, status);
    MAOP02(ifile, nws, 40 + ifile, path, st.text());
    return st.str();
  }

  std::unique_ptr<vtest::TempDir> tmp_;
  std::filesystem::path dir_;
};

}  // namespace dhs::test
