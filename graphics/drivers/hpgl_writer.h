// What the HP-GL/2 and HP-GL drivers share: the output buffer of 228
// characters, the number writers and the stroke markers.
#pragma once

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

// A plotter-unit coordinate in the range the drivers keep.
inline int ClampPlu(long long v) {
  return static_cast<int>(v < -2000000000LL ? -2000000000LL : v > 2000000000LL ? 2000000000LL : v);
}

}  // namespace dv
