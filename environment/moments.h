// Statistics from spectra: the gamma function and the upper incomplete
// gamma function with status codes, the spectral moments of a response
// whose wave spectrum is the general gamma spectrum and whose squared
// transfer function is tabulated (in closed form through integrals of the
// density per frequency interval), and the parametric long-term wave model with visual periods.
#pragma once

// G = Gamma(X). IERR 0; 1 when X < 1e-38, 2 when X > 34 (G unchanged).
void EFDGAM(double x, double& g, int& ierr);
// G = Gamma(A, X), the integral from X to infinity of t^(A-1) e^-t. IERR 0;
// 1 A <= 0, 2 X <= 0, 3 beyond the exponent range (G 0), 6 or 7 when the
// gamma function of A failed with 1 or 2 (G unchanged).
void EFGAMI(double a, double x, double& g, int& ierr);

namespace env {
// The most frequencies of a transfer function that EFSMDR takes.
inline constexpr int kGammaFrequencies = 60;
}  // namespace env

// M(1..3) = m0, m1, m2 of the response with the squared transfer function
// R(1..N) at the increasing frequencies W under the general gamma spectrum
// (HS, TZ, L, NG): linear between the points and from 0 at frequency 0,
// decaying as omega^-NG beyond the last. IERR 0; -1 (M zero, three report
// lines) for more than env::kGammaFrequencies points; N <= 0 gives zero
// moments.
void EFSMDR(int n, const float* w, const float* r, float hs, float tz, float l, float ng, float* m, int& ierr);

// The tables of the moments for the moment orders 0 to MOMT and
// interpolation order NPOL over the frequencies X(0..N) under the density
// w^-L exp(-B w^-NG): GT(6, 2) the tail's integrals (env::TailMoment, the
// first column 0), GN(6, N) each interval's (env::IntervalMoments),
// column-major, first dimension 6. Arguments beyond the limits (60
// frequencies, order 2, interpolation 3) are fatal.
void GAMMAF(int momt, int n, int npol, double l, double ng, const double* x, double b, double* gt, double* gn);
// The coefficients C(2, N + 1) (column-major: c0, c1 of each interval) of
// the piecewise-linear transfer function through X(0..N), Y(0..N) with its
// tail (interval N + 1, c1 the value at X(N) of the decay (w/X(N))^-NG).
void INTP(int npol, int n, const double* x, const double* y, double* c);
// RES = the moment of order K from the coefficients and the tables of
// GAMMAF; A the constant of the gamma spectrum.
void SPCLL(double& res, int k, int momt, int npol, int n, double a, const double* c, const double* gt,
           const double* gn);

namespace env {

// The integrals of the gamma-form density w^-L exp(-B w^-N) (L, N, B
// positive) times powers of w, formed once per spectrum as the tables of
// its closed-form moments: each directly, through num::LogGammaIntegral in
// u = B w^-N, never as a difference of gamma values that cancel.
// OUT(j, k) = OUT[j + LD (k - 1)] = the integral over [W(k-1), W(k)] of
// w^(j-L) exp(-B w^-N) dw, j = 0..J, k = 1..F, W(0) taken as 0. Infinite
// where it exceeds the doubles.
void IntervalMoments(int j, int f, double l, double n, const double* w, double b, double* out, int ld);
// The integral over [W, infinity) of w^(J-L) (w/W)^(-S N) exp(-B w^-N) dw:
// the tail beyond the last frequency W of a transfer function part that
// decays as (w/W)^(-S N). Infinite where it diverges (L + S N <= J + 1).
double TailMoment(int j, int s, double l, double n, double w, double b);

}  // namespace env

// The grid of NTZ non-dimensional zero up-crossing periods TZ (geometric,
// logarithmic step STEP) spanning NSD standard deviations about the
// conditional means AT TV^BT of the first and last visual periods TV(1..
// NTV), with the steepness-limited heights HLIM. DIST > 0 log-normal,
// otherwise normal (needs NSD COND < 1: otherwise reported, zeros). G and
// LC scale the periods. NTZ 1 gives the upper period with step 0.
void EFNORD(int ntz, int ntv, float dist, float nsd, float lc, float cond, float steep, float g, float at, float bt,
            const float* tv, float& step, float* tz, float* hlim);
// P(j, i) (leading dimension 25, at most 25 visual periods): the
// probability of period class i given visual period j, the density of the
// conditional distribution times the class width. THR is not used.
void EFLTWS(const float* tz, float step, int ntz, const float* tv, int ntv, float at, float bt, float cond, float lc,
            float dist, float g, float thr, float* p);
