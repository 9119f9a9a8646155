// Natural coordinates of a point in an element by Newton iteration on the
// element's mapping (solids XHZ330, shells XHZ230), in closed form for the
// 4-node tetrahedron and the flat triangle, and the reverse: the global
// point of natural coordinates of an element of the model (SFHXYZ).
//
// Natural coordinates: (xi, eta, zeta) for hexahedra and quadrilaterals;
// (L1, L2, zeta) with L3 = 1 - L1 - L2 for prisms and triangles; (L1, L2,
// L3) with L4 for tetrahedra. Node arrays hold up to 27 nodes.
#pragma once

#include <string_view>

// Natural coordinates (XI, ETA, ZETA) of TARGET in the solid element ITYPE
// (nodes X, Y, Z): P the point on the element (the clamped point when
// TARGET lies outside, moved onto surface ISURF when it is 1 to 6 (prism
// codes 1-5, 41-53, 412-523)); ISURF -2 skips the acceptance test. SECOND
// the free iteration's coordinates; CLAMP set when they had to be clamped;
// SOLVER 1 at the iteration limit; STATUS 0, -2 a negative determinant, a
// geometry status, or -50 at the iteration limit. With the key "Id-aux"
// the iteration starts from the incoming P.
void XHZ330(double& xi, double& eta, double& zeta, double* p, int isurf, const double* x, const double* y,
            const double* z, const double* target, double eps, double tol, std::string_view key, int itype, int iel,
            int nnod, int iw, int ipsw, double* second, int& clamp, int& solver, int& status);
// The same for the shells, with nodal thicknesses THK (surfaces 1 bottom,
// 2 top).
void XHZ230(double& xi, double& eta, double& zeta, double* p, int isurf, const double* x, const double* y,
            const double* z, const double* thk, const double* target, double eps, double tol, std::string_view key,
            int itype, int iel, int nnod, int iw, int ipsw, int& solver, double* second, int& clamp, int& status);

// The flat triangle FTRS25 of nodal thicknesses THK (the first node's
// used): IDIR 0 gives (L1, L2, L3, ZETA) of (PX, PY, PZ); otherwise the
// point of them. STATUS 0, -1 a negative, -2 a vanishing determinant.
void SFTRI3(double& l1, double& l2, double& l3, double& zeta, const double* x, const double* y, const double* z,
            const double* thk, double& px, double& py, double& pz, int iel, int idir, int iw, int ipsw, int& status);

// The global point XYZ of the natural coordinates XI (4) in internal element
// IEL (nodes moved by their eccentricities for shells). STATUS 0, or 1
// after a report.
void SFHXYZ(int iel, const double* xi, double* xyz, int& status);

namespace sf {
// The geometry of an element for the mapping: type, class, external
// number, node coordinates and, for shells, nodal thicknesses and
// eccentricities (the nodes moved by them; layered shells take both from
// their layers). STATUS 0; otherwise FAILED names the reader and LINE1,
// LINE2 the report's lines (none when a node could not be read); MISSING
// when the element record itself is not there.
struct ElementGeometry {
  int type = 0, eclass = 0, external = 0, nnod = 0;
  double x[27] = {}, y[27] = {}, z[27] = {}, thk[27] = {};
  double raw_x[27] = {}, raw_y[27] = {}, raw_z[27] = {};  // before the move
  int status = 0;
  bool missing = false;
  std::string_view failed, line1, line2;
};
// ISUP the superelement index named in the reports of the layers.
ElementGeometry ReadElementGeometry(int iel, int isup = 0);
// The global point of natural coordinates XI in the element of geometry G
// (0 for a type that has no mapping). STATUS 0 or the mapping's status.
void MapNatural(const ElementGeometry& g, const double* xi, double* xyz, int& status);
void ResetNaturalForTests();
}  // namespace sf
