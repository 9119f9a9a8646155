// Fuzz target: random sequences of the extended and low-level print
// routines with names, widths, decimals and texts read from the input (the
// ".BR." and ".SP." markers, long words, empty texts), on the screen device,
// a print file and a separated-values file in a scratch folder under /tmp.
// A misuse report that stops the program is taken as a sound end: the
// wind-up routine throws back to the target.
//
// Rate: about 120 inputs a second under ASan and UBSan (scripts/fuzz.sh, 60 s
// with the start, four targets at a time on a busy 8-core machine).
//
// Build and run (from the repository root):
//   clang++ -std=c++20 -g -O1 -w -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I. \
//     $(find runtime print -name '*.cpp' \
//         -not -path '*/tests/*' -not -path '*/benchmarks/*' -not -path '*/tools/*') \
//     print/tools/print_fuzz.cpp -o /tmp/print_fuzz
//   mkdir -p /tmp/print_corpus && /tmp/print_fuzz -max_total_time=180 -timeout=5 /tmp/print_corpus
// With PRINT_FUZZ_TRACE set, a run of one input lists the operations.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "print/page_print.h"
#include "print/table_print.h"
#include "runtime/messages/messag.h"
#include "runtime/registry/jumvel.h"
#include "runtime/system/args.h"
#include "runtime/system/output.h"
#include "runtime/system/unit_files.h"
#include "runtime/system/units.h"
#include "testing/fuzz_scratch.h"

namespace {

// The folder the print files go to.
std::string ScratchFolder() { return vtest::FuzzScratch() + "print_fuzz_scratch"; }

struct FatalStop {};

[[noreturn]] void ThrowingWindup() { throw FatalStop{}; }

struct Reader {
  const uint8_t* p;
  size_t n;
  uint8_t Byte() {
    if (n == 0) return 0;
    --n;
    return *p++;
  }
  int Int(int lo, int hi) { return lo + Byte() % (hi - lo + 1); }
  int Wide() {  // mostly small, sometimes extreme
    switch (Byte() % 8) {
      case 0: return -1;
      case 1: return 0;
      case 2: return Byte() % 2 ? 2147483647 : 2000000000;
      case 3: return Byte() % 2 ? -2147483647 - 1 : -2000000000;
      default: return Int(0, 200);
    }
  }
  std::string Text() {
    static const char* kPieces[] = {".BR.",
                                    ".SP.",
                                    ".br.",
                                    ".sp.",
                                    " ",
                                    "",
                                    "word",
                                    ".B",
                                    "R.",
                                    "AVERYLONGWORDWITHOUTANYBLANKSTHATWILLNOTFITONALINEOFTHESCREEN"
                                    "ANDGOESONANDON"};
    std::string s;
    int k = Int(0, 12);
    for (int i = 0; i < k; ++i) {
      uint8_t b = Byte();
      if (b < 160)
        s += kPieces[b % 10];
      else
        s += static_cast<char>(Byte());
      if (Byte() % 2) s += ' ';
    }
    if (Byte() % 16 == 0) s.append(Int(0, 255) * 8, 'X');
    return s;
  }
  std::string Name() {
    static const char* kNames[] = {"T1", "T2", "SCREEN", "FILE", "CSV", "", "  ", "ELEVENCHARS", "t1", "T1 "};
    uint8_t b = Byte();
    if (b < 200) return kNames[b % 10];
    return Text().substr(0, Int(0, 14));
  }
};

int g_table = 1;  // the table last defined

// With PRINT_FUZZ_TRACE set, the calls of a definition and their statuses.
template <typename... A>
void Trace(const char* what, int status, const char* fmt, A... args) {
  if (!std::getenv("PRINT_FUZZ_TRACE")) return;
  std::fprintf(stderr, "%s status %d: ", what, status);
  std::fprintf(stderr, fmt, args...);
  std::fprintf(stderr, "\n");
}

// A whole table: definition, record layout and activation on a device.
void DefineAndActivate(Reader& r) {
  static const char* kTypes[] = {"I", "F", "E", "A", "DF", "DE"};
  static const char* kDevices[] = {"SCREEN", "FILE", "CSV"};
  int st = 0, t = 0, ex = 0, idev = 0;
  std::string name = r.Name();
  int mode = r.Int(1, 4);
  PTDTAB(name, mode, t, ex, st);
  Trace("PTDTAB", st, "'%s' mode %d table %d exists %d", name.c_str(), mode, t, ex);
  if (st == 0 && ex == 0) {
    for (int i = r.Int(0, 3); i > 0; --i) PTTHDR(t, r.Text(), st);
    PTBREC(t, st);
    int lines = r.Int(1, 3);
    PTSLIN(t, lines, st);
    Trace("PTSLIN", st, "%d", lines);
    for (int l = 1; l <= lines; ++l) {
      for (int f = 1, nf = r.Int(1, 8); f <= nf; ++f) {
        std::string fname = r.Text().substr(0, r.Int(0, 30));
        std::string expl = r.Text();
        const char* type = kTypes[r.Int(0, 5)];
        PTDFLD(t, l, f, fname, expl, type, st);
        Trace("PTDFLD", st, "line %d field %d name '%s' type %s", l, f, fname.c_str(), type);
        if (r.Byte() % 2) {
          int w = r.Int(0, 40), d = r.Int(0, 12);
          PTFWID(t, l, f, w, d, st);
          Trace("PTFWID", st, "width %d decimals %d", w, d);
        }
      }
    }
    PTEREC(t, st);
    Trace("PTEREC", st, "");
    PTETAB(t, st);
    Trace("PTETAB", st, "");
  }
  g_table = t;
  PTADEV(kDevices[r.Int(0, 2)], idev, st);
  PTSTRT();
  PTHMOD(r.Int(0, 3), st);
  PTATAB(name, t, st);
  Trace("PTATAB", st, "");
}

void Op(Reader& r) {
  int st = 0, idev = 0, t = 0, ex = 0, unit = 0;
  int table = r.Byte() % 4 ? g_table : r.Int(-2, 5);
  uint8_t op = r.Byte();
  if (std::getenv("PRINT_FUZZ_TRACE")) std::fprintf(stderr, "op %d table %d\n", op >= 220 ? -1 : op % 34, table);
  if (op >= 220) {
    DefineAndActivate(r);
    return;
  }
  switch (op % 34) {
    case 0: PTINIT(r.Int(0, 99), st); break;
    case 1: {
      std::vector<std::string> ex_lines;
      for (int i = 0; i < 6; ++i) ex_lines.push_back(r.Text());
      std::vector<std::string_view> v(ex_lines.begin(), ex_lines.end());
      PTPRID(r.Text(), r.Text(), r.Text(), r.Text(), "", "", r.Text(), r.Int(-1, 6), v, st);
      break;
    }
    case 2: PTDDEV(r.Name(), r.Int(-1, 100), r.Int(-1, 3), idev, st); break;
    case 3: PTADEV(r.Name(), idev, st); break;
    case 4: PTSDEV(r.Int(-1, 5), r.Wide(), r.Wide(), st); break;
    case 5: PTSDFN(r.Name(), ScratchFolder(), r.Byte() % 4 ? "out" : r.Text(), st); break;
    case 6: PTCLDV(r.Int(0, 1), r.Int(-1, 5), st); break;
    case 7: PTGUNI(r.Name(), unit, st); break;
    case 8: {
      char buf[80];
      PTGMSG(r.Int(-12, 130), FText(buf, r.Int(0, 80)));
      break;
    }
    case 9: PTDTAB(r.Name(), r.Int(0, 5), t, ex, st); break;
    case 10: PTDELT(r.Name(), st); break;
    case 11: PTTHDR(table, r.Text(), st); break;
    case 12: PTBREC(table, st); break;
    case 13: PTSLIN(table, r.Int(-1, 10), st); break;
    case 14: {
      static const char* kTypes[] = {"I", "F", "E", "A", "DF", "DE", "X", ""};
      PTDFLD(table, r.Int(-1, 9), r.Int(-1, 30), r.Text(), r.Text(), kTypes[r.Int(0, 7)], st);
      break;
    }
    case 15: PTFWID(table, r.Int(-1, 9), r.Int(-1, 30), r.Wide(), r.Wide(), st); break;
    case 16: PTEREC(table, st); break;
    case 17: PTETAB(table, st); break;
    case 18: PTSTRT(); break;
    case 19: PTHMOD(r.Int(-1, 4), st); break;
    case 20: PTATAB(r.Name(), t, st); break;
    case 21: PTPIVA(table, r.Int(-1, 9), r.Int(-1, 30), static_cast<int>(r.Byte()) * 1000003, st); break;
    case 22: {
      static const float kVals[] = {0.0f, -1.5f, 1e38f, -1e-38f, 3.4e38f, 1.0f / 0.0f, 0.0f / 0.0f, 123.456f};
      PTPRVA(table, r.Int(-1, 9), r.Int(-1, 30), kVals[r.Int(0, 7)], st);
      break;
    }
    case 23: PTPCVA(table, r.Int(-1, 9), r.Int(-1, 30), r.Text(), st); break;
    case 24: PTPFTX(table, r.Int(-1, 9), r.Int(-1, 30), r.Text(), r.Int(0, 3), st); break;
    case 25: PTPEND(table, st); break;
    case 26: PTPLIN(table, r.Text(), st); break;
    case 27: PTNPAG(table, r.Int(-1, 3), st); break;
    case 28: PTRESV(table, r.Wide(), r.Int(-1, 2), st); break;
    case 29: PTSMOD(table, r.Int(-1, 2), st); break;
    case 30: PTNOMP(table, st); break;
    case 31: {
      int indent = r.Wide(), column = r.Wide();
      PTWTXT(r.Int(-1, 4), r.Text(), r.Text(), indent, column, r.Int(-1, 3), st);
      break;
    }
    case 32: PTSEND(st); break;
    case 33: {
      std::string s = r.Text();
      switch (r.Int(0, 3)) {
        case 0: WRSCR(s, r.Wide()); break;
        case 1: CHGSCR(r.Int(-5, 60)); break;
        case 2: NEWSCR(r.Int(0, 60), r.Int(0, 2)); break;
        case 3: PTSTOP(); break;
      }
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    std::filesystem::create_directories(ScratchFolder());
    std::filesystem::current_path(ScratchFolder());
    rt::SetOutputHook([](int, std::string_view) {});
    return true;
  }();
  (void)ready;
  rt::units::ResetForTests();
  rt::bresko::ResetForTests();
  rt::args::ResetForTests();
  rt::jumvel::ResetForTests();
  prt::tabris::ResetForTests();
  prt::tabrix::ResetForTests();
  rt::messag::ResetForTests();
  int lun = 6, nstars = 3, mstaru = 0;
  MESSAG(lun, nstars, mstaru);
  rt::SetWindupRoutine(ThrowingWindup);
  rt::SetOutputHook([](int, std::string_view) {});
  prt::SetScreenLineHook([](std::string_view line) {
    if (line.empty()) __builtin_trap();  // a screen line is at least one character long
  });
  Reader r{data, size};
  g_table = 1;
  int pager = 0;
  prt::SetPagerHook([&pager] { return 1 + (pager++ % 7 == 6); });
  try {
    INIPRT();
    int st = 0;
    PTINIT(40, st);
    int idev = 0;
    PTDDEV("SCREEN", 6, 1, idev, st);
    PTDDEV("FILE", 21, 0, idev, st);
    PTDDEV("CSV", 22, 2, idev, st);
    PTSDFN("FILE", ScratchFolder(), "out", st);
    PTSDFN("CSV", ScratchFolder(), "out", st);
    for (int i = 0; i < 64 && r.n > 0; ++i) Op(r);
  } catch (const FatalStop&) {
  }
  return 0;
}
