// Fatigue damage by simulation: a stationary Gaussian series of 2^N
// samples from a stress response spectrum (random phases, reverse real
// transform), its turning points counted by the rainflow method into full
// cycles, and Miner's sum over the segments of an S-N curve. With the
// radix-2 transform and the shuffled congruential generator it relies on.
//
// S-N segments (9 values, kind 1 to 3): logA1, m1; logA2, m2, S12; logA3,
// m3, S23; and the stress range below which there is no damage.
#pragma once

// State of the random generator: the 97-entry shuffle table, its last
// output and whether it was initialised.
struct Ran2State {
  bool initialised = false;
  int iy = 0;
  int table[97] = {};
};

// Damage rate (per unit time) of the response spectrum SPEC(1..NP) at the
// increasing angular frequencies FREQ: a series of K = 2^N samples of time
// step DT with random phases from SEED, counted and summed over the
// segments SEG of KIND, every range times SCALE. NCYC the cycles counted;
// with COPY 1 RANGES (room for K/2 values) gets the ranges before
// scaling; a damage beyond the single-precision reals is the largest of
// them. IERR 0; 1 with a message (DAM 0) when SEED is outside 1 to
// 1571985, N outside 1 to 30, DT not positive, or the work arrays cannot
// be had. NP <= 0 gives DAM 0. The same arguments give the same damage
// on every call and in every thread.
void fd_rfcdam(const float* spec, const float* freq, int np, int seed, int n, float dt, int kind, const float* seg,
               float scale, float& dam, int& ncyc, int copy, float* ranges, int& ierr);
// The same for a given series X(1..K).
void rfcdam(const float* x, int k, float dt, int kind, const float* seg, float scale, float& dam, int& ncyc, int copy,
            float* ranges, int& ierr);

// Value at X0 of the table XS, YS of NP points: linear inside; below the
// first abscissa by OPTLOW and at or above the last by OPTHIGH: 1 linear
// through the two end points, 2 the end value, any other YLOW or YHIGH.
// One point gives its value.
void EFLINX(const float* xs, const float* ys, int np, float x0, float ylow, float yhigh, int optlow, int opthigh,
            float& y);
// J (0 to NP) with XS(J) <= X0 < XS(J+1) in an ascending table (the
// mirror in a descending one), by bisection.
void EFBSRC(const float* xs, int np, float x0, int& j);
// The straight line through (XA, YA) and (XB, YB) at X0.
float EFLIN2(float xa, float ya, float xb, float yb, float x0);

// NF phases uniform in [0, 2 pi) from SEED: a first draw initialises the
// generator from -SEED and is discarded, the others run from SEED itself.
void EFRPHS(int nf, int seed, float* phi);
// LO + (HI - LO) u with u from RAN2: with INIT set the draw initialises the
// generator from -IDUM (IDUM itself is left) and clears INIT.
float EFRUNI(float lo, float hi, int& init, int& idum, Ran2State& state);
// Half-complex amplitudes DATA(1..2 NF): sqrt(a S) (cos phi, sin phi) with
// a = DW (NF - 1).
void EFRAMP(int nf, float dw, const float* phi, const float* spk, float* data);
// Reverse real transform of K samples: the K/2 + 1 complex values of DATA
// (K + 2 reals) become the K real samples; DIR 0.
void EFRIFT(float* data, int k, int dir);
// Turning points TP(1..NTP) of the series X(1..K) (the ends and plateaus
// are none).
void EFTURN(const float* x, int k, float* tp, int& ntp);
// Ranges R(1..NR) of the full rainflow cycles of the turning points
// TP(1..NTP - 1) taken as a periodic history (R has room for NTP).
void EFRFCN(const float* tp, int ntp, float* r, int& nr);
// Mean damages of the ranges R(1..NR) per segment: the sum of 1/N(S) =
// S^m / 10^logA over the ranges of the segment, each formed in
// logarithms, divided by NR (double): EFDSN1 one segment, EFDSN2 two,
// EFDSN3 three.
void EFDSN1(const float* r, int nr, const float* seg, double* sums);
void EFDSN2(const float* r, int nr, const float* seg, double* sums);
void EFDSN3(const float* r, int nr, const float* seg, double* sums);

// Radix-2 fast Fourier transform of NDIM-dimensional DATA with the lengths
// NN(1..NDIM) (powers of two): sum of data(j) exp(ISIGN 2 pi i j.k / NN)
// times 1/sqrt(NN(d)) per dimension, so that a transform and its reverse
// give the data back. IFORM 1 complex data; 0 real data whose first
// dimension becomes its NN(1)/2 + 1 complex values (each row holds
// NN(1) + 2 reals); -1 the reverse of that, whose imaginary parts at
// frequency 0 and NN(1)/2 do not enter. Illegal arguments write one line
// to the log and transform nothing.
void FOUR2(float* data, const int* nn, int ndim, int isign, int iform);

// Uniform deviate in (0, 1) of the shuffled congruential generator
// (modulus 714025, multiplier 1366, increment 150889, 97 entries): a
// negative IDUM (or a first call) initialises STATE. Without STATE the
// calling thread's own is used.
float RAN2(int& idum, Ran2State& state);
float RAN2(int& idum);
