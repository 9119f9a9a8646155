// Command lines continued over 25,000 to 200,000 lines: the
// continuation grows at its end, so the time per line stays the same
// whatever the length joined so far.
#include <benchmark/benchmark.h>

#include "ui/line/linemode.h"

namespace {

void BM_ContinuedLines(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) benchmark::DoNotOptimize(FiTtyCommand(" word\\"));
    state.PauseTiming();
    ui::line::ResetForTests();
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_ContinuedLines)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
