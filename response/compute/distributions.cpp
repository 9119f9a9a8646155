/*
 * Turns response levels into exceedance probabilities and back, for one sea state, one wave
 * direction or all directions together. The fits use the fact that a Weibull distribution is a
 * straight line in ln(-ln Q) against ln(x - x0), so FITLTP only needs the line from LSFIT and
 * reads the scale off its intercept. FITLTL mixes the directions through CDFLTD and hands the
 * mixture to FITLTP; PRBLEV does the same mixing on tables, with INTLEV both reading and inverting
 * them. Trouble reaches the caller as reports, return codes or substitute values.
 */
#include "response/compute/distributions.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "numerics/machine.h"
#include "runtime/messages/messag.h"

namespace {

float Eps() { return SMACHC(1); }

// g to Q: 0 above CUT, 1 at or below EPS, else exp(-g).
float FromExponent(float g, float cut) {
  // Both cutoffs in use, 85 and 87, lie just under 87.3, where exp(-g) drops out of the normal
  // single-precision range; a farther tail becomes exactly 0.
  if (g > cut) return 0.0f;
  if (g <= Eps()) return 1.0f;
  return std::exp(-g);
}

void Report(std::initializer_list<const char*> lines, int severity) {
  for (const char* l : lines) MSGPUT(l);
  MSGUSE(severity);
}

void ReportValue(const char* line, float v, int severity) {
  MSGPUT(line);
  MSGREA(v);
  MSGUSE(severity);
}

}  // namespace

// Solves the two normal equations in closed form from running sums. Points (0,1), (1,3), (2,5)
// with weights 1 give D = 3*5 - 3*3 = 6, slope (3*13 - 3*9)/6 = 2 and intercept (5*9 - 3*13)/6 =
// 1.
void LSFIT(const float* x, const float* y, const float* w, int n1, int n2, float& slope, float& icept, float& sres,
           int& ierr) {
  ierr = 0;
  float sw = 0, sx = 0, sxx = 0, sxy = 0, sy = 0, syy = 0;
  for (int i = n1; i <= n2; ++i) {
    const float wi = w[i - 1], xi = x[i - 1], yi = y[i - 1];
    sw += wi;
    sx += wi * xi;
    sxx += wi * xi * xi;
    sxy += wi * xi * yi;
    sy += wi * yi;
    syy += wi * yi * yi;
  }
  // D vanishes when the weighted points share one X or carry no weight. The limit below is
  // absolute, so the size of the weights counts as well as the spread of X.
  const float d = sw * sxx - sx * sx;
  if (std::fabs(d) < 1.0e-18f) {
    ierr = 1;
    slope = icept = 0.0f;
    Report({"ERROR FROM S/R LSFIT: FAILURE DUE", "TO NEAR-ZERO DIVISOR"}, 5);
  } else {
    slope = (sw * sxy - sx * sy) / d;
    icept = (sxx * sy - sx * sxy) / d;
  }
  // Without weight there is no mean square.
  if (sw == 0.0f) {
    sres = 0.0f;
    return;
  }
  // This short form of the residual sum holds at the least-squares solution, and also for the zero
  // line left by a failed fit. Being a difference of large sums, it can come out slightly negative
  // for a nearly perfect fit.
  const float v = (syy - icept * sy - slope * sxy) / sw;
  if (v < 0.0f) {
    ierr = 2;
    sres = -std::sqrt(-v);
  } else {
    sres = std::sqrt(v);
  }
}

float CDFSTD(float x, const float* parstd, int iswstd) {
  const float eps = Eps();
  // Negated comparisons such as this one also catch NaN, which fails every ordered comparison.
  if (!(x >= 0.0f)) {
    ReportValue("ERROR INPUT TO S/R CDFSTD, X = $$$$$$$G$$$", x, 2);
    return -1.0f;
  }
  // Zero is answered before the parameters are looked at, so a bad scale or switch goes unreported
  // for it.
  if (x < eps) return 1.0f;
  float g = 0;
  if (iswstd == 1) {
    if (!(parstd[0] > eps)) {
      ReportValue("ERROR INPUT TO S/R CDFSTD, PARSTD(1) = $$$$$$$G$$$", parstd[0], 2);
      return -2.0f;
    }
    g = (x / parstd[0]) * (x / parstd[0]);
  } else if (iswstd == 2) {
    const float scale = parstd[0], star = parstd[1];
    if (!(scale > eps)) {
      ReportValue("ERROR INPUT TO S/R CDFSTD, PSCALE = $$$$$$$G$$$", scale, 2);
      return -3.0f;
    }
    if (!(star >= 0.0f)) {
      ReportValue("ERROR INPUT TO S/R CDFSTD, PSTAR = $$$$$$$G$$$", star, 2);
      return -4.0f;
    }
    // At or below the threshold Q is 1. Above it, scale 2, threshold 3 and X = 7 give g = 2 and Q
    // = 0.135.
    if (x <= star) return 1.0f;
    g = (x - star) / scale;
  } else {
    MSGPUT("UNKNOWN DISTRIBUTION IN S/R CDFSTD");
    MSGPUT("ISWSTD = $$$");
    MSGINT(iswstd);
    MSGUSE(2);
    return -5.0f;
  }
  return FromExponent(g, 85.0f);
}

namespace {

constexpr const char* kCdfltdHead = "ERROR IN INPUT TO ROUTINE CDFLTD, ILLEGAL";

void IllegalArgument(float x) {
  MSGPUT("ERROR IN INPUT TO ROUTINE CDFLTD,");
  MSGPUT("ILLEGAL ARGUMENT: X= $$$$$$G$$$");
  MSGREA(x);
  MSGUSE(2);
}

// The scale and slope checks of CDFLTD; false after a report.
bool WeibullOk(float scale, float slope) {
  const float eps = Eps();
  if (!(scale >= eps)) {
    MSGPUT(kCdfltdHead);
    MSGPUT("WEIBULL SCALE PARAMETER, DSTPAR(1)= $$$$$$G$$$");
    MSGREA(scale);
    MSGUSE(2);
    return false;
  }
  if (!(slope >= eps)) {
    MSGPUT(kCdfltdHead);
    MSGPUT("WEIBULL SLOPE PARAMETER: $$$$$$G$$$");
    MSGREA(slope);
    MSGUSE(2);
    return false;
  }
  return true;
}

}  // namespace

float CDFLTD(float x, const float* dstpar, int iswdst) {
  const float eps = Eps();
  // A negative X is illegal only for switch 1; with switch 2 the location may itself be negative.
  if (std::isnan(x) || (iswdst == 1 && x < -eps)) {
    IllegalArgument(x);
    return 0.0f;
  }
  float g = 0;
  if (iswdst == 1) {
    if (x <= eps) return 1.0f;
    if (!WeibullOk(dstpar[0], dstpar[1])) return 0.0f;
    g = std::pow(x / dstpar[0], dstpar[1]);
  } else if (iswdst == 2) {
    // Returning here also keeps the base of the power below positive.
    if (x <= dstpar[1]) return 1.0f;
    if (!WeibullOk(dstpar[0], dstpar[2])) return 0.0f;
    g = std::pow((x - dstpar[1]) / dstpar[0], dstpar[2]);
  } else {
    MSGPUT("ERROR IN INPUT TO ROUTINE CDFLTD, ISWDST= $$$$$$");
    MSGINT(iswdst);
    MSGUSE(2);
    return 0.0f;
  }
  return FromExponent(g, 87.0f);
}

namespace {

// "RSPLEV( i ) = level" and "XLIMIT = limit" after the head line.
void LevelNotAboveLimit(const char* head, int i, float level, float xlimit) {
  MSGPUT(head);
  MSGPUT("RSPLEV( $$$ ) = $$$$$$G$$$$$$");
  MSGINT(i);
  MSGREA(level);
  MSGPUT("XLIMIT = $$$$$$G$$$$$$");
  MSGREA(xlimit);
  MSGUSE(5);
}

}  // namespace

void FITLTP(const float* rsplev, const double* qlong, int nrsp, float xlimit, int iswltd, float* dstpar) {
  constexpr const char* kHead = "ERROR IN INPUT TO S/R FITLTD:";
  if (iswltd != 1 && iswltd != 2) {
    MSGPUT(kHead);
    MSGPUT("ISWLTD = $$$");
    MSGINT(iswltd);
    MSGUSE(5);
    std::fill(dstpar, dstpar + 4, 0.0f);
    return;
  }
  // The closed form of 1 + 4 + ... + NRSP^2: three levels give 14 and weights 1/14, 4/14 and 9/14,
  // so the high levels dominate the fit. Levels left out below still count in this sum, which does
  // no harm because LSFIT divides by the weight it actually receives.
  const float s = static_cast<float>(nrsp) * static_cast<float>(nrsp + 1) * static_cast<float>(2 * nrsp + 1) / 6.0f;
  std::vector<float> x, y, w;
  for (int i = 1; i <= nrsp; ++i) {
    const float d = rsplev[i - 1] - xlimit;
    const double q = qlong[i - 1];
    if (!(d > 0.0f)) {
      LevelNotAboveLimit(kHead, i, rsplev[i - 1], xlimit);
      continue;
    }
    // A probability of 1 has no point on the Weibull scale either.
    if (!(q > 0.0 && q < 1.0)) {
      MSGPUT(kHead);
      MSGPUT("QLONG( $$$ ) = $$$$$$G$$$$$$");
      MSGINT(i);
      MSGDBL(q);
      MSGUSE(5);
      continue;
    }
    // Q = exp(-(d/A)^B) becomes ln(-ln Q) = B ln d - B ln A: the slope is B and the scale A is
    // exp(-intercept/slope).
    x.push_back(std::log(d));
    // The logarithms are taken in double because a long-term Q may be too small for single
    // precision; the result is small enough to narrow.
    y.push_back(static_cast<float>(std::log(-std::log(q))));
    w.push_back(static_cast<float>(i) * static_cast<float>(i) / s);
  }
  const int n = static_cast<int>(x.size());
  auto dummy = [&] {
    dstpar[0] = 1.0f;
    dstpar[1] = 1.0f;
    dstpar[2] = 0.0f;
  };
  if (n < 3) {
    MSGPUT("WARNING FROM S/R FITLTD: INSUFFICIENT DATA");
    MSGPUT("POINTS TO FIT DISTRIBUTION, NRSPXX = $$$");
    MSGINT(n);
    MSGPUT("DUMMY DISTRIBUTION PARAMETERS RETURN");
    MSGUSE(2);
    dummy();
    return;
  }
  float slope = 0, icept = 0, sres = 0;
  int ierr = 0;
  LSFIT(x.data(), y.data(), w.data(), 1, n, slope, icept, sres, ierr);
  if (ierr == 1) Report({"ERROR IN S/R FITLTD: LEAST SQUARES FIT OF", "WEIBULL DISTRIBUTION HAS FAILED"}, 5);
  // A level line, or one within rounding of level, has no Weibull scale
  // (exp(-ICEPT / SLOPE) is no positive finite number).
  const float a = slope == 0.0f ? 0.0f : std::exp(-icept / slope);
  if (ierr == 1 || !(a > 0.0f && std::isfinite(a))) {
    dummy();
    return;
  }
  // A slope of 2 with intercept -2.773 gives A = exp(1.386) = 4. A negative mean square (IERR 2)
  // does not stop the fit; the negative residual is passed on.
  if (iswltd == 1) {
    dstpar[0] = a;
    dstpar[1] = slope;
    dstpar[2] = sres;
  } else {
    dstpar[0] = a;
    dstpar[1] = xlimit;
    dstpar[2] = slope;
    dstpar[3] = sres;
  }
}

void CHCKPR(const float* rsplev, const double* qlong, int nrsp, float xlimit, int iswltd, float qlow, float qhigh,
            float& factor, int& iflag, int& ierr) {
  iflag = ierr = 0;
  // A grid already inside the window leaves at once, with FACTOR untouched and the switch
  // unchecked.
  if (nrsp >= 1 && qlow <= qlong[nrsp - 1] && qlong[nrsp - 1] <= qhigh) return;
  if (iswltd != 1 && iswltd != 2) {
    MSGPUT("ERROR IN INPUT TO S/R CHCKPR: ISWLTD = $$$");
    MSGINT(iswltd);
    MSGUSE(5);
    ierr = -2;
    return;
  }
  std::vector<float> x, y;
  for (int i = 1; i <= nrsp; ++i) {
    if (!(rsplev[i - 1] > xlimit)) {
      LevelNotAboveLimit("ERROR IN INPUT TO S/R CHCKPR:", i, rsplev[i - 1], xlimit);
      continue;
    }
    const double q = qlong[i - 1];
    // Probabilities of 0 or 1 are dropped without a report here, unlike in FITLTP.
    if (q > 0.0 && q < 1.0) {
      x.push_back(std::log(rsplev[i - 1] - xlimit));
      y.push_back(static_cast<float>(std::log(-std::log(q))));
    }
  }
  if (x.empty()) {
    Report({"ERROR IN INPUT TO S/R CHCKPR, NO LEGAL PAIRS", "OF RESPONSE AND PROBABILITY FOUND IN INPUT"}, 5);
    factor = 1.0f;
    ierr = -1;
    return;
  }
  const float e = std::log(-std::log((qlow + qhigh) / 2.0f));
  float f = 0;
  // Y grows as Q falls, so the search relies on probabilities that decrease with the level. A
  // target outside the table is not extrapolated: half the first distance above XLIMIT or one and
  // a half times the last is taken instead.
  if (e <= y.front()) {
    f = 0.5f * std::exp(x.front());
  } else if (e >= y.back()) {
    f = 1.5f * std::exp(x.back());
  } else {
    std::size_t k = 1;
    while (!(e < y[k])) ++k;
    f = std::exp(x[k - 1] + (x[k] - x[k - 1]) * (e - y[k - 1]) / (y[k] - y[k - 1]));
  }
  iflag = 1;
  // The old FACTOR is multiplied in, so successive corrections accumulate. With XLIMIT 0, a
  // highest level of 10 and F = 15, a FACTOR of 1 becomes 1.5. NRSP is at least 1 here, since an
  // empty table has already left without pairs.
  factor = f * factor / rsplev[nrsp - 1];
}

void GETRSP(const float* dstpar, int ndir, const float* values, int nval, const int* iswltd, float scale,
            float* levels) {
  const float eps = Eps();
  // Each direction owns ten entries of LEVELS, so an eleventh value would run into the next
  // direction.
  nval = std::min(nval, 10);
  for (int d = 0; d < ndir; ++d) {
    const float* p = dstpar + 4 * d;
    const int sw = iswltd[d];
    if (sw != 1 && sw != 2) {
      MSGPUT("Error input to routine GETRSP ISWLTD= $$$");
      MSGINT(sw);
      MSGUSE(2);
      return;
    }
    const float slope = sw == 1 ? p[1] : p[2];
    for (int j = 0; j < nval; ++j) {
      float& level = levels[10 * d + j];
      const float q = values[j];
      if (q >= 0.0f || slope <= eps) {
        level = 0.0f;
        continue;
      }
      // Inverts Q = exp(-(x/A)^B): ln Q = -4 with B = 2 gives r = 2, hence x = 2A, shifted by the
      // location for switch 2.
      const float r = std::pow(-q, 1.0f / slope);
      level = sw == 1 ? scale * p[0] * r : scale * (p[1] + p[0] * r);
    }
  }
}

void FITLTL(const float* dstpar, const float* t, const float* p, int ndir, float xmax, int nrsp, int iswdst, int iswltd,
            float* out, float& tall) {
  const float eps = Eps();
  float x0 = 0.0f;
  // The smallest location is the start, so that the grid covers the range where any direction has
  // a Q below 1.
  if (iswdst == 2 && ndir > 0) {
    x0 = dstpar[1];
    for (int d = 1; d < ndir; ++d) x0 = std::min(x0, dstpar[4 * d + 1]);
  }
  std::vector<float> level(static_cast<std::size_t>(std::max(nrsp, 0)));
  // K starts at 1 because Q is 1 at X0 itself, which FITLTP rejects. X0 = 2, XMAX = 10 and four
  // levels give 4, 6, 8 and 10.
  for (int k = 1; k <= nrsp; ++k) level[static_cast<std::size_t>(k - 1)] = x0 + k * (xmax - x0) / nrsp;
  std::vector<double> q(level.size(), 0.0);
  double w = 0.0;
  for (int d = 0; d < ndir; ++d) {
    if (!(t[d] > eps)) continue;
    // P / T weighs a direction by its number of maxima per unit time. P = 0.5 with T = 5 and P =
    // 0.5 with T = 10 give 0.1 and 0.05: the first counts double, and TALL is 1/0.15 = 6.67.
    const double weight = static_cast<double>(p[d]) / t[d];
    for (std::size_t k = 0; k < level.size(); ++k) q[k] += CDFLTD(level[k], dstpar + 4 * d, iswdst) * weight;
    w += weight;
  }
  if (w < eps) {
    tall = 0.0f;
    return;
  }
  for (double& v : q) v /= w;
  tall = static_cast<float>(1.0 / w);
  FITLTP(level.data(), q.data(), nrsp, x0, iswltd, out);
}

void PRBLEV(const float* levels, const float* logq, const float* t, const float* p, int ndir, float xmax, int nlev,
            const int* exponents, const float* second, int nval, float* xdm, float& tall) {
  const float eps = Eps();
  const std::size_t m = static_cast<std::size_t>(std::max(nlev, 0));
  std::vector<float> grid(m), at(m);
  for (std::size_t k = 0; k < m; ++k) grid[k] = static_cast<float>(k + 1) * xmax / static_cast<float>(nlev);
  std::vector<double> q(m, 0.0);
  double w = 0.0;
  int ierr = 0;
  for (int d = 0; d < ndir; ++d) {
    if (!(t[d] > eps)) continue;
    const std::size_t off = m * static_cast<std::size_t>(d);
    INTLEV(levels + off, logq + off, nlev, grid.data(), at.data(), nlev, ierr);
    const double weight = static_cast<double>(p[d]) / t[d];
    // The tables are interpolated in -log10 Q, but only the probabilities themselves may be
    // averaged, so each value is turned back before weighting.
    for (std::size_t k = 0; k < m; ++k) q[k] += weight * std::pow(10.0, -static_cast<double>(at[k]));
    w += weight;
  }
  if (w < eps) {
    tall = 0.0f;
    return;
  }
  tall = static_cast<float>(1.0 / w);
  std::vector<float> l(m);
  for (std::size_t k = 0; k < m; ++k) l[k] = static_cast<float>(-std::log10(q[k] / w));
  // The two sets of results share one ten-entry column, five entries each.
  nval = std::clamp(nval, 0, 5);
  std::vector<float> e(exponents, exponents + nval);
  float* all = xdm + 10 * static_cast<std::ptrdiff_t>(ndir);
  // Swapping the roles of the table, -log10 Q as abscissa and level as ordinate, inverts the
  // combined distribution: exponent 8 yields the level with Q = 1E-8.
  INTLEV(l.data(), grid.data(), nlev, e.data(), all, nval, ierr);
  INTLEV(l.data(), grid.data(), nlev, second, all + 5, nval, ierr);
}

// Finds the table point nearest to the query and moves along the interval on the query's side.
// This needs ascending XTAB with distinct neighbours. For X 0, 1, 3 and Y 0, 10, 30, a query of
// 2.5 is nearest to 3, with d = 0.5 and slope 10, giving 30 - 5 = 25. An empty table leaves YOUT
// untouched.
void INTLEV(const float* xtab, const float* ytab, int n, const float* xq, float* yout, int nq, int& ierr) {
  ierr = 0;
  if (n < 1) return;
  auto s = [&](int j) { return (ytab[j] - ytab[j - 1]) / (xtab[j] - xtab[j - 1]); };  // interval j, j+1 (1-based)
  for (int k = 0; k < nq; ++k) {
    const float x = xq[k];
    int a = 1;
    float best = 1.0e20f;
    for (int i = 1; i <= n; ++i) {
      const float dist = std::fabs(xtab[i - 1] - x);
      if (dist < best) {
        best = dist;
        a = i;
      }
    }
    const float d = xtab[a - 1] - x, y = ytab[a - 1];
    // One point has no interval, so its ordinate serves everywhere.
    if (n == 1) {
      yout[k] = y;
    } else if (a == n && d < -1.0e-6f) {
      yout[k] = y - s(n - 1) * d;
    } else if ((a == 1 && d > 1.0e-6f) || d < -1.0e-6f) {
      // Either the query lies before the first point or to the right of its nearest one; both use
      // the interval that starts at point A.
      yout[k] = y - s(a) * d;
    } else if (d > 1.0e-6f) {
      yout[k] = y - s(a - 1) * d;
    } else {
      yout[k] = y;
    }
  }
}
