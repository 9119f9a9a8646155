// Fuzz target of the unit layer: the input after its first byte is written
// to a file that is then read as an unformatted sequential file (records
// framed by 4-byte counts, with backspaces chosen by the first byte), as a
// formatted file line by line, and as a direct-access file.
//
// Rate: about 110 inputs a second under ASan and UBSan (scripts/fuzz.sh, 60 s
// with the start, four targets at a time on a busy 8-core machine).
//
// Build and run (from the repository root, clang with libFuzzer):
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. \
//     runtime/text/*.cpp runtime/system/*.cpp runtime/messages/*.cpp \
//     runtime/registry/*.cpp runtime/tools/units_fuzz.cpp -o /tmp/units_fuzz
//   /tmp/units_fuzz -max_total_time=180 -timeout=10 -rss_limit_mb=2048 \
//     -malloc_limit_mb=512 /tmp/units_corpus
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/system/units.h"
#include "testing/fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const std::string file = vtest::FuzzScratch() + "units_fuzz_" + std::to_string(getpid()) + ".dat";
  constexpr int kUnit = 41;
  const unsigned ops = data[0];
  std::FILE* fp = std::fopen(file.c_str(), "wb");
  if (!fp) return 0;
  std::fwrite(data + 1, 1, size - 1, fp);
  std::fclose(fp);

  rt::UnitOpen spec;
  spec.file = file;
  spec.status = rt::UnitStatus::kOld;
  spec.read_only = true;
  spec.form = rt::UnitForm::kUnformatted;
  if (rt::OpenUnit(kUnit, spec) == 0) {
    std::vector<std::byte> rec;
    for (unsigned i = 0, bits = ops; i < 64; ++i, bits = (bits >> 1) | ((bits & 1) << 7)) {
      int st = rt::ReadRecord(kUnit, rec);
      if (bits & 1) (void)rt::BackspaceUnit(kUnit);
      if (st != 0 && !(bits & 2)) break;
    }
    rt::CloseUnit(kUnit);
  }

  spec.form = rt::UnitForm::kFormatted;
  if (rt::OpenUnit(kUnit, spec) == 0) {
    std::string line;
    for (int i = 0; i < 64 && rt::ReadLine(kUnit, line) == 0; ++i) {
      if (ops & 4) (void)rt::BackspaceUnit(kUnit);
      if (ops & 8) (void)rt::ReadLine(kUnit, line);
    }
    rt::CloseUnit(kUnit);
  }

  spec.form = rt::UnitForm::kUnformatted;
  spec.access = rt::UnitAccess::kDirect;
  spec.recl = 1 + ops % 16;
  if (rt::OpenUnit(kUnit, spec) == 0) {
    std::vector<std::byte> buf(static_cast<size_t>(spec.recl) * 4 + (ops & 16 ? 4 : 0));
    for (std::int64_t r = 0; r < 8; ++r) (void)rt::ReadDirect(kUnit, r, buf);
    rt::CloseUnit(kUnit);
  }
  return 0;
}
