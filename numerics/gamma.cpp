#include "numerics/gamma.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

#include "numerics/gamma_series.h"
#include "numerics/machine.h"

namespace {

constexpr double kSq2pil = 0.9189385332046728;   // ln sqrt(2 pi)
constexpr double kSqpi2l = 0.22579135264472744;  // ln sqrt(pi / 2)
constexpr double kPi = 3.141592653589793;
constexpr double kEuler = 0.5772156649015329;

// The limits of the routines, from the machine constants.
struct GammaLimits {
  int ngam = 0;
  double gxmin = 0, gxmax = 0, gdxrel = 0;
  int nalgm = 0;
  double lxbig = 0, lxmax = 0;
  double nxmax = 0, ndxrel = 0;
  double ieps = 0, isqeps = 0, ialneps = 0, ibot = 0;
  double meps = 0, mbot = 0;
  double teps = 0, tbot = 0;
  double ceps = 0;
  double leps = 0, lsqeps = 0;
};

GammaLimits Limits();

// Set up once, on whichever thread first needs them.
const GammaLimits& Lim() {
  static const GammaLimits s = Limits();
  return s;
}

// Values of the last DGAMIC call, per thread (its working values: two threads
// computing at once must not share them).
struct IncompleteState {
  double algap1 = 0, sgngam = 0, alngs = 0, sgngs = 0;
};

IncompleteState& Last() {
  thread_local IncompleteState s;
  return s;
}

void Report(std::string_view msg, int nerr, int iopt) { SETERR(msg, static_cast<int>(msg.size()), nerr, iopt); }

// S + 1 + 1/2 + ... + 1/M; beyond 1000 terms the harmonic sum is taken from
// its asymptotic expansion, exact to double precision there.
double AddHarmonic(double s, double m) {
  if (m <= 1000.0) {
    for (double fk = 1.0; fk <= m; fk += 1.0) s += 1.0 / fk;
    return s;
  }
  double r2 = 1.0 / (m * m);
  return s + (std::log(m) + kEuler + 0.5 / m - r2 * (1.0 / 12.0 - r2 / 120.0));
}

}  // namespace

double DCSEVL(double x, const double* cs, int n) {
  if (n <= 0) Report("DCSEVL  NUMBER OF TERMS LE 0", 2, 2);
  if (n > 1000) Report("DCSEVL  NUMBER OF TERMS GT 1000", 3, 2);
  if (x < -1.1 || x > 1.1) Report("DCSEVL  X OUTSIDE (-1,+1)", 1, 1);
  double twox = 2.0 * x;
  double b0 = 0, b1 = 0, b2 = 0;
  for (int i = n - 1; i >= 0; --i) {
    b2 = b1;
    b1 = b0;
    b0 = twox * b1 - b2 + cs[i];
  }
  return 0.5 * (b0 - b2);
}

int INITDS(const double* os, int nos, float eta) {
  if (nos < 1) Report("INITDS  NUMBER OF COEFFICIENTS LT 1", 2, 2);
  float err = 0.0f;
  int i = nos;
  for (int ii = 1; ii <= nos; ++ii) {
    i = nos + 1 - ii;
    err += std::fabs(static_cast<float>(os[i - 1]));
    if (err > eta) break;
  }
  if (i == nos) Report("INITDS  ETA MAY BE TOO SMALL", 1, 2);
  return i;
}

void D9GAML(double& xmin, double& xmax) {
  double alnsml = std::log(DMACHC(1));
  xmin = -alnsml;
  bool found = false;
  for (int i = 0; i < 10; ++i) {
    double xold = xmin;
    double xln = std::log(xmin);
    xmin -= xmin * ((xmin + 0.5) * xln - xmin - 0.2258 + alnsml) / (xmin * xln + 0.5);
    if (std::fabs(xmin - xold) < 0.005) {
      found = true;
      break;
    }
  }
  if (!found) Report("D9GAML  UNABLE TO FIND XMIN", 1, 2);
  xmin = -xmin + 0.01;

  double alnbig = std::log(DMACHC(2));
  xmax = alnbig;
  found = false;
  for (int i = 0; i < 10; ++i) {
    double xold = xmax;
    double xln = std::log(xmax);
    xmax -= xmax * ((xmax - 0.5) * xln - xmax + 0.9189 - alnbig) / (xmax * xln - 0.5);
    if (std::fabs(xmax - xold) < 0.005) {
      found = true;
      break;
    }
  }
  if (!found) Report("D9GAML  UNABLE TO FIND XMAX", 2, 2);
  xmax -= 0.01;
  xmin = std::fmax(xmin, 1.0 - xmax);
}

namespace {

GammaLimits Limits() {
  GammaLimits l;
  l.ngam = INITDS(num::kGamcs, 42, static_cast<float>(0.1 * DMACHC(3)));
  D9GAML(l.gxmin, l.gxmax);
  l.gdxrel = std::sqrt(DMACHC(4));
  l.nalgm = INITDS(num::kAlgmcs, 15, static_cast<float>(DMACHC(3)));
  l.lxbig = 1.0 / std::sqrt(DMACHC(3));
  l.lxmax = std::exp(std::fmin(std::log(DMACHC(2) / 12.0), -std::log(12.0 * DMACHC(1))));
  l.nxmax = DMACHC(2) / std::log(DMACHC(2));
  l.ndxrel = std::sqrt(DMACHC(4));
  l.ieps = 0.5 * DMACHC(3);
  l.isqeps = std::sqrt(DMACHC(4));
  l.ialneps = -std::log(DMACHC(3));
  l.ibot = std::log(DMACHC(1));
  l.meps = 0.5 * DMACHC(3);
  l.mbot = std::log(DMACHC(1));
  l.teps = 0.5 * DMACHC(3);
  l.tbot = std::log(DMACHC(1));
  l.ceps = 0.5 * DMACHC(3);
  l.leps = 0.5 * DMACHC(3);
  l.lsqeps = std::sqrt(DMACHC(4));
  return l;
}

}  // namespace

double D9LGMC(double x) {
  const GammaLimits& l = Lim();
  if (x < 10.0) Report("D9LGMC  X MUST BE GE 10", 1, 2);
  if (x >= l.lxmax) {
    Report("D9LGMC  X SO BIG D9LGMC UNDERFLOWS", 2, 1);
    return 0.0;
  }
  if (x < l.lxbig) return DCSEVL(2.0 * (10.0 / x) * (10.0 / x) - 1.0, num::kAlgmcs, l.nalgm) / x;
  return 1.0 / (12.0 * x);
}

double DGAMMA(double x) {
  const GammaLimits& l = Lim();
  double y = std::fabs(x);
  if (y <= 10.0) {
    // Recurrence from gamma on [1, 2].
    int n = static_cast<int>(x);
    if (x < 0.0) --n;
    y = x - n;
    --n;
    double result = 0.9375 + DCSEVL(2.0 * y - 1.0, num::kGamcs, l.ngam);
    if (n == 0) return result;
    if (n > 0) {
      for (int i = 1; i <= n; ++i) result *= (y + i);
      return result;
    }
    n = -n;
    if (x == 0.0) Report("DGAMMA  X IS 0", 4, 2);
    if (x < 0.0 && x + (n - 2) == 0.0) Report("DGAMMA  X IS A NEGATIVE INTEGER", 4, 2);
    if (x < -0.5 && std::fabs((x - std::trunc(x - 0.5)) / x) < l.gdxrel)
      Report("DGAMMA  ANSWER LT HALF PRECISION BECAUSE X TOO NEAR NEGATIVE INTEGER", 1, 1);
    for (int i = 1; i <= n; ++i) result /= (x + (i - 1));
    return result;
  }
  if (x > l.gxmax) Report("DGAMMA  X SO BIG GAMMA OVERFLOWS", 3, 2);
  if (x < l.gxmin) {
    Report("DGAMMA  X SO SMALL GAMMA UNDERFLOWS", 2, 1);
    return 0.0;
  }
  double result = std::exp((y - 0.5) * std::log(y) - y + kSq2pil + D9LGMC(y));
  if (x > 0.0) return result;
  // The sine of pi y is not exactly 0 at a large negative integer in
  // floating point; the pole is recognised exactly.
  if (x == std::trunc(x)) Report("DGAMMA  X IS A NEGATIVE INTEGER", 4, 2);
  if (std::fabs((x - std::trunc(x - 0.5)) / x) < l.gdxrel)
    Report("DGAMMA  ANSWER LT HALF PRECISION, X TOO NEAR NEGATIVE INTEGER", 1, 1);
  double sinpiy = std::sin(kPi * y);
  if (sinpiy == 0.0) Report("DGAMMA  X IS A NEGATIVE INTEGER", 4, 2);
  return -kPi / (y * sinpiy * result);
}

double DLNGAM(double x) {
  const GammaLimits& l = Lim();
  double y = std::fabs(x);
  if (y <= 10.0) return std::log(std::fabs(DGAMMA(x)));
  if (y > l.nxmax) Report("DLNGAM  DABS(X) SO BIG DLNGAM OVERFLOWS", 2, 2);
  if (x > 0.0) return kSq2pil + (x - 0.5) * std::log(x) - x + D9LGMC(y);
  double sinpiy = std::fabs(std::sin(kPi * y));
  if (sinpiy == 0.0 || x == std::trunc(x)) Report("DLNGAM  X IS A NEGATIVE INTEGER", 3, 2);
  double result = kSqpi2l + (x - 0.5) * std::log(y) - x - std::log(sinpiy) - D9LGMC(y);
  if (std::fabs((x - std::trunc(x - 0.5)) * result / x) < l.ndxrel)
    Report("DLNGAM  ANSWER LT HALF PRECISION BECAUSE X TOO NEAR NEGATIVE INTEGER", 1, 1);
  return result;
}

void DLGAMS(double x, double& dlgam, double& sgngam) {
  dlgam = DLNGAM(x);
  sgngam = 1.0;
  if (x > 0.0) return;
  // Sign -1 when the integer part of -X is even.
  if (std::fmod(-std::trunc(x), 2.0) + 0.1 < 1.0) sgngam = -1.0;
}

double D9GMIC(double a, double x, double alx) {
  const GammaLimits& l = Lim();
  if (a > 0.0 || std::isinf(a)) Report("D9GMIC  A MUST BE NEAR A NEGATIVE INTEGER", 2, 2);
  if (x <= 0.0) Report("D9GMIC  X MUST BE GT ZERO", 3, 2);
  double fm = std::trunc(-(a - 0.5));
  double m = fm;
  double te = 1.0, t = 1.0, s = 1.0;
  bool converged = false;
  for (int k = 1; k <= 200; ++k) {
    double fkp1 = k + 1;
    te = -x * te / (fm + fkp1);
    t = te / fkp1;
    s += t;
    if (std::fabs(t) < l.meps * s) {
      converged = true;
      break;
    }
  }
  if (!converged) Report("D9GMIC  NO CONVERGENCE IN 200 TERMS OF CONTINUED FRACTION", 4, 2);
  double result = -alx - kEuler + x * s / (fm + 1.0);
  if (m == 0) return result;
  if (m == 1) return -result - 1.0 + 1.0 / x;

  // A polynomial of M - 1 terms; for X below 1 and a larger M the series
  // converges in far fewer than 200 terms.
  te = fm;
  t = 1.0;
  s = 1.0;
  converged = false;
  for (double fk = 1.0; fk <= m - 1.0; fk += 1.0) {
    if (fk > 200.0) break;
    te = -x * te / fk;
    t = te / (fm - fk);
    s += t;
    if (std::fabs(t) < l.meps * std::fabs(s)) {
      converged = true;
      break;
    }
  }
  if (!converged && m - 1.0 > 200.0) Report("D9GMIC  NO CONVERGENCE IN 200 TERMS OF CONTINUED FRACTION", 4, 2);
  result = AddHarmonic(result, m);
  double sgng = std::fmod(m, 2.0) == 1.0 ? -1.0 : 1.0;
  double alng = std::log(result) - DLNGAM(fm + 1.0);
  result = 0.0;
  if (alng > l.mbot) result = sgng * std::exp(alng);
  if (s != 0.0) result += std::copysign(std::exp(-fm * alx + std::log(std::fabs(s) / fm)), s);
  if (result == 0.0 && s == 0.0) Report("D9GMIC  RESULT UNDERFLOWS", 1, 1);
  return result;
}

double D9GMIT(double a, double x, double algap1, double sgngam, double alx) {
  const GammaLimits& l = Lim();
  if (x <= 0.0) Report("D9GMIT  X SHOULD BE GT 0", 1, 2);
  double ma = std::trunc(a < 0.0 ? a - 0.5 : a + 0.5);
  double aeps = a - ma;
  double ae = a < -0.5 ? aeps : a;
  double t = 1.0, te = ae, s = 1.0;
  bool converged = false;
  for (int k = 1; k <= 200; ++k) {
    double fk = k;
    te = -x * te / fk;
    t = te / (ae + fk);
    s += t;
    if (std::fabs(t) < l.teps * std::fabs(s)) {
      converged = true;
      break;
    }
  }
  if (!converged) Report("D9GMIT  NO CONVERGENCE IN 200 TERMS OF TAYLOR-S SERIES", 2, 2);
  if (a >= -0.5) return std::exp(-algap1 + std::log(s));

  double algs = -DLNGAM(1.0 + aeps) + std::log(s);
  s = 1.0;
  double m = -ma - 1.0;
  t = 1.0;
  // At most M terms; for X below 1 and a larger M it converges in far
  // fewer than 200.
  converged = false;
  for (double fk = 1.0; fk <= m; fk += 1.0) {
    if (fk > 200.0) break;
    t = x * t / (aeps - (m + 1.0 - fk));
    s += t;
    if (std::fabs(t) < l.teps * std::fabs(s)) {
      converged = true;
      break;
    }
  }
  if (!converged && m > 200.0) Report("D9GMIT  NO CONVERGENCE IN 200 TERMS OF TAYLOR-S SERIES", 2, 2);
  algs = -ma * alx + algs;
  if (s == 0.0 || aeps == 0.0) return std::exp(algs);
  double result = 0.0;
  double sgng2 = sgngam * std::copysign(1.0, s);
  double alg2 = -x - algap1 + std::log(std::fabs(s));
  if (alg2 > l.tbot) result = sgng2 * std::exp(alg2);
  if (algs > l.tbot) result += std::exp(algs);
  return result;
}

double D9LGIC(double a, double x, double alx) {
  const GammaLimits& l = Lim();
  double xpa = x + 1.0 - a;
  double xma = x - 1.0 - a;
  double r = 0.0, p = 1.0, s = 1.0;
  bool converged = false;
  for (int k = 1; k <= 300; ++k) {
    double fk = k;
    double t = fk * (a - fk) * (1.0 + r);
    r = -t / ((xma + 2.0 * fk) * (xpa + 2.0 * fk) + t);
    p *= r;
    s += p;
    if (std::fabs(p) < l.ceps * s) {
      converged = true;
      break;
    }
  }
  if (!converged) Report("D9LGIC  NO CONVERGENCE IN 300 TERMS OF CONTINUED FRACTION", 1, 2);
  return a * alx - x + std::log(s / xpa);
}

double D9LGIT(double a, double x, double algap1) {
  const GammaLimits& l = Lim();
  if (x <= 0.0 || a < x) Report("D9LGIT  X SHOULD BE GT 0.0 AND LE A", 2, 2);
  double ax = a + x;
  double a1x = ax + 1.0;
  double r = 0.0, p = 1.0, s = 1.0;
  bool converged = false;
  for (int k = 1; k <= 200; ++k) {
    double fk = k;
    double t = (a + fk) * x * (1.0 + r);
    r = t / ((ax + fk) * (a1x + fk) - t);
    p *= r;
    s += p;
    if (std::fabs(p) < l.leps * s) {
      converged = true;
      break;
    }
  }
  if (!converged) Report("D9LGIT  NO CONVERGENCE IN 200 TERMS OF CONTINUED FRACTION", 3, 2);
  double hstar = 1.0 - x * s / a1x;
  if (hstar < l.lsqeps) Report("D9LGIT  RESULT LESS THAN HALF PRECISION", 1, 1);
  return -x - algap1 - std::log(hstar);
}

double DGAMIC(double a, double x) {
  const GammaLimits& l = Lim();
  if (x < 0.0) Report("DGAMIC  X IS NEGATIVE", 2, 2);
  if (x == 0.0) {
    if (a <= 0.0) Report("DGAMIC  X = 0 AND A LE 0 SO DGAMIC IS UNDEFINED", 3, 2);
    return std::exp(DLNGAM(a + 1.0) - std::log(a));
  }
  // Nothing is left of the integral from an infinite X (the formulas below
  // would give infinity minus infinity).
  if (std::isinf(x)) return 0.0;
  IncompleteState& st = Last();
  double alx = std::log(x);
  double sga = a != 0.0 ? std::copysign(1.0, a) : 1.0;
  double ainta = std::trunc(a + 0.5 * sga);
  double aeps = a - ainta;
  bool izero = false;

  if (x < 1.0) {
    if (a <= 0.5 && std::fabs(aeps) <= 0.001) {
      double e = 2.0;
      if (-ainta > 1.0) e = 2.0 * (-ainta + 2.0) / (ainta * ainta - 1.0);
      e -= alx * std::pow(x, -0.001);
      // A positive A this close to 0 is 0 to working precision.
      if (e * std::fabs(aeps) <= l.ieps) return D9GMIC(std::fmin(a, 0.0), x, alx);
    }
    DLGAMS(a + 1.0, st.algap1, st.sgngam);
    double gstar = D9GMIT(a, x, st.algap1, st.sgngam, alx);
    if (gstar == 0.0) {
      izero = true;
    } else {
      st.alngs = std::log(std::fabs(gstar));
      st.sgngs = std::copysign(1.0, gstar);
    }
  } else {
    if (a < x) return std::exp(D9LGIC(a, x, alx));
    st.sgngam = 1.0;
    st.algap1 = DLNGAM(a + 1.0);
    st.sgngs = 1.0;
    st.alngs = D9LGIT(a, x, st.algap1);
  }

  // In terms of Tricomi's incomplete gamma function.
  double h = 1.0;
  double t = 0.0;
  if (!izero) {
    t = a * alx + st.alngs;
    if (t > l.ialneps) {
      double sgng = -st.sgngs * sga * st.sgngam;
      t = t + st.algap1 - std::log(std::fabs(a));
      if (t < l.ibot) ERRCLR();
      return sgng * std::exp(t);
    }
    if (t > -l.ialneps) h = 1.0 - st.sgngs * std::exp(t);
    if (std::fabs(h) < l.isqeps) {
      ERRCLR();
      Report("DGAMIC  RESULT LT HALF PRECISION", 1, 1);
    }
  }
  double sgng = std::copysign(1.0, h) * sga * st.sgngam;
  t = std::log(std::fabs(h)) + st.algap1 - std::log(std::fabs(a));
  if (t < l.ibot) ERRCLR();
  return sgng * std::exp(t);
}

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// Relative size below which a term no longer changes a sum.
constexpr double kTermEps = 1e-17;
constexpr int kMaxTerms = 100000;

// ln(e^P + e^Q).
double LogAdd(double p, double q) {
  if (p < q) std::swap(p, q);
  if (q == -kInf || p == kInf) return p;
  return p + std::log1p(std::exp(q - p));
}

// ln of the integral over [X0, X1], 0 <= X0 < X1 <= 1, of the bounds'
// logarithms LX0 and LX1: the series of e^-t term by term, X1^A sum (-1)^k
// X1^k / k! E_k with E_k the integral of s^(A+k-1) over [X0/X1, 1]. Every
// E_k is positive and the sum of the terms' sizes is at most e^(2 X1)
// times the integral.
double BelowOne(double a, double lx0, double lx1) {
  const double lr = lx0 - lx1, x1 = std::exp(lx1);
  double sum = 0, scale = 1;
  for (int k = 0; k < kMaxTerms; ++k) {
    const double c = a + k;
    double e;
    if (lr == -kInf) {
      if (!(c > 0)) return kInf;
      e = 1 / c;
    } else {
      e = c == 0 ? -lr : -std::expm1(c * lr) / c;
    }
    if (std::isinf(e)) return kInf;
    const double term = (k % 2 == 0 ? scale : -scale) * e;
    sum += term;
    if (c > 0 && std::fabs(term) <= kTermEps * std::fabs(sum)) break;
    scale *= x1 / (k + 1);
    if (scale == 0) break;
  }
  return sum > 0 ? a * lx1 + std::log(sum) : -kInf;
}

// ln of the lower function, the integral over [0, X], A > 0, X <= A + 1:
// X^A e^-X / A times 1 + X/(A+1) + X^2/((A+1)(A+2)) + ..., all terms positive.
double LogLower(double a, double x) {
  double term = 1, sum = 1;
  for (int k = 1; k < kMaxTerms && term > kTermEps * sum; ++k) {
    term *= x / (a + k);
    sum += term;
  }
  return a * std::log(x) - x - std::log(a) + std::log(sum);
}

// ln of the upper function, the integral over [X, infinity), X >= 1 and X
// >= A + 1: its continued fraction (modified Lentz), any real A.
double LogUpper(double a, double x) {
  if (std::isinf(x)) return -kInf;
  constexpr double kTiny = 1e-300;
  double b = x + 1 - a, c = 1 / kTiny, d = 1 / b, h = d;
  for (int i = 1; i < kMaxTerms; ++i) {
    const double an = -i * (i - a);
    b += 2;
    d = an * d + b;
    if (std::fabs(d) < kTiny) d = kTiny;
    c = b + an / c;
    if (std::fabs(c) < kTiny) c = kTiny;
    d = 1 / d;
    const double del = d * c;
    h *= del;
    if (std::fabs(del - 1) < kTermEps * 4) break;
  }
  return a * std::log(x) - x + std::log(h);
}

// ln(e^HI - e^LO), LO <= HI.
double LogDifference(double hi, double lo) {
  if (hi == -kInf || !(lo < hi)) return -kInf;
  return hi + std::log(-std::expm1(lo - hi));
}

}  // namespace

namespace num {

double LogGammaIntegral(double a, double lx0, double lx1) {
  if (std::isnan(a) || std::isnan(lx0) || std::isnan(lx1)) return std::numeric_limits<double>::quiet_NaN();
  if (!(lx1 > lx0)) return -kInf;
  if (lx0 == -kInf && a <= 0) return kInf;
  // Below 1 the series of the integral; up to A + 1 the lower function;
  // beyond, the upper one. Each part is positive.
  const double split = std::log(std::max(1.0, a + 1));
  double r = -kInf;
  if (lx0 < 0) r = LogAdd(r, BelowOne(a, lx0, std::min(lx1, 0.0)));
  const double lo = std::max(lx0, 0.0), hi = std::min(lx1, split);
  if (a > 0 && lo < hi) r = LogAdd(r, LogDifference(LogLower(a, std::exp(hi)), LogLower(a, std::exp(lo))));
  if (lx1 > split)
    r = LogAdd(r, LogDifference(LogUpper(a, std::exp(std::max(lx0, split))), LogUpper(a, std::exp(lx1))));
  return r;
}

}  // namespace num
