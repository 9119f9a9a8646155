// What the HP-GL/2 and HP-GL drivers share: the output buffer of 228
// characters, the number writers and the stroke markers.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "graphics/drivers/driver_util.h"

namespace dv {

class HpglWriter {
 public:
  static constexpr std::size_t kLimit = 228;
  ByteSink& sink() { return sink_; }
  void Reset() { buf_.clear(); }
  void Put(char c) {
    buf_.push_back(c);
    if (buf_.size() >= kLimit) Flush();
  }
  void Put2(char a, char b) {
    buf_.push_back(a);
    buf_.push_back(b);
    if (buf_.size() >= kLimit) Flush();
  }
  void Text(std::string_view s) {
    for (char c : s) Put(c);
  }
  void Int(long long v) { Text(std::to_string(v)); }
  // At most three decimals, half up; no integer part when it is 0; at least
  // one decimal (".36", "1.0", "2.125").
  void Real(double v) {
    const double a = std::fabs(v) < 1.0e12 ? std::fabs(v) : 1.0e12;
    const long long r = static_cast<long long>(std::floor(a * 1000.0 + 0.5));
    if (v < 0 && r != 0) Put('-');
    if (r / 1000 != 0) Int(r / 1000);
    Put('.');
    int frac = static_cast<int>(r % 1000);
    int digits = 3;
    while (digits > 1 && frac % 10 == 0) {
      frac /= 10;
      --digits;
    }
    std::string d = std::to_string(frac);
    Text(std::string(static_cast<size_t>(digits) - d.size(), '0') + d);
  }
  void Flush() {
    if (!buf_.empty()) sink_.Write(buf_.data(), buf_.size());
    buf_.clear();
  }
  std::size_t buffered() const { return buf_.size(); }

 private:
  ByteSink sink_;
  std::string buf_;
};

// The label geometry the HP-GL drivers send before a label, each part
// only when it changed.
struct LabelGeometry {
  double si[2] = {0, 0};
  double di[2] = {-1e9, -1e9};
  double sl = 0;
  // "SI" width, height in centimetres of N characters on the baseline
  // (BX, BY) with the up vector (UX, UY) (plotter units) and the width and
  // height ratios, when either changed by more than TOL; then "DI" with the
  // baseline scaled to at most 127 when a component changed by more than 1.
  void SizeAndDirection(HpglWriter& w, double bx, double by, double ux, double uy, int n, double wr, double hr,
                        double tol) {
    const double L = std::sqrt(bx * bx + by * by);
    const double width = L / n * wr / 400, height = std::fabs(bx * uy - by * ux) / L * hr / 400;
    if (std::fabs(width - si[0]) > tol || std::fabs(height - si[1]) > tol) {
      w.Put2('S', 'I');
      w.Real(width);
      w.Put(',');
      w.Real(height);
      si[0] = width, si[1] = height;
    }
    const double big = std::max(std::fabs(bx), std::fabs(by));
    const double scale = big > 127 ? 127 / big : 1;
    if (std::fabs(bx * scale - di[0]) > 1 || std::fabs(by * scale - di[1]) > 1) {
      w.Put2('D', 'I');
      w.Real(bx * scale);
      w.Put(',');
      w.Real(by * scale);
      di[0] = bx * scale, di[1] = by * scale;
    }
  }
  // "SL" and the slant, left out below 0.01, when it changed.
  void Slant(HpglWriter& w, double bx, double by, double ux, double uy) {
    const double cross = bx * uy - by * ux;
    const double s = cross != 0 ? (ux * bx + uy * by) / cross : 0;
    if (s == sl) return;
    w.Put2('S', 'L');
    if (std::fabs(s) >= 0.01) w.Real(s);
    sl = s;
  }
};

// A plotter-unit coordinate in the range the drivers keep.
inline int ClampPlu(long long v) {
  return static_cast<int>(v < -2000000000LL ? -2000000000LL : v > 2000000000LL ? 2000000000LL : v);
}

}  // namespace dv
