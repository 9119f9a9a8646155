// Tables keyed by frequency (a response variable's values at one direction
// and Froude number, the points of a user wave spectrum): each frequency
// is held once within the setting "TOLERANCE FR" (the rules of
// environment/keyed_rows.h), and a direction and Froude number hold at
// most kMaxFrequencies frequencies, the record's limit.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "environment/keyed_rows.h"
#include "response/store/transfer_functions.h"

namespace resp::compute {

using env::JoinedRows;
using env::JoinTypedRows;
using env::KeyedRow;

// The rows of a user-specified variable within this of each other in
// direction and in Froude number are stored as one direction and Froude
// number.
inline constexpr float kUserRowTolerance = 0.01f;

// The setting "TOLERANCE FR".
float FrequencyTolerance();

// The lowest of the frequencies W that another of them lies within TOL of;
// none when each is there once.
std::optional<float> RepeatedFrequency(std::vector<float> w, float tol);

// "Row at 0.750 replaced", level 0, for each of the frequencies W.
void SayReplaced(const std::vector<float>& w);
// "Frequency 0.750 is given twice", the lines THEN, level 2.
void RefuseRepeated(float w, std::initializer_list<std::string_view> then);

// WHOSE ("Interface file", "Response variable UB") at HEADING (degrees, to
// the hundredth without a trailing 0 of the hundredths) and Froude number
// FROUDE when given: "Response variable UB, heading 180.0, Froude number
// 0.1000".
std::string HeadingText(std::string_view whose, float heading, std::optional<float> froude = std::nullopt);
// HEADING (degrees) as HeadingText writes it: "180.0".
std::string HeadingDegrees(float heading);
// COUNT frequencies told as more than a record holds: "202 frequencies, at
// most 201 can be stored".
std::string TooManyFrequencies(int count);
// The lines of a user table or a change whose rows at HEADING (and FROUDE)
// are more than a record holds: the heading, its count, then THEN; level 2.
void RefuseTooMany(std::string_view whose, float heading, std::optional<float> froude, int count,
                   std::string_view then);

// Declares the tables keyed by frequency (ui::KeyTable): a variable's
// values, a user spectrum's points, a user-specified variable's rows by
// direction (and Froude number) and frequency.
void KeyFrequencyTables();

// The values of transfer function NAME stored at direction DIR (degrees)
// and Froude number FRO, as rows; none, without a report, when it holds
// no such pair.
std::vector<KeyedRow> StoredRows(std::string_view name, float dir, float fro);

}  // namespace resp::compute
