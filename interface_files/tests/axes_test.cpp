/*
 * Checks the local axes, handedness, point-in-element and matrix printing routines by their
 * numbers, status flags and printed reports. The tests run on GeoTest, whose SetUp refills the
 * constant table and then redirects unit output into lines_ and units_, so a test begins with a
 * filled table and no captured lines. Output accumulates over the calls within a test, which is
 * why Clear comes before a fresh comparison of whole lines.
 */
#include "interface_files/geometry/axes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geo_fixture.h"
#include "interface_files/geometry/geocon.h"
#include "interface_files/geometry/shape.h"

namespace {

TEST_F(GeoTest, ConstantTableAndMatrixPrinters) {
  EXPECT_EQ(geo::Con(1), 3.141592653589793);
  EXPECT_EQ(geo::Con(32), 1e-05);
  EXPECT_EQ(geo::Con(62), 0.5688888888888889);
  EXPECT_EQ(geo::Con(91), 0.1323941527885062);
  EXPECT_EQ(geo::DetTolerance(), 100 * 2.220446049250314E-16);

  const double col[3] = {1.0, -2.5, 1e-3};
  MPRT30(col, 3, 1, 9);
  EXPECT_EQ(lines_, (std::vector<std::string>{"", "                    1", "    1  1.0000000000000E+00",
                                              "    2 -2.5000000000000E+00", "    3  1.0000000000000E-03"}));
  Clear();
  double m8[16];
  for (int i = 0; i < 16; ++i) m8[i] = i;
  MPRT30(m8, 2, 8, 9);
  ASSERT_EQ(lines_.size(), 8u);
  EXPECT_EQ(lines_[5], "                    7                    8");
  // Storage is by columns: row 2 of columns 7 and 8 is m8[1 + 2 * 6] = 13 and m8[1 + 2 * 7] = 15.
  EXPECT_EQ(lines_[7], "    2  1.3000000000000E+01  1.5000000000000E+01");
  Clear();
  double m9[72] = {};
  m9[0] = 2.0;
  MPRN30(m9, 8, 9, 4);
  ASSERT_EQ(lines_.size(), 1u + 2 + 8);
  EXPECT_EQ(lines_[0], "    MATRIX NUMBER       4");
  EXPECT_EQ(lines_[1], "0");
  EXPECT_EQ(lines_[2], "     " + std::string(12, ' ') +
                           "1            2            3            4            5"
                           "            6            7            8            9");
  EXPECT_EQ(lines_[3].substr(0, 22), "     1     2.00000E+00");
  // MPRN30 is given no unit number, and its output is expected on unit 6.
  EXPECT_EQ(units_[0], 6);
}

TEST_F(GeoTest, FlatElementAxes) {
  // A right triangle in the XY plane with its first side along X, so the local axes must equal the
  // global ones.
  const double x[3] = {0, 2, 2}, y[3] = {0, 0, 1}, z[3] = {0, 0, 0};
  double t[9];
  // A starting value the routine is not expected to return, so the check for 0 proves that the
  // flag was written.
  int ierr = 9;
  DIRC30(t, x, y, z, 7, ierr);
  EXPECT_EQ(ierr, 0);
  const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(t[i], id[i], 1e-15);
  EXPECT_TRUE(lines_.empty());

  // Nodes 1 and 2 are 5e-7 apart, which must count as coinciding.
  const double xc[3] = {0, 5e-7, 1}, yc[3] = {0, 0, 1};
  DIRC30(t, xc, yc, z, 7, ierr);
  EXPECT_EQ(ierr, -3);
  // A failure is reported twice: the explanation goes to the print unit and the return flag to the
  // unit writer, so both captures are compared.
  EXPECT_EQ(printed_.Lines(), (std::vector<std::string>{"", " *** ERROR *** Bad element shape",
                                                        "               Local X-axis cannot be defined",
                                                        "               Coinciding nodes"}));
  EXPECT_EQ(lines_, (std::vector<std::string>{"", " *** ERROR RETURN FROM DIRC30 ", "     ERROR FLAG =   -3"}));

  Clear();
  // Node 3 lies 1e-7 off the line through the other two and is refused; the case with yo raises
  // this to 2e-6 and is accepted, which brackets the limit.
  const double xl[3] = {0, 1, 2}, yl[3] = {0, 0, 1e-7};
  DIRC30(t, xl, yl, z, 7, ierr);
  EXPECT_EQ(ierr, -3);
  std::string all;
  for (const std::string& l : printed_.Lines()) all += l + "\n";
  EXPECT_NE(all.find("Local Z-axis cannot be defined"), std::string::npos);
  EXPECT_NE(all.find("Coinciding nodes or three nodes on a straight line"), std::string::npos);
  const double yo[3] = {0, 0, 2e-6};
  DIRC30(t, xl, yo, z, 7, ierr);
  EXPECT_EQ(ierr, 0);
}

// The shape tolerances of the axes hold whether or not the constant table
// has been filled: bad shapes are refused, never given NaN or arbitrary axes.
TEST_F(GeoTest, AxesRefuseBadShapesBeforeTheConstantTableIsFilled) {
  double qx[8], qy[8], qz[8] = {}, d1[8], d2[8], s[8];
  for (int i = 0; i < 8; ++i) {
    // A linear map with dX/dxi = 2, dX/deta = 1 and dY/deta = 1e-7, so its determinant is 2e-7
    // over the whole element: small but not zero.
    qx[i] = 2 * geo::kQuad8Xi[i] + geo::kQuad8Eta[i];
    qy[i] = 1e-7 * geo::kQuad8Eta[i];  // nearly a line
  }
  DS0830(d1, d2, s, geo::kQuad8Xi[0], geo::kQuad8Eta[0], geo::kQuad8Xi, geo::kQuad8Eta);
  struct Case {
    double x[3], y[3];
  } flat[] = {
      {{0, 0, 1}, {0, 0, 1}},     // coinciding nodes 1 and 2
      {{0, 5e-7, 1}, {0, 0, 1}},  // node 2 within the tolerance of node 1
      {{0, 1, 2}, {0, 0, 1e-7}},  // three nodes nearly on a line
  };
  const double z[3] = {0, 0, 0};
  // The filled pass must come first, because the reset in the second pass is not undone until the
  // next SetUp.
  for (bool filled : {true, false}) {
    SCOPED_TRACE(filled);
    if (!filled) geo::ResetForTests();
    for (const Case& c : flat) {
      double t[9] = {};
      int ierr = 0;
      DIRC30(t, c.x, c.y, z, 7, ierr);
      EXPECT_EQ(ierr, -3) << c.x[1] << " " << c.y[2];
      // Holds for refused shapes as well: T may not contain NaN even when the status is -3.
      for (double v : t) EXPECT_FALSE(std::isnan(v));
    }
    double tcos[72] = {};
    // A marker value: a refused element must leave the caller's matrix alone.
    tcos[0] = 42;
    int ierr = 0;
    RCOS30(qx, qy, qz, d1, d2, s, tcos, 5, 1, 8, 0, 7, 0, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(tcos[0], 42);
  }
}

TEST_F(GeoTest, NodalDirectionCosines) {
  // Flat 8-node element in the XY plane, counter-clockwise seen from +Z.
  double x[8], y[8], z[8] = {};
  for (int i = 0; i < 8; ++i) {
    x[i] = 2 * geo::kQuad8Xi[i];
    y[i] = geo::kQuad8Eta[i];
  }
  double d1[8], d2[8], s[8], tcos[72] = {};
  DS0830(d1, d2, s, geo::kQuad8Xi[0], geo::kQuad8Eta[0], geo::kQuad8Xi, geo::kQuad8Eta);
  int ierr;
  // The argument after the node count selects the reference direction. With 2, axis 1 follows
  // global Y, and since axis 3 is Z, axis 2 has to be -X for a right-handed set; with 0, axis 1
  // follows dX/dxi.
  RCOS30(x, y, z, d1, d2, s, tcos, 5, 1, 8, 2, 7, 0, ierr);
  EXPECT_EQ(ierr, 0);
  // Reads component l of axis k at node 1. TCOS is laid out as 8 nodes by 3 axes by 3 components,
  // so axis(2, 1) is entry 8 and axis(1, 2) is entry 24.
  auto axis = [&](int k, int l) { return tcos[0 + 8 * (k - 1) + 24 * (l - 1)]; };
  EXPECT_NEAR(axis(1, 2), 1, 1e-15);   // axis 1 = global Y
  EXPECT_NEAR(axis(2, 1), -1, 1e-15);  // axis 2 = -global X
  EXPECT_NEAR(axis(3, 3), 1, 1e-15);
  RCOS30(x, y, z, d1, d2, s, tcos, 5, 1, 8, 0, 7, 0, ierr);
  EXPECT_NEAR(axis(1, 1), 1, 1e-15);  // along dX/dxi
  EXPECT_TRUE(lines_.empty());

  // Degenerate: all nodes on a line; TCOS keeps its contents.
  double yl[8] = {};
  tcos[0] = 42;
  RCOS30(x, yl, z, d1, d2, s, tcos, 5, 1, 8, 0, 7, 0, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(tcos[0], 42);
  EXPECT_TRUE(Wrote(" *** ERROR RETURN FROM RCOS30 ***"));
  EXPECT_TRUE(Wrote("     ELEMENT     5   IN ERROR"));
}

// A node number outside the element or a node count beyond the eight of
// TCOS is refused without touching TCOS (it was written out of bounds).
TEST_F(GeoTest, NodalDirectionCosinesOutsideTheElement) {
  double x[8], y[8], z[8] = {};
  for (int i = 0; i < 8; ++i) {
    x[i] = geo::kQuad8Xi[i];
    y[i] = geo::kQuad8Eta[i];
  }
  double d1[8], d2[8], s[8];
  DS0830(d1, d2, s, geo::kQuad8Xi[0], geo::kQuad8Eta[0], geo::kQuad8Xi, geo::kQuad8Eta);
  // Covers node numbers below, at and above the limits, a node beyond a six-node count, and counts
  // of zero, nine and minus one.
  struct Case {
    int inode, nnd;
  } cases[] = {{0, 8}, {9, 8}, {-3, 8}, {7, 6}, {1, 0}, {1, 9}, {1, -1}};
  for (const Case& c : cases) {
    // The 72 entries of TCOS sit inside 81 marked values, four before and five after, so a write
    // just outside the matrix shows up as well as one inside.
    std::vector<double> tcos(81, 42.0);
    int ierr = 0;
    RCOS30(x, y, z, d1, d2, s, tcos.data() + 4, 5, c.inode, c.nnd, 0, 7, 0, ierr);
    EXPECT_EQ(ierr, -1) << c.inode << " " << c.nnd;
    for (double v : tcos) ASSERT_EQ(v, 42.0) << c.inode << " " << c.nnd;
  }
  EXPECT_TRUE(Wrote(" *** ERROR RETURN FROM RCOS30 ***"));
}

TEST_F(GeoTest, ReferenceAxisFallback) {
  // The last three entries hold the normal, here global X. Reference axis 1 is parallel to it and
  // cannot be used, so the routine falls back to Y, giving Y, Z, X as a right-handed set and flag
  // 3.
  double t[9] = {0, 0, 0, 0, 0, 0, 1, 0, 0};
  int iflag;
  LNCS30(t, 1, iflag);
  EXPECT_EQ(iflag, 3);
  EXPECT_NEAR(t[1], 1, 1e-15);  // axis 1 = Y
  EXPECT_NEAR(t[5], 1, 1e-15);  // axis 2 = Z
  EXPECT_EQ(lines_,
            (std::vector<std::string>{"", "", "", " *** ERROR RETURN FROM LNCS30 ***", "", "     ERROR FLAG=  3"}));
  EXPECT_EQ(units_[0], 6);
  Clear();
  double u[9] = {0, 0, 0, 0, 0, 0, 0, 0, 1};
  // With the normal along Z, reference 0 also ends with flag 3 and X as axis 1, whereas asking for
  // axis 1 directly gives 0.
  LNCS30(u, 0, iflag);
  EXPECT_EQ(iflag, 3);
  EXPECT_NEAR(u[0], 1, 1e-15);
  LNCS30(u, 1, iflag);
  EXPECT_EQ(iflag, 0);
  // A zero normal is refused by every axis and does not loop.
  double zero[9] = {};
  LNCS30(zero, 2, iflag);
  EXPECT_EQ(iflag, 3);
}

TEST_F(GeoTest, TetrahedronHandedness) {
  // The unit tetrahedron has the triple product +1 from node 1 and counts as right-handed.
  // Exchanging nodes 2 and 3 makes it -1, which sets the flag without printing anything.
  const double x[4] = {0, 1, 0, 0}, y[4] = {0, 0, 1, 0}, z[4] = {0, 0, 0, 1};
  int left = 9;
  CHLR30(x, y, z, 1, 7, 0, left);
  EXPECT_EQ(left, 0);
  const double xs[4] = {0, 0, 1, 0}, ys[4] = {0, 1, 0, 0};
  CHLR30(xs, ys, z, 1, 7, 0, left);
  EXPECT_EQ(left, 1);
  EXPECT_TRUE(lines_.empty());
  // With all four nodes in one plane the product is 0; this sets the flag too, but is reported as
  // error -2.
  const double zf[4] = {0, 0, 0, 0};
  CHLR30(x, y, zf, 3, 7, 0, left);
  EXPECT_EQ(left, 1);
  EXPECT_TRUE(Wrote("     ERROR FLAG =  -2  SCALAR PRODUCT: 0.0000E+00"));
  EXPECT_EQ(lines_.back(), " LEAVING SUBROUTINE CHLR30");
}

TEST_F(GeoTest, PointInElementAtTheToleranceEdges) {
  // One half is exact in binary, so limits such as 1 + 2e = 2 and (1 + e) / 3 = 0.5 carry no
  // rounding and the cases can test the boundary itself.
  const double e = 0.5;
  struct Case {
    int type;
    double xi, et, ze;
    int match;
  } cases[] = {
      {33, (1 + e) / 3, (1 + e) / 3, (1 + e) / 3, 1},
      {33, (1 + e + 1e-9) / 3, (1 + e + 1e-9) / 3, (1 + e + 1e-9) / 3, 0},
      {31, -e, 0, 0, 1},
      {31, -e - 1e-9, 0, 0, 0},
      {21, 1 + 2 * e, 0, 0, 1},
      {21, 0, -1 - 2 * e - 1e-9, 0, 0},
      {26, 0.75, 0.75, 1 + 2 * e, 1},
      {26, 0.75, 0.75 + 1e-9, 0, 0},
      {15, 0, 2.1 * e, 0, 0},
      {15, 1 + 2 * e, 2 * e, -2 * e, 1},
  };
  // A point exactly on a limit matches and one 1e-9 beyond it does not. For type 33 the
  // coordinates may add up to 1 + e = 1.5, and for type 21 a coordinate may reach 1 + 2e = 2.
  for (const auto& c : cases) {
    int lmatch = 9, ierr = 9;
    CHCK30(lmatch, c.xi, c.et, c.ze, e, c.type, 1, 7, 0, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(lmatch, c.match) << c.type << " " << c.xi << " " << c.et << " " << c.ze;
  }
  EXPECT_TRUE(lines_.empty());
  int lmatch, ierr;
  // An unknown type must clear LMATCH as well as return -1, so that a caller looking at the match
  // alone sees no hit.
  CHCK30(lmatch, 0, 0, 0, e, 99, 17, 7, 0, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(lmatch, 0);
  EXPECT_EQ(lines_, (std::vector<std::string>{
                        "", "", "", " *** ERROR RETURN FROM CHCK30 ***", "", "     ERROR FLAG =  -1", "",
                        " LEAVING CHCK30 FOR (SOLID) ELEMENT NO:    17 OF TYPE:    99", "", "      LMATCH=     0"}));
}

}  // namespace
