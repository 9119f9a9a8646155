// The element check on a fixture results file against an independent
// computation.
#include "fatigue/engine/check.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "fatigue/engine/extrapolation.h"
#include "fatigue/engine/longterm.h"
#include "fatigue/engine/moments.h"
#include "fatigue/engine/stresses.h"
#include "fatigue/engine/tests/engine_fixture.h"
#include "fatigue/engine/work_arrays.h"
#include "numerics/gamma.h"
#include "runtime/system/units.h"
#include "testing/message_capture.h"

namespace {

constexpr int kFreq = 6, kDirs = 2, kSeas = 3;

// The largest principal stress of a symmetric tensor (xx, yy, zz, xy, zx,
// yz) by cyclic Jacobi rotations.
double LargestPrincipal(std::array<double, 6> t) {
  double a[3][3] = {{t[0], t[3], t[4]}, {t[3], t[1], t[5]}, {t[4], t[5], t[2]}};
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
        }
        for (int k = 0; k < 3; ++k) {
          const double pk = a[p][k], qk = a[q][k];
          a[p][k] = c * pk - s * qk, a[q][k] = s * pk + c * qk;
        }
      }
  return std::max({a[0][0], a[1][1], a[2][2]});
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

// The run's wave environment: two directions (0.6, 0.4), six frequencies,
// two Pierson-Moskowitz classes of Tz 8 and 6 s on the grid (numerical
// integration), three sea states.
struct Wave {
  std::vector<float> prob = {0.6f, 0.4f}, omega, grid, spectrum, hs = {2, 3, 1.5f}, sp = {0.3f, 0.2f, 0.1f};
  std::vector<float> weight = {1, 0, 0, 1};
  std::vector<int> used = {1, 2}, cls = {1, 1, 2}, pair = {1, 2, 1}, dir = {1, 2, 1}, cases;
  std::vector<double> table = {0}, gl = {5, 5}, gn = {0, 0}, gk = {0, 0}, gb = {0, 0};
  sf::WaveView v;
  double S(int c, double w) const {
    const double tz = c == 1 ? 8 : 6;
    const double k = std::pow(2 * M_PI / tz, 4) / (4 * M_PI), b = std::pow(2 * M_PI / tz, 4) / M_PI;
    return k * std::pow(w, -5) * std::exp(-b * std::pow(w, -4));
  }
  Wave() {
    for (int f = 0; f < kFreq; ++f) omega.push_back(0.3f + 0.1f * f), table.push_back(omega.back());
    for (int g = 0; g < 201; ++g) grid.push_back(0.3f + 0.5f * g / 200);
    for (int c = 1; c <= 2; ++c)
      for (float g : grid) spectrum.push_back(static_cast<float>(S(c, g)));
    for (int d = 1; d <= kDirs; ++d)
      for (int f = 1; f <= kFreq; ++f) cases.push_back((d - 1) * kFreq + f);
    v.NDIR = kDirs, v.NDIRP = kDirs, v.NOMG = kFreq, v.NGRID = 201, v.NSEA = kSeas, v.NDSP = 2, v.NTSP = 2;
    v.dir_probability = prob.data(), v.dir_used_number = used.data(), v.omega = omega.data();
    v.omega_table = table.data(), v.grid = grid.data(), v.unit_spectrum = spectrum.data();
    v.gamma_l = gl.data(), v.gamma_n = gn.data(), v.gamma_k = gk.data(), v.gamma_b = gb.data();
    v.sea_hs = hs.data(), v.sea_probability = sp.data(), v.sea_class = cls.data(), v.sea_pair = pair.data();
    v.sea_dir = dir.data(), v.pair_weight = weight.data(), v.result_case = cases.data();
  }
};

// The result case of RES record IREC is case IREC, complex, at the wave
// frequency of the fixture's table (no encounter frequency given).
void Cases(int irec, int& kind, int& icmplx, int& ires, float&, float& omega, float&, int& status) {
  kind = 0, icmplx = 1, ires = irec, status = 0;
  omega = 0.3f + 0.1f * static_cast<float>((irec - 1) % kFreq);
}

class ElementCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset();
    test_stub::ClearCaptured();
    kin_.emplace(engine_test::EngineModel({.cases = kFreq * kDirs, .statics = true}));
    ASSERT_TRUE(kin_->ok);
    DSINIT(33, 4, 4, 8, 5, 6, 6, 0);
    int mxdir = 4, ierr = 0;
    DSDBFO(20, JNEW, dir_.file("CHECK.MOD"), mxdir, ierr);
    ASSERT_EQ(ierr, 0);
    db::SetModelDatabaseUnit(20);
    std::string text(80, ' ');
    int mxtab = 0, mxfld = 256, msdir = 0;
    DSDIRO(20, 1, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
    ASSERT_EQ(ierr, 0);
    DEDIDT(ierr);
    DEDYDF(ierr);
    DADCTB(ierr);
    int one = 1;
    DASDIR("INSTALL", one);
    DEDCID(ierr);
    int st = 0;
    DADEIC("RAINFLOW OPTION", 0, " ", st);
    DADERC("FATIGUE LIFE", 20, " ", st);
    DADETC("FATIGUE CHECK POINTS", "STRS-PNT    ", " ", st);
    DADETC("COORD REF SYSTEM", "CURRENT-SUPERELEMENT", " ", st);
    DADERC("UNIT LEN FACTOR", 1, " ", st);
    DADERC("STRESS SCALING FACTOR", 0, " ", st);
    DADEIC("EXCEEDENCE LEVELS", 10, " ", st);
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
  sf::Wave() = wave.v;
  sf::WorkArrays& w = sf::Work();
  w.NOMG = kFreq, w.NGRID = 201, w.NDIR = kDirs, w.NDIRP = kDirs, w.NSEA = kSeas, w.NTSP = 2, w.NPOS = 8;
  ASSERT_TRUE(sf::AllocateGroup(w, 1, 10));
  for (int g : {2, 4}) ASSERT_TRUE(sf::AllocateGroup(w, g, 0));
  ASSERT_TRUE(sf::AllocateGroup(w, 5, 1));
  sf::SetCaseAccess(Cases);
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

float Vtf(bool weibull, int code) {
  sf::LongTerm().vtf_parameter = code;
  float out[2] = {-1, -1};
  int st = 9;
  if (weibull)
    SFLTWF(2, 1, 1, out, st);
  else
    SFLTNF(2, 1, 1, out, st);
  EXPECT_EQ(st, 0);
  return out[0];
}

TEST_F(ElementCheck, LongTermStatisticsOfARayleighPoint) {
  Wave wave;
  OneSeaState(wave, 1);
  sf::LongTermOptions& o = sf::LongTerm();
  o = sf::LongTermOptions();
  o.levels = 20;
  o.static_included = true;
  const double sx = std::sqrt(200 * std::log(1e8));
  for (bool weibull : {true, false}) {
    // The numerical method interpolates log-linearly between 20 levels.
    EXPECT_NEAR(Vtf(weibull, 20), sx, (weibull ? 2e-3 : 3e-2) * sx) << weibull;
    EXPECT_NEAR(Vtf(weibull, 18), sx + 10, (weibull ? 2e-3 : 3e-2) * sx);  // static included
    EXPECT_NEAR(Vtf(weibull, 21), (sx + 10) / 10, 2e-2 * sx);
    EXPECT_FLOAT_EQ(Vtf(weibull, 23), -8);
    EXPECT_NEAR(Vtf(weibull, 22), 2 * M_PI * 10 / (1e-8 * 3.1536e7), 1e-3 * 2 * M_PI * 10 / 0.31536);
    EXPECT_NEAR(Vtf(weibull, 5), 2, 0.02) << weibull;
    EXPECT_FLOAT_EQ(Vtf(weibull, 26), 1);
    EXPECT_EQ(Vtf(weibull, 99), 0);
  }
  EXPECT_NEAR(Vtf(true, 4), std::sqrt(200.0), 2e-3 * std::sqrt(200.0));
  // The print at the exponents 4 and 8.
  o.exponent_count = 2;
  o.exponents[0] = 4, o.exponents[1] = 8;
  o.print_probabilities = true;
  float sxv[5], nexc[5], retp[5], plog[5], smx[5], smn[5], sc[5], sh[5], sd[5];
  float topamp = 0, topneg = 0, topexc = 0, topexp = 0, topret = 0, a0 = 0, b0 = 0;
  int st = 0;
  SFLTRS(0, 0, 3, 1, sxv, nexc, retp, plog, smx, smn, sc, sh, sd, topamp, topneg, topexc, topexp, topret, a0, b0, st);
  EXPECT_NEAR(sxv[0], std::sqrt(200 * std::log(1e4)), 2e-3 * sxv[0]);
  EXPECT_NEAR(sxv[1], sx, 2e-3 * sx);
  EXPECT_EQ(plog[0], -4);
  EXPECT_NEAR(smn[1], 10 - sxv[1], 1e-4);
  EXPECT_NEAR(b0, 2, 0.02);
  EXPECT_EQ(topneg, -topamp);
}

TEST_F(ElementCheck, LongTermPointWithoutData) {
  Wave wave;
  OneSeaState(wave, 0);
  sf::LongTermOptions& o = sf::LongTerm();
  o = sf::LongTermOptions();
  o.static_included = true;
  EXPECT_EQ(Vtf(true, 20), 0);
  EXPECT_EQ(Vtf(true, 18), 10);  // the static stress alone
  EXPECT_EQ(Vtf(false, 4), 0);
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
}

}  // namespace
