// Hotspots placed by node and element selections by thickness, material,
// volume and group on plates of 10^3, 10^4 and 10^5 shells, side by side:
// hotspots and elements per second should not fall as the model grows.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "fatigue/hotspots/hotspots.h"
#include "fatigue/hotspots/selection.h"
#include "fatigue/hotspots/testing_reset.h"
#include "fatigue/hotspots/tests/plate_model.h"

namespace {

using namespace sf::test;

// A new session on a plate of N shells (N / 100 rows of 100), transferred
// once for every benchmark of that size.
bool Session(int n, sf::test::Plate& p) {
  static int current = 0;
  p = sf::test::Plate{100, n / 100, 0, false};
  if (current == n) return true;
  static const bool folder = [] {
    const auto d = std::filesystem::temp_directory_path() / ("hotspots_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    std::filesystem::current_path(d);
    return true;
  }();
  (void)folder;
  SFCLOS();
  int st = 0;
  CLOS73(0, st);
  ResetModules();
  sf::ResetHotspotsForTests();
  QuietMessages();
  std::remove("T.MOD");
  current = StartPlate(p) == 0 ? n : 0;
  return current == n;
}

void PutReal(const std::string& key, float v) {
  int st = 0;
  XSPREA(key, v, st);
}

// 1,000 hotspots by node along the plate, each at a node of its shell.
void Hotspots(benchmark::State& state) {
  sf::test::Plate p;
  if (!Session(static_cast<int>(state.range(0)), p)) {
    state.SkipWithError("transfer failed");
    return;
  }
  int round = 0;
  for (auto _ : state) {
    for (int h = 0; h < 1000; ++h) {
      const int i = h % p.nx, j = (h / p.nx) % p.ny;
      Put("HotNam", "R" + std::to_string(round) + "H" + std::to_string(h));
      PutAlt("Refsys", "Current superelement");
      const int nodes[3] = {PlateNode(p, i, j), PlateNode(p, i + 1, j), PlateNode(p, i + 1, j + 1)};
      const char* sfx[3] = {"-hot", "-t/2", "-3t/2"};
      for (int k = 0; k < 3; ++k) {
        PutAlt(std::string("Id") + sfx[k], "Node");
        PutInt(std::string("Nodn") + sfx[k], nodes[k]);
        PutInt(std::string("Elno") + sfx[k], PlateShell(p, i, j));
      }
      PutAlt("Sel-aux", "Skip");
      if (Call(SFHOTS, "Cre+Hot+Include+Acc") != 0) {
        state.SkipWithError("a hotspot was refused");
        return;
      }
    }
    ++round;
  }
  state.counters["hotspots/s"] = benchmark::Counter(1000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(Hotspots)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The four selections in turn, each an "Only" over the whole plate.
void Selections(benchmark::State& state) {
  sf::test::Plate p;
  const int n = static_cast<int>(state.range(0));
  if (!Session(n, p)) {
    state.SkipWithError("transfer failed");
    return;
  }
  for (auto _ : state) {
    PutAlt("MemOpt", "With Thickness");
    PutReal("Thc", 0.03f);
    Call(SFSELE, "Sel+Sel+Sel+Only+Acc");
    PutAlt("MemOpt", "With Material");
    Put("Mat", "1");
    Call(SFSELE, "Sel+Sel+Sel+Only+Acc");
    PutAlt("MemOpt", "Volume");
    const char* keys[6] = {"LX", "HX", "LY", "HY", "LZ", "HZ"};
    const float box[6] = {0, 50, 0, float(p.ny), -1, 1};
    for (int k = 0; k < 6; ++k) PutReal(keys[k], box[k]);
    Call(SFSELE, "Sel+Sel+Sel+Only+Acc");
    PutAlt("MemOpt", "Group");
    PutInt("FirstM", 1);
    PutInt("LastM", n);
    PutInt("StepM", 2);
    Call(SFSELE, "Sel+Sel+Sel+Only+Acc");
  }
  state.counters["elements/s"] =
      benchmark::Counter(4.0 * double(n) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(Selections)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
