// Fuzz target of the picture store and the presentation packages: pictures
// recorded into a lent buffer whose words the input then overwrites, redrawn
// and picked; and random calls of the 2-D and surface package routines with
// extreme and non-finite values, grids and levels.
//
// The input drives everything. Fatal kernel errors stop through a hook that
// throws; the call sequence goes on with the kernel started again. Any
// crash, hang, sanitizer report or unbounded allocation is a finding.
//
// Rate: about 950 inputs a second under ASan and UBSan (scripts/fuzz.sh, 60 s
// with the start, four targets at a time on a busy 8-core machine).
//
// Build (from the repository root):
//   clang++ -std=c++20 -g -O1 -w -fsanitize=fuzzer,address,undefined -I. \
//     $(find runtime graphics/kernel -name '*.cpp' \
//         -not -path '*/tests/*' -not -path '*/benchmarks/*' -not -path '*/tools/*') \
//     graphics/kernel/tools/pkg_fuzz.cpp -o /tmp/pkg_fuzz
// Run:
//   mkdir -p /tmp/pkg_corpus && cd /tmp && ASAN_OPTIONS=detect_leaks=0 \
//     ./pkg_fuzz -max_total_time=600 -timeout=10 -rss_limit_mb=2048 \
//     -malloc_limit_mb=512 -close_fd_mask=1 /tmp/pkg_corpus
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/kernel/driver_protocol.h"
#include "graphics/kernel/kernel.h"
#include "graphics/kernel/kernel_testing.h"
#include "graphics/kernel/picture/picture.h"
#include "graphics/kernel/present/present.h"
#include "graphics/kernel/surface/surface.h"

namespace {

struct Fatal {};

class Input {
 public:
  Input(const std::uint8_t* d, size_t n) : d_(d), n_(n) {}
  bool more() const { return p_ < n_; }
  int Byte() { return p_ < n_ ? d_[p_++] : 0; }
  int Int() {
    const int b = Byte();
    if (b < 192) return b - 32;
    return static_cast<std::int16_t>(Byte() << 8 | Byte());
  }
  int Word() {
    std::uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w = w << 8 | static_cast<std::uint32_t>(Byte());
    return static_cast<int>(w);
  }
  // Mostly moderate values, sometimes the marker of undefined values, huge
  // values or any bit pattern (NaN, infinities).
  float Real() {
    const int b = Byte();
    if (b < 216) return static_cast<float>(b) / 16 - 3;
    if (b < 224) return (b & 1) ? 1.0e30f : -3.0e38f;
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits = bits << 8 | static_cast<std::uint32_t>(Byte());
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  std::vector<float> Reals(size_t n) {
    std::vector<float> v(n);
    for (float& x : v) x = Real();
    return v;
  }
  std::string Text() {
    const int n = Byte() % 30;
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(32 + Byte() % 95);
    return s;
  }

 private:
  const std::uint8_t* d_;
  size_t n_;
  size_t p_ = 0;
};

void Driver(int kind) {
  gk::ControlPacket& c = gk::Control();
  if (kind != gk::kCallControl) return;
  if (c.w[0] % 256 == gk::kCtlOpen) {
    c.w[4] = 4;     // a device that stores its pictures
    c.w[6] = 0x20;  // and erases single segments
  }
}

void Start() {
  gk::ResetForTests();
  gk::SetFatalStop([](int) { throw Fatal{}; });
  gk::BindDriver(gk::TablePosition(2), Driver);
}

// Pictures recorded into BUFFER, then words overwritten, then redrawn,
// erased and picked.
void Segments(Input& in, std::vector<int>& buffer) {
  NITDEV(2);
  RETAIN(1);
  NITBUF(buffer.data(), static_cast<int>(buffer.size()));
  const int pictures = 1 + in.Byte() % 6;
  for (int p = 1; p <= pictures; ++p) {
    BGNPIC(p);
    if (in.Byte() % 2) BGNNAM(1 + in.Byte() % 50);
    LINE3(in.Real(), in.Real(), in.Real(), 0);
    for (int k = in.Byte() % 8; k >= 0; --k) LINE3(in.Real(), in.Real(), 0, 1 + in.Byte() % 3);
    if (in.Byte() % 3 == 0) CHARC(in.Text());
    ENDPIC();
  }
  for (int k = in.Byte() % 12; k > 0; --k) {
    const size_t at = static_cast<size_t>(in.Byte() << 8 | in.Byte()) % buffer.size();
    buffer[at] = in.Byte() < 128 ? in.Int() : in.Word();
  }
  for (int k = in.Byte() % 4; k > 0; --k) {
    int hits[10] = {}, n = 0;
    switch (in.Byte() % 4) {
      case 0: G1BUF(5, 6); break;
      case 1: G1BUF(3, in.Byte() % 8); break;
      case 2: SMPHIT(3, 1 + in.Byte() % 10, hits, n); break;
      default: CLRDEV(2, in.Byte() % 3); break;
    }
  }
  RLSBUF(buffer.data());
}

// The matrix and work array of the last surface, which the wall grids and
// 3-D lines must be given.
struct Last {
  std::vector<float> z = std::vector<float>(4);
  int nx = 2;
  std::vector<int> work = std::vector<int>(4);
};
Last last;

void Package(Input& in) {
  const int op = in.Byte() % 24;
  const int nx = 2 + in.Byte() % 14, ny = 2 + in.Byte() % 14;
  std::vector<float> z = in.Reals(static_cast<size_t>(nx * ny));
  std::vector<int> work(static_cast<size_t>(nx * ny + 400));
  const int lwork = in.Byte() < 200 ? static_cast<int>(work.size()) : in.Byte();
  switch (op) {
    case 0:
      last = Last{z, nx, work};
      PLOMA3(last.z.data(), nx, ny, in.Real(), in.Real(), in.Real(), in.Real(), last.work.data(), lwork);
      break;
    case 1: PLOCON(z.data(), nx, ny, in.Real(), in.Real(), in.Real(), in.Byte() % 3, work.data(), lwork); break;
    case 2: VUANG(in.Real(), in.Real(), in.Real()); break;
    case 3: VUAND(in.Real() * 30, in.Real() * 30, in.Real()); break;
    case 4: VUSCA(in.Real(), in.Byte() % 3 + 1); break;
    case 5: AXIS3(in.Byte() % 7 - 3 == 0 ? 1 : in.Byte() % 7 - 3); break;
    case 6:
      M3GRID(in.Byte() % 128, in.Int() % 20, in.Int() % 20, in.Int() % 20, in.Byte() % 3, in.Byte() % 3, last.z.data(),
             last.nx, last.work.data());
      break;
    case 7: {
      BGNTRN();
      M3TRN();
      for (int k = in.Byte() % 6; k >= 0; --k)
        M3LIN(in.Real(), in.Real(), in.Real(), k % 2, last.z.data(), last.nx, last.work.data());
      ENDTRN();
      break;
    }
    case 8: {
      const int n = 1 + in.Byte() % 40;
      std::vector<float> x = in.Reals(static_cast<size_t>(n)), y = in.Reals(x.size()), v = in.Reals(x.size());
      std::vector<float> m(static_cast<size_t>(nx * ny)), w(m.size());
      PTSMAT(x.data(), y.data(), v.data(), n, m.data(), nx, ny, w.data(), in.Real(), in.Real(), in.Real(), in.Real());
      break;
    }
    case 9: {
      const int px = 2 + in.Byte() % 6, py = 2 + in.Byte() % 6;
      std::vector<float> x = in.Reals(static_cast<size_t>(px)), y = in.Reals(static_cast<size_t>(py));
      if (in.Byte() % 2) {
        for (int k = 0; k < px; ++k) x[static_cast<size_t>(k)] = static_cast<float>(k) + x[0] / 100;
      }
      std::vector<float> v = in.Reals(static_cast<size_t>(px * py)), m(static_cast<size_t>(nx * ny));
      std::vector<int> iw(static_cast<size_t>(nx + ny));
      IRRMAT(x.data(), px, y.data(), py, v.data(), m.data(), nx, ny, iw.data(), in.Real(), in.Real(), in.Real(),
             in.Real());
      break;
    }
    case 10: DEFPAG(in.Real(), in.Real(), 1 + in.Byte() % 3); break;
    case 11: DEFAX(in.Real(), in.Real(), in.Real(), 1 + in.Byte() % 3); break;
    case 12: (in.Byte() % 2 ? DEFAXA : DEFAXX)(z.data(), (in.Byte() % 2 ? 1 : -1) * nx, 1 + in.Byte() % 3); break;
    case 13:
      AXIS(in.Byte() % 7 - 3, 1 + in.Byte() % 2);
      AXLAB(1 + in.Byte() % 3, in.Byte() % 12, in.Byte() % 5);
      AXTIT(in.Text());
      AXGRD(in.Byte() % 5, in.Byte() % 3);
      break;
    case 14: {
      float bmin = 0, bmax = 0, step = 0;
      int kfmt = 0, nw = 0, nd = 0;
      const float a = in.Real(), b = in.Real();
      if (a < b) NICLAB(a, b, 1 + in.Byte() % 10, bmin, bmax, step);
      if (a < b) NIGLAB(a, b, bmin, bmax);
      NICFMT(in.Real(), in.Real(), in.Real(), kfmt, nw, nd);
      break;
    }
    case 15: PLOTAB(z.data(), z.data() + nx, nx, in.Byte() % 4); break;
    case 16: PLOMAR(z.data(), z.data() + nx, nx, in.Byte() % 95); break;
    case 17: PLOBAR(z.data(), z.data() + nx, z.data(), nx, in.Real(), 1 + in.Byte() % 2); break;
    case 18: HACBAR(z.data(), z.data() + nx, z.data(), nx, in.Real(), in.Real() * 30, 1 + in.Byte() % 2); break;
    case 19: {
      DEFPIE(in.Real(), in.Real(), in.Real());
      PIEDEF(z.data(), nx);
      const int seg = 1 + in.Byte() % nx;
      if (in.Byte() % 2) {
        HACSEG(seg, in.Text(), in.Real() * 30);
      } else {
        FILSEG(seg, in.Text(), in.Byte() % 4 - 1);
      }
      break;
    }
    case 20: TABLEG(in.Byte() % 4, in.Byte() % 95, in.Text()); break;
    case 21: PLARRW(in.Real(), in.Real(), in.Real(), in.Real(), in.Real(), in.Real(), in.Byte() % 3 - 1); break;
    case 22: BLACIR(in.Real(), in.Real(), in.Real()); break;
    default: {
      float xmin, xmax, ymin, ymax;
      ZQBSIZ("LL", in.Real(), in.Real(), "W", in.Real(), xmin, xmax, ymin, ymax);
      ZQBLOG(in.Real(), in.Real(), in.Real(), in.Real(), in.Byte() % 3, in.Byte() % 3, in.Byte() % 3);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  Input in(data, size);
  Start();
  last = Last{};
  std::vector<int> buffer(600 + static_cast<size_t>(in.Byte()) * 8);
  try {
    Segments(in, buffer);
  } catch (const Fatal&) {
  }
  Start();
  try {
    NITDEV(2);
    BGNPIC(1);
  } catch (const Fatal&) {
  }
  for (int calls = 0; in.more() && calls < 200; ++calls) {
    try {
      Package(in);
    } catch (const Fatal&) {
      Start();
      NITDEV(2);
      BGNPIC(1);
    }
  }
  gk::ResetForTests();
  return 0;
}
