// Weld normal lines on the plate: creation by nodes and by coordinates,
// their activity, their assignment to a set and to hotspots, "Off", and the
// deletion of lines, assignments, hotspots and runs.
#include "fatigue/hotspots/weld.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "fatigue/core/run_parameters.h"
#include "fatigue/hotspots/delete.h"
#include "fatigue/hotspots/hotspots.h"
#include "fatigue/hotspots/selection.h"
#include "fatigue/hotspots/tests/hotspots_fixture.h"

namespace sf::test {
namespace {

// Drives the weld normal line commands as a dialog would: helpers put values under dialog keys,
// call SFWLDC, SFWLDA, SFHOTS or SFDELU with an action text, and return the status. The tests then
// read the stored fields back directly and look up the messages with Said. SetUp starts the tests
// on a small plate model, whose node and element numbers the expected values rely on. Steps within
// a test build on each other: a line and two hotspots must exist before assignment, and
// assignments must exist before their deletion can be checked.
class Weld : public PlateDatabase {
 protected:
  void SetUp() override {
    PlateDatabase::SetUp();
    StartOn(Plate{4, 2, 2, true});
  }
  int ByNodes(const std::string& name, int one, int two, float angle, const std::string& mode = "Include") {
    Put("WldNrmlNam", name);
    PutAlt("NrmlPnts", "Nodes");
    PutInt("NodeOne", one);
    PutInt("NodeTwo", two);
    PutReal("NodSecAng", angle);
    return Call(SFWLDC, "Cre+Wld+Nrml+" + mode + "+Acc");
  }
  // P must hold six values, point 1 then point 2, since the loop indexes it without a size check.
  int ByPoints(const std::string& name, std::vector<float> p, const std::string& refsys = "Current superelement") {
    Put("WldNrmlNam", name);
    PutAlt("NrmlPnts", "Coordinates");
    PutAlt("Refsys", refsys);
    const char* keys[6] = {"Pnt1-X", "Pnt1-Y", "Pnt1-Z", "Pnt2-X", "Pnt2-Y", "Pnt2-Z"};
    for (int k = 0; k < 6; ++k) PutReal(keys[k], p[static_cast<size_t>(k)]);
    PutReal("CrdSecAng", 30);
    return Call(SFWLDC, "Cre+Wld+Nrml+Include+Acc");
  }
  // Gives the row of the line, or -1. Names are stored in upper case and padded to 12 characters,
  // so NAME has to be given in upper case here even if the line was created as "w1".
  static int Line(const std::string& name) { return FindText(F("WNL.NME"), Pad(name, 12)); }
  int Hotspot(const std::string& name) {
    Put("HotNam", name);
    PutAlt("Refsys", "Current superelement");
    // The three points lie on different shells: the hotspot at node 2 of element 1, the t/2 point
    // at node 3 of element 2 and the 3t/2 point at node 4 of element 3.
    for (auto [sfx, node, el] : {std::tuple{"-hot", 2, 1}, std::tuple{"-t/2", 3, 2}, std::tuple{"-3t/2", 4, 3}}) {
      PutAlt(std::string("Id") + sfx, "Node");
      PutInt(std::string("Nodn") + sfx, node);
      PutInt(std::string("Elno") + sfx, el);
    }
    PutAlt("Sel-aux", "Skip");
    return Call(SFHOTS, "Cre+Hot+Include+Acc");
  }
  // Walks the rows by their name field and collects those whose WNL field holds the row number
  // LINE, because an assignment is stored on the member or hotspot, not on the line.
  static std::vector<int> Assigned(const std::string& table, int line) {
    const Fld nam = F(table == "MEM" ? "MEM.NAM" : "HOT.NME"), wnl = F(table + ".WNL");
    std::vector<int> out;
    for (int r = Next(nam, -1); r != -1; r = Next(nam, r))
      if (Int(wnl, r) == line) out.push_back(r);
    return out;
  }
};

TEST_F(Weld, LinesByNodesAndByCoordinates) {
  ASSERT_EQ(ByNodes("w1", 1, 2, 120), 0) << Joined();
  const int w1 = Line("W1");
  ASSERT_GT(w1, 0);
  // The first two numbers are those entered, the last two the internal numbers found in the model;
  // on this plate they coincide.
  EXPECT_EQ(Ints(F("WNL.NOD"), w1, 4), (std::vector<int>{1, 2, 1, 2}));
  EXPECT_EQ(Reals(F("WNL.CRD"), w1, 6), (std::vector<float>{0, 0, 0, 1, 0, 0}));
  EXPECT_EQ(Reals(F("WNL.COS"), w1, 3), (std::vector<float>{1, 0, 0}));
  // The angle entered was 120; it is limited to the range 0 to 90 before it is stored.
  EXPECT_EQ(Real(F("WNL.ANG"), w1), 90.0f);
  EXPECT_EQ(Left(Text(F("WNL.REF"), w1, 72)), "1.LevSup");
  EXPECT_EQ(Left(Text(F("WNL.STA"), w1, 12)), "ACTIVE");
  EXPECT_TRUE(Said("STATUS: INPUT ACCEPTED AND SAVED")) << Joined();
  // Top level points (0, 0, 0) and (0, 1, 0) are (10, 20, 30) and (9, 20,
  // 30) in the superelement: x' = -y + 10, y' = x + 20, z' = z + 30.
  ASSERT_EQ(ByPoints("W2", {0, 0, 0, 0, 1, 0}, "Top level superelement"), 0) << Joined();
  const int w2 = Line("W2");
  EXPECT_EQ(Reals(F("WNL.CRD"), w2, 6), (std::vector<float>{10, 20, 30, 9, 20, 30}));
  EXPECT_EQ(Reals(F("WNL.COS"), w2, 3), (std::vector<float>{-1, 0, 0}));
  EXPECT_EQ(Left(Text(F("WNL.REF"), w2, 72)), "HiLevSup");
  // Zero node numbers mark a line given by coordinates.
  EXPECT_EQ(Ints(F("WNL.NOD"), w2, 4), (std::vector<int>{0, 0, 0, 0}));
  // Refusals.
  struct Case {
    int status;
    const char* said;
  } refused[] = {{ByNodes("W3", 5, 5, 45), "!! The nodes 5, 5 are equal. Enter different node numbers."},
                 {ByNodes("W3", 5, 999, 45), "!! Node 999 is not found in the model. Input ignored."},
                 {ByPoints("W3", {1, 1, 1, 1, 1, 1.000001f}), "!! The points defining the line are equal."},
                 {ByNodes("W9", 1, 2, 45, "Exclude"), "!! No WN line exist. Action \"Exclude\" is ignored."}};
  for (const Case& c : refused) {
    EXPECT_EQ(c.status, 1) << c.said;
    EXPECT_TRUE(Said(c.said)) << c.said << "\n" << Joined();
  }
  // A row is taken after the input has passed its checks, so the refused attempts leave no line
  // behind.
  EXPECT_EQ(Line("W3"), -1);
  // Include of an active line is refused; Exclude and Include of it again.
  Clear();
  EXPECT_EQ(ByNodes("W1", 3, 4, 10), 1);
  EXPECT_TRUE(Said("!! WN line W1 exists. Change name!")) << Joined();
  EXPECT_EQ(ByNodes("W1", 3, 4, 10, "Exclude"), 0);
  EXPECT_EQ(Left(Text(F("WNL.STA"), w1, 12)), "INACTIVE");
  EXPECT_EQ(ByNodes("W1", 3, 4, 10), 0);
  EXPECT_EQ(Left(Text(F("WNL.STA"), w1, 12)), "ACTIVE");
  EXPECT_EQ(Ints(F("WNL.NOD"), w1, 4), (std::vector<int>{1, 2, 1, 2})) << "the stored data stay";
}

TEST_F(Weld, AssignmentsOffAndDeletion) {
  ASSERT_EQ(ByNodes("W1", 1, 2, 45), 0);
  const int w1 = Line("W1");
  ASSERT_EQ(Hotspot("HA"), 0);
  ASSERT_EQ(Hotspot("HB"), 0);
  // To a named set of elements 1 and 2.
  PutAlt("MemOpt", "Group");
  PutInt("FirstM", 1);
  PutInt("LastM", 2);
  PutInt("StepM", 1);
  Put("SetNam", "PAIR");
  ASSERT_EQ(Call(SFSELE, "Sel+Set+Sel+Only+Acc"), 0);
  PutAlt("WldnSwt", "On");
  Put("WnlNam", "W1");
  PutAlt("EleHotSpc", "Element");
  Put("MemNam", "PAIR");
  ASSERT_EQ(Call(SFWLDA, "Ass+Wld+Nrml+Acc"), 0) << Joined();
  EXPECT_EQ(Assigned("MEM", w1), (std::vector<int>{Element(1), Element(2)}));
  EXPECT_EQ(Left(Text(F("WNL.SET"), w1, 12)), "PAIR");
  // The switch is turned on when an element receives the line.
  EXPECT_TRUE(RunPar().weld_line_switch);
  // To three hotspots of which the middle one is unknown.
  PutAlt("EleHotSpc", "Hotspot");
  const char* names[3] = {"HA", "NOPE", "HB"};
  int stored = 0, st = 0;
  std::string block;
  for (const char* n : names) block += Pad(n, 8);
  // HotNam still holds the single name put by Hotspot, so it is removed before a list of three
  // names is stored under the same key.
  FiAiDelete("HotNam");
  XSPTVC("HotNam", block.data(), 8, 3, stored, st);
  Clear();
  // An unknown name is skipped with a message and does not change the status, so HA and HB are
  // still assigned.
  ASSERT_EQ(Call(SFWLDA, "Ass+Wld+Nrml+Acc"), 0) << Joined();
  EXPECT_EQ(Assigned("HOT", w1).size(), 2u);
  EXPECT_TRUE(Said("Hotspot NOPE does not exists. Input name ignored")) << Joined();
  EXPECT_TRUE(Said("Weld Normal Line W1 assigned to 2 hotspots.")) << Joined();
  // "Off" keeps the assignments.
  PutAlt("WldnSwt", "Off");
  ASSERT_EQ(Call(SFWLDA, "Ass+Wld+Nrml+Acc"), 0);
  EXPECT_FALSE(RunPar().weld_line_switch);
  EXPECT_EQ(Assigned("MEM", w1).size(), 2u);
  // Deleting the hotspot assignment of HA only; then the line itself.
  PutAlt("DelWnlAlt", "Delete Assignment");
  PutAlt("DelAssEleHot", "Hotspot");
  block = Pad("HA", 12);
  FiAiDelete("HotNam");
  XSPTVC("HotNam", block.data(), 12, 1, stored, st);
  ASSERT_EQ(Call(SFDELU, "Del+Wld+Acc"), 0) << Joined();
  EXPECT_EQ(Assigned("HOT", w1).size(), 1u);
  PutAlt("DelWnlAlt", "Delete Line");
  block = Pad("W1", 12);
  XSPTVC("WNLNam", block.data(), 12, 1, stored, st);
  ASSERT_EQ(Call(SFDELU, "Del+Wld+Acc"), 0) << Joined();
  EXPECT_EQ(Line("W1"), -1);
  // W1 keeps the row number of the deleted line, so these checks would find a member or hotspot
  // that still refers to it.
  EXPECT_TRUE(Assigned("MEM", w1).empty());
  EXPECT_TRUE(Assigned("HOT", w1).empty());
  EXPECT_TRUE(Said("Weld Normal Line W1 and its assignments deleted.")) << Joined();
  // A hotspot goes with its usage factors only.
  const int ha = FindText(F("HOT.NME"), Pad("HA", 12)), hb = FindText(F("HOT.NME"), Pad("HB", 12));
  const Fld usehot = F("USE.HOT");
  // Three usage rows are made, two for HA around one for HB, so the deletion has to remove rows on
  // both sides of one that stays.
  for (int h : {ha, hb, ha}) {
    int u = -1;
    DSRECN(usehot.tab, u, st);
    SetInt(usehot, u, h);
  }
  block = Pad("HA", 12);
  FiAiDelete("HotNam");
  XSPTVC("HotNam", block.data(), 12, 1, stored, st);
  ASSERT_EQ(Call(SFDELU, "Del+Hot+Acc"), 0) << Joined();
  EXPECT_EQ(FindText(F("HOT.NME"), Pad("HA", 12)), -1);
  int left = 0;
  // A row of HB counts 1 and any other row 100, so the sum is 1 just when HB's single row is left;
  // one remaining row of HA would make it 101.
  for (int u = Next(usehot, -1); u != -1; u = Next(usehot, u)) left += Int(usehot, u) == hb ? 1 : 100;
  EXPECT_EQ(left, 1);
  EXPECT_EQ(Call(SFDELU, "Del+Hot+Xyz"), 1);
  EXPECT_TRUE(Said("Callback to SFDELU is illegal. Action code:")) << Joined();
}

}  // namespace
}  // namespace sf::test
