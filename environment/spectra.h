// One-dimensional wave spectra S(omega) at arrays of angular frequencies
// (rad/s): parametric spectra by type code, the two-part Ochi-Hubble and
// the general gamma spectrum. Single precision except where said; heights
// in the caller's unit, ordinates in (length squared) * s.
#pragma once

// Ordinates S(1..N) of the spectrum of type code TYPE at OMEGA(1..N):
//   1  Pierson-Moskowitz from HS and Tz (T); returns OMEGA_P;
//   2  JONSWAP from HS, Tz, GAMMA, SIGMA_A, SIGMA_B; returns OMEGA_P, ALPHA;
//   3  two-peak spectrum (full form) from HS and OMEGA_P; returns Tz. Each
//      peak and their sum take the levels that give them their heights
//      over a fixed grid holding the whole spectrum (2001 frequencies in
//      geometric progression from 0.1 times the lower peak frequency to
//      100 times the higher), whatever OMEGA: its trapezoidal m0 over that
//      grid is HS^2 / 16, within 0.01 % of its integral; Tz is over that
//      grid too;
//   4  ISSC from HS and the mean period T1 (T); returns OMEGA_P;
//   5  two-peak spectrum (simplified form) from HS and OMEGA_P; returns Tz;
//   6  nothing (the ordinates are the caller's);
//   11 Pierson-Moskowitz from the wind speed U; returns ALPHA, OMEGA_P, HS
//      and Tz;
//   12 JONSWAP from ALPHA, OMEGA_P, GAMMA, SIGMA_A, SIGMA_B; returns HS, Tz.
// Codes 1, 2, 4, 11 and 12 are 0 below 0.1 OMEGA_P (code 4: 0.1 of 2 pi /
// T1). G is the acceleration of gravity. STATUS 0 for codes 3 and 5, -1
// for a code not listed (or code 11 without wind), otherwise unchanged.
// The JONSWAP integrals are kept for the last GAMMA, SIGMA_A, SIGMA_B of
// the calling thread.
void EFSPEC(int type, int n, const float* omega, float* s, float& hs, float& t, float& alpha, float& omega_p, float u,
            float gamma, float sigma_a, float sigma_b, float g, int& status);

// Two-part Ochi-Hubble spectrum: part 1 the swell (HS1, TP1, LAMBDA1),
// part 2 the wind sea; the ordinates of the sum at OMEGA and the sea's HS
// and TZ over all frequencies, whatever OMEGA spans (where both shapes are
// above 1/2; otherwise those of the moments over OMEGA).
void EFOCHI(int n, const float* omega, float hs1, float tp1, float lambda1, float hs2, float tp2, float lambda2,
            float& hs, float& tz, float* s);

// General gamma spectrum S = A omega^-L exp(-B omega^-N) with the constants
// of EFGGNC times HS^2.
void EFGGSP(int n, const float* omega, float hs, float tz, float l, float ng, float* s);
// The constants A and B of the general gamma spectrum per unit HS squared
// (m0 = 1/16, zero up-crossing period TZ), double precision; needs L > 3
// and N > 0.
void EFGGNC(double tz, double l, double ng, double& a, double& b);

// The two peaks of the two-peak spectrum from HS, the peak period TP and
// gravity G: PAR(1..6) the dominating peak, PAR(7..12) the other, each
// (Hs, Tp, gamma, N, M, G0). EFTHPA the full form, EFTHPB the simplified.
// STATUS 0.
void EFTHPA(float hs, float tp, float g, float* par, int& status);
void EFTHPB(float hs, float tp, float g, float* par, int& status);
// Adds the ordinates of one peak PEAK(1..6) to S; FLAG 1 gives them their
// level (simplified form), 0 leaves the level to EFTHNM.
void EFTHSP(int n, const float* omega, const float* peak, int flag, float* s);
// Scales S to the significant height HS over the grid normalised by the
// peak period TP; TZ the zero up-crossing period of S. STATUS 0.
void EFTHNM(int n, const float* omega, float hs, float tp, float* s, float& tz, int& status);

namespace env {
// The two-peak spectrum of EFSPEC code 3 (HS, OMEGA_P, gravity G) at
// OMEGA(1..N) with its peaks and their sum scaled to their heights over
// the grid GRID(1..NG) instead of the fixed grid: the levels a spectrum
// stored over GRID took before they were formed over the fixed grid.
void TwoPeakOnGrid(int ng, const float* grid, int n, const float* omega, float hs, float omega_p, float g, float* s);
// The acceleration of gravity under which EFSPEC formed a JONSWAP spectrum
// (code 2 or 12) of HS, ALPHA, OMEGA_P, GAMMA, SIGMA_A and SIGMA_B: code
// 12's HS = 4 G sqrt(A ALPHA) / OMEGA_P^2 solved for G, which code 2's
// ALPHA and OMEGA_P meet as well. 0 where they determine none.
float JonswapGravity(float hs, float alpha, float omega_p, float gamma, float sigma_a, float sigma_b);
// How many times the calling thread computed the JONSWAP integrals.
int JonswapIntegralCount();
}  // namespace env
