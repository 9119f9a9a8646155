// The element selection on the plate: every criterion, the modes, the
// working set and the count; the frame's member pickers on bars added to
// the plate's members.
#include "fatigue/hotspots/selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "fatigue/hotspots/tests/hotspots_fixture.h"
#include "frame/selections.h"
#include "frame/tables.h"

namespace sf::test {
namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

class Selection : public PlateDatabase {
 protected:
  void SetUp() override {
    PlateDatabase::SetUp();
    StartOn(Plate{});  // shells 1 to 8, solids 900001 and 900002
  }

  // One accept of the selection with MODE and the criterion OPTION and its
  // values; DIALOG "Sel" for the Select menu, else the start of the action
  // of an assignment dialog.
  int Select(const std::string& mode, const std::string& option, const Values& values = {},
             const std::string& dialog = "Sel+Sel", int first = 0) {
    PutAlt("MemOpt", option);
    for (const auto& [k, v] : values) {
      if (k == "FirstM" || k == "LastM" || k == "StepM") {
        PutInt(k, std::stoi(v));
      } else if (k == "PntTol" || k == "Thc" || k == "Tolerance" || k.size() == 2) {
        PutReal(k, std::stof(v));
      } else {
        Put(k, v);
      }
    }
    PutInt("FirstSelectn", first);
    return Call(SFSELE, dialog + "+Sel+" + mode + "+Acc");
  }
  static std::vector<int> Default() { return SetMembers("DEFAULT"); }

  // A bar member named NUMBER between the plate's nodes J1 and J2, with
  // SECTIONS.
  static void Bar(int number, int j1, int j2, const std::vector<std::string>& sections) {
    DataSetGuard guard(2);
    const Fld nam = F("MEM.NAM"), sec = F("MEM.SEC"), jnam = F("JNT.NAM");
    const int sizes[5] = {3, static_cast<int>(sections.size()), 3, 3, 12};
    const int ids[5] = {F("MEM.CON").fld, sec.fld, F("MEM.LEN").fld, F("MEM.MAT").fld, F("MEM.COS").fld};
    int a = -1, st = 0;
    DSRECV(nam.tab, 5, sizes, ids, a, st);
    ASSERT_EQ(st, 0);
    SetText(nam, a, NumberName(number), 8);
    SetInt(F("MEM.KEY"), a, 1);
    SetTexts(sec, a, sections, 8);
    const int joints[2] = {FindText(jnam, NumberName(j1)), FindText(jnam, NumberName(j2))};
    SetInts(F("MEM.JNT"), a, joints);
  }
  // The frame's section table, which the model of shells and solids lacks,
  // with the sections NAMES.
  static void Sections(const std::vector<std::string>& names) {
    DataSetGuard guard(2);
    int st = 0;
    FDFSEC(st);
    DEDCID(st);
    ASSERT_EQ(st, 0);
    const Fld nam = F("SEC.NAM");
    for (const std::string& name : names) {
      const int sizes[2] = {0, 0}, ids[2] = {F("SEC.GEO").fld, F("SEC.PRO").fld};
      int a = -1;
      DSRECV(nam.tab, 2, sizes, ids, a, st);
      ASSERT_EQ(st, 0);
      SetText(nam, a, Right(name, 8), 8);
    }
  }
};

const std::vector<int> kShells = {1, 2, 3, 4, 5, 6, 7, 8};
const std::vector<int> kAll = {1, 2, 3, 4, 5, 6, 7, 8, 900001, 900002};

TEST_F(Selection, EveryCriterionTakesItsElements) {
  struct Case {
    const char* option;
    Values values;
    std::vector<int> expected;
  } cases[] = {
      {"All", {}, kAll},
      {"Element", {{"Element", "3"}}, {3}},
      {"Group", {{"FirstM", "1"}, {"LastM", "8"}, {"StepM", "3"}}, {1, 4, 7}},
      {"Group", {{"FirstM", "7"}, {"LastM", "12"}, {"StepM", "1"}}, {7, 8}},
      {"Plane", {{"Pnt1", "1"}, {"Pnt2", "2"}, {"Pnt3", "7"}, {"PntTol", "0.01"}}, kShells},
      {"Volume",
       {{"LX", "0"}, {"HX", "2"}, {"LY", "0"}, {"HY", "1"}, {"LZ", "0"}, {"HZ", "1"}},
       {1, 2, 900001, 900002}},
      {"Volume", {{"LX", "2"}, {"HX", "0"}, {"LY", "0"}, {"HY", "9"}, {"LZ", "0"}, {"HZ", "9"}}, {}},
      {"Connected to Node", {{"JntCon", "1"}}, {1, 900001}},
      {"Element Type", {{"Typ", "LHEX21"}}, {900001, 900002}},
      {"Element Type", {{"Typ", "FQUS24"}}, kShells},
      {"With Material", {{"Mat", "1"}}, {1, 2, 5, 6, 900001, 900002}},
      {"With Thickness", {{"Thc", "0.03"}}, {5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Select("Only", c.option, c.values), 0) << c.option << "\n" << Joined();
    EXPECT_EQ(Default(), c.expected) << c.option;
    int count = -1;
    DAGEIC("ELEMENTS SO FAR", count);
    EXPECT_EQ(count, static_cast<int>(c.expected.size())) << c.option;
  }
}

TEST_F(Selection, ModesAndTheCountLine) {
  ASSERT_EQ(Select("Only", "Element", {{"Element", "1"}}), 0);
  ASSERT_EQ(Select("Include", "Element", {{"Element", "2"}}), 0);
  EXPECT_EQ(Default(), (std::vector<int>{1, 2}));
  EXPECT_TRUE(Said("Number of Elements in DEFAULT selection..............: 2")) << Joined();
  ASSERT_EQ(Select("Only", "Current"), 0);
  EXPECT_EQ(Default(), (std::vector<int>{1, 2}));
  ASSERT_EQ(Select("Include", "Element Type", {{"Typ", "LHEX21"}}), 0);
  ASSERT_EQ(Select("Exclude", "Connected to Node", {{"JntCon", "2"}}), 0);  // shells 1, 2 and solids 1, 2
  EXPECT_EQ(Default(), (std::vector<int>{}));
  ASSERT_EQ(Select("Only", "All"), 0);
  ASSERT_EQ(Select("Exclude", "Group", {{"FirstM", "1"}, {"LastM", "8"}, {"StepM", "1"}}), 0);
  EXPECT_EQ(Default(), (std::vector<int>{900001, 900002}));
  ASSERT_EQ(Select("Exclude", "Current"), 0);
  EXPECT_EQ(Default(), (std::vector<int>{}));
  ASSERT_EQ(Select("Include", "All"), 0);
  ASSERT_EQ(Select("Exclude", "All"), 0);
  EXPECT_EQ(Default(), (std::vector<int>{}));
  EXPECT_TRUE(Said("Number of Elements in DEFAULT selection..............: 0")) << Joined();
}

// The elements that CURRENT walks, by their numbers, sorted.
std::vector<int> Current() {
  DataSetGuard guard(2);
  std::vector<int> out;
  int st = 0;
  FSMEND();
  FSMBEG(" CURRENT", st);
  for (int a = -1; st >= 0;) {
    FSMNXT(a);
    if (a == -1) break;
    out.push_back(std::stoi(Left(Text(F("MEM.NAM"), a, 8))));
  }
  FSMEND();
  std::sort(out.begin(), out.end());
  return out;
}

// SELECT ELEMENTS ONLY CURRENT makes the stored selection current as a
// process finds it at its start and changes nothing stored: the set
// DEFAULT after another set was made current, and every element where no
// DEFAULT is stored, with no set made. The count told is not stored.
TEST_F(Selection, OnlyCurrentMakesTheStoredSelectionCurrentAndChangesNothing) {
  const auto so_far = [] {
    int n = -1;
    DAGEIC("ELEMENTS SO FAR", n);
    return n;
  };
  DACHIC("ELEMENTS SO FAR", 7);
  for (const char* mode : {"Only", "Include"}) {
    Clear();
    ASSERT_EQ(Select(mode, "Current"), 0) << Joined();
    EXPECT_TRUE(Said("Number of Elements in DEFAULT selection..............: 10")) << Joined();
    EXPECT_EQ(FindElementSet(Right("DEFAULT", 8)), -1) << mode;
    EXPECT_EQ(Current(), kAll) << mode;
    EXPECT_EQ(so_far(), 7) << mode;
  }
  ASSERT_EQ(Select("Only", "Group", {{"FirstM", "1"}, {"LastM", "2"}, {"StepM", "1"}}), 0);
  Put("SetNam", "TRIO");
  ASSERT_EQ(Select("Only", "Group", {{"FirstM", "3"}, {"LastM", "5"}, {"StepM", "1"}}, "Sel+Set"), 0);
  ASSERT_EQ(Current(), (std::vector<int>{3, 4, 5}));
  ASSERT_EQ(so_far(), 3);
  Clear();
  ASSERT_EQ(Select("Only", "Current"), 0);
  EXPECT_TRUE(Said("Number of Elements in DEFAULT selection..............: 2")) << Joined();
  EXPECT_EQ(Current(), (std::vector<int>{1, 2}));
  EXPECT_EQ(Default(), (std::vector<int>{1, 2}));
  EXPECT_EQ(SetMembers("TRIO"), (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(so_far(), 3);
}

TEST_F(Selection, NamedSetsAndTheWorkingSet) {
  // The Element Set dialog edits the set it names and makes it current.
  Put("SetNam", "PAIR");
  ASSERT_EQ(Select("Only", "Group", {{"FirstM", "3"}, {"LastM", "4"}, {"StepM", "1"}}, "Sel+Set"), 0);
  EXPECT_EQ(SetMembers("PAIR"), (std::vector<int>{3, 4}));
  EXPECT_TRUE(Said("Number of Elements in PAIR selection.................: 2")) << Joined();
  // The set name of the working set is refused as the criterion's set.
  Clear();
  EXPECT_EQ(Select("Only", "Set", {{"SelNam", "PAIR"}}, "Sel+Set"), 1);
  EXPECT_TRUE(Said("Selection Name and Set Name are identical: PAIR")) << Joined();
  EXPECT_EQ(SetMembers("PAIR"), (std::vector<int>{3, 4}));
  // Another set united into the default one, and a name used as element.
  ASSERT_EQ(Select("Only", "Set", {{"SelNam", "PAIR"}}), 0);
  ASSERT_EQ(Select("Include", "Element", {{"Element", "8"}}), 0);
  EXPECT_EQ(Default(), (std::vector<int>{3, 4, 8}));
  ASSERT_EQ(Select("Exclude", "Element", {{"Element", "PAIR"}}), 0);
  EXPECT_EQ(Default(), (std::vector<int>{8}));
  // The list of named element sets leaves the default one out.
  ASSERT_EQ(Call(SFSELE, "ElementSet+Fil"), 0);
  char* names = nullptr;
  ASSERT_EQ(FiAiGetText1("ElementSet", 0, names), 0);
  EXPECT_EQ(std::string(names), Right("PAIR", 8));
  free(names);
  EXPECT_EQ(FiAiNumValues("ElementSet"), 1);
  // Priming the Element Set dialog shows the current selection's set.
  ASSERT_EQ(Call(SFSELE, "Sel+Set+Upd"), 0);
  FField shown(8);
  int st = 0;
  XSGTXT("SetNam", shown, st);
  EXPECT_EQ(shown.view(), Right("DEFAULT", 8));
}

TEST_F(Selection, RefusalsChangeNoSet) {
  ASSERT_EQ(Select("Only", "Group", {{"FirstM", "1"}, {"LastM", "2"}, {"StepM", "1"}}), 0);
  const std::vector<int> before = {1, 2};
  struct Case {
    const char* mode;
    const char* option;
    Values values;
    const char* said;
  } cases[] = {
      {"Only", "Element", {{"Element", "99"}}, "Element 99 does not exist."},
      {"Only", "Set", {{"SelNam", "NOSET"}}, "Set NOSET does not exist."},
      {"Only", "Group", {{"FirstM", "1"}, {"LastM", "8"}, {"StepM", "0"}}, "Group step"},
      {"Only", "Plane", {{"Pnt1", "1"}, {"Pnt2", "2"}, {"Pnt3", "3"}}, "Nodes does Not define a Plane."},
      {"Only", "Plane", {{"Pnt1", "1"}, {"Pnt2", "2"}, {"Pnt3", "777"}}, "No node with this name: 777"},
      {"Only", "Element Type", {{"Typ", "BEAS15"}}, "Element type BEAS15 is not a Vergol element."},
      {"Only", "With Material", {{"Mat", "42"}}, "Material 42 does not exist."},
      {"Only", "With SN Curve", {{"Snc", "NOCURVE"}}, "SN curve NOCURVE does not exist."},
      {"Intersect", "Element", {{"Element", "DEFAULT"}}, "Set intersection not implemented"},
  };
  for (const Case& c : cases) {
    Clear();
    EXPECT_EQ(Select(c.mode, c.option, c.values), 1) << c.said;
    EXPECT_TRUE(Said(c.said)) << c.said << "\n" << Joined();
    EXPECT_EQ(Default(), before) << c.said;
  }
  Clear();
  EXPECT_EQ(Call(SFSELE, "Sel+Sel+Sel+Pck"), 0);
  EXPECT_TRUE(Said("SFSELE Action not implemented: Sel+Sel+Sel+Pck")) << Joined();
}

// The criteria of the frame's member pickers change the working set as the
// pickers do: on the bars, members of exactly two joints (plate nodes 1 to
// 5 lie on y = 0 at x = 0 to 4, node 7 at (1, 1)); the plate's shells and
// solids are none. A refusal leaves the set and the current selection.
TEST_F(Selection, TheFramePickersCriteriaChangeTheSetAsThePickersDo) {
  Bar(101, 1, 2, {"S1"});
  Bar(102, 2, 3, {"S2"});
  Bar(103, 2, 7, {"S1"});
  Bar(104, 4, 5, {"S2", "S1", "S3"});
  Sections({"S1", "S2"});
  struct Case {
    const char* mode;
    const char* option;
    Values values;
    std::vector<int> expected;
  } cases[] = {
      {"Only", "Line", {{"Start", "1"}, {"End", "5"}, {"Tolerance", "0.5"}}, {101, 102, 104}},
      {"Exclude", "With Section", {{"Sec", "S1"}}, {102}},
      {"Include", "With Section", {{"Sec", "S1"}}, {101, 102, 103, 104}},
      {"Only", "Window", {}, {101, 103}},  // the kernel's window at start: the unit square
      {"Exclude", "Line", {{"Start", "2"}, {"End", "7"}, {"Tolerance", "0.1"}}, {101}},
      {"Include", "Line", {{"Start", "3"}, {"End", "2"}, {"Tolerance", "1.5"}}, {101, 102, 103}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Select(c.mode, c.option, c.values), 0) << c.option << "\n" << Joined();
    EXPECT_EQ(Default(), c.expected) << c.mode << " " << c.option;
    int count = -1;
    DAGEIC("ELEMENTS SO FAR", count);
    EXPECT_EQ(count, static_cast<int>(c.expected.size())) << c.option;
  }
  // Refusals with the pickers' messages change neither the set nor the
  // current selection.
  struct Refusal {
    const char* mode;
    const char* option;
    Values values;
    const char* said;
  } refusals[] = {
      {"Only", "Graphic Pick", {}, "Graphic display must be established."},
      {"Exclude", "Graphic Pick", {}, "Graphic display must be established."},
      {"Only", "Line", {{"Start", "1"}, {"End", "777"}}, "No Joint with this name:      777"},
      {"Only", "With Section", {{"Sec", "S9"}}, "Section       S9 does not exist."},
  };
  for (const Refusal& r : refusals) {
    Clear();
    EXPECT_EQ(Select(r.mode, r.option, r.values), 1) << r.said;
    EXPECT_TRUE(Said(r.said)) << r.said << "\n" << Joined();
    EXPECT_EQ(Default(), (std::vector<int>{101, 102, 103})) << r.said;
  }
  // The Element Set dialog's first accept with a refusing picker leaves the
  // current selection where it was.
  Put("SetNam", "PICKED");
  EXPECT_EQ(Select("Only", "Graphic Pick", {}, "Sel+Set"), 1);
  ASSERT_EQ(Call(SFSELE, "Sel+Set+Upd"), 0);
  FField shown(8);
  int st = 0;
  XSGTXT("SetNam", shown, st);
  EXPECT_EQ(shown.view(), Right("DEFAULT", 8));
}

TEST_F(Selection, TheFirstIncludeFromAnAssignmentDialogReplacesTheSet) {
  ASSERT_EQ(Select("Only", "All"), 0);
  Clear();
  ASSERT_EQ(Select("Include", "Element", {{"Element", "1"}}, "Ass+Fat+Mem+Sel", 1), 0);
  EXPECT_EQ(Default(), (std::vector<int>{1}));
  ASSERT_EQ(Select("Include", "Element", {{"Element", "2"}}, "Ass+Fat+Mem+Sel", 0), 0);
  EXPECT_EQ(Default(), (std::vector<int>{1, 2}));
  EXPECT_FALSE(Said("Number of Elements in")) << "no count line outside the Select menu";
}

}  // namespace
}  // namespace sf::test
