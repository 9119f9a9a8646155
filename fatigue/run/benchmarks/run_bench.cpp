// Whole element runs of RUN FATIGUE-CHECK over generated strips of 10^3 and
// 10^4 solids (one wave direction, four frequencies, two sea states), with
// the results saved and not saved, and saved with two long-term stress
// components, side by side: elements per second, the share of the run spent
// storing the records of the elements, and within it the share of the
// component records (static stress records, and the components' moments).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "examples/fatigue/example_model.h"
#include "fatigue/core/records.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/core/tests/session_driver.h"
#include "fatigue/engine/check.h"
#include "fatigue/engine/work_arrays.h"
#include "fatigue/run/command.h"
#include "fatigue/run/driver.h"
#include "fatigue/run_store/install.h"
#include "fatigue/run_store/lists.h"
#include "fatigue/run_store/results.h"

namespace {

using namespace sf::test;

double& StoreSeconds() {
  static double s = 0;
  return s;
}
double& ComponentSeconds() {
  static double s = 0;
  return s;
}

double Since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The result store of the engine (result and component records), timed.
void TimedStore(int component, int& status) {
  const auto t0 = std::chrono::steady_clock::now();
  if (component == 0) SFDSPG("PUT", status);
  const auto t1 = std::chrono::steady_clock::now();
  if (component == 0 && status == 0) SFDSLT("PUT", component, status);
  ComponentSeconds() += Since(t1);
  StoreSeconds() += Since(t0);
}

// Long-term stress components Sxx and Sp2 for a run (or none).
void Components(bool on) {
  sf::RunParameters& p = sf::RunPar();
  p.lt_stress_switch = on;
  p.lt_component_count = on ? 2 : 0;
  p.lt_component_index = {3, 9};
  p.lt_component_names[0].set("Sxx");
  p.lt_component_names[1].set("Sp2");
}

// A session on a model of ELEMENTS solids in a folder of its own.
class Session {
 public:
  explicit Session(int elements) : scratch_("run_bench_" + std::to_string(elements)) {
    sf::InstallRunStore();
    sf::SetResultStore(&TimedStore);
    example::ModelOptions o;
    o.elements = elements;
    o.angles = {0.0};
    o.frequencies = 4;
    ok_ = StartSession() == 0 && kf::WriteFile("M.KIN", kf::KinBytes(example::FatigueModel(o))) &&
          OpenResults("M") == 0 && TransferResults() == 0 &&
          WaveStatistics("S", {{2.0f, 6.0f, 0.5f}, {3.0f, 8.0f, 0.5f}});
    AssignDirections(1.0f, "S");
    DACHIC("ELEMENTS SO FAR", elements);
  }
  bool ok() const { return ok_; }

 private:
  ScratchSession scratch_;
  bool ok_ = false;
};

void BM_ElementRun(benchmark::State& state) {
  const int elements = static_cast<int>(state.range(0));
  const bool save = state.range(1) != 0;
  const bool components = state.range(2) != 0;
  Session session(elements);
  if (!session.ok()) {
    state.SkipWithError("the model could not be set up");
    return;
  }
  int run = 0;
  double total = 0;
  StoreSeconds() = ComponentSeconds() = 0;
  for (auto _ : state) {
    Components(components);
    const std::string name = "R" + std::to_string(++run);
    Put("Run", name);
    Put("Txt", "Benchmark");
    PutAlt("FatChckTyp", "Element Fatigue Check");
    PutAlt("SavResEle", save ? "Yes" : "No");
    const auto t0 = std::chrono::steady_clock::now();
    const int status = Call(SFRUNC, "Run+Fat+Acc");
    total += Since(t0);
    if (status != 0) {
      state.SkipWithError("the run failed");
      return;
    }
  }
  state.counters["elements_per_s"] = benchmark::Counter(
      static_cast<double>(elements) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["store_share"] = total > 0 ? StoreSeconds() / total : 0;
  state.counters["component_share"] = total > 0 ? ComponentSeconds() / total : 0;
  // The static stress records stored, one per element and component.
  sf::DataSetGuard guard(sf::RunPar().dir_sta);
  state.counters["sta_records"] = sf::Count(sf::F("STA.IDT"));
}

BENCHMARK(BM_ElementRun)
    ->ArgsProduct({{1000, 10000}, {0, 1}, {0}})
    ->Args({1000, 1, 1})
    ->Args({10000, 1, 1})
    ->ArgNames({"elements", "saved", "components"})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace
