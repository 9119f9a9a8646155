// Inverse mappings per second of the element search.
#include <benchmark/benchmark.h>

#include "interface_files/geometry/axes.h"
#include "interface_files/geometry/geocon.h"
#include "interface_files/geometry/invmap.h"

namespace {

void BM_XHZ04(benchmark::State& state) {
  // The table is filled before the loop starts, so its cost stays out of the measured time.
  GCON30();
  // Left-handed tetrahedron (the solver's orientation): no warning.
  const double x[4] = {0.3, 0.2, 2.1, 0.5}, y[4] = {0.1, 1.9, 0.4, 0.6}, z[4] = {-0.2, 0.3, 0.1, 1.7};
  double r[4];
  int ierr;
  size_t k = 0;
  for (auto _ : state) {
    // The low five bits of K give 32 offsets from 0 to 0.31. The target point therefore moves from
    // (0.5, 0.6, 0.4) to (0.81, 0.6, 0.09) and then starts again.
    double t = 0.01 * static_cast<double>(k++ & 31);
    XHZ04(r[0], r[1], r[2], r[3], x, y, z, 0.5 + t, 0.6, 0.4 - t, 1, 6, 0, ierr);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_XHZ04);

void BM_XHZ03(benchmark::State& state) {
  GCON30();
  const double x[3] = {0, 2, 0}, y[3] = {0, 0, 1}, z[3] = {0, 0, 0.2};
  double l1, l2, l3, ze;
  int ierr;
  size_t k = 0;
  for (auto _ : state) {
    double t = 0.01 * static_cast<double>(k++ & 31);
    XHZ03(l1, l2, l3, ze, x, y, z, 0.2, 0.5 + t, 0.25, 0.05, 1, 6, 0, ierr);
    benchmark::DoNotOptimize(ze);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_XHZ03);

// CHCK30 reads nothing from the constant table, so GCON30 is not called here. For type 33 the
// coordinate sum runs from 0.6 to 0.91, so each point matches and no comparison is cut short.
void BM_CHCK30(benchmark::State& state) {
  int lmatch, ierr;
  size_t k = 0;
  for (auto _ : state) {
    double t = 0.01 * static_cast<double>(k++ & 31);
    CHCK30(lmatch, 0.2 + t, 0.3, 0.1, 1e-6, 33, 1, 6, 0, ierr);
    benchmark::DoNotOptimize(lmatch);
  }
}
BENCHMARK(BM_CHCK30);

}  // namespace
