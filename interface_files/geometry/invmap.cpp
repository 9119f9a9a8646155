/*
 * Finds the natural coordinates of a global point in a tetrahedron, a flat triangle with thickness
 * or a straight line element by inverting the element's linear map. The three routines build a
 * mapping matrix measured from node 1, test its determinant for size and sign, and multiply the
 * inverse by the point's offset. A failed test prints the inputs through ErrorExit and returns
 * before the coordinates are assigned. XHZ02 and XHZ03 take their tolerance from the constant
 * table, so GCON30 has to run first; XHZ04 uses DetTolerance and also updates the shared count of
 * right-handed tetrahedra.
 */
#include "interface_files/geometry/invmap.h"

#include <cmath>
#include <string>

#include "interface_files/geometry/axes.h"
#include "interface_files/geometry/geo_internal.h"
#include "interface_files/geometry/geo_output.h"
#include "interface_files/geometry/geocon.h"
#include "interface_files/geometry/jacobian.h"

namespace {

using geo::Item;
using geo::WriteFormatted;

void InputBlock(int n, const double* x, const double* y, const double* z, double xgp, double ygp, double zgp, int iel,
                int iw, int ipsw) {
  // The items have to follow the order of the format below: the point, N values of x, then y, then
  // z, and the three integers. With N = 3 that is 3 + 9 + 3 = 15 items.
  std::vector<Item> items{xgp, ygp, zgp};
  for (const double* v : {x, y, z})
    for (int i = 0; i < n; ++i) items.emplace_back(v[i]);
  items.insert(items.end(), {iel, iw, ipsw});
  std::string k = std::to_string(n);
  WriteFormatted(iw,
                 "\"     WITH INPUT PARAMETERS:\"/\" XGP, YGP, ZGP: \",3(E10.4,4X)/\"     X-COORD  : \"," + k +
                     "(E10.4,4X)/\"     Y-COORD  : \"," + k + "(E10.4,4X)/\"     Z-COORD  : \"," + k +
                     "(E10.4,4X)/\"     IEL      : \",I5/\"     IW       : \",I5/\"     IPSW     : \",I5",
                 items);
}

void Entry(const std::string& name, int n, const double* x, const double* y, const double* z, double xgp, double ygp,
           double zgp, int iel, int iw, int ipsw) {
  if (ipsw >= 6) WriteFormatted(iw, "/1X,100(\"-\")/\" ENTERING SUBROUTINE " + name + "\"");
  if (ipsw >= 7) InputBlock(n, x, y, z, xgp, ygp, zgp, iel, iw, ipsw);
}

void ErrorExit(const std::string& name, int n, const double* x, const double* y, const double* z, double xgp,
               double ygp, double zgp, int iel, int iw, int ipsw, int ierr) {
  // Written whatever IPSW is, so a failing element shows its inputs even when the trace is off.
  WriteFormatted(iw, "/\" *** ERROR RETURN FROM " + name + "\"/\"     ERROR FLAG = \",I3", {ierr});
  InputBlock(n, x, y, z, xgp, ygp, zgp, iel, iw, ipsw);
  WriteFormatted(iw, "/\" LEAVING SUBROUTINE " + name + "\"");
}

// Determinant and inverse of a 4 by 4 matrix (column by column) by cofactors.
double Inverse4(const double* m, double* inv) {
  auto at = [m](int r, int c) { return m[r + 4 * c]; };
  double cof[16];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      double s[9];
      int k = 0;
      for (int cc = 0; cc < 4; ++cc) {
        if (cc == c) continue;
        for (int rr = 0; rr < 4; ++rr) {
          if (rr == r) continue;
          s[k++] = at(rr, cc);
        }
      }
      // s holds the 3 by 3 minor column by column.
      double minor =
          s[0] * (s[4] * s[8] - s[7] * s[5]) - s[3] * (s[1] * s[8] - s[7] * s[2]) + s[6] * (s[1] * s[5] - s[4] * s[2]);
      cof[r + 4 * c] = ((r + c) % 2 ? -1.0 : 1.0) * minor;
    }
  }
  // Expansion along the first row. The division below is not guarded: a zero determinant fills INV
  // with infinities or NaN, so a caller must test the returned value before it uses INV.
  double det = 0.0;
  for (int c = 0; c < 4; ++c) det += at(0, c) * cof[0 + 4 * c];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) inv[r + 4 * c] = cof[c + 4 * r] / det;  // adjugate over det
  return det;
}

// Rows 1 to N of the mapping matrix (column by column): 1 and the node's
// coordinates relative to node 1, which keep the cofactors' precision far
// from the global origin.
void RelativeRows(int n, const double* x, const double* y, const double* z, double* m) {
  for (int i = 0; i < n; ++i) {
    // Node i fills the four consecutive entries of column i, and node 1 always gives (1, 0, 0, 0).
    // The determinant is therefore that of the edge vectors from node 1.
    m[4 * i] = 1.0;
    m[4 * i + 1] = x[i] - x[0];
    m[4 * i + 2] = y[i] - y[0];
    m[4 * i + 3] = z[i] - z[0];
  }
}

// R = INV (1, xgp - x1, ygp - y1, zgp - z1): the point's natural coordinates.
void Solve(const double* inv, const double* x, const double* y, const double* z, double xgp, double ygp, double zgp,
           double* r) {
  // The leading 1 pairs with the matrix's first row. With four ones there, as in XHZ04, it forces
  // the four results to sum to 1.
  const double b[4] = {1.0, xgp - x[0], ygp - y[0], zgp - z[0]};
  for (int i = 0; i < 4; ++i) {
    r[i] = 0.0;
    for (int j = 0; j < 4; ++j) r[i] += inv[i + 4 * j] * b[j];
  }
}

}  // namespace

// V is six times the signed volume, so the unit tetrahedron at the origin gives V = 1 or -1
// depending on node order. The size test comes first, since the sign of a nearly flat element
// means nothing.
void XHZ04(double& rl1, double& rl2, double& rl3, double& rl4, const double* xn, const double* yn, const double* zn,
           double xgp, double ygp, double zgp, int iel, int iw, int ipsw, int& ierr) {
  Entry("XHZ04", 4, xn, yn, zn, xgp, ygp, zgp, iel, iw, ipsw);
  ierr = 0;
  double m[16], inv[16];
  RelativeRows(4, xn, yn, zn, m);
  double v = Inverse4(m, inv);
  // The negated comparison also catches a NaN determinant, which a plain "less than" would let
  // through.
  if (!(std::fabs(v) >= geo::DetTolerance())) {
    ierr = -2;
    ErrorExit("XHZ04", 4, xn, yn, zn, xgp, ygp, zgp, iel, iw, ipsw, ierr);
    return;
  }
  int left;
  CHLR30(xn, yn, zn, iel, iw, ipsw, left);
  double s = 1.0;
  // CHLR30's answer and the sign of V have to agree: LEFT = 0 needs V > 0, otherwise V < 0. With
  // LEFT = 0 and V = 1, W is -1 and the volume 1/6; with V = -1, W is 1 and the element is
  // refused.
  if (left == 0) {
    s = -1.0;
    ++geo::State().right_handed;
  }
  double w = s * v;
  if (w > 0) {
    ierr = -1;
    ErrorExit("XHZ04", 4, xn, yn, zn, xgp, ygp, zgp, iel, iw, ipsw, ierr);
    return;
  }
  double volume = -w / 6.0;
  double r[4];
  Solve(inv, xn, yn, zn, xgp, ygp, zgp, r);
  rl1 = r[0];
  rl2 = r[1];
  rl3 = r[2];
  rl4 = r[3];
  if (ipsw >= 6) WriteFormatted(iw, "/\" LEAVING SUBROUTINE XHZ04\"");
  if (ipsw >= 8) {
    WriteFormatted(iw, "\"     WITH OUTPUT PARAMETERS:\"");
    MPRT30(inv, 4, 4, iw);
    WriteFormatted(iw,
                   "\"     RL1, RL2 : \",2(E10.4,4X)/\"     RL3, RL4 : \",2(E10.4,4X)/\"     VOLUME   : \",E10.4/"
                   "\"     IERR     : \",I6/1X,100(\"-\")",
                   {rl1, rl2, rl3, rl4, volume, ierr});
  }
  // The warning is tied to the count and not to IPSW. Moving the count on to 2 stops it from
  // repeating; at 1, a later left-handed element would print it again.
  if (geo::State().right_handed == 1) {
    WriteFormatted(iw, "/\" LEAVING SUBROUTINE XHZ04\"");
    InputBlock(4, xn, yn, zn, xgp, ygp, zgp, iel, iw, ipsw);
    WriteFormatted(iw,
                   "/\" *** WARNING FROM XHZ04 - ABOVE 'GLOBAL' BASIS \",\"4-NODED TETRAHEDRON ELEMENT IS\"/26X,"
                   "\"DEFINED RIGHT-HANDED. THE CORRECT IS LEFT-HANDED.\",\" THIS\"/26X,\"MAY BE A PROBLEM. IT MAY "
                   "BE MORE ELEMENTS AS \",\"WELL.\"//");
    geo::State().right_handed = 2;
  }
}

void XHZ03(double& rl1, double& rl2, double& rl3, double& ze, const double* x, const double* y, const double* z,
           double thk, double xgp, double ygp, double zgp, int iel, int iw, int ipsw, int& ierr) {
  Entry("XHZ03", 3, x, y, z, xgp, ygp, zgp, iel, iw, ipsw);
  ierr = 0;
  double t[9] = {};
  DIRC30(t, x, y, z, iw, ierr);
  // The flag from DIRC30 is dropped on purpose of the tests below: the determinant alone decides
  // between -1 and -2.
  ierr = 0;
  double n[3] = {t[2], t[5], t[8]};
  // A normal that is not finite becomes zero, which empties the fourth column and makes the
  // determinant exactly zero instead of NaN.
  if (!(std::isfinite(n[0]) && std::isfinite(n[1]) && std::isfinite(n[2]))) n[0] = n[1] = n[2] = 0.0;
  double m[16], inv[16];
  RelativeRows(3, x, y, z, m);
  // The zero keeps ZE out of the first equation, so the three area coordinates sum to 1 by
  // themselves. The rest of the column is half the thickness along the normal, which puts ZE = 1
  // and -1 on the two faces.
  m[12] = 0.0;
  for (int k = 0; k < 3; ++k) m[13 + k] = thk / 2.0 * n[k];
  // With a unit normal this is twice the area times half the thickness, hence the volume. An area
  // of 3 and THK = 0.5 give 6 * 0.25 = 1.5. A negative THK turns the sign and ends in -1.
  double d = Inverse4(m, inv);
  if (d < 0) {
    ierr = -1;
  } else if (!(std::fabs(d) >= geo::Con(32))) {
    ierr = -2;
  }
  if (ierr < 0) {
    ErrorExit("XHZ03", 3, x, y, z, xgp, ygp, zgp, iel, iw, ipsw, ierr);
    return;
  }
  double r[4];
  Solve(inv, x, y, z, xgp, ygp, zgp, r);
  rl1 = r[0];
  rl2 = r[1];
  rl3 = r[2];
  ze = r[3];
  if (ipsw >= 6) WriteFormatted(iw, "/\" LEAVING SUBROUTINE XHZ03\"");
  if (ipsw >= 8) {
    WriteFormatted(iw, "\"     WITH OUTPUT PARAMETERS:\"");
    MPRT30(m, 4, 4, iw);
    MPRT30(inv, 4, 4, iw);
    WriteFormatted(iw,
                   "\" RL1, RL2, RL3: \",3(E10.4,4X)/\"     ZE       : \",E10.4/\"     VOLUME   : \",E10.4/"
                   "\"     IERR     : \",I6/1X,100(\"-\")",
                   {rl1, rl2, rl3, ze, d, ierr});
  }
}

void XHZ02(double& xi, double& et, double& ze, const double* x, const double* y, const double* z, double h1, double h2,
           double xgp, double ygp, double zgp, int iel, int iw, int ipsw, int& ierr) {
  Entry("XHZ02", 3, x, y, z, xgp, ygp, zgp, iel, iw, ipsw);
  ierr = 0;
  double t[9];
  DIRB30(t, x, y, z);
  const double e2[3] = {t[1], t[4], t[7]}, e3[3] = {t[2], t[5], t[8]};
  double m[9], inv[9];
  const double d12[3] = {x[1] - x[0], y[1] - y[0], z[1] - z[0]};
  for (int k = 0; k < 3; ++k) {
    // The columns are half the axis vector and half of each section height along its direction, so
    // ET and ZE run from -1 to 1 across the section.
    m[k] = d12[k] / 2.0;
    m[3 + k] = h1 / 2.0 * e2[k];
    m[6 + k] = h2 / 2.0 * e3[k];
  }
  double d = geo::Det3(m);
  // A NaN is not below zero, so it falls through to the negated size test and gets -2.
  if (d < 0) {
    ierr = -1;
  } else if (!(std::fabs(d) >= geo::Con(32))) {
    ierr = -2;  // also coinciding nodes or a reference point on the line
  }
  if (ierr < 0) {
    ErrorExit("XHZ02", 3, x, y, z, xgp, ygp, zgp, iel, iw, ipsw, ierr);
    return;
  }
  geo::Inverse3(m, d, inv);
  const double b[3] = {xgp - x[0], ygp - y[0], zgp - z[0]};
  double s[3];
  for (int i = 0; i < 3; ++i) s[i] = inv[i] * b[0] + inv[i + 3] * b[1] + inv[i + 6] * b[2];
  // The offset is measured from node 1, where s[0] = 0. At node 2 the offset is twice the first
  // column, so s[0] = 2, and taking off 1 gives XI from -1 to 1.
  xi = s[0] - 1.0;
  et = s[1];
  ze = s[2];
  if (ipsw >= 6) WriteFormatted(iw, "/\" LEAVING SUBROUTINE XHZ02\"");
  if (ipsw >= 8) {
    WriteFormatted(iw, "\"     WITH OUTPUT PARAMETERS:\"");
    MPRT30(m, 3, 3, iw);
    MPRT30(inv, 3, 3, iw);
    WriteFormatted(iw,
                   "\"     XI,ET,ZE : \",3(E10.4,4X)/\"     VOLUME   : \",E10.4/\"     IERR     : \",I6/1X,"
                   "100(\"-\")",
                   {xi, et, ze, 4.0 * d, ierr});
  }
}
