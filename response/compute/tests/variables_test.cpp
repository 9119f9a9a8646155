// Response variables derived from transfer functions.
#include "response/compute/variables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "environment/access.h"
#include "response/compute/tests/compute_fixture.h"
#include "response/store/matrices.h"

namespace {

using resp::test::Pad;
using C = std::complex<double>;

// Ascending on purpose: tests that store a reversed or changed list are measured against this
// order, and Expect wants exactly this many rows back.
const std::vector<float> kW = {0.2f, 0.5f, 0.8f, 1.1f};

// Depends on direction, Froude number and frequency, so a row fetched from the wrong place gives a
// different value. At 90 degrees, Froude number 0.2 and frequency 0.5 it is (1.95, -0.05).
C Heave(float d, float f, float w) { return C(1.0 + 0.1 * w + 0.01 * d, 0.3 * w - f); }
// Ignores the Froude number but not the direction. At 90 degrees and frequency 0.5 it is (0.01,
// 0.065).
C Pitch(float d, float, float w) { return C(0.02 * w, -0.05 * w + 0.001 * d); }

// Each test starts with HEAVE and PITCH stored on one body at directions 0 and 90, Froude numbers
// 0 and 0.2 and the frequencies kW. Expected values are then computed from the formulas above
// instead of being typed in as tables.
class Variables : public resp::test::ComputeDatabase {
 protected:
  void SetUp() override {
    ComputeDatabase::SetUp();
    body_ = AddBody("SHIP");
    // Turns a complex formula into the pair of floats Transfer takes. The inner lambda holds the
    // function pointer by copy because it outlives this call.
    auto pair = [](C (*f)(float, float, float)) {
      return [f](float d, float fr, float w) {
        const C c = f(d, fr, w);
        return std::pair<float, float>(static_cast<float>(c.real()), static_cast<float>(c.imag()));
      };
    };
    Transfer("HEAVE", "RIGID-MOTION", {0, 90}, {0.0f, 0.2f}, kW, pair(Heave));
    Transfer("PITCH", "RIGID-MOTION", {0, 90}, {0.0f, 0.2f}, kW, pair(Pitch));
  }
  // The point is written with data set 1 in use, and the body is selected again afterwards because
  // the calls under test look up their transfer functions in the current data set.
  void Point(const char* name, float x, float y, float z) {
    Use(1);
    float p[3] = {x, y, z};
    int st = 0;
    PUTSPP(1, name, "point", p, st);
    Use(body_);
  }
  // The allowed error is TOL times (1 + |expected|): absolute near zero, relative for large
  // values. An expected value of size 1 with the default TOL may be off by 2e-5. The size check
  // must come first since the loop indexes the rows; when it fails it ends this helper only, and
  // the calling test goes on.
  static void Expect(const std::string& name, float dir, float fro, const std::function<C(float)>& want,
                     double tol = 1e-5) {
    const Data d = Get(name, dir, fro);
    ASSERT_EQ(d.w.size(), kW.size()) << name << " " << dir;
    for (std::size_t k = 0; k < d.w.size(); ++k) {
      const C c = want(d.w[k]);
      EXPECT_NEAR(d.re[k], c.real(), tol * (1 + std::abs(c))) << name << " " << dir << " w=" << d.w[k];
      EXPECT_NEAR(d.im[k], c.imag(), tol * (1 + std::abs(c))) << name << " " << dir << " w=" << d.w[k];
    }
  }
  int body_ = 0;
};

// The vertical motion of a point is heave + y roll - x pitch. At BOW, (50, 0, 4), that leaves
// heave - 50 pitch; at ORIGIN the lever arm vanishes and heave alone is enough.
TEST_F(Variables, PointMotionIsTranslationPlusRotationTimesLeverArm) {
  Point("ORIGIN", 0, 0, 0);
  Point("BOW", 50, 0, 4);
  struct Case {
    const char* name;
    const char* point;
    std::vector<std::string> motions;
    // 1 gives the absolute motion, 2 the motion relative to the wave surface.
    int relabs;
    std::function<C(float, float)> want;  // (direction, w)
  };
  const double g = 9.81;
  const Case cases[] = {
      {"H0", "ORIGIN", {"HEAVE"}, 1, [](float d, float w) { return Heave(d, 0, w); }},
      {"HB", "BOW", {"HEAVE", "PITCH"}, 1, [](float d, float w) { return Heave(d, 0, w) - 50.0 * Pitch(d, 0, w); }},
      {"RB",
       "BOW",
       {"HEAVE", "PITCH"},
       2,
       [g](float d, float w) {
         // xb is the distance of the point along the wave heading and k the deep-water wave
         // number. At direction 0 and w = 0.5, k is 0.0255 and the phase 1.27 rad; at 90 degrees
         // xb is practically 0, so the subtracted wave is 1.
         const double xb = 50.0 * std::cos(d * M_PI / 180.0), k = w * w / g;
         return Heave(d, 0, w) - 50.0 * Pitch(d, 0, w) - std::exp(C(0, -k * xb));
       }},
  };
  for (const Case& c : cases) {
    std::string list;
    for (const auto& m : c.motions) list += Pad(m, 8);
    float z = 0;
    // Starts at a value the call does not return, so a zero afterwards shows that it was really
    // set.
    int ierr = 9;
    RVRIGM(c.name, "point motion", c.point, list.data(), static_cast<int>(c.motions.size()), 2, c.relabs, 3, 0, z,
           ierr);
    EXPECT_EQ(ierr, 0) << c.name;
    for (float d : {0.0f, 90.0f})
      Expect(
          c.name, d, 0.0f, [&](float w) { return c.want(d, w); }, 1e-4);
  }
  // The keel point takes (x, 0, 0) and gives back its z.
  float z = 0;
  int ierr = 0;
  const std::string heave = Pad("HEAVE", 8);
  RVRIGM("KEEL", "keel", "BOW", heave.data(), 1, 2, 1, 3, 1, z, ierr);
  EXPECT_EQ(z, 4.0f);
}

// With the time factor used here a derivative is a multiplication by i times the encounter
// frequency, so the second one is a multiplication by minus its square. Both must hold for each
// stored direction and Froude number.
TEST_F(Variables, DerivativesMultiplyByTheFrequencyOfEncounter) {
  int ierr = 9;
  RVDER1("VEL", "first", "HEAVE", ierr);
  EXPECT_EQ(ierr, 0);
  RVDER2("ACC", "second", "HEAVE", ierr);
  EXPECT_EQ(ierr, 0);
  const double g = 9.81, length = 1.0;  // the default characteristic length
  for (float fro : {0.0f, 0.2f}) {
    for (float d : {0.0f, 90.0f}) {
      // The forward speed is the Froude number times sqrt(g L). At direction 0, Froude number 0.2
      // and w = 0.5 the correction is 0.016, giving 0.516; at 90 degrees or zero speed the
      // frequency is practically unchanged.
      auto we = [&](float w) { return w + std::cos(d * M_PI / 180) * fro * std::sqrt(g * length) / g * w * w; };
      Expect(
          "VEL", d, fro, [&](float w) { return C(0, we(w)) * Heave(d, fro, w); }, 1e-4);
      Expect(
          "ACC", d, fro, [&](float w) { return -we(w) * we(w) * Heave(d, fro, w); }, 1e-4);
    }
  }
  // A source without a control record is reported through the error code before a record is
  // written for the new name.
  RVDER1("NONE1", "x", "MISSING", ierr);
  EXPECT_EQ(ierr, 1);
}

// A combination is formed over the directions all its variables hold, a
// direction one lacks said and left out; rows pair by frequency, whatever
// their stored order. Frequencies that cannot be paired refuse it whole.
TEST_F(Variables, CombinationPairsFrequenciesOverTheDirectionsAllHold) {
  // PITCH again with its frequencies stored in reverse order.
  std::vector<float> rw(kW.rbegin(), kW.rend());
  // Row 0 of PREV is at 1.1 while row 0 of HEAVE is at 0.2, so adding rows by position instead of
  // by frequency would give wrong sums.
  Transfer("PREV", "RIGID-MOTION", {0, 90}, {0.0f, 0.2f}, rw, [](float d, float f, float w) {
    const C c = Pitch(d, f, w);
    return std::pair<float, float>(static_cast<float>(c.real()), static_cast<float>(c.imag()));
  });
  // Lacks direction 90. Its constant (100, 100) times the factor 1000 adds (1e5, 1e5) to the sum,
  // which makes its presence at direction 0 unmistakable.
  Transfer("ONEDIR", "RIGID-MOTION", {0}, {0.0f, 0.2f}, kW,
           [](float, float, float) { return std::pair<float, float>(100, 100); });
  const std::string names = Pad("HEAVE", 72) + Pad("PREV", 72) + Pad("ONEDIR", 72);
  const float factors[] = {2.0f, -3.0f, 1000.0f};
  int ierr = 9;
  RVCOMB("COMB", "combination", names.data(), factors, 3, ierr);
  // 1 means formed, but with something left out.
  EXPECT_EQ(ierr, 1);
  for (float fro : {0.0f, 0.2f}) {
    Expect("COMB", 0, fro, [&](float w) { return 2.0 * Heave(0, fro, w) - 3.0 * Pitch(0, fro, w) + C(1e5, 1e5); });
    // HEAVE and PREV do hold direction 90, yet no partial sum of the two may be stored there.
    EXPECT_TRUE(Get("COMB", 90, fro).w.empty());
  }
  EXPECT_TRUE(Said("Response variable ONEDIR has no values at direction 90.0:"));
  EXPECT_TRUE(Said("the direction is left out of COMB"));
  // A fourth frequency of another value.
  Transfer("ODD", "RIGID-MOTION", {0, 90}, {0.0f, 0.2f}, {0.2f, 0.5f, 0.8f, 1.2f},
           [](float, float, float) { return std::pair<float, float>(1, 0); });
  // The first three frequencies pair and the fourth do not: 1.1 against 1.2. The lower one is
  // reported, hence HEAVE is named as the variable that has it.
  const std::string odd = Pad("HEAVE", 72) + Pad("ODD", 72);
  RVCOMB("BAD", "refused", odd.data(), factors, 2, ierr);
  EXPECT_EQ(ierr, -1);
  // The control record is written before the rows are paired, so a refusal has to take it away
  // again or the name would remain as a variable without values.
  EXPECT_FALSE(EFFEXT("TRC.NAM", " ", Pad("BAD", 8)));
  EXPECT_TRUE(Said("HEAVE has a value at frequency 1.100 and ODD none"));
  EXPECT_TRUE(Said("Response variable BAD is not created"));
}

// A direction d goes to 360 - d, with both parts negated for SWAY and unchanged for SURGE. SWAY at
// 45 degrees is (45 + w, -45), so at 315 it must be (-(45 + w), 45).
TEST_F(Variables, MirroringAddsTheSymmetricDirectionsWithTheNameSign) {
  Transfer("SWAY", "RIGID-MOTION", {0, 45, 90, 135, 180}, {0.0f}, kW,
           [](float d, float, float w) { return std::pair<float, float>(d + w, -d); });
  Transfer("SURGE", "RIGID-MOTION", {45}, {0.0f}, kW,
           [](float d, float, float w) { return std::pair<float, float>(d * w, 1); });
  Use(1);
  // Entered beforehand with its own probability and scatter name, to show further down that
  // mirroring onto 315 does not overwrite them.
  Direction(315.0f, 0.25f, "SCAT");
  Use(body_);
  // Names are packed 20 characters each. UNKNOWN has no mirroring sign and is passed over without
  // an error.
  const std::string names = Pad("SWAY", 20) + Pad("SURGE", 20) + Pad("UNKNOWN", 20);
  int ierr = 9;
  MIRRVA(3, names.data(), ierr);
  EXPECT_EQ(ierr, 0);
  for (float d : {45.0f, 90.0f, 135.0f}) {
    Expect("SWAY", 360 - d, 0.0f, [&](float w) { return C(-(d + w), d); });
  }
  Expect("SURGE", 315, 0.0f, [&](float w) { return C(45 * w, 1); });
  std::vector<float> dirs(20), fros(20);
  int nd = 0, nf = 0, st = 0;
  TRFDFR("SWAY", nd, dirs, nf, fros, st);
  // The five stored directions plus 225, 270 and 315; 0 and 180 are their own mirror images and
  // add nothing.
  EXPECT_EQ(nd, 8);
  // A direction already in the wave-direction table keeps its data.
  Use(1);
  std::string txt(72, ' '), sta(8, ' ');
  float prb = 0;
  FWDACC("GET", 315.0f, FText(txt), prb, FText(sta), st);
  EXPECT_EQ(prb, 0.25f);
  EXPECT_EQ(sta, Pad("SCAT", 8));
  // 270 was not in the table before, so mirroring must have entered it, with no climate attached.
  FWDACC("GET", 270.0f, FText(txt), prb, FText(sta), st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(sta, Pad("NONE", 8));
  EXPECT_TRUE(Said("is mirrored onto direction 225.00"));
}

TEST_F(Variables, UserRowsInAnyOrderAreStoredAscending) {
  Reals("SFronu", {0.1f, 0.0f, 0.1f, 0.0f, 0.0f, 0.1f});
  Reals("SUDir", {90, 0, 90, 0, 90, 90});
  Reals("SUFreq", {0.8f, 0.9f, 0.3f, 0.4f, 0.5f, 0.5f});
  Reals("SReal", {1, 2, 3, 4, 5, 6});
  Reals("SImag", {-1, -2, -3, -4, -5, -6});
  int ierr = 9;
  RVUSER("USR", "typed", 100.0f, "Speed-included", ierr);
  EXPECT_EQ(ierr, 0);
  struct Case {
    float dir, fro;
    std::vector<float> w, re;
  };
  for (const Case& c :
       {Case{0, 0, {0.4f, 0.9f}, {4, 2}}, Case{90, 0, {0.5f}, {5}}, Case{90, 0.1f, {0.3f, 0.5f, 0.8f}, {3, 6, 1}}}) {
    const Data d = Get("USR", c.dir, c.fro);
    EXPECT_EQ(d.w, c.w) << c.dir << " " << c.fro;
    EXPECT_EQ(d.re, c.re) << c.dir << " " << c.fro;
  }
  int n = 1, fs = 0, st = 0;
  // Counts different Froude numbers (0 and 0.1), not the three stored direction and speed pairs.
  DAGEIA("FORWARD SPEED", 1, body_, n, &fs, st);
  EXPECT_EQ(fs, 2);

  // Without speed other column names are read, so these have to be emptied separately from the
  // ones filled above.
  Reals("UDir", {});
  Reals("UFreq", {});
  Reals("Real", {});
  Reals("Imag", {});
  RVUSER("EMPTY", "none", 0.0f, "Zero-speed", ierr);
  EXPECT_EQ(ierr, 1);
}

// The two given rows take the place of the four stored ones, since a stored frequency not given
// back is dropped. They come out ascending, so the imaginary parts 3, 4 turn into 4, 3.
TEST_F(Variables, EditReplacesOneDirectionAndRefusesAnEmptyTable) {
  Real("Froud", 0.2f);
  Real("WavDir", 90.0f);
  Reals("Freq", {0.9f, 0.1f});
  Reals("RPart", {1, 2});
  Reals("IPart", {3, 4});
  int ierr = 9;
  EDIRVA("HEAVE", "edited", ierr);
  EXPECT_EQ(ierr, 0);
  const Data d = Get("HEAVE", 90, 0.2f);
  EXPECT_EQ(d.w, (std::vector<float>{0.1f, 0.9f}));
  EXPECT_EQ(d.im, (std::vector<float>{4, 3}));
  Reals("Freq", {});
  EDIRVA("HEAVE", "edited", ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(Get("HEAVE", 90, 0.2f).w.size(), 2u);
  // A table emptied in the dialog leaves no value under its keys: refused
  // with its message, as a table of no rows.
  test_stub::ClearCaptured();
  for (const char* key : {"Freq", "RPart", "IPart"}) {
    int st = 0;
    XSUNDF(key, st);
  }
  ierr = 0;
  EDIRVA("HEAVE", "edited", ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_TRUE(Said("All values of the response variable removed"));
  EXPECT_TRUE(Said("The reponse variable is not changed"));
  EXPECT_EQ(Get("HEAVE", 90, 0.2f).w.size(), 2u);
}

// The Froude number of an edit is one of the variable's own: "Froud"
// names it within "TOLER FROUDE"; one the variable lacks is refused with
// nothing stored. A variable of one Froude number is edited at it.
TEST_F(Variables, EditKeepsToTheVariablesOwnFroudeNumbers) {
  // Its one Froude number, 0.3, is far from the 0.7 asked for below, which shows that "Froud" is
  // not consulted for such a variable.
  Transfer("ONE", "RIGID-MOTION", {90}, {0.3f}, kW, [](float, float, float w) { return std::pair(w, 0.0f); });
  Reals("Freq", {0.4f, 0.6f});
  Reals("RPart", {5, 6});
  Reals("IPart", {0, 0});
  Real("WavDir", 90.0f);
  // 0.2003 is close enough to name 0.2. 0.1 lies halfway between the stored 0 and 0.2 and names
  // neither: the nearest number counts only within the tolerance. Refused cases compare the rows
  // at Froude number 0, which the first case leaves alone.
  const struct {
    const char* name;
    float froud;  // under "Froud"
    int ierr;
    float stored;  // where the rows go
  } cases[] = {
      {"HEAVE", 0.2003f, 0, 0.2f},
      {"HEAVE", 0.7f, 1, 0.0f},
      {"HEAVE", 0.1f, 1, 0.0f},
      {"ONE", 0.7f, 0, 0.3f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.froud));
    test_stub::ClearCaptured();
    const Data before = Get(c.name, 90, c.stored);
    Real("Froud", c.froud);
    int ierr = 9;
    EDIRVA(c.name, "edited", ierr);
    EXPECT_EQ(ierr, c.ierr);
    // The message must appear in the refused cases and in no other.
    EXPECT_EQ(Said("has no Froude number"), c.ierr == 1);
    // After a refusal the variable must not have gained rows at the Froude number that was typed.
    EXPECT_TRUE(Get(c.name, 90, c.froud).w.empty() || c.ierr == 0);
    const Data after = Get(c.name, 90, c.stored);
    if (c.ierr == 0) {
      EXPECT_EQ(after.w, (std::vector<float>{0.4f, 0.6f}));
      EXPECT_EQ(after.re, (std::vector<float>{5, 6}));
    } else {
      EXPECT_EQ(after.w, before.w);
    }
  }
}

// An edit holds each frequency once, within "TOLERANCE FR", on a variable
// stored by an older version with 0.5 rad/s twice (rows 1 to 4): the rows
// it is given that are not stored ones were typed; one at a stored
// frequency takes the place of every stored row there, said; typed rows
// at one frequency are refused with nothing stored; the stored rows given
// back as they are stay, the repeat with them.
TEST_F(Variables, EditHoldsEachFrequencyOnce) {
  // Numbers the rows as they are generated, so the real parts 1 to 4 tell the two rows at 0.5
  // apart.
  int k = 0;
  Transfer("OLD", "RES-VAR-USER", {90}, {0.0f}, {0.2f, 0.5f, 0.5f, 0.8f},
           [&](float, float, float) { return std::pair(static_cast<float>(++k), 0.0f); });
  Real("WavDir", 90.0f);
  using Rows = std::vector<std::pair<float, float>>;  // frequency, real part
  const Rows stored = {{0.2f, 1}, {0.5f, 2}, {0.5f, 3}, {0.8f, 4}};
  // Mimics a table where the stored rows are still present and new ones are typed below them.
  const auto with = [&](Rows more) {
    more.insert(more.begin(), stored.begin(), stored.end());
    return more;
  };
  // With stored rows at 0.5 twice, a typed 0.5005 removes both, while 0.65 meets no stored row and
  // leaves the repeat alone. 0.65 and 0.6505 are both typed and too close to each other, so that
  // edit is refused.
  const struct {
    const char* name;
    Rows given;
    int ierr;
    Rows after;
    const char* said;  // nullptr: nothing
  } cases[] = {
      {"AsStored", stored, 0, stored, nullptr},
      {"Typed", with({{0.5005f, 9}}), 0, {{0.2f, 1}, {0.5005f, 9}, {0.8f, 4}}, "Row at 0.500 replaced"},
      {"TypedAtANewFrequency",
       with({{0.65f, 9}}),
       0,
       {{0.2f, 1}, {0.5f, 2}, {0.5f, 3}, {0.65f, 9}, {0.8f, 4}},
       nullptr},
      {"OneOfTheRepeatChanged",
       {{0.2f, 1}, {0.5f, 7}, {0.5f, 3}, {0.8f, 4}},
       0,
       {{0.2f, 1}, {0.5f, 7}, {0.8f, 4}},
       "Row at 0.500 replaced"},
      {"AStoredRowTypedAgain", with({{0.2f, 1}}), 0, stored, "Row at 0.200 replaced"},
      {"TypedTwice", with({{0.65f, 9}, {0.6505f, 8}}), 1, stored, "Frequency 0.650 is given twice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> w, re;
    for (const auto& [f, r] : c.given) w.push_back(f), re.push_back(r);
    Reals("Freq", w);
    Reals("RPart", re);
    Reals("IPart", std::vector<float>(w.size(), 0.0f));
    test_stub::ClearCaptured();
    int ierr = 9;
    EDIRVA("OLD", "edited", ierr);
    EXPECT_EQ(ierr, c.ierr);
    // Either message appears exactly when the case expects one.
    EXPECT_EQ(Said("replaced") || Said("given twice"), c.said != nullptr);
    if (c.said) {
      EXPECT_TRUE(Said(c.said));
    }
    const Data d = Get("OLD", 90, 0.0f);
    Rows after;
    for (std::size_t i = 0; i < d.w.size(); ++i) after.emplace_back(d.w[i], d.re[i]);
    EXPECT_EQ(after, c.after);
    // Back to the stored rows of the older version.
    int n = static_cast<int>(stored.size()), st = 0;
    const std::vector<float> sw = {0.2f, 0.5f, 0.5f, 0.8f}, sr = {1, 2, 3, 4}, si(4, 0.0f);
    // Stores the repeat directly, past the checks of the edit, so that each case starts from the
    // same four rows.
    PUTTRF("OLD", 90, 0.0f, n, sw.data(), sr.data(), si.data(), st);
  }
}

// RType is given abbreviated, and each case must be stopped by its own check: the name being taken
// comes first, whatever the type, then the point or the source variables of the kind asked for.
TEST_F(Variables, CreateStepRefusesWhatItCannotBuild) {
  Point("ORIGIN", 0, 0, 0);
  struct Case {
    const char* name;
    const char* rtype;
    const char* said;
  };
  const Case cases[] = {
      {"HEAVE", "First", "Response variable HEAVE    already exist"},
      {"NEW1", "Combined", "Specific point NOWHERE  does not exist"},
      {"NEW2", "First", "Response variable MISSING  does not exist"},
      {"NEW3", "General", "Response variable GHOST    does not exist"},
  };
  Text("PoiNam", "NOWHERE");
  Text("FirNam", "MISSING");
  // The first name exists and the second does not, so the search must go past the first; the
  // message shows it in upper case.
  Texts("GResp", {"heave", "ghost"}, 72);
  Reals("Fact", {1, 1});
  for (const Case& c : cases) {
    Text("Name", c.name);
    Text("Descr", "d");
    Text("RType", c.rtype);
    int st = 0;
    CRERVA(st);
    EXPECT_EQ(st, 1) << c.name;
    EXPECT_TRUE(Said(c.said)) << c.name;
  }
  // A lower-case name in a general combination is found upper-cased.
  Texts("GResp", {"heave", "pitch"}, 72);
  Text("Name", "SUM");
  Text("RType", "General Combination");
  int st = 9;
  CRERVA(st);
  EXPECT_EQ(st, 0);
  // "Fact" still holds {1, 1} from above, so the result is the plain sum.
  Expect("SUM", 0, 0, [](float w) { return Heave(0, 0, w) + Pitch(0, 0, w); });
}

}  // namespace
