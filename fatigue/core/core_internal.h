// Helpers shared by the routines of the fatigue application core: texts of
// fixed length and messages (record access in records.h).
#pragma once

#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fatigue/core/records.h"

namespace sf {

// The database unit of the model database.
inline constexpr int kDbUnit = 9;
// Room of the member list of a joint (JNT.MEM).
inline constexpr int kMembersPerJoint = 80;

// TEXT cut or padded to N characters; right-adjusted in N.
std::string Pad(std::string_view text, int n);
std::string Right(std::string_view text, int n);
// Leading blanks removed.
std::string Left(std::string_view text);
// The integer right-adjusted in 8 characters: names made from numbers.
std::string NumberName(int value);
// Value in the "Pretty" real form with NDIG digits.
std::string Pretty(float value, int ndig);

// One message: the lines, delivered at severity SEV.
void Say(int sev, std::initializer_list<std::string_view> lines);

// The state kept by each module of the core, cleared for tests.
void ResetLookupsForTests();

}  // namespace sf
