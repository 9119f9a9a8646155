// Devices, program identification and the status message table.
#include <gtest/gtest.h>

#include <string>

#include "print/page_print.h"
#include "print/table_print.h"
#include "print/table_print_internal.h"
#include "print/tests/print_test_util.h"

namespace {

// Starts the page module and then the table module, so that each test begins with no devices
// defined.
class Devices : public prt::test::PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    INIPRT();
    int st = -1;
    PTINIT(40, st);
    EXPECT_EQ(st, 0);
  }
};

TEST_F(Devices, DefineFindAndLimit) {
  int idev = 0, st = -1;
  PTDDEV("FILE", 21, 0, idev, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(idev, 1);
  PTDDEV("SCREEN", 6, 1, idev, st);
  EXPECT_EQ(idev, 2);
  // An existing name keeps its number whatever unit and type are passed.
  PTDDEV("FILE    ", 99, 2, idev, st);
  // Status 95 reports the known name, yet idev is still set to its number. Trailing blanks do not
  // make a different name.
  EXPECT_EQ(st, 95);
  EXPECT_EQ(idev, 1);
  int unit = 0;
  PTGUNI("FILE", unit, st);
  // Still 21: the 99 passed with the existing name was not stored.
  EXPECT_EQ(unit, 21);
  PTGUNI("file", unit, st);  // letter case counts
  EXPECT_EQ(st, 125);
  // FILE and SCREEN plus these three fill the five places, so the next new name gets status 1.
  for (const char* name : {"C", "D", "E"}) {
    PTDDEV(name, 30, 2, idev, st);
    EXPECT_EQ(st, 0);
  }
  PTDDEV("SIXTH", 31, 0, idev, st);
  EXPECT_EQ(st, 1);

  struct Case {
    const char* name;
    int type;
    int status;
  };
  // The table is full by now, but these calls return their own codes and not 1, so type and name
  // are checked before the free places. Types run from 0 to 2, and the last name has 11
  // characters.
  const Case cases[] = {{"NEW", 3, 62}, {"NEW", -1, 62}, {"", 0, 92}, {"   ", 0, 92}, {"ELEVENCHARS", 0, 93}};
  for (const auto& c : cases) {
    PTDDEV(c.name, 22, c.type, idev, st);
    EXPECT_EQ(st, c.status) << c.name << " " << c.type;
  }
  PTADEV("NONE", idev, st);
  EXPECT_EQ(st, 89);
  PTADEV("SCREEN  ", idev, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(idev, 2);
}

TEST_F(Devices, NoDevicesAndSizes) {
  int unit = 0, st = 0, idev = 0;
  PTGUNI("FILE", unit, st);
  // With no devices at all the status is 126; an unknown name among defined devices gives 125, as
  // in the test above.
  EXPECT_EQ(st, 126);
  PTDDEV("SCREEN", 6, 1, idev, st);
  PTDDEV("FILE", 21, 0, idev, st);
  // A reference to the live state, so the checks further down see what later calls change. Entries
  // are indexed by device number, starting at 1.
  const auto& s = prt::tabrix::St();
  EXPECT_EQ(s.dev[1].width, 79);
  EXPECT_EQ(s.dev[1].nlpage, 24);
  EXPECT_EQ(s.dev[2].width, 131);
  EXPECT_EQ(s.dev[2].nlpage, GETNLP());
  // Zero lines gives 60, and a width of 2000 is limited to 1310 with status 0, so the caller is
  // not told of the cut.
  PTSDEV(2, 0, 2000, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(s.dev[2].width, 1310);
  EXPECT_EQ(s.dev[2].nlpage, 60);
  // A negative width keeps the present one, so the page length can be changed alone.
  PTSDEV(2, 45, -1, st);
  EXPECT_EQ(s.dev[2].width, 1310);
  EXPECT_EQ(s.dev[2].nlpage, 45);
  PTSDEV(6, 10, 10, st);
  EXPECT_EQ(st, 2);
}

TEST_F(Devices, PrintFileNames) {
  int idev = 0, st = 0;
  PTDDEV("SCREEN", 6, 1, idev, st);
  PTDDEV("FILE", 21, 0, idev, st);
  PTDDEV("CSVFILE", 22, 2, idev, st);
  const auto& s = prt::tabrix::St();
  EXPECT_EQ(s.dev[2].dir, "[]");
  EXPECT_EQ(s.dev[2].file, "TABRIX");
  EXPECT_EQ(s.dev[2].ext, ".LIS");
  // A screen device has no file, so naming one is refused with 118, apart from the 89 for an
  // unknown device.
  PTSDFN("SCREEN", "", "X", st);
  EXPECT_EQ(st, 118);
  PTSDFN("NOSUCH", "", "X", st);
  EXPECT_EQ(st, 89);
  // Blanks are removed at both ends of directory and name. The extension follows the device type:
  // .csv for type 2, .LIS for type 0.
  PTSDFN("CSVFILE", "  /tmp/dir/  ", "   REPORT  ", st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(s.dev[3].dir, "/tmp/dir/");
  EXPECT_EQ(s.dev[3].file, "REPORT");
  EXPECT_EQ(s.dev[3].ext, ".csv");
  PTSDFN("FILE", "", "REPORT", st);
  EXPECT_EQ(s.dev[2].ext, ".LIS");
  EXPECT_EQ(s.dev[2].dir, "");
  // A blank name is refused and the earlier REPORT stays in place.
  PTSDFN("FILE", "", "    ", st);
  EXPECT_EQ(st, 117);
  EXPECT_EQ(s.dev[2].file, "REPORT");
}

TEST_F(Devices, ProgramIdentification) {
  int st = 0;
  const std::string_view extra[] = {"FIRST EXTRA", "SECOND EXTRA", "3", "4", "5"};
  PTPRID("KALIX", "VERGOL", "Postprocessor", "3.4-02", "", "", " 8-OCT-2009", 5, extra, st);
  EXPECT_EQ(st, 3);
  // Five extra lines are too many, and the refused call stores nothing, not even the identity
  // line.
  EXPECT_EQ(prt::tabrix::St().nprog, 0);
  PTPRID("KALIX", "VERGOL", "Postprocessor", "3.4-02", "", "", " 8-OCT-2009", 2, extra, st);
  EXPECT_EQ(st, 0);
  const auto& s = prt::tabrix::St();
  // One identity line, one blank line and the two extra lines make 4. The call below replaces them
  // all and leaves 2.
  EXPECT_EQ(s.nprog, 4);
  EXPECT_EQ(FTrim(s.prog[0]), "PROGRAM: KALIX    VERGOL    3.4-02   8-OCT-2009");
  EXPECT_EQ(FTrim(s.prog[1]), "");
  EXPECT_EQ(FTrim(s.prog[3]), "SECOND EXTRA");
  PTPRID("KALIX", "VERGOL", "", "3.4-02", "", "", "08-OCT-2009", 0, {}, st);
  EXPECT_EQ(s.nprog, 2);
}

// A plain TEST without the fixture: the texts can be fetched before the module is started.
TEST(TabrixMessages, StatusTexts) {
  struct Case {
    int code;
    const char* text;
  };
  // Codes run from -9 to 126. Codes 48 and 50 have blank texts, while 0 is answered like a code
  // outside the range.
  const Case cases[] = {
      {1, "Number of logical devices req. exceed number of available"},
      {-8, "PTPEND has not been called since last output of data"},
      {-1, "Data base application is not implemented."},
      {-9, "TABRIX module ERROR detected in routine PTPFTX"},
      {48, ""},
      {50, ""},
      {67, "Too many decimals for field width"},
      {100, "Action argument in call to PTSEND is out of range"},
      {120, "Error during open of print file"},
      {126, "No logical device names exist"},
      {0, "MESSAGE OUT OF RANGE, REQUESTED NR =         0"},
      {127, "MESSAGE OUT OF RANGE, REQUESTED NR =       127"},
      {-10, "MESSAGE OUT OF RANGE, REQUESTED NR =       -10"},
  };
  for (const auto& c : cases) {
    // The # fill shows up in the comparison if PTGMSG does not blank the rest of the field.
    std::string text(60, '#');
    PTGMSG(c.code, FText(text));
    EXPECT_EQ(FTrim(text), c.text) << c.code;
  }
  // Every code has a text within 60 characters; a short field cuts it.
  for (int code = -9; code <= 126; ++code) {
    // Ten characters wider than the limit, so that a text longer than 60 would be noticed and not
    // cut by the field.
    std::string text(70, '#');
    PTGMSG(code, FText(text));
    EXPECT_LE(FUsedLength(text), 60) << code;
  }
  std::string shortfield(10, '#');
  PTGMSG(2, FText(shortfield));
  EXPECT_EQ(shortfield, "Requested ");
}

}  // namespace
