// Long-term response statistics of a stress point: the exceedance table of
// its stress amplitudes over the whole wave environment and fatigue life,
// iterated until it reaches the probability window, evaluated at
// probability levels or return periods by a Weibull fit or numerically.
#pragma once

#include "fatigue/core/run_parameters.h"

namespace sf {

// The run options of the long-term statistics, as SetLongTermOptions takes
// them from the run parameters.
struct LongTermOptions {
  int levels = 10;          // levels of the exceedance table
  float fatigue_life = 20;  // years (the print)
  bool static_included = false;
  int exponents[5] = {}, exponent_count = 0;  // probabilities 10^-n
  float return_periods[5] = {};               // years
  int return_count = 0;
  bool print_probabilities = true, print_return_periods = false;
  bool probability_weibull = true, return_weibull = true;
  bool vtf_probability_mode = true;
  float vtf_exponent = 8, vtf_return_period = 100;
  int vtf_direction = 0;  // 1 or less: all directions; d + 1: used direction d (vtf_ltr_values[0])
  int vtf_parameter = 0;
  int max_point = 0;    // set: the point of the largest MAX STRESS
  float kept_fbar = 0;  // the all-directions column's mean frequency, for the direction columns' windows
};
LongTermOptions& LongTerm();

// Sets every option of the statistics from the run parameters P, so that
// nothing an earlier statistic was given stays: the level count (10 when
// it is not above 0), the static choice, the print's lists, list choice
// and fits, the VTF's level, parameter and wave direction. The print's
// exposure (fatigue_life) is its caller's; the kept mean period and
// max_point are results.
void SetLongTermOptions(const RunParameters& p);

// SFLTWF (WEIBULL) or SFLTNF over the exposure of LIFE years: an output of
// a run evaluates over the run's own design life, whatever "FATIGUE LIFE"
// says now.
void LongTermVtf(int npnt, int ipass, int icol, float* out, bool weibull, float life);

}  // namespace sf

// The long-term statistics of the NPNT points of an element for the VTF
// output at one probability level or return period (ICOL the element's
// column of the VTF tables; IPASS 1 or less computes, later passes pick),
// OUT the parameter asked for per point: by the Weibull fit (SFLTWF) or
// numerically (SFLTNF). ISTAT 0.
void SFLTWF(int npnt, int ipass, int icol, float* out, int& istat);
void SFLTNF(int npnt, int ipass, int icol, float* out, int& istat);

// The long-term statistics of point IPNT and direction column ICOL for the
// print (ISEL >= 1: the component moments read back, else the check's), at
// the run's probability levels or return periods: the five-value vectors
// SX .. STADYN, the top level's amplitude, exceedance, probability exponent
// and return period of the first pass, and the first fit A0, B0. ISTAT 0.
void SFLTRS(int isel, int iall, int icol, int ipnt, float* sx, float* nexc, float* retp, float* plog, float* smax,
            float* smin, float* wscale, float* wshape, float* stadyn, float& topamp, float& topneg, float& topexc,
            float& topexp, float& topret, float& a0, float& b0, int& istat);
