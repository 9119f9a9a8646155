// Fuzz target of the restoring of RUN records and of the record of the
// session's definitions, starting from a saved model database: the database
// is made once (a new session with the solid model transferred) and opened as
// an old database by a second session (which reads its tables, settings and
// wave data); each input runs on that session put back before it (see
// testing/fuzz_snapshot.h), saves a RUN record or the definitions from the run
// parameters, damages its lists as the input says and restores it. Nothing may
// crash, hang, stop the program or read out of bounds. Rate, under ASan and
// UBSan with scripts/fuzz.sh (45 s with the set-up, three targets at a time on
// an 8-core machine loaded past its cores), 299 inputs a second against 11.0
// with a session set up for each input (VTEST_FUZZ_PER_INPUT, the run after);
// side by side in one run, the inputs of the corpus took 5.2 ms each against
// 101 (19x). Putting the session back (comparing the database's file with the
// kept one) takes most of an input.
//
// Build and run (from the repository root; the target works in a scratch
// folder of its own, so the corpus and artifact folders are given whole):
//   SRCS=$(find runtime windowing ui database print dhs numerics interface_files graphics environment frame \
//          response/store fatigue/core -name '*.cpp' \
//          | grep -v -E '/(tests|benchmarks|tools|x11)/|ui/graphics/')
//   clang++ -std=c++20 -g -O1 -w -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -I. \
//     $SRCS interface_files/tests/kif_fixture.cpp fatigue/core/tools/saved_fuzz.cpp -o /tmp/saved_fuzz
//   mkdir -p /tmp/saved_corpus && ASAN_OPTIONS=detect_leaks=0 \
//     /tmp/saved_fuzz -max_total_time=300 -timeout=20 -max_len=256 -artifact_prefix=/tmp/ /tmp/saved_corpus
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fatigue/core/tools/core_fuzz_input.h"
#include "testing/fuzz_snapshot.h"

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

bool started = false;

// The session on the saved database, opened as an old one.
vtest::SessionSnapshot& Session() {
  static vtest::SessionSnapshot session(
      "saved_fuzz",
      [] {
        static const std::vector<char> saved = SavedDatabase();
        ResetProgram();
        kf::WriteFile("R.KIN", kf::KinBytes(SolidModel({})));
        std::ofstream("T.MOD", std::ios::binary | std::ios::trunc)
            .write(saved.data(), static_cast<std::streamsize>(saved.size()));
        started = !saved.empty() && StartSession("Old") == 0;
      },
      SnapshotProgram);
  return session;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Session();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!started) return 0;
  Session().Run([&] {
    Input in{data, size};
    RunRecord(in);
  });
  return 0;
}
