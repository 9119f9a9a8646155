// Keyed look-ups and set insertions with 10^5 and 10^6 members: a table of N
// records with a 16-character key found by key, and N members added to a
// set (one B-tree insertion each).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/benchmarks/bench_session.h"
#include "database/ds.h"
#include "database/sets/travem.h"

namespace {

// A folder to work in for one case; the module is closed at its end.
struct Scratch {
  std::filesystem::path dir, old;
  Scratch() {
    dsbench::Release();
    std::string d = (std::filesystem::temp_directory_path() / "ds-bench-XXXXXX").string();
    if (::mkdtemp(d.data())) dir = d;
    old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::current_path(old, ec);
    std::filesystem::remove_all(dir, ec);
  }
};

// A new database at check level 2 with a block of PAGES pages of 4096
// words, the set and B-tree tables and the table KEY of records with a
// text key.
void Open(int& tab, int& key, int pages) {
  db::ResetForTests();
  db::access::ResetForTests();
  db::sets::ResetForTests();
  DSINIT(33, 4, 4, 8, 2, 6, 6, pages * 4096);
  int mxdir = 4, ierr = 0;
  DSDBFO(10, JNEW, "BENCH.MOD", mxdir, ierr);
  db::SetModelDatabaseUnit(10);
  std::string text(80, ' ');
  int mxtab = 0, mxfld = 640, msdir = 0;
  DSDIRO(10, 1, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
  DEDIDT(ierr);
  D1BINI("INIT");
  DMINIT("INIT");
  DSTAB(tab, "KEY", JAPPL, std::string(72, ' '));
  int kt = 0;
  key = 0;
  DSFLD(key, "KEY.NAM", JCKEY, kt, 500, JNONE, 16, std::string(72, ' '));
  DEDCID(ierr);
}

std::string Name(int i) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "N%015d", i);
  return buf;
}

void BM_KeyedLookUp(benchmark::State& state) {
  Scratch scratch;
  const int n = static_cast<int>(state.range(0));
  int tab = 0, key = 0;
  Open(tab, key, static_cast<int>(state.range(1)));
  for (int i = 0; i < n; ++i) {
    int a = -1, ierr = 0;
    DSRECN(tab, a, ierr);
    std::string k = Name(i);
    int nc = 16;
    DSCVA1(JPUT, tab, a, key, FText(k), nc);
  }
  std::mt19937 rng(1);
  std::vector<std::string> probes;
  for (int i = 0; i < 4096; ++i) probes.push_back(Name(static_cast<int>(rng() % static_cast<unsigned>(n))));
  std::size_t p = 0;
  for (auto _ : state) {
    int ipos = 0, a = -1;
    DSFCKY(tab, key, probes[p++ % probes.size()], ipos, a);
    benchmark::DoNotOptimize(a);
  }
  state.SetItemsProcessed(state.iterations());
  int ierr = 0;
  DSDBFS(0, 0, ierr);
}

// Names found through the name index of a directory with 500 fields: with
// the cache of the look-up by name (argument 1) and by a search of the
// index each time (argument 0).
void BM_NameLookUp(benchmark::State& state) {
  const bool cached = state.range(0) == 1;
  Scratch scratch;
  int tab = 0, key = 0;
  Open(tab, key, 1024);
  int t = 0;
  DSTAB(t, "NMS", JAPPL, std::string(72, ' '));
  std::vector<std::string> names;
  for (int i = 0; i < 500; ++i) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "NMS.F%03d", i);
    int id = 0, kt = JNONE;
    DSFLD(id, buf, JIVAR, kt, JNONE, JNONE, JNONE, std::string(72, ' '));
    names.emplace_back(buf);
  }
  int ierr = 0;
  DEDCID(ierr);
  std::size_t p = 0;
  for (auto _ : state) {
    int a = 0, f = 0, k = 0, st = 0;
    if (cached) {
      DSNAME(names[p++ % names.size()], a, f, k, st);
    } else {
      db::NameLookup(names[p++ % names.size()], a, f, k);
    }
    benchmark::DoNotOptimize(f);
  }
  state.SetItemsProcessed(state.iterations());
  DSDBFS(0, 0, ierr);
}

void BM_SetInsertion(benchmark::State& state) {
  Scratch scratch;
  const int n = static_cast<int>(state.range(0));
  int tab = 0, key = 0;
  Open(tab, key, static_cast<int>(state.range(1)));
  std::mt19937 rng(2);
  std::vector<int> objs(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) objs[static_cast<std::size_t>(i)] = 8 * (i + 1) + 3;
  std::shuffle(objs.begin(), objs.end(), rng);
  for (auto _ : state) {
    int s = -1;
    DMNEWS(s);
    DMADDT(s, 1, 0, tab);
    for (int obj : objs) DMADDO(s, 1, 0, tab, obj);
    int all = 0, narr = 0;
    DMMEMB(s, 1, 0, tab, all, narr);
    if (narr != n) state.SkipWithError("wrong member count");
  }
  state.SetItemsProcessed(state.iterations() * n);
  int ierr = 0;
  DSDBFS(0, 0, ierr);
}

}  // namespace

// Members, and pages of the block: 1024 (16 MiB) and 16384 (256 MiB, where
// a million records stay in memory).
BENCHMARK(BM_KeyedLookUp)
    ->Args({100000, 1024})
    ->Args({1000000, 1024})
    ->Args({1000000, 16384})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NameLookUp)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetInsertion)
    ->Args({100000, 1024})
    ->Args({1000000, 1024})
    ->Args({1000000, 16384})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
