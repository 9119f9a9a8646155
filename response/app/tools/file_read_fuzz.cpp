// Fuzz target of FILE READ: the input chooses the form (direct access,
// formatted, unformatted) and the shape of a two-body hydrodynamic results
// file written by the fixture writer (headings, frequencies, complex flags,
// kinds, field points, panels, second-order pairs), then overwrites bytes
// of the written file; the file is read into a fresh model database through
// the command. Nothing may crash or hang; the command ends with status 0 or
// 1, and a status of 1 comes with a message.
//
// Rate: about 4.0 inputs a second under ASan and UBSan (scripts/fuzz.sh, 60 s
// with the start, four targets at a time on a busy 8-core machine).
//
// Build and run (from the repository root, scratch files under /tmp):
//   SRCS=$(find runtime windowing ui database print dhs numerics interface_files graphics environment \
//          settings_dialogs response/store response/compute response/app -name '*.cpp' \
//          | grep -v -E '/(tests|benchmarks|tools)/|^ui/graphics/|^windowing/x11/')
//   clang++ -std=c++20 -g -O1 -w -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -I. \
//     $SRCS interface_files/tests/kif_fixture.cpp interface_files/tests/hydro_fixture.cpp \
//     response/app/tools/file_read_fuzz.cpp -o /tmp/file_read_fuzz
//   mkdir -p /tmp/file_read_corpus && cd /tmp && ASAN_OPTIONS=detect_leaks=0 \
//     ./file_read_fuzz -max_total_time=600 -timeout=20 -max_len=512 file_read_corpus
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "dhs/dhs.h"
#include "environment/tables.h"
#include "interface_files/tests/hydro_fixture.h"
#include "interface_files/tests/kif_fixture.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "interface_files/tools/fuzz_start.h"
#include "response/app/file_read.h"
#include "response/app/tests/file_read_database.h"
#include "response/store/bodies.h"
#include "response/store/settings.h"
#include "response/store/tables.h"
#include "testing/fuzz_input.h"
#include "testing/fuzz_scratch.h"
#include "ui/appif.h"
#include "ui/databuf/databuf.h"

namespace {

using namespace kif::fixture;

using Input = vtest::FuzzInput;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

HydroModel Shape(Input& in) {
  HydroModel h;
  const int flags = in.byte();
  h.global = flags & 1;
  h.complex = (flags >> 1) & 1;
  h.bodies = {{1, "SHIP", "Ship", 1, {100.0}}, {2, (flags & 4) ? "BARGE" : "", "Barge", 3, {50.0}}};
  h.conditions = {{1, 1, 0.0}, {2, 1, 3.0}};
  if (flags & 8) h.conditions.insert(h.conditions.end(), {{3, 2, 0.0}, {4, 2, 3.0, (flags & 16) != 0}});
  for (int i = 1 + in.byte() % 4; i > 0; --i) h.headings.push_back(in.byte() % 19 * 10.0);
  for (int i = 1 + in.byte() % 4; i > 0; --i) h.frequencies.push_back(0.1 * (1 + in.byte() % 20));
  static const char* const kKinds[] = {"W1EXFORC", "W1MOTION", "W2HDRIFT", "W2MDRIFT",
                                       "W1SFORCE", "WFLUIDKN", "WGRESPON", "W1PANPRE"};
  const int kinds = in.byte();
  for (int k = 0; k < 8; ++k)
    if (kinds & (1 << k)) h.kinds.push_back(kKinds[k]);
  h.sections = {{1, 1, 7}};
  h.points = {{0, 0, 0}, {1, 1, -5}};
  h.responses = {{in.byte() % 9, in.byte() % 20, 12, 3}};
  h.panels = {{1234, 1}, {12, 2}};
  h.panels_as_wpanpre = flags & 32;
  for (int type : {11, 21, 22, 12}) h.matrices.push_back({type, 1, 1});
  if (flags & 8) h.matrices.push_back({11, 1, 3});
  for (int i = in.byte() % 4; i > 0; --i)
    h.pairs.push_back({(flags & 64) ? "W2EXFSUM" : "W2EXFDIF", 1, 0, 10.0 * (in.byte() % 3), 0.1 * (in.byte() % 9),
                       0.1 * (in.byte() % 9), in.byte() % 2, (in.byte() % 16) == 0});
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  StartUp();
  static const std::string dir = vtest::FuzzScratch(), stem = "file_read_fuzz_" + std::to_string(getpid());
  Input in{data, size};
  const int form = in.byte() % 3;
  const HydroModel h = Shape(in);
  const kif::fixture::Model m = HydroResults(h);
  std::vector<std::uint8_t> bytes;
  if (form == 0) bytes = KinBytes(m);
  if (form == 1) {
    const std::string t = KifText(m);
    bytes.assign(t.begin(), t.end());
  }
  if (form == 2) bytes = KiuBytes(m);
  for (int i = in.byte() % 6; i > 0 && !in.empty() && !bytes.empty(); --i) {
    const std::size_t at = (std::size_t(in.byte()) << 16 | std::size_t(in.byte()) << 8 | in.byte()) % bytes.size();
    bytes[at] = in.byte();
  }
  static const char* const kForms[] = {"KIN", "KIF", "KIU"};
  if (!WriteFile(dir + stem + "." + kForms[form], bytes)) return 0;
  resp::test::NewFileReadDatabase(dir + stem + ".MOD", 12);
  int messages = 0;
  const int status = resp::test::FileReadThroughCommand(dir, stem, kForms[form], messages);
  Check(status == 0 || status == 1);
  Check(status == 0 || messages > 0);
  return 0;
}
