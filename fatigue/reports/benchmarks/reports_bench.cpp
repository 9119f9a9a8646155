// The highest-usage-factor summary and the element-results print of runs of
// 10^3, 10^4 and 10^5 usage-factor records on the transferred solid model,
// side by side: records per second should not fall faster than log n as
// the table grows (the records and their elements are found through the
// database's keys, never by walks per record).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "fatigue/core/tests/session_driver.h"
#include "fatigue/reports/print_run.h"
#include "fatigue/reports/run_record.h"
#include "fatigue/reports/usage_summary.h"
#include "print/table_print.h"

namespace {

using namespace sf::test;

// A session whose run R1 holds N usage-factor records of element 1001.
int Prepare(int n) {
  static int prepared = -1;
  static int run = -1;
  // The benchmark library may call a function several times while it settles the number of passes.
  // The session is therefore built only when N changes, and otherwise the run record found before
  // is returned.
  if (prepared == n) return run;
  // Done once per process: the working directory moves to a folder named by the process id, so the
  // model and result files with relative names of two processes do not meet.
  static const bool in = [] {
    const auto d = std::filesystem::temp_directory_path() / ("reports_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    std::filesystem::current_path(d);
    return true;
  }();
  (void)in;
  SFCLOS();
  int st = 0;
  CLOS73(0, st);
  ResetModules();
  QuietMessages();
  std::remove("T.MOD");
  if (StartSession() != 0 || !kf::WriteFile("F.KIN", kf::KinBytes(SolidModel(SolidFile{}))) || OpenResults("F") != 0 ||
      TransferResults() != 0)
    return -1;
  sf::DataSetGuard guard(2);
  sf::RunDescription d;
  d.name.set("R1");
  d.check_points.set("STRS-PNT");
  d.check_type.set("FATIGUE");
  d.design_life = 20;
  d.failure_level = 1;
  sf::RunPar().check_kind.set("ELEMENT ");
  SFRUNR("PUT", d);
  // The record number is known only after the PUT, and the usage records below refer to it.
  run = sf::RunPar().run_record;
  const sf::Fld use = sf::F("USE.RUN");
  for (int i = 0; i < n; ++i) {
    int rec = -1;
    DERECN(use.tab, rec, st);
    sf::SetInt(use, rec, run);
    sf::SetText(sf::F("USE.MEM"), rec, "    1001", 8);
    sf::SetText(sf::F("USE.FCP"), rec, "STRS-PNT", 8);
    sf::SetInt(sf::F("USE.POS"), rec, 1 + i % 8);
    // 7919 is prime and shares no factor with the sizes used here, so the records get the values 0
    // to (n-1)/n once each in scattered order: for n = 1000 they start 0, 0.919, 0.838. The
    // largest product, about 7.9e8, still fits an int.
    sf::SetReal(sf::F("USE.REA"), rec, static_cast<float>((i * 7919) % n) / static_cast<float>(n));
    sf::SetInt(sf::F("USE.REC"), rec, rec);
  }
  prepared = n;
  return run;
}

void HighestUsage(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int run = Prepare(n);
  if (run < 1) {
    state.SkipWithError("set-up failed");
    return;
  }
  sf::DataSetGuard guard(2);
  for (auto _ : state) {
    // The clock stands still while RUN.RWS is handled, so only SFHUSE is measured.
    state.PauseTiming();
    const sf::Fld rws = sf::F("RUN.RWS");
    DEDYRL(rws.tab, run, rws.fld);
    state.ResumeTiming();
    float scale = 1, sea = 0;
    SFHUSE("MEMBER", run, scale, sea);
  }
  // kIsRate divides the total by the measured time: 50 passes over 1000 records in 0.5 s show as
  // 100000 records/s.
  state.counters["records/s"] = benchmark::Counter(double(n) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void ElementPrint(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  if (Prepare(n) < 1) {
    state.SkipWithError("set-up failed");
    return;
  }
  DACHIC("PRINT ORIENT", 2);
  for (auto _ : state) {
    int st = 0, idev = 0;
    // The print file is opened and closed within each pass, so both are part of the time.
    PTSDFN("FILE", ".", "BENCH", st);
    PTADEV("FILE", idev, st);
    Put("RunNam", "R1");
    PutAlt("Format", "Full");
    PutAlt("ElmPriority", "Worst usage factor");
    PutAlt("Range", "All");
    PutAlt("SortUF", "Hotspots");
    Call(SFPRIU, "Pri+Fcf+Acc");
    PTCLDV(0, idev, st);
  }
  state.counters["records/s"] = benchmark::Counter(double(n) * double(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(HighestUsage)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// A fixed single pass for each size, where the summary above lets the library choose the number.
BENCHMARK(ElementPrint)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
