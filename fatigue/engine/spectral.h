// Spectral kernels of the fatigue checks: the closed-form moments of a
// piecewise quadratic transfer function against a gamma-form spectrum, the
// narrow-band damage over an S-N curve, the tension/compression weighting
// of a static stress, and stress cycles and expected maxima of a sea state.
#pragma once

#include <limits>
#include <string_view>

// Interpolation of the squared transfer function Y(0..NF) at W(0..NF) (W(0)
// and Y(0) are set to 0): piecewise parabolas on [W(r-1), W(r)] and a
// parabola in v = (w/W(NF))^-NG beyond W(NF). COEF holds four values per
// record, record r at COEF(4 r ...): records 1 to NF the intervals
// (coefficients of 1, w, w^2), record NF + 1 the tail (of 1, v, v^2). NPOL
// is 2 (1: straight lines). With EQUAL a Lagrange term whose denominator
// is 0 counts as 0. More than 120 frequencies, an order above 2 or below 1
// stop the program.
void SFINTP(double ng, int npol, int nf, double* w, double* y, double* coef, int equal = 0);
// RES = the moment of order M (0 to MOMT, at most 4) of the interpolant of
// SFINTP against the spectrum K w^-L exp(-B w^-NG): the exact integral,
// interval by interval, from the tables of the spectrum class (SFGAMF): TT
// (5 x 4: the tail's integrals of w^i v^q) and TI (8 x NF: each interval's
// integrals of w^j).
void SFSPCL(double& res, int m, int momt, int npol, int nf, double k, const double* coef, const double* tt,
            const double* ti);

namespace sf {
// Narrow-band damage of SFDAMD with the wide-band correction WIDE_BAND. A
// damage beyond the single-precision reals is kDamageOverflow. Each
// segment's share is formed in logarithms from the integral of the gamma
// function's integrand between its two meeting stresses, for any slope
// below kSteepestSlope (kWideBandSlope with WIDE_BAND; a steeper one is
// refused, status -1).
void NarrowBandDamage(float life, float m0, float m2, float m4, const float* par, bool wide_band, float& damage,
                      int& status);

// The slopes the closed form evaluates lie below this: Gamma(1 + k/2) of a
// slope beyond about 341 overflows the doubles.
inline constexpr float kSteepestSlope = 340;
// The wide-band correction c + (1 - c)(1 - eps)^b with c = 0.926 - 0.033 k
// holds for slopes below this only: from it on, c is not positive and the
// factor would remove damage (to none at a wide band).
inline constexpr double kWideBandSlope = 0.926 / 0.033;
// The steepest slope among the segments of the S-N record PAR that the
// closed form sums (a slope that is not a number counts as infinite); 0
// when none is above 0.
float SteepestSlope(const float* par);

// A damage (or usage factor) beyond the single-precision reals: the largest
// of them, which every sum and share of it stays at.
inline constexpr float kDamageOverflow = std::numeric_limits<float>::max();
// DAMAGE in single precision, kDamageOverflow when it does not fit (or is
// not a number).
float DamageOf(double damage);
// The share of a sea state of probability PROB in DAMAGE: an overflow's
// share is an overflow.
inline float DamageShare(float damage, float prob) {
  if (damage == kDamageOverflow) return prob > 0 ? damage : 0.0f;
  return damage * prob;
}
// TO += V, held at kDamageOverflow beyond it: a sum of damages (or of
// their cycles) that overflows stays an overflow.
inline void AddDamage(float& to, float v) {
  to += v;
  if (!(to < kDamageOverflow)) to = kDamageOverflow;
}
}  // namespace sf

// Tension/compression weighting of the dynamic stress range DRANGE about
// the static tensor STATIC (6): the principal static stress p of largest
// magnitude, t = max(p + DRANGE/2, 0), c = min(p - DRANGE/2, 0); FACTOR =
// (t FTEN + |c| FCOM) / (|c| + t), 1 when both are 0. IPRIN and DIRS do
// not enter.
void SFSTCF(int iprin, const float* stat, float drange, const double* dirs, float fcom, float ften, float& factor);

// Stress cycles of a sea state (moments M0, M2, probability P) over LIFE
// years: N = LIFE 3.1536e7 P / Tz, Tz = 2 pi sqrt(M0 / M2) (no cycles when
// Tz is 1 s or less). OPTION "STRESS": RESULT(1) = sqrt(2 M0 ln N), 0 when
// N is 1 or less; "PROBEX": RESULT(i) the expected exceedances of LEVELS(i),
// i = 1..NLEV, stopping after the first that is 0. M0 of 1e-30 or less
// writes nothing.
void SFNCYC(std::string_view option, float m0, float m2, float p, float life, int nlev, const float* levels,
            float* result, float& cycles);
