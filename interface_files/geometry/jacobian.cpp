/*
 * Builds 3 by 3 Jacobian matrices for solid and shell elements, with their determinants and
 * inverses. The element routines sum derivative times coordinate over the nodes into AJ, take
 * Det3, judge the result and hand the signed determinant to Inverse3. They differ in what they
 * accept: JACI31 and JACO30 take either sign and return the absolute value, TPJA30 refuses a
 * negative determinant, and DSHQ30 reports no error and leaves the sign to its caller. Nothing is
 * kept between calls.
 */
#include "interface_files/geometry/jacobian.h"

#include <cmath>

#include "interface_files/geometry/geo_output.h"
#include "interface_files/geometry/geocon.h"

namespace {

using geo::Item;
using geo::WriteFormatted;

// One-based access, so that the cofactor formulas below read like the matrix notation: A(aj, 2, 3)
// is aj[1 + 3 * 2] = aj[7].
inline double A(const double* aj, int k, int l) { return aj[(k - 1) + 3 * (l - 1)]; }

void WriteJaciInput(const double* dnxi, const double* dnet, const double* dnze, const double* x, const double* y,
                    const double* z, int iel, int mek, int iw, int ipsw) {
  WriteFormatted(iw, "///2X,\"*ENTERING*JACI31  FOR ELEMENT \",I5,\" :\"", {iel});
  WriteFormatted(iw, "//\"     NODAL POINT COORDINATES:\"/\"         NODE\",\"         XG         YG         ZG    \"");
  for (int i = 0; i < mek; ++i) WriteFormatted(iw, "7X,I5,10X,1PE10.3,2(1X,1PE10.3)", {i + 1, x[i], y[i], z[i]});
  WriteFormatted(iw, "/5X,\"THE DERIVATIVES OF THE SHAPE FUNCTION WITH RESPECT \",\"TO XI (DNXI):\"");
  MPRT30(dnxi, mek, 1, iw);
  WriteFormatted(iw, "/5X,\"THE DERIVATIVES OF THE SHAPE FUNCTION WITH RESPECT \",\"TO ETTA (DNET):\"");
  MPRT30(dnet, mek, 1, iw);
  WriteFormatted(iw, "/5X,\"THE DERIVATIVES OF THE SHAPE FUNCTION WITH RESPECT \",\"TO ZETA (DNZE):\"");
  MPRT30(dnze, mek, 1, iw);
  WriteFormatted(iw, "//5X,\"NUMBER OF NODES (MEK):\",I5,\"  PRINT SWITCH (IPSW):\",I5", {mek, ipsw});
}

void WriteTpjaInput(const double* x, const double* y, const double* z, const double* dn, int iopt, int id, int iwr,
                    int ipsw) {
  std::vector<Item> c;
  for (const double* v : {x, y, z})
    for (int i = 0; i < 6; ++i) c.emplace_back(v[i]);
  WriteFormatted(iwr,
                 "\"     WITH INPUT PARAMETERS:\"/\"     X-COORD   : \",6(E10.4,4X)/\"     Y-COORD   : \","
                 "6(E10.4,4X)/\"     Z-COORD   : \",6(E10.4,4X)/\"     DERIVATIVES OF THE SHAPE FUNCTIONS : \"",
                 c);
  MPRT30(dn, 6, 3, iwr);
  WriteFormatted(iwr,
                 "\"     IOPT      : \",I5/\"     ID        : \",I5/\"     IWR       : \",I5/"
                 "\"     IPSW      : \",I5",
                 {iopt, id, iwr, ipsw});
}

}  // namespace

// Expansion along the first row. The middle term has its two products swapped, which takes the
// place of the usual minus sign.
double geo::Det3(const double* aj) {
  return A(aj, 1, 1) * (A(aj, 2, 2) * A(aj, 3, 3) - A(aj, 3, 2) * A(aj, 2, 3)) +
         A(aj, 1, 2) * (A(aj, 2, 3) * A(aj, 3, 1) - A(aj, 2, 1) * A(aj, 3, 3)) +
         A(aj, 1, 3) * (A(aj, 2, 1) * A(aj, 3, 2) - A(aj, 2, 2) * A(aj, 3, 1));
}

// DET is divided by without a test, so callers check it first. AJI must not be the same array as
// AJ, because entries of AJ are still read after the first results are stored.
void geo::Inverse3(const double* aj, double det, double* aji) {
  // AJI(i,j) = cofactor(j,i) / det.
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) {
      // Taking the other rows and columns in cyclic order builds the cofactor's sign in, so no
      // (-1)^(i+j) is needed. For j = 2 the rows are 3 and 1, not 1 and 3.
      int r1 = j % 3 + 1, r2 = (j + 1) % 3 + 1;  // rows other than j, in cyclic order
      int c1 = i % 3 + 1, c2 = (i + 1) % 3 + 1;  // columns other than i
      double cof = A(aj, r1, c1) * A(aj, r2, c2) - A(aj, r1, c2) * A(aj, r2, c1);
      aji[(i - 1) + 3 * (j - 1)] = cof / det;
    }
  }
}

// IERR is read as well as written. It is not cleared here, so the caller has to set it to 0 before
// the call; a nonzero value comes back unchanged.
void JACI31(double* aj, double* aji, double& detj, const double* dnxi, const double* dnet, const double* dnze,
            const double* x, const double* y, const double* z, int iel, int mek, int iw, int ipsw, int& ierr) {
  const double tol = geo::DetTolerance();
  if (ipsw >= 3) WriteJaciInput(dnxi, dnet, dnze, x, y, z, iel, mek, iw, ipsw);
  const double* d[3] = {dnxi, dnet, dnze};
  const double* c[3] = {x, y, z};
  for (int k = 0; k < 3; ++k) {
    for (int l = 0; l < 3; ++l) {
      double s = 0.0;
      for (int i = 0; i < mek; ++i) s += d[k][i] * c[l][i];
      aj[k + 3 * l] = s;
    }
  }
  double det = geo::Det3(aj);
  detj = det;
  // The negated comparison also fails a NaN determinant. With IPSW of 3 or more, a negative IERR
  // on entry takes the error path too, whatever the determinant is.
  bool failed = !(std::fabs(det) > tol) || (ierr < 0 && ipsw >= 3);
  if (failed) {
    if (ierr == 0) ierr = -1;
    // At IPSW 3 and above the inputs were printed on entry, so they are added here only for the
    // quieter levels.
    if (ipsw < 3) WriteJaciInput(dnxi, dnet, dnze, x, y, z, iel, mek, iw, ipsw);
    WriteFormatted(iw, "///\" *** ERROR RETURN FROM JACI31 *** - THE DETERMINANT \",\"IS NUMERICALLY ZERO\"");
    WriteFormatted(iw, "/\"     ERROR FLAG=\",I3", {ierr});
    WriteFormatted(iw, "/\"     ELEMENT \",I5,\"   IN ERROR\"", {iel});
  } else {
    // The inverse needs the signed determinant, so the absolute value is taken afterwards. On
    // failure DETJ keeps its sign and AJI is left untouched.
    geo::Inverse3(aj, det, aji);
    detj = std::fabs(det);
  }
  if (ipsw >= 4) {
    WriteFormatted(iw, "/\"     PRINT OF THE JACOBI MATRIX :\"");
    MPRT30(aj, 3, 3, iw);
    if (!failed) {
      WriteFormatted(iw, "/\"     PRINT OF THE INVERTED JACOBI MATRIX: \"");
      MPRT30(aji, 3, 3, iw);
    }
  }
  if (ipsw >= 3 || failed) {
    WriteFormatted(iw, "/\"     THE DETERMINANT HAS THE VALUE (DETJ):  \",1PE10.3", {detj});
    WriteFormatted(iw, "//2X,\"*LEAVING*JACI31* FOR ELEMENT:\",I5", {iel});
  }
}

// Uses the trilinear derivatives written out as differences along the four edges parallel to each
// axis, weighted by the other two coordinates. The node pairs fit the order of kHex8Nodes. For an
// axis-parallel cube of side 2 the four differences at the centre are 2 each, so a diagonal term
// is 0.125 * 8 = 1.
void DSHQ30(double* aji, const double* x, const double* y, const double* z, double xi, double eta, double zeta,
            double& detj, int iopt) {
  const double s = 0.125;
  const double* c[3] = {x, y, z};
  double aj[9];
  for (int l = 0; l < 3; ++l) {
    const double* v = c[l];
    aj[0 + 3 * l] = s * ((1 + eta) * (1 - zeta) * (v[0] - v[1]) + (1 - eta) * (1 - zeta) * (v[3] - v[2]) +
                         (1 + eta) * (1 + zeta) * (v[4] - v[5]) + (1 - eta) * (1 + zeta) * (v[7] - v[6]));
    aj[1 + 3 * l] = s * ((1 - xi) * (1 - zeta) * (v[1] - v[2]) + (1 + xi) * (1 - zeta) * (v[0] - v[3]) +
                         (1 + xi) * (1 + zeta) * (v[4] - v[7]) + (1 - xi) * (1 + zeta) * (v[5] - v[6]));
    aj[2 + 3 * l] = s * ((1 - xi) * (1 + eta) * (v[5] - v[1]) + (1 + xi) * (1 + eta) * (v[4] - v[0]) +
                         (1 - xi) * (1 - eta) * (v[6] - v[2]) + (1 + xi) * (1 - eta) * (v[7] - v[3]));
  }
  double det = geo::Det3(aj);
  detj = det;
  if (iopt > 0) {
    // AJI is cleared first so that a zero, negative or NaN determinant leaves a zero matrix and
    // not old values. Without IOPT > 0 it is not touched.
    for (int i = 0; i < 9; ++i) aji[i] = 0.0;
    if (det > 0) geo::Inverse3(aj, det, aji);
  }
}

void TPJA30(const double* x, const double* y, const double* z, const double* dn, int iopt, double& detj, double* aji,
            int id, int iwr, int ipsw, int& ierr) {
  ierr = 0;
  if (ipsw > 5) WriteFormatted(iwr, "/1X,100(\"-\")/\" ENTERING SUBROUTINE TPJA30\"");
  if (ipsw > 6) WriteTpjaInput(x, y, z, dn, iopt, id, iwr, ipsw);
  const double* c[3] = {x, y, z};
  double aj[9];
  for (int k = 0; k < 3; ++k) {
    for (int l = 0; l < 3; ++l) {
      double s = 0.0;
      // DN holds the six nodes for L1, then for L2, then for ZETA, the layout that TPDE30 writes.
      for (int i = 0; i < 6; ++i) s += dn[i + 6 * k] * c[l][i];
      aj[k + 3 * l] = s;
    }
  }
  double det = geo::Det3(aj);
  detj = det;
  // DETJ is already set, so the caller can see the value that was refused. Unlike in JACI31, a
  // mirrored node order fails here, as does a NaN.
  if (!(det >= geo::DetTolerance())) {
    ierr = -1;
    WriteFormatted(iwr, "/\" *** ERROR RETURN FROM TPJA30\"/\"     ERROR FLAG = \",I3", {ierr});
    WriteTpjaInput(x, y, z, dn, iopt, id, iwr, ipsw);
    return;
  }
  if (iopt > 0) geo::Inverse3(aj, det, aji);
  if (ipsw > 5) WriteFormatted(iwr, "/\" LEAVING SUBROUTINE TPJA30\"");
  if (ipsw > 7) {
    WriteFormatted(iwr, "\"     WITH OUTPUT PARAMETERS:\"/\"     JACOBI DETERMINANT : \",E10.4", {detj});
    if (iopt > 0) {
      WriteFormatted(iwr, "\"     INVERSE JACOBIAN MATRIX : \"");
      MPRT30(aji, 3, 3, iwr);
    }
    // The literal 0 is right because an error has already returned above.
    WriteFormatted(iwr, "\"     IERR   = \",I6/1X,100(\"-\")", {0});
  }
}

// A point of the shell is the node position plus ZETA times half the thickness along the nodal
// direction, interpolated with SHP. IERR is written only on failure, so the caller clears it
// beforehand.
void JACO30(double* aj, double* aji, double& detj, const double* dn1, const double* dn2, const double* shp,
            const double* x, const double* y, const double* z, const double* thk, const double* tcos, double zeta,
            int iel, int nnd, int iw, int ipsw, int& ierr) {
  if (ipsw >= 4) {
    WriteFormatted(iw, "///\" ENTERING JACO30 FOR ELEMENT \",I5,\" :\"", {iel});
    const double* rows[7] = {dn1, dn2, shp, x, y, z, thk};
    for (int r = 0; r < 7; ++r) geo::PrintNumbered(rows[r], 1, nnd, r + 1, iw);
    geo::PrintNumbered(tcos, nnd, 9, 8, iw);
    geo::PrintNumbered(&zeta, 1, 1, 9, iw);
  }
  for (int i = 0; i < 9; ++i) aj[i] = 0.0;
  for (int i = 0; i < nnd; ++i) {
    // TCOS is NND by 9, column by column. Its third, sixth and ninth columns hold the components
    // of the direction in which the thickness is laid off.
    const double v[3] = {tcos[i + nnd * 2], tcos[i + nnd * 2 + nnd * 3], tcos[i + nnd * 2 + nnd * 6]};
    const double p[3] = {x[i], y[i], z[i]};
    // H is the offset from the node at this ZETA and G its derivative with respect to ZETA,
    // weighted by the shape function. With a thickness of 0.2 and ZETA = 1, H is 0.1.
    double h = zeta * thk[i] / 2.0, g = shp[i] * thk[i] / 2.0;
    for (int l = 0; l < 3; ++l) {
      double q = p[l] + h * v[l];
      aj[0 + 3 * l] += dn1[i] * q;
      aj[1 + 3 * l] += dn2[i] * q;
      aj[2 + 3 * l] += g * v[l];
    }
  }
  double det = geo::Det3(aj);
  detj = det;
  // An early return here leaves AJI unset and DETJ signed; AJ is already filled.
  if (!(std::fabs(det) > geo::DetTolerance())) {
    ierr = -3;
    WriteFormatted(iw, "///\" *** ERROR RETURN FROM JACO30 ***\"");
    WriteFormatted(iw, "/\"     ERROR FLAG =\",I3", {ierr});
    WriteFormatted(iw, "/\"     ELEMENT \",I5,\"   IN ERROR\"", {iel});
    WriteFormatted(iw, "/\" LEAVING JACO30 FOR ELEMENT \",I5", {iel});
    return;
  }
  geo::Inverse3(aj, det, aji);
  detj = std::fabs(det);
  if (ipsw >= 4) {
    WriteFormatted(iw, "///\" ENTERING JACO30 FOR ELEMENT \",I5,\" :\"", {iel});
    geo::PrintNumbered(aj, 3, 3, 1, iw);
    WriteFormatted(iw, "/\" LEAVING JACO30 FOR ELEMENT \",I5", {iel});
  }
}
