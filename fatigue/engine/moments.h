// Response spectral moments of a check position: per wave direction and
// sea-state class (closed form against a gamma-form spectrum, or by the
// trapezoidal rule on the spectrum grid), per sea state (spreading weights,
// wave height, static-stress weighting, thickness factor), and the
// long-term stress levels and Weibull fit of a position.
//
// The routines read the wave environment of the run through a view of its
// arrays (filled from the run's wave environment), and the work arrays.
#pragma once

namespace sf {

struct WaveView {
  int NDIR = 0, NDIRP = 0, NOMG = 0, NGRID = 0, NSEA = 0, NDSP = 0, NTSP = 0;
  const float* dir_probability = nullptr;  // NDIR
  const int* dir_used_number = nullptr;    // NDIR: 1..NDIRP, 0 unused
  const float* omega = nullptr;            // NOMG
  const double* omega_table = nullptr;     // 0..NOMG
  const float* grid = nullptr;             // NGRID
  const float* unit_spectrum = nullptr;    // NGRID x NTSP
  // Gamma form K w^-L exp(-B w^-N) of each class (N 0: none) and its
  // tables: 20 complete and 20 tail values, 8 x NOMG interval values.
  const double *gamma_l = nullptr, *gamma_n = nullptr, *gamma_k = nullptr, *gamma_b = nullptr;
  const double *gamma_complete = nullptr, *gamma_tail = nullptr, *gamma_interval = nullptr;
  const float* sea_hs = nullptr;           // NSEA
  const float* sea_probability = nullptr;  // NSEA
  const int* sea_class = nullptr;          // NSEA, from 1
  const int* sea_pair = nullptr;           // NSEA, from 1
  const int* sea_dir = nullptr;            // NSEA, from 1
  const float* pair_weight = nullptr;      // NDIR x NDSP
  const int* result_case = nullptr;        // NOMG x NDIR: RES record of each case
  bool equal_frequencies = false;
};

// Run options of the moments.
struct MomentOptions {
  bool forward_speed = false;  // a result case's encounter frequency differs
  bool static_stress = false;  // the static-stress weighting
  float factor_compression = 1, factor_tension = 1;
};

// The wave environment and options the routines below read.
WaveView& Wave();
MomentOptions& MomentOpts();

// The short-crested flag: a nonzero spreading weight of a direction in a
// pair of another direction.
int ShortCrested(const WaveView& w);

}  // namespace sf

// Moments of component K (0 the fatigue stress of stress_tf_spm, K >= 1
// the long-term component K of comp_stress_tf) at position IPOS for every
// direction taken and class: spectrum_moments and spectrum_response.
// WARNED is set once the forward-speed warning has been given. STATUS 0.
void SFRMOM(int k, int ipos, int short_crested, int rainflow, int& warned, int& status);

// Moments of sea state ISEA at position IPOS (component K): M0 .. M4 scaled
// by F = (static factor FS x thickness factor of the position)^2, m0 and m2
// capped at 1e18; UM0, UM2 unscaled; IDIRU the used number of the sea
// state's main direction; response_spectrum the sea state's unscaled
// response spectrum. STATUS 0.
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
