// Fuzz target of the readers of our own plot files: mutated files through
// the CGM reader in its three encodings, the HP-GL reader and the neutral
// plot file reader. Byte 0 picks the reader, the rest is the file. A
// reader must answer true or false with a reason; any crash, hang,
// sanitizer report or unbounded allocation is a finding.
//
// Rate: about 6,400 inputs a second under ASan and UBSan (scripts/fuzz.sh, 60
// s with the start, four targets at a time on a busy 8-core machine).
//
// Build (from the repository root):
//   clang++ -std=c++20 -g -O1 -w -fsanitize=fuzzer,address,undefined -I. \
//     graphics/drivers/plot_readers.cpp graphics/drivers/cgm_writer.cpp \
//     graphics/drivers/driver_util.cpp graphics/drivers/system_interface.cpp \
//     $(find runtime graphics/kernel -name '*.cpp' \
//         -not -path '*/tests/*' -not -path '*/benchmarks/*' -not -path '*/tools/*') \
//     graphics/drivers/tools/readers_fuzz.cpp -o /tmp/readers_fuzz
// Run (seeds: files the driver tests write, for example):
//   mkdir -p /tmp/readers_corpus && cd /tmp && ASAN_OPTIONS=detect_leaks=0 \
//     ./readers_fuzz -max_total_time=600 -timeout=10 -rss_limit_mb=2048 \
//     -malloc_limit_mb=512 /tmp/readers_corpus
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/drivers/plot_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string why;
  switch (data[0] % 5) {
    case 0:
    case 1:
    case 2: {
      std::vector<dv::read::CgmElement> e;
      if (dv::read::ReadCgm(bytes, 2 + data[0] % 5, e, &why)) dv::read::Dump(e);
      break;
    }
    case 3: {
      std::vector<dv::read::Polyline> l;
      if (dv::read::ReadHpgl(bytes, l, &why)) dv::read::Dump(l);
      break;
    }
    default: {
      std::vector<dv::read::NeutralGroup> g;
      if (dv::read::ReadNeutral(bytes, g, &why)) dv::read::Dump(g);
      break;
    }
  }
  return 0;
}
