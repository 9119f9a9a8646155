// Fuzz target of the WAMIT import: the input chooses the shape of a set of
// WAMIT files written by the generator (periods, headings, modes, panels,
// field points, which files exist), then overwrites, inserts or cuts bytes
// of some of them; the set is read into a fresh model database through
// FILE READ. Nothing may crash or hang; the command ends with status 0 or
// 1, and a status of 1 comes with a message.
//
// Rate: about 5.3 inputs a second under ASan and UBSan (scripts/fuzz.sh, 60 s
// with the start, four targets at a time on a busy 8-core machine).
//
// Build and run (from the repository root, scratch files under /tmp):
//   SRCS=$(find runtime windowing ui database print dhs numerics interface_files graphics environment \
//          settings_dialogs response/store response/compute response/app -name '*.cpp' \
//          | grep -v -E '/(tests|benchmarks|tools)/|^ui/graphics/|^windowing/x11/')
//   clang++ -std=c++20 -g -O1 -w -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -I. \
//     $SRCS response/app/tools/wamit_fuzz.cpp -o /tmp/wamit_fuzz
//   mkdir -p /tmp/wamit_corpus && cd /tmp && ASAN_OPTIONS=detect_leaks=0 \
//     ./wamit_fuzz -max_total_time=600 -timeout=20 -max_len=256 wamit_corpus
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "interface_files/tools/fuzz_start.h"
#include "response/app/tests/file_read_database.h"
#include "response/app/tests/wamit_files.h"
#include "testing/fuzz_input.h"
#include "testing/fuzz_scratch.h"

namespace {

using Input = vtest::FuzzInput;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

const char* const kFiles[] = {"1", "2", "3", "4", "5p", "6", "fpt", "7x", "7y", "7z", "8", "9", "GDF"};

resp::test::WamitSet Shape(Input& in) {
  resp::test::WamitSet s;
  const int flags = in.byte() | in.byte() << 8;
  s.files.clear();
  for (int k = 0; k < 12; ++k)
    if (flags & (1 << k)) s.files.push_back(kFiles[k]);
  s.gdf = flags & (1 << 12);
  s.periods.clear();
  for (int i = 1 + in.byte() % 3; i > 0; --i) s.periods.push_back(0.5 * (1 + in.byte() % 40));
  s.headings.clear();
  for (int i = 1 + in.byte() % 3; i > 0; --i) s.headings.push_back(in.byte() % 37 * 10.0 - 180.0);
  s.modes = 1 + in.byte() % 12;
  s.panel_parts = 1 + in.byte() % 2;
  s.panel_count = 1 + in.byte() % 3;
  s.points.resize(1 + in.byte() % 3, {1.0, 2.0, (flags & (1 << 13)) ? -1.0 : 0.0});
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  StartUp();
  static const std::string dir = vtest::FuzzScratch() + "wamit_fuzz_" + std::to_string(getpid()) + "/";
  static const bool made = std::filesystem::create_directories(dir) || true;
  (void)made;
  for (const char* e : kFiles) std::filesystem::remove(dir + "SET." + e);
  Input in{data, size};
  const resp::test::WamitSet s = Shape(in);
  resp::test::WriteWamit(s, dir + "SET");
  // Damage: each step picks a file and overwrites, inserts or cuts a byte.
  for (int i = in.byte() % 8; i > 0 && !in.empty(); --i) {
    const std::string path = dir + "SET." + kFiles[in.byte() % 13];
    std::string bytes;
    {
      std::ifstream f(path, std::ios::binary);
      if (!f) continue;
      bytes.assign(std::istreambuf_iterator<char>(f), {});
    }
    const std::size_t at = (std::size_t(in.byte()) << 8 | in.byte()) % (bytes.size() + 1);
    const int op = in.byte() % 3;
    const char c = static_cast<char>(in.byte());
    if (op == 0 && at < bytes.size()) bytes[at] = c;
    if (op == 1) bytes.insert(at, 1, c);
    if (op == 2) bytes.resize(at);
    std::ofstream(path, std::ios::binary) << bytes;
  }
  resp::test::NewFileReadDatabase(dir + "SET.MOD", 12);
  int messages = 0;
  const int status = resp::test::FileReadThroughCommand(dir, "SET", "WAMIT files", messages);
  Check(status == 0 || status == 1);
  Check(status == 0 || messages > 0);
  return 0;
}
