/*
 * Checks the mappings between natural and global coordinates of solid, shell and line elements,
 * their Jacobians and their inverses, against answers known beforehand. Closed formulas or small
 * node tables give the geometry, the routines under test return results through reference
 * arguments and most report a status in ierr, and the tests compare both. Shell Jacobians are also
 * checked against differences of the forward mapping, and inverse mappings against points that the
 * forward mapping produced. What the routines write lands in lines_ of the fixture, so a test that
 * judges the lines of one call clears earlier output first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geo_fixture.h"
#include "interface_files/geometry/axes.h"
#include "interface_files/geometry/coords.h"
#include "interface_files/geometry/invmap.h"
#include "interface_files/geometry/jacobian.h"
#include "interface_files/geometry/shape.h"

namespace {

// A distorted 20-node hexahedron: x = xi + 0.1 eta zeta, y = 2 eta + 0.05 xi^2, z = zeta + 0.1 xi.
void Map(double xi, double et, double ze, double& x, double& y, double& z) {
  // The terms xi, eta zeta and xi squared all lie in the span of the 20-node shape functions, so
  // interpolating nodes placed here reproduces this formula inside the element too. That is why
  // derivatives of the formula can serve as exact expected values. Another term, such as xi to the
  // fourth, would break this.
  x = xi + 0.1 * et * ze;
  y = 2 * et + 0.05 * xi * xi;
  z = ze + 0.1 * xi;
}

// Coordinates are kept as one array per axis, the form in which the routines take them. Hex8 fills
// the first 8 entries only and leaves the others unset, so its result must go to 8-node routines
// alone.
struct Nodes {
  double x[20], y[20], z[20];
};

// Mirroring negates x after the mapping while the node order stays, which turns the handedness of
// the numbering round and so changes the sign of the plain determinant.
Nodes Hex20(bool mirrored = false) {
  Nodes n;
  for (int i = 0; i < 20; ++i) {
    Map(geo::kHex20Nodes[i][0], geo::kHex20Nodes[i][1], geo::kHex20Nodes[i][2], n.x[i], n.y[i], n.z[i]);
    if (mirrored) n.x[i] = -n.x[i];
  }
  return n;
}

// At the corners xi squared is 1, so y becomes 2 eta + 0.05 there and the quadratic term is only a
// shift. The 8-node element is therefore a different shape from the 20-node one, and the two are
// not compared with each other.
Nodes Hex8(bool mirrored = false) {
  Nodes n;
  for (int i = 0; i < 8; ++i) {
    Map(geo::kHex8Nodes[i][0], geo::kHex8Nodes[i][1], geo::kHex8Nodes[i][2], n.x[i], n.y[i], n.z[i]);
    if (mirrored) n.x[i] = -n.x[i];
  }
  return n;
}

// Both matrices are stored by columns: entry (i, j) is at i + 3 * j. The sum is row i of the
// Jacobian times column j of the inverse.
void ExpectIdentity(const double* aj, const double* aji) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = 0;
      for (int k = 0; k < 3; ++k) s += aj[i + 3 * k] * aji[k + 3 * j];
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-13);
    }
}

// Covers the two ways a solid Jacobian treats mirrored numbering: JACI31 accepts it and reports
// the same determinant, DSHQ30 returns a negative one and no inverse.
TEST_F(GeoTest, SolidJacobians) {
  double dx[20], dy[20], dz[20], aj[9], aji[9], detj;
  DSHP30(dx, dy, dz, 0.2, -0.3, 0.4);
  Nodes h = Hex20(), m = Hex20(true);
  int ierr = 0;
  // The integers after the coordinates are the element number, the node count, the output unit and
  // the trace switch.
  JACI31(aj, aji, detj, dx, dy, dz, h.x, h.y, h.z, 1, 20, 7, 0, ierr);
  EXPECT_EQ(ierr, 0);
  ExpectIdentity(aj, aji);
  // The mapping's own derivatives at the point.
  EXPECT_NEAR(aj[0], 1.0, 1e-13);             // dx/dxi
  // Rows of the Jacobian are natural directions and columns are x, y, z, so index 3 is row xi,
  // column y. The derivative of 0.05 xi squared at xi = 0.2 is 0.02.
  EXPECT_NEAR(aj[3], 0.05 * 2 * 0.2, 1e-13);  // dy/dxi
  double d0 = detj;
  // The plain determinant of the mirrored element has the opposite sign, yet the result must equal
  // d0. The inverse must still belong to the matrix returned in aj, which the identity check
  // confirms.
  JACI31(aj, aji, detj, dx, dy, dz, m.x, m.y, m.z, 1, 20, 7, 0, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(detj, d0, 1e-13);
  ExpectIdentity(aj, aji);
  EXPECT_TRUE(lines_.empty());

  // The 8-node hexahedron from its nodes agrees with the general routine.
  Nodes h8 = Hex8(), m8 = Hex8(true);
  double dq;
  DSHQ30(aji, h8.x, h8.y, h8.z, 0.2, -0.3, 0.4, dq, 1);
  double n8x[8], n8y[8], n8z[8];
  for (int i = 0; i < 8; ++i) {  // derivatives of the 8-node functions
    double a = geo::kHex8Nodes[i][0], b = geo::kHex8Nodes[i][1], c = geo::kHex8Nodes[i][2];
    // Each function is (1 + a xi)(1 + b eta)(1 + c zeta) / 8, and its xi derivative replaces the
    // first factor by a. For a corner at (1, 1, 1) this gives 0.7 * 1.4 / 8 = 0.1225 at the point
    // (0.2, -0.3, 0.4).
    n8x[i] = a * (1 + b * -0.3) * (1 + c * 0.4) / 8;
    n8y[i] = b * (1 + a * 0.2) * (1 + c * 0.4) / 8;
    n8z[i] = c * (1 + a * 0.2) * (1 + b * -0.3) / 8;
  }
  JACI31(aj, aji, detj, n8x, n8y, n8z, h8.x, h8.y, h8.z, 1, 8, 7, 0, ierr);
  EXPECT_NEAR(dq, detj, 1e-13);
  // JACI31 has just left a valid inverse in aji, so the zeros expected below must have been
  // written by this call.
  DSHQ30(aji, m8.x, m8.y, m8.z, 0.2, -0.3, 0.4, dq, 1);
  EXPECT_LT(dq, 0);
  for (double v : aji) EXPECT_EQ(v, 0.0);

  // All nodes in one plane: the inputs and the error lines even without trace.
  Nodes flat = Hex20();
  // With z zero at all nodes the third column of the Jacobian vanishes, which makes the
  // determinant exactly 0 and not merely small.
  for (double& v : flat.z) v = 0;
  ierr = 0;
  JACI31(aj, aji, detj, dx, dy, dz, flat.x, flat.y, flat.z, 44, 20, 7, 0, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(detj, 0.0);
  EXPECT_TRUE(Wrote("  *ENTERING*JACI31  FOR ELEMENT    44 :"));
  EXPECT_TRUE(Wrote(" *** ERROR RETURN FROM JACI31 *** - THE DETERMINANT IS NUMERICALLY ZERO"));
  EXPECT_TRUE(Wrote("     ERROR FLAG= -1"));
}

TEST_F(GeoTest, PrismJacobianRejectsMirroredNumbering) {
  // Nodes 1 to 3 lie at (1, 0), (0, 1) and (0, 0), so the area coordinates L1 and L2 equal x and
  // y, and zeta equals z. The Jacobian is then the unit matrix with determinant 1.
  const double x[6] = {1, 0, 0, 1, 0, 0}, y[6] = {0, 1, 0, 0, 1, 0}, z[6] = {-1, -1, -1, 1, 1, 1};
  double dn[18], aji[9], detj;
  int ierr;
  TPDE30(dn, 0.3, 0.3, 0, 1, 7, 0);
  TPJA30(x, y, z, dn, 1, detj, aji, 1, 7, 0, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(detj, 1.0, 1e-15);
  // Exchanging x and y mirrors the triangle. The determinant is still returned, with its negative
  // sign, next to the error status.
  const double xm[6] = {0, 1, 0, 0, 1, 0}, ym[6] = {1, 0, 0, 1, 0, 0};
  TPJA30(xm, ym, z, dn, 1, detj, aji, 1, 7, 0, ierr);
  EXPECT_LT(detj, 0);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(Wrote(" *** ERROR RETURN FROM TPJA30"));
}

// A curved 8-node shell: a cylindrical patch.
struct Shell8 {
  double x[8], y[8], z[8], thk[8];
};
// The patch has radius 1 and spans 0.4 radians to each side of its crown at z = 0. Thickness grows
// from 0.1 at node 1 to 0.17 at node 8, so its slope contributes to the Jacobian as well.
Shell8 Cylinder() {
  Shell8 s;
  for (int i = 0; i < 8; ++i) {
    double a = 0.4 * geo::kQuad8Xi[i];
    s.x[i] = std::sin(a);
    s.z[i] = std::cos(a) - 1;
    s.y[i] = 1.5 * geo::kQuad8Eta[i];
    s.thk[i] = 0.1 + 0.01 * i;
  }
  return s;
}

TEST_F(GeoTest, ShellJacobianEqualsCentralDifferences) {
  Shell8 s = Cylinder();
  // Nine direction cosines for each of the 8 nodes. RCOS30 works on one node per call, numbered
  // from 1, and needs the shape derivatives at that same node.
  double tcos[72] = {}, d1[8], d2[8], sh[8];
  int ierr = 0;
  for (int j = 0; j < 8; ++j) {
    DS0830(d1, d2, sh, geo::kQuad8Xi[j], geo::kQuad8Eta[j], geo::kQuad8Xi, geo::kQuad8Eta);
    RCOS30(s.x, s.y, s.z, d1, d2, sh, tcos, 1, j + 1, 8, 0, 7, 0, ierr);
  }
  const double p[3] = {0.3, -0.2, 0.6};
  // The loop left the derivatives of the last node in d1, d2 and sh. They must be evaluated again
  // at p before JACO30 uses them.
  DS0830(d1, d2, sh, p[0], p[1], geo::kQuad8Xi, geo::kQuad8Eta);
  double aj[9], aji[9], detj;
  JACO30(aj, aji, detj, d1, d2, sh, s.x, s.y, s.z, s.thk, tcos, p[2], 1, 8, 7, 0, ierr);
  ASSERT_EQ(ierr, 0);
  ExpectIdentity(aj, aji);
  // The step balances two errors: truncation is of the order of 1e-12 and rounding about 1e-10,
  // both well inside the tolerance of 1e-8. A much smaller step would let rounding dominate.
  const double h = 1e-6;
  for (int k = 0; k < 3; ++k) {
    double a[3] = {p[0], p[1], p[2]}, b[3] = {p[0], p[1], p[2]};
    a[k] += h;
    b[k] -= h;
    double xa, ya, za, xb, yb, zb;
    // XYZ208 gets nodes and thicknesses but not tcos, so the comparison also shows that the
    // cosines built above agree with the directions it uses itself.
    XYZ208(xa, ya, za, s.x, s.y, s.z, a[0], a[1], a[2], s.thk, 1, 7, 0, ierr);
    XYZ208(xb, yb, zb, s.x, s.y, s.z, b[0], b[1], b[2], s.thk, 1, 7, 0, ierr);
    EXPECT_NEAR(aj[k + 0], (xa - xb) / (2 * h), 1e-8);
    EXPECT_NEAR(aj[k + 3], (ya - yb) / (2 * h), 1e-8);
    EXPECT_NEAR(aj[k + 6], (za - zb) / (2 * h), 1e-8);
  }
  // Zero thicknesses make the mapping flat across: the determinant is zero.
  double thk0[8] = {};
  JACO30(aj, aji, detj, d1, d2, sh, s.x, s.y, s.z, thk0, tcos, p[2], 9, 8, 7, 0, ierr);
  EXPECT_EQ(ierr, -3);
  EXPECT_TRUE(Wrote(" *** ERROR RETURN FROM JACO30 ***"));
}

// A shape function is 1 at its own node and 0 at the others, so evaluating at a node's natural
// coordinates must give back that node. Shell routines are called at thickness coordinate 0, the
// middle surface, where thickness adds nothing.
TEST_F(GeoTest, EveryGlobalCoordinateRoutineReturnsItsNodes) {
  double x, y, z;
  int ierr;
  Nodes h20 = Hex20(), h8 = Hex8();
  for (int i = 0; i < 20; ++i) {
    XYZ20(x, y, z, h20.x, h20.y, h20.z, geo::kHex20Nodes[i][0], geo::kHex20Nodes[i][1], geo::kHex20Nodes[i][2], 1, 7,
          0);
    EXPECT_EQ(x, h20.x[i]);
    EXPECT_EQ(y, h20.y[i]);
    EXPECT_EQ(z, h20.z[i]);
  }
  for (int i = 0; i < 8; ++i) {
    XYZ08(x, y, z, h8.x, h8.y, h8.z, geo::kHex8Nodes[i][0], geo::kHex8Nodes[i][1], geo::kHex8Nodes[i][2], 1, 7, 0);
    EXPECT_EQ(x, h8.x[i]);
    EXPECT_EQ(z, h8.z[i]);
  }
  Shell8 s = Cylinder();
  for (int i = 0; i < 8; ++i) {
    XYZ208(x, y, z, s.x, s.y, s.z, geo::kQuad8Xi[i], geo::kQuad8Eta[i], 0.0, s.thk, 1, 7, 0, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_NEAR(x, s.x[i], 1e-15);
    EXPECT_NEAR(z, s.z[i], 1e-15);
  }
  const double tx[6] = {0, 1, 0, 0.5, 0, 0.6}, ty[6] = {0, 0, 1, 0.1, 0.5, 0.5}, tz[6] = {0, 0, 0, 0.1, 0.05, 0};
  const double tl1[6] = {1, 0, 0, 0.5, 0, 0.5}, tl2[6] = {0, 1, 0, 0.5, 0.5, 0};
  const double thk6[6] = {0.1, 0.1, 0.1, 0.1, 0.1, 0.1};
  const double prx[6] = {0, 1, 0, 0, 1, 0}, pry[6] = {0, 0, 1, 0, 0, 1}, prz[6] = {0, 0, 0, 2, 2, 2};
  for (int i = 0; i < 6; ++i) {
    XYZ206(x, y, z, tx, ty, tz, tl1[i], tl2[i], 0.0, thk6, 1, 7, 0, ierr);
    EXPECT_NEAR(x, tx[i], 1e-15);
    EXPECT_NEAR(y, ty[i], 1e-15);
    double l3;
    double pl1 = i % 3 == 0, pl2 = i % 3 == 1;
    // l3 goes in unset because XYZ06 returns it as 1 - l1 - l2. The first three nodes are at zeta
    // = -1, the other three at +1.
    XYZ06(x, y, z, prx, pry, prz, pl1, pl2, l3, i < 3 ? -1.0 : 1.0, 1, 7, 0);
    EXPECT_EQ(x, prx[i]);
    EXPECT_EQ(z, prz[i]);
  }
  const double qx[4] = {0, 2, 2, 0}, qy[4] = {0, 0, 1, 1}, qz[4] = {0, 0, 0, 0}, thk4[4] = {0.2, 0.2, 0.2, 0.2};
  const double qxi[4] = {-1, 1, 1, -1}, qet[4] = {-1, -1, 1, 1};
  for (int i = 0; i < 4; ++i) {
    XYZ204(x, y, z, qx, qy, qz, qxi[i], qet[i], 0.0, thk4, 1, 7, 0, ierr);
    EXPECT_EQ(x, qx[i]);
    EXPECT_EQ(y, qy[i]);
  }
  XYZ204(x, y, z, qx, qy, qz, 0, 0, 1.0, thk4, 1, 7, 0, ierr);
  EXPECT_NEAR(z, 0.1, 1e-15);  // counter-clockwise: raised along +Z
  const double qxr[4] = {0, 0, 2, 2}, qyr[4] = {0, 1, 1, 0};
  // The same rectangle numbered clockwise has its normal along -Z, so the top surface, half of the
  // thickness 0.2 away, comes out at -0.1.
  XYZ204(x, y, z, qxr, qyr, qz, 0, 0, 1.0, thk4, 1, 7, 0, ierr);
  EXPECT_NEAR(z, -0.1, 1e-15);

  const double t4x[4] = {0, 1, 0, 0}, t4y[4] = {0, 0, 1, 0}, t4z[4] = {0, 0, 0, 1};
  // Three volume coordinates are passed and the fourth is what remains to 1, so three zeros select
  // node 4.
  XYZ04(x, y, z, t4x, t4y, t4z, 0, 0, 0, 1, 7, 0);
  EXPECT_EQ(z, 1.0);  // node 4
  double tex[10], tey[10], tez[10];
  // Volume coordinates in node order: corners and mid-sides alternate round the face of nodes 1 to
  // 6, nodes 7 to 9 are the middles of the edges to the apex, and node 10 is the apex.
  const double vol[10][3] = {{1, 0, 0},     {0.5, 0.5, 0}, {0, 1, 0},   {0, 0.5, 0.5}, {0, 0, 1},
                             {0.5, 0, 0.5}, {0.5, 0, 0},   {0, 0.5, 0}, {0, 0, 0.5},   {0, 0, 0}};
  for (int i = 0; i < 10; ++i) {
    // These values form no real tetrahedron. Interpolation does not need one, and distinct numbers
    // show which node was returned.
    tex[i] = i;
    tey[i] = i * i;
    tez[i] = -i;
  }
  for (int i = 0; i < 10; ++i) {
    XYZ10(x, y, z, tex, tey, tez, vol[i][0], vol[i][1], vol[i][2], 1 - vol[i][0] - vol[i][1] - vol[i][2], 1, 7, 0);
    EXPECT_EQ(x, tex[i]);
    EXPECT_EQ(y, tey[i]);
  }
  double px[15], py[15], pz[15];
  for (int i = 0; i < 15; ++i) {
    px[i] = i;
    py[i] = 2 * i;
    pz[i] = 3 * i;
  }
  // One round of the triangle, corner and mid-side in turn, used for the bottom nodes 1 to 6 and
  // the top nodes 10 to 15. Nodes 7 to 9 sit on the vertical edges at zeta = 0. For i = 10, r is
  // 1, giving l1 = l2 = 0.5 at zeta = 1.
  const double ring[6][2] = {{1, 0}, {0.5, 0.5}, {0, 1}, {0, 0.5}, {0, 0}, {0.5, 0}};
  for (int i = 0; i < 15; ++i) {
    double l1, l2, ze;
    if (i < 6 || i >= 9) {
      int r = i < 6 ? i : i - 9;
      l1 = ring[r][0];
      l2 = ring[r][1];
      ze = i < 6 ? -1 : 1;
    } else {
      l1 = i == 6;
      l2 = i == 7;
      ze = 0;
    }
    XYZ15(x, y, z, px, py, pz, l1, l2, 1 - l1 - l2, ze, 1, 7, 0);
    EXPECT_EQ(x, px[i]);
  }
  EXPECT_TRUE(lines_.empty());
}

TEST_F(GeoTest, GlobalCoordinateEdgeCases) {
  double x, y, z, l3;
  const double prx[6] = {0, 1, 0, 0, 1, 0}, pry[6] = {0, 0, 1, 0, 0, 1}, prz[6] = {0, 0, 0, 2, 2, 2};
  XYZ06(x, y, z, prx, pry, prz, 0.2, 0.3, l3, 0.5, 1, 7, 0);
  EXPECT_DOUBLE_EQ(l3, 0.5);
  double n[6];
  geo::ShapePrism6(0.2, 0.3, 0.5, 0.5, n);
  // Each value is an area coordinate times (1 - zeta) / 2 below or (1 + zeta) / 2 above: 0.2 *
  // 0.25 = 0.05 for node 1 and 0.2 * 0.75 = 0.15 for node 4.
  const double want[6] = {0.05, 0.075, 0.125, 0.15, 0.225, 0.375};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(n[i], want[i], 1e-15);

  // Coinciding nodes 1 and 2: the axes fail, X, Y, Z keep their values.
  const double qx[4] = {0, 0, 2, 0}, qy[4] = {0, 0, 1, 1}, qz[4] = {0, 0, 0, 0}, thk[4] = {0.2, 0.2, 0.2, 0.2};
  x = y = z = 7;
  int ierr;
  XYZ204(x, y, z, qx, qy, qz, 0, 0, 0, thk, 3, 9, 0, ierr);
  EXPECT_EQ(ierr, -3);
  EXPECT_EQ(x, 7);
  EXPECT_TRUE(Printed("Local X-axis cannot be defined"));
  EXPECT_TRUE(Wrote(" *** ERROR RETURN FROM XYZ204"));
  EXPECT_TRUE(Wrote("     THE GLOBAL COORDINATES IN THE POINT:  X= 7.000E+00   Y= 7.000E+00   Z= 7.000E+00"));
  EXPECT_EQ(lines_.back(), " LEAVING XYZ204 FOR ELEMENT NO:   3");

  // Trace switch of XYZ20.
  Clear();
  Nodes h = Hex20();
  // Switch 2 is still silent and 3 prints, which fixes the threshold from both sides.
  XYZ20(x, y, z, h.x, h.y, h.z, 0, 0, 0, 5, 9, 2);
  EXPECT_TRUE(lines_.empty());
  XYZ20(x, y, z, h.x, h.y, h.z, 0, 0, 0, 5, 9, 3);
  int node_lines = 0;
  // A node line is recognised by its length of 55 and its 8 leading blanks, so a change of the
  // print format changes this count.
  for (const auto& l : lines_)
    if (l.size() == 55 && l.substr(0, 8) == "        ") ++node_lines;
  EXPECT_EQ(node_lines, 20);
  EXPECT_EQ(lines_[3], " ENTERING XYZ20 FOR ELEMENT NO:   5");
  EXPECT_EQ(lines_.back(), " LEAVING XYZ20 FOR ELEMENT NO:   5");

  // Before the constant table is filled the solid routines give zero.
  geo::ResetForTests();
  Nodes h8 = Hex8();
  XYZ08(x, y, z, h8.x, h8.y, h8.z, 1, 1, -1, 1, 7, 0);
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(y, 0.0);
}

class InverseMappingTest : public GeoTest {};

TEST_F(InverseMappingTest, Tetrahedron) {
  const double x[4] = {0, 1, 0, 0}, y[4] = {0, 0, 1, 0}, z[4] = {0, 0, 0, 1};
  double r[4];
  int ierr;
  XHZ04(r[0], r[1], r[2], r[3], x, y, z, 0.1, 0.2, 0.3, 1, 7, 0, ierr);
  EXPECT_EQ(ierr, 0);
  // With node 1 at the origin and the others on the axes, the last three coordinates are x, y and
  // z themselves, and the first is 1 - 0.6 = 0.4.
  const double want[4] = {0.4, 0.1, 0.2, 0.3};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(r[i], want[i], 1e-15);
  EXPECT_TRUE(Wrote(" *** WARNING FROM XHZ04 - ABOVE 'GLOBAL' BASIS 4-NODED TETRAHEDRON ELEMENT IS"));
  EXPECT_TRUE(Wrote("                          DEFINED RIGHT-HANDED. THE CORRECT IS LEFT-HANDED. THIS"));
  Clear();
  XHZ04(r[0], r[1], r[2], r[3], x, y, z, 0.1, 0.2, 0.3, 1, 7, 0, ierr);
  EXPECT_TRUE(lines_.empty());  // once per run
  // Exchanging nodes 2 and 3 makes the numbering left-handed, and the second and third results
  // change places with them.
  const double xs[4] = {0, 0, 1, 0}, ys[4] = {0, 1, 0, 0};
  XHZ04(r[0], r[1], r[2], r[3], xs, ys, z, 0.1, 0.2, 0.3, 1, 7, 0, ierr);
  const double want_s[4] = {0.4, 0.2, 0.1, 0.3};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(r[i], want_s[i], 1e-15);
  EXPECT_TRUE(lines_.empty());
  // Four nodes on a line.
  const double xl[4] = {0, 1, 2, 3}, zero[4] = {0, 0, 0, 0};
  // A marker value: the failed call must leave it untouched.
  r[0] = 9;
  XHZ04(r[0], r[1], r[2], r[3], xl, zero, zero, 0, 0, 0, 2, 7, 0, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_EQ(r[0], 9);
  EXPECT_TRUE(Wrote(" *** ERROR RETURN FROM XHZ04"));
  EXPECT_TRUE(Wrote("     ERROR FLAG =  -2"));
}

TEST_F(InverseMappingTest, LeftHandedTetrahedraWarnNever) {
  // In the test above the warning had already been given when the left-handed element came, so
  // silence proved little there. Here no right-handed element precedes it within the test.
  const double xs[4] = {0, 0, 1, 0}, ys[4] = {0, 1, 0, 0}, z[4] = {0, 0, 0, 1};
  double r[4];
  int ierr;
  XHZ04(r[0], r[1], r[2], r[3], xs, ys, z, 0.25, 0.25, 0.25, 1, 7, 0, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(lines_.empty());
}

TEST_F(InverseMappingTest, FlatTriangleWithThickness) {
  const double x[3] = {0, 2, 0}, y[3] = {0, 0, 1}, z[3] = {0, 0, 0};
  double l1, l2, l3, ze;
  int ierr;
  // L2 = 0.5 / 2 and L3 = 0.25 / 1 leave 0.5 for L1. The thickness coordinate is the height over
  // half the thickness: 0.05 / 0.1 = 0.5.
  XHZ03(l1, l2, l3, ze, x, y, z, 0.2, 0.5, 0.25, 0.05, 1, 7, 0, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(l1, 0.5, 1e-15);
  EXPECT_NEAR(l2, 0.25, 1e-15);
  EXPECT_NEAR(l3, 0.25, 1e-15);
  EXPECT_NEAR(ze, 0.5, 1e-15);
  // Reversed numbering turns the normal to -z, so the same point now lies on the negative side.
  const double xs[3] = {0, 0, 2}, ys[3] = {0, 1, 0};
  XHZ03(l1, l2, l3, ze, xs, ys, z, 0.2, 0.5, 0.25, 0.05, 1, 7, 0, ierr);
  EXPECT_NEAR(ze, -0.5, 1e-15);
  XHZ03(l1, l2, l3, ze, x, y, z, -0.2, 0.5, 0.25, 0.05, 1, 7, 0, ierr);
  EXPECT_EQ(ierr, -1);
  const double xd[3] = {0, 1, 2}, yd[3] = {0, 0, 0};
  XHZ03(l1, l2, l3, ze, xd, yd, z, 0.2, 0.5, 0.25, 0.05, 1, 7, 0, ierr);
  EXPECT_EQ(ierr, -2);
}

TEST_F(InverseMappingTest, LineElement) {
  const double x[3] = {0, 2, 0}, y[3] = {0, 0, 1}, z[3] = {0, 0, 0};
  struct Case {
    double p[3], xi, et, ze;
  } cases[] = {{{1.5, 0, 0}, 0.5, 0, 0}, {{1.5, 0.1, 0}, 0.5, 0, 1.0 / 3}, {{1.5, 0, 0.1}, 0.5, -0.5, 0}};
  for (const auto& c : cases) {
    double xi, et, ze;
    int ierr;
    XHZ02(xi, et, ze, x, y, z, 0.4, 0.6, c.p[0], c.p[1], c.p[2], 1, 7, 0, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_NEAR(xi, c.xi, 1e-15);
    EXPECT_NEAR(et, c.et, 1e-15);
    EXPECT_NEAR(ze, c.ze, 1e-15);
  }
  double xi, et, ze;
  int ierr;
  // A very thin section gets the same status as coinciding nodes, while a negative size has a
  // status of its own.
  XHZ02(xi, et, ze, x, y, z, 0.001, 0.001, 1, 0, 0, 1, 7, 0, ierr);
  EXPECT_EQ(ierr, -2);
  XHZ02(xi, et, ze, x, y, z, -0.4, 0.6, 1, 0, 0, 1, 7, 0, ierr);
  EXPECT_EQ(ierr, -1);
  // Coinciding nodes: refused, not solved with undefined axes.
  const double xc[3] = {1, 1, 0};
  XHZ02(xi, et, ze, xc, y, z, 0.4, 0.6, 1, 0, 0, 1, 7, 0, ierr);
  EXPECT_EQ(ierr, -2);
}

// The lines of the trace from "WITH OUTPUT PARAMETERS:" up to the line that
// starts with END: the matrices the routine inverted.
std::vector<std::string> TracedMatrices(const std::vector<std::string>& lines, const std::string& end) {
  std::vector<std::string> out;
  bool in = false;
  for (const std::string& l : lines) {
    // The order of the three tests keeps both the heading and the END line out of the result. If
    // END came before the heading the result would be empty, which callers must check, since two
    // empty traces compare equal.
    if (l.find(end) == 0) break;
    if (in) out.push_back(l);
    if (l.find("WITH OUTPUT PARAMETERS:") != std::string::npos) in = true;
  }
  return out;
}

// Small elements far from the global origin (a fine mesh around a hotspot):
// exact local coordinates whatever the distance, and the trace shows the
// matrices relative to the first node, the same as at the origin. Sizes,
// offsets and points are binary fractions, so the exact answers are known.
TEST_F(InverseMappingTest, SmallElementsFarFromTheOrigin) {
  const double h = 0.0625;
  std::vector<std::string> tet0, tri0;
  // Ratio 0 must stay first, because that pass stores the traces the later ones are compared with.
  // The largest ratio puts the element at x = 625000 with edges of 0.0625.
  for (double ratio : {0.0, 16.0, 176.0, 2.0e4, 4.0e5, 1.0e7}) {
    SCOPED_TRACE(ratio);
    const double ox = ratio * h, oy = -0.5 * ratio * h, oz = 0.25 * ratio * h;
    // A left-handed tetrahedron: point P1 + h (0.125, 0.25, 0.375).
    const double x[4] = {ox, ox, ox + h, ox}, y[4] = {oy, oy + h, oy, oy}, z[4] = {oz, oz, oz, oz + h};
    double r[4];
    int ierr = 9;
    Clear();
    // Trace switch 8 makes the routine print its matrices, and clearing beforehand leaves only
    // this call's lines to search.
    XHZ04(r[0], r[1], r[2], r[3], x, y, z, ox + 0.125 * h, oy + 0.25 * h, oz + 0.375 * h, 1, 7, 8, ierr);
    ASSERT_EQ(ierr, 0);
    // Node 2 lies along y and node 3 along x, so the offsets 0.125, 0.25 and 0.375 appear as L3,
    // L2 and L4, leaving 0.25 for L1.
    const double want[4] = {0.25, 0.25, 0.125, 0.375};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(r[i], want[i], 1e-12) << i;
    std::vector<std::string> tet = TracedMatrices(lines_, "     RL1, RL2 :");
    ASSERT_FALSE(tet.empty());
    if (ratio == 0.0) tet0 = tet;
    EXPECT_EQ(tet, tet0);
    // A triangle of thickness h/4: area coordinates (0.5, 0.25, 0.25) and
    // thickness coordinate 0.5.
    const double tx[3] = {ox, ox + 2 * h, ox}, ty[3] = {oy, oy, oy + h}, tz[3] = {oz, oz, oz};
    double l1 = 0, l2 = 0, l3 = 0, ze = 0;
    Clear();
    XHZ03(l1, l2, l3, ze, tx, ty, tz, 0.25 * h, ox + 0.5 * h, oy + 0.25 * h, oz + 0.0625 * h, 1, 7, 8, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_NEAR(l1, 0.5, 1e-12);
    EXPECT_NEAR(l2, 0.25, 1e-12);
    EXPECT_NEAR(l3, 0.25, 1e-12);
    EXPECT_NEAR(ze, 0.5, 1e-12);
    std::vector<std::string> tri = TracedMatrices(lines_, " RL1, RL2, RL3:");
    ASSERT_FALSE(tri.empty());
    if (ratio == 0.0) tri0 = tri;
    EXPECT_EQ(tri, tri0);
  }
}

TEST_F(InverseMappingTest, InverseOfTheForwardMapping) {
  // Random interior points of a general tetrahedron map back exactly.
  const double x[4] = {0.3, 2.1, 0.2, 0.5}, y[4] = {0.1, 0.4, 1.9, 0.6}, z[4] = {-0.2, 0.1, 0.3, 1.7};
  const double pts[3][3] = {{0.1, 0.2, 0.3}, {0.25, 0.25, 0.25}, {0.6, 0.05, 0.1}};
  for (const auto& p : pts) {
    double gx, gy, gz, r[4];
    // The expected values are the inputs of the forward mapping, so no separate solution is
    // needed; the fourth coordinate is implied.
    XYZ04(gx, gy, gz, x, y, z, p[0], p[1], p[2], 1, 7, 0);
    int ierr;
    XHZ04(r[0], r[1], r[2], r[3], x, y, z, gx, gy, gz, 1, 7, 0, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_NEAR(r[0], p[0], 1e-14);
    EXPECT_NEAR(r[1], p[1], 1e-14);
    EXPECT_NEAR(r[2], p[2], 1e-14);
    int lmatch;
    // CHCK30 judges the recovered coordinates with a tolerance of 1e-6. The points are well
    // inside, for example 0.6, 0.05, 0.1 and a remainder of 0.25, so a match is required.
    CHCK30(lmatch, r[0], r[1], r[2], 1e-6, 33, 1, 7, 0, ierr);
    EXPECT_EQ(lmatch, 1);
  }
}

}  // namespace

namespace {

TEST_F(GeoTest, SolidCoordinateTraceGolden) {
  // Node 4 at z = -1 makes ZGP minus the fourth coordinate: -(1 - 0.6) = -0.4. X and Y are the
  // second and third coordinates, 0.2 and 0.3.
  const double x[4] = {0, 1, 0, 0}, y[4] = {0, 0, 1, 0}, z[4] = {0, 0, 0, -1};
  double gx, gy, gz;
  XYZ04(gx, gy, gz, x, y, z, 0.1, 0.2, 0.3, 12, 9, 3);
  const std::string dash = " " + std::string(100, '-');
  // The whole trace is compared, so spacing, blank lines and number formats count, including the
  // dropped leading zero in -.1000E+01.
  EXPECT_EQ(lines_, (std::vector<std::string>{
                        "", dash, " ENTERING SUBROUTINE XYZ04",
                        "     WITH INPUT PARAMETERS:", "     RL1=  1.000E-01 RL2=  2.000E-01 RL3=  3.000E-01", "",
                        "     X-COORD     : 0.0000E+00    0.1000E+01    0.0000E+00    0.0000E+00",
                        "     Y-COORD     : 0.0000E+00    0.0000E+00    0.1000E+01    0.0000E+00",
                        "     Z-COORD     : 0.0000E+00    0.0000E+00    0.0000E+00    -.1000E+01",
                        "     IELNO       :    12", "     IW          :     9", "     IPSW        :     3", "",
                        " LEAVING SUBROUTINE XYZ04", "     WITH OUTPUT PARAMETERS:", "     COORDINATES OF THE POINT : ",
                        "     XGP=  2.000E-01 YGP=  3.000E-01 ZGP= -4.000E-01"}));
  EXPECT_EQ(units_.front(), 9);
}

}  // namespace
