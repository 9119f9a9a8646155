// Element families of the geometry library: shape functions and their
// derivatives. Arrays are indexed by node number in the family's node order.
#pragma once

// 6-node triangle at (L1, L2): SHP = N, DNL1 = dN/dL1, DNL2 = dN/dL2 (L3 dependent).
void DS0630(double* dnl1, double* dnl2, double* shp, double l1, double l2);
// 8-node quadrilateral at (XI, ETA) with the node coordinates XIN, ETN in the
// standard order.
void DS0830(double* dnxi, double* dnet, double* shp, double xi, double eta, const double* xin, const double* etn);
// Derivatives of the 20-node hexahedron functions.
void DSHP30(double* dnxi, double* dnet, double* dnze, double xi, double eta, double zeta);
// Derivatives of the 15-node prism functions with respect to L1, L2 (L3
// dependent, taken from the argument) and zeta.
void DSHR30(double* dnl1, double* dnl2, double* dnze, double l1, double l2, double l3, double zeta);
// Derivatives of the 6-node prism functions, DN(6, 3) column by column.
void TPDE30(double* dn, double al1, double al2, double zet, int id, int iwr, int ipsw);
// Derivatives of the 10-node tetrahedron functions with respect to L1, L2,
// L3 (L4 dependent, taken from the argument).
void DT1030(double* dn1, double* dn2, double* dn3, double l1, double l2, double l3, double l4);

namespace geo {
// Standard node coordinates of the 8-node quadrilateral.
extern const double kQuad8Xi[8];
extern const double kQuad8Eta[8];

// Shape functions N of each family.
void ShapeQuad4(double xi, double eta, double* n);
void ShapeQuad8(double xi, double eta, double* n);
void ShapeTri6(double l1, double l2, double* n);
void ShapeHex8(double xi, double eta, double zeta, double* n);
void ShapeHex20(double xi, double eta, double zeta, double* n);
void ShapePrism6(double l1, double l2, double l3, double zeta, double* n);
void ShapePrism15(double l1, double l2, double l3, double zeta, double* n);
void ShapeTet4(double l1, double l2, double l3, double l4, double* n);
void ShapeTet10(double l1, double l2, double l3, double l4, double* n);

// Natural coordinates of the nodes of the 8-node hexahedron and the
// 20-node hexahedron.
extern const double kHex8Nodes[8][3];
extern const double kHex20Nodes[20][3];
}  // namespace geo
