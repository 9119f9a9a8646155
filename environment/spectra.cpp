#include "environment/spectra.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <vector>

#include "environment/env_internal.h"
#include "environment/helpers.h"
#include "numerics/gamma.h"
#include "numerics/gauss.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kPiSquared = 9.869605f;

// The JONSWAP integrals A and B of the last shape parameters, per thread.
struct JonswapCache {
  bool valid = false;
  float gamma = 0, sigma_a = 0, sigma_b = 0;
  double a = 0, b = 0;
  int computed = 0;
};

JonswapCache& Cache() {
  thread_local JonswapCache c;
  return c;
}

// The 16-point Gauss-Legendre rule on (-1, 1), computed once.
struct Legendre16 {
  double t[16], w[16];
  Legendre16() {
    double work[16];
    GAUSNW(1, 16, 0, 0, 0, nullptr, work, t, w);
  }
};

const Legendre16& Rule() {
  static const Legendre16 r;
  return r;
}

// The integrals of x^-5 exp(-1.25 x^-4) (the Pierson-Moskowitz shape of
// A) and of x^-3 exp(-1.25 x^-4) (of B) from 0 to X (BELOW) or from X to
// infinity, in closed form: with u = 1.25 x^-4 they are incomplete gamma
// functions of orders 1 and 1/2.
struct ShapeIntegrals {
  double a, b;
};
ShapeIntegrals PmShape(double x, bool below) {
  const double u = 1.25 / (x * x * x * x), c = std::sqrt(std::numbers::pi) / (4 * std::sqrt(1.25));
  if (below) return {std::exp(-u) / 5, c * std::erfc(std::sqrt(u))};
  return {-std::expm1(-u) / 5, c * std::erf(std::sqrt(u))};
}

// The JONSWAP integrals A and B over one side of the peak: x below 1 with
// the width SIGMA of that side (BELOW), or above 1. The peak factor
// gamma^exp(-z^2/2), z = |x - 1| / sigma, differs from 1 by less than
// 1e-17 of its logarithm LG beyond z_max; there the side is the
// Pierson-Moskowitz shape's, in closed form. Within it the rule runs in z
// (so that a peak of any width is resolved) on pieces a quarter of a
// width long, split further at steps of 0.05 in x up to 1 from the peak
// and at ratios of 1.25 beyond, so that the shape x^-k exp(-1.25 x^-4) is
// resolved as well; above x = 1e8 the side's rest is the shape's times
// the peak factor there.
ShapeIntegrals JonswapSide(double lg, double sigma, bool below) {
  const double zmax = std::sqrt(2 * std::max(0.0, std::log(std::fabs(lg)) + 17 * std::log(10.0)));
  constexpr double kFar = 1e8;
  const double zc = std::min(zmax, below ? 1 / sigma : (kFar - 1) / sigma);
  const auto factor = [&](double z) { return lg * std::exp(-z * z / 2); };
  std::vector<double> cuts;
  for (double z = 0; z < zc; z += 0.25) cuts.push_back(z);
  if (below) {
    for (int j = 1; j < 20; ++j) cuts.push_back(0.05 * j / sigma);
  } else {
    for (int j = 1; j <= 20; ++j) cuts.push_back(0.05 * j / sigma);
    for (double x = 2.5; x < kFar; x *= 1.25) cuts.push_back((x - 1) / sigma);
  }
  std::erase_if(cuts, [&](double z) { return !(z < zc); });
  cuts.push_back(zc);
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  const Legendre16& r = Rule();
  ShapeIntegrals in{0, 0};
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
    const double mid = (cuts[i] + cuts[i + 1]) / 2, half = (cuts[i + 1] - cuts[i]) / 2;
    for (int j = 0; j < 16; ++j) {
      const double z = mid + half * r.t[j], x = below ? 1 - sigma * z : 1 + sigma * z;
      if (!(x > 0)) continue;
      const double x2 = x * x, f = r.w[j] * half * sigma * std::exp(factor(z) - 1.25 / (x2 * x2));
      in.a += f / (x2 * x2 * x);
      in.b += f / (x2 * x);
    }
  }
  if (below && zc >= 1 / sigma) return in;
  const ShapeIntegrals rest = PmShape(below ? 1 - sigma * zc : 1 + sigma * zc, below);
  const double g = std::exp(factor(zc));
  return {in.a + g * rest.a, in.b + g * rest.b};
}

void JonswapIntegrals(float gamma, float sigma_a, float sigma_b, double& a, double& b) {
  JonswapCache& c = Cache();
  if (c.valid && std::fabs(gamma - c.gamma) < 1e-5f && std::fabs(sigma_a - c.sigma_a) < 1e-5f &&
      std::fabs(sigma_b - c.sigma_b) < 1e-5f) {
    a = c.a;
    b = c.b;
    return;
  }
  const double lg = std::log(static_cast<double>(gamma));
  const ShapeIntegrals lo = JonswapSide(lg, sigma_a, true), hi = JonswapSide(lg, sigma_b, false);
  a = lo.a + hi.a;
  b = lo.b + hi.b;
  c = {true, gamma, sigma_a, sigma_b, a, b, c.computed + 1};
}

// x^-4 and x^-5 of a positive single value.
void InversePowers(float x, float& x4, float& x5) {
  const float xi = 1.0f / x;
  const float xi2 = xi * xi;
  x4 = xi2 * xi2;
  x5 = x4 * xi;
}

// The shape x^-5 exp(-c x^-4) times C at x = omega / wref, 0 below 0.1.
void PiersonMoskowitzShape(int n, const float* omega, float* s, float wref, float level, float c) {
  for (int i = 0; i < n; ++i) {
    const float x = omega[i] / wref;
    if (!(x >= 0.1f)) {
      s[i] = 0;
      continue;
    }
    float x4, x5;
    InversePowers(x, x4, x5);
    s[i] = level * x5 * std::exp(-c * x4);
  }
}

void Jonswap(int n, const float* omega, float* s, float alpha, float omega_p, float gamma, float sigma_a, float sigma_b,
             float g) {
  const float level = alpha * g * g;
  const float lg = std::log(gamma);
  for (int i = 0; i < n; ++i) {
    const float x = omega[i] / omega_p;
    if (!(x >= 0.1f)) {
      s[i] = 0;
      continue;
    }
    const float sigma = x < 1 ? sigma_a : sigma_b;
    float x4, x5;
    InversePowers(x, x4, x5);
    const float w = omega[i], w2 = w * w;
    const float peak = std::exp(-(x - 1) * (x - 1) / (2 * sigma * sigma));
    s[i] = level * std::exp(lg * peak - 1.25f * x4) / (w2 * w2 * w);
  }
}

// The level by which EFTHNM scales S (over OMEGA) to the significant
// height HS, the peak period TP normalising the grid; TZ the zero
// up-crossing period of S.
float TwoPeakScale(int n, const float* omega, float hs, float tp, const float* s, float& tz) {
  n = std::max(n, 0);
  std::vector<float> x(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(i)] = omega[i] * tp / kTwoPi;
  float m0, m1, m2, m4, h, t, e;
  EFSMOM(n, x.data(), x.data(), s, m0, m1, m2, m4, h, t, e);
  float hsm = 4 * std::sqrt(std::max(m0, 0.0f));
  if (m2 <= 0) m2 = 1e-6f;
  tz = tp * std::sqrt(std::max(m0, 0.0f) / m2);
  if (hsm <= 0) hsm = 1;
  return (hs / hsm) * (hs / hsm) / (kTwoPi / tp);
}

// The fixed grid of the full form's levels: frequencies in geometric
// progression from kFixedBelow times the lower of the peak frequencies of
// PAR (both peaks) to kFixedAbove times the higher. Over it the trapezoidal
// m0 of either peak is within 0.01 % of its integral over all frequencies
// (the tail above a peak falls as the power -N of the frequency, N at
// least 3.2).
constexpr int kFixedPoints = 2001;
constexpr double kFixedBelow = 0.1, kFixedAbove = 100.0;

std::vector<float> FixedGrid(const float* par) {
  const double w1 = kTwoPi / par[1], w2 = par[7] > 0 ? kTwoPi / par[7] : w1;
  const double lo = kFixedBelow * std::min(w1, w2), hi = kFixedAbove * std::max(w1, w2);
  std::vector<float> grid(kFixedPoints);
  for (int i = 0; i < kFixedPoints; ++i)
    grid[static_cast<std::size_t>(i)] =
        static_cast<float>(lo * std::pow(hi / lo, static_cast<double>(i) / (kFixedPoints - 1)));
  return grid;
}

// The two-peak spectrum of code TYPE at OMEGA(1..N). The full form (code
// 3) scales each peak and their sum to their heights over the grid
// GRID(1..NG), or, with NG < 0, over the fixed grid; T the zero
// up-crossing period over that grid (code 5: over OMEGA).
void TwoPeak(int type, int ng, const float* grid, int n, const float* omega, float* s, float hs, float& t,
             float omega_p, float g) {
  n = std::max(n, 0);
  for (int i = 0; i < n; ++i) s[i] = 0;
  if (!(hs > 0) || !(omega_p > 0)) {
    t = 0;
    return;
  }
  const float tp = kTwoPi / omega_p;
  float par[12];
  int st = 0;
  if (type == 3)
    EFTHPA(hs, tp, g, par, st);
  else
    EFTHPB(hs, tp, g, par, st);
  const int flag = type == 5 ? 1 : 0;
  std::vector<float> first(static_cast<std::size_t>(n), 0.0f), second(static_cast<std::size_t>(n), 0.0f);
  EFTHSP(n, omega, par, flag, first.data());
  EFTHSP(n, omega, par + 6, flag, second.data());
  if (type != 3) {
    for (int i = 0; i < n; ++i) s[i] = first[static_cast<std::size_t>(i)] + second[static_cast<std::size_t>(i)];
    TwoPeakScale(n, omega, hs, tp, s, t);
    return;
  }
  std::vector<float> fixed;
  if (ng < 0) {
    fixed = FixedGrid(par);
    ng = kFixedPoints;
    grid = fixed.data();
  }
  std::vector<float> on_grid(static_cast<std::size_t>(ng), 0.0f), work(static_cast<std::size_t>(ng), 0.0f);
  float tz = 0;
  EFTHSP(ng, grid, par, flag, on_grid.data());
  const float level1 = TwoPeakScale(ng, grid, par[0], par[1], on_grid.data(), tz);
  EFTHSP(ng, grid, par + 6, flag, work.data());
  const float level2 = TwoPeakScale(ng, grid, par[6], par[7], work.data(), tz);
  for (int i = 0; i < ng; ++i)
    on_grid[static_cast<std::size_t>(i)] =
        on_grid[static_cast<std::size_t>(i)] * level1 + work[static_cast<std::size_t>(i)] * level2;
  const float level = TwoPeakScale(ng, grid, hs, tp, on_grid.data(), t);
  for (int i = 0; i < n; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    s[i] = (first[k] * level1 + second[k] * level2) * level;
  }
}

}  // namespace

int env::JonswapIntegralCount() { return Cache().computed; }

float env::JonswapGravity(float hs, float alpha, float omega_p, float gamma, float sigma_a, float sigma_b) {
  if (!(hs > 0) || !(alpha > 0) || !(omega_p > 0) || !(gamma > 0) || !(sigma_a > 0) || !(sigma_b > 0)) return 0;
  double a = 0, b = 0;
  JonswapIntegrals(gamma, sigma_a, sigma_b, a, b);
  const double g = static_cast<double>(hs) * omega_p * omega_p / (4 * std::sqrt(a * alpha));
  return std::isfinite(g) && g > 0 && g < FLT_MAX ? static_cast<float>(g) : 0.0f;
}

void env::ResetSpectraForTests() { Cache() = JonswapCache{}; }

void EFSPEC(int type, int n, const float* omega, float* s, float& hs, float& t, float& alpha, float& omega_p, float u,
            float gamma, float sigma_a, float sigma_b, float g, int& status) {
  switch (type) {
    case 1:
      omega_p = 4.4610615f / t;
      PiersonMoskowitzShape(n, omega, s, omega_p, 0.3125f * hs * hs / omega_p, 1.25f);
      return;
    case 4: {
      const float omega_1 = kTwoPi / t;
      omega_p = 0.7717714f * omega_1;
      PiersonMoskowitzShape(n, omega, s, omega_1, 0.11086766f * hs * hs / omega_1, 0.44347063f);
      return;
    }
    case 2:
    case 12: {
      double a = 0, b = 0;
      JonswapIntegrals(gamma, sigma_a, sigma_b, a, b);
      if (type == 2) {
        omega_p = static_cast<float>(kTwoPi / t * std::sqrt(a / b));
        const double r = kPiSquared * hs / (g * t * t);
        alpha = static_cast<float>(r * r * a / (b * b));
      } else {
        hs = static_cast<float>(4 * g * std::sqrt(a * alpha) / (omega_p * omega_p));
        t = static_cast<float>(kTwoPi * std::sqrt(a / b) / omega_p);
      }
      Jonswap(n, omega, s, alpha, omega_p, gamma, sigma_a, sigma_b, g);
      return;
    }
    case 3:
    case 5:
      status = 0;
      TwoPeak(type, -1, nullptr, n, omega, s, hs, t, omega_p, g);
      return;
    case 6: return;
    case 11: {
      if (!(u > 0) || !(g > 0)) {
        status = -1;
        return;
      }
      alpha = 0.0081f;
      omega_p = 0.87716323f * g / u;
      hs = 2 * u * u / g * std::sqrt(0.0081f / 0.74f);
      t = 4.4610615f / omega_p;
      PiersonMoskowitzShape(n, omega, s, omega_p, alpha * g * g / (omega_p * omega_p * omega_p * omega_p * omega_p),
                            1.25f);
      return;
    }
    default: status = -1; return;
  }
}

namespace {

void Peaks(bool full, float hs, float tp, float g, float* par) {
  const float tf = 6.6f * std::cbrt(hs);
  const float eps_l = (tf - tp) / (tf - 2 * std::sqrt(hs));
  const float eps_u = (tp - tf) / (25 - tf);
  float* p1 = par;
  float* p2 = par + 6;
  const float nfull = 0.5f * std::sqrt(hs) + 3.2f;
  float r, gamma1, n1, m1, n2, m2, tp2;
  if (tp <= tf) {
    r = 0.7f + 0.3f * std::exp(-(eps_l / 0.5f) * (eps_l / 0.5f));
    const float hs1 = r * hs;
    tp2 = tf + 2.0f;
    const float steep = std::pow(kTwoPi * hs1 / (g * tp * tp), 0.857f);
    gamma1 = full ? 35 * (1 + 3.5f * std::exp(-hs)) * steep : 35 * steep;
    n1 = n2 = full ? nfull : 4.0f;
    m1 = m2 = 4.0f;
  } else {
    r = 0.6f + 0.4f * std::exp(-(eps_u / 0.3f) * (eps_u / 0.3f));
    const float steep = std::pow(kTwoPi * hs / (g * tf * tf), 0.857f) * (1 + 6 * eps_u);
    gamma1 = full ? 35 * (1 + 3.5f * std::exp(-hs)) * steep : 35 * steep;
    n1 = n2 = full ? nfull : 4.0f;
    m1 = 4.0f;
    m2 = full ? 4 * (1 - 0.7f * std::exp(-hs / 3)) : 4.0f;
    tp2 = 0;  // below, once G0 of the second peak is known
  }
  const float hs1 = r * hs, hs2 = std::sqrt(1 - r * r) * hs;
  auto g0 = [full](float nn, float mm) {
    if (!full) return 3.26f;
    const float e = (nn - 1) / mm;
    return static_cast<float>(mm * std::pow(nn / mm, e) / DGAMMA(e));
  };
  const float g01 = g0(n1, m1), g02 = g0(n2, m2);
  if (tp > tf) {
    if (full) {
      const float s4 = 0.08f * (1 - std::exp(-hs / 3));
      tp2 = std::pow(16 * s4 * std::pow(0.4f, n2) / (g02 * hs2 * hs2), -1 / (n2 - 1));
    } else {
      tp2 = 6.6f * std::cbrt(hs2);
    }
  }
  const float v1[6] = {hs1, tp, gamma1, n1, m1, g01};
  const float v2[6] = {hs2, tp2, 1.0f, n2, m2, g02};
  for (int i = 0; i < 6; ++i) {
    p1[i] = v1[i];
    p2[i] = v2[i];
  }
}

}  // namespace

void EFTHPA(float hs, float tp, float g, float* par, int& status) {
  status = 0;
  Peaks(true, hs, tp, g, par);
}

void EFTHPB(float hs, float tp, float g, float* par, int& status) {
  status = 0;
  Peaks(false, hs, tp, g, par);
}

void EFTHSP(int n, const float* omega, const float* peak, int flag, float* s) {
  const float hs = peak[0], tp = peak[1], gamma = peak[2], nn = peak[3], mm = peak[4], g0 = peak[5];
  float a_gamma = 1, amplitude = 1;
  if (flag != 0) {
    a_gamma = gamma > 1 ? (1 + 1.1f * std::pow(std::log(gamma), 1.19f)) / gamma : 1 / gamma;
    amplitude = hs * hs * tp / (16 * kTwoPi);
  }
  for (int i = 0; i < n; ++i) {
    const float fn = omega[i] * tp / kTwoPi;
    if (!(fn > 0)) continue;  // the ordinate tends to 0 at zero frequency
    const float sigma = fn < 1 ? 0.07f : 0.09f;
    const float peak_factor = std::pow(gamma, std::exp(-(fn - 1) * (fn - 1) / (2 * sigma * sigma)));
    s[i] += amplitude * g0 * a_gamma * std::pow(fn, -nn) * std::exp(-(nn / mm) * std::pow(fn, -mm)) * peak_factor;
  }
}

void EFTHNM(int n, const float* omega, float hs, float tp, float* s, float& tz, int& status) {
  status = 0;
  const float scale = TwoPeakScale(n, omega, hs, tp, s, tz);
  for (int i = 0; i < n; ++i) s[i] *= scale;
}

void env::TwoPeakOnGrid(int ng, const float* grid, int n, const float* omega, float hs, float omega_p, float g,
                        float* s) {
  float t = 0;
  TwoPeak(3, std::max(ng, 0), grid, n, omega, s, hs, t, omega_p, g);
}

namespace {

// The sea's own Hs and Tz of a two-part Ochi-Hubble spectrum, from the
// moments over all frequencies: m_k = Hs²/16 wp^k c^(k/4) Gamma(lambda - k/4)
// / Gamma(lambda) per part, c = (4 lambda + 1)/4. m2 is finite only for
// lambda above 1/2; otherwise HS and TZ are left as they are.
void OchiHubbleSea(const float* hsj, const float* tpj, const float* lj, float& hs, float& tz) {
  double m0 = 0, m2 = 0;
  for (int part = 0; part < 2; ++part) {
    const double l = lj[part];
    if (!(l > 0.5) || !(tpj[part] > 0)) return;
    const double wp = 2 * 3.141592653589793 / tpj[part], c = (4 * l + 1) / 4;
    const double level = static_cast<double>(hsj[part]) * hsj[part] / 16;
    m0 += level;
    m2 += level * wp * wp * std::sqrt(c) * std::exp(std::lgamma(l - 0.5) - std::lgamma(l));
  }
  if (!(m0 > 0) || !(m2 > 0) || !std::isfinite(m2)) return;
  hs = static_cast<float>(4 * std::sqrt(m0));
  tz = static_cast<float>(2 * 3.141592653589793 * std::sqrt(m0 / m2));
}

}  // namespace

void EFOCHI(int n, const float* omega, float hs1, float tp1, float lambda1, float hs2, float tp2, float lambda2,
            float& hs, float& tz, float* s) {
  n = std::max(n, 0);
  std::vector<float> work(static_cast<std::size_t>(n)), x(static_cast<std::size_t>(n));
  float m0 = 0, m2 = 0;
  const float hsj[2] = {hs1, hs2}, tpj[2] = {tp1, tp2}, lj[2] = {lambda1, lambda2};
  for (int part = 0; part < 2; ++part) {
    float* out = part == 0 ? s : work.data();
    const float wp = kTwoPi / tpj[part];
    const float l = lj[part], c = (4 * l + 1) / 4;
    // The level, the power and the exponential as one exponential of their
    // logarithms: a power beyond the range of reals gives the ordinate
    // itself (0 where the exponential vanishes).
    const double level = 2 * std::log(std::fabs(static_cast<double>(hsj[part]))) - std::log(4.0 * wp) -
                         std::log(DGAMMA(l)) + l * std::log(static_cast<double>(c));
    for (int i = 0; i < n; ++i) {
      x[static_cast<std::size_t>(i)] = omega[i] / wp;
      const double lx = omega[i] > 0 ? std::log(static_cast<double>(omega[i]) / wp) : 0.0;
      out[i] = omega[i] > 0 ? static_cast<float>(std::exp(level - (4.0 * l + 1) * lx - c * std::exp(-4 * lx))) : 0.0f;
    }
    float p0, p1, p2, p4, h, t, e;
    EFSMOM(n, x.data(), x.data(), out, p0, p1, p2, p4, h, t, e);
    m0 += wp * p0;
    m2 += wp * wp * wp * p2;
  }
  hs = 4 * std::sqrt(std::max(m0, 0.0f));
  tz = m2 > 0 ? kTwoPi * std::sqrt(std::max(m0, 0.0f) / m2) : 0.0f;
  OchiHubbleSea(hsj, tpj, lj, hs, tz);
  for (int i = 0; i < n; ++i) s[i] += work[static_cast<std::size_t>(i)];
}

namespace {

// ln A and ln B of the general gamma spectrum per unit Hs squared. Where
// G1 and G3 are positive (L > 3, N > 0) every power is formed as an
// exponential of logarithms, so that one beyond the range of doubles does
// not make the constants infinite or 0 where they are not; elsewhere the
// direct powers (not numbers for negative gamma values).
void GammaLogConstants(double tz, double l, double ng, double& la, double& lb) {
  const double g1 = DGAMMA((l - 1) / ng), g3 = DGAMMA((l - 3) / ng);
  const double wz = 6.283185307179586 / tz;
  if (g1 > 0 && g3 > 0 && wz > 0) {
    const double lg1 = std::log(g1), lg3 = std::log(g3), lwz = std::log(wz);
    la = std::log(ng / 16) + (l - 1) * lwz + (l - 3) / 2 * lg1 - (l - 1) / 2 * lg3;
    lb = ng * lwz + ng / 2 * (lg1 - lg3);
    return;
  }
  la = std::log(ng / 16 * std::pow(wz, l - 1) * std::pow(g1, (l - 3) / 2) / std::pow(g3, (l - 1) / 2));
  lb = std::log(std::pow(wz, ng) * std::pow(g1, ng / 2) / std::pow(g3, ng / 2));
}

}  // namespace

void EFGGSP(int n, const float* omega, float hs, float tz, float l, float ng, float* s) {
  double la = 0, lb = 0;
  GammaLogConstants(tz, l, ng, la, lb);
  const double level = la + 2 * std::log(std::fabs(static_cast<double>(hs)));
  // One exponential of the logarithms: an ordinate that is a real is
  // formed as such, however far its factors lie beyond the reals.
  for (int i = 0; i < n; ++i) {
    const double lw = omega[i] > 0 ? std::log(static_cast<double>(omega[i])) : 0.0;
    s[i] = omega[i] > 0 ? static_cast<float>(std::exp(level - l * lw - std::exp(lb - ng * lw))) : 0.0f;
  }
}

void EFGGNC(double tz, double l, double ng, double& a, double& b) {
  double la = 0, lb = 0;
  GammaLogConstants(tz, l, ng, la, lb);
  a = std::exp(la);
  b = std::exp(lb);
}
