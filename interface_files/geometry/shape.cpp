/*
 * Evaluates shape functions and their natural derivatives for quadrilaterals, triangles,
 * hexahedra, prisms and tetrahedra. The Shape routines return values, while the global routines
 * return derivatives, and DS0630 and DS0830 give both, so ShapeTri6 and ShapeQuad8 simply call
 * them. Node order ties the pieces together: a derivative routine has to number its nodes like the
 * matching value routine and the caller's coordinates. DSHR30, TPDE30 and DT1030 use literal
 * constants and work without the constant table; the others need GCON30 first.
 */
#include "interface_files/geometry/shape.h"

#include "interface_files/geometry/geo_output.h"
#include "interface_files/geometry/geocon.h"

namespace geo {

// Runs round the edge from (-1, -1), with corners at even indices and midside nodes at odd ones.
// DS0830 picks its formulas by index, so this order cannot be changed alone.
const double kQuad8Xi[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
const double kQuad8Eta[8] = {-1, -1, -1, 0, 1, 1, 1, 0};

// Starts at (1, 1, -1), unlike the 20-node table, which starts at (-1, -1, -1). DSHQ30 has the
// same order written into its edge differences.
const double kHex8Nodes[8][3] = {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1},
                                 {1, 1, 1},  {-1, 1, 1},  {-1, -1, 1},  {1, -1, 1}};

// Bottom face, four nodes at mid-height, then the top face. A midside node has exactly one zero
// coordinate and a corner none; ShapeHex20 and DSHP30 choose their formula by that zero, and the
// exact comparison holds because the entries are whole numbers.
const double kHex20Nodes[20][3] = {{-1, -1, -1}, {0, -1, -1}, {1, -1, -1}, {1, 0, -1},  {1, 1, -1},
                                   {0, 1, -1},   {-1, 1, -1}, {-1, 0, -1}, {-1, -1, 0}, {1, -1, 0},
                                   {1, 1, 0},    {-1, 1, 0},  {-1, -1, 1}, {0, -1, 1},  {1, -1, 1},
                                   {1, 0, 1},    {1, 1, 1},   {0, 1, 1},   {-1, 1, 1},  {-1, 0, 1}};

// The constants come from the geometry constant table, so that every
// function is zero until GCON30 has run.
void ShapeQuad4(double xi, double eta, double* n) {
  static const double xn[4] = {-1, 1, 1, -1}, en[4] = {-1, -1, 1, 1};
  double one = Con(3), q = Con(14);
  for (int i = 0; i < 4; ++i) n[i] = (one + xi * xn[i]) * (one + eta * en[i]) * q;
}

void ShapeQuad8(double xi, double eta, double* n) {
  // The derivatives are computed and thrown away, which keeps a single set of formulas for values
  // and derivatives.
  double d1[8], d2[8];
  DS0830(d1, d2, n, xi, eta, kQuad8Xi, kQuad8Eta);
}

void ShapeTri6(double l1, double l2, double* n) {
  double d1[6], d2[6];
  DS0630(d1, d2, n, l1, l2);
}

void ShapeHex8(double xi, double eta, double zeta, double* n) {
  double one = Con(3), e = Con(17);
  for (int i = 0; i < 8; ++i)
    n[i] = (one + xi * kHex8Nodes[i][0]) * (one + eta * kHex8Nodes[i][1]) * (one + zeta * kHex8Nodes[i][2]) * e;
}

void ShapeHex20(double xi, double eta, double zeta, double* n) {
  double one = Con(3), two = Con(4), q = Con(14), e = Con(17);
  for (int i = 0; i < 20; ++i) {
    double a = kHex20Nodes[i][0], b = kHex20Nodes[i][1], c = kHex20Nodes[i][2];
    if (a == 0)
      n[i] = (one - xi * xi) * (one + eta * b) * (one + zeta * c) * q;
    else if (b == 0)
      n[i] = (one + xi * a) * (one - eta * eta) * (one + zeta * c) * q;
    else if (c == 0)
      n[i] = (one + xi * a) * (one + eta * b) * (one - zeta * zeta) * q;
    else
      n[i] = (one + xi * a) * (one + eta * b) * (one + zeta * c) * (xi * a + eta * b + zeta * c - two) * e;
  }
}

// The area coordinates are used as given, so L1 + L2 + L3 = 1 is up to the caller; otherwise the
// six values do not sum to 1.
void ShapePrism6(double l1, double l2, double l3, double zeta, double* n) {
  double one = Con(3), h = Con(12);
  double lo = (one - zeta) * h, hi = (one + zeta) * h;
  n[0] = l1 * lo;
  n[1] = l2 * lo;
  n[2] = l3 * lo;
  n[3] = l1 * hi;
  n[4] = l2 * hi;
  n[5] = l3 * hi;
}

// Corners and midside nodes alternate round each triangle: 0 to 5 at the bottom, 9 to 14 at the
// top, with the three mid-height nodes at 6 to 8 between them.
void ShapePrism15(double l1, double l2, double l3, double zeta, double* n) {
  double one = Con(3), two = Con(4), h = Con(12);
  const double l[3] = {l1, l2, l3};
  // Expanded form of the corner function. For LK = 1 it gives 1 at ZETA = -1 and 0 at ZETA = 0,
  // the mid-height node; for LK = 0.5 at ZETA = -1 it gives 0.
  auto bottom = [&](double lk) { return lk * lk - zeta * lk * lk - lk + zeta * lk * h + zeta * zeta * lk * h; };
  auto top = [&](double lk) { return lk * lk + zeta * lk * lk - lk - zeta * lk * h + zeta * zeta * lk * h; };
  for (int s = 0; s < 2; ++s) {
    double f = s == 0 ? one - zeta : one + zeta;
    double* p = n + (s == 0 ? 0 : 9);
    for (int k = 0; k < 3; ++k) {
      p[2 * k] = s == 0 ? bottom(l[k]) : top(l[k]);
      p[2 * k + 1] = two * l[k] * l[(k + 1) % 3] * f;
    }
  }
  for (int k = 0; k < 3; ++k) n[6 + k] = l[k] * (one - zeta * zeta);
}

void ShapeTet4(double l1, double l2, double l3, double l4, double* n) {
  double one = Con(3);
  n[0] = l1 * one;
  n[1] = l2 * one;
  n[2] = l3 * one;
  n[3] = l4 * one;
}

// Corners sit at 0, 2, 4 and 9. Nodes 1, 3 and 5 are on the edges of the base and 6 to 8 on the
// edges to the fourth corner. Halfway along an edge the product is 4 * 0.5 * 0.5 = 1 and the
// corner functions are 0.
void ShapeTet10(double l1, double l2, double l3, double l4, double* n) {
  double one = Con(3), two = Con(4), four = Con(6);
  auto c = [&](double lk) { return lk * (two * lk - one); };
  n[0] = c(l1);
  n[1] = four * l1 * l2;
  n[2] = c(l2);
  n[3] = four * l2 * l3;
  n[4] = c(l3);
  n[5] = four * l3 * l1;
  n[6] = four * l1 * l4;
  n[7] = four * l2 * l4;
  n[8] = four * l3 * l4;
  n[9] = c(l4);
}

}  // namespace geo

using geo::Con;

// L3 is replaced by 1 - L1 - L2 before differentiating, so a derivative with respect to L1 holds
// L2 fixed and moves L3 the other way. The three corners come first here, then the midside nodes,
// not alternating as in the prism and the tetrahedron.
void DS0630(double* dnl1, double* dnl2, double* shp, double l1, double l2) {
  double one = Con(3), two = Con(4), three = Con(5), four = Con(6), eight = Con(10);
  double l3 = one - l1 - l2;
  shp[0] = l1 * (two * l1 - one);
  shp[1] = l2 * (two * l2 - one);
  shp[2] = l3 * (two * l3 - one);
  shp[3] = four * l1 * l2;
  shp[4] = four * l2 * l3;
  shp[5] = four * l3 * l1;
  dnl1[0] = four * l1 - one;
  dnl1[1] = 0.0;
  // From L3 (2 L3 - 1) by the chain rule: -(4 L3 - 1) = 4 L1 + 4 L2 - 3.
  dnl1[2] = four * l1 + four * l2 - three;
  dnl1[3] = four * l2;
  dnl1[4] = -four * l2;
  dnl1[5] = four - eight * l1 - four * l2;
  dnl2[0] = 0.0;
  dnl2[1] = four * l2 - one;
  dnl2[2] = four * l1 + four * l2 - three;
  dnl2[3] = four * l1;
  dnl2[4] = four - four * l1 - eight * l2;
  dnl2[5] = -four * l1;
}

// XIN and ETN supply the signs, but the branch is chosen by index, so the arrays must have midside
// nodes in the places that kQuad8Xi and kQuad8Eta do.
void DS0830(double* dnxi, double* dnet, double* shp, double xi, double eta, const double* xin, const double* etn) {
  double one = Con(3), two = Con(4), h = Con(12), q = Con(14);
  for (int i = 0; i < 8; ++i) {
    double a = xin[i], b = etn[i];
    if (i == 1 || i == 5) {  // nodes 2 and 6: xi_i = 0
      shp[i] = (one - xi * xi) * (one + eta * b) * h;
      // The factor 2 from differentiating 1 - XI * XI cancels the one half of the shape function.
      dnxi[i] = -xi * (one + eta * b);
      dnet[i] = b * (one - xi * xi) * h;
    } else if (i == 3 || i == 7) {  // nodes 4 and 8: eta_i = 0
      shp[i] = (one + xi * a) * (one - eta * eta) * h;
      dnxi[i] = a * (one - eta * eta) * h;
      dnet[i] = -eta * (one + xi * a);
    } else {
      shp[i] = (one + xi * a) * (one + eta * b) * (xi * a + eta * b - one) * q;
      dnxi[i] = a * (one + eta * b) * (two * xi * a + eta * b) * q;
      dnet[i] = b * (one + xi * a) * (xi * a + two * eta * b) * q;
    }
  }
}

void DSHP30(double* dnxi, double* dnet, double* dnze, double xi, double eta, double zeta) {
  double one = Con(3), two = Con(4), h = Con(12), q = Con(14), e = Con(17);
  for (int i = 0; i < 20; ++i) {
    double a = geo::kHex20Nodes[i][0], b = geo::kHex20Nodes[i][1], c = geo::kHex20Nodes[i][2];
    double fx = one + xi * a, fy = one + eta * b, fz = one + zeta * c;
    if (a == 0) {
      dnxi[i] = -xi * fy * fz * h;
      dnet[i] = b * (one - xi * xi) * fz * q;
      dnze[i] = c * (one - xi * xi) * fy * q;
    } else if (b == 0) {
      dnxi[i] = a * (one - eta * eta) * fz * q;
      dnet[i] = -eta * fx * fz * h;
      dnze[i] = c * fx * (one - eta * eta) * q;
    } else if (c == 0) {
      dnxi[i] = a * fy * (one - zeta * zeta) * q;
      dnet[i] = b * fx * (one - zeta * zeta) * q;
      dnze[i] = -zeta * fx * fy * h;
    } else {
      // The product rule on the corner function merges (XI a + ... - 2) and (1 + XI a) into one
      // bracket, which is why XI a is doubled and the constant is -1.
      dnxi[i] = a * fy * fz * (two * xi * a + eta * b + zeta * c - one) * e;
      dnet[i] = b * fx * fz * (xi * a + two * eta * b + zeta * c - one) * e;
      dnze[i] = c * fx * fy * (xi * a + eta * b + two * zeta * c - one) * e;
    }
  }
}

// Differentiates ShapePrism15 in the same node order. L3 has to be passed in as 1 - L1 - L2, since
// it is not recomputed.
void DSHR30(double* dnl1, double* dnl2, double* dnze, double l1, double l2, double l3, double zeta) {
  const double l[3] = {l1, l2, l3};
  // Partial derivatives with respect to L1, L2, L3 as independent, then the
  // chain rule with L3 dependent.
  double p[15][3] = {}, dz[15];
  // SG stands for the face, -1 at the bottom and 1 at the top, so one formula serves both. P
  // starts at zero because a node depends on one or two of the area coordinates, and the remaining
  // entries are never written.
  for (int s = 0; s < 2; ++s) {
    double sg = s == 0 ? -1.0 : 1.0;
    double f = 1.0 + sg * zeta;
    int base = s == 0 ? 0 : 9;
    for (int k = 0; k < 3; ++k) {
      double lk = l[k];
      int c = base + 2 * k, m = base + 2 * k + 1, k2 = (k + 1) % 3;
      p[c][k] = 2.0 * lk * f - 1.0 - sg * zeta / 2.0 + zeta * zeta / 2.0;
      dz[c] = sg * lk * lk - sg * lk / 2.0 + zeta * lk;
      p[m][k] = 2.0 * l[k2] * f;
      p[m][k2] = 2.0 * lk * f;
      dz[m] = sg * 2.0 * lk * l[k2];
    }
  }
  for (int k = 0; k < 3; ++k) {
    p[6 + k][k] = 1.0 - zeta * zeta;
    dz[6 + k] = -2.0 * zeta * l[k];
  }
  for (int i = 0; i < 15; ++i) {
    // Raising L1 at fixed L2 lowers L3 by the same amount, hence the difference.
    dnl1[i] = p[i][0] - p[i][2];
    dnl2[i] = p[i][1] - p[i][2];
    dnze[i] = dz[i];
  }
}

// Differentiates the functions of ShapePrism6, with L3 = 1 - AL1 - AL2 eliminated. DN is stored as
// three runs of six values, the layout TPJA30 reads.
void TPDE30(double* dn, double al1, double al2, double zet, int id, int iwr, int ipsw) {
  if (ipsw > 5) geo::WriteFormatted(iwr, "/1X,100(\"-\")/\" ENTERING SUBROUTINE TPDE30\"");
  if (ipsw > 6)
    geo::WriteFormatted(iwr,
                        "\"     WITH INPUT PARAMETERS:\"/\"     AL1    : \",E10.4/\"     AL2    : \",E10.4/"
                        "\"     ZET    : \",E10.4/\"     ID     : \",I3/\"     IWR    : \",I3/"
                        "\"     IPSW   : \",I3",
                        {al1, al2, zet, id, iwr, ipsw});
  double lo = (1.0 - zet) / 2.0, hi = (1.0 + zet) / 2.0, l3 = 1.0 - al1 - al2;
  // Node 3 carries L3, so its entries are minus those of nodes 1 and 2. At ZET = -1, LO is 1 and
  // HI is 0, and the top nodes drop out of the L1 and L2 derivatives.
  const double c1[6] = {lo, 0.0, -lo, hi, 0.0, -hi};
  const double c2[6] = {0.0, lo, -lo, 0.0, hi, -hi};
  const double c3[6] = {-al1 / 2.0, -al2 / 2.0, -l3 / 2.0, al1 / 2.0, al2 / 2.0, l3 / 2.0};
  for (int i = 0; i < 6; ++i) {
    dn[i] = c1[i];
    dn[6 + i] = c2[i];
    dn[12 + i] = c3[i];
  }
  if (ipsw > 5) geo::WriteFormatted(iwr, "/\" LEAVING SUBROUTINE TPDE30\"");
  if (ipsw > 7) {
    std::vector<geo::Item> items;
    // The print has one line a node, so the three runs are interleaved here.
    for (int i = 0; i < 6; ++i) {
      items.emplace_back(dn[i]);
      items.emplace_back(dn[6 + i]);
      items.emplace_back(dn[12 + i]);
    }
    geo::WriteFormatted(iwr,
                        "\"     WITH OUTPUT PARAMETERS:\"/\"     DERIVATIVES OF THE SHAPE FUNCTIONS \"/"
                        "\"     WITH RESPECT TO :\"/\"         L1            L2           ZETA \",1X,"
                        "6(/\"     \",1X,3(E10.4,4X))/1X,100(\"-\")",
                        items);
  }
}

// Differentiates ShapeTet10 with L4 dependent on the other three, so terms with L4 gain a minus
// sign: 4 L1 L4 gives 4 (L4 - L1). L4 is taken as passed and has to equal 1 - L1 - L2 - L3.
void DT1030(double* dn1, double* dn2, double* dn3, double l1, double l2, double l3, double l4) {
  const double a[10] = {4 * l1 - 1, 4 * l2, 0, 0, 0, 4 * l3, 4 * (l4 - l1), -4 * l2, -4 * l3, 1 - 4 * l4};
  const double b[10] = {0, 4 * l1, 4 * l2 - 1, 4 * l3, 0, 0, -4 * l1, 4 * (l4 - l2), -4 * l3, 1 - 4 * l4};
  const double c[10] = {0, 0, 0, 4 * l2, 4 * l3 - 1, 4 * l1, -4 * l1, -4 * l2, 4 * (l4 - l3), 1 - 4 * l4};
  for (int i = 0; i < 10; ++i) {
    dn1[i] = a[i];
    dn2[i] = b[i];
    dn3[i] = c[i];
  }
}
