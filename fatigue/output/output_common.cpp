/*
 * Shared helpers for printed output: numbers become right-aligned text of a fixed width, lines go
 * to a numbered unit, and small lookups supply dates, dialog texts and captions. Write failures
 * are not returned by the writers. They collect in one process-wide state, which the caller has to
 * query after writing. The same state can hold a fixed date and time that replace the system
 * clock.
 */
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fatigue/output/output_internal.h"
#include "runtime/messages/messag.h"
#include "runtime/system/dates.h"
#include "runtime/system/units.h"
#include "runtime/text/ftext.h"
#include "runtime/text/wf_padded.h"
#include "ui/appif.h"

namespace sf::out {
namespace {

struct State {
  int write_error = 0;
  std::string date, time;  // fixed by tests when not empty
};
State& S() {
  static State s;
  return s;
}

}  // namespace

void Line(int unit, std::string_view text) {
  const int st = rt::WriteLine(unit, FTrim(text));
  // Only the first failure is kept, so later ones can't mask the status that came first.
  if (st != 0 && S().write_error == 0) S().write_error = st;
}

// Reading also clears the status, so a second call returns 0 until another write fails.
int TakeWriteError() {
  const int e = S().write_error;
  S().write_error = 0;
  return e;
}

// A number too wide for the field becomes asterisks, never cut digits: 1234 in width 3 gives
// "***". The width must not be negative.
std::string Int(long long v, int w) {
  std::string s = std::to_string(v);
  if (static_cast<int>(s.size()) > w) return std::string(static_cast<size_t>(w), '*');
  return std::string(static_cast<size_t>(w) - s.size(), ' ') + s;
}

std::string Sci(float v, int w, int d) {
  // NaN and infinity print as zero, here and in the other float formatters.
  if (!std::isfinite(v)) v = 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*E", d, static_cast<double>(v));
  std::string s = buf;
  if (static_cast<int>(s.size()) > w) return std::string(static_cast<size_t>(w), '*');
  return std::string(static_cast<size_t>(w) - s.size(), ' ') + s;
}

std::string Exp(float v, int w, int d) {
  if (!std::isfinite(v)) v = 0;
  char buf[64];
  std::string s;
  if (v == 0) {
    s = "0." + std::string(static_cast<size_t>(d), '0') + "E+00";
  } else {
    // 0.d1d2...E(e+1) from the one-digit form d1.d2...Ee.
    std::snprintf(buf, sizeof buf, "%.*E", d - 1, static_cast<double>(std::fabs(v)));
    std::string m = buf;
    const size_t e = m.find('E');
    const int ex = std::atoi(m.c_str() + e + 1) + 1;
    // Drops the point at index 1, which is there when d is 2 or more. With d = 3, 1250 gives
    // "1.25E+03", digits "125" and exponent 4, hence "0.125E+04".
    std::string digits = m.substr(0, 1) + m.substr(2, e - 2);
    char eb[16];
    std::snprintf(eb, sizeof eb, "E%c%02d", ex < 0 ? '-' : '+', ex < 0 ? -ex : ex);
    s = std::string(v < 0 ? "-" : "") + "0." + digits + eb;
  }
  if (static_cast<int>(s.size()) > w) return std::string(static_cast<size_t>(w), '*');
  return std::string(static_cast<size_t>(w) - s.size(), ' ') + s;
}

// Unlike Line, passes the text on untrimmed.
void Raw(int unit, std::string_view text) {
  const int st = rt::WriteLine(unit, text);
  if (st != 0 && S().write_error == 0) S().write_error = st;
}

std::string Fix(float v, int w, int d) {
  if (!std::isfinite(v)) v = 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", d, static_cast<double>(v));
  std::string s = buf;
  // printf writes no point at zero decimals, so it is added to keep the value recognisable as a
  // real.
  if (d == 0) s += '.';
  // Removes the sign of a value that rounds to zero: -0.001 with two decimals becomes "0.00".
  if (s == "-0." || (s.rfind("-0.", 0) == 0 && s.find_first_not_of("-0.") == std::string::npos)) s.erase(0, 1);
  if (static_cast<int>(s.size()) > w) return std::string(static_cast<size_t>(w), '*');
  return std::string(static_cast<size_t>(w) - s.size(), ' ') + s;
}

std::string PrettyLeft(float v, int ndig, int n) {
  FField t(n);
  int len = 0;
  WFRTOC(std::isfinite(v) ? v : 0.0f, "L", "Pretty", ndig, t, n, len);
  return t.str();
}

std::string Today() {
  if (!S().date.empty()) return S().date;
  FField d(11);
  BRDATE(d);
  return std::string(d.view());
}

std::string Now() {
  if (!S().time.empty()) return S().time;
  FField t(8);
  BRTIME(t);
  return std::string(t.view());
}

// Clears the pending write error as well as the fixed clock.
void ResetOutputForTests() { S() = State(); }

void SetClockForTests(std::string_view date, std::string_view time) {
  S().date = date;
  S().time = time;
}

std::vector<std::string> DialogTexts(std::string_view key, int width, int room, int& st) {
  std::vector<char> buf(static_cast<size_t>(width) * static_cast<size_t>(std::max(room, 1)), ' ');
  int count = 0;
  XSGTVC(key, buf.data(), width, room, count, st);
  std::vector<std::string> v;
  // The reported count may exceed the room, so it is capped to stay inside the buffer. Blank
  // entries are dropped, so result positions need not match the dialog's.
  for (int i = 0; i < std::min(count, room); ++i) {
    std::string t(FTrimBoth(std::string_view(buf.data() + static_cast<size_t>(width) * i, static_cast<size_t>(width))));
    if (!t.empty()) v.push_back(t);
  }
  return v;
}

std::string DialogAlt(std::string_view key, int& st) {
  FField v(35);
  XSGALT(key, v, st);
  return v.str();
}

std::string PointsText(std::string_view points) {
  static const std::pair<const char*, const char*> kTexts[] = {
      {"STRS-PNT", "At element stress points"},
      {"SURF-PNT", "At element surface points"},
      {"CORN-PNT", "At element corner points"},
      {"MID-PLAN", "At shell element middle plane points"},
      {"MEMBRANE", "At shell element middle plane, membrane stresses"},
      {"HOTSPOTS", "At user specified hotspots"}};
  for (const auto& [k, v] : kTexts)
    if (FEqual(FCut(points, 8), k)) return v;
  return "";
}

bool FileNameOk(std::string_view name, int n, std::string_view what) {
  const std::string_view t = FTrim(name);
  bool control = false;
  // The unsigned cast keeps bytes above 127 from comparing as negative, and so as control
  // characters, where char is signed.
  for (const char c : t) control |= static_cast<unsigned char>(c) < 32 || c == 127;
  if (!control && static_cast<int>(t.size()) <= n) return true;
  MSGPUT(what);
  MSGATX(1, control ? "holds control characters:" : "is too long:");
  MSGATX(1, "the file name is refused.");
  MSGUSE(2);
  return false;
}

int ResultNumber(std::string_view name, int reference) {
  const std::string_view t = FTrimBoth(name);
  int v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // The whole trimmed text must be a number that fits an int: "12" gives 12, while "12a", "+3" and
  // blank give the reference.
  return ec == std::errc() && end == t.data() + t.size() && !t.empty() ? v : reference;
}

}  // namespace sf::out
