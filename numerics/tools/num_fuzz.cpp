// Fuzz target: the numerical library driven with arguments read from the
// input (NaN, infinities, zeros, denormals, huge values, values at the
// domain edges).
//
// The first byte chooses the routine; then each argument is read as
// numerics/tools/special_values.h says. A fatal report of the error state is
// taken as a sound end of the call: the wind-up routine throws back to the
// target. The gamma-function family also runs under an error trial (chosen
// by the first byte too), where a routine goes on after its reports and
// must still end soundly.
//
// Rate: about 6,600 inputs a second under ASan and UBSan (scripts/fuzz.sh, 60
// s with the start, four targets at a time on a busy 8-core machine).
//
// Build and run (from the repository root):
//   clang++ -std=c++20 -g -O1 -w -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I. \
//     $(find runtime numerics -name '*.cpp' \
//         -not -path '*/tests/*' -not -path '*/benchmarks/*' -not -path '*/tools/*') \
//     numerics/tools/num_fuzz.cpp -o /tmp/num_fuzz
//   mkdir -p /tmp/num_corpus && (cd /tmp && ./num_fuzz -max_total_time=180 -timeout=5 num_corpus)
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "numerics/clinpack.h"
#include "numerics/gamma.h"
#include "numerics/gamma_series.h"
#include "numerics/gauss.h"
#include "numerics/machine.h"
#include "numerics/matrix.h"
#include "numerics/sections.h"
#include "numerics/sorting.h"
#include "numerics/tools/special_values.h"
#include "runtime/messages/messag.h"
#include "runtime/system/output.h"

namespace {

struct FatalStop {};

[[noreturn]] void ThrowingWindup() { throw FatalStop{}; }

using fuzz::Reader;

void Gamma(Reader& r, int which, bool trial) {
  std::optional<num::ErrorTrial> under;
  if (trial) under.emplace();
  double a = r.D(), x = r.D();
  switch (which) {
    case 0: DGAMMA(a); break;
    case 1: DLNGAM(a); break;
    case 2: {
      double l, s;
      DLGAMS(a, l, s);
      break;
    }
    case 3: DGAMIC(a, x); break;
    case 4: D9LGMC(a); break;
    case 5: DCSEVL(x, num::kGamcs, r.Small(-1, 42)); break;
    case 6: D9GMIC(a, x, std::log(x)); break;
    case 7: {
      double l, s;
      DLGAMS(a + 1.0, l, s);
      D9GMIT(a, x, l, s, std::log(x));
      break;
    }
    case 8: D9LGIC(a, x, std::log(x)); break;
    case 9: D9LGIT(a, x, DLNGAM(a + 1.0)); break;
    case 10: num::LogGammaIntegral(a, x, r.D()); break;
  }
}

void Linear(Reader& r, int which) {
  int n = r.Small(0, 6);
  switch (which) {
    case 0: {
      std::vector<Complex> a(n * n), z(n), b(n);
      for (auto& c : a) c = Complex(r.F(), r.F());
      for (auto& c : b) c = Complex(r.F(), r.F());
      std::vector<int> ipvt(n);
      float rcond = 0;
      CLUFCO(a.data(), n, n, ipvt.data(), rcond, z.data());
      if (1.0f + rcond != 1.0f) CLUSOL(a.data(), n, n, ipvt.data(), b.data(), r.Small(0, 1));
      break;
    }
    case 1: {
      std::vector<float> a = r.Fs(n * n), ainv(n * n), work(n * (n + 2));
      std::vector<int> ipvt(n);
      int ierr;
      MXINVS(a.data(), n, ainv.data(), work.data(), ipvt.data(), ierr);
      break;
    }
    case 2: {
      int kind = r.Small(0, 7);
      int m = r.Small(0, 20);
      int kpts = r.Small(0, 2);
      double alpha = r.D(), beta = r.D();
      double ends[2] = {r.D(), r.D()};
      std::vector<double> b(m), t(m), w(m);
      GAUSNW(kind, m, alpha, beta, kpts, ends, b.data(), t.data(), w.data());
      break;
    }
    case 3: {
      std::vector<double> d = r.Ds(n), e = r.Ds(n), z(n);
      if (n > 0) z[0] = 1.0;
      int ierr;
      GAUSQL(n, d.data(), e.data(), z.data(), ierr);
      break;
    }
  }
}

void Geometry(Reader& r, int which) {
  std::vector<float> p = r.Fs(12), out(16);
  float f1 = r.F(), f2 = r.F();
  int flag;
  float dist, side;
  switch (which) {
    case 0: PLANE3(&p[0], &p[3], &p[6], f1, f2, flag, out.data()); break;
    case 1: PLANE2(&p[0], &p[3], f1, flag, out.data()); break;
    case 2: PNTPLN(&p[0], &p[3], 3, out.data(), dist, side); break;
    case 3: PNTLIN(&p[0], &p[3], &p[6], 3, out.data(), dist, side); break;
    case 4: AXES3P(&p[0], &p[3], &p[6], f1, out.data(), flag); break;
    case 5: VNORML(p.data(), 3, out.data()); break;
    case 6: PRIN2D(p.data(), out.data(), out.data() + 3, r.Small(0, 1)); break;
    case 7: {
      std::vector<float> dim = r.Fs(10), prop(16);
      switch (r.Small(0, 6)) {
        case 0: SCPBOX(dim.data(), prop.data()); break;
        case 1: SCPPIP(dim.data(), prop.data()); break;
        case 2: SCPUSI(dim.data(), prop.data()); break;
        case 3: SCPBAR(dim.data(), prop.data()); break;
        case 4: SCPLSC(dim.data(), prop.data()); break;
        case 5: SCPIOH(dim.data(), prop.data()); break;
        case 6: SCPCHN(dim.data(), prop.data()); break;
      }
      break;
    }
  }
}

void Sorting(Reader& r, int which) {
  int n = r.Small(0, 12);
  switch (which) {
    case 0: {
      std::vector<int> key(n), ind(n), kw(n), iw(n);
      for (int i = 0; i < n; ++i) {
        uint8_t t = r.Byte();
        key[i] = t < 8 ? std::numeric_limits<int>::max() - t : t == 8 ? -1 : t * 977;
        ind[i] = i;
      }
      int ierr;
      KEYSRT(n, key.data(), ind.data(), kw.data(), iw.data(), ierr);
      break;
    }
    case 1: {
      std::vector<float> x = r.Fs(n);
      std::vector<int> idx(n);
      INDSRT(r.Small(0, 1) ? -n : n, x.data(), idx.data());
      break;
    }
    case 2: {
      std::vector<float> x = r.Fs(n), y = r.Fs(n);
      float yv = 0;
      int ierr;
      TABINT(r.Small(0, 1) ? "L" : "C", r.Small(0, 1) ? "L" : "C", n, x.data(), y.data(), r.F(), yv, ierr);
      break;
    }
    case 3: {
      std::vector<float> xb = r.Fs(n + 1);
      static const char* kinds[] = {"[", "[+", "]", "+]", "?"};
      INTVTS(kinds[r.Small(0, 4)], r.F(), n, xb.data());
      break;
    }
    case 4: {
      PERFRQ(r.F());
      ANGCNV("R2D", r.F());
      std::vector<float> x = r.Fs(n);
      if (n > 0) {
        VMINAR(n, x.data(), 1);
        VMAXAR(n, x.data(), 1);
      }
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    rt::SetOutputHook([](int, std::string_view) {});
    return true;
  }();
  (void)ready;
  fuzz::StartCall(ThrowingWindup);
  Reader r{data, size};
  int sel = r.Byte();
  try {
    switch (sel % 4) {
      case 0: Gamma(r, (sel / 4) % 11, (sel / 44) % 2 == 1); break;
      case 1: Linear(r, (sel / 4) % 4); break;
      case 2: Geometry(r, (sel / 4) % 8); break;
      case 3: Sorting(r, (sel / 4) % 5); break;
    }
  } catch (const FatalStop&) {
  }
  return 0;
}
