// The element check on a model of solids (8 check positions each) with 30
// frequencies x 12 directions of complex stresses and 100 sea states: the
// whole check of every element (SFSTOM: reading, arrangement, phase
// search, closed-form moments, damage per sea state), its computation alone
// per element, and the reading of the stress records by reference, record
// by record and in runs, in file order and in the check's own order
// (element by element), side by side with a plain sequential read of the
// same file. ENGINE_BENCH_ELEMENTS sets the number of elements (125 unless
// set: 1,000 positions; 1250 gives 10^4).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "dhs/dhs.h"
#include "fatigue/core/wave_environment.h"
#include "fatigue/engine/check.h"
#include "fatigue/engine/moments.h"
#include "fatigue/engine/phase.h"
#include "fatigue/engine/spectral.h"
#include "fatigue/engine/stresses.h"
#include "fatigue/engine/tests/engine_run.h"
#include "fatigue/engine/work_arrays.h"
#include "interface_files/tests/kif_fixture.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "runtime/messages/messag.h"
#include "runtime/system/output.h"
#include "runtime/system/units.h"

namespace {

constexpr int kFrequencies = 30, kDirections = 12, kSeaStates = 100, kPoints = 8;
constexpr int kCases = kFrequencies * kDirections;
constexpr int kWords = 5 + kPoints * 12;

int Elements() {
  const char* v = std::getenv("ENGINE_BENCH_ELEMENTS");
  return v && *v ? std::max(1, std::atoi(v)) : 125;
}

struct Model {
  std::string path;
  int nelem = 0;
  std::int64_t bytes = 0;
  ~Model() {
    if (!path.empty()) std::filesystem::remove(path);
  }
};

// Solids of type 21 on a 2 x 2 x 2 stress-point grid, complex stresses of
// every case, records in file order case by case.
const Model& TheModel() {
  static Model m;
  if (m.nelem != 0) return m;
  using kif::fixture::Numbers;
  const int nelem = Elements();
  kif::fixture::Model model;
  kif::fixture::Superelement se;
  auto group = [](const char* name, int code) {
    kif::fixture::Group g;
    g.name = name;
    g.code = code;
    return g;
  };
  kif::fixture::Group rp = group("RDPOINTS", 2), rc = group("RDIELCOR", 1), rs = group("RDSTRESS", 1),
                      rv = group("RVSTRESS", 2);
  rs.records.push_back(Numbers({1, 6, 1, 2, 3, 4, 5, 6}));
  rc.records.push_back(Numbers({1, 6, -0.5, 0.5, -0.57735, 0.57735, -0.57735, 0.57735}));
  for (int e = 1; e <= nelem; ++e) {
    std::vector<double> w = {1, double(e), 1, 21, 8, 20202, 0, 0};
    for (int p = 1; p <= kPoints; ++p) w.insert(w.end(), {double(p), 0, 0, 0});
    rp.records.push_back(Numbers(w));
  }
  // The stress records are made as they are written: a model of 10^5
  // positions holds 4.5 million of them.
  rv.generated = static_cast<size_t>(nelem) * kCases;
  rv.make = [nelem](size_t k) {
    const int c = static_cast<int>(k) / nelem + 1, e = static_cast<int>(k) % nelem + 1;
    kif::fixture::Record r;
    r.words.reserve(kWords);
    for (double v : {double(c), double(e), 1.0, 1.0}) r.words.emplace_back(v);
    for (int i = 0; i < kPoints * 12; ++i) r.words.emplace_back(std::sin(0.1 * c + 0.7 * e + 0.3 * i) * 50);
    return r;
  };
  se.groups = {rs, rc, rp, std::move(rv)};
  model.superelements.push_back(std::move(se));
  m.path = (std::filesystem::temp_directory_path() / ("engine_bench_" + std::to_string(getpid()) + ".KIN")).string();
  const auto bytes = kif::fixture::KinBytes(model);
  if (!kif::fixture::WriteFile(m.path, bytes)) return m;
  m.bytes = static_cast<std::int64_t>(bytes.size());
  m.nelem = nelem;
  return m;
}

bool Open(const Model& m) {
  static bool started = [] {
    rt::SetOutputHook([](int, std::string_view) {});
    rt::SetLineWriter([](int, std::string_view) {});
    int lun = 0, nstars = 5, mstaru = 2;
    MESSAG(lun, nstars, mstaru);
    rt::UnitOpen o;
    o.file = "/dev/null";
    rt::OpenUnit(66, o);
    int ncda = 10, cd[2] = {10, 11}, md[1] = {12}, ierr = 0;
    KIFTOL(66, -1, ncda, cd, 1, md, ierr);
    return ierr == 0;
  }();
  if (!started) return false;
  int ierr = 0;
  CLOS73(0, ierr);
  std::string st = "READ   ";
  OPEN73(1, "", m.path, "", FText(st));
  int isup = 0;
  CSEL73(isup, ierr);
  return ierr == 0;
}

// Order 0: file order; 1: element by element. Record by record with
// GRES73, or in runs (kif::ReadRecordRun): every element of a case in file
// order, every case of an element element by element. FIRST: every pass is
// the first after opening the file, as in a check, which reads each record
// once.
void Read(benchmark::State& state, int order, bool runs, bool first = false) {
  const Model& m = TheModel();
  if (m.nelem == 0 || !Open(m)) {
    state.SkipWithError("the model cannot be written or opened");
    return;
  }
  const int outer_n = order == 0 ? kCases : m.nelem, inner_n = order == 0 ? m.nelem : kCases;
  const int run = runs ? inner_n : 1;
  std::vector<float> buf(static_cast<size_t>(run) * kWords + 10);
  std::vector<int> nw(static_cast<size_t>(run)), flag(static_cast<size_t>(run));
  std::int64_t records = 0;
  for (auto _ : state) {
    if (first) {
      state.PauseTiming();
      const bool opened = Open(m);
      state.ResumeTiming();
      if (!opened) {
        state.SkipWithError("the model cannot be opened");
        return;
      }
    }
    double sum = 0;
    for (int outer = 1; outer <= outer_n; ++outer)
      for (int inner = 1; inner <= inner_n; inner += run) {
        int ref[2] = {order == 0 ? outer : inner, order == 0 ? inner : outer}, ierr = 0;
        if (runs) {
          const int got = kif::ReadRecordRun("RVSTRESS", ref, 2, order == 0 ? 2 : 1, run, buf.data(), kWords, kWords,
                                             nw.data(), flag.data());
          ierr = got == run ? 0 : -1;
          for (int i = 0; i < got && ierr == 0; ++i) ierr = flag[static_cast<size_t>(i)];
        } else {
          GRES73("RVSTRESS", nw[0], ref, 2, buf.data(), kWords + 10, ierr);
        }
        if (ierr != 0) {
          state.SkipWithError("a stress record did not read");
          return;
        }
        // A word of the first and of the last record, as the plain read
        // looks at one byte of each chunk.
        sum += buf[5] + buf[static_cast<size_t>(run - 1) * kWords + 5];
      }
    benchmark::DoNotOptimize(sum);
    records += static_cast<std::int64_t>(m.nelem) * kCases;
  }
  state.SetItemsProcessed(records);
  state.SetBytesProcessed(records * kWords * 4);
  state.counters["positions_per_s"] =
      benchmark::Counter(static_cast<double>(records) / kCases * kPoints, benchmark::Counter::kIsRate);
}
void BM_ReadByReferenceFileOrder(benchmark::State& state) { Read(state, 0, false); }
void BM_ReadByReferenceElementOrder(benchmark::State& state) { Read(state, 1, false); }
void BM_ReadRunsFileOrder(benchmark::State& state) { Read(state, 0, true); }
void BM_ReadRunsElementOrder(benchmark::State& state) { Read(state, 1, true); }
void BM_ReadRunsFileOrderFirstPass(benchmark::State& state) { Read(state, 0, true, true); }
BENCHMARK(BM_ReadByReferenceFileOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadByReferenceElementOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRunsFileOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRunsElementOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRunsFileOrderFirstPass)->Unit(benchmark::kMillisecond);

void BM_PlainSequentialRead(benchmark::State& state) {
  const Model& m = TheModel();
  std::vector<char> chunk(1 << 20);
  std::int64_t bytes = 0;
  for (auto _ : state) {
    std::FILE* in = std::fopen(m.path.c_str(), "rb");
    if (in == nullptr) {
      state.SkipWithError("the model cannot be read");
      return;
    }
    size_t n;
    std::uint64_t x = 0;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), in)) > 0) {
      bytes += static_cast<std::int64_t>(n);
      x += static_cast<unsigned char>(chunk[n / 2]);
    }
    std::fclose(in);
    benchmark::DoNotOptimize(x);
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_PlainSequentialRead)->Unit(benchmark::kMillisecond);

// The wave environment of the check: 12 directions of equal probability,
// long-crested, 30 frequencies, one Pierson-Moskowitz class of Tz = 8 s in
// gamma form with its tables, 100 sea states spread over the directions.
struct Environment {
  std::vector<float> prob, omega, grid, spectrum, hs, sp, weight;
  std::vector<int> used, cls, pair, dir, cases;
  std::vector<double> table, gl = {5}, gn = {4}, gk, gb, tt, ti;
  sf::WaveView v;
  Environment() {
    const double a = 5, n = 4, k = std::pow(2 * M_PI / 8, 4) / (4 * M_PI), b = std::pow(2 * M_PI / 8, 4) / M_PI;
    gk = {k}, gb = {b};
    table.push_back(0);
    for (int f = 1; f <= kFrequencies; ++f) omega.push_back(0.2f + 0.05f * f), table.push_back(omega.back());
    for (int g = 0; g < 201; ++g) {
      grid.push_back(0.25f + 1.5f * g / 200);
      spectrum.push_back(static_cast<float>(k * std::pow(grid.back(), -5) * std::exp(-b * std::pow(grid.back(), -4))));
    }
    tt.resize(20), ti.resize(8 * kFrequencies);
    SFGAMF(4, kFrequencies, 2, a, n, table.data(), b, tt.data(), ti.data());
    for (int d = 1; d <= kDirections; ++d) {
      prob.push_back(1.0f / kDirections), used.push_back(d);
      for (int e = 1; e <= kDirections; ++e) weight.push_back(d == e ? 1.0f : 0.0f);
      for (int f = 1; f <= kFrequencies; ++f) cases.push_back((d - 1) * kFrequencies + f);
    }
    for (int s = 0; s < kSeaStates; ++s) {
      const int d = s % kDirections + 1;
      hs.push_back(1 + 0.1f * static_cast<float>(s % 10)), sp.push_back(1.0f / kSeaStates);
      cls.push_back(1), pair.push_back(d), dir.push_back(d);
    }
    v.NDIR = kDirections, v.NDIRP = kDirections, v.NOMG = kFrequencies, v.NGRID = 201, v.NSEA = kSeaStates;
    v.NDSP = kDirections, v.NTSP = 1;
    v.dir_probability = prob.data(), v.dir_used_number = used.data(), v.omega = omega.data();
    v.omega_table = table.data(), v.grid = grid.data(), v.unit_spectrum = spectrum.data();
    v.gamma_l = gl.data(), v.gamma_n = gn.data(), v.gamma_k = gk.data(), v.gamma_b = gb.data();
    v.gamma_tail = tt.data(), v.gamma_interval = ti.data();
    v.sea_hs = hs.data(), v.sea_probability = sp.data(), v.sea_class = cls.data(), v.sea_pair = pair.data();
    v.sea_dir = dir.data(), v.pair_weight = weight.data(), v.result_case = cases.data();
    v.equal_frequencies = true;
  }
};

// Result case IREC is the model's case IREC, complex.
void Cases(int irec, int& kind, int& icmplx, int& ires, float&, float&, float&, int& status) {
  kind = 0, icmplx = 1, ires = irec, status = 0;
}

// The settings the check reads, in a model database of their own.
bool Settings() {
  static bool done = [] {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("engine_bench_" + std::to_string(getpid()) + ".MOD")).string();
    int ierr = 0;
    engine_test::OpenCheckSettings(31, path, 1, ierr);
    std::filesystem::remove(path);  // the open file stays
    return ierr == 0;
  }();
  return done;
}

// The element check of every element of the model, whole: reading,
// arrangement, phase search, moments, damage per sea state.
void BM_ElementCheck(benchmark::State& state) {
  const Model& m = TheModel();
  if (m.nelem == 0 || !Open(m) || !Settings()) {
    state.SkipWithError("the model or the settings cannot be set up");
    return;
  }
  static Environment env;
  sf::Wave() = env.v;
  sf::WorkArrays& w = sf::Work();
  w.NOMG = kFrequencies, w.NGRID = 201, w.NDIR = kDirections, w.NDIRP = kDirections, w.NSEA = kSeaStates;
  w.NTSP = 1, w.NPOS = kPoints;
  for (int g : {1, 2, 4, 5}) sf::AllocateGroup(w, g, 1);
  sf::SetCaseAccess(Cases);
  sf::CheckOptions& o = sf::Check();
  o.arrange.equal_factors = true;
  const float k1[10] = {3, 0, 0, 12, 0, 0, 0, 0, 0, 0}, scf[3] = {1, 1, 1};
  std::vector<float> par, thick(kPoints, 1.0f);
  for (int p = 0; p < kPoints; ++p) par.insert(par.end(), k1, k1 + 10);
  std::int64_t positions = 0;
  for (auto _ : state) {
    for (int e = 1; e <= m.nelem; ++e) {
      o.element_ref = e;
      o.element_counter = e;
      int face = 0, ident[kPoints], ws = 0, wp = 0, st = 0;
      float worst = 0, wc = 0, vtf[kPoints];
      SFSTOM(21, "K1      ", par.data(), thick.data(), scf, face, ident, vtf, worst, wc, ws, wp, st);
      if (st != 0) {
        state.SkipWithError("the check failed");
        return;
      }
      benchmark::DoNotOptimize(worst);
    }
    positions += static_cast<std::int64_t>(m.nelem) * kPoints;
  }
  state.counters["positions_per_s"] = benchmark::Counter(static_cast<double>(positions), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ElementCheck)->Unit(benchmark::kMillisecond)->Iterations(1);

// The computation of one element: arrangement, phase search of every
// position and case, moments of every direction, damage of every sea state.
void BM_ComputePerElement(benchmark::State& state) {
  const Model& m = TheModel();
  if (m.nelem == 0 || !Open(m)) {
    state.SkipWithError("the model cannot be written or opened");
    return;
  }
  // The records of element 1, read once: the computation alone is timed.
  std::vector<std::vector<float>> recs(kCases, std::vector<float>(kWords + 10));
  for (int c = 1; c <= kCases; ++c) {
    int ref[2] = {c, 1}, nw = 0, ierr = 0;
    GRES73("RVSTRESS", nw, ref, 2, recs[c - 1].data(), kWords + 10, ierr);
  }
  float steps[sf::kPhaseLevels];
  sf::PhaseSteps(steps);
  const int map[6] = {1, 2, 3, 4, 5, 6};
  const float scf[3] = {1.5f, 1.5f, 1.5f};
  const int nwnew = kWords;
  std::vector<float> s1(nwnew), w(nwnew), s2(nwnew), mats(9 * sf::kMaxStressPoints), out(nwnew), pt(12);
  std::vector<float> amp(static_cast<size_t>(kPoints) * kCases);
  // A Pierson-Moskowitz class of Tz = 8 s and its gamma tables.
  const double a = 5, n = 4, kk = std::pow(2 * M_PI / 8, 4) / (4 * M_PI), b = std::pow(2 * M_PI / 8, 4) / M_PI;
  std::vector<double> om(kFrequencies + 1), y(kFrequencies + 1), coef(4 * (kFrequencies + 2));
  for (int f = 1; f <= kFrequencies; ++f) om[f] = 0.2 + 0.05 * f;
  std::vector<double> tt(20), ti(8 * kFrequencies);
  SFGAMF(4, kFrequencies, 2, a, n, om.data(), b, tt.data(), ti.data());
  const float par[10] = {3, 50, 0, 12.0f, 5, 0, 0, 15.39794f, 0, 0};
  std::int64_t positions = 0;
  for (auto _ : state) {
    sf::ResetStressesForTests();
    int itype = 0, st = 0;
    for (int c = 0; c < kCases; ++c) {
      SFGLB(1, itype, c == 0 ? 1 : 2, 1, 6, 1, map, nwnew, "STRS-PNT", 1, scf, recs[c].data(), s1.data(), w.data(),
            s2.data(), mats.data(), {}, st);
      SFEXST(1, 1, 12, 1, "STRS-PNT", 0, 2, 1, nwnew, s1.data(), out.data(), pt.data(), st);
      for (int p = 0; p < kPoints; ++p) {
        float am = 0, ph = 0;
        double pr[3], dr[9];
        int idx = 0;
        SFPMAX(0, 1, sf::kPhaseLevels, sf::kPhaseCounts, steps, 0, nullptr, out.data() + 12 * p, am, pr, dr, ph, idx,
               st);
        amp[static_cast<size_t>(p) * kCases + c] = am;
      }
    }
    for (int p = 0; p < kPoints; ++p) {
      double m[3] = {};
      for (int d = 0; d < kDirections; ++d) {
        for (int f = 1; f <= kFrequencies; ++f) {
          const double h = amp[static_cast<size_t>(p) * kCases + d * kFrequencies + f - 1];
          y[f] = h * h;
        }
        SFINTP(n, 2, kFrequencies, om.data(), y.data(), coef.data());
        for (int o : {0, 2, 4}) {
          double r = 0;
          SFSPCL(r, o, 4, 2, kFrequencies, kk, coef.data(), tt.data(), ti.data());
          m[o / 2] += r;
        }
      }
      float total = 0;
      for (int s = 0; s < kSeaStates; ++s) {
        const float h2 = 1 + 0.05f * static_cast<float>(s);
        float dmg = 0;
        int dst = 0;
        sf::NarrowBandDamage(20, static_cast<float>(m[0]) * h2, static_cast<float>(m[1]) * h2,
                             static_cast<float>(m[2]) * h2, par, false, dmg, dst);
        total += dmg;
      }
      benchmark::DoNotOptimize(total);
    }
    positions += kPoints;
  }
  state.counters["positions_per_s"] = benchmark::Counter(static_cast<double>(positions), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ComputePerElement)->Unit(benchmark::kMillisecond);

}  // namespace
