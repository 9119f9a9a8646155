// The work arrays of a fatigue check.
#include "fatigue/engine/work_arrays.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "fatigue/engine/context.h"

namespace sf {

// Keeps the arrays of a fatigue check in the current context and sizes them one group at a time.
// The caller first sets the dimension counts in the WorkArrays, then AllocateGroup multiplies them
// into flat lengths and fills the arrays. The accessors use the same counts as strides, so
// changing one later calls for a new allocation of the groups built on it.
WorkArrays& Work() { return CurrentContext().work; }

// Assigns over the existing object, so references from Work() stay valid while all counts return
// to 0.
void ResetWorkArraysForTests() { Work() = WorkArrays(); }

namespace {

// A negative product becomes length 0 instead of wrapping to a huge unsigned size.
std::size_t Ext(long long n) { return static_cast<std::size_t>(std::max(0LL, n)); }

template <typename T>
void Fresh(std::vector<T>& v, std::size_t n, T fill) {
  // Swapping with an empty vector frees the old block first, so old and new storage never coexist;
  // assign alone would also keep an oversized capacity.
  std::vector<T>().swap(v);
  v.assign(n, fill);
}

}  // namespace

// COUNT is ignored by groups 2 and 4, which depend only on counts already in W.
bool AllocateGroup(WorkArrays& w, int g, int count) {
  try {
    // Widened to long long so that the products below are not computed in int.
    const long long omg = std::max(0, w.NOMG), grid = std::max(0, w.NGRID), dir = std::max(0, w.NDIR),
                    dirp = std::max(0, w.NDIRP), sea = std::max(0, w.NSEA), tsp = std::max(0, w.NTSP),
                    pos = std::max(0, w.NPOS);
    switch (g) {
      case 1:
      case 3: {
        w.NEXC = std::max(0, count);
        // Level 0 needs a row too: a count of 20 with 8 directions gives 21 levels and 168 entries
        // by direction.
        const std::size_t nexc = Ext(w.NEXC + 1LL);
        Fresh(w.exc_probability, nexc, 0.0f);
        Fresh(w.exc_stress_level, nexc, 0.0f);
        Fresh(w.exc_count, nexc, 0.0f);
        Fresh(w.exc_count_by_dir, nexc * Ext(dirp), 0.0f);
        if (g == 3) {
          // Unlike Fresh, resize keeps the values already present; only added entries become 0.
          w.encounter_frequency.resize(Ext(omg * dir));
          break;
        }
        Fresh(w.grid_frequency_dir, Ext(grid), 0.0f);
        Fresh(w.tf_modulus, Ext(omg), 0.0f);
        Fresh(w.response_spectrum, Ext(grid), 0.0f);
        Fresh(w.spectrum_response, Ext(grid * tsp * dir), 0.0f);
        Fresh(w.spectrum_moments, Ext(5 * tsp * dir), 0.0f);
        Fresh(w.hotspot_stress_tf, Ext(12 * omg * dir), 0.0f);
        Fresh(w.hotspot_stress_tf_lt, Ext(12 * omg * dir), 0.0f);
        Fresh(w.encounter_frequency, Ext(omg * dir), 0.0);
        Fresh(w.tf_squared, Ext(omg + 1), 0.0);
        // Four coefficients for each column 0 to NOMG+1, so 10 frequencies need 48 entries.
        Fresh(w.tf_spline, Ext(4 * (omg + 2)), 0.0);
        break;
      }
      case 2:
        Fresh(w.max_stress_sea_state, Ext((dirp + 1) * pos), 1);
        Fresh(w.max_stress, Ext((dirp + 1) * pos), 0.0f);
        Fresh(w.weibull_parameters, Ext(3 * pos), 0.0f);
        for (auto* v : {&w.moment_m0, &w.moment_m1, &w.moment_m2, &w.moment_m4}) Fresh(*v, Ext(sea * pos), 0.0f);
        for (auto* v : {&w.stress_tf_sp1, &w.stress_tf_sp2, &w.stress_tf_sp3, &w.stress_tf_spm})
          Fresh(*v, Ext(omg * dir * pos), 0.0f);
        w.comp_m0_read.assign(Ext(sea * pos), 0.0f);
        w.comp_m2_read.assign(Ext(sea * pos), 0.0f);
        Fresh(w.static_stress_read, Ext(pos), 0.0f);
        Fresh(w.comp_max_sea_state_read, Ext((dirp + 1) * pos), 1);
        break;
      case 4:
        Fresh(w.total_damage, Ext(pos), 0.0f);
        Fresh(w.total_cycles, Ext(pos), 0.0f);
        Fresh(w.damage_by_dir, Ext(dirp * pos), 0.0f);
        Fresh(w.cycles_by_dir, Ext(dirp * pos), 0.0f);
        Fresh(w.sea_state_damage, Ext(sea * pos), 0.0f);
        Fresh(w.sea_state_cycles, Ext(sea * pos), 0.0f);
        break;
      case 5: {
        // Group 6 stores its count in NLTC as well, so the later call decides the value.
        w.NLTC = std::max(0, count);
        const long long ltc = w.NLTC;
        w.comp_moment_m0.assign(Ext(sea * pos * ltc), 0.0f);
        w.comp_moment_m2.assign(Ext(sea * pos * ltc), 0.0f);
        Fresh(w.comp_stress_tf, Ext(omg * dir * pos * ltc), 0.0f);
        Fresh(w.comp_static_stress, Ext(pos * ltc), 0.0f);
        Fresh(w.comp_max_sea_state, Ext((dirp + 1) * pos * ltc), 1);
        Fresh(w.comp_max_stress, Ext((dirp + 1) * pos * ltc), 0.0f);
        break;
      }
      case 6: {
        w.NLTC = std::max(0, count);
        w.hotspot_tf_modulus.assign(Ext(omg * dir), 0.0f);
        w.comp_hotspot_tf.assign(Ext(omg * dir * w.NLTC), 0.0f);
        break;
      }
      case 7: {
        w.NLTP = std::max(0, count);
        const long long ltp = w.NLTP;
        Fresh(w.lt_point_values, Ext(ltp), 0.0f);
        w.lt_heading_table.assign(7, std::vector<float>(Ext(ltp * (dirp + 1)), 0.0f));
        w.lt_level_table.assign(10, std::vector<float>(Ext(5 * ltp * (dirp + 1)), 0.0f));
        break;
      }
      case 8:
        w.NVTF = std::max(0, count);
        w.vtf_lt_table.assign(11, std::vector<float>(Ext(8LL * w.NVTF), 0.0f));
        break;
      default: return false;
    }
  } catch (const std::bad_alloc&) {
    // The count and some arrays may already be replaced here, so the group no longer fits
    // together.
    return false;
  } catch (const std::length_error&) {
    // Thrown by vector when a length exceeds max_size, before any memory is requested.
    return false;
  }
  return true;
}

}  // namespace sf
