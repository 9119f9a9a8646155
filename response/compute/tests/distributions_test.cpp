// Exceedance probabilities, the weighted line, the Weibull fits and the
// interpolation of the long-term statistics.
#include "response/compute/distributions.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "runtime/messages/messag.h"
#include "testing/message_capture.h"

namespace {

// Gives the tests an empty message capture and fixed message settings, so a test can check both
// the value a routine returns and the reports it makes. Levels() holds the severities captured
// since the last clear, so comparing it with a whole vector also proves that no further message
// came.
class Distributions : public ::testing::Test {
 protected:
  // The table-driven tests call this again for their rows: without it the reports of one row would
  // still be captured in the next, and the checks for silence or for exactly one severity would
  // fail.
  void SetUp() override {
    test_stub::ClearCaptured();
    // Levels up to 5 reach the capture with their own number of stars.
    int lun = 6, nstars = 5, mstaru = 5;
    MESSAG(lun, nstars, mstaru);
  }
  static bool Said(const std::string& text) { return test_stub::Captured(text); }
  static const std::vector<int>& Levels() { return test_stub::CapturedSeverities(); }
};

// A comparison such as x < 0 is false for NaN, so these rows prove that the routines refuse it
// along with negative arguments instead of passing it on into the exponential.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Switch 2 is exp(-(x - par[1]) / par[0]), and 1 at x = par[1]: for x = 4, scale 0.5 and start 3
// that is exp(-2), whatever the third value, here 9. An exponent above 85 gives exactly 0 without
// a report. Refused input returns a negative code from -1 to -5 in place of a probability, so a
// caller must test the sign before using the result.
TEST_F(Distributions, ShortTermExceedance) {
  struct Case {
    float x;
    std::vector<float> par;
    int sw;
    float q;
    const char* report;
  };
  const Case cases[] = {
      {0.0f, {1, 0, 0}, 1, 1.0f, nullptr},
      {2.0f, {2, 0, 0}, 1, std::exp(-1.0f), nullptr},
      {85.0f, {1, 0, 0}, 2, std::exp(-85.0f), nullptr},
      {85.01f, {1, 0, 0}, 2, 0.0f, nullptr},
      {3.0f, {0.5f, 3.0f, 9}, 2, 1.0f, nullptr},
      {4.0f, {0.5f, 3.0f, 9}, 2, std::exp(-2.0f), nullptr},
      {-1.0f, {1, 0, 0}, 1, -1.0f, "ERROR INPUT TO S/R CDFSTD, X ="},
      {kNaN, {1, 0, 0}, 1, -1.0f, "ERROR INPUT TO S/R CDFSTD, X ="},
      {1.0f, {0, 0, 0}, 1, -2.0f, "ERROR INPUT TO S/R CDFSTD, PARSTD(1) ="},
      {1.0f, {0, 0, 0}, 2, -3.0f, "ERROR INPUT TO S/R CDFSTD, PSCALE ="},
      {1.0f, {1, -1, 0}, 2, -4.0f, "ERROR INPUT TO S/R CDFSTD, PSTAR ="},
      {1.0f, {1, 0, 0}, 3, -5.0f, "UNKNOWN DISTRIBUTION IN S/R CDFSTD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    SetUp();
    // The comparison is in units of the last place, not an absolute tolerance, so exp(-85), about
    // 1.2e-37, would not pass for 0; the rows on both sides of the cut-off depend on this.
    EXPECT_FLOAT_EQ(CDFSTD(c.x, c.par.data(), c.sw), c.q);
    if (c.report == nullptr) {
      EXPECT_TRUE(Levels().empty());
    } else {
      EXPECT_TRUE(Said(c.report));
      EXPECT_EQ(Levels(), std::vector<int>{2});
    }
  }
  // The capture holds only what the last row reported, so the row with the unknown switch 3 must
  // stay at the end of the table.
  EXPECT_TRUE(Said("ISWSTD =   3"));
}

// Switch 1 takes scale and slope, switch 2 scale, location and slope: ((5.5 - 1.5) / 2)^2 = 4
// gives exp(-4). The cut-off is an exponent of 87 here, not 85 as in the short term. Refused input
// returns 0, the same value as a legal level beyond the cut-off, so only the report tells the two
// apart.
TEST_F(Distributions, LongTermExceedance) {
  struct Case {
    float x;
    std::vector<float> par;
    int sw;
    float q;
    const char* report;
  };
  const Case cases[] = {
      {0.0f, {1, 1}, 1, 1.0f, nullptr},
      {2.0f, {2, 3}, 1, std::exp(-1.0f), nullptr},
      {86.0f, {1, 1}, 1, std::exp(-86.0f), nullptr},
      {87.0f, {1, 1}, 1, std::exp(-87.0f), nullptr},
      {87.01f, {1, 1}, 1, 0.0f, nullptr},
      {1.5f, {2, 1.5f, 2}, 2, 1.0f, nullptr},
      {5.5f, {2, 1.5f, 2}, 2, std::exp(-4.0f), nullptr},
      {-1.0f, {1, 1}, 1, 0.0f, "ILLEGAL ARGUMENT: X="},
      {kNaN, {1, 1, 1}, 2, 0.0f, "ILLEGAL ARGUMENT: X="},
      {1.0f, {0, 1}, 1, 0.0f, "WEIBULL SCALE PARAMETER, DSTPAR(1)="},
      {1.0f, {1, 0}, 1, 0.0f, "WEIBULL SLOPE PARAMETER:"},
      {3.0f, {1, 1, 0}, 2, 0.0f, "WEIBULL SLOPE PARAMETER:"},
      {1.0f, {1, 1}, 4, 0.0f, "ERROR IN INPUT TO ROUTINE CDFLTD, ISWDST="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    SetUp();
    EXPECT_FLOAT_EQ(CDFLTD(c.x, c.par.data(), c.sw), c.q);
    if (c.report == nullptr) {
      EXPECT_TRUE(Levels().empty());
    } else {
      EXPECT_TRUE(Said(c.report));
      EXPECT_EQ(Levels(), std::vector<int>{2});
    }
  }
}

TEST_F(Distributions, WeightedLine) {
  const float x[] = {9, 0, 1, 2, 3, 9};
  const float y[] = {9, 2, 5, 8, 11, 9};
  const float w[] = {9, 1, 1, 1, 1, 9};
  float slope = 0, icept = 0, sres = -1;
  int ierr = -1;
  // The bounds 2 and 5 count from 1 and are both included, so the outer points (9, 9) with weight
  // 9 are left out; taking in either would pull the fit off y = 3 x + 2.
  LSFIT(x, y, w, 2, 5, slope, icept, sres, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FLOAT_EQ(slope, 3.0f);
  EXPECT_FLOAT_EQ(icept, 2.0f);
  EXPECT_FLOAT_EQ(sres, 0.0f);
  // One abscissa: no line.
  const float same[] = {2, 2, 2};
  // With equal abscissas the divisor sw * sxx - sx * sx is 3 * 12 - 6 * 6 = 0. Slope and intercept
  // are then set to 0 rather than left at the 3 and 2 of the fit before.
  LSFIT(same, y, w, 1, 3, slope, icept, sres, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(slope, 0.0f);
  EXPECT_EQ(icept, 0.0f);
  EXPECT_TRUE(Said("ERROR FROM S/R LSFIT: FAILURE DUE"));
  EXPECT_TRUE(Said("TO NEAR-ZERO DIVISOR"));
  EXPECT_EQ(Levels(), std::vector<int>{5});
  // A negative weight on a point off the line makes the mean square negative.
  const float xn[] = {0, 1, 2, 1};
  const float yn[] = {0, 1, 2, 3};
  const float wn[] = {1, 1, 1, -0.5f};
  // The weighted sums give slope 1 and intercept -0.4, so the residuals are 0.4 three times and
  // 2.4 once: 3 * 0.16 - 0.5 * 5.76 = -2.4. This has its own code, 2, apart from the 1 of a
  // vanishing divisor.
  LSFIT(xn, yn, wn, 1, 4, slope, icept, sres, ierr);
  EXPECT_EQ(ierr, 2);
  EXPECT_LT(sres, 0.0f);
  // No weight at all: no mean square either.
  const float zero[] = {0, 0, 0};
  LSFIT(x, y, zero, 1, 3, slope, icept, sres, ierr);
  EXPECT_EQ(ierr, 1);
  // The negative value left by the previous call must be overwritten, even though the fit fails.
  EXPECT_EQ(sres, 0.0f);
}

// Levels x0 + 0.5 i and their Weibull exceedance probabilities.
void WeibullSample(int n, float a, float b, float x0, std::vector<float>& level, std::vector<double>& q) {
  level.clear();
  q.clear();
  // Counting starts at 1 because level x0 itself has Q = 1, which the fit leaves out.
  for (int i = 1; i <= n; ++i) {
    level.push_back(x0 + 0.5f * static_cast<float>(i));
    q.push_back(std::exp(-std::pow((level.back() - x0) / a, b)));
  }
}

// The result's layout depends on the switch: scale, slope and a value near 0 for points on the
// line, or scale, location, slope and that value. Under switch 1 the fourth place keeps what the
// caller had in it. Three points are the fewest that still give a fit.
TEST_F(Distributions, WeibullFitReturnsTheSampledParameters) {
  struct Case {
    int sw;
    float x0;
    int n;
  };
  for (const Case c : {Case{1, 0.0f, 10}, Case{2, 0.7f, 10}, Case{1, 0.0f, 3}, Case{2, 1.2f, 3}}) {
    SCOPED_TRACE(c.sw * 100 + c.n);
    std::vector<float> level;
    std::vector<double> q;
    WeibullSample(c.n, 2.5f, 1.3f, c.x0, level, q);
    float par[4] = {-1, -1, -1, -1};
    FITLTP(level.data(), q.data(), c.n, c.x0, c.sw, par);
    EXPECT_NEAR(par[0], 2.5f, 1e-3f);
    if (c.sw == 1) {
      EXPECT_NEAR(par[1], 1.3f, 1e-4f);
      EXPECT_NEAR(par[2], 0.0f, 1e-3f);
      EXPECT_EQ(par[3], -1.0f);
    } else {
      EXPECT_EQ(par[1], c.x0);
      EXPECT_NEAR(par[2], 1.3f, 1e-4f);
      EXPECT_NEAR(par[3], 0.0f, 1e-3f);
    }
  }
  EXPECT_TRUE(Levels().empty());
}

// The fit is a straight line through ln(-ln Q) over ln(level), whose slope is the Weibull slope
// and whose intercept is -slope * ln(scale); hence the scale is exp(-icept / slope). The sum of
// i^2 for 1 to 10 is 385, which makes the weights add up to 1.
TEST_F(Distributions, WeibullFitWeighsHigherLevelsMore) {
  // Ten points on the line y = 2 x - 1 but the first, at y + 1: with
  // weights i^2 / 385 the fitted line is the weighted least squares line.
  std::vector<float> level;
  std::vector<double> q;
  double sw = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (int i = 1; i <= 10; ++i) {
    const double x = std::log(0.3 * i), y = 2 * x - 1 + (i == 1 ? 1.0 : 0.0), w = i * i / 385.0;
    level.push_back(static_cast<float>(0.3 * i));
    q.push_back(std::exp(-std::exp(y)));
    sw += w;
    sx += w * x;
    sy += w * y;
    sxx += w * x * x;
    sxy += w * x * y;
  }
  const double slope = (sw * sxy - sx * sy) / (sw * sxx - sx * sx),
               icept = (sxx * sy - sx * sxy) / (sw * sxx - sx * sx);
  float par[4] = {};
  FITLTP(level.data(), q.data(), 10, 0.0f, 1, par);
  EXPECT_NEAR(par[1], slope, 1e-4);
  EXPECT_NEAR(par[0], std::exp(-icept / slope), 1e-4);
  // The point off the line weighs little: the slope stays near 2.
  EXPECT_NEAR(par[1], 2.0, 0.05);
}

TEST_F(Distributions, WeibullFitWithoutEnoughPointsOrLine) {
  struct Case {
    std::vector<float> level;
    std::vector<double> q;
    int sw;
    std::vector<float> par;
    std::vector<const char*> reports;
  };
  // The lower limit is 0.6 in these rows. The first loses level 0.5 and the second the
  // probabilities 1 and 0, which leaves two points, one too few. A failed fit returns 1, 1, 0 in
  // the first three places under either switch, while an unknown switch returns zeros.
  const Case cases[] = {
      // Two points above the limit.
      {{0.5f, 1.0f, 2.0f}, {0.9, 0.5, 0.1}, 1, {1, 1, 0, -1}, {"RSPLEV(   1 ) =", "INSUFFICIENT DATA"}},
      // Probabilities not between 0 and 1 are left out.
      {{1, 2, 3, 4}, {1.0, 0.5, 0.0, 0.2}, 1, {1, 1, 0, -1}, {"QLONG(   1 ) =", "QLONG(   3 ) =", "NRSPXX =   2"}},
      // One level: the line fit fails.
      {{1.6f, 1.6f, 1.6f},
       {0.9, 0.5, 0.1},
       2,
       {1, 1, 0, -1},
       {"TO NEAR-ZERO DIVISOR", "WEIBULL DISTRIBUTION HAS FAILED"}},
      // One probability: a zero slope.
      {{1, 2, 3}, {0.5, 0.5, 0.5}, 1, {1, 1, 0, -1}, {}},
      {{1, 2, 3}, {0.9, 0.5, 0.1}, 3, {0, 0, 0, 0}, {"ERROR IN INPUT TO S/R FITLTD:", "ISWLTD =   3"}},
  };
  for (const Case& c : cases) {
    SetUp();
    float par[4] = {-1, -1, -1, -1};
    FITLTP(c.level.data(), c.q.data(), static_cast<int>(c.level.size()), 0.6f, c.sw, par);
    EXPECT_EQ(std::vector<float>(par, par + 4), c.par);
    for (const char* r : c.reports) EXPECT_TRUE(Said(r)) << r;
    // Equal probabilities give a zero slope, which falls back to the same parameters but without a
    // message, so a caller cannot rely on a report to notice it.
    if (c.reports.empty()) {
      EXPECT_TRUE(Levels().empty());
    }
  }
}

TEST_F(Distributions, WindowCheckRescalesTheGrid) {
  // Levels 0.5 .. 5 of the Weibull (2.5, 1.3); the highest has Q = 0.085.
  std::vector<float> level;
  std::vector<double> q;
  WeibullSample(10, 2.5f, 1.3f, 0.0f, level, q);
  struct Case {
    float qlow, qhigh;
    int iflag;
    float factor;
  };
  // The level at which Q is 0.1, the middle of the window 0.09 to 0.11: about 4.749.
  const float target = 2.5f * std::pow(-std::log(0.1f), 1 / 1.3f);
  // A highest level with Q inside the window leaves the factor alone. Otherwise the factor is
  // scaled by the level wanted over the highest level, 3 * 4.749 / 5 = 2.849. When the middle of
  // the window lies outside the sampled probabilities, half the first level (factor 0.15) or one
  // and a half times the last (4.5) is taken instead.
  const Case cases[] = {
      {0.05f, 0.1f, 0, 3.0f},
      {0.09f, 0.11f, 1, 3.0f * target / 5.0f},
      // Beyond the first and the last legal pair.
      {0.97f, 0.99f, 1, 3.0f * 0.5f * 0.5f / 5.0f},
      {1e-6f, 3e-6f, 1, 3.0f * 1.5f * 5.0f / 5.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.qlow);
    // The factor is both input and output, so it must be set afresh for every row.
    float factor = 3.0f;
    int iflag = -1, ierr = -1;
    CHCKPR(level.data(), q.data(), 10, 0.0f, 1, c.qlow, c.qhigh, factor, iflag, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(iflag, c.iflag);
    EXPECT_NEAR(factor, c.factor, 1e-4f);
  }
  EXPECT_TRUE(Levels().empty());
  const std::vector<double> none = {1.0, 1.0, 0.0, 1.0, 0.0, 1.0, 1.0, 1.0, 1.0, 1.0};
  float factor = 3.0f;
  int iflag = -1, ierr = 0;
  // Probabilities of exactly 0 or 1 are not legal pairs; with none left the factor is reset to 1
  // instead of keeping its 3.
  CHCKPR(level.data(), none.data(), 10, 0.0f, 2, 0.1f, 0.2f, factor, iflag, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(factor, 1.0f);
  EXPECT_TRUE(Said("ERROR IN INPUT TO S/R CHCKPR, NO LEGAL PAIRS"));
  EXPECT_EQ(Levels(), std::vector<int>{5});
  CHCKPR(level.data(), q.data(), 10, 0.0f, 7, 0.1f, 0.2f, factor, iflag, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_TRUE(Said("ERROR IN INPUT TO S/R CHCKPR: ISWLTD =   7"));
}

TEST_F(Distributions, LevelsOfFittedDistributions) {
  const float par[] = {2.0f, 0.5f, 0, 0, 2.0f, 1.0f, 0.5f, 0, 1.0f, 0.0f, 0, 0};
  const int sw[] = {1, 2, 1};
  const float values[] = {0.0f, -4.0f, 0.5f};
  float levels[30];
  std::fill(levels, levels + 30, -1.0f);
  // Parameters lie four to a distribution and levels ten. The values act as ln Q: -4 with scale 2
  // and slope 0.5 gives 2 * 4^2 = 32, times the factor 10. A value of 0 or above gives level 0,
  // even where a location of 1 would otherwise be added.
  GETRSP(par, 3, values, 3, sw, 10.0f, levels);
  EXPECT_EQ(std::vector<float>(levels, levels + 3), (std::vector<float>{0, 10 * 2 * 16, 0}));
  EXPECT_EQ(std::vector<float>(levels + 10, levels + 13), (std::vector<float>{0, 10 * (1 + 2 * 16), 0}));
  // A slope not above EPS.
  EXPECT_EQ(std::vector<float>(levels + 20, levels + 23), (std::vector<float>{0, 0, 0}));
  EXPECT_EQ(levels[3], -1.0f);
  EXPECT_TRUE(Levels().empty());
  const int bad[] = {1, 3, 1};
  std::fill(levels, levels + 30, -1.0f);
  GETRSP(par, 3, values, 3, bad, 1.0f, levels);
  EXPECT_TRUE(Said("Error input to routine GETRSP ISWLTD=   3"));
  // The third distribution would have received zeros for its zero slope, so the untouched -1 shows
  // that the routine stops at the bad switch.
  EXPECT_EQ(levels[21], -1.0f);
}

TEST_F(Distributions, AllDirectionFit) {
  // Two directions of the same distribution give that distribution.
  const float par[] = {2.5f, 1.3f, 0, 0, 2.5f, 1.3f, 0, 0};
  const float t[] = {8.0f, 4.0f}, p[] = {0.4f, 0.6f};
  float out[4] = {-1, -1, -1, -1}, tall = -1;
  FITLTL(par, t, p, 2, 6.0f, 10, 1, 1, out, tall);
  EXPECT_NEAR(out[0], 2.5f, 1e-3f);
  EXPECT_NEAR(out[1], 1.3f, 1e-3f);
  // The overall period is the harmonic mean weighted by probability: 1 / (0.05 + 0.15) = 5, not
  // the arithmetic 5.6.
  EXPECT_NEAR(tall, 1.0f / (0.4f / 8 + 0.6f / 4), 1e-5f);
  // Switch 2 fits above the smallest location.
  const float par2[] = {2.5f, 0.8f, 1.3f, 0, 2.5f, 0.5f, 1.3f, 0};
  FITLTL(par2, t, p, 2, 6.0f, 10, 2, 2, out, tall);
  EXPECT_EQ(out[1], 0.5f);
  // No direction with a period: nothing fitted.
  const float none[] = {0.0f, -1.0f};
  std::fill(out, out + 4, -7.0f);
  FITLTL(par, none, p, 2, 6.0f, 10, 1, 1, out, tall);
  EXPECT_EQ(tall, 0.0f);
  // A caller has to check the period for 0 first, since the parameters still hold their earlier
  // content.
  EXPECT_EQ(std::vector<float>(out, out + 4), std::vector<float>(4, -7.0f));
}

TEST_F(Distributions, AllDirectionLevelsFromTables) {
  // Two directions with the same table: -log10 Q = level.
  const int nlev = 4;
  const float levels[] = {1, 2, 3, 4, 1, 2, 3, 4}, logq[] = {1, 2, 3, 4, 1, 2, 3, 4};
  const float t[] = {5.0f, 5.0f}, p[] = {0.5f, 0.5f};
  const int exponents[] = {2, 3};
  const float second[] = {1.5f, 3.5f};
  float xdm[30];
  std::fill(xdm, xdm + 30, -1.0f);
  float tall = 0;
  // The results for both directions together follow the two blocks of ten for the single
  // directions, so they start at 20: levels for the whole exponents from 20, those for the second
  // list from 25. The other places checked stay untouched.
  PRBLEV(levels, logq, t, p, 2, 4.0f, nlev, exponents, second, 2, xdm, tall);
  EXPECT_NEAR(tall, 5.0f, 1e-5f);
  EXPECT_NEAR(xdm[20], 2.0f, 1e-4f);
  EXPECT_NEAR(xdm[21], 3.0f, 1e-4f);
  EXPECT_NEAR(xdm[25], 1.5f, 1e-4f);
  EXPECT_NEAR(xdm[26], 3.5f, 1e-4f);
  EXPECT_EQ(xdm[0], -1.0f);
  EXPECT_EQ(xdm[22], -1.0f);
}

TEST_F(Distributions, TableInterpolation) {
  const float x[] = {1, 2, 4};
  const float y[] = {10, 20, 0};
  struct Case {
    float at, want;
  };
  // Points outside the table are extrapolated along the end segments and not held at the end
  // values: at 0 the first segment gives 10 - 10 = 0, at 5 the last gives 0 - 10 = -10, both with
  // error code 0.
  const Case cases[] = {{1.0f, 10}, {1.5f, 15}, {3.0f, 10}, {2.0f, 20}, {3.5f, 5}, {0.0f, 0}, {5.0f, -10}};
  for (const Case& c : cases) {
    float out = -99;
    int ierr = -1;
    INTLEV(x, y, 3, &c.at, &out, 1, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_FLOAT_EQ(out, c.want) << c.at;
  }
}

}  // namespace
