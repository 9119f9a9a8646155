// Fuzz target: the receiving side of process talk. The input is what a
// connected partner sends (headers, blocks and texts); it is received as
// events and a command into the data buffer. Nothing may crash, hang or
// allocate beyond the bounds of a received entry.
//
// Rate: about 1,400 inputs a second under ASan and UBSan (scripts/fuzz.sh, 60
// s with the start, four targets at a time on a busy 8-core machine).
//
// Build (from the repository root) and run:
//   clang++ -std=c++20 -g -O1 -w -fsanitize=fuzzer,address,undefined -I. \
//     $(find runtime ui -name '*.cpp' | grep -v -e /tests/ -e /tools/ -e /benchmarks/ -e ui/graphics/) \
//     ui/tools/prtalk_fuzz.cpp -o /tmp/prtalk_fuzz
//   mkdir -p /tmp/prtalk_corpus && /tmp/prtalk_fuzz -timeout=10 -rss_limit_mb=2048 \
//     -max_total_time=300 -detect_leaks=0 /tmp/prtalk_corpus
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "runtime/messages/messag.h"
#include "runtime/system/output.h"
#include "ui/databuf/databuf.h"
#include "ui/process/prtalk.h"
#include "ui/process/prtalk_testing.h"
#include "ui/tests/memory_transport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rt::SetOutputHook([](int, std::string_view) {});
  MSGICK(0);
  MSGCST();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using ui::process::test::MemoryTransport;
  static MemoryTransport::Shared net;
  ui::databuf::ResetForTests();
  ui::process::ResetForTests();
  net = MemoryTransport::Shared{};
  net.incoming.assign(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
  ui::process::SetTransportForTests(std::make_unique<MemoryTransport>(&net));
  PrTlkSelect("Parent");
  PrTlkSetInt("CALL-IDENT", 1);
  // Each receive takes at least one header or ends the input.
  while (!net.incoming.empty()) {
    const size_t before = net.incoming.size();
    if (char* cmd = PrTlkReceiveCommand("# ")) std::free(cmd);
    MSGCST();
    MSGCLR();
    if (net.incoming.size() == before) break;
  }
  MSGCLR();
  return 0;
}
