// Nice label values and number formats: the range of a table, nice linear
// bounds and steps, whole decades, the label format that shows a set of
// values with the fewest digits, and the writing of one label.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "graphics/kernel/kernel.h"
#include "graphics/kernel/kernel_internal.h"
#include "graphics/kernel/present/present.h"
#include "graphics/kernel/present/present_internal.h"

namespace gk::pkg {

namespace {

// Integer part toward zero of a value that may be far out of range.
double Whole(double v) { return std::isfinite(v) ? std::trunc(v) : 0.0; }

}  // namespace

// Picks a step of 1, 2, 5 or 10 times a power of ten and moves the bounds out to multiples of it.
// For 0.3 to 9.7 with n 5, d is 1.88, the step 2 and the bounds 0 and 10.
void NicLab(float amin, float amax, int n, float& bmin, float& bmax, float& step) {
  const float d = (amax - amin) / static_cast<float>(std::max(n, 1));
  // An empty, reversed or non-finite range keeps its bounds and gets step 1; the logarithm below
  // needs a positive d.
  if (!(d > 0) || !std::isfinite(d)) {
    bmin = amin, bmax = amax, step = 1;
    return;
  }
  const double l = std::log10(static_cast<double>(d));
  int e = static_cast<int>(Whole(l));
  // Truncation rounds a negative logarithm up, so one is taken off: d 0.03 has logarithm -1.52,
  // which truncates to -1 and ends as -2.
  if (d < 1) e -= 1;
  const double p = std::pow(10.0, e);
  const double r = d / p;
  // The limits are the square roots of 2, 10 and 50, the geometric means of neighbouring steps.
  const double f = r < 1.414214 ? 1 : r < 3.162278 ? 2 : r < 7.071068 ? 5 : 10;
  step = static_cast<float>(f * p);
  double q = amin / static_cast<double>(step);
  double k = Whole(q);
  // Truncation moves negative values up, so -1.5 gives -1 and must become -2 to stay below amin.
  if (q < 0 && k != q) k -= 1;
  // A minimum a hair below a multiple counts as that multiple, so rounding noise adds no extra
  // step: 2.99999 gives 3, not 2.
  if (std::fabs(k + 1 - q) < 2.0e-5) k += 1;
  bmin = static_cast<float>(k * step);
  q = amax / static_cast<double>(step);
  k = std::ceil(q);
  if (std::fabs(q + 1 - k) < 2.0e-5) k -= 1;
  bmax = static_cast<float>(k * step);
  // The tolerance above can put a bound slightly inside the data, so the range is widened again to
  // contain it.
  bmin = std::min(bmin, amin);
  bmax = std::max(bmax, amax);
}

// Returns 1 for whole numbers, 2 for fixed point and 3 for exponent form, the codes VXPNUM takes.
// For a 0, b 10 and c 2.5 the result is format 2, width 4 and one decimal.
void NicFmt(float a, float b, float c, int& kfmt, int& nw, int& nd) {
  int mxdec = 0, mxint = 0, mxsig = 0;
  bool have_ref = false;
  int e0 = 0;
  bool counted = false;
  for (const float value : {c, b, a}) {
    const double v = std::fabs(static_cast<double>(value));
    // Zero, tiny and non-finite values have no usable exponent and are left out; the negated test
    // also catches NaN.
    if (!(v >= 1.0e-30) || !std::isfinite(v)) continue;
    // The small offset lets a value just under a power of ten, such as 9.9999, count as that
    // power.
    const int e = static_cast<int>(std::floor(std::log10(v) + 0.0001));
    if (!have_ref) {
      have_ref = true;
      // The first usable value, starting from c, sets the reference exponent; later values of
      // smaller magnitude do not add digits.
      e0 = e;
    } else if (e < e0) {
      continue;
    }
    const double s = v * std::pow(10.0, -e);
    int sig = 1;
    // Finds the fewest digits that show the value within a fixed tolerance of its scaled form;
    // when none fits, sig ends at 5.
    for (; sig < 5; ++sig) {
      const double t = s * std::pow(10.0, sig - 1);
      if (std::fabs(t - std::round(t)) <= std::pow(10.0, sig - 5)) break;
    }
    const int dec = sig - (e + 1);
    const int ints = std::max(e + 1, 1) + (value < 0 ? 1 : 0);
    mxdec = std::max(mxdec, dec);
    mxint = std::max(mxint, ints);
    mxsig = std::max(mxsig, sig);
    counted = true;
  }
  if (!counted) mxint = a < 0 ? 1 : 0;
  const int l = mxsig + 5;
  kfmt = 1, nw = mxint, nd = 0;
  if (mxdec > 0) kfmt = 2, nd = mxdec, nw = mxint + mxdec + 1;
  // Exponent form takes over when the plain form is too wide. For 0.000002 the plain width is 8
  // against a limit of 6, which gives width 7 and one decimal.
  if (nw > l || mxint > l) {
    kfmt = 3;
    nw = l == 6 ? 7 : l;
    if (a < 0) ++nw;
    nd = mxsig - 1 == 0 ? 1 : mxsig - 1;
  }
}

// Writes the number right-aligned in text; start is the position of its first character, counted
// from 1, and width is measured from there.
void VXPNUM(float value, int kfmt, int nw, int nd, int& start, char* text, int len, float& width) {
  std::fill(text, text + len, ' ');
  int blanks = 0;
  switch (kfmt) {
    case 1: {
      const double r = std::round(static_cast<double>(value));
      // Clamped while still a double, because converting an out-of-range value to int is
      // undefined.
      const int v = static_cast<int>(std::clamp(r, -2147483647.0, 2147483647.0));
      blanks = VXITOA(v, 10, text, len);
      break;
    }
    case 2: blanks = VXRTOA(value, "F", nd, text, len); break;
    case 3: blanks = VXRTOA(value, "E", nd, text, len); break;
    default: {
      // Ten to a power: the exponent form with the digits 10 in front.
      char work[64];
      const int n = std::min(len, 60);
      // One more digit is requested because the code below overwrites the second and third
      // characters: 1.00E+03 would become 10.0E+03.
      blanks = VXRTOA(value, "E", nd > 0 ? nd + 1 : 0, work, n);
      if (blanks >= 0) {
        std::string_view s(work + blanks, static_cast<size_t>(n - blanks));
        std::string out(s);
        if (out.size() > 1) {
          if (nd > 0) {
            out[1] = '0';
            if (out.size() > 2) out[2] = '.';
          } else {
            out.insert(out.begin() + 1, '0');
          }
        }
        // With nd 0 the inserted zero makes the text one longer, so it may no longer fit; stars
        // then fill the field.
        if (static_cast<int>(out.size()) <= len) {
          blanks = len - static_cast<int>(out.size());
          std::memcpy(text + blanks, out.data(), out.size());
        } else {
          std::fill(text, text + len, '*');
          blanks = 0;
        }
      }
      break;
    }
  }
  start = std::max(blanks, 0) + 1;
  if (kfmt == 2) {
    // A width with no room for the leading zero drops it: 0.5 becomes .5, and -0.5 becomes -.5 by
    // writing the sign over the zero.
    if (value > 0 && value < 1 && nw - nd == 1 && start < len) ++start;
    if (value > -1 && value < 0 && nw - nd == 2 && start < len) {
      ++start;
      text[start - 1] = '-';
    }
  }
  start = std::max(start, 1);
  int lines = 0;
  DATCXC(std::string_view(text + start - 1, static_cast<size_t>(len - start + 1)), width, lines);
  if (kfmt == 4 && len - start + 1 > 0) {
    // Takes average character widths off the total. Eight characters of total width 16 ending in
    // +03 give 16 - 1 - 6 = 9.
    const float w1 = width / static_cast<float>(len - start + 1);
    if (len >= 3 && text[len - 3] == '+') width -= 0.5f * w1;
    width -= (len >= 2 && text[len - 2] == '0') ? 3 * w1 : 2.5f * w1;
  }
}

}  // namespace gk::pkg

using namespace gk;
using namespace gk::pkg;

void MIMATB(const float* x, int n, int inc, float& xmin, float& xmax) {
  VXPENT(640);
  n = Check(2, n, 1, 10000);
  inc = std::max(inc, 1);
  // Opposite start values let the first defined value replace both; they are returned unchanged
  // when every value is undefined.
  xmin = kUndefined, xmax = -kUndefined;
  for (int i = 0; i < n; ++i) {
    const float v = x[static_cast<size_t>(i) * static_cast<size_t>(inc)];
    if (Undefined(v)) continue;
    xmin = std::min(xmin, v);
    xmax = std::max(xmax, v);
  }
  VXPEXI();
}

void NICLAB(float amin, float amax, int n, float& bmin, float& bmax, float& step) {
  VXPENT(642);
  VXPARG(1);
  if (!(amin < amax) || !std::isfinite(amin) || !std::isfinite(amax)) Error(113, 0);
  n = Check(3, n, 1, 1000);
  NicLab(amin, amax, n, bmin, bmax, step);
  VXPEXI();
}

void NIGLAB(float amin, float amax, float& bmin, float& bmax) {
  VXPENT(643);
  VXPARG(1);
  if (!(amin < amax) || !std::isfinite(amin) || !std::isfinite(amax)) Error(113, 0);
  // Truncates toward zero, so the lines below step outward only for a negative minimum or a
  // positive maximum: -1.3 and 2.4 give -2 and 3.
  auto whole = [](float v) { return static_cast<float>(std::trunc(std::clamp(v, -1.0e9f, 1.0e9f))); };
  float k = whole(amin);
  if (std::fabs(amin - k) > 1.0e-5f && amin < 0) k -= 1;
  bmin = k;
  k = whole(amax);
  if (std::fabs(amax - k) > 1.0e-5f && amax > 0) k += 1;
  bmax = k;
  VXPEXI();
}

void NICFMT(float a, float b, float c, int& kfmt, int& nw, int& nd) {
  VXPENT(644);
  NicFmt(a, b, c, kfmt, nw, nd);
  VXPEXI();
}

void NIGFMT(float p, float q, int& kfmt, int& nw, int& nd) {
  VXPENT(645);
  // p and q are exponents of ten; the clamp keeps both powers within float range. For -2 and 1 the
  // values are 0.01 and 10, giving width 5 with two decimals.
  const float lp = std::trunc(std::clamp(p, -37.0f, 37.0f)), lq = std::trunc(std::clamp(q, -37.0f, 37.0f));
  const float a = std::pow(10.0f, lp), b = std::pow(10.0f, lq);
  NicFmt(a, b, a, kfmt, nw, nd);
  VXPEXI();
}
