/*
 * Small services for the result printing: a check that the model can be read, message and flag
 * output, text and number forms, and a point transformation. They are independent of each other,
 * and only TopLevel keeps state between calls.
 */
#include "fatigue/reports/reports_common.h"

#include <algorithm>
#include <string>

#include "database/ds.h"
#include "fatigue/core/records.h"
#include "fatigue/core/transform.h"
#include "frame/helpers.h"
#include "runtime/messages/messag.h"
#include "runtime/text/ftext.h"
#include "runtime/text/wf_padded.h"
#include "ui/appif.h"

namespace sf::rep {

namespace {
constexpr int kDbUnit = 9;  // the model database
}  // namespace

bool ModelReady(int& status) {
  status = 0;
  int unit = 0, dir = 0;
  FField text(72);
  DSDIRI(2, unit, dir, text);
  if (unit != kDbUnit || dir != 2) {
    SayJoined(2, {"WARNING - The database containing the KIN file", "data has not been opened. Use commands",
                  "FILE OPEN and FILE TRANSFER to read .KIN file."});
    status = 1;
    return false;
  }
  DataSetGuard guard(2);
  FCHSUP(status);
  return status == 0;
}

// The first text opens the message, the others are attached to it, and nothing is delivered before
// MSGUSE.
void SayJoined(int sev, std::initializer_list<std::string_view> parts) {
  bool first = true;
  for (std::string_view p : parts) {
    if (first) {
      MSGPUT(p);
    } else {
      MSGATX(1, p);
    }
    first = false;
  }
  MSGUSE(sev);
}

void Flags(std::string_view key, std::initializer_list<std::string_view> names) {
  std::string block;
  // XSPTVC gets one block and an element length of 12, so each name must fill its 12 characters.
  for (std::string_view n : names) block += FPadded(n, 12);
  int stored = 0, st = 0;
  XSPTVC(key, block.data(), 12, static_cast<int>(names.size()), stored, st);
}

std::string Trimmed(std::string_view text) { return std::string(FTrimBoth(text)); }

std::string RightIn(std::string_view text, int n) {
  const std::string t = Trimmed(text);
  // "ABCDE" in 3 characters gives "CDE", "AB" in 4 gives two blanks and "AB".
  if (static_cast<int>(t.size()) >= n) return t.substr(t.size() - static_cast<size_t>(n));
  return std::string(static_cast<size_t>(n) - t.size(), ' ') + t;
}

std::string PrettyReal(float value, int ndig) {
  char buf[40];
  int len = 0;
  WFRTOC(value, "Left", "Pretty", ndig, FText(buf), 40, len);
  return std::string(buf, static_cast<size_t>(std::clamp(len, 0, 40)));
}

std::array<double, 3> TopLevel::operator()(const std::array<double, 3>& p) {
  // The object keeps the first transformation it reads, so take a new object for another
  // superelement.
  if (!read_) {
    int st = 0;
    SFCTRN(t_, tinv_, st);
    read_ = true;
  }
  // The fourth component 1 lets the translation part of the 4 by 4 matrix act on the point.
  const double in[4] = {p[0], p[1], p[2], 1.0};
  double out[4] = {};
  SFMMUL(tinv_, in, out, 4, 4, 1);
  return {out[0], out[1], out[2]};
}

}  // namespace sf::rep
