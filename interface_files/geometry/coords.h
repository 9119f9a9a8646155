// Global coordinates of points of shell and solid elements given in natural
// coordinates. Shells take the thickness coordinate ZETA in [-1, 1] and the
// nodal thicknesses THK; IERR 0, or negative when the axes cannot be formed.
#pragma once

void XYZ204(double& x, double& y, double& z, const double* xn, const double* yn, const double* zn, double xi,
            double eta, double zeta, const double* thk, int iel, int iw, int ipsw, int& ierr);
void XYZ206(double& x, double& y, double& z, const double* xn, const double* yn, const double* zn, double l1, double l2,
            double zeta, const double* thk, int iel, int iw, int ipsw, int& ierr);
void XYZ208(double& x, double& y, double& z, const double* xn, const double* yn, const double* zn, double xi,
            double eta, double zeta, const double* thk, int iel, int iw, int ipsw, int& ierr);
void XYZ20(double& x, double& y, double& z, const double* xn, const double* yn, const double* zn, double xi, double eta,
           double zeta, int iel, int iw, int ipsw);
void XYZ08(double& x, double& y, double& z, const double* xn, const double* yn, const double* zn, double xi, double eta,
           double zeta, int ielno, int iw, int ipsw);
void XYZ15(double& x, double& y, double& z, const double* xn, const double* yn, const double* zn, double rl1,
           double rl2, double rl3, double zeta, int iel, int iw, int ipsw);
void XYZ10(double& x, double& y, double& z, const double* xn, const double* yn, const double* zn, double rl1,
           double rl2, double rl3, double rl4, int iel, int iw, int ipsw);
// RL3 out: 1 - RL1 - RL2.
void XYZ06(double& x, double& y, double& z, const double* xn, const double* yn, const double* zn, double rl1,
           double rl2, double& rl3, double zeta, int ielno, int iw, int ipsw);
void XYZ04(double& x, double& y, double& z, const double* xn, const double* yn, const double* zn, double rl1,
           double rl2, double rl3, int ielno, int iw, int ipsw);
