// Check-position layouts, corner weights, hotspot extrapolation,
// extrapolation matrices and the long-term fits.
#include "fatigue/engine/layouts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fatigue/engine/extrapolation.h"
#include "fatigue/engine/fits.h"
#include "fatigue/engine/reports.h"
#include "fatigue/engine/work_arrays.h"
#include "testing/message_capture.h"

namespace {

// Kinds and sides come with and without trailing blanks, and a blank side gives type 24 the same
// positions as BOTH. For type 24 the positions skip points 3 and 8, so TOP keeps 6, 7, 9 and 10 of
// the ten points.
TEST(Layouts, TableOfTypesKindsAndSides) {
  struct Case {
    int type;
    std::string kind, side;
    int npt, npos, surface;
    std::vector<int> list;
  } cases[] = {
      {24, "STRS-PNT", "BOTH", 10, 8, 2, {1, 2, 4, 5, 6, 7, 9, 10}},
      {24, "STRS-PNT", "        ", 10, 8, 2, {1, 2, 4, 5, 6, 7, 9, 10}},
      {24, "SURF-PNT", "TOP", 10, 4, 2, {6, 7, 9, 10}},
      {24, "SURF-PNT", "BOTTOM", 10, 4, 1, {1, 2, 4, 5}},
      {28, "MID-PLAN", "TOP", 8, 4, 2, {1, 2, 3, 4}},  // the kind wins over the side
      {25, "MEMBRANE    ", "BOTH", 8, 3, 2, {1, 2, 4}},
      {26, "CORN-PNT", "TOP", 6, 3, 2, {4, 5, 6}},
      {20, "MID-PLAN", "TOP", 8, 8, 6, {1, 2, 3, 4, 5, 6, 7, 8}},
      {21, "SURF-PNT", "BOTTOM", 8, 8, 1, {1, 2, 3, 4, 5, 6, 7, 8}},
      {30, "SURF-PNT", "BOTH", 8, 6, 5, {1, 2, 4, 5, 6, 8}},
      {32, "STRS-PNT", "", 8, 6, 5, {1, 2, 4, 5, 6, 8}},
      {33, "MEMBRANE", "TOP", 4, 4, 2, {1, 2, 3, 4}},
      {15, "STRS-PNT", "TOP", -1, -1, 2, {-1, -1}},  // a beam: untouched
  };
  for (const Case& c : cases) {
    // The counts and the list start at -1 and the surface at 0, so a value the call leaves alone
    // can be told from one it sets. The beam row relies on this: its counts and list stay -1, yet
    // its surface becomes 2, so the side is decoded even for a type without a layout.
    int surf = 0, npt = -1, npos = -1;
    int list[10];
    std::fill(list, list + 10, -1);
    SFEPOS(c.kind, c.type, surf, c.side, npt, npos, list);
    EXPECT_EQ(npt, c.npt) << c.type << " " << c.kind << " " << c.side;
    EXPECT_EQ(npos, c.npos) << c.type << " " << c.kind << " " << c.side;
    EXPECT_EQ(surf, c.surface) << c.type << " " << c.kind << " " << c.side;
    // Only as many entries as the row lists are compared; what the call leaves behind them is not
    // checked.
    EXPECT_EQ(std::vector<int>(list, list + c.list.size()), c.list) << c.type << " " << c.kind;
  }
}

// The rows fix the meaning of the coordinates. Type 21 at (-1, 0, -1) splits evenly between
// corners 1 and 3, so corners run along the first axis fastest, then the second, then the third.
// Type 32 takes its triangle coordinates from entries 1, 2 and 4 and its height from entry 3: at
// height 0 the entry 0.2 gives 0.1 on both end faces.
TEST(CornerWeights, TableOfPoints) {
  struct Case {
    int type;
    std::vector<double> xi;
    std::vector<double> w;
  } cases[] = {
      {33, {0.25, 0.25, 0.25, 0.25}, {0.25, 0.25, 0.25, 0.25, 0, 0, 0, 0}},
      {24, {0, 0, 1, 0}, {0, 0, 0, 0, 0.25, 0.25, 0.25, 0.25}},
      {20, {1, 1, 1, 0}, {0, 0, 0, 0, 0, 0, 0, 1}},
      {21, {-1, 0, -1, 0}, {0.5, 0, 0.5, 0, 0, 0, 0, 0}},
      {32, {0.2, 0.3, 0, 0.5}, {0.1, 0.15, 0.25, 0.1, 0.15, 0.25, 0, 0}},
      {26, {1, 0, -1, 0}, {1, 0, 0, 0, 0, 0, 0, 0}},
      {15, {0.1, 0.2, 0.3, 0.4}, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // The weights are not initialised here, so the call has to write eight values even for the
    // beam, which gets zeros.
    double w[8];
    SFCWGT(c.type, c.xi.data(), w);
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(w[k], c.w[k], 1e-7) << c.type << " " << k;
  }
  // Trilinear weights sum to one anywhere.
  const double xi[4] = {0.3, -0.7, 0.1, 0};
  double w[8], sum = 0;
  SFCWGT(28, xi, w);
  for (double v : w) sum += v;
  EXPECT_NEAR(sum, 1, 1e-12);
}

TEST(HotspotExtrapolation, LineAndCoincidences) {
  const float vi[2] = {10, -4}, vj[2] = {6, 2};
  const double h[3] = {0, 0, 0};
  struct Case {
    std::vector<double> i, j;
    std::vector<float> want;
  } cases[] = {
      {{0.5, 0, 0}, {1.5, 0, 0}, {1.5f * 10 - 0.5f * 6, 1.5f * -4 - 0.5f * 2}},
      {{0, 0, 0}, {1.5, 0, 0}, {10, -4}},    // hotspot at the t/2 point
      {{1.5, 0, 0}, {1.5, 0, 0}, {10, -4}},  // t/2 and 3t/2 coincide
      {{0.5, 0, 0}, {0, 0, 5e-6}, {6, 2}},   // hotspot at the 3t/2 point
  };
  for (const Case& c : cases) {
    float vh[2];
    sf::HotspotExtrapolation(h, c.i.data(), c.j.data(), 2, vi, vj, vh);
    // The last row needs a coincidence tolerance: the plain distance ratio would be 5e-6 / 0.5 =
    // 1e-5, moving the first component from 6 to 6.00004, more than the 1e-5 allowed here. In the
    // third row the distance between the two points is zero, so the ratio cannot be formed and the
    // t/2 value is taken.
    EXPECT_NEAR(vh[0], c.want[0], 1e-5);
    EXPECT_NEAR(vh[1], c.want[1], 1e-5);
  }
}

// Matrices are stored by column: entry (corner r, point c) of a four-row matrix is m[r + 4 * c],
// counted from zero.
TEST(ExtrapolationMatrices, ShellGridTetrahedronAndThickness) {
  const float g = 1 / std::sqrt(3.0f);
  const float lim[2] = {-g, g}, thick[2] = {-1, 1};
  float m[64], m2[4];
  int st = 1;
  SFXMAT(24, 2, 4, 2, 2, 2, lim, lim, thick, 1, m, m2, st);
  EXPECT_EQ(st, 0);
  // Products of the line weights at -1 for points at -+1/sqrt(3), which are 1.366025 and
  // -0.366025: the squares give 1.866025 and 0.133975, the mixed product -0.5. The row sums to 1,
  // so a constant stress is kept.
  const float row1[4] = {1.866025f, -0.5f, -0.5f, 0.133975f};
  for (int p = 0; p < 4; ++p) EXPECT_NEAR(m[0 + 4 * p], row1[p], 2e-6) << p;
  EXPECT_EQ(m[0 + 4 * 1], -0.5f);  // exact after cleaning
  // Corner 4 (1, 1) mirrors corner 1.
  for (int p = 0; p < 4; ++p) EXPECT_NEAR(m[3 + 4 * p], row1[3 - p], 2e-6);
  // Points at -1 and +1 through the thickness: M2 is the identity.
  EXPECT_FLOAT_EQ(m2[0], 1);
  EXPECT_FLOAT_EQ(m2[1], 0);
  // Through-thickness points at -0.5 and 0.5 extrapolate to -1 and +1.
  const float half[2] = {-0.5f, 0.5f};
  SFXMAT(28, 2, 8, 2, 2, 2, lim, lim, half, 1, m, m2, st);
  // With two rows per column, m2[2] is the weight of the upper point in the value at -1: 1.5 from
  // the near point and -0.5 from the far one.
  EXPECT_FLOAT_EQ(m2[0], 1.5f);
  EXPECT_FLOAT_EQ(m2[2], -0.5f);
  SFXMAT(33, 3, 4, 1, 1, 4, lim, lim, thick, 2, m, m2, st);
  // A row sums to 1 here too: 1.927051 - 3 * 0.309017.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(m[r + 4 * c], r == c ? 1.927051f : -0.309017f, 2e-6);
  // A shell with one point per level: every corner takes that point.
  SFXMAT(24, 2, 4, 2, 1, 1, lim, lim, thick, 1, m, m2, st);
  // The buffer still holds the tetrahedron's matrix, so the zeros in columns 2 to 4 must have been
  // written by this call.
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(m[r], 1);
    for (int c = 1; c < 4; ++c) EXPECT_EQ(m[r + 4 * c], 0);
  }
  // A hexahedron grid at the corners themselves: the identity.
  const float ends[2] = {-1, 1};
  SFXMAT(21, 3, 8, 2, 2, 2, ends, ends, ends, 1, m, m2, st);
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) EXPECT_EQ(m[r + 8 * c], r == c ? 1.0f : 0.0f);
}

TEST(ExtrapolationSteps, ThicknessAndCornersOnAShellRecord) {
  // A 2 x 2 x 2 shell grid (points 1-4 bottom, 5-8 top), one real value
  // per point equal to its number.
  int index[27];
  std::fill(index, index + 27, -1);
  int n = 1;
  // Points are numbered with i fastest but stored with k fastest, in a table with room for three
  // per direction: point 2 goes to slot 9, point 3 to slot 3 and point 5 to slot 1. Unused slots
  // stay -1.
  for (int k = 1; k <= 2; ++k)
    for (int j = 1; j <= 2; ++j)
      for (int i = 1; i <= 2; ++i) index[(k - 1) + 3 * (j - 1) + 9 * (i - 1)] = n++;
  // Five leading numbers, then the eight point values; the 13 passed below is the length of the
  // two together.
  std::vector<float> rec = {13, 0, 1, 1, 24};
  for (int p = 1; p <= 8; ++p) rec.push_back(static_cast<float>(p));
  const float m2[4] = {1.5f, -0.5f, -0.5f, 1.5f};
  std::vector<float> out(8, 0.0f);
  int st = 1;
  SFTHKS(24, 1, 0, 1, 2, 2, 2, m2, 13, rec.data(), index, out.data(), st);
  EXPECT_EQ(st, 0);
  // Bottom point p and top point p + 4: 1.5 v_p - 0.5 v_(p+4) = p - 2.
  for (int p = 1; p <= 4; ++p) {
    // For point 1, 1.5 * 1 - 0.5 * 5 = -1 below and 1.5 * 5 - 0.5 * 1 = 7 above.
    EXPECT_FLOAT_EQ(out[p - 1], static_cast<float>(p) - 2);
    EXPECT_FLOAT_EQ(out[p + 3], static_cast<float>(p) + 6);
  }
  int list[8], ncorn = 0;
  SFGPNO(24, index, 2, 2, 2, list, ncorn);
  // Stops the test on a wrong count, since the list is not initialised and is used as point
  // numbers below.
  ASSERT_EQ(ncorn, 8);
  const int want[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(list[k], want[k]);
  // A corner matrix that reverses the four points of each surface.
  float m[16] = {};
  for (int r = 0; r < 4; ++r) m[r + 4 * (3 - r)] = 1;
  std::vector<float> corners(8);
  // Reads the point values in the record, not the extrapolated ones in out, so the whole numbers
  // expected also show that the thickness step left the record unchanged. The 4 x 4 matrix is
  // applied to each surface separately.
  SFCRNS(24, 1, 0, 2, 8, list, m, 13, rec.data() + 5, corners.data(), st);
  EXPECT_EQ(st, 0);
  const float rev[8] = {4, 3, 2, 1, 8, 7, 6, 5};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(corners[k], rev[k]);
  // A corner list naming a point beyond the record is refused.
  int bad[8] = {1, 2, 3, 40, 5, 6, 7, 8};
  SFCRNS(24, 1, 0, 2, 8, bad, m, 13, rec.data() + 5, corners.data(), st);
  EXPECT_EQ(st, -1);
}

// On this curve ln(-ln Q) is linear in ln s, with slope 1.5 and value zero at s = 20, which the
// fit should recover. The calls share xl, isw and scale, so their order matters.
TEST(LongTermFits, WeibullLineFewPointsAndWindow) {
  test_stub::ClearCaptured();
  // Points on Q = exp(-(s / 20)^1.5).
  std::vector<float> lev;
  std::vector<double> q;
  for (int i = 1; i <= 10; ++i) {
    lev.push_back(5.0f * i);
    q.push_back(std::exp(-std::pow(5.0 * i / 20, 1.5)));
  }
  float par[4] = {0, 0, 0, 9};
  FITLTD(lev.data(), q.data(), 10, 0, 1, par);
  EXPECT_NEAR(par[0], 20, 1e-3);
  EXPECT_NEAR(par[1], 1.5, 1e-4);
  EXPECT_NEAR(par[2], 0, 3e-3);  // single-precision sums
  FITLTD(lev.data(), q.data(), 2, 0, 1, par);
  // The array still held 20 and 1.5 from the fit above, so the fallback values are really written,
  // while the fourth entry is left as it was.
  EXPECT_EQ(par[0], 1);
  EXPECT_EQ(par[1], 1);
  EXPECT_EQ(par[2], 0);
  EXPECT_EQ(par[3], 9);
  EXPECT_TRUE(test_stub::Captured("WARNING FROM S/R FITLTD: INSUFFICIENT DATA"));
  // The window: the top probability inside it changes nothing.
  float xl = 5, scale = 2;
  int isw = 0, flag = 9, st = 9;
  const float top = static_cast<float>(q[9]);
  // The lower bound is the last level's probability, about 0.019, so a value on the edge counts as
  // inside. The call also resets xl and isw, and the calls below start from those new values.
  SFCHPR(lev.data(), q.data(), 10, xl, isw, top, 0.5f, scale, flag, st);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(scale, 2);
  EXPECT_EQ(xl, 0);
  EXPECT_EQ(isw, 1);
  // A window below every probability: 1.5 times the last level.
  scale = 1;
  SFCHPR(lev.data(), q.data(), 10, xl, isw, 1e-9f, 1e-8f, scale, flag, st);
  EXPECT_EQ(flag, 1);
  // The scale is a factor on the last level, here 1.5 * 50 = 75; it is set back to 1 before these
  // calls so that the factor can be read directly.
  EXPECT_NEAR(scale, 1.5f, 1e-6);
  // Above every probability: half the first level.
  scale = 1;
  SFCHPR(lev.data(), q.data(), 10, xl, isw, 0.9f, 0.95f, scale, flag, st);
  EXPECT_NEAR(scale, 0.5f * 5 / 50, 1e-6);
  // Inside: the amplitude at the window's middle on the line.
  scale = 1;
  SFCHPR(lev.data(), q.data(), 10, xl, isw, 0.05f, 0.15f, scale, flag, st);
  // The middle is 0.1, where the curve gives about 34.9, so the last level shrinks from 50 by a
  // factor of about 0.70.
  const double want = 20 * std::pow(-std::log(0.1), 1 / 1.5);
  EXPECT_NEAR(scale * 50, want, 2e-3 * want);
  const std::vector<double> zero(10, 0.0);
  test_stub::ClearCaptured();
  SFCHPR(lev.data(), zero.data(), 10, xl, isw, 0.05f, 0.15f, scale, flag, st);
  EXPECT_EQ(st, -1);
  // The scale was not reset before this call and held about 0.70, so the failing call itself sets
  // it to 1.
  EXPECT_EQ(scale, 1);
  EXPECT_TRUE(test_stub::Captured("ERROR IN INPUT TO S/R SFCHPR, NO LEGAL PAIRS"));
}

// The work arrays are global, so they are reset first. Levels are stored as amplitudes while the
// fitted scale is a range, twice the amplitude.
TEST(LongTermFits, DumpTableTwoPointsAndLocation) {
  sf::ResetWorkArraysForTests();
  sf::WorkArrays& w = sf::Work();
  ASSERT_TRUE(sf::AllocateGroup(w, 1, 3));
  // Amplitudes 30, 20, 10, 0 with counts on exp(-(2 a / 50)^2) of 1000.
  for (int i = 0; i <= 3; ++i) {
    w.exc_stress_level[i] = static_cast<float>(30 - 10 * i);
    w.exc_count[i] = static_cast<float>(1000 * std::exp(-std::pow(2.0 * w.exc_stress_level[i] / 50, 2)));
    w.exc_probability[i] = w.exc_count[i] / 1000;
  }
  float scale = 0, shape = 0;
  SFWB2P(1, 2, 1000, scale, shape);
  // Ranges 40 and 20 have -ln Q of 0.64 and 0.16: the shape is ln 4 / ln 2 = 2 and the scale 40 /
  // 0.64^(1/2) = 50.
  EXPECT_NEAR(scale, 50, 1e-3);
  EXPECT_NEAR(shape, 2, 1e-4);
  SFWB2P(2, 3, 1000, scale, shape);  // amplitude 0: no Weibull
  EXPECT_EQ(scale, 0);
  int lo = 0, hi = 0;
  float s = 0, c = 0;
  // The probability exp(-1), about 0.368, belongs to range 50 on the curve; the bounds on s below
  // leave room for interpolation.
  const float p = static_cast<float>(std::exp(-std::pow(50.0 / 50, 2)));
  SFLOCP(3, p, 1000, lo, hi, s, c);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 2);
  EXPECT_NEAR(c, p * 1000, 1e-3);
  EXPECT_GT(s, 40);
  EXPECT_LT(s, 60);
  // Just above 1, where no level can lie: stress and count come back as zero instead of keeping
  // the last results.
  SFLOCP(3, 1.0000001f, 1000, lo, hi, s, c);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(c, 0);
}

TEST(Reports, FramedReportAndCallError) {
  test_stub::ClearCaptured();
  const std::string_view labels[2] = {"EXTERNAL ELEMENT NO.:", "ELEMENT TYPE:"};
  const int values[2] = {1234, 24};
  STAREP("", "THILAY", "line one", "line two", labels, values, 0, 0);
  EXPECT_TRUE(test_stub::CapturedLines().empty());
  STAREP("", "THILAY", "line one", "line two", labels, values, 2, 2);
  EXPECT_TRUE(test_stub::Captured("** WARNING ** line one"));
  EXPECT_TRUE(test_stub::Captured("WARNING IN ROUTINE THILAY"));
  EXPECT_TRUE(test_stub::Captured("EXTERNAL ELEMENT NO.:    1234"));
  // Cleared so that the matches below cannot come from the previous report.
  test_stub::ClearCaptured();
  SFSREP("SFHXYZ", "GRES73", "Could not find element", "", labels, values, 1, -3);
  EXPECT_TRUE(test_stub::Captured("*** ERROR *** Could not find element"));
  EXPECT_TRUE(test_stub::Captured("ERROR STATUS RETURNED FROM ROUTINE GRES73"));
  EXPECT_TRUE(test_stub::Captured("CALLED FROM SFHXYZ"));
  // The flag starts at 5 to show that a zero status also writes it; the -2 below comes back as -1,
  // so callers see failure but not the original status.
  int out = 5;
  CALERR(0, "RCOS30", "THILAY", "layered elem. thickn./ecc", out);
  EXPECT_EQ(out, 0);
  CALERR(-2, "RCOS30", "THILAY", "layered elem. thickn./ecc", out);
  EXPECT_EQ(out, -1);
  EXPECT_TRUE(test_stub::Captured("Error occured during layered elem. thickn./ecc"));
}

}  // namespace
