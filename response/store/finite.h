// Results that are numbers: a result of the response statistics that is
// not a finite number, or that no single-precision word holds, is never
// stored, printed or drawn. Its command says which result and why, and ends
// as a failed command (exit status 2); its other results stay.
//
// One outcome per command (the rule of `runtime/system/failures.h`): a
// command that stored or replaced any result ends, for callback dispatch,
// as an accepted command, so that it is journaled and its journal replays
// to what it stored; each of its refusals still counts as a failed command
// (exit status 2). A command that stored nothing ends as its refusals make
// it.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "runtime/system/failures.h"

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

// The number of results not kept so far.
int NotKeptCount();

// Notes that the command under way stored or replaced a result.
void Stored();

// The outcome of one command, from its start (construction) to its end:
// Final(1) is 0 once the command stored or replaced a result.
using Outcome = rt::CommandOutcome;

}  // namespace resp
