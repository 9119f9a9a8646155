/*
 * Exercises routines for dates, index sorting, I/O messages, packed text and text columns, along
 * with the opening of print and read files. Most cases are tables run over buffers prefilled with
 * '#', so that characters left alone can be told from blanks that were written. Text results go
 * into fields of fixed length, which makes padding, cutting and refusal on short fields part of
 * what is checked. The tests that open units use the fixture that clears them, while the others
 * need no setup.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/system/dates.h"
#include "runtime/system/unit_files.h"
#include "runtime/system/units.h"
#include "runtime/tests/units_test_util.h"
#include "runtime/text/packed_text.h"

namespace {

using rt::test::ReadWholeFile;
using rt::test::WriteWholeFile;

TEST(BreskoDates, ConversionBetweenTheFourForms) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"091008", "08-OCT-09"},
      {"20091008", "08-OCT-2009"},
      {"08-OCT-09", "091008"},
      {"08-OCT-2009", "20091008"},
      {" 8-OCT-2009", "20091008"},  // a release date with a leading blank
      {" 8-OCT-09", "091008"},
      {"27-AUG-2004   ", "20040827"},
      {"20091008 and more", "08-OCT-2009"},  // up to the blank after the first character
      {"01-Jan-2009", "20090001"},           // upper case only
      {"01-ANF-2009", "20090001"},           // whole month names only
      {"20091308", "08-?\?\?-2009"},         // month number out of range
      {"20091231", "31-DEC-2009"},
  };
  for (const auto& c : cases) {
    std::string out(12, '#');
    BRDCNV(c.in, FText(out));
    EXPECT_EQ(FTrim(out), c.out) << '"' << c.in << '"';
  }
}

TEST(BreskoDates, ConversionLeavesTheOutputWhenTooShortOrUnknown) {
  struct Case {
    const char* in;
    int out_len;
  };
  // The first three fields are one character short: their results need 11, 8 and 9. The fourth has
  // room enough, but seven digits match no form, and neither does an empty text.
  const Case cases[] = {{"20091008", 10}, {"08-OCT-2009", 7}, {"091008", 8}, {"2009108", 12}, {"", 12}};
  for (const auto& c : cases) {
    std::string out(static_cast<size_t>(c.out_len), '#');
    BRDCNV(c.in, FText(out));
    EXPECT_EQ(out, std::string(static_cast<size_t>(c.out_len), '#')) << c.in;
  }
}

TEST(BreskoDates, TodayAndNow) {
  // Tries again when the date may have changed between taking the expected values and calling the
  // routines.
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char ymd[9];
    std::strftime(ymd, sizeof ymd, "%Y%m%d", &tm);
    // An own table of names is used because the month names of strftime depend on the locale.
    static const char* kMon[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    char dmy[32];
    std::snprintf(dmy, sizeof dmy, "%02d-%s-%04d", tm.tm_mday, kMon[tm.tm_mon], tm.tm_year + 1900);

    std::string date(11, '#'), dymd(8, '#'), time(8, '#');
    BRDATE(FText(date));
    BRDYMD(FText(dymd));
    BRTIME(FText(time));
    if (std::time(nullptr) / 86400 != now / 86400) continue;  // midnight passed
    EXPECT_EQ(date, dmy);
    EXPECT_EQ(dymd, ymd);
    ASSERT_EQ(time.size(), 8u);
    EXPECT_EQ(time[2], ':');
    EXPECT_EQ(time[5], ':');
    for (int i : {0, 1, 3, 4, 6, 7}) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(time[i]))) << time;
    int h = -1, m = -1, s = -1;
    BRTVAL(h, m, s);
    // 60 is allowed for a leap second.
    EXPECT_TRUE(h >= 0 && h < 24 && m >= 0 && m < 60 && s >= 0 && s <= 60);
    break;
  }
  // A date field shorter than 11 is left as it is.
  std::string short_date(9, '#');
  BRDATE(FText(short_date));
  EXPECT_EQ(short_date, "#########");

  int t = 0;
  BRWALL(t);
  EXPECT_GE(t, 0);
  EXPECT_EQ(t % 100, 0);
}

TEST(BreskoSort, InsertionSortMovesTheIndex) {
  struct Case {
    std::vector<int> keys, index;
    int ascend;
    std::vector<int> keys_out, index_out;
  };
  // The index entries travel with their keys, so they tell where each key came from: {3, 1, 2}
  // sorted upwards gives the index {2, 3, 1}. A zero in ascend sorts downwards, and equal keys
  // keep their order that way as well.
  const Case cases[] = {
      {{3, 1, 2}, {1, 2, 3}, 1, {1, 2, 3}, {2, 3, 1}},
      {{3, 1, 2}, {1, 2, 3}, 0, {3, 2, 1}, {1, 3, 2}},
      {{2, 1, 2, 1}, {1, 2, 3, 4}, 1, {1, 1, 2, 2}, {2, 4, 1, 3}},  // equal keys keep their order
      {{2, 1, 2, 1}, {1, 2, 3, 4}, 0, {2, 2, 1, 1}, {1, 3, 2, 4}},
  };
  // Copies the case, because the sort works in place and the table is const.
  for (auto c : cases) {
    BRISRT(c.keys.data(), c.index.data(), static_cast<int>(c.keys.size()), c.ascend);
    EXPECT_EQ(c.keys, c.keys_out);
    EXPECT_EQ(c.index, c.index_out);
  }
  int k[2] = {2, 1}, ix[2] = {1, 2};
  // With a count of 1 or 0 nothing may move, though the two keys are out of order.
  BRISRT(k, ix, 1, 1);
  BRISRT(k, ix, 0, 1);
  EXPECT_EQ(k[0], 2);
  EXPECT_EQ(ix[0], 1);
}

TEST(BreskoIoTexts, TableEntriesAndOtherCodes) {
  std::string t(72, '#');
  BRIOER(29, FText(t));
  // The code stands right-aligned in six columns, followed by a colon and its text.
  EXPECT_EQ(FTrim(t), "    29:FILE NOT FOUND");
  BRIOER(27, FText(t));
  EXPECT_EQ(FTrim(t), "    27:TOO MANY RECORDS IN I/O STATEMEMT");
  BRIOER(616, FText(t));
  EXPECT_EQ(FTrim(t), "   616:INVALID NUMBER IN INPUT");

  // 65 has no text of its own. The general heading takes 29 characters and a blank, then the
  // number fills six columns, 36 in all.
  BRIOER(65, FText(t));
  EXPECT_EQ(t.substr(0, 29), "OPERATING SYSTEM MESSAGE NO.:");
  EXPECT_EQ(t.substr(30, 6), "    65");
  EXPECT_EQ(FTrim(t).size(), 36u);
  BRIOER(-1234567, FText(t));
  // -1234567 needs eight characters, so the six columns are filled with asterisks.
  EXPECT_EQ(t.substr(30, 6), "******");

  std::string narrow(30, '#');
  BRIOER(65, FText(narrow));
  // A field of 30 has room for the heading but not for the number, which is left out.
  EXPECT_EQ(narrow, "OPERATING SYSTEM MESSAGE NO.: ");
  std::string cut(10, '#');
  BRIOER(29, FText(cut));
  EXPECT_EQ(cut, "    29:FIL");
}

TEST(BreskoIoTexts, EveryStatusOfTheUnitsHasItsText) {
  const int codes[] = {
      rt::kIoEnd,           rt::kIoFileInUse,    rt::kIoBackspaceError, rt::kIoBadRecordNumber, rt::kIoNotOpen,
      rt::kIoCloseError,    rt::kIoFileNotFound, rt::kIoOpenFailure,    rt::kIoWrongAccess,     rt::kIoBadUnit,
      rt::kIoEndfileError,  rt::kIoWriteError,   rt::kIoReadError,      rt::kIoBadName,         rt::kIoBadOpenValue,
      rt::kIoBadCloseValue, rt::kIoReadOnly,     rt::kIoRecordOverflow, rt::kIoRecordShort,     rt::kIoAccessDenied,
      rt::kIoFileExists,    rt::kIoTooManyFiles, rt::kIoBadFraming,     rt::kIoNoSpace,         rt::kIoNotReadable};
  for (int code : codes) {
    std::string t(72, ' ');
    BRIOER(code, FText(t));
    // A colon at index 6 shows that the code was found in the table, since the general heading has
    // its colon at index 28.
    EXPECT_EQ(t[6], ':') << code << " " << t;
    EXPECT_EQ(std::stoi(t.substr(0, 6)), code);
  }
  std::string t(72, ' ');
  BRIOER(-1, FText(t));
  EXPECT_EQ(FTrim(t), "    -1:END OF FILE ENCOUNTERED");
}

TEST(BreskoIoTexts, SystemErrorTextIsNulPadded) {
  std::string t(80, '#');
  BRSERR(ENOENT, FText(t));
  const std::string expect = std::strerror(ENOENT);
  EXPECT_EQ(t.substr(0, expect.size()), expect);
  // The rest of the field is filled with NULs, not with blanks as in the other texts.
  EXPECT_EQ(t.find_first_not_of('\0', expect.size()), std::string::npos);
  std::string small(4, '#');
  BRSERR(ENOENT, FText(small));
  EXPECT_EQ(small, expect.substr(0, 4));
}

TEST(BreskoPacking, FirstCharacterInTheHighByte) {
  int w[3] = {0, 0, 0};
  // "A" is 0x41 and goes into the highest byte, whatever the byte order of the machine.
  BRPKTX("ABCDEF", 3, w);
  EXPECT_EQ(w[0], 0x41424344);
  EXPECT_EQ(w[1], 0x45462020);  // blanks beyond the text
  EXPECT_EQ(w[2], 0x20202020);
  // The top bit is dropped, so 0xC1 becomes 0x41. This also keeps a packed word from being
  // negative, which the signed comparison below relies on.
  BRPKTX("\xC1~", 1, w);  // 7-bit codes
  EXPECT_EQ(w[0], 0x417E2020);

  // Packed words compared as signed integers order texts by their characters.
  const char* sorted[] = {"    ", "AB", "ABC", "ABD", "B", "a", "~~~~"};
  int prev = 0;
  for (size_t i = 0; i < std::size(sorted); ++i) {
    int word = 0;
    BRPKTX(sorted[i], 1, &word);
    if (i) {
      EXPECT_LT(prev, word) << sorted[i];
    }
    prev = word;
  }
}

TEST(BreskoPacking, RoundTrip) {
  const std::string text = "Hotspot 12 / weld toe";  // 21 characters
  // 21 characters need six words, and the last word holds one character and three blanks.
  std::vector<int> words(6, -1);
  BRPKTX(text, 6, words.data());
  std::string back(21, '#');
  BRUPTX(words.data(), 6, FText(back));
  EXPECT_EQ(back, text);
  // Fewer words than the text: the rest stays blank; a shorter text is cut.
  std::string part(12, '#');
  // Two words carry the eight characters "Hotspot " and the remaining four places become blanks.
  BRUPTX(words.data(), 2, FText(part));
  EXPECT_EQ(part, "Hotspot     ");
  std::string cut(6, '#');
  BRUPTX(words.data(), 6, FText(cut));
  EXPECT_EQ(cut, "Hotspo");
}

TEST(BreskoText, IntegerIntoColumns) {
  struct Case {
    int first, last, value;
    const char* expect;
  };
  // Columns count from 1 and include both ends, and the number is right-aligned over whatever was
  // there: 42 in columns 3 to 6 becomes two blanks and "42". A number too long for its columns
  // gives asterisks, while a range that is reversed or reaches outside the text changes nothing.
  const Case cases[] = {
      {3, 6, 42, "ab  42ghij"},
      {1, 4, 12345, "****efghij"},  // does not fit
      {1, 10, -2147483647, "**********"},
      {1, 10, 2147483647, "2147483647"},
      {5, 5, 7, "abcd7fghij"},
      {2, 3, -9, "a-9defghij"},
      {0, 3, 1, "abcdefghij"},
      {8, 11, 1, "abcdefghij"},  // outside the text
      {5, 4, 1, "abcdefghij"},
  };
  for (const auto& c : cases) {
    std::string t = "abcdefghij";
    BRITXT(FText(t), c.first, c.last, c.value);
    EXPECT_EQ(t, c.expect) << c.first << ".." << c.last;
  }
  std::string wide(120, ' ');
  BRITXT(FText(wide), 1, 100, 5);
  // A field of 100 columns is filled with asterisks even though 5 would fit.
  EXPECT_EQ(wide.substr(0, 100), std::string(100, '*'));

  // The position counts from 1, a NUL is passed over like a blank, and -1 means nothing was found.
  EXPECT_EQ(BRFNBL("   X "), 4);
  EXPECT_EQ(BRFNBL(std::string_view(" \0Y", 3)), 3);
  EXPECT_EQ(BRFNBL("     "), -1);
  EXPECT_EQ(BRFNBL(""), -1);
  int i = 5;
  BRZERO(i);
  EXPECT_EQ(i, 0);
}

class BreskoFiles : public rt::test::UnitsTest {};

TEST_F(BreskoFiles, PrintAndReadFiles) {
  const std::string f = tmp_.file("REPORT.LIS");
  WriteWholeFile(f, "old report\n");
  int ios = -99;
  BROPRT(50, tmp_.dir(), "REPORT", ".LIS", "    ", ios);  // blank: "PRINT"
  ASSERT_EQ(ios, 0);
  // The blank status moved the earlier report aside, as "PRINT" does.
  EXPECT_EQ(ReadWholeFile(f + ".bak"), "old report\n");
  EXPECT_EQ(rt::WriteLine(50, "page 1"), 0);
  BRCLPR(50, ios);
  EXPECT_EQ(ios, 0);

  // APPEND goes on in the same file, so "page 1" has to be kept.
  BROPRT(50, tmp_.dir(), "REPORT", ".LIS", "APPEND", ios);
  ASSERT_EQ(ios, 0);
  EXPECT_EQ(rt::WriteLine(50, "page 2"), 0);
  BRCLPR(50, ios);
  EXPECT_EQ(ReadWholeFile(f), "page 1\npage 2\n");

  BROPRD(51, tmp_.dir(), "REPORT", ".LIS", "", "FORMATTED", ios);  // blank: "READ"
  ASSERT_EQ(ios, 0);
  EXPECT_TRUE(rt::InquireUnit(51).read_only);
  std::string line;
  EXPECT_EQ(rt::ReadLine(51, line), 0);
  EXPECT_EQ(line, "page 1");
  BRCLPR(51, ios);

  // Unit 51 is free again, because BRCLPR closes a unit opened for reading too.
  BROPRD(51, tmp_.dir(), "MISSING", ".LIS", "", "FORMATTED", ios);
  EXPECT_EQ(ios, rt::kIoFileNotFound);
}

}  // namespace
