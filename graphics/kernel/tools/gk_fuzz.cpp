// Fuzz target of the graphics kernel: random call sequences of the public
// routines (arguments out of range, non-finite coordinates, random texts
// with escapes, buffers lent and taken back, pictures stored and deleted),
// a driver whose answers come from the input, and the reader of the user's
// error-message file.
//
// Byte 0: bit 0 full error texts, bit 1 a user error-message file whose
// text follows (two length bytes, at most 4000 bytes). The rest drives the
// calls. Fatal kernel errors stop through a hook that throws; the call
// sequence goes on with the kernel started again. Any crash, hang,
// sanitizer report or unbounded allocation is a finding.
//
// Rate: about 1,100 inputs a second under ASan and UBSan (scripts/fuzz.sh, 60
// s with the start, four targets at a time on a busy 8-core machine).
//
// Build (from the repository root):
//   clang++ -std=c++20 -g -O1 -w -fsanitize=fuzzer,address,undefined -I. \
//     $(find runtime graphics/kernel -name '*.cpp' \
//         -not -path '*/tests/*' -not -path '*/benchmarks/*' -not -path '*/tools/*') \
//     graphics/kernel/tools/gk_fuzz.cpp -o /tmp/gk_fuzz
// Run:
//   mkdir -p /tmp/gk_corpus && cd /tmp && ASAN_OPTIONS=detect_leaks=0 \
//     ./gk_fuzz -max_total_time=600 -timeout=10 -rss_limit_mb=2048 \
//     -malloc_limit_mb=512 -close_fd_mask=1 /tmp/gk_corpus
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/kernel/driver_protocol.h"
#include "graphics/kernel/kernel.h"
#include "graphics/kernel/kernel_testing.h"
#include "testing/fuzz_scratch.h"

namespace {

struct Fatal {};

class Input {
 public:
  Input(const std::uint8_t* d, size_t n) : d_(d), n_(n) {}
  bool more() const { return p_ < n_; }
  int Byte() { return p_ < n_ ? d_[p_++] : 0; }
  // Mostly small values, sometimes any 16-bit value.
  int Int() {
    const int b = Byte();
    if (b < 192) return b - 32;
    return static_cast<std::int16_t>(Byte() << 8 | Byte());
  }
  // Mostly moderate values, sometimes any bit pattern (NaN, infinities).
  float Real() {
    const int b = Byte();
    if (b < 224) return static_cast<float>(b) / 16 - 3;
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits = bits << 8 | static_cast<std::uint32_t>(Byte());
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  std::string Text() {
    const int n = Byte() % 100;
    std::string s;
    for (int i = 0; i < n; ++i) {
      const int b = Byte();
      s += static_cast<char>(b < 64 ? "ABCab *.NCLUSP"[b % 14] : b);
    }
    return s;
  }

 private:
  const std::uint8_t* d_;
  size_t n_;
  size_t p_ = 0;
};

// The driver's answers, set from the input.
struct Answers {
  int cls = 0, caps = 0, caps2 = 0, status = 0, order_status = 0, fired = 1;
  float pixel = 0.001f, measured = 0.1f;
  int hits[10] = {};
};
Answers answers;

void Driver(int kind) {
  gk::OrderPacket& o = gk::Order();
  gk::ControlPacket& c = gk::Control();
  if (kind == gk::kCallOrder) {
    if (o.w[gk::kOrderWord] != 0) o.w[gk::kOrderStatus] = answers.order_status;
    return;
  }
  if (kind != gk::kCallControl) return;
  switch (c.w[0] % 256) {
    case gk::kCtlOpen:
      c.w[4] = answers.cls;
      c.w[5] = answers.caps2;
      c.w[6] = answers.caps;
      break;
    case gk::kCtlStatus: c.w[1] = answers.status; break;
    case gk::kCtlDeviceData:
      for (int i = 0; i < 40; ++i) o.set_real(gk::kRealArea + i, answers.pixel);
      break;
    case gk::kCtlTextExtent: c.set_real(2, answers.measured); break;
    case gk::kCtlLocator: c.w[3] = answers.fired; break;
    case gk::kCtlGetInput:
      for (int i = 0; i < 10; ++i) o.w[gk::kIntArea + i] = answers.hits[i];
      break;
    default: break;
  }
}

int Opener(const std::int32_t*, int) { return 3; }

void Start() {
  gk::ResetForTests();
  gk::SetFatalStop([](int) { throw Fatal{}; });
  gk::BindDriver(gk::TablePosition(2), Driver);
  gk::SetDriverPresent(72, true);
  gk::SetFileOpener(Opener);
}

constexpr int kDevices[] = {2, 1, 72, 3, 235, 13};

void Call(Input& in, std::array<std::vector<int>, 3>& buffers) {
  const int op = in.Byte() % 48;
  float f[16];
  int n = 0, hits[10];
  float x = 0, y = 0, z = 0;
  switch (op) {
    case 0: NITDEV(in.Byte() < 200 ? kDevices[in.Byte() % 6] : in.Int()); break;
    case 1: RLSDEV(kDevices[in.Byte() % 6]); break;
    case 2: SELDEV(kDevices[in.Byte() % 6]); break;
    case 3: CLRDEV(kDevices[in.Byte() % 6], in.Byte()); break;
    case 4: BGNPIC(in.Int() & 0xFF); break;
    case 5: ENDPIC(); break;
    case 6: LINE3(in.Real(), in.Real(), in.Real(), in.Byte() % 8); break;
    case 7: LINER(in.Real(), in.Real(), in.Byte() % 8); break;
    case 8:
    case 9: {
      const int count = 3 + in.Byte() % 40;
      std::vector<float> px(static_cast<size_t>(count)), py(px.size()), pz(px.size());
      for (int i = 0; i < count; ++i) px[i] = in.Real(), py[i] = in.Real(), pz[i] = in.Real();
      const int kind = 1 + in.Byte() % 20;
      if (op == 8) {
        POLY(px.data(), py.data(), count, kind);
      } else {
        POLY3(px.data(), py.data(), pz.data(), count, kind);
      }
      break;
    }
    case 10: MARKER(in.Byte()); break;
    case 11: CHARC(in.Text()); break;
    case 12: DATCXC(in.Text(), x, n); break;
    case 13:
    case 14:
    case 15:
      for (int i = 0; i < 6; ++i) f[i] = in.Real() + (i % 2) * 2;
      if (op == 13) WINDW(f);
      if (op == 14) WINDW3(f);
      if (op == 15) {
        for (int i = 0; i < 4; ++i) f[i] = std::fabs(f[i]) / 8;
        VPORT(f);
      }
      break;
    case 16: CLICTL(in.Byte() % 2); break;
    case 17:
      for (float& v : f) v = in.Real();
      TRAN(f);
      break;
    case 18: IDEN(); break;
    case 19: XLAT3(in.Real(), in.Real(), in.Real()); break;
    case 20: ROTAD(in.Real() * 30, 1 + in.Byte() % 3); break;
    case 21: SCAL(in.Real(), in.Byte() % 4); break;
    case 22: PERS(in.Real(), in.Real(), in.Real() + 4); break;
    case 23: AXON(in.Real(), in.Real(), in.Real()); break;
    case 24: BGNTRN(); break;
    case 25: ENDTRN(); break;
    case 26: MODTRN(in.Byte() % 2); break;
    case 27: CSIZES(in.Real() / 8, in.Real() / 8); break;
    case 28: CROTAD(in.Real() * 30); break;
    case 29: CJUST(in.Real() / 4, in.Real() / 4); break;
    case 30: CFONT(in.Byte() % 10); break;
    case 31: CESCAP(in.Byte() < 128 ? '*' : '@'); break;
    case 32: MSIZE(in.Real()); break;
    case 33: SOFCHA(in.Byte() % 2); break;
    case 34: COTIND(in.Byte()); break;
    case 35:
      for (int i = 0; i < 9; ++i) f[i] = in.Real() / 2;
      if (in.Byte() % 2) {
        COTRGB(in.Byte(), f, f + 3, f + 6, 1 + in.Byte() % 3);
      } else {
        COTHLS(in.Byte(), f, f + 3, f + 6, 1 + in.Byte() % 3);
      }
      break;
    case 36: {
      std::vector<int>& b = buffers[static_cast<size_t>(in.Byte() % 3)];
      if (in.Byte() % 2) {
        NITBUF(b.data(), static_cast<int>(b.size()));
      } else {
        RLSBUF(b.data());
      }
      break;
    }
    case 37: RETAIN(in.Byte() % 2); break;
    case 38: LPSPIC(1 + in.Byte() % 20, in.Byte() % 2); break;
    case 39: {
      int iv[10];
      float rv[10];
      DATATR(iv, in.Byte() % 12, rv, in.Byte() % 4);
      DATCHR(iv, in.Byte() % 6, rv, in.Byte() % 12);
      DATUSR(x, y, z);
      DATWIN(f);
      break;
    }
    case 40: {
      int iv[80];
      float rv[40];
      DATDEV(iv, in.Byte() % 80, rv, in.Byte() % 40);
      break;
    }
    case 41: REQLOC(201 + (in.Byte() % 4 == 0 ? 2048 : 0), x, y); break;
    case 42: SMPHIT(3, 1 + in.Byte() % 10, hits, n); break;
    case 43: SELDWI(in.Byte()); break;
    case 44:
      NDCWIN(in.Real(), in.Real(), in.Real(), x, y, z);
      WINNDC(in.Real(), in.Real(), in.Real(), x, y, z);
      USRWIN(in.Real(), in.Real(), in.Real(), x, y, z);
      WINUSR(in.Byte() % 2, in.Real(), in.Real(), in.Real(), x, y, z);
      break;
    case 45:
      if (in.Byte() % 2) {
        BGNNAM(1 + in.Byte() % 100);
      } else {
        ENDNAM();
      }
      break;
    case 46:
      answers.cls = in.Byte() % 6;
      answers.caps = in.Int();
      answers.caps2 = in.Int();
      answers.status = in.Byte() < 240 ? 0 : in.Int();
      answers.order_status = in.Byte() < 250 ? 0 : in.Byte() % 3;
      answers.fired = in.Byte() % 4 - 1;
      // Pixel sizes of any kind, but not so small that filling a page by
      // pixels takes longer than a run may (the kernel bounds them to 16384
      // pixels a unit).
      answers.pixel = in.Real() / 100;
      if (answers.pixel > 0 && answers.pixel < 1.0f / 512) answers.pixel = 1.0f / 512;
      answers.measured = in.Real();
      for (int& h : answers.hits) h = in.Byte() % 5 - 1;
      break;
    default: LINWID(in.Real()); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  Input in(data, size);
  Start();
  answers = Answers{};
  const int flags = in.Byte();
  gk::SetMessageLevel(flags & 1);
  std::string file;
  if (flags & 2) {
    const int len = (in.Byte() << 8 | in.Byte()) % 4000;
    std::string text;
    for (int i = 0; i < len; ++i) text += static_cast<char>(in.Byte());
    file = vtest::FuzzScratch() + "gk_fuzz_errors_" + std::to_string(::getpid()) + ".txt";
    std::ofstream(file, std::ios::binary) << text;
    gk::SetErrorFile(file);
  }
  std::array<std::vector<int>, 3> buffers = {std::vector<int>(500), std::vector<int>(1200), std::vector<int>(4000)};
  for (int calls = 0; in.more() && calls < 400; ++calls) {
    try {
      Call(in, buffers);
    } catch (const Fatal&) {
    }
  }
  gk::ResetForTests();
  if (!file.empty()) ::unlink(file.c_str());
  return 0;
}
