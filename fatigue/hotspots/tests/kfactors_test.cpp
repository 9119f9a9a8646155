// K-factors and S-N curves assigned to the elements of a selection.
#include "fatigue/hotspots/kfactors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "database/ds.h"
#include "fatigue/core/records.h"
#include "fatigue/hotspots/delete.h"
#include "fatigue/hotspots/selection.h"
#include "fatigue/hotspots/tests/hotspots_fixture.h"
#include "fatigue/hotspots/weld.h"
#include "runtime/system/failures.h"

namespace sf::test {
namespace {

class Assignment : public PlateDatabase {
 protected:
  void SetUp() override {
    PlateDatabase::SetUp();
    StartOn(Plate{});
  }
  static std::vector<float> Kfc(int external) { return Reals(F("MEM.KFC"), Element(external), 3); }
  static int Fck(int external) { return Int(F("MEM.FCK"), Element(external)); }
  static std::vector<std::string> Curves(int external) { return Texts(F("POS.SNC"), Fck(external), 8, 10); }
  // An S-N curve NAME in the common area.
  static void Curve(const std::string& name) {
    DataSetGuard guard(1);
    const Fld nam = F("SNC.NAM");
    int rec = -1, st = 0;
    DSRECN(nam.tab, rec, st);
    ASSERT_EQ(st, 0);
    SetText(nam, rec, name, 8);
  }
  int Group(int first, int last) {
    PutAlt("MemOpt", "Group");
    PutInt("FirstM", first);
    PutInt("LastM", last);
    PutInt("StepM", 1);
    return Call(SFSELE, "Sel+Sel+Sel+Only+Acc");
  }
};

TEST_F(Assignment, StressTypeFactorsGoToShellsByTypeAndToSolidsAsTheAxialOne) {
  ASSERT_EQ(Call(SFMSCF, "Ass+Fat+Mem+STy+Upd"), 0) << Joined();
  float v = 0;
  int st = 0;
  XSGREA("AxiKwf", v, st);
  EXPECT_FLOAT_EQ(v, 1.5f);  // from "SHELL SCF"
  const char* groups[3] = {"Axi", "Bnd", "Shr"};
  const float first[3] = {2.0f, 3.0f, 4.0f};
  for (int g = 0; g < 3; ++g) {
    PutReal(std::string(groups[g]) + "Kgf", first[g]);
    for (const char* k : {"Kwf", "Kef", "Kmf", "Klf"}) PutReal(std::string(groups[g]) + k, 1.0f);
  }
  ASSERT_EQ(Group(1, 1), 0);
  Put("MemNam", "Current");
  ASSERT_EQ(Call(SFMSCF, "Ass+Fat+Mem+STy+Acc"), 0) << Joined();
  EXPECT_EQ(Kfc(1), (std::vector<float>{2, 3, 4}));
  EXPECT_TRUE(Said("K-factors assigned to element        1")) << Joined();
  Put("MemNam", "900002");
  ASSERT_EQ(Call(SFMSCF, "Ass+Fat+Mem+STy+Acc"), 0);
  EXPECT_EQ(Kfc(900002), (std::vector<float>{2, 2, 2}));
  // Opened again, the dialog keeps the values entered.
  ASSERT_EQ(Call(SFMSCF, "Ass+Fat+Mem+STy+Upd"), 0);
  XSGREA("AxiKgf", v, st);
  EXPECT_FLOAT_EQ(v, 2.0f);

  // The plain factor: the product of five, on every element of the set.
  ASSERT_EQ(Call(SFMSCF, "Ass+Fat+Mem+Upd"), 0);
  PutReal("Kgf", 2.0f);
  ASSERT_EQ(Group(2, 4), 0);
  Put("MemNam", "Current");
  ASSERT_EQ(Call(SFMSCF, "Ass+Fat+Mem+Acc"), 0);
  for (int e : {2, 3, 4}) EXPECT_EQ(Kfc(e), (std::vector<float>{3, 3, 3})) << e;  // 2 x 1.5
  EXPECT_TRUE(Said("K-factors assigned to 3 elements.")) << Joined();
  EXPECT_EQ(Kfc(5), (std::vector<float>{0, 0, 0}));
  Clear();
  Put("MemNam", "77");
  EXPECT_EQ(Call(SFMSCF, "Ass+Fat+Mem+Acc"), 1);
  EXPECT_TRUE(Said("does not exist.")) << Joined();
  EXPECT_EQ(Call(SFMSCF, "Ass+Fat+Mem+Xyz+Upd"), 0);
  EXPECT_TRUE(Said("SFMSCF Action not implemented: Ass+Fat+Mem+Xyz+Upd")) << Joined();
}

TEST_F(Assignment, CurvesCopyTheSharedPositionRecordOncePerRunOfSharingElements) {
  Curve("C1");
  const int shared = Fck(1);
  ASSERT_EQ(Fck(3), shared);
  const std::vector<std::string> old = Curves(1);
  ASSERT_FALSE(old.empty());
  // Element 2 alone, then 1, 2 and 3: 1 and 3 share a record but 2 stands
  // between them with its own.
  Put("Name", "C1");
  Put("MemNam", "2");
  ASSERT_EQ(Call(SFMSNC, "Ass+Fat+Mem+Acc"), 0) << Joined();
  EXPECT_TRUE(Said("SN curve assigned to element 2.")) << Joined();
  const int own2 = Fck(2);
  EXPECT_NE(own2, shared);
  ASSERT_EQ(Group(1, 3), 0);
  Put("MemNam", "Current");
  ASSERT_EQ(Call(SFMSNC, "Ass+Fat+Mem+Acc"), 0) << Joined();
  EXPECT_TRUE(Said("SN curve assigned to 3 elements.")) << Joined();
  EXPECT_NE(Fck(1), Fck(3));
  EXPECT_NE(Fck(2), own2);
  for (int e : {1, 2, 3})
    for (const std::string& c : Curves(e)) EXPECT_EQ(c, Pad("C1", 8)) << e;
  // Neighbours in the walk with one record get one copy; unselected ones
  // keep the old curves.
  ASSERT_EQ(Group(5, 6), 0);
  ASSERT_EQ(Call(SFMSNC, "Ass+Fat+Mem+Acc"), 0);
  EXPECT_EQ(Fck(5), Fck(6));
  EXPECT_EQ(Fck(4), shared);
  EXPECT_EQ(Curves(4), old);
  // The curve shows up in the selection by S-N curve.
  PutAlt("MemOpt", "With SN Curve");
  Put("Snc", "C1");
  ASSERT_EQ(Call(SFSELE, "Sel+Sel+Sel+Only+Acc"), 0) << Joined();
  EXPECT_EQ(SetMembers("DEFAULT"), (std::vector<int>{1, 2, 3, 5, 6})) << Joined();
  // Priming reads the first element's curve and positions.
  Put("MemNam", "5");
  ASSERT_EQ(Call(SFMSNC, "Ass+Fat+Mem+Nam+Upd"), 0) << Joined();
  FField curve(8);
  int st = 0;
  XSGTXT("SNcurve", curve, st);
  EXPECT_EQ(curve.str(), "C1");
  ASSERT_EQ(Call(SFMSNC, "Ass+Fat+Mem+Fil"), 0);
  EXPECT_EQ(FiAiNumValues("SNarray"), static_cast<int>(old.size()));
}

TEST_F(Assignment, UnknownCurveOrElementIsRefusedAndChangesNothing) {
  Curve("C1");
  const int shared = Fck(1);
  Put("Name", "NOPE");
  Put("MemNam", "1");
  EXPECT_EQ(Call(SFMSNC, "Ass+Fat+Mem+Acc"), 1);
  EXPECT_TRUE(Said("SN curve NOPE does not exist.")) << Joined();
  Put("Name", "C1");
  Put("MemNam", "77");
  EXPECT_EQ(Call(SFMSNC, "Ass+Fat+Mem+Acc"), 1);
  EXPECT_EQ(Fck(1), shared);
  // "ALL" reaches every element.
  Put("MemNam", "ALL");
  ASSERT_EQ(Call(SFMSNC, "Ass+Fat+Mem+Acc"), 0) << Joined();
  for (int e : {1, 2, 3, 4, 5, 6, 7, 8, 900001, 900002}) EXPECT_NE(Fck(e), shared) << e;
}

// An S-N curve assignment that wrote notes its change of stored data, so
// that callback dispatch journals it even when it ends refused: an element
// whose position record holds no positions gets a copy of it and is said
// to have none; of two elements, one position is too few. One that wrote
// nothing notes nothing.
TEST_F(Assignment, AnAssignmentNotesWhatItWroteThoughItEndsRefused) {
  Curve("C1");
  const Fld fck = F("MEM.FCK");
  // A position record of N positions on curve OLD for element EXTERNAL; 0
  // leaves the element without one.
  const auto positions = [&](int external, int n) {
    DataSetGuard guard(2);
    int rec = 0;
    if (n != 0) {
      const int count = std::max(n, 0);
      const Fld val = F("POS.VAL"), snc = F("POS.SNC");
      const int ids[7] = {val.fld,          F("POS.TXT").fld, F("POS.COD").fld, snc.fld,
                          F("POS.SCF").fld, F("POS.FPD").fld, F("POS.FSF").fld};
      const int sizes[7] = {count, count, count, count, count, count, count};
      int st = 0;
      DSRECV(val.tab, 7, sizes, ids, rec, st);
      ASSERT_EQ(st, 0);
      if (count > 0) {
        SetReals(val, rec, std::vector<float>(static_cast<size_t>(count), 0.5f));
        SetTexts(snc, rec, std::vector<std::string>(static_cast<size_t>(count), Pad("OLD", 8)), 8);
      }
    }
    SetInt(fck, Element(external), rec);
  };
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> elements;  // external, positions (-1: an empty record)
    int first, last, status;
    bool wrote;
  } cases[] = {
      {"an empty position record", {{1, -1}}, 1, 1, 1, true},
      {"one position of two elements", {{1, 1}, {2, 0}}, 1, 2, 1, true},
      {"no position record", {{2, 0}}, 2, 2, 1, false},
      {"four positions each", {{1, 4}, {2, 4}}, 1, 2, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [external, n] : c.elements) positions(external, n);
    std::vector<int> before;
    for (const auto& e : c.elements) before.push_back(Fck(e.first));
    ASSERT_EQ(Group(c.first, c.last), 0) << Joined();
    Put("Name", "C1");
    Put("MemNam", "Current");
    const rt::CommandOutcome outcome;
    EXPECT_EQ(Call(SFMSNC, "Ass+Fat+Mem+Acc"), c.status) << Joined();
    std::vector<int> after;
    for (const auto& e : c.elements) after.push_back(Fck(e.first));
    EXPECT_EQ(after != before, c.wrote);
    EXPECT_EQ(outcome.Changed(), c.wrote);
    Clear();
  }
}

// The "Select" buttons of the assignment and delete dialogs point their
// element field at the set that the selection dialog edits; a pick in an
// element field is not taken.
TEST_F(Assignment, SelectButtonsSetTheElementFieldToTheDefaultSet) {
  struct Case {
    void (*callback)(FText, int&);
    const char* action;
  } cases[] = {
      {SFMSCF, "Ass+Fat+Mem+Sel+Upd"},  {SFMSCF, "Ass+Fat+Mem+STy+Sel+Upd"}, {SFMSNC, "Ass+Fat+Mem+Sel+Upd"},
      {SFWLDA, "Ass+Wld+Nrml+Sel+Upd"}, {SFDELU, "Del+Wld+Sel+Upd"},
  };
  for (const Case& c : cases) {
    Put("MemNam", "5");
    EXPECT_EQ(Call(c.callback, c.action), 0) << c.action << "\n" << Joined();
    FField field(8);
    int st = 0;
    XSGTXT("MemNam", field, st);
    EXPECT_EQ(std::string(FTrimBoth(field.str())), "DEFAULT") << c.action;
  }
  // A pick in the element field of the K-factor dialogs (its action part
  // "+Nam") looks the working set up; one in the weld line dialog is not
  // taken.
  Clear();
  EXPECT_EQ(Call(SFSELE, "Ass+Fat+Mem+Nam+Pck"), 0);
  EXPECT_FALSE(Said("not implemented")) << Joined();
  EXPECT_EQ(Call(SFSELE, "Ass+Wld+Nrml+Mem+Pck"), 0);
  EXPECT_TRUE(Said("SFSELE Action not implemented: Ass+Wld+Nrml+Mem+Pck")) << Joined();
}

}  // namespace
}  // namespace sf::test
