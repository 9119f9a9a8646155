/*
 * Computes gamma functions, closed-form spectral moments of a tabulated response, and the period
 * grid and probabilities of a long-term wave model. EFSMDR drives the moments: it puts a zero
 * point in front of the table, gets the spectrum constants from EFGGNC, lets GAMMAF integrate the
 * density over each frequency interval and the tail, lets INTP fit straight lines, and has SPCLL
 * combine the two. The tables are column-major and share the interval numbering, so their
 * dimensions must change together. For the long-term model, EFNORD makes the grid and step that
 * EFLTWS takes.
 */
#include "environment/moments.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "environment/spectra.h"
#include "numerics/gamma.h"
#include "runtime/messages/messag.h"

void EFDGAM(double x, double& g, int& ierr) {
  if (x < 1e-38) {
    ierr = 1;
    return;
  }
  if (x > 34) {
    ierr = 2;
    return;
  }
  ierr = 0;
  // Stirling's series is accurate for large arguments only, so X is raised by ones to at least 5
  // and the factors passed are divided out by Gamma(x) = Gamma(x + 1) / x. For X = 2.5, p = 2.5 *
  // 3.5 * 4.5 = 39.375 and y = 5.5, giving 52.343 / 39.375 = 1.3293.
  double p = 1, y = x;
  while (y < 5) {
    p *= y;
    y += 1;
  }
  const double z = 1 / y, z2 = z * z;
  const double s = (y - 0.5) * std::log(y) - y +
                   z * (1.0 / 12 - z2 * (1.0 / 360 - z2 * (1.0 / 1260 - z2 * (1.0 / 1680 - z2 / 1188))));
  // The constant is the square root of 2 pi.
  g = std::exp(s) * 2.506628274631 / p;
}

namespace {

// The 20-point Gauss-Laguerre rule.
constexpr double kLaguerreNodes[20] = {
    7.0539889691988753e-2, 3.7212681800161144e-1, 9.1658210248327356e-1, 1.7073065310283439,    2.7491992553094321,
    4.0489253138508869,    5.6151749708616165,    7.4590174536710633,    9.5943928695810968,    1.2038802546964316e+1,
    1.481429344263074e+1,  1.7948895520519376e+1, 2.1478788240285011e+1, 2.5451702793186906e+1, 2.9932554631700612e+1,
    3.5013434240479e+1,    4.0833057056728571e+1, 4.7619994047346502e+1, 5.5810795750063899e+1, 6.6524416525615754e+1};
constexpr double kLaguerreWeights[20] = {
    0.16874680185111386,    0.29125436200606828,    0.26668610286700129,    0.16600245326950684,
    0.074826064668792371,   0.024964417309283221,   0.0062025508445722368,  0.0011449623864769082,
    0.00015574177302781197, 1.5401440865224916e-5,  1.0864863665179824e-6,  5.3301209095567148e-8,
    1.757981179050582e-9,   3.7255024025123209e-11, 4.7675292515781905e-13, 3.3728442433624384e-15,
    1.1550143395003988e-17, 1.5395221405823436e-20, 5.2864427255691578e-24, 1.6564566124990233e-28};

}  // namespace

// Three methods share the range of X: an asymptotic series above 25, Gauss-Laguerre quadrature
// above 5 up to 25, and below that Gamma(A) less the power series of the lower integral.
void EFGAMI(double a, double x, double& g, int& ierr) {
  if (a <= 0) {
    ierr = 1;
    return;
  }
  if (x <= 0) {
    ierr = 2;
    return;
  }
  ierr = 0;
  // The integrand at X equals exp(-e), so this test keeps the exponentials below within range.
  const double e = x - (a - 1) * std::log(x);
  if (e > 85 || e < -85) {
    g = 0;
    ierr = 3;
    return;
  }
  if (x > 25) {
    g = std::exp(-e) * (1 + (a - 1) / x + (a - 1) * (a - 2) / (x * x) + (a - 1) * (a - 2) * (a - 3) / (x * x * x));
    return;
  }
  if (x > 5) {
    double sum = 0;
    for (int i = 0; i < 20; ++i) {
      // With t = X + s the integral becomes e^-X times that of e^-s (X + s)^(A-1), which is the
      // form the rule's weights expect. Working in logarithms lets a term that is too large be
      // caught before exp is taken.
      const double t = std::log(kLaguerreWeights[i]) + (a - 1) * std::log(kLaguerreNodes[i] + x);
      if (t > 85) {
        g = 0;
        ierr = 3;
        return;
      }
      sum += std::exp(t);
    }
    g = std::exp(-x) * sum;
    return;
  }
  double ga = 0;
  int st = 0;
  EFDGAM(a, ga, st);
  if (st != 0) {
    // EFDGAM's codes 1 and 2 become 6 and 7, clear of this routine's own 1 to 3.
    ierr = st + 5;
    return;
  }
  double s = 1, term = 1;
  for (int k = 1; k < 200; ++k) {
    term *= x / (a + k);
    s += term;
    if (std::fabs(term / s) < 1e-4 || term < 1e-35) break;
  }
  g = ga - std::pow(x, a) * std::exp(-x) / a * s;
}

namespace {

constexpr int kMaxFrequencies = env::kGammaFrequencies, kMaxOrder = 2, kMaxInterpolation = 3;

// The three lines of an argument beyond a limit, then the fatal stop.
[[noreturn]] void Limit(const char* routine, const char* first, const char* second, const char* third, int value,
                        int limit) {
  MSGPUT(first);
  MSGINT(value);
  MSGPUT(second);
  MSGINT(limit);
  MSGPUT(third);
  MSGSYS(routine);
}

void CheckFrequencies(const char* routine, int n) {
  if (n >= kMaxFrequencies + 1)
    Limit(routine, " TO MANY FREQUENCIES $$$", " WHILE ARRAY LIMITATION IS $$$",
          (std::string(" REMEDY : CHANGE MXOMG IN ") + routine).c_str(), n, kMaxFrequencies);
}

void CheckInterpolation(const char* routine, int npol) {
  if (npol > kMaxInterpolation)
    Limit(routine, " TO HIGH ORDER OF INTERPOLATION $$", " WHILE   ARRAY   LIMITATION  IS $$",
          (std::string(" REMEDY : CHANGE MXPOL IN ") + routine).c_str(), npol, kMaxInterpolation);
}

}  // namespace

namespace env {

// Since u falls as w rises, an interval's upper frequency gives the lower limit of u. The limits
// and the result are handled as logarithms until the final exp, so large powers of B do not
// overflow on the way.
void IntervalMoments(int j, int f, double l, double n, const double* w, double b, double* out, int ld) {
  const double lb = std::log(b), ln = std::log(n);
  // ln u = ln(B w^-N): +infinity at W(0) = 0.
  auto lu = [&](int k) { return k == 0 ? std::numeric_limits<double>::infinity() : lb - n * std::log(w[k]); };
  double above = lu(0);
  for (int k = 1; k <= f; ++k) {
    const double below = lu(k);
    for (int i = 0; i <= j; ++i) {
      // w^(i-L) dw = -(1/N) B^-a u^(a-1) du with a = (L-1-i)/N.
      const double a = (l - 1 - i) / n;
      out[i + ld * (k - 1)] = std::exp(num::LogGammaIntegral(a, below, above) - a * lb - ln);
    }
    // Neighbouring intervals share this limit exactly, so they leave no gap and no overlap.
    above = below;
  }
}

double TailMoment(int j, int s, double l, double n, double w, double b) {
  const double lb = std::log(b), lw = std::log(w);
  // The decay adds S N to the power of w, which raises the exponent by S; the factor W^(S N) comes
  // back through the last term of the exp.
  const double a = (l - 1 - j) / n + s;
  return std::exp(num::LogGammaIntegral(a, -std::numeric_limits<double>::infinity(), lb - n * lw) - a * lb -
                  std::log(n) + s * n * lw);
}

}  // namespace env

void GAMMAF(int momt, int n, int npol, double l, double ng, const double* x, double b, double* gt, double* gn) {
  CheckFrequencies("GAMMAF", n);
  if (momt > kMaxOrder)
    Limit("GAMMAF", " TO HIGH ORDER OF SPECTRAL MOMENTS $$", " WHILE  ARRAY  LIMITATION  IS $$",
          " REMEDY : CHANGE MXMOMT IN GAMMAF", momt, kMaxOrder);
  CheckInterpolation("GAMMAF", npol);
  for (int k = 0; k <= momt; ++k) {
    gt[k] = 0;
    gt[k + 6] = env::TailMoment(k, 1, l, ng, x[n], b);
  }
  // A linear piece c0 + c1 w needs the integral one order above the moment, hence MOMT + NPOL. At
  // the limits this is 2 + 3 = 5, so rows 0 to 5 just fill the first dimension of 6.
  env::IntervalMoments(momt + npol, n, l, ng, x, b, gn, 6);
}

void INTP(int npol, int n, const double* x, const double* y, double* c) {
  CheckFrequencies("INTP", n);
  CheckInterpolation("INTP", npol);
  if (npol <= 0) {
    MSGPUT(" ORDER OF INTERPOLATION $$");
    MSGINT(npol);
    MSGPUT(" <= 0 has no meaning ");
    MSGSYS("INTP");
  }
  if (npol == 3) {
    MSGPUT(" QUBIC SPLINES IS NOT INCLUDED");
    MSGSYS("INTP");
  }
  // Interval i (1..n) from X(i-1) to X(i); interval n + 1 the tail.
  // An interval of no width (a frequency given twice, a step) holds nothing.
  for (int i = 1; i <= n; ++i) {
    const double xa = x[i - 1], xb = x[i], ya = y[i - 1], yb = y[i];
    // The pair is the intercept and slope of the line through both points. From (1, 3) to (2, 5)
    // they are (5 - 6) / -1 = 1 and -2 / -1 = 2, so y = 1 + 2x.
    c[2 * (i - 1)] = xa == xb ? 0 : (xa * yb - xb * ya) / (xa - xb);
    c[2 * (i - 1) + 1] = xa == xb ? 0 : (ya - yb) / (xa - xb);
  }
  c[2 * n] = 0;
  c[2 * n + 1] = y[n];
}

void SPCLL(double& res, int k, int momt, int npol, int n, double a, const double* c, const double* gt,
           const double* gn) {
  if (k < 0 || k > momt) {
    MSGPUT(" REQUESTED SPECTRAL MOMENT CANNOT BE CALCULATED");
    MSGPUT(" REQUESTED SPECTRAL MOMENT IS $$");
    MSGINT(k);
    MSGSYS("SPCLL");
  }
  CheckFrequencies("SPCLL", n);
  CheckInterpolation("SPCLL", npol);
  // Each interval's integral, all of one sign: nothing cancels.
  double sum = 0;
  for (int i = 1; i <= n; ++i)
    sum += c[2 * (i - 1)] * gn[k + 6 * (i - 1)] + c[2 * (i - 1) + 1] * gn[(k + 1) + 6 * (i - 1)];
  res = a * (sum + c[2 * n + 1] * gt[k + 6]);
}

void EFSMDR(int n, const float* w, const float* r, float hs, float tz, float l, float ng, float* m, int& ierr) {
  ierr = 0;
  m[0] = m[1] = m[2] = 0;
  // This check must come before GAMMAF and INTP, which stop the program on the same condition
  // instead of returning a status.
  if (n > kMaxFrequencies) {
    MSGPUT(" TO MANY FREQUENCIES $$$");
    MSGINT(n);
    MSGPUT(" WHILE ARRAY LIMITATION IS $$$");
    MSGINT(kMaxFrequencies);
    MSGPUT(" REMEDY : CHANGE MXOMG IN GAMMAF");
    MSGUSE(2);
    ierr = -1;
    return;
  }
  if (n <= 0) return;
  // Element 0 of both arrays stays zero and is the starting point at frequency 0; the caller's
  // points move to 1..N.
  std::vector<double> x(static_cast<std::size_t>(n) + 1), y(x.size());
  for (int i = 1; i <= n; ++i) {
    x[static_cast<std::size_t>(i)] = w[i - 1];
    y[static_cast<std::size_t>(i)] = r[i - 1];
  }
  double a = 0, b = 0;
  EFGGNC(tz, l, ng, a, b);
  const int momt = 2, npol = 1;
  double gt[12];
  std::vector<double> gn(6 * static_cast<std::size_t>(n)), c(2 * (static_cast<std::size_t>(n) + 1));
  GAMMAF(momt, n, npol, l, ng, x.data(), b, gt, gn.data());
  INTP(npol, n, x.data(), y.data(), c.data());
  for (int k = 0; k <= momt; ++k) {
    double res = 0;
    SPCLL(res, k, momt, npol, n, a, c.data(), gt, gn.data());
    // EFGGNC is not given the wave height, so its square is applied here.
    m[k] = static_cast<float>(res * static_cast<double>(hs) * hs);
  }
}

void EFNORD(int ntz, int ntv, float dist, float nsd, float lc, float cond, float steep, float g, float at, float bt,
            const float* tv, float& step, float* tz, float* hlim) {
  step = 0;
  if (ntz < 1) return;
  for (int i = 0; i < ntz; ++i) tz[i] = hlim[i] = 0;
  if (ntv < 1 || !(g > 0) || !(lc > 0)) return;
  float f, gup;
  if (dist > 0) {
    // For a log-normal variable with coefficient of variation COND, this is the standard deviation
    // of its logarithm; the limits are therefore factors f and 1 / f. In the normal case they are
    // 1 -/+ NSD COND, for example 0.4 and 1.6 for NSD 3 and COND 0.2.
    const float sigma = std::sqrt(std::log(1 + cond * cond));
    f = std::exp(-nsd * sigma);
    gup = 1 / f;
  } else {
    f = 1 - nsd * cond;
    gup = 2 - f;
    if (!(f > 0)) {
      MSGPUT("Normal distribution of Tz: NSD * COND = $$$$$$G$$$ must be below 1");
      MSGREA(nsd * cond);
      MSGUSE(2);
      return;
    }
  }
  const float s = std::sqrt(g / lc);
  const float p1 = at * std::pow(tv[0], bt) * s, p2 = at * std::pow(tv[ntv - 1], bt) * s;
  if (ntz == 1) {
    tz[0] = p2 * gup;
  } else {
    tz[0] = p1 * f;
    const float last = p2 * gup;
    // Equal steps in the logarithm give a constant ratio: from 2 to 8 with three periods the step
    // is ln(4) / 2 = 0.693 and the grid is 2, 4, 8.
    step = std::log(last / tz[0]) / static_cast<float>(ntz - 1);
    const float l0 = std::log(tz[0]);
    for (int i = 1; i < ntz; ++i) tz[i] = std::exp(l0 + static_cast<float>(i) * step);
  }
  for (int i = 0; i < ntz; ++i) hlim[i] = steep * tz[i] * tz[i] / 6.2831855f;
}

void EFLTWS(const float* tz, float step, int ntz, const float* tv, int ntv, float at, float bt, float cond, float lc,
            float dist, float g, float, float* p) {
  ntv = std::min(ntv, 25);
  // A class reaching half a logarithmic step to either side of y has the width 2 y sinh(STEP / 2).
  // The log-normal density has 1 / y in it, so y cancels there; in the normal case it remains as a
  // factor.
  const float c = 2 * std::sinh(step / 2) / 2.5066283f;
  const float sigma = std::sqrt(std::log(1 + cond * cond));
  const float back = std::sqrt(lc / g);
  for (int j = 0; j < ntv; ++j) {
    const float tm = at * std::pow(tv[j], bt);
    for (int i = 0; i < ntz; ++i) {
      float& cell = p[j + 25 * i];
      const float y = tz[i] * back / tm;
      // Zero spread or an unusable period ratio gives probability 0 instead of a division by zero
      // or a NaN in the table.
      if (!(sigma > 0) || !(cond > 0) || !(y > 0) || !std::isfinite(y)) {
        cell = 0;
      } else if (dist > 0) {
        const float q = std::log(y) / (sigma * 1.4142135f);
        cell = (c / sigma) * std::exp(-q * q);
      } else {
        const float q = (y - 1) / (cond * 1.4142135f);
        cell = c * (y / cond) * std::exp(-q * q);
      }
    }
  }
}
