#include "interface_files/geometry/geo_output.h"

#include <string>
#include <utility>

#include "runtime/system/units.h"
#include "runtime/text/format.h"

namespace geo {
namespace {

UnitWriter& Writer() {
  static UnitWriter w;
  return w;
}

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

std::string One(const std::string& fmt, const rt::FmtValue& v) {
  std::vector<std::string> records;
  rt::Format f(fmt);
  if (!f.ok() || f.Write(std::span<const rt::FmtValue>(&v, 1), records) != rt::kFmtOk || records.empty()) return {};
  return records[0];
}

}  // namespace

UnitWriter SetUnitWriter(UnitWriter w) { return std::exchange(Writer(), std::move(w)); }

void UnitLine(int unit, std::string_view line) {
  if (Writer()) {
    Writer()(unit, line);
    return;
  }
  rt::WriteLine(unit, line);
}

std::vector<std::string> FormatLines(std::string_view format, const std::vector<Item>& items) {
  std::vector<std::string> records;
  const std::vector<rt::FmtValue> values = Values(items);
  rt::Format f(format);
  if (!f.ok() || f.Write(values, records) != rt::kFmtOk) return {};
  return records;
}

void WriteFormatted(int unit, std::string_view format, const std::vector<Item>& items) {
  for (const std::string& line : FormatLines(format, items)) UnitLine(unit, line);
}

std::string EditI(int v, int w) { return One("(I" + std::to_string(w) + ")", v); }

std::string EditE(double v, int w, int d, int k) {
  return One("(" + std::to_string(k) + "PE" + std::to_string(w) + "." + std::to_string(d) + ")", v);
}

}  // namespace geo
