// The phase search of many complex stress tensors at once: the amplitude of
// the largest principal stress over the phase angle (SFPMAX without a weld
// normal), either tensor by tensor through SFPMAX (the scalar path, the
// reference) or several tensors in the lanes of the processor's vectors
// (the vector path: the same points of the same search tree, the same
// single-precision tensors at each phase, the largest principal stress
// solved in double precision without the library's arccosine and cosine).
// The vector path agrees with the scalar one to the last bit or two of the
// single-precision amplitude; a near tie of two phases can then choose the
// other.
#pragma once

namespace sf {

enum class PhasePath { kScalar, kVector };

// The path of the checks: the environment setting VERGOL_PHASE_SEARCH
// ("scalar" or "vector"), else the build's default (vector unless the
// build option VERGOL_SCALAR_PHASE is on).
PhasePath PhasePathSetting();

// AMP(i) = the amplitude of tensor i of the N tensors at TENSORS (12 floats
// each: the real and imaginary part of Sxx, Syy, Szz, Sxy, Szx, Syz), by
// the checks' phase search on PATH.
void LargestPrincipalAmplitudes(PhasePath path, int n, const float* tensors, float* amp);

// The vector width in doubles that the vector path uses on this machine.
int PhaseLanes();

}  // namespace sf
