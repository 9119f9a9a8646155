#include "numerics/gamma.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gamma_reference.inc"
#include "numerics/gamma_series.h"
#include "numerics/machine.h"
#include "testing/message_capture.h"

namespace {

using ::testing::ExitedWithCode;

constexpr double kRelTol = 2e-15;

double RelErr(double got, double want) { return std::fabs(got - want) / std::fabs(want); }

class GammaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    num::ResetErrorStateForTests();
    test_stub::ClearCaptured();
  }
};

TEST_F(GammaTest, GammaAgainstReferenceValues) {
  for (const auto& r : kGammaRef) {
    // Above 10 the result is exp of an argument of size x ln x, whose
    // rounding error the exponential carries over as relative error.
    double ax = std::fabs(r[0]);
    // Up to 10 the recurrence from [1, 2] adds one rounding per step.
    double tol = ax > 10 ? kRelTol + 4e-16 * ax * std::log(ax) : kRelTol + 2.5e-16 * std::floor(ax);
    EXPECT_LT(RelErr(DGAMMA(r[0]), r[1]), tol) << "x = " << r[0];
  }
  EXPECT_EQ(DGAMMA(1.0), 1.0);
  EXPECT_EQ(DGAMMA(2.0), 1.0);
  EXPECT_TRUE(test_stub::CapturedLines().empty());
}

TEST_F(GammaTest, LogGammaAgainstReferenceValues) {
  for (const auto& r : kLngamRef) {
    double tol = kRelTol;
    EXPECT_LT(RelErr(DLNGAM(r[0]), r[1]), tol) << "x = " << r[0];
  }
  double lg, sg;
  DLGAMS(-0.5, lg, sg);
  EXPECT_EQ(sg, -1.0);
  DLGAMS(-1.5, lg, sg);
  EXPECT_EQ(sg, 1.0);
  EXPECT_LT(RelErr(lg, std::log(4.0 * std::sqrt(M_PI) / 3.0)), kRelTol);
  DLGAMS(3.0, lg, sg);
  EXPECT_EQ(sg, 1.0);
}

TEST_F(GammaTest, IncompleteGammaAgainstReferenceValues) {
  for (const auto& r : kGamicRef) {
    // The result is exp of an argument of size a ln x or x.
    double arg = std::fabs(r[0]) * std::fabs(std::log(r[1] > 0 ? r[1] : 1.0)) + r[1];
    // For small A and X the result is gamma(A) less the lower integral,
    // nearly as large: the cancellation costs digits in every method.
    double tol = 1e-14 + 4e-16 * arg;
    if (std::fabs(r[0]) < 0.01 && r[1] < 1) tol = 2e-13;
    EXPECT_LT(RelErr(DGAMIC(r[0], r[1]), r[2]), tol) << "a = " << r[0] << " x = " << r[1];
  }
  EXPECT_TRUE(test_stub::CapturedLines().empty());
}

TEST_F(GammaTest, IncompleteGammaClosedForms) {
  EXPECT_LT(RelErr(DGAMIC(2.0, 0.0), 1.0), kRelTol);
  for (double x : {1e-6, 0.01, 0.3, 1.0, 2.5, 7.0, 30.0, 200.0}) {
    EXPECT_LT(RelErr(DGAMIC(1.0, x), std::exp(-x)), 1e-14) << x;
    EXPECT_LT(RelErr(DGAMIC(0.5, x), std::sqrt(M_PI) * std::erfc(std::sqrt(x))), 1e-13) << x;
  }
}

TEST_F(GammaTest, LogGammaCorrectionAndSeriesHelpers) {
  // 1/(12x) - 1/(360 x^3) + 1/(1260 x^5) for large x.
  double x = 1000.0;
  EXPECT_LT(RelErr(D9LGMC(x), 1 / (12 * x) - 1 / (360 * x * x * x) + 1 / (1260 * std::pow(x, 5))), 1e-15);
  double xmin, xmax;
  D9GAML(xmin, xmax);
  EXPECT_NEAR(xmax, 171.6, 0.05);
  EXPECT_NEAR(xmin, -170.5, 0.2);
  // T0/2 + T1 + T2 at 0.5: 0.5 + 0.5 - 0.5.
  const double cs[3] = {1.0, 1.0, 1.0};
  EXPECT_DOUBLE_EQ(DCSEVL(0.5, cs, 3), 0.5);
  int ngam = INITDS(num::kGamcs, 42, static_cast<float>(0.1 * DMACHC(3)));
  EXPECT_GT(ngam, 15);
  EXPECT_LT(ngam, 42);
}

TEST_F(GammaTest, PrecisionWarningsGoOnWithBestValue) {
  // Close to -3: a warning, and the value of the recurrence.
  double x = -3.0 + 1e-10;
  double g = DGAMMA(x);
  EXPECT_TRUE(test_stub::Captured("DGAMMA  ANSWER LT HALF PRECISION BECAUSE X TOO NEAR NEGATIVE INTEGER"));
  EXPECT_EQ(test_stub::CapturedSeverities(), std::vector<int>{2});
  EXPECT_LT(RelErr(g, -1.0 / 6.0 / 1e-10), 1e-5);

  test_stub::ClearCaptured();
  EXPECT_EQ(DGAMMA(-180.5), 0.0);
  EXPECT_TRUE(test_stub::Captured("ERROR    2 IN DGAMMA  X SO SMALL GAMMA UNDERFLOWS"));

  test_stub::ClearCaptured();
  const double cs[2] = {2.0, 1.0};
  EXPECT_DOUBLE_EQ(DCSEVL(1.5, cs, 2), 2.5);
  EXPECT_TRUE(test_stub::Captured("DCSEVL  X OUTSIDE (-1,+1)"));

  test_stub::ClearCaptured();
  EXPECT_EQ(D9LGMC(1e308), 0.0);
  EXPECT_TRUE(test_stub::Captured("D9LGMC  X SO BIG D9LGMC UNDERFLOWS"));
}

// A near a large negative integer and X below 1: the harmonic sum of the
// series is not summed term by term (a hang for A beyond 2^53), and the
// results keep the recurrence G(A, X) = (G(A + 1, X) - X^A e^-X) / A.
TEST_F(GammaTest, IncompleteGammaAtLargeNegativeIntegers) {
  struct Case {
    double a, x;
  } cases[] = {{-1001.0, 0.9}, {-1001.0, 0.9999}, {-5000.0, 0.9999}, {-123456.0, 0.99999}, {-1000.0, 0.99}};
  for (const Case& c : cases) {
    double lower = DGAMIC(c.a + 1.0, c.x);
    double g = DGAMIC(c.a, c.x);
    double want = (lower - std::pow(c.x, c.a) * std::exp(-c.x)) / c.a;
    EXPECT_LT(RelErr(g, want), 1e-12) << c.a << " " << c.x;
  }
  // Far beyond the range of an integer count: the call ends.
  for (double a : {-1e17, -1e300}) {
    double g = DGAMIC(a, 0.5);
    EXPECT_TRUE(std::isinf(g) && g > 0) << a;
  }
  EXPECT_TRUE(test_stub::CapturedLines().empty());
}

// Edges of the domain of the incomplete gamma function that gave NaN or a
// fatal report for a valid argument.
TEST_F(GammaTest, IncompleteGammaDomainEdges) {
  const double inf = std::numeric_limits<double>::infinity();
  const double e1half = 0.55977359477616081;  // E1(0.5) = G(0, 0.5)
  struct Case {
    double a, x, want;
  } cases[] = {
      {1.0, inf, 0.0},       {-1.5, inf, 0.0},     {0.5, inf, 0.0},    {200.0, inf, 0.0},
      {1e-300, 0.5, e1half}, {1e-17, 0.5, e1half}, {0.0, 0.5, e1half}, {4.9e-324, 0.5, e1half},
  };
  for (const Case& c : cases) {
    double g = DGAMIC(c.a, c.x);
    if (c.want == 0.0)
      EXPECT_EQ(g, 0.0) << c.a << " " << c.x;
    else
      EXPECT_LT(RelErr(g, c.want), 1e-14) << c.a << " " << c.x;
  }
  EXPECT_TRUE(test_stub::CapturedLines().empty());
}

// The integral between two bounds, formed part by part: against 80-digit
// values where a difference of incomplete values (or of lower ones) loses
// every digit, at bounds beyond the doubles, and at its edges.
TEST_F(GammaTest, IntegralBetweenTwoBoundsAgainstReferenceValues) {
  for (const auto& r : kGamintRef) {
    // The bounds' logarithms carry their rounding into the result, the more
    // so the narrower the interval (1e-4 apart: four digits).
    const double tol = 1e-11 * (1 + std::fabs(r[3]));
    EXPECT_NEAR(num::LogGammaIntegral(r[0], r[1], r[2]), r[3], tol)
        << "a = " << r[0] << " [" << r[1] << ", " << r[2] << "]";
  }
  const double inf = std::numeric_limits<double>::infinity();
  // Nothing between equal bounds; no finite value from 0 when A <= 0.
  EXPECT_EQ(num::LogGammaIntegral(2.0, 0.5, 0.5), -inf);
  EXPECT_EQ(num::LogGammaIntegral(0.0, -inf, 1.0), inf);
  EXPECT_EQ(num::LogGammaIntegral(-0.5, -inf, 1.0), inf);
  // The whole range is the gamma function.
  EXPECT_NEAR(num::LogGammaIntegral(5.0, -inf, inf), std::log(24.0), 1e-14);
  EXPECT_TRUE(std::isnan(num::LogGammaIntegral(std::nan(""), 0, 1)));
  EXPECT_TRUE(test_stub::CapturedLines().empty());
}

// Under a trial the reports that end the program fail the trial instead:
// the first is kept, the program goes on, and once the trial is over the
// same report ends the program again.
TEST_F(GammaTest, ATrialTakesTheFatalReportsOfItsCalls) {
  const struct {
    const char* report;
    double (*call)();
  } cases[] = {
      {"DGAMMA  X SO BIG GAMMA OVERFLOWS", [] { return DGAMMA(172.0); }},
      {"DGAMMA  X IS A NEGATIVE INTEGER", [] { return DGAMMA(-2.0); }},
      {"DGAMIC  X IS NEGATIVE", [] { return DGAMIC(1.5, -1.0); }},
      {"DGAMIC  X = 0 AND A LE 0 SO DGAMIC IS UNDEFINED", [] { return DGAMIC(-1.0, 0.0); }},
      {"D9GMIC  NO CONVERGENCE IN 200 TERMS OF CONTINUED FRACTION", [] { return D9GMIC(-1e17, 1e5, std::log(1e5)); }},
      // Two reports: the first is kept.
      {"DGAMMA  X IS 0", [] { return DGAMMA(0.0) + DGAMMA(172.0); }},
      {"", [] { return DGAMMA(5.0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    num::ErrorTrial trial;
    const double v = c.call();
    EXPECT_EQ(trial.failed(), *c.report != 0);
    EXPECT_EQ(trial.report(), c.report);
    if (!trial.failed()) {
      EXPECT_EQ(v, 24.0);
    }
  }
  // Nothing was said and nothing is left pending.
  EXPECT_TRUE(test_stub::CapturedLines().empty());
  EXPECT_EQ(ERRSTA(1, 0, false), 0);
}

TEST_F(GammaTest, ATrialKeepsOrDeliversTheWarningsAndNests) {
  {
    num::ErrorTrial outer(num::ErrorTrial::Warnings::kDeliver);
    DGAMMA(-3.0 + 1e-10);  // a warning: near a negative integer
    EXPECT_EQ(test_stub::CapturedSeverities(), std::vector<int>{2});
    {
      num::ErrorTrial inner;
      DGAMMA(-3.0 + 1e-10);
      DGAMMA(172.0);
      EXPECT_TRUE(inner.failed());
    }
    EXPECT_EQ(test_stub::CapturedSeverities().size(), 1u);
    EXPECT_FALSE(outer.failed());
    DGAMMA(200.0);
    EXPECT_EQ(outer.report(), "DGAMMA  X SO BIG GAMMA OVERFLOWS");
  }
}

TEST(GammaDeathTest, AFatalReportAfterATrialEndsTheProgram) {
  test_stub::ClearCaptured();
  { num::ErrorTrial trial; }
  EXPECT_EXIT(DGAMMA(172.0), ExitedWithCode(1), "DGAMMA  X SO BIG GAMMA OVERFLOWS");
}

TEST(GammaDeathTest, SeriesThatCannotConvergeStop) {
  test_stub::ClearCaptured();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EXIT(D9GMIC(-inf, 0.5, std::log(0.5)), ExitedWithCode(1), "D9GMIC  A MUST BE NEAR A NEGATIVE INTEGER");
  EXPECT_EXIT(D9GMIC(-1e17, 1e5, std::log(1e5)), ExitedWithCode(1),
              "D9GMIC  NO CONVERGENCE IN 200 TERMS OF CONTINUED FRACTION");
  EXPECT_EXIT(D9GMIT(-1e300, 1e300, 0.0, 1.0, std::log(1e300)), ExitedWithCode(1),
              "D9GMIT  NO CONVERGENCE IN 200 TERMS OF TAYLOR-S SERIES");
}

TEST(GammaDeathTest, FatalErrorMessages) {
  test_stub::ClearCaptured();
  EXPECT_EXIT(DGAMMA(0.0), ExitedWithCode(1), "DGAMMA  X IS 0");
  EXPECT_EXIT(DGAMMA(-2.0), ExitedWithCode(1), "DGAMMA  X IS A NEGATIVE INTEGER");
  EXPECT_EXIT(DGAMMA(-20.0), ExitedWithCode(1), "DGAMMA  X IS A NEGATIVE INTEGER");
  EXPECT_EXIT(DGAMMA(172.0), ExitedWithCode(1), "DGAMMA  X SO BIG GAMMA OVERFLOWS");
  EXPECT_EXIT(DGAMIC(1.5, -1.0), ExitedWithCode(1), "DGAMIC  X IS NEGATIVE");
  EXPECT_EXIT(DGAMIC(-1.0, 0.0), ExitedWithCode(1), "DGAMIC  X = 0 AND A LE 0 SO DGAMIC IS UNDEFINED");
  EXPECT_EXIT(DLNGAM(-30.0), ExitedWithCode(1), "DLNGAM  X IS A NEGATIVE INTEGER");
  EXPECT_EXIT(DLNGAM(1e308), ExitedWithCode(1), "DLNGAM  DABS\\(X\\) SO BIG DLNGAM OVERFLOWS");
  EXPECT_EXIT(D9LGMC(5.0), ExitedWithCode(1), "D9LGMC  X MUST BE GE 10");
  const double cs[1] = {1.0};
  EXPECT_EXIT(DCSEVL(0.0, cs, 0), ExitedWithCode(1), "DCSEVL  NUMBER OF TERMS LE 0");
  EXPECT_EXIT(DCSEVL(0.0, cs, 1001), ExitedWithCode(1), "DCSEVL  NUMBER OF TERMS GT 1000");
  EXPECT_EXIT(INITDS(cs, 0, 1e-3f), ExitedWithCode(1), "INITDS  NUMBER OF COEFFICIENTS LT 1");
  EXPECT_EXIT(INITDS(num::kGamcs, 42, 0.0f), ExitedWithCode(1), "INITDS  ETA MAY BE TOO SMALL");
  EXPECT_EXIT(D9GMIC(0.5, 0.5, std::log(0.5)), ExitedWithCode(1), "D9GMIC  A MUST BE NEAR A NEGATIVE INTEGER");
  EXPECT_EXIT(D9GMIC(-1.0, 0.0, 0.0), ExitedWithCode(1), "D9GMIC  X MUST BE GT ZERO");
  EXPECT_EXIT(D9GMIT(0.5, 0.0, 0.0, 1.0, 0.0), ExitedWithCode(1), "D9GMIT  X SHOULD BE GT 0");
  EXPECT_EXIT(D9LGIT(1.0, 2.0, 0.0), ExitedWithCode(1), "D9LGIT  X SHOULD BE GT 0.0 AND LE A");
}

}  // namespace
