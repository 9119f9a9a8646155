#include "fatigue/run_store/inputs.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

// A library curve moved to another Young's modulus: its stresses scale with
// the modulus and every present segment keeps its cycles at its own stress.
TEST(LibraryCurve, MovesWithTheModulus) {
  // Two segments (m 3 and 5) meeting at 7.64e7; a one-segment curve; three
  // segments.
  const std::array<float, 10> two = {3, 7.64423e7f, 7, 30.65f, 5, 1.0e6f, 0, 45.8f, 0, 0};
  const std::array<float, 10> one = {3, 5.0e7f, 6, 29.1f, 0, 0, 0, 0, 0, 0};
  const std::array<float, 10> three = {3, 7.0e7f, 7, 30.5f, 5, 3.0e7f, 8, 46.0f, 22, 172.0f};
  struct Case {
    std::array<float, 10> par;
    float e;
  } const cases[] = {{two, 7e10f}, {two, 2.1e11f}, {one, 7e10f}, {three, 7e10f}, {two, 0}};
  for (const Case& c : cases) {
    std::array<float, 10> p = c.par;
    sf::MoveCurveToModulus(p.data(), c.e);
    const double f = c.e / 2.1e11;
    if (!(f > 0)) {
      EXPECT_EQ(p, c.par);
      continue;
    }
    const double lf = std::log10(f);
    // N = 10^logA S^-m, evaluated in the curve's own segment before and
    // after the move, at a stress scaled with the modulus.
    const auto log_n = [](const std::array<float, 10>& q, int seg, double s) {
      const double m = q[seg == 0 ? 0 : seg == 1 ? 4 : 8], la = q[seg == 0 ? 3 : seg == 1 ? 7 : 9];
      return la - m * std::log10(s);
    };
    EXPECT_NEAR(p[1], c.par[1] * f, 1e-6 * c.par[1]);
    EXPECT_NEAR(log_n(p, 0, 1e8 * f), log_n(c.par, 0, 1e8), 1e-5);
    if (c.par[4] > 0) {
      EXPECT_NEAR(p[5], c.par[5] * f, 1e-6 * c.par[5]);
      EXPECT_NEAR(log_n(p, 1, 1e7 * f), log_n(c.par, 1, 1e7), 1e-5);
    } else {
      EXPECT_EQ(p[7], c.par[7]);
    }
    if (c.par[8] > 0) {
      EXPECT_NEAR(p[9], c.par[9] + c.par[8] * lf, 1e-4);
    }
    // The cycles at the first corner stay where they were.
    EXPECT_EQ(p[2], c.par[2]);
    if (c.e == 2.1e11f) {
      EXPECT_EQ(p, c.par);
    }
  }
}

}  // namespace
