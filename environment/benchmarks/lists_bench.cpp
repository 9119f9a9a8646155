// The "SNCurve" and "WaveStat" list fills and the print of every S-N curve
// with 100, 1,000 and 10,000 records (a list holds at most 1000 names; the
// fill still reads every record's key).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "environment/commands.h"
#include "environment/lists.h"
#include "environment/tools/small_database.h"
#include "interface_files/tools/fuzz_start.h"
#include "print/table_print.h"
#include "ui/appif.h"
#include "ui/databuf/databuf.h"

namespace {

// A database of N user curves and N scatter diagrams of four cells.
void Fill(int n) {
  StartUp();
  static bool print_started = [] {
    int st = 0, dev = 0;
    PTINIT(40, st);
    PTDDEV("SCREEN", 67, 1, dev, st);
    PTADEV("SCREEN", dev, st);
    return true;
  }();
  (void)print_started;
  NewDatabase("/tmp/environment_bench_" + std::to_string(getpid()) + ".MOD");
  ui::databuf::ResetForTests();
  const env::SncFields f;
  const float par[10] = {3, 1e8f, 7, 31, 5, 0, 0, 47, 0, 0};
  const float hs[4] = {1, 2, 3, 4}, tz[4] = {5, 6, 7, 8}, p[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  for (int i = 0; i < n; ++i) {
    // Names out of key order, so that the key index does the sorting.
    const std::string name = "C" + std::to_string((i * 7919) % n);
    int a = -1, e = 0;
    DSRECN(f.nam.tab, a, e);
    env::PutText(f.nam.tab, a, f.nam.fld, name, 8);
    env::PutText(f.nam.tab, a, f.typ.fld, "USER", 20);
    env::PutReals(f.nam.tab, a, f.par.fld, par, 10);
    env::StoreScatter("S" + std::to_string((i * 7919) % n), "", hs, tz, p, 4, 1);
  }
}

void Call(void (*callback)(FText, int&), const char* action) {
  std::string a = FPadded(action, 30);
  int st = 0;
  callback(FText(a), st);
}

void BM_CurveList(benchmark::State& state) {
  Fill(static_cast<int>(state.range(0)));
  for (auto _ : state) Call(&EFCLST, "SNCurve+Fil");
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CurveList)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_StatisticsList(benchmark::State& state) {
  Fill(static_cast<int>(state.range(0)));
  for (auto _ : state) Call(&EFCLST, "WaveStat+Fil");
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StatisticsList)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

// The print of the curves the print dialog lists (at most 1000).
void BM_CurvePrint(benchmark::State& state) {
  Fill(static_cast<int>(state.range(0)));
  Call(&EFCPRI, "Pri+SNC+Nam+Fil");
  for (auto _ : state) Call(&EFCPRI, "Pri+SNC+Acc");
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CurvePrint)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
