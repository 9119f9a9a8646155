/*
 * Checks the run banner, the block letters, the parameter and identification stores, and the files
 * a run opens and closes. RunStart hooks the output queue, so console text lands in out_, where
 * Banner cuts it into lines that At and Cols address from 1. RunFiles adds a temporary working
 * directory and a log copy for tests that go through BRSTRT and BRSTOP. The stores outlive a
 * fixture, so it empties them before and after a test, and values that BRSTRT or BRBANR should see
 * must be stored before the call.
 */
#include "runtime/system/run_start.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "runtime/system/args.h"
#include "runtime/system/output.h"
#include "runtime/system/run_start_internal.h"
#include "runtime/system/sysinfo.h"
#include "runtime/system/unit_files.h"
#include "runtime/system/units.h"
#include "runtime/tests/units_test_util.h"

namespace {

using rt::test::ReadWholeFile;
using rt::test::WriteWholeFile;

// A newline ends a line and does not start another, so "a\n\nb\n" gives "a", "" and "b", and an
// empty text gives no lines. The line counts in the tests rest on this.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t b = 0;
  while (b < text.size()) {
    size_t e = text.find('\n', b);
    if (e == std::string::npos) e = text.size();
    lines.push_back(text.substr(b, e - b));
    b = e + 1;
  }
  return lines;
}

// Column COL (from 1) of a banner line; a blank beyond its end.
char At(const std::vector<std::string>& lines, int line, int col) {
  const std::string& l = lines.at(static_cast<size_t>(line - 1));
  return col <= static_cast<int>(l.size()) ? l[static_cast<size_t>(col - 1)] : ' ';
}

// Both ends count, and the result has last - first + 1 characters even on a shorter line, since At
// supplies blanks. Expected texts therefore carry their closing blanks.
std::string Cols(const std::vector<std::string>& lines, int line, int first, int last) {
  std::string s;
  for (int c = first; c <= last; ++c) s += At(lines, line, c);
  return s;
}

// Stores cleared; the output queue's texts collected by channel.
class RunStart : public rt::test::UnitsTest {
 protected:
  void SetUp() override {
    rt::test::UnitsTest::SetUp();
    Clear();
    // The hook appends pieces with nothing between them, so a line written in parts is whole again
    // in out_. It holds this fixture's address, which is why TearDown puts old_ back before the
    // fixture ends.
    old_ = rt::SetOutputHook(
        [this](int channel, std::string_view text) { (channel == rt::kChanError ? err_ : out_) += text; });
  }
  void TearDown() override {
    rt::SetOutputHook(old_);
    rt::SetLogCopy(nullptr);
    Clear();
    rt::test::UnitsTest::TearDown();
  }
  static void Clear() {
    rt::runstart::ResetForTests();
    rt::sysinfo::ResetForTests();
    rt::args::ResetForTests();
    rt::OutputResetForTests();
  }
  std::vector<std::string> Banner(std::string_view program, std::string_view text, std::string_view layout,
                                  std::string_view notes = "") {
    // Text of an earlier call is dropped, so that two banners in one test are not joined.
    out_.clear();
    BRBANR(6, program, text, "3.4-02", "", notes, " 8-OCT-2009", layout);
    return SplitLines(out_);
  }

  std::string out_, err_;
  rt::OutputHook old_;
};

TEST_F(RunStart, ShortBannerGeometry) {
  const std::string text = "Postprocessor for stochastic fatigue";  // 36 characters
  auto b = Banner("VERGOL", text, "SHORT");
  ASSERT_EQ(b.size(), 34u);
  for (const auto& l : b) {
    EXPECT_LE(l.size(), 79u);
    if (!l.empty()) {
      EXPECT_NE(l.back(), ' ');  // the queue drops a blank line's blank
    }
  }
  // Family name in block letters on lines 4-13, nothing above.
  for (int l = 1; l <= 3; ++l) EXPECT_EQ(b[static_cast<size_t>(l - 1)], "");
  for (int l = 4; l <= 13; ++l) EXPECT_NE(b[static_cast<size_t>(l - 1)].find('*'), std::string::npos);
  // Name and text are centred on column 40: six letters with a blank after each take 12 columns,
  // 40 - 6 = 34 to 45, and the 36-character text takes 40 - 18 = 22 to 57.
  EXPECT_EQ(Cols(b, 18, 34, 45), "V E R G O L ");
  EXPECT_EQ(Cols(b, 20, 22, 57), text);
  EXPECT_EQ(At(b, 20, 21), ' ');
  // The frame: columns 17 to 63 on lines 16 and 22, its sides between.
  EXPECT_EQ(b[15], std::string(16, ' ') + std::string(47, '*'));
  EXPECT_EQ(b[21], std::string(16, ' ') + std::string(47, '*'));
  for (int l = 17; l <= 21; ++l) {
    EXPECT_EQ(At(b, l, 17), '*') << l;
    EXPECT_EQ(At(b, l, 63), '*') << l;
    EXPECT_EQ(At(b, l, 16), ' ') << l;
  }
  // The identification block from line 26.
  EXPECT_EQ(b[24], "");
  EXPECT_EQ(Cols(b, 26, 3, 23), "Program id   : 3.4-02");
  EXPECT_EQ(Cols(b, 27, 3, 28), "Release date :  8-OCT-2009");
  EXPECT_EQ(Cols(b, 28, 3, 17), "Access time  : ");
  // The time of day changes from run to run, so just its shape is checked: the blank after an
  // 11-column date in 18 to 28, and the colon after the hours in 30 and 31.
  EXPECT_EQ(At(b, 28, 29), ' ');
  EXPECT_EQ(At(b, 28, 32), ':');
  EXPECT_EQ(Cols(b, 26, 43, 61), "Computer         : ");
  EXPECT_EQ(Cols(b, 28, 43, 67), "Operating system : Linux ");
  EXPECT_EQ(Cols(b, 29, 43, 61), "CPU id           : ");
  const std::string cpu = Cols(b, 29, 62, 71);
  // A blank fails this check, so a number of fewer than ten digits has to come with leading zeros.
  EXPECT_TRUE(std::all_of(cpu.begin(), cpu.end(), ::isdigit)) << cpu;
  EXPECT_EQ(Cols(b, 30, 43, 61), "Installation     : ");
}

TEST_F(RunStart, CompactLayoutsMoveAndWidenTheFrame) {
  // Spaced capitals: frame from line 3, columns 28 and 51 for short texts.
  auto b = Banner("ABC", "", "SHORT/SMALL");
  EXPECT_EQ(Cols(b, 5, 33, 45), "K  A  L  I  X");
  EXPECT_EQ(Cols(b, 7, 37, 42), "A B C ");
  EXPECT_EQ(b[2], std::string(27, ' ') + std::string(24, '*'));
  EXPECT_EQ(b[10], std::string(27, ' ') + std::string(24, '*'));
  EXPECT_EQ(At(b, 6, 28), '*');
  EXPECT_EQ(At(b, 6, 51), '*');

  // With page eject: "1" in column 1, everything lower.
  b = Banner("ABC", "", "NARROW/SMALL");
  EXPECT_EQ(b[0], "1");
  EXPECT_EQ(Cols(b, 6, 33, 45), "K  A  L  I  X");
  EXPECT_EQ(Cols(b, 9, 37, 42), "A B C ");
  EXPECT_EQ(b[2], std::string(27, ' ') + std::string(24, '*'));
  EXPECT_EQ(b[14], std::string(27, ' ') + std::string(24, '*'));

  b = Banner("VERGOL", "Postprocessor for stochastic fatigue", "NARROW");
  EXPECT_EQ(b[0], "1");
  // The name is four lines lower than in SHORT, 22 against 18, and the identification block eight,
  // 34 against 26.
  EXPECT_EQ(Cols(b, 22, 34, 45), "V E R G O L ");
  EXPECT_EQ(Cols(b, 34, 3, 15), "Program id   ");  // frame 20-26, block 4 lines lower
}

TEST_F(RunStart, TextLinesNotesAndTheLongForm) {
  // An 80-character text starts in column 1 and leaves no room for a frame;
  // the second and closing text lines and the notes follow.
  std::string text(255, ' ');
  // The text is used in parts of 80 characters: offsets 0, 80 and 160 begin the heading, the
  // second line and the closing line.
  text.replace(0, 80, std::string(80, 'T'));
  text.replace(80, 10, "SECOND TXT");
  text.replace(160, 7, "CLOSING");
  const std::string notes = std::string(50, 'n') + std::string(50, 'm') + "tail";
  auto b = Banner("VERGOL", text, "SHORT", notes);
  EXPECT_EQ(Cols(b, 20, 1, 79), std::string(79, 'T'));  // cut at the page width
  EXPECT_EQ(b[15].find('*'), std::string::npos);        // no frame
  EXPECT_EQ(Cols(b, 24, 35, 44), "SECOND TXT");
  EXPECT_EQ(Cols(b, 28, 3, 14), "Program id  ");
  EXPECT_EQ(Cols(b, 34, 3, 42), "Special notes for this program version :");
  EXPECT_EQ(Cols(b, 35, 6, 55), std::string(50, 'n'));
  EXPECT_EQ(Cols(b, 36, 6, 55), std::string(50, 'm'));
  EXPECT_EQ(Cols(b, 37, 6, 10), "tail ");
  EXPECT_EQ(Cols(b, 39, 3, 9), "CLOSING");
  EXPECT_EQ(b.size(), 41u);

  // Long form: block-letter program name on lines 24-30, text on line 33,
  // a double frame on lines 20-37, the block from line 44.
  b = Banner("AB", "Short text", "LONG");
  EXPECT_EQ(b[0], "1");
  // "AB" is 16 columns wide: it begins in column 65 - 8.
  EXPECT_EQ(Cols(b, 24, 57, 72), "  ***    ****** ");
  // The long form is centred on column 65, so ten characters begin in 65 - 5 = 60.
  EXPECT_EQ(Cols(b, 33, 60, 69), "Short text");
  EXPECT_EQ(Cols(b, 20, 49, 81), " " + std::string(31, '*') + " ");  // 58 - 8 to 65 - 8 + 16 + 7
  EXPECT_EQ(Cols(b, 37, 49, 81), " " + std::string(31, '*') + " ");
  EXPECT_EQ(Cols(b, 28, 49, 52), " ** ");
  EXPECT_EQ(Cols(b, 28, 79, 81), "** ");
  EXPECT_EQ(Cols(b, 44, 16, 28), "Program id   ");
  EXPECT_EQ(Cols(b, 44, 80, 90), "Computer   ");
  for (const auto& l : b) EXPECT_LE(l.size(), 131u);

  // Any other word: compact when not in batch mode.
  b = Banner("AB", "", "OTHER");
  EXPECT_NE(b[0], "1");
  EXPECT_EQ(Cols(b, 18, 38, 41), "A B ");
}

TEST_F(RunStart, NoneWritesNothingAndOtherUnitsGetRecords) {
  EXPECT_TRUE(Banner("VERGOL", "Text", "NONE").empty());
  // Lower case makes this a different word from NONE, so it is handled as an unknown layout and a
  // banner is written.
  EXPECT_TRUE(Banner("VERGOL", "Text", "none ").size() > 0);  // the word is compared exactly

  const std::string file = tmp_.file("banner.lis");
  rt::UnitOpen spec;
  spec.file = file;
  ASSERT_EQ(rt::OpenUnit(20, spec), 0);
  out_.clear();
  // A unit that is a file takes the records directly: out_ stays empty, and the file has the same
  // 34 lines as the console banner.
  BRBANR(20, "VERGOL", "Text", "3.4-02", "", "", " 8-OCT-2009", "SHORT");
  EXPECT_TRUE(out_.empty());
  rt::CloseUnit(20);
  auto lines = SplitLines(ReadWholeFile(file));
  ASSERT_EQ(lines.size(), 34u);
  EXPECT_EQ(lines[0], " ");  // a record is at least one character long
  EXPECT_EQ(Cols(lines, 18, 34, 45), "V E R G O L ");
}

TEST_F(RunStart, LetterCaseAndLocalAddressesFromTheIdentificationStore) {
  // A line that begins with a blank continues the key above it, so LOCAL-ADDRESSES has seven
  // addresses over three lines, and OTHER ends the list.
  rt::runstart::SetIdentLinesForTests({"INSTALLATION  Offshore-lab north", "LETTER-CASE UPPER",
                                       "LOCAL-ADDRESSES addr1 addr2 addr3", "   addr4 addr5", "  addr6 addr7",
                                       "OTHER x"});
  auto b = Banner("Vergol", "Postprocessor for stochastic fatigue", "SHORT");
  ASSERT_FALSE(b.empty());
  for (const auto& l : b) {
    std::string up = l;
    std::transform(up.begin(), up.end(), up.begin(), ::toupper);
    EXPECT_EQ(l, up);
  }
  EXPECT_EQ(Cols(b, 20, 22, 57), "POSTPROCESSOR FOR STOCHASTIC FATIGUE");
  EXPECT_EQ(Cols(b, 30, 62, 73), "OFFSHORE-LAB");
  // Closing line 32, then the first five addresses only.
  ASSERT_EQ(b.size(), 39u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Cols(b, 33 + i, 6, 10), "ADDR" + std::to_string(i + 1));
  EXPECT_EQ(b[38], "");
  EXPECT_EQ(out_.find("ADDR6"), std::string::npos);
}

TEST(BlockLetters, WidthsGapsAndStops) {
  std::array<std::string, 7> rows;
  // Rows start full of '#' so that a column left untouched shows up; the part after the letters
  // must come back blank.
  rows.fill(std::string(40, '#'));
  auto views = [&] { return std::array<FText, 7>{rows[0], rows[1], rows[2], rows[3], rows[4], rows[5], rows[6]}; };
  int w = -1;
  // The hyphen takes no columns and lower case is drawn as capitals: 7 for A, a gap of 2 and 7 for
  // B make 16.
  BRBIGL("a-b", "o", views(), w);
  EXPECT_EQ(w, 16);
  EXPECT_EQ(rows[4].substr(0, 16), "ooooooo  o     o");  // A's bar, gap, B's sides
  EXPECT_EQ(rows[0].substr(7, 2), "  ");
  EXPECT_EQ(rows[0].substr(16), std::string(24, ' '));

  struct Case {
    const char* text;
    int length;
    int width;
  };
  // Widths add up from characters and gaps of 2. A blank between letters is 7 wide, so "A B" is 7
  // + 2 + 7 + 2 + 7 = 25, while "1K." is 5 + 2 + 6 + 2 + 5 = 20. A letter that does not fit ends
  // the word: in 20 columns "ABC" stops after B, and the 18 includes the gap already added behind
  // it. "A" needs 7 columns and is not drawn in 6; "ZY" just fills 16.
  const Case cases[] = {
      {"    ", 40, 0},
      {"", 40, 0},
      {"K", 40, 6},
      {"1", 40, 5},
      {".", 40, 5},
      {"A B", 40, 25},
      {"1K.", 40, 20},
      {"??", 40, 0},
      {"ABC", 20, 18},
      {"A", 6, 0},
      {"0123456789", 100, 5 + 9 * 7 + 18},
      {"ZY", 16, 16},
  };
  for (const auto& c : cases) {
    std::array<std::string, 7> r;
    r.fill(std::string(static_cast<size_t>(c.length), ' '));
    std::array<FText, 7> v = {r[0], r[1], r[2], r[3], r[4], r[5], r[6]};
    BRBIGL(c.text, "*", v, w);
    EXPECT_EQ(w, c.width) << c.text;
  }
}

TEST(UpperCase, OnlyLettersAToZ) {
  // The byte \xe9 lies outside ASCII and must come back unchanged. The z after it is no
  // hexadecimal digit, so it ends the escape.
  std::string s = "abc xyz-09 \xe9z";
  BRUPCA(FText(s));
  EXPECT_EQ(s, "ABC XYZ-09 \xe9Z");
}

TEST_F(RunStart, ParameterStore) {
  FField v(12, "junk");
  BRPARM("GET", "OUTNAME", v);
  EXPECT_EQ(v.view(), std::string(12, ' '));

  BRPARM("PUT", "OUTNAME  ", FField(20, "run.log"));
  BRPARM("GET", "OUTNAME", v);
  EXPECT_EQ(v.view(), "run.log     ");
  BRPARM("GET", "outname", v);  // letter case counts
  EXPECT_EQ(v.view(), std::string(12, ' '));
  BRPARM("PUT", "OUTNAME", FField(5, "b.log"));  // replaces
  FField small(3);
  BRPARM("GET", "OUTNAME", small);
  EXPECT_EQ(small.view(), "b.l");
  BRPARM("SET", "OUTNAME", FField(5, "c.log"));  // any other operation does nothing
  BRPARM("GET", "OUTNAME", v);
  EXPECT_EQ(v.str(), "b.log");

  // A value longer than 90 characters is kept to 90.
  BRPARM("PUT", "LONG", FField(100, std::string(95, 'x')));
  FField big(100);
  BRPARM("GET", "LONG", big);
  EXPECT_EQ(big.str(), std::string(90, 'x'));

  // 100 keys at most: the 101st new key is not stored, old keys still change.
  for (int i = 2; i < 100; ++i) BRPARM("PUT", "K" + std::to_string(i), FField(4, "v"));
  // OUTNAME and LONG are two keys and K2 to K99 are 98 more, so the store is full here and K100 is
  // dropped.
  BRPARM("PUT", "K100", FField(4, "new"));
  BRPARM("GET", "K100", v);
  EXPECT_EQ(v.str(), "");
  BRPARM("PUT", "K99", FField(4, "w"));
  BRPARM("GET", "K99", v);
  EXPECT_EQ(v.str(), "w");
}

TEST_F(RunStart, IdentificationStoreQueries) {
  std::array<std::string, 4> buf;
  buf.fill(std::string(6, '#'));
  auto views = [&] { return std::array<FText, 4>{buf[0], buf[1], buf[2], buf[3]}; };
  int count = -1;
  BRIDNT("GET", "INSTALLATION", views(), 4, count);  // empty store
  EXPECT_EQ(count, 0);
  EXPECT_EQ(buf[3], "      ");

  // A key ends at a blank or a colon. Three keys begin with INSTALL, to tell a match of the whole
  // key from a match of its beginning.
  rt::runstart::SetIdentLinesForTests({"INSTALLATION Lab-north  second", " third", "INSTALL-X y", "HOST: the rest here",
                                       "NODE:alpha beta", "EMPTY", "INSTALLATIONS z"});
  BRIDNT("GET", "INSTALLATION", views(), 4, count);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(buf[0], "Lab-no");  // cut to the element length
  EXPECT_EQ(buf[1], "second");
  EXPECT_EQ(buf[2], "third ");
  EXPECT_EQ(buf[3], "      ");
  // The fourth argument limits the values delivered, so count tells how many were returned and not
  // how many the key has.
  BRIDNT("GET", "INSTALLATION", views(), 2, count);  // room for two
  EXPECT_EQ(count, 2);
  BRIDNT("GET", "EMPTY", views(), 4, count);
  EXPECT_EQ(count, 0);
  BRIDNT("GET", "INSTALL", views(), 4, count);  // the whole key must match
  EXPECT_EQ(count, 0);

  // GET-TAIL returns one text instead of separate words. After "HOST:" the blank is kept and the
  // text runs to the end of the line; with text directly after the colon, as in "NODE:alpha beta",
  // it stops at the blank.
  std::string tail(30, '#');
  const std::array<FText, 1> one = {FText(tail)};
  BRIDNT("GET-TAIL", "HOST", one, 1, count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(FTrim(tail), " the rest here");
  BRIDNT("GET-TAIL", "NODE", one, 1, count);
  EXPECT_EQ(FTrim(tail), "alpha");

  buf.fill(std::string(14, '#'));
  // IDENTS lists the keys that begin with the given text, in the order of the store. The elements
  // are now 14 long because INSTALLATIONS has 13 characters.
  BRIDNT("IDENTS", "INSTALL", views(), 4, count);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(FTrim(buf[0]), "INSTALLATION");
  EXPECT_EQ(FTrim(buf[1]), "INSTALL-X");
  EXPECT_EQ(FTrim(buf[2]), "INSTALLATIONS");
  BRIDNT("UNKNOWN", "INSTALL", views(), 4, count);
  EXPECT_EQ(count, 0);
}

// The message module's log copy: texts of the output queue go to unit 6
// while it is a file.
void CopyToLog(std::string_view text) {
  // The unit is asked at each call because BRSTRT and BRSTOP change what unit 6 is while the copy
  // stays installed.
  if (rt::InquireUnit(6).console) return;
  while (!text.empty()) {
    size_t e = text.find('\n');
    // With no newline left, e is npos and substr takes the rest, so "a\nb" gives the records "a"
    // and "b". A closing newline adds no empty record.
    rt::WriteLine(6, text.substr(0, e));
    text.remove_prefix(e == std::string_view::npos ? text.size() : e + 1);
  }
}

// BRSTRT opens names such as VERGOL.MLG relative to the working directory, so these tests run
// inside the temporary directory and their logs land there.
class RunFiles : public RunStart {
 protected:
  void SetUp() override {
    RunStart::SetUp();
    old_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(tmp_.dir());
    rt::SetLogCopy(CopyToLog);
  }
  void TearDown() override {
    // The old directory comes back first, so that the temporary one is not in use while the base
    // class finishes.
    std::filesystem::current_path(old_cwd_);
    RunStart::TearDown();
  }
  std::filesystem::path old_cwd_;
};

TEST_F(RunFiles, StartOpensTheLogOnUnitSixAndStopClosesIt) {
  int status = 0;
  BRSTRT("VERGOL", "Postprocessor for stochastic fatigue", "3.4-02", "", "", " 8-OCT-2009", "SHORT", status);
  EXPECT_EQ(status, 1);
  rt::UnitInfo six = rt::InquireUnit(6);
  EXPECT_FALSE(six.console);
  EXPECT_EQ(six.file, "VERGOL.MLG");
  EXPECT_NE(out_.find("V E R G O L"), std::string::npos);  // the console got the banner
  BRSTOP("VERGOL");
  EXPECT_TRUE(rt::InquireUnit(6).console);
  const auto log = SplitLines(ReadWholeFile(tmp_.file("VERGOL.MLG")));
  ASSERT_EQ(log.size(), 34u);
  EXPECT_EQ(Cols(log, 18, 34, 45), "V E R G O L ");

  // A second run keeps the first log as the backup.
  BRSTRT("VERGOL", "Second run", "3.4-02", "", "", " 8-OCT-2009", "NONE", status);
  // NONE writes no banner, so the new log is empty and the 34 lines in the backup must come from
  // the first run.
  BRSTOP("VERGOL");
  EXPECT_EQ(ReadWholeFile(tmp_.file("VERGOL.MLG")), "");
  EXPECT_EQ(SplitLines(ReadWholeFile(tmp_.file("VERGOL.MLG.bak"))).size(), 34u);
}

TEST_F(RunFiles, ParametersNameTheLogAndInputFiles) {
  WriteWholeFile(tmp_.file("run.inp"), "first line\n");
  BRPARM("PUT", "OUTNAME", FField(20, "run.log"));
  BRPARM("PUT", "INPNAME", FField(20, "run.inp"));
  BRPARM("PUT", "INPFILE", FField(20, "yes"));
  int status = 0;
  BRSTRT("VERGOL", "Text", "3.4-02", "", "", " 8-OCT-2009", "NONE", status);
  EXPECT_EQ(rt::InquireUnit(6).file, "run.log");
  EXPECT_EQ(rt::InquireUnit(5).file, "run.inp");
  std::string line;
  EXPECT_EQ(rt::ReadLine(5, line), 0);
  EXPECT_EQ(line, "first line");
  BRSTOP("VERGOL");
  EXPECT_TRUE(rt::InquireUnit(5).console);
  EXPECT_TRUE(rt::InquireUnit(6).console);
  EXPECT_FALSE(std::filesystem::exists(tmp_.file("VERGOL.MLG")));

  // NOOPEN: no log file, the banner still reaches the console.
  BRPARM("PUT", "OUTNAME", FField(20, "NOOPEN"));
  // Takes the place of run.inp, which would otherwise still be in the store for this second run.
  BRPARM("PUT", "INPNAME", FField(20, ""));
  out_.clear();
  BRSTRT("VERGOL", "Text", "3.4-02", "", "", " 8-OCT-2009", "SHORT", status);
  EXPECT_TRUE(rt::InquireUnit(6).console);
  EXPECT_NE(out_.find("V E R G O L"), std::string::npos);
  BRSTOP("VERGOL");
  EXPECT_FALSE(std::filesystem::exists(tmp_.file("VERGOL.MLG")));
}

TEST_F(RunFiles, AFileThatCannotBeOpenedStopsTheRun) {
  rt::SetOutputHook(nullptr);  // the messages go to standard error
  BRPARM("PUT", "OUTNAME", FField(30, "no/such/dir/run.log"));
  int status = 0;
  // EXPECT_EXIT runs the call in a child process and matches its standard error, so the exit does
  // not end this test and the parent keeps its state.
  EXPECT_EXIT(BRSTRT("VERGOL", "Text", "3.4-02", "", "", "", "NONE", status), ::testing::ExitedWithCode(1),
              "Error opening no/such/dir/run.log");
  // With NOOPEN there is no log to open, so the run gets as far as the input file.
  BRPARM("PUT", "OUTNAME", FField(30, "NOOPEN"));
  BRPARM("PUT", "INPNAME", FField(30, "missing.inp"));
  EXPECT_EXIT(BRSTRT("VERGOL", "Text", "3.4-02", "", "", "", "NONE", status), ::testing::ExitedWithCode(1),
              "Error opening missing.inp");
}

}  // namespace
