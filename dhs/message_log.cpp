// DHS message log "TIRPEL.MLG": error lines with date and time, or echoed to
// the DHS print unit when no log unit is set.
#include <cstring>
#include <ctime>
#include <string>

#include "dhs/dhs_internal.h"
#include "runtime/system/units.h"

using namespace dhs;

namespace {

constexpr const char* kLogName = "TIRPEL.MLG";

// The verb completes the sentence: AppendRecord passes OPEN or CLOSE. The text goes to the print
// unit, since the log file itself is what failed.
void Warn(const char* verb) {
  Blank(2);
  Put(std::string(" *** WARNING ***  \"CMSG00\" WAS NOT ABLE TO ") + verb + " THE MESSAGE FILE \"TIRPEL.MLG\".");
}

// Appends one record to the log file; false when it could not be opened.
bool AppendRecord(const std::string& record) {
  int unit = static_cast<int>(S().log_unit);
  rt::UnitOpen spec;
  spec.file = kLogName;
  spec.form = rt::UnitForm::kFormatted;
  spec.status = rt::UnitStatus::kAppend;
  // Append is tried first so that earlier records stay; a new file is created only when that open
  // fails.
  if (rt::OpenUnit(unit, spec) != 0) {
    spec.status = rt::UnitStatus::kNew;
    if (rt::OpenUnit(unit, spec) != 0) {
      Warn("OPEN");
      IDLE00();
      return false;
    }
  }
  rt::WriteLine(unit, record);
  // The file is opened and closed around one record. A failed close also gives false, and CMSG00
  // then does not echo the record.
  if (rt::CloseUnit(unit) != 0) {
    Warn("CLOSE");
    IDLE00();
    return false;
  }
  return true;
}

}  // namespace

void CMSG00(std::string_view text) {
  State& s = S();
  if (s.log_unit <= 0) {
    Put(" ROUTINE CMSG00 CALLED:");
    Put(" " + std::string(text));
    return;
  }
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // Two digits with a leading zero, for values 0 to 99: 7 gives "07".
  auto two = [](int v) { return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10); };
  std::string rec = " " + std::string(text) + " DATE" + rt::EditI(tm.tm_mday, 3) + "/" + two(tm.tm_mon + 1) + "-" +
                    rt::EditI(tm.tm_year + 1900, 4) + " TIME" + rt::EditI(tm.tm_hour, 3) + ":" + two(tm.tm_min) + ":" +
                    two(tm.tm_sec);
  if (AppendRecord(rec)) Put(rec);
}

DhsInt MSGA00(std::string_view text, DhsInt /*unused*/) {
  State& s = S();
  std::string t = FPadded(text, 120);
  // Unlike CMSG00, the text is printed before the log unit is looked at, and its record carries no
  // date or time.
  Put(" " + t);
  if (s.log_unit <= 0) {
    Put(" ROUTINE MSGA00 CALLED:");
    return 0;
  }
  AppendRecord(" " + t);
  return 0;
}

void MSGP00(DhsInt n, const DhsInt* iarr) {
  std::string f(120, ' ');
  // Four characters come from the first four bytes of an element, and K is (N-1)/4, at most 15.
  // N=9 gives two elements, 8 characters; N below 5 logs a blank text.
  DhsInt k = n > 0 ? (n - 1) / 4 : 0;
  if (k > 15) k = 15;
  for (DhsInt i = 0; i < k; ++i) std::memcpy(&f[static_cast<size_t>(4 * i)], &iarr[i], 4);
  CMSG00(f);
}

DhsInt MSGW00(DhsInt, DhsInt, DhsInt, DhsInt) {
  Put(" DUMMY ROUTINE MSGW00 CALLED:");
  return 0;
}
