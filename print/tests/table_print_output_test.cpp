// Record output, page control, the pager, nomenclature and text wrapping,
// and the end-to-end printout on all three devices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print/page_print.h"
#include "print/table_print.h"
#include "print/table_print_internal.h"
#include "print/tests/print_test_util.h"

namespace {

using prt::test::ExpectGolden;
using prt::test::Lines;
using prt::test::ReadFile;

// Drives the table printing calls on three devices and compares what comes out with expected
// lines. SetUp defines a print file, a screen and a separated-values file and keeps their device
// numbers for later page-size and close calls. A test defines a table, activates device and table
// in that order, puts values into fields, and gets output only when PTPEND ends the record. Screen
// output is read from screen_, which a test clears to drop earlier lines; file output is read back
// from the temporary directory after the device is closed.
class Output : public prt::test::PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    INIPRT();
    int st = 0;
    PTINIT(40, st);
    PTPRID("KALIX", "VERGOL", "Postprocessor for stochastic fatigue", "3.4-02", "", "", " 8-OCT-2009", 0, {}, st);
    PTDDEV("FILE", 21, 0, file_, st);
    PTDDEV("SCREEN", 6, 1, screen_dev_, st);
    PTDDEV("CSVFILE", 22, 2, csv_, st);
  }
  // A one-line table of one field with no name on the screen; returns the
  // table number.
  int OneField(const char* type, int width, int decimals) {
    int t = 0, ex = 0, st = 0, idev = 0;
    PTDTAB("ONE", 2, t, ex, st);
    // An existing name comes back with ex = 1 and opens no definition, so the old table is deleted
    // and the name defined again. Tests that call this in a loop depend on it.
    if (ex == 1) {
      PTDELT("ONE", st);
      PTDTAB("ONE", 2, t, ex, st);
    }
    PTBREC(t, st);
    PTDFLD(t, 1, 1, "", "", type, st);
    // Width 0 skips PTFWID, which leaves the field its default format, such as 8 columns for type
    // I.
    if (width > 0) PTFWID(t, 1, 1, width, decimals, st);
    PTEREC(t, st);
    PTETAB(t, st);
    PTADEV("SCREEN", idev, st);
    PTSTRT();
    PTATAB("ONE", t, st);
    EXPECT_EQ(st, 0);
    // Drops whatever activation wrote, so that callers compare only the lines of their own
    // records.
    screen_.clear();
    return t;
  }
  int file_ = 0;
  int screen_dev_ = 0;
  int csv_ = 0;
};

TEST_F(Output, ValueFormats) {
  // The value is held as a double for all types and cast to int or float at the put. A value that
  // needs more columns than the width prints as asterisks: -12.5 in F5.2 needs the six characters
  // "-12.50". The minus sign goes when the rounded value is zero, as for -0.001.
  struct Case {
    const char* type;
    int width, decimals;
    double value;
    const char* text;
  };
  const Case cases[] = {
      {"I", 2, 0, 123, "**"},
      {"I", 3, 0, -99, "-99"},
      {"I", 1, 0, 0, "0"},
      {"I", 0, 0, 42, "      42"},  // default width 8
      {"I", 4, 0, -1000, "****"},
      {"F", 5, 2, 12.5, "12.50"},
      {"F", 5, 2, 123.5, "*****"},
      {"F", 5, 2, -12.5, "*****"},
      {"F", 5, 2, -0.001, " 0.00"},
      {"F", 5, 2, 0.5, " 0.50"},
      {"F", 6, 0, 1.5, " 1.500"},    // 0 decimals take the default 3
      {"F", 6, 2, 2.675, "  2.67"},  // rounded from the exact single-precision value
      {"E", 10, 3, 123.4, " 1.234E+02"},
      {"E", 10, 3, -0.000123, "-1.230E-04"},
      {"E", 0, 0, 1.0, " 1.000E+00"},  // default E10.3
      {"E", 7, 1, 1.0e30, "1.0E+30"},
      {"E", 7, 1, 1.0e-35, "1.0E-35"},
  };
  for (const auto& c : cases) {
    const int t = OneField(c.type, c.width, c.decimals);
    // Starts at -1 so that a put which never sets the status fails the check below.
    int st = -1;
    if (c.type[0] == 'I') {
      PTPIVA(t, 1, 1, static_cast<int>(c.value), st);
    } else {
      PTPRVA(t, 1, 1, static_cast<float>(c.value), st);
    }
    // A value too wide for its field is no error: the put still returns 0 and the asterisks are
    // the only sign.
    EXPECT_EQ(st, 0) << c.type << c.width << " " << c.value;
    PTPEND(t, st);
    EXPECT_EQ(st, 0);
    // ASSERT rather than EXPECT, because screen_[0] must exist for the next check.
    ASSERT_EQ(screen_.size(), 1u) << c.type << c.width << " " << c.value;
    EXPECT_EQ(screen_[0], c.text) << c.type << c.width << "." << c.decimals << " " << c.value;
  }
}

TEST_F(Output, ValuePutErrors) {
  int t = OneField("A", 5, 0);
  int st = 0;
  PTPCVA(t, 1, 1, "ABCDEFGH", st);  // cut to the width
  PTPEND(t, st);
  EXPECT_EQ(screen_, std::vector<std::string>{"ABCDE"});
  struct Case {
    int kind;  // 0 integer, 1 real, 2 text, 3 free text
    int table, line, field;
    const char* text;
    int status;
  };
  // Table 1 is the one just activated, with a single A field. The order of checks shows in the
  // blank texts: PTPCVA accepts a blank for the missing field 9 with status 0, but still refuses
  // the wrong table 2 with 101. PTPFTX checks the field first, so a blank for field 3 gives 45.
  const Case cases[] = {
      {0, 1, 1, 1, "", 107}, {1, 1, 1, 1, "", 113},   {0, 2, 1, 1, "", 101},  {0, 1, 2, 1, "", 39},
      {1, 1, 1, 2, "", 45},  {2, 1, 1, 9, "   ", 0},  {2, 1, 1, 9, "X", 45},  {2, 2, 1, 1, "   ", 101},
      {3, 1, 1, 3, "X", 45}, {3, 1, 1, 3, "   ", 45}, {3, 1, 1, 1, "   ", 0},
  };
  for (const auto& c : cases) {
    st = -100;
    switch (c.kind) {
      case 0: PTPIVA(c.table, c.line, c.field, 1, st); break;
      case 1: PTPRVA(c.table, c.line, c.field, 1.0f, st); break;
      case 2: PTPCVA(c.table, c.line, c.field, c.text, st); break;
      default: PTPFTX(c.table, c.line, c.field, c.text, 1, st); break;
    }
    EXPECT_EQ(st, c.status) << c.kind << " " << c.table << "/" << c.line << "/" << c.field;
  }
  // Redefines the table with an integer field, where a text put by PTPCVA gives 114, the reverse
  // of the integer into a text field (107) above.
  t = OneField("I", 3, 0);
  PTPCVA(t, 1, 1, "X", st);
  EXPECT_EQ(st, 114);
  // A free text goes into a field of any type: mode 1 within the field,
  // mode 2 to the end of the output line.
  PTPFTX(t, 1, 1, "LONGTEXT", 1, st);
  EXPECT_EQ(st, 0);
  PTPEND(t, st);
  PTPFTX(t, 1, 1, "LONGTEXT", 2, st);
  PTPEND(t, st);
  // Both modes give "LON" because the only field is 3 wide, so the output line ends where the
  // field ends.
  EXPECT_EQ(screen_, (std::vector<std::string>{"LON", "LON"}));
}

// On the 79-column screen, a record line whose first field lies beyond the
// width (a packed line shifted right to end with the longest line) starts
// its output line with that field instead of leaving an output line with no
// field (read before its first field on activation).
TEST_F(Output, SplitRecordLineWhoseFirstFieldLiesBeyondTheScreen) {
  // In mode 2, eight fields of 10 columns with a blank between them take 8 x 10 + 7 = 87 columns.
  // A single field on the second line is shifted to end there too, so it covers columns 78 to 87
  // and cannot fit on a 79-column line.
  struct Case {
    int mode, long_fields, short_fields;
  } cases[] = {{2, 8, 1}, {4, 8, 1}, {2, 8, 2}, {2, 14, 1}};
  for (const Case& c : cases) {
    int t = 0, ex = 0, st = 0, idev = 0;
    // On the first pass there is no such table yet; the status of this call is not looked at.
    PTDELT("SPLIT", st);
    PTDTAB("SPLIT", c.mode, t, ex, st);
    PTBREC(t, st);
    PTSLIN(t, 2, st);
    for (int f = 1; f <= c.long_fields; ++f) {
      PTDFLD(t, 1, f, "", "", "I", st);
      PTFWID(t, 1, f, 10, 0, st);
    }
    for (int f = 1; f <= c.short_fields; ++f) {
      PTDFLD(t, 2, f, "", "", "I", st);
      PTFWID(t, 2, f, 10, 0, st);
    }
    PTEREC(t, st);
    ASSERT_EQ(st, 0) << c.mode;
    PTETAB(t, st);
    PTADEV("SCREEN", idev, st);
    PTSTRT();
    PTATAB("SPLIT", t, st);
    ASSERT_EQ(st, 0) << c.mode << " " << c.long_fields << " " << c.short_fields;
    screen_.clear();
    for (int f = 1; f <= c.long_fields; ++f) PTPIVA(t, 1, f, f, st);
    // Values from 71 up cannot be mistaken for those of the first line, which go no higher than
    // 14.
    for (int f = 1; f <= c.short_fields; ++f) PTPIVA(t, 2, f, 70 + f, st);
    PTPEND(t, st);
    EXPECT_EQ(st, 0);
    // The output lines are joined because the test fixes only that no line is over 79 columns and
    // that the values searched for are printed, not where the lines break.
    std::string all;
    for (const std::string& l : screen_) {
      EXPECT_LE(l.size(), 79u) << l;
      all += l + "\n";
    }
    EXPECT_NE(all.find("71"), std::string::npos) << all;
    EXPECT_NE(all.find(std::to_string(c.long_fields)), std::string::npos) << all;
  }
}

TEST_F(Output, SeparatedValuesGetSemicolonsAfterEachField) {
  int t = 0, ex = 0, st = 0, idev = 0;
  PTSDFN("CSVFILE", tmp_.dir(), "SEP", st);
  PTDTAB("CSV", 2, t, ex, st);
  PTBREC(t, st);
  PTDFLD(t, 1, 1, "", "", "I", st);
  PTFWID(t, 1, 1, 5, 0, st);
  PTDFLD(t, 1, 2, "", "", "A", st);
  PTFWID(t, 1, 2, 7, 0, st);
  PTDFLD(t, 1, 3, "", "", "I", st);
  PTFWID(t, 1, 3, 2, 0, st);
  PTEREC(t, st);
  PTETAB(t, st);
  PTADEV("CSVFILE", idev, st);
  PTSTRT();
  PTATAB("CSV", t, st);
  ASSERT_EQ(st, 0);
  PTPIVA(t, 1, 1, 12345, st);
  PTPCVA(t, 1, 2, "ABCDEFG", st);
  PTPIVA(t, 1, 3, 7, st);
  PTPEND(t, st);
  // Closes the file so that its content is complete before it is read back.
  PTCLDV(0, csv_, st);
  const auto lines = Lines(ReadFile(tmp_.file("SEP.csv")));
  ASSERT_FALSE(lines.empty());
  // Fields in columns 1-5, 7-13 and 15-16: ";" in 6 and 14, a blank in 17
  // (each record has the carriage-control blank first).
  EXPECT_EQ(lines.back(), " 12345;ABCDEFG; 7");
}

TEST_F(Output, PagerStopsSkipsAndFails) {
  const int t = OneField("I", 4, 0);
  int st = 0;
  // Puts the screen near its end, so that the next record has to ask the pager.
  prt::tabris::SetCurrentLine(23);
  int answer = 2;
  int asked = 0;
  // The hook holds answer by reference, so the assignments further down change its next reply. In
  // these tests 1 goes on, 2 stops the printout, 0 skips the rest, and 7 is not accepted and gives
  // status 100.
  prt::SetPagerHook([&] {
    ++asked;
    return answer;
  });
  PTPIVA(t, 1, 1, 1, st);
  PTPEND(t, st);  // the screen page is full: the reader stops
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(screen_.empty());
  EXPECT_TRUE(PTSTOP());
  // Once stopped, a further record is dropped and prints nothing.
  PTPEND(t, st);
  EXPECT_TRUE(screen_.empty());
  // A new activation clears the stop; answer 0 skips the rest and holds the
  // free-line operations until PTSTOP.
  answer = 0;
  int tt = 0;
  PTATAB("ONE", tt, st);
  prt::tabris::SetCurrentLine(24);
  PTPEND(t, st);
  EXPECT_EQ(st, 0);
  EXPECT_TRUE(screen_.empty());
  PTPLIN(t, "FREE", st);
  EXPECT_EQ(st, -8);
  // PTSTOP is more than a query here: it returns false after a skip, but calling it ends the skip,
  // so the same PTPLIN that gave -8 now returns 0.
  EXPECT_FALSE(PTSTOP());
  PTPLIN(t, "FREE", st);
  EXPECT_EQ(st, 0);
  answer = 7;
  PTATAB("ONE", tt, st);
  PTNPAG(t, 1, st);
  EXPECT_EQ(st, 100);
  // The failure stays on record: PTSEND reports 100 as well.
  PTSEND(st);
  EXPECT_EQ(st, 100);
}

// Reserving lines on the screen with extreme counts: no overflow of the line
// arithmetic; a count that cannot fit asks the pager for a new screen page.
TEST_F(Output, ReserveExtremeLineCountsOnTheScreen) {
  const int t = OneField("I", 4, 0);
  int asked = 0;
  prt::SetPagerHook([&] {
    ++asked;
    return 1;
  });
  struct Case {
    int nlines, line, asks;
  } cases[] = {{2147483647, 10, 1}, {2147483646, 0, 1}, {-2147483647 - 1, 5, 1}, {3, 5, 0}};
  for (const Case& c : cases) {
    // Counter and current line are set again for each case, so that a page change in one case
    // cannot affect the next.
    asked = 0;
    prt::tabris::SetCurrentLine(c.line);
    int st = -1;
    PTRESV(t, c.nlines, 0, st);
    EXPECT_EQ(st, 0) << c.nlines;
    EXPECT_EQ(asked, c.asks) << c.nlines;
  }
}

TEST_F(Output, StopButtonEndsTheScreenPrintout) {
  const int t = OneField("I", 4, 0);
  bool pressed = false;
  prt::SetStopButtonHook([&] { return pressed; });
  int st = 0;
  PTPIVA(t, 1, 1, 1, st);
  PTPEND(t, st);
  // The button is pressed between two records: the first is already out, the second is dropped,
  // and PTSTOP then reports the stop.
  pressed = true;
  PTPIVA(t, 1, 1, 2, st);
  PTPEND(t, st);
  EXPECT_EQ(screen_, std::vector<std::string>{"   1"});
  EXPECT_TRUE(PTSTOP());
}

TEST_F(Output, RecordThatDoesNotFitStartsAPageWithColumnHeadings) {
  int t = 0, ex = 0, st = 0, idev = 0;
  PTSDFN("FILE", tmp_.dir(), "PAGES", st);
  PTSDEV(file_, 20, 0, st);
  PTDTAB("THREE", 2, t, ex, st);
  PTBREC(t, st);
  PTSLIN(t, 3, st);
  for (int l = 1; l <= 3; ++l) {
    PTDFLD(t, l, 1, "VAL", "", "I", st);
    PTFWID(t, l, 1, 4, 0, st);
  }
  PTEREC(t, st);
  PTETAB(t, st);
  PTADEV("FILE", idev, st);
  PTSTRT();
  PTATAB("THREE", t, st);
  ASSERT_EQ(st, 0);
  for (int r = 1; r <= 5; ++r) {
    // The value encodes its place, record times 10 plus line, so 51 is the first line of record 5.
    for (int l = 1; l <= 3; ++l) PTPIVA(t, l, 1, r * 10 + l, st);
    PTPEND(t, st);
  }
  // Forces the third page break, after the record loop has ended.
  PTNPAG(t, 5, st);  // option 5 acts as 1
  PTPLIN(t, "AFTER BREAK", st);
  PTCLDV(0, file_, st);
  const auto lines = Lines(ReadFile(tmp_.file("PAGES.LIS")));
  // Page: 2 main heading lines and a blank, no sub heading, 4 column
  // heading lines (3 name lines and the underline); 20 - 7 = 13 lines: four
  // records a page.
  std::vector<int> breaks;
  // A page break is a line holding nothing but a form feed; its index is the base for the offsets
  // checked below.
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == "\f") breaks.push_back(static_cast<int>(i));
  }
  // One break ends the banner page, one comes before record 5 because four records use 12 of the
  // 13 lines, and one comes from PTNPAG.
  ASSERT_EQ(breaks.size(), 3u);
  // After the break come two main heading lines and a blank, so the column headings start at
  // offset 4 and the first line below them is at offset 8.
  EXPECT_EQ(lines[static_cast<size_t>(breaks[1]) + 4], "  VAL");
  EXPECT_EQ(lines[static_cast<size_t>(breaks[1]) + 8], "   51");
  EXPECT_EQ(lines[static_cast<size_t>(breaks[2]) + 8], " AFTER BREAK");
}

TEST_F(Output, WrappedTexts) {
  const int t = OneField("I", 4, 0);
  (void)t;
  int st = 0, indent = 0, column = 13;
  struct Case {
    const char* label;
    std::string text;
    std::vector<std::string> lines;
  };
  const std::string words = "one two three four five six seven eight nine ten eleven twelve thirteen";
  // With text from column 13, a 79-column line leaves 67 columns. "one" to "twelve" takes 62, and
  // " thirteen" would make 71, so it wraps. The hyphenated text breaks after "but-", which fills
  // exactly 67. Lower-case .br. stays as text, whereas .sp. is a mark and adds a blank line. A
  // label that runs past column 12 pushes the text to one blank after it.
  const std::vector<Case> cases = {
      {"NAME", "first.BR.second", {"NAME        first", "            second"}},
      {"NAME", "first.sp.second", {"NAME        first", " ", "            second"}},
      {"NAME", "a.br.b.BR.c", {"NAME        a.br.b", "            c"}},
      {"LABEL",
       words,
       {"LABEL       one two three four five six seven eight nine ten eleven twelve", "            thirteen"}},
      {"",
       "self-adjusting-wrapped-text-with-hyphens-only-and-nothing-else-but-them-all-along-the-line",
       {"            self-adjusting-wrapped-text-with-hyphens-only-and-nothing-else-but-",
        "            them-all-along-the-line"}},
      {"A-VERY-LONG-LABEL-IS-HERE", "text", {"A-VERY-LONG-LABEL-IS-HERE text"}},
  };
  for (const auto& c : cases) {
    screen_.clear();
    // PTWTXT writes corrected values back into indent and column, so both are set again for each
    // case.
    indent = 0;
    column = 13;
    PTWTXT(1, c.label, c.text, indent, column, 0, st);
    EXPECT_EQ(st, 0) << c.text;
    EXPECT_EQ(screen_, c.lines) << c.text;
  }
  screen_.clear();
  // 200 characters without a blank or hyphen offer no place to break: status 103 and no output at
  // all.
  PTWTXT(1, "", std::string(200, 'x'), indent, column, 0, st);
  EXPECT_EQ(st, 103);
  EXPECT_TRUE(screen_.empty());
  PTWTXT(1, std::string(80, 'L'), "x", indent, column, 0, st);
  EXPECT_EQ(st, 102);
  indent = 40;
  PTWTXT(1, "L", "x", indent, column, 0, st);
  EXPECT_EQ(st, 104);
  // Out-of-range values are corrected here instead of refused: the negative indent becomes 0 and
  // the column is cut to 79 / 2 = 39.
  indent = -5;
  column = 99;
  PTWTXT(1, "L", "x", indent, column, 0, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(indent, 0);
  EXPECT_EQ(column, 39);  // at most half the width
}

TEST_F(Output, NomenclatureOnScreenPrintsNothing) {
  const int t = OneField("I", 4, 0);
  int st = -1;
  PTNOMP(t, st);
  EXPECT_EQ(st, 0);
  EXPECT_TRUE(screen_.empty());
  // The table number is still checked, even though the screen gets no nomenclature.
  PTNOMP(t + 1, st);
  EXPECT_EQ(st, 101);
}

// The printout of the applications: the same table on the print file, the
// separated-values file and the screen, whose reader stops after a page.
class EndToEnd : public Output {
 protected:
  // Defines the table anew, prints the records until the reader stops, then the nomenclature and a
  // closing line. A failed ASSERT leaves only this helper; the calling test carries on.
  void Printout(const char* device, int records) {
    int t = 0, ex = 0, st = 0, idev = 0;
    PTADEV(device, idev, st);
    ASSERT_EQ(st, 0);
    PTSTRT();
    PTDTAB("HOTSPOTS", 3, t, ex, st);
    if (ex == 1) {
      PTDELT("HOTSPOTS", st);
      PTDTAB("HOTSPOTS", 3, t, ex, st);
    }
    PTTHDR(t, "Highest usage factors of run ALPHA", st);
    PTTHDR(t, "Wave environment NORTH SEA, S-N curve T", st);
    PTBREC(t, st);
    PTSLIN(t, 2, st);
    struct F {
      int line;
      const char* name;
      const char* expl;
      const char* type;
      int width, decimals;
    };
    // The fields cover the special cases: a field without a name, one without an explanation,
    // break marks within explanations, and widths too small for some of the values put below.
    const F fields[] = {
        {1, "Elem", "Element number", "I", 6, 0},
        {1, "Position", "Check position of the element", "A", 8, 0},
        {1, "Cnt", "Stress cycles in millions", "I", 2, 0},
        {1, "Stress", "Stress range in MPa", "F", 5, 2},
        {1, "Damage", "Accumulated fatigue damage.BR.Miner sum over all sea states of the run", "E", 10, 3},
        {1, "Remark", "", "A", 50, 0},
        {2, "Usage",
         "Usage factor over the design life of the structure, the damage divided by the "
         "allowed damage of the design code.sp.Values above one fail the check",
         "F", 8, 4},
        {2, "", "Weld side", "A", 4, 0},
    };
    // Indexed by record line, 1 or 2, with element 0 unused. Counting up per line gives the
    // consecutive field numbers that PTDFLD requires.
    int count[3] = {};
    for (const auto& f : fields) {
      PTDFLD(t, f.line, ++count[f.line], f.name, f.expl, f.type, st);
      ASSERT_EQ(st, 0) << f.name;
      PTFWID(t, f.line, count[f.line], f.width, f.decimals, st);
      ASSERT_EQ(st, 0) << f.name;
    }
    PTEREC(t, st);
    ASSERT_EQ(st, 0);
    PTETAB(t, st);
    PTATAB("HOTSPOTS", t, st);
    ASSERT_EQ(st, 0);
    // The column headings at the top of the first screen page.
    if (std::string_view(device) == "SCREEN") PTNPAG(t, 2, st);
    for (int i = 1; i <= records; ++i) {
      PTPIVA(t, 1, 1, 1000 + i, st);
      PTPCVA(t, 1, 2, "P" + std::to_string(i), st);
      // 123 in each fifth record does not fit the 2 columns and prints as asterisks, as does 123.5
      // in F5.2 in each seventh.
      PTPIVA(t, 1, 3, i % 5 == 0 ? 123 : i, st);
      PTPRVA(t, 1, 4, i % 7 == 0 ? 123.5f : 12.25f + static_cast<float>(i) * 0.25f, st);
      // The cube spreads the exponents: record 1 gives 1.234E+02 and record 20 gives 9.872E+05.
      PTPRVA(t, 1, 5, 123.4f * static_cast<float>(i * i * i), st);
      if (i % 4 == 0) PTPFTX(t, 1, 6, "Weld toe at the brace, crown position", 1, st);
      PTPRVA(t, 2, 1, static_cast<float>(i) / 7.0f, st);
      PTPCVA(t, 2, 2, i % 2 ? "IN" : "OUT", st);
      PTPEND(t, st);
      ASSERT_EQ(st, 0);
      // After a stop the nomenclature and the closing line are still requested, and both must
      // return 0.
      if (PTSTOP()) break;
    }
    PTNOMP(t, st);
    EXPECT_EQ(st, 0);
    PTPLIN(t, "End of the table of highest usage factors", st);
    EXPECT_EQ(st, 0);
  }
};

// Everything before the first page break is the banner page, written by
// the run-start services: checked for being there, not line by line.
std::string WithoutBanner(const std::string& text) {
  // The search finds the first form feed that stands alone at the end of a line. The cut keeps it,
  // so the compared text starts with the page break. If there is none, the whole text is returned,
  // because substr would throw on npos.
  const size_t ff = text.find("\f\n");
  EXPECT_NE(ff, std::string::npos);
  EXPECT_GT(ff, 0u);
  return ff == std::string::npos ? text : "<banner page>\n" + text.substr(ff);
}

TEST_F(EndToEnd, PrintFileSeparatedValuesAndScreen) {
  int st = 0;
  PTSDFN("FILE", tmp_.dir(), "HOTSPOTS", st);
  PTSDEV(file_, 40, 0, st);
  PTSDFN("CSVFILE", tmp_.dir(), "HOTSPOTS", st);
  Printout("FILE", 20);
  Printout("CSVFILE", 6);
  int asked = 0;
  // Answer 2 stops at the first full page, so the pager is asked just once although 20 records
  // were requested.
  prt::SetPagerHook([&] {
    ++asked;
    return 2;
  });
  Printout("SCREEN", 20);
  EXPECT_EQ(asked, 1);
  // Closes both files with one call, before they are compared.
  PTCLDV(1, 0, st);
  EXPECT_EQ(st, 0);
  ExpectGolden("hotspots.LIS", WithoutBanner(ReadFile(tmp_.file("HOTSPOTS.LIS"))));
  ExpectGolden("hotspots.csv", WithoutBanner(ReadFile(tmp_.file("HOTSPOTS.csv"))));
  std::string screen;
  for (const auto& l : screen_) screen += l + "\n";
  ExpectGolden("hotspots_screen.txt", screen);
}

TEST_F(EndToEnd, BannerOnTheFirstActivationOfANewPrintFileOnly) {
  int st = 0;
  PTSDFN("FILE", tmp_.dir(), "BANNER", st);
  Printout("FILE", 1);
  // The second printout goes to the same open file and must not add another banner.
  Printout("FILE", 1);
  // 79 columns select the narrow banner form for the next file.
  PTSDEV(file_, 0, 79, st);
  PTSDFN("FILE", tmp_.dir(), "NARROW", st);  // closes BANNER.LIS
  Printout("FILE", 1);
  PTCLDV(0, file_, st);
  // The banner page starts with the page eject "1"; the long form draws the
  // program name in block letters, the narrow form letter-spaced.
  const std::string banner = ReadFile(tmp_.file("BANNER.LIS"));
  // Searching backwards from position 0 can match only at the very start, so this is a starts-with
  // test.
  EXPECT_EQ(banner.rfind("1\n", 0), 0u);
  const size_t id = banner.find("Program id   : 3.4-02");
  EXPECT_NE(id, std::string::npos);
  // Searches on from just after the first match, to show that there is no second banner.
  EXPECT_EQ(banner.find("Program id", id + 1), std::string::npos);
  EXPECT_EQ(banner.find("V E R G O L"), std::string::npos);
  const std::string narrow = ReadFile(tmp_.file("NARROW.LIS"));
  EXPECT_NE(narrow.find("V E R G O L"), std::string::npos);
  EXPECT_NE(narrow.find("Program id   : 3.4-02"), std::string::npos);
}

TEST_F(EndToEnd, FailedFileDefinitionIsReportedAtActivation) {
  int st = 0, t = 0;
  PTSDFN("FILE", tmp_.dir(), "FIRST", st);
  Printout("FILE", 1);
  PTCLDV(0, file_, st);
  // A blank name is refused at once with 117, and the device is then left without a usable file,
  // so activation gives 120.
  PTSDFN("FILE", tmp_.dir(), "   ", st);
  EXPECT_EQ(st, 117);
  PTATAB("HOTSPOTS", t, st);
  EXPECT_EQ(st, 120);
  // A missing directory is not noticed here; it shows only when activation needs the file. A good
  // definition afterwards makes the device usable again.
  PTSDFN("FILE", tmp_.dir() + "no/such/dir/", "X", st);
  EXPECT_EQ(st, 0);
  PTATAB("HOTSPOTS", t, st);
  EXPECT_EQ(st, 120);
  PTSDFN("FILE", tmp_.dir(), "SECOND", st);
  PTATAB("HOTSPOTS", t, st);
  EXPECT_EQ(st, 0);
}

TEST_F(EndToEnd, LongDirectoryAndFileNamesAreKeptWhole) {
  const std::string deep = tmp_.dir() + std::string(90, 'd') + "/";
  std::filesystem::create_directories(deep);
  const std::string name = std::string(85, 'f');
  int st = 0;
  // The leading blanks must be dropped from the directory, while its 90-character last part and
  // the 85-character file name are kept in full.
  PTSDFN("FILE", "  " + deep, name, st);
  ASSERT_EQ(st, 0);
  Printout("FILE", 1);
  PTCLDV(1, 0, st);
  EXPECT_EQ(st, 0);
  EXPECT_NE(ReadFile(deep + name + ".LIS").find("End of the table"), std::string::npos);
  // The entry found in the temporary directory must be the full-length one, not one with a
  // shortened name.
  EXPECT_EQ(std::filesystem::directory_iterator(tmp_.path())->path().string() + "/", deep);
}

}  // namespace
