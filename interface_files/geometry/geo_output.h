// Line output of the finite element geometry routines: lines written on a
// numbered unit, and the record formats of their trace and error output.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace geo {

// Destination of the lines written on a unit. The default writes them as
// records on the unit (unit 6: standard output until the run opens the
// message log).
using UnitWriter = std::function<void(int unit, std::string_view line)>;
// Replaces the destination; an empty writer restores the default. Returns
// the old one.
UnitWriter SetUnitWriter(UnitWriter w);

// Writes one line on UNIT.
void UnitLine(int unit, std::string_view line);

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

// Writes the lines of FormatLines on UNIT.
void WriteFormatted(int unit, std::string_view format, const std::vector<Item>& items = {});

// Edit descriptors on their own.
std::string EditI(int v, int w);
// Ew.d with scale factor K (0: 0.ddd form, 1: d.ddd form).
std::string EditE(double v, int w, int d, int k);

}  // namespace geo
