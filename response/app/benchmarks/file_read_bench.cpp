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
#include "interface_files/tools/fuzz_start.h"
#include "print/page_print.h"
#include "response/app/file_read.h"
#include "response/app/tests/file_read_database.h"
#include "response/store/bodies.h"
#include "response/store/settings.h"
#include "response/store/tables.h"
#include "runtime/messages/messag.h"
#include "runtime/system/output.h"
#include "runtime/system/units.h"
#include "ui/appif.h"
#include "ui/databuf/databuf.h"

namespace {

namespace fs = std::filesystem;

// The folder carries the process id, so that runs side by side do not share files, and the path
// ends in a slash for joining names to it.
const std::string& Dir() {
  static const std::string d = [] {
    const fs::path p = fs::temp_directory_path() / ("file_read_bench_" + std::to_string(getpid()));
    fs::create_directories(p);
    return p.string() + "/";
  }();
  return d;
}

// The file of NH headings, written once.
std::string File(int nh) {
  // The name is returned without folder or extension, because FileRead enters those separately as
  // Prefix and Format.
  const std::string name = "H" + std::to_string(nh);
  const std::string path = Dir() + name + ".KIN";
  // Google Benchmark may call FileRead several times for one argument while it settles the
  // iteration count; the file already written is then used again.
  if (!fs::exists(path)) {
    using namespace kif::fixture;
    HydroModel h;
    h.bodies = {{1, "SHIP", "Ship", 1, {100.0}}};
    h.conditions = {{1, 1, 0.0}, {2, 1, 5.0}};
    // The headings divide the full circle evenly and stop short of 360, which would repeat 0: 40
    // headings go from 0 to 351 in steps of 9 degrees.
    for (int i = 0; i < nh; ++i) h.headings.push_back(360.0 * i / nh);
    for (int j = 0; j < 50; ++j) h.frequencies.push_back(0.05 * (j + 1));
    h.kinds = {"W1EXFORC", "W1MOTION"};
    WriteFile(path, KinBytes(HydroResults(h)));
  }
  return name;
}

void FileRead(benchmark::State& state) {
  StartUp();
  const int nh = static_cast<int>(state.range(0));
  const std::string name = File(nh);
  for (auto _ : state) {
    // Each pass reads into a new database, so that no pass meets the results of the one before.
    // Building it and filling the dialog fields happen with the clock stopped, which leaves PCREAD
    // as the work measured.
    state.PauseTiming();
    resp::test::NewFileReadDatabase(Dir() + "bench.MOD", 4);
    int st = 0;
    XSPTXT("Prefix", Dir(), st);
    XSPTXT("Name", name, st);
    XSPALT("Format", "KIN", st);
    std::string action = "Fil+Rea+Acc";
    action.resize(60, ' ');
    state.ResumeTiming();
    // Starting at 9 makes a read that never sets its status count as failed.
    int status = 9;
    PCREAD(FText(action), status);
    if (status != 0) state.SkipWithError("FILE READ failed");
  }
  state.counters["headings/s"] = benchmark::Counter(static_cast<double>(nh) * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(FileRead)->Arg(10)->Arg(40)->Arg(160)->Unit(benchmark::kMillisecond);

}  // namespace
