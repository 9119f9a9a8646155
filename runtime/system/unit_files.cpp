/*
 * Opens and closes files on numbered units for callers with blank-padded texts, and adds small
 * services such as error texts, a sort and program exit. BROPEN turns its words into an open
 * request and passes it to OpenUnit, or for a new file to OpenNewKeepingOld, which first moves an
 * existing file aside. BROPRT and BROPRD fill in defaults and go through BROPEN. Failures come
 * back as status numbers, which BRIOER turns into text. One shared state object holds the current
 * input and output unit numbers and the abort flag.
 */
#include "runtime/system/unit_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/system/dates.h"
#include "runtime/system/files.h"
#include "runtime/system/units.h"
#include "runtime/text/format.h"

namespace rt {
namespace {

// Units 5 and 6 apply until BRUNIT stores another pair.
struct BreskoState {
  int input_unit = 5;
  int output_unit = 6;
  bool abort_flag = false;
};

BreskoState& State() {
  static BreskoState state;
  return state;
}

// The limit is tested on the joined name, before NativePath converts it.
constexpr int kFileNameLength = 255;

// Each part loses its trailing blanks and no separator is added, so a directory must bring its
// own: "/tmp/", "run" and ".log" give "/tmp/run.log".
std::string Join(std::string_view a, std::string_view b, std::string_view c) {
  std::string s(FTrim(a));
  s += FTrim(b);
  s += FTrim(c);
  return s;
}

// A record length read as an integer edit: blanks are ignored, a sign may
// lead; -2147483647 to 2147483647. False when it is not such a number.
bool ParseRecordLength(std::string_view field, int& value) {
  long long v = 0;
  bool negative = false;
  bool sign_allowed = true;
  bool digits = false;
  for (char c : field) {
    // Blanks and NUL characters are skipped wherever they stand, so "10 24" reads as 1024 and an
    // all-blank field as 0.
    if (c == ' ' || c == '\0') continue;
    if ((c == '+' || c == '-') && sign_allowed) {
      negative = c == '-';
      // One sign at most, and only before the first digit: a second sign, or one after a digit,
      // falls through to the refusal below.
      sign_allowed = false;
    } else if (c >= '0' && c <= '9') {
      v = v * 10 + (c - '0');
      // Testing after each digit keeps v small enough that the next multiplication cannot
      // overflow, however long the field is.
      if (v > 2147483647) return false;
      sign_allowed = false;
      digits = true;
    } else {
      return false;
    }
  }
  if (!digits && !sign_allowed) return false;  // a sign alone
  value = static_cast<int>(negative ? -v : v);
  return true;
}

// The form and record length of a FORM text ("UNFORMATTED=1024"); false when
// either is bad. Every character after the "=" belongs to the record length,
// so that no digit is lost to a field width.
bool ParseForm(std::string_view form_text, UnitForm& form, int& recl) {
  recl = 0;
  std::string_view f_part = form_text;
  size_t eq = form_text.find('=');
  if (eq != std::string_view::npos) {
    // "UNFORMATTED=1024" gives the length 1024 and leaves "UNFORMATTED" as the form. Without "="
    // the length stays 0; a negative one is refused.
    if (!ParseRecordLength(form_text.substr(eq + 1), recl) || recl < 0) return false;
    f_part = form_text.substr(0, eq);
  }
  std::string f(FTrimBoth(f_part));
  // The unsigned char parameter matters: toupper is undefined for negative values other than EOF,
  // which a plain char can hold.
  std::transform(f.begin(), f.end(), f.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (f == "FORMATTED") {
    form = UnitForm::kFormatted;
  } else if (f == "UNFORMATTED" || f == "IEEE-UNFORMATTED") {
    form = UnitForm::kUnformatted;
  } else {
    return false;
  }
  return true;
}

// BRIOER takes the first entry whose code matches, so each code needs to appear once. Texts may
// repeat, as for 29 and 602.
struct IoText {
  int code;
  const char* text;
};

// Every status of runtime/system/units.h has its entry.
constexpr IoText kIoTexts[] = {
    {-1, "END OF FILE ENCOUNTERED"},
    {21, "DUPLICATE FILE SPECIFICATIONS"},
    {22, "INPUT RECORD TOO LONG"},
    {23, "BACKSPACE ERROR"},
    {24, "END-OF-FILE DURING READ"},
    {25, "RECORD NUMBER OUTSIDE RANGE"},
    {26, "OPEN OR DEFINE FILE REQUIRED"},
    {27, "TOO MANY RECORDS IN I/O STATEMEMT"},
    {28, "CLOSE ERROR"},
    {29, "FILE NOT FOUND"},
    {30, "OPEN FAILURE"},
    {31, "MIXED FILE ACCESS MODE"},
    {32, "INVALID LOGICAL UNIT NUMBER"},
    {33, "ENDFILE ERROR"},
    {34, "UNIT ALREADY OPEN"},
    {35, "SEGMENTED RECORD FORMAT ERROR"},
    {36, "ATTEMPT TO ACCESS NON-EXISTENT RECORD"},
    {37, "INCONSISTENT RECORD LENGTH"},
    {38, "ERROR DURING WRITE"},
    {39, "ERROR DURING READ"},
    {40, "RECURSIVE I/O OPERATION"},
    {41, "INSUFFICIENT VIRTUAL MEMORY"},
    {42, "NO SUCH DEVICE"},
    {43, "FILE NAME SPECIFICATION ERROR"},
    {44, "INCONSISTENT RECORD TYPE"},
    {45, "KEYWORD VALUE ERROR IN OPEN STATEMENT"},
    {46, "INCONSISTENT OPEN/CLOSE PARAMETERS"},
    {47, "WRITE TO READONLY FILE"},
    {48, "INVALID ARGUMENT TO RECORD I/O RUN TIME"},
    {49, "INVALID KEY SPECIFICATION"},
    {50, "INCONSISTENT KEY CHANGE OR DUPLICATE KEY"},
    {51, "INCONSISTENT FILE ORGANIZATION"},
    {52, "SPECIFIED RECORD LOCKED"},
    {53, "NO CURRENT RECORD"},
    {54, "REWRITE ERROR"},
    {55, "DELETE ERROR"},
    {56, "UNLOCK ERROR"},
    {57, "FIND ERROR"},
    {59, "LIST-DIRECTED I/O SYNTAX ERROR"},
    {60, "INFINITE FORMAT LOOP"},
    {61, "FORMAT/VARIABLE-TYPE MISMATCH"},
    {62, "SYNTAX ERROR IN FORMAT"},
    {63, "OUTPUT CONVERSION ERROR"},
    {64, "INPUT CONVERSION ERROR"},
    {66, "OUTPUT STATEMENT OVERFLOWS RECORD"},
    {67, "INPUT STATEMENT REQUIRES TOO MUCH DATA"},
    {68, "VARIABLE FORMAT EXPRESSION VALUE ERROR"},
    {600, "ACCESS NOT ALLOWED"},
    {601, "FILE ALREADY EXISTS"},
    {602, "FILE NOT FOUND"},
    {603, "TOO MANY OPEN FILES"},
    {605, "ILLEGAL STRUCTURE FOR UNFORMATTED FILE"},
    {607, "FILE READ-ONLY OR LOCKED AGAINST WRITING"},
    {608, "NO SPACE LEFT ON DEVICE"},
    {612, "FILE NOT OPEN FOR READING OR FILE LOCKED"},
    {613, "END OF FILE ENCOUNTERED"},
    {616, "INVALID NUMBER IN INPUT"},
};

}  // namespace

// rename replaces an existing target. The result is 0 or the system's error number; EIO stands in
// if errno is 0, so that a failure cannot look like success.
int RenameReplacing(std::string_view from, std::string_view to) {
  if (std::rename(std::string(from).c_str(), std::string(to).c_str()) != 0) return errno ? errno : EIO;
  return 0;
}

int BackUpBeforeNew(int unit, const std::string& file) {
  struct stat st {};
  // With no such file there is nothing to keep. A directory is not moved aside either; the open
  // that follows has to deal with it.
  if (::stat(file.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return kIoOk;
  // A file open on another unit is refused, so that it is not renamed under its user. If it is
  // open on this unit, the unit is closed before the rename.
  int on = InquireFile(file);
  if (on >= 0 && on != unit) return kIoFileInUse;
  if (on == unit) CloseUnit(unit);
  // When the backup fails the file stays, and the open NEW reports it.
  int status = 0;
  BRRENM(file, file + ".bak", status);
  return kIoOk;
}

// Backs up and opens in turn, because another process can create the file between the two steps.
// Only kIoFileExists leads to a new attempt; other results return at once. When the old file
// cannot be moved, the attempts run out and kIoFileExists is returned.
int OpenNewKeepingOld(int unit, const UnitOpen& spec) {
  constexpr int kAttempts = 20;
  int ios = kIoOk;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    ios = BackUpBeforeNew(unit, spec.file);
    if (ios != kIoOk) return ios;
    ios = OpenUnit(unit, spec);
    if (ios != kIoFileExists) return ios;
  }
  return ios;
}

void ClearAbortFlag() { State().abort_flag = false; }

namespace bresko {
void ResetForTests() { State() = BreskoState{}; }

std::function<bool()> SnapshotForTests() {
  // The state is copied into the function object here, so changes made later do not affect what
  // calling it puts back.
  return [kept = State()] {
    State() = kept;
    return true;
  };
}
}  // namespace bresko

}  // namespace rt

// Option 1 stores the caller's pair and option 2 reads the stored pair back. Any other option
// changes nothing.
void BRUNIT(int option, int& in, int& out) {
  auto& s = rt::State();
  if (option == 1) {
    s.input_unit = in;
    s.output_unit = out;
  } else if (option == 2) {
    in = s.input_unit;
    out = s.output_unit;
  }
}

void BROPEN(int unit, std::string_view dir, std::string_view name, std::string_view ext, std::string_view status,
            std::string_view form, int& iostat) {
  rt::UnitOpen spec;
  bool backup = false;
  if (FEqual(status, "OLD")) {
    spec.status = rt::UnitStatus::kOld;
  } else if (FEqual(status, "READ")) {
    // READ differs from OLD only in the read-only mark.
    spec.status = rt::UnitStatus::kOld;
    spec.read_only = true;
  } else if (FEqual(status, "APPEND")) {
    spec.status = rt::UnitStatus::kAppend;
  } else if (FEqual(status, "NEW") || FEqual(status, "PRINT")) {
    spec.status = rt::UnitStatus::kNew;
    // NEW and PRINT are the words that move an existing file to ".bak" first.
    backup = true;
  } else if (FEqual(status, "SCRATCH")) {
    spec.status = rt::UnitStatus::kScratch;
  } else if (FEqual(status, "UNKNOWN")) {
    spec.status = rt::UnitStatus::kUnknown;
  } else {
    // An unknown word is refused before any file or unit is touched.
    iostat = rt::kIoBadOpenValue;
    return;
  }
  if (!rt::ParseForm(form, spec.form, spec.recl)) {
    iostat = rt::kIoBadOpenValue;
    return;
  }
  // A scratch file has no name, so the name parts are ignored for it.
  if (spec.status != rt::UnitStatus::kScratch) {
    spec.file = rt::Join(dir, name, ext);
    if (spec.file.size() > static_cast<size_t>(rt::kFileNameLength)) {
      iostat = rt::kIoBadName;  // never open a name cut to the field
      return;
    }
    spec.file = rt::NativePath(spec.file);
  }
  iostat = backup ? rt::OpenNewKeepingOld(unit, spec) : rt::OpenUnit(unit, spec);
  // Reading or writing starts at the first record, except after APPEND, where a rewind would lose
  // the position at the end.
  if (iostat == rt::kIoOk && spec.status != rt::UnitStatus::kAppend) rt::RewindUnit(unit);
}

void BRCLOS(int unit, int& iostat) { iostat = rt::CloseUnit(unit, true); }

void BRPROT(std::string_view, std::string_view, std::string_view, std::string_view) {}

void BRCONC(std::string_view a, std::string_view b, std::string_view c, FText out) { out.assign(rt::Join(a, b, c)); }

int BRLENT(std::string_view text) { return FUsedLength(text); }

// T is both input and output: it comes in as a start value and goes out as the hundredths of a CPU
// second since then. Called with 0 it gives the start value for a later call: with 150 passed in
// and 4.20 seconds used, the result is 420 - 150 = 270. With a fixed clock the current time counts
// as 0.
void BRCPUT(int& t) {
  auto now = rt::ClockFixed() ? 0 : static_cast<std::int64_t>(rt::CpuSeconds() * 100.0);
  t = static_cast<int>(now - t);
}

void BRNEGI(int& i) {
  // Two's complement negation without overflow: -2147483648 stays itself.
  i = static_cast<int>(0u - static_cast<unsigned>(i));
}

void BRSABF() { rt::State().abort_flag = true; }

// Reading gives 1 or 0 and does not clear the flag; BRCABF does that.
void BRGABF(int& flag) { flag = rt::State().abort_flag; }

void WALK() {
  const int out = rt::State().output_unit;
  for (const char* line : {"        ", "        ", " %PROGRAM WALKBACK BY BRESKO:WALK:",
                           " _________________________________", "        ", " %NOT IMPLEMENTED"}) {
    rt::WriteLine(out, line);
  }
}

// The units are closed first because BRQUIT does not return. Calling BRQUIT directly skips this
// step.
void BREXIT(int code) {
  rt::CloseAllUnits();
  BRQUIT(code);
}

// Insertion sort of KEYS that moves INDEX along: ascending, keys 3 1 2 with index 1 2 3 become 1 2
// 3 with 2 3 1. ASCEND 0 sorts downward. The time grows with the square of N for unordered keys,
// and N below 2 changes nothing.
void BRISRT(int* keys, int* index, int n, int ascend) {
  for (int i = 1; i < n; ++i) {
    const int key = keys[i];
    const int idx = index[i];
    int j = i - 1;
    // The comparison is strict, so equal keys keep their order in both directions. j is tested
    // first, which prevents a read before the array.
    while (j >= 0 && (ascend != 0 ? keys[j] > key : keys[j] < key)) {
      keys[j + 1] = keys[j];
      index[j + 1] = index[j];
      --j;
    }
    keys[j + 1] = key;
    index[j + 1] = idx;
  }
}

void BROPRT(int unit, std::string_view dir, std::string_view name, std::string_view ext, std::string_view status,
            int& ios) {
  // A blank status becomes PRINT, so an existing file is kept as a backup rather than overwritten.
  BROPEN(unit, dir, name, ext, FUsedLength(status) == 0 ? "PRINT" : status, "FORMATTED", ios);
}

void BRCLPR(int unit, int& ios) { BRCLOS(unit, ios); }

void BROPRD(int unit, std::string_view dir, std::string_view name, std::string_view ext, std::string_view action,
            std::string_view form, int& ios) {
  // A blank action becomes READ, which opens an existing file read-only.
  BROPEN(unit, dir, name, ext, FUsedLength(action) == 0 ? "READ" : action, form, ios);
}

void BRIOER(int ios, FText text) {
  for (const auto& e : rt::kIoTexts) {
    if (e.code == ios) {
      text.assign(rt::EditI(ios, 6) + ":" + e.text);
      return;
    }
  }
  // This text fills 29 columns, so the number in columns 31 to 36 follows after one blank. A field
  // shorter than 36 gets no number.
  text.assign("OPERATING SYSTEM MESSAGE NO.:");
  if (text.size() >= 36) text.sub(31, 36).assign(rt::EditI(ios, 6));
}

void BRSERR(int errnum, FText text) {
  const char* s = std::strerror(errnum);
  // The message is cut to the field. Unused space holds NUL characters, not blanks, and a message
  // that fills the field has no terminator.
  const size_t n = std::min(std::strlen(s), static_cast<size_t>(text.size()));
  text.fill('\0');
  if (n) std::memcpy(text.data(), s, n);
}

void BRZERO(int& i) { i = 0; }

void BRCABF() { rt::ClearAbortFlag(); }

void BRQUIT(int code) { std::exit(code); }
