// Whole element runs of RUN FATIGUE-CHECK over generated strips of 10^3 and
// 10^4 solids (one wave direction, four frequencies, two sea states), with
// the results saved and not saved, side by side: elements per second, and
// the share of the run spent storing the result records of the elements.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "examples/fatigue/example_model.h"
#include "fatigue/core/run/command.h"
#include "fatigue/core/run/driver.h"
#include "fatigue/core/run/hooks.h"
#include "fatigue/core/run/lists.h"
#include "fatigue/core/run/results.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/core/tests/session_driver.h"
#include "fatigue/engine/check.h"
#include "fatigue/engine/work_arrays.h"

namespace {

using namespace sf::test;

double& StoreSeconds() {
  static double s = 0;
  return s;
}

// The run record and its lists, as the result printing stores them.
void RunRecord(std::string_view action, FText name, FText, FText, FText, FText type, FText, float&, FText, FText,
               float&, FText, float&) {
  if (!FEqual(action, "PUT")) return;
  sf::RunParameters& p = sf::RunPar();
  const sf::Fld nam = sf::F("RUN.NAM");
  int rec = -1, st = 0;
  DERECN(nam.tab, rec, st);
  p.run_record = rec;
  sf::SetText(nam, rec, name.view(), 8);
  sf::SetText(sf::F("RUN.TYP"), rec, type.view(), 16);
  int est = 0;
  SFETYP(est);
  SFRPAR("PUT", rec);
}
void Quiet(std::string_view, int, float&, float&) {}
void NoCapacityLimit(std::string_view, int& flag) { flag = 0; }
void Progress(int, int, int) {}

// The result store of the engine (result and component records), timed.
void TimedStore(int component, int& status) {
  const auto t0 = std::chrono::steady_clock::now();
  if (component == 0) SFDSPG("PUT", status);
  if (component == 0 && status == 0) SFDSLT("PUT", component, status);
  StoreSeconds() += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// A session on a model of ELEMENTS solids in a folder of its own.
class Session {
 public:
  explicit Session(int elements) : scratch_("run_bench_" + std::to_string(elements)) {
    sf::InstallRunHooks();
    sf::SetResultStore(&TimedStore);
    sf::SetRunRecord(&RunRecord);
    sf::SetHighestUse(&Quiet);
    sf::SetCapacityCheck(&NoCapacityLimit);
    sf::SetProgress(&Progress);
    example::ModelOptions o;
    o.elements = elements;
    o.angles = {0.0};
    o.frequencies = 4;
    ok_ = StartSession() == 0 && kf::WriteFile("M.KIN", kf::KinBytes(example::FatigueModel(o))) &&
          OpenResults("M") == 0 && TransferResults() == 0 &&
          WaveStatistics("S", {{2.0f, 6.0f, 0.5f}, {3.0f, 8.0f, 0.5f}});
    {
      sf::DataSetGuard guard(1);
      const sf::Fld dir = sf::F("FWD.DIR");
      for (int rec = sf::Next(dir, -1); rec > 0; rec = sf::Next(dir, rec)) {
        sf::SetReal(sf::F("FWD.PRB"), rec, 1.0f);
        sf::SetText(sf::F("FWD.STA"), rec, "S", 8);
      }
    }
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
  Session session(elements);
  if (!session.ok()) {
    state.SkipWithError("the model could not be set up");
    return;
  }
  int run = 0;
  double total = 0;
  StoreSeconds() = 0;
  for (auto _ : state) {
    const std::string name = "R" + std::to_string(++run);
    Put("Run", name);
    Put("Txt", "Benchmark");
    PutAlt("FatChckTyp", "Element Fatigue Check");
    PutAlt("SavResEle", save ? "Yes" : "No");
    const auto t0 = std::chrono::steady_clock::now();
    const int status = Call(SFRUNC, "Run+Fat+Acc");
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (status != 0) {
      state.SkipWithError("the run failed");
      return;
    }
  }
  state.counters["elements_per_s"] = benchmark::Counter(
      static_cast<double>(elements) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["store_share"] = total > 0 ? StoreSeconds() / total : 0;
}

BENCHMARK(BM_ElementRun)
    ->ArgsProduct({{1000, 10000}, {0, 1}})
    ->ArgNames({"elements", "saved"})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace
