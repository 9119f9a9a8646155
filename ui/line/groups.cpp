// The values of a GROUP interval, which the multiple selections and the
// tables share: counted before any is made, each the smaller end plus a
// whole number of steps.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ui/line/line_internal.h"

namespace ui::line {

bool GroupValues(double from, double to, double step, std::vector<double>& values) {
  values.clear();
  const auto refuse = [&](const char* why) {
    char ends[120];
    std::snprintf(ends, sizeof ends, "Group FROM: %g    Group TO: %g\n", from, to);
    Say(102, std::string(why) + ends);
    return false;
  };
  char endless[120];
  std::snprintf(endless, sizeof endless, "The group STEP value: %g will create an infinite number of values\n", step);
  if (to != from && !(step * (to - from) > 0)) return refuse(endless);
  const double lo = std::min(from, to), hi = std::max(from, to), st = std::fabs(step);
  const double count = std::floor((hi - lo) / st + 1e-6) + 1;
  if (!(count <= kMaxGroupValues)) {
    char many[120];
    std::snprintf(many, sizeof many, "The group STEP value: %g will create more than %d values\n", step,
                  kMaxGroupValues);
    return refuse(many);
  }
  const int n = static_cast<int>(count);
  values.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double steps = i * st;
    double x = lo + steps;
    // A sum that should be 0 leaves its rounding.
    if (i > 0 && std::fabs(x) <= 4 * DBL_EPSILON * (std::fabs(lo) + steps)) x = 0;
    // A step that does not move the value never reaches the end.
    if (i > 0 && x == values.back()) {
      values.clear();
      return refuse(endless);
    }
    values.push_back(x);
  }
  return true;
}

}  // namespace ui::line
