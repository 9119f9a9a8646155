/*
 * Checks the quadrature nodes and weights that GAUSNW writes, first against known closed forms and
 * then against exact moments of the weight functions. Make allocates the arrays, runs GAUSNW and
 * keeps nodes and weights as a Rule; Apply sums weight times integrand over that Rule. Pairing
 * Apply with Power turns a claim of polynomial exactness into a comparison of one sum with one
 * integral per degree.
 */
#include "numerics/gauss.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

struct Rule {
  std::vector<double> t, w;
};

Rule Make(int kind, int n, double alpha = 0, double beta = 0, int kpts = 0, double e1 = -1, double e2 = 1) {
  Rule r{std::vector<double>(n), std::vector<double>(n)};
  std::vector<double> b(n);
  double ends[2] = {e1, e2};
  GAUSNW(kind, n, alpha, beta, kpts, ends, b.data(), r.t.data(), r.w.data());
  return r;
}

double Apply(const Rule& r, double (*f)(double, int), int k) {
  double s = 0;
  for (size_t i = 0; i < r.t.size(); ++i) s += r.w[i] * f(r.t[i], k);
  return s;
}

// std::pow(0, 0) is 1, so degree 0 gives the plain sum of the weights even when a node sits at
// zero.
double Power(double x, int k) { return std::pow(x, k); }

TEST(Gauss, LegendreTwoAndThreePoints) {
  Rule r = Make(1, 2);
  EXPECT_NEAR(r.t[0], -0.5773502691896258, 1e-15);
  EXPECT_NEAR(r.t[1], 0.5773502691896258, 1e-15);
  EXPECT_NEAR(r.w[0], 1.0, 1e-15);
  EXPECT_NEAR(r.w[1], 1.0, 1e-15);
  // Any kind outside 1..6 is Legendre.
  Rule r9 = Make(9, 2);
  EXPECT_EQ(r9.t, r.t);
  EXPECT_EQ(r9.w, r.w);
}

TEST(Gauss, LobattoAndRadau) {
  Rule r = Make(1, 3, 0, 0, 2, -1, 1);
  EXPECT_NEAR(r.t[0], -1.0, 1e-15);
  EXPECT_NEAR(r.t[1], 0.0, 1e-15);
  EXPECT_NEAR(r.t[2], 1.0, 1e-15);
  EXPECT_NEAR(r.w[0], 1.0 / 3, 1e-15);
  EXPECT_NEAR(r.w[1], 4.0 / 3, 1e-15);
  EXPECT_NEAR(r.w[2], 1.0 / 3, 1e-15);
  // Lobatto with n points is exact to degree 2n - 3, Radau to 2n - 2.
  Rule l6 = Make(1, 6, 0, 0, 2, -1, 1);
  Rule r5 = Make(1, 5, 0, 0, 1, -1, 1);
  EXPECT_NEAR(r5.t[0], -1.0, 1e-14);
  for (int k = 0; k <= 9; ++k) {
    double exact = k % 2 ? 0.0 : 2.0 / (k + 1);
    EXPECT_NEAR(Apply(l6, Power, k), exact, 1e-14) << k;
    // Five Radau points stop at degree 2 * 5 - 2 = 8, while six Lobatto points reach 2 * 6 - 3 =
    // 9.
    if (k <= 8) {
      EXPECT_NEAR(Apply(r5, Power, k), exact, 1e-14) << k;
    }
  }
}

TEST(Gauss, ExactForPolynomialsOfEachKind) {
  const int n = 5;  // exact to degree 9
  // Moments of x^k for each weight function.
  auto legendre = [](int k) { return k % 2 ? 0.0 : 2.0 / (k + 1); };
  auto cheb1 = [](int k) {  // pi (k-1)!!/k!! for even k
    if (k % 2) return 0.0;
    double v = M_PI;
    // For k = 4 the factors are 1/2 and 3/4, giving 3 pi / 8.
    for (int j = 1; j < k; j += 2) v *= double(j) / (j + 1);
    return v;
  };
  // Since sqrt(1 - x^2) = (1 - x^2) / sqrt(1 - x^2), the moment is cheb1(k) - cheb1(k + 2), which
  // reduces to cheb1(k) / (k + 2).
  auto cheb2 = [&](int k) { return k % 2 ? 0.0 : cheb1(k) / (k + 2); };
  auto hermite = [](int k) { return k % 2 ? 0.0 : std::tgamma((k + 1) / 2.0); };
  auto laguerre = [](int k) { return std::tgamma(k + 1.5); };  // alpha 0.5
  // Jacobi alpha 1, beta 0: integral of (1 - x) x^k.
  auto jacobi = [](int k) { return (k % 2 ? 0.0 : 2.0 / (k + 1)) - (k % 2 ? 2.0 / (k + 2) : 0.0); };
  struct Case {
    int kind;
    double alpha, beta;
    std::function<double(int)> moment;
  } cases[] = {{1, 0, 0, legendre}, {2, 0, 0, cheb1},  {3, 0, 0, cheb2},
               {4, 0, 0, hermite},  {5, 1, 0, jacobi}, {6, 0.5, 0, laguerre}};
  for (const auto& c : cases) {
    Rule r = Make(c.kind, n, c.alpha, c.beta);
    for (int i = 1; i < n; ++i) EXPECT_LT(r.t[i - 1], r.t[i]);
    for (int k = 0; k <= 2 * n - 1; ++k) {
      double want = c.moment(k);
      // The tolerance turns relative above 1: the Laguerre moment of degree 9 is about 1.13e6, out
      // of reach of an absolute 1e-13.
      EXPECT_NEAR(Apply(r, Power, k), want, 1e-13 * std::max(1.0, std::fabs(want)))
          << "kind " << c.kind << " degree " << k;
    }
  }
}

TEST(Gauss, SixtyPointLegendreAndOnePointRules) {
  Rule r = Make(1, 60);
  double sum = 0;
  for (int i = 0; i < 60; ++i) {
    sum += r.w[i];
    EXPECT_NEAR(r.t[i], -r.t[59 - i], 1e-14);
  }
  EXPECT_NEAR(sum, 2.0, 1e-14);
  // Degree 118 is the highest even one within the limit 2 * 60 - 1 = 119; odd degrees would cancel
  // by symmetry alone.
  EXPECT_NEAR(Apply(r, Power, 118), 2.0 / 119, 1e-14);

  Rule h = Make(4, 1);
  EXPECT_EQ(h.t[0], 0.0);
  EXPECT_NEAR(h.w[0], std::sqrt(M_PI), 1e-15);
  // Jacobi with alpha + beta = 0 and one node: the centroid of the weight.
  Rule j = Make(5, 1, 0.5, -0.5);
  // The centroid is (beta - alpha) / (alpha + beta + 2) = -1 / 2.
  EXPECT_NEAR(j.t[0], -0.5, 1e-15);
  EXPECT_NEAR(j.w[0], M_PI, 1e-14);
}

}  // namespace
