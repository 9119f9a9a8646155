// Fuzz target of the restoring of RUN records, starting from a saved model
// database: the database is made once (a new session with the solid model
// transferred) and its file kept; each input puts the file back, opens it as
// an old database (the session reads its tables, settings and wave data),
// and saves a RUN record from the run parameters, damages its lists as the
// input says and restores it. No new database and no transfer per input, so
// many more inputs a second than core_fuzz. Nothing may crash, hang, stop the
// program or read out of bounds.
//
// Build and run (from the repository root, scratch files under /dev/shm or /tmp):
//   SRCS=$(find runtime windowing ui database print dhs numerics interface_files graphics environment frame \
//          response/app/store fatigue/core -name '*.cpp' \
//          | grep -v -E '/(tests|benchmarks|tools|run|x11|dialogs)/|ui/graphics/')
//   clang++ -std=c++20 -g -O1 -w -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -I. \
//     $SRCS interface_files/tests/kif_fixture.cpp fatigue/core/tools/saved_fuzz.cpp -o /tmp/saved_fuzz
//   mkdir -p /tmp/saved_corpus && cd /tmp && ASAN_OPTIONS=detect_leaks=0 \
//     ./saved_fuzz -max_total_time=300 -timeout=20 -max_len=256 saved_corpus
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fatigue/core/tools/core_fuzz_input.h"

using namespace core_fuzz;

namespace {

// The bytes of the database after the transfer; empty when it failed.
std::vector<char> SavedDatabase() {
  ResetModules();
  QuietMessages();
  std::remove("T.MOD");
  bool ok = StartSession() == 0 && kf::WriteFile("R.KIN", kf::KinBytes(SolidModel({}))) && OpenResults("R") == 0 &&
            TransferResults() == 0;
  SFCLOS();
  int st = 0;
  CLOS73(0, st);
  std::ifstream in("T.MOD", std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ok ? bytes : std::vector<char>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string folder = ScratchFolder("saved_fuzz");
  static const std::vector<char> saved = SavedDatabase();
  if (saved.empty()) return 0;
  ResetModules();
  QuietMessages();
  std::ofstream("T.MOD", std::ios::binary | std::ios::trunc)
      .write(saved.data(), static_cast<std::streamsize>(saved.size()));
  if (StartSession("Old") == 0) {
    Input in{data, size};
    RunRecord(in);
  }
  SFCLOS();
  int st = 0;
  CLOS73(0, st);
  return 0;
}
