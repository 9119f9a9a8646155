// Tables keyed by their first column (a response variable's values and a
// user wave spectrum's points by frequency, a spreading function's weights
// by angle): each key is held once within a tolerance. A row typed at the
// key of a stored row replaces it; typed rows that repeat a key are
// refused.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace env {

// A row of a keyed table: the key W and its values A and B (B 0 for a
// table of one value).
struct KeyedRow {
  float w = 0.0f, a = 0.0f, b = 0.0f;
  bool operator==(const KeyedRow&) const = default;
};

// The lowest of the keys W that another of them lies within TOL of; none
// when each is there once.
std::optional<float> RepeatedKey(std::vector<float> w, float tol);

// The table a change leaves: GIVEN, the rows the command ends with, over
// STORED, the rows it began from. A given row equal to a stored one (each
// stored row counted once) is that stored row; any other was typed. Typed
// rows within TOL of each other leave REPEATED at the lowest such key
// (ROWS then empty). Otherwise ROWS are the given rows in their order
// without the stored rows that a typed row lies within TOL of; REPLACED
// holds, for each typed row that took the place of stored ones, the key of
// the first of them.
struct JoinedRows {
  std::vector<KeyedRow> rows;
  std::vector<float> replaced;
  std::optional<float> repeated;
};
JoinedRows JoinTypedRows(const std::vector<KeyedRow>& stored, const std::vector<KeyedRow>& given, float tol);

// KEY with DECIMALS decimals ("0.750").
std::string KeyText(float key, int decimals);
// "Row at 0.750 replaced", level 0, for each of the KEYS.
void SayReplaced(const std::vector<float>& keys, int decimals);
// "WHAT 0.750 is given twice" ("Frequency", "Direction"), the lines THEN,
// level 2.
void RefuseRepeated(std::string_view what, float key, int decimals, std::initializer_list<std::string_view> then);

}  // namespace env
