// The fatigue check of element runs, every dimension of its work scaled:
// RUN FATIGUE-CHECK over generated strips of solids (eight check positions
// each) whose stresses are full complex tensors, with knobs for the check
// positions, the frequencies and the directions of the transfer functions,
// the sea states (cells of one scatter diagram on every direction), the
// slopes of the S-N curve (one, or two with a knee), the threads
// (VERGOL_THREADS) and whether the results are saved.
//
// Each case reports the positions checked per second of wall clock and per
// second of CPU time (all threads), the split of the CPU time into
// reading (with the arrangement of the stresses), phase search, moments,
// damage, storing and the rest of the run (split:1), and, in the same run, the machine's
// arithmetic throughput (fused multiply-adds of its widest vectors, two
// flops each), the load average, and the fraction of the arithmetic bound
// that the check reaches per CPU second. The arithmetic a position needs, in
// flop-equivalents (a double add, multiply or division one, a fused
// multiply-add two, a square root, logarithm or exponential 10, an
// arccosine, cosine or sine 20):
//
//   phase search  2600 per case (frequency x direction): 20 evaluations of
//                 the largest principal stress at a phase (the tensor at the
//                 phase 12, its scaling 12, the invariants 30, the cubic 16,
//                 a square root, an arccosine, a cosine and a sine 70)
//   moments       90 per frequency, direction and spectrum class (the
//                 piecewise parabolas 60, four closed-form moments 30)
//   damage        200 per sea state (its moments 20, the expected maximum
//                 40, the gamma functions of the damage 140)
//
// so 2600 NOMG NDIR + 90 NOMG NDIR NTSP + 200 NSEA: about 1.0 million at
// 30 frequencies, 12 directions, one class and 100 sea states, 95 % of it
// in the phase search.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "examples/fatigue/example_model.h"
#include "fatigue/core/tests/session_driver.h"
#include "fatigue/engine/stages.h"
#include "fatigue/hotspots/hotspots.h"
#include "fatigue/run/command.h"
#include "fatigue/run_store/install.h"
#include "testing/bench_machine.h"

namespace {

using namespace sf::test;
using sf::DataSetGuard, sf::F, sf::Fld, sf::SetReals, sf::SetText;

struct Dims {
  int positions, freqs, dirs, seas, slopes;
  int elements() const { return std::max(1, positions / 8); }
  // Cells of the scatter diagram on every direction.
  int cells() const { return std::max(1, (seas + dirs - 1) / dirs); }
};

double Frequency(const Dims& d, int q) { return 0.25 + 1.5 * (q - 1) / std::max(1, d.freqs - 1); }

// The complex stress (part J: 0 real, 1 imaginary) of component K (0 to 5)
// at point P of element E, direction D (from 0) and frequency Q (from 1):
// six components of their own sizes and phases, peaking near 0.6 rad/s.
double Stress(const Dims& dims, int e, int p, int d, int q, int k, int j) {
  static constexpr double kShare[6] = {1.0, 0.6, 0.2, 0.35, 0.15, 0.1};
  const double w = Frequency(dims, q);
  const double peak = 40.0 * (1.0 + 0.3 * std::cos(d + 0.5 * k)) / (1.0 + 4.0 * (w - 0.6) * (w - 0.6));
  const double phase = 0.3 * q + 0.7 * d + 1.1 * k + 0.2 * p + 0.05 * e;
  const double size = kShare[k] * peak * (1.0 + 0.05 * (e % 7) + 0.03 * p);
  return size * (j == 0 ? std::cos(phase) : std::sin(phase));
}

// The results file: the example's strip of solids, a result case per
// direction and frequency, the stress records made as they are written.
kif::fixture::Model CheckModel(const Dims& dims) {
  namespace kf = kif::fixture;
  example::ModelOptions o;
  o.elements = dims.elements();
  kf::Superelement se;
  kf::Group ident = example::Group("IDENT", 1, true);
  ident.records.push_back(kf::Numbers({1, 1, 0}));
  se.groups.push_back(ident);
  kf::Group mat = example::Group("MISOSEL", 21);
  mat.records.push_back(kf::Numbers({1, 2.1e11, 0.3, 7850, 1.2e-5, 0, 0, 0, 0}));
  example::Solids(o, mat, se);
  kf::Group rs = example::Group("RDSTRESS", 1), rd = example::Group("RDRESREF", 1),
            wd = example::Group("WDRESREF", 1, true), rv = example::Group("RVSTRESS", 2);
  rs.records.push_back(kf::Numbers({1, 6, 1, 2, 3, 4, 5, 6}));
  for (int d = 0; d < dims.dirs; ++d)
    for (int q = 1; q <= dims.freqs; ++q) {
      const int c = example::CaseNumber(d, q);
      const double angle = 2 * M_PI * d / dims.dirs, w = Frequency(dims, q);
      rd.records.push_back(kf::ResultReference(c, c, 2, true, {{5, 0, angle}, {7, 0, w}}));
      wd.records.push_back(kf::Numbers({double(c), 0, 3, 1, 0, angle, 2, 0, w, 4, 0, w}));
    }
  const int nelem = dims.elements();
  rv.generated = static_cast<size_t>(nelem) * dims.freqs * dims.dirs;
  rv.make = [dims, nelem](size_t k) {
    const int c = static_cast<int>(k / static_cast<size_t>(nelem)), e = static_cast<int>(k % nelem) + 1;
    const int d = c / dims.freqs, q = c % dims.freqs + 1;
    std::vector<kf::PointStress> v(8);
    for (int p = 1; p <= 8; ++p)
      for (int m = 0; m < 6; ++m)
        v[static_cast<size_t>(p - 1)][static_cast<size_t>(m)] = {Stress(dims, e, p, d, q, m, 0),
                                                                 Stress(dims, e, p, d, q, m, 1)};
    return kf::ElementStresses(example::CaseNumber(d, q), e, 1, 1, v, true);
  };
  se.groups.insert(se.groups.end(), {rs, rd, wd, std::move(rv)});
  kf::Model m;
  m.superelements.push_back(std::move(se));
  return m;
}

// An S-N curve of the common area: one slope 3, or slopes 3 and 5 meeting
// at 52.6.
void Curve(const std::string& name, int slopes) {
  DataSetGuard guard(1);
  const Fld nam = F("SNC.NAM");
  int rec = -1, st = 0;
  DSRECN(nam.tab, rec, st);
  SetText(nam, rec, name, 8);
  SetText(F("SNC.TYP"), rec, "USER", 72);
  SetReals(F("SNC.PAR"), rec,
           slopes == 1 ? std::vector<float>{3, 0, 0, 12.164f, 0, 0, 0, 0, 0, 0}
                       : std::vector<float>{3, 52.63f, 7, 12.164f, 5, 0, 0, 15.606f, 0, 0});
  SetReals(F("SNC.THI"), rec, std::vector<float>{0, 0, 0});
}

// A session on the model of DIMS, transferred, with its scatter diagram on
// every direction and its S-N curve on every element.
class Session {
 public:
  explicit Session(const Dims& d) : scratch_("check_bench_" + std::to_string(getpid())) {
    sf::InstallRunStore();
    if (StartSession() != 0) return;
    Curve("SN", d.slopes);
    DACHTC("DEFAULT SN CURVE", "SN      ");
    if (!kf::WriteFile("M.KIN", kf::KinBytes(CheckModel(d))) || OpenResults("M") != 0 || TransferResults() != 0) return;
    std::vector<Cell> cells;
    for (int i = 0; i < d.cells(); ++i)
      cells.push_back({1.0f + 0.75f * static_cast<float>(i % 12), 8.0f, 1.0f / static_cast<float>(d.cells())});
    if (!WaveStatistics("S", cells)) return;
    AssignDirections(1.0f / static_cast<float>(d.dirs), "S");
    DACHIC("ELEMENTS SO FAR", d.elements());
    ok_ = true;
  }
  bool ok() const { return ok_; }

 private:
  ScratchSession scratch_;
  bool ok_ = false;
};

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Runs the check of kind KIND once for each iteration of STATE, the runs
// named PREFIX1, PREFIX2, ... and their results saved when SAVE (the
// choice SAVED); the wall clock and CPU seconds of the runs.
struct Times {
  double wall = 0, cpu = 0;
};
Times TimeRuns(benchmark::State& state, const std::string& prefix, const char* kind, const char* saved, bool save) {
  static int run = 0;
  Times t;
  for (auto _ : state) {
    Put("Run", prefix + std::to_string(++run));
    Put("Txt", "Benchmark");
    PutAlt("FatChckTyp", kind);
    PutAlt(saved, save ? "Yes" : "No");
    const double c0 = CpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    const int status = Call(SFRUNC, "Run+Fat+Acc");
    t.wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    t.cpu += CpuSeconds() - c0;
    if (status != 0) {
      state.SkipWithError("the run failed");
      break;
    }
  }
  return t;
}

void BM_Check(benchmark::State& state) {
  const Dims dims{static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)),
                  static_cast<int>(state.range(3)), static_cast<int>(state.range(4))};
  const int threads = static_cast<int>(state.range(5));
  const bool save = state.range(6) != 0;
  const double fma = bench::FmaFlopsPerSecond();
  Session session(dims);
  if (!session.ok()) {
    state.SkipWithError("the model could not be set up");
    return;
  }
  setenv("VERGOL_THREADS", std::to_string(threads).c_str(), 1);
  sf::ClearStageTotals();
  sf::TimeStages(state.range(7) != 0);
  const auto [wall, cpu] = TimeRuns(state, "R", "Element Fatigue Check", "SavResEle", save);
  sf::TimeStages(false);
  unsetenv("VERGOL_THREADS");
  const sf::WaveEnvironment& e = sf::WaveEnv();
  const double positions = 8.0 * dims.elements() * static_cast<double>(state.iterations());
  const double flops = 2600.0 * e.NOMG * e.NDIRP + 90.0 * e.NOMG * e.NDIRP * e.NTSP + 200.0 * e.NSEA;
  state.counters["NOMG"] = e.NOMG;
  state.counters["NDIR"] = e.NDIRP;
  state.counters["NSEA"] = e.NSEA;
  state.counters["pos_per_s"] = wall > 0 ? positions / wall : 0;
  state.counters["pos_per_cpu_s"] = cpu > 0 ? positions / cpu : 0;
  state.counters["Mflop_eq_per_pos"] = flops * 1e-6;
  state.counters["fma_Gflops"] = fma * 1e-9;
  state.counters["bound_pct"] = cpu > 0 ? 100 * positions / cpu * flops / fma : 0;
  state.counters["load"] = bench::LoadAverage();
  if (state.range(7) != 0 && cpu > 0) {
    // Shares of the CPU time; the rest is the run around the checks.
    const sf::StageSeconds t = sf::StageTotals();
    static const char* kNames[sf::kStages] = {"read_pct", "phase_pct", "moments_pct", "damage_pct", "store_pct"};
    double sum = 0;
    for (int i = 0; i < sf::kStages; ++i) {
      state.counters[kNames[i]] = 100 * t.seconds[i] / cpu;
      sum += t.seconds[i];
    }
    state.counters["rest_pct"] = 100 * (cpu - sum) / cpu;
  }
}

// Base: 10^4 positions, 30 frequencies x 12 directions, 108 sea states (9
// cells on each direction), a one-slope curve, one thread, results not
// saved; the same with the split timed, on more threads and with results
// saved; then each dimension varied alone; and 10^5 positions with their
// results saved.
void Cases(benchmark::internal::Benchmark* b) {
  const std::vector<long> base = {10000, 30, 12, 100, 1, 1, 0, 0};
  auto with = [&](int i, long v) {
    std::vector<long> a = base;
    a[static_cast<size_t>(i)] = v;
    return a;
  };
  b->Args(base);
  b->Args(with(7, 1));
  for (long v : {2, 4, 8}) b->Args(with(5, v));
  b->Args(with(6, 1));
  std::vector<long> all = with(5, 8);
  all[6] = 1;
  b->Args(all);
  for (long v : {2500, 20000}) b->Args(with(0, v));
  for (long v : {15, 60}) b->Args(with(1, v));
  for (long v : {6, 24}) b->Args(with(2, v));
  for (long v : {50, 200}) b->Args(with(3, v));
  b->Args(with(4, 2));
  // A large check, its results not saved and saved, on one and on eight
  // threads.
  for (long saved : {0, 1})
    for (long t : {1, 8}) b->Args({100000, 30, 12, 100, 1, t, saved, 0});
  b->ArgNames({"positions", "freqs", "dirs", "seas", "slopes", "threads", "saved", "split"});
}
BENCHMARK(BM_Check)->Apply(Cases)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// N hotspots on the model's strip, three nodes each: the hotspot and its t/2
// point in an element, its 3t/2 point in the next, over the elements in turn.
bool MakeHotspots(int n, int elements) {
  const char* kPoints[3] = {"-hot", "-t/2", "-3t/2"};
  for (int h = 0; h < n; ++h) {
    const int e = 1 + h % (elements - 1), a = 4 * (e - 1) + 1;
    const int nodes[3] = {a, a + 4, a + 8}, elems[3] = {e, e, e + 1};
    Put("HotNam", "H" + std::to_string(h + 1));
    PutAlt("Refsys", "Current superelement");
    for (int k = 0; k < 3; ++k) {
      PutAlt(std::string("Id") + kPoints[k], "Node");
      PutInt(std::string("Nodn") + kPoints[k], nodes[k]);
      PutInt(std::string("Elno") + kPoints[k], elems[k]);
    }
    PutAlt("Sel-aux", "Skip");
    if (Call(SFHOTS, "Cre+Hot+Include+Acc") != 0) return false;
  }
  return true;
}

// Hotspot runs: hotspots, frequencies, directions, sea states as BM_Check's
// (on a strip of 100 elements), threads and results saved; the points
// checked (three a hotspot) per second of wall clock and of CPU time.
void BM_HotspotCheck(benchmark::State& state) {
  const int hotspots = static_cast<int>(state.range(0));
  const Dims dims{800, static_cast<int>(state.range(1)), static_cast<int>(state.range(2)),
                  static_cast<int>(state.range(3)), 1};
  const int threads = static_cast<int>(state.range(4));
  const bool save = state.range(5) != 0;
  Session session(dims);
  if (!session.ok() || !MakeHotspots(hotspots, dims.elements())) {
    state.SkipWithError("the model could not be set up");
    return;
  }
  setenv("VERGOL_THREADS", std::to_string(threads).c_str(), 1);
  const auto [wall, cpu] = TimeRuns(state, "H", "Hotspot Fatigue Check", "SavResHot", save);
  unsetenv("VERGOL_THREADS");
  const double points = 3.0 * hotspots * static_cast<double>(state.iterations());
  state.counters["points_per_s"] = wall > 0 ? points / wall : 0;
  state.counters["points_per_cpu_s"] = cpu > 0 ? points / cpu : 0;
  state.counters["load"] = bench::LoadAverage();
}
// 3,000 hotspots at the base dimensions of BM_Check, on one thread and on
// eight, the results saved and not.
BENCHMARK(BM_HotspotCheck)
    ->ArgsProduct({{3000}, {30}, {12}, {100}, {1, 8}, {0, 1}})
    ->ArgNames({"hotspots", "freqs", "dirs", "seas", "threads", "saved"})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
