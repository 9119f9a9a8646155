// Lines and polygons per second through the kernel to the discard device
// (type 1), with clipping and transformation off and on side by side, and the
// kernel's own hatching of growing polygons.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "graphics/kernel/kernel.h"
#include "graphics/kernel/kernel_testing.h"

namespace {

// A discard device with a window of 0..100; MODE 1 turns clipping on and a
// rotation about the window centre.
void Start(int mode) {
  gk::ResetForTests();
  NITDEV(1);
  const float w[4] = {0, 100, 0, 100};
  WINDW(w);
  if (mode == 1) {
    CLICTL(1);
    // Each new transformation acts first on points.
    XLAT3(50, 50, 0);
    ROTAD(30, 3);
    XLAT3(-50, -50, 0);
  }
}

// N segments of a polyline zig-zagging across the window (with mode 1 a
// fifth of them leave it).
void BM_Lines(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Start(static_cast<int>(state.range(1)));
  for (auto _ : state) {
    BGNPIC(1);
    LINE3(10, 10, 0, 0);
    for (int i = 0; i < n; ++i) LINE3(static_cast<float>(i % 97) + 2, static_cast<float>(i % 5) * 20 + 5, 0, 1);
    ENDPIC();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Lines)
    ->ArgsProduct({{10000, 100000, 1000000}, {0, 1}})
    ->ArgNames({"lines", "clip+transform"})
    ->Unit(benchmark::kMillisecond);

// N plain quadrilaterals, some across the window's edge.
void BM_Polygons(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Start(static_cast<int>(state.range(1)));
  for (auto _ : state) {
    BGNPIC(1);
    for (int i = 0; i < n; ++i) {
      const float x = static_cast<float>(i % 100), y = static_cast<float>(i % 89);
      const float xs[4] = {x, x + 8, x + 9, x}, ys[4] = {y, y, y + 7, y + 9};
      POLY(xs, ys, 4, 1);
    }
    ENDPIC();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Polygons)
    ->ArgsProduct({{10000, 100000, 1000000}, {0, 1}})
    ->ArgNames({"polygons", "clip+transform"})
    ->Unit(benchmark::kMillisecond);

// One hatched polygon of 64 vertices and radius R window units (hatch lines
// 0.01 apart: 200 R lines), on a window of 0..100.
void BM_KernelHatch(benchmark::State& state) {
  const float r = static_cast<float>(state.range(0)) / 10;
  Start(static_cast<int>(state.range(1)));
  std::vector<float> xs(64), ys(64);
  for (int i = 0; i < 64; ++i) {
    xs[static_cast<size_t>(i)] = 50 + r * std::cos(static_cast<float>(i) * 0.0981748f);
    ys[static_cast<size_t>(i)] = 50 + r * std::sin(static_cast<float>(i) * 0.0981748f);
  }
  for (auto _ : state) {
    BGNPIC(1);
    POLY(xs.data(), ys.data(), 64, 4);
    ENDPIC();
  }
  state.counters["hatch_lines"] = 200 * r;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KernelHatch)
    ->ArgsProduct({{1, 10, 100, 1000}, {0, 1}})
    ->ArgNames({"radius_x10", "clip+transform"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
