// Fuzz target of the fatigue core's readers of outside data: FILE OPEN and FILE
// TRANSFER of a results interface file (the solid model of the tests with a
// static case, beams and sets, damaged by the input: record words set, records
// cut or lengthened), then a RUN record saved, damaged (words of its lists set
// to any value) and restored. Each input runs on a session started on a new
// model database once and put back before it (see testing/fuzz_snapshot.h).
// Nothing may crash, hang, stop the program or read out of bounds. Rate, under
// ASan and UBSan with scripts/fuzz.sh (45 s with the set-up, three targets at a
// time on an 8-core machine loaded past its cores), 20.0 inputs a second
// against 9.6 with a session set up for each input (VTEST_FUZZ_PER_INPUT, the
// run after); side by side in one run, the inputs of the corpus took 48 ms each
// against 94 (1.9x). The transfer takes most of an input, and the same in every
// one: after reading the model it creates the result directories (about 30,
// each writing its 256 KB administration to the file), half of a session's
// set-up.
//
// Build and run (from the repository root; the target works in a scratch
// folder of its own, so the corpus and artifact folders are given whole):
//   SRCS=$(find runtime windowing ui database print dhs numerics interface_files graphics environment frame \
//          response/store fatigue/core -name '*.cpp' \
//          | grep -v -E '/(tests|benchmarks|tools|x11)/|ui/graphics/')
//   clang++ -std=c++20 -g -O1 -w -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -I. \
//     $SRCS interface_files/tests/kif_fixture.cpp fatigue/core/tools/core_fuzz.cpp -o /tmp/core_fuzz
//   mkdir -p /tmp/core_corpus && ASAN_OPTIONS=detect_leaks=0 \
//     /tmp/core_fuzz -max_total_time=300 -timeout=20 -max_len=512 -artifact_prefix=/tmp/ /tmp/core_corpus
#include <cstddef>
#include <cstdint>

#include "fatigue/core/tools/core_fuzz_input.h"
#include "testing/fuzz_snapshot.h"

using namespace core_fuzz;

namespace {

bool started = false;

// A session started on a new model database.
vtest::SessionSnapshot& Session() {
  static vtest::SessionSnapshot session(
      "core_fuzz",
      [] {
        ResetProgram();
        started = StartSession() == 0;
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
    if (kf::WriteFile("F.KIN", kf::KinBytes(Damaged(in))) && OpenResults("F") == 0 && TransferResults() == 0) {
      OpenResults("F");  // a second file is refused
      RunRecord(in);
    }
  });
  return 0;
}
