/*
 * Checks Fortran-style formatted output and input by comparing exact strings, values and status
 * codes. The write tests pass a format and FmtValue items to FormatRecord, FormatRecords or a
 * parsed rt::Format; the read tests hand variables to ReadRecord or Format::Read, which store into
 * them. Status 0 means success. Later groups cover size limits, output without a format and the
 * single-field functions EditE and EditI. The tests share only constants, so their order does not
 * matter.
 */
#include "runtime/text/format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using rt::FmtRef;
using rt::FmtValue;
using rt::FormatRecord;
using rt::ReadRecord;

namespace {

// The C++ type of value matters as much as its number: 0.1f and 0.1 give different digits under
// F12.9, and an int under G gives an integer field.
struct Row {
  const char* fmt;
  FmtValue value;
  std::string want;
};

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// One value edited by one descriptor.
const Row kEdits[] = {
    // Integers.
    {"I5", 42, "   42"},
    {"I3", 12345, "***"},
    {"I5.3", 7, "  007"},
    {"I5.3", -7, " -007"},
    {"I4.0", 0, "    "},
    {"I3", -99, "-99"},
    {"I2", -99, "**"},
    {"I1", 0, "0"},
    {"I11", INT_MIN, "-2147483648"},
    // Fixed point: leading zero whenever it fits, no negative zero.
    {"F6.2", 3.14159, "  3.14"},
    {"F6.2", 1000.0, "******"},
    {"F5.2", 0.5, " 0.50"},
    {"F4.2", 0.5, "0.50"},
    {"F3.2", 0.5, ".50"},
    {"F6.2", -0.5, " -0.50"},
    {"F5.2", -0.5, "-0.50"},
    {"F6.2", -0.001, "  0.00"},
    {"F6.2", -0.0, "  0.00"},
    {"F4.2", -0.001, "0.00"},
    {"F2.0", -0.2, "0."},
    {"E9.4", -0.0, ".0000E+00"},
    {"F3.0", 0.2, " 0."},
    {"F2.0", 0.2, "0."},
    {"F4.1", 9.96, "10.0"},
    {"F3.1", 9.96, "***"},
    {"F10.3", 1e10, "**********"},
    {"F20.2", 1e15, " 1000000000000000.00"},
    // Rounding of the exact binary value, ties away from zero.
    {"F5.2", 0.125, " 0.13"},
    {"F6.2", -0.125, " -0.13"},
    {"F3.0", 2.5, " 3."},
    {"F4.0", -2.5, " -3."},
    {"F5.1", 0.25, "  0.3"},
    {"F5.1", 0.35, "  0.3"},  // 0.34999999999999997...
    {"F5.1", 0.45, "  0.5"},  // 0.45000000000000001...
    // Single precision is edited from its own value.
    {"F12.9", 0.1f, " 0.100000001"},
    {"F12.9", 0.1, " 0.100000000"},
    {"F13.10", 0.1f, " 0.1000000015"},
    // Scale factor with F.
    {"2PF8.2", 1.5, "  150.00"},
    {"-1PF8.3", 1.5, "   0.150"},
    {"-3PF8.1", 12345.0, "    12.3"},
    {"-2PF6.0", 250.0, "    3."},
    // Exponent form.
    {"E12.4", 12.5, "  0.1250E+02"},
    {"E12.4", -12.5, " -0.1250E+02"},
    {"E10.4", 12.5, "0.1250E+02"},
    {"E9.4", 12.5, ".1250E+02"},
    {"E8.4", 12.5, "********"},
    {"E12.4", 0.0, "  0.0000E+00"},
    {"E12.4", -0.0, "  0.0000E+00"},
    {"E10.2", 0.125, "  0.13E+00"},
    {"E10.2", 0.999, "  0.10E+01"},
    {"E12.4", 1e-100, "  0.1000E-99"},
    {"E12.4", 1e100, "  0.1000+101"},
    {"E12.4E3", 1e100, " 0.1000E+101"},
    {"E10.3E1", 2.0, "  0.200E+1"},
    {"E12.3E1", 1e10, "************"},
    {"1PE16.8", 2.5, "  2.50000000E+00"},
    {"1PE16.8", -12.0, " -1.20000000E+01"},
    {"1PE16.8", 2.5f, "  2.50000000E+00"},
    {"1PE10.3", 0.0, " 0.000E+00"},
    {"2PE12.4", 12.5, "  12.500E+00"},
    {"-1PE12.4", 12.5, "  0.0125E+03"},
    {"-4PE12.4", 1.0, "************"},
    {"6PE12.4", 1.0, "************"},
    {"1PE24.16", 0.1, "  1.0000000000000001E-01"},
    // General edit: F form for 0.1 <= |x| < 10**d after rounding.
    {"G12.4", 0.0, "   0.000    "},
    {"G12.4", 9.9996, "   10.00    "},
    {"G12.4", 0.099996, "  0.1000    "},
    {"G12.4", 0.09, "  0.9000E-01"},
    {"G12.4", 1234.0, "   1234.    "},
    {"G12.4", 12345.0, "  0.1235E+05"},
    {"G12.4", 9999.6, "  0.1000E+05"},
    {"G12.4", 1e7, "  0.1000E+08"},
    {"1PG12.4", 12345.0, "  1.2345E+04"},
    {"1PG12.4", 5.0, "   5.000    "},
    {"G10.3E1", 1e5, "  0.100E+6"},
    // A number that does not fit stars the whole field, blanks included.
    {"G8.5", 100.0, "********"},
    {"G5.3", 1.0, "*****"},
    {"G6.2", -1.0, "******"},
    {"G12.9", 0.0, "************"},
    {"G6.2", -0.0, ".0    "},
    // The F/E choice is made on the exact value: 0.995 is 0.99499999...
    {"G10.2", 0.995, "  0.99    "},
    {"G10.1", 0.95, "   0.9    "},
    {"G7.2", 9.95, "9.9    "},
    {"G12.4E1", 9.9995, "    9.999   "},
    {"G20.1", -0.095f, "            -0.9E-01"},
    {"G22.15", 999999986991104.0f, "  999999986991104.    "},
    {"G100.90", 1e23, std::string(5, ' ') + "99999999999999991611392." + std::string(67, '0') + std::string(4, ' ')},
    // Gw.0 is always the E form, zero included.
    {"1PG10.0", 0.0, "    0.E+00"},
    {"1PG10.0", -2.5, "   -3.E+00"},
    {"G10.0", 0.0, "**********"},
    {"G12.4", 100, "         100"},
    {"G3.0", true, "  T"},
    // Infinity and NaN.
    {"F10.2", kInf, "  Infinity"},
    {"F5.2", -kInf, " -Inf"},
    {"E12.4", kNaN, "         NaN"},
    {"F2.0", kNaN, "**"},
    // Text and logical.
    {"A", "abc", "abc"},
    {"A5", "abc", "  abc"},
    {"A2", "abc", "ab"},
    {"L3", true, "  T"},
    {"L1", false, "F"},
};

// Runs each row as a one-item record, with the outer parentheses of the format left out. A number
// too wide for its field is a normal result: the stars come with status 0.
TEST(Format, EditDescriptorTable) {
  for (const Row& r : kEdits) {
    int status = -99;
    std::string got = FormatRecord(r.fmt, {r.value}, status);
    EXPECT_EQ(status, 0) << r.fmt;
    EXPECT_EQ(got, r.want) << r.fmt;
  }
}

// Position edits move a cursor, and later edits write at the cursor over what is there. Columns
// skipped on the way to a written one become blanks.
TEST(Format, RecordLayoutLiteralsAndPositions) {
  EXPECT_EQ(FormatRecord("('X=',I3,2X,'Y=',F5.1)", {1, 2.0}), "X=  1  Y=  2.0");
  EXPECT_EQ(FormatRecord("(T5,'B',T1,'A')", {}), "A   B");
  // I2 writes " 5" and leaves the cursor at column 3; TL1 steps back to 2, so X replaces the 5.
  EXPECT_EQ(FormatRecord("(I2,TL1,'X')", {5}), " X");
  EXPECT_EQ(FormatRecord("(TR2,I1)", {1}), "  1");
  EXPECT_EQ(FormatRecord("(I1,5X)", {1}), "1");  // moving alone writes nothing
  // Moving right past the end and back again counts from the new position.
  EXPECT_EQ(FormatRecord("(I2,TR5,TL3,'x')", {12}), "12  x");
  // From column 3, 5X goes to 8 and TL7 back to 1, so x overwrites the 1. The record stays two
  // characters long because nothing was written further right.
  EXPECT_EQ(FormatRecord("(I2,5X,TL7,'x')", {12}), "x2");
  EXPECT_EQ(FormatRecord("(I2,TR5,T4,'x')", {12}), "12 x");
  EXPECT_EQ(FormatRecord("('it''s',\"a \"\"q\"\"\")", {}), "it'sa \"q\"");
  EXPECT_EQ(FormatRecord("( 1p e16 . 8 )", {2.5}), "  2.50000000E+00");
  EXPECT_EQ(FormatRecord("1P,2E12.4", {2.5, -2.5}), "  2.5000E+00 -2.5000E+00");
  // Output stops at the first data edit without an item.
  EXPECT_EQ(FormatRecord("(I1,'X',I1,'Y')", {1}), "1X");
  EXPECT_EQ(FormatRecord("(I3)", {}), "");
}

// FormatRecord joins the records of one write with newlines, while FormatRecords returns them
// separately. When items remain at the end of the format, a new record starts and scanning resumes
// at the reversion point.
TEST(Format, GroupsSlashesAndReversion) {
  int st = 0;
  EXPECT_EQ(FormatRecord("(I2,2(I3,F4.1))", {1, 2, 3.0, 4, 5.0}), " 1  2 3.0  4 5.0");
  EXPECT_EQ(FormatRecord("(I3)", {1, 2, 3}), "  1\n  2\n  3");
  EXPECT_EQ(FormatRecord("('H',2I2)", {1, 2, 3, 4}), "H 1 2\nH 3 4");
  // Reversion resumes at the last top-level group, with its repeat count.
  EXPECT_EQ(FormatRecord("('H',2(I2))", {1, 2, 3, 4, 5, 6}), "H 1 2\n 3 4\n 5 6");
  EXPECT_EQ(FormatRecord("(I1,(I2),I3,(I4))", {1, 2, 3, 4, 5, 6}), "1 2  3   4\n   5\n   6");
  // The inner (I1) is nested, so reversion goes to 2(I1,(I1)) instead. The first record takes 1 +
  // 2*2 = 5 items; the second could take four and gets the remaining three.
  EXPECT_EQ(FormatRecord("(I1,2(I1,(I1)))", {1, 2, 3, 4, 5, 6, 7, 8}), "12345\n678");
  EXPECT_EQ(FormatRecord("(I1/I1)", {1, 2}), "1\n2");
  EXPECT_EQ(FormatRecord("('A',2/'B')", {}), "A\n\nB");
  std::vector<std::string> recs = rt::FormatRecords("(I1,/)", {1}, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(recs, (std::vector<std::string>{"1", ""}));
  recs = rt::FormatRecords("(I3)", {}, st);
  EXPECT_EQ(recs, (std::vector<std::string>{""}));
}

TEST(Format, ParsedFormatIsReusable) {
  rt::Format f("(A8,4E16.8)");
  ASSERT_TRUE(f.ok());
  int st = 0;
  FmtValue a[] = {"GNODE", 1.0f, 2.0f, 3.0f, 4.0f};  // Aw right-adjusts a shorter text
  FmtValue b[] = {"GCOORD  ", -1.0f, 0.5f, 0.0f, 1e-3f};
  EXPECT_EQ(f.Write(a, st), "   GNODE  0.10000000E+01  0.20000000E+01  0.30000000E+01  0.40000000E+01");
  EXPECT_EQ(f.Write(b, st), "GCOORD   -0.10000000E+01  0.50000000E+00  0.00000000E+00  0.10000000E-02");
  EXPECT_EQ(st, 0);
}

TEST(Format, RefusedFormatsGiveStatusNotCrash) {
  // Among the rules broken here: a width of 0 is refused, F and E need a decimals part, I5.6 asks
  // for more digits than columns, T counts columns from 1, and T and literals take no repeat
  // count.
  const char* bad[] = {"",        "(I5",    "(Q5)",  "(F6)",   "(E12)",     "(I0)",       "(I5,)",
                       "(3'ab')", "('abc)", "(P)",   "(I5.6)", "(T0)",      "(0X)",       "(A0)",
                       "(F6.2))", "(I5,I3", "(2T5)", "(+3)",   "(E10.3E0)", "(I99999999)"};
  for (const char* f : bad) {
    int st = 0;
    EXPECT_EQ(FormatRecord(f, {1}, st), "") << f;
    EXPECT_EQ(st, rt::kFmtBadFormat) << f;
    rt::Format parsed(f);
    EXPECT_FALSE(parsed.ok()) << f;
    EXPECT_FALSE(parsed.error().empty()) << f;
  }
  int st = 0;
  EXPECT_EQ(FormatRecord("(I5)", {1.5}, st), "");
  EXPECT_EQ(st, rt::kFmtWrongType);
  FormatRecord("(F5.1)", {1}, st);
  EXPECT_EQ(st, rt::kFmtWrongType);
  FormatRecord("(A)", {true}, st);
  EXPECT_EQ(st, rt::kFmtWrongType);
  // No descriptor here can take the item, so scanning the format again would never finish; a
  // status ends the write instead.
  FormatRecord("('x')", {1}, st);
  EXPECT_EQ(st, rt::kFmtNoDataEdit);
  FormatRecord("(I1,('x'))", {1, 2}, st);  // reversion to a group without data edits
  EXPECT_EQ(st, rt::kFmtNoDataEdit);
  EXPECT_STRNE(rt::FmtStatusText(rt::kFmtNoDataEdit), "");
}

TEST(Format, RunawayFormatsAreStopped) {
  int st = 0;
  std::string deep = std::string(40, '(') + "I1" + std::string(40, ')');
  FormatRecord(deep, {1}, st);
  EXPECT_EQ(st, rt::kFmtBadFormat);
  // 200 * 100000 = 20,000,000 columns, above the 1 << 24 = 16,777,216 characters used as the bound
  // in the next test.
  FormatRecord("(200(100000X),'a')", {}, st);
  EXPECT_EQ(st, rt::kFmtTooLong);
  // Moves 10,000,000,000 columns and writes nothing, so the limit has to cover movement as well as
  // text. The total would not fit a 32-bit int.
  FormatRecord("(100000(100000(1X)))", {}, st);
  EXPECT_EQ(st, rt::kFmtTooLong);
  int i = 0;
  EXPECT_EQ(ReadRecord("(100000(100000(1X)),I1)", "1", {i}), rt::kFmtTooLong);
}

// A short format must not build gigabytes of output one record at a time:
// the limit holds for all records of one write together.
TEST(Format, ManyLongRecordsAreStopped) {
  struct Case {
    const char* fmt;
    int items;
  } cases[] = {
      {"(100(100(100000X),'a',/))", 0},     // 10 Mi characters a record, no item
      {"(100(I1,100(100000X),'a',/))", 3},  // 10 Mi characters for each item
      {"(20(5000X,'b'),I1)", 300},          // 100 Ki characters for each item, reverting
  };
  // In the first case a record holds 100 * 100000 blanks and an a, 10,000,001 characters, so the
  // second record goes over 16,777,216. In the last case a record has 20 * 5001 + 1 = 100,021
  // characters, and only the sum over many records reaches the limit.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fmt);
    std::vector<FmtValue> items(static_cast<size_t>(c.items), FmtValue(1));
    std::vector<std::string> recs;
    EXPECT_EQ(rt::Format(c.fmt).Write(items, recs), rt::kFmtTooLong);
    size_t total = 0;
    for (const std::string& r : recs) total += r.size();
    EXPECT_LE(total, size_t{1} << 24);
  }
  // Output just under the limit is still written whole.
  int st = 0;
  std::vector<std::string> recs = rt::FormatRecords("(I1,160(100000X),'c')", {1}, st);
  EXPECT_EQ(st, rt::kFmtOk);
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].size(), 16000002u);
}

// Without a format the item type picks the layout: an int fills 12 columns, a float 16 and a
// double 25. The real widths are the same in fixed and exponent form.
TEST(Format, ListDirectedRecords) {
  EXPECT_EQ(rt::ListRecord({1, -2}), "           1          -2");
  EXPECT_EQ(rt::ListRecord({1.5f}), "      1.50000000");
  EXPECT_EQ(rt::ListRecord({0.0f}), "      0.00000000");
  EXPECT_EQ(rt::ListRecord({1e-5f}), "  9.99999975E-06");
  EXPECT_EQ(rt::ListRecord({1e9f}), "  1.00000000E+09");
  EXPECT_EQ(rt::ListRecord({0.1}), "      0.10000000000000001");
  EXPECT_EQ(rt::ListRecord({-1e100}), " -1.0000000000000000E+100");
  EXPECT_EQ(rt::ListRecord({true, "ab"}), " T ab");
}

// ---------------------------------------------------------------------------
// Reads

TEST(FormatRead, InterfaceFileRecordsRoundTrip) {
  float f[4] = {};
  char name[8];
  const float fin[4] = {1.0f, -2.5f, 3.25e-3f, 1.0e20f};
  std::string rec = FormatRecord("(A8,4E16.8)", {"GCOORD  ", fin[0], fin[1], fin[2], fin[3]});
  ASSERT_EQ(ReadRecord("A8,4E16.8", rec, {name, f[0], f[1], f[2], f[3]}), 0);
  EXPECT_EQ(std::string_view(name, 8), "GCOORD  ");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(f[i], fin[i]) << i;

  double d[4] = {};
  const double din[4] = {0.1, -1.0 / 3.0, 1e-300, 6.02214076e23};
  // With 1P, E24.16 gives one digit before the point and 16 after: 17 significant digits, enough
  // to recover a finite double exactly. The read format can leave out 1P because the scale factor
  // does not apply to a field with an exponent.
  rec = FormatRecord("(8X,1P,4E24.16)", {din[0], din[1], din[2], din[3]});
  ASSERT_EQ(ReadRecord("(8X,4E24.16)", rec, {d[0], d[1], d[2], d[3]}), 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(d[i], din[i]) << i;
}

// The target decides the alignment. A char array narrower than the field keeps the rightmost
// characters, a wider one is filled from the left and padded with blanks, and a std::string takes
// the length of the field.
TEST(FormatRead, TextFields) {
  char line[72];
  ASSERT_EQ(ReadRecord("(A72)", "short title", {line}), 0);
  EXPECT_EQ(std::string_view(line, 72), std::string("short title") + std::string(61, ' '));
  std::string rest;
  ASSERT_EQ(ReadRecord("(8X,A)", "IDENT   the rest  ", {rest}), 0);
  EXPECT_EQ(rest, "the rest  ");
  char four[4];
  ASSERT_EQ(ReadRecord("(A6)", "ABCDEF", {four}), 0);  // rightmost columns of a wider field
  EXPECT_EQ(std::string_view(four, 4), "CDEF");
  ASSERT_EQ(ReadRecord("(A2)", "ABCDEF", {four}), 0);
  EXPECT_EQ(std::string_view(four, 4), "AB  ");
  std::string s;
  ASSERT_EQ(ReadRecord("(A5)", "AB", {s}), 0);
  EXPECT_EQ(s, "AB   ");
  // Columns beyond the end of the record are blanks of the field.
  char eight[8];
  ASSERT_EQ(ReadRecord("(A12)", "short", {eight}), 0);
  EXPECT_EQ(std::string_view(eight, 8), "t       ");
  ASSERT_EQ(ReadRecord("(A12)", "short       ", {eight}), 0);
  EXPECT_EQ(std::string_view(eight, 8), "t       ");
}

TEST(FormatRead, RealFields) {
  // Blanks inside a field are dropped, so "   1 2 3" is 123, and with no point in the field F8.2
  // makes it 1.23. The scale factor divides only a field without exponent: under 2P, 150.00
  // becomes 150 / 100 = 1.5 but 1.5E2 stays 150.
  struct Case {
    const char* fmt;
    const char* field;
    double want;
  } cases[] = {
      {"(F10.3)", "     12345", 12.345},   {"(F10.3)", "   12.345 ", 12.345},
      {"(F10.3)", "1.5E2", 150.0},         {"(F8.2)", "1.5D+02", 150.0},
      {"(F8.2)", "1.5d2", 150.0},          {"(F8.2)", "  1.5-2", 0.015},
      {"(F8.2)", "  1.5+2", 150.0},        {"(F8.2)", "   1 2 3", 1.23},
      {"(F8.2)", "        ", 0.0},         {"(F8.2)", "-.5", -0.5},
      {"(E16.8)", "12345678", 0.12345678}, {"(F8.2)", "1.5 E 3", 1500.0},
      {"(2PF8.2)", "  150.00", 1.5},       {"(2PF8.2)", "1.5E2", 150.0},
      {"(F8.0)", "0.000125", 0.000125},    {"(G12.4)", "   -2.5E-3", -0.0025},
  };
  for (const Case& c : cases) {
    double v = -99;
    EXPECT_EQ(ReadRecord(c.fmt, c.field, {v}), 0) << c.fmt << " [" << c.field << "]";
    EXPECT_DOUBLE_EQ(v, c.want) << c.fmt << " [" << c.field << "]";
  }
  // Infinity and NaN can be written but are not accepted on reading. 1e400 is well-formed but
  // beyond the range of a double.
  const char* refused[] = {"1.2.3", "abc", "1.5E", "1.5x",  "+",        "--1",  "1e400", "1.5E+",
                           ".",     "E5",  "-.E5", "1.5Q2", "Infinity", "-Inf", "NaN"};
  for (const char* field : refused) {
    double v = 7;
    EXPECT_EQ(ReadRecord("(F8.2)", field, {v}), rt::kFmtBadReal) << field;
    EXPECT_EQ(v, 7) << field;
  }
  float f = 0;
  EXPECT_EQ(ReadRecord("(F20.0)", "0.1", {f}), 0);
  EXPECT_EQ(f, 0.1f);  // rounded once, to single precision
  // The range is that of the target: 1e39 fits a double, but the largest float is about 3.4e38.
  EXPECT_EQ(ReadRecord("(F20.0)", "1e39", {f}), rt::kFmtBadReal);
  double tiny = 1;
  // A value too small to represent becomes 0 with success, unlike one that is too large.
  EXPECT_EQ(rt::ReadRealField("1e-400", 0, tiny), 0);
  EXPECT_EQ(tiny, 0.0);
  EXPECT_EQ(rt::ReadRealField("4.9406564584124654e-324", 0, tiny), 0);
  EXPECT_EQ(tiny, std::numeric_limits<double>::denorm_min());
}

TEST(FormatRead, IntegerAndLogicalFields) {
  int i = 0;
  EXPECT_EQ(ReadRecord("(I5)", "  -12", {i}), 0);
  EXPECT_EQ(i, -12);
  // Blanks are ignored and not read as zeros, which would give 10200.
  EXPECT_EQ(ReadRecord("(I5)", "1 2  ", {i}), 0);
  EXPECT_EQ(i, 12);
  EXPECT_EQ(ReadRecord("(I5)", "     ", {i}), 0);
  EXPECT_EQ(i, 0);
  EXPECT_EQ(ReadRecord("(I11)", " 2147483647", {i}), 0);
  EXPECT_EQ(i, 2147483647);
  EXPECT_EQ(ReadRecord("(I11)", "-2147483647", {i}), 0);
  EXPECT_EQ(i, -2147483647);
  i = 5;
  // The accepted range is symmetric: INT_MIN is refused on reading although I11 can write it.
  EXPECT_EQ(ReadRecord("(I11)", "-2147483648", {i}), rt::kFmtBadInteger);
  EXPECT_EQ(ReadRecord("(I12)", "99999999999", {i}), rt::kFmtBadInteger);
  EXPECT_EQ(ReadRecord("(I5)", "12.0", {i}), rt::kFmtBadInteger);
  EXPECT_EQ(ReadRecord("(I5)", "  -  ", {i}), rt::kFmtBadInteger);
  EXPECT_EQ(i, 5);
  bool b = false;
  EXPECT_EQ(ReadRecord("(L3)", " .T", {b}), 0);
  EXPECT_TRUE(b);
  EXPECT_EQ(ReadRecord("(L7)", "  false", {b}), 0);
  EXPECT_FALSE(b);
  EXPECT_EQ(ReadRecord("(L2)", " x", {b}), rt::kFmtBadLogical);
}

TEST(FormatRead, RecordsPositionsAndErrors) {
  int a = 0, b = 0, c = 0, d = 0;
  std::string_view recs[] = {"  1  2", "  3  4"};
  rt::Format two("(2I3)");
  FmtRef t[] = {a, b, c, d};
  EXPECT_EQ(two.Read(recs, t), 0);  // reversion moves to the next record
  EXPECT_EQ(a + 10 * b + 100 * c + 1000 * d, 4321);
  // The slash leaves the 2 in the first record unread, so b comes from the second record and is 3.
  EXPECT_EQ(rt::Format("(I3/I3)").Read(recs, std::span<const FmtRef>(t, 2)), 0);
  EXPECT_EQ(b, 3);
  // A missing record is an error, whereas missing columns of an existing record, as in the next
  // check, read as blanks.
  EXPECT_EQ(ReadRecord("(I3/I3)", "  1", {a, b}), rt::kFmtEnd);
  EXPECT_EQ(ReadRecord("(I3,I3)", "  1", {a, b}), 0);  // past the end reads blanks
  EXPECT_EQ(b, 0);
  // T4 and I2 take columns 4 and 5, leaving the position at 6; TL5 goes back to 1, where I2 reads
  // 12.
  EXPECT_EQ(ReadRecord("(T4,I2,TL5,I2)", "1234567", {a, b}), 0);
  EXPECT_EQ(a, 45);
  EXPECT_EQ(b, 12);
  double x = 0;
  EXPECT_EQ(ReadRecord("(I5)", "    1", {x}), rt::kFmtWrongType);
  // A literal is valid for writing but makes the format bad for reading.
  EXPECT_EQ(ReadRecord("('a',I1)", "a1", {a}), rt::kFmtBadFormat);
  EXPECT_EQ(ReadRecord("(I5", "    1", {a}), rt::kFmtBadFormat);
}

// EditE takes value, width, decimals and scale factor directly. The leading zero is dropped when
// room is short: -0.1234 needs 11 columns with it and fits 10 as -.1234E+00, while -1.0 in 9
// columns is still one short and gives stars.
TEST(FieldEdits, IntegerAndExponentFieldsOfOneValue) {
  struct Case {
    double v;
    int w, d, k;
    const char* want;
  } cases[] = {
      {0.1234, 10, 4, 0, "0.1234E+00"},  {-0.1234, 10, 4, 0, "-.1234E+00"}, {1234.5, 10, 4, 0, "0.1235E+04"},
      {0.0, 10, 4, 0, "0.0000E+00"},     {-0.0, 10, 4, 0, "0.0000E+00"},    {1.0, 10, 3, 1, " 1.000E+00"},
      {-2.5e-7, 10, 3, 1, "-2.500E-07"}, {1e-100, 10, 3, 1, " 1.000-100"},  {3.0, 21, 13, 1, "  3.0000000000000E+00"},
      {1.5, 12, 4, 1, "  1.5000E+00"},   {-1.0, 9, 4, 0, "*********"},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::EditE(c.v, c.w, c.d, c.k), c.want) << c.v;
  EXPECT_EQ(rt::EditI(-3, 5), "   -3");
  EXPECT_EQ(rt::EditI(123456, 5), "*****");
}

}  // namespace
