// Record creation, keyed search and field reads and writes on a table of a
// million records, in the block size and check level of the fatigue
// application (8388608 words, level 5), so that pages are replaced. The
// environment variable DSBENCH_WORDS sets another block size.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "database/ds.h"
#include "runtime/messages/messag.h"

namespace {

constexpr int kRecords = 1000000;

struct Db {
  std::filesystem::path dir;
  int tab = 0, key = 0, ival = 0, rval = 0;
  Db() {
    std::string templ = (std::filesystem::temp_directory_path() / "dsbench-XXXXXX").string();
    if (!::mkdtemp(templ.data())) std::abort();
    dir = templ;
    int lun = 0, nstars = 5, mstaru = 2;
    MESSAG(lun, nstars, mstaru);
    DSINIT(33, 4, 4, 8, 5, 6, -6, std::getenv("DSBENCH_WORDS") ? std::atoi(std::getenv("DSBENCH_WORDS")) : 8388608);
    int mxdir = 4, ierr = 0;
    DSDBFO(10, JNEW, (dir / "BENCH.MOD").string(), mxdir, ierr);
    std::string text = "Directory 1 for Common Data";
    text.resize(80, ' ');
    int mxtab = 96, mxfld = 288, msdir = 268435456;
    DSDIRO(10, 1, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
    const std::string tx(72, ' ');
    DSTAB(tab, "BEN", JINIT, tx);
    int kt = 0;
    DSFLD(key, "BEN.KEY", JIKEY, kt, 500, JNONE, JNONE, tx);
    kt = JNONE;
    DSFLD(ival, "BEN.IVAL", JIVAR, kt, JNONE, JNONE, JNONE, tx);
    DSFLD(rval, "BEN.RVAL", JRVAR, kt, JNONE, JNONE, JNONE, tx);
  }
  ~Db() {
    int ierr = 0;
    DSDBFS(0, 0, ierr);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  int records() const {
    int n = 0;
    DSNREC(tab, n);
    return n;
  }
};

Db& TheDb() {
  static Db db;
  return db;
}

void BM_RecordCreate(benchmark::State& state) {
  Db& d = TheDb();
  for (auto _ : state) {
    int a = -1, ierr = 0;
    DSRECN(d.tab, a, ierr);
    benchmark::DoNotOptimize(a);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordCreate)->Iterations(kRecords);

void BM_KeyedSearch(benchmark::State& state) {
  Db& d = TheDb();
  const int n = d.records();
  std::mt19937 rng(1);
  for (auto _ : state) {
    int ipos = 0, a = -1;
    DSFIKY(d.tab, d.key, static_cast<int>(rng() % static_cast<unsigned>(n)) + 1, ipos, a);
    benchmark::DoNotOptimize(a);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeyedSearch);

// Fields of records found by key among the last 20000 created (their pages
// stay in memory), read or written.
void BM_FieldWrite(benchmark::State& state) {
  Db& d = TheDb();
  const int n = d.records();
  std::mt19937 rng(2);
  std::vector<int> recs(4096);
  for (int& r : recs) {
    int ipos = 0;
    DSFIKY(d.tab, d.key, n - static_cast<int>(rng() % 20000u), ipos, r);
  }
  std::size_t i = 0;
  for (auto _ : state) {
    int iv = static_cast<int>(i);
    float rv = 0.5f;
    const db::FieldArg g[2] = {db::Iva(d.ival, iv), db::Rva(d.rval, rv)};
    DSXXXX(JPUT, d.tab, recs[i++ % recs.size()], 59, g);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FieldWrite);

void BM_FieldRead(benchmark::State& state) {
  Db& d = TheDb();
  const int n = d.records();
  std::mt19937 rng(3);
  std::vector<int> recs(4096);
  for (int& r : recs) {
    int ipos = 0;
    DSFIKY(d.tab, d.key, n - static_cast<int>(rng() % 20000u), ipos, r);
  }
  std::size_t i = 0;
  for (auto _ : state) {
    int iv = 0;
    float rv = 0;
    const db::FieldArg g[2] = {db::Iva(d.ival, iv), db::Rva(d.rval, rv)};
    DSXXXX(JGET, d.tab, recs[i++ % recs.size()], 59, g);
    benchmark::DoNotOptimize(iv);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FieldRead);

// Field reads spread over all the records: pages are replaced.
void BM_FieldReadScattered(benchmark::State& state) {
  Db& d = TheDb();
  const int n = d.records();
  std::mt19937 rng(4);
  for (auto _ : state) {
    int ipos = 0, a = -1, iv = 0;
    DSFIKY(d.tab, d.key, static_cast<int>(rng() % static_cast<unsigned>(n)) + 1, ipos, a);
    const db::FieldArg g = db::Iva(d.ival, iv);
    DSXXXX(JGET, d.tab, a, 1, std::span<const db::FieldArg>(&g, 1));
    benchmark::DoNotOptimize(iv);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FieldReadScattered);

}  // namespace
