// The test programs, and the programs they start, check fatigue with the
// scalar phase search, which the goldens were made with, unless
// VERGOL_PHASE_SEARCH is set.
#include <cstdlib>

namespace {

const bool kScalarPhase = [] {
  setenv("VERGOL_PHASE_SEARCH", "scalar", 0);
  return true;
}();

}  // namespace
