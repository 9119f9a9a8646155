// A surface with hidden lines and a contour map of 10 levels of one field
// (a ridge and two hills) at 125, 250 and 500 points a side, to the discard
// device (type 1); the time per grid point shows how each grows with the
// grid.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "graphics/kernel/kernel.h"
#include "graphics/kernel/kernel_testing.h"
#include "graphics/kernel/surface/surface.h"

namespace {

std::vector<float> Field(int n) {
  std::vector<float> z(static_cast<size_t>(n) * n);
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      const float x = 4.0f * static_cast<float>(i) / static_cast<float>(n - 1) - 2;
      const float y = 4.0f * static_cast<float>(j) / static_cast<float>(n - 1) - 2;
      z[static_cast<size_t>(j) * n + i] = std::exp(-(x - 0.7f) * (x - 0.7f) - y * y) +
                                          0.6f * std::exp(-(x + 0.8f) * (x + 0.8f) - (y - 1) * (y - 1)) +
                                          0.4f * std::exp(-4 * (x + y) * (x + y));
    }
  }
  return z;
}

void Start() {
  gk::ResetForTests();
  NITDEV(1);
}

void BM_HiddenLineSurface(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<float> z = Field(n);
  std::vector<int> work(static_cast<size_t>(n) * n / 16 + 100);
  Start();
  VUAND(50, 40, 0);
  for (auto _ : state) {
    BGNPIC(1);
    PLOMA3(z.data(), n, n, -2, 2, -2, 2, work.data(), static_cast<int>(work.size()));
    ENDPIC();
  }
  state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_HiddenLineSurface)->Arg(125)->Arg(250)->Arg(500)->ArgName("side")->Unit(benchmark::kMillisecond);

void BM_ContourMap(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<float> z = Field(n);
  std::vector<int> work(300 * 10 + static_cast<size_t>(n) * n);
  Start();
  for (auto _ : state) {
    BGNPIC(1);
    PLOCON(z.data(), n, n, 0.1f, 1.0f, 0.1f, 1, work.data(), static_cast<int>(work.size()));
    ENDPIC();
  }
  state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_ContourMap)->Arg(125)->Arg(250)->Arg(500)->ArgName("side")->Unit(benchmark::kMillisecond);

}  // namespace
