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
  for (const std::string& l : lines) MSGPUT(l);
  MSGUSE(2);
  rt::CountFailure();
}

std::string AtDirection(float degrees) {
  char t[40];
  std::snprintf(t, sizeof t, "at direction %.1f", static_cast<double>(degrees));
  return t;
}

}  // namespace resp
