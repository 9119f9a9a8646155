// Tables keyed by frequency (a response variable's values at one direction
// and Froude number, the points of a user wave spectrum): each frequency
// is held once within the setting "TOLERANCE FR". A row typed at the
// frequency of a stored row replaces it; typed rows that repeat a
// frequency are refused.
#pragma once

#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

namespace resp::compute {

// A row of a table keyed by frequency: the frequency W and its values A
// and B (B 0 for a table of one value).
struct KeyedRow {
  float w = 0.0f, a = 0.0f, b = 0.0f;
  bool operator==(const KeyedRow&) const = default;
};

// The setting "TOLERANCE FR".
float FrequencyTolerance();

// The lowest of the frequencies W that another of them lies within TOL of;
// none when each is there once.
std::optional<float> RepeatedFrequency(std::vector<float> w, float tol);

// The table a change leaves: GIVEN, the rows the command ends with, over
// STORED, the rows it began from. A given row equal to a stored one (each
// stored row counted once) is that stored row; any other was typed. Typed
// rows within TOL of each other leave REPEATED at the lowest such
// frequency (ROWS then empty). Otherwise ROWS are the given rows in their
// order without the stored rows that a typed row lies within TOL of;
// REPLACED holds, for each typed row that took the place of stored ones,
// the frequency of the first of them.
struct JoinedRows {
  std::vector<KeyedRow> rows;
  std::vector<float> replaced;
  std::optional<float> repeated;
};
JoinedRows JoinTypedRows(const std::vector<KeyedRow>& stored, const std::vector<KeyedRow>& given, float tol);

// "Row at 0.750 replaced", level 0, for each of the frequencies W.
void SayReplaced(const std::vector<float>& w);
// "Frequency 0.750 is given twice", the lines THEN, level 2.
void RefuseRepeated(float w, std::initializer_list<std::string_view> then);

// The values of transfer function NAME stored at direction DIR (degrees)
// and Froude number FRO, as rows; none, without a report, when it holds
// no such pair.
std::vector<KeyedRow> StoredRows(std::string_view name, float dir, float fro);

}  // namespace resp::compute
