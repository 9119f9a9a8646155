// The VTF file of a stored run over generated strips of 10^3, 10^4 and
// 10^5 solids, side by side: per-element values (the K-factors, which need
// no stored results) and per-node values, elements per second. The work of
// one element must not grow with the model.
#include <benchmark/benchmark.h>

#include <string>

#include "examples/fatigue/example_model.h"
#include "fatigue/core/records.h"
#include "fatigue/core/run/hooks.h"
#include "fatigue/core/run/lists.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/core/tests/session_driver.h"
#include "fatigue/output/vtf.h"
#include "fatigue/reports/install.h"
#include "frame/selections.h"

namespace {

using namespace sf::test;

// A session on a model of ELEMENTS solids with the run R1 of all of them
// stored (no fatigue check: the K-factors are the elements' own).
class Session {
 public:
  explicit Session(int elements) : scratch_("output_bench_" + std::to_string(elements)) {
    sf::InstallRunHooks();
    sf::InstallReports();
    example::ModelOptions o;
    o.elements = elements;
    o.angles = {0.0};
    o.frequencies = 2;
    ok_ = StartSession() == 0 && kf::WriteFile("M.KIN", kf::KinBytes(example::FatigueModel(o))) &&
          OpenResults("M") == 0 && TransferResults() == 0 && WaveStatistics("S", {{2.0f, 6.0f, 1.0f}});
    if (!ok_) return;
    sf::DataSetGuard guard(2);
    sf::RunParameters& p = sf::RunPar();
    p.check_kind.set("ELEMENT ");
    const sf::Fld nam = sf::F("RUN.NAM");
    int rec = -1, st = 0;
    DERECN(nam.tab, rec, st);
    p.run_record = rec;
    sf::SetText(nam, rec, "      R1", 8);
    sf::SetText(sf::F("RUN.FCP"), rec, "STRS-PNT", 8);
    sf::SetText(sf::F("RUN.CHK"), rec, "ELEMENT ", 8);
    sf::SetReal(sf::F("RUN.DFL"), rec, 20);
    DACHTC("VTF FIL PRFX", " ");
    DACHTC("VTF FIL NAME", "B");
    DACHTC("VTF FIL EXT ", "vtf");
    // The run's members: every element of the model, the current selection.
    FSMCPY("     ALL", "DEFAULT", st);
    SFETYP(st);
    SFRPAR("PUT", rec);
  }
  bool ok() const { return ok_; }

 private:
  ScratchSession scratch_;
  bool ok_ = false;
};

void VtfFile(benchmark::State& state, bool nodes) {
  const int n = static_cast<int>(state.range(0));
  Session s(n);
  if (!s.ok()) {
    state.SkipWithError("model not built");
    return;
  }
  sf::DataSetGuard guard(2);
  for (auto _ : state) {
    sf::RunParameters& p = sf::RunPar();
    p.vtf_switches.fill(false);
    p.vtf_switches[sf::kVtfWanted] = true;
    p.vtf_switches[nodes ? sf::kVtfPoint : sf::kVtfElement] = true;
    p.vtf_switches[sf::kVtfAccumulated] = nodes;
    p.vtf_switches[sf::kVtfNewFile] = true;
    p.vtf_parameter = 8;
    p.vtf_print_in_progress = true;
    p.vtf_text_1.set("R1");
    int st = 0;
    SFVTFF(1, 0, 1, 1, 0, st);
    if (st != 0) state.SkipWithError("VTF writing failed");
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void VtfPerElement(benchmark::State& state) { VtfFile(state, false); }
void VtfPerNode(benchmark::State& state) { VtfFile(state, true); }

BENCHMARK(VtfPerElement)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(VtfPerNode)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
