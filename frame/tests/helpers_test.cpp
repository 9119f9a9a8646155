// The shared checks and text helpers.
#include "frame/helpers.h"

#include <string>

#include "frame/tests/frame_fixture.h"

namespace frm::test {
namespace {

// Checks the helpers that the commands share: the test for a loaded superelement, text adjusting
// and composing, names read from the parameter buffer, and the record search by kind and name.
// Most results are compared as whole fixed-width strings, because blanks are part of the value.
// The tests that need a model make data set 2 current first, and the order matters, since records
// land in the data set that is current when they are made.
class Helpers : public FrameDatabase {};

TEST_F(Helpers, SuperelementCheckWarnsInTheCommonAreaOnly) {
  int st = 9;
  FCHSUP(st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"", "WARNING - This database does not contain any superelements.",
                                               "Use commands FILE OPEN and FILE TRANSFER to read .KIN file.", ""}));
  // The four lines carry a single severity entry, so the warning counts as one message.
  EXPECT_EQ(test_stub::CapturedSeverities(), std::vector<int>{2});
  DataSet(2);
  test_stub::ClearCaptured();
  FCHSUP(st);
  EXPECT_EQ(st, 0);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(Helpers, TextFormatting) {
  struct Adjust {
    const char *in, *out;
  };
  for (const Adjust& c : {Adjust{"   AB  ", "AB     "}, Adjust{"       ", "       "}, Adjust{"A B    ", "A B    "},
                          Adjust{"  x", "x  "}}) {
    std::string t = c.in;
    FWLJUS(FText(t));
    EXPECT_EQ(t, c.out) << c.in;
  }
  struct Int {
    int value;
    const char* out;
  };
  for (const Int& c : {Int{123, "     123"}, Int{-5, "      -5"}, Int{12345678, "12345678"}, Int{0, "       0"}}) {
    // The question marks show that every character is written, leading blanks included.
    std::string t(8, '?');
    FWINTR(c.value, FText(t), 8);
    EXPECT_EQ(t, c.out) << c.value;
  }
  struct Compose {
    const char* words;
    int out_len;
    float value;
    const char* out;
  };
  // Runs of blanks become one dash and the value gets four decimals. CURVE-B-0.2500 needs 14
  // characters, so with room for 8 the value is dropped together with its dash, and is not cut in
  // the middle.
  for (const Compose& c :
       {Compose{"CURVE B         ", 24, 0.25f, "CURVE-B-0.2500          "}, Compose{"CURVE B ", 8, 0.25f, "CURVE-B "},
        Compose{"  X   Y  Z      ", 24, 1.5f, "X-Y-Z-1.5000            "}}) {
    std::string o(static_cast<size_t>(c.out_len), '?');
    FWCTXT(c.words, c.value, FText(o));
    EXPECT_EQ(o, c.out) << c.words;
  }
}

TEST_F(Helpers, NamesReadFromTheBufferAreRightAdjusted) {
  int st = 0;
  XSPTXT("Mem", "M1", st);
  std::string t(8, '?');
  FGTXTR("Mem", FText(t), st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(t, "      M1");
  // No value: the old contents are adjusted.
  t = "AB      ";
  FGTXTR("None", FText(t), st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(t, "      AB");
  const char names[] = "A       BB      ";
  XSPTVC("Vec", names, 8, 2, st, st);
  // There is room for three names but only two are stored. The last 8 characters are never set
  // here, so the comparison stops at 16.
  char out[3 * 8];
  int count = 0;
  FGTVCR("Vec", out, 8, 3, count, st);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(std::string(out, 16), "       A      BB");
}

TEST_F(Helpers, RecordsByKindAndName) {
  // Sections and materials in the common area and a data set; one deleted.
  auto section = [](const char* name, int vis) {
    Field f = Lookup("SEC.NAM");
    int a = -1, st = 0;
    const int sizes[2] = {0, 0}, ids[2] = {Lookup("SEC.GEO").fld, Lookup("SEC.PRO").fld};
    DSRECV(f.tab, 2, sizes, ids, a, st);
    PutText(f.tab, a, f.fld, name);
    PutInt(f.tab, a, Lookup("SEC.VIS").fld, vis);
    return a;
  };
  int st = 0;
  // Made before data set 2 becomes current, so that PIPE1 lies in the common area.
  const int common = section("PIPE1", 0);
  DataSet(2);
  const int local = section("PIPE2", 0), gone = section("OLD", 1);
  struct Case {
    const char *kind, *name;
    int ids, address, status;
  };
  // Status 0 is a hit in the current data set and 1 a hit in the common area. A deleted record
  // gives -1 but still its address, and -2 means no match, with address -1. JNT with PIPE1 shows
  // that a section's name does not match under another kind.
  const Case cases[] = {
      {"SEC", "PIPE2", 2, local, 0}, {"SEC", "PIPE1", 1, common, 1}, {"SEC", "OLD", 2, gone, -1},
      {"SEC", "NONE", 2, -1, -2},    {"MAT", "1", 2, -1, -2},        {"JNT", "PIPE1", 2, -1, -2},
      {"SNC", "X", 2, -1, -2},
  };
  for (const Case& c : cases) {
    int ids = 0, a = 0;
    FGCADR(c.kind, c.name, ids, a, st);
    EXPECT_EQ(st, c.status) << c.kind << c.name;
    EXPECT_EQ(a, c.address) << c.kind << c.name;
    EXPECT_EQ(ids, c.ids) << c.kind << c.name;
    // Finding PIPE1 involves area 1, yet the caller's data set must be current again afterwards.
    EXPECT_EQ(Current(), 2);
  }
}

TEST_F(Helpers, UnknownKindStopsTheProgram) {
  int ids = 0, a = 0, st = 0;
  // The call runs in a child process, so its exit with code 1 does not end the test program. The
  // empty pattern accepts any error output.
  EXPECT_EXIT(FGCADR("XYZ", "A", ids, a, st), ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace frm::test
