// Evaluations per second of the gamma family over the arguments of the
// fatigue damage sums (Weibull shapes and stress levels).
#include <benchmark/benchmark.h>

#include <vector>

#include "numerics/gamma.h"

namespace {

// Spreads the first value over 1.0 to 7.93 and the second over 0.05 to 5.97. The second repeats
// every 17 entries, so arguments fall on both sides of DGAMIC's branch at x = 1.
std::vector<std::pair<double, double>> Arguments() {
  std::vector<std::pair<double, double>> v;
  for (int i = 0; i < 64; ++i) v.emplace_back(1.0 + 0.11 * i, 0.05 + 0.37 * (i % 17));
  return v;
}

void BM_DGAMIC(benchmark::State& state) {
  auto args = Arguments();
  size_t k = 0;
  for (auto _ : state) {
    // The mask wraps k only because Arguments returns exactly 64 entries; another size needs
    // another index.
    const auto& a = args[k++ & 63];
    benchmark::DoNotOptimize(DGAMIC(a.first, a.second));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DGAMIC);

void BM_DGAMIC_SmallX(benchmark::State& state) {
  size_t k = 0;
  for (auto _ : state) {
    // Runs from 0.01 to 0.64, so DGAMIC takes its x < 1 path every time.
    double x = 0.01 + 0.01 * static_cast<double>(k++ & 63);
    benchmark::DoNotOptimize(DGAMIC(2.7, x));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DGAMIC_SmallX);

void BM_DGAMMA(benchmark::State& state) {
  size_t k = 0;
  for (auto _ : state) {
    // Crosses 10 at k = 30 (10.05), timing both the recurrence and the exponential formula.
    double x = 1.05 + 0.3 * static_cast<double>(k++ & 63);
    benchmark::DoNotOptimize(DGAMMA(x));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DGAMMA);

}  // namespace
