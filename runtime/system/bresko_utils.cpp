/*
 * Writes local dates and times, I/O status texts and integers into texts that the caller supplies,
 * and also sorts keys, measures elapsed time and packs characters into words. The date calls form
 * a chain: BRDATE lets BRDYMD write eight digits and BRDCNV turn them into the form with a month
 * name. The print and input openers only fill in a default status and leave the work to BROPEN.
 * RightAdjusted lays out the number for both BRIOER and BRITXT. Between calls this code itself
 * keeps only the first clock reading of BRWALL.
 */
#include "runtime/system/bresko_utils.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "runtime/system/bresko_units.h"

namespace rt {
namespace {

// Three letters to a month, end to end: month m starts at offset (m - 1) * 3, so OCT, month 10, is
// at 27.
constexpr std::string_view kMonths = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";

// localtime_r fills the caller's own structure, not the static one that localtime shares between
// callers.
std::tm LocalNow() {
  std::time_t now = std::time(nullptr);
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
    // The whole name must equal the three letters, so a shorter or lower-case name matches
    // nothing.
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

// An integer right-adjusted in w columns, or w "*" when it does not fit.
std::string RightAdjusted(long long v, int w) {
  // The minus sign takes a column too: -5 fits in two columns but gives "*" in one.
  std::string s = std::to_string(v);
  if (static_cast<int>(s.size()) > w) return std::string(static_cast<size_t>(w), '*');
  return std::string(static_cast<size_t>(w) - s.size(), ' ') + s;
}

}  // namespace
}  // namespace rt

void BRDATE(FText date) {
  // Exactly the eight digits, without room for a NUL; the text and the view both carry the length.
  // 20091008 becomes 08-OCT-2009.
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
  // tm_year counts from 1900, so 109 gives 2009; a value of 1900 or more is printed without the
  // addition.
  int year = tm.tm_year < 1900 ? tm.tm_year + 1900 : tm.tm_year;
  char b[32];
  std::snprintf(b, sizeof b, "%04d%02d%02d", year, tm.tm_mon + 1, tm.tm_mday);
  date.assign(b);
}

void BRDCNV(std::string_view datein, FText dateout) {
  int len = FUsedLength(datein);
  // Starts at the second character, so that the leading blank in " 8-OCT-2009" does not end the
  // date. Text after a later blank, such as a time, is cut off.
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
      out = std::string(in.substr(4, 2)) + "-" + rt::MonthName(in.substr(2, 2)) + "-" + std::string(in.substr(0, 2));
      break;
    case 8:  // YYYYMMDD
      out = std::string(in.substr(6, 2)) + "-" + rt::MonthName(in.substr(4, 2)) + "-" + std::string(in.substr(0, 4));
      break;
    case 9:  // DD-MMM-YY
      // " 8-OCT-09" is taken apart as "09", "OCT" and " 8", and becomes "091008".
      out = std::string(in.substr(7, 2)) + rt::MonthNumber(in.substr(3, 3)) + rt::Day(in.substr(0, 2));
      break;
    case 11:  // DD-MMM-YYYY
      out = std::string(in.substr(7, 4)) + rt::MonthNumber(in.substr(3, 3)) + rt::Day(in.substr(0, 2));
      break;
    default: return;
  }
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
  // Set once, by the first call, which therefore measures from zero. The steady clock does not
  // jump when the system time is changed.
  static const Clock::time_point first = Clock::now();
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - first).count();
  // Fractions of a second are already dropped: 2.9 seconds with T = 0 gives 200, and passing that
  // 200 back at 5.1 seconds gives 300.
  t = static_cast<int>(static_cast<std::int64_t>(seconds) * 100 - t);
}

// Shifts larger keys (smaller ones when descending) one place up until the current key fits. Keys
// 3, 1, 2 with index 1, 2, 3 end as keys 1, 2, 3 with index 2, 3, 1. With N below 2 nothing moves.
void BRISRT(int* keys, int* index, int n, int ascend) {
  for (int i = 1; i < n; ++i) {
    const int key = keys[i];
    const int idx = index[i];
    int j = i - 1;
    // The comparison is strict, so a key stops behind its equals and keeps their order. Testing j
    // first keeps the loop from reading before the array.
    while (j >= 0 && (ascend != 0 ? keys[j] > key : keys[j] < key)) {
      keys[j + 1] = keys[j];
      index[j + 1] = index[j];
      --j;
    }
    keys[j + 1] = key;
    index[j + 1] = idx;
  }
}

// Through "PRINT", a blank status makes BROPEN rename an existing file to its name plus ".bak"
// before opening the new one.
void BROPRT(int unit, std::string_view dir, std::string_view name, std::string_view ext, std::string_view status,
            int& ios) {
  BROPEN(unit, dir, name, ext, FUsedLength(status) == 0 ? "PRINT" : status, "FORMATTED", ios);
}

void BRCLPR(int unit, int& ios) { BRCLOS(unit, ios); }

// The default "READ" opens an existing file read-only; any other action goes to BROPEN as it
// stands.
void BROPRD(int unit, std::string_view dir, std::string_view name, std::string_view ext, std::string_view action,
            std::string_view form, int& ios) {
  BROPEN(unit, dir, name, ext, FUsedLength(action) == 0 ? "READ" : action, form, ios);
}

void BRIOER(int ios, FText text) {
  for (const auto& e : rt::kIoTexts) {
    if (e.code == ios) {
      // Status 29 gives "    29:FILE NOT FOUND".
      text.assign(rt::RightAdjusted(ios, 6) + ":" + e.text);
      return;
    }
  }
  text.assign("OPERATING SYSTEM MESSAGE NO.:");
  // The message takes 29 columns and the code goes into 31 to 36; a text shorter than 36 gets the
  // message without the code.
  if (text.size() >= 36) text.sub(31, 36).assign(rt::RightAdjusted(ios, 6));
}

void BRSERR(int errnum, FText text) {
  const char* s = std::strerror(errnum);
  const size_t n = std::min(std::strlen(s), static_cast<size_t>(text.size()));
  // Filling first leaves NULs after a short message. One that fills the text or is cut to it has
  // no NUL at its end.
  text.fill('\0');
  if (n) std::memcpy(text.data(), s, n);
}

void BRPKTX(std::string_view text, int n, int* words) {
  for (int k = 0; k < n; ++k) {
    std::uint32_t w = 0;
    for (int j = 0; j < 4; ++j) {
      const size_t i = static_cast<size_t>(k) * 4 + static_cast<size_t>(j);
      const unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : ' ';
      // The mask keeps the top bit of each byte clear, so no packed word is negative. "AB" fills
      // one word as 0x41422020, its last two bytes being blanks.
      w = (w << 8) | (c & 0x7Fu);
    }
    words[k] = static_cast<int>(w);
  }
}

void BRUPTX(const int* words, int n, FText text) {
  text.fill(' ');
  const int len = text.size();
  // Rounds up, so a text of 6 characters uses two words; the test on i below drops the last two
  // characters of the second.
  const int m = std::min(n, (len + 3) / 4);
  for (int k = 0; k < m; ++k) {
    const auto w = static_cast<std::uint32_t>(words[k]);
    for (int j = 0; j < 4; ++j) {
      const int i = k * 4 + j;
      if (i < len) text[i] = static_cast<char>((w >> (24 - 8 * j)) & 0xFFu);
    }
  }
}

void BRITXT(FText text, int first, int last, int ival) {
  // Must come before the slice below, which relies on a range inside the text.
  if (first < 1 || last > text.size() || last < first) return;
  const int w = last - first + 1;
  FText field = text.sub(first, last);
  if (w > 99) {
    field.fill('*');
    return;
  }
  // 42 in columns 3 to 7 gives three blanks and "42".
  field.assign(rt::RightAdjusted(ival, w));
}

int BRFNBL(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != ' ' && text[i] != '\0') return static_cast<int>(i) + 1;
  }
  return -1;
}

void BRZERO(int& i) { i = 0; }

void BRCABF() { rt::ClearAbortFlag(); }

// std::exit runs the exit handlers and flushes the C streams, but does not destroy the local
// objects of the callers. Units are not closed here; BREXIT does that first.
void BRQUIT(int code) { std::exit(code); }
