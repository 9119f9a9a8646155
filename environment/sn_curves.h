// S-N curves: N = 10^logA S^-m on up to three segments in log-log scale.
//
// SNC.PAR, ten reals: M0, S0, logN0, logA0 (the first segment ends at S0,
// 10^logN0 cycles; a one-segment curve does no damage below S0), M1 (below
// 0.001: no second segment), S1 (where the second segment ends; for two
// segments the stress without damage when above 0.001), logN1, logA1, M2
// (0.001 or less: no third segment), logA2.
// SNC.THI: reference thickness, cut-off thickness, exponent; a reference
// thickness of zero means no thickness correction.
#pragma once

#include <string_view>

#include "runtime/text/ftext.h"

// Segments of the curve PAR(10) for damage integration: SEG(1..2) logA and
// m of segment 1; SEG(3..5) logA, m and the stress where segment 2 begins;
// SEG(6..8) the same for segment 3; SEG(9) the stress below which the curve
// does no damage, where it has one (left as it was otherwise). NSEG 1 to 3.
void EFSNSG(const float* par, float* seg, int& nseg);

// Thickness correction factor for the plate thickness T: (max(T, t_cut) /
// t_ref)^k. STATUS 0; 1 with a warning (factor 1) when the curve has a
// correction but T is zero.
void EFSNTK(const float* thi, float t, float& factor, int& status);

// FOUND 1 when CODE (blank-padded, letter case counting) is one of the 70
// codes of the built-in library that the standards name, else 0.
void EFSNLC(std::string_view code, int& found);

// Fetches curve NAME: TYP and TXT (72 characters), OPT (two options of 72
// characters, one after the other), PAR when NPAR (the room of PAR) is
// positive, NPAR out the number fetched, and THI(3). STATUS 0, or -1 with
// a warning when no curve has the name.
void EFGSNC(std::string_view name, FText typ, FText txt, FText opt, float* par, int& npar, float* thi, int& status);

// "GET" or "PUT" the thickness correction THI(3) of curve NAME ("PUT"
// stores zeros when THI(1) is not positive). STATUS 0; -1 with a warning
// when NAME is no curve; -2 with a warning for another action.
void EFTSNC(std::string_view action, std::string_view name, float* thi, int& status);

// The switch that offers the standard deviation of log K0: "GET" returns
// it in FLAG, any other action sets it to FLAG != 0. Off at start.
void EFSLKF(std::string_view action, int& flag);
