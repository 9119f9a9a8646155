/*
 * Opens files on numbered units from plain texts, and keeps one process-wide state: an input unit,
 * an output unit and an abort flag. BROPEN turns the status and form texts into a UnitOpen, joins
 * the file name from its three parts, moves an existing file aside before a new one is made, and
 * only then opens the unit. WALK writes to the output unit that BRUNIT last stored, 6 at the
 * start. BREXIT closes the units before it hands the exit code to BRQUIT, which does not return.
 */
#include "runtime/system/bresko_units.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

#include "runtime/system/bresko_utils.h"
#include "runtime/system/files.h"
#include "runtime/system/units.h"

namespace rt {
namespace {

struct BreskoState {
  int input_unit = 5;
  int output_unit = 6;
  int abort_flag = 0;
};

// Built on the first call, so the state is ready even for code that runs during static
// initialisation.
BreskoState& State() {
  static BreskoState state;
  return state;
}

constexpr int kFileNameLength = 255;

// Each part is trimmed on its own, so that the padding of a fixed-length directory or name does
// not end up inside the joined path.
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
    // Blanks are skipped wherever they stand, so "1 024" reads as 1024.
    if (c == ' ' || c == '\0') continue;
    if ((c == '+' || c == '-') && sign_allowed) {
      negative = c == '-';
      sign_allowed = false;
    } else if (c >= '0' && c <= '9') {
      v = v * 10 + (c - '0');
      // Checked after each digit, so v never grows past ten times the limit plus nine and the long
      // long cannot overflow.
      if (v > 2147483647) return false;
      sign_allowed = false;
      digits = true;
    } else {
      return false;
    }
  }
  // A blank or empty field passes with the value 0, so "UNFORMATTED=" means the same as
  // "UNFORMATTED".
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
    // The parser accepts a minus sign, so a negative length such as "=-5" is refused here.
    if (!ParseRecordLength(form_text.substr(eq + 1), recl) || recl < 0) return false;
    f_part = form_text.substr(0, eq);
  }
  std::string f(FTrimBoth(f_part));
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

}  // namespace

int RenameReplacing(std::string_view from, std::string_view to) {
  // The views need not end in a NUL, hence the string copies. EIO stands in for an errno of 0, so
  // that a failure never returns as success.
  if (std::rename(std::string(from).c_str(), std::string(to).c_str()) != 0) return errno ? errno : EIO;
  return 0;
}

int BackUpBeforeNew(int unit, const std::string& file) {
  struct stat st {};
  // With no such file, or with a directory of that name, there is nothing to move aside.
  if (::stat(file.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return kIoOk;
  int on = InquireFile(file);
  if (on >= 0 && on != unit) return kIoFileInUse;
  // The unit's own hold on the file ends before the rename; a file held by another unit was
  // refused above.
  if (on == unit) CloseUnit(unit);
  // When the backup fails the file stays, and the open NEW reports it.
  int status = 0;
  BRRENM(file, file + ".bak", status);
  return kIoOk;
}

void ClearAbortFlag() { State().abort_flag = 0; }

namespace bresko {
void ResetForTests() { State() = BreskoState{}; }
}  // namespace bresko

}  // namespace rt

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
    spec.status = rt::UnitStatus::kOld;
    spec.read_only = true;
  } else if (FEqual(status, "APPEND")) {
    spec.status = rt::UnitStatus::kAppend;
  } else if (FEqual(status, "NEW") || FEqual(status, "PRINT")) {
    spec.status = rt::UnitStatus::kNew;
    backup = true;
  } else if (FEqual(status, "SCRATCH")) {
    spec.status = rt::UnitStatus::kScratch;
  } else if (FEqual(status, "UNKNOWN")) {
    spec.status = rt::UnitStatus::kUnknown;
  } else {
    iostat = rt::kIoBadOpenValue;
    return;
  }
  // Form and name are checked before the backup below, so a call with a bad form or an overlong
  // name leaves the existing file where it is.
  if (!rt::ParseForm(form, spec.form, spec.recl)) {
    iostat = rt::kIoBadOpenValue;
    return;
  }
  if (spec.status != rt::UnitStatus::kScratch) {
    spec.file = rt::Join(dir, name, ext);
    // Measured on the joined name, before NativePath: 255 characters pass, 256 are refused.
    if (spec.file.size() > static_cast<size_t>(rt::kFileNameLength)) {
      iostat = rt::kIoBadName;  // never open a name cut to the field
      return;
    }
    spec.file = rt::NativePath(spec.file);
  }
  if (backup) {
    iostat = rt::BackUpBeforeNew(unit, spec.file);
    if (iostat != rt::kIoOk) return;
  }
  iostat = rt::OpenUnit(unit, spec);
  // An appending unit must keep its position at the end; the others start at their first record.
  if (iostat == rt::kIoOk && spec.status != rt::UnitStatus::kAppend) rt::RewindUnit(unit);
}

void BRCLOS(int unit, int& iostat) { iostat = rt::CloseUnit(unit, true); }

void BRPROT(std::string_view, std::string_view, std::string_view, std::string_view) {}

void BRCONC(std::string_view a, std::string_view b, std::string_view c, FText out) { out.assign(rt::Join(a, b, c)); }

int BRLENT(std::string_view text) { return FUsedLength(text); }

void BRCPUT(int& t) {
  auto now = static_cast<std::int64_t>(rt::CpuSeconds() * 100.0);
  t = static_cast<int>(now - t);
}

void BRNEGI(int& i) {
  // Two's complement negation without overflow: -2147483648 stays itself.
  i = static_cast<int>(0u - static_cast<unsigned>(i));
}

void BRSABF() { rt::State().abort_flag = 1; }

void BRGABF(int& flag) { flag = rt::State().abort_flag; }

void WALK() {
  const int out = rt::State().output_unit;
  for (const char* line : {"        ", "        ", " %PROGRAM WALKBACK BY BRESKO:WALK:",
                           " _________________________________", "        ", " %NOT IMPLEMENTED"}) {
    rt::WriteLine(out, line);
  }
}

void BREXIT(int code) {
  rt::CloseAllUnits();
  BRQUIT(code);
}
