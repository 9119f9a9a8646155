/*
 * Maps a point given in natural coordinates to global X, Y, Z by weighting the nodal coordinates
 * with shape functions. The solid routines go straight from the shape functions to Sum. The shell
 * routines also shift along a normal by a share of the thickness: XYZ204 uses one normal from
 * DIRC30 for the whole element, while CurvedShell asks RCOS30 for one at each node. Traces start
 * at IPSW 3 and come in two layouts, EntryA with ExitA and EntryB with ExitB. Only the shell
 * routines report failure, through IERR.
 */
#include "interface_files/geometry/coords.h"

#include <string>

#include "interface_files/geometry/axes.h"
#include "interface_files/geometry/geo_output.h"
#include "interface_files/geometry/geocon.h"
#include "interface_files/geometry/shape.h"

namespace {

using geo::Item;
using geo::WriteFormatted;

// The outputs are cleared first and then used as accumulators, so they must not overlap the nodal
// arrays or the weights.
void Sum(double& x, double& y, double& z, const double* n, int nn, const double* xn, const double* yn,
         const double* zn) {
  x = y = z = 0.0;
  for (int i = 0; i < nn; ++i) {
    x += n[i] * xn[i];
    y += n[i] * yn[i];
    z += n[i] * zn[i];
  }
}

// Entry trace of the shells and of XYZ20, XYZ15, XYZ10.
void EntryA(const std::string& name, const double* xn, const double* yn, const double* zn, int nn, int iel, int iw,
            int ipsw, const std::string& coord_format, const std::vector<Item>& coords) {
  // NAME is pasted between quotes inside the format, so it must not contain a quote character
  // itself.
  WriteFormatted(iw, "///\" ENTERING " + name + " FOR ELEMENT NO:\",I4", {iel});
  WriteFormatted(iw, "/5X,\"NODAL POINT COORDINATES:\"/\"            NODE\",\"         XG         YG         ZG    \"");
  for (int i = 0; i < nn; ++i) WriteFormatted(iw, "8X,I5,10X,1PE10.3,2(1X,1PE10.3)", {i + 1, xn[i], yn[i], zn[i]});
  WriteFormatted(iw, coord_format, coords);
  WriteFormatted(iw, "/5X,\"IEL=\",I4,3X,\"IW=\",I4,3X,\"IPSW=\",I4", {iel, iw, ipsw});
}

void ExitA(const std::string& name, double x, double y, double z, int iel, int iw) {
  WriteFormatted(iw, "/5X,\"THE GLOBAL COORDINATES IN THE POINT:  X=\",1PE10.3,3X,\"Y=\",1PE10.3,3X,\"Z=\",1PE10.3",
                 {x, y, z});
  WriteFormatted(iw, "/\" LEAVING " + name + " FOR ELEMENT NO:\",I4", {iel});
}

// Consumes three reals, so the list passed with it must hold exactly the three natural
// coordinates.
const char* kNormCoords = "/5X,\"NORMALIZED COORDINATES: XI=\",1PE12.4,3X,\"ET=\",1PE12.4,3X,\"ZE=\",1PE12.4";

// Entry and exit trace of XYZ08, XYZ06, XYZ04.
void EntryB(const std::string& name, const double* xn, const double* yn, const double* zn, int nn, int ielno, int iw,
            int ipsw, const std::string& coord_format, const std::vector<Item>& coords) {
  WriteFormatted(iw, "/1X,100(\"-\")/\" ENTERING SUBROUTINE " + name + "\"");
  WriteFormatted(iw, "\"     WITH INPUT PARAMETERS:\"");
  WriteFormatted(iw, coord_format, coords);
  std::vector<Item> items;
  // The format prints one row per direction, so the list holds all X values, then all Y, then all
  // Z. For 8 nodes that is 24 reals, followed by the three integers.
  for (const double* v : {xn, yn, zn})
    for (int i = 0; i < nn; ++i) items.emplace_back(v[i]);
  items.insert(items.end(), {ielno, iw, ipsw});
  // The node count becomes the repeat factor of each row, for example 8(E10.4,4X).
  std::string n = std::to_string(nn);
  WriteFormatted(iw,
                 "/\"     X-COORD     : \"," + n + "(E10.4,4X)/\"     Y-COORD     : \"," + n +
                     "(E10.4,4X)/\"     Z-COORD     : \"," + n +
                     "(E10.4,4X)/\"     IELNO       : \",I5/\"     IW          : \",I5/\"     IPSW        : \",I5",
                 items);
}

void ExitB(const std::string& name, double x, double y, double z, int iw) {
  WriteFormatted(iw, "/\" LEAVING SUBROUTINE " + name + "\"");
  WriteFormatted(iw, "\"     WITH OUTPUT PARAMETERS:\"/\"     COORDINATES OF THE POINT : \"");
  WriteFormatted(iw, "\"     XGP= \",1PE10.3,\" YGP= \",1PE10.3,\" ZGP= \",1PE10.3", {x, y, z});
}

// Curved shells: nodal normals from RCOS30 at each node's own coordinates.
void CurvedShell(const std::string& name, int nnd, double& x, double& y, double& z, const double* xn, const double* yn,
                 const double* zn, double r1, double r2, double zeta, const double* thk, int iel, int iw, int ipsw,
                 int& ierr) {
  // Area coordinates of the six nodes: corners first, then the midpoints of sides 1-2, 2-3 and
  // 3-1. Node 4 is at (0.5, 0.5), and node 3 is at (0, 0) because its own coordinate is the one
  // left out.
  static const double kTri6L1[6] = {1, 0, 0, 0.5, 0, 0.5}, kTri6L2[6] = {0, 1, 0, 0.5, 0.5, 0};
  if (ipsw >= 3) {
    const std::string fmt =
        nnd == 6 ? "/5X,\"AREA/NORM. COORDINATES: L1=\",1PE12.4,3X,\"L2=\",1PE12.4,3X,\"ZE=\",1PE12.4" : kNormCoords;
    EntryA(name, xn, yn, zn, nnd, iel, iw, ipsw, fmt, {r1, r2, zeta});
  }
  // TCOS is cleared because RCOS30 sets one node per call but traces the whole matrix, including
  // nodes not reached yet.
  double n[8], d1[8], d2[8], s[8], tcos[8 * 9] = {};
  // These weights belong to the requested point and are computed once. The derivatives inside the
  // loop belong to the nodes, where the normals are needed.
  if (nnd == 6)
    geo::ShapeTri6(r1, r2, n);
  else
    geo::ShapeQuad8(r1, r2, n);
  x = y = z = 0.0;
  ierr = 0;
  for (int j = 0; j < nnd; ++j) {
    if (nnd == 6)
      DS0630(d1, d2, s, kTri6L1[j], kTri6L2[j]);
    else
      DS0830(d1, d2, s, geo::kQuad8Xi[j], geo::kQuad8Eta[j], geo::kQuad8Xi, geo::kQuad8Eta);
    // ISW = 0 puts the first axis along the first tangent, so LNCS30 and the constant table are
    // not involved. Each call sets IERR anew, so the loop has to stop at the first failure or a
    // later node would clear it.
    RCOS30(xn, yn, zn, d1, d2, s, tcos, iel, j + 1, nnd, 0, iw, ipsw, ierr);
    if (ierr < 0) {
      WriteFormatted(iw, "/\" *** ERROR RETURN FROM " + name + "\"/\"     ERROR FLAG =\",I5", {ierr});
      // X, Y and Z then hold the partial sum of the nodes before this one, and the exit trace
      // prints that sum.
      break;
    }
    // Picks the third axis, the normal, at node J; its X, Y and Z components lie NND * 3 entries
    // apart.
    const double v[3] = {tcos[j + nnd * 2], tcos[j + nnd * 2 + nnd * 3], tcos[j + nnd * 2 + nnd * 6]};
    // ZETA = 1 and ZETA = -1 reach the two faces, half a thickness from the middle surface. A
    // nodal thickness of 0.2 gives offsets of 0.1 and -0.1.
    double h = zeta / 2.0 * thk[j];
    x += n[j] * (xn[j] + h * v[0]);
    y += n[j] * (yn[j] + h * v[1]);
    z += n[j] * (zn[j] + h * v[2]);
  }
  if (ipsw >= 3 || ierr < 0) ExitA(name, x, y, z, iel, iw);
}

}  // namespace

void XYZ204(double& x, double& y, double& z, const double* xn, const double* yn, const double* zn, double xi,
            double eta, double zeta, const double* thk, int iel, int iw, int ipsw, int& ierr) {
  if (ipsw >= 3) EntryA("XYZ204", xn, yn, zn, 4, iel, iw, ipsw, kNormCoords, {xi, eta, zeta});
  double n[4], t[9];
  geo::ShapeQuad4(xi, eta, n);
  // Only nodes 1, 2 and 3 define the normal; node 4 affects the position but not the direction of
  // the offset.
  DIRC30(t, xn, yn, zn, iw, ierr);
  if (ierr < 0) {
    // X, Y and Z are not assigned on this path, so the exit trace shows the values the caller
    // passed in.
    WriteFormatted(iw, "/\" *** ERROR RETURN FROM XYZ204\"/\"     ERROR FLAG =\",I5", {ierr});
  } else {
    double xs, ys, zs, th = 0.0;
    Sum(xs, ys, zs, n, 4, xn, yn, zn);
    // The thickness is interpolated first and applied once, as there is a single normal.
    // Thicknesses 0.1, 0.1, 0.3 and 0.3 with equal weights of 0.25 give 0.2, so ZETA = 1 moves the
    // point by 0.1.
    for (int i = 0; i < 4; ++i) th += n[i] * thk[i];
    double h = zeta / 2.0 * th;
    // Elements 2, 5 and 8 are the third row of the column-ordered T, which is the local Z axis.
    x = xs + h * t[2];
    y = ys + h * t[5];
    z = zs + h * t[8];
  }
  if (ipsw >= 3 || ierr < 0) ExitA("XYZ204", x, y, z, iel, iw);
}

void XYZ206(double& x, double& y, double& z, const double* xn, const double* yn, const double* zn, double l1, double l2,
            double zeta, const double* thk, int iel, int iw, int ipsw, int& ierr) {
  CurvedShell("XYZ206", 6, x, y, z, xn, yn, zn, l1, l2, zeta, thk, iel, iw, ipsw, ierr);
}

void XYZ208(double& x, double& y, double& z, const double* xn, const double* yn, const double* zn, double xi,
            double eta, double zeta, const double* thk, int iel, int iw, int ipsw, int& ierr) {
  CurvedShell("XYZ208", 8, x, y, z, xn, yn, zn, xi, eta, zeta, thk, iel, iw, ipsw, ierr);
}

void XYZ20(double& x, double& y, double& z, const double* xn, const double* yn, const double* zn, double xi, double eta,
           double zeta, int iel, int iw, int ipsw) {
  if (ipsw >= 3) EntryA("XYZ20", xn, yn, zn, 20, iel, iw, ipsw, kNormCoords, {xi, eta, zeta});
  double n[20];
  geo::ShapeHex20(xi, eta, zeta, n);
  Sum(x, y, z, n, 20, xn, yn, zn);
  if (ipsw >= 3) ExitA("XYZ20", x, y, z, iel, iw);
}

void XYZ15(double& x, double& y, double& z, const double* xn, const double* yn, const double* zn, double rl1,
           double rl2, double rl3, double zeta, int iel, int iw, int ipsw) {
  if (ipsw >= 3) {
    EntryA("XYZ15", xn, yn, zn, 15, iel, iw, ipsw,
           "/5X,\"TRIANGULAR AREA COORDINATES: RL1=\",1PE10.3,3X,\"RL2=\",1PE10.3,3X,\"RL3=\",1PE10.3"
           "/5X,\"ZETA COORDINATE: ZE=\",1PE10.3",
           {rl1, rl2, rl3, zeta});
  }
  double n[15];
  // The three area coordinates are passed on as given; unlike XYZ06, nothing here derives the
  // third from the other two.
  geo::ShapePrism15(rl1, rl2, rl3, zeta, n);
  Sum(x, y, z, n, 15, xn, yn, zn);
  if (ipsw >= 3) ExitA("XYZ15", x, y, z, iel, iw);
}

void XYZ10(double& x, double& y, double& z, const double* xn, const double* yn, const double* zn, double rl1,
           double rl2, double rl3, double rl4, int iel, int iw, int ipsw) {
  if (ipsw >= 3) {
    EntryA("XYZ10", xn, yn, zn, 10, iel, iw, ipsw,
           "/5X,\"TRIANGULAR VOLUME COORDINATES: RL1=\",1PE10.3,\", RL2=\",1PE10.3/36X,\"RL3=\",1PE10.3,"
           "\", RL4=\",1PE10.3",
           {rl1, rl2, rl3, rl4});
  }
  double n[10];
  // All four volume coordinates come from the caller, whereas XYZ04 works out the fourth itself.
  geo::ShapeTet10(rl1, rl2, rl3, rl4, n);
  Sum(x, y, z, n, 10, xn, yn, zn);
  if (ipsw >= 3) ExitA("XYZ10", x, y, z, iel, iw);
}

void XYZ08(double& x, double& y, double& z, const double* xn, const double* yn, const double* zn, double xi, double eta,
           double zeta, int ielno, int iw, int ipsw) {
  if (ipsw >= 3)
    EntryB("XYZ08", xn, yn, zn, 8, ielno, iw, ipsw, "\"     XI= \",1PE10.3,\" ET= \",1PE10.3,\" ZE= \",1PE10.3",
           {xi, eta, zeta});
  double n[8];
  geo::ShapeHex8(xi, eta, zeta, n);
  Sum(x, y, z, n, 8, xn, yn, zn);
  if (ipsw >= 3) ExitB("XYZ08", x, y, z, iw);
}

void XYZ06(double& x, double& y, double& z, const double* xn, const double* yn, const double* zn, double rl1,
           double rl2, double& rl3, double zeta, int ielno, int iw, int ipsw) {
  // Set before the shape functions use it, and handed back to the caller; whatever RL3 held on
  // entry is lost. RL1 = 0.2 and RL2 = 0.3 give 0.5.
  rl3 = 1.0 - rl1 - rl2;
  if (ipsw >= 3)
    EntryB("XYZ06", xn, yn, zn, 6, ielno, iw, ipsw, "\"     RL1= \",1PE10.3,\" RL2= \",1PE10.3,\" ZE= \",1PE10.3",
           {rl1, rl2, zeta});
  double n[6];
  geo::ShapePrism6(rl1, rl2, rl3, zeta, n);
  Sum(x, y, z, n, 6, xn, yn, zn);
  if (ipsw >= 3) ExitB("XYZ06", x, y, z, iw);
}

void XYZ04(double& x, double& y, double& z, const double* xn, const double* yn, const double* zn, double rl1,
           double rl2, double rl3, int ielno, int iw, int ipsw) {
  if (ipsw >= 3)
    EntryB("XYZ04", xn, yn, zn, 4, ielno, iw, ipsw, "\"     RL1= \",1PE10.3,\" RL2= \",1PE10.3,\" RL3= \",1PE10.3",
           {rl1, rl2, rl3});
  double n[4];
  // The fourth coordinate makes the sum 1: three values of 0.2 leave 0.4. A point outside the
  // element can make it negative, and this is not checked.
  geo::ShapeTet4(rl1, rl2, rl3, 1.0 - rl1 - rl2 - rl3, n);
  Sum(x, y, z, n, 4, xn, yn, zn);
  if (ipsw >= 3) ExitB("XYZ04", x, y, z, iw);
}
