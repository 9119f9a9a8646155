// Small single-precision matrix and vector geometry routines. Matrices are
// stored column by column (first index fastest).
#pragma once

#include "runtime/text/ftext.h"

// C(L, N) = A(L, M) B(M, N).
void MXMULT(const float* a, const float* b, float* c, int l, int m, int n);
// AINV(N, N) = inverse of A(N, N); WORK N (N + 2) reals, IPVT N integers.
// IERR 0, -1 (N < 1) or -2 (singular).
void MXINVS(const float* a, int n, float* ainv, float* work, int* ipvt, int& ierr);
// In-place LU decomposition of A(N, N) with row order IPVT (rows not moved).
void MXLUDC(float* a, int* ipvt, int n, int& ierr);
// Solves with MXLUDC's decomposition; the component of row IPVT(k) is
// stored in X(IPVT(k)).
void MXLUSL(const float* a, const int* ipvt, int n, float* x, const float* b, int& ierr);
// S = X . Y over N elements.
void VDOT(const float* x, const float* y, int n, float& s);
// B(M, N) = A(M, N).
void MXCOPY(const float* a, float* b, int m, int n);
void MXCOPD(const double* a, double* b, int m, int n);
// Transposes A(N, N) in place.
void MXTRNS(float* a, int n);
// A(M, N) = 0 with ones on the diagonal.
void MXUNIT(float* a, int m, int n);

// Plane (unit normal, d with n . x = d) through three points; IFLAG 1 found.
void PLANE3(const float* p1, const float* p2, const float* p3, float told, float toln, int& iflag, float* plane);
// Plane through P1 normal to P2 - P1; IFLAG 1 found.
void PLANE2(const float* p1, const float* p2, float told, int& iflag, float* plane);
// Projection Q of P on the plane (N components and d), its distance and side.
void PNTPLN(const float* p, const float* plane, int n, float* q, float& dist, float& iside);
// Foot Q of the perpendicular from P to the line A-B, its distance and the
// line parameter T.
void PNTLIN(const float* p, const float* a, const float* b, int n, float* q, float& dist, float& t);
// Local axes (3 by 4 matrix (R | t), rows of R the unit axes, t = -R P1)
// from three points; IERR 0 or -1.
void AXES3P(const float* p1, const float* p2, const float* p3, float tol, float* t, int& ierr);
// |X - Y| over N components.
float VDIST(int n, const float* x, const float* y);
// C = A x B.
void VCROSS(const float* a, const float* b, float* c);
// Y = X / |X| (a zero vector is copied).
void VNORML(const float* x, int n, float* y);
// Principal values P(3) and rotation R(3, 3) of the plane tensor
// S = (sxx, syy, szz, sxy); P(3) = szz when K3 is not 0.
void PRIN2D(const float* s, float* p, float* r, int k3);

// Version record of the mathematical library module.
void VERSION_12(FText module, FText subtitle, FText version, FText update, FText fifth, FText date);
