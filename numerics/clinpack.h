// Square linear systems with single-precision complex coefficients: LU
// factorisation with partial pivoting, condition estimate and solution,
// with the level-1 vector helpers they use. Matrices are stored column by
// column with leading dimension LDA; indexes in IPVT count from 1.
#pragma once

#include <complex>

using Complex = std::complex<float>;

// Factors A in place and estimates its reciprocal condition in the 1-norm
// (0 when a pivot is exactly 0). Z (N) is work space.
void CLUFCO(Complex* a, int lda, int n, int* ipvt, float& rcond, Complex* z);
// Factors A in place; INFO 0, or K when U(K,K) is exactly 0.
void CLUFAC(Complex* a, int lda, int n, int* ipvt, int& info);
// Solves A x = b (JOB 0) or ctrans(A) x = b (other JOB) with the factors.
void CLUSOL(const Complex* a, int lda, int n, const int* ipvt, Complex* b, int job);

// Sum of |re| + |im| over N elements with stride INCX.
float CSUMAB(int n, const Complex* cx, int incx);
// Index (from 1) of the first element of largest |re| + |im|.
int ICMAXA(int n, const Complex* cx, int incx);
// CX = SA CX (real SA).
void CSCALR(int n, float sa, Complex* cx, int incx);
// CX = CA CX (complex CA).
void CSCALC(int n, Complex ca, Complex* cx, int incx);
// Sum of conjugate(CX(i)) CY(i).
Complex CDOTCJ(int n, const Complex* cx, int incx, const Complex* cy, int incy);
// CY = CY + CA CX.
void CAXPYC(int n, Complex ca, const Complex* cx, int incx, Complex* cy, int incy);

namespace num {
// Zero-pivot index of the calling thread's last CLUFCO factorisation (0
// when none).
int ComplexLastInfo();
}  // namespace num
