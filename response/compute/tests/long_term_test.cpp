// Long-term responses, workability, long-term fatigue and speed reduction.
#include "response/compute/long_term.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "database/access/ds_entries.h"
#include "environment/helpers.h"
#include "numerics/gamma.h"
#include "response/compute/longterm_internal.h"
#include "response/compute/response_spectra.h"
#include "response/compute/spectra.h"
#include "response/compute/tests/compute_fixture.h"
#include "response/store/long_term.h"
#include "response/store/matrices.h"
#include "response/store/workability.h"
#include "runtime/system/failures.h"

namespace {

using resp::test::Pad;

class LongTerm : public resp::test::ComputeDatabase {
 protected:
  void SetUp() override {
    ComputeDatabase::SetUp();
    Function("PMSHAPE", "WAV-SHA-PM", {1});
    body_ = AddBody("SHIP");
    Transfer("HEAVE", "RIGID-MOTION", {0, 90}, {0.0f}, {0.05f, 2.0f},
             [](float, float, float) { return std::pair<float, float>(1.0f, 0.0f); });
    Transfer("HEAVE2", "RIGID-MOTION", {0, 90}, {0.0f}, {0.05f, 2.0f},
             [](float, float, float) { return std::pair<float, float>(0.0f, 2.0f); });
    Transfer("DRIFT", "MEAN-DRIFT-FORCE", {0, 90}, {0.0f}, {0.05f, 2.0f},
             [](float, float, float) { return std::pair<float, float>(1.0f, 0.0f); });
  }
  // Scatter diagram NAME in the common area, assigned to direction DIR.
  void Climate(const std::string& name, float dir, float prb, const std::vector<float>& hs,
               const std::vector<float>& tz, const std::vector<float>& p) {
    Use(1);
    Scatter(name, hs, tz, p, "PMSHAPE");
    Direction(dir, prb, name);
    Use(body_);
  }
  // The significant response per unit Hs of a unit PM spectrum of period TZ
  // for |H| = 1, by the trapezoid on the default grid.
  static double UnitSig(double tz) { return 4 * std::sqrt(UnitMoment(tz, 0)); }
  static double UnitMoment(double tz, int j) {
    std::vector<float> w(201), s(201);
    EFLINS(1.0f, 0.1f, w.data(), 201);
    const double wp = 4.4610615 / tz;
    double m0 = 0;
    for (int i = 0; i < 201; ++i) {
      const double x = w[static_cast<std::size_t>(i)];
      s[static_cast<std::size_t>(i)] = x < 0.1 * wp ? 0.0f
                                                    : static_cast<float>(5.0 / 16.0 * std::pow(wp, 4) / std::pow(x, 5) *
                                                                         std::exp(-1.25 * std::pow(wp / x, 4)));
    }
    for (int i = 0; i < 200; ++i) {
      m0 += (w[i + 1] - w[i]) * (s[i] * std::pow(w[i], j) + s[i + 1] * std::pow(w[i + 1], j)) / 2;
    }
    return m0;
  }
  struct Record {
    std::vector<float> qjf, xdm, par;
    bool found = false;
  };
  static Record Get(const std::string& name, float dir, float fro = 0.0f) {
    Record r;
    r.qjf.resize(10);
    r.xdm.resize(10);
    r.par.resize(9);
    int n = 0, npar = 9, st = 0;
    GETLTR(name, dir, fro, n, r.qjf, r.xdm, npar, r.par.data(), st);
    r.found = st == 0;
    r.qjf.resize(static_cast<std::size_t>(std::max(n, 0)));
    r.xdm.resize(static_cast<std::size_t>(std::max(n, 0)));
    r.par.resize(static_cast<std::size_t>(std::max(npar, 0)));
    return r;
  }
  void Request(const char* type, const char* dirkey, const std::vector<float>& dirs, const char* nameskey,
               const std::vector<std::string>& names, const char* action = "Cre+LTR+Acc", int expect = 0) {
    Text("LTRTyp", type);
    Reals(dirkey, dirs);
    Texts(nameskey, names, 8);
    int st = 9;
    CRELTR(action, st);
    EXPECT_EQ(st, expect) << type;
  }
  static bool Temporary() {
    const int was = Current();
    Use(1);
    const bool any = EFFEXT("FUN.NAM", " ", "L_1_1   ");
    Use(was);
    return any;
  }
  int body_ = 0;
};

TEST_F(LongTerm, OneRayleighSeaStateGivesItsWeibullLineAndLevels) {
  Climate("ONE", 0, 1.0f, {4.0f}, {8.0f}, {1.0f});
  Request("Response Variable", "WavDi1", {0}, "ResNam", {"HEAVE"});
  EXPECT_FALSE(Temporary());
  const double a = UnitSig(8.0) * 4.0 / (2 * std::sqrt(2.0));  // L = 1, F2 = L
  const Record r = Get("HEAVE", 0);
  ASSERT_TRUE(r.found);
  ASSERT_EQ(r.par.size(), 9u);
  EXPECT_EQ(r.par[0], 1.0f);
  EXPECT_EQ(r.par[1], 1.0f);
  EXPECT_NEAR(r.par[4], a, 1e-3 * a);
  EXPECT_NEAR(r.par[5], 2.0f, 1e-3);
  EXPECT_EQ(r.qjf, (std::vector<float>{2, 4, 6, 8, 10}));
  for (std::size_t i = 0; i < r.qjf.size(); ++i) {
    const double level = a * std::sqrt(r.qjf[i] * std::log(10.0));
    EXPECT_NEAR(r.xdm[i], level, 2e-3 * level) << r.qjf[i];
  }
  // The control record and the all-direction record.
  std::string typ(16, ' '), txt(216, ' ');
  int st = 0;
  LTCACC("GET", "HEAVE", FText(typ), FText(txt), st);
  EXPECT_EQ(typ, Pad("RESPONSE", 16));
  EXPECT_EQ(txt.substr(0, 72), Pad("Long term response for: HEAVE    using long crested sea", 72));
  EXPECT_TRUE(Get("HEAVE", 361).found);

  // The direct route on the same case agrees with the fit within 1 %.
  Request("No Weibull-fit", "WavDi1NW", {0}, "ResNamNW", {"HEAVE2"});
  const Record d = Get("HEAVE2", 0);
  ASSERT_TRUE(d.found);
  EXPECT_EQ(d.qjf, (std::vector<float>{2, 4, 6, 8, 10, 1, 5, 10, 50, 100}));
  EXPECT_EQ(d.par[5], 5.0f);
  for (std::size_t i = 0; i < 5; ++i) {
    const double level = 2 * a * std::sqrt(d.qjf[i] * std::log(10.0));
    EXPECT_NEAR(d.xdm[i], level, 0.01 * level) << d.qjf[i];
  }
  // A return period of R years is the exponent log10(R years / mean period).
  const double tz = d.par[3], n = std::log10(100 * 3.1536e7 / tz);
  EXPECT_NEAR(d.xdm[9], 2 * a * std::sqrt(n * std::log(10.0)), 0.01 * 2 * a * std::sqrt(n * std::log(10.0)));
}

TEST_F(LongTerm, AllDirectionRecordOnlyWhenTheProbabilitiesSumToOne) {
  struct Case {
    float p2;
    bool all;
  };
  int k = 0;
  for (const Case& c : {Case{0.4995f, true}, Case{0.498f, false}}) {
    ++k;
    Climate("A" + std::to_string(k), 0, 0.5f, {2.0f}, {7.0f}, {1.0f});
    Climate("B" + std::to_string(k), 90, c.p2, {3.0f}, {9.0f}, {1.0f});
    const std::string name = "HEAVE";
    Request("Response Variable", "WavDi1", {0, 90}, "ResNam", {name}, k == 1 ? "Cre+LTR+Acc" : "Cha+LTR+Acc");
    EXPECT_EQ(Get(name, 361).found, c.all) << c.p2;
    EXPECT_TRUE(Get(name, 90).found);
  }
  EXPECT_TRUE(Said("Sum of wave direction probabilities is"));
}

TEST_F(LongTerm, RefusalsAndDriftForcesStoreNothing) {
  Climate("ONE", 0, 1.0f, {4.0f}, {8.0f}, {1.0f});
  Request("Response Variable", "WavDi1", {0}, "ResNam", {"DRIFT"});
  EXPECT_TRUE(Said("Cannot create long term response for drift forces"));
  EXPECT_FALSE(EFFEXT("LTC.NAM", " ", "DRIFT   "));
  Request("Response Variable", "WavDi1", {0}, "ResNam", {"HEAVE"}, "Cha+LTR+Acc", 1);
  EXPECT_TRUE(Said("Long term response does not exist for HEAVE"));
  // A function of a temporary spectrum's name is a user's: refused, kept.
  Use(1);
  Function("L_1_1", "WAV-SPC-USER", {3});
  Use(body_);
  Request("Response Variable", "WavDi1", {0}, "ResNam", {"HEAVE"}, "Cre+LTR+Acc", 1);
  EXPECT_TRUE(Said("A function named L_1_1    exists"));
  Use(1);
  EXPECT_EQ(GetFunction("L_1_1").type, Pad("WAV-SPC-USER", 16));
  Use(body_);
  EXPECT_FALSE(EFFEXT("LTC.NAM", " ", "HEAVE   "));
  std::vector<float> many(36);
  for (int i = 0; i < 36; ++i) many[static_cast<std::size_t>(i)] = static_cast<float>(i);
  Request("Response Variable", "WavDi1", many, "ResNam", {"HEAVE"}, "Cre+LTR+Acc", 1);
  EXPECT_TRUE(Said("At most 35 wave directions can be selected"));
}

TEST_F(LongTerm, SlammingOfOneSeaStateIsItsShiftedExponential) {
  Climate("ONE", 0, 1.0f, {4.0f}, {8.0f}, {1.0f});
  // Heave 0.5 everywhere: at the keel point (0, 0, -2) the relative motion
  // is -0.5 and the relative velocity -0.5 i w.
  Transfer("HEAVE", "RIGID-MOTION", {0, 90}, {0.0f}, {0.05f, 2.0f},
           [](float, float, float) { return std::pair<float, float>(0.5f, 0.0f); });
  Use(1);
  float p[3] = {0, 0, -2};
  int st = 0;
  PUTSPP(1, "KEEL", "keel", p, st);
  Use(body_);
  Text("LTRTyp", "Slamming");
  Reals("WavDi2", {0});
  Text("PoiNam", "KEEL");
  const float slam = 1.5f, thres = 0.4f, g = 9.81f, l = 1.0f;
  Real("Slam", slam);
  Real("Thres", thres);
  st = 9;
  CRELTR("Cre+LTR+Acc", st);
  EXPECT_EQ(st, 0);
  EXPECT_FALSE(Temporary());
  EXPECT_FALSE(EFFEXT("TRC.NAM", " ", "SLAM__RM"));
  EXPECT_FALSE(EFFEXT("TRC.NAM", " ", "SLAM__RV"));
  const double m0 = UnitMoment(8.0, 0), m2 = UnitMoment(8.0, 2), r22 = 2 * std::sqrt(2.0);
  const double a = 2 * std::sqrt(m0) * 4.0 / (l * r22);                            // relative motion, F = 1
  const double av = 2 * std::sqrt(m2) * (l / std::sqrt(g * l)) * 4.0 / (l * r22);  // relative velocity
  const double pstar = thres * thres * 2 * slam * l * g, pscale = av * av * 2 * slam * l * g;
  const double e = std::pow(thres / av, 2) + std::pow(2.0 / l / a, 2);
  const double ts = 2 * M_PI * std::sqrt(m0 / m2) / std::exp(-e);
  const Record r = Get("KEEL", 0);
  ASSERT_TRUE(r.found);
  EXPECT_NEAR(r.par[0], g * 10000, 1e-2);
  EXPECT_NEAR(r.par[3], ts, 1e-3 * ts);
  EXPECT_NEAR(r.par[4], g * 10000 * pscale, 2e-3 * g * 10000 * pscale);
  EXPECT_NEAR(r.par[5], pstar, 1e-4 * pstar);
  EXPECT_NEAR(r.par[6], 1.0f, 2e-3);
  EXPECT_EQ(r.par[8], 2.0f);
  std::string typ(16, ' '), txt(216, ' ');
  LTCACC("GET", "KEEL", FText(typ), FText(txt), st);
  EXPECT_EQ(typ, Pad("SLAMMING", 16));
  // A variable of a temporary name is the user's: the request is refused.
  Transfer("SLAM__RV", "RES-VAR-USER", {0}, {0.0f}, {0.5f},
           [](float, float, float) { return std::pair<float, float>(1, 1); });
  CRELTR("Cha+LTR+Acc", st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(ComputeDatabase::Get("SLAM__RV", 0, 0).w.size(), 1u);
  EXPECT_TRUE(Get("KEEL", 0).found);
}

TEST_F(LongTerm, ParametricModelGivesItsClassCellsAndPairs) {
  // One visual period; 10 Hs classes up to 15, 8 Tz classes.
  const std::vector<float> par = {1, 1, 1, 1, 10, 8, 1, 3, 15, 1, 1, 1.0f / 15, 1, 1, 0.1f, 8, 1, 0, 2, 1};
  Use(1);
  Scatter("NORD", {}, {}, {}, "PMSHAPE", "NONE", "NORDENSTROM", par);
  Direction(0, 1.0f, "NORD");
  Use(body_);
  std::vector<char> sta(8);
  float spar3 = 0;
  const float dir = 0;
  int ierr = 9;
  ENVDIR(1, 1, &dir, 0.01f, 9.81f, 1.0f, sta.data(), &spar3, ierr);
  EXPECT_EQ(ierr, 0);
  const auto& d = resp::compute::Work().dirs.at(0);
  EXPECT_EQ(d.ksea, 1);
  EXPECT_EQ(d.hs.size(), 80u);
  EXPECT_EQ(d.pair_tz.size(), 8u);
  EXPECT_TRUE(std::is_sorted(d.pair_tz.begin(), d.pair_tz.end()));
  EXPECT_NEAR(d.hs[0], 0.75f, 1e-6);
  double sum = 0;
  for (int s = 1; s <= 80; ++s) {
    const float p = PRSEAS(1, s);
    EXPECT_GE(p, 0.0f);
    sum += p;
  }
  EXPECT_LE(sum, 1.0 + 1e-6) << sum;
  EXPECT_GT(sum, 0.5) << sum;
  resp::compute::EndRequest();
  EXPECT_FALSE(Temporary());
  // A workability analysis takes scatter diagrams only.
  ENVDIR(2, 1, &dir, 0.01f, 9.81f, 1.0f, sta.data(), &spar3, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(Said("model. It cannot be used in a workability analysis"));
}

TEST_F(LongTerm, WorkabilityCountsTheCellsWithinTheAllowableLevel) {
  Climate("TWO", 0, 0.0f, {1.0f, 3.0f}, {8.0f, 8.0f}, {0.5f, 0.3f});
  // The significant response of the pair's unit spectrum, as the analysis
  // forms it.
  Text("Name", "P8");
  Text("Descr", "pair");
  Real("PHs", 1);
  Real("PTz", 8);
  int st0 = 0;
  CREPM(3, st0);
  float tzsea = 0, tz = 0, sig = 0;
  STRDIR("HEAVE", 0, 0, 0, nullptr, "P8", "NONE", nullptr, 0, tzsea, tz, sig, st0);
  ASSERT_EQ(st0, 0);
  struct Case {
    std::vector<std::string> resp;
    std::vector<float> allow;
    std::vector<float> w;  // per variable, then the combination
  };
  const Case cases[] = {
      {{"HEAVE"}, {sig}, {0.5f}},
      {{"heave", "HEAVE2"}, {3 * sig, 2 * sig}, {0.8f, 0.5f, 0.5f}},
  };
  int k = 0;
  for (const Case& c : cases) {
    const std::string name = "WA" + std::to_string(++k);
    Text("Name", name);
    Text("Descr", "workability");
    Texts("Resp", c.resp, 72);
    Reals("Allow", c.allow);
    Reals("WavDir", {0});
    int st = 9;
    CREWOR("Cre+WOR+Acc", st);
    EXPECT_EQ(st, 0) << name;
    std::vector<char> names(10 * 8);
    int n = 10;
    WACRVL(name, n, names.data(), 8, st);
    ASSERT_EQ(static_cast<std::size_t>(n), c.w.size()) << name;
    for (int i = 0; i < n; ++i) {
      float rms = 0, w = 0;
      int one = 1;
      GETWAD(name, std::string(names.data() + 8 * i, 8), rms, one, &w, st);
      EXPECT_NEAR(w, c.w[static_cast<std::size_t>(i)], 1e-6) << name << " " << i;
    }
    if (n > 2) {
      EXPECT_EQ(std::string(names.data() + 16, 8), Pad("WAA_COMB", 8));
    }
  }
  EXPECT_FALSE(Temporary());
}

class Fatigue : public LongTerm {
 protected:
  // An S-N curve of the common area.
  void Curve(const std::string& name, const std::vector<float>& par, const std::string& o1, const std::string& o2) {
    Use(1);
    auto id = [](const char* f) {
      int t = 0, k = 0, fl = 0, st = 0;
      DSNAME(Pad(f, 16), t, fl, k, st);
      return std::pair{t, fl};
    };
    const auto nam = id("SNC.NAM"), opt = id("SNC.OPT"), parf = id("SNC.PAR");
    int a = -1, ierr = 0;
    DSRECN(nam.first, a, ierr);
    std::string n8 = Pad(name, 8), opts = Pad(o1, 72) + Pad(o2, 72);
    int nc = 8, used = 2;
    DSCVA1(JPUT, nam.first, a, nam.second, FText(n8), nc);
    nc = 72;
    DSCAR1(JPUT, nam.first, a, opt.second, opts.data(), 72, 2, used, nc);
    std::vector<float> p(par);
    int np = 10;
    DSRAR1(JPUT, nam.first, a, parf.second, p.data(), 10, np);
    Use(body_);
  }
  struct Cells {
    std::vector<float> pdm;
    float sdm = 0;
  };
  float Total(const std::string& name) {
    std::string txt(72, ' '), snc(8, ' ');
    float tdm[4] = {0, 0, 0, 0};
    int n = 4, st = 0;
    FACACC("GET", name, FText(txt), FText(snc), n, tdm, st);
    return tdm[0];
  }
};

TEST_F(Fatigue, DamageInClosedFormOverTheTailOptions) {
  const float par[10] = {3.0f, 50.0f, 7.0f, 12.0f, 5.0f, 0.0f, 0.0f, 15.0f, 0.0f, 0.0f};
  const float x = 20.0f, n = 0.1f;
  const double k0 = std::pow(x, 3.0) / 1e12, k1 = std::pow(x, 5.0) / 1e15, z = std::pow(50.0 / x, 2.0);
  struct Case {
    const char* o1;
    const char* o2;
    double damage;
    int ierr;
  };
  const Case cases[] = {
      {"Aligned with first", "Aligned with second", n * k0 * DGAMIC(2.5, 0), 0},
      {"Horisontal tail", "Aligned with first", n * k0 * DGAMIC(2.5, z), 0},
      {"Aligned with first", "Default tail", n * (k0 * DGAMIC(2.5, z) + k1 * (DGAMIC(3.5, 0) - DGAMIC(3.5, z))), 0},
      {"Arbitrary tail", "Aligned with second", n * (k0 * DGAMIC(2.5, z) + k1 * (DGAMIC(3.5, 0) - DGAMIC(3.5, z))), 0},
      {"Default tail", "Horisontal tail", 0.0, 1},
  };
  for (const Case& c : cases) {
    const std::string opt = Pad(c.o1, 20) + Pad(c.o2, 20);
    float d = -1;
    int ierr = 9;
    DAMGAM(x, 2.0f, n, par, opt.data(), 20, d, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.o1;
    EXPECT_NEAR(d, c.damage, 1e-6 * c.damage) << c.o1 << " / " << c.o2;
  }
  // A lower slope of 40 whose segment starts at the Rayleigh scale: its
  // share Gamma(21) - Gamma(21, 1) is 0.0176 of Gamma(21) = 2.4E18, whose
  // doubles differ by 512. The value: the incomplete gamma functions' series
  // at 90 digits.
  {
    const float lower40[10] = {3.0f, 50.0f, 7.0f, 12.0f, 40.0f, 0.0f, 0.0f, 74.8618927f, 0.0f, 0.0f};
    const std::string opt = Pad("Arbitrary tail", 20) + Pad("Aligned with second", 20);
    float d = -1;
    int ierr = 9;
    DAMGAM(50.0f, 2.0f, n, lower40, opt.data(), 20, d, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_NEAR(d, 1.433941440341e-08, 1e-6 * 1.433941440341e-08);
  }
  // A slope the gamma functions cannot evaluate (3000 typed for 3.000, the
  // range at the knee 37.4 times the scale) forms no damage and says why;
  // the program goes on.
  const float steep[10] = {3000.0f, 37.4f, 7.0f, 9.906f, 0, 0, 0, 0, 0, 0};
  const std::string opt = Pad("Horisontal tail", 20) + Pad("Aligned with first", 20);
  float d = -1;
  int ierr = 0;
  std::string report;
  DAMGAM(1.0f, 2.0f, n, steep, opt.data(), 20, d, ierr, &report);
  EXPECT_EQ(ierr, 2);
  EXPECT_EQ(d, 0.0f);
  EXPECT_EQ(report, "D9LGIT  NO CONVERGENCE IN 200 TERMS OF CONTINUED FRACTION");
}

TEST_F(Fatigue, DamageGrowsWithHsToTheSlopeAndWeighsDirections) {
  Climate("TWO", 0, 0.25f, {1.0f, 2.0f}, {8.0f, 8.0f}, {0.6f, 0.4f});
  Curve("ONESLOPE", {3.0f, 1.0f, 7.0f, 12.0f, 0, 0, 0, 0, 0, 0}, "Aligned with first", "Aligned with first");
  Reals("WavDi1", {0});
  Texts("ResNam", {"HEAVE"}, 8);
  Text("SncD", "ONESLOPE");
  int st = 9;
  CRELTF("Cre+LTF+Acc", st);
  EXPECT_EQ(st, 0);
  // Per cell N X^m0 / A0 Gamma(1 + m0 / 2) with X = sig Hs / sqrt(2) and N
  // the inverse of the response period; the direction weighs the sum.
  const double sig = UnitSig(8.0), x1 = sig * std::sqrt(2.0) * 0.5;
  const double t = 2 * M_PI * std::sqrt(UnitMoment(8.0, 0) / UnitMoment(8.0, 2));
  const double d1 = std::pow(x1, 3) / 1e12 * DGAMIC(2.5, 0), d2 = std::pow(2 * x1, 3) / 1e12 * DGAMIC(2.5, 0);
  const double tdm = 0.25 * (0.6 * d1 + 0.4 * d2) / t;
  EXPECT_NEAR(Total("HEAVE"), tdm, 2e-3 * tdm);
  EXPECT_FALSE(Temporary());
  // Below "TOLERANCE TZ" a sea state has no cycles.
  DACHRC("TOLERANCE TZ", 100.0f);
  CRELTF("Cha+LTF+Acc", st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(Total("HEAVE"), 0.0f);
  // A curve without an aligned tail is refused before any sea state.
  Curve("NOTAIL", {3.0f, 1.0f, 7.0f, 12.0f, 0, 0, 0, 0, 0, 0}, "Default tail", "Default tail");
  Text("SncD", "NOTAIL");
  CRELTF("Cha+LTF+Acc", st);
  EXPECT_EQ(st, 1);
  EXPECT_TRUE(Said("has no tail aligned with a segment"));
  // A damage beyond a single is refused and leaves no record that would
  // show none.
  Curve("STEEP", {300.0f, 1e-30f, 7.0f, 12.0f, 0, 0, 0, 0, 0, 0}, "Aligned with first", "Aligned with first");
  Text("SncD", "STEEP");
  Texts("ResNam", {"HEAVE2"}, 8);
  CRELTF("Cre+LTF+Acc", st);
  EXPECT_EQ(st, 1);
  EXPECT_TRUE(Said("overflows in direction"));
  EXPECT_FALSE(EFFEXT("FAC.NAM", " ", Pad("HEAVE2", 8)));
}

class Speed : public Fatigue {
 protected:
  void SetUp() override {
    Fatigue::SetUp();
    Text("Descr", "curve");
    Reals("UHs", {2, 4, 6});
    Reals("UFro", {0.25f, 0.2f, 0.1f});
    int st = 9;
    CRESPR("SLOW", "slows down", st);
    EXPECT_EQ(st, 0);
    Use(1);
    float dirs[1] = {30.0f};
    int n = 1;
    SPCACC("PUT", "SLOW", n, dirs, st);
    Use(body_);
  }
};

TEST_F(Speed, ReducedFroudeNumbersBracketTheTransferFunctions) {
  struct Case {
    float dir, hs;
    std::vector<float> fro;
    float f1, f2, w;
    int iflag;
  };
  const Case cases[] = {
      {30, 1.5f, {0, 0.1f, 0.2f, 0.3f}, 0.2f, 0.3f, 0.5f, 0},
      {30, 3.0f, {0, 0.1f, 0.2f, 0.3f}, 0.2f, 0.3f, 0.25f, 0},
      {30, 5.0f, {0, 0.1f, 0.2f, 0.3f}, 0.1f, 0.2f, 0.5f, 0},
      {30, 7.0f, {0, 0.1f, 0.2f, 0.3f}, 0, 0, 0, 1},
      {30, 3.0f, {0.15f}, 0.15f, 0.15f, 0, 0},
      {30, 3.0f, {0, 0.1f}, 0.1f, 0.1f, 0, 0},
      {45, 3.0f, {0, 0.1f}, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    float f1 = -1, f2 = -1, w = -1;
    int iflag = -1, ierr = 9;
    SPDDIR(c.dir, c.hs, c.fro.data(), static_cast<int>(c.fro.size()), f1, f2, w, iflag, ierr);
    EXPECT_EQ(iflag, c.iflag) << c.hs;
    EXPECT_FLOAT_EQ(f1, c.f1) << c.hs;
    EXPECT_FLOAT_EQ(f2, c.f2) << c.hs;
    EXPECT_NEAR(w, c.w, 1e-5) << c.hs;
  }
  DACHRC("TOLER DIR DEG", 1.0f);
  float f1 = 0, f2 = 0, w = 0;
  int iflag = 0, ierr = 0;
  const float fro[2] = {0.0f, 0.3f};
  SPDDIR(30.5f, 3.0f, fro, 2, f1, f2, w, iflag, ierr);
  EXPECT_EQ(iflag, 0);
  EXPECT_NEAR(w, 0.75f, 1e-5);
  // Curves that cannot be looked up are refused.
  for (const std::vector<float>& hs : {std::vector<float>{2, 4}, std::vector<float>{4, 2, 6}}) {
    Reals("UHs", hs);
    int st = 0;
    CRESPR("BAD", "bad", st);
    EXPECT_EQ(st, 1);
  }
}

// With speed reduction on, the long-term response and the long-term fatigue
// of directions of which none has a curve would only be zeros: they are
// refused, counted as refused (the command, which stored nothing, fails,
// so that it is not journaled), and a result stored before stays. Once one selected direction
// has a curve, each direction with one gives what it gives without speed
// reduction (a transfer function of one Froude number) and the others
// contribute nothing.
TEST_F(Speed, LongTermResultsNeedACurveOnASelectedDirection) {
  Climate("C0", 0, 0.5f, {2.0f, 4.0f}, {7.0f, 9.0f}, {0.6f, 0.4f});
  Climate("C90", 90, 0.5f, {2.0f, 4.0f}, {7.0f, 9.0f}, {0.6f, 0.4f});
  Curve("ONESLOPE", {3.0f, 1.0f, 7.0f, 12.0f, 0, 0, 0, 0, 0, 0}, "Aligned with first", "Aligned with first");
  Text("SncD", "ONESLOPE");
  auto speed = [](int on) {
    int st = 0;
    DACHIA("SPEED_REDUCT", 1, &on, 1, st);
  };
  struct Case {
    const char* what;
    const char* type;  // long-term route, or nullptr: the fatigue
    const char* dirkey;
    const char* nameskey;
    std::string name;
  };
  const Case cases[] = {{"Weibull fit", "Response Variable", "WavDi1", "ResNam", "HEAVE"},
                        {"no fit", "No Weibull-fit", "WavDi1NW", "ResNamNW", "HEAVE2"},
                        {"fatigue", nullptr, "WavDi1", "ResNam", "HEAVE"}};
  auto run = [&](const Case& c, const char* action, const std::string& name, int expected = 0) {
    Reals(c.dirkey, {0, 90});
    Texts(c.nameskey, {name}, 8);
    int st = 9;
    if (c.type != nullptr) {
      Text("LTRTyp", c.type);
      CRELTR(action, st);
    } else {
      CRELTF(action, st);
    }
    EXPECT_EQ(st, expected) << c.what << " " << action;
  };
  // What the stored result shows: the levels of each direction and of all,
  // or the damage of each direction and the total.
  auto result = [&](const Case& c, const std::string& name) {
    std::vector<float> v;
    if (c.type != nullptr) {
      for (float d : {0.0f, 90.0f, 361.0f}) {
        const Record r = Get(name, d);
        v.insert(v.end(), r.xdm.begin(), r.xdm.end());
      }
      return v;
    }
    if (!EFFEXT("FAC.NAM", " ", Pad(name, 8))) return v;
    v.push_back(Total(name));
    return v;
  };
  std::map<std::string, std::vector<float>> off;
  for (const Case& c : cases) {
    const std::string& name = c.name;
    speed(0);
    run(c, "Cre+Acc", name);
    off[c.what] = result(c, name);
    ASSERT_FALSE(off[c.what].empty()) << c.what;
    speed(1);
    const int refused = rt::FailureCount();
    test_stub::ClearCaptured();
    run(c, "Cha+Acc", name, 1);
    EXPECT_EQ(rt::FailureCount(), refused + 1) << c.what;
    EXPECT_TRUE(Said("Speed reduction is on and no speed-reduction curve is assigned to any of the")) << c.what;
    EXPECT_TRUE(Said("selected wave directions: no long-term result is formed for " + name)) << c.what;
    EXPECT_EQ(result(c, name), off[c.what]) << c.what;
    // A new result is not stored either.
    run(c, "Cre+Acc", "HEAVE3", 1);
    EXPECT_TRUE(result(c, "HEAVE3").empty()) << c.what;
    EXPECT_EQ(rt::FailureCount(), refused + 2) << c.what;
  }
  // The curve on 90 degrees, none on 0.
  Use(1);
  float ninety[1] = {90.0f};
  int n = 1, st = 0;
  SPCACC("PUT", "SLOW", n, ninety, st);
  Use(body_);
  for (const Case& c : cases) {
    const std::string& name = c.name;
    const int refused = rt::FailureCount();
    run(c, "Cha+Acc", name);
    EXPECT_EQ(rt::FailureCount(), refused) << c.what;
    const std::vector<float> on = result(c, name), was = off[c.what];
    ASSERT_EQ(on.size(), was.size()) << c.what;
    if (c.type == nullptr) {
      // Two directions of equal damage, one of them contributing.
      EXPECT_NEAR(on[0], was[0] / 2, 1e-3 * was[0]) << c.what;
      continue;
    }
    const std::size_t k = on.size() / 3;
    for (std::size_t i = 0; i < k; ++i) {
      EXPECT_EQ(on[i], 0.0f) << c.what << " " << i;
      EXPECT_NEAR(on[k + i], was[k + i], 2e-3 * was[k + i]) << c.what << " " << i;
      EXPECT_GT(on[k + i], 0.0f) << c.what << " " << i;
    }
  }
}
}  // namespace
