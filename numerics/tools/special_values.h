// What the numerical and geometry fuzz targets share. Arguments are read
// from the input: a tag byte below 32 gives one of the special values of
// kSpecial (NaN, infinities, zeros, denormals, huge values, values at the
// domain edges), any other tag the next 8 bytes as a double.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "numerics/machine.h"
#include "runtime/messages/messag.h"

namespace fuzz {

inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline const double kSpecial[32] = {std::numeric_limits<double>::quiet_NaN(),
                                    kInf,
                                    -kInf,
                                    0.0,
                                    -0.0,
                                    std::numeric_limits<double>::denorm_min(),
                                    -std::numeric_limits<double>::denorm_min(),
                                    std::numeric_limits<double>::max(),
                                    -std::numeric_limits<double>::max(),
                                    1.0,
                                    -1.0,
                                    0.5,
                                    -0.5,
                                    2.0,
                                    -2.0,
                                    10.0,
                                    -10.0,
                                    171.6,
                                    -170.5,
                                    1e-300,
                                    1e300,
                                    -1e17,
                                    -1e9 - 0.0001,
                                    1e17,
                                    0.999,
                                    1.001,
                                    -3.0005,
                                    1e-8,
                                    100.0,
                                    -100.0,
                                    3.0,
                                    0.0001};

struct Reader {
  const uint8_t* p;
  size_t n;
  uint8_t Byte() {
    if (n == 0) return 0;
    --n;
    return *p++;
  }
  double D() {
    uint8_t tag = Byte();
    if (tag < 32) return kSpecial[tag];
    double v = 0;
    unsigned char b[8] = {};
    for (auto& c : b) c = Byte();
    std::memcpy(&v, b, 8);
    return v;
  }
  float F() { return static_cast<float>(D()); }
  int Small(int lo, int hi) { return lo + Byte() % (hi - lo + 1); }
  std::vector<double> Ds(size_t k) {
    std::vector<double> v(k);
    for (auto& x : v) x = D();
    return v;
  }
  std::vector<float> Fs(size_t k) {
    std::vector<float> v(k);
    for (auto& x : v) x = F();
    return v;
  }
};

// The start of one call: fresh messages on unit 6, the wind-up routine
// that throws back to the target, a clear error state.
inline void StartCall(void (*windup)()) {
  rt::messag::ResetForTests();
  int lun = 6, nstars = 3, mstaru = 0;
  MESSAG(lun, nstars, mstaru);
  rt::SetWindupRoutine(windup);
  num::ResetErrorStateForTests();
}

}  // namespace fuzz
