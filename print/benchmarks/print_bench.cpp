// Record output of the extended print module on a print file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "print/page_print.h"
#include "print/table_print.h"
#include "runtime/system/units.h"

namespace {

// Defines one device and one table in the order that the module expects: device made active,
// printout started, table and record defined, both definitions ended, then the table activated.
// The status codes are not looked at.
void SetUpTable(const std::string& dir) {
  int st = 0, idev = 0, t = 0, ex = 0;
  INIPRT();
  PTINIT(40, st);
  PTPRID("KALIX", "VERGOL", "Postprocessor", "3.4-02", "", "", " 8-OCT-2009", 0, {}, st);
  PTDDEV("FILE", 21, 0, idev, st);
  PTSDFN("FILE", dir, "BENCH", st);
  PTADEV("FILE", idev, st);
  PTSTRT();
  PTDTAB("RESULTS", 3, t, ex, st);
  PTTHDR(t, "Highest usage factors", st);
  PTBREC(t, st);
  const char* types[] = {"I", "A", "I", "F", "E", "F"};
  const char* names[] = {"Elem", "Position", "Count", "Stress", "Damage", "Usage"};
  const int widths[] = {8, 8, 4, 8, 10, 8};
  for (int j = 0; j < 6; ++j) {
    // Field numbers start at 1, hence j + 1; names, types and widths are parallel arrays.
    PTDFLD(t, 1, j + 1, names[j], "", types[j], st);
    PTFWID(t, 1, j + 1, widths[j], 3, st);
  }
  PTEREC(t, st);
  PTETAB(t, st);
  PTATAB("RESULTS", t, st);
}

// Records of six fields: integer, text, F and E values, then the record end.
void BM_RecordsToPrintFile(benchmark::State& state) {
  // The process number in the name keeps runs at the same time out of each other's files.
  const std::string dir =
      std::filesystem::temp_directory_path().string() + "/vergol-print-bench-" + std::to_string(::getpid()) + "/";
  std::filesystem::create_directories(dir);
  SetUpTable(dir);
  int st = 0;
  int i = 0;
  for (auto _ : state) {
    ++i;
    PTPIVA(1, 1, 1, i, st);
    PTPCVA(1, 1, 2, "CROWN", st);
    // The remainder keeps the count within three digits, which fits its field of width 4.
    PTPIVA(1, 1, 3, i % 1000, st);
    PTPRVA(1, 1, 4, 12.5f + static_cast<float>(i % 100), st);
    PTPRVA(1, 1, 5, 1.234e-3f * static_cast<float>(i), st);
    PTPRVA(1, 1, 6, 0.001f * static_cast<float>(i % 977), st);
    PTPEND(1, st);
  }
  state.SetItemsProcessed(state.iterations());
  // Option 1 closes the print files of all devices, before the directory that holds them is
  // removed.
  PTCLDV(1, 0, st);
  rt::units::ResetForTests();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RecordsToPrintFile);

}  // namespace
