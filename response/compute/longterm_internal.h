// The long-term work area: the wave environment of the running request and
// the short-term values per spectrum pair, shared by the long-term,
// workability and fatigue computations.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "response/store/transfer_functions.h"

namespace resp::compute {

inline constexpr int kMaxLongTermDirections = 35;
inline constexpr int kMaxPairs = 2500;
inline constexpr int kMaxSeaStates = 625;

struct LtDirection {
  float angle = 0.0f;  // degrees
  float prb = 0.0f;
  int ksea = 2, iswsea = 1, iswltd = 1, iswstd = 1;
  float hsmax = 0.0f;
  std::vector<float> hs, prob;      // per sea state
  std::vector<int> pair;            // per sea state, from 0
  std::vector<std::string> spname;  // per pair
  std::vector<float> pair_tz;       // per pair
  std::vector<std::string> shape;   // per pair
  std::string sprname = "NONE";
  // Parametric model: counts, scales and per-term coefficients.
  int nk = 0, nhs = 0, nj = 0;
  float s = 1.0f, t = 1.0f;
  std::vector<float> hlim, w1, a, b, c, w2;  // w2[k * 25 + j]
  // Short-term values per pair: current and previous Froude number.
  std::vector<float> sig, sigv, tzn, sig_prev, sigv_prev, tzn_prev;
  // Spreading weights over the transfer function's directions.
  std::vector<float> spread;
};

struct WorkArea {
  std::array<float, resp::kMaxFrequencies> frq{};
  int allok = 0;
  std::vector<LtDirection> dirs;
  std::vector<std::string> created;  // temporary spectra of the common area
  float l = 1.0f;                    // characteristic length
  std::vector<float> tfdirs;         // directions of the transfer function at hand
  int table_dir = -1;                // direction of the parametric table
  std::vector<double> table;
};

WorkArea& Work();

// The speed-reduction curves assigned to direction DIRANG (degrees, within
// "TOLER DIR DEG"), in the order of the curves' names list.
std::vector<std::string> CurvesOfDirection(float dirang);
// Whether the long-term result of NAME over the wave directions DIRS
// (degrees) is refused because speed reduction is on and none of DIRS has a
// curve (every sea state would contribute nothing); the refusal is
// reported and counted.
bool SpeedReductionRefused(const std::vector<float>& dirs, std::string_view name);

// Deletes the temporary spectra the environment made, in the common area.
void DeleteTemporaries();
// Deletes the temporary spectra and clears the caches and the work area
// (a request's way out).
void EndRequest();

}  // namespace resp::compute
