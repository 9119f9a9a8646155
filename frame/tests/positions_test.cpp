// Default check positions and the deterministic wave data.
#include "frame/positions.h"

#include <string>
#include <vector>

#include "frame/tests/frame_fixture.h"

namespace frm::test {
namespace {

// Runs FPTDPS and FGDWDS on a database filled by hand and reads back what they leave: POS records
// for the first, the list of DeterministicWaves() for the second. Direction does not switch data
// sets itself, so a test that cares where its directions go switches before calling it.
class Positions : public FrameDatabase {
 protected:
  // A DWD record of a direction with the given occurrences and DAF values.
  static void Direction(float degrees, const std::vector<float>& occ, const std::vector<float>& daf) {
    Field dir = Lookup("DWD.DIR");
    // The order matters twice: sizes pairs with ids by index, and the puts below pick fields by
    // position, such as ids[3] for DWD.OCC.
    const int ids[6] = {Lookup("DWD.RES").fld, Lookup("DWD.HGT").fld, Lookup("DWD.PER").fld,
                        Lookup("DWD.OCC").fld, Lookup("DWD.NST").fld, Lookup("DWD.DAF").fld};
    const int sizes[6] = {360, 10, 10, 10, 10, 10};
    int a = -1, st = 0;
    DSRECV(dir.tab, 6, sizes, ids, a, st);
    // Hundredths of a degree plus 36000, so 90 degrees is stored as 45000; DWD.ANG holds the same
    // angle in radians.
    PutInt(dir.tab, a, dir.fld, static_cast<int>(degrees * 100) + 36000);
    PutReal(dir.tab, a, Lookup("DWD.ANG").fld, degrees / 57.29578f);
    // Direction 0 gets the cases 0 and 1, which WavesOfEveryDirection finds again in w[0].cases.
    const int cases[2] = {static_cast<int>(degrees), static_cast<int>(degrees) + 1};
    PutInts(dir.tab, a, ids[0], cases, 2);
    PutReals(dir.tab, a, ids[3], occ.data(), static_cast<int>(occ.size()));
    // One step count of 20 for each occurrence; daf is stored as given and may be shorter than
    // occ.
    std::vector<int> steps(occ.size(), 20);
    PutInts(dir.tab, a, ids[4], steps.data(), static_cast<int>(steps.size()));
    PutReals(dir.tab, a, ids[5], daf.data(), static_cast<int>(daf.size()));
  }
};

TEST_F(Positions, TheTwoDefaultRecords) {
  // Both defaults must be set before FPTDPS runs: they come back in POS.SNC and POS.FSF of the
  // second record.
  DACHTC("DEFAULT SN CURVE", Pad("T-CURVE", 8));
  DACHRC("DEFAULT FATIGUE SF", 3.0f);
  DataSet(2);
  int ierr = 9;
  FPTDPS(ierr);
  EXPECT_EQ(ierr, 0);
  Field val = Lookup("POS.VAL");
  std::vector<int> recs;
  // The walk starts from -1 and ends when -1 comes back. recs keeps the order of the walk, and the
  // checks below rely on it.
  for (int a = -1;;) {
    DSADAD(val.tab, JALLNX, a);
    if (a == -1) break;
    recs.push_back(a);
  }
  ASSERT_EQ(recs.size(), 2u);
  auto reals = [&](int rec, const char* f) {
    float v[8];
    Field fld = Lookup(f);
    return std::vector<float>(v, v + GetReals(fld.tab, rec, fld.fld, v, 8));
  };
  auto texts = [&](int rec, const char* f, int len) {
    // The block is cut to count times len characters: three codes of 4 give 12, and an empty field
    // gives an empty string.
    Field fld = Lookup(f);
    std::string block;
    return block.substr(0, static_cast<size_t>(len * GetTexts(fld.tab, rec, fld.fld, block, len, 8)));
  };
  EXPECT_EQ(reals(recs[0], "POS.VAL"), (std::vector<float>{0.0f, 0.5f, 1.0f}));
  EXPECT_EQ(texts(recs[0], "POS.TXT", 16), Pad("End 1", 16) + Pad("Midpoint", 16) + Pad("End 2", 16));
  EXPECT_EQ(texts(recs[0], "POS.COD", 4), "E1  PO  E2  ");
  EXPECT_EQ(texts(recs[0], "POS.SNC", 8), "");
  // Each end appears twice, once for the chord side and once for the brace side, and the order is
  // mirrored at the second end.
  EXPECT_EQ(reals(recs[1], "POS.VAL"), (std::vector<float>{0.0f, 0.0f, 1.0f, 1.0f}));
  EXPECT_EQ(texts(recs[1], "POS.TXT", 16),
            Pad("CHORD-SIDE", 16) + Pad("BRACE-SIDE", 16) + Pad("BRACE-SIDE", 16) + Pad("CHORD-SIDE", 16));
  EXPECT_EQ(texts(recs[1], "POS.COD", 4), "C1  B1  B2  C2  ");
  EXPECT_EQ(texts(recs[1], "POS.SNC", 8), "T-CURVE T-CURVE T-CURVE T-CURVE ");
  EXPECT_EQ(reals(recs[1], "POS.FSF"), (std::vector<float>{3, 3, 3, 3}));
  Field scf = Lookup("POS.SCF");
  int v[4];
  EXPECT_EQ(GetInts(scf.tab, recs[1], scf.fld, v, 4), 4);
  EXPECT_EQ(std::vector<int>(v, v + 4), std::vector<int>(4, -1));
}

TEST_F(Positions, WavesOfEveryDirection) {
  DataSet(2);
  // The directions are written with data set 1 current, but FGDWDS is called from 2. It has to
  // find them all the same and leave 2 current.
  Switch(1);
  Direction(0, {100, 50}, {1.2f});
  // A direction without occurrences is reported but is no error: it still counts in nd and keeps
  // an entry with 0 waves.
  Direction(90, {}, {});
  Switch(2);
  test_stub::ClearCaptured();
  int nd = 0, ierr = 9;
  FGDWDS(nd, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(nd, 2);
  EXPECT_EQ(Current(), 2);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Number of individual waves have not been defined",
                                               "Fatigue analysis not performed for wave direction    90.00"}));
  const auto& w = frm::DeterministicWaves();
  ASSERT_EQ(w.size(), 2u);
  // The waves are those of DWD.OCC; the missing second DAF counts as 1.
  EXPECT_EQ(w[0].waves, 2);
  EXPECT_EQ(w[0].occurrences, (std::vector<float>{100, 50}));
  EXPECT_EQ(w[0].dafs, (std::vector<float>{1.2f, 1.0f}));
  EXPECT_EQ(w[0].steps, (std::vector<int>{20, 20}));
  EXPECT_EQ(w[0].cases, (std::vector<int>{0, 1}));
  EXPECT_EQ(w[1].waves, 0);
  EXPECT_EQ(w[1].first, 0.0f);
}

TEST_F(Positions, NothingToAnalyse) {
  struct Case {
    std::vector<std::vector<float>> directions;
    const char* last;
  };
  // An occurrence sum of 0.05 is already reported as zero, so the limit is coarser than a
  // comparison with 0.
  const Case cases[] = {
      {{}, "No deterministic wave directions found"},
      {{{0.05f}, {}}, "Sum of wave occurrences over all wave directions is zero"},
  };
  for (const Case& c : cases) {
    Field dir = Lookup("DWD.DIR");
    // Removes the directions of the previous case, which would otherwise add to nd and to the sum.
    for (int a = -1;;) {
      DSADAD(dir.tab, JALLNX, a);
      if (a == -1) break;
      DSRECD(dir.tab, a);
    }
    for (size_t k = 0; k < c.directions.size(); ++k) Direction(10.0f * static_cast<float>(k), c.directions[k], {});
    test_stub::ClearCaptured();
    int nd = 0, ierr = 0;
    FGDWDS(nd, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(nd, static_cast<int>(c.directions.size()));
    // Guards the index below, since size() - 2 is unsigned and would wrap with fewer than two
    // lines. The reason comes next to last, the general refusal last.
    ASSERT_GE(Lines().size(), 2u);
    EXPECT_EQ(Lines()[Lines().size() - 2], c.last);
    EXPECT_EQ(Lines().back(), "Cannot perform a fatigue analysis");
  }
}

}  // namespace
}  // namespace frm::test
