/*
 * Checks a message buffer module from both of its ends. Tests put lines into the buffer, fill
 * their $ fields or append to them, then either take the lines out again or deliver them with a
 * severity. The fixture watches two side channels: flushed texts reach shown_ through the output
 * hook, and misuse reports go to a file on the output unit, read by TakeReports. The module keeps
 * its state between calls, so the fixture resets it and must initialise it again before a message
 * is put. Calls that stop the program run in a child process, whose effects the parent sees only
 * through the exit code, stderr and the report file.
 */
#include "runtime/messages/messag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/system/failures.h"
#include "runtime/system/output.h"
#include "runtime/system/unit_files.h"
#include "runtime/system/units.h"
#include "runtime/tests/units_test_util.h"

namespace {

using rt::test::ReadWholeFile;

// SetUp opens report.txt on this unit and makes it the output unit; TakeReports must flush the
// same unit before it reads the file.
constexpr int kReportUnit = 30;

// One flushed text as the user sees it: its channel, whether it comes with
// a message box (a flush with the dialog context) and the text.
struct Shown {
  // The tests meet 100 for level 0 and 1, 101 for warnings, 102 for errors and 110 for severity
  // -100.
  int channel;
  bool box;
  std::string text;
};

// The module set up as the main unit does (log unit 6, 5 stars, highest
// level 2, default level 2); flushed texts captured; misuse reports on a
// file of the output unit.
class Messag : public rt::test::UnitsTest {
 protected:
  // The hooks go in after both resets and before Init, so that a text flushed during
  // initialisation would be captured too. The report file is open before BRUNIT names its unit.
  void SetUp() override {
    rt::test::UnitsTest::SetUp();
    rt::OutputResetForTests();
    rt::messag::ResetForTests();
    // The offer comes before the output hook for the same text. It only notes in box_ whether a
    // dialog context was passed, then returns false, and the text goes on to the hook below, which
    // stores it with that flag.
    rt::SetWindowOffer([this](int, void* context, std::string_view) {
      box_ = context != nullptr;
      return false;
    });
    rt::SetOutputHook([this](int channel, std::string_view text) {
      shown_.push_back({channel, box_, std::string(text)});
    });
    int ios = -1;
    BROPEN(kReportUnit, tmp_.dir(), "report", ".txt", "NEW", "FORMATTED", ios);
    ASSERT_EQ(ios, 0);
    int in = 5, out = kReportUnit;
    BRUNIT(1, in, out);
    Init(6, 5, 2);
    MSGDSU(2);
  }
  // The output hook captures this fixture, so it is removed before the fixture goes away. The base
  // class is torn down last, as it was set up first.
  void TearDown() override {
    rt::SetOutputHook({});
    rt::OutputResetForTests();
    rt::messag::ResetForTests();
    rt::test::UnitsTest::TearDown();
  }

  // Takes its arguments by value so that tests can pass literals. MESSAG writes corrected settings
  // back into its arguments, and a test that wants to see them calls it directly with variables.
  static void Init(int lun, int nstars, int mstaru) { MESSAG(lun, nstars, mstaru); }

  // Misuse reports written since the last call.
  std::string TakeReports() {
    // Without the flush, report text still held by the unit would be missing from the file.
    rt::FlushUnit(kReportUnit);
    std::string all = ReadWholeFile(tmp_.file("report.txt"));
    // The file only grows, so the new reports are what lies behind the offset of the last call:
    // with seen_ at 120 and 200 characters in the file, the last 80. The minimum keeps substr from
    // throwing if the file is shorter than seen_.
    std::string fresh = all.substr(std::min(seen_, all.size()));
    seen_ = all.size();
    return fresh;
  }

  // Empties the buffer line by line through MSGGET.
  static std::vector<std::string> TakeLines() {
    std::vector<std::string> lines;
    for (;;) {
      // As wide as a buffer line, so nothing is cut; the text carries no NUL and is used with its
      // length.
      char text[80];
      int len = 0;
      MSGGET(FText(text), len);
      // A negative length means an empty buffer. A length of 0 does not end the loop: it stands
      // for an empty line and is kept as one.
      if (len < 0) return lines;
      lines.emplace_back(text, static_cast<size_t>(len));
    }
  }

  std::vector<Shown> shown_;
  // Written by the window offer and read by the output hook right after it.
  bool box_ = false;
  // Number of characters of report.txt already handed out by TakeReports.
  size_t seen_ = 0;
};

using MessagDeath = Messag;

// ---------------------------------------------------------------------------
// Fields

TEST_F(Messag, FieldKindsWidthsAndDecimals) {
  // Columns count from 1 and the width covers the point or letter: in "x $$.$$ y" the field starts
  // at column 3, is 5 wide and has 2 decimals. A letter belongs to the field only in upper case
  // and when it touches a $, so "e$$" starts at column 2 as an integer field, and so does "Ex.
  // $$$$" at column 5. The decimals are the $ signs behind the point or letter, 6 in "E$$$$$$".
  struct Case {
    const char* line;
    char kind;
    int column, width, decimals;
  } cases[] = {
      {"Value $$$E", 'E', 7, 4, 0},       {"Total $$$.", 'F', 7, 4, 0}, {"E$$$$$$", 'E', 1, 7, 6},
      {"x $$.$$ y", 'F', 3, 5, 2},        {"$$$F$", 'F', 1, 5, 1},      {"a G$$$$ b", 'G', 3, 5, 4},
      {"e$$ (lower case)", 'I', 2, 2, 0}, {"Ex. $$$$", 'I', 5, 4, 0},   {"E. $", 'I', 4, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    MSGCLR();
    MSGPUT(c.line);
    int line = 0, column = 0, width = 0, decimals = 0;
    // A value that is no field kind, so that a search which sets nothing fails the comparison.
    char kind = '?';
    FINDLC(line, column, width, decimals, FText(&kind, 1));
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(column, c.column);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(decimals, c.decimals);
  }
  EXPECT_EQ(TakeReports(), "");
}

TEST_F(Messag, FieldsFillInOrderAndAValueWithoutFieldIsAppended) {
  MSGPUT("Node $$$$$ has $$.$$ mm");
  // Fills the five columns right-aligned as "   12"; the real below takes "$$.$$" with two
  // decimals as " 3.14".
  MSGINT(12);
  MSGREA(3.14159f);
  EXPECT_EQ(TakeReports(), "");
  // Both fields are used up, so the 7 is appended after one blank and the failed search is
  // reported. The empty TakeReports before it shows that the report belongs to this call.
  MSGINT(7);
  const std::string report = TakeReports();
  EXPECT_NE(report.find("      SUBROUTINE: FINDLC\n      $$ FIELD NOT FOUND, J=     1921\n"), std::string::npos)
      << report;
  EXPECT_EQ(TakeLines(), std::vector<std::string>{"Node    12 has  3.14 mm 7"});
}

TEST_F(Messag, FieldsOnLaterLinesAndAfterTakingALine) {
  MSGPUT("first $$");
  MSGPUT("second $$$$ and $$$");
  // Values go to the fields in reading order across lines: 1 into "$$", the text into "$$$$", -42
  // into "$$$". Numbers are set to the right of a field, texts to the left with blanks behind.
  MSGINT(1);
  MSGTXT("abc");
  MSGINT(-42);
  EXPECT_EQ(TakeLines(), (std::vector<std::string>{"first  1", "second abc  and -42"}));
  // A field search that ran off the end starts again at the next message.
  MSGPUT("$$");
  MSGINT(3);
  MSGINT(4);  // no field: appended
  TakeReports();
  EXPECT_EQ(TakeLines(), std::vector<std::string>{" 3 4"});
  MSGPUT("$$");
  MSGINT(5);
  EXPECT_EQ(TakeLines(), std::vector<std::string>{" 5"});
  // A field left unfilled in a delivered message is gone with it.
  MSGPUT("a $$");
  MSGPUT("b $$");
  MSGINT(1);
  // Delivery empties the buffer together with the open field of "b $$", so the 2 below finds no
  // field and is appended to "c".
  MSGUSE(0);
  MSGPUT("c");
  MSGINT(2);
  EXPECT_EQ(TakeLines(), std::vector<std::string>{"c 2"});
}

TEST_F(Messag, FieldsTooSmallAreFilledWithStars) {
  // A value is never cut to fit: one character too many turns the whole field into stars, the
  // point or letter included. -12 just fits three columns and -123 does not; 1000.00 needs seven
  // characters where "$$.$$" has five, and -99.999 becomes -100.00 by rounding, also seven.
  struct Case {
    const char* line;
    void (*fill)();
    const char* expected;
  } cases[] = {
      {"[$$$]", [] { MSGINT(123456); }, "[***]"},
      {"[$$$]", [] { MSGINT(-12); }, "[-12]"},
      {"[$$$]", [] { MSGINT(-123); }, "[***]"},
      {"[$$$$]", [] { MSGTXT("ABCDEF"); }, "[****]"},
      {"[$$$$]", [] { MSGTXT("AB"); }, "[AB  ]"},
      {"[$$$.$]", [] { MSGTXT("xy"); }, "[xy   ]"},  // the point is part of the field
      {"[$$$$]", [] { MSGREA(1.5f); }, "[****]"},    // a real in an integer field
      {"[$$.$$]", [] { MSGREA(1000.0f); }, "[*****]"},
      {"[$$.$$]", [] { MSGDBL(-99.999); }, "[*****]"},
      {"[$$$E$$]", [] { MSGDBL(1.0e5); }, "[******]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + std::string(" -> ") + c.expected);
    MSGCLR();
    MSGPUT(c.line);
    c.fill();
    EXPECT_EQ(TakeLines(), std::vector<std::string>{c.expected});
  }
  EXPECT_EQ(TakeReports(), "");
}

TEST_F(Messag, RealFieldsByKind) {
  // 0.125 is exact in binary, so two decimals meet a true tie, which goes away from zero to 0.13.
  // In the E fields a three-digit exponent drops the letter, 1.000+100, to keep its four columns.
  // A G field of 10 columns and 4 decimals shows four significant digits and leaves four blanks
  // where the exponent would stand, but turns to exponent form below 0.1 (0.05) and from 10000 up
  // (123456).
  struct Case {
    const char* line;
    double value;
    bool single;
    const char* expected;
  } cases[] = {
      {"[$$$.$$$]", 0.5, true, "[  0.500]"},
      {"[$$.$$$]", -0.25, false, "[-0.250]"},
      {"[$.$$]", 0.125, false, "[0.13]"},
      {"[.$$]", 0.125, false, "[.13]"},  // no room for the leading zero
      {"[.$$]", -0.125, false, "[***]"},
      {"[$$$$$$.]", 42.4, false, "[    42.]"},
      {"[$$$$.$$]", -0.001, false, "[   0.00]"},  // no negative zero
      {"[$$$$$E$$$]", 123456.0, true, "[1.235E+05]"},
      {"[$$$$$$E$$$]", -0.000123456, false, "[-1.235E-04]"},
      {"[$$$$$E$$$]", 1.0e100, false, "[1.000+100]"},
      {"[$$$$$$E$$$]", -1.5e-200, false, "[-1.500-200]"},
      {"[$$$$$G$$$$]", 3.14159, true, "[ 3.142    ]"},
      {"[$$$$$G$$$$]", 123456.0, false, "[0.1235E+06]"},
      {"[$$$$$G$$$$]", 0.05, false, "[0.5000E-01]"},
      {"[$$$$$G$$$$]", 9999.4, false, "[ 9999.    ]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + std::string(" -> ") + c.expected);
    MSGCLR();
    MSGPUT(c.line);
    // The single flag picks the entry, so both the float and the double path are covered by one
    // table.
    if (c.single) {
      MSGREA(static_cast<float>(c.value));
    } else {
      MSGDBL(c.value);
    }
    EXPECT_EQ(TakeLines(), std::vector<std::string>{c.expected});
  }
}

// ---------------------------------------------------------------------------
// Lines and appending

// With 5 stars a line holds 73 characters: a longer text breaks after its
// last blank that fits, a word longer than a line at fixed columns, 71
// characters and " &", "& ", 69 and " &" a line, "& " and the rest.
TEST_F(Messag, LongLinesBreakAtABlankOrAtFixedColumns) {
  std::string text;
  // 200 letters without a blank split as 71 + 69 + 60. With its marks the middle line is 2 + 69 +
  // 2 = 73 wide and the last 2 + 60 = 62.
  for (int i = 0; i < 200; ++i) text += static_cast<char>('a' + i % 26);
  MSGPUT(text);
  const std::vector<std::string> lines = TakeLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], text.substr(0, 71) + " &");
  EXPECT_EQ(lines[1], "& " + text.substr(71, 69) + " &");
  EXPECT_EQ(lines[2], "& " + text.substr(140));
  EXPECT_EQ(lines[2].size(), 62u);

  // Exactly 73 characters stay one line; trailing blanks do not count.
  MSGPUT(std::string(73, 'x') + "    ");
  EXPECT_EQ(TakeLines(), std::vector<std::string>{std::string(73, 'x')});
  // One character over the limit: since the " &" mark needs two columns, 71 stay and three move to
  // the next line.
  MSGPUT(std::string(74, 'x'));
  EXPECT_EQ(TakeLines(), (std::vector<std::string>{std::string(71, 'x') + " &", "& xxx"}));

  // A line of the buffer's 80 columns in words breaks at a blank; an
  // indented word longer than a line at fixed columns, its indent kept.
  const std::string words = "the frequency range 0.2 to 25.25 rad/s gives m0 2.000E-03 on its 201 grid points";
  // "grid" would end exactly at column 73, but the blank behind it is column 74. The last blank
  // that fits is column 69, so the first line keeps 68 characters and "grid" moves down.
  MSGPUT(words);
  EXPECT_EQ(TakeLines(), (std::vector<std::string>{words.substr(0, 68), "grid points"}));
  // The fixed break counts the indent: 4 blanks and 67 letters make the 71 characters of the first
  // line, and the other 8 letters go on with the tail.
  MSGPUT("    " + std::string(75, 'i') + " tail");
  EXPECT_EQ(TakeLines(),
            (std::vector<std::string>{"    " + std::string(67, 'i') + " &", "& " + std::string(8, 'i') + " tail"}));
}

TEST_F(Messag, AFullBufferIsClearedAndContinuationsBeyondItAreDropped) {
  for (int i = 1; i <= 22; ++i) MSGPUT("line " + std::to_string(i));
  // The buffer holds 24 lines. Two of the three pieces fill it and the third is dropped without a
  // report; only the next MSGPUT finds the buffer full, reports its contents, clears it and starts
  // over.
  MSGPUT(std::string(200, 'z'));  // needs three lines, two are left
  EXPECT_EQ(TakeReports(), "");
  MSGPUT("fresh");
  const std::string report = TakeReports();
  EXPECT_NE(report.find("      CLEARING BUFFER: TOO MANY LINES IN BUFFER:       24\n"), std::string::npos) << report;
  EXPECT_NE(report.find("      line 22\n      " + std::string(71, 'z') + " &\n      & "), std::string::npos);
  EXPECT_EQ(TakeLines(), std::vector<std::string>{"fresh"});
}

// A list of lines of no bound: a full buffer is delivered with the
// severity given and the list goes on in a new message; a long line, whose
// continuations would not fit, starts the new message whole; no misuse.
TEST_F(Messag, AListGoesOnInANewMessageWhenTheBufferIsFull) {
  // The lengths sit on both sides of a limit. 142 characters take two lines (71 + 71) and fill the
  // buffer up to 24, while 143 take three (71 + 69 + 3), so 22 lines are delivered and the long
  // one opens the next message. Likewise 211 characters need three lines behind 21 and just fit,
  // and 212 need four.
  const struct {
    int before;             // lines in the buffer before the long line
    std::size_t length;     // of the long line
    std::size_t delivered;  // lines of the first message
  } cases[] = {{22, 142, 24}, {22, 143, 22}, {21, 211, 24}, {21, 212, 21}, {24, 10, 24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    shown_.clear();
    for (int i = 1; i <= c.before; ++i) MSGPLN("line " + std::to_string(i), 2);
    MSGPLN(std::string(c.length, 'z'), 2);
    MSGPLN("last", 2);
    // Delivers the second message; the first went out from within MSGPLN when a line no longer
    // fitted.
    MSGUSE(2);
    EXPECT_EQ(TakeReports(), "");
    // One flush a message, a line each "\n".
    ASSERT_EQ(shown_.size(), 2u);
    EXPECT_EQ(std::count(shown_[0].text.begin(), shown_[0].text.end(), '\n'), static_cast<long>(c.delivered))
        << shown_[0].text;
    // Searching backwards from position 0 can match only there, which makes this a test of how the
    // text begins.
    EXPECT_EQ(shown_[0].text.rfind("   ** line 1\n", 0), 0u) << shown_[0].text;
    EXPECT_TRUE(shown_[1].text.ends_with("last\n")) << shown_[1].text;
  }
}

TEST_F(Messag, AppendingBreaksAtTheLastBlankThatFits) {
  // With 5 stars the last line may reach column 73.
  const std::string head(60, 'x');
  // With a head of 60 characters and one blank, 12 more end at column 73 and fit. "alpha beta
  // gamma" would end at 77, so it breaks before "gamma"; a word without a blank moves down whole,
  // and the blanks asked for before it are not carried along. Trailing blanks of an appended text
  // do not count, so "ab cd   " followed by "ef" with no blanks gives "ab cdef".
  struct Case {
    std::string first;
    std::vector<std::pair<int, std::string>> appends;
    std::vector<std::string> expected;
  } cases[] = {
      {head, {{1, "alpha beta gamma"}}, {head + " alpha beta", "gamma"}},
      {head, {{1, "abcdefghijklmnop"}}, {head, "abcdefghijklmnop"}},
      {head, {{1, "abcdefghijkl"}}, {head + " abcdefghijkl"}},  // ends at column 73
      {head, {{14, "a"}}, {head, "a"}},                         // starts beyond the limit
      {head, {{1, "ab cd   "}, {0, "ef"}}, {head + " ab cdef"}},
      {"", {{1, "x"}}, {" x"}},  // an empty buffer starts a blank line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.appends.front().second);
    MSGCLR();
    if (!c.first.empty()) MSGPUT(c.first);
    for (const auto& [nblank, text] : c.appends) MSGATX(nblank, text);
    EXPECT_EQ(TakeLines(), c.expected);
  }
}

// No delivered line is wider than 79 columns, whatever the message and the
// star column: each row builds one message and delivers it; every character
// given arrives, in order, beside the star column, the blanks and the
// marks of a broken line.
TEST_F(Messag, NoDeliveredLineIsWiderThan79Columns) {
  // 100 characters, more than one line at any star column used here, and free of * and &, which
  // the comparison below strips as marks.
  const std::string gamma =
      "81 frequencies; a general gamma sea takes at most 60 (a co-spectrum: 60 for both variables together)";
  const std::string word(150, 'w');
  const std::string heading = "Interface file, heading 10.0: a response reference does not pair it with one frequency";
  const struct {
    const char* what;
    int nstars;
    // Puts its message into the buffer as a side effect and returns the characters it put, without
    // caring for blanks, since those are ignored in the comparison.
    std::function<std::string()> build;  // the characters it gives
  } rows[] = {
      {"the general gamma refusal", 5,
       [&] {
         MSGPUT("TO MANY FREQUENCIES  81");
         MSGPUT("HEAVE at 180.0 holds");
         MSGATX(1, gamma);
         MSGPUT("The moments of the general gamma spectrum GG are not formed");
         return "TO MANY FREQUENCIES  81HEAVE at 180.0 holds" + gamma +
                "The moments of the general gamma spectrum GG are not formed";
       }},
      {"a long text put", 5,
       [&] {
         MSGPUT(gamma + " " + gamma);
         return gamma + gamma;
       }},
      {"a text of a line's columns put", 5,
       [&] {
         MSGPUT(std::string(80, 'x'));
         return std::string(80, 'x');
       }},
      {"words of a line's columns put", 5,
       [&] {
         const std::string words = gamma.substr(0, 80);
         MSGPUT(words);
         return words;
       }},
      {"a long text appended to a long line", 5,
       [&] {
         MSGPUT(std::string(70, 'x'));
         MSGATX(1, gamma + " " + gamma);
         return std::string(70, 'x') + gamma + gamma;
       }},
      {"a word longer than a line appended", 5,
       [&] {
         MSGPUT("head");
         MSGATX(1, word + " tail");
         return "head" + word + "tail";
       }},
      {"numbers appended to a long line", 5,
       [&] {
         // 72 characters leave one column of the 73, so the blank and the number cannot follow on
         // this line.
         MSGPUT(std::string(72, 'n'));
         MSGAIN(1, 123456);
         MSGADP(1, 1.5, "Pretty", 0);
         return std::string(72, 'n') + "1234561.5";
       }},
      {"the lines of a list", 5,
       [&] {
         std::string all;
         // Each heading has 86 characters and takes two lines, 60 in all against a buffer of 24,
         // so the list is spread over several deliveries.
         for (int i = 0; i < 30; ++i) {
           MSGPLN(heading, 2);
           all += heading;
         }
         return all;
       }},
      {"ten stars", 10,
       [&] {
         MSGPUT("HEAVE at 180.0 holds");
         MSGATX(1, gamma);
         MSGPUT(gamma);
         return "HEAVE at 180.0 holds" + gamma + gamma;
       }},
      {"no stars", 0,
       [&] {
         MSGPUT(gamma + " " + gamma);
         MSGATX(1, gamma);
         return gamma + gamma + gamma;
       }},
  };
  // Reduces a text to what must survive: blanks and line ends go, and for delivered text also the
  // stars and the & marks that the module adds itself.
  const auto kept = [](const std::string& text, bool marks) {
    std::string k;
    for (char c : text)
      if (c != ' ' && c != '\n' && (!marks || (c != '*' && c != '&'))) k += c;
    return k;
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // The highest level may not exceed the number of stars, or MESSAG would correct it with a
    // report; the row without stars therefore runs with level 0.
    Init(6, row.nstars, std::min(row.nstars, 2));
    MSGDSU(std::min(row.nstars, 2));
    shown_.clear();
    const std::string given = row.build();
    MSGUSE(2);
    EXPECT_EQ(TakeReports(), "");
    std::string delivered;
    for (const Shown& s : shown_) {
      delivered += s.text;
      std::istringstream lines(s.text);
      // With 5 stars the prefix takes 6 columns, as in "   ** ", and 6 + 73 gives the 79.
      for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
    }
    EXPECT_EQ(kept(delivered, true), kept(given, false)) << delivered;
  }
}

TEST_F(Messag, AppendingNumbers) {
  MSGPUT("n =");
  MSGAIN(1, -42);
  // The first argument is the number of blanks put in front, here two.
  MSGAIN(2, 7);
  MSGARE(1, 2.5f, "Pretty", 0);
  // "Pretty" writes 2.5 plainly but changes to exponent form for large and small values, as here
  // and for 0.05 below.
  MSGARE(1, 1.0e7f, "Pretty", 0);
  MSGADP(1, 0.05, "Pretty", 0);
  // F6.3 alone would give " 0.250"; its leading blank is removed, so just the one blank asked for
  // stands before the number.
  MSGARE(1, 0.25f, "(F6.3)", 0);
  // An absent or empty format is accepted and gives the plain form, 100.0 and -0.5.
  MsgAppReal(1, 100.0, nullptr, 0);
  MsgAppDbl(1, -0.5, "", 0);
  EXPECT_EQ(TakeLines(), std::vector<std::string>{"n = -42  7 2.5 1.0E+07 5.0E-02 0.250 100.0 -0.5"});
}

TEST_F(Messag, IoStatusLine) {
  MSGOPR(rt::kIoFileNotFound);
  char expected[80];
  // The expected line is the text of BRIOER for the same status without its trailing blanks, so
  // the test does not fix the wording.
  BRIOER(rt::kIoFileNotFound, FText(expected));
  EXPECT_EQ(TakeLines(), std::vector<std::string>{std::string(FTrim(std::string_view(expected, 80)))});
}

// ---------------------------------------------------------------------------
// Delivery

TEST_F(Messag, SeverityGivesLevelAndClass) {
  // The last digit picks the level and 100 adds the box: 102 is level 2 with a box. -1 and 99,
  // which is 100 - 1, take the default level 2. A level above the highest is held there, so 5
  // shows two stars. -100 has a channel of its own and no stars.
  struct Case {
    int isev;
    int channel;
    bool box;
    const char* first;
  } cases[] = {
      {2, 101, false, "   ** Hello\n"},  {102, 101, true, "   ** Hello\n"}, {5, 101, false, "   ** Hello\n"},
      {0, 100, false, "      Hello\n"},  {1, 100, false, "    * Hello\n"},  {101, 100, true, "    * Hello\n"},
      {-1, 101, false, "   ** Hello\n"}, {99, 101, true, "   ** Hello\n"},  {-100, 110, true, "      Hello\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.isev);
    shown_.clear();
    MSGPUT("Hello");
    MSGPUT("  second line");
    MSGUSE(c.isev);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].channel, c.channel);
    EXPECT_EQ(shown_[0].box, c.box);
    // Only the first line carries stars. The second gets six blanks in their place before its own
    // two.
    EXPECT_EQ(shown_[0].text, std::string(c.first) + "        second line\n");
    EXPECT_TRUE(TakeLines().empty());
  }
  EXPECT_EQ(TakeReports(), "");

  shown_.clear();
  MSGPUT("Odd");
  // An unknown negative severity is reported, yet the message is not lost and comes out with two
  // stars.
  MSGUSE(-7);
  EXPECT_NE(TakeReports().find("      ILLEGAL VALUE OF ISEV=       -7\n"), std::string::npos);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].text, "   ** Odd\n");
}

TEST_F(Messag, ErrorClassNeedsAHighestLevelOfFour) {
  // With the highest level at 4 a severity of 4 is no longer held down to 2 and reaches the error
  // channel; 104 adds the box, and 3 is still a warning.
  Init(6, 5, 4);
  MSGPUT("Bad");
  MSGUSE(4);
  MSGPUT("Worse");
  MSGUSE(104);
  MSGPUT("Warn");
  MSGUSE(3);
  ASSERT_EQ(shown_.size(), 3u);
  EXPECT_EQ(shown_[0].channel, 102);
  EXPECT_EQ(shown_[0].text, " **** Bad\n");
  EXPECT_TRUE(shown_[1].box);
  EXPECT_EQ(shown_[2].channel, 101);
  // The default level went back to 0.
  shown_.clear();
  MSGPUT("Info");
  MSGUSE(-1);
  EXPECT_EQ(shown_.at(0).text, "      Info\n");
}

TEST_F(Messag, EmptyBufferShowsNothing) {
  MSGUSE(2);
  EXPECT_TRUE(shown_.empty());
}

TEST_F(Messag, SuppressionInPairs) {
  // OFF reaches down from the level given, so 4 also hides level 2. The calls are counted: two OFF
  // and one ON leave one open, and only the second ON shows messages again. What is hidden is
  // dropped, not kept for later.
  MSGLVL("OFF", 4);
  MSGPUT("hidden");
  MSGUSE(2);
  EXPECT_TRUE(shown_.empty());
  EXPECT_TRUE(TakeLines().empty());  // discarded
  MSGLVL("OFF", 4);
  MSGLVL("ON", 4);
  MSGPUT("still hidden");
  MSGUSE(0);
  EXPECT_TRUE(shown_.empty());
  MSGLVL("ON", 4);
  MSGPUT("shown");
  MSGUSE(2);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(TakeReports(), "");

  MSGLVL("ON", 4);  // one ON too many
  EXPECT_NE(TakeReports().find("      SUBROUTINE: MSGLVL\n      ILLEGAL \"ON: CALL. LEVEL=        4\n"),
            std::string::npos);
  // The surplus ON is reported and leaves no trace in the count, so messages still come out.
  MSGPUT("shown again");
  MSGUSE(0);
  EXPECT_EQ(shown_.size(), 2u);

  // Suppressing level 0 only leaves level 2 alone.
  MSGLVL("OFF", 0);
  MSGPUT("level 2");
  MSGUSE(2);
  MSGPUT("level 0");
  MSGUSE(0);
  ASSERT_EQ(shown_.size(), 3u);
  EXPECT_EQ(shown_[2].text, "   ** level 2\n");
}

TEST_F(Messag, ReinitialisingKeepsSuppressionFromTheHighestLevelUp) {
  MSGLVL("OFF", 4);
  Init(6, 5, 2);  // resets levels 0 and 1 only
  MSGPUT("one");
  MSGUSE(1);
  MSGPUT("two");
  MSGUSE(2);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].text, "    * one\n");
  // A reset at level 0 does not reach level 2, so the second "two" stays hidden and the count
  // remains 1.
  MSGLVL("RESET", 0);
  MSGPUT("two");
  MSGUSE(2);
  EXPECT_EQ(shown_.size(), 1u);
}

TEST_F(Messag, SettingsOutOfRangeAreCorrectedWithAReport) {
  // Compared whole to fix the layout, including the closing line of one blank. 7 lies above the
  // highest level and becomes 2; -3 below becomes 0.
  const std::string empty_report =
      "***** ILLEGAL USE OF \"MESSAG\" MODULE *****\n"
      "      SUBROUTINE: MSGDSU\n"
      "      ILLEGAL VALUE OF LSTARU. USING:        2\n"
      "      MESSAGE BUFFER IS EMPTY.\n"
      " \n";
  MSGDSU(7);
  EXPECT_EQ(TakeReports(), empty_report);

  MSGPUT("kept line");
  // An empty line is a line of its own and shows up in the report as one blank, before the closing
  // blank line.
  MSGPUT("");
  MSGDSU(-3);
  EXPECT_EQ(TakeReports(),
            "***** ILLEGAL USE OF \"MESSAG\" MODULE *****\n"
            "      SUBROUTINE: MSGDSU\n"
            "      ILLEGAL VALUE OF LSTARU. USING:        0\n"
            "      CONTENTS OF MESSAGE BUFFER:\n"
            "      kept line\n"
            " \n"
            " \n");
  MSGCLR();

  // The report names 2 as IERR, so the first argument is the error level and the 4 must lie below
  // it. The call changes nothing, and severity 2 still goes to the warning channel.
  MSGSEV(2, 4);
  EXPECT_NE(TakeReports().find("CALL IGNORED: IWAR MUST BE < IERR. IERR:        2\n"), std::string::npos);
  MSGPUT("still a warning");
  MSGUSE(2);
  EXPECT_EQ(shown_.at(0).channel, 101);

  // Variables, because the corrections come back through them: 12 is held to 10 first, and then
  // the 3 stars are too few for level 10 and are raised to 10 as well.
  int lun = 6, nstars = 3, mstaru = 12;
  MESSAG(lun, nstars, mstaru);
  EXPECT_EQ(mstaru, 10);
  EXPECT_EQ(nstars, 10);
  const std::string report = TakeReports();
  EXPECT_NE(report.find("MSTARU TOO LARGE. MAX VALUE USED:       10\n"), std::string::npos);
  EXPECT_NE(report.find("NSTARS AND MSTARU INCOMPATIBLE. USING NSTARS:       10\n"), std::string::npos);
}

TEST_F(Messag, NoAbortDisarmsTheNextReportOnly) {
  // The option goes into the report as passed, the text cut to 79 characters.
  const std::string long_option(60, 'Q');
  // "ILLEGAL VALUE OF OPTION = " has 26 characters, which leaves 53 of the 60 Qs within 79. The
  // trailing blanks of "NEVER   " are kept in front of the number.
  struct Case {
    std::string_view option;
    std::string line;
  } cases[] = {
      {"SOMETIMES", "      ILLEGAL VALUE OF OPTION = SOMETIMES        0\n"},
      {"NEVER   ", "      ILLEGAL VALUE OF OPTION = NEVER           0\n"},
      {long_option, "      ILLEGAL VALUE OF OPTION = " + std::string(53, 'Q') + "        0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    // Needed before each case: the waiver is used up by one report, and the next bad option would
    // end the test program.
    MSGERR("NO ABORT", "", 0);
    MSGLVL(c.option, 1);
    const std::string report = TakeReports();
    EXPECT_NE(report.find(c.line), std::string::npos) << report;
  }
  // The child process starts with a copy of what the unit still holds, so the parent writes it out
  // first to keep it from reaching the file twice.
  rt::FlushUnit(kReportUnit);
  EXPECT_EXIT(MSGLVL("SOMETIMES", 1), ::testing::ExitedWithCode(1), "");
}

// ---------------------------------------------------------------------------
// Taking lines out

TEST_F(Messag, GetLine) {
  char text[10];
  int len = 0;
  MSGGET(FText(text), len);
  EXPECT_EQ(len, -1);
  EXPECT_EQ(std::string_view(text, 10), std::string(10, ' '));
  EXPECT_EQ(MsgGetLine(1), nullptr);

  MSGPUT("alpha   ");
  MSGPUT("a rather long second line");
  MSGPUT("gamma");
  // The argument 1 adds a line end and 0 does not. The text is allocated for the caller, who frees
  // it.
  char* first = MsgGetLine(1);
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first, "alpha\n");
  std::free(first);
  MSGGET(FText(text), len);  // cut to the field
  // The length is that of the cut text. The rest of the line is gone, as the next call returns
  // "gamma".
  EXPECT_EQ(len, 10);
  EXPECT_EQ(std::string_view(text, 10), "a rather l");
  char* last = MsgGetLine(0);
  EXPECT_STREQ(last, "gamma");
  std::free(last);
  EXPECT_EQ(MsgGetLine(0), nullptr);
}

// ---------------------------------------------------------------------------
// Message log

TEST_F(Messag, LogRecordsGoToTheLogFileOnly) {
  // While unit 6 is the console the log copy writes nothing: the text is on
  // the console already.
  ::testing::internal::CaptureStdout();
  MSGLOG("before the log is open");
  MSGPUT("early message");
  MSGUSE(0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

  int ios = -1;
  BROPEN(6, tmp_.dir(), "run", ".mlg", "NEW", "FORMATTED", ios);
  ASSERT_EQ(ios, 0);
  // Each line end splits off a record, and an empty or blank one is written as a single blank. A
  // line end at the very end adds no further record: "\nC\n" gives a blank record and "C".
  MSGLOG("A\n\nB");
  MSGLOG("   ");
  MSGLOG("\nC\n");
  MSGPUT("Hello");
  MSGPUT("world");
  MSGUSE(2);
  // Closed before reading, so that the file is complete.
  BRCLOS(6, ios);
  EXPECT_EQ(ReadWholeFile(tmp_.file("run.mlg")), "A\n \nB\n \n \nC\n   ** Hello\n      world\n");
}

TEST_F(Messag, NoLogWithoutALogUnit) {
  // Log unit 0 turns the log off, even though unit 6 is open; the message itself is still shown.
  Init(0, 5, 2);
  int ios = -1;
  BROPEN(6, tmp_.dir(), "run", ".mlg", "NEW", "FORMATTED", ios);
  ASSERT_EQ(ios, 0);
  MSGLOG("not logged");
  MSGPUT("not logged either");
  MSGUSE(0);
  BRCLOS(6, ios);
  EXPECT_EQ(ReadWholeFile(tmp_.file("run.mlg")), "");
  EXPECT_EQ(shown_.size(), 1u);
}

// A log on a device that is always full: the failure is told once, on the
// error channel and not in the log, with the log's name and the system's
// reason, and counted; the messages before and after it are shown.
TEST_F(Messag, ALogThatCannotBeWrittenIsToldOnceAndCounted) {
  // The counter covers the whole process, so only its increase is checked.
  const int failures = rt::FailureCount();
  int ios = -1;
  // On Linux this device opens normally and fails each write for lack of space, so the error
  // appears only when the first message is logged.
  BROPEN(6, "/dev/", "full", "", "OLD", "FORMATTED", ios);
  ASSERT_EQ(ios, 0);
  for (const char* text : {"first", "second", "third"}) {
    MSGPUT(text);
    MSGUSE(0);
  }
  BRCLOS(6, ios);
  std::vector<Shown> reports;
  std::string messages;
  for (const Shown& s : shown_) {
    if (s.text.find("Message log") == std::string::npos)
      messages += s.text;
    else
      reports.push_back(s);
  }
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].channel, rt::kChanError);
  EXPECT_EQ(reports[0].text,
            "Message log /dev/full could not be written: 608:NO SPACE LEFT ON DEVICE\n"
            "Messages from here on are not logged.\n");
  EXPECT_EQ(messages, "      first\n      second\n      third\n");
  EXPECT_EQ(rt::FailureCount(), failures + 1);
}

// ---------------------------------------------------------------------------
// Message status

TEST_F(Messag, StatusIsKeptAndDeliveredWithItsSeverity) {
  // The last argument is the kind, 0 for OK, 1 for a warning and 2 for an error; the number before
  // it is a free code.
  MSGSTA("SFRUNC", "DS", 5, 1);
  EXPECT_TRUE(TakeLines().empty());  // the echo is off
  int code = 0, kind = 0;
  MSGGST(code, kind);
  EXPECT_EQ(code, 5);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(MsgStatusNotOk(), 1);
  EXPECT_EQ(MsgStatusIsWarning(), 1);
  EXPECT_EQ(MsgStatusIsError(), 0);
  char* where = MsgStatusWhere();
  EXPECT_STREQ(where, "SFRUNC");
  std::free(where);

  // MODE 2: a warning comes without a box, an error with one.
  MSGPUT("careful");
  // Delivers the buffer with the severity of the stored status and then clears the status, so the
  // next message starts as OK.
  MSGUST(2);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].channel, 101);
  EXPECT_FALSE(shown_[0].box);
  EXPECT_EQ(MsgStatusKind(), 0);
  EXPECT_EQ(MsgStatusWhere(), nullptr);

  MsgSetStatus(nullptr, "X", 9, 2);
  EXPECT_EQ(MsgIsError(), 1);
  MSGPUT("failed");
  MsgDeliver(2);
  ASSERT_EQ(shown_.size(), 2u);
  EXPECT_TRUE(shown_[1].box);
  EXPECT_EQ(shown_[1].text, "   ** failed\n");
  EXPECT_EQ(MsgStatusCode(), 0);

  MSGSTA("", "", 3, 2);
  MSGPUT("dropped");
  // MODE -1 throws away both the buffer and the status without showing anything.
  MSGUST(-1);
  EXPECT_EQ(shown_.size(), 2u);
  EXPECT_TRUE(TakeLines().empty());
  EXPECT_EQ(MsgStatusKind(), 0);

  // An OK status raises a box only with MODE 0.
  MSGPUT("done");
  MSGUST(0);
  EXPECT_TRUE(shown_.at(2).box);
  EXPECT_EQ(shown_.at(2).channel, 100);
}

TEST_F(Messag, StatusEchoWritesStatusAndTraceLines) {
  EXPECT_EQ(MsgGetOption('S'), 0);
  MsgSetOption('s', 1);
  EXPECT_EQ(MsgGetOption('S'), 1);
  // The first text names the place and the second the one who set the status. Blank or absent
  // texts drop their part of the line, and a kind outside 0 to 2 is written as UNKNOWN.
  MSGSTA("Y", "X", 5, 2);
  MSGSTA("", "", 0, 0);
  MSGSTA("here", "", -3, 7);
  MsgTrace("W", nullptr, "step two");
  MSGTRC(" ", " ", " ");
  EXPECT_EQ(TakeLines(), (std::vector<std::string>{"ERROR (status 5) set by X in Y", "OK (status 0)",
                                                   "UNKNOWN (status -3) in here", "TRACE: step two in W", "TRACE:"}));
}

// ---------------------------------------------------------------------------
// Entries for NUL-terminated texts

TEST_F(Messag, NulEntriesIgnoreAbsentTexts) {
  // Unlike MSGPUT, which keeps an empty text as a line, these entries add nothing for an empty or
  // null one. A null text also leaves its field open, so "ab" below still lands in the first.
  MsgPutLine(nullptr);
  MsgPutLine("");
  MsgAppText(1, nullptr);
  EXPECT_TRUE(TakeLines().empty());
  MsgPutLine("T=$$$$ N=$$$ R=$$.$ D=$.$$$");
  MsgSetText(nullptr);
  MsgSetText("ab");
  MsgSetInt(-5);
  MsgSetReal(2.25);
  MsgSetDbl(3.14159);
  MsgAppText(2, "end");
  MsgAppInt(1, 9);
  EXPECT_EQ(TakeLines(), std::vector<std::string>{"T=ab   N= -5 R= 2.3 D=3.142  end 9"});
}

TEST_F(Messag, NarrowingAHugeDoubleIsSafe) {
  MsgPutLine("[$$.$]");
  // Far beyond the range of a float, which ends near 3.4e38. The value becomes infinity and is
  // written right-aligned as " Inf" into the four columns.
  MsgSetReal(1.0e300);
  EXPECT_EQ(TakeLines(), std::vector<std::string>{"[ Inf]"});
}

// ---------------------------------------------------------------------------
// Stops

void WindupForTests() {
  // Runs in the child process and reports on stderr, the stream that the death tests match
  // against.
  int flag = -1;
  BRGABF(flag);
  std::fprintf(stderr, "WINDUP abort flag %d\n", flag);
}

// The hook and offer are removed inside the child because shown_ there is only a copy the parent
// never sees; without them the text reaches stderr. The pattern fixes the order: heading, buffer,
// windup routine, exit.
TEST_F(MessagDeath, SystemErrorReportsWindsUpAndExits) {
  EXPECT_EXIT(
      {
        rt::SetOutputHook({});
        rt::SetWindowOffer(nullptr);
        rt::SetWindupRoutine(&WindupForTests);
        MSGPUT("Table RUN missing");
        MSGSYS("SFRUNC");
      },
      ::testing::ExitedWithCode(1),
      "\\*\\*\\*\\*\\* SYSTEM ERROR IN ROUTINE: SFRUNC \\*\\*\\*\\*\\*\n"
      "      Table RUN missing\n\nWINDUP abort flag 0\n");
  // The walkback goes to the output unit.
  EXPECT_NE(TakeReports().find("%PROGRAM WALKBACK BY BRESKO:WALK:"), std::string::npos);
}

// Raises a second system error while the first is still winding up; the program must then exit
// with code 1 and not run this routine in a circle.
void WindupThatFails() {
  std::fprintf(stderr, "WINDUP\n");
  MSGSYS("WINDUP");
}

TEST_F(MessagDeath, ASystemErrorInsideTheWindupStillExits) {
  EXPECT_EXIT(
      {
        rt::SetOutputHook({});
        rt::SetWindowOffer(nullptr);
        rt::SetWindupRoutine(&WindupThatFails);
        MSGSYS("FIRST");
      },
      ::testing::ExitedWithCode(1), "ROUTINE: FIRST \\*+\n\nWINDUP\n\\*+ SYSTEM ERROR IN ROUTINE: WINDUP");
}

TEST_F(MessagDeath, FieldEndingInALetterStops) {
  // Done before the child starts, since the whole report is compared below and must not contain
  // text written twice.
  rt::FlushUnit(kReportUnit);
  EXPECT_EXIT(
      {
        rt::SetWindupRoutine(&WindupForTests);
        BRSABF();
        MSGPUT("Bad $$.$$E field");
        MSGINT(1);
      },
      ::testing::ExitedWithCode(1), "WINDUP abort flag 0");
  EXPECT_EQ(TakeReports(),
            "***** ILLEGAL USE OF \"MESSAG\" MODULE *****\n"
            "      SUBROUTINE: FINDLC\n"
            "      $$ FIELD MAY NOT END WITH . E F G        0\n"
            "      CONTENTS OF MESSAGE BUFFER:\n"
            "      Bad $$.$$E field\n"
            " \n"
            "        \n        \n %PROGRAM WALKBACK BY BRESKO:WALK:\n"
            " _________________________________\n        \n %NOT IMPLEMENTED\n");
}

TEST_F(MessagDeath, StoppingMisuse) {
  // The calls run in the child only, so the reset in the second case leaves the module of the
  // parent initialised for the fixture.
  struct Case {
    const char* name;
    void (*call)();
    const char* text;
  } cases[] = {
      {"bad option", [] { MSGLVL("MAYBE", 2); }, "ILLEGAL VALUE OF OPTION = MAYBE"},
      {"not initialised",
       [] {
         rt::messag::ResetForTests();
         MSGATX(1, "x");
       },
       "MESSAG HAS NOT BEEN INITIALISED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rt::FlushUnit(kReportUnit);
    EXPECT_EXIT(c.call(), ::testing::ExitedWithCode(1), "");
    EXPECT_NE(TakeReports().find(c.text), std::string::npos);
  }
}

}  // namespace
