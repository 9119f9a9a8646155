/*
 * Builds local axes for flat, curved and line elements, and classifies tetrahedra and points by
 * sign and range tests. The axis routines subtract or combine nodal coordinates, take cross
 * products and scale the results to unit length. RCOS30 hands its normal to LNCS30 when a global
 * reference axis is asked for. LNCS30 takes its limit from the table that GCON30 fills, so GCON30
 * must run before that path is used. Results leave through pointer and reference arguments, while
 * traces and error messages go through WriteFormatted.
 */
#include "interface_files/geometry/axes.h"

#include <cmath>
#include <string>

#include "interface_files/geometry/geo_output.h"
#include "interface_files/geometry/geocon.h"
#include "print/page_print.h"

namespace {

using geo::Item;
using geo::WriteFormatted;

inline double Len(const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// The components are held in temporaries until all three are known, so C may be the same array as
// A or B.
inline void Cross(const double* a, const double* b, double* c) {
  double x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2], z = a[0] * b[1] - a[1] * b[0];
  c[0] = x;
  c[1] = y;
  c[2] = z;
}

// Divides V by its length; a zero vector stays zero.
inline void Unit(double* v) {
  double l = Len(v);
  if (l > 0.0)
    for (int i = 0; i < 3; ++i) v[i] /= l;
}

// WRLINE is told the length is 132, so the text is padded with blanks to exactly that size; a
// longer text would be cut.
void PrintLine132(std::string_view text) {
  std::string s(text);
  s.resize(132, ' ');
  WRLINE(s, 132);
}

// Each node gives three pairs of node number and value to each list, in the order the format
// groups consume them. The I1 fields hold one digit, which fits the limit of 8 nodes in RCOS30.
void WriteRcosBlocks(const double* x, const double* y, const double* z, const double* dn1, const double* dn2,
                     const double* shp, int nnd, int iw) {
  std::vector<Item> c, d;
  for (int i = 0; i < nnd; ++i) {
    c.insert(c.end(), {i + 1, x[i], i + 1, y[i], i + 1, z[i]});
    d.insert(d.end(), {i + 1, dn1[i], i + 1, dn2[i], i + 1, shp[i]});
  }
  WriteFormatted(iw,
                 "//6(/\"     XG\",I1,\"  = \",1PE12.5/\"     YG\",I1,\"  = \",1PE12.5/"
                 "\"     ZG\",I1,\"  = \",1PE12.5)",
                 c);
  WriteFormatted(iw,
                 "//6(/\"  DNDL1\",I1,\"  = \",1PE12.5/\"  DNDL2\",I1,\"  = \",1PE12.5/"
                 "\"  NL1L2\",I1,\"  = \",1PE12.5)",
                 d);
}

void WriteChlrInput(const double* x, const double* y, const double* z, int iel, int iw, int ipsw) {
  WriteFormatted(iw,
                 "\"     WITH INPUT PARAMETERS:\"/\"     X-COORD  : \",4(E10.4,4X)/\"     Y-COORD  : \","
                 "4(E10.4,4X)/\"     Z-COORD  : \",4(E10.4,4X)/\"     IEL      : \",I5/\"     IW       : \",I5/"
                 "\"     IPSW     : \",I5",
                 {x[0], x[1], x[2], x[3], y[0], y[1], y[2], y[3], z[0], z[1], z[2], z[3], iel, iw, ipsw});
}

}  // namespace

// The first axis runs from node 1 to node 2, the third is normal to the plane of nodes 1, 2 and 3,
// and the second completes a right-handed set. On failure T is not complete: its first row may
// already be set while the other two are untouched.
void DIRC30(double* t, const double* x, const double* y, const double* z, int iw, int& ierr) {
  ierr = 0;
  const double tol = 1e-6;  // its own, so that it holds before the constant table is filled
  double d[3] = {x[1] - x[0], y[1] - y[0], z[1] - z[0]};
  double ld = Len(d);
  // The negated test also catches a NaN length, which would pass a plain "less than" check.
  bool xcase = !(ld >= tol);
  if (!xcase) {
    double e1[3] = {d[0] / ld, d[1] / ld, d[2] / ld};
    for (int j = 0; j < 3; ++j) t[3 * j] = e1[j];
    double v[3] = {x[2] - x[0], y[2] - y[0], z[2] - z[0]}, n[3];
    Cross(e1, v, n);
    double ln = Len(n);
    // E1 has unit length, so LN is the distance of node 3 from the line through nodes 1 and 2.
    // Nodes (0,0,0), (2,0,0) and (1,3,0) give N = (0,0,3) and LN = 3.
    if (ln >= tol) {
      double e3[3] = {n[0] / ln, n[1] / ln, n[2] / ln}, e2[3];
      Cross(e3, e1, e2);
      Unit(e2);
      for (int j = 0; j < 3; ++j) {
        t[3 * j + 1] = e2[j];
        t[3 * j + 2] = e3[j];
      }
      return;
    }
  }
  ierr = -3;
  CHGLIN(1);
  PrintLine132(" *** ERROR *** Bad element shape ");
  if (xcase) {
    PrintLine132("               Local X-axis cannot be defined ");
    PrintLine132("               Coinciding nodes ");
  } else {
    PrintLine132("               Local Z-axis cannot be defined ");
    PrintLine132("               Coinciding nodes or three nodes on a straight line");
  }
  WriteFormatted(iw, "/\" *** ERROR RETURN FROM DIRC30 \"/\"     ERROR FLAG =\",I5", {ierr});
}

// The first in-plane axis is the reference axis with its part along the normal removed, and the
// second is the normal crossed with the reference axis. Together with the normal they form a
// right-handed set. The formulas for the first axis rely on a normal of unit length.
void LNCS30(double* t, int isw, int& iflag) {
  iflag = 0;
  const double nx = t[6], ny = t[7], nz = t[8];
  int axis;  // 0 X, 1 Y, 2 Z
  // Any negative ISW means X without a flag, while 0 and values above 3 also use X but set IFLAG
  // to 3.
  if (isw == 1 || isw < 0) {
    axis = 0;
  } else if (isw == 2) {
    axis = 1;
  } else if (isw == 3) {
    axis = 2;
  } else {
    iflag = 3;
    axis = 0;
  }
  // Entry 30 of the table is 0.001. Before GCON30 has run it reads as 0, and then no axis is
  // refused.
  const double lim = geo::Con(30);
  // At most the three axes are tried (a zero normal is refused by all).
  for (int tries = 0; tries < 3; ++tries) {
    // For a unit normal this is the sine of its angle to the reference axis; near 0 the projection
    // has no usable direction. Normal (1,0,0) with ISW = 1 gives 0, so Y is tried, gives 1 and is
    // kept. The result is then (0,1,0) and (0,0,1), with IFLAG 3.
    double across = axis == 0   ? std::sqrt(ny * ny + nz * nz)
                    : axis == 1 ? std::sqrt(nz * nz + nx * nx)
                                : std::sqrt(nx * nx + ny * ny);
    if (!(across < lim)) break;
    iflag = 3;
    if (tries < 2) axis = (axis + 1) % 3;
  }
  double c2[3], c1[3];
  if (axis == 0) {
    c2[0] = 0;
    c2[1] = nz;
    c2[2] = -ny;
    c1[0] = ny * ny + nz * nz;
    c1[1] = -nx * ny;
    c1[2] = -nx * nz;
  } else if (axis == 1) {
    c2[0] = -nz;
    c2[1] = 0;
    c2[2] = nx;
    c1[0] = -nx * ny;
    c1[1] = nz * nz + nx * nx;
    c1[2] = -ny * nz;
  } else {
    c2[0] = ny;
    c2[1] = -nx;
    c2[2] = 0;
    c1[0] = -nx * nz;
    c1[1] = -ny * nz;
    c1[2] = nx * nx + ny * ny;
  }
  Unit(c1);
  Unit(c2);
  for (int i = 0; i < 3; ++i) {
    t[i] = c1[i];
    t[3 + i] = c2[i];
  }
  if (iflag != 0) {
    // There is no unit argument, so the message goes to unit 6. It also appears when a substitute
    // axis gave a usable result.
    WriteFormatted(6, "///\" *** ERROR RETURN FROM LNCS30 ***\"");
    WriteFormatted(6, "/\"     ERROR FLAG=\",I3", {iflag});
  }
}

// The derivatives turn the nodal coordinates into two surface tangents, whose cross product is the
// normal. Only the entries of node INODE are written to TCOS, so a caller needs one call per node
// to fill it.
void RCOS30(const double* x, const double* y, const double* z, const double* dn1, const double* dn2, const double* shp,
            double* tcos, int iel, int inode, int nnd, int isw, int iw, int ipsw, int& ierr) {
  ierr = 0;
  // A node count or node number outside the element has no axes and no
  // place in TCOS.
  if (nnd < 1 || nnd > 8 || inode < 1 || inode > nnd) {
    // This return comes before the coordinate blocks are traced, because NND would be their loop
    // bound.
    ierr = -1;
    WriteFormatted(iw, "///\" *** ERROR RETURN FROM RCOS30 ***\"");
    WriteFormatted(iw, "/\"     ERROR FLAG =\",I3", {ierr});
    WriteFormatted(iw, "/\"     ELEMENT \",I5,\"   IN ERROR\"", {iel});
    WriteFormatted(iw, "/\" LEAVING RCOS30 FOR ELEMENT \",I5", {iel});
    return;
  }
  if (ipsw >= 4) {
    WriteFormatted(iw, "///\" ENTERING RCOS30 FOR ELEMENT \",I5,\" :\"", {iel});
    WriteRcosBlocks(x, y, z, dn1, dn2, shp, nnd, iw);
  }
  double a[3] = {0, 0, 0}, b[3] = {0, 0, 0}, n[3];
  for (int i = 0; i < nnd; ++i) {
    const double p[3] = {x[i], y[i], z[i]};
    for (int k = 0; k < 3; ++k) {
      a[k] += dn1[i] * p[k];
      b[k] += dn2[i] * p[k];
    }
  }
  Cross(a, b, n);
  double d[3] = {x[nnd - 1] - x[0], y[nnd - 1] - y[0], z[nnd - 1] - z[0]};
  double ln = Len(n);
  // Both sides are squared lengths, so the test does not depend on the size of the element. D
  // joins the first and last nodes; if these are 2 apart, the normal must be longer than 0.00004.
  if (!(ln > 1e-5 * (d[0] * d[0] + d[1] * d[1] + d[2] * d[2]))) {  // as DIRC30, not from the table
    ierr = -1;
    WriteFormatted(iw, "///\" *** ERROR RETURN FROM RCOS30 ***\"");
    WriteFormatted(iw, "/\"     ERROR FLAG =\",I3", {ierr});
    WriteRcosBlocks(x, y, z, dn1, dn2, shp, nnd, iw);
    WriteFormatted(iw, "/\"     ELEMENT \",I5,\"   IN ERROR\"", {iel});
    WriteFormatted(iw, "/\" LEAVING RCOS30 FOR ELEMENT \",I5", {iel});
    return;
  }
  double ax[3][3];
  if (isw < 1) {
    for (int k = 0; k < 3; ++k) {
      ax[2][k] = n[k] / ln;
      ax[0][k] = a[k];
    }
    Unit(ax[0]);
    // N is already perpendicular to A, so crossing them gives the second axis of a right-handed
    // set.
    Cross(n, a, ax[1]);
    Unit(ax[1]);
  } else {
    double w[9] = {0, 0, 0, 0, 0, 0, n[0] / ln, n[1] / ln, n[2] / ln};
    int iflag;
    // IFLAG is not passed on: when LNCS30 falls back to another axis, the result is still stored
    // and IERR stays 0.
    LNCS30(w, isw, iflag);
    for (int k = 0; k < 3; ++k)
      for (int l = 0; l < 3; ++l) ax[k][l] = w[3 * k + l];
  }
  // The node number varies fastest, then the axis, then the global component. With NND = 8, the
  // normal's Y component at node 1 goes to 0 + 16 + 24 = index 40.
  for (int k = 0; k < 3; ++k)
    for (int l = 0; l < 3; ++l) tcos[(inode - 1) + nnd * k + nnd * 3 * l] = ax[k][l];
  if (ipsw >= 4) {
    geo::PrintNumbered(tcos, nnd, 9, 1, iw);
    WriteFormatted(iw, "/\" LEAVING RCOS30 FOR ELEMENT \",I5", {iel});
  }
}

// The second axis is normal to the plane of the three points, and the third lies in that plane on
// the side of the reference point. For (0,0,0), (2,0,0) and (0,0,1) the axes are X, Y and Z. There
// is no error flag: coinciding nodes or a reference point on the line leave zero vectors in T.
void DIRB30(double* t, const double* x, const double* y, const double* z) {
  double e1[3] = {x[1] - x[0], y[1] - y[0], z[1] - z[0]};
  Unit(e1);
  double v[3] = {x[2] - x[0], y[2] - y[0], z[2] - z[0]}, e2[3], e3[3];
  Cross(v, e1, e2);
  Unit(e2);
  Cross(e1, e2, e3);
  Unit(e3);
  for (int j = 0; j < 3; ++j) {
    t[3 * j] = e1[j];
    t[3 * j + 1] = e2[j];
    t[3 * j + 2] = e3[j];
  }
}

void CHLR30(const double* x, const double* y, const double* z, int iel, int iw, int ipsw, int& left) {
  if (ipsw >= 6) WriteFormatted(iw, "/1X,100(\"-\")/\" ENTERING SUBROUTINE CHLR30\"");
  if (ipsw >= 7) WriteChlrInput(x, y, z, iel, iw, ipsw);
  left = 1;
  double a[3] = {x[1] - x[0], y[1] - y[0], z[1] - z[0]}, b[3] = {x[2] - x[0], y[2] - y[0], z[2] - z[0]};
  double c[3] = {x[3] - x[0], y[3] - y[0], z[3] - z[0]}, n[3];
  Cross(a, b, n);
  // This is six times the signed volume. Nodes at the origin and at 1 on X, Y and Z give 1, so
  // LEFT = 0; swapping nodes 2 and 3 gives -1, so LEFT = 1.
  double s = c[0] * n[0] + c[1] * n[1] + c[2] * n[2];
  // A nearly flat tetrahedron has no reliable sign, so LEFT keeps its preset 1. The -2 appears
  // only in the message, as there is no IERR argument.
  if (!(std::fabs(s) >= geo::DetTolerance())) {
    WriteFormatted(iw, "/\" *** ERROR RETURN FROM CHLR30\"/\"     ERROR FLAG = \",I3,\"  SCALAR PRODUCT: \",E10.4",
                   {-2, s});
    WriteChlrInput(x, y, z, iel, iw, ipsw);
    WriteFormatted(iw, "/\" LEAVING SUBROUTINE CHLR30\"");
    return;
  }
  left = s < 0 ? 1 : 0;
  if (ipsw >= 6) WriteFormatted(iw, "/\" LEAVING SUBROUTINE CHLR30\"");
  if (ipsw >= 8) {
    WriteFormatted(iw, "\"     WITH OUTPUT PARAMETERS:\"");
    WriteFormatted(iw, "\"     LEFT     : \",I6/\"     IERR     : \",I6/1X,100(\"-\")", {left, 0});
  }
}

void CHCK30(int& lmatch, double xi, double et, double ze, double epspnd, int ieltyp, int iel, int iw, int ipsw,
            int& ierr) {
  ierr = 0;
  lmatch = 0;
  if (ipsw >= 2) {
    WriteFormatted(iw, "///\" ENTERING CHCK30 FOR ELEMENT NO:\",I6", {iel});
    WriteFormatted(iw, "/5X,\"NORMALIZED COORDINATES: XI=\",1PE12.4,3X,\"ET=\",1PE12.4,3X,\"ZE=\",1PE12.4",
                   {xi, et, ze});
    WriteFormatted(iw, "/5X,\" EPSPND=\",1PE12.4,3X,\"IELTYP=\",I6,3X,\"IEL=\",I6,3X,\" IW=\",I4,3X,\" IPSW=\",I4",
                   {epspnd, ieltyp, iel, iw, ipsw});
  }
  const double e = epspnd;
  // A NaN coordinate fails both comparisons and so does not match.
  auto in = [](double v, double lo, double hi) { return lo <= v && v <= hi; };
  switch (ieltyp) {
    case 31:
    case 33: lmatch = in(xi, -e, 1 + e) && in(et, -e, 1 + e) && in(ze, -e, 1 + e) && xi + et + ze <= 1 + e; break;
    case 25:
    case 26:
    case 30:
    case 32:
    case 34:
    case 59:
      // A range from -1 to 1 is twice as long as one from 0 to 1, so it is widened by 2E instead
      // of E. With EPSPND = 0.01, XI may reach 1.01 here and ZE may reach 1.02.
      lmatch = in(xi, -e, 1 + e) && in(et, -e, 1 + e) && xi + et <= 1 + e && in(ze, -1 - 2 * e, 1 + 2 * e);
      break;
    case 20:
    case 21:
    case 24:
    case 28:
    case 35:
    case 60:
      lmatch = in(xi, -1 - 2 * e, 1 + 2 * e) && in(et, -1 - 2 * e, 1 + 2 * e) && in(ze, -1 - 2 * e, 1 + 2 * e);
      break;
    case 15:
    case 22:
    case 23: lmatch = in(xi, -1 - 2 * e, 1 + 2 * e) && in(et, -2 * e, 2 * e) && in(ze, -2 * e, 2 * e); break;
    default:
      // LMATCH stays 0, so a caller must look at IERR to tell an unknown type from a point
      // outside. The exit trace below is then written whatever IPSW is.
      ierr = -1;
      WriteFormatted(iw, "///\" *** ERROR RETURN FROM CHCK30 ***\"");
      WriteFormatted(iw, "/\"     ERROR FLAG =\",I4", {ierr});
  }
  if (ipsw >= 2 || ierr == -1) {
    WriteFormatted(iw, "/\" LEAVING CHCK30 FOR (SOLID) ELEMENT NO:\",I6,\" OF TYPE:\",I6", {iel, ieltyp});
    WriteFormatted(iw, "/5X,\" LMATCH=\",I6", {lmatch});
  }
}
