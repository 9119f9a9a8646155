// Jacobian matrices of solid and shell elements. AJ(3,3) and AJI(3,3) are
// stored column by column; AJ(k,l) = d x_l / d r_k.
#pragma once

// General solid with MEK nodes from the derivatives with respect to r1, r2,
// r3. DETJ = |det| on success; IERR -1 when the determinant is numerically 0.
void JACI31(double* aj, double* aji, double& detj, const double* dnxi, const double* dnet, const double* dnze,
            const double* x, const double* y, const double* z, int iel, int mek, int iw, int ipsw, int& ierr);
// 8-node hexahedron from its node coordinates; DETJ signed; with IOPT > 0
// the inverse (zero when the determinant is not positive).
void DSHQ30(double* aji, const double* x, const double* y, const double* z, double xi, double eta, double zeta,
            double& detj, int iopt);
// 6-node prism from TPDE30's DN(6,3); DETJ signed; IERR -1 when below the
// tolerance (negative or too small); AJI only with IOPT > 0.
void TPJA30(const double* x, const double* y, const double* z, const double* dn, int iopt, double& detj, double* aji,
            int id, int iwr, int ipsw, int& ierr);
// Curved shell with NND nodes at (r1, r2) and thickness coordinate ZETA.
// DETJ = |det| on success; IERR -3 when the determinant is numerically 0.
void JACO30(double* aj, double* aji, double& detj, const double* dn1, const double* dn2, const double* shp,
            const double* x, const double* y, const double* z, const double* thk, const double* tcos, double zeta,
            int iel, int nnd, int iw, int ipsw, int& ierr);

namespace geo {
// Determinant of AJ(3,3) and AJI = AJ inverse by cofactors over DET.
double Det3(const double* aj);
void Inverse3(const double* aj, double det, double* aji);
}  // namespace geo
