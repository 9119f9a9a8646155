// What the result records of a check position and the component records
// share: the record key, the capacity check of a directory before a put and
// the reports of a failed creation and of a missing or damaged record.
#pragma once

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "fatigue/core/run_parameters.h"
#include "fatigue/engine/run.h"

namespace sf {

// Key words 1 to 3 of the result tables: run, checked object, its number.
inline std::array<int, 3> ResultKey(const RunParameters& p) {
  return {p.run_record, p.check_object_record, p.check_object_number};
}

// The record of KEY in the current directory's table CODE (-1 when none).
int FindRecord(std::string_view code, std::span<const int> key);

// Copies at most N stored values into TO (never beyond its size).
template <typename T>
void Into(const std::vector<T>& from, std::vector<T>& to, std::size_t n) {
  n = std::min({n, from.size(), to.size()});
  std::copy_n(from.begin(), n, to.begin());
}

// The capacity check of directory DIR before a put of a record of SIZE
// words. FIRST marks a baseline not yet derived in this program run;
// BASELINE is the used space after the previous put. TABLE names the table
// in the report, REDUCE ends its fifth line, SCATTER adds the scatter
// points to the last.
struct Capacity {
  int dir;
  int size;
  bool& first;
  int& baseline;
  std::string_view table;
  std::string_view reduce;
  bool scatter;
};
// False after the capacity report when the directory has no room for the
// growth since the previous put of RUN; always true for an element within
// the secured-element count.
bool Room(const Run& run, const Capacity& c);

// "<ROUTINE>: DS database error in creating new record on directory DIR".
void CreationFailed(std::string_view routine, int dir);

// The missing-record report of directory DIR for the object of RUN: for
// the display (DISPLAY) or for a print or output, with RUN_NAME.
void MissingRecord(const Run& run, int dir, bool display, std::string_view run_name);

// False, with a message and STATUS -2, when a record of directory DIR holds
// N positions that are more than the work arrays of RUN have (a damaged
// record).
bool PositionsFit(const Run& run, int dir, int n, int& status);

// Program-start state of the component records' first-use flags.
void ResetComponentRecords();

}  // namespace sf
