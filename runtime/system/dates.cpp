/*
 * Gives the local date and time as texts and integers, converts between date forms, and measures
 * wall-clock time, all from a clock that a test can hold still. BRDYMD and BRTVAL read the time
 * through LocalNow, which takes the fixed time when one is set; BRDATE and BRTIME build on those
 * two. BRWALL uses a separate steady clock, so it asks ClockFixed itself.
 */
#include "runtime/system/dates.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

namespace rt {
namespace {

constexpr std::string_view kMonths = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";

// The time a test fixed, -1 for the clock's.
std::time_t& FixedTime() {
  // Any negative value counts as not fixed, so a time before the epoch cannot be fixed.
  static std::time_t t = -1;
  return t;
}

std::tm LocalNow() {
  std::time_t now = FixedTime() >= 0 ? FixedTime() : std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return tm;
}

std::string TwoDigits(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

// "JAN".."DEC" of a two-digit month number; "???" for any other text.
std::string MonthName(std::string_view mm) {
  if (mm.size() == 2 && mm[0] >= '0' && mm[0] <= '1' && mm[1] >= '0' && mm[1] <= '9') {
    int m = (mm[0] - '0') * 10 + (mm[1] - '0');
    if (m >= 1 && m <= 12) return std::string(kMonths.substr(static_cast<size_t>(m - 1) * 3, 3));
  }
  return "???";
}

// Two-digit month number of a month name (upper case only); "00" when the
// name is not one of the twelve.
std::string MonthNumber(std::string_view name) {
  for (int m = 0; m < 12; ++m) {
    if (kMonths.substr(static_cast<size_t>(m) * 3, 3) == name) return TwoDigits(m + 1);
  }
  return "00";
}

// The day of a DD-MMM form: a leading blank reads as 0.
std::string Day(std::string_view dd) {
  std::string d(dd);
  if (d[0] == ' ') d[0] = '0';
  return d;
}

}  // namespace

void FixClockForTests(long long seconds) { FixedTime() = static_cast<std::time_t>(seconds); }

bool ClockFixed() { return FixedTime() >= 0; }

bool DatesPrintRight(long long seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  // Comparing with the original catches seconds that a narrower time_t cannot hold. The order
  // matters: tm_year is read only after localtime_r has succeeded.
  return t == seconds && localtime_r(&t, &tm) != nullptr && tm.tm_year < 1900;
}

}  // namespace rt

void BRDATE(FText date) {
  char ymd[8];
  BRDYMD(FText(ymd, 8));
  BRDCNV(std::string_view(ymd, 8), date);
}

void BRTIME(FText time) {
  int h = 0, m = 0, s = 0;
  BRTVAL(h, m, s);
  time.assign(rt::TwoDigits(h) + ":" + rt::TwoDigits(m) + ":" + rt::TwoDigits(s));
}

void BRDYMD(FText date) {
  std::tm tm = rt::LocalNow();
  int year = tm.tm_year < 1900 ? tm.tm_year + 1900 : tm.tm_year;
  char b[32];
  std::snprintf(b, sizeof b, "%04d%02d%02d", year, tm.tm_mon + 1, tm.tm_mday);
  date.assign(b);
}

void BRDCNV(std::string_view datein, FText dateout) {
  int len = FUsedLength(datein);
  // The first character is skipped, so the blank in " 8-OCT-2009" belongs to the day and does not
  // end the date.
  for (int i = 1; i < len; ++i) {
    if (datein[static_cast<size_t>(i)] == ' ') {
      len = i;
      break;
    }
  }
  std::string_view in = datein.substr(0, static_cast<size_t>(len));
  std::string out;
  switch (len) {
    case 6:  // YYMMDD
      // 091008 becomes "08-OCT-09"; the century is neither needed nor added.
      out = std::string(in.substr(4, 2)) + "-" + rt::MonthName(in.substr(2, 2)) + "-" + std::string(in.substr(0, 2));
      break;
    case 8:  // YYYYMMDD
      out = std::string(in.substr(6, 2)) + "-" + rt::MonthName(in.substr(4, 2)) + "-" + std::string(in.substr(0, 4));
      break;
    case 9:  // DD-MMM-YY
      out = std::string(in.substr(7, 2)) + rt::MonthNumber(in.substr(3, 3)) + rt::Day(in.substr(0, 2));
      break;
    case 11:  // DD-MMM-YYYY
      out = std::string(in.substr(7, 4)) + rt::MonthNumber(in.substr(3, 3)) + rt::Day(in.substr(0, 2));
      break;
    default: return;
  }
  // Tested before writing, so a date is never stored cut short.
  if (dateout.size() < static_cast<int>(out.size())) return;
  dateout.assign(out);
}

void BRTVAL(int& hour, int& minute, int& second) {
  std::tm tm = rt::LocalNow();
  hour = tm.tm_hour;
  minute = tm.tm_min;
  second = tm.tm_sec;
}

void BRWALL(int& t) {
  using Clock = std::chrono::steady_clock;
  // The first call sets this start even while the clock is fixed; later readings count from it
  // once the clock runs again.
  static const Clock::time_point first = Clock::now();
  auto seconds = rt::ClockFixed() ? 0 : std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - first).count();
  // While the clock is fixed the reading is 0, so T only changes sign: 0 stays 0, and 200 becomes
  // -200.
  t = static_cast<int>(static_cast<std::int64_t>(seconds) * 100 - t);
}
