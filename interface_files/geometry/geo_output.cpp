/*
 * Turns a format and a list of integers and reals into text lines and sends them to a numbered
 * unit, keeping each value's type on the way to the formatter.
 */
#include "interface_files/geometry/geo_output.h"

#include <string>

#include "runtime/system/units.h"
#include "runtime/text/format.h"

namespace geo {
namespace {

std::vector<rt::FmtValue> Values(const std::vector<Item>& items) {
  std::vector<rt::FmtValue> v;
  v.reserve(items.size());
  for (const Item& it : items) {
    if (it.is_int) {
      v.emplace_back(it.i);
    } else {
      v.emplace_back(it.d);
    }
  }
  return v;
}

}  // namespace

std::vector<std::string> FormatLines(std::string_view format, const std::vector<Item>& items) {
  std::vector<std::string> records;
  const std::vector<rt::FmtValue> values = Values(items);
  rt::Format f(format);
  // A failed write also returns an empty list, so lines already produced are dropped and
  // WriteFormatted prints nothing.
  if (!f.ok() || f.Write(values, records) != rt::kFmtOk) return {};
  return records;
}

void WriteFormatted(int unit, std::string_view format, const std::vector<Item>& items) {
  for (const std::string& line : FormatLines(format, items)) rt::UnitLine(unit, line);
}

}  // namespace geo
