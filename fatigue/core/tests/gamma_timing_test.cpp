// Moment tables of a gamma-form spectrum and the step timing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "fatigue/core/session.h"
#include "fatigue/core/timing_internal.h"
#include "fatigue/core/wave_environment.h"
#include "runtime/messages/messag.h"
#include "runtime/system/output.h"
#include "testing/message_capture.h"

namespace {

// The integral of F over [LO, HI] by Simpson's rule on 200000 panels.
double Simpson(const std::function<double(double)>& f, double lo, double hi) {
  const int n = 200000;
  const double h = (hi - lo) / n;
  double sum = f(lo) + f(hi);
  for (int i = 1; i < n; ++i) sum += f(lo + i * h) * (i % 2 ? 4 : 2);
  return sum * h / 3;
}

TEST(GammaTables, IntegralsOfTheDensityOverEachIntervalAndTheTail) {
  const int f = 4, m = 4, p = 2;
  const double l = 5, n = 4, b = 1.25;
  const std::vector<double> w = {0.0, 0.3, 0.6, 0.9, 1.2};
  std::vector<double> tt(20, -9), ti(8 * f, -9);
  SFGAMF(m, f, p, l, n, w.data(), b, tt.data(), ti.data());
  auto density = [&](double x, int j) { return x > 0 ? std::pow(x, j - l) * std::exp(-b * std::pow(x, -n)) : 0.0; };
  for (int k = 1; k <= f; ++k) {
    for (int j = 0; j <= m + p; ++j) {
      const double want =
          Simpson([&](double x) { return density(x, j); }, w[static_cast<size_t>(k - 1)], w[static_cast<size_t>(k)]);
      EXPECT_NEAR(ti[static_cast<size_t>(j + 8 * (k - 1))], want, 1e-9 * want) << "j " << j << " k " << k;
    }
    EXPECT_EQ(ti[static_cast<size_t>(7 + 8 * (k - 1))], -9.0);  // row 8 is not used
  }
  // The tail of w^j (w / W(F))^(-qN), on t = 1 / w.
  for (int j = 0; j <= m; ++j) {
    EXPECT_EQ(tt[static_cast<size_t>(j)], 0.0);
    for (int q = 1; q <= p; ++q) {
      const double want = Simpson(
          [&](double t) { return t > 0 ? density(1 / t, j) * std::pow(t * w[4], q * n) / (t * t) : 0.0; }, 0, 1 / w[4]);
      EXPECT_NEAR(tt[static_cast<size_t>(j + 5 * q)], want, 1e-9 * want) << "j " << j << " q " << q;
    }
    EXPECT_EQ(tt[static_cast<size_t>(j + 15)], -9.0);  // beyond the interpolation order: untouched
  }
}

// Messages go to standard error, where a death test looks for them.
void MessagesToStandardError() {
  test_stub::ClearCaptured();
  rt::SetOutputHook([](int, std::string_view t) { std::fwrite(t.data(), 1, t.size(), stderr); });
}

TEST(GammaTables, LimitsStopTheProgramWithTheirMessage) {
  std::vector<double> w(200, 1.0), tt(20), ti(8 * 200);
  auto call = [&](int m, int f, int p) {
    MessagesToStandardError();
    SFGAMF(m, f, p, 5, 4, w.data(), 1, tt.data(), ti.data());
  };
  EXPECT_EXIT(call(4, 121, 2), testing::ExitedWithCode(1), "TO MANY FREQUENCIES 121.*\n.*LIMITATION IS 120");
  EXPECT_EXIT(call(5, 10, 2), testing::ExitedWithCode(1), "TO HIGH ORDER OF SPECTRAL MOMENTS  5");
  EXPECT_EXIT(call(4, 10, 4), testing::ExitedWithCode(1), "REMEDY : CHANGE MXPOL IN SFGAMF");
  // The frequency count of the environment is accepted in full.
  SFGAMF(4, 120, 2, 5, 4, w.data(), 1, tt.data(), ti.data());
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
