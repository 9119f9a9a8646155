// The assign commands of individual waves, thickness corrections and
// earthquake data, and the rainflow counting dialog.
#include <cmath>
#include <string>
#include <vector>

#include "database/settings/zenfor.h"
#include "environment/assign.h"
#include "environment/libraries.h"
#include "environment/lists.h"
#include "environment/sn_curves.h"
#include "environment/tests/env_fixture.h"
#include "runtime/registry/jumvel.h"
#include "ui/appif.h"
#include "ui/databuf/databuf.h"

namespace env::test {
namespace {

using Reals = std::vector<float>;

// Runs the assign commands through EFCASS and supplies a small table of deterministic waves to
// work on.
class AssignData : public EnvCommands {
 protected:
  static int Call(const char* action) { return Run(&EFCASS, action); }
  // DWD with directions 0 and -45 degrees, heights 20, 10, 0 at -45.
  static void Deterministic() {
    const std::string blank(72, ' ');
    auto field = [&](const char* name, int kind, int text) {
      int f = 0, kt = kind == JIKEY ? 0 : JNONE;
      DSFLD(f, Pad(name, 16), kind, kt, kind == JIKEY ? 1000 : JNONE, JNONE, text, blank);
    };
    int t = 0;
    DSTAB(t, "DWD", JINIT, blank);
    field("DWD.DIR", JIKEY, JNONE);
    field("DWD.ANG", JRVAR, JNONE);
    field("DWD.DIS", JCVAF, 72);
    field("DWD.HGT", JRARV, JNONE);
    field("DWD.OCC", JRARV, JNONE);
    int ierr = 0;
    DEDCID(ierr);
    const Field dir = Lookup("DWD.DIR");
    const int sizes[2] = {10, 10}, fields[2] = {Lookup("DWD.HGT").fld, Lookup("DWD.OCC").fld};
    for (int deg : {0, -45}) {
      // The key follows the rule of FWD.DIR, so -45 becomes 31500 and 0 becomes 36000. Each record
      // gets room for ten heights and ten occurrences, the limit that Occurrences reads back with.
      int a = -1, e = 0, key = 100 * deg + 36000;
      DSRECV(dir.tab, 2, sizes, fields, a, e);
      DSIVA1(JPUT, dir.tab, a, dir.fld, key);
      float rad = static_cast<float>(deg) / 57.29578f;
      DSRVA1(JPUT, dir.tab, a, Lookup("DWD.ANG").fld, rad);
      float h[3] = {20, 10, 0};
      // Only -45 degrees gets heights, in falling order; the occurrences are left for the command
      // under test to write.
      if (deg != 0) PutReals(dir.tab, a, Lookup("DWD.HGT").fld, h, 3);
    }
  }
  static Reals Occurrences(int deg) {
    const Field dir = Lookup("DWD.DIR");
    int pos = 0, a = -1;
    DSFIKY(dir.tab, dir.fld, 100 * deg + 36000, pos, a);
    Reals v(10);
    // Cut to the number of values stored, so comparing whole vectors also checks the count.
    v.resize(static_cast<std::size_t>(GetReals(dir.tab, a, Lookup("DWD.OCC").fld, v.data(), 10)));
    return v;
  }
};

TEST_F(AssignData, IndividualWavesByLinearOrPiecewiseDistribution) {
  // The table DWD is not defined yet, and the command must say so and fail.
  EXPECT_EQ(Call("Ass+IWa+Dir+Fil"), 1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"No deterministic wave directions exist"}));
  Deterministic();
  ASSERT_EQ(Call("Ass+IWa+Dir+Fil"), 0);
  Reals dirs(5);
  int n = 0, st = 0;
  XSGRVC("WavDir", dirs.data(), 5, n, st);
  // The record for 0 was made first, so this order comes from the key.
  EXPECT_EQ(Reals(dirs.begin(), dirs.begin() + n), (Reals{-45, 0}));

  ui::databuf::ResetForTests();
  Real("WavDir", -45);
  Alt("Distr", "Linear");
  Real("Total", 1e8f);
  test_stub::ClearCaptured();
  ASSERT_EQ(Call("Ass+IWa+Acc"), 0);
  // Expected are the waves not higher than 20, 10 and 0. On a linear distribution 10 is half the
  // maximum height, so 1e8 to the power 1/2, or 1e4 waves, exceed it and 1e8 - 1e4 remain. At the
  // maximum one wave more or less is lost, since floats near 1e8 are 8 apart; at height 0 nothing
  // remains.
  EXPECT_EQ(Occurrences(-45), (Reals{1e8f, 1e8f - 1e4f, 0}));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Wave direction     -45.00 updated"}));
  ASSERT_EQ(Call("Ass+IWa+Dir+Upd"), 0);
  EXPECT_EQ(GetReal("Total"), 1e8f);
  EXPECT_EQ(GetAlt("Distr"), "LINEAR");
  XSUNDF("OccVec", st);  // as the environment does before a fill
  ASSERT_EQ(Call("Ass+IWa+Occ+Fil"), 0);
  char** labels = nullptr;
  ASSERT_EQ(FiAiGetTextVec("OccVec", labels, n), 0);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(std::string(FTrim(labels[1])), "Number of waves with H <= 10.0");
  // The label vector belongs to the caller: first each string is freed, then the array that holds
  // them.
  for (int i = 0; i < n; ++i) std::free(labels[i]);
  std::free(labels);

  // A piecewise list must fall strictly; a refused one changes nothing.
  Alt("Distr", "Piecewise");
  // The tie between the second and third value is what must be refused.
  const Reals occ = {1000, 500, 500};
  XSUNDF("OccVec", st);
  XSPRVC("OccVec", occ.data(), 3, n, st);
  test_stub::ClearCaptured();
  EXPECT_EQ(Call("Ass+IWa+Acc"), 1);
  EXPECT_EQ(Occurrences(-45), (Reals{1e8f, 1e8f - 1e4f, 0}));
  ASSERT_EQ(Lines().size(), 4u);
  EXPECT_EQ(Lines()[2], "Wave direction   -45.00 is NOT updated since occurrences not descending.");

  Real("WavDir", 10);
  test_stub::ClearCaptured();
  EXPECT_EQ(Call("Ass+IWa+Dir+Upd"), 1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Wave direction      10.000 does not exist"}));
}

TEST_F(AssignData, ThicknessCorrectionClassesAndStore) {
  int ierr = 0;
  // Fills the table with the S-N curve library, so that the first name in the list is a curve to
  // work on.
  EFLSNA(ierr);
  const std::string curve(FTrim(NameList("SNC.NAM", "", 1)[0]));
  struct Case {
    float thi[3];
    const char* shown;
  } cases[] = {
      {{25, 25, 0.2505f}, "Standard T curve"},
      {{25, 25, 0.252f}, "Arbitrary"},
      {{25, 32, 0.25f}, "Arbitrary"},
      {{25, 25, 0.0005f}, "None"},
  };
  // The values are stored directly and only shown by the dialog. An exponent of 0.2505 still
  // counts as the standard 0.25 but 0.252 does not, two different thicknesses are arbitrary even
  // with 0.25, and 0.0005 counts as no correction. The reference thickness shown is the first
  // value in all four cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.thi[2]);
    float thi[3] = {c.thi[0], c.thi[1], c.thi[2]};
    int st = 0;
    EFTSNC("PUT", curve, thi, st);
    Text("Name", curve.c_str());
    ASSERT_EQ(Call("Ass+SNT+Upd"), 0);
    EXPECT_EQ(GetAlt("Tcorr"), c.shown);
    EXPECT_EQ(GetReal("ThickRefStdT"), 25.0f);
  }
  Alt("Tcorr", "Standard");
  Real("ThickRefStdT", 16);
  test_stub::ClearCaptured();
  ASSERT_EQ(Call("Ass+SNT+Acc"), 0);
  float thi[3] = {};
  int st = 0;
  EFTSNC("GET", curve, thi, st);
  // The standard correction takes one thickness from the user, stores it in both places and adds
  // the exponent 0.25.
  EXPECT_EQ(Reals(thi, thi + 3), (Reals{16, 16, 0.25f}));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Thickness correction assigned to SN-curve " + curve}));
  Alt("Tcorr", "None");
  ASSERT_EQ(Call("Ass+SNT+Acc"), 0);
  EFTSNC("GET", curve, thi, st);
  // Choosing none is stored as exponent 0, which the classes above show as "None" again.
  EXPECT_EQ(thi[2], 0.0f);
}

TEST_F(AssignData, EarthquakeDataPerGlobalDirection) {
  int st = 0;
  EFDEQD(st);
  DEDCID(st);
  Text("GloDir", "Y");
  ASSERT_EQ(Call("Ass+EqS+Nam+Upd"), 0);
  // No record for Y exists yet, so the dialog offers a scale of 1.
  EXPECT_EQ(GetReal("Scale"), 1.0f);
  Text("DmpNam", "DMP1");
  ASSERT_EQ(Call("Ass+EqD+Acc"), 0);
  Text("SpcNam", "SPC1");
  Real("Scale", 0.5f);
  ASSERT_EQ(Call("Ass+EqS+Acc"), 0);
  // A wrong value is put into the dialog first, so the 0.5 read next must come from the database.
  Real("Scale", 7);
  ASSERT_EQ(Call("Ass+EqS+Nam+Upd"), 0);
  EXPECT_EQ(GetReal("Scale"), 0.5f);
  const Field nam = Lookup("EQD.NAM");
  const int a = FindByName(nam.tab, nam.fld, "Y");
  ASSERT_NE(a, -1);
  EXPECT_EQ(FTrim(GetText(nam.tab, a, Lookup("EQD.DMP").fld, 8)), "DMP1");
  EXPECT_EQ(FTrim(GetText(nam.tab, a, Lookup("EQD.SPC").fld, 8)), "SPC1");
  int n = 0;
  DSNREC(nam.tab, n);
  // Damping and spectrum were assigned by separate commands and must share the one record of
  // direction Y.
  EXPECT_EQ(n, 1);
}

TEST_F(AssignData, RainflowSettings) {
  auto settings = [] {
    int option = 0, steps = 0, seed = 0;
    float dt = 0;
    DAGEIC("RAINFLOW OPTION", option);
    DAGERC("RAINFLOW TIME STEPS", dt);
    DAGEIC("RAINFLOW NOF STEPS", steps);
    DAGEIC("RAINFLOW SEED", seed);
    // Four characters of the step length are enough to tell 0.20 from 0.50 and avoid comparing
    // rounded digits.
    return std::to_string(option) + " " + std::to_string(dt).substr(0, 4) + " " + std::to_string(steps) + " " +
           std::to_string(seed);
  };
  const std::string initial = settings();
  ASSERT_EQ(Call("Def+RFC+Upd"), 0);
  EXPECT_EQ(GetAlt("RFOpt"), "Off");
  struct Case {
    const char* option;
    float dt;
    int steps, seed;
    int status;
    const char* after;  // null: unchanged
  } cases[] = {
      {"Off", 0.5f, 10, 7, 0, nullptr}, {"On", 0.5f, 31, 7, 1, nullptr},
      {"On", 0.5f, 10, 0, 1, nullptr},  {"On", 0.5f, 10, 1571986, 1, nullptr},
      {"On", 0, 10, 7, 1, nullptr},     {"On", 0.5f, 10, 1571985, 0, "1 0.50 10 1571985"},
  };
  // The first case is accepted but stores nothing new, because with the option off the other
  // fields are ignored. Then 31 steps, seeds 0 and 1571986 and a step length of 0 are each refused
  // with all settings unchanged. The seed 1571985 is the largest accepted. That case must stay
  // last, as the others compare with the initial settings.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option + std::to_string(c.steps) + " " + std::to_string(c.seed));
    Alt("RFOpt", c.option);
    Real("TimStp", c.dt);
    int st = 0;
    XSPINT("StpNum", c.steps, st);
    XSPINT("Seed", c.seed, st);
    // The action is given without its leading "Def" here and must reach the same dialog.
    EXPECT_EQ(Call("+RFC+Acc"), c.status);
    EXPECT_EQ(settings(), c.after ? std::string(c.after) : initial);
  }
  Alt("RFOpt", "Off");
  ASSERT_EQ(Call("Def+RFC+Acc"), 0);
  // Switching off clears only the option; step length, number of steps and seed stay as last
  // accepted.
  EXPECT_EQ(settings(), "0 0.50 10 1571985");
}

}  // namespace
}  // namespace env::test
