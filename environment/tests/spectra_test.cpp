// Wave spectra checked against values computed here in double precision:
// closed forms, numerical integrals of the spectral shapes, and the
// moments of the ordinates on fine grids.
#include "environment/spectra.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

#include "environment/tests/two_peak_sea.h"

namespace {

constexpr double kPi = 3.14159265358979324;

// Adaptive Simpson integral of f over [a, b].
double Simpson(const std::function<double(double)>& f, double a, double b, double eps = 1e-12, int depth = 40) {
  const double m = (a + b) / 2, fa = f(a), fb = f(b), fm = f(m);
  std::function<double(double, double, double, double, double, double, int)> rec =
      [&](double lo, double hi, double flo, double fmid, double fhi, double whole, int d) {
        const double mid = (lo + hi) / 2, l = (lo + mid) / 2, r = (mid + hi) / 2;
        const double fl = f(l), fr = f(r);
        const double left = (mid - lo) / 6 * (flo + 4 * fl + fmid), right = (hi - mid) / 6 * (fmid + 4 * fr + fhi);
        if (d <= 0 || std::fabs(left + right - whole) <= 15 * eps) return left + right + (left + right - whole) / 15;
        return rec(lo, mid, flo, fl, fmid, left, d - 1) + rec(mid, hi, fmid, fr, fhi, right, d - 1);
      };
  return rec(a, b, fa, fm, fb, (b - a) / 6 * (fa + 4 * fm + fb), depth);
}

// A grid of N frequencies from LO to HI.
std::vector<float> Grid(float lo, float hi, int n) {
  std::vector<float> w(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    w[static_cast<size_t>(i)] = lo + (hi - lo) * static_cast<float>(i) / static_cast<float>(n - 1);
  return w;
}

// Trapezoidal moment of order K in double precision.
double Moment(const std::vector<float>& w, const std::vector<float>& s, int k) {
  double m = 0;
  for (size_t i = 0; i + 1 < w.size(); ++i)
    m += (w[i + 1] - w[i]) * 0.5 * (s[i] * std::pow(w[i], k) + s[i + 1] * std::pow(w[i + 1], k));
  return m;
}

struct Result {
  std::vector<float> s;
  float hs, t, alpha, wp;
  int status;
};

Result Spec(int type, const std::vector<float>& w, float hs, float t, float alpha = 0, float wp = 0, float u = 0,
            float gamma = 1, float sa = 0.07f, float sb = 0.09f, float g = 9.81f) {
  Result r{std::vector<float>(w.size(), -9.0f), hs, t, alpha, wp, 77};
  EFSPEC(type, static_cast<int>(w.size()), w.data(), r.s.data(), r.hs, r.t, r.alpha, r.wp, u, gamma, sa, sb, g,
         r.status);
  return r;
}

TEST(Spectra, PiersonMoskowitzFromHsAndTz) {
  const std::vector<float> w = {0.04f, 0.44610615f, 1.0f};
  const Result r = Spec(1, w, 1.0f, 10.0f);
  EXPECT_FLOAT_EQ(r.wp, 0.44610615f);
  EXPECT_EQ(r.s[0], 0.0f);  // below 0.1 omega_p
  EXPECT_NEAR(r.s[1], 0.3125 / 0.44610615 * std::exp(-1.25), 1e-6);
  EXPECT_NEAR(r.s[1], 0.2007, 1e-4);
  const double x = 1.0 / 0.44610615;
  EXPECT_NEAR(r.s[2], 0.3125 / 0.44610615 * std::pow(x, -5) * std::exp(-1.25 * std::pow(x, -4)), 1e-7);
  EXPECT_EQ(r.status, 77);
}

TEST(Spectra, AreaAndPeriodOfTheParametricSpectra) {
  // m0 = Hs^2 / 16 and 2 pi sqrt(m0 / m2) near the given period on a fine
  // grid (the tails beyond it and the cut-off cost a little).
  const std::vector<float> w = Grid(0.01f, 12.0f, 24000);
  struct Case {
    int type;
    float hs, t, gamma;
    double tz_tol;
  };
  const Case cases[] = {{1, 3.0f, 8.0f, 1.0f, 2e-3}, {2, 3.0f, 8.0f, 3.3f, 2e-3}, {2, 5.0f, 11.0f, 1.0f, 2e-3}};
  for (const Case& c : cases) {
    const Result r = Spec(c.type, w, c.hs, c.t, 0, 0, 0, c.gamma);
    const double m0 = Moment(w, r.s, 0), m2 = Moment(w, r.s, 2);
    EXPECT_NEAR(m0, c.hs * c.hs / 16.0, 1e-3 * c.hs * c.hs / 16) << c.type;
    EXPECT_NEAR(2 * kPi * std::sqrt(m0 / m2), c.t, c.tz_tol * c.t) << c.type;
  }
  // ISSC from the mean period T1 = 2 pi m0 / m1.
  const Result r = Spec(4, w, 2.0f, 7.0f);
  const double m0 = Moment(w, r.s, 0), m1 = Moment(w, r.s, 1);
  EXPECT_NEAR(m0, 0.25, 1e-3 * 0.25);
  EXPECT_NEAR(2 * kPi * m0 / m1, 7.0, 5e-3 * 7);
  EXPECT_FLOAT_EQ(r.wp, 0.7717714f * 6.2831855f / 7.0f);
  // From the wind speed: alpha 0.0081 and the Hs of its area.
  const Result u = Spec(11, w, 0, 0, 0, 0, 12.0f);
  EXPECT_EQ(u.alpha, 0.0081f);
  EXPECT_NEAR(u.wp, 0.87716323 * 9.81 / 12, 1e-5);
  EXPECT_NEAR(u.hs, 2 * 144 / 9.81 * std::sqrt(0.0081 / 0.74), 1e-4);
  EXPECT_NEAR(4 * std::sqrt(Moment(w, u.s, 0)), u.hs, 1e-3 * u.hs);
  // Its Tz follows the Pierson-Moskowitz relation of code 1.
  EXPECT_FLOAT_EQ(u.t, 4.4610615f / u.wp);
  EXPECT_NEAR(2 * kPi * std::sqrt(Moment(w, u.s, 0) / Moment(w, u.s, 2)), u.t, 5e-3 * u.t);
}

TEST(Spectra, JonswapIntegralsAndOrdinates) {
  // With gamma 1 the shape is Pierson-Moskowitz: A and B follow back from
  // omega_p and alpha, 1/5 and sqrt(pi) / (4 sqrt(1.25)).
  const float hs = 2.0f, tz = 9.0f, g = 9.81f;
  const std::vector<float> w = {0.2f, 0.5f, 0.7f, 0.9f, 1.4f};
  auto integrals = [&](const Result& r, double& a, double& b) {
    const double ab = std::pow(r.wp * tz / (2 * 3.1415927), 2);               // A / B
    const double ab2 = r.alpha / std::pow(9.869605 * hs / (g * tz * tz), 2);  // A / B^2
    b = ab / ab2;
    a = ab * b;
  };
  double a = 0, b = 0;
  const Result pm = Spec(2, w, hs, tz, 0, 0, 0, 1.0f, 0.07f, 0.09f, g);
  integrals(pm, a, b);
  EXPECT_NEAR(a, 0.2, 2e-6);
  EXPECT_NEAR(b, std::sqrt(kPi) / (4 * std::sqrt(1.25)), 2e-6);
  EXPECT_NEAR(pm.wp / (2 * kPi / tz), 0.7104, 1e-3);
  // Peaks from the usual to the narrowest, and a dip (gamma below 1): the
  // integrals against an adaptive quadrature of the shape on each side of
  // the peak up to x = 200, the tail beyond in closed form (the peak
  // factor is 1 there). A 60-point rule over 0.6 < x < 4 was 7 % high in
  // A at gamma 20 and widths 0.02.
  const struct {
    float gamma, sigma_a, sigma_b;
  } shapes[] = {{3.3f, 0.07f, 0.09f},   {20, 0.02f, 0.02f},  {100, 0.02f, 0.02f},  {1000, 0.02f, 0.02f},
                {3.3f, 0.001f, 0.001f}, {20, 0.005f, 0.05f}, {0.5f, 0.07f, 0.09f}, {7, 0.5f, 0.3f}};
  for (const auto& sh : shapes) {
    SCOPED_TRACE(testing::Message() << sh.gamma << " " << sh.sigma_a << " " << sh.sigma_b);
    integrals(Spec(2, w, hs, tz, 0, 0, 0, sh.gamma, sh.sigma_a, sh.sigma_b, g), a, b);
    auto f = [&](double x) {
      const double sigma = x < 1 ? sh.sigma_a : sh.sigma_b;
      return std::exp(std::log(static_cast<double>(sh.gamma)) * std::exp(-(x - 1) * (x - 1) / (2 * sigma * sigma)) -
                      1.25 / std::pow(x, 4));
    };
    const auto both = [&](int k) {
      const auto fk = [&](double x) { return f(x) / std::pow(x, k); };
      return Simpson(fk, 0.05, 1.0) + Simpson(fk, 1.0, 200.0) + 1 / ((k - 1) * std::pow(200.0, k - 1));
    };
    const double a_ref = both(5), b_ref = both(3);
    EXPECT_NEAR(a, a_ref, 1e-5 * a_ref);
    EXPECT_NEAR(b, b_ref, 1e-5 * b_ref);
  }
  const Result r = Spec(2, w, hs, tz, 0, 0, 0, 3.3f, 0.07f, 0.09f, g);
  for (size_t i = 0; i < w.size(); ++i) {
    const double x = w[i] / r.wp, sigma = x < 1 ? 0.07 : 0.09;
    const double want =
        r.alpha * g * g *
        std::exp(std::log(3.3) * std::exp(-(x - 1) * (x - 1) / (2 * sigma * sigma)) - 1.25 / std::pow(x, 4)) /
        std::pow(w[i], 5);
    EXPECT_NEAR(r.s[i], want, 1e-5 * want + 1e-12) << w[i];
  }
  // Code 12 given alpha and omega_p returns Hs and Tz.
  const Result back = Spec(12, w, 0, 0, r.alpha, r.wp, 0, 3.3f, 0.07f, 0.09f, g);
  EXPECT_NEAR(back.hs, hs, 1e-5);
  EXPECT_NEAR(back.t, tz, 1e-5);
  for (size_t i = 0; i < w.size(); ++i) EXPECT_FLOAT_EQ(back.s[i], r.s[i]);
}

// The gravity a JONSWAP spectrum was formed under follows back from its
// height, Phillips constant and peak frequency, whichever of them it was
// given by and whatever its shape; values that determine none give 0.
TEST(Spectra, JonswapGravityFromItsValues) {
  const std::vector<float> w = {0.5f};
  for (float g : {9.81f, 9.80665f, 7.0f, 1.0f}) {
    for (float gamma : {1.0f, 3.3f, 7.0f}) {
      SCOPED_TRACE(testing::Message() << "g " << g << " gamma " << gamma);
      const Result by_hs = Spec(2, w, 3.0f, 12.0f, 0, 0, 0, gamma, 0.07f, 0.09f, g);
      EXPECT_NEAR(env::JonswapGravity(3.0f, by_hs.alpha, by_hs.wp, gamma, 0.07f, 0.09f), g, 2e-6 * g);
      const Result by_alpha = Spec(12, w, 0, 0, 0.01f, 0.6f, 0, gamma, 0.07f, 0.09f, g);
      EXPECT_NEAR(env::JonswapGravity(by_alpha.hs, 0.01f, 0.6f, gamma, 0.07f, 0.09f), g, 2e-6 * g);
    }
  }
  for (const auto& [hs, alpha, wp] : {std::tuple{0.0f, 0.01f, 0.6f}, std::tuple{3.0f, 0.0f, 0.6f},
                                      std::tuple{3.0f, 0.01f, 0.0f}, std::tuple{NAN, 0.01f, 0.6f}})
    EXPECT_EQ(env::JonswapGravity(hs, alpha, wp, 3.3f, 0.07f, 0.09f), 0.0f) << hs << " " << alpha << " " << wp;
}

TEST(Spectra, JonswapIntegralsRecomputedOnlyForAChangedShape) {
  const std::vector<float> w = {0.5f};
  auto run = [&](float sb) { Spec(2, w, 1.0f, 8.0f, 0, 0, 0, 3.3f, 0.07f, sb); };
  run(0.09f);
  const int first = env::JonswapIntegralCount();
  run(0.09f);
  EXPECT_EQ(env::JonswapIntegralCount(), first);
  run(0.09f + 5e-6f);
  EXPECT_EQ(env::JonswapIntegralCount(), first);
  run(0.09f + 2e-5f);
  EXPECT_EQ(env::JonswapIntegralCount(), first + 1);
}

TEST(Spectra, UnknownAndCallersCodes) {
  const std::vector<float> w = {0.5f, 1.0f};
  for (int code : {6, 7, 0, 13}) {
    const Result r = Spec(code, w, 1.0f, 8.0f);
    EXPECT_EQ(r.status, code == 6 ? 77 : -1) << code;
    EXPECT_EQ(r.s, std::vector<float>(2, -9.0f)) << code;
  }
  // No wind, no spectrum.
  EXPECT_EQ(Spec(11, w, 1.0f, 8.0f, 0, 0, 0.0f).status, -1);
}

TEST(TwoPeak, WindSeaAndSwellMeetAtTheLimitPeriod) {
  for (float hs : {1.0f, 8.0f}) {
    const float tf = 6.6f * std::cbrt(hs);
    float par[12];
    int st = 9;
    EFTHPB(hs, tf, 9.81f, par, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(par[7], tf + 2.0f) << hs;  // wind sea: the second peak at Tf + 2
    EFTHPB(hs, std::nextafter(tf, 100.0f), 9.81f, par, st);
    EXPECT_NE(par[7], tf + 2.0f) << hs;
    EFTHPA(hs, tf, 9.81f, par, st);
    EXPECT_EQ(par[7], tf + 2.0f) << hs;
    EFTHPA(hs, std::nextafter(tf, 100.0f), 9.81f, par, st);
    EXPECT_NE(par[7], tf + 2.0f) << hs;
  }
}

TEST(TwoPeak, PeakParametersOfTheFullForm) {
  struct Case {
    float hs, tp;
  };
  for (const Case c : {Case{4.0f, 9.0f}, Case{4.0f, 14.0f}, Case{1.5f, 16.0f}}) {
    float par[12];
    double want[12];
    int st = 9;
    EFTHPA(c.hs, c.tp, 9.81f, par, st);
    vtest::FullPeaks(c.hs, c.tp, 9.81, want);
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(par[i], want[i], 2e-5 * std::fabs(want[i]) + 1e-6) << c.tp << " " << i;
  }
}

// The full form takes its levels once, over a grid of its own that holds
// the whole spectrum: whatever the frequencies it is given (the whole sea,
// the peak's flank, a narrow band below the peak), its ordinates are those
// of the sea normalised once, whose m0 is Hs^2 / 16, and its Tz is the
// same, that of the sea from a tenth of its lower peak frequency to 100
// times its higher. Wind seas and swells, a far second peak, small and
// high seas.
TEST(TwoPeak, FullFormScaledToHsAndSimplifiedFormAnalytical) {
  struct Case {
    float hs, tp;
  };
  const std::vector<float> grids[] = {Grid(0.1f, 3.0f, 300), Grid(0.2f, 1.6f, 201), Grid(0.2f, 8.0f, 201),
                                      Grid(0.5f, 1.6f, 201), Grid(0.4f, 0.5f, 201), Grid(0.25f, 0.3f, 201)};
  for (const Case c : {Case{3.0f, 10.0f}, Case{4.0f, 7.0f}, Case{2.0f, 15.0f}, Case{0.5f, 20.0f}, Case{12.0f, 14.0f}}) {
    SCOPED_TRACE(testing::Message() << "Hs " << c.hs << " Tp " << c.tp);
    const vtest::TwoPeakSea sea(c.hs, c.tp);
    const float wp = 6.2831855f / c.tp;
    // The sea's own m0 and its Tz over the span of the levels' grid.
    const double lo = 0.1 * std::min(sea.Peak(0), sea.Peak(1)), hi = 100 * std::max(sea.Peak(0), sea.Peak(1));
    const double tz = 2 * kPi * std::sqrt(sea.Moment(0, lo, hi) / sea.Moment(2, lo, hi));
    EXPECT_NEAR(sea.Moment(0, lo, hi), c.hs * c.hs / 16.0, 1e-4 * c.hs * c.hs / 16);
    // Its ordinates over that span: m0 Hs^2 / 16.
    std::vector<float> span(20001);
    for (size_t i = 0; i < span.size(); ++i)
      span[i] = static_cast<float>(lo * std::pow(hi / lo, static_cast<double>(i) / (span.size() - 1)));
    EXPECT_NEAR(Moment(span, Spec(3, span, c.hs, 0, 0, wp).s, 0), c.hs * c.hs / 16.0, 2e-4 * c.hs * c.hs / 16);
    float first_tz = 0;
    for (const std::vector<float>& w : grids) {
      SCOPED_TRACE(testing::Message() << w.front() << " to " << w.back());
      const Result full = Spec(3, w, c.hs, 0, 0, wp);
      EXPECT_EQ(full.status, 0);
      double top = 0;
      for (size_t i = 0; i < w.size(); ++i) top = std::max(top, sea(w[i]));
      for (size_t i = 0; i < w.size(); i += 10)
        EXPECT_NEAR(full.s[i], sea(w[i]), 2e-4 * sea(w[i]) + 1e-6 * top) << w[i];
      EXPECT_NEAR(full.t, tz, 2e-4 * tz);
      if (first_tz == 0) first_tz = full.t;
      EXPECT_EQ(full.t, first_tz);
    }
  }
  // Over a grid of its own (a spectrum stored before its levels were
  // formed once) the trapezoidal m0 over that grid is Hs^2 / 16.
  for (const std::vector<float>& w : {grids[1], grids[4]}) {
    std::vector<float> own(w.size());
    env::TwoPeakOnGrid(static_cast<int>(w.size()), w.data(), static_cast<int>(w.size()), w.data(), 3.0f,
                       6.2831855f / 10.0f, 9.81f, own.data());
    EXPECT_NEAR(Moment(w, own, 0), 9.0 / 16, 1e-5) << w.front();
  }
  const std::vector<float> w = Grid(0.1f, 3.0f, 300);
  const float hs = 4.0f, wp = 6.2831855f / 12.0f;
  // The simplified form keeps the level of its formula.
  const Result simple = Spec(5, w, hs, 0, 0, wp);
  float par[12];
  int st = 0;
  EFTHPB(hs, 12.0f, 9.81f, par, st);
  for (size_t i = 0; i < w.size(); i += 37) {
    double want = 0;
    for (int p = 0; p < 2; ++p) {
      const float* q = par + 6 * p;
      const double gam = q[2];
      const double ag = gam > 1 ? (1 + 1.1 * std::pow(std::log(gam), 1.19)) / gam : 1 / gam;
      const double fn = w[i] * q[1] / (2 * kPi), sigma = fn < 1 ? 0.07 : 0.09;
      want += q[0] * q[0] * q[1] / (16 * 2 * kPi) * q[5] * ag * std::pow(fn, -q[3]) *
              std::exp(-(q[3] / q[4]) * std::pow(fn, -q[4])) *
              std::pow(gam, std::exp(-(fn - 1) * (fn - 1) / (2 * sigma * sigma)));
    }
    EXPECT_NEAR(simple.s[i], want, 2e-5 * want + 1e-12) << w[i];
  }
  const double s0 = Moment(w, simple.s, 0), s2 = Moment(w, simple.s, 2);
  EXPECT_NEAR(simple.t, 2 * kPi * std::sqrt(s0 / s2), 1e-4 * simple.t);
  // No sea, no spectrum; a zero frequency has no ordinate.
  const Result calm = Spec(3, w, 0.0f, 0, 0, wp);
  for (float v : calm.s) EXPECT_EQ(v, 0.0f);
  const std::vector<float> zero = {0.0f, 0.5f};
  const Result z = Spec(5, zero, hs, 0, 0, wp);
  EXPECT_EQ(z.s[0], 0.0f);
  EXPECT_TRUE(std::isfinite(z.t));
}

TEST(OchiHubble, TwoPartsAndTheirHeight) {
  const std::vector<float> w = Grid(0.02f, 6.0f, 6000);
  std::vector<float> s(w.size());
  float hs = 0, tz = 0;
  EFOCHI(static_cast<int>(w.size()), w.data(), 2.0f, 14.0f, 2.5f, 3.0f, 7.0f, 1.0f, hs, tz, s.data());
  EXPECT_NEAR(hs, std::sqrt(4.0 + 9.0), 2e-3);
  const double m0 = Moment(w, s, 0), m2 = Moment(w, s, 2);
  EXPECT_NEAR(hs, 4 * std::sqrt(m0), 2e-3);
  // The grid's m2 misses the wind sea's slow tail (omega^-3) above 6 rad/s.
  EXPECT_NEAR(tz, 2 * kPi * std::sqrt(m0 / m2), 2e-2 * tz);
  EXPECT_LT(tz, 2 * kPi * std::sqrt(m0 / m2));
  for (size_t i = 1; i < w.size(); i += 997) {
    double want = 0;
    for (auto [h, tp, l] : {std::tuple{2.0, 14.0, 2.5}, std::tuple{3.0, 7.0, 1.0}}) {
      const double wp = 2 * kPi / tp, x = w[i] / wp, c = (4 * l + 1) / 4;
      want += h * h / (4 * wp * std::tgamma(l)) * std::pow(c, l) * std::pow(x, -(4 * l + 1)) *
              std::exp(-c / std::pow(x, 4));
    }
    EXPECT_NEAR(s[i], want, 2e-5 * want + 1e-12) << w[i];
  }
}

// Hs and Tz are the sea's own whatever frequencies the ordinates are taken
// at: a narrow band, a coarse range, a band above the peaks.
TEST(OchiHubble, TheSeasHeightAndPeriodOverAnyRange) {
  struct Part {
    double hs, tp, l;
  };
  const Part parts[] = {{1, 14, 3}, {2.5, 8, 2}};
  double m0 = 0, m2 = 0;
  for (const Part& p : parts) {
    const double wp = 2 * kPi / p.tp, c = (4 * p.l + 1) / 4;
    m0 += p.hs * p.hs / 16;
    m2 += p.hs * p.hs / 16 * wp * wp * std::sqrt(c) * std::tgamma(p.l - 0.5) / std::tgamma(p.l);
  }
  const double tz = 2 * kPi * std::sqrt(m0 / m2);
  EXPECT_NEAR(tz, 7.3031, 1e-4);
  for (auto [lo, hi, n] : {std::tuple{0.4f, 0.5f, 201}, std::tuple{0.2f, 1.6f, 201}, std::tuple{0.5f, 1.6f, 15},
                           std::tuple{0.02f, 6.0f, 6000}}) {
    const std::vector<float> w = Grid(lo, hi, n);
    std::vector<float> s(w.size());
    float hs = 0, t = 0;
    EFOCHI(n, w.data(), 1.0f, 14.0f, 3.0f, 2.5f, 8.0f, 2.0f, hs, t, s.data());
    EXPECT_NEAR(hs, std::sqrt(1 + 2.5 * 2.5), 1e-5) << lo << " " << hi;
    EXPECT_NEAR(t, tz, 1e-5 * tz) << lo << " " << hi;
  }
}

TEST(GeneralGamma, AreaPeriodAndConstants) {
  const std::vector<float> w = Grid(0.05f, 15.0f, 30000);
  struct Case {
    double l, n;
  };
  for (const Case c : {Case{5, 4}, Case{6, 3}, Case{5.5, 2}}) {
    std::vector<float> s(w.size());
    EFGGSP(static_cast<int>(w.size()), w.data(), 3.0f, 8.0f, static_cast<float>(c.l), static_cast<float>(c.n),
           s.data());
    const double m0 = Moment(w, s, 0), m2 = Moment(w, s, 2);
    EXPECT_NEAR(m0, 9.0 / 16, 2e-3 * 9 / 16) << c.l;
    EXPECT_NEAR(2 * kPi * std::sqrt(m0 / m2), 8.0, 2e-2) << c.l;
    double a = 0, b = 0;
    EFGGNC(8.0, c.l, c.n, a, b);
    // The closed forms: m0 = (A/N) B^(-(L-1)/N) Gamma((L-1)/N) = 1/16 and
    // m2 with Gamma((L-3)/N) giving Tz.
    EXPECT_NEAR(a / c.n * std::pow(b, -(c.l - 1) / c.n) * std::tgamma((c.l - 1) / c.n), 1.0 / 16, 1e-12);
    const double m2c = a / c.n * std::pow(b, -(c.l - 3) / c.n) * std::tgamma((c.l - 3) / c.n);
    EXPECT_NEAR(2 * kPi * std::sqrt(1.0 / 16 / m2c), 8.0, 1e-10);
    for (size_t i = 0; i < w.size(); i += 4999)
      EXPECT_NEAR(s[i], 9 * a * std::pow(w[i], -c.l) * std::exp(-b * std::pow(w[i], -c.n)), 2e-5 * s[i] + 1e-12);
  }
}

}  // namespace
