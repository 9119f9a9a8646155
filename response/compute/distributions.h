// Statistics of the long-term computations: exceedance probabilities Q(x)
// (the probability that a response maximum exceeds x; never 1 - Q) of the
// short-term and long-term distributions, the weighted least-squares line,
// the least-squares Weibull fit with its input check and rescaling rule,
// the levels of fitted distributions, the combination of the distributions
// of several wave directions and a table interpolation.
//
// EPS is the smallest positive single-precision number (SMACHC(1)). Reals
// are single precision; accumulated long-term probabilities are double.
// Reports go through the message module; no routine keeps state between
// calls.
//
// Distribution parameters:
//   short term  ISWSTD 1 Rayleigh, PARSTD(1) = A: Q = exp(-(x/A)^2);
//               ISWSTD 2 shifted exponential, PARSTD = (scale, threshold
//               PSTAR, mean period): Q = exp(-(x - PSTAR)/scale);
//   long term   switch 1 two-parameter Weibull, DSTPAR = (A, B, residual):
//               Q = exp(-(x/A)^B); switch 2 three-parameter Weibull,
//               DSTPAR = (A, x0, B, residual): Q = exp(-((x - x0)/A)^B).
#pragma once

// Weighted least-squares line y = ICEPT + SLOPE x over the points N1..N2
// (from 1) of X, Y with weights W; SRES the root of the weighted mean square
// residual. IERR 0; 1 when the divisor is near zero (|D| < 1E-18; SLOPE and
// ICEPT 0, reported at level 5); 2 when the mean square is negative (SRES
// is then minus the root of its magnitude, no report).
void LSFIT(const float* x, const float* y, const float* w, int n1, int n2, float& slope, float& icept, float& sres,
           int& ierr);

// Short-term exceedance probability of X. Codes after a report (level 2):
// -1 X negative (or no number), -2 Rayleigh parameter not above EPS, -3
// scale not above EPS, -4 negative threshold, -5 unknown switch.
float CDFSTD(float x, const float* parstd, int iswstd);

// Long-term (Weibull) exceedance probability of X; 0 after a report (level
// 2) of an illegal argument, scale, slope or switch.
float CDFLTD(float x, const float* dstpar, int iswdst);

// Least-squares Weibull fit of the NRSP levels RSPLEV with exceedance
// probabilities QLONG above the location XLIMIT: the points (ln(x - XLIMIT),
// ln(-ln Q)) with weights i^2 / sum(i^2), i the level's index. A level not
// above XLIMIT, or whose probability is not between 0 and 1, is reported
// (level 5) and left out. Fewer than three points, a failed line fit or a
// line so level that its scale is no positive finite number give the dummy
// parameters (1, 1, 0). Switch 1 gives (A, B,
// residual), 2 (A, XLIMIT, B, residual); another switch is reported and
// gives (0, 0, 0, 0).
void FITLTP(const float* rsplev, const double* qlong, int nrsp, float xlimit, int iswltd, float* dstpar);

// Window check of a level grid: when QLONG(NRSP) lies outside QLOW..QHIGH,
// the factor by which to multiply the grid so that its highest level has the
// probability (QLOW + QHIGH) / 2, found on the legal pairs (levels above
// XLIMIT with 0 < Q < 1) and multiplied into FACTOR; IFLAG 1 then. IERR -1
// (FACTOR 1) without legal pairs, -2 for a switch other than 1 or 2, both
// reported at level 5.
void CHCKPR(const float* rsplev, const double* qlong, int nrsp, float xlimit, int iswltd, float qlow, float qhigh,
            float& factor, int& iflag, int& ierr);

// Levels of the fitted distributions of NDIR directions (DSTPAR four reals
// per direction, ISWLTD one switch per direction) at the NVAL (at most 10)
// natural logarithms of exceedance probabilities VALUES, times SCALE, into
// LEVELS (10 per direction). A value not below 0, or a slope not above EPS,
// gives 0; an unknown switch is reported and ends the routine.
void GETRSP(const float* dstpar, int ndir, const float* values, int nval, const int* iswltd, float scale,
            float* levels);

// Weibull distribution of all directions: the distributions of NDIR
// directions (DSTPAR four reals each, switch ISWDST) with mean periods T and
// probabilities P, combined with the weights P / T on NRSP levels up to XMAX
// (above the smallest location for switch 2) and fitted with switch ISWLTD
// into OUT. TALL is the mean period 1 / sum(P / T); 0, with OUT unchanged,
// when no direction has a period above EPS.
void FITLTL(const float* dstpar, const float* t, const float* p, int ndir, float xmax, int nrsp, int iswdst, int iswltd,
            float* out, float& tall);

// Levels of all directions from tables: per direction NLEV levels (LEVELS)
// and their values -log10 Q (LOGQ), both NLEV per direction, combined with
// the weights P / T on the grid k XMAX / NLEV. The levels of the combined
// distribution at the NVAL exponents EXPONENTS go to entries 1.. of the
// column NDIR + 1 of XDM (10 entries per column), those at the NVAL reals
// SECOND to entries 6.. of it. TALL as in FITLTL.
void PRBLEV(const float* levels, const float* logq, const float* t, const float* p, int ndir, float xmax, int nlev,
            const int* exponents, const float* second, int nval, float* xdm, float& tall);

// YOUT at the NQ abscissas XQ by linear interpolation in the table XTAB,
// YTAB of N points, extrapolated linearly with the end intervals. IERR 0.
void INTLEV(const float* xtab, const float* ytab, int n, const float* xq, float* yout, int nq, int& ierr);
