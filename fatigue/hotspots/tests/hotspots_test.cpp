// Hotspots on the plate: by node, by coordinates in the top level system and
// by element coordinates with an auxiliary point; the refusals; the
// activity of hotspots; the element check position.
#include "fatigue/hotspots/hotspots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/access/ds_entries.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/hotspots/tests/hotspots_fixture.h"

namespace sf::test {
namespace {

// One point of the dialog: the alternative, then node and element, or
// coordinates, or element coordinates.
struct Point {
  // Must match the dialog's text exactly: Give compares it with "Node" and "Coordinates" and takes
  // anything else as element coordinates.
  std::string alt;
  int node = 0, element = 0;
  // Needs three entries unless alt is "Node", because Give and Create index 0 to 2 without a size
  // check.
  std::vector<double> values{};
};

// Tests work as a user of the dialog would: Create fills the fields and presses accept, then Hot
// finds the record by name and the readers fetch its fields. Field values outlive a call, so a
// later Call without refilling acts on what the last Create left behind.
class Hotspots : public PlateDatabase {
 protected:
  void SetUp() override {
    PlateDatabase::SetUp();
    // The base SetUp has to come first, as it resets the module state that this session start then
    // builds on. The plate must be this large because the tests name shells up to 4 and use node 7
    // at (1, 1).
    StartOn(Plate{4, 2, 2, true});
  }
  // The suffix selects the point: "-hot", "-t/2" or "-3t/2" is appended to each field name, so
  // "Nodn" becomes "Nodn-hot". Fields of the alternatives not chosen keep their old values, which
  // makes the "Id" field decide what is read.
  static void Give(const std::string& sfx, const Point& p) {
    PutAlt("Id" + sfx, p.alt);
    if (p.alt == "Node") {
      PutInt("Nodn" + sfx, p.node);
      PutInt("Elno" + sfx, p.element);
    } else if (p.alt == "Coordinates") {
      PutInt("Elco" + sfx, p.element);
      const char* axes[3] = {"X", "Y", "Z"};
      for (int k = 0; k < 3; ++k) {
        int st = 0;
        XSPDBL(axes[k] + sfx, p.values[static_cast<size_t>(k)], st);
      }
    } else {
      PutInt("EleN" + sfx, p.element);
      const char* keys[3] = {"Xi", "Eta", "Zeta"};
      for (int k = 0; k < 3; ++k) {
        int st = 0;
        XSPDBL(keys[k] + sfx, p.values[static_cast<size_t>(k)], st);
      }
    }
  }
  // Accepts hotspot NAME with the three points (and an auxiliary point).
  int Create(const std::string& name, const Point& h, const Point& i, const Point& j, const Point* aux = nullptr,
             const std::string& mode = "Include", const std::string& refsys = "Current superelement") {
    Put("HotNam", name);
    Put("HotTxt", "At the toe");
    PutAlt("Refsys", refsys);
    Give("-hot", h);
    Give("-t/2", i);
    Give("-3t/2", j);
    if (aux) {
      // The auxiliary point has no element field filled here, and just two forms: a node, or else
      // three coordinates.
      PutAlt("Sel-aux", "Enter");
      PutAlt("Id-aux", aux->alt);
      if (aux->alt == "Node") {
        PutInt("Nodn-aux", aux->node);
      } else {
        const char* axes[3] = {"X", "Y", "Z"};
        for (int k = 0; k < 3; ++k) {
          int st = 0;
          XSPDBL(std::string(axes[k]) + "-aux", aux->values[static_cast<size_t>(k)], st);
        }
      }
    } else {
      // Has to be set explicitly, since "Enter" from an earlier Create in the same test would
      // otherwise still stand.
      PutAlt("Sel-aux", "Skip");
    }
    // Returns the status of the callback: 0 when the hotspot was accepted, 1 when it was refused.
    return Call(SFHOTS, "Cre+Hot+" + mode + "+Acc");
  }
  // The name is padded to the 12 characters of the stored field. Gives -1 when there is no such
  // hotspot, which the refusal tests rely on.
  static int Hot(const std::string& name) { return FindText(F("HOT.NME"), Pad(name, 12)); }
  // The result has n entries whatever count the read reports in used, so the size check of
  // ExpectNear cannot reveal a shorter field.
  static std::vector<double> Doubles(const std::string& field, int rec, int n) {
    std::vector<double> v(static_cast<size_t>(n));
    int used = 0;
    const Fld f = F(field);
    DSDAR1(JGET, f.tab, rec, f.fld, v.data(), n, used);
    return v;
  }
  static std::string Status(const std::string& name) { return Left(Text(F("HOT.STA"), Hot(name), 12)); }
};

// Compares with an absolute tolerance of 1e-6. The size check guards the indexing below; when it
// fails, only this helper returns and the calling test goes on.
void ExpectNear(const std::vector<double>& got, const std::vector<double>& want, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-6) << what << " " << k;
}

// Entered as "h1" but looked up as "H1": names are stored in upper case.
TEST_F(Hotspots, ByNodesTheRecordHoldsEveryField) {
  // Nodes 2, 3, 4 of the row y = 0 in shells 1, 2, 3.
  ASSERT_EQ(Create("h1", {"Node", 2, 1}, {"Node", 3, 2}, {"Node", 4, 3}), 0) << Joined();
  EXPECT_TRUE(Said("STATUS: INPUT ACCEPTED AND SAVED")) << Joined();
  const int rec = Hot("H1");
  ASSERT_GT(rec, 0);
  EXPECT_EQ(Text(F("HOT.STA"), rec, 12), Pad("ACTIVE", 12));
  EXPECT_EQ(Left(Text(F("HOT.TXT"), rec, 72)), "At the toe");
  EXPECT_EQ(Left(Text(F("HOT.REF"), rec, 72)), "CURRENT-SUPERELEMENT");
  EXPECT_EQ(Int(F("HOT.TRN"), rec), 1);
  EXPECT_EQ(Int(F("HOT.WNL"), rec), -1);
  const char* nd[4] = {"HOT.NDH", "HOT.NDI", "HOT.NDJ", "HOT.NDA"};
  // The last entry, -1, is what the record holds when the auxiliary point was skipped.
  const int nodes[4] = {2, 3, 4, -1};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Int(F(nd[k]), rec), nodes[k]) << nd[k];
  const char* el[3] = {"HOT.ELH", "HOT.ELI", "HOT.ELJ"};
  for (int k = 0; k < 3; ++k) EXPECT_EQ(Text(F(el[k]), rec, 12), Pad(NumberName(k + 1), 12)) << el[k];
  ExpectNear(Doubles("HOT.COH", rec, 3), {1, 0, 0}, "COH");
  ExpectNear(Doubles("HOT.COI", rec, 3), {2, 0, 0}, "COI");
  ExpectNear(Doubles("HOT.COJ", rec, 3), {3, 0, 0}, "COJ");
  // Node 2 is the second corner of shell 1: (xi, eta) = (1, -1).
  const std::vector<double> xi = Doubles("HOT.XIH", rec, 4);
  EXPECT_NEAR(xi[0], 1, 1e-6);
  EXPECT_NEAR(xi[1], -1, 1e-6);
  EXPECT_NEAR(xi[2], 0, 1e-6);
  // Without an auxiliary point no surface is chosen and the three surface fields stay 0; compare
  // the value 2 in the auxiliary point test.
  for (const char* su : {"HOT.SUH", "HOT.SUI", "HOT.SUJ"}) EXPECT_EQ(Int(F(su), rec), 0) << su;
  // One code per point, in the order hotspot, t/2, 3t/2, auxiliary: 1 for a node, 2 for
  // coordinates, 3 for element coordinates, 0 for a skipped point.
  EXPECT_EQ(Ints(F("HOT.ALT"), rec, 4), (std::vector<int>{1, 1, 1, 0}));
  EXPECT_EQ(TextSetting("FATIGUE CHECK POINTS"), "HOTSPOTS");
  EXPECT_EQ(TextSetting("COORD REF SYSTEM"), "CURRENT-SUPERELEMENT");
}

TEST_F(Hotspots, ByCoordinatesInTheTopLevelSystemAndByElementCoordinates) {
  // The superelement point (1.5, 0.5, 0), centre of shell 2, given in the
  // top level system: x' = -y + 10, y' = x + 20, z' = z + 30.
  const Point h{"Coordinates", 0, 2, {-19.5, 8.5, -30}};
  const Point i{"Element Coordinates", 0, 3, {0, 0, 0}};
  // Shell 4 spans x from 3 to 4, so xi = 0.5 lands at 3 + (1 + 0.5) / 2 = 3.75, as expected for
  // COJ below.
  const Point j{"Element Coordinates", 0, 4, {0.5, 0, 0}};
  ASSERT_EQ(Create("TOP", h, i, j, nullptr, "Include", "Top level superelement"), 0) << Joined();
  const int rec = Hot("TOP");
  ExpectNear(Doubles("HOT.COH", rec, 3), {1.5, 0.5, 0}, "COH");
  ExpectNear(Doubles("HOT.COI", rec, 3), {2.5, 0.5, 0}, "COI");
  ExpectNear(Doubles("HOT.COJ", rec, 3), {3.75, 0.5, 0}, "COJ");
  // The fourth value is compared with itself, so just the first three are tested here.
  ExpectNear(Doubles("HOT.XIH", rec, 4), {0, 0, 0, Doubles("HOT.XIH", rec, 4)[3]}, "XIH");
  EXPECT_EQ(Ints(F("HOT.ALT"), rec, 4), (std::vector<int>{2, 3, 3, 0}));
  EXPECT_EQ(Left(Text(F("HOT.REF"), rec, 72)), "HIGHEST-SUPERELEMENT");
  EXPECT_EQ(TextSetting("COORD REF SYSTEM"), "HIGHEST-SUPERELEMENT");
  // Points of element coordinates are shown in the top level system.
  EXPECT_TRUE(Said("X,Y,Z coord = -1.95000000000E+01 7.50000000000E+00 -3.00000000000E+01")) << Joined();
  EXPECT_FALSE(Said("are not on a straight line."));
}

TEST_F(Hotspots, AnAuxiliaryPointMovesThePointsToItsSurface) {
  // Lies above the plate at z = 0.5, so the points given by nodes at z = 0 must move towards
  // positive z.
  const Point aux{"Coordinates", 0, 0, {0.5, 0.5, 0.5}};
  ASSERT_EQ(Create("AUX", {"Node", 2, 1}, {"Node", 3, 2}, {"Node", 4, 3}, &aux), 0) << Joined();
  const int rec = Hot("AUX");
  EXPECT_EQ(Int(F("HOT.SUH"), rec), 2) << Joined();
  EXPECT_GT(Doubles("HOT.COH", rec, 3)[2], 0.0);
  EXPECT_EQ(Ints(F("HOT.ALT"), rec, 4), (std::vector<int>{1, 1, 1, 2}));
}

TEST_F(Hotspots, RefusalsStoreNothing) {
  struct Case {
    Point h;
    const char* said;
  } cases[] = {
      {{"Node", 7, 0}, "!!! Zero is given as element number."},
      {{"Node", 8, 1}, "!!! Node 8 is not a node of element 1."},
      {{"Node", 999, 1}, "!!! Node 999 is not contained in the model."},
      {{"Element Coordinates", 0, 1, {1.002, 0, 0}}, "Element coordinates out of range."},
      {{"Coordinates", 0, 0, {0.5, 0.5, 0}}, "!!! 2 VERGOL elements contain the point."},
  };
  // Only the hotspot point is bad in each case; the other two are valid, so the refusal can be put
  // down to the point under test.
  for (const Case& c : cases) {
    Clear();
    EXPECT_EQ(Create("BAD", c.h, {"Node", 3, 2}, {"Node", 4, 3}), 1) << c.said;
    EXPECT_TRUE(Said(c.said)) << c.said << "\n" << Joined();
    EXPECT_TRUE(Said("STATUS: INPUT NOT ACCEPTED. SEE MESSAGES ABOVE")) << c.said;
    EXPECT_EQ(Hot("BAD"), -1) << c.said;
  }
  // Node 7 (1, 1) lies in shells 1, 2, 5, 6 and in both solids: all are
  // offered.
  Clear();
  EXPECT_EQ(Create("BAD", {"Node", 7, 0}, {"Node", 3, 2}, {"Node", 4, 3}), 1);
  EXPECT_TRUE(Said("!!! 6 VERGOL elements contain node 7.")) << Joined();
  // 1.0005 lies within the margin.
  Clear();
  // Together with the refused 1.002 above, this brackets the margin beyond 1: 0.0005 passes and
  // 0.002 does not.
  EXPECT_EQ(Create("EDGE", {"Element Coordinates", 0, 1, {1.0005, 0, 0}}, {"Node", 3, 2}, {"Node", 4, 3}), 0)
      << Joined();
  Clear();
  EXPECT_EQ(Create("", {"Node", 2, 1}, {"Node", 3, 2}, {"Node", 4, 3}), 1);
  EXPECT_TRUE(Said("!!! No Hotspot name. Enter name.")) << Joined();
}

TEST_F(Hotspots, OnlyIncludeAndExcludeChangeTheActivity) {
  ASSERT_EQ(Create("A", {"Node", 2, 1}, {"Node", 3, 2}, {"Node", 4, 3}), 0);
  // Two hotspots may share the same points; it is the name that must differ.
  ASSERT_EQ(Create("B", {"Node", 2, 1}, {"Node", 3, 2}, {"Node", 4, 3}), 0);
  Clear();
  // "Exclude" works on an existing name, so with A and B stored the unknown "Z" is refused, and
  // complete point data does not create it.
  EXPECT_EQ(Create("Z", {"Node", 2, 1}, {"Node", 3, 2}, {"Node", 4, 3}, nullptr, "Exclude"), 1);
  EXPECT_TRUE(Said("!!! No Hotspots exist. Action \"Exclude\" is ignored.")) << Joined();
  EXPECT_EQ(Call(SFHOTS, "Cre+Hot+Exclude+Acc"), 1);  // "Z" is still in the name field
  Put("HotNam", "A");
  EXPECT_EQ(Call(SFHOTS, "Cre+Hot+Exclude+Acc"), 0);
  EXPECT_EQ(Status("A"), "INACTIVE");
  // For an inactive hotspot, "Include" switches the stored one back on; for an active one, as in
  // the next call, the name counts as taken.
  EXPECT_EQ(Call(SFHOTS, "Cre+Hot+Include+Acc"), 0);
  EXPECT_EQ(Status("A"), "ACTIVE");
  EXPECT_EQ(Call(SFHOTS, "Cre+Hot+Include+Acc"), 1);
  EXPECT_TRUE(Said("!!! Hotspot A exists and is active. Change hotspot name!")) << Joined();
  // A refused "Only" of a new name leaves the others as they were; a
  // stored one makes them inactive.
  EXPECT_EQ(Create("C", {"Node", 999, 1}, {"Node", 3, 2}, {"Node", 4, 3}, nullptr, "Only"), 1);
  EXPECT_EQ(Status("A"), "ACTIVE");
  EXPECT_EQ(Status("B"), "ACTIVE");
  EXPECT_EQ(Create("C", {"Node", 2, 1}, {"Node", 3, 2}, {"Node", 4, 3}, nullptr, "Only"), 0);
  EXPECT_EQ(Status("A"), "INACTIVE");
  EXPECT_EQ(Status("B"), "INACTIVE");
  EXPECT_EQ(Status("C"), "ACTIVE");
}

TEST_F(Hotspots, TheDialogOpensWithTheLatestHotspot) {
  ASSERT_EQ(Create("LAST", {"Node", 2, 1}, {"Element Coordinates", 0, 2, {0.25, 0, 0}}, {"Node", 4, 3}), 0) << Joined();
  // The first opening on a new database only clears the element fields.
  ASSERT_EQ(Call(SFHOTS, "Cre+Hot+Upd"), 0);
  // Overwrites two fields so that finding "LAST" and "Element Coordinates" afterwards proves that
  // the second opening filled them from the stored hotspot.
  Put("HotNam", "OTHER");
  PutAlt("Id-t/2", "Node");
  ASSERT_EQ(Call(SFHOTS, "Cre+Hot+Upd"), 0);
  FField text(30);
  int st = 0;
  XSGTXT("HotNam", text, st);
  EXPECT_EQ(text.str(), "LAST");
  XSGALT("Id-t/2", text, st);
  EXPECT_EQ(text.str(), "Element Coordinates");
  double xi = 0;
  XSGDBL("Xi-t/2", xi, st);
  EXPECT_NEAR(xi, 0.25, 1e-6);
}

TEST_F(Hotspots, ElementCheckPositionSettings) {
  struct Case {
    const char* position;
    const char* side_box;
    const char* side;
    const char* code;
    const char* stored_side;
  } cases[] = {{"Element surfaces", "SurfElSide", "+z side", "SURF-PNT", "TOP"},
               {"Element corners", "CornElSide", "-z side", "CORN-PNT", "BOTTOM"},
               {"Element stress points", "StrsElSide", "Both sides", "STRS-PNT", "BOTH"},
               {"Element middle plane", nullptr, nullptr, "MID-PLAN", ""}};
  // The order matters: the middle plane comes after "Both sides", so its blank side and cleared
  // option also show that the previous setting does not linger.
  for (const Case& c : cases) {
    PutAlt("Elpos", c.position);
    // The middle plane has no side field, hence the null pointers in its case.
    if (c.side_box) PutAlt(c.side_box, c.side);
    PutAlt("Refsys", "Current superelement");
    ASSERT_EQ(Call(SFHOTS, "Cre+Elm+Acc"), 0);
    EXPECT_EQ(TextSetting("FATIGUE CHECK POINTS"), c.code);
    EXPECT_EQ(TextSetting("ELEMENT CHECK POSITION"), c.code);
    EXPECT_EQ(RunPar().element_side.trimmed(), c.stored_side);
    EXPECT_EQ(RunPar().run_options[0], std::string(c.stored_side) == "BOTH");
  }
}

}  // namespace
}  // namespace sf::test
