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

BreskoState& State() {
  static BreskoState state;
  return state;
}

constexpr int kFileNameLength = 255;
constexpr int kFormLength = 20;

std::string Join(std::string_view a, std::string_view b, std::string_view c) {
  std::string s(FTrim(a));
  s += FTrim(b);
  s += FTrim(c);
  return s;
}

// A record length of four characters read as an integer edit: blanks are
// ignored, a sign may lead. False when it is not a number.
bool ParseRecordLength(std::string_view field, int& value) {
  long long v = 0;
  bool negative = false;
  bool sign_allowed = true;
  for (char c : field) {
    if (c == ' ' || c == '\0') continue;
    if ((c == '+' || c == '-') && sign_allowed) {
      negative = c == '-';
      sign_allowed = false;
    } else if (c >= '0' && c <= '9') {
      v = v * 10 + (c - '0');
      sign_allowed = false;
    } else {
      return false;
    }
  }
  value = static_cast<int>(negative ? -v : v);
  return true;
}

// The form and record length of a FORM text; false when either is bad.
bool ParseForm(std::string_view form_text, UnitForm& form, int& recl) {
  std::string field(form_text.substr(0, std::min<size_t>(form_text.size(), kFormLength)));
  field.resize(kFormLength, ' ');
  recl = 0;
  size_t eq = field.find('=');
  if (eq != std::string::npos) {
    std::string digits = field.substr(eq + 1, 4);
    digits.resize(4, ' ');
    if (!ParseRecordLength(digits, recl) || recl < 0) return false;
    field.resize(eq);
  }
  std::string f(FTrimBoth(field));
  std::transform(f.begin(), f.end(), f.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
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
  if (std::rename(std::string(from).c_str(), std::string(to).c_str()) != 0) return errno ? errno : EIO;
  return 0;
}

int BackUpBeforeNew(int unit, const std::string& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return kIoOk;
  int on = InquireFile(file);
  if (on >= 0 && on != unit) return kIoFileInUse;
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

void BROPEN(int unit, std::string_view dir, std::string_view name, std::string_view ext,
            std::string_view status, std::string_view form, int& iostat) {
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
  if (!rt::ParseForm(form, spec.form, spec.recl)) {
    iostat = rt::kIoBadOpenValue;
    return;
  }
  if (spec.status != rt::UnitStatus::kScratch) {
    spec.file = rt::Join(dir, name, ext);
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
  if (iostat == rt::kIoOk && spec.status != rt::UnitStatus::kAppend) rt::RewindUnit(unit);
}

void BRCLOS(int unit, int& iostat) { iostat = rt::CloseUnit(unit, true); }

void BRPROT(std::string_view, std::string_view, std::string_view, std::string_view) {}

void BRCONC(std::string_view a, std::string_view b, std::string_view c, FText out) {
  out.assign(rt::Join(a, b, c));
}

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
