// The bytes of a fuzz target's input, read one at a time, and the values
// they choose. A target derives its own reader from it when it needs other
// values: `struct Input : vtest::FuzzInput { ... }` keeps `Input in{data,
// size}`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vtest {

struct FuzzInput {
  const std::uint8_t* p;
  std::size_t n;

  bool empty() const { return n == 0; }
  // The next byte; 0 once the input is used up.
  std::uint8_t byte() {
    if (!n) return 0;
    --n;
    return *p++;
  }
  // A value of one byte: below 200 the byte less 40 (-40 to 159), else one
  // of SPECIAL, in turn.
  template <class T, std::size_t N>
  T pick(const T (&special)[N]) {
    const std::uint8_t k = byte();
    if (k < 200) return static_cast<T>(static_cast<int>(k) - 40);
    return special[(k - 200) % N];
  }
  // The next four bytes as a 32-bit integer, the first the highest.
  std::int32_t int32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | byte();
    return static_cast<std::int32_t>(v);
  }
  // The next four bytes as the bits of a float: any value, NaN and the
  // infinities included.
  float bits() {
    const std::uint32_t b = static_cast<std::uint32_t>(int32());
    float f;
    static_assert(sizeof f == sizeof b);
    std::memcpy(&f, &b, sizeof f);
    return f;
  }
};

}  // namespace vtest
