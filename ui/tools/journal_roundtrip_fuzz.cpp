// Fuzz target: the journal of a command file, run again as a command file,
// repeats the same session. The input is run as a command file in line mode
// on a small menu with items of many types (the console reads end-of-file);
// every callback records its action text and the whole data buffer, and the
// journal is written. That journal is then run as a command file in a fresh
// environment. Both runs must give the same callback records, and the second
// journal must equal the first apart from its "%%" header and close lines.
// A difference aborts with both records and both journals on stderr.
//
// Left out of the records: callbacks of List operations of a Selection
// (listing never reaches the journal by design), update callbacks (they also
// run for abandoned commands), the exit item's callback, the list flags, and
// callbacks after the last command written. An input that reads itself
// again without end (stopped by an interrupt after 5000 echoed lines) is not
// compared.
//
// Rate: about 17 inputs a second under ASan and UBSan (scripts/fuzz.sh, 60 s
// with the start, four targets at a time on a busy 8-core machine).
//
// Build (from the repository root) and run:
//   clang++ -std=c++20 -g -O1 -w -fsanitize=fuzzer,address,undefined -I. \
//     $(find runtime ui -name '*.cpp' | grep -v -e /tests/ -e /tools/ -e /benchmarks/ \
//       -e runtime/system/process.cpp) ui/tools/journal_roundtrip_fuzz.cpp -o /tmp/jnl_fuzz
//   mkdir -p /tmp/jnl_corpus && /tmp/jnl_fuzz -timeout=10 -rss_limit_mb=2048 \
//     -max_total_time=300 -detect_leaks=0 /tmp/jnl_corpus < /dev/null
#include <fcntl.h>
#include <sys/stat.h>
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
#include "runtime/text/wf_text.h"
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

struct Call {
  std::string text;  // action text and data buffer
  long journalSize;  // bytes in the journal when called
  bool operator==(const Call& o) const { return text == o.text; }
};
std::vector<Call>* g_record = nullptr;
const char* g_journal = nullptr;

long FileSize(const char* name) {
  struct stat st;
  return name && ::stat(name, &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

void Record(const char* action) {
  if (!g_record) return;
  std::string a = action ? action : "";
  // Only accept callbacks: update callbacks also run for commands that are
  // abandoned, and List operations are never journaled.
  if (a.size() < 4 || a.compare(a.size() - 4, 4, "+Acc") != 0) return;
  if (a.find("+List") != std::string::npos) return;
  // The exit item's callback runs at a forced exit (end of input, refused
  // line) but not for EXIT typed while a journal is open: the run's end is
  // not compared.
  if (a == "Exi+Acc") return;
  std::string r = a + "\n";
  int type = 0;
  for (char* key = BfFirstKey(type); key; key = BfNextKey(type)) {
    // The list flags tell which dialogs were ever opened, also by commands
    // that were abandoned.
    if (std::string(key) == "CurAppFlag") {
      std::free(key);
      continue;
    }
    r += std::string("  ") + key + " " + std::to_string(type) + ":";
    int n = 0;
    char buf[64];
    switch (type) {
      case kBfInt:
      case kBfIvc: {
        int* v = nullptr;
        BfGetIvc(key, 0, 0, n, v);
        for (int i = 0; i < n; ++i) r += " " + std::to_string(v[i]);
        std::free(v);
        break;
      }
      case kBfRea:
      case kBfRvc: {
        float* v = nullptr;
        BfGetRvc(key, 0, 0, n, v);
        for (int i = 0; i < n; ++i) {
          std::snprintf(buf, sizeof buf, " %a", static_cast<double>(v[i]));
          r += buf;
        }
        std::free(v);
        break;
      }
      case kBfDbl:
      case kBfDvc: {
        double* v = nullptr;
        BfGetDvc(key, 0, 0, n, v);
        for (int i = 0; i < n; ++i) {
          std::snprintf(buf, sizeof buf, " %a", v[i]);
          r += buf;
        }
        std::free(v);
        break;
      }
      default: {
        char** v = nullptr;
        BfGetTvc(key, 0, 0, n, v);
        for (int i = 0; i < n; ++i) r += std::string(" [") + (v[i] ? v[i] : "(null)") + "]";
        if (v) WfStrVecFree(n, v);
        break;
      }
    }
    r += "\n";
    std::free(key);
  }
  g_record->push_back({r, FileSize(g_journal)});
}

void RecMsgOK(char* action, int& status) {
  Record(action);
  status = 0;
}
void RecMsgErr(char* action, int& status) {
  Record(action);
  status = 1;
}
void RecDumOK(char* action, int& status) {
  Record(action);
  status = 0;
}

int g_echoed = 0;

std::string ReadAll(const char* name) {
  std::string s;
  if (std::FILE* f = std::fopen(name, "rb")) {
    char b[4096];
    size_t n;
    while ((n = std::fread(b, 1, sizeof b, f)) > 0) s.append(b, n);
    std::fclose(f);
  }
  return s;
}

// The journal without its "%%" lines.
std::string Commands(const std::string& jnl) {
  std::string out;
  size_t start = 0;
  while (start < jnl.size()) {
    size_t nl = jnl.find('\n', start);
    if (nl == std::string::npos) nl = jnl.size();
    std::string line = jnl.substr(start, nl - start);
    if (line.rfind("%%", 0) != 0) out += line + "\n";
    start = nl + 1;
  }
  return out;
}

// One session: the command file `input` run to its end, journal to `jnl`.
void Session(const char* input, const char* jnl, std::vector<Call>& record) {
  ResetAll();
  g_echoed = 0;
  rt::SetOutputHook([](int channel, std::string_view t) {
    static const bool show = std::getenv("JNL_SHOW") != nullptr;
    if (show) std::fprintf(stderr, "[%d] %.*s", channel, static_cast<int>(t.size()), t.data());
    if (channel == 200 && ++g_echoed % 5000 == 0) FiInterruptRequest();
  });
  StartMenuSession(false);
  JvRegister(rt::AsRoutine(RecMsgOK), "CBKMsgOK", 2);
  JvRegister(rt::AsRoutine(RecMsgErr), "CBKMsgErr", 2);
  JvRegister(rt::AsRoutine(RecDumOK), "CBKDumOK", 2);
  if (FiJnlOpenFile(jnl, "New") != 1) std::abort();
  std::vector<std::string> console = {std::string("@ ") + input + "\n"};
  ui::line::SetConsoleForTests(&console);
  g_record = &record;
  g_journal = jnl;
  try {
    FiTtyMainLoop(FiTtyPrompt());
  } catch (const ExitCalled&) {
  } catch (const FiTtyErrorExit&) {
  }
  g_record = nullptr;
  FiJnlClose();
  // Callbacks after the last command written (operations of a selection in
  // a command that never completed) are not in the journal: dropped.
  std::string all = ReadAll(jnl);
  size_t close = all.rfind("%% \n%% Closed");
  long written = close == std::string::npos ? static_cast<long>(all.size()) : static_cast<long>(close);
  while (!record.empty() && record.back().journalSize >= written) record.pop_back();
  ui::line::SetConsoleForTests(nullptr);
  while (char* l = MsgGetLine(0)) std::free(l);
  MenuItem* root = ui::RootItem();
  ResetAll();
  FiFreeItems(root);
}

void Show(const char* title, const std::vector<Call>& rec) {
  std::fprintf(stderr, "---- %s (%zu callbacks)\n", title, rec.size());
  for (const Call& r : rec) std::fputs(r.text.c_str(), stderr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  int fd = ::open("/dev/null", O_RDONLY);
  if (fd >= 0) ::dup2(fd, 0);
  std::string tmpl = vtest::FuzzScratch() + "jnl_fuzz_XXXXXX";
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
  std::string text(reinterpret_cast<const char*>(data), size);
  // The journals' own names are out of the input's reach.
  if (text.find("zzj") != std::string::npos || text.find("ZZJ") != std::string::npos) return 0;
  // A command file is text: a line with a NUL is refused as it is read.
  if (text.find('\0') != std::string::npos) return 0;
  if (std::FILE* f = std::fopen("cmd.jnl", "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  std::vector<Call> first, second;
  Session("cmd.jnl", "zzja.jnl", first);
  if (g_echoed >= 5000) return 0;
  std::string jnlA = ReadAll("zzja.jnl");
  Session("zzja.jnl", "zzjb.jnl", second);
  std::string jnlB = ReadAll("zzjb.jnl");
  bool sameRec = first == second;
  bool sameJnl = Commands(jnlA) == Commands(jnlB);
  if (!sameRec || !sameJnl || std::getenv("JNL_SHOW")) {
    std::fprintf(stderr, "==== input:\n%s\n==== journal 1:\n%s==== journal 2:\n%s", text.c_str(), jnlA.c_str(),
                 jnlB.c_str());
    if (!sameRec || std::getenv("JNL_SHOW")) {
      Show("first run", first);
      Show("replay", second);
    }
    if (sameRec && sameJnl) return 0;
    std::fprintf(stderr, "==== %s differ\n", !sameRec ? "callback values" : "journals");
    std::abort();
  }
  return 0;
}
