// Display extremes kept per loadcase and the deformed-shape scale.
#include "frame/extremes.h"

#include <cmath>
#include <string>
#include <vector>

#include "frame/positions.h"
#include "frame/tests/beam_results.h"
#include "frame/tests/frame_fixture.h"

namespace frm::test {
namespace {

// Fixture with two loadcases on results file 1, LC1 taking its result case 1 and LC2 its case 2;
// the tests compare returned addresses with lc1_ and lc2_.
class Extremes : public FrameDatabase {
 protected:
  // The base set-up must run first, because it creates directory 1, where Loadcase puts its
  // records. DataSet comes last and leaves directory 2 current, the one holding the XTR, MEM and
  // POS tables the tests look up.
  void SetUp() override {
    FrameDatabase::SetUp();
    OpenBeam(kif::fixture::BeamModel({BeamWithResults()}));
    lc1_ = Loadcase("LC1", 1, 1);
    lc2_ = Loadcase("LC2", 1, 2);
    DataSet(2);
  }
  int lc1_ = 0, lc2_ = 0;
};

TEST_F(Extremes, ShapeCodes) {
  struct Case {
    const char *shape, *curve;
    int code, status;
  };
  // CUBIC adds 2 to the LINEAR code, so DEFORMED goes from 1 to 3 and ORIGINAL from 2 to 4. An
  // unknown shape falls back to code 0 with status -1.
  const Case cases[] = {
      {"NONE", "LINEAR  ", 0, 0},   {"DEFORMED", "LINEAR", 1, 0}, {"DEFORMED", "CUBIC", 3, 0},
      {"ORIGINAL", "LINEAR", 2, 0}, {"ORIGINAL", "CUBIC", 4, 0},  {"XYZ", "LINEAR", 0, -1},
  };
  for (const Case& c : cases) {
    // The 9s are values no case expects, so an output left unwritten fails the test.
    int shape[2] = {9, 9}, st = 9;
    float scale[2] = {0, 0};
    // Cleared on each pass, so the check after the loop sees only the message of the last case,
    // XYZ.
    test_stub::ClearCaptured();
    GTCSHP(c.shape, "LC1", "ABSOLUTE", 100, 2, 3, c.curve, shape, scale, st);
    EXPECT_EQ(shape[0], c.code) << c.shape << c.curve;
    EXPECT_EQ(st, c.status) << c.shape;
    EXPECT_EQ(shape[1], c.code > 0 ? lc1_ : -1) << c.shape;
    EXPECT_EQ(scale[0], 2.0f);
    EXPECT_EQ(scale[1], 3.0f);
  }
  EXPECT_EQ(Lines(), std::vector<std::string>{"GTCSHP: Illegal DISSHP = XYZ, assuming original shape display."});
  int shape[2], st = 0;
  float scale[2];
  for (const char* name : {"   ", "NOSUCH"}) {
    GTCSHP("DEFORMED", name, "ABSOLUTE", 100, 1, 0, "L", shape, scale, st);
    EXPECT_EQ(st, -2);
    EXPECT_EQ(shape[0], 0);
  }
  // The name is printed right-adjusted in 8 columns, hence three blanks before NOSUCH.
  EXPECT_TRUE(Said("Loadcase   NOSUCH does not exist."));
  EXPECT_TRUE(Said("Blank loadcase name specified."));
}

TEST_F(Extremes, RelativeScaleFromTheLargestTranslation) {
  // LC1's largest translation: node 7, |(7, 14, 21)| = 26.19.
  int shape[2], st = 9;
  float scale[2];
  GTCSHP("DEFORMED", "LC1", "RELATIVE", 100, 1, 0, "L", shape, scale, st);
  EXPECT_EQ(st, 0);
  // The scale is a tenth of the size times the factor, over the largest translation: 10 / 26.19 =
  // 0.382.
  EXPECT_NEAR(scale[0], 0.1f * 100 / std::sqrt(7.0f * 7 + 14 * 14 + 21 * 21), 1e-5);
  // A loadcase of largest translation 0.5: size 100 and factor 1 give 20.
  kif::fixture::BeamSuperelement b = kif::fixture::StandardBeamFrame();
  kif::fixture::Group& dis = kif::fixture::GroupOf(b, "RVNODDIS", 2);
  for (int n = 1; n <= 7; ++n)
    dis.records.push_back(kif::fixture::NodeResult(9, n, 1, 0, {0, n == 3 ? 0.5 : 0.1, 0, 0, 0, 0}));
  kif::fixture::GroupOf(b, "RDNODRES", 1).records.push_back(kif::fixture::ComponentDefinition(1, {1, 2, 3, 4, 5, 6}));
  b.cases.push_back({9, false});
  WriteKin("half", kif::fixture::BeamModel({b}));
  // The second results file is opened with the common area current, as in SetUp, before going back
  // to data set 2.
  Switch(1);
  OpenKin(2, "half");
  Switch(2);
  Loadcase("HALF", 2, 9);
  GTCSHP("DEFORMED", "HALF", "RELATIVE", 100, 1, 0, "L", shape, scale, st);
  EXPECT_FLOAT_EQ(scale[0], 20.0f);
}

TEST_F(Extremes, DisplacementExtremesAreKept) {
  float v[14];
  int nout = 0, st = 9;
  GETXTR(lc2_, "N-DISP", "MAX-ABS", 14, v, nout, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(nout, 14);
  EXPECT_FLOAT_EQ(v[0], 17.0f);  // node 7 plus 10; node 6 has none
  GETXTR(lc2_, "N-DISP", "MIN", 10, v, nout, st);
  // Room for 10 of the 14 values gives status 1 and a cut list, not a failure.
  EXPECT_EQ(st, 1);
  EXPECT_EQ(nout, 10);
  EXPECT_FLOAT_EQ(v[0], 11.0f);
  // Kept in XTR: a second call reads no results file.
  Field nam = Lookup("XTR.NAM");
  // The key must be right-adjusted to 8 characters, as Loadcase stores the name.
  const int a = FindByKey(nam.tab, nam.fld, "     LC2");
  ASSERT_NE(a, -1);
  EXPECT_EQ(GetInt(nam.tab, a, Lookup("XTR.DIS.FLG").fld), 1);
  int none = 0;
  CLOS73(0, none);
  // MAX was not asked for before the files were closed, so the earlier calls must have stored it
  // too: 21 + 10 = 31.
  GETXTR(lc2_, "N-DISP", "MAX", 14, v, nout, st);
  EXPECT_EQ(st, 0);
  EXPECT_FLOAT_EQ(v[2], 31.0f);
}

TEST_F(Extremes, ForceExtremesOverMembers) {
  const int m = Member("M1", {1, 2}, {2, 2});
  const float cos[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  Field f = Lookup("MEM.COS");
  PutReals(f.tab, m, f.fld, cos, 12);
  int ierr = 0;
  FPTDPS(ierr);
  Field val = Lookup("POS.VAL");
  int pos = -1;
  // FPTDPS must have filled POS first; the address found here replaces the -1 that Member stores
  // for no check positions.
  DSADAD(val.tab, JALLNX, pos);
  PutInt(f.tab, m, Lookup("MEM.CHK").fld, pos);  // positions 0, 0.5, 1
  Member("M2", {3}, {3});                        // no check positions: passed over
  float v[12];
  int nout = 0, st = 9;
  GETXTR(lc1_, "E-FORC", "MAX", 12, v, nout, st);
  EXPECT_EQ(st, 0);
  EXPECT_FLOAT_EQ(v[4], 12.0f);
  GETXTR(lc1_, "E-FORC", "MIN", 12, v, nout, st);
  EXPECT_FLOAT_EQ(v[5], -8.0f);
  // Every loadcase of the current selection: none is current.
  GETXTR(-99, "E-FORC", "MAX", 12, v, nout, st);
  EXPECT_EQ(st, 0);
}

}  // namespace
}  // namespace frm::test
