// Long-term distribution fits: the Weibull line ln(-ln Q) = B ln(S - SL) -
// B ln A through a long-term exceedance table (levels RSPLEV ascending,
// probabilities per cycle QLONG descending).
#pragma once

#include "response/compute/distributions.h"

// Weighted least-squares Weibull fit of all legal pairs: ISWLTD 1 gives
// PAR = (A, B, residual), 2 (A, XLIMIT, B, residual); fewer than three
// legal pairs give (1, 1, 0) and a warning.
inline void FITLTD(const float* rsplev, const double* qlong, int n, float xlimit, int iswltd, float* par) {
  FITLTP(rsplev, qlong, n, xlimit, iswltd, par);
}

// Checks the table against the probability window [PLO, PHI]: IFLAG 0 when
// the top level's probability lies in it; else IFLAG 1 and SCALE becomes
// the factor that puts the top level at the amplitude of the window's
// middle on the line through the legal pairs (half the first legal level
// below them, 1.5 times the last above them). XLIMIT 0, ISWLTD 1. ISTAT -1
// (SCALE 1) when no legal pair exists.
void SFCHPR(const float* rsplev, const double* qlong, int n, float& xlimit, int& iswltd, float plo, float phi,
            float& scale, int& iflag, int& istat);

// The Weibull through entries I1 and I2 of the exceedance table of the
// work arrays (ranges twice the amplitudes, probabilities the counts over
// XN); zeros when either point is unusable.
void SFWB2P(int i1, int i2, float xn, float& scale, float& shape);
// Stress range S and exceedance count C at the probability P of the
// exceedance table of N entries, interpolated log-linearly in the count
// between the entries ILO and IHI; zeros when P is not in (0, 1].
void SFLOCP(int n, float p, float xn, int& ilo, int& ihi, float& s, float& c);

namespace sf {
struct WorkArrays;
// SFWB2P and SFLOCP on the exceedance table of the work arrays W (the
// routines of the fixed names: the program's).
void TwoPointWeibull(const WorkArrays& w, int i1, int i2, float xn, float& scale, float& shape);
void LocateProbability(const WorkArrays& w, int n, float p, float xn, int& ilo, int& ihi, float& s, float& c);
}  // namespace sf
