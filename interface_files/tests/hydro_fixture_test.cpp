// Hydrodynamic results of the fixture writer read back through the toolkit
// in the three forms.
#include "interface_files/tests/hydro_fixture.h"

#include <gtest/gtest.h>

#include <map>

#include "interface_files/tests/kif_test_util.h"
#include "testing/message_capture.h"

namespace kif::test {
namespace {

using namespace kif::fixture;

// Two headings and three frequencies give references 1 to 6, so the pair gets 7. Heading 0 stands
// second, which lets the tests tell file order from sorted order. The second body has no name and
// no characteristics, so it gets no TDBODNAM record and 30 zeros in WBODY.
HydroModel TwoBodies() {
  HydroModel h;
  h.bodies = {{1, "SHIP", "A ship", 1, {0, 120.0}}, {2, "", "", 3, {}}};
  h.conditions = {{1, 1, 0.0}, {2, 1, 2.0}, {3, 2, 0.0}, {4, 2, 2.0, false}};
  h.headings = {90, 0};
  h.frequencies = {0.5, 1.0, 1.5};
  h.kinds = {"W1EXFORC", "W2HDRIFT", "WGRESPON", "W1PANPRE"};
  h.responses = {{6, 1, 12, 3}};
  h.panels = {{1234, 1}};
  h.matrices = {{11, 1, 1}, {12, 3, 1}};
  h.pairs = {{"W2EXFDIF", 1, 0, 90, 0.5, 1.0, 1}};
  return h;
}

using HydroFixture = StartedToolkitTest;

// Element 0 of a record read back is its length, so the first number given to the fixture is found
// in w[1].
TEST_F(HydroFixture, RecordsReadByReferenceFromTheDirectAccessForm) {
  ASSERT_TRUE(OpenKin(dir_, "hydro", HydroResults(TwoBodies())));
  std::vector<float> w = ReadRecord("WBODCON", {4});
  ASSERT_EQ(w.size(), 7u);
  EXPECT_EQ(w[2], 2.0f);  // body
  EXPECT_EQ(w[3], 1.0f);  // one triple, none of code 1
  w = ReadRecord("WBODY", {1});
  EXPECT_EQ(w[3], 120.0f);
  // Heading 0 (second written) at the third frequency: reference 6.
  w = ReadRecord("WDRESREF", {6});
  EXPECT_EQ(w[2], 1.0f);
  EXPECT_EQ(w[6], 0.0f);
  EXPECT_EQ(w[9], 1.5f);
  // Length, condition, reference and flag come first, then six (real, imaginary) pairs: 4 + 12 =
  // 16 words.
  w = ReadRecord("W1EXFORC", {2, 6});
  ASSERT_EQ(w.size(), 16u);
  EXPECT_EQ(w[3], 1.0f);
  EXPECT_FLOAT_EQ(w[4], HydroValue("W1EXFORC", 2, 1, 2, 1, 1, false));
  EXPECT_FLOAT_EQ(w[15], HydroValue("W1EXFORC", 2, 1, 2, 1, 6, true));
  // There is no flag word for this kind, so the values start at w[3] and component 3 is in w[5].
  w = ReadRecord("W2HDRIFT", {3, 1});
  EXPECT_FLOAT_EQ(w[5], HydroValue("W2HDRIFT", 3, 0, 0, 1, 3, false));
  // The references are condition, response and first-order reference here, while W1PANPRE below
  // takes condition, first-order reference and panel.
  w = ReadRecord("WGRESPON", {1, 1, 2});
  EXPECT_EQ(w[5], 6.0f);
  EXPECT_EQ(w[8], 3.0f);
  w = ReadRecord("W1PANPRE", {1, 2, 1});
  EXPECT_EQ(w[8], 1234.0f);
  EXPECT_EQ(w[9], 1.0f);
  // Added mass of condition 3 on 1 at the second frequency, then the pair.
  w = ReadRecord("W1MATRIX", {3});
  EXPECT_EQ(w[2], 3.0f);
  EXPECT_EQ(w[4], 2.0f);
  EXPECT_FLOAT_EQ(w[41], HydroMatrixValue(12, 3, 1, 1, 36));
  // With two headings the words behind them move up: w[9] is now the constant before the
  // frequencies, and the second frequency is in w[13].
  w = ReadRecord("WDRESREF", {7});
  EXPECT_EQ(w[2], 2.0f);
  EXPECT_EQ(w[9], 2.0f);
  EXPECT_EQ(w[13], 1.0f);
  w = ReadRecord("W2EXFDIF", {1, 7});
  EXPECT_FLOAT_EQ(w[15], HydroPairValue(0, 6, true));
  // The buffers have the lengths the fixture gives to the name (16) and the text line (72).
  std::string name(16, ' ');
  std::vector<std::string> lines(1, std::string(72, ' '));
  std::vector<FText> text = {FText(lines[0])};
  int ref = 1, nname = 0, nline = 0, ierr = 0;
  GTXT73("TDBODNAM", &ref, 1, FText(name), nname, 1, text, nline, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(FTrim(name), "SHIP");
  EXPECT_EQ(FTrim(lines[0]), "A ship");
}

// Compares the number of records per group name in both sequential forms with the model; the
// values are not checked here.
TEST_F(HydroFixture, SequentialFormsHoldTheSameRecords) {
  // Without body names: a text group of no compiled-in kind is read only
  // into a direct-access output that has its table.
  HydroModel h = TwoBodies();
  h.bodies[0].name.clear();
  const Model m = HydroResults(h);
  std::map<std::string, size_t> written;
  for (const Group& g : m.superelements[0].groups) written[g.name] = g.records.size();
  for (bool formatted : {true, false}) {
    kif::ResetForTests();
    const std::string path = dir_.file(formatted ? "hydro.KIF" : "hydro.KIU");
    ASSERT_TRUE(formatted ? WriteFile(path, KifText(m)) : WriteFile(path, KiuBytes(m)));
    ASSERT_EQ(OpenSeq(61, path, formatted, false), 0);
    int iu = 61, ou = 0, ierr = 0;
    STAT73(iu, formatted ? "FORMATTED" : "UNFORMATTED", ou, "DEFAULT", 0, ierr);
    ASSERT_EQ(ierr, 0);
    std::map<std::string, size_t> read;
    // The bound ends the loop even if the reader never reports the end. The buffer of 200 words
    // has room for the longest record, a matrix of 42 words with its length.
    for (int guard = 0; guard < 1000; ++guard) {
      std::string name(8, ' ');
      std::vector<float> buf(200);
      int nw = 0, mx = 200;
      GREC73(FText(name), nw, buf.data(), mx, ierr);
      if (ierr == 7354) continue;
      ASSERT_GE(ierr, 0) << name << " after " << read.size() << " groups";
      if (FTrim(name) == "IEND" || ierr == 7301) break;
      ++read[std::string(FTrim(name))];
    }
    EXPECT_EQ(read, written) << formatted;
    // The next form opens the same unit number, so the unit is closed first.
    rt::CloseUnit(61);
  }
}

}  // namespace
}  // namespace kif::test
