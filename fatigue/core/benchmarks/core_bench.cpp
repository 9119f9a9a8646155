// The results-file transfer of strips of 10^3, 10^4 and 10^5 solid elements
// (FILE OPEN and FILE TRANSFER into a new model database) and the wave
// environment of 100, 1,000 and 7,500 sea states (one scatter diagram per
// direction, every cell a class of its own), side by side: elements and sea
// states per second should not fall as the model grows.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fatigue/core/tests/session_driver.h"

namespace {

using namespace sf::test;

void Folder() {
  static const bool in = [] {
    const auto d = std::filesystem::temp_directory_path() / ("core_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    std::filesystem::current_path(d);
    return true;
  }();
  (void)in;
}

// A new session on a new database T.
bool NewSession() {
  Folder();
  SFCLOS();
  int st = 0;
  CLOS73(0, st);
  ResetModules();
  QuietMessages();
  std::remove("T.MOD");
  return StartSession() == 0;
}

void Transfer(benchmark::State& state) {
  const int elements = static_cast<int>(state.range(0));
  Folder();
  const std::string name = "S" + std::to_string(elements);
  if (!kf::WriteFile(name + ".KIN", kf::KinBytes(SolidStrip(elements)))) {
    state.SkipWithError("cannot write the results file");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    const bool started = NewSession();
    state.ResumeTiming();
    if (!started || OpenResults(name) != 0 || TransferResults() != 0) {
      state.SkipWithError("transfer failed");
      break;
    }
  }
  state.counters["elements/s"] =
      benchmark::Counter(double(elements) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(Transfer)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void Environment(benchmark::State& state) {
  const int seas = static_cast<int>(state.range(0));
  const int directions = seas == 100 ? 1 : seas == 1000 ? 2 : 12;
  const int cells = seas / directions;
  if (!NewSession()) {
    state.SkipWithError("session failed");
    return;
  }
  std::vector<Cell> scatter;
  for (int j = 0; j < cells; ++j) scatter.push_back({1.0f + 0.5f * (j % 25), 4.0f + 0.5f * (j / 25), 1.0f / cells});
  WaveStatistics("BIG", scatter);
  for (int d = 0; d < directions; ++d) WaveDirection(30.0f * d, 1.0f / directions, "BIG");
  for (auto _ : state) {
    int st = 0;
    SFGENV("NON", 0, st);
    if (st != 0 || sf::WaveEnv().NSEA != seas) {
      state.SkipWithError("environment failed");
      break;
    }
  }
  state.counters["sea states/s"] =
      benchmark::Counter(double(seas) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(Environment)->Arg(100)->Arg(1000)->Arg(7500)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
