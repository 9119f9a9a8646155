// Fuzz target of the fatigue core's readers of outside data: FILE OPEN and
// FILE TRANSFER of a results interface file (the solid model of the tests
// with a static case, beams and sets, damaged by the input: record words
// set, records cut or lengthened), then a RUN record saved, damaged (words of
// its lists set to any value) and restored. Each input starts
// a new session on a new model database. Nothing may crash, hang, stop the
// program or read out of bounds.
//
// Build and run (from the repository root, scratch files under /tmp):
//   SRCS=$(find runtime windowing ui database print dhs numerics interface_files graphics environment frame \
//          response/app/store fatigue/core -name '*.cpp' \
//          | grep -v -E '/(tests|benchmarks|tools|run|x11|dialogs)/|ui/graphics/')
//   clang++ -std=c++20 -g -O1 -w -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -I. \
//     $SRCS interface_files/tests/kif_fixture.cpp fatigue/core/tools/core_fuzz.cpp -o /tmp/core_fuzz
//   mkdir -p /tmp/core_corpus && cd /tmp && ASAN_OPTIONS=detect_leaks=0 \
//     ./core_fuzz -max_total_time=300 -timeout=20 -max_len=512 core_corpus
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "fatigue/core/tools/core_fuzz_input.h"

using namespace core_fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string folder = ScratchFolder("core_fuzz");
  ResetModules();
  QuietMessages();
  std::remove((folder + "/T.MOD").c_str());
  if (StartSession() != 0) return 0;
  Input in{data, size};
  if (kf::WriteFile("F.KIN", kf::KinBytes(Damaged(in))) && OpenResults("F") == 0 && TransferResults() == 0) {
    OpenResults("F");  // a second file is refused
    RunRecord(in);
  }
  SFCLOS();
  int st = 0;
  CLOS73(0, st);
  std::remove("F.KIN");
  return 0;
}
