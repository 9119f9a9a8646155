// Fuzz target: the input is a help file (".hlp"), loaded and shown for a
// few keys in line and in graphics mode.
//
// Rate: about 140 inputs a second under ASan and UBSan (scripts/fuzz.sh, 60 s
// with the start, four targets at a time on a busy 8-core machine).
//
// Build (from the repository root) and run:
//   clang++ -std=c++20 -g -O1 -w -fsanitize=fuzzer,address,undefined -I. \
//     $(find runtime ui -name '*.cpp' | grep -v -e /tests/ -e /tools/ -e /benchmarks/) \
//     ui/tools/help_fuzz.cpp -o /tmp/help_fuzz
//   mkdir -p /tmp/help_corpus && /tmp/help_fuzz -timeout=10 -max_total_time=120 /tmp/help_corpus
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "runtime/messages/messag.h"
#include "runtime/system/output.h"
#include "testing/fuzz_scratch.h"
#include "ui/help.h"

namespace {
std::string g_dir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string tmpl = vtest::FuzzScratch() + "help_fuzz_XXXXXX";
  g_dir = ::mkdtemp(tmpl.data());
  rt::SetOutputHook([](int, std::string_view) {});
  MSGICK(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = g_dir + "/in.hlp";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  ui::help::ResetForTests();
  FiHelpSetFile(path.c_str());
  const char* keys[] = {"MAIN", "A", "", "run"};
  for (int mode = 0; mode < 3; ++mode) FiHelpShowKeys(mode, keys, 4);
  while (char* l = MsgGetLine(0)) std::free(l);
  return 0;
}
