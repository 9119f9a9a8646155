// Long-term response statistics of a stress point: the exceedance table of
// its stress amplitudes over the whole wave environment and fatigue life,
// iterated until it reaches the probability window, evaluated at
// probability levels or return periods by a Weibull fit or numerically.
#pragma once

#include <span>

#include "fatigue/core/run_parameters.h"

namespace sf {

struct Run;

// The options of the long-term statistics: what the run computed with (its
// level count, static choice, probability exponents, fits and design life)
// and the points a request evaluates at (the list the print evaluates and
// its return periods, the VTF's level, parameter and wave direction).
struct LongTermOptions {
  int levels = 10;          // levels of the exceedance table
  float fatigue_life = 20;  // years: the exposure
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
};

// The options of the run parameters RUN (the level count, 10 when it is not
// above 0, the static choice, the probability exponents and both fits) and
// of the request REQUEST (the print's list choice and return periods, the
// VTF's level, parameter and wave direction), over LIFE years.
LongTermOptions LongTermOptionsOf(const RunParameters& run, const RunParameters& request, float life);

// The VTF statistics of the NPNT points of an element (SFLTWF with WEIBULL,
// else SFLTNF) in the work arrays and wave view of RUN, with the options O.
// Returns the point of the largest MAX STRESS.
int LongTermVtf(const Run& run, const LongTermOptions& o, bool weibull, int npnt, int ipass, int icol, float* out);

// The values of one point at one probability level.
struct LongTermPoint {
  float sx = 0, exceedance = 0, scale = 0, shape = 0;  // amplitude, exceedances, two-point Weibull
};
// The numerical method on an exceedance table, as the print (SFLTRS) and
// the VTF (SFLTNF) read it: the amplitude at the probability per cycle PX
// of the levels LEVELS (ascending) whose amplitudes are exceeded
// EXCEEDANCES times in NTOT cycles. Zeros for fewer than two levels.
LongTermPoint NumericalLongTerm(std::span<const float> levels, std::span<const float> exceedances, float ntot,
                                double px);

// What the print's statistics of one point and direction column give
// (SFLTRS): the five-value vectors and, when the point has data, the top
// level's values and the first fit.
struct LongTermLevels {
  float sx[5] = {}, nexc[5] = {}, retp[5] = {}, plog[5] = {}, smax[5] = {}, smin[5] = {}, wscale[5] = {},
        wshape[5] = {}, stadyn[5] = {};
  bool data = false;
  float topamp = 0, topneg = 0, topexc = 0, topexp = 0, topret = 0, a0 = 0, b0 = 0;
};
// SFLTRS in the work arrays and wave view of RUN with the options O. KEPT
// is the all-directions column's mean period, kept by that column (IALL 1)
// for the direction columns of the same point.
LongTermLevels LongTermPrint(const Run& run, const LongTermOptions& o, float& kept, int isel, int iall, int icol,
                             int ipnt);

}  // namespace sf

// The long-term statistics of the NPNT points of an element for the VTF
// output at one probability level or return period (ICOL the element's
// column of the VTF tables; IPASS 1 or less computes, later passes pick),
// OUT the parameter asked for per point: by the Weibull fit (SFLTWF) or
// numerically (SFLTNF), on the program's current run over the "FATIGUE
// LIFE" setting. ISTAT 0.
void SFLTWF(int npnt, int ipass, int icol, float* out, int& istat);
void SFLTNF(int npnt, int ipass, int icol, float* out, int& istat);

// The long-term statistics of point IPNT and direction column ICOL for the
// print (ISEL >= 1: the component moments read back, else the check's), at
// the run's probability levels or return periods: the five-value vectors
// SX .. STADYN, the top level's amplitude, exceedance, probability exponent
// and return period of the first pass, and the first fit A0, B0, on the
// program's current run over its fatigue_life. ISTAT 0.
void SFLTRS(int isel, int iall, int icol, int ipnt, float* sx, float* nexc, float* retp, float* plog, float* smax,
            float* smin, float* wscale, float* wshape, float* stadyn, float& topamp, float& topneg, float& topexc,
            float& topexp, float& topret, float& a0, float& b0, int& istat);
