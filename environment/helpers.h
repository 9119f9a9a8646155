// Numeric and text helpers shared by the environment library, the fatigue
// application and the response statistics: numbers in generated names,
// labels, natural order of names, tolerant search, equidistant axes, index
// sorts, grouping, transfer of tables onto a frequency grid and spectral
// moments. No state, no database. Reals are single precision unless said.
#pragma once

#include <string_view>

#include "runtime/text/ftext.h"

// The whole number in TEXT from its fifth character on (also returned).
// STATUS 0, or -1 when those characters are no whole number.
int EFTXIN(std::string_view text, int& value, int& status);

// LABEL = a four-character prefix and NUMBER right-adjusted in columns 5
// to 8: KIND 0 keeps the label's first four characters, 4 "INRC", 5
// "INRS", 6 "ISTR"; any other kind leaves the label. A number outside
// 1..9999 gives "****" and STATUS -1.
void EFNLAB(int kind, int number, FText label, int& status);

// Sorts N names of LEN characters (one after the other in NAMES) in
// natural order: names ending in a number order by its value after the
// same prefix ("SP1", "SP2", "SP10", "SPA"). Every name keeps its text.
void EFNAMC(int n, char* names, int len);

// Position (from 1) of the first element with |VALUE - X(i)| <= TOL; -1
// when none does or N <= 0.
int EFFTOL(float value, const float* x, int n, float tol);

// X(i) = FIRST + (LAST - FIRST) * ((i - 1) / (N - 1)), i = 1..N; N = 1
// gives FIRST. The last value comes first.
void EFLINS(float last, float first, float* x, int n);

// Index sorts by the exchange rule: for i < j, elements i and j change
// places when X(j) < X(i) (OPTION 1, ascending) or X(i) <= X(j) (any other
// option, descending); the companion arrays and INDEX (set to 1..N first)
// move with the key.
void EFISRT(int option, int n, float* x, int* index);
void EFISR3(int option, int n, float* x, int* c, int* index);
void EFISRK(int option, int n, float* x, float* y, int* c, int* index);
// As EFISRK, then within every group of consecutive near-equal X
// (|difference| <= TOL; strictly below TOL for the last element) the
// entries of Y are sorted by the same rule, carrying C and INDEX.
void EFGRPV(int option, float tol, int n, float* x, float* y, int* c, int* index);

// Transfer of a table of M points (X ascending, Y) onto N ascending,
// equidistant abscissas G: OUT(j) is the linear interpolation of Y at
// G(j) inside the table (at G(1) too when the table begins at or below
// it), Y(1) at the node just below a table that begins inside the grid, 0
// beyond the table. EFINT4 multiplies by S(j); EFINT2 squares the
// interpolated value and multiplies by S(j).
void EFINT1(int m, const float* x, const double* y, int n, const float* g, double* out);
void EFINT3(int m, int n, const float* x, const float* y, const float* g, float* out);
void EFINT4(int m, const float* x, const float* y, int n, const float* g, const float* s, float* out);
void EFINT2(int m, const float* x, const float* y, int n, const float* g, const float* s, float* out);

// Trapezoidal spectral moments of N ordinates S over the steps of W, with
// V raised to the powers 1, 2 and 4 (single precision); HS = 4 sqrt(M0), TZ
// = 2 pi sqrt(M0 / M2), EPS = sqrt(1 - M2^2 / (M0 M4)) as env::Significant,
// env::UpcrossingPeriod and env::Bandwidth form them.
void EFSMOM(int n, const float* w, const float* v, const float* s, float& m0, float& m1, float& m2, float& m4,
            float& hs, float& tz, float& eps);

namespace env {

// The values derived from spectral moments, in double precision: no
// product or quotient of single-precision moments overflows on the way, so
// a value that a single holds is had whole.
// 4 sqrt(M0); 0 when M0 < 0.
double Significant(double m0);
// 2 pi sqrt(M0 / M2); 0 when M2 is 0 or the ratio is negative.
double UpcrossingPeriod(double m0, double m2);
// sqrt(1 - MB^2 / (MA MC)): the bandwidth of m0, m2, m4 (or of m0, m1, m2
// in closed form); 0 when MA MC is 0 or the radicand is negative.
double Bandwidth(double ma, double mb, double mc);

}  // namespace env
