/*
 * Pins down routines for fixed-width texts, which are fields padded with blanks or NULs whose
 * results must fit the columns given. Tables of cases feed one routine in a loop and print the
 * failing input, while other tests go step by step and reuse one buffer, length and status, so the
 * order of their statements matters. The checks cover the returned length, position or status as
 * well as the text, and the columns a call must leave alone.
 */
#include "runtime/text/wf_padded.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// WFFNBP gives a 1-based column, so length plus one says that nothing was found: ten blanks give
// 11 and the empty text gives 1.
TEST(WfPadded, MeasuresBlankAndNulPaddedTexts) {
  EXPECT_EQ(WFLENT("          "), 0);
  EXPECT_EQ(WFLENT(std::string_view("AB\0\0", 4)), 2);
  EXPECT_EQ(WFLENT(" A B "), 4);
  EXPECT_EQ(WFFNBP("          "), 11);
  EXPECT_EQ(WFFNBP(std::string_view("\0 X", 3)), 3);
  EXPECT_EQ(WFFNBP(""), 1);
}

TEST(WfPadded, EditCaseAndAdjustment) {
  // The length of text is also the field width. ABC in six columns leaves three free, of which C
  // puts one in front and CENTERL two; AB leaves an even four, so both forms put two on either
  // side.
  struct Case {
    const char* text;
    const char* option;
    const char* want;
  } cases[] = {
      {"node number", "Initial", "node number"},  // has lower case: unchanged
      {"NODE NUMBER", "Initial", "Node Number"},
      {"NODE-NUMBER", "I", "Node-number"},
      {"aBc1-z", "upper", "ABC1-Z"},
      {"aBc1-Z", "LOWER", "abc1-z"},
      {"aBc", "L", "aBc"},  // neither LO nor LE
      {"aBc", "Xyz", "aBc"},
      {"  AB", "Right", "  AB"},
      {"  AB  ", "Right", "    AB"},
      {"  AB  ", "Left", "AB    "},
      {"AB    ", "C", "  AB  "},
      {"ABC   ", "C", " ABC  "},
      {"ABC   ", "CENTERL", "  ABC "},
      {"ABC   ", "centrel", "  ABC "},
      {"AB    ", "CENTERL", "  AB  "},  // even free columns: no shift
      {"      ", "Right", "      "},
  };
  for (const Case& c : cases) {
    std::string t = c.text;
    WFEDIT(t, c.option);
    EXPECT_EQ(t, c.want) << c.text << " / " << c.option;
  }
}

// A positive result is the 1-based entry, 0 means that no entry fits and -2 that several do.
TEST(WfPadded, AbbreviationMatch) {
  const std::string_view pp[] = {"PRINT", "PROFILE"};
  const std::string_view prof[] = {"PROFILE ", "PROFILES"};
  const std::string_view print[] = {"PRINT"};
  const std::string_view hy[] = {"PRINT-SETTINGS", "PRINT", "PLOT-SETTINGS"};
  EXPECT_EQ(WFABBR("PRI", pp), 1);
  EXPECT_EQ(WFABBR("pri  ", pp), 1);
  EXPECT_EQ(WFABBR("P", pp), -2);
  EXPECT_EQ(WFABBR("X", pp), 0);
  EXPECT_EQ(WFABBR("PROFILE", prof), 1);  // exact wins
  EXPECT_EQ(WFABBR("profiles", prof), 2);
  EXPECT_EQ(WFABBR("PRINTER", print), 1);  // the key begins with a whole entry
  EXPECT_EQ(WFABBR("PR-SET", hy), 1);
  // Hyphen parts are abbreviated one by one: P begins both PRINT and PLOT, and SET begins SETTINGS
  // in both, so the key is ambiguous.
  EXPECT_EQ(WFABBR("P-SET", hy), -2);
  EXPECT_EQ(WFABBR("PRINT", hy), 2);
  EXPECT_EQ(WFABBR("PR-X", hy), 0);
  EXPECT_EQ(WFABBR("PRINT-S", hy), -2);  // also begins with the whole entry PRINT
  EXPECT_EQ(WFABBR("    ", print), 0);   // a blank key selects nothing
  // The list as one field of n entries of equal length.
  EXPECT_EQ(WFABBR("PRO", "PRINT   PROFILE ", 2), 2);
  EXPECT_EQ(WFABBR("PRO", "", 0), 0);
}

TEST(WfPadded, Items) {
  char item[4];
  int st = 9;
  WFITEM("A,,B,C", 2, ",", item, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::string_view(item, 4), "B   ");
  // Neighbouring separators count as one, so B is item 2 and C item 3; the gap between the commas
  // is not an item.
  WFITEM("A,,B,C", 3, ",", item, st);
  EXPECT_EQ(std::string_view(item, 4), "C   ");
  WFITEM("A,,B,C", 4, ",", item, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(std::string_view(item, 4), "    ");
  WFITEM(",,A", 1, ",", item, st);
  EXPECT_EQ(std::string_view(item, 4), "A   ");
  // Item 0 gives a blank field with status 0, which sets it apart from an item past the end with
  // status -1.
  WFITEM("A,B", 0, ",", item, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::string_view(item, 4), "    ");
  WFITEM("A B   ", 3, " ", item, st);  // trailing blanks are separators
  EXPECT_EQ(st, -1);
  WFITEM("AA - BBBBBB", 2, " - ", item, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::string_view(item, 4), "BBBB");  // cut to the item field
  WFITEM("A,B", 1, "", item, st);
  EXPECT_EQ(std::string_view(item, 4), "A,B ");
  WFITEM("A,B", 2, "", item, st);
  EXPECT_EQ(st, -1);
}

TEST(WfPadded, AppendPadAndShift) {
  std::string t = "ABC       ";
  int len = 0;
  WFAPND(t, "Append", 1, "DEF  ", 10, len);
  EXPECT_EQ(t, "ABC DEF   ");
  EXPECT_EQ(len, 7);
  t = "ABC       ";
  WFAPND(t, "Append", 1, "DEF", 6, len);  // would exceed NMAX: unchanged
  EXPECT_EQ(t, "ABC       ");
  EXPECT_EQ(len, 7);
  WFAPND(t, "Other", 1, "DEF", 10, len);
  EXPECT_EQ(t, "ABC       ");
  std::string s6 = "ABC   ";
  WFAPND(s6, "Append", 1, "DEFG", 20, len);  // cut at the end of TEXT
  EXPECT_EQ(s6, "ABC DE");
  // The length is that of the uncut result, 3 + 1 + 4 = 8, so it can be larger than the six
  // columns of the text.
  EXPECT_EQ(len, 8);

  t = "N =       ";
  WFAPPI(t, 1, -42);
  EXPECT_EQ(t, "N = -42   ");
  t = "ABCDEFGH  ";
  WFAPPI(t, 0, 12345);  // does not fit the two columns left
  EXPECT_EQ(t, "ABCDEFGH**");
  t = "ABCDEFGHIJ";
  WFAPPI(t, 0, 1);
  EXPECT_EQ(t, "ABCDEFGHIJ");

  t = "AB      ";
  WFPADB(t, 2, "XY");
  EXPECT_EQ(t, "AB  XY  ");
  t = "AB      ";
  WFPADB(t, -3, "XY");
  EXPECT_EQ(t, "ABXY    ");

  t = "ABCDEFGH";
  int pos = 2;
  // Writing starts after column 2 with one blank and the first two characters of XYZ, the old rest
  // is blanked, and the position moves to 2 + 1 + 2 = 5.
  WFSHFT(t, pos, 1, "XYZ", 2);
  EXPECT_EQ(t, "AB XY   ");
  EXPECT_EQ(pos, 5);
  t = "ABCDEFGH";
  pos = 7;
  WFSHFT(t, pos, 1, "XYZ", 3);  // beyond the end: nothing written outside TEXT
  EXPECT_EQ(t, "ABCDEFG ");
  EXPECT_EQ(pos, 11);
}

TEST(WfPadded, IntegerToText) {
  // nt is the number of columns to use; 0 or a number above the text length means the whole text.
  // For a number that fits, the length counts its characters with L and the columns used with R, C
  // and Z. Lower case "right" is not recognised and adjusts left.
  struct Case {
    int value;
    const char* adjust;
    int nt;
    const char* want;
    int len;
  } cases[] = {
      {-12, "Z", 5, "-0012   ", 5},    {12, "Z", 5, "00012   ", 5},    {7, "C", 4, " 7      ", 4},
      {42, "R", 5, "   42   ", 5},     {42, "Left", 5, "42      ", 2}, {42, "right", 5, "42      ", 2},
      {123456, "R", 3, "***     ", 3}, {12345, "Z", 3, "***     ", 3}, {INT_MIN, "L", 0, "********", 8},
      {-5, "C", 99, "   -5   ", 8},
  };
  for (const Case& c : cases) {
    std::string t = "        ";
    int len = -1;
    WFITOC(c.value, c.adjust, t, c.nt, len);
    EXPECT_EQ(t, c.want) << c.value << " " << c.adjust;
    EXPECT_EQ(len, c.len) << c.value << " " << c.adjust;
  }
  char wide[12];
  int len = 0;
  // INT_MIN needs eleven columns and has no positive counterpart in int, so a conversion that
  // negates the value first would overflow.
  WFITOC(INT_MIN, "L", wide, 0, len);
  EXPECT_EQ(std::string_view(wide, 12), "-2147483648 ");
  EXPECT_EQ(len, 11);
  std::string z = "XXXXXXXX";
  WFITOC(-3, "Z", z, 4, len);  // columns after NT are left alone
  EXPECT_EQ(z, "-003XXXX");
}

TEST(WfPadded, RealToTextWithRecordFormats) {
  std::string t(10, ' ');
  int len = 0;
  WFRTOC(3.14159f, "L", "(F6.2)", 0, t, 10, len);
  EXPECT_EQ(t, "3.14      ");
  EXPECT_EQ(len, 4);
  WFRTOC(1000.0f, "L", "(F6.2)", 0, t, 10, len);
  EXPECT_EQ(t, "******    ");
  EXPECT_EQ(len, 6);
  WFRTOC(2.5f, "L", "(1pe10.4)", 0, t, 10, len);
  EXPECT_EQ(t, "2.5000E+00");
  // Columns 9 and 10 still hold digits of the call before; their blanks show that an accepted
  // format clears what follows NT, while a refused one below leaves it.
  WFRTOC(3.14159f, "R", "(F6.2)", 0, t, 8, len);
  EXPECT_EQ(t, "    3.14  ");
  EXPECT_EQ(len, 8);
  WFDTOC(-1.0 / 3.0, "C", "(1PE18.11)", 0, t, 10, len);  // longer than TEXT
  EXPECT_EQ(t, "**********");
  EXPECT_EQ(len, 10);
  std::string big(40, ' ');
  WFDTOC(-1.0 / 3.0, "C", "(1PE18.11)", 0, big, 40, len);
  EXPECT_EQ(FTrim(big), "           -3.33333333333E-01");
  EXPECT_EQ(len, 40);

  // Refused formats: "*" in TEXT(1:NT), the rest untouched.
  const char* refused[] = {"(F6.2", "(I5)", "(Q6)", "(F30.2)"};
  for (const char* f : refused) {
    std::string r = "ABCDEFGH";
    WFRTOC(1.5f, "L", f, 0, r, 5, len);
    EXPECT_EQ(r, "*****FGH") << f;
    EXPECT_EQ(len, 5) << f;
  }
  std::string d30(30, ' ');
  WFDTOC(1.5, "L", "(F30.2)", 0, d30, 30, len);  // fits the wider double work field
  EXPECT_EQ(len, 4);
  std::string other = "ABCD";
  WFRTOC(1.5f, "L", "Other", 0, other, 4, len);
  EXPECT_EQ(other, "    ");
  EXPECT_EQ(len, 0);
}

TEST(WfPadded, PrettyForm) {
  // Single values get six digits, so 123456.7 becomes 123457. there but keeps its decimal as a
  // double; 1.0e7 has eight digits before the point and changes to the exponent form for singles
  // only.
  struct Case {
    double value;
    const char* single;
    const char* dbl;
  } cases[] = {
      {3.14159, "3.14159", "3.14159"},
      {100.0, "100.0", "100.0"},
      {2.5, "2.5", "2.5"},
      {-0.25, "-0.25", "-0.25"},
      {0.0, "0.0", "0.0"},
      {123456.7, "123457.", "123456.7"},
      {1.0e7, "1.0E+07", "10000000.0"},
      {2.5e8, "2.5E+08", "250000000.0"},
      {0.05, "5.0E-02", "5.0E-02"},
      {-1.0e-10, "-1.0E-10", "-1.0E-10"},
      {1.0e12, "1.0E+12", "1.0E+12"},
  };
  for (const Case& c : cases) {
    std::string t(40, ' ');
    int len = 0;
    WFRTOC(static_cast<float>(c.value), "L", "Pretty", 0, t, 40, len);
    EXPECT_EQ(t.substr(0, static_cast<size_t>(len)), c.single) << c.value;
    EXPECT_EQ(FTrim(t), c.single);
    WFDTOC(c.value, "L", "P", 0, t, 40, len);
    EXPECT_EQ(t.substr(0, static_cast<size_t>(len)), c.dbl) << c.value;
  }
  std::string t(40, ' ');
  int len = 0;
  // The argument before the text limits the digits, here to four; 0 in the other calls leaves the
  // default.
  WFDTOC(1.0 / 3.0, "L", "Pretty", 4, t, 40, len);
  EXPECT_EQ(FTrim(t), "0.3333");
  WFDTOC(1.0e100, "L", "Pretty", 0, t, 40, len);
  EXPECT_EQ(FTrim(t), "1.0+100");
  WFRTOC(2.5f, "R", "Pretty", 0, t, 6, len);
  EXPECT_EQ(t.substr(0, 8), "   2.5  ");
  EXPECT_EQ(len, 6);

  // Short fields: fewer digits, never more columns than the field.
  // A value that rounds up to 10^d goes to the exponent form.
  struct Short {
    double value;
    int width;
    const char* want;
    bool dbl = false;
  } shorts[] = {
      {3.14159, 6, "3.1416"},
      {-3.14159, 6, "-3.142"},
      {0.25, 3, ".25"},
      {123456.7, 6, "1.E+05"},
      {1.0e7, 7, "1.0E+07"},
      {1.0e7, 6, "1.E+07"},
      {999999.7, 8, "1.0E+06"},
      {999999.4, 8, "999999."},
      {1.0e7, 8, "1.0E+07", true},
      {-9999999.7, 9, "-1.0E+07", true},
      {9999999.4, 9, "9999999.4", true},
  };
  // The sign costs a digit: 3.14159 keeps five digits in six columns, -3.14159 only four. Rounding
  // comes before the choice of form: 999999.7 at six digits becomes 1000000 and turns into
  // 1.0E+06, while 999999.4 stays 999999.
  for (const Short& s : shorts) {
    std::string f(static_cast<size_t>(s.width), ' ');
    if (s.dbl) {
      WFDTOC(s.value, "L", "Pretty", 0, f, s.width, len);
    } else {
      WFRTOC(static_cast<float>(s.value), "L", "Pretty", 0, f, s.width, len);
    }
    EXPECT_EQ(f.substr(0, static_cast<size_t>(len)), s.want) << s.value << " in " << s.width;
  }
}

TEST(WfPadded, TextToNumber) {
  int st = 9;
  EXPECT_DOUBLE_EQ(WFCTOD("  1.5  ", st), 1.5);
  EXPECT_EQ(st, 0);
  EXPECT_DOUBLE_EQ(WFCTOD("1d-3", st), 0.001);
  EXPECT_DOUBLE_EQ(WFCTOD("-2.5E+2", st), -250.0);
  EXPECT_DOUBLE_EQ(WFCTOD("12", st), 12.0);  // no implied decimals
  EXPECT_EQ(WFCTOD("        ", st), 0.0);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(WFCTOD("abc", st), 0.0);
  EXPECT_EQ(st, -3);
  EXPECT_EQ(WFCTOD("1.5x", st), 0.0);
  EXPECT_GT(st, 0);
  EXPECT_EQ(WFCTOR("0.1", st), 0.1f);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(WFCTOR("1e40", st), 0.0f);
  EXPECT_GT(st, 0);
  EXPECT_EQ(WFCTOR(std::string_view("2.5\0\0", 5), st), 2.5f);
  EXPECT_EQ(st, 0);

  // Status -1 means clamped, -2 a fraction cut off towards zero and -3 not a number. The limits
  // are plus and minus 2147483647, so even INT_MIN is clamped. Blanks between digits are skipped:
  // 4 2 reads as 42.
  struct Case {
    const char* text;
    int value;
    int status;
  } ints[] = {
      {"12.5", 12, -2},
      {"-12.5", -12, -2},
      {"3.0", 3, 0},
      {"3e10", 2147483647, -1},
      {"-3e10", -2147483647, -1},
      {"abc", 0, -3},
      {"    ", 0, 0},
      {"2147483647", 2147483647, 0},
      {"-2147483647", -2147483647, 0},
      {"-2147483648", -2147483647, -1},
      {"2147483648", 2147483647, -1},
      {" 4 2 ", 42, 0},
  };
  for (const Case& c : ints) {
    EXPECT_EQ(WFCTOI(c.text, st), c.value) << c.text;
    EXPECT_EQ(st, c.status) << c.text;
  }
  EXPECT_EQ(WFCTOI("1.2.3", st), 0);
  EXPECT_GT(st, 0);
}

}  // namespace

TEST(WfPadded, WildcardMatchOfBlankPaddedTexts) {
  struct Case {
    const char* text;
    const char* pattern;
    int want;
  } cases[] = {
      {"NODE12    ", "NODE*     ", 1}, {"NODE12", "NODE&&", 1}, {"NODE12", "NODE&", 0},
      {"node12", "NODE*", 0},          {"AB  ", "A*B", 1},      {"", "*", 1},
  };
  for (const Case& c : cases) {
    std::string_view t(c.text), p(c.pattern);
    // The sizes passed include trailing blanks, which do not count: AB with two blanks matches
    // A*B. & stands for one character, so NODE& leaves the 2 over.
    EXPECT_EQ(WFMTCH(t, static_cast<int>(t.size()), p, static_cast<int>(p.size())), c.want)
        << c.text << " ~ " << c.pattern;
  }
  // Only the first LTEXT characters take part.
  EXPECT_EQ(WFMTCH("NODE12", 4, "NODE", 4), 1);
}
