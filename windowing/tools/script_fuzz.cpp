// Fuzz target: the input is a headless input script, run against a small
// set of windows (a main window, a device-like window with a procedure that
// draws and a child) until no input is left. Any outcome but a crash, a hang
// or a sanitizer report is sound.
//
// Rate: about 69 inputs a second under ASan and UBSan (scripts/fuzz.sh, 60 s
// with the start, four targets at a time on a busy 8-core machine).
//
// Build (from the repository root) and run:
//   clang++ -std=c++20 -g -O1 -w -fsanitize=fuzzer,address,undefined -I. \
//     $(find runtime windowing -name '*.cpp' | grep -v -e /tests/ -e /tools/ -e /benchmarks/ -e /x11/) \
//     windowing/tools/script_fuzz.cpp -o /tmp/script_fuzz
//   mkdir -p /tmp/script_corpus && /tmp/script_fuzz -timeout=10 -max_total_time=120 \
//     -detect_leaks=0 /tmp/script_corpus < /dev/null
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "windowing/font.h"
#include "windowing/headless.h"
#include "windowing/window.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  win::ResetForTests();
  const int main = win::Create({.title = "Main", .width = 300, .height = 200});
  win::SetMainWindow(main);
  const int dev = win::Create({.title = "D", .width = 50, .height = 40});
  win::Create({.kind = win::Kind::kChild, .parent = main, .title = "C", .x = 5, .y = 5, .width = 20, .height = 20});
  win::Get(dev)->procedure = [dev](const win::Event& e) {
    win::Window* w = win::Get(dev);
    if (!w) return false;
    if (e.type == win::EventType::kChar) {
      const char c = static_cast<char>(e.key);
      win::DrawText(w->client, std::string_view(&c, 1), e.x, 20, win::kBlack, {.height = 1 + e.key % 40});
    }
    if (e.type == win::EventType::kButtonUp) {
      const win::Point pts[] = {{0, 0}, {e.x, e.y}};
      win::DrawPolyline(w->client, pts, win::kBlack, 1 + e.button);
    }
    if (e.type == win::EventType::kClose) win::Destroy(dev);
    return true;
  };
  win::headless::AddScript(std::string_view(reinterpret_cast<const char*>(data), size));
  win::Event e;
  int steps = 0;
  while (win::Next(e, true) && ++steps < 100000) {
    win::Dispatch(e);
    if (e.type == win::EventType::kClose && e.window == main) break;
  }
  return 0;
}
