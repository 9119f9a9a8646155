// Fuzz target of the scatter-diagram reader: the input writes a results
// interface file of "WSCATTER", "WDRESREF" and "TDSCATTE" records (header
// words, cell values, record splits, direction items and names, any of
// them odd: no numbers, huge, negative, cut short) and may overwrite bytes
// of the written direct-access file; the diagrams are read into a fresh
// model database. Nothing may crash; what is stored must be whole: as many
// Hs, Tz and probability values as cells, 1 to 625 of them, all numbers.
//
// Rate: about 10 inputs a second under ASan and UBSan (scripts/fuzz.sh, 60 s
// with the start, four targets at a time on a busy 8-core machine).
//
// Build and run (from the repository root, scratch files under /tmp):
//   SRCS=$(find runtime windowing ui database print dhs numerics interface_files graphics environment -name '*.cpp' \
//          | grep -v -E '/(tests|benchmarks|tools)/|^ui/graphics/|^windowing/x11/')
//   clang++ -std=c++20 -g -O1 -w -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -I. \
//     $SRCS interface_files/tests/kif_fixture.cpp environment/tools/scatter_fuzz.cpp -o /tmp/scatter_fuzz
//   mkdir -p /tmp/scatter_corpus && cd /tmp && ASAN_OPTIONS=detect_leaks=0 \
//     ./scatter_fuzz -max_total_time=300 -max_len=1024 scatter_corpus
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "dhs/dhs.h"
#include "environment/env_internal.h"
#include "environment/scatter_file.h"
#include "environment/tables.h"
#include "environment/tools/small_database.h"
#include "interface_files/tests/kif_fixture.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "interface_files/tools/fuzz_start.h"
#include "testing/fuzz_input.h"
#include "testing/fuzz_scratch.h"

namespace {

using namespace kif::fixture;

struct Input : vtest::FuzzInput {
  // A word likely to matter: small, a boundary of the reader, odd or any
  // 32 bits.
  double value() {
    static constexpr double kSpecial[] = {0,
                                          -1,
                                          1,
                                          2,
                                          3,
                                          4,
                                          624,
                                          625,
                                          626,
                                          1882,
                                          1883,
                                          1884,
                                          1e30,
                                          -1e30,
                                          0.5,
                                          1e-30,
                                          2.5e9,
                                          -2.5e9,
                                          std::numeric_limits<double>::quiet_NaN(),
                                          std::numeric_limits<double>::infinity()};
    const std::uint8_t k = byte();
    if (k < 160) return static_cast<int>(k) - 20;
    if (k < 160 + std::size(kSpecial)) return kSpecial[k - 160];
    return bits();
  }
};

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// Every stored diagram is whole.
void CheckStored() {
  const env::Field nam = env::Lookup("WST.NAM"), par = env::Lookup("WST.PAR");
  int nrec = 0;
  DSNREC(nam.tab, nrec);
  std::vector<float> v(800);
  for (int i = 1; i <= nrec; ++i) {
    int a = -1;
    DSADIX(nam.tab, nam.fld, JNONE, i, a);
    int counts[3];
    int k = 0;
    for (const char* f : {"WST.HSI", "WST.TZI", "WST.PRB"}) {
      int n = 0;
      DEDYAR(JGET, nam.tab, a, env::Lookup(f).fld, 0, n, v);
      Check(n >= 1 && n <= 625);
      for (int j = 0; j < n; ++j) Check(std::isfinite(v[static_cast<std::size_t>(j)]));
      counts[k++] = n;
    }
    Check(counts[0] == counts[1] && counts[1] == counts[2]);
    float p[3];
    env::GetReals(nam.tab, a, par.fld, p, 3);
    Check(p[0] >= 1 && p[1] >= 1 && p[0] <= counts[0] && p[1] <= counts[0]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  StartUp();
  static const std::string dir = vtest::FuzzScratch(), name = "scatter_fuzz_" + std::to_string(getpid()),
                           base = dir + name;
  Input in{data, size};
  Superelement se;
  se.number = 1;
  Group ws{"WSCATTER", 2, false, {}}, td{"TDSCATTE", 41, false, {}}, wd{"WDRESREF", 1, true, {}};
  const int diagrams = 1 + in.byte() % 4;
  for (int d = 1; d <= diagrams && !in.empty(); ++d) {
    const int records = 1 + in.byte() % 3;
    for (int r = 1; r <= records; ++r) {
      std::vector<double> w = {double(d), double(r)};
      if (r == 1 || in.byte() % 4 == 0)
        for (int h = 0; h < 5; ++h) w.push_back(in.value());
      else
        w.insert(w.end(), {0, 0, 0, 0, 0});
      const int cells = in.byte() % 12;
      for (int c = 0; c < 3 * cells; ++c) w.push_back(in.byte() % 8 == 0 ? in.value() : 0.5 + in.byte() % 10);
      if (in.byte() % 8 == 0) w.resize(in.byte() % (w.size() + 1));  // cut short
      if (w.size() < 2) w = {double(d), double(r)};
      ws.records.push_back(Numbers(w));
    }
    if (in.byte() % 2) {
      std::string name;
      for (int c = in.byte() % 9; c > 0; --c) name += static_cast<char>(32 + in.byte() % 95);
      td.records.push_back(NameRecord(d, name, 8, {"Fuzzed diagram"}, 72));
    }
  }
  for (int ref = 1; ref <= 3; ++ref) {
    if (in.byte() % 3 == 0) continue;
    std::vector<double> w = {double(ref), 0, in.value()};
    for (int i = in.byte() % 4; i > 0; --i) w.insert(w.end(), {double(in.byte() % 3), 0, in.value()});
    wd.records.push_back(Numbers(w));
  }
  se.groups = {ws, wd};
  if (!td.records.empty()) se.groups.push_back(td);
  std::vector<std::uint8_t> bytes = KinBytes(Model{{se}});
  for (int i = in.byte() % 4; i > 0 && !in.empty(); --i) {
    const std::size_t at = (std::size_t(in.byte()) << 8 | in.byte()) % bytes.size();
    bytes[at] = in.byte();
  }
  if (!WriteFile(base + ".KIN", bytes)) return 0;
  NewDatabase(base + ".MOD");
  std::string st = "READ   ";
  OPEN73(1, dir, name, ".KIN", FText(st));
  if (FTrim(st) == "RESULTS") {
    int isup = 0, ierr = 0;
    CSEL73(isup, ierr);
    if (ierr == 0) {
      int status = 9;
      EFRSCT(status);
      Check(status == 0);
      CheckStored();
    }
  }
  int ierr = 0;
  CLOS73(0, ierr);
  MACL02(0);
  DSDBFS(0, 0, ierr);
  return 0;
}
