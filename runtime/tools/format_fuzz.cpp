// Fuzz target of the record formatter: the input is a format text, a newline
// and the record texts (one a line). The format writes a fixed list of values
// of every kind, reads the records into targets of kinds chosen by the first
// byte, writes the values read back with the same format and as a
// list-directed record.
//
// Rate: about 3,800 inputs a second under ASan and UBSan (scripts/fuzz.sh, 60
// s with the start, four targets at a time on a busy 8-core machine).
//
// Build and run (from the repository root, clang with libFuzzer):
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. \
//     runtime/text/*.cpp runtime/tools/format_fuzz.cpp -o /tmp/format_fuzz
//   /tmp/format_fuzz -max_total_time=180 -timeout=10 -rss_limit_mb=2048 \
//     -malloc_limit_mb=512 /tmp/format_corpus
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/text/format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const unsigned kinds = data[0];
  std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);
  size_t nl = in.find('\n');
  std::string_view fmt_text = in.substr(0, nl);
  std::vector<std::string_view> records;
  if (nl != std::string_view::npos) {
    std::string_view rest = in.substr(nl + 1);
    for (;;) {
      size_t e = rest.find('\n');
      records.push_back(rest.substr(0, e));
      if (e == std::string_view::npos) break;
      rest = rest.substr(e + 1);
    }
  }

  rt::Format f(fmt_text);
  if (!f.ok()) return 0;

  // Writing a value of each kind, in an order set by the first byte.
  static const rt::FmtValue table[] = {42, -7, 3.5f, -1.25e-300, "text", true, 1e300, -0.0f, 2147483647, 0.5};
  constexpr size_t kTable = sizeof table / sizeof table[0];
  std::vector<rt::FmtValue> values;
  for (size_t i = 0; i < 1 + kinds % 8; ++i) values.push_back(table[(kinds / 8 + i) % kTable]);
  std::vector<std::string> out;
  (void)f.Write(values, out);

  // Reading targets of kinds chosen by the first byte.
  int iv[4] = {};
  float fv[4] = {};
  double dv[4] = {};
  bool lv[4] = {};
  std::string sv[4];
  char cv[4][9] = {};
  std::vector<rt::FmtRef> targets;
  for (unsigned i = 0, k = kinds; i < 8; ++i, k = k * 5 + 3) {
    switch (k % 6) {
      case 0: targets.emplace_back(iv[i % 4]); break;
      case 1: targets.emplace_back(fv[i % 4]); break;
      case 2: targets.emplace_back(dv[i % 4]); break;
      case 3: targets.emplace_back(lv[i % 4]); break;
      case 4: targets.emplace_back(sv[i % 4]); break;
      default: targets.emplace_back(cv[i % 4]); break;
    }
  }
  size_t n = 1 + (kinds >> 5);
  int st = f.Read(records, std::span<const rt::FmtRef>(targets.data(), n));
  if (st != rt::kFmtOk) return 0;

  // The values read, written back.
  std::vector<rt::FmtValue> back;
  for (size_t i = 0; i < n; ++i) {
    const rt::FmtRef& t = targets[i];
    switch (t.kind()) {
      case rt::FmtRef::Kind::kInt: back.emplace_back(*static_cast<int*>(t.target())); break;
      case rt::FmtRef::Kind::kFloat: back.emplace_back(*static_cast<float*>(t.target())); break;
      case rt::FmtRef::Kind::kDouble: back.emplace_back(*static_cast<double*>(t.target())); break;
      case rt::FmtRef::Kind::kLogical: back.emplace_back(*static_cast<bool*>(t.target())); break;
      case rt::FmtRef::Kind::kString: back.emplace_back(*static_cast<std::string*>(t.target())); break;
      case rt::FmtRef::Kind::kFText: back.emplace_back(std::string_view(static_cast<char*>(t.target()), 8)); break;
    }
  }
  out.clear();
  (void)f.Write(back, out);
  (void)rt::ListRecord(back);
  return 0;
}
