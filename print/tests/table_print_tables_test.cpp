// Table definition, record layout, activation and column headings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print/page_print.h"
#include "print/table_print.h"
#include "print/table_print_internal.h"
#include "print/tests/print_test_util.h"

namespace {

using prt::tabrix::St;

struct FieldDef {
  int line;
  const char* name;
  const char* type;
  int width;
  int decimals;
};

class Tables : public prt::test::PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    INIPRT();
    int st = 0, idev = 0;
    PTINIT(40, st);
    PTDDEV("SCREEN", 6, 1, idev, st);
    PTADEV("SCREEN", idev, st);
  }

  // Defines table NAME with the fields given, line by line; returns its number.
  int Define(const char* name, int mode, const std::vector<FieldDef>& fields, int nlines = 1) {
    int t = 0, exists = 0, st = 0;
    PTDTAB(name, mode, t, exists, st);
    EXPECT_EQ(st, 0);
    PTBREC(t, st);
    if (nlines > 1) PTSLIN(t, nlines, st);
    int count[9] = {};
    for (const auto& f : fields) {
      PTDFLD(t, f.line, ++count[f.line], f.name, "", f.type, st);
      EXPECT_EQ(st, 0) << f.name;
      if (f.width > 0) {
        PTFWID(t, f.line, count[f.line], f.width, f.decimals, st);
        EXPECT_EQ(st, 0) << f.name;
      }
    }
    PTEREC(t, st);
    EXPECT_EQ(st, 0);
    PTETAB(t, st);
    EXPECT_EQ(st, 0);
    return t;
  }
  int Column(int t, int line, int field) {
    return St().fld[static_cast<size_t>(St().tab[static_cast<size_t>(t)].fld[line - 1][field - 1])].a[8];
  }
};

TEST_F(Tables, DefinitionErrors) {
  int t = 0, ex = 0, st = 0;
  PTDTAB(std::string_view("SHORT       ", 12), 2, t, ex, st);  // declared length 12
  EXPECT_EQ(st, 4);
  PTDTAB("T", 5, t, ex, st);
  EXPECT_EQ(st, 5);
  PTDTAB("    ", 2, t, ex, st);
  EXPECT_EQ(st, 6);
  PTTHDR(1, "HEADING", st);
  EXPECT_EQ(st, 8);
  PTDTAB("T", 2, t, ex, st);
  ASSERT_EQ(st, 0);
  PTDTAB("U", 2, t, ex, st);
  EXPECT_EQ(st, 7);
  PTTHDR(t + 1, "X", st);
  EXPECT_EQ(st, 17);
  PTTHDR(t, "   ", st);
  EXPECT_EQ(st, 6);
  PTTHDR(t, std::string(1311, 'H'), st);
  EXPECT_EQ(st, 10);
  PTDFLD(t, 1, 1, "A", "", "I", st);
  EXPECT_EQ(st, 35);
  PTBREC(t, st);
  PTBREC(t, st);
  EXPECT_EQ(st, 28);
  PTSLIN(t, 9, st);
  EXPECT_EQ(st, 30);

  struct Case {
    int line, field;
    const char* type;
    int status;
  };
  const Case cases[] = {
      {2, 1, "I", 39}, {1, 37, "I", 40}, {1, 0, "I", 41}, {1, 1, "i", 26}, {1, 1, "X", 26},
      {1, 1, "I", 0},  {1, 3, "I", 43},  {1, 1, "I", 43}, {1, 2, "DE", 0},
  };
  for (const auto& c : cases) {
    PTDFLD(t, c.line, c.field, "N", "", c.type, st);
    EXPECT_EQ(st, c.status) << c.line << "/" << c.field << " " << c.type;
  }
  PTDFLD(t, 1, 3, std::string(61, 'N'), "", "A", st);
  EXPECT_EQ(st, 47);  // the field exists without a name
  PTDFLD(t, 1, 4, "N", std::string(1311, 'x'), "A", st);
  EXPECT_EQ(st, 53);
  PTETAB(t, st);
  EXPECT_EQ(st, 74);
}

TEST_F(Tables, FieldWidthRules) {
  int t = 0, ex = 0, st = 0;
  PTDTAB("W", 2, t, ex, st);
  PTBREC(t, st);
  for (const char* type : {"I", "F", "E", "A", "DF"}) {
    static int n = 0;
    PTDFLD(t, 1, ++n, "", "", type, st);
  }
  struct Case {
    int field, width, decimals, status;
  };
  const Case cases[] = {
      {1, 0, 0, 31},  {1, 21, 0, 31}, {1, 20, 99, 0},                  // integer
      {2, 10, 9, 67}, {2, 10, 8, 0},  {2, 2, 0, 33},  {2, 21, 0, 33},  // fixed
      {3, 6, 0, 33},  {3, 7, 99, 0},  {3, 21, 0, 33},                  // exponent
      {4, 73, 0, 34}, {4, 72, 0, 0},                                   // character
      {5, 3, 2, 67},  {5, 3, 1, 0},                                    // double fixed
      {6, 8, 0, 45},
  };
  for (const auto& c : cases) {
    PTFWID(t, 1, c.field, c.width, c.decimals, st);
    EXPECT_EQ(st, c.status) << c.field << " " << c.width << "." << c.decimals;
  }
  const auto& exp = St().fld[static_cast<size_t>(St().tab[static_cast<size_t>(t)].fld[0][2])];
  EXPECT_EQ(exp.a[4], 7);
  EXPECT_EQ(exp.a[7], 2);  // exponent digits
}

TEST_F(Tables, ExistingNamesAndReplacement) {
  int t = 0, ex = 0, st = 0;
  for (const char* name : {"T1", "T2", "T3", "T4", "T5"}) Define(name, 2, {{1, "A", "I", 0, 0}});
  PTDTAB("T3", 2, t, ex, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(ex, 1);
  EXPECT_EQ(t, 3);
  EXPECT_EQ(St().defopen, 0);
  // A sixth table replaces the table after the last one used: slot 1.
  EXPECT_EQ(Define("T6", 2, {{1, "B", "I", 0, 0}}), 1);
  PTATAB("T1", t, st);
  EXPECT_EQ(st, 88);
  // A deleted slot is taken again.
  PTDELT("T3", st);
  EXPECT_EQ(st, 0);
  PTDELT("T3", st);
  EXPECT_EQ(st, 121);
  EXPECT_EQ(Define("T7", 2, {{1, "C", "I", 0, 0}}), 3);
}

TEST_F(Tables, ExplanationsAreStoredInPieces) {
  int t = 0, ex = 0, st = 0;
  PTDTAB("X", 2, t, ex, st);
  PTBREC(t, st);
  std::string expl;
  for (int i = 0; i < 300; ++i) expl += static_cast<char>('a' + i % 26);
  PTDFLD(t, 1, 1, "F", expl, "A", st);
  EXPECT_EQ(st, 0);
  const int first = St().fld[static_cast<size_t>(St().tab[static_cast<size_t>(t)].fld[0][0])].a[2];
  EXPECT_EQ(St().ntext, 3);
  std::string back;
  EXPECT_EQ(prt::tabrix::ReadText(first, back, 1310, st), 300);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(FTrim(back), expl);
  prt::tabrix::ReadText(first, back, 299, st);
  EXPECT_EQ(st, 97);
  prt::tabrix::ReadText(4, back, 1310, st);
  EXPECT_EQ(st, 96);
  // Deleting the table frees the lines for the next text.
  PTEREC(t, st);
  PTETAB(t, st);
  PTDELT("X", st);
  PTDTAB("Y", 2, t, ex, st);
  PTTHDR(t, "HEAD", st);
  EXPECT_EQ(St().tab[static_cast<size_t>(t)].hdr[0], 1);
}

TEST_F(Tables, LayoutByMode) {
  // Mode 3: line 2 lines up under the last fields of line 1, each box centred
  // in its column.
  const int t3 = Define("COLS", 3,
                        {{1, "A", "I", 4, 0},
                         {1, "B", "I", 4, 0},
                         {1, "C", "I", 4, 0},
                         {1, "LONGNAMEOF12", "I", 8, 0},
                         {2, "E", "I", 6, 0},
                         {2, "F", "I", 2, 0}},
                        2);
  EXPECT_EQ(Column(t3, 1, 1), 1);
  EXPECT_EQ(Column(t3, 1, 2), 6);
  EXPECT_EQ(Column(t3, 1, 3), 12);  // column 3 is 6 wide (from 11): a 4-column box centred
  EXPECT_EQ(Column(t3, 1, 4), 20);  // a 12-column box from 18; the value 2 columns into it
  EXPECT_EQ(Column(t3, 2, 1), 11);
  EXPECT_EQ(Column(t3, 2, 2), 23);  // width 2 centred in the 12-column column at 18
  EXPECT_EQ(St().tab[static_cast<size_t>(t3)].width, 29);

  // Mode 2: packed lines, shorter lines shifted to end where the longest does.
  const int t2 = Define("PACK", 2, {{1, "A", "I", 4, 0}, {1, "NAME", "I", 2, 0}, {2, "C", "A", 3, 0}}, 2);
  EXPECT_EQ(Column(t2, 1, 1), 1);
  EXPECT_EQ(Column(t2, 1, 2), 8);  // right-aligned in its 4-column box at 6
  EXPECT_EQ(Column(t2, 2, 1), 7);
  EXPECT_EQ(St().tab[static_cast<size_t>(t2)].width, 9);

  int t = 0, ex = 0, st = 0;
  PTDTAB("ABS", 1, t, ex, st);
  PTBREC(t, st);
  PTDFLD(t, 1, 1, "A", "", "I", st);
  PTEREC(t, st);
  EXPECT_EQ(st, 64);
  PTDELT("ABS", st);
  PTDTAB("EMPTY", 2, t, ex, st);
  PTBREC(t, st);
  PTSLIN(t, 2, st);
  PTDFLD(t, 1, 1, "A", "", "I", st);
  PTEREC(t, st);
  EXPECT_EQ(st, 55);
}

class Activation : public Tables {
 protected:
  std::vector<std::string> Headings() {
    std::vector<std::string> h;
    for (int i = 0; i < St().act.nchl; ++i) h.emplace_back(FTrim(St().colhdr[static_cast<size_t>(i)]));
    return h;
  }
};

TEST_F(Activation, ColumnHeadingsByType) {
  int t = 0, ex = 0, st = 0;
  PTDTAB("HEAD", 1, t, ex, st);
  PTBREC(t, st);
  PTDFLD(t, 1, 1, "INTNAM", "", "I", st);
  PTFWID(t, 1, 1, 4, 0, st);
  PTDFLD(t, 1, 2, "REAL", "", "F", st);
  PTDFLD(t, 1, 3, "CHAR", "", "A", st);
  // Value columns as an absolute layout would set them.
  auto& f = St().fld;
  const auto& tb = St().tab[static_cast<size_t>(t)];
  f[static_cast<size_t>(tb.fld[0][0])].a[8] = 1;  // its 6-column box: value column 3
  f[static_cast<size_t>(tb.fld[0][1])].a[8] = 20;
  f[static_cast<size_t>(tb.fld[0][2])].a[8] = 40;
  PTEREC(t, st);
  ASSERT_EQ(st, 0);
  PTETAB(t, st);
  PTATAB("HEAD  ", t, st);  // trailing blanks find the table
  ASSERT_EQ(st, 0);
  const auto h = Headings();
  ASSERT_EQ(h.size(), 2u);
  EXPECT_EQ(h[0].substr(0, 6), "INTNAM");  // ends at 3 + 4 - 1
  EXPECT_EQ(h[0].substr(22, 4), "REAL");   // centred in 20..29
  EXPECT_EQ(h[0].substr(39, 4), "CHAR");   // from 40
  EXPECT_EQ(h[1], std::string(47, '-'));
}

TEST_F(Activation, NarrowDeviceSplitsRecordLines) {
  std::vector<FieldDef> fields;
  for (int i = 0; i < 6; ++i) fields.push_back({1, "VALUE", "A", 18, 0});
  fields.push_back({1, "LONGERNAMEOFFLD", "I", 4, 0});
  const int t = Define("WIDE", 2, fields);
  EXPECT_EQ(St().tab[static_cast<size_t>(t)].width, 129);
  int st = 0, idev = 0;
  PTDDEV("FILE", 21, 0, idev, st);
  PTSDFN("FILE", tmp_.dir(), "WIDE", st);
  PTADEV("FILE", idev, st);
  PTSTRT();
  int tt = 0;
  PTATAB("WIDE", tt, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(St().act.nout, 1);  // 129 columns fit the print file

  PTADEV("SCREEN", idev, st);
  PTSTRT();
  PTATAB("WIDE", tt, st);
  ASSERT_EQ(st, 0);
  const auto& act = St().act;
  ASSERT_EQ(act.nout, 2);
  EXPECT_EQ(act.nf[0], 4);  // 4 x 18 + 3 = 75 columns
  EXPECT_EQ(act.nf[1], 3);
  // The first output line keeps the record layout's columns.
  EXPECT_EQ(act.f[0][0].start, 1);
  EXPECT_EQ(act.f[0][3].start, 58);
  // The continuation ends where the longest output line ends (75): the
  // integer value right-aligned in its 15-column box, with its own width.
  EXPECT_EQ(act.f[1][2].width, 4);
  EXPECT_EQ(act.f[1][2].start, 72);
  EXPECT_EQ(act.end[1], 75);
  const auto h = Headings();
  ASSERT_EQ(h.size(), 3u);
  EXPECT_EQ(h[1].substr(60, 15), "LONGERNAMEOFFLD");

  // A field wider than the device cannot be split.
  Define("HUGE", 2, {{1, "A", "A", 72, 0}});
  PTADEV("SCREEN", idev, st);
  PTSDEV(idev, 0, 60, st);
  PTSTRT();
  PTATAB("HUGE", tt, st);
  EXPECT_EQ(st, 90);
}

TEST_F(Activation, LayoutsBeyondTheLineBuffersAreRefused) {
  // 6 record lines of 20 fields of 20 columns on a 79-column screen need
  // 42 output lines.
  std::vector<FieldDef> fields;
  for (int l = 1; l <= 6; ++l) {
    for (int j = 0; j < 20; ++j) fields.push_back({l, "", "I", 20, 0});
  }
  Define("TALL", 2, fields, 6);
  int tt = 0, st = 0, idev = 0;
  PTSTRT();
  PTATAB("TALL", tt, st);
  EXPECT_EQ(st, 30);
  // 36 fields of 72 columns on a 1310-column device: lines of 1240 columns.
  fields.clear();
  for (int j = 0; j < 36; ++j) fields.push_back({1, "", "A", 72, 0});
  Define("WIDE", 2, fields);
  PTDDEV("WIDE", 21, 0, idev, st);
  PTSDEV(idev, 0, 1310, st);
  PTADEV("WIDE", idev, st);
  PTSTRT();
  PTATAB("WIDE", tt, st);
  EXPECT_EQ(st, 90);
}

TEST_F(Activation, ErrorsBeforeActivation) {
  int tt = 0, st = 0;
  PTATAB("NONE", tt, st);
  EXPECT_EQ(st, 88);
  PTATAB("", tt, st);
  EXPECT_EQ(st, 4);
  PTATAB("ELEVENCHARS", tt, st);
  EXPECT_EQ(st, 4);
  Define("T", 2, {{1, "A", "I", 0, 0}});
  prt::tabrix::St().active = 0;
  PTATAB("T", tt, st);
  EXPECT_EQ(st, 116);
  int t = 0, ex = 0;
  PTDTAB("OPEN", 2, t, ex, st);
  PTATAB("T", tt, st);
  EXPECT_EQ(st, 7);
}

}  // namespace
