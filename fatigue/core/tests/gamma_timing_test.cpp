// Gamma-function tables of a gamma-form spectrum and the step timing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "fatigue/core/session.h"
#include "fatigue/core/timing_internal.h"
#include "fatigue/core/wave_environment.h"
#include "runtime/messages/messag.h"
#include "runtime/system/output.h"
#include "testing/message_capture.h"

namespace {

// The integral from X to infinity of t^(A-1) e^-t by Simpson's rule on
// t = X + s / (1 - s), independently of the library's series.
double UpperGamma(double a, double x) {
  const int n = 200000;
  auto f = [&](double s) {
    if (s >= 1) return 0.0;
    const double t = x + s / (1 - s);
    return std::pow(t, a - 1) * std::exp(-t) / ((1 - s) * (1 - s));
  };
  const double h = 1.0 / n;
  double sum = f(0) + f(1);
  for (int i = 1; i < n; ++i) sum += f(i * h) * (i % 2 ? 4 : 2);
  return sum * h / 3;
}

TEST(GammaTables, PiersonMoskowitzFormGivesTheGammaFunctionValues) {
  const int f = 4, m = 4, p = 2;
  const double l = 5, n = 4, b = 1.25;
  const std::vector<double> w = {0.0, 0.3, 0.6, 0.9, 1.2};
  std::vector<double> tc(20, -9), tt(20, -9), ti(8 * f, -9);
  SFGAMF(m, f, p, l, n, w.data(), b, tc.data(), tt.data(), ti.data());
  EXPECT_DOUBLE_EQ(tc[0 + 5 * 1], 1.0);                 // Gamma(2)
  EXPECT_NEAR(tc[1 + 5 * 1], 0.919062527, 1e-9);        // Gamma(1.75)
  EXPECT_NEAR(tc[4 + 5 * 2], std::tgamma(2.0), 1e-12);  // Gamma(1 - 1 + 2)
  for (int i = 0; i <= m; ++i) EXPECT_EQ(tc[static_cast<size_t>(i)], 0.0);
  EXPECT_EQ(tc[0 + 5 * 3], -9.0);  // beyond the interpolation order: untouched
  // The tail at the last frequency and the interval values, among them the
  // non-positive first arguments (L - m) / N for m = 5, 6, 7.
  const double t = b * std::pow(w[4], -n);
  EXPECT_NEAR(tt[2 + 5 * 1], UpperGamma((l - 1 - 2) / n + 1, t), 1e-7);
  for (int k = 1; k <= f; ++k) {
    const double u = b * std::pow(w[static_cast<size_t>(k)], -n);
    for (int mm = 1; mm <= m + p + 1; ++mm) {
      const double want = UpperGamma((l - mm) / n, u);
      EXPECT_NEAR(ti[static_cast<size_t>((mm - 1) + 8 * (k - 1))], want, 1e-7 * std::max(1.0, want))
          << "m " << mm << " k " << k;
    }
    EXPECT_EQ(ti[static_cast<size_t>(7 + 8 * (k - 1))], -9.0);  // row 8 is not used
  }
}

// Messages go to standard error, where a death test looks for them.
void MessagesToStandardError() {
  test_stub::ClearCaptured();
  rt::SetOutputHook([](int, std::string_view t) { std::fwrite(t.data(), 1, t.size(), stderr); });
}

TEST(GammaTables, LimitsStopTheProgramWithTheirMessage) {
  std::vector<double> w(200, 1.0), tc(20), tt(20), ti(8 * 200);
  auto call = [&](int m, int f, int p) {
    MessagesToStandardError();
    SFGAMF(m, f, p, 5, 4, w.data(), 1, tc.data(), tt.data(), ti.data());
  };
  EXPECT_EXIT(call(4, 121, 2), testing::ExitedWithCode(1), "TO MANY FREQUENCIES 121.*\n.*LIMITATION IS 120");
  EXPECT_EXIT(call(5, 10, 2), testing::ExitedWithCode(1), "TO HIGH ORDER OF SPECTRAL MOMENTS  5");
  EXPECT_EXIT(call(4, 10, 4), testing::ExitedWithCode(1), "REMEDY : CHANGE MXPOL IN SFGAMF");
  // The frequency count of the environment is accepted in full.
  SFGAMF(4, 120, 2, 5, 4, w.data(), 1, tc.data(), tt.data(), ti.data());
}

float clock_now = 0;
float Clock() { return clock_now; }

TEST(StepTiming, WallIncrementsStayPositiveAcrossMidnight) {
  struct Case {
    float mark, later;
    int marks_between;  // further mode-0 readings between the two
    float want;
  } cases[] = {
      {86390, 5, 0, 15},         // across midnight
      {100, 160, 0, 60},         // the same day
      {80000, 70000, 1, 76400},  // a day later (read once in between)
  };
  for (const Case& c : cases) {
    sf::SetWallClockForTests(Clock);
    float w = 0, cpu = 0, s = 0;
    clock_now = c.mark;
    SFTIME(w, cpu, s, 0);
    for (int i = 0; i < c.marks_between; ++i) {
      clock_now = 10;
      float w2 = 0, c2 = 0, s2 = 0;
      SFTIME(w2, c2, s2, 0);
    }
    clock_now = c.later;
    SFTIME(w, cpu, s, 1);
    EXPECT_NEAR(w, c.want, 1e-2) << c.mark << " -> " << c.later;
    EXPECT_GE(cpu, 0.0f);
    EXPECT_EQ(s, 0.0f);
  }
  sf::SetWallClockForTests(nullptr);
}

}  // namespace
