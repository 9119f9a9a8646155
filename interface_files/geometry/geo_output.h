// Trace and error output of the finite element geometry routines: the
// lines of a record format written on a numbered unit.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace geo {

// One value of a formatted record: an integer or a real.
struct Item {
  Item(int v) : is_int(true), i(v), d(0) {}      // NOLINT
  Item(double v) : is_int(false), i(0), d(v) {}  // NOLINT
  bool is_int;
  int i;
  double d;
};

// The lines that a record format of the run-time formatter produces for
// ITEMS (outer parentheses optional); none when the format is refused.
std::vector<std::string> FormatLines(std::string_view format, const std::vector<Item>& items);

// Writes the lines of FormatLines on UNIT (through rt::UnitLine).
void WriteFormatted(int unit, std::string_view format, const std::vector<Item>& items = {});

}  // namespace geo
