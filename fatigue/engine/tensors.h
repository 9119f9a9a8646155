// Tensor and geometry helpers of the fatigue engine: principal stresses and
// directions, the rotation of a symmetric stress tensor, direction-cosine
// matrices of stress points, a double-precision inverse by LU decomposition
// and the projection of a point onto a shell surface.
//
// Matrices are stored by columns. A symmetric tensor is six values in the
// order xx, yy, zz, xy, zx (= xz), yz. Principal direction k of a set of
// nine direction cosines D is (D[k-1], D[k+2], D[k+5]).
#pragma once

// Principal stresses P (largest first, algebraically) of the tensor T and
// their unit directions D. A zero tensor gives three zeros.
void SFPRST(const double* t, double* p, double* d);
namespace sf {
// The principal values of SFPRST without directions: P the roots of the
// tensor scaled by its largest component (returned), U the scaled tensor.
double PrincipalValues(const double* t, double* p, double* u);
}  // namespace sf

// Unit eigenvectors of the symmetric 3 x 3 matrix A for its eigenvalues E
// (largest first); row k of V (V[k-1], V[k+2], V[k+5]) belongs to E[k-1].
// The vectors of E1 and E2 are solved (E3 instead of E2 when E1 and E2
// differ by less than 1e-8); the third is their cross product.
void SFEIGV(const double* a, const double* e, double* v);
inline void SFPRDI(const double* a, const double* e, double* v) { SFEIGV(a, e, v); }

// TOUT = R' S R of the tensor TIN (means of the off-diagonal pairs);
// results below 1e-10 of the largest become 0 (all 0 when that is below
// 1e-10).
void SFTROT(const float* tin, const float* r, float* tout);
inline void SFTRST(const float* tin, const float* r, float* tout) { SFTROT(tin, r, tout); }

// The 3 x 3 matrix of the nine words TABLE(9 (N - 1) + IOFF ...), taken as
// the columns of R, returned as R' (the inverse rotation). IDENT 1 when R
// is the identity (its off-diagonal entries are then cleared), else 0.
// Entries below 1e-10 become 0.
void SFDCIN(int n, int ioff, int unused, const float* table, float* rinv, int& ident);
// Point matrix of stress point U from the nine words Q + 9 (U - 1) of a
// stress-point definition record (a matrix given row by row).
inline void SFPTRM(int u, int q, int unused, const float* record, float* matrix, int& unit) {
  SFDCIN(u, q, unused, record, matrix, unit);
}

// AINV = A^-1 (N x N, double) through SFDLUD and SFDLUS; WORK holds N (N +
// 1) doubles, IPVT N integers. STATUS 0, -1 N below 1, -2 singular.
void SFDINV(const double* a, int n, double* ainv, double* work, int* ipvt, int& status);
inline void SFMINV(const double* a, int n, double* ainv, double* work, int* ipvt, int& status) {
  SFDINV(a, n, ainv, work, ipvt, status);
}
// LU decomposition of A (N x N) in place with partial pivoting recorded in
// IPVT (rows are not moved). STATUS 0, -1 N below 1, -2 a zero pivot.
void SFDLUD(double* a, int* ipvt, int n, int& status);
// Solves LU X = B with the factors of SFDLUD. STATUS 0, -1, -2 as there.
void SFDLUS(const double* lu, const int* ipvt, int n, double* x, const double* b, int& status);

// The point (PX, PY, PZ) moved along the normal of the triangle of the
// corner nodes (X, Y, Z) to the plane at -T/2 (ISURF 1) or +T/2 (ISURF 2)
// from it; another ISURF projects nothing. STATUS 1 with a message when
// the corners span no triangle (RESULT untouched); not written otherwise.
void SFLOC3(int iel, int isurf, const double* x, const double* y, const double* z, double t, double px, double py,
            double pz, double* result, int& status);
// Frame of the edges A and B: rows x, y, z with z = a x b, y = z x a.
void SFTFRM(const float* a, const float* b, float* frame, int& status);
