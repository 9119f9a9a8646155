// FILE READ of generated direct-access files of 10, 40 and 160 headings
// (50 frequencies, one body at two conditions, motions and excitation
// forces), side by side in one run; the counter is headings read per
// second, which stays level while the cost grows linearly.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "dhs/dhs.h"
#include "environment/tables.h"
#include "interface_files/geometry/geo_output.h"
#include "interface_files/tests/hydro_fixture.h"
#include "interface_files/tests/kif_fixture.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "print/page_print.h"
#include "response/app/file_read.h"
#include "response/app/store/bodies.h"
#include "response/app/store/settings.h"
#include "response/app/store/tables.h"
#include "runtime/messages/messag.h"
#include "runtime/system/output.h"
#include "runtime/system/units.h"
#include "ui/appif.h"
#include "ui/databuf/databuf.h"

namespace {

namespace fs = std::filesystem;

const std::string& Dir() {
  static const std::string d = [] {
    const fs::path p = fs::temp_directory_path() / ("file_read_bench_" + std::to_string(getpid()));
    fs::create_directories(p);
    return p.string() + "/";
  }();
  return d;
}

void StartOnce() {
  static const bool started = [] {
    rt::SetLineWriter([](int, std::string_view) {});
    rt::SetOutputHook([](int, std::string_view) {});
    int lun = 0, nstars = 5, mstaru = 2;
    MESSAG(lun, nstars, mstaru);
    rt::UnitOpen o;
    o.file = "/dev/null";
    rt::OpenUnit(66, o);
    rt::OpenUnit(67, o);
    INIPRT();
    INIUNI(67);
    int ncda = 10, cd[2] = {10, 11}, md[1] = {12}, ierr = 0;
    KIFTOL(66, -1, ncda, cd, 1, md, ierr);
    return true;
  }();
  (void)started;
}

void NewDatabase() {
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
  std::string text(80, ' ');
  int mxtab = 96, mxfld = 288, msdir = 0;
  DSDIRO(10, 1, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
  DEDIDT(ierr);
  DEDYDF(ierr);
  DADCTB(ierr);
  int one = 1;
  DASDIR("INSTALL", one);
  DEFSUP(st);
  RSDTAB(st);
  EFDFUN(st);
  EFDFWD(st);
  EFDSNC(st);
  EFDWST(st);
  DEDCID(ierr);
  RSINCD(14, st);
  DADEIC("FIL DBS UNIT", 10, " ", st);
  PUTSUP("COMMON", 0, 0, "Directory 1 for Common Data", 0, 1, " 8-OCT-2009", 0, st);
}

// The file of NH headings, written once.
std::string File(int nh) {
  const std::string name = "H" + std::to_string(nh);
  const std::string path = Dir() + name + ".KIN";
  if (!fs::exists(path)) {
    using namespace kif::fixture;
    HydroModel h;
    h.bodies = {{1, "SHIP", "Ship", 1, {100.0}}};
    h.conditions = {{1, 1, 0.0}, {2, 1, 5.0}};
    for (int i = 0; i < nh; ++i) h.headings.push_back(360.0 * i / nh);
    for (int j = 0; j < 50; ++j) h.frequencies.push_back(0.05 * (j + 1));
    h.kinds = {"W1EXFORC", "W1MOTION"};
    WriteFile(path, KinBytes(HydroResults(h)));
  }
  return name;
}

void FileRead(benchmark::State& state) {
  StartOnce();
  const int nh = static_cast<int>(state.range(0));
  const std::string name = File(nh);
  for (auto _ : state) {
    state.PauseTiming();
    NewDatabase();
    int st = 0;
    XSPTXT("Prefix", Dir(), st);
    XSPTXT("Name", name, st);
    XSPALT("Format", "KIN", st);
    std::string action = "Fil+Rea+Acc";
    action.resize(60, ' ');
    state.ResumeTiming();
    int status = 9;
    PCREAD(FText(action), status);
    if (status != 0) state.SkipWithError("FILE READ failed");
  }
  state.counters["headings/s"] = benchmark::Counter(static_cast<double>(nh) * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(FileRead)->Arg(10)->Arg(40)->Arg(160)->Unit(benchmark::kMillisecond);

}  // namespace
