// Gamma functions, closed-form response moments under the general gamma
// spectrum against a numerical integral, and the parametric long-term
// model's period grid and conditional probabilities.
#include "environment/moments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "numerics/gamma.h"
#include "testing/message_capture.h"

namespace {

constexpr double kPi = 3.14159265358979324;

TEST(Gamma, FunctionAndItsRange) {
  double g = 0;
  int ierr = 9;
  EFDGAM(0.5, g, ierr);
  EXPECT_EQ(ierr, 0);
  // The gamma function at one half is the square root of pi, a value independent of std::tgamma.
  EXPECT_NEAR(g, std::sqrt(kPi), 1e-10 * std::sqrt(kPi));
  for (double x : {1e-6, 0.1, 1.0, 2.5, 4.9, 5.0, 12.3, 34.0}) {
    EFDGAM(x, g, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_NEAR(g, std::tgamma(x), 1e-10 * std::tgamma(x)) << x;
  }
  // Neither error may touch the result, so the -1 set here must still be there after both calls.
  // The error is 1 for an argument too small and 2 for one too large; 34.0 is still accepted
  // above.
  g = -1;
  EFDGAM(1e-39, g, ierr);
  EXPECT_EQ(ierr, 1);
  EFDGAM(34.5, g, ierr);
  EXPECT_EQ(ierr, 2);
  EXPECT_EQ(g, -1.0);
}

TEST(Gamma, UpperIncompleteFunctionByRegion) {
  struct Case {
    double a, x;
    double rel;  // accuracy of the region
  };
  // The series below 5 stops at 1e-4 of its sum; the quadrature from 5 to
  // 25 and the asymptotic series beyond are close to exact for small A.
  const Case cases[] = {{1, 10, 1e-12}, {1, 30, 1e-12},   {1, 3, 4e-4}, {2.5, 7, 1e-9}, {0.7, 12, 1e-9},
                        {3, 20, 1e-9},  {1.5, 0.5, 3e-4}, {4, 2, 3e-4}, {2, 40, 1e-12}, {3, 60, 1e-4}};
  for (const Case& c : cases) {
    double g = 0;
    int ierr = 9;
    EFGAMI(c.a, c.x, g, ierr);
    EXPECT_EQ(ierr, 0);
    const double want = DGAMIC(c.a, c.x);
    EXPECT_NEAR(g, want, c.rel * want) << c.a << " " << c.x;
  }
  struct Bad {
    double a, x;
    int ierr;
  };
  // The pair 0, -1 breaks both rules and gives 1, so A is examined before X. With A = 1 the
  // function is exp(-X), about 4e-44 at X = 100; code 3 therefore returns 0, while the other
  // errors leave the result alone.
  for (const Bad& b : {Bad{0, 1, 1}, Bad{0, -1, 1}, Bad{1, 0, 2}, Bad{1, 100, 3}, Bad{40, 3, 7}, Bad{1e-39, 1, 6}}) {
    double g = -5;
    int ierr = 0;
    EFGAMI(b.a, b.x, g, ierr);
    EXPECT_EQ(ierr, b.ierr) << b.a << " " << b.x;
    EXPECT_EQ(g, b.ierr == 3 ? 0.0 : -5.0);
  }
}

// Adaptive Simpson integral of f over [a, b].
double Integral(const std::function<double(double)>& f, double a, double b) {
  std::function<double(double, double, double, double, double, double, int)> rec =
      [&](double lo, double hi, double flo, double fm, double fhi, double whole, int d) {
        const double mid = (lo + hi) / 2, fl = f((lo + mid) / 2), fr = f((mid + hi) / 2);
        const double left = (mid - lo) / 6 * (flo + 4 * fl + fm), right = (hi - mid) / 6 * (fm + 4 * fr + fhi);
        // The depth limit of 40 guarantees an end. The 1e-300 lets intervals stop on which the
        // function is zero, where the relative part of the limit is zero too.
        if (d <= 0 || std::fabs(left + right - whole) <= 1e-10 * std::fabs(left + right) + 1e-300)
          return left + right + (left + right - whole) / 15;
        return rec(lo, mid, flo, fl, fm, left, d - 1) + rec(mid, hi, fm, fr, fhi, right, d - 1);
      };
  const double fa = f(a), fb = f(b), fm = f((a + b) / 2);
  return rec(a, b, fa, fm, fb, (b - a) / 6 * (fa + 4 * fm + fb), 40);
}

// Moment K of the response to the piecewise-linear R(W) (0 at 0, decaying
// as omega^-N beyond the last point) under the gamma spectrum.
double Reference(int k, const std::vector<double>& w, const std::vector<double>& r, double hs, double tz, double l,
                 double n) {
  const double g1 = std::tgamma((l - 1) / n), g3 = std::tgamma((l - 3) / n), wz = 2 * kPi / tz;
  // a and b are set so that the spectrum has m0 = Hs^2 / 16 and m2 / m0 = wz^2. With L = 5 and N =
  // 4, g1 is 1 and g3 the root of pi, so b = wz^4 / pi. L must be above 3, or the argument of g3
  // is not positive.
  const double a = n / 16 * std::pow(wz, l - 1) * std::pow(g1, (l - 3) / 2) / std::pow(g3, (l - 1) / 2);
  const double b = std::pow(wz, n) * std::pow(g1 / g3, n / 2);
  auto s = [&](double om) { return hs * hs * a * std::pow(om, -l) * std::exp(-b * std::pow(om, -n)); };
  auto rao = [&](double om) {
    if (om <= w[0]) return r[0] * om / w[0];
    for (size_t i = 1; i < w.size(); ++i)
      if (om <= w[i]) return r[i - 1] + (om - w[i - 1]) * (r[i] - r[i - 1]) / (w[i] - w[i - 1]);
    return r.back() * std::pow(w.back() / om, n);
  };
  auto f = [&](double om) { return om > 0 ? std::pow(om, k) * rao(om) * s(om) : 0.0; };
  // Starting at 1e-3 loses nothing, as the exponential has long made the spectrum vanish there.
  // The pieces end at the given points, where R(W) has its kinks, so Simpson's rule works on
  // smooth stretches.
  double m = Integral(f, 1e-3, w[0]);
  for (size_t i = 1; i < w.size(); ++i) m += Integral(f, w[i - 1], w[i]);
  // The tail on the variable 1/omega.
  m += Integral([&](double v) { return v > 0 ? f(1 / v) / (v * v) : 0.0; }, 0, 1 / w.back());
  return m;
}

TEST(ResponseMoments, ClosedFormAgainstQuadrature) {
  struct Case {
    std::vector<float> w, r;
    float hs, tz, l, n;
  };
  // The first case has the common exponents 5 and 4, the others test that nothing relies on them,
  // the last with fractions.
  const Case cases[] = {{{0.3f, 0.6f, 0.9f, 1.4f, 2.0f}, {0.5f, 2.0f, 1.2f, 0.4f, 0.1f}, 3.0f, 8.0f, 5, 4},
                        {{0.2f, 0.5f, 0.8f}, {1.0f, 1.0f, 3.0f}, 1.5f, 6.0f, 6, 3},
                        {{0.4f, 1.0f}, {2.0f, 0.5f}, 5.0f, 11.0f, 4.5f, 2.5f}};
  for (const Case& c : cases) {
    float m[3] = {-1, -1, -1};
    int ierr = 9;
    EFSMDR(static_cast<int>(c.w.size()), c.w.data(), c.r.data(), c.hs, c.tz, c.l, c.n, m, ierr);
    EXPECT_EQ(ierr, 0);
    const std::vector<double> w(c.w.begin(), c.w.end()), r(c.r.begin(), c.r.end());
    for (int k = 0; k < 3; ++k) {
      const double want = Reference(k, w, r, c.hs, c.tz, c.l, c.n);
      EXPECT_NEAR(m[k], want, 1e-6 * want) << "m" << k << " L " << c.l;
    }
  }
  // A transfer function of 1 up to far beyond the peak gives the spectrum's
  // own moments: Hs^2 / 16 and Tz.
  std::vector<float> w, r;
  // Sixty points from 0.1 to 6.0, the most EFSMDR accepts.
  for (int i = 1; i <= 60; ++i) {
    w.push_back(0.1f * static_cast<float>(i));
    r.push_back(1.0f);
  }
  float m[3];
  int ierr = 0;
  EFSMDR(60, w.data(), r.data(), 2.0f, 7.0f, 5, 4, m, ierr);
  // Hs = 2 gives 4 / 16 = 0.25. The tolerance is wide because the transfer function is not 1
  // everywhere: it rises from 0 below the first point and falls beyond the last.
  EXPECT_NEAR(m[0], 0.25, 2e-3);
  EXPECT_NEAR(2 * kPi * std::sqrt(m[0] / m[2]), 7.0, 0.05);
}

TEST(ResponseMoments, MoreThanSixtyPointsAreRefused) {
  test_stub::ClearCaptured();
  std::vector<float> w(61), r(61, 1.0f);
  for (int i = 0; i < 61; ++i) w[static_cast<size_t>(i)] = 0.1f * static_cast<float>(i + 1);
  float m[3] = {5, 5, 5};
  int ierr = 0;
  EFSMDR(61, w.data(), r.data(), 2.0f, 7.0f, 5, 4, m, ierr);
  EXPECT_EQ(ierr, -1);
  // The moments begin at 5, so a sum of 0 shows that the refusal clears them.
  EXPECT_EQ(m[0] + m[1] + m[2], 0.0f);
  EXPECT_EQ(test_stub::CapturedLines(),
            (std::vector<std::string>{" TO MANY FREQUENCIES  61", " WHILE ARRAY LIMITATION IS  60",
                                      " REMEDY : CHANGE MXOMG IN GAMMAF"}));
  EXPECT_EQ(test_stub::CapturedSeverities(), std::vector<int>{2});
  // Direct calls of the helpers beyond their limits stop the program.
  std::vector<double> x(62, 1.0), gn(6 * 62), c(2 * 63);
  double gt[12];
  // EXPECT_EXIT runs the call in a child process, so the exit with code 1 does not end the test
  // program.
  EXPECT_EXIT(GAMMAF(2, 61, 1, 5, 4, x.data(), 1, gt, gn.data()), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(INTP(3, 5, x.data(), x.data(), c.data()), ::testing::ExitedWithCode(1), "");
}

TEST(Nordenstrom, PeriodGridAndHeightLimits) {
  const float tv[3] = {4, 7, 11};
  const float g = 9.81f, lc = 2.0f, at = 1.1f, bt = 0.9f, steep = 0.1f;
  const double s = std::sqrt(g / lc);
  struct Case {
    float dist, nsd, cond;
    int ntv;
  };
  // Log-normal, normal, and a single visual period. In the last both ends of the grid come from
  // tv[0].
  for (const Case& c : {Case{1, 3, 0.2f, 3}, Case{0, 2, 0.3f, 3}, Case{1, 2, 0.15f, 1}}) {
    double f, up;
    if (c.dist > 0) {
      // Standard deviation of ln T for a coefficient of variation cond. With 0.2 it is 0.198, and
      // three of them give the factors 0.552 and 1.811.
      const double sigma = std::sqrt(std::log(1 + c.cond * c.cond));
      f = std::exp(-c.nsd * sigma);
      up = 1 / f;
    } else {
      // The normal spread is symmetric about 1: with 2 and 0.3 the factors are 0.4 and 1.6.
      f = 1 - c.nsd * c.cond;
      up = 1 + c.nsd * c.cond;
    }
    const double lo = at * std::pow(tv[0], bt) * s * f, hi = at * std::pow(tv[c.ntv - 1], bt) * s * up;
    float tz[20], hl[20], step = 0;
    EFNORD(20, c.ntv, c.dist, c.nsd, lc, c.cond, steep, g, at, bt, tv, step, tz, hl);
    // Twenty periods have 19 equal steps in ln T between them.
    EXPECT_NEAR(step, std::log(hi / lo) / 19, 1e-5);
    for (int i = 0; i < 20; ++i) {
      const double want = lo * std::exp(i * std::log(hi / lo) / 19);
      EXPECT_NEAR(tz[i], want, 2e-5 * want) << i;
      // tz is already scaled by sqrt(g / lc), so tz^2 / (2 pi) is the deep-water wave length over
      // lc, and the height limit is steep times that.
      EXPECT_NEAR(hl[i], steep * want * want / (2 * kPi), 4e-5 * hl[i]);
    }
  }
  // One period: the upper one, step 0.
  float tz[2] = {}, hl[2] = {}, step = 5;
  EFNORD(1, 3, 1, 2, lc, 0.2f, steep, g, at, bt, tv, step, tz, hl);
  EXPECT_EQ(step, 0.0f);
  // Built from the longest visual period, 11, with the upper factor: ln(1 + 0.2^2) = ln 1.04 under
  // the root, times two deviations.
  EXPECT_NEAR(tz[0], at * std::pow(11.0, bt) * s * std::exp(2 * std::sqrt(std::log(1.04))), 1e-4);
  // A normal spread reaching zero is reported; nothing is no number.
  test_stub::ClearCaptured();
  float tz3[3], hl3[3];
  // 1 - 4 * 0.25 = 0 puts the lower end at zero, where the logarithmic step would be infinite. The
  // results must still be finite.
  EFNORD(3, 3, 0, 4, lc, 0.25f, steep, g, at, bt, tv, step, tz3, hl3);
  EXPECT_FALSE(test_stub::CapturedLines().empty());
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(std::isfinite(tz3[i]));
    EXPECT_TRUE(std::isfinite(hl3[i]));
  }
  EXPECT_TRUE(std::isfinite(step));
}

TEST(Nordenstrom, ConditionalProbabilitiesAreDensitiesTimesClassWidths) {
  const float tv[2] = {5, 9};
  const float g = 9.81f, lc = 1.0f, at = 0.9f, bt = 1.0f;
  for (float dist : {1.0f, 0.0f}) {
    const float cond = 0.12f;
    float tz[200], hl[200], step = 0;
    // Six deviations to each side leave next to nothing outside the grid, which is why each row
    // can be expected to sum to 1. For the normal spread the lower factor is 1 - 0.72 = 0.28,
    // still positive.
    EFNORD(200, 2, dist, 6, lc, cond, 0.1f, g, at, bt, tv, step, tz, hl);
    // Stored by columns with 25 rows for visual periods, so period i of row j is at j + 25 * i.
    // The -1 marks cells never written.
    std::vector<float> p(25 * 200, -1.0f);
    EFLTWS(tz, step, 200, tv, 2, at, bt, cond, lc, dist, g, 1e-5f, p.data());
    for (int j = 0; j < 2; ++j) {
      double sum = 0;
      for (int i = 0; i < 200; ++i) sum += p[static_cast<size_t>(j + 25 * i)];
      EXPECT_NEAR(sum, 1.0, 2e-3) << dist << " " << j;
      // One cell against the density.
      const double tm = at * std::pow(tv[j], bt), y = tz[100] * std::sqrt(lc / g) / tm;
      // A class reaches half a step to each side in ln T, so its width in y is 2 y sinh(step / 2).
      // The y cancels against the 1 / y of the log-normal density but stays in the normal one.
      const double c = 2 * std::sinh(step / 2.0) / std::sqrt(2 * kPi), sigma = std::sqrt(std::log(1 + cond * cond));
      const double want = dist > 0 ? c / sigma * std::exp(-std::pow(std::log(y) / (sigma * std::sqrt(2.0)), 2))
                                   : c * y / cond * std::exp(-std::pow((y - 1) / (cond * std::sqrt(2.0)), 2));
      EXPECT_NEAR(p[static_cast<size_t>(j + 25 * 100)], want, 1e-5 * want + 1e-12);
    }
    EXPECT_EQ(p[2], -1.0f);  // rows beyond the visual periods untouched
  }
}

}  // namespace
