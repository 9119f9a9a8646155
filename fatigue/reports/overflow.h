// How an overflowed usage factor prints. A damage or usage factor beyond
// the single-precision reals is held at kDamageOverflow
// (fatigue/engine/spectral.h), and so is every sum and share of it. Such a
// value, and every value derived from it (the fatigue life of a usage
// factor, a sea state's life, a share of a damage), prints in the result
// prints and the dump as the mark of its column, never as a number.
#pragma once

#include <string>

namespace sf {

// Whether VALUE (a usage factor, a damage or a sum of them) is held at
// overflow.
bool Overflowed(float value);

// The mark of such a value in a column of WIDTH characters: a "*" in each.
std::string OverflowMark(int width);

}  // namespace sf
