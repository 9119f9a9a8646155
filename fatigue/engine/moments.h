// Response spectral moments of a check position: per wave direction and
// sea-state class (closed form against a gamma-form spectrum, or by the
// trapezoidal rule on the spectrum grid), per sea state (spreading weights,
// wave height, static-stress weighting, thickness factor), and the
// long-term stress levels and Weibull fit of a position.
//
// The routines read the wave environment of the run through a view of its
// arrays (sf::Wave(), which the wave environment binds to its arrays), and
// the work arrays.
#pragma once

#include "fatigue/core/wave_environment.h"
#include "fatigue/engine/work_arrays.h"

namespace sf {

// Run options of the moments.
struct MomentOptions {
  bool forward_speed = false;  // a result case's encounter frequency differs
  bool static_stress = false;  // the static-stress weighting
  float factor_compression = 1, factor_tension = 1;
  // The response spectrum of every sea state (rainflow counts it); without
  // it only the sea states of classes integrated numerically form theirs.
  bool sea_spectrum = true;
};

// The options the routines below read.
MomentOptions& MomentOpts();

// The short-crested flag: a nonzero spreading weight of a direction in a
// pair of another direction.
int ShortCrested(const WaveView& w);

// Whether SFSMOM forms the response spectrum of sea state ISEA.
bool SeaSpectrum(int isea);

// Says once (WARNED 0, then set) that forward speed is not supported where
// every class's moments are in closed form (no rainflow).
void ForwardSpeedWarning(int rainflow, int& warned);

// The cap of a sea state's m0 and m2 after their factors: the damage of
// stresses beyond it is that of the cap, a lower bound.
inline constexpr float kMomentCap = 1e18f;
// Which moments of position POS in the work arrays W reached the cap in a
// sea state of probability above 0 (of the view V): kCappedM0 | kCappedM2,
// or 0.
inline constexpr int kCappedM0 = 1, kCappedM2 = 2;
int CappedMoments(WorkArrays& w, const WaveView& v, int pos);

}  // namespace sf

// Moments of component K (0 the fatigue stress of stress_tf_spm, K >= 1
// the long-term component K of comp_stress_tf) at position IPOS for every
// direction taken and class: spectrum_moments and spectrum_response.
// WARNED is set once the forward-speed warning has been given. STATUS 0.
void SFRMOM(int k, int ipos, int short_crested, int rainflow, int& warned, int& status);

// Moments of sea state ISEA at position IPOS (component K): M0 .. M4 scaled
// by F = (static factor FS x thickness factor of the position)^2, m0 and m2
// capped at kMomentCap; UM0, UM2 unscaled; IDIRU the used number of the sea
// state's main direction; response_spectrum the sea state's unscaled
// response spectrum where sf::SeaSpectrum asks for it (else left as it
// was). STATUS 0.
void SFSMOM(int k, int ipos, int isea, int iprin, const float* thickness, const float* stat, const double* dirs,
            int& idiru, float& m0, float& m1, float& m2, float& m4, float& um0, float& um2, float& f, float& fs,
            int& status);

// Long-term levels of position IPOS over LIFE years: ten levels from the
// sea state of the largest expected maximum, their exceedance over all sea
// states and the Weibull SCALE and SHAPE fitted to the ranges, RANGE the
// largest range; all 0 when the levels cannot be formed. STATUS 0.
void SFLTLV(int ipos, float life, float& scale, float& shape, float& range, int& status);
inline void SFLTFT(int ipos, float life, float& scale, float& shape, float& range, int& status) {
  SFLTLV(ipos, life, scale, shape, range, status);
}
