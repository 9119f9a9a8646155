// Whether a wave spectrum can be formed of the values given: what the
// spectrum needs of the gamma-function family evaluated with its fatal
// reports turned into a failure of the trial (numerics/machine.h), and
// what it gives checked to be finite. The commands that take a spectrum's
// values refuse those that cannot be formed; the routines that form a
// stored spectrum tell them as a damaged record.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace env {

// The tables of the closed-form moments of a spectrum of gamma form S = A
// w^-L exp(-B w^-N) (per A) over the angular frequencies W(1..F) (W(0) not
// used), for the moment orders 0 to M and the interpolation order P (a
// transfer function piecewise polynomial of order P in w, and in (w/W(F))^-N
// beyond W(F)), each integral formed directly (IntervalMoments,
// TailMoment): TT(0:4, 0:3) those of the tail, TT(j, q) the integral of w^j
// (w/W(F))^(-qN) S / A beyond W(F) (TT(j, 0) 0: the tail holds no constant
// term); TI(8, F) those of each frequency interval, TI(j + 1, k) the
// integral of w^j S / A over [W(k-1), W(k)], j = 0..M+P (column-major).
void GammaTables(int m, int f, int p, double l, double n, const double* w, double b, double* tt, double* ti);

// Why the moment of order MOMENTS of a response to the general gamma
// spectrum of the exponents L and N is not finite (the tail beyond the
// last frequency, where the transfer function decays as w^-N, diverges
// for L + N not above MOMENTS + 1); empty when it is.
std::string GammaMomentFault(double l, double n, int moments);

// Why the general gamma spectrum of the exponents L and N cannot be formed
// for the zero up-crossing periods PERIODS over the angular frequencies
// OMEGA (ascending; none: the values that need none are formed): a moment
// of order MOMENTS whose tail diverges, the first fatal report of the
// gamma-function family, or "its values are not finite numbers"; empty
// when it can be formed. What the program forms of it is formed: its
// constants, the tables of moment orders 0 to MOMENTS and interpolation
// order INTERPOLATION (a fatigue run's 4 and 2, DALMURIN's responses' 2 and
// 1), and its ordinates on the spectrum grid of OMEGA, which need to be
// finite only for exponents without the closed form (L not above 3 or N
// not above 0).
std::string GammaFault(float l, float n, std::span<const float> periods, std::span<const float> omega, int moments = 4,
                       int interpolation = 2);

// The largest shape of a part of the Ochi-Hubble spectrum whose gamma
// function can be formed, to two decimals (rounded down).
float OchiShapeBound();

// Why the Ochi-Hubble spectrum of the swell HS1, TP1, LAMBDA1 and the wind
// sea HS2, TP2, LAMBDA2 cannot be formed on the angular frequencies OMEGA
// (none: only the gamma functions of its shapes are formed): the first
// fatal report of the gamma-function family, or "its values are not finite
// numbers" when its ordinates, Hs or Tz are not; empty when it can be.
std::string OchiFault(float hs1, float tp1, float lambda1, float hs2, float tp2, float lambda2,
                      std::span<const float> omega);

// The angular frequencies of the first frequency-domain wave direction of
// the current directory, over which a fatigue run forms its spectra (at
// most 250); none when there is no direction.
std::vector<float> RunFrequencies();
// The spectrum grid of a fatigue run over the frequencies OMEGA: 201
// points from the first to the last; none when OMEGA is empty.
std::vector<float> RunGrid(std::span<const float> omega);

}  // namespace env
