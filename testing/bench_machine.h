// What the benchmarks report of the machine they run on: the arithmetic
// throughput of one core (double-precision fused multiply-adds of the
// widest vectors the processor has, counted as two flops each) and the
// load average.
#pragma once

#include <immintrin.h>

#include <chrono>
#include <cstdio>

namespace bench {

namespace detail {

// Independent chains of fused multiply-adds, enough to fill the pipelines;
// returns the flops done.
__attribute__((target("avx512f"))) inline double FmaLoop512(long n, double* sink) {
  __m512d a[16];
  const __m512d m = _mm512_set1_pd(0.999999), c = _mm512_set1_pd(1e-7);
  for (int i = 0; i < 16; ++i) a[i] = _mm512_set1_pd(1.0 + i);
  for (long k = 0; k < n; ++k)
    for (int i = 0; i < 16; ++i) a[i] = _mm512_fmadd_pd(a[i], m, c);
  __m512d s = a[0];
  for (int i = 1; i < 16; ++i) s = _mm512_add_pd(s, a[i]);
  *sink = _mm512_reduce_add_pd(s);
  return 16.0 * 8 * 2 * static_cast<double>(n);
}

__attribute__((target("avx2,fma"))) inline double FmaLoop256(long n, double* sink) {
  __m256d a[12];
  const __m256d m = _mm256_set1_pd(0.999999), c = _mm256_set1_pd(1e-7);
  for (int i = 0; i < 12; ++i) a[i] = _mm256_set1_pd(1.0 + i);
  for (long k = 0; k < n; ++k)
    for (int i = 0; i < 12; ++i) a[i] = _mm256_fmadd_pd(a[i], m, c);
  __m256d s = a[0];
  for (int i = 1; i < 12; ++i) s = _mm256_add_pd(s, a[i]);
  double v[4];
  _mm256_storeu_pd(v, s);
  *sink = v[0] + v[1] + v[2] + v[3];
  return 12.0 * 4 * 2 * static_cast<double>(n);
}

inline double MulAddLoop128(long n, double* sink) {
  __m128d a[12];
  const __m128d m = _mm_set1_pd(0.999999), c = _mm_set1_pd(1e-7);
  for (int i = 0; i < 12; ++i) a[i] = _mm_set1_pd(1.0 + i);
  for (long k = 0; k < n; ++k)
    for (int i = 0; i < 12; ++i) a[i] = _mm_add_pd(_mm_mul_pd(a[i], m), c);
  __m128d s = a[0];
  for (int i = 1; i < 12; ++i) s = _mm_add_pd(s, a[i]);
  double v[2];
  _mm_storeu_pd(v, s);
  *sink = v[0] + v[1];
  return 12.0 * 2 * 2 * static_cast<double>(n);
}

}  // namespace detail

// The vector width used, in doubles.
inline int VectorDoubles() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f")) return 8;
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return 4;
  return 2;
}

// Flops per second of one core: the best of five timed loops.
inline double FmaFlopsPerSecond() {
  static const double rate = [] {
    double best = 0, sink = 0;
    const int width = VectorDoubles();
    for (int rep = 0; rep < 5; ++rep) {
      const long n = 20'000'000 / width;
      const auto t0 = std::chrono::steady_clock::now();
      const double flops = width == 8   ? detail::FmaLoop512(n, &sink)
                           : width == 4 ? detail::FmaLoop256(n, &sink)
                                        : detail::MulAddLoop128(n, &sink);
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      if (s > 0 && flops / s > best) best = flops / s;
    }
    volatile double keep = sink;
    (void)keep;
    return best;
  }();
  return rate;
}

// The one-minute load average (-1 when it cannot be read).
inline double LoadAverage() {
  double l = -1;
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &l) != 1) l = -1;
    std::fclose(f);
  }
  return l;
}

}  // namespace bench
