// Fuzz target: a command file run in line mode to its end on a small menu
// with items of many types. The console reads end-of-file, so the run ends
// as an unattended run does: by EXIT, by a forced exit after a refused
// line, or at the end of the console input. Any crash, hang, sanitizer
// report or endless loop is a fault.
//
// The first byte of an input chooses the run: bit 0 set, the console counts
// as a terminal; bit 1 set, the lines are typed at the console (the main
// loop reads them) instead of being read from "@ cmd.jnl". The rest is the
// text. A run that echoes 5000 command-file lines gets an interrupt, as
// from the console: a file that names itself is read again from its start
// by design and ends only so. Operating-system commands ("!" lines) are stubbed out: process.cpp
// is left out of the build and the harness answers for it.
//
// Rate: about 45 inputs a second under ASan and UBSan (scripts/fuzz.sh, 60 s
// with the start, four targets at a time on a busy 8-core machine).
//
// Build (from the repository root) and run:
//   clang++ -std=c++20 -g -O1 -w -fsanitize=fuzzer,address,undefined -I. \
//     $(find runtime ui -name '*.cpp' | grep -v -e /tests/ -e /tools/ -e /benchmarks/ \
//       -e runtime/system/process.cpp) ui/tools/cmd_fuzz.cpp -o /tmp/cmd_fuzz
//   mkdir -p /tmp/cmd_corpus && /tmp/cmd_fuzz -timeout=10 -rss_limit_mb=2048 \
//     -max_total_time=300 -detect_leaks=0 /tmp/cmd_corpus < /dev/null
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/messages/messag.h"
#include "runtime/registry/jumvel.h"
#include "runtime/system/args.h"
#include "runtime/system/output.h"
#include "runtime/system/process.h"
#include "testing/fuzz_scratch.h"
#include "ui/appif.h"
#include "ui/callback.h"
#include "ui/databuf/databuf.h"
#include "ui/debug.h"
#include "ui/env.h"
#include "ui/help.h"
#include "ui/items/itemtypes.h"
#include "ui/items/lists.h"
#include "ui/journal.h"
#include "ui/line/line_internal.h"
#include "ui/line/linemode.h"
#include "ui/line/progmode.h"
#include "ui/menus/desc.h"
#include "ui/menus/menuitem.h"
#include "ui/startdlg.h"
#include "ui/tools/fuzz_menu_session.h"
#include "ui/winlayer.h"

namespace {

std::string g_dir;
MenuItem* g_root = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  int fd = ::open("/dev/null", O_RDONLY);
  if (fd >= 0) ::dup2(fd, 0);
  std::string tmpl = vtest::FuzzScratch() + "cmd_fuzz_XXXXXX";
  g_dir = ::mkdtemp(tmpl.data());
  if (::chdir(g_dir.c_str()) != 0) std::abort();
  if (std::FILE* f = std::fopen("test.mnu", "w")) {
    std::fputs(kMenu, f);
    std::fclose(f);
  }
  if (std::FILE* f = std::fopen("inner.jnl", "w")) {
    std::fputs("RUN FAT 60 9 '' :\nSET OPT ;\n", f);
    std::fclose(f);
  }
  rt::SetOutputHook([](int, std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  int mode = data[0];
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (std::FILE* f = std::fopen("cmd.jnl", "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  ResetAll();
  // A file that reads itself again without end is stopped the way a user
  // at the console would stop it: by an interrupt.
  static int echoed = 0;
  echoed = 0;
  rt::SetOutputHook([](int channel, std::string_view) {
    if (channel == 200 && ++echoed % 5000 == 0) FiInterruptRequest();
  });
  StartMenuSession(mode & 1);
  std::vector<std::string> console;
  if (mode & 2) {
    size_t start = 0;
    while (start <= text.size()) {
      size_t nl = text.find('\n', start);
      if (nl == std::string::npos) nl = text.size();
      console.push_back(text.substr(start, nl - start) + "\n");
      start = nl + 1;
    }
  } else {
    console.push_back("@ cmd.jnl\n");
  }
  ui::line::SetConsoleForTests(&console);
  try {
    FiTtyMainLoop(FiTtyPrompt());
  } catch (const ExitCalled&) {
  } catch (const FiTtyErrorExit&) {
  }
  ui::line::SetConsoleForTests(nullptr);
  while (char* l = MsgGetLine(0)) std::free(l);
  MenuItem* root = ui::RootItem();
  ResetAll();
  FiFreeItems(root);
  (void)g_root;
  return 0;
}
