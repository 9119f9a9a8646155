// Helpers of the toolkit tests: a fresh temporary folder, whole files, the
// toolkit's printed lines captured.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dhs/dhs.h"
#include "interface_files/geometry/geo_output.h"
#include "interface_files/tests/kif_fixture.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "print/page_print.h"
#include "runtime/system/units.h"
#include "testing/message_capture.h"
#include "testing/temp_dir.h"

namespace kif::test {

struct TempDir : vtest::TempDir {
  TempDir() : vtest::TempDir("kif") {}
};

// Starts the data handling system and the toolkit with one MD-file unit
// (12): its log on unit 66 and the print output (where it logs failed
// opens) on unit 67, files of DIR. IERR the toolkit's start-up status, or
// the status of a unit that could not be opened.
inline void StartToolkit(const vtest::TempDir& dir, int& ierr) {
  dhs::ResetForTests();
  rt::UnitOpen o;
  o.file = dir.file("dhs.out");
  ierr = rt::OpenUnit(66, o);
  if (ierr != 0) return;
  o.file = dir.file("print.lis");
  ierr = rt::OpenUnit(67, o);
  if (ierr != 0) return;
  prt::tabris::ResetForTests();
  INIPRT();
  INIUNI(67);
  int ncda = 10, cd[2] = {10, 11}, md[1] = {12};
  KIFTOL(66, -1, ncda, cd, 1, md, ierr);
}
// Closes the files of the toolkit and clears what StartToolkit started.
inline void StopToolkit() {
  int ierr = 0;
  CLOS73(0, ierr);
  MACL02(0);
  dhs::ResetForTests();
  prt::tabris::ResetForTests();
}

// Writes M as the direct-access file NAME.KIN of DIR and opens it as the
// input file with its first superelement selected; false when that fails.
inline bool OpenKin(const vtest::TempDir& dir, const std::string& name, const fixture::Model& m) {
  if (!fixture::WriteFile(dir.file(name + ".KIN"), fixture::KinBytes(m))) return false;
  std::string st = "READ   ";
  OPEN73(1, dir.dir(), name, ".KIN", FText(st));
  if (FTrim(st) != "RESULTS") return false;
  int isup = 0, ierr = 0;
  CSEL73(isup, ierr);
  return ierr == 0;
}

// The record of GROUP with the references REFS as the toolkit reads it (at
// most 400 words); a failed read fails the test.
inline std::vector<float> ReadRecord(const std::string& group, std::vector<int> refs) {
  std::vector<float> buf(400);
  int nw = 0, ierr = 0;
  GRES73(group, nw, refs.data(), static_cast<int>(refs.size()), buf.data(), 400, ierr);
  EXPECT_EQ(ierr, 0) << group;
  buf.resize(static_cast<size_t>(ierr == 0 ? std::max(nw, 0) : 0));
  return buf;
}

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

// The toolkit started for each test (StartToolkit), the units and the
// captured messages cleared around it.
class StartedToolkitTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    rt::units::ResetForTests();
    test_stub::ClearCaptured();
    int ierr = 9;
    StartToolkit(dir_, ierr);
    ASSERT_EQ(ierr, 0);
  }
  void TearDown() override {
    StopToolkit();
    rt::units::ResetForTests();
    ToolkitTest::TearDown();
  }
};

}  // namespace kif::test
