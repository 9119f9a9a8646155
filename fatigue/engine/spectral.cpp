// Spectral kernels of the fatigue checks.
#include "fatigue/engine/spectral.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "fatigue/engine/tensors.h"
#include "numerics/gamma.h"
#include "numerics/machine.h"
#include "runtime/messages/messag.h"

namespace {

constexpr int kMaxFrequencies = 120;

[[noreturn]] void Fatal(std::string_view l1, int v1, std::string_view l2, int v2, std::string_view l3,
                        std::string_view routine) {
  MSGPUT(l1);
  if (v1 >= 0) MSGINT(v1);
  MSGPUT(l2);
  if (v2 >= 0) MSGINT(v2);
  if (!l3.empty()) MSGPUT(l3);
  MSGSYS(routine);
}

void CheckLimits(int nf, int npol, std::string_view routine) {
  const std::string remedy = std::string(routine == "SFSPCL" ? "SFSPCL" : "SFINTP");
  if (nf > kMaxFrequencies)
    Fatal(" TO MANY FREQUENCIES $$$", nf, " WHILE ARRAY LIMITATION IS $$$", kMaxFrequencies,
          " REMEDY : CHANGE MXOMG IN " + remedy, routine == "SFSPCL" ? "SFSPCL" : "INTP");
  if (npol > 3)
    Fatal(" TO HIGH ORDER OF INTERPOLATION $$", npol, " WHILE   ARRAY   LIMITATION  IS $$", 3,
          " REMEDY : CHANGE MXPOL IN " + remedy, remedy);
  if (npol <= 0) Fatal(" ORDER OF INTERPOLATION $$", npol, " <= 0 has no meaning ", -1, "", remedy);
  if (npol == 3) {
    MSGPUT(" QUBIC SPLINES IS NOT INCLUDED");
    MSGSYS(remedy);
  }
}

// Adds the Lagrange term of the point (XA, YA) of the parabola through XA,
// XB and XC, divided by SCALE, to the coefficients C of 1, x and x^2; a
// term whose denominator is 0 (equal abscissas) counts as 0.
void AddTerm(double xa, double ya, double xb, double xc, double scale, double* c) {
  const double d = (xa - xb) * (xa - xc) * scale;
  if (d == 0) return;
  const double f = ya / d;
  c[0] += f * xb * xc;
  c[1] -= f * (xb + xc);
  c[2] += f;
}

// The parabola through three points, divided by SCALE, added to C.
void AddParabola(const double* x, const double* y, double scale, double* c) {
  AddTerm(x[0], y[0], x[1], x[2], scale, c);
  AddTerm(x[1], y[1], x[2], x[0], scale, c);
  AddTerm(x[2], y[2], x[0], x[1], scale, c);
}

}  // namespace

void SFINTP(double ng, int npol, int nf, double* w, double* y, double* coef, int) {
  CheckLimits(nf, npol, "SFINTP");
  w[0] = 0;
  y[0] = 0;
  std::fill(coef, coef + 4 * (nf + 2), 0.0);
  auto rec = [&](int r) { return coef + 4 * r; };
  if (nf < 1) return;
  if (npol == 1 || nf == 1) {
    for (int r = 1; r <= nf; ++r) {
      const double dw = w[r] - w[r - 1];
      const double s = dw == 0 ? 0 : (y[r] - y[r - 1]) / dw;
      rec(r)[1] = s;
      rec(r)[0] = y[r - 1] - s * w[r - 1];
    }
  } else {
    AddParabola(w, y, 1, rec(1));
    for (int r = 2; r <= nf - 1; ++r) {
      AddParabola(w + r - 2, y + r - 2, 2, rec(r));
      AddParabola(w + r - 1, y + r - 1, 2, rec(r));
    }
    AddParabola(w + nf - 2, y + nf - 2, 1, rec(nf));
  }
  // The tail in v = (w/W(NF))^-NG, 1 at W(NF): no power beyond the doubles
  // at the last frequency.
  const double v = nf > 1 ? std::exp(-ng * std::log(w[nf - 1] / w[nf])) : 0.0;
  if (npol == 1 || nf == 1 || !std::isfinite(v)) {
    rec(nf + 1)[1] = y[nf];
  } else {
    const double u[3] = {0, v, 1};
    const double val[3] = {0, y[nf - 1], y[nf]};
    AddParabola(u, val, 1, rec(nf + 1));
  }
}

void SFSPCL(double& res, int m, int momt, int npol, int nf, double k, const double* coef, const double* tt,
            const double* ti) {
  if (m < 0 || m > momt || m > 4) {
    MSGPUT(" REQUESTED SPECTRAL MOMENT CANNOT BE CALCULATED");
    MSGPUT(" REQUESTED SPECTRAL MOMENT IS $$");
    MSGINT(m);
    MSGSYS("SFSPCL");
  }
  CheckLimits(nf, npol, "SFSPCL");
  // Interval by interval: each integral is formed on its own, so that
  // nothing cancels between the intervals.
  double sum = 0;
  for (int r = 1; r <= nf; ++r) {
    const double* c = coef + 4 * r;
    const double* t = ti + m + 8 * (r - 1);
    sum += c[0] * t[0] + c[1] * t[1] + c[2] * t[2];
  }
  const double* tail = coef + 4 * (nf + 1);
  sum += tail[1] * tt[m + 5] + tail[2] * tt[m + 10];
  res = k * sum;
}

namespace sf {

namespace {

// The segments of an S-N record that the closed form sums, and whether the
// lowest stops at a cut-off stress (below which no range does damage).
struct Segments {
  int n = 3;
  bool cutoff = false;
};

Segments SegmentsOf(const float* par) {
  const float k2 = par[4], k3 = par[8], s1 = par[1], s2 = par[5];
  if (k2 < 1e-10f) return {s1 != 0 ? 2 : 1, s1 != 0};
  if (k3 < 1e-10f) return {s2 != 0 ? 3 : 2, s2 != 0};
  // A third segment that meets the second nowhere (a user curve's third
  // segment aligned with the second): the second reaches zero range.
  if (s2 == 0) return {2, false};
  return {3, false};
}

// The report of an incomplete gamma function whose argument (IERR2 1 the
// exponent, 2 the bound) is not positive: STATUS -1.
void GammaFailure(int ierr2, int& status) {
  MSGPUT("Argument in incomplete gamma function");
  MSGPUT("is negative or zero");
  MSGUSE(2);
  MSGPUT("Error in gamma function IERR1=$$$");
  MSGINT(0);
  MSGPUT("or in incomplete gamma IERR2=$$$");
  MSGINT(ierr2);
  MSGUSE(2);
  status = -1;
}

}  // namespace

float SteepestSlope(const float* par) {
  const Segments seg = SegmentsOf(par);
  float steepest = 0;
  for (int j = 0; j < seg.n; ++j) {
    const float k = par[4 * j];
    // A slope that is not a number is as steep as any.
    if (!(k <= steepest)) steepest = std::isnan(k) ? std::numeric_limits<float>::infinity() : k;
  }
  return steepest;
}

float DamageOf(double damage) { return damage < kDamageOverflow ? static_cast<float>(damage) : kDamageOverflow; }

void NarrowBandDamage(float life, float m0, float m2, float m4, const float* par, bool wide_band, float& damage,
                      int& status) {
  const float eps = SMACHC(4);
  damage = 0;
  status = 0;
  if (m0 <= 10 * eps) {
    status = -1;
    return;
  }
  const double t = static_cast<double>(life) * 3.1536e7;
  const float k[3] = {par[0], par[4], par[8]};
  const float s[2] = {par[1], par[5]};
  const double lna[3] = {par[3] * 2.3025851, par[7] * 2.3025851, par[9] * 2.3025851};
  const double r = 2 * std::sqrt(2.0 * m0), lnr = std::log(r);
  const Segments seg = SegmentsOf(par);
  const int n = seg.n;
  const int sloped = seg.cutoff ? n - 1 : n;
  const auto refuse = [&](const char* why) {
    MSGPUT(why);
    MSGUSE(2);
    status = -1;
  };
  if (!(k[sloped - 1] > 0)) return refuse("Slope of SN-curve is negative or null");
  const float steepest = SteepestSlope(par);
  if (!(steepest < kSteepestSlope)) return refuse("Slope of SN-curve is too large");
  if (wide_band && !(steepest < kWideBandSlope))
    return refuse("Slope of SN-curve is too large for wide-band correction");
  if (n >= 2 && !(s[n - 2] > 0)) return refuse("S at intersection of SN-curve segments is negative or null");
  double lambda[3] = {1, 1, 1};
  if (wide_band) {
    double e = 0;
    const double rad = 1 - (static_cast<double>(m2) / m0) * (static_cast<double>(m2) / m4);
    if (static_cast<double>(m0) * m4 > eps && rad >= 0) e = std::sqrt(rad);
    for (int j = 0; j < 3; ++j)
      if (k[j] > 0) {
        const double c = 0.926 - 0.033 * k[j], bb = 1.587 * k[j] - 2.323;
        lambda[j] = c + (1 - c) * std::pow(1 - e, bb);
      }
  }
  // ln x(S) = ln (S/R)^2 of a meeting stress; its argument must be positive.
  const auto lnx = [&](int j, double& lx) {
    lx = 2 * (std::log(static_cast<double>(s[j - 1])) - lnr);
    return s[j - 1] > 0;
  };
  // Moments that are not numbers (from damaged stresses), or a meeting
  // stress that is not positive, leave no argument of the gamma functions
  // defined.
  if (!std::isfinite(r) || !std::isfinite(m2)) return GammaFailure(2, status);
  // Segment j takes the stress ranges from S_j (0 for a lowest one that
  // reaches zero range) to S_(j-1) (none above segment 1): its share is
  // E_j lambda_j times the integral of t^(alpha_j - 1) e^-t between their
  // x, each formed in logarithms on its own (never a difference of gamma
  // values, which for a steep slope cancel to nothing), so that neither a
  // share nor E_j overflows apart.
  constexpr double kNone = -std::numeric_limits<double>::infinity();
  double sum = 0;
  for (int j = 1; j <= sloped; ++j) {
    double lo = kNone, hi = -kNone;
    if (j < n || seg.cutoff) {
      if (!lnx(j, lo)) return GammaFailure(2, status);
    }
    if (j > 1 && !lnx(j - 1, hi)) return GammaFailure(2, status);
    if (!(lo < hi)) continue;
    const double share = std::exp(num::LogGammaIntegral(1 + k[j - 1] / 2.0, lo, hi) + k[j - 1] * lnr - lna[j - 1]);
    // A share too small for the doubles is lost: the damage is that of the
    // others.
    if (share == 0) status = 1;
    sum += share * lambda[j - 1];
  }
  // Without zero crossings no range does damage, however large the sum.
  const double rate = std::sqrt(static_cast<double>(m2) / m0) * 0.15915494309189535 * t;
  damage = rate > 0 ? DamageOf(rate * sum) : 0.0f;
}

}  // namespace sf

void SFSTCF(int, const float* stat, float drange, const double*, float fcom, float ften, float& factor) {
  double t6[6], p[3], d[9];
  for (int i = 0; i < 6; ++i) t6[i] = stat[i];
  SFPRST(t6, p, d);
  double pm = p[0];
  for (int i = 1; i < 3; ++i)
    if (std::abs(p[i]) > std::abs(pm)) pm = p[i];
  const double t = std::max(pm + drange / 2.0, 0.0), c = std::min(pm - drange / 2.0, 0.0);
  factor = std::abs(c) + t <= 0 ? 1.0f : static_cast<float>((t * ften + std::abs(c) * fcom) / (std::abs(c) + t));
}

void SFNCYC(std::string_view option, float m0, float m2, float p, float life, int nlev, const float* levels,
            float* result, float& cycles) {
  const float eps = SMACHC(4), pi = 3.1415927f;
  const float t = life * 3.1536e7f;
  if (m0 <= 1e-30f) return;
  const float sigma = std::sqrt(m0);
  const float tz = m2 > eps ? 2 * pi * std::sqrt(m0 / m2) : 0.0f;
  const float n = tz > 1 ? t / tz * p : 0.0f;
  cycles = n;
  const std::string_view opt = option.substr(0, std::min<size_t>(6, option.size()));
  if (opt == "STRESS") {
    // Fewer than one cycle gives no expected maximum (ln N would not be
    // positive).
    result[0] = n > 1 ? std::sqrt(2 * m0 * std::log(n)) : 0.0f;
  } else if (opt == "PROBEX") {
    for (int i = 0; i < nlev; ++i) {
      float e = 0;
      if (tz > 1e-30f && sigma > 1e-30f) e = std::exp(-0.5f * (levels[i] / sigma) * (levels[i] / sigma));
      result[i] = e * n;
      if (result[i] == 0) break;
    }
  }
}
