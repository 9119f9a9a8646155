/*
 * Checks small dense matrix routines, plane, line and axis geometry, and principal values of plane
 * tensors. Inputs are small enough to work out by hand, and matrices are stored column by column,
 * so the flat index runs down a column first. Degenerate input is expected to come back as a
 * status flag or a zero result. Several outputs are filled with marks beforehand, so that a
 * routine which writes nothing is noticed.
 */
#include "numerics/matrix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Matrix, MultiplyCopyTransposeUnit) {
  const float a[9] = {1, 4, 7, 2, 5, 8, 3, 6, 9};  // rows (1 2 3), (4 5 6), (7 8 9)
  const float v[3] = {1, 0, -1};
  float c[3];
  // The first row gives 1 * 1 + 2 * 0 + 3 * -1 = -2, and the other rows give the same.
  MXMULT(a, v, c, 3, 3, 1);
  EXPECT_FLOAT_EQ(c[0], -2);
  EXPECT_FLOAT_EQ(c[1], -2);
  EXPECT_FLOAT_EQ(c[2], -2);
  float t[9];
  MXCOPY(a, t, 3, 3);
  // The transpose works in place, which is why the constant matrix is copied first.
  MXTRNS(t, 3);
  EXPECT_FLOAT_EQ(t[1], 2);
  EXPECT_FLOAT_EQ(t[3], 4);
  float u[6];
  MXUNIT(u, 2, 3);
  const float want[6] = {1, 0, 0, 1, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(u[i], want[i]);
  float s;
  // Three consecutive elements of a are its first column, so the product is 1 * 1 + 4 * 0 + 7 * -1
  // = -6.
  VDOT(a, v, 3, s);
  EXPECT_FLOAT_EQ(s, -6);
  VDOT(a, v, 0, s);
  EXPECT_EQ(s, 0);
}

TEST(Matrix, InverseAndSingular) {
  // The work array holds n * (n + 2) floats, 8 for order 2.
  float work[2 * 4], inv[4];
  int ipvt[2], ierr = 9;
  // A zero in the leading position forces a row exchange; this matrix is its own inverse.
  const float swap[4] = {0, 1, 1, 0};
  MXINVS(swap, 2, inv, work, ipvt, ierr);
  EXPECT_EQ(ierr, 0);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(inv[i], swap[i]);

  const float m[4] = {4, 3, 6, 3};  // columns (4, 3) and (6, 3)
  MXINVS(m, 2, inv, work, ipvt, ierr);
  EXPECT_EQ(ierr, 0);
  // The determinant is 4 * 3 - 6 * 3 = -6, so the first inverse element is 3 / -6.
  EXPECT_FLOAT_EQ(inv[0], -0.5f);
  EXPECT_FLOAT_EQ(inv[1], 0.5f);
  EXPECT_FLOAT_EQ(inv[2], 1.0f);
  EXPECT_NEAR(inv[3], -0.6666667f, 1e-6);

  const float sing[4] = {1, 2, 2, 4};
  // The second column is twice the first: a singular matrix gives -2, an order of zero gives -1.
  MXINVS(sing, 2, inv, work, ipvt, ierr);
  EXPECT_EQ(ierr, -2);
  MXINVS(sing, 0, inv, work, ipvt, ierr);
  EXPECT_EQ(ierr, -1);
}

TEST(Geometry, PlaneThroughPoints) {
  struct Case {
    float p1[3], p2[3], p3[3];
    int iflag;
    // A unit normal n and an offset d with n . p = d. The normal points along (p3 - p1) x (p2 -
    // p1), so swapping two points flips its sign, as the first two cases show.
    float plane[4];
  } cases[] = {
      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, {0, 0, -1, 0}},
      {{0, 0, 1}, {0, 1, 1}, {1, 0, 1}, 1, {0, 0, 1, 1}},
      {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, 0, {0, 0, 0, 0}},  // collinear
      {{1, 1, 1}, {1, 1, 1}, {0, 2, 0}, 0, {0, 0, 0, 0}},  // coincident
  };
  for (const auto& c : cases) {
    int iflag = -1;
    // The nines show that the degenerate cases write zeros instead of leaving the plane untouched.
    float plane[4] = {9, 9, 9, 9};
    PLANE3(c.p1, c.p2, c.p3, 1e-4f, 1e-4f, iflag, plane);
    EXPECT_EQ(iflag, c.iflag);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(plane[i], c.plane[i], 1e-6);
  }
  const float p1[3] = {1, 2, 3}, p2[3] = {1, 2, 5};
  int iflag;
  float plane[4];
  // The plane passes through the first point and is normal to the line towards the second, so the
  // offset is 3, not 5.
  PLANE2(p1, p2, 1e-3f, iflag, plane);
  EXPECT_EQ(iflag, 1);
  EXPECT_FLOAT_EQ(plane[2], 1);
  EXPECT_FLOAT_EQ(plane[3], 3);
  PLANE2(p1, p1, 1e-3f, iflag, plane);
  EXPECT_EQ(iflag, 0);
}

TEST(Geometry, ProjectionsAndAxes) {
  const float plane[4] = {0, 0, 1, 0};
  float q[3], dist, side;
  const float above[3] = {0, 0, 2}, below[3] = {0, 0, -2};
  PNTPLN(above, plane, 3, q, dist, side);
  EXPECT_FLOAT_EQ(q[2], 0);
  EXPECT_FLOAT_EQ(dist, 2);
  EXPECT_EQ(side, 1.0f);
  PNTPLN(below, plane, 3, q, dist, side);
  EXPECT_EQ(side, -1.0f);

  const float a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, p[3] = {3, 1, 0};
  float t;
  // t counts in units of b - a from a, and 3 shows that the foot may lie beyond b.
  PNTLIN(p, a, b, 3, q, dist, t);
  EXPECT_FLOAT_EQ(t, 3);
  EXPECT_FLOAT_EQ(q[0], 3);
  EXPECT_FLOAT_EQ(dist, 1);

  const float p1[3] = {1, 1, 1}, p2[3] = {2, 1, 1}, p3[3] = {1, 2, 1};
  float m[12];
  int ierr;
  AXES3P(p1, p2, p3, 1e-5f, m, ierr);
  EXPECT_EQ(ierr, 0);
  // The identity axes are followed by the offset that moves p1 to the origin.
  const float want[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, -1, -1, -1};
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(m[i], want[i], 1e-6) << i;
  // This point lies on the line through p1 and p2, so no second axis can be formed.
  const float p4[3] = {3, 1, 1};
  AXES3P(p1, p2, p4, 1e-5f, m, ierr);
  EXPECT_EQ(ierr, -1);

  float c[3];
  VCROSS(b, p3, c);
  EXPECT_FLOAT_EQ(c[1], -1);
  EXPECT_FLOAT_EQ(c[2], 2);
  float y[3];
  const float zero[3] = {0, 0, 0};
  VNORML(zero, 3, y);
  EXPECT_EQ(y[0], 0);
  VNORML(p, 3, y);
  EXPECT_NEAR(VDIST(3, y, zero), 1.0f, 1e-6);
}

TEST(Geometry, PrincipalValues) {
  float p[3], r[9];
  const float iso[4] = {1, 1, 0, 0};
  PRIN2D(iso, p, r, 1);
  EXPECT_FLOAT_EQ(p[0], 1);
  EXPECT_FLOAT_EQ(p[1], 1);
  EXPECT_FLOAT_EQ(r[0], 1);
  const float s[4] = {3, 1, 5, 1};
  PRIN2D(s, p, r, 0);
  // The mean is 2 and the radius sqrt(1 + 1), giving 2 + 1.414 and 2 - 1.414. The axes turn by
  // half of atan(2 * 1 / (3 - 1)), or 22.5 degrees, whose cosine and sine are checked below.
  EXPECT_NEAR(p[0], 3.4142136f, 1e-6);
  EXPECT_NEAR(p[1], 0.5857864f, 1e-6);
  // With a last argument of 0 the third input, 5, is ignored; with 1 it becomes the third
  // principal value, as the 7 below does.
  EXPECT_EQ(p[2], 0);
  EXPECT_NEAR(r[0], 0.9238795f, 1e-6);
  EXPECT_NEAR(r[1], 0.3826834f, 1e-6);
  EXPECT_NEAR(r[3], -0.3826834f, 1e-6);
  EXPECT_EQ(r[8], 1);
  // Tiny and huge tensors keep their principal values in range.
  const float tiny[4] = {3e-20f, 1e-20f, 0, 1e-20f}, huge[4] = {3e20f, 1e20f, 7, 1e20f};
  // Squared directly, 1e-20 becomes subnormal in float and 1e20 overflows, so the tensor has to be
  // scaled before the root is taken.
  PRIN2D(tiny, p, r, 1);
  EXPECT_NEAR(p[0] / 1e-20f, 3.4142136f, 1e-5);
  PRIN2D(huge, p, r, 1);
  EXPECT_NEAR(p[0] / 1e20f, 3.4142136f, 1e-5);
  EXPECT_EQ(p[2], 7);
}

TEST(Version, NumbraRecord) {
  FField name(8), sub(30), ver(8), upd(4), fifth(4), date(12);
  VERSION_12(name, sub, ver, upd, fifth, date);
  EXPECT_EQ(name.str(), "NUMBRA");
  EXPECT_EQ(sub.str(), "ZQBS Mathematical Library");
  EXPECT_EQ(ver.str(), "5.3-09");
  EXPECT_EQ(date.str(), "10-FEB-2004");
}

}  // namespace
