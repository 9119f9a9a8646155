// Sorting, table interpolation, intervals and small vector helpers.
#pragma once

#include <string_view>

// Sorts KEY(1..N) ascending (keys 0 or more), moving IND with it; stable.
// KEYW, INDW work arrays of N. IERR 0, or -1 for a negative key (nothing moved).
void KEYSRT(int n, int* key, int* ind, int* keyw, int* indw, int& ierr);
// IDX(1..|N|) = ordering permutation of X: ascending for N > 0 (lowest index
// first among equals), descending for N < 0 (highest index first).
void INDSRT(int n, const float* x, int* idx);
// Linear interpolation of YV at XV in the table X, Y (X increasing). CLOW
// "L" extrapolates below the table, CHIGH "C" holds the end value above it.
// IERR 0 inside, 1 below, 2 above, -1 N < 2, -2 X not increasing.
void TABINT(std::string_view clow, std::string_view chigh, int n, const float* x, const float* y, float xv, float& yv,
            int& ierr);
// Interval of X among the N intervals bounded by XB(1..N+1), kind CTYPE
// "[", "[+", "]" or "+]"; -1 for N < 1, -2 for another kind.
int INTVTS(std::string_view ctype, float x, int n, const float* xb);
// V in degrees ("R2D") or radians ("D2R"); 0 for another text.
float ANGCNV(std::string_view ctext, float v);
// 2 pi / X; |X| when |X| is at most the single-precision spacing.
float PERFRQ(float x);
// X(1), X(1 + INCX), ... (N elements) times A.
void VSCALR(int n, float a, float* x, int incx);
// Y = X over N elements with increments (negative ones from the far end).
void DVCOPY(int n, const double* x, int incx, double* y, int incy);
void VFILL(int n, float value, float* x);
void IVFILL(int n, int ivalue, int* ix);
// Smallest / largest of N elements with stride INC; 0 for N < 1.
float VMINAR(int n, const float* x, int inc);
float VMAXAR(int n, const float* x, int inc);
