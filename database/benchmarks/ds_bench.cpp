// Record creation, keyed search and field reads and writes on a table of a
// million records, in the block size and check level of the fatigue
// application (2048 pages of 4096 words, level 5), so that pages are
// replaced. The environment variable DSBENCH_WORDS sets another block size.
// Keyed search runs also in a block that holds every page, and beside it a
// read of one page from the database file. Sorting a key of 10^4 and 10^5
// records runs in that block and in a small one.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "database/benchmarks/bench_session.h"
#include "database/ds.h"
#include "database/ds_internal.h"
#include "runtime/messages/messag.h"

namespace {

constexpr int kRecords = 1000000;
constexpr int kApplicationPages = 2048;

int DefaultWords() {
  const char* w = std::getenv("DSBENCH_WORDS");
  return w && *w ? std::atoi(w) : kApplicationPages * 4096;
}

struct Db : dsbench::Session {
  std::filesystem::path dir;
  int words = 0;
  int tab = 0, key = 0, ival = 0, rval = 0;
  explicit Db(int block_words) : words(block_words) {
    std::string templ = (std::filesystem::temp_directory_path() / "dsbench-XXXXXX").string();
    if (!::mkdtemp(templ.data())) std::abort();
    dir = templ;
    int lun = 0, nstars = 5, mstaru = 2;
    MESSAG(lun, nstars, mstaru);
    DSINIT(33, 4, 4, 8, 5, 6, -6, words);
    int mxdir = 4, ierr = 0;
    DSDBFO(10, JNEW, file().string(), mxdir, ierr);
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
  ~Db() override {
    int ierr = 0;
    DSDBFS(0, 0, ierr);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  bool made_with(int block_words) const { return block_words == words; }
  int records() const {
    int n = 0;
    DSNREC(tab, n);
    return n;
  }
  std::filesystem::path file() const { return dir / "BENCH.MOD"; }
};

// The table of a million records in a block of WORDS words.
Db& TheDb(int words = DefaultWords()) {
  Db& d = dsbench::Take<Db>(words);
  for (int n = d.records(); n < kRecords; ++n) {
    int a = -1, ierr = 0;
    DSRECN(d.tab, a, ierr);
  }
  return d;
}

// Creation in a new table; the table made is left to the other cases.
void BM_RecordCreate(benchmark::State& state) {
  dsbench::Release();
  Db& d = dsbench::Take<Db>(DefaultWords());
  for (auto _ : state) {
    int a = -1, ierr = 0;
    DSRECN(d.tab, a, ierr);
    benchmark::DoNotOptimize(a);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordCreate)->Iterations(kRecords);

// Argument: pages of the block. Counter: pages read from the file a search.
void BM_KeyedSearch(benchmark::State& state) {
  Db& d = TheDb(static_cast<int>(state.range(0)) * 4096);
  const int n = d.records();
  std::mt19937 rng(1);
  const int faults = db::C(db::kFLPAG);
  for (auto _ : state) {
    int ipos = 0, a = -1;
    DSFIKY(d.tab, d.key, static_cast<int>(rng() % static_cast<unsigned>(n)) + 1, ipos, a);
    benchmark::DoNotOptimize(a);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["page_reads"] =
      benchmark::Counter(static_cast<double>(db::C(db::kFLPAG) - faults) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_KeyedSearch)->Arg(kApplicationPages)->Arg(16384);

// One page of 4096 words read from a random record of the database file.
void BM_PageRead(benchmark::State& state) {
  Db& d = TheDb();
  const int fd = ::open(d.file().c_str(), O_RDONLY);
  const off_t records = ::lseek(fd, 0, SEEK_END) / 16384;
  std::vector<char> page(16384);
  std::mt19937 rng(5);
  for (auto _ : state) {
    const off_t r = static_cast<off_t>(rng() % static_cast<unsigned>(records));
    benchmark::DoNotOptimize(::pread(fd, page.data(), page.size(), r * 16384));
  }
  ::close(fd);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PageRead);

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

// A table of RECORDS records in a block of WORDS words, for sorting.
struct SortDb : Db {
  int count = 0;
  std::vector<int> recs;
  SortDb(int block_words, int records) : Db(block_words), count(records) {
    for (int i = 0; i < count; ++i) {
      int a = -1, ierr = 0;
      DSRECN(tab, a, ierr);
      recs.push_back(a);
    }
  }
  bool made_with(int block_words, int records) const { return block_words == words && records == count; }
};

// Arguments: records, pages of the block. The integer keys are shuffled
// with sorting off, then sorting is switched on: in the application's
// block the keys are sorted in its free pages; in a small one, whose pages
// the records fill, outside it. Counter: pages read from the file a sort.
void BM_KeySort(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  SortDb& d = dsbench::Take<SortDb>(static_cast<int>(state.range(1)) * 4096, n);
  std::vector<int> keys(static_cast<std::size_t>(n));
  std::iota(keys.begin(), keys.end(), 1);
  std::mt19937 rng(6);
  long faults = 0;
  for (auto _ : state) {
    state.PauseTiming();
    DSSORT(d.tab, d.key, JNONE, JSTOFF);
    std::shuffle(keys.begin(), keys.end(), rng);
    for (int i = 0; i < n; ++i) {
      int k = keys[static_cast<std::size_t>(i)];
      const db::FieldArg g = db::Iva(d.key, k);
      DSXXXX(JPUT, d.tab, d.recs[static_cast<std::size_t>(i)], 1, std::span<const db::FieldArg>(&g, 1));
    }
    const int before = db::C(db::kFLPAG);
    state.ResumeTiming();
    DSSORT(d.tab, d.key, JNONE, JSTON);
    faults += db::C(db::kFLPAG) - before;
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["page_reads"] =
      benchmark::Counter(static_cast<double>(faults) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_KeySort)
    ->ArgsProduct({{10000, 100000}, {kApplicationPages, 64}})
    ->ArgNames({"records", "pages"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
