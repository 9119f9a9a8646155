/*
 * Checks the complex LU factorization, its condition estimate and solves, and the small vector
 * routines, against results worked out by hand or rebuilt from a known solution. The solve tests
 * follow the order callers need: CLUFCO first, then CLUSOL with the same matrix array and pivots.
 * Outputs such as rcond are often preset to -1, so that a routine which leaves them unwritten is
 * noticed.
 */
#include "numerics/clinpack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using C = Complex;

void ExpectNear(C got, C want, float tol = 1e-5f) {
  EXPECT_NEAR(got.real(), want.real(), tol);
  EXPECT_NEAR(got.imag(), want.imag(), tol);
}

TEST(ComplexLinear, OneByOne) {
  C a[1] = {C(2, 0)};
  int ipvt[1];
  float rcond = -1;
  C z[1];
  CLUFCO(a, 1, 1, ipvt, rcond, z);
  EXPECT_EQ(ipvt[0], 1);
  EXPECT_FLOAT_EQ(rcond, 1.0f);
  C b[1] = {C(4, 2)};
  CLUSOL(a, 1, 1, ipvt, b, 0);
  ExpectNear(b[0], C(2, 1));

  C ai[1] = {C(0, 1)};
  CLUFCO(ai, 1, 1, ipvt, rcond, z);
  C bi[1] = {C(1, 0)};
  CLUSOL(ai, 1, 1, ipvt, bi, 1);  // conj(i) x = 1
  ExpectNear(bi[0], C(0, 1));
}

TEST(ComplexLinear, ThreeByThreeBothJobs) {
  // Column by column, leading dimension 4 (one spare row).
  const C m[3][3] = {{C(1, 1), C(2, 0), C(0, -1)}, {C(3, 0), C(1, -2), C(1, 1)}, {C(0, 2), C(4, 1), C(2, 0)}};
  std::vector<C> a(12);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) a[j * 4 + i] = m[j][i];
  const C x[3] = {C(1, -1), C(0.5, 2), C(-3, 0.25)};
  // b is A x and bh is the conjugate transpose of A times x, so jobs 0 and 1 must both return x
  // from a single factorization.
  C b[3], bh[3];
  for (int i = 0; i < 3; ++i) {
    b[i] = 0;
    bh[i] = 0;
    for (int j = 0; j < 3; ++j) {
      b[i] += m[j][i] * x[j];
      bh[i] += std::conj(m[i][j]) * x[j];
    }
  }
  int ipvt[3];
  float rcond;
  C z[3];
  CLUFCO(a.data(), 4, 3, ipvt, rcond, z);
  EXPECT_GT(rcond, 0.01f);
  EXPECT_LE(rcond, 1.0f);
  // Pivots count from 1, and the last step has no other row to choose, so it names itself.
  EXPECT_EQ(ipvt[2], 3);
  CLUSOL(a.data(), 4, 3, ipvt, b, 0);
  CLUSOL(a.data(), 4, 3, ipvt, bh, 1);
  for (int i = 0; i < 3; ++i) {
    ExpectNear(b[i], x[i]);
    ExpectNear(bh[i], x[i]);
  }
}

TEST(ComplexLinear, ZeroColumnAndPivotTies) {
  // Row 2 wins the first pivot with 2 against 1, leaving the multiplier -1 / 2; the empty second
  // column makes the estimate 0.
  C a[4] = {C(1, 0), C(2, 0), C(0, 0), C(0, 0)};
  int ipvt[2], info;
  float rcond = -1;
  C z[2];
  CLUFCO(a, 2, 2, ipvt, rcond, z);
  EXPECT_EQ(rcond, 0.0f);
  EXPECT_EQ(ipvt[0], 2);
  EXPECT_FLOAT_EQ(a[1].real(), -0.5f);  // multiplier stored
  // Equal magnitudes |re| + |im|: the first row wins.
  C t[4] = {C(1, 1), C(0, 2), C(1, 0), C(0, 1)};
  CLUFAC(t, 2, 2, ipvt, info);
  EXPECT_EQ(ipvt[0], 1);
  EXPECT_EQ(info, 0);
}

// Matrices whose condition estimate cannot be formed in single precision
// (elements not finite, or an overflow inside the estimate) give RCOND 0, so
// that the caller's test 1 + RCOND = 1 reports a singular system instead of
// solving with a NaN estimate.
TEST(ComplexLinear, EstimateThatCannotBeFormedIsZero) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    C a[4];
  } cases[] = {
      {"NaN element", {C(1, 0), C(nan, 0), C(0, 0), C(1, 0)}},
      {"infinite element", {C(1, 0), C(0, inf), C(0, 0), C(1, 0)}},
      {"elements near the overflow limit", {C(3e38f, 0), C(3e38f, 0), C(3e38f, 0), C(-3e38f, 0)}},
      {"subnormal diagonal", {C(1e-40f, 0), C(0, 0), C(0, 0), C(1e-40f, 0)}},
  };
  for (Case& c : cases) {
    int ipvt[2];
    float rcond = -1;
    C z[2];
    CLUFCO(c.a, 2, 2, ipvt, rcond, z);
    EXPECT_FALSE(std::isnan(rcond)) << c.what;
    EXPECT_GE(rcond, 0.0f) << c.what;
    EXPECT_LE(rcond, 1.0f) << c.what;
    // The first letter of the label selects the subnormal case, a scaled unit matrix that need not
    // count as singular. Renaming labels can therefore change what is checked.
    if (c.what[0] != 's') {
      EXPECT_EQ(1.0f + rcond, 1.0f) << c.what;
    }
  }
}

TEST(ComplexLinear, VectorHelpers) {
  C x[4] = {C(1, -2), C(-3, 0), C(0, 3), C(1, 1)};
  // The sums are 3 + 3 + 3 + 2 = 11, and 3 + 3 = 6 with stride 2. The first three entries tie at
  // 3, so the lowest position is expected.
  EXPECT_FLOAT_EQ(CSUMAB(4, x, 1), 11.0f);
  EXPECT_FLOAT_EQ(CSUMAB(2, x, 2), 6.0f);
  EXPECT_EQ(ICMAXA(4, x, 1), 1);
  EXPECT_EQ(ICMAXA(0, x, 1), 0);
  C y[2] = {C(1, 0), C(0, 1)};
  ExpectNear(CDOTCJ(2, x, 1, y, 1), C(1, 2) + C(0, -3));
  // y becomes y + i x, that is 1 + (2 + i) and i - 3i. The calls from here on change y and x in
  // place, so their order matters.
  CAXPYC(2, C(0, 1), x, 1, y, 1);
  ExpectNear(y[0], C(3, 1));
  ExpectNear(y[1], C(0, -2));
  // Negative increments run from the far end.
  C r[2] = {C(0, 0), C(0, 0)};
  CAXPYC(2, C(1, 0), x, -1, r, 1);
  ExpectNear(r[0], C(-3, 0));
  CSCALR(2, 2.0f, x, 1);
  ExpectNear(x[0], C(2, -4));
  CSCALC(1, C(0, 1), x, 1);
  ExpectNear(x[0], C(4, 2));
}

}  // namespace
