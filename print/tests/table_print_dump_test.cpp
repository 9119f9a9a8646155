// The state dump and the stop on a descriptor number out of range.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "print/page_print.h"
#include "print/table_print.h"
#include "print/table_print_internal.h"
#include "print/tests/print_test_util.h"

namespace {

using prt::test::ExpectGolden;
using prt::test::Lines;
using prt::test::ReadFile;

// Starts both print modules with no tables or devices; tests that need contents call SmallState
// themselves.
class Dump : public prt::test::PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    INIPRT();
    int st = 0;
    PTINIT(40, st);
  }
  // Defines one table with two record lines and three fields, plus a file and a screen device. The
  // order matters: PTDTAB gives the table number t that the later calls use, the fields lie
  // between PTBREC and PTEREC, and PTETAB closes the table.
  void SmallState() {
    int st = 0, idev = 0, t = 0, ex = 0;
    PTPRID("KALIX", "VERGOL", "", "3.4-02", "", "", " 8-OCT-2009", 0, {}, st);
    PTDDEV("FILE", 21, 0, idev, st);
    PTDDEV("SCREEN", 6, 1, idev, st);
    PTDTAB("RUNS", 2, t, ex, st);
    PTTHDR(t, "Runs of the model", st);
    PTBREC(t, st);
    PTSLIN(t, 2, st);
    PTDFLD(t, 1, 1, "Run", "Name of the run", "A", st);
    PTDFLD(t, 1, 2, "Usage", "", "F", st);
    PTFWID(t, 1, 2, 8, 4, st);
    PTDFLD(t, 2, 1, "Count", "", "I", st);
    PTEREC(t, st);
    PTETAB(t, st);
  }
};

TEST_F(Dump, EmptyStateHasTheSummaryAndEmptySections) {
  // PTDUMP writes to the current directory, so the test moves to the temporary folder first;
  // TearDown moves back.
  EnterTempDir();
  PTDUMP();
  const auto lines = Lines(ReadFile("PTDUMP.DMP"));
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[2], " Number of tables                         :       0");
  EXPECT_EQ(lines[9], " Number of lines in text buffer           :       0");
  EXPECT_EQ(lines[12], " The following devices have been defined:");
  // With no text stored, the heading of the last section is also the last line of the dump.
  EXPECT_EQ(lines.back(), " The following text strings have been specified:");
}

TEST_F(Dump, ContentsOfASmallState) {
  SmallState();
  EnterTempDir();
  PTDUMP();
  std::string dump = ReadFile("PTDUMP.DMP");
  // The text lines are 1310 characters long: shown trimmed here.
  std::string trimmed;
  for (const auto& l : Lines(dump)) trimmed += std::string(FTrim(l)) + "\n";
  ExpectGolden("ptdump.DMP", trimmed);
}

TEST_F(Dump, AnExistingDumpIsKept) {
  EnterTempDir();
  PTDUMP();
  PTDUMP();
  PTDUMP();
  // Three dumps must leave three files. Only the names are checked, not which dump ended up under
  // which name.
  EXPECT_TRUE(std::filesystem::exists("PTDUMP.DMP"));
  EXPECT_TRUE(std::filesystem::exists("PTDUMP.DMP.1"));
  EXPECT_TRUE(std::filesystem::exists("PTDUMP.DMP.2"));
}

TEST_F(Dump, DescriptorOutOfRangeDumpsAndStops) {
  SmallState();
  const std::string report = tmp_.file("report.txt");
  auto run = [&] {
    // The directory changes only in the child process, so the parent reads the dump by its full
    // path below.
    std::filesystem::current_path(tmp_.dir());
    int ios = 0;
    BROPEN(30, "", report, "", "NEW", "FORMATTED", ios);
    int in = 5;
    int out = 30;
    BRUNIT(1, in, out);
    // Descriptor 0 lies below the valid range, and the call must not return.
    prt::tabrix::PTGFPR(1, 0, 4);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(1), "");
  const auto lines = Lines(ReadFile(report));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_NE(lines[1].find("SUBROUTINE: PTGFPR"), std::string::npos);
  EXPECT_NE(lines[2].find("Pointer to ITFLD is out of range           0"), std::string::npos) << lines[2];
  const std::string dump = ReadFile(tmp_.file("PTDUMP.DMP"));
  // The count of 1 is the table from SmallState, which shows that the dump was written with the
  // state still intact.
  EXPECT_NE(dump.find(" Number of tables                         :       1"), std::string::npos);
}

}  // namespace
