// Inverse mapping of global points for elements with a linear mapping.
// IERR 0; -2 flat or degenerate element; -1 inconsistent orientation or a
// negative thickness or section height. Outputs are not set on error.
#pragma once

// Volume coordinates of (XGP, YGP, ZGP) in the 4-node tetrahedron.
void XHZ04(double& rl1, double& rl2, double& rl3, double& rl4, const double* xn, const double* yn, const double* zn,
           double xgp, double ygp, double zgp, int iel, int iw, int ipsw, int& ierr);
// Area coordinates and thickness coordinate in the flat triangle of
// thickness THK.
void XHZ03(double& rl1, double& rl2, double& rl3, double& ze, const double* x, const double* y, const double* z,
           double thk, double xgp, double ygp, double zgp, int iel, int iw, int ipsw, int& ierr);
// Natural coordinates in the line element from node 1 to node 2 with
// reference point 3 and section heights H1 and H2.
void XHZ02(double& xi, double& et, double& ze, const double* x, const double* y, const double* z, double h1, double h2,
           double xgp, double ygp, double zgp, int iel, int iw, int ipsw, int& ierr);
