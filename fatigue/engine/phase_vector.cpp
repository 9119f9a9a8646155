// The phase search of many tensors at once.
#include "fatigue/engine/phase_vector.h"

#include <immintrin.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "fatigue/engine/phase.h"
#include "fatigue/engine/phase_internal.h"

namespace sf {

namespace {

// The search is written once (phase_vector_lanes.inc) and built for the
// vectors of AVX-512 (8 doubles), of AVX2 (4) and of the baseline (2); the
// program takes the widest the processor has (clang takes the target of the
// functions of a block by its own pragma).
#ifdef __clang__
#pragma clang attribute push(__attribute__((target("avx512f"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f")
#endif
namespace avx512 {
constexpr int W = 8;
#include "fatigue/engine/phase_vector_lanes.inc"
inline vd Sqrt(vd x) {
  const __m512d v = reinterpret_cast<__m512d>(x);
  return reinterpret_cast<vd>(_mm512_mask_sqrt_pd(v, 0xFF, v));
}
}  // namespace avx512
#ifdef __clang__
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#ifdef __clang__
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace avx2 {
constexpr int W = 4;
#include "fatigue/engine/phase_vector_lanes.inc"
inline vd Sqrt(vd x) { return reinterpret_cast<vd>(_mm256_sqrt_pd(reinterpret_cast<__m256d>(x))); }
}  // namespace avx2
#ifdef __clang__
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace base {
constexpr int W = 2;
#include "fatigue/engine/phase_vector_lanes.inc"
inline vd Sqrt(vd x) { return reinterpret_cast<vd>(_mm_sqrt_pd(reinterpret_cast<__m128d>(x))); }
}  // namespace base

int Lanes() {
  static const int lanes = [] {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f")) return 8;
    if (__builtin_cpu_supports("avx2")) return 4;
    return 2;
  }();
  return lanes;
}

#ifdef VERGOL_SCALAR_PHASE
constexpr PhasePath kBuildPath = PhasePath::kScalar;
#else
constexpr PhasePath kBuildPath = PhasePath::kVector;
#endif

}  // namespace

PhasePath PhasePathSetting() {
  const char* v = std::getenv("VERGOL_PHASE_SEARCH");
  if (v != nullptr && std::strcmp(v, "scalar") == 0) return PhasePath::kScalar;
  if (v != nullptr && std::strcmp(v, "vector") == 0) return PhasePath::kVector;
  return kBuildPath;
}

int PhaseLanes() { return Lanes(); }

bool VectorSearch(int lanes, int n, const float* tensors, float* amp) {
  if (lanes > Lanes()) return false;
  const Tree& tree = PhaseTree();
  switch (lanes) {
    case 8: avx512::SearchAll(n, tensors, tree, amp); return true;
    case 4: avx2::SearchAll(n, tensors, tree, amp); return true;
    case 2: base::SearchAll(n, tensors, tree, amp); return true;
    default: return false;
  }
}

void LargestPrincipalAmplitudes(PhasePath path, int n, const float* tensors, float* amp) {
  float steps[kPhaseLevels];
  PhaseSteps(steps);
  if (path == PhasePath::kVector) VectorSearch(Lanes(), n, tensors, amp);
  for (int i = 0; i < n; ++i) {
    // The scalar path, and the tensors whose values are no numbers.
    if (path == PhasePath::kVector && amp[i] >= 0) continue;
    float phase = 0;
    double p[3];
    int idx = 1, st = 0;
    SFPMAX(0, 1, kPhaseLevels, kPhaseCounts, steps, 0, nullptr, tensors + 12 * i, amp[i], p, nullptr, phase, idx, st);
  }
}

}  // namespace sf
