// DISPLAY of a response-variable graph of seven transfer functions of 201
// frequencies, second-order surfaces of 25x25, 35x35 and 50x50 frequency
// combinations (the store holds at most 2500), and the global overview
// printed over 10^3 and 10^4 transfer functions, side by side in one run,
// on the headless screen and a print file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "environment/tables.h"
#include "graphics/display/display.h"
#include "graphics/drivers/drivers.h"
#include "graphics/drivers/screen/screen.h"
#include "print/page_print.h"
#include "print/table_print.h"
#include "response/app/display.h"
#include "response/app/prints.h"
#include "response/store/bodies.h"
#include "response/store/settings.h"
#include "response/store/tables.h"
#include "response/store/transfer_functions.h"
#include "runtime/messages/messag.h"
#include "runtime/system/output.h"
#include "runtime/system/units.h"
#include "ui/appif.h"
#include "ui/databuf/databuf.h"
#include "windowing/headless.h"
#include "windowing/window.h"

namespace {

namespace fs = std::filesystem;

// The process id in the folder name keeps two runs at the same time from writing to the same
// files. The folder is made on the first call, and the path ends in a slash because callers append
// file names to it directly.
const std::string& Dir() {
  static const std::string d = [] {
    const fs::path p = fs::temp_directory_path() / ("display_bench_" + std::to_string(getpid()));
    fs::create_directories(p);
    return p.string() + "/";
  }();
  return d;
}

// Messages, units, the print file and the display module on the headless
// screen, once.
void StartOnce() {
  // Every benchmark calls StartOnce, but the initialiser of this static runs on the first call
  // only, so the units and drivers are not set up twice in one process.
  static const bool started = [] {
    // The empty hooks go in before MESSAG and INIPRT, so that text sent through them is dropped
    // from the first message on and the timed loops do not pay for terminal output.
    rt::SetLineWriter([](int, std::string_view) {});
    rt::SetOutputHook([](int, std::string_view) {});
    int lun = 0, nstars = 5, mstaru = 2;
    MESSAG(lun, nstars, mstaru);
    INIPRT();
    int st = 0, dev = 0;
    PTINIT(0, st);
    // The print device is defined on unit 21, then given its folder and file name, and only then
    // activated.
    PTDDEV("FILE", 21, 0, dev, st);
    PTSDFN("FILE", Dir(), "OUT", st);
    PTADEV("FILE", dev, st);
    dv::BindDrivers();
    win::Desktop desktop;
    win::headless::ParseDesktop("1280x1024", desktop);
    win::SetBackend(win::headless::MakeBackend(desktop));
    scr::BindScreenDrivers();
    DWINIT("VERGOL", "3.4-02", "KALIX PROG VERS DATE", 30, st);
    return true;
  }();
  (void)started;
}

// A new model database with the body SHIP current.
void NewDatabase() {
  // Unit 10 may still hold the database of the benchmark that ran before; it is closed before the
  // module states are reset and DSDBFO opens a new file on the same unit.
  rt::CloseUnit(10, false);
  db::ResetForTests();
  db::access::ResetForTests();
  db::settings::ResetForTests();
  env::ResetForTests();
  ui::databuf::ResetForTests();
  DSINIT(33, 4, 4, 8, 5, 6, 6, 0);
  int mxdir = 4, ierr = 0, st = 0;
  DSDBFO(10, JSCR, Dir() + "bench.MOD", mxdir, ierr);
  db::SetModelDatabaseUnit(10);
  // Both directories get the response and environment tables. Directory 1 alone also gets the
  // control and body tables, the settings and the bodies COMMON and SHIP, hence the tests on dir.
  for (int dir : {1, 2}) {
    std::string text(80, ' ');
    int mxtab = 96, mxfld = 288, msdir = 0;
    DSDIRO(10, dir, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
    DEDIDT(ierr);
    DEDYDF(ierr);
    if (dir == 1) {
      DADCTB(ierr);
      int one = 1;
      DASDIR("INSTALL", one);
      DEFSUP(st);
    }
    RSDTAB(st);
    EFDFUN(st);
    if (dir == 1) {
      EFDFWD(st);
      EFDSNC(st);
      EFDWST(st);
    }
    DEDCID(ierr);
    if (dir == 1) {
      DAINCD(FPadded("PFX", 32), FPadded("BENCH", 32), "VERGOL", "3.4-02", " 8-OCT-2009", 0, 10, st);
      RSINCD(14, st);
      DACHIC("DISP DEVICE", 72);
      PUTSUP("COMMON", 0, 0, "Directory 1 for Common Data", 0, 1, " 8-OCT-2009", 0, st);
      PUTSUP("SHIP", 1, 2, "Body SHIP", 0, 2, " 8-OCT-2009", 1, st);
    }
  }
}

// Stores transfer function NAME with N frequencies. With N = 0 only its descriptive record is
// written and no values, which is how GlobalOverview fills the store with thousands of names
// cheaply.
void Transfer(const std::string& name, int n) {
  std::string typ = FPadded("RIGID-MOTION", 16), txt = FPadded(name, 216);
  int cpx = 1, st = 0;
  float dep = 0;
  TRCACC("PUT", name, FText(typ), FText(txt), cpx, dep, st);
  if (n == 0) return;
  std::vector<float> w(static_cast<std::size_t>(n)), re(w.size()), im(w.size());
  // The frequencies start at 0.05 rather than 0 because the real part is 1/w: i = 0 gives 0.05, 20
  // and 0.05, and i = 200 gives a frequency of 10.05.
  for (int i = 0; i < n; ++i) w[i] = 0.05f * static_cast<float>(i + 1), re[i] = 1.0f / w[i], im[i] = w[i];
  PUTTRF(name, 0.0f, 0.0f, n, w.data(), re.data(), im.data(), st);
}

int Display(const char* action) {
  std::string a = FPadded(action, 60);
  // The status starts at 9, so a DISPLAY that returns without setting it counts as failed in the
  // callers, which accept only 0.
  int st = 9;
  PCDISF(FText(a), st);
  return st;
}

void ResponseVariableGraph(benchmark::State& state) {
  StartOnce();
  NewDatabase();
  std::vector<std::string> names;
  std::string flat;
  for (int k = 1; k <= 7; ++k) {
    names.push_back("RV" + std::to_string(k));
    Transfer(names.back(), 201);
    // The names lie end to end in slots of 72 characters, the width given to XSPTVC below; RV3,
    // for example, starts at offset 144.
    flat += FPadded(names.back(), 72);
  }
  int st = 0, n = 0;
  const float dir = 0;
  for (auto _ : state) {
    // The dialog fields are filled again in each pass and inside the timed part, so their cost is
    // included in the result.
    XSPALT("Order", "First Order", st);
    XSPTVC("RVar", flat.data(), 72, 7, n, st);
    XSPRVC("MWavDir", &dir, 1, n, st);
    if (Display("Dis+RVa+Acc") != 0) state.SkipWithError("DISPLAY failed");
  }
  state.counters["points/s"] =
      benchmark::Counter(7.0 * 201.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(ResponseVariableGraph)->Unit(benchmark::kMillisecond);

void SecondOrderSurface(benchmark::State& state) {
  StartOnce();
  NewDatabase();
  const int m = static_cast<int>(state.range(0));
  std::string typ = FPadded("DRIFT-FORCE", 16), txt = FPadded("Drift", 216);
  int cpx = 1, st = 0;
  float dep = 0;
  TR2ACC("PUT", "QTF", FText(typ), FText(txt), cpx, dep, st);
  std::vector<float> w1, w2, re, im;
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) {
      // The first frequency varies fastest. With m = 25 both run from 0.1 to 0.58 and the lists
      // hold 625 combinations.
      w1.push_back(0.1f + 0.02f * static_cast<float>(i));
      w2.push_back(0.1f + 0.02f * static_cast<float>(j));
      re.push_back(w1.back() * w2.back());
      im.push_back(0.0f);
    }
  PUTTR2("QTF", 0, 0, 0, m * m, w1.data(), w2.data(), re.data(), im.data(), st);
  // An error set before the loop keeps its body from running, so a refused surface is reported
  // instead of timed.
  if (st != 0) state.SkipWithError("store refused");
  for (auto _ : state) {
    XSPALT("Order", "Second Order", st);
    XSPALT("2ndType", "Surface", st);
    XSPTXT("RVaS", "QTF", st);
    XSPREA("WavDi1", 0, st);
    XSPREA("WavDi2", 0, st);
    if (Display("Dis+RVa+Acc") != 0) state.SkipWithError("DISPLAY failed");
  }
  state.counters["combinations/s"] = benchmark::Counter(
      static_cast<double>(m) * m * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(SecondOrderSurface)->Arg(25)->Arg(35)->Arg(50)->Unit(benchmark::kMillisecond);

void GlobalOverview(benchmark::State& state) {
  StartOnce();
  NewDatabase();
  const int n = static_cast<int>(state.range(0));
  for (int k = 0; k < n; ++k) Transfer("T" + std::to_string(k), 0);
  for (auto _ : state) {
    int st = 0;
    PRIOVV("All", st);
    if (st != 0) state.SkipWithError("print failed");
  }
  state.counters["records/s"] =
      benchmark::Counter(static_cast<double>(n) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(GlobalOverview)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
