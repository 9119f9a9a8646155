// The linear frequency-domain equation of motion of up to three rigid
// bodies, coupled when "MULTIPLE BODY" is set:
// (K - w^2 (M + A(w)) + i w (Bv + Bp(w))) X = F, solved per wave direction
// and frequency from the stored hydrodynamic matrices and excitation forces,
// stored as the motions SURGE, SWAY, HEAVE, ROLL, PITCH and YAW of every
// body (Froude number 0).
#pragma once

// OPT 1 solves at the NF frequencies FREQS (each within "TOLERANCE FR" of
// an excitation frequency snapped to it and written back; others
// interpolated between the two neighbouring ones) and merges the results
// into the stored motions; OPT 2 solves at the excitation frequencies and
// replaces the motions. DIRS the NDIR wave directions in degrees. STATUS 0,
// or 1 after a reported failure (which ends the run; directions done before
// keep their motions).
void RUNEQU(int opt, float* freqs, int nf, const float* dirs, int ndir, int& status);
