// The VTF file of a stored run over generated strips of 10^3, 10^4 and
// 10^5 solids, side by side: per-element values (the K-factors, which need
// no stored results) and per-node values, elements per second. The work of
// one element must not grow with the model. And accepts of the stress
// transfer function display of 10, 100 and 1000 functions of the example
// strip (12 frequencies), functions per second: the work of one function
// must not grow with their number. And the long-term response file of a
// stored element run (results saved) over strips of 10^3, 10^4 and 10^5
// solids, elements per second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "examples/fatigue/example_model.h"
#include "fatigue/core/records.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/core/tests/session_driver.h"
#include "fatigue/output/commands.h"
#include "fatigue/output/transfer.h"
#include "fatigue/output/vtf.h"
#include "fatigue/reports/install.h"
#include "fatigue/run/command.h"
#include "fatigue/run_store/install.h"
#include "fatigue/run_store/lists.h"
#include "frame/selections.h"
#include "runtime/text/wf_padded.h"
#include "ui/appif.h"

namespace {

using namespace sf::test;

// The generated strip of ELEMENTS solids (4 when 0) with FREQUENCIES wave
// frequencies (12 when 0) per direction, of 0 and 90 degrees (only 0 when
// ONE_DIRECTION), transferred, and the wave statistics S of one sea state;
// false when it cannot be set up.
bool StartStrip(int elements, int frequencies, bool one_direction) {
  example::ModelOptions o;
  if (elements > 0) o.elements = elements;
  if (frequencies > 0) o.frequencies = frequencies;
  if (one_direction) o.angles = {0.0};
  return StartSession() == 0 && kf::WriteFile("M.KIN", kf::KinBytes(example::FatigueModel(o))) &&
         OpenResults("M") == 0 && TransferResults() == 0 && WaveStatistics("S", {{2.0f, 6.0f, 1.0f}});
}

// A session on a model of ELEMENTS solids with the run R1 of all of them
// stored (no fatigue check: the K-factors are the elements' own).
class Session {
 public:
  explicit Session(int elements) : scratch_("output_bench_" + std::to_string(elements)) {
    sf::InstallRunStore();
    sf::InstallReports();
    ok_ = StartStrip(elements, 2, true);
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
    FSMCPY("     ALL", " DEFAULT", st);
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

// A session on the example strip of 4 solids under waves from two
// directions, 12 frequencies each.
class Strip {
 public:
  Strip() : scratch_("output_bench_stf") {
    ok_ = StartStrip(0, 0, false);
    if (!ok_) return;
    AssignDirections(0.5f, "S");
    DACHTC("VTF FIL EXT ", "vtf");
  }
  bool ok() const { return ok_; }

 private:
  ScratchSession scratch_;
  bool ok_ = false;
};

// One accept of 10 points, the first COMPONENTS components and DIRECTIONS
// directions (0 and 90 degrees in turn) of element 2 into a new file.
void TransferFunctions(benchmark::State& state) {
  const int components = static_cast<int>(state.range(0)), directions = static_cast<int>(state.range(1));
  Strip s;
  if (!s.ok()) {
    state.SkipWithError("model not built");
    return;
  }
  static const char* const kNames[24] = {"Sp1",    "Sp2",    "Sp3",    "Seq",    "SxxRe",  "SxxIm",
                                         "SyyRe",  "SyyIm",  "SzzRe",  "SzzIm",  "SxyRe",  "SxyIm",
                                         "SzxRe",  "SzxIm",  "SyzRe",  "SyzIm",  "PhaSp1", "PhaSeq",
                                         "PhaSxx", "PhaSyy", "PhaSzz", "PhaSxy", "PhaSzx", "PhaSyz"};
  for (auto _ : state) {
    sf::ResetStressTransferForTests();
    PutInt("KinEle", 2);
    Call(SFDIST, "Dis+Str+Kin+Nam+Acc");
    PutAlt("SelEleHot", "KIN File");
    const int points[10] = {1, 2, 3, 4, 5, 6, 7, 8, 1, 2};
    std::string names;
    for (int c = 0; c < components; ++c) names += FPadded(kNames[c % 24], 8);
    std::vector<float> dirs;
    for (int d = 0; d < directions; ++d) dirs.push_back(d % 2 == 0 ? 0.0f : 90.0f);
    int n = 0, st = 0;
    FiAiDelete("KinStrPnt");
    FiAiDelete("KinStrCmp");
    FiAiDelete("KinWavDir");
    XSPIVC("KinStrPnt", points, 10, n, st);
    XSPTVC("KinStrCmp", names.data(), 8, components, n, st);
    XSPRVC("KinWavDir", dirs.data(), directions, n, st);
    PutAlt("DisId", "Plivor");
    Put("VtfNam", "T");
    PutAlt("DisStfVtfFil", "New");
    if (Call(SFDIST, "Dis+Str+Kin+Sel+Acc") != 0) state.SkipWithError("accept failed");
  }
  state.SetItemsProcessed(state.iterations() * 10 * components * directions);
}

// A session on a model of ELEMENTS solids with the element run R1 checked
// and saved, long-term response at probabilities 10^-4 and 10^-8.
class CheckedRun {
 public:
  explicit CheckedRun(int elements) : scratch_("output_bench_ltr_" + std::to_string(elements)) {
    sf::InstallRunStore();
    sf::InstallReports();
    ok_ = StartStrip(elements, 2, true);
    if (!ok_) return;
    AssignDirections(1.0f, "S");
    DACHIC("ELEMENTS SO FAR", elements);
    LongTermProbabilities();
    Put("Run", "R1");
    Put("Txt", "Benchmark");
    PutAlt("FatChckTyp", "Element Fatigue Check");
    PutAlt("SavResEle", "Yes");
    ok_ = Call(SFRUNC, "Run+Fat+Acc") == 0;
  }
  bool ok() const { return ok_; }

 private:
  ScratchSession scratch_;
  bool ok_ = false;
};

void PutTexts(const std::string& key, const std::vector<std::string>& v, int width) {
  std::string block;
  for (const std::string& t : v) block += FPadded(t, width);
  int stored = 0, st = 0;
  XSPTVC(key, block.data(), width, static_cast<int>(v.size()), stored, st);
}

void LtrFile(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CheckedRun run(n);
  if (!run.ok()) {
    state.SkipWithError("run not made");
    return;
  }
  for (auto _ : state) {
    sf::ltr::ResetLtrForTests();
    Put("PriLtrFilNam", "L");
    PutAlt("PriLtrFilApp", "New");
    PutTexts("PriLtrRunNam", {"R1"}, 8);
    PutAlt("PriLtr", "Element");
    PutAlt("PriLtrEleRes", "Element Results");
    PutAlt("PriLtrEleInpEle", "Probability Levels");
    PutTexts("PriLtrElePrbStrCmpEle", {"sp1"}, 3);
    PutTexts("PriLtrElePrbWavEle", {"ALL"}, 8);
    PutTexts("PriLtrElePrbParEle", {"Max Stress", "Stress Amplitude", "Return Period", "Weibull Scale"}, 20);
    if (Call(SFDLTR, "Pri+Ltr+Ele+Acc") != 0) state.SkipWithError("long-term response file not written");
    sf::ltr::ResetLtrForTests();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(TransferFunctions)->Args({1, 1})->Args({10, 1})->Args({20, 5})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(VtfPerElement)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(VtfPerNode)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(LtrFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
