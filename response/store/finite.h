// Results that are numbers: a result of the response statistics that is
// not a finite number, or that no single-precision word holds, is never
// stored, printed or drawn. Its command says which result and why, and ends
// as a failed command (exit status 2); its other results stay.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace resp {

// Whether a single-precision word holds X as a finite number.
bool Fits(double x);
// Whether every value of V does.
bool AllFit(std::span<const float> v);
// |RE + i IM|: sqrt(RE^2 + IM^2) in single precision where the squares fit,
// else formed without them; infinite only where the modulus itself is
// beyond single precision.
float Modulus(float re, float im);
// Reports a result that is not kept: LINES (the result, whose it is and
// why) and what becomes of it, at level 2, and counts the command as
// failed.
void NotKept(const std::vector<std::string>& lines);
// "at direction D" (D in degrees, one decimal).
std::string AtDirection(float degrees);

}  // namespace resp
