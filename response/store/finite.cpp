#include "response/store/finite.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "runtime/messages/messag.h"
#include "runtime/system/failures.h"

namespace resp {

bool Fits(double x) { return std::fabs(x) <= std::numeric_limits<float>::max(); }

bool AllFit(std::span<const float> v) {
  for (float x : v)
    if (!Fits(x)) return false;
  return true;
}

float Modulus(float re, float im) {
  const float m = std::sqrt(re * re + im * im);
  return std::isfinite(m) ? m : std::hypot(re, im);
}

void NotKept(const std::vector<std::string>& lines) {
  // The first line names the result and the last what becomes of it;
  // the reasons between go on as one text, broken into lines by the
  // message module.
  for (std::size_t i = 0; i < lines.size(); ++i)
    i <= 1 || i + 1 == lines.size() ? MSGPUT(lines[i]) : MSGATX(1, lines[i]);
  MSGUSE(2);
  rt::CountFailure();
}

std::string AtDirection(float degrees) {
  char t[40];
  std::snprintf(t, sizeof t, "at direction %.1f", static_cast<double>(degrees));
  return t;
}

}  // namespace resp
