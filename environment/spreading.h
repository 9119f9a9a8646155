// Wave spreading over the wave directions of an analysis, the list of wave
// directions of table FWD, and the conversion of angular frequencies to
// periods or wave lengths by the linear dispersion relation. Angles in
// radians unless said.
#pragma once

// Weights W(1..NDIR) of the directions DIR(1..NDIR) for the main direction
// MAIN: KIND 1 long-crested (weight 1 within TOL of the main direction),
// KIND 0 cosine power POWER, KIND n >= 2 the user points RELDIR(1..n),
// RELW(1..n). STATUS 0, or -1 with a two-line warning when the directions
// and the spreading function do not correspond.
void EFRDIR(int kind, int power, const float* reldir, const float* relw, int ndir, const float* dir, float main,
            float tol, float* w, int& status);

// Cosine-power weights of N relative directions ANG (ascending; clamped to
// -pi/2..pi/2 in place): each the integral of cos^POWER over its cell
// between the midpoints to its neighbours, divided by their sum WSUM.
void EFCOSW(int power, float* ang, int n, float* w, float& wsum);

// The directions of the FWD records in degrees (rounded to 0.01) in key
// order: at most CAPACITY of them; NRET returned, NLEFT that did not fit.
void EFGDIR(int capacity, int& nret, float* angles, int& nleft);

// Wave number K of OMEGA on water of DEPTH (omega^2 = g k tanh(k depth)),
// by Newton steps from the deep-water value until the relative step is at
// most TOL (at least 1e-5), at most 200 steps. OMEGA 0 or G <= 0 give K 0
// and 1000 iterations.
void EFWNUM(float omega, float& k, float g, float depth, float tol, int& iterations);

// An angular frequency X as abscissa KIND: 2 the period, 3 the wave length
// on water of DEPTH (deep water when DEPTH <= 0), any other X itself. The
// setting "GRAVITY" is read at the first conversion and kept.
float EFGRAV(int kind, float x, float depth);
// Converts X(1..N) by EFGRAV for kinds 2 and 3 and reverses the order of X
// and Y, so that the converted abscissas ascend again.
void EFSYMS(int kind, float depth, int n, float* x, float* y);
