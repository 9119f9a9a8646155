// Fuzz target of the command line and argument file parser. The first byte
// chooses the form: even, the rest is the command line (arguments separated
// by NUL bytes); odd, the rest up to the first NUL byte is an argument file
// named by /ARGFILE and the text after it the command line. Every known
// argument is then queried by name.
//
// Rate: about 530 inputs a second under ASan and UBSan (scripts/fuzz.sh, 60 s
// with the start, four targets at a time on a busy 8-core machine).
//
// Build and run (from the repository root, clang with libFuzzer):
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. \
//     runtime/text/*.cpp runtime/system/*.cpp runtime/messages/*.cpp \
//     runtime/registry/*.cpp runtime/tools/args_fuzz.cpp -o /tmp/args_fuzz
//   /tmp/args_fuzz -max_total_time=180 -timeout=10 -rss_limit_mb=2048 \
//     -malloc_limit_mb=512 /tmp/args_corpus
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/system/args.h"
#include "runtime/system/output.h"
#include "testing/fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const bool quiet = [] {
    rt::SetOutputHook([](int, std::string_view) {});
    return true;
  }();
  (void)quiet;
  static const std::string file = vtest::FuzzScratch() + "args_fuzz_" + std::to_string(getpid()) + ".arg";
  rt::args::ResetForTests();

  const bool with_file = data[0] & 1;
  std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<std::string> args = {"vergol"};
  if (with_file) {
    size_t z = in.find('\0');
    std::FILE* fp = std::fopen(file.c_str(), "wb");
    if (!fp) return 0;
    std::string_view body = in.substr(0, z);
    std::fwrite(body.data(), 1, body.size(), fp);
    std::fclose(fp);
    args.push_back("/ARGFILE=" + file);
    in = z == std::string_view::npos ? std::string_view{} : in.substr(z + 1);
  }
  for (;;) {
    size_t z = in.find('\0');
    args.emplace_back(in.substr(0, z));
    if (z == std::string_view::npos) break;
    in = in.substr(z + 1);
  }
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  (void)InitArgs("VERGOL", static_cast<int>(argv.size()), argv.data());

  static const char* const names[] = {"EXECUTABLE",
                                      "HEADER",
                                      "ARGFILE",
                                      "INTERFACE",
                                      "DISPLAY-DEVICE",
                                      "READ-SUPERELEMENT",
                                      "EYEDIR-X",
                                      "ARGINFO",
                                      "WINDOW-SIZE",
                                      "NO",
                                      "D",
                                      "P",
                                      "/",
                                      "",
                                      "READ"};
  for (const char* n : names) {
    int st = 0;
    std::free(GetTextArg(n, st));
    (void)GetIntArg(n, st);
    (void)GetDoubleArg(n, st);
    (void)GetRealArg(n, st);
    (void)IsArgGiven(n);
  }
  (void)ListArgs();
  std::free(GetCommandLine());
  if (!args.empty()) (void)ParseArgText(args.back().c_str());
  return 0;
}
