// Fuzz target of the plot-file drivers: random packet sequences to every
// driver (order words, counts, data and controls from the input), with the
// HP-GL plotters also reading their answers from the input on the
// terminal, and the files written read back by the readers of our own.
//
// Byte 0 picks the driver (and for CGM the encoding), bytes 1-10 are the
// integer options 2-10 of the open, the rest is a stream of packets: a
// selector byte (orders, controls, releases and re-opens), then the words.
// The output goes to a scratch file that the matching reader then parses.
// Any crash, hang, sanitizer report or unbounded allocation is a finding.
//
// Rate: about 400 inputs a second under ASan and UBSan (scripts/fuzz.sh, 60 s
// with the start, four targets at a time on a busy 8-core machine).
//
// Build (from the repository root):
//   clang++ -std=c++20 -g -O1 -w -fsanitize=fuzzer,address,undefined -I. \
//     $(find runtime graphics/kernel database graphics/drivers -name '*.cpp' \
//         -not -path '*/tests/*' -not -path '*/benchmarks/*' -not -path '*/tools/*') \
//     graphics/drivers/tools/drivers_fuzz.cpp -o /tmp/drivers_fuzz
// Run:
//   mkdir -p /tmp/drivers_corpus && cd /tmp && ASAN_OPTIONS=detect_leaks=0 \
//     ./drivers_fuzz -max_total_time=600 -timeout=10 -rss_limit_mb=2048 \
//     -malloc_limit_mb=512 -close_fd_mask=3 /tmp/drivers_corpus
#include <unistd.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/drivers/drivers.h"
#include "graphics/drivers/plot_readers.h"
#include "graphics/drivers/system_interface.h"
#include "graphics/kernel/driver_protocol.h"
#include "graphics/kernel/kernel_testing.h"
#include "runtime/system/unit_files.h"
#include "runtime/system/units.h"
#include "testing/fuzz_scratch.h"

namespace {

struct Input {
  const std::uint8_t* p;
  size_t n;
  size_t at = 0;
  bool more() const { return at < n; }
  int Byte() { return at < n ? p[at++] : 0; }
  std::int32_t Word() {
    std::int32_t w = 0;
    for (int i = 0; i < 4; ++i) w = w << 8 | Byte();
    return w;
  }
};

Input* g_in = nullptr;
long Answers(int, void* p, size_t n) {
  // The plotter answers with bytes of the input (at most a short line).
  size_t m = std::min<size_t>(n, static_cast<size_t>(g_in ? g_in->Byte() % 16 : 0));
  for (size_t i = 0; i < m; ++i) static_cast<char*>(p)[i] = static_cast<char>(g_in->Byte());
  return static_cast<long>(m);
}
long Discard(int, const void*, size_t n) { return static_cast<long>(n); }
void NoSleep(int) {}

struct Driver {
  gk::DriverEntry entry;
  int type;
  int encoding;  // CGM encoding, else 0
  int reader;    // 0 none, 1 CGM, 2 HP-GL, 3 neutral
  bool record;   // writes to a record unit
};
const Driver kDrivers[] = {
    {DRVEPSF, 90, 0, 0, false},  {DRVCGMF, 35, 2, 1, false},  {DRVCGMF, 35, 3, 1, false}, {DRVCGMF, 35, 4, 1, true},
    {DRVHGL2, 93, 0, 2, false},  {DRVHGL04, 4, 0, 2, false},  {DRVHGL09, 9, 0, 2, false}, {DRVHGL18, 18, 0, 2, false},
    {DRVHGL80, 80, 0, 2, false}, {DRVHGL83, 83, 0, 2, false}, {DRVNEUT, 13, 0, 3, true},  {DRVCMDF, 8, 0, 0, false},
    {DRVCAPT, 0, 0, 0, false},
};

const std::string& Scratch() {
  static const std::string path = vtest::FuzzScratch() + "drivers_fuzz_" + std::to_string(::getpid()) + ".out";
  return path;
}

void Open(const Driver& d, int handle, Input& in, bool interactive) {
  gk::ControlPacket& c = gk::Control();
  c = gk::ControlPacket{};
  c.w[0] = 64 + 16 * 256;
  c.w[1] = in.Byte() % 100;
  c.w[3] = d.type * 256 + in.Byte() % 14;
  c.w[7] = handle;
  for (int k = 2; k <= 10; ++k) c.w[6 + k] = static_cast<std::int8_t>(in.Byte());
  if (d.encoding != 0) c.w[9] = d.encoding;
  if (d.reader == 2) c.w[9] = interactive ? 0 : 1;
  d.entry(gk::kCallOpen);
  d.entry(gk::kCallControl);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  static bool once = [] {
    gk::SetFatalStop([](int) { throw 0; });
    return true;
  }();
  (void)once;
  Input in{data, size};
  g_in = &in;
  gk::ResetForTests();
  dv::ResetForTests();
  dv::BindDrivers();
  gk::SetFatalStop([](int) { throw 0; });
  dv::sys::SetSleepHook(NoSleep);
  dv::sys::SetReadHook(Answers);
  const Driver& d = kDrivers[in.Byte() % std::size(kDrivers)];
  const bool interactive = d.reader == 2 && in.Byte() % 4 == 0;
  int handle = 1;
  if (interactive) {
    dv::sys::SetWriteHook(Discard);
  } else if (d.record) {
    rt::UnitOpen spec;
    spec.file = Scratch();
    spec.form = d.type == 13 ? rt::UnitForm::kUnformatted : rt::UnitForm::kFormatted;
    rt::OpenUnit(31, spec);
    handle = 31;
  } else {
    std::vector<std::int32_t> name(Scratch().begin(), Scratch().end());
    handle = VXSOPN(name.data(), static_cast<int>(name.size()));
  }
  std::vector<std::int32_t> store(2048, 0);
  const int store_handle = gk::RegisterStore(store.data(), static_cast<int>(store.size()));
  try {
    Open(d, handle, in, interactive);
    for (int steps = 0; in.more() && steps < 20000; ++steps) {
      const int sel = in.Byte();
      if (sel < 200) {
        gk::OrderPacket& o = gk::Order();
        o.w[gk::kOrderStatus] = 0;
        const int n = 1 + in.Byte() % 126;
        o.w[gk::kOrderCount] = n;
        const int op = sel % 16;
        o.w[gk::kOrderWord] = op + 16 * (in.Byte() % 16) + 256 * (in.Byte() - 20);
        for (int i = 1; i < n; ++i) {
          // Reals for positions and boxes, small integers otherwise.
          const int kind = in.Byte() % 3;
          o.w[gk::kOrderWord + i] = kind == 0   ? static_cast<std::int32_t>(in.Byte() - 64)
                                    : kind == 1 ? static_cast<std::int32_t>(std::bit_cast<std::int32_t>(
                                                      static_cast<float>(static_cast<std::int8_t>(in.Byte())) / 32.0f))
                                                : in.Word();
        }
        d.entry(gk::kCallOrder);
      } else if (sel < 250) {
        gk::ControlPacket& c = gk::Control();
        c.w[0] = 256 * in.Byte() + 64 + in.Byte() % 11;
        for (int i = 1; i <= 6; ++i) c.w[i] = in.Byte() % 2 ? in.Byte() : in.Word();
        if (d.type == 0 && c.w[0] % 64 == 2) c.w[5] = store_handle;
        if (c.w[0] % 64 == 0) c.w[7] = handle;
        d.entry(gk::kCallControl);
      } else if (sel < 254) {
        d.entry(gk::kCallRelease);
      } else {
        Open(d, handle, in, interactive);
      }
    }
    gk::OrderPacket& o = gk::Order();
    o.w[gk::kOrderCount] = 1;
    o.w[gk::kOrderWord] = 8 + 64 + 256 * 255;
    d.entry(gk::kCallOrder);
    d.entry(gk::kCallRelease);
  } catch (int) {
  }
  g_in = nullptr;
  if (d.record) {
    rt::CloseUnit(31);
  } else if (handle >= dv::sys::kFirstFileHandle) {
    VXSCLS(handle);
  }
  dv::sys::ResetForTests();
  gk::ForgetStore(store_handle);
  // What was written reads back, or is refused with a reason.
  std::ifstream f(Scratch(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::string why;
  if (d.reader == 1) {
    std::vector<dv::read::CgmElement> e;
    dv::read::ReadCgm(bytes, d.encoding, e, &why);
  } else if (d.reader == 2) {
    std::vector<dv::read::Polyline> l;
    dv::read::ReadHpgl(bytes, l, &why);
  } else if (d.reader == 3) {
    std::vector<dv::read::NeutralGroup> g;
    dv::read::ReadNeutral(bytes, g, &why);
  }
  std::remove(Scratch().c_str());
  return 0;
}
