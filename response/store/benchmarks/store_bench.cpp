// Per-call cost of the transfer-function store as a transfer function
// grows (10, 100 and 360 data records of 100 frequencies, the pair asked
// for stored last) and of the name list of the transfer functions (200 and
// 2000 names of the nine listed types), side by side in one run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "environment/tables.h"
#include "response/store/settings.h"
#include "response/store/tables.h"
#include "response/store/transfer_functions.h"
#include "runtime/messages/messag.h"
#include "runtime/text/ftext.h"

namespace {

constexpr int kFrequencies = 100;

// Directory 1 holds the transfer functions RV10, RV100 and RV360;
// directories 2 and 3 hold 200 and 2000 names for the name lists.
struct Database {
  // Directories must be open before anything is created in them, so the loop over Open comes
  // first. The transfer functions then go to directory 1, and the constructor ends with that
  // directory current again for the benchmarks.
  Database() {
    int lun = 6, nstars = 5, mstaru = 2;
    MESSAG(lun, nstars, mstaru);
    MSGLVL("OFF", 2);
    DSINIT(33, 4, 4, 8, 2, 6, 6, 1 << 22);
    const std::string file = (std::filesystem::temp_directory_path() / "vergol_store_bench.mod").string();
    // The file is left behind at the end of a run, so that of the last run has to go before the
    // database is opened as new.
    std::filesystem::remove(file);
    int mxdir = 8, ierr = 0;
    DSDBFO(10, JNEW, file, mxdir, ierr);
    db::SetModelDatabaseUnit(10);
    for (int dir = 1; dir <= 3; ++dir) Open(dir, dir == 1);
    int st = 0;
    SETCDR(1, st);
    RSINCD(14, st);
    for (int records : {10, 100, 360}) {
      const std::string name = "RV" + std::to_string(records);
      Create(name, "RIGID-MOTION");
      // The directions run from 0 to records - 1 with the second value of the pair fixed at 0, so
      // RV360 ends with the pair (359, 0).
      for (int k = 0; k < records; ++k) Put(name, static_cast<float>(k));
    }
    const char* types[] = {"RIGID-MOTION",     "EXCITATION-FORCE", "MEAN-DRIFT-FORCE",
                           "DRIFT-FORCE",      "SECTIONAL-FORCE",  "SEA-SURFACE-ELEV",
                           "GENERAL-RESPONSE", "RES-VAR-DERIVED",  "PANEL-PRESSURE"};
    for (int dir : {2, 3}) {
      SETCDR(dir, st);
      const int names = dir == 2 ? 200 : 2000;
      // Numbers count down while the types go round in nines: in directory 2, k = 0 creates N200
      // and k = 9 creates N191, both RIGID-MOTION. Each name is thus created ahead of those with
      // lower numbers.
      for (int k = 0; k < names; ++k) Create("N" + std::to_string(names - k), types[k % 9]);
    }
    SETCDR(1, st);
  }
  static void Open(int dir, bool common) {
    std::string text(80, ' ');
    int mxtab = 96, mxfld = 288, msdir = 0, ierr = 0, st = 0;
    DSDIRO(10, dir, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
    DEDIDT(ierr);
    DEDYDF(ierr);
    if (common) {
      DADCTB(ierr);
      int one = 1;
      DASDIR("INSTALL", one);
      DEFSUP(st);
      EFDFWD(st);
    }
    RSDTAB(st);
    DEDCID(ierr);
  }
  static void Create(const std::string& name, const char* type) {
    FField typ(16, type), txt(3 * 72);
    int cpx = 0, st = 0;
    float dep = 0;
    TRCACC("PUT", name, typ, txt, cpx, dep, st);
  }
  static void Put(const std::string& name, float dir) {
    // One array serves as frequencies, real and imaginary parts, each element equal to the
    // direction.
    std::vector<float> v(kFrequencies, dir);
    int n = kFrequencies, st = 0;
    PUTTRF(name, dir, 0.0f, n, v.data(), v.data(), v.data(), st);
  }
};

Database& Db() {
  // Built on the first call and then shared. Each benchmark calls Db() ahead of its timing loop,
  // so the set-up stays out of the measured time.
  static Database d;
  return d;
}

void BM_GETTRD(benchmark::State& state) {
  Db();
  const int records = static_cast<int>(state.range(0));
  const std::string name = "RV" + std::to_string(records);
  float frq[resp::kMaxFrequencies], rea[resp::kMaxFrequencies], ima[resp::kMaxFrequencies];
  for (auto _ : state) {
    int n = 0, st = 0;
    GETTRD(name, static_cast<float>(records - 1), 0.0f, n, frq, rea, ima, st);
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_GETTRD)->Arg(10)->Arg(100)->Arg(360);

void BM_PUTTRF(benchmark::State& state) {
  Db();
  const int records = static_cast<int>(state.range(0));
  const std::string name = "RV" + std::to_string(records);
  // The pair stored here is one the constructor has already stored. Filling the 100-element vector
  // in Put is part of the measured time.
  for (auto _ : state) Database::Put(name, static_cast<float>(records - 1));
}
BENCHMARK(BM_PUTTRF)->Arg(10)->Arg(100)->Arg(360);

void BM_RSTFNL(benchmark::State& state) {
  Db();
  const int names = static_cast<int>(state.range(0));
  int st = 0;
  // The choice must agree with the constructor, which put 200 names in directory 2 and 2000 in
  // directory 3.
  SETCDR(names == 200 ? 2 : 3, st);
  std::string list(2000 * 72, ' ');
  for (auto _ : state) {
    int n = 0;
    RSTFNL("TRC.NAM", " ", 2000, n, list.data(), 72);
    benchmark::DoNotOptimize(n);
  }
  // The other benchmarks look for their RV names with directory 1 current.
  SETCDR(1, st);
}
BENCHMARK(BM_RSTFNL)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
