// Fuzz target: the input is a menu description, read into a fresh tree.
// Any outcome but a crash, a hang or a sanitizer report is sound: a bad
// description ends with status 1 and its "Error near line" text.
//
// Rate: about 120 inputs a second under ASan and UBSan (scripts/fuzz.sh, 60 s
// with the start, four targets at a time on a busy 8-core machine).
//
// Build (from the repository root) and run:
//   clang++ -std=c++20 -g -O1 -w -fsanitize=fuzzer,address,undefined -I. \
//     $(find runtime ui -name '*.cpp' | grep -v -e /tests/ -e /tools/ -e /benchmarks/) \
//     ui/tools/menu_fuzz.cpp -o /tmp/menu_fuzz
//   mkdir -p /tmp/menu_corpus && /tmp/menu_fuzz -timeout=10 -rss_limit_mb=2048 \
//     -max_total_time=300 -detect_leaks=0 /tmp/menu_corpus < /dev/null
// Include files are looked up in a scratch folder (KALIX_WRK) that holds a
// small file "inc.mnu".
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/messages/messag.h"
#include "runtime/system/output.h"
#include "testing/fuzz_scratch.h"
#include "ui/appif.h"
#include "ui/items/itemtypes.h"
#include "ui/items/lists.h"
#include "ui/menus/desc.h"
#include "ui/menus/menuitem.h"

namespace {

std::string g_dir;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  int fd = ::open("/dev/null", O_RDONLY);
  if (fd >= 0) ::dup2(fd, 0);
  std::string tmpl = vtest::FuzzScratch() + "menu_fuzz_XXXXXX";
  g_dir = ::mkdtemp(tmpl.data());
  ::setenv("KALIX_WRK", g_dir.c_str(), 1);
  ::unsetenv("KALIX_MAIN");
  ::unsetenv("KALIX_OFF");
  if (std::FILE* f = std::fopen((g_dir + "/inc.mnu").c_str(), "w")) {
    std::fputs("PullDownMenu \"Inc\" { Separator }\n", f);
    std::fclose(f);
  }
  rt::SetOutputHook([](int, std::string_view) {});
  MSGICK(0);
  MSGCST();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = g_dir + "/in.mnu";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  ui::menus::ResetForTests();
  ui::items::ResetForTests();
  ui::lists::ResetForTests();
  MenuItem* root = FiMakeRoot();
  ui::menus::DescResult r = ui::menus::ReadDescription(root->child, path.c_str());
  if (std::getenv("MENU_FUZZ_VERBOSE")) {
    for (const std::string& b : r.boxes) std::fprintf(stderr, "box: %s\n", b.c_str());
    std::fprintf(stderr, "status %d: %s\n", r.status, r.error.c_str());
  }
  while (char* l = MsgGetLine(0)) std::free(l);
  FiFreeItems(root);
  return 0;
}
