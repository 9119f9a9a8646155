// The superelement transformation of the results interface file and the
// matrix product that applies it.
//
// The matrix T as read takes a point of the top level system to the current
// superelement; its inverse takes a point of the superelement to the top
// level. Both act on a point extended by 1.0 to four components.
#pragma once

// TMAT = T (4 x 4, by columns; entries below 1e-10 in magnitude cleared) of
// the RSUPTRAN record with reference 1 and TINV its inverse (inverted in
// single precision). Both are the identity when the file has no RSUPTRAN
// record. IERR 0; the read status (or -1 for a record too short to hold a
// matrix) with both the identity; the inversion status (-1, -2, after a
// report) with TINV not an inverse.
void SFCTRN(double* tmat, double* tinv, int& ierr);

// C(N, M) = A(N, K) B(K, M), all by columns, summed in double precision.
// K below 1 gives zeros; N or M below 1 leaves C as it is.
void SFMMUL(const double* a, const double* b, double* c, int n, int k, int m);
