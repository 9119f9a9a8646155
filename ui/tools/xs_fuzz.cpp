// Fuzz target: random call sequences of the application interface routines
// (XS*), the item-value routines (FiAi*) and the data-buffer routines (Bf*,
// BF*) on a small menu tree in line mode, with the item values moved into
// the buffer and back into the items between calls, as around a callback.
//
// Keys are drawn from the items' Idents, the control keys, the undefined
// marks and validity flags, and odd names (empty, blank, long, other case);
// counts, indexes and rooms from 0, 1, small, negative and extreme values;
// caller buffers are heap blocks of exactly the size given, so that a write
// past one is caught. Checked besides crashes and sanitizer reports: every
// XS status is one of the documented ones and the message status is clear
// after it; a put never changes the type of a key; a count fetched never
// exceeds the room; the undefined mark follows XSUNDF and a later put.
//
// Rate: about 130 inputs a second under ASan and UBSan (scripts/fuzz.sh, 60 s
// with the start, four targets at a time on a busy 8-core machine).
//
// Build (from the repository root) and run:
//   clang++ -std=c++20 -g -O1 -w -fsanitize=fuzzer,address,undefined -I. \
//     $(find runtime ui -name '*.cpp' | grep -v -e /tests/ -e /tools/ -e /benchmarks/ \
//       -e runtime/system/process.cpp) ui/tools/xs_fuzz.cpp -o /tmp/xs_fuzz
//   mkdir -p /tmp/xs_corpus && /tmp/xs_fuzz -timeout=10 -rss_limit_mb=2048 \
//     -max_total_time=300 -detect_leaks=0 /tmp/xs_corpus < /dev/null
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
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
#include "ui/winlayer.h"

namespace rt {
// The build line leaves out runtime/system/process.cpp, so these two definitions satisfy the
// linker in its place. No call sequence can start a real process through them: a spawn reports 0,
// and a shell command reports 0, or -1 for a null command.
int SpawnProcess(const std::vector<std::string>&, bool) { return 0; }
int RunShellCommand(const char* command, bool) { return command ? 0 : -1; }
}  // namespace rt

#include "ui/tools/fuzz_ui_reset.h"

namespace {

// Written once to test.mnu and loaded again for each input. Its Idents are repeated in kKeys, and
// the titles "Values" and "Options" are looked up by name after FiInit, so renaming either dialog
// makes each input trap. Two matrices and a prompted list box are added in code later.
const char* const kMenu = R"(TEST:
DefineList "Colours" Ident "Colours"
MenuBar "Test" {
  PullDownMenu "Set" ActTxt "Set" {
    DialogBox "Values" ActTxt "+Val" {
      Real "Angle" Ident "Ang" Bounds <0:90] Default "45"
      Integer "Count" Ident "Cnt" Bounds [1:20] Validate
      Double "Scale" Ident "Sca" Bounds (*:1e30>)
      Text "Title" Ident "Tit" Default "none"
      Name "Label" Ident "Lab" Length 12
      Filename "Input" Ident "Inp" Length 40
      RadioBox "Mode" Ident "Mode" Default "Fast" { RadioButton "Fast" RadioButton "Slow" }
      FinalButtons Action ("OK", "Cancel") CbkAcc CBKMsgOK
    }
    DialogBox "Options" ActTxt "+Opt" {
      ToggleButton "Verbose" Ident "Verb" Default "On"
      TextEdit "Notes" Ident "Notes"
      ListBox "Colour" Ident "Col" List "Colours"
      MListBox "Colours" Ident "Cols" List "Colours"
      OptionMenu "Kind" Ident "Kind" { OptionButton "Fixed" OptionButton "Custom" }
      Label "Info" Ident "Info"
      FinalButtons Action ("OK", "Cancel") CbkAcc CBKMsgOK
    }
  }
  MenuButton "Exit" ActTxt "Exi" CbkAcc CBKDumOK Exit
}
)";

// Key() picks an entry by byte modulo the table size, so inserting or reordering entries changes
// what a saved corpus input does. With 39 entries, byte 40 gives index 1, "Cnt".
const char* const kKeys[] = {
    "Ang",
    "Cnt",
    "Sca",
    "Tit",
    "Lab",
    "Inp",
    "Mode",
    "Verb",
    "Notes",
    "Col",
    "Cols",
    "Kind",
    "Info",
    "Stps",
    "Nam",
    "Val",
    "Colours",
    "ang",
    "CNT",
    "",
    " ",
    "  Ang",
    "Ang  ",
    "FiUndefined_Ang",
    "FiValidate_Cnt",
    "FiUndefined_",
    "FiValidate_",
    "SetAppFlag",
    "ClrAppFlag",
    "SetAppState",
    "ClrAppState",
    "CurAppFlag",
    "CurAppState",
    "XS New Try",
    "Module",
    "a\"b",
    "%x",
    "Tit\t",
    "Size",
};
constexpr int kNumKeys = sizeof kKeys / sizeof kKeys[0];

// Int() indexes this table with a literal 16, so it must keep at least 16 entries, and later ones
// would not be reached. 20 and 21 lie on and just past the upper bound of "Cnt".
const int kInts[] = {0, 1, -1, 2, 3, 5, 20, 21, 100, -5, 1000000, INT_MAX, INT_MIN, INT_MIN + 1, INT_MAX - 1, 7};
// Real() also relies on 16 entries here. 90.0 and 90.5 lie on and just past the bound of "Ang",
// 1e30 and 1e31 do the same for "Sca", and 1e300 is beyond the range of a float.
const double kReals[] = {0.0,
                         1.5,
                         -1.0,
                         45.0,
                         90.0,
                         90.5,
                         1e30,
                         -1e30,
                         3.4e38,
                         1e300,
                         -0.0,
                         std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN(),
                         1e-45,
                         2.0,
                         1e31};
// Mixes texts that name real choices of the menu (Fast, Red, Fixed) with texts that read as
// numbers and texts that fit nothing. "2147483648" is one more than INT_MAX.
const char* const kTexts[] = {"",   " ",   "abc",   "Fast", "Slow", "Red",   "1.5",  "12",         "-3",
                              "On", "Off", "a b c", "x\"y", "\t",   "Fixed", "1e30", "2147483648", "Custom"};
constexpr int kNumTexts = sizeof kTexts / sizeof kTexts[0];

// A cursor over the fuzzer's bytes, which it does not own. Reading past the end yields 0 instead
// of failing, so a step that begins with too few bytes still completes, with zeros for the rest of
// its choices.
struct Input {
  const uint8_t* p;
  size_t n;
  uint8_t Byte() {
    if (n == 0) return 0;
    --n;
    return *p++;
  }
  // Bytes below 0xF0 choose a table entry: 0x1B is 27, and 27 % 16 = 11 gives INT_MAX. The 16
  // values from 0xF0 up use four more bytes to form an arbitrary 32-bit number. The shifts are
  // done unsigned so that a high top byte does not shift into a sign bit.
  int Int() {
    uint8_t b = Byte();
    if (b < 0xF0) return kInts[b % 16];
    return static_cast<int>(static_cast<uint32_t>(Byte()) << 24 | static_cast<uint32_t>(Byte()) << 16 |
                            static_cast<uint32_t>(Byte()) << 8 | Byte());
  }
  int Small() { return static_cast<int>(Byte() % 12) - 2; }  // -2 .. 9
  double Real() { return kReals[Byte() % 16]; }
  // The two top byte values give long keys instead of table entries. The 81-character key is one
  // longer than the part of a key that XSTEST looks at.
  std::string Key() {
    uint8_t b = Byte();
    if (b == 0xFF) return std::string(300, 'K');
    if (b == 0xFE) return std::string(81, 'A');
    return kKeys[b % kNumKeys];
  }
  // Byte 0xFE gives a text whose single non-blank character follows 200 blanks, so trimming or
  // cutting it at a short length leaves nothing visible. Byte 0xFF gives 1000 characters without a
  // blank.
  std::string Text() {
    uint8_t b = Byte();
    if (b == 0xFF) return std::string(1000, 'T');
    if (b == 0xFE) return std::string(200, ' ') + "x";
    return kTexts[b % kNumTexts];
  }
};

// The statuses CheckStatus accepts. A routine that gains a new status needs it added here, or the
// first input that reaches it is reported as a crash.
const int kStatuses[] = {0, 1, -2, -3, -4, -5, -99, -90};

// Traps instead of returning a result, so libFuzzer saves the input that led here. The message
// status is global, so a step that leaves it set would make a later, innocent step fail; this is
// why the buffer steps end with DrainMessages.
void CheckStatus(int status) {
  bool ok = false;
  for (int s : kStatuses) ok = ok || s == status;
  if (!ok) __builtin_trap();
  if (MsgStatusCode() != 0) __builtin_trap();  // cleared after each routine
}

// Gives an empty string when no type name is returned. It selects the environment buffer first,
// because step 38 may have left another one selected, and does not restore the earlier selection.
// The name is handed over by BfTypeName and freed here.
std::string TypeOf(const std::string& key) {
  ui::SelectEnvBuffer();
  char* t = BfTypeName(key.c_str());
  std::string s = t ? t : "";
  std::free(t);
  return s;
}

// A put must not change the type a key already has.
void CheckPutType(const std::string& before, const std::string& key, int status) {
  std::string after = TypeOf(key);
  // An empty type before the put means there was nothing to preserve, so both checks are skipped.
  // With status -2 the key must still be there with its old type; with other statuses a key that
  // has vanished passes, but one with a different type traps.
  if (!before.empty() && status == -2 && after != before) __builtin_trap();
  if (!before.empty() && !after.empty() && after != before) __builtin_trap();
}

// The NUL key that the XS routines use for a blank-padded key.
std::string CKey(const std::string& k) {
  // Cuts trailing blanks and keeps leading ones: "Ang  " becomes "Ang", while "  Ang" stays as it
  // is. TypeOf and the FiAi routines take this form, so they look at the same entry as an XS call
  // given the padded key.
  size_t e = k.size();
  while (e > 0 && k[e - 1] == ' ') --e;
  // A key of blanks alone becomes one blank, so it stays distinct from the empty key.
  if (e == 0) return k.empty() ? k : " ";
  return k.substr(0, e);
}

// Thrown in place of ending the process, so that an exit chosen by the program under test ends
// just this input. LLVMFuzzerTestOneInput catches it and goes on to its clean-up.
struct ExitCalled {
  int code;
};
void ThrowExit(int code) { throw ExitCalled{code}; }

std::string g_dir;

// Takes the queued message lines, each a heap string owned by the caller, and then clears the
// message status, so that the next CheckStatus judges its own routine and not leftovers.
void DrainMessages() {
  while (char* l = MsgGetLine(0)) std::free(l);
  MSGCST();
}

// One step of the sequence.
void Step(Input& in, MenuItem* values, MenuItem* options) {
  // Values 0 to 46 have their own case and 47 falls to the default; byte 50 gives step 2. The key
  // is drawn even for steps that ignore it, so each step begins with the same two bytes. Changing
  // the 48 changes the meaning of saved inputs.
  int op = in.Byte() % 48;
  std::string key = in.Key();
  std::string ck = CKey(key);
  int status = 0;
  switch (op) {
    case 0: {
      // The type has to be read before the put, since afterwards the old one can no longer be
      // known. The other put steps follow the same order.
      std::string t = in.Text(), before = TypeOf(ck);
      XSPTXT(key, t, status);
      CheckStatus(status);
      CheckPutType(before, ck, status);
      break;
    }
    case 1: {
      std::string before = TypeOf(ck);
      XSPINT(key, in.Int(), status);
      CheckStatus(status);
      CheckPutType(before, ck, status);
      break;
    }
    case 2: {
      std::string before = TypeOf(ck);
      XSPREA(key, static_cast<float>(in.Real()), status);
      CheckStatus(status);
      CheckPutType(before, ck, status);
      break;
    }
    case 3: {
      std::string before = TypeOf(ck);
      XSPDBL(key, in.Real(), status);
      CheckStatus(status);
      CheckPutType(before, ck, status);
      break;
    }
    case 4: {
      std::string before = TypeOf(ck);
      XSPLOG(key, in.Int(), status);
      CheckStatus(status);
      CheckPutType(before, ck, status);
      break;
    }
    case 5: {
      // The count is passed on as drawn, even when it is zero or negative; the vector is then
      // empty and the pointer null. For example, byte 0 gives n = -2, and XSPIVC receives a null
      // pointer with that count.
      int n = in.Small();
      std::vector<int> v(n > 0 ? static_cast<size_t>(n) : 0);
      for (int& x : v) x = in.Int();
      // The odd starting value shows whether the routine sets the count at all: on a non-zero
      // status it must have written 0, and a remaining -7 traps.
      int stored = -7;
      std::string before = TypeOf(ck);
      XSPIVC(key, v.empty() ? nullptr : v.data(), n, stored, status);
      CheckStatus(status);
      CheckPutType(before, ck, status);
      if (status != 0 && stored != 0) __builtin_trap();
      break;
    }
    case 6: {
      int n = in.Small();
      std::vector<float> v(n > 0 ? static_cast<size_t>(n) : 0);
      for (float& x : v) x = static_cast<float>(in.Real());
      int stored = -7;
      std::string before = TypeOf(ck);
      XSPRVC(key, v.empty() ? nullptr : v.data(), n, stored, status);
      CheckStatus(status);
      CheckPutType(before, ck, status);
      if (status != 0 && stored != 0) __builtin_trap();
      break;
    }
    case 7: {
      int n = in.Small(), width = in.Small();
      size_t size = n > 0 && width > 0 ? static_cast<size_t>(n) * static_cast<size_t>(width) : 0;
      char* texts = static_cast<char*>(std::malloc(size + 1));
      // The pattern has 17 characters and the stride is 7, which share no factor, so long blocks
      // pass through each character and place blanks at varying columns. With n = 2 the block
      // starts "d", "a", "5" (indexes 2, 9 and 16).
      for (size_t i = 0; i < size; ++i) texts[i] = "Red Fast abc  1.5"[(i * 7 + static_cast<size_t>(n)) % 17];
      int stored = -7;
      std::string before = TypeOf(ck);
      XSPTVC(key, size ? texts : nullptr, width, n, stored, status);
      std::free(texts);
      CheckStatus(status);
      CheckPutType(before, ck, status);
      if (status != 0 && stored != 0) __builtin_trap();
      break;
    }
    case 8:
    case 9: {
      // A length of zero or less becomes a null pointer with length 0, so the text getters also
      // meet a caller that offers no room.
      int len = in.Small();
      size_t size = len > 0 ? static_cast<size_t>(len) : 0;
      char* buf = static_cast<char*>(std::malloc(size + 1));
      if (op == 8)
        XSGTXT(key, FText(size ? buf : nullptr, static_cast<int>(size)), status);
      else
        XSGTV1(key, in.Int(), FText(size ? buf : nullptr, static_cast<int>(size)), status);
      std::free(buf);
      CheckStatus(status);
      break;
    }
    case 10: {
      int v = 0;
      XSGINT(key, v, status);
      CheckStatus(status);
      break;
    }
    case 11: {
      float v = 0;
      XSGREA(key, v, status);
      CheckStatus(status);
      break;
    }
    case 12: {
      double v = 0;
      XSGDBL(key, v, status);
      CheckStatus(status);
      break;
    }
    case 13: {
      int v = 0;
      XSGLOG(key, v, status);
      CheckStatus(status);
      break;
    }
    case 14:
    case 15: {
      int room = in.Small();
      size_t size = room > 0 ? static_cast<size_t>(room) : 0;
      int count = -7;
      if (op == 14) {
        int* v = static_cast<int*>(std::malloc(size * sizeof(int) + 1));
        XSGIVC(key, size ? v : nullptr, room, count, status);
        std::free(v);
      } else {
        float* v = static_cast<float*>(std::malloc(size * sizeof(float) + 1));
        XSGRVC(key, size ? v : nullptr, room, count, status);
        std::free(v);
      }
      CheckStatus(status);
      // With room 4 a count of 0 to 4 passes; with room -2 just 0 does. The starting -7 fails as
      // well, so the routine must set the count even when it fetches nothing.
      if (count < 0 || count > (room > 0 ? room : 0)) __builtin_trap();
      break;
    }
    case 16: {
      int room = in.Small(), width = in.Small();
      // The room counts texts and the width is the size of each, so room 3 and width 4 need 12
      // bytes. The count is later held against the room alone, even if the width leaves no space.
      size_t size = room > 0 && width > 0 ? static_cast<size_t>(room) * static_cast<size_t>(width) : 0;
      char* t = static_cast<char*>(std::malloc(size + 1));
      int count = -7;
      XSGTVC(key, size ? t : nullptr, width, room, count, status);
      std::free(t);
      CheckStatus(status);
      if (count < 0 || count > (room > 0 ? room : 0)) __builtin_trap();
      break;
    }
    case 17: {
      int nval = 0, len = 0;
      XSGNVL(key, nval, len, status);
      CheckStatus(status);
      break;
    }
    case 18:
      // After a successful call the key must be known to XSTEST, be marked undefined and hold no
      // values. The 81- and 300-character keys from Key() are exempt from the check.
      XSUNDF(key, status);
      CheckStatus(status);
      // XSTEST looks at the first 80 characters of a key.
      if (status == 0 && key.size() <= 80 &&
          !(XSTEST("UND", key) && XSTEST("IDENT", key) && FiAiNumValues(ck.c_str()) == 0)) {
        // Printed before the trap because the key is otherwise hard to work out from the raw
        // input; the brackets make blanks at its ends visible.
        std::fprintf(stderr, "XSUNDF mark lost for key [%s]\n", key.c_str());
        __builtin_trap();
      }
      break;
    case 19:
      XSVALD(key, in.Int(), status);
      CheckStatus(status);
      break;
    case 20: XSNTRY(in.Int()); break;
    case 21: XSCLRB(); break;
    case 22: {
      // Besides option names, the list holds an empty one, an overlong one and one in lower case.
      // There are 16 entries to match the modulus below.
      const char* opts[] = {"IDENT", "TEXT",     "INT", "LOG",           "UND", "RVC", "ACC", "PCK",
                            "FLAG",  "APPSTATE", "",    "TOOLONGOPTION", "TVC", "ALT", "upd", "DBL"};
      std::string t = in.Byte() % 2 ? in.Text() : key;
      (void)XSTEST(opts[in.Byte() % 16], t);
      break;
    }
    case 23: {
      char* t = nullptr;
      // The requested type is drawn from -2 to 9 without regard to the type the key has, so
      // mismatched and out-of-range codes are tried too.
      int type = in.Small();
      t = FiAiGetValAsText(ck.c_str(), type, status);
      std::free(t);
      break;
    }
    case 24: {
      int count = 0;
      char** v = FiAiGetVecAsText(ck.c_str(), in.Small(), count, status);
      // A returned vector is released with its own count; a null one must come with a count of 0,
      // since a caller would otherwise walk through a null pointer.
      if (v)
        WfStrVecFree(count, v);
      else if (count != 0)
        __builtin_trap();
      break;
    }
    case 25: {
      std::string t = in.Text();
      std::string before = TypeOf(ck);
      status = FiAiPutValFromText(ck.c_str(), in.Small(), t.c_str());
      CheckPutType(before, ck, status);
      break;
    }
    case 26: {
      int n = in.Small();
      std::vector<std::string> s;
      for (int i = 0; i < n; ++i) s.push_back(in.Text());
      // The pointers refer to the strings in s, so s has to be complete first: a later push_back
      // could move its strings and leave the pointers dangling.
      std::vector<const char*> p;
      for (const std::string& x : s) p.push_back(x.c_str());
      std::string before = TypeOf(ck);
      status = FiAiPutVecFromTexts(ck.c_str(), in.Small(), n, p.empty() ? nullptr : p.data());
      CheckPutType(before, ck, status);
      break;
    }
    case 27: {
      char* t = nullptr;
      status = FiAiGetText1(ck.c_str(), in.Int(), t);
      std::free(t);
      CheckStatus(status);
      break;
    }
    case 28:
      status = FiAiDelete(ck.c_str());
      CheckStatus(status);
      break;
    case 29:
      status = FiAiSetValidity(ck.c_str(), in.Int());
      CheckStatus(status);
      (void)FiAiValidity(ck.c_str());
      break;
    case 30:
      // The lowest bit of one byte chooses the dialog, so values put between two moves can reach
      // items of either one. Messages raised by odd values are dropped afterwards.
      FiCtlMoveValues(1, in.Byte() % 2 ? values : options);
      DrainMessages();
      break;
    case 31:
      FiCtlMoveValues(2, in.Byte() % 2 ? values : options);
      DrainMessages();
      break;
    case 32: {
      int room = in.Small(), index = in.Int(), count = -7;
      size_t size = room > 0 ? static_cast<size_t>(room) : 0;
      int* v = static_cast<int*>(std::malloc(size * sizeof(int) + 1));
      // The BF routines work on the selected buffer, and step 38 may have switched it, so the
      // steps that call them directly select the environment buffer first.
      ui::SelectEnvBuffer();
      BFGIVC(key, room, index, count, size ? v : nullptr);
      std::free(v);
      if (count < 0 || count > (room > 0 ? room : 0)) __builtin_trap();
      DrainMessages();
      break;
    }
    case 33: {
      int room = in.Small(), index = in.Int(), width = in.Small(), count = -7;
      size_t size = room > 0 && width > 0 ? static_cast<size_t>(room) * static_cast<size_t>(width) : 0;
      char* t = static_cast<char*>(std::malloc(size + 1));
      ui::SelectEnvBuffer();
      BFGTVC(key, room, index, count, size ? t : nullptr, width);
      std::free(t);
      if (count < 0 || count > (room > 0 ? room : 0)) __builtin_trap();
      DrainMessages();
      break;
    }
    case 34: {
      int index = in.Int();
      ui::SelectEnvBuffer();
      double d = 0;
      BFGDV1(key, index, d);
      int len = in.Small();
      size_t size = len > 0 ? static_cast<size_t>(len) : 0;
      char* buf = static_cast<char*>(std::malloc(size + 1));
      BFGTV1(key, index, FText(size ? buf : nullptr, static_cast<int>(size)));
      BFGTYP(key, FText(size ? buf : nullptr, static_cast<int>(size)));
      std::free(buf);
      DrainMessages();
      break;
    }
    case 35: {
      // The room may be extreme here, unlike in the steps with caller buffers, because these
      // routines return storage of their own that is freed below. A huge room must therefore not
      // lead to an equally huge allocation.
      int room = in.Int(), index = in.Int(), count = 0;
      ui::SelectEnvBuffer();
      double* v = nullptr;
      BfGetDvc(ck.c_str(), room, index, count, v);
      std::free(v);
      char** t = nullptr;
      BfGetTvc(ck.c_str(), room, index, count, t);
      // The vector must be released before the next fetch, which reuses count.
      if (t) WfStrVecFree(count, t);
      int* iv = nullptr;
      BfGetIvc(ck.c_str(), room, index, count, iv);
      std::free(iv);
      DrainMessages();
      break;
    }
    case 36: {
      int n = in.Small();
      std::vector<double> v(n > 0 ? static_cast<size_t>(n) : 0, 1.0);
      ui::SelectEnvBuffer();
      std::string before = TypeOf(ck);
      if (in.Byte() % 2)
        BFADVC(key, n, v.empty() ? nullptr : v.data());
      else
        BFPDVC(key, n, v.empty() ? nullptr : v.data());
      // These routines return no status, so 0 is passed, which allows the key to be gone but not
      // to have changed its type.
      CheckPutType(before, ck, 0);
      DrainMessages();
      break;
    }
    case 37: {
      int n = in.Small(), width = in.Small();
      std::string texts(n > 0 && width > 0 ? static_cast<size_t>(n * width) : 0, 'w');
      ui::SelectEnvBuffer();
      std::string before = TypeOf(ck);
      if (in.Byte() % 2)
        BFATVC(key, n, texts, width);
      else
        BFPTVC(key, n, texts, width);
      CheckPutType(before, ck, 0);
      DrainMessages();
      break;
    }
    case 38: {
      const char* names[] = {"DEFAULT", "Glimro", "glimro", "Other", ""};
      const char* name = names[in.Byte() % 5];
      int what = in.Byte() % 4;
      // Nothing is undone after this step: a changed selection, a deleted buffer or a new
      // key-matching mode carries over into the steps that follow.
      if (what == 0)
        BfSelectBuffer(name);
      else if (what == 1)
        BfDeleteBuffer(name);
      else if (what == 2)
        BfAppendBuffer(name);
      else
        BfSetKeyMatch(in.Byte() % 2);
      DrainMessages();
      break;
    }
    case 39: {
      // Writes whichever buffer is selected at this point and reads the file back into "Copy".
      // That buffer is cleared first, since an earlier round may have filled it, and the
      // environment buffer is selected again at the end.
      std::string file = g_dir + "/buf.dat";
      BfBufWrite(file.c_str());
      BfSelectBuffer("Copy");
      BfClearBuffer();
      BfBufRead(file.c_str());
      ui::SelectEnvBuffer();
      DrainMessages();
      break;
    }
    case 40: {
      ui::SelectEnvBuffer();
      int type = 0;
      for (char* k = BfFirstKey(type); k; k = BfNextKey(type)) {
        // Deletes the current key in the middle of the walk, so BfNextKey must cope with its
        // position having gone. The key string is a separate heap copy and is freed after its last
        // use. Once the input has run out, Byte() gives 0 and each remaining key is deleted.
        if (in.Byte() % 4 == 0) BfDeleteKey(k);
        std::free(k);
      }
      break;
    }
    case 41: {
      ui::SetXsPrintLevel(in.Byte() % 3);
      break;
    }
    case 42: {
      int n = in.Small();
      std::vector<std::string> s;
      for (int i = 0; i < n; ++i) s.push_back(in.Text());
      std::vector<const char*> p;
      // One byte value in eight puts a null pointer in the middle of the vector. The texts are
      // drawn first and these choices after them, so a short input ends in null entries.
      for (const std::string& x : s) p.push_back(in.Byte() % 8 ? x.c_str() : nullptr);
      std::string before = TypeOf(ck);
      status = in.Byte() % 2 ? FiAiAppTextVec(ck.c_str(), p.empty() ? nullptr : p.data(), n)
                             : FiAiPutTextVec(ck.c_str(), p.empty() ? nullptr : p.data(), n);
      CheckStatus(status);
      CheckPutType(before, ck, status);
      break;
    }
    case 43: {
      std::string t = in.Text();
      if (in.Byte() % 2)
        FiRequestSetFlag(t.c_str());
      else
        FiRequestClrAppState(t.c_str());
      break;
    }
    case 44: {
      // A successful put removes the undefined mark.
      XSUNDF(key, status);
      CheckStatus(status);
      // Without a mark there is nothing for the put to remove, so the step ends here.
      if (status != 0) break;
      XSPINT(key, in.Int(), status);
      CheckStatus(status);
      if (status == 0 && XSTEST("UND", key)) __builtin_trap();
      break;
    }
    case 45: {
      int index = in.Int(), v = 0;
      ui::SelectEnvBuffer();
      BFGIV1(key, index, v);
      float r = 0;
      BFGRV1(key, index, r);
      DrainMessages();
      break;
    }
    case 46: {
      int room = in.Small(), index = in.Int(), count = -7;
      size_t size = room > 0 ? static_cast<size_t>(room) : 0;
      float* v = static_cast<float*>(std::malloc(size * sizeof(float) + 1));
      ui::SelectEnvBuffer();
      BFGRVC(key, room, index, count, size ? v : nullptr);
      std::free(v);
      double* d = static_cast<double*>(std::malloc(size * sizeof(double) + 1));
      BFGDVC(key, room, index, count, size ? d : nullptr);
      std::free(d);
      if (count < 0 || count > (room > 0 ? room : 0)) __builtin_trap();
      DrainMessages();
      break;
    }
    default: {
      std::string t = in.Text();
      ui::SelectEnvBuffer();
      // The integer put meets a key that may just have been stored as text. No type check follows,
      // as this step looks for crashes alone.
      BFPTXT(key, t);
      BFPINT(key, in.Int());
      DrainMessages();
      break;
    }
  }
}

}  // namespace

// Runs once, before the first input. Standard input is tied to /dev/null so that line mode reads
// an end of file instead of waiting for a terminal.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  int fd = ::open("/dev/null", O_RDONLY);
  if (fd >= 0) ::dup2(fd, 0);
  std::string tmpl = vtest::FuzzScratch() + "xs_fuzz_XXXXXX";
  // mkdtemp fills in the X characters in place and so needs a writable string; the assignment
  // copies the finished name.
  g_dir = ::mkdtemp(tmpl.data());
  // The menu file is written and later opened by a relative name, so the run cannot go on from
  // another folder.
  if (::chdir(g_dir.c_str()) != 0) std::abort();
  if (std::FILE* f = std::fopen("test.mnu", "w")) {
    std::fputs(kMenu, f);
    std::fclose(f);
  }
  rt::SetOutputHook([](int, std::string_view) {});
  int unit = 6, stars = 5, starLevel = 2;
  MESSAG(unit, stars, starLevel);
  return 0;
}

// Each input starts from a reset state and a newly read menu, so a crash can be repeated from its
// input alone. The output hook and the exit handler are set after ResetAll, and before FiInit can
// print or exit.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResetAll();
  rt::SetOutputHook([](int, std::string_view) {});
  ui::line::SetExitForTests(ThrowExit);
  SetArgByName("MENUFILE", "test.mnu");
  SetArgByName("INTERFACE", "LINE");
  FiLineModeInstall();
  char name[] = "TEST";
  char* argv[] = {name, nullptr};
  FiInit(1, argv);
  // FiInit may replace argv[0] with a heap string. The original is an array on the stack and must
  // not be freed, hence the comparison.
  std::free(argv[0] != name ? argv[0] : nullptr);
  MenuItem* menuBar = ui::MenuBarItem();
  MenuItem* values = Find(menuBar, "Values");
  MenuItem* options = Find(menuBar, "Options");
  // Without both dialogs the moves in steps 30 and 31 would have no items to work on, so a menu
  // that failed to load stops the run at once.
  if (!values || !options) __builtin_trap();
  if (MenuItem* dialog = values) {
    MenuItem* one = FiMenuItemNew(dialog, kItMatrix, 0);
    // The first label names the matrix and the others its columns, so there is one label more than
    // there are idents and type codes. The idents given here are the ones kKeys lists as "Stps",
    // "Nam" and "Val".
    one->labels = {"Steps", "Step"};
    one->idents = {"Stps"};
    one->typeCodes = {kVtInteger};
    MenuItem* two = FiMenuItemNew(dialog, kItMatrix, 0);
    two->labels = {"Table", "Name", "Value"};
    two->idents = {"Nam", "Val"};
    two->typeCodes = {kVtName, kVtReal};
    MenuItem* pf = FiMenuItemNew(dialog, kItPFListBox, kVtReal);
    pf->labels = {"Size"};
    pf->idents = {"Size"};
    // Three prompts go with three values under the single key "Size".
    pf->prompts = {"Depth", "Width", "Height"};
    pf->values = {"1", "2", "3"};
  }
  const char* colours[] = {"Red", "Green", "Blue"};
  // Fills the key named by DefineList, from which "Col" and "Cols" take their choices. The status
  // is then cleared so that the first CheckStatus does not see traces of the set-up.
  FiAiPutTextVec("Colours", colours, 3);
  MSGCST();
  Input in{data, size};
  try {
    // Each step uses at least one byte while any are left, so the loop ends by itself; the limit
    // of 200 keeps a long input from running into the time-out.
    for (int steps = 0; in.n > 0 && steps < 200; ++steps) Step(in, values, options);
  } catch (const ExitCalled&) {
  }
  DrainMessages();
  // The root is fetched before ResetAll clears the state that leads to it, and the tree is freed
  // last, so that the reset does not meet items already released.
  MenuItem* root = ui::RootItem();
  ResetAll();
  FiFreeItems(root);
  return 0;
}
