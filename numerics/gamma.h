// Gamma-function family in double precision: gamma, log-gamma with sign and
// the complementary incomplete gamma function, with their series helpers.
#pragma once

// Gamma function of X.
double DGAMMA(double x);
// ln |gamma(X)|.
double DLNGAM(double x);
// DLGAM = ln |gamma(X)|, SGNGAM its sign (1 or -1).
void DLGAMS(double x, double& dlgam, double& sgngam);
// Complementary incomplete gamma: integral from X to infinity of
// exp(-t) t^(A-1) dt; any real A, X not negative.
double DGAMIC(double a, double x);
// ln gamma(X) - ((X - 0.5) ln X - X + ln sqrt(2 pi)), X >= 10.
double D9LGMC(double x);
// Smallest and largest X for which gamma neither underflows nor overflows.
void D9GAML(double& xmin, double& xmax);
// Sum of the Chebyshev series CS(1..N) at X (first term halved).
double DCSEVL(double x, const double* cs, int n);
// Number of terms of OS(1..NOS) needed for the accuracy ETA.
int INITDS(const double* os, int nos, float eta);
// Complementary incomplete gamma for A near a negative integer, X < 1.
double D9GMIC(double a, double x, double alx);
// Tricomi's incomplete gamma for small X.
double D9GMIT(double a, double x, double algap1, double sgngam, double alx);
// ln of the complementary incomplete gamma for X > A, X >= 1.
double D9LGIC(double a, double x, double alx);
// ln of Tricomi's incomplete gamma for 0 < X <= A.
double D9LGIT(double a, double x, double algap1);

namespace num {

// ln of the integral from X0 to X1 of t^(A-1) e^-t dt, 0 <= X0 <= X1 <= infinity,
// any real A, given the bounds' logarithms LOG_X0 and LOG_X1 (so that a
// bound beyond the range of doubles, as B w^-N of a steep spectrum, keeps
// its value): each part formed directly (a series of the integral below 1,
// the lower function below A + 1, the continued fraction of the upper one
// above), never as a difference of values that cancel, so that it keeps its
// relative precision wherever it lies. -infinity when the integral is 0
// (X0 = X1, or below the least double); +infinity when it diverges (X0 = 0
// with A <= 0) or exceeds the largest.
double LogGammaIntegral(double a, double log_x0, double log_x1);

}  // namespace num
