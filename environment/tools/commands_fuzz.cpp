// Fuzz target of the environment's command callbacks: the input chooses
// callbacks, action texts (the known ones, or bytes) and the values of
// dialog items in the data buffer (texts, alternatives, numbers and
// vectors, any of them odd: empty, huge, negative, not numbers, of the
// wrong kind), and runs them on a small model database holding the
// built-in libraries. Nothing may crash, and a call that refuses (status
// 1) must leave the stored objects as they were.
//
// Rate: about 10 inputs a second under ASan and UBSan (scripts/fuzz.sh, 60 s
// with the start, four targets at a time on a busy 8-core machine).
//
// Build and run (from the repository root, scratch files under /tmp):
//   SRCS=$(find runtime windowing ui database print dhs numerics interface_files graphics environment -name '*.cpp' \
//          | grep -v -E '/(tests|benchmarks|tools)/|^ui/graphics/|^windowing/x11/')
//   clang++ -std=c++20 -g -O1 -w -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -I. \
//     $SRCS environment/tools/commands_fuzz.cpp -o /tmp/commands_fuzz
//   mkdir -p /tmp/commands_corpus && cd /tmp && ASAN_OPTIONS=detect_leaks=0 \
//     ./commands_fuzz -max_total_time=300 -max_len=512 commands_corpus
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "environment/access.h"
#include "environment/assign.h"
#include "environment/commands.h"
#include "environment/libraries.h"
#include "environment/lists.h"
#include "environment/tools/small_database.h"
#include "interface_files/tools/fuzz_start.h"
#include "print/table_print.h"
#include "testing/fuzz_input.h"
#include "testing/fuzz_scratch.h"
#include "ui/appif.h"
#include "ui/databuf/databuf.h"

namespace {

struct Input : vtest::FuzzInput {
  float value() {
    static constexpr float kSpecial[] = {0,
                                         -1,
                                         1,
                                         0.5f,
                                         3.3f,
                                         25,
                                         90,
                                         -90,
                                         360,
                                         625,
                                         626,
                                         1e8f,
                                         1e30f,
                                         -1e30f,
                                         1e-30f,
                                         1571985,
                                         1571986,
                                         std::numeric_limits<float>::quiet_NaN(),
                                         std::numeric_limits<float>::infinity()};
    const std::uint8_t k = byte();
    if (k < 128) return static_cast<float>(k) / 4 - 4;
    if (k < 128 + std::size(kSpecial)) return kSpecial[k - 128];
    return bits();
  }
  std::string text() {
    static constexpr const char* kWords[] = {"ZQB-NA",
                                             "ZQB-WW",
                                             "ZQBC-I",
                                             "SCAT",
                                             "COS2",
                                             "PDPM1",
                                             "X",
                                             "All",
                                             "Part",
                                             "Jonswap",
                                             "Scatter Diagram",
                                             "Occurence",
                                             "Probability",
                                             "All Param Scatter",
                                             "Nordenstrom",
                                             "Ochi Hubble",
                                             "User Defined",
                                             "Cosine Power",
                                             "Standard T curve",
                                             "Arbitrary",
                                             "None",
                                             "On",
                                             "Off",
                                             "Linear",
                                             "Piecewise",
                                             "Spectrum Statistics",
                                             "Dump Spectrum",
                                             ""};
    const std::uint8_t k = byte();
    if (k < 2 * std::size(kWords)) return kWords[k / 2];
    std::string t;
    for (int c = byte() % 12; c > 0; --c) t += static_cast<char>(32 + byte() % 95);
    return t;
  }
};

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

using Callback = void (*)(FText, int&);
constexpr std::array<Callback, 6> kCallbacks = {&EFCASS, &EFCCRE, &EFCDEL, &EFCDIS, &EFCPRI, &EFCLST};

constexpr const char* kActions[] = {
    "Ass+WDP+Dir+Fil", "Ass+WDP+Dir+Upd", "Ass+WDP+Acc",     "Ass+WSt+Dir+Upd", "Ass+WSt+Acc",     "Ass+WSS+Nam+Fil",
    "Ass+WSS+Upd",     "Ass+WSS+Acc",     "Ass+WSF+Sta+Fil", "Ass+WSF+Spr+Fil", "Ass+WSF+Sta+Upd", "Ass+WSF+Acc",
    "Ass+IWa+Upd",     "Ass+IWa+Dir+Fil", "Ass+IWa+Acc",     "Ass+SNT+Upd",     "Ass+SNT+Acc",     "Ass+EqD+Acc",
    "Ass+EqS+Nam+Upd", "Ass+EqS+Acc",     "Def+RFC+Upd",     "Def+RFC+Acc",     "Cre+WSt+Upd",     "Cha+WSt+Nam+Upd",
    "Cre+WSt+Nam+Acc", "Cha+WSt+Nam+Fil", "Cre+WSt+Sca+Acc", "Cre+WSt+APS+Acc", "Cre+WSt+Nor+Acc", "Cha+WSt+Acc",
    "Cre+EqD+Upd",     "Cre+EqD+Acc",     "Cre+EqS+Acc",     "Cre+WSF+Upd",     "Cha+WSF+Nam+Upd", "Cre+WSF+Acc",
    "Cha+WSF+Acc",     "Cre+SNC+Upd",     "Cha+SNC+Nam+Upd", "Cre+SNC+Acc",     "Cha+SNC+Acc",     "Del+EqD+Acc",
    "Del+Spr+Nam+Fil", "Del+Spr+Acc",     "Del+WaS+Acc",     "Del+SNC+Acc",     "Dis+WSF+Nam+Upd", "Dis+SNC+MNm+Fil",
    "Pri+WSF+Nam+Upd", "Pri+WSF+Acc",     "Pri+WST+Acc",     "Pri+SNC+Acc",     "Pri+WSP+Acc",     "Pri+EqD+Acc",
    "WaveSprN+Fil",    "SNCuser+Fil",     "WaveDirD+Fil",    "WaveSpec+Fil"};

// The items the dialogs read, with the kind of value each usually holds.
struct Item {
  const char* ident;
  char kind;  // T text, A alternative, R real, I integer, V real vector, W integer vector, N name vector
};
constexpr Item kItems[] = {
    {"Name", 'T'},     {"Descr", 'T'},    {"Type", 'A'},         {"Input", 'A'},    {"InpSpc", 'A'},  {"SpcTyp", 'A'},
    {"StaNam", 'T'},   {"SprNam", 'T'},   {"SeaSta", 'A'},       {"LowHs", 'R'},    {"UppHs", 'R'},   {"LowTz", 'R'},
    {"UppTz", 'R'},    {"Gamma", 'V'},    {"SigmaA", 'R'},       {"SigmaB", 'R'},   {"LFac", 'R'},    {"NFac", 'R'},
    {"WavDir", 'R'},   {"Prob", 'V'},     {"ProHs", 'V'},        {"ProTz", 'V'},    {"OccHs", 'V'},   {"OccTz", 'V'},
    {"Occur", 'W'},    {"PHss", 'V'},     {"PTps", 'V'},         {"PShs", 'V'},     {"PHsw", 'V'},    {"PTpw", 'V'},
    {"PShw", 'V'},     {"AProb", 'V'},    {"Tv", 'V'},           {"ProTv", 'V'},    {"H0", 'V'},      {"HcH0", 'V'},
    {"NTz", 'I'},      {"TzDis", 'A'},    {"NSD", 'I'},          {"NHs", 'I'},      {"Power", 'I'},   {"Dir", 'V'},
    {"Weight", 'V'},   {"Freq", 'V'},     {"Value", 'V'},        {"Coeff", 'R'},    {"Tcorr", 'A'},   {"ThickRef", 'R'},
    {"ThickCut", 'R'}, {"Exponent", 'R'}, {"ThickRefStdT", 'R'}, {"RFOpt", 'A'},    {"TimStp", 'R'},  {"StpNum", 'I'},
    {"Seed", 'I'},     {"GloDir", 'T'},   {"DmpNam", 'T'},       {"SpcNam", 'T'},   {"Scale", 'R'},   {"Distr", 'A'},
    {"Total", 'R'},    {"OccVec", 'V'},   {"Space", 'R'},        {"Spec", 'A'},     {"SName", 'T'},   {"MName", 'N'},
    {"M0", 'R'},       {"S0", 'R'},       {"logN0", 'R'},        {"Curvtype", 'A'}, {"Dir2segm", 'A'}};

void PutItem(Input& in) {
  const Item& it = kItems[in.byte() % std::size(kItems)];
  int st = 0, stored = 0;
  char kind = it.kind;
  if (in.byte() % 8 == 0) kind = "TARIVWNU"[in.byte() % 8];  // a value of another kind
  switch (kind) {
    case 'T': XSPTXT(it.ident, in.text(), st); break;
    case 'A': XSPALT(it.ident, in.text(), st); break;
    case 'R': XSPREA(it.ident, in.value(), st); break;
    case 'I': {
      const float x = in.value();
      XSPINT(it.ident, std::isfinite(x) && std::fabs(x) < 2e9f ? static_cast<int>(x) : 7, st);
      break;
    }
    case 'U': XSUNDF(it.ident, st); break;
    case 'V':
    case 'W':
    case 'N': {
      const int n = in.byte() % 8 == 0 ? 600 + in.byte() % 40 : in.byte() % 8;
      std::vector<float> v;
      std::vector<int> w;
      std::string names;
      for (int i = 0; i < n; ++i) {
        const float x = i < 16 ? in.value() : 1.0f + static_cast<float>(i % 7);
        v.push_back(x);
        w.push_back(std::isfinite(x) && std::fabs(x) < 1e9f ? static_cast<int>(x) : i);
        names += FPadded(i < 4 ? in.text() : "ZQB-NA", 8);
      }
      if (kind == 'V') XSPRVC(it.ident, v.data(), n, stored, st);
      if (kind == 'W') XSPIVC(it.ident, w.data(), n, stored, st);
      if (kind == 'N') XSPTVC(it.ident, names.data(), 8, n, stored, st);
      break;
    }
  }
}

// The stored objects: names, types and parameters of every function,
// statistics, curve and earthquake record, and the cells of statistics.
std::string Snapshot() {
  std::string out;
  std::vector<float> v(1000);
  for (const char* table : {"FUN", "WST", "SNC", "FWD", "EQD"}) {
    const std::string t(table);
    const env::Field key = env::Lookup(t == "FWD" ? "FWD.DIR" : t + ".NAM");
    int n = 0;
    DSNREC(key.tab, n);
    for (int i = 1; i <= n; ++i) {
      int a = -1;
      DSADIX(key.tab, key.fld, JNONE, i, a);
      out += std::to_string(a) + ":";
      for (const char* f : {"NAM", "TYP", "STA", "DMP", "SPC"}) {
        const env::Field field = env::Lookup(t + "." + f);
        if (field.found && field.kind == -1) out += env::GetText(key.tab, a, field.fld, 8);
      }
      for (const char* f : {"PAR", "THI"}) {
        const env::Field field = env::Lookup(t + "." + f);
        if (!field.found || field.kind != -1) continue;
        const int k = env::GetReals(key.tab, a, field.fld, v.data(), 1000);
        for (int j = 0; j < k; ++j) out += " " + std::to_string(v[static_cast<std::size_t>(j)]);
      }
      // Single reals: the probability of a direction, the scale of a
      // global direction.
      if (t == "FWD" || t == "EQD") {
        float x = 0;
        DSRVA1(JGET, key.tab, a, env::Lookup(t == "FWD" ? "FWD.PRB" : "EQD.SCL").fld, x);
        out += " " + std::to_string(x);
      }
      if (t == "WST" || t == "FUN")
        for (const char* f : {"HSI", "TZI", "PRB", "FRQ", "AMP"}) {
          const env::Field field = env::Lookup(t + "." + f);
          if (!field.found || field.kind == -1) continue;
          int m = 0;
          DEDYNE(key.tab, a, field.fld, m);
          out += " #" + std::to_string(m);
        }
      out += "\n";
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  StartUp();
  static const std::string base = vtest::FuzzScratch() + "commands_fuzz_" + std::to_string(getpid());
  static bool print_started = [] {
    int st = 0, dev = 0;
    PTINIT(40, st);
    PTDDEV("SCREEN", 67, 1, dev, st);
    PTADEV("SCREEN", dev, st);
    return true;
  }();
  (void)print_started;
  NewDatabase(base + ".MOD");
  ui::databuf::ResetForTests();
  int ierr = 0;
  EFLWST(ierr);
  EFLSNA(ierr);
  Input in{data, size};
  for (int step = 0; step < 24 && !in.empty(); ++step) {
    for (int k = in.byte() % 6; k > 0; --k) PutItem(in);
    std::string action;
    if (in.byte() % 8 == 0) {
      for (int c = in.byte() % 20; c > 0; --c) action += static_cast<char>(32 + in.byte() % 95);
    } else {
      action = kActions[in.byte() % std::size(kActions)];
    }
    action = FPadded(action, 40);
    const std::string before = Snapshot();
    int status = 9;
    kCallbacks[in.byte() % kCallbacks.size()](FText(action), status);
    Check(status == 0 || status == 1);
    // A refusal changes nothing stored (the library curves and diagrams
    // are the only things there at first; a failing print stores nothing).
    if (status == 1) Check(Snapshot() == before);
  }
  return 0;
}
