// Closed-form moments, narrow-band damage, static weighting and cycles.
#include "fatigue/engine/spectral.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "fatigue/core/wave_environment.h"
#include "numerics/gamma.h"
#include "testing/message_capture.h"

namespace {

// The tables of the spectrum K w^-A exp(-B w^-N) over W(0..NF), as a run
// forms them.
struct Tables {
  std::vector<double> tt = std::vector<double>(20), ti;
};

Tables GammaTables(double a, double n, double b, const std::vector<double>& w) {
  const int nf = static_cast<int>(w.size()) - 1;
  Tables t;
  t.ti.assign(static_cast<size_t>(8 * nf), 0.0);
  SFGAMF(4, nf, 2, a, n, w.data(), b, t.tt.data(), t.ti.data());
  return t;
}

// Adaptive Simpson quadrature.
double Simpson(const std::function<double(double)>& f, double a, double b, double eps, int depth = 0) {
  const double c = (a + b) / 2, fa = f(a), fb = f(b), fc = f(c);
  const double whole = (b - a) / 6 * (fa + 4 * fc + fb);
  const double l = (c - a) / 6 * (fa + 4 * f((a + c) / 2) + fc), r = (b - c) / 6 * (fc + 4 * f((c + b) / 2) + fb);
  if (depth > 40 || std::abs(l + r - whole) < 15 * eps) return l + r + (l + r - whole) / 15;
  return Simpson(f, a, c, eps / 2, depth + 1) + Simpson(f, c, b, eps / 2, depth + 1);
}

struct Pm {
  // Pierson-Moskowitz with Tz = 8 s: A = 5, n = 4.
  double a = 5, n = 4, k = std::pow(2 * M_PI / 8, 4) / (4 * M_PI), b = std::pow(2 * M_PI / 8, 4) / M_PI;
  double S(double w) const { return w <= 0 ? 0 : k * std::pow(w, -a) * std::exp(-b * std::pow(w, -n)); }
};

std::vector<double> Frequencies() {
  std::vector<double> w = {0};
  for (int i = 0; i < 10; ++i) w.push_back(0.25 + 0.1 * i);
  return w;
}

double Moment(const Pm& pm, const std::vector<double>& w, std::vector<double> y, int m) {
  const int nf = static_cast<int>(w.size()) - 1;
  std::vector<double> ww = w, coef(4 * (nf + 2));
  SFINTP(pm.n, 2, nf, ww.data(), y.data(), coef.data());
  const Tables t = GammaTables(pm.a, pm.n, pm.b, w);
  double res = 0;
  SFSPCL(res, m, 4, 2, nf, pm.k, coef.data(), t.tt.data(), t.ti.data());
  return res;
}

TEST(ClosedFormMoments, QuadraticTransferFunctionAgainstIncompleteGamma) {
  const Pm pm;
  const std::vector<double> w = Frequencies();
  std::vector<double> y;
  for (double v : w) y.push_back(3 * v * v);
  // The part below the last frequency: c (K/n) B^((m+3-A)/n) Gamma((A-m-3)/n, B w^-n).
  auto below = [&](int m) {
    return 3 * pm.k / pm.n * std::pow(pm.b, (m + 3 - pm.a) / pm.n) *
           DGAMIC((pm.a - m - 3) / pm.n, pm.b * std::pow(1.15, -pm.n));
  };
  EXPECT_NEAR(below(0), 0.08209243162295, 1e-12);
  EXPECT_NEAR(Moment(pm, w, y, 0), 0.09294183709556, 1e-12);
  EXPECT_NEAR(Moment(pm, w, y, 4), 0.07924474903387, 1e-12);
}

TEST(ClosedFormMoments, AgreeWithQuadratureOfTheInterpolant) {
  const Pm pm;
  const std::vector<double> w = Frequencies();
  const int nf = static_cast<int>(w.size()) - 1;
  // Transfer functions of other shapes: a resonance and a decaying one.
  const std::vector<std::function<double(double)>> shapes = {
      [](double x) { return 1 / ((1 - x * x) * (1 - x * x) + 0.04 * x * x); },
      [](double x) { return 4 * std::exp(-x) * x; },
  };
  for (const auto& h : shapes) {
    std::vector<double> y;
    for (double v : w) y.push_back(h(v) * h(v));
    y[0] = 0;
    // The interpolant itself, from the same routine, for the quadrature.
    std::vector<double> ww = w, yy = y, coef(4 * (nf + 2));
    SFINTP(pm.n, 2, nf, ww.data(), yy.data(), coef.data());
    std::vector<std::array<double, 3>> poly(static_cast<size_t>(nf + 1));
    for (int r = 1; r <= nf; ++r)
      for (int q = 0; q < 3; ++q) poly[r][q] = coef[q + 4 * r];
    const double* tail = &coef[4 * (nf + 1)];
    for (int m : {0, 1, 2, 4}) {
      double quad = 0;
      for (int r = 1; r <= nf; ++r) {
        auto f = [&](double x) {
          return (poly[r][0] + poly[r][1] * x + poly[r][2] * x * x) * std::pow(x, m) * pm.S(x);
        };
        quad += Simpson(f, w[r - 1], w[r], 1e-14);
      }
      // The tail in v = (w / W(NF))^-n, integrated over w from the last
      // frequency.
      auto ft = [&](double x) {
        const double u = std::pow(x / w[nf], -pm.n);
        return (tail[1] * u + tail[2] * u * u) * std::pow(x, m) * pm.S(x);
      };
      for (double lo = w[nf]; lo < 1e7; lo *= 2) quad += Simpson(ft, lo, 2 * lo, 1e-15);
      EXPECT_NEAR(Moment(pm, w, y, m), quad, 1e-10) << "m = " << m;
      // Every interval parabola passes through its end points.
      for (int r = 1; r <= nf; ++r)
        EXPECT_NEAR(poly[r][0] + poly[r][1] * w[r] + poly[r][2] * w[r] * w[r], y[r], 1e-9 * (1 + y[r]));
    }
  }
}

TEST(NarrowBandDamage, CurvesOfOneTwoAndThreeSlopes) {
  test_stub::ClearCaptured();
  struct Case {
    std::vector<float> par;
    double damage;
    int status;
  } cases[] = {
      {{3, 0, 0, 12.0f, 0, 0, 0, 0, 0, 0}, 0.3019450247, 0},
      {{3, 50, 0, 12.0f, 5, 0, 0, 15.39794001f, 0, 0}, 0.2034937314, 0},
      // The same with a third segment aligned with the second, as a user
      // curve stores it: no second intersection, the slope of the second.
      {{3, 50, 0, 12.0f, 5, 0, 0, 15.39794001f, 5, 0}, 0.2034937314, 0},
      {{3, 50, 0, 12.0f, 0, 0, 0, 0, 0, 0}, 0.08534394496, 0},
      // Steep segments below a knee of 50 (intercepts aligned at the
      // knees): their shares are integrals far below the gamma function
      // of their slopes (a difference of gamma values kept no digit of
      // them). The values are the incomplete gamma sums at 90 digits.
      {{3, 50, 0, 12.0f, 120, 0, 0, 210.77949f, 120, 0}, 8.8318025455e-02, 0},
      {{3, 50, 0, 12.0f, 339, 0, 0, 582.85392f, 339, 0}, 8.6373108970e-02, 0},
      // A third segment of 50 below 20; a middle segment of 200 from 20 to
      // 50 above a third of 250.
      {{3, 50, 0, 12.0f, 5, 20, 0, 15.39794001f, 50, 73.94429f}, 2.0239731765e-01, 0},
      {{3, 50, 0, 12.0f, 200, 20, 0, 346.69709f, 250, 411.74859f}, 8.7103658143e-02, 0},
  };
  for (const Case& c : cases) {
    float d = -1;
    int st = 9;
    sf::NarrowBandDamage(20, 100, 1, 0.02f, c.par.data(), false, d, st);
    EXPECT_EQ(st, c.status);
    EXPECT_NEAR(d, c.damage, 1e-6 * c.damage) << c.par[1] << " " << c.par[4];
  }
  // A three-slope curve against the sum of its three segment integrals.
  const float par3[10] = {3, 50, 0, 12.0f, 5, 20, 0, 15.39794001f, 7, 18.0f};
  float d3 = 0;
  int st3 = 0;
  sf::NarrowBandDamage(20, 100, 1, 0.02f, par3, false, d3, st3);
  const double r = 2 * std::sqrt(200.0), t = 20 * 3.1536e7, f = 0.1 / (2 * M_PI) * t;
  auto seg = [&](double k, double loga, double lo, double hi) {
    const double a = 1 + k / 2, e = std::pow(r, k) / std::pow(10.0, loga);
    const double glo = lo == 0 ? DGAMMA(a) : DGAMIC(a, lo * lo / (r * r));
    const double ghi = hi < 0 ? 0 : DGAMIC(a, hi * hi / (r * r));
    return (glo - ghi) * e;
  };
  const double want = f * (seg(3, 12, 50, -1) + seg(5, 15.39794001, 20, 50) + seg(7, 18, 0, 20));
  EXPECT_NEAR(d3, want, 1e-5 * want);
  EXPECT_EQ(st3, 0);
}

TEST(NarrowBandDamage, RefusalsWideBandAndUnderflow) {
  test_stub::ClearCaptured();
  const float one[10] = {3, 0, 0, 12.0f, 0, 0, 0, 0, 0, 0};
  float d = 1;
  int st = 0;
  sf::NarrowBandDamage(20, 1e-6f, 1, 1, one, false, d, st);  // m0 below 10 eps
  EXPECT_EQ(st, -1);
  EXPECT_EQ(d, 0);
  EXPECT_TRUE(test_stub::CapturedLines().empty());
  const float neg[10] = {-3, 0, 0, 12.0f, 0, 0, 0, 0, 0, 0};
  sf::NarrowBandDamage(20, 100, 1, 0.02f, neg, false, d, st);
  EXPECT_EQ(st, -1);
  EXPECT_TRUE(test_stub::Captured("Slope of SN-curve is negative or null"));
  const float negs[10] = {3, -5, 0, 12.0f, 5, 0, 0, 15.0f, 0, 0};
  sf::NarrowBandDamage(20, 100, 1, 0.02f, negs, false, d, st);
  EXPECT_EQ(st, -1);
  EXPECT_TRUE(test_stub::Captured("S at intersection of SN-curve segments is negative or null"));
  // A slope whose gamma function overflows is refused, not a program stop.
  const float steep[10] = {400, 0, 0, 12.0f, 0, 0, 0, 0, 0, 0};
  sf::NarrowBandDamage(20, 100, 1, 0.02f, steep, false, d, st);
  EXPECT_EQ(st, -1);
  EXPECT_TRUE(test_stub::Captured("Slope of SN-curve is too large"));
  // Wide band: lambda = a + (1 - a)(1 - eps)^b with eps = sqrt(1 - m2^2/(m0 m4)).
  float dn = 0, dw = 0;
  sf::NarrowBandDamage(20, 100, 1, 0.02f, one, false, dn, st);
  sf::NarrowBandDamage(20, 100, 1, 0.02f, one, true, dw, st);
  const double eps = std::sqrt(1 - 1.0 / (100 * 0.02)), a = 0.926 - 0.033 * 3, b = 1.587 * 3 - 2.323;
  EXPECT_NEAR(dw / dn, a + (1 - a) * std::pow(1 - eps, b), 1e-6);
  // From a slope of 0.926 / 0.033 on the correction's constant is not
  // positive: refused with it on, taken with it off; just below, the
  // formula stands.
  for (const float k : {28.0607f, 30.0f, 200.0f}) {
    test_stub::ClearCaptured();
    const float steep[10] = {3, 50, 0, 12.0f, k, 0, 0, 12.0f + (k - 3) * 1.69897f, k, 0};
    sf::NarrowBandDamage(20, 100, 1, 0.02f, steep, true, d, st);
    EXPECT_EQ(st, -1) << k;
    EXPECT_EQ(d, 0) << k;
    EXPECT_TRUE(test_stub::Captured("Slope of SN-curve is too large for wide-band correction")) << k;
    sf::NarrowBandDamage(20, 100, 1, 0.02f, steep, false, d, st);
    EXPECT_EQ(st, 0) << k;
    EXPECT_GT(d, 0) << k;
  }
  const float k28[10] = {28.06f, 0, 0, 60.0f, 0, 0, 0, 0, 0, 0};
  sf::NarrowBandDamage(20, 100, 1, 0.02f, k28, false, dn, st);
  sf::NarrowBandDamage(20, 100, 1, 0.02f, k28, true, dw, st);
  const double a28 = 0.926 - 0.033 * 28.06f, b28 = 1.587 * 28.06f - 2.323;
  EXPECT_GT(a28, 0);
  EXPECT_NEAR(dw / dn, a28 + (1 - a28) * std::pow(1 - eps, b28), 1e-6);
  // The lowest segment's incomplete gamma underflows: status 1, the damage of
  // the lowest segment alone.
  const float far[10] = {3, 1e6f, 0, 12.0f, 5, 0, 0, 15.39794001f, 0, 0};
  sf::NarrowBandDamage(20, 100, 1, 0.02f, far, false, d, st);
  EXPECT_EQ(st, 1);
  const double r = 2 * std::sqrt(200.0);
  EXPECT_NEAR(d, 0.1 / (2 * M_PI) * 20 * 3.1536e7 * DGAMMA(3.5) * std::pow(r, 5) / std::pow(10.0, 15.39794001),
              1e-5 * d);
}

// At the same knee and the same damage above it, a steeper segment below
// the knee never does more damage: each range below it does less, whatever
// the knee's place against the Rayleigh scale (28.3 here).
TEST(NarrowBandDamage, SteeperLowerSegmentsNeverDoMoreDamage) {
  for (const float knee : {5.0f, 28.3f, 50.0f, 120.0f})
    for (const bool third : {false, true}) {
      float before = std::numeric_limits<float>::infinity();
      for (float k = 5; k < sf::kSteepestSlope; k += 2) {
        // Slope 3 above the knee; with THIRD a segment of 5 down to half
        // the knee, then K.
        const float lk = std::log10(knee), half = knee / 2, lh = std::log10(half);
        const float la2 = 12.0f + ((third ? 5 : k) - 3) * lk;
        const float par[10] = {
            3, knee, 0, 12.0f, third ? 5 : k, third ? half : 0, 0, la2, k, third ? la2 + (k - 5) * lh : 0};
        float d = -1;
        int st = 9;
        sf::NarrowBandDamage(20, 100, 1, 0.02f, par, false, d, st);
        ASSERT_TRUE(st == 0 || st == 1) << knee << " " << k;
        EXPECT_LE(d, before * (1 + 1e-6f)) << knee << " " << third << " " << k;
        EXPECT_GT(d, 0) << knee << " " << k;
        before = d;
      }
    }
}

TEST(NarrowBandDamage, MomentsThatAreNotNumbersGiveTheGammaReport) {
  // Damaged stresses give moments that are not numbers; S-N values as a
  // damaged curve record gives them.
  const float wild[10] = {2, 2, 0, 3e38f, -98, 3e38f, 0, 0, 0, 0};
  const float one[10] = {3, 0, 0, 12.0f, 0, 0, 0, 0, 0, 0};
  struct Case {
    float m0, m2;
    const float* par;
  } cases[] = {
      {NAN, 1, wild}, {NAN, 1, one}, {INFINITY, 1, one}, {100, NAN, one}, {100, INFINITY, one},
  };
  for (const Case& c : cases) {
    test_stub::ClearCaptured();
    float d = 1;
    int st = 0;
    sf::NarrowBandDamage(20, c.m0, c.m2, 0.02f, c.par, false, d, st);
    EXPECT_EQ(st, -1) << c.m0 << " " << c.m2;
    EXPECT_EQ(d, 0);
    EXPECT_TRUE(test_stub::Captured("Error in gamma function IERR1=  0"));
    EXPECT_TRUE(test_stub::Captured("or in incomplete gamma IERR2=  2"));
  }
}

TEST(NarrowBandDamage, ExtremeFiniteValuesNeverStop) {
  // Slopes, meeting stresses, intercepts and moments at the ends of their
  // ranges: a finite damage that is not negative (beyond the reals, the
  // overflow), or a refusal, never a stop.
  const float slopes[] = {1e-6f, 3, 339}, stresses[] = {1e-38f, 1, 3e38f}, intercepts[] = {-3e38f, 12, 3e38f};
  const float moments[] = {1e-5f, 1e18f, 3e38f};
  test_stub::ClearCaptured();
  for (const bool wide_band : {false, true})
    for (float k1 : slopes)
      for (float k2 : slopes)
        for (float s : stresses)
          for (float a : intercepts)
            for (float m0 : moments) {
              const float par[10] = {k1, s, 0, a, k2, 0, 0, a, 0, 0};
              float d = -1;
              int st = 9;
              sf::NarrowBandDamage(20, m0, m0 / 100, m0 / 1e4f, par, wide_band, d, st);
              EXPECT_TRUE(st == -1 || st == 0 || st == 1) << k1 << " " << k2 << " " << s << " " << a << " " << m0;
              EXPECT_TRUE(d >= 0 && std::isfinite(d)) << k1 << " " << k2 << " " << s << " " << a << " " << m0;
            }
}

// The steepest slope of the segments the closed form sums, of curves as
// the create command stores them; a damage beyond the reals is the
// overflow, one without zero crossings none, and a steep slope cut off far
// below the Rayleigh scale its whole damage.
TEST(NarrowBandDamage, SteepestSlopeAndOverflow) {
  const struct {
    std::vector<float> par;
    float steepest;
  } curves[] = {
      {{3, 0, 0, 12.0f, 0, 0, 0, 0, 0, 0}, 3},
      // A horizontal tail at S0 = 1E8: no damage below it.
      {{340, 1e8f, 7, 2727, 0, 0, 0, 0, 0, 0}, 340},
      // A default tail, 2 M0 - 1.
      {{200, 1e8f, 7, 1607, 399, 0, 0, 3199, 0, 0}, 399},
      // A steep second segment aligned with the third: the third is not
      // summed.
      {{3, 100, 7, 13, 5000, 0, 0, 10011, 5000, 0}, 5000},
      {{3, 50, 0, 12.0f, 5, 20, 0, 15.39794001f, 7, 18.0f}, 7},
      // A third segment cut off at S1: only the first two.
      {{3, 50, 0, 12.0f, 5, 20, 0, 15.39794001f, 0, 0}, 5},
      {{NAN, 0, 0, 12.0f, 0, 0, 0, 0, 0, 0}, INFINITY},
  };
  for (const auto& c : curves) EXPECT_EQ(sf::SteepestSlope(c.par.data()), c.steepest) << c.par[0] << " " << c.par[4];

  test_stub::ClearCaptured();
  const struct {
    std::vector<float> par;
    float m2;
    float damage;
  } overflows[] = {
      // Slope 300 above 1E-3 with a horizontal tail, and slope 3 with an
      // intercept of 1E-6: R^k / a beyond the doubles.
      {{300, 1e-3f, 7, -893, 0, 0, 0, 0, 0, 0}, 1, sf::kDamageOverflow},
      {{3, 0, 0, -6, 0, 0, 0, 0, 0, 0}, 1, 3.0194505e17f},
      {{3, 0, 0, -30, 0, 0, 0, 0, 0, 0}, 1, sf::kDamageOverflow},
      // Slope 150 above a cut-off far below the Rayleigh scale: Gamma(76,
      // x) of a small x is near Gamma(76), not an underflow.
      {{150, 1e-3f, 0, 330, 0, 0, 0, 0, 0, 0}, 1, 13428.19f},
      // No zero crossings: no damage, however large the sum.
      {{300, 1e-3f, 7, -893, 0, 0, 0, 0, 0, 0}, 0, 0},
  };
  for (const auto& c : overflows) {
    float d = -1;
    int st = 9;
    sf::NarrowBandDamage(20, 100, c.m2, 0.02f, c.par.data(), false, d, st);
    EXPECT_EQ(st, 0) << c.par[0] << " " << c.par[3];
    EXPECT_NEAR(d, c.damage, 0.01 * c.damage) << c.par[0] << " " << c.par[3];
  }
  EXPECT_TRUE(test_stub::CapturedLines().empty());
  EXPECT_EQ(sf::DamageOf(1e300), sf::kDamageOverflow);
  EXPECT_EQ(sf::DamageOf(NAN), sf::kDamageOverflow);
  EXPECT_EQ(sf::DamageOf(0.25), 0.25f);
}

TEST(StaticWeighting, TensionCompressionAndMixed) {
  struct Case {
    float sxx, range, factor;
  } cases[] = {
      {-100, 50, 0.6f},  // whole cycle in compression
      {100, 50, 1.0f},   // whole cycle in tension
      {0, 40, 0.8f},     // half and half
      {0, 0, 1.0f},      // nothing: 1
  };
  for (const Case& c : cases) {
    const float st[6] = {c.sxx, 0, 0, 0, 0, 0};
    float f = 0;
    SFSTCF(1, st, c.range, nullptr, 0.6f, 1.0f, f);
    EXPECT_NEAR(f, c.factor, 1e-6) << c.sxx << " " << c.range;
  }
}

TEST(Cycles, StressAndExceedances) {
  struct Case {
    float m0, m2, p;
    float stress, cycles;
  } cases[] = {
      // Tz just below 1 s (0.9934 s): no cycles.
      {1, 40, 1, 0, 0},
      // m2 not above eps: no period, no cycles.
      {1, 0, 1, 0, 0},
      // probability 0.
      {100, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    float r = -1, n = -1;
    SFNCYC("STRESS", c.m0, c.m2, c.p, 20, 0, nullptr, &r, n);
    EXPECT_EQ(r, c.stress);
    EXPECT_EQ(n, c.cycles);
  }
  float r = -1, n = -1;
  SFNCYC("STRESS", 1, 39, 1, 20, 0, nullptr, &r, n);  // Tz 1.006 s
  EXPECT_GT(n, 0);
  SFNCYC("STRESS", 100, 1, 0.5f, 20, 0, nullptr, &r, n);
  const double nn = 20 * 3.1536e7 * 0.5 / (2 * M_PI * 10);
  EXPECT_NEAR(n, nn, 1e-5 * nn);
  EXPECT_NEAR(r, std::sqrt(200 * std::log(nn)), 1e-4);
  // m0 of 0 writes nothing.
  r = n = -7;
  SFNCYC("STRESS", 0, 1, 1, 20, 0, nullptr, &r, n);
  EXPECT_EQ(r, -7);
  EXPECT_EQ(n, -7);
  // PROBEX stops after the first level with no exceedance.
  const float levels[4] = {10, 20, 1000, 30};
  float out[4] = {-1, -1, -1, -1};
  SFNCYC("PROBEX", 100, 1, 1, 20, 4, levels, out, n);
  EXPECT_NEAR(out[0], std::exp(-0.5) * n, 1e-3 * out[0]);
  EXPECT_NEAR(out[1], std::exp(-2.0) * n, 1e-3 * out[1]);
  EXPECT_EQ(out[2], 0);
  EXPECT_EQ(out[3], -1);
}

}  // namespace
