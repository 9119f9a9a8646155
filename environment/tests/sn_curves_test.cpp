// S-N segments, thickness correction, library codes, fetching curves and
// their thickness correction.
#include "environment/sn_curves.h"

#include <cmath>
#include <string>
#include <vector>

#include "environment/libraries.h"
#include "environment/tests/env_fixture.h"

namespace env::test {
namespace {

TEST(SnSegments, OneTwoAndThreeSegments) {
  struct Case {
    std::vector<float> par;  // M0 S0 logN0 logA0 M1 S1 logN1 logA1 M2 logA2
    int nseg;
    std::vector<float> seg;  // with 99 where SEG is left as it was
  };
  // SEG takes pairs of intercept and slope: the first segment in places 0 and 1, the second in 2
  // and 3, the third in 5 and 6, with the stresses S0 and S1 where they meet in 4 and 7. Place 8
  // gets the stress where a curve of one or two segments ends, here S0 = 50 or S1 = 20; it is left
  // alone when S1 is 0 or there are three segments. In the last case M1 = 0.0009 counts as zero,
  // so the third segment is dropped as well.
  const Case cases[] = {
      {{3, 50, 7, 12.1f, 0, 0, 0, 0, 0, 0}, 1, {12.1f, 3, 99, 99, 99, 99, 99, 99, 50}},
      {{3, 50, 7, 12.1f, 3, 20, 8, 15.3f, 0, 0}, 2, {12.1f, 3, 15.3f, 3, 50, 99, 99, 99, 20}},
      {{3, 50, 7, 12.1f, 5, 0, 0, 15.3f, 0, 0}, 2, {12.1f, 3, 15.3f, 5, 50, 99, 99, 99, 99}},
      {{3, 50, 7, 12.1f, 5, 20, 8, 15.3f, 5, 17.9f}, 3, {12.1f, 3, 15.3f, 5, 50, 17.9f, 5, 20, 99}},
      {{3, 50, 7, 12.1f, 0.0009f, 20, 8, 15.3f, 5, 17.9f}, 1, {12.1f, 3, 99, 99, 99, 99, 99, 99, 50}},
  };
  for (const Case& c : cases) {
    std::vector<float> seg(9, 99.0f);
    int nseg = 0;
    EFSNSG(c.par.data(), seg.data(), nseg);
    EXPECT_EQ(nseg, c.nseg);
    EXPECT_EQ(seg, c.seg);
  }
}

TEST(SnThickness, FactorAboveTheCutOff) {
  struct Case {
    // Reference thickness, cut-off thickness and exponent.
    float thi[3];
    float t;
    double factor;
    int status;
  };
  // The factor is (t / reference) to the exponent, with t raised to the cut-off when thinner: 50 /
  // 25 gives 2^0.25 = 1.189, while 16 under a cut-off of 32 gives (32 / 25)^0.25 = 1.064. A
  // reference of 0 means no correction; a thickness of 0 gives factor 1 and status 1.
  const Case cases[] = {{{25, 25, 0.25f}, 16, 1.0, 0},
                        {{25, 25, 0.25f}, 50, std::pow(2.0, 0.25), 0},
                        {{25, 32, 0.25f}, 16, std::pow(32.0 / 25, 0.25), 0},
                        {{0, 32, 0.25f}, 16, 1.0, 0},
                        {{25, 25, 0.25f}, 0, 1.0, 1}};
  for (const Case& c : cases) {
    test_stub::ClearCaptured();
    float f = 0;
    int st = 9;
    EFSNTK(c.thi, c.t, f, st);
    EXPECT_NEAR(f, c.factor, 1e-6) << c.t;
    EXPECT_EQ(st, c.status);
    EXPECT_EQ(test_stub::Captured("SN curve with thickness correction, but no nominal thickness"), c.status == 1);
  }
}

TEST(SnLibraryCodes, WholeUpperCaseCodesOnly) {
  // Trailing blanks do not matter, but a leading blank or lower case does. DOE-F is a code of its
  // own, not a match on the start of DOE-F2.
  const std::pair<const char*, int> cases[] = {
      {"DOE-F2", 1},   {"DOE-F2  ", 1}, {"doe-f2", 0},   {"DOE-F2X", 0}, {"DOE-F", 1},   {"NO-B1-S", 1},  {"NO-T-S", 1},
      {"ABS-W-FC", 1}, {"ZQB-X", 0},    {"NS-B-SEA", 0}, {"ZQBC-I", 0},  {" DOE-F2", 0}, {"HSE-F2IA", 1}, {"", 0}};
  for (const auto& [code, want] : cases) {
    int found = -1;
    EFSNLC(code, found);
    EXPECT_EQ(found, want) << code;
  }
}

TEST(SnSwitch, StandardDeviationOfLogK0) {
  // The switch is kept between calls, so its default of 0 can be checked only after a reset.
  env::ResetForTests();
  int flag = 5;
  EFSLKF("GET", flag);
  EXPECT_EQ(flag, 0);
  // 7 is read back as 1: the switch keeps on or off, not the number.
  flag = 7;
  EFSLKF("SET", flag);
  EFSLKF("GET", flag);
  EXPECT_EQ(flag, 1);
  flag = 0;
  EFSLKF("PUT", flag);
  EFSLKF("GET", flag);
  EXPECT_EQ(flag, 0);
}

using SnCurves = EnvDatabase;

TEST_F(SnCurves, FetchAndThicknessCorrection) {
  int ierr = 9;
  EFLSNB(ierr);
  ASSERT_EQ(ierr, 0);
  test_stub::ClearCaptured();
  std::string typ(72, ' '), txt(72, ' '), opt(144, ' ');
  float par[10] = {}, thi[3] = {};
  // On entry npar is the room in par: with 4, the fifth value stays at its 0.
  int npar = 4, st = 9;
  EFGSNC("NO-C-S", FText(typ), FText(txt), FText(opt), par, npar, thi, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(npar, 4);
  EXPECT_EQ(par[1], 1.1586e8f);
  EXPECT_EQ(par[4], 0.0f);  // beyond the room given
  EXPECT_EQ(FTrim(typ), "LIBRARY");
  EXPECT_EQ(FTrim(txt), "NORSOK curve C sea cathodic (Units: N/m**2)");
  EXPECT_EQ(FTrim(opt.substr(0, 72)), "Arbitrary tail");
  EXPECT_EQ(FTrim(opt.substr(72)), "Aligned with second");
  EXPECT_EQ(thi[2], 0.15f);
  // With no room, par is left as it was and the call gives no message.
  npar = 0;
  par[0] = -1;
  EFGSNC("NO-C-S", FText(typ), FText(txt), FText(opt), par, npar, thi, st);
  EXPECT_EQ(par[0], -1.0f);
  EXPECT_TRUE(Lines().empty());
  EFGSNC("NONE", FText(typ), FText(txt), FText(opt), par, npar, thi, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"SN-curve named NONE     does not exist", "Cannot get SN-curve data"}));

  // A correction is stored only with a reference thickness.
  float put[3] = {0.03f, 0.03f, 0.2f};
  EFTSNC("PUT", "NO-C-S", put, st);
  EXPECT_EQ(st, 0);
  float got[3] = {};
  EFTSNC("GET", "NO-C-S", got, st);
  EXPECT_EQ(got[2], 0.2f);
  // A reference thickness of 0 clears the whole correction, exponent included, rather than storing
  // the other two values.
  float cleared[3] = {0, 0.03f, 0.2f};
  EFTSNC("PUT", "NO-C-S", cleared, st);
  EFTSNC("GET", "NO-C-S", got, st);
  EXPECT_EQ(got[0] + got[1] + got[2], 0.0f);
  test_stub::ClearCaptured();
  EFTSNC("GET", "NOCURVE", got, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{"NOCURVE is not an SN curve", "Cannot access thickness correction for NOCURVE"}));
  test_stub::ClearCaptured();
  // SET is an action of EFSLKF but not of EFTSNC.
  EFTSNC("SET", "NO-C-S", put, st);
  EXPECT_EQ(st, -2);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"PROGRAMMING ERROR: Illegal ACTION in EFTSNC",
                                               "EFTSNC called with ACTION: SET, SNCNAM: NO-C-S",
                                               "Cannot access thickness correction for NO-C-S"}));
  EXPECT_EQ(test_stub::CapturedSeverities(), std::vector<int>{2});
  EFTSNC("GET", "NO-C-S", got, st);
  EXPECT_EQ(got[0], 0.0f);  // nothing stored by the refused action
}

}  // namespace
}  // namespace env::test
