// The element check on a fixture results file against an independent
// computation.
#include "fatigue/engine/check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/engine/extrapolation.h"
#include "fatigue/engine/fits.h"
#include "fatigue/engine/hotspots.h"
#include "fatigue/engine/locate.h"
#include "fatigue/engine/longterm.h"
#include "fatigue/engine/moments.h"
#include "fatigue/engine/natural.h"
#include "fatigue/engine/run.h"
#include "fatigue/engine/stresses.h"
#include "fatigue/engine/tests/engine_fixture.h"
#include "fatigue/engine/tests/engine_run.h"
#include "fatigue/engine/tests/engine_tables.h"
#include "fatigue/engine/work_arrays.h"
#include "interface_files/geometry/geocon.h"
#include "numerics/gamma.h"
#include "runtime/system/units.h"
#include "testing/message_capture.h"

namespace {

using engine_test::kDirs;
using engine_test::kFreq;
using engine_test::kSeas;

// The principal stresses of a symmetric tensor in descending order and
// their unit directions (columns of V), by cyclic Jacobi rotations.
void Principals(std::array<double, 6> t, double* val, double v[3][3]) {
  double a[3][3] = {{t[0], t[3], t[4]}, {t[3], t[1], t[5]}, {t[4], t[5], t[2]}};
  double e[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int sweep = 0; sweep < 30; ++sweep)
    for (int p = 0; p < 2; ++p)
      for (int q = p + 1; q < 3; ++q) {
        if (std::abs(a[p][q]) < 1e-300) continue;
        const double th = (a[q][q] - a[p][p]) / (2 * a[p][q]);
        const double tt = (th >= 0 ? 1 : -1) / (std::abs(th) + std::sqrt(th * th + 1));
        const double c = 1 / std::sqrt(tt * tt + 1), s = tt * c;
        for (int k = 0; k < 3; ++k) {
          const double kp = a[k][p], kq = a[k][q];
          a[k][p] = c * kp - s * kq, a[k][q] = s * kp + c * kq;
          const double ep = e[k][p], eq = e[k][q];
          e[k][p] = c * ep - s * eq, e[k][q] = s * ep + c * eq;
        }
        for (int k = 0; k < 3; ++k) {
          const double pk = a[p][k], qk = a[q][k];
          a[p][k] = c * pk - s * qk, a[q][k] = s * pk + c * qk;
        }
      }
  int order[3] = {0, 1, 2};
  std::sort(order, order + 3, [&](int x, int y) { return a[x][x] > a[y][y]; });
  for (int k = 0; k < 3; ++k) {
    val[k] = a[order[k]][order[k]];
    for (int r = 0; r < 3; ++r) v[r][k] = e[r][order[k]];
  }
}

// The largest principal stress of a symmetric tensor.
double LargestPrincipal(const std::array<double, 6>& t) {
  double val[3], v[3][3];
  Principals(t, val, v);
  return val[0];
}

// The response amplitude of point P of element E in case C: the largest
// |P1| over the phase angle, sampled every 0.2 degrees.
double Amplitude(int c, int e, int p) {
  double best = 0;
  for (int i = 0; i < 1800; ++i) {
    const double phi = 2 * M_PI * i / 1800;
    std::array<double, 6> t;
    for (int k = 1; k <= 6; ++k)
      t[k - 1] = static_cast<float>(engine_test::StressValue(c, e, p, k, 0)) * std::cos(phi) -
                 static_cast<float>(engine_test::StressValue(c, e, p, k, 1)) * std::sin(phi);
    best = std::max(best, std::abs(LargestPrincipal(t)));
  }
  return best;
}

using engine_test::StartRun;
using engine_test::Wave;

class ElementCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset();
    test_stub::ClearCaptured();
    kin_.emplace(engine_test::EngineModel({.cases = kFreq * kDirs, .statics = true, .transformation = true}));
    ASSERT_TRUE(kin_->ok);
    int ierr = 0;
    engine_test::OpenCheckSettings(20, dir_.file("CHECK.MOD"), 0, ierr);
    ASSERT_EQ(ierr, 0);
  }
  void TearDown() override {
    kin_.reset();
    Reset();
  }
  static void Reset() {
    sf::ResetCheckForTests();
    sf::ResetStressesForTests();
    sf::ResetExtrapolationForTests();
    sf::ResetWorkArraysForTests();
    sf::ResetRunParametersForTests();
    db::ResetForTests();
    db::access::ResetForTests();
    db::settings::ResetForTests();
    rt::CloseUnit(20, false);
  }
  vtest::TempDir dir_{"check"};
  std::optional<engine_test::Kin> kin_;
};

TEST_F(ElementCheck, MatchesAnIndependentComputation) {
  Wave wave;
  sf::WorkArrays& w = sf::Work();
  ASSERT_TRUE(StartRun(wave, 8));
  sf::Check().arrange.equal_factors = true;
  const float k1[10] = {3, 0, 0, 12, 0, 0, 0, 0, 0, 0};
  std::vector<float> par, thick(8, 1.0f);
  for (int p = 0; p < 8; ++p) par.insert(par.end(), k1, k1 + 10);
  const float scf[3] = {1, 1, 1};
  for (int elem : {2, 4}) {
    sf::Check().element_ref = elem;
    const int type = elem == 2 ? 28 : 21;
    int face = 0, ident[8], worst_sea = 0, worst_pos = 0, st = 9;
    float worst = 0, worst_cycles = 0, vtf[8];
    SFSTOM(type, "K1      ", par.data(), thick.data(), scf, face, ident, vtf, worst, worst_cycles, worst_sea, worst_pos,
           st);
    ASSERT_EQ(st, 0) << elem << " " << ::testing::PrintToString(test_stub::CapturedLines());
    EXPECT_EQ(face, elem == 2 ? 2 : 1);
    // The independent computation.
    const double t = 20 * 3.1536e7;
    double best = 0, best_n = 0;
    int best_s = 0, best_p = 0;
    for (int p = 1; p <= 8; ++p) {
      EXPECT_EQ(ident[p - 1], p);
      double moments[2][kDirs][4] = {};
      for (int d = 1; d <= kDirs; ++d) {
        std::vector<double> h(kFreq);
        for (int f = 1; f <= kFreq; ++f) h[f - 1] = Amplitude((d - 1) * kFreq + f, elem, p);
        for (int f = 1; f <= kFreq; ++f) EXPECT_NEAR(w.spm(f, d, p), h[f - 1], 1e-3 * h[f - 1]);
        for (int c = 1; c <= 2; ++c) {
          // Trapezoids of |H|^2 S w^m over the grid, |H| linear between
          // the frequencies.
          auto integrand = [&](double x, int m) {
            const double pos = (x - 0.3) / 0.1;
            const int i = std::min(kFreq - 2, static_cast<int>(pos));
            const double hx = h[i] + (h[i + 1] - h[i]) * (pos - i);
            return hx * hx * wave.S(c, x) * std::pow(x, m);
          };
          for (int mi = 0; mi < 4; ++mi) {
            const int m = mi == 3 ? 4 : mi;
            double sum = 0;
            for (int g = 0; g < 200; ++g) {
              const double a = wave.grid[g], b = wave.grid[g + 1];
              sum += (b - a) * (integrand(a, m) + integrand(b, m)) / 2;
            }
            moments[c - 1][d - 1][mi] = sum;
          }
        }
      }
      double dsum = 0, nsum = 0, top = 0;
      int top_s = 0;
      for (int s = 1; s <= kSeas; ++s) {
        const double h2 = wave.hs[s - 1] * wave.hs[s - 1];
        const double* m = moments[wave.cls[s - 1] - 1][wave.dir[s - 1] - 1];
        const double m0 = h2 * m[0], m2 = h2 * m[2];
        EXPECT_NEAR(w.m0(s, p), m0, 3e-3 * m0) << elem << " " << p << " " << s;
        EXPECT_NEAR(w.m4(s, p), h2 * m[3], 3e-3 * h2 * m[3]);
        const double prob = wave.sp[s - 1];
        const double tz = 2 * M_PI * std::sqrt(m0 / m2);
        const double n = t / tz * prob;
        const double r = 2 * std::sqrt(2 * m0);
        const double dmg = std::sqrt(m2 / m0) / (2 * M_PI) * t * DGAMMA(2.5) * r * r * r / 1e12 * prob;
        EXPECT_NEAR(w.sea_damage(s, p), dmg, 5e-3 * dmg);
        EXPECT_NEAR(w.sea_cycles(s, p), n, 2e-3 * n);
        const double smax = std::sqrt(2 * m0 * std::log(n));
        if (smax >= top) top = smax, top_s = s;
        dsum += dmg, nsum += n;
        if (dmg > best) best = dmg, best_n = n, best_s = s, best_p = p;
      }
      EXPECT_NEAR(w.smax(kDirs + 1, p), top, 2e-3 * top);
      EXPECT_EQ(w.smax_sea(kDirs + 1, p), top_s);
      EXPECT_NEAR(w.total_damage[p - 1], dsum, 5e-3 * dsum);
      EXPECT_NEAR(w.total_cycles[p - 1], nsum, 2e-3 * nsum);
    }
    EXPECT_EQ(worst_sea, best_s);
    EXPECT_EQ(worst_pos, best_p);
    EXPECT_NEAR(worst, best, 5e-3 * best);
    EXPECT_NEAR(worst_cycles, best_n, 2e-3 * best_n);
  }
}

TEST_F(ElementCheck, UnsetCaseAccessIsReported) {
  Wave wave;
  sf::Wave() = wave.v;
  sf::WorkArrays& w = sf::Work();
  w.NOMG = kFreq, w.NGRID = 201, w.NDIR = kDirs, w.NDIRP = kDirs, w.NSEA = kSeas, w.NTSP = 2, w.NPOS = 8;
  for (int g : {1, 2, 4, 5}) ASSERT_TRUE(sf::AllocateGroup(w, g, 1));
  const float par[80] = {}, thick[8] = {1, 1, 1, 1, 1, 1, 1, 1}, scf[3] = {1, 1, 1};
  int face = 0, ident[8], ws = 0, wp = 0, st = 0;
  float worst = 0, wc = 0, vtf[8];
  SFSTOM(21, "K1", par, thick, scf, face, ident, vtf, worst, wc, ws, wp, st);
  EXPECT_EQ(st, 1);
  EXPECT_TRUE(test_stub::Captured("SFGRES not built yet"));
}

}  // namespace

namespace {

// One direction, one sea state of probability 1 with m0 = 100, m2 = 1 at
// every point: amplitudes Rayleigh distributed, Q(S) = exp(-S^2 / 200).
void OneSeaState(Wave& wave, float probability) {
  wave.prob = {1, 0};
  wave.sp = {probability, 0, 0};
  wave.v.NSEA = 1;
  wave.v.dir_probability = wave.prob.data();
  wave.v.sea_probability = wave.sp.data();
  sf::Wave() = wave.v;
  sf::WorkArrays& w = sf::Work();
  w.NSEA = 1, w.NDIRP = 2, w.NPOS = 2;
  ASSERT_TRUE(sf::AllocateGroup(w, 2, 0));
  ASSERT_TRUE(sf::AllocateGroup(w, 8, 1));
  for (int p = 1; p <= 2; ++p) {
    w.comp_m0_read[p - 1] = 100;
    w.comp_m2_read[p - 1] = 1;
    w.comp_max_sea_state_read[w.Pos2(3, 3, p)] = 1;
    w.m0(1, p) = 100;
    w.m2(1, p) = 1;
    w.smax_sea(3, p) = 1;
  }
  w.static_stress_read = {10, 0};
}

float Vtf(sf::LongTermOptions o, bool weibull, int code) {
  o.vtf_parameter = code;
  float out[2] = {-1, -1};
  sf::LongTermVtf(sf::CurrentRun(), o, weibull, 2, 1, 1, out);
  return out[0];
}

TEST_F(ElementCheck, LongTermStatisticsOfARayleighPoint) {
  Wave wave;
  OneSeaState(wave, 1);
  sf::LongTermOptions o;
  o.levels = 20;
  o.static_included = true;
  const double sx = std::sqrt(200 * std::log(1e8));
  for (bool weibull : {true, false}) {
    // The numerical method interpolates log-linearly between 20 levels.
    EXPECT_NEAR(Vtf(o, weibull, 20), sx, (weibull ? 2e-3 : 3e-2) * sx) << weibull;
    EXPECT_NEAR(Vtf(o, weibull, 18), sx + 10, (weibull ? 2e-3 : 3e-2) * sx);  // static included
    EXPECT_NEAR(Vtf(o, weibull, 21), (sx + 10) / 10, 2e-2 * sx);
    EXPECT_FLOAT_EQ(Vtf(o, weibull, 23), -8);
    EXPECT_NEAR(Vtf(o, weibull, 22), 2 * M_PI * 10 / (1e-8 * 3.1536e7), 1e-3 * 2 * M_PI * 10 / 0.31536);
    EXPECT_NEAR(Vtf(o, weibull, 5), 2, 0.02) << weibull;
    EXPECT_FLOAT_EQ(Vtf(o, weibull, 26), 1);
    EXPECT_EQ(Vtf(o, weibull, 99), 0);
  }
  EXPECT_NEAR(Vtf(o, true, 4), std::sqrt(200.0), 2e-3 * std::sqrt(200.0));
  // The routine of the fixed name takes the same options from the run
  // parameters, over the "FATIGUE LIFE" setting (20 years).
  sf::RunParameters& p = sf::RunPar();
  p.lt_level_count = 20;
  p.lt_static_included = true;
  p.lt_vtf_probability_mode = true;
  p.lt_vtf_exponent = -8;
  p.vtf_parameter = 18;
  float out[2] = {-1, -1};
  int st = 9;
  SFLTWF(2, 1, 1, out, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(out[0], Vtf(o, true, 18));
  // The print at the exponents 4 and 8.
  o.exponent_count = 2;
  o.exponents[0] = 4, o.exponents[1] = 8;
  o.print_probabilities = true;
  float kept = 0;
  const sf::LongTermLevels l = sf::LongTermPrint(sf::CurrentRun(), o, kept, 0, 0, 3, 1);
  EXPECT_NEAR(l.sx[0], std::sqrt(200 * std::log(1e4)), 2e-3 * l.sx[0]);
  EXPECT_NEAR(l.sx[1], sx, 2e-3 * sx);
  EXPECT_EQ(l.plog[0], -4);
  EXPECT_NEAR(l.smin[1], 10 - l.sx[1], 1e-4);
  EXPECT_NEAR(l.b0, 2, 0.02);
  EXPECT_EQ(l.topneg, -l.topamp);
}

TEST_F(ElementCheck, LongTermPointWithoutData) {
  Wave wave;
  OneSeaState(wave, 0);
  sf::LongTermOptions o;
  o.static_included = true;
  EXPECT_EQ(Vtf(o, true, 20), 0);
  EXPECT_EQ(Vtf(o, true, 18), 10);  // the static stress alone
  EXPECT_EQ(Vtf(o, false, 4), 0);
}

// The VTF's wave direction (a used direction's column, saved with the
// definitions) beyond the directions the wave data now use: the point has
// no statistics there, as one without data.
TEST_F(ElementCheck, LongTermOfADirectionNotUsed) {
  Wave wave;
  OneSeaState(wave, 1);
  sf::LongTermOptions o;
  o.static_included = true;
  for (const int direction : {4, 1000, 2147483647}) {
    SCOPED_TRACE(direction);
    o.vtf_direction = direction;
    EXPECT_EQ(Vtf(o, true, 20), 0);
    EXPECT_EQ(Vtf(o, true, 18), 10);
  }
}

// The numerical method, the print's and the VTF's, on a table of five
// levels 10 .. 50 over 2e6 cycles, probabilities 0.5 .. 5e-5 a decade
// apart: amplitudes read off the table by hand (log-linear in the
// exceedances) inside it, at exact hits of its first and top levels, and
// along its first two and last two levels beyond either end; an
// extrapolation below 0 gives 0, and a pair that cannot be read the
// Weibull fit of the table.
TEST(LongTermNumerical, ReadsTheTableAtEveryProbability) {
  test_stub::ClearCaptured();  // the fit tells of the level never exceeded
  const std::vector<float> levels = {10, 20, 30, 40, 50};
  const std::vector<float> decades = {1e6f, 1e5f, 1e4f, 1e3f, 1e2f}, gave_up = {1e6f, 1e5f, 1e4f, 1e3f, 0},
                           flat = {1e6f, 8e5f, 6e5f, 4e5f, 2e5f};
  const double mid = std::sqrt(5e-4 * 5e-5);  // geometric middle of the last interval
  // The amplitude of the table's Weibull fit at PX.
  const auto fitted = [&](const std::vector<float>& exc, double px) {
    std::vector<double> q;
    for (const float e : exc) q.push_back(e / 2e6);
    float par[4] = {};
    FITLTD(levels.data(), q.data(), 5, 0, 1, par);
    return static_cast<float>(par[0] * std::pow(-std::log(px), 1.0 / par[1]));
  };
  const struct {
    const char* what;
    const std::vector<float>& exc;
    double px;
    float sx, exceedance;
  } cases[] = {
      {"inside an interval", decades, std::sqrt(5e-3 * 5e-4), 35, static_cast<float>(std::sqrt(5e-3 * 5e-4) * 2e6)},
      {"inside the last interval", decades, mid, 45, static_cast<float>(mid * 2e6)},
      {"the top level's probability", decades, 5e-5, 50, 100},
      {"the first level's probability", decades, 0.5, 10, 1e6f},
      {"beyond the top level", decades, 1e-5, 50 + 10 * std::log10(5.0f), 20},
      {"far beyond the top level", decades, 1e-9, 50 + 10 * std::log10(5e4f), 2e-3f},
      {"above the first level's probability", decades, 0.9, 10 - 10 * std::log10(1.8f), 1.8e6f},
      {"below 0 above the first level's probability", flat, 1, 0, 2e6f},
      {"the top level never exceeded", gave_up, 1e-4, fitted(gave_up, 1e-4), 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const sf::LongTermPoint r = sf::NumericalLongTerm(levels, c.exc, 2e6f, c.px);
    EXPECT_NEAR(r.sx, c.sx, 1e-4 * std::max(c.sx, 1.0f));
    EXPECT_NEAR(r.exceedance, c.exceedance, 1e-4 * c.exceedance);
  }
}

}  // namespace

namespace {

TEST_F(ElementCheck, StaticStressesOfACaseAndACombination) {
  sf::WorkArrays& w = sf::Work();
  w.NPOS = 8;
  ASSERT_TRUE(sf::AllocateGroup(w, 5, 1));
  const int list[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const float scf[3] = {1, 1, 1};
  struct Case {
    int external;
    double f31, f32;  // the factors of cases 31 and 32 before the load factor 2
    int status;
  } cases[] = {{131, 1, 0, 0}, {133, 0.5, 1.5, 0}, {999, 0, 0, 1}, {101, 0, 0, 1}};
  for (const Case& c : cases) {
    sf::CheckOptions& o = sf::Check();
    o.static_stress = true;
    o.static_case = c.external;
    o.static_factor = 2;
    float first[60], second[60];
    int st = 9;
    sf::ResetStressesForTests();
    Sfstar(4, 21, 8, 5, 0, 1, scf, list, first, second, st);
    EXPECT_EQ(st, c.status) << c.external;
    EXPECT_EQ(o.static_stress, c.status == 0) << c.external;
    for (int p = 1; p <= 8; ++p)
      for (int k = 1; k <= 6; ++k) {
        const double want =
            2 * (c.f31 * engine_test::StaticValue(31, 4, p, k) + c.f32 * engine_test::StaticValue(32, 4, p, k));
        EXPECT_NEAR(first[6 * (p - 1) + k - 1], want, 1e-4) << c.external << " " << p << " " << k;
      }
  }
  // The shell's layout names positions 9 and 10, its records hold 8 points.
  const int shell[8] = {1, 2, 4, 5, 6, 7, 9, 10};
  float first[60], second[60];
  int st = 0;
  sf::Check().static_stress = true;
  sf::Check().static_case = 131;
  Sfstar(1, 24, 8, 2, 0, 2, scf, shell, first, second, st);
  EXPECT_EQ(st, 1);
  EXPECT_TRUE(test_stub::Captured("The static stress record has fewer points than the element's check positions."));
}

}  // namespace

namespace {

// The response amplitude of point P of element E in case C of the in-phase
// model when a weld normal W with sector angle ANGLE (degrees) chooses the
// principal stress: the first whose direction is within the angle of W,
// else the nearest.
double WeldAmplitude(int c, int e, int p, const double* wdir, double angle) {
  engine_test::FixtureOptions in_phase;
  in_phase.in_phase = true;
  const double limit = std::abs(std::cos(angle * M_PI / 180));
  double best = 0;
  for (int i = 0; i < 3600; ++i) {
    const double phi = 2 * M_PI * i / 3600;
    std::array<double, 6> t;
    for (int k = 1; k <= 6; ++k)
      t[k - 1] = static_cast<float>(engine_test::CaseValue(in_phase, c, e, p, k, 0)) * std::cos(phi) -
                 static_cast<float>(engine_test::CaseValue(in_phase, c, e, p, k, 1)) * std::sin(phi);
    double val[3], v[3][3];
    Principals(t, val, v);
    int chosen = -1, nearest = 0;
    double wk[3];
    for (int k = 0; k < 3; ++k) {
      wk[k] = std::abs(v[0][k] * wdir[0] + v[1][k] * wdir[1] + v[2][k] * wdir[2]);
      if (chosen < 0 && wk[k] >= limit) chosen = k;
      if (wk[k] > wk[nearest]) nearest = k;
    }
    best = std::max(best, std::abs(val[chosen < 0 ? nearest : chosen]));
  }
  return best;
}

// Stresses in phase keep their principal directions over the phase angle,
// so that the line's choice is one direction throughout.
TEST_F(ElementCheck, WeldNormalLineChoosesThePrincipalStress) {
  kin_.reset();
  kin_.emplace(engine_test::EngineModel({.cases = kFreq * kDirs, .in_phase = true}));
  ASSERT_TRUE(kin_->ok);
  Wave wave;
  sf::WorkArrays& w = sf::Work();
  ASSERT_TRUE(StartRun(wave, 8));
  engine_test::DefineWeldTables();
  // The solid's line along z (not of unit length) within 20 degrees; the
  // first shell's inactive.
  engine_test::Element("E4", engine_test::WeldLine("ACTIVE", 0, 0, 2, 20, "CurEle"));
  engine_test::Element("E2", engine_test::WeldLine("INACTIVE", 0, 0, 1, 20, "CurEle"));
  sf::CheckOptions& o = sf::Check();
  o.arrange.equal_factors = true;
  o.weld_lines = true;
  const float k1[10] = {3, 0, 0, 12, 0, 0, 0, 0, 0, 0};
  std::vector<float> par, thick(8, 1.0f);
  for (int p = 0; p < 8; ++p) par.insert(par.end(), k1, k1 + 10);
  const float scf[3] = {1, 1, 1};
  const double z[3] = {0, 0, 1};
  auto check = [&](int elem, bool lines) {
    o.weld_lines = lines;
    o.element_ref = elem;
    o.element_text = elem == 4 ? "      E4" : "      E2";
    int face = 0, ident[8], ws = 0, wp = 0, st = 9;
    float worst = 0, wc = 0, vtf[8];
    SFSTOM(elem == 4 ? 21 : 28, "K1      ", par.data(), thick.data(), scf, face, ident, vtf, worst, wc, ws, wp, st);
    EXPECT_EQ(st, 0) << ::testing::PrintToString(test_stub::CapturedLines());
    std::vector<float> spm;
    for (int p = 1; p <= 8; ++p)
      for (int d = 1; d <= kDirs; ++d)
        for (int f = 1; f <= kFreq; ++f) spm.push_back(w.spm(f, d, p));
    return spm;
  };
  // The solid: the principal stress nearest to z, or within 20 degrees of it.
  const std::vector<float> plain = check(4, false), welded = check(4, true);
  int i = 0, changed = 0;
  for (int p = 1; p <= 8; ++p)
    for (int d = 1; d <= kDirs; ++d)
      for (int f = 1; f <= kFreq; ++f, ++i) {
        const double want = WeldAmplitude((d - 1) * kFreq + f, 4, p, z, 20);
        EXPECT_NEAR(welded[i], want, 1e-3 * want) << p << " " << d << " " << f;
        changed += std::abs(welded[i] - plain[i]) > 0.01f * plain[i];
      }
  EXPECT_GT(changed, 48);
  // The shell's line is inactive: nothing changes.
  EXPECT_EQ(check(2, true), check(2, false));
}

}  // namespace

namespace {

// The amplitude of the largest principal stress over the phase angle of
// the complex tensor VALUE(k, j) (component k, part j).
template <class Value>
double AmplitudeOf(Value value) {
  double best = 0;
  for (int i = 0; i < 1800; ++i) {
    const double phi = 2 * M_PI * i / 1800;
    std::array<double, 6> t;
    for (int k = 1; k <= 6; ++k) t[k - 1] = value(k, 0) * std::cos(phi) - value(k, 1) * std::sin(phi);
    best = std::max(best, std::abs(LargestPrincipal(t)));
  }
  return best;
}

// A hotspot of the solid (element 4) whose t/2 and 3t/2 points lie at its
// stress points 5 and 1 (one line through the thickness): the check of each point
// gives that point's amplitude, the 3t/2 point's also the hotspot's, of
// 1.5 sigma_5 - 0.5 sigma_1, or of sigma_5 where the hotspot is the t/2
// point; the hotspot's own check takes that one.
TEST_F(ElementCheck, HotspotFromItsTwoPoints) {
  Wave wave;
  sf::WorkArrays& w = sf::Work();
  ASSERT_TRUE(StartRun(wave, 1));
  int st = 0;
  DACHTC("FATIGUE CHECK POINTS", "HOTSPOTS    ");
  engine_test::DefineWeldTables();
  // Stress points 5 and 1 lie at the natural coordinates (-g, -g, +-g) of
  // the solid (its grid runs along xi fastest, then eta, then zeta).
  const double g = engine_test::kG, at5[4] = {-g, -g, g, 0}, at1[4] = {-g, -g, -g, 0};
  double i[3], j[3], h[3];
  GCON30();
  SFHXYZ(4, at5, i, st);
  SFHXYZ(4, at1, j, st);
  ASSERT_EQ(st, 0);
  for (int a = 0; a < 3; ++a) h[a] = i[a] + 0.5 * (i[a] - j[a]);
  const int apart = engine_test::Hotspot("HS1", h, i, j), at_i = engine_test::Hotspot("HS2", i, i, j);
  // The points of a hotspot given in the top-level system are stored in the
  // element's; the file's transformation (a shift) must not move them again.
  const int top = engine_test::Hotspot("HS3", h, i, j, 0, "HIGHEST-SUPERELEMENT");
  sf::CheckOptions& o = sf::Check();
  o.arrange.equal_factors = true;
  o.element_ref = 4;
  const float par[10] = {3, 0, 0, 12, 0, 0, 0, 0, 0, 0}, thick[1] = {1}, scf[3] = {1, 1, 1};
  auto value = [](int c, int p) {
    return [c, p](int k, int part) { return engine_test::StressValue(c, 4, p, k, part); };
  };
  int counter = 0;
  for (int hot : {apart, at_i, top}) {
    o.hot_record = hot;
    o.hot_name = hot == apart ? "HS1         " : hot == at_i ? "HS2         " : "HS3         ";
    for (int kind : {2, 3, 1}) {
      o.hot_kind = kind;
      o.element_counter = ++counter;
      int face = 0, ident[1] = {0}, ws = 0, wp = 0;
      float worst = 0, wc = 0;
      st = 9;
      SFSTOC(21, "K1      ", par, thick, scf, face, ident, worst, wc, ws, wp, st);
      ASSERT_EQ(st, 0) << kind << ::testing::PrintToString(test_stub::CapturedLines());
      EXPECT_EQ(face, 1);
      EXPECT_EQ(ident[0], 1);
      for (int d = 1; d <= kDirs; ++d)
        for (int f = 1; f <= kFreq; ++f) {
          const int c = (d - 1) * kFreq + f;
          const double at5 = AmplitudeOf(value(c, 5)), at1 = AmplitudeOf(value(c, 1));
          const double hotspot = hot == at_i ? at5 : AmplitudeOf([&](int k, int part) {
            return 1.5 * value(c, 5)(k, part) - 0.5 * value(c, 1)(k, part);
          });
          const double want = kind == 2 ? at5 : kind == 3 ? at1 : hotspot;
          EXPECT_NEAR(w.spm(f, d, 1), want, 1e-3 * want) << hot << " " << kind << " " << c;
          if (kind == 3) {
            EXPECT_NEAR(w.hot_modulus(f, d), hotspot, 1e-3 * hotspot) << hot << " " << c;
          }
        }
      EXPECT_GT(w.total_damage[0], 0);
      EXPECT_GT(worst, 0);
    }
  }
}

}  // namespace

namespace {

// Points in the solid (element 4, external 14; xi runs along -x, eta along
// -y, zeta along z) and the shells, found in one element or by a search of
// every member.
TEST_F(ElementCheck, PointsLocatedInElements) {
  engine_test::DefineWeldTables();
  sf::ResetLocateForTests();
  engine_test::Element("E1", 0, 1);
  engine_test::Element("E9", 0, 4, -1);  // not selectable
  engine_test::Element("E4", 0, 4);
  struct Case {
    const char* what;
    double x, y, z;
    int mode, elem, isurf;
    std::vector<int> found;
    double xi[3], w[8];
  } cases[] = {
      {"inside the solid",
       2.25,
       0.75,
       0.5,
       1,
       4,
       0,
       {14},
       {0.5, -0.5, 0},
       {0.09375, 0.28125, 0.03125, 0.09375, 0.09375, 0.28125, 0.03125, 0.09375}},
      {"at a corner of the solid", 3, 1, 0, 1, 4, 0, {14}, {-1, -1, -1}, {1, 0, 0, 0, 0, 0, 0, 0}},
      {"outside every box", 9, 9, 9, 1, 4, 0, {}, {}, {}},
      {"every member searched, once", 2.25, 0.75, 0.5, 0, 0, 0, {14}, {0.5, -0.5, 0}, {}},
      {"the first found", 2.25, 0.75, 0.5, 2, 0, 0, {14}, {0.5, -0.5, 0}, {}},
      {"searched, outside", 9, 9, 9, 0, 0, 0, {}, {}, {}},
  };
  for (const Case& c : cases) {
    sf::Members() = sf::MemberSelection();
    double p[3] = {c.x, c.y, c.z}, xi[4] = {}, second[4], on[3], w[8] = {}, nearest[14];
    std::fill(nearest, nearest + 14, -7.0);
    int found[4] = {9, 0, 0, 0}, mode = c.mode, clamp = 0, solver = 0, st = 9;
    SFSMEL("Id-t/2      ", 0.001, p, c.elem, mode, c.isurf, found, 4, xi, second, on, w, nearest, clamp, solver, st);
    EXPECT_EQ(st, 0) << c.what;
    ASSERT_EQ(found[0], static_cast<int>(c.found.size())) << c.what;
    for (size_t k = 0; k < c.found.size(); ++k) EXPECT_EQ(found[k + 1], c.found[k]) << c.what;
    if (c.found.empty()) {
      EXPECT_EQ(nearest[0], -7.0) << c.what;  // no element was solved
      continue;
    }
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(xi[k], c.xi[k], 1e-6) << c.what;
    if (c.mode == 1) {
      for (int k = 0; k < 8; ++k) EXPECT_NEAR(w[k], c.w[k], 1e-6) << c.what << " " << k;
    }
  }
}

}  // namespace

namespace {

// Layered shells take thickness and offset from their layup: element 5
// (external 15) is 20 thick about z = 105, so 112 is inside at zeta 0.7
// and 118 is clamped onto the top at 115; element 6's layup is missing.
TEST_F(ElementCheck, LayeredShellsLocatedThroughTheirLayup) {
  kin_.reset();
  kin_.emplace(engine_test::EngineModel({.cases = 1, .layered = true}));
  ASSERT_TRUE(kin_->ok);
  engine_test::DefineWeldTables();
  struct Case {
    const char* what;
    int elem;
    double z;
    std::vector<int> found;
    double zeta, on_z;
    int clamp, status;
  } cases[] = {
      {"inside the layup", 5, 112, {15}, 0.7, 112, 0, 0},
      {"below the middle", 5, 96, {15}, -0.9, 96, 0, 0},
      {"above the layup", 5, 118, {15}, 1, 115, 1, 0},
      {"no layup", 6, 112, {}, 0, 0, 0, -1},
  };
  for (const Case& c : cases) {
    sf::ResetLocateForTests();
    test_stub::ClearCaptured();
    const int rec = engine_test::Element("L" + std::to_string(c.elem), 0, c.elem);
    sf::Members() = sf::MemberSelection{.mode = 0, .single = rec};
    double p[3] = {10, 10, c.z}, xi[4] = {}, second[4], on[3], w[8] = {}, nearest[14];
    int found[4] = {9, 0, 0, 0}, mode = 2, clamp = 0, solver = 0, st = 9;
    SFSMEL("Id-t/2      ", 0.001, p, 0, mode, 0, found, 4, xi, second, on, w, nearest, clamp, solver, st);
    EXPECT_EQ(st, c.status) << c.what;
    ASSERT_EQ(found[0], static_cast<int>(c.found.size())) << c.what;
    if (!c.found.empty()) {
      EXPECT_EQ(found[1], c.found[0]) << c.what;
      EXPECT_NEAR(xi[0], 0, 1e-6) << c.what;
      EXPECT_NEAR(xi[1], 0, 1e-6) << c.what;
      EXPECT_NEAR(xi[2], c.zeta, 1e-6) << c.what;
      EXPECT_NEAR(on[2], c.on_z, 1e-6) << c.what;
      EXPECT_EQ(clamp, c.clamp) << c.what;
    }
    if (c.status != 0) {
      EXPECT_TRUE(test_stub::Captured("layered shell element in global model.")) << c.what;
      EXPECT_TRUE(test_stub::Captured("SUPERELEMENT REF. TO SUPEREL. IN GLOB. MODEL.:")) << c.what;
    }
  }
}

// A search without a member selection ends with its status, and a member's
// stress-point count reaches the run parameters.
TEST_F(ElementCheck, SearchWithoutSelectionEndsAndMemberCountsAreKept) {
  engine_test::DefineWeldTables();
  sf::ResetLocateForTests();
  sf::Members().set = -1;
  double p[3] = {2.25, 0.75, 0.5}, xi[4], second[4], on[3], w[8], nearest[14];
  int found[4] = {9, 0, 0, 0}, mode = 0, clamp = 0, solver = 0, st = 0;
  SFSMEL("Id-t/2      ", 0.001, p, 0, mode, 0, found, 4, xi, second, on, w, nearest, clamp, solver, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(found[0], 0);
  EXPECT_TRUE(test_stub::Captured("A Selection of Members is not defined."));

  const int rec = engine_test::Element("E4", 0, 4);
  int nsp = 27;
  DSIVA1(JPUT, engine_test::TableOf("MEM.NSP"), rec, engine_test::FieldOf("MEM.NSP"), nsp);
  sf::Members() = sf::MemberSelection{.mode = 0, .single = rec};
  sf::RunPar().position_count = 0;
  int member = 0, elem = 0;
  SFNXEL(member, elem, st);
  EXPECT_EQ(member, rec);
  EXPECT_EQ(elem, 4);
  EXPECT_EQ(sf::RunPar().position_count, 27);
}

}  // namespace
