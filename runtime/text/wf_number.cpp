// Conversions between NUL-terminated texts and numbers or dates.
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/text/wf_chars.h"
#include "runtime/text/wf_text.h"

using rt::wf::IsDigit;
using rt::wf::IsSpace;

namespace {

// One pair of formats serves the whole process, so a change through a setter shows in every later
// call of WfRealText or WfDblText.
struct NumberFormats {
  std::string realFmt = "%.6g";
  std::string dblFmt = "%.14g";
};

NumberFormats& Formats() {
  static NumberFormats f;
  return f;
}

// A print format is taken only when it holds exactly one floating
// conversion (flags, width and precision as digits) besides "%%".
bool IsFloatFormat(const char* f) {
  int conversions = 0;
  for (const char* p = f; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    while (*p && std::strchr("-+ #0", *p)) ++p;
    while (IsDigit(*p)) ++p;
    if (*p == '.') {
      ++p;
      while (IsDigit(*p)) ++p;
    }
    // strchr also finds the terminating NUL, so the end of the text is tested first; a format
    // ending in "%" or "%5." stops here. Length modifiers and "*" are refused as well.
    if (!*p || !std::strchr("eEfFgGaA", *p)) return false;
    ++conversions;
  }
  // TidyNumber passes exactly one double, so a second conversion would read an argument that was
  // not given.
  return conversions == 1;
}

// Prints the value with the format and drops trailing zeros of the mantissa
// ("100" -> "100.0", "1e+20" -> "1.0e+20", "2.5e+00" -> "2.5").
char* TidyNumber(const std::string& fmt, double value) {
  // The first call only measures. The buffer gets one byte more for the NUL that snprintf writes,
  // and the resize below drops it again.
  int n = std::snprintf(nullptr, 0, fmt.c_str(), value);
  if (n < 0) return nullptr;
  std::string s(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(s.data(), s.size(), fmt.c_str(), value);
  s.resize(static_cast<size_t>(n));
  // Infinity and NaN have no mantissa to tidy; without this return "inf" would become "inf.0".
  if (!std::isfinite(value)) return WfStrDup(s.c_str());
  size_t e = s.find_first_of("eE");
  std::string mant = s.substr(0, e);
  std::string expo = e == std::string::npos ? std::string() : s.substr(e);
  if (mant.find('.') != std::string::npos) {
    while (!mant.empty() && mant.back() == '0') mant.pop_back();
    // "100.000" has been cut to "100." at this point and gets one zero back.
    if (!mant.empty() && mant.back() == '.') mant += '0';
  } else {
    mant += ".0";
  }
  // An exponent of zeros only, such as "e+00", is dropped, while "e+20" stays.
  if (expo.find_first_of("123456789") == std::string::npos) expo.clear();
  mant += expo;
  return WfStrDup(mant.c_str());
}

}  // namespace

// Checks the syntax itself and gives strtod only the accepted part, so "inf" and hexadecimal forms
// are refused. Trailing space is allowed, leading space is not. VALUE changes only on success.
int WfTextToDbl(const char* text, double& value) {
  if (!text || WfIsBlank(text) || !std::strchr("0123456789.+-", text[0])) return 0;
  std::string s(text);
  for (char& c : s) {
    // Accepts the D exponent: "1.5D3" is read as 1500.
    if (c == 'd' || c == 'D') c = 'e';
  }
  // The longest decimal number from the start.
  size_t i = 0;
  if (s[i] == '+' || s[i] == '-') ++i;
  // Counts digits on both sides of the point, so "5." and ".5" pass and "+." fails.
  size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    // An exponent counts only with a digit in it; for "5e" the index stays at the "e" and the
    // check for trailing characters refuses the text.
    if (j < s.size() && IsDigit(s[j])) {
      while (j < s.size() && IsDigit(s[j])) ++j;
      i = j;
    }
  }
  for (size_t k = i; k < s.size(); ++k) {
    if (!IsSpace(s[k])) return 0;
  }
  s.resize(i);
  double v = std::strtod(s.c_str(), nullptr);
  // Overflow makes strtod return infinity, so "1e999" is refused. The strict bounds also refuse
  // DBL_MAX itself.
  if (!(v > -DBL_MAX && v < DBL_MAX)) return 0;
  value = v;
  return 1;
}

int WfTextToReal(const char* text, float& value) {
  double v = 0.0;
  // The range is tested before the cast, because converting a double beyond the float range is
  // undefined.
  if (!WfTextToDbl(text, v) || !(std::fabs(v) < static_cast<double>(FLT_MAX))) return 0;
  value = static_cast<float>(v);
  return 1;
}

int WfTextToInt(const char* text, int& value) {
  double v = 0.0;
  // Whole values in any notation pass: "1e3" gives 1000, "1.5" is refused.
  if (!WfTextToDbl(text, v) || v != std::floor(v)) return 0;
  if (v < -2147483647.0 || v > 2147483647.0) return 0;
  value = static_cast<int>(v);
  return 1;
}

// Null restores the default; a format that IsFloatFormat refuses leaves the current one in force.
void WfSetRealFmt(const char* format) {
  if (!format) {
    Formats().realFmt = "%.6g";
  } else if (IsFloatFormat(format)) {
    Formats().realFmt = format;
  }
}

void WfSetDblFmt(const char* format) {
  if (!format) {
    Formats().dblFmt = "%.14g";
  } else if (IsFloatFormat(format)) {
    Formats().dblFmt = format;
  }
}

char* WfIntText(int value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", value);
  return WfStrDup(buf);
}

char* WfRealText(float value) { return TidyNumber(Formats().realFmt, static_cast<double>(value)); }

char* WfDblText(double value) { return TidyNumber(Formats().dblFmt, value); }

namespace {
// TEXT when it reads back as VALUE through READ; otherwise VALUE printed
// with the fewest of FIRST to LAST significant digits that do, tidied.
template <typename T, typename Read>
char* ExactText(char* text, T value, int first, int last, Read read) {
  T back{};
  // TEXT is owned here: it is either returned or freed. Infinity and NaN go back as printed, since
  // more digits cannot make them readable.
  if (!std::isfinite(value) || (text && read(text, back) && back == value)) return text;
  for (int digits = first; digits <= last; ++digits) {
    // With the default format 16777216 as float prints as "1.67772e+07"; 7 digits read back as
    // 16777220, and 8 digits give "16777216.0", which is returned.
    char* longer = TidyNumber("%." + std::to_string(digits) + "g", static_cast<double>(value));
    if (longer && read(longer, back) && back == value) {
      std::free(text);
      return longer;
    }
    std::free(longer);
  }
  // Reached when no length reads back, as for FLT_MAX, which WfTextToReal refuses.
  return text;
}
}  // namespace

char* WfRealTextExact(float value) {
  return ExactText(WfRealText(value), value, 7, 9, [](const char* t, float& v) { return WfTextToReal(t, v) != 0; });
}

char* WfDblTextExact(double value) {
  return ExactText(WfDblText(value), value, 15, 17, [](const char* t, double& v) { return WfTextToDbl(t, v) != 0; });
}

namespace {
const char* const kMonthShort[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                     "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

struct MonthName {
  const char* name;
  int month;
};
// The order decides short forms, because the first name that begins with the given letters wins:
// "MA" is March and "JU" is June.
const MonthName kMonthNames[] = {
    {"JANUARY", 1},   {"FEBRUARY", 2}, {"MARCH", 3},    {"MARTS", 3},     {"APRIL", 4},     {"MAY", 5},
    {"MAJ", 5},       {"JUNE", 6},     {"JUNI", 6},     {"JULY", 7},      {"JULI", 7},      {"AUGUST", 8},
    {"SEPTEMBER", 9}, {"OCTOBER", 10}, {"OKTOBER", 10}, {"NOVEMBER", 11}, {"DECEMBER", 12},
};
}  // namespace

// Reads day, month and year in that order, with any single character as separator. The results are
// set only after all three parts are read, and text after the digits of the year is ignored.
int WfTextToDate(const char* text, int& day, int& month, int& year) {
  char* t = WfStrTrim(text);
  if (!t) return 0;
  std::string s(t);
  std::free(t);
  for (char& c : s) c = rt::wf::Upper(c);

  size_t i = 0;
  while (i < s.size() && IsDigit(s[i])) ++i;
  int d = 0;
  if (i == 0 || i >= s.size() || !WfTextToInt(s.substr(0, i).c_str(), d)) return 0;
  ++i;  // separator

  size_t b = i;
  while (i < s.size() && (IsDigit(s[i]) || rt::wf::IsAlpha(s[i]))) ++i;
  if (i == b || i >= s.size()) return 0;
  std::string mon = s.substr(b, i - b);
  int m = 0;
  if (mon.find_first_not_of("0123456789") == std::string::npos) {
    if (!WfTextToInt(mon.c_str(), m) || m < 1 || m > 12) return 0;
  } else {
    for (const MonthName& n : kMonthNames) {
      if (std::strncmp(n.name, mon.c_str(), mon.size()) == 0 && mon.size() <= std::strlen(n.name)) {
        m = n.month;
        break;
      }
    }
    if (m == 0) return 0;
  }
  ++i;  // separator

  b = i;
  while (i < s.size() && IsDigit(s[i])) ++i;
  int y = 0;
  if (i == b || !WfTextToInt(s.substr(b, i - b).c_str(), y)) return 0;
  day = d;
  month = m;
  year = y;
  return 1;
}

char* WfDateText(int day, int month, int year) {
  // The month check keeps the index into kMonthShort valid, and the year limit keeps the text
  // within 11 characters.
  if (day < 1 || day > 31 || month < 1 || month > 12 || year < 1 || year > 9999) return nullptr;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d-%s-%d", day, kMonthShort[month - 1], year);
  return WfStrDup(buf);
}
