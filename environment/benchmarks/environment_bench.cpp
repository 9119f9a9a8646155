// Rainflow damage per simulation at the series lengths 2^12, 2^14 and 2^16,
// and spectrum ordinates for scatter diagrams of 156 and 625 sea states.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "environment/rainflow.h"
#include "environment/spectra.h"

namespace {

// A stress response spectrum of 60 points: two peaks on a wave-frequency
// band, in N/m**2 squared seconds.
void Response(std::vector<float>& w, std::vector<float>& s) {
  w.clear();
  s.clear();
  for (int i = 0; i < 60; ++i) {
    const float om = 0.2f + 0.03f * static_cast<float>(i);
    w.push_back(om);
    s.push_back(1e13f *
                (std::exp(-(om - 0.6f) * (om - 0.6f) / 0.01f) + 0.4f * std::exp(-(om - 1.1f) * (om - 1.1f) / 0.02f)));
  }
}

void BM_RainflowDamage(benchmark::State& state) {
  std::vector<float> w, s;
  Response(w, s);
  const float seg[9] = {12.164f + 18, 3, 15.606f + 30, 5, 5.2e7f, 0, 0, 0, 0};
  float dam = 0;
  int ncyc = 0, ierr = 0;
  for (auto _ : state) {
    fd_rfcdam(s.data(), w.data(), 60, 123456, static_cast<int>(state.range(0)), 0.2f, 2, seg, 1.0f, dam, ncyc, 0,
              nullptr, ierr);
    benchmark::DoNotOptimize(dam);
  }
  state.counters["cycles"] = ncyc;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RainflowDamage)->Arg(12)->Arg(14)->Arg(16)->Unit(benchmark::kMillisecond);

// The ordinates of every sea state of a diagram on 100 frequencies: the
// Pierson-Moskowitz and the JONSWAP shapes per unit height.
void BM_SpectrumOrdinates(benchmark::State& state) {
  const int cells = static_cast<int>(state.range(0)), code = static_cast<int>(state.range(1));
  std::vector<float> w(100), s(100);
  for (int i = 0; i < 100; ++i) w[static_cast<std::size_t>(i)] = 0.05f + 0.025f * static_cast<float>(i);
  for (auto _ : state) {
    for (int c = 0; c < cells; ++c) {
      float hs = 1, tz = 3.5f + 0.02f * static_cast<float>(c), alpha = 0, wp = 0;
      int st = 0;
      EFSPEC(code, 100, w.data(), s.data(), hs, tz, alpha, wp, 0, 3.3f, 0.07f, 0.09f, code == 2 ? 1.0f : 9.81f, st);
    }
    benchmark::DoNotOptimize(s.data());
  }
  state.SetItemsProcessed(state.iterations() * cells);
}
BENCHMARK(BM_SpectrumOrdinates)->Args({156, 1})->Args({625, 1})->Args({156, 2})->Args({625, 2});

}  // namespace
