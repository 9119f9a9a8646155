/*
 * Checks the page control of the low-level print routines by the records and line numbers they
 * leave. Print-file tests start the module, select unit 20, set page size and headings, write
 * lines, and then check the closed file's text or the line number from GETLIN. Screen tests write
 * with WRSCR and compare the lines a hook collects in screen_. The module keeps its state between
 * calls, so INIPRT precedes the page calls, save where its absence is the case under test. Misuse
 * ends the process, so those cases run in a child process and report through a file.
 */
#include "print/page_print.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print/tests/print_test_util.h"
#include "runtime/messages/messag.h"
#include "runtime/system/args.h"
#include "runtime/system/unit_files.h"
#include "runtime/system/units.h"

namespace {

using prt::test::ExpectGolden;
using prt::test::Lines;
using prt::test::ReadFile;

class Tabris : public prt::test::PrintTest {
 protected:
  // Starts the module and opens the print file NAME on unit 20.
  std::string OpenPrintFile(const std::string& name) {
    // INIPRT has to run before INIUNI selects the unit, since a write with no unit selected stops
    // the program. The -1 in ios makes sure that BROPRT itself reports the 0.
    INIPRT();
    int ios = -1;
    BROPRT(20, tmp_.dir(), name, ".LIS", "NEW", ios);
    EXPECT_EQ(ios, 0);
    INIUNI(20);
    return tmp_.file(name + ".LIS");
  }
  // Closes the unit before reading, so that the text returned is the complete file.
  std::string Close(const std::string& path) {
    int ios = 0;
    BRCLPR(20, ios);
    return ReadFile(path);
  }
};

std::string Numbered(int i, int width) {
  std::string t = "LINE " + std::to_string(i) + " ";
  while (static_cast<int>(t.size()) < width) t += static_cast<char>('A' + t.size() % 26);
  return t;
}

TEST_F(Tabris, PrintFileWithThreeHeadingLevelsAtNormalAndNarrowWidths) {
  const std::string path = OpenPrintFile("LOW");
  INIPAG(40, 132, 1, 1);
  const std::string_view main[] = {"FATIGUE CHECK OF THE JACKET", "SECOND MAIN LINE"};
  MAIHDG(main, 2, 1);
  const std::string_view sub[] = {"RUN ALPHA", "ALL HOTSPOTS"};
  SUBHDG(sub, 2, 1);
  const std::string_view tab[] = {"  ELEMENT  POSITION     USAGE", "  -------  --------     -----"};
  TABHDG(tab, 2);
  // The first line starts a page: form feed and headings before it.
  for (int i = 1; i <= 70; ++i) {
    // Built anew for each line, because WRLINE blanks the string it is given here.
    std::string t = Numbered(i, 40);
    WRLINE(FText(t));
    EXPECT_EQ(FUsedLength(t), 0);  // the clear switch blanks the caller's text
  }
  // Too long for the width: the warning records, then 131 characters.
  const std::string longline = Numbered(71, 140);
  WRLINE(longline, 140);
  CHGLIN(2);
  CHGLIN(-30);
  WRLINE("LINE AT LINE 30", 15);

  INIPAG(30, 79, 1, 0);
  const std::string_view nmain[] = {"NARROW MAIN HEADING"};
  MAIHDG(nmain, 1, 0);
  const std::string_view nsub[] = {"NARROW SUB"};
  SUBHDG(nsub, 1, 1);
  TABHDG(tab, 2);
  CHGPAG(0);
  for (int i = 72; i <= 130; ++i) WRLINE(Numbered(i, 30), 30);
  ExpectGolden("low_level.LIS", Close(path));
}

TEST_F(Tabris, FortranFormFeedAndDoubleSpacing) {
  // Parsed before OpenPrintFile calls INIPRT, which is where the form feed character is picked up;
  // lower case is accepted.
  ASSERT_EQ(ParseArgText("/PRINT-FORMFEED=fortran"), 0);
  const std::string path = OpenPrintFile("FF");
  INIPAG(10, 80, 2, 0);
  for (int i = 1; i <= 6; ++i) WRLINE("X" + std::to_string(i), 2);
  const auto lines = Lines(Close(path));
  // Each line takes two lines; a page holds 5 of them: "1", 5 x 2, "1", 1 x 2.
  const std::vector<std::string> want = {"1",   " X1", " ",   " X2", " ", " X3", " ",
                                         " X4", " ",   " X5", " ",   "1", " X6", " "};
  EXPECT_EQ(lines, want);
}

TEST_F(Tabris, PageSizeAndFormFeedArguments) {
  struct Case {
    const char* args;
    int nlpage;
    char formfeed;
  };
  // Zero and negative page sizes both become 100000 lines, which in practice means no page breaks
  // after the first.
  const Case cases[] = {
      {"", 60, '\f'},
      {"/PRINT-PAGESIZE=0", 100000, '\f'},
      {"/PRINT-PAGESIZE=-3", 100000, '\f'},
      {"/PRINT-PAGESIZE=45", 45, '\f'},
      {"/PRINT-FORMFEED=FORTRAN", 60, '1'},
      {"/PRINT-FORMFEED=ASCII", 60, '\f'},
  };
  for (const auto& c : cases) {
    // Without this reset the arguments of one case would still hold in the next, and the empty
    // case must see the defaults.
    rt::args::ResetForTests();
    if (*c.args) ParseArgText(c.args);
    INIPRT();
    EXPECT_EQ(GETNLP(), c.nlpage) << c.args;
    EXPECT_EQ(prt::tabris::FormFeed(), c.formfeed) << c.args;
    // The line number starts at the largest page size, so the page counts as full and the first
    // line written begins a new one.
    EXPECT_EQ(GETLIN(), 100000) << c.args;
  }
}

TEST_F(Tabris, PageSizeZeroBreaksThePageOnlyOnce) {
  ParseArgText("/PRINT-PAGESIZE=0");
  const std::string path = OpenPrintFile("BIG");
  INIPAG(GETNLP(), 132, 1, 0);
  for (int i = 0; i < 3000; ++i) WRLINE("ROW", 3);
  const std::string text = Close(path);
  // The single form feed is the one before the first row; 3000 rows stay far below the 100000
  // lines of the page.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 1);
  EXPECT_EQ(GETLIN(), 3000);
}

TEST_F(Tabris, ChglinMovesToALineBelowTheHeadings) {
  const std::string path = OpenPrintFile("MOVE");
  INIPAG(60, 132, 1, 0);
  const std::string_view two[] = {"A", "B"};
  const std::string_view three[] = {"T1", "T2", "T3"};
  MAIHDG(two, 2, 1);
  SUBHDG(two, 1, 1);
  TABHDG(three, 3);
  CHGLIN(-7);  // the page starts; its six heading lines fill lines 1 to 6
  EXPECT_EQ(GETLIN(), 6);
  WRLINE("SEVENTH", 7);
  EXPECT_EQ(GETLIN(), 7);
  CHGLIN(-10);
  EXPECT_EQ(GETLIN(), 9);
  Close(path);
}

// Misuse stops the program with exit code 1 after the report on the output
// unit and the application's wind-up.
void Windup() {
  // Mode 2 fetches the units that mode 1 set in the child process, so the wind-up text goes to the
  // same report file.
  int in = 0, out = 0;
  BRUNIT(2, in, out);
  rt::WriteLine(out, " WINDUP CALLED");
}

TEST_F(Tabris, MisuseReportsWindsUpAndStops) {
  struct Case {
    const char* name;
    void (*misuse)();
    const char* record2;
    const char* record3;
  };
  // The lambdas capture nothing, as a plain function pointer requires, so each one builds the
  // state it needs. The first leaves out INIPRT on purpose and is reported with unit number 0.
  const Case cases[] = {
      {"not started", [] { WRLINE("X", 1); }, "SUBROUTINE: WRLINE", "IMPERMISSIBLE FORTRAN UNIT NO.           0"},
      {"unit",
       [] {
         INIPRT();
         INIUNI(100);
       },
       "SUBROUTINE: INIUNI", "IMPERMISSIBLE FORTRAN UNIT NO.         100"},
      {"main lines",
       [] {
         INIPRT();
         // There are no lines behind the count of 6, so the count has to be rejected before a line
         // is read.
         MAIHDG({}, 6, 0);
       },
       "SUBROUTINE: MAIHDG", "TOO MANY LINES IN MAIN HEADING           6"},
      {"within heading",
       [] {
         INIPRT();
         const std::string_view two[] = {"A", "B"};
         const std::string_view three[] = {"T1", "T2", "T3"};
         MAIHDG(two, 2, 1);
         SUBHDG(two, 1, 1);
         TABHDG(three, 3);
         CHGLIN(-6);
       },
       "SUBROUTINE: CHGLIN", "LINE NUMBER WITHIN HEADING           6"},
      {"width",
       [] {
         INIPRT();
         INIPAG(60, 140, 1, 0);
       },
       "SUBROUTINE: INIPAG", "TOO MANY CHARACTERS PER LINE         140"},
      {"sub heading too long",
       [] {
         INIPRT();
         const std::string line(79, 'S');
         const std::string_view lines[] = {line};
         SUBHDG(lines, 1, 0);
       },
       "SUBROUTINE: SUBHDG", "SUB HEADING LINE IS TOO LONG          79"},
  };
  for (const auto& c : cases) {
    const std::string report = tmp_.file(std::string("misuse-") + c.name);
    auto run = [&] {
      rt::SetWindupRoutine(&Windup);
      int ios = 0;
      BROPEN(30, "", report, "", "NEW", "FORMATTED", ios);
      int in = 5;
      int out = 30;
      BRUNIT(1, in, out);
      c.misuse();
    };
    // EXPECT_EXIT runs the call in a child process. Its units, hooks and module state are lost
    // with it, and only the report file carries the result back to the checks below.
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(1), "") << c.name;
    const auto lines = Lines(ReadFile(report));
    ASSERT_GE(lines.size(), 4u) << c.name;
    EXPECT_EQ(lines[0], " ***** ILLEGAL USE OF \"TABRIS\" MODULE *****") << c.name;
    EXPECT_NE(lines[1].find(c.record2), std::string::npos) << c.name << ": " << lines[1];
    EXPECT_NE(lines[2].find(c.record3), std::string::npos) << c.name << ": " << lines[2];
    EXPECT_EQ(lines[3], " WINDUP CALLED") << c.name;
  }
}

TEST_F(Tabris, ScreenPagesRepeatTheTableHeading) {
  INIPRT();
  INIPAG(24, 79, 1, 0);
  const std::string_view tab[] = {"H1", "H2"};
  TABHDG(tab, 2);
  NEWSCR(0, 1);
  std::vector<std::string> want = {"H1", "H2"};
  // The heading takes 2 of the 24 lines, so L1 to L22 fill the first page and L23 starts the
  // second, after a repeated heading. That leaves the line number at 2 + 1 = 3.
  for (int i = 1; i <= 23; ++i) {
    if (i == 23) {
      want.push_back("H1");
      want.push_back("H2");
    }
    const std::string t = "L" + std::to_string(i);
    want.push_back(t);
    WRSCR(t, 79);
  }
  EXPECT_EQ(screen_, want);
  EXPECT_EQ(GETLIN(), 3);
}

TEST_F(Tabris, ScreenLinesAreTrimmedAndCutAfterAWarning) {
  INIPRT();
  INIPAG(24, 79, 1, 0);
  CHGLIN(0);
  // INIPRT leaves the line number at 100000; setting 0 puts the test at the top of a page with
  // known counting.
  prt::tabris::SetCurrentLine(0);
  WRSCR("     ", 5);
  // An all-blank line is trimmed to one blank, not to an empty string.
  EXPECT_EQ(screen_, std::vector<std::string>{" "});
  screen_.clear();
  const std::string text(85, 'Z');
  WRSCR(text, 85);
  ASSERT_EQ(screen_.size(), 2u);
  EXPECT_EQ(screen_[0], "** Print WARNING: Next line truncated");
  EXPECT_EQ(screen_[1], std::string(79, 'Z'));
  // The blank line, the warning and the cut line each count: 1 + 1 + 1 = 3.
  EXPECT_EQ(GETLIN(), 3);
  screen_.clear();
  const std::string_view tab[] = {"HEAD"};
  TABHDG(tab, 1);
  NEWSCR(0, 0);  // a new screen page without the table heading
  EXPECT_TRUE(screen_.empty());
  EXPECT_EQ(GETLIN(), 0);
  NEWSCR(3, 2);  // the lines fit: mode 2 shows the heading now
  EXPECT_EQ(screen_, std::vector<std::string>{"HEAD"});
}

TEST_F(Tabris, StopButtonDropsScreenLines) {
  INIPRT();
  INIPAG(24, 79, 1, 0);
  prt::tabris::SetCurrentLine(0);
  bool stopped = false;
  // Captured by reference, so that the change of stopped below takes effect at the next WRSCR
  // without setting the hook again.
  prt::SetStopButtonHook([&] { return stopped; });
  WRSCR("SHOWN", 5);
  stopped = true;
  WRSCR("DROPPED", 7);
  EXPECT_EQ(screen_, std::vector<std::string>{"SHOWN"});
}

TEST_F(Tabris, ScreenLinesGoToTheInformationChannelByDefault) {
  // Removes the hook set by the fixture, which would otherwise take the lines before they reach
  // the output channel.
  prt::SetScreenLineHook({});
  std::vector<std::pair<int, std::string>> got;
  rt::SetOutputHook([&](int channel, std::string_view text) { got.emplace_back(channel, text); });
  INIPRT();
  INIPAG(24, 79, 1, 0);
  prt::tabris::SetCurrentLine(0);
  WRSCR("REPORT LINE   ", 14);
  // The hook refers to the local vector got, so it is removed before the checks and before got
  // goes out of scope.
  rt::SetOutputHook({});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].first, rt::kChanInfo);
  EXPECT_EQ(got[0].second, "REPORT LINE\n");
}

}  // namespace
