// Fuzz target: the numerical library and the finite element geometry
// routines driven with arguments read from the input (NaN, infinities,
// zeros, denormals, huge values, values at the domain edges).
//
// The first byte chooses the routine; then each argument is a tag byte:
// below 32 one of the special values of kSpecial, otherwise the next 8 bytes
// as a double. A fatal report of the error state is taken as a sound end of
// the call: the wind-up routine throws back to the target.
//
// Build and run (from the repository root):
//   clang++ -std=c++20 -g -O1 -w -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I. \
//     $(find runtime print dhs numerics interface_files -name '*.cpp' \
//         -not -path '*/tests/*' -not -path '*/benchmarks/*' -not -path '*/tools/*') \
//     numerics/tools/num_fuzz.cpp -o /tmp/num_fuzz
//   mkdir -p /tmp/num_corpus && (cd /tmp && ./num_fuzz -max_total_time=180 -timeout=5 num_corpus)
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "interface_files/geometry/axes.h"
#include "interface_files/geometry/coords.h"
#include "interface_files/geometry/geo_output.h"
#include "interface_files/geometry/geocon.h"
#include "interface_files/geometry/invmap.h"
#include "interface_files/geometry/jacobian.h"
#include "interface_files/geometry/shape.h"
#include "numerics/clinpack.h"
#include "numerics/gamma.h"
#include "numerics/gamma_series.h"
#include "numerics/gauss.h"
#include "numerics/machine.h"
#include "numerics/matrix.h"
#include "numerics/sections.h"
#include "numerics/sorting.h"
#include "print/page_print.h"
#include "runtime/messages/messag.h"
#include "runtime/system/output.h"

namespace {

struct FatalStop {};

[[noreturn]] void ThrowingWindup() { throw FatalStop{}; }

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kSpecial[32] = {std::numeric_limits<double>::quiet_NaN(),
                             kInf,
                             -kInf,
                             0.0,
                             -0.0,
                             std::numeric_limits<double>::denorm_min(),
                             -std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::max(),
                             1.0,
                             -1.0,
                             0.5,
                             -0.5,
                             2.0,
                             -2.0,
                             10.0,
                             -10.0,
                             171.6,
                             -170.5,
                             1e-300,
                             1e300,
                             -1e17,
                             -1e9 - 0.0001,
                             1e17,
                             0.999,
                             1.001,
                             -3.0005,
                             1e-8,
                             100.0,
                             -100.0,
                             3.0,
                             0.0001};

struct Reader {
  const uint8_t* p;
  size_t n;
  uint8_t Byte() {
    if (n == 0) return 0;
    --n;
    return *p++;
  }
  double D() {
    uint8_t tag = Byte();
    if (tag < 32) return kSpecial[tag];
    double v = 0;
    unsigned char b[8] = {};
    for (auto& c : b) c = Byte();
    std::memcpy(&v, b, 8);
    return v;
  }
  float F() { return static_cast<float>(D()); }
  int Small(int lo, int hi) { return lo + Byte() % (hi - lo + 1); }
  std::vector<double> Ds(size_t k) {
    std::vector<double> v(k);
    for (auto& x : v) x = D();
    return v;
  }
  std::vector<float> Fs(size_t k) {
    std::vector<float> v(k);
    for (auto& x : v) x = F();
    return v;
  }
};

void Gamma(Reader& r, int which) {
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

void Elements(Reader& r, int which) {
  std::vector<double> x = r.Ds(20), y = r.Ds(20), z = r.Ds(20), thk = r.Ds(8);
  double a = r.D(), b = r.D(), c = r.D(), d = r.D();
  int iw = 6, ipsw = r.Small(0, 9), ierr = 0;
  double o1, o2, o3, o4;
  double t[9] = {}, aj[9], aji[9], detj;
  switch (which) {
    case 0: DIRC30(t, x.data(), y.data(), z.data(), iw, ierr); break;
    case 1: {
      for (int i = 0; i < 3; ++i) t[6 + i] = x[i];
      int iflag;
      LNCS30(t, r.Small(-1, 5), iflag);
      break;
    }
    case 2: DIRB30(t, x.data(), y.data(), z.data()); break;
    case 3: {
      int left;
      CHLR30(x.data(), y.data(), z.data(), 1, iw, ipsw, left);
      break;
    }
    case 4: {
      int lm;
      static const int types[] = {15, 20, 24, 26, 31, 0, 99, -5};
      CHCK30(lm, a, b, c, d, types[r.Small(0, 7)], 1, iw, ipsw, ierr);
      break;
    }
    case 5: XHZ04(o1, o2, o3, o4, x.data(), y.data(), z.data(), a, b, c, 1, iw, ipsw, ierr); break;
    case 6: XHZ03(o1, o2, o3, o4, x.data(), y.data(), z.data(), d, a, b, c, 1, iw, ipsw, ierr); break;
    case 7: XHZ02(o1, o2, o3, x.data(), y.data(), z.data(), d, thk[0], a, b, c, 1, iw, ipsw, ierr); break;
    case 8: {
      std::vector<double> dxi(20), det(20), dze(20);
      DSHP30(dxi.data(), det.data(), dze.data(), a, b, c);
      JACI31(aj, aji, detj, dxi.data(), det.data(), dze.data(), x.data(), y.data(), z.data(), 1, 20, iw, ipsw, ierr);
      break;
    }
    case 9: DSHQ30(aji, x.data(), y.data(), z.data(), a, b, c, detj, r.Small(0, 1)); break;
    case 10: {
      double dn[18];
      TPDE30(dn, a, b, c, 1, iw, ipsw);
      TPJA30(x.data(), y.data(), z.data(), dn, r.Small(0, 1), detj, aji, 1, iw, ipsw, ierr);
      break;
    }
    case 11: {
      int nnd = r.Small(0, 1) ? 8 : 6;
      std::vector<double> dn1(nnd), dn2(nnd), shp(nnd), tcos(nnd * 9);
      if (nnd == 8)
        DS0830(dn1.data(), dn2.data(), shp.data(), a, b, geo::kQuad8Xi, geo::kQuad8Eta);
      else
        DS0630(dn1.data(), dn2.data(), shp.data(), a, b);
      int inode = r.Small(1, nnd);
      RCOS30(x.data(), y.data(), z.data(), dn1.data(), dn2.data(), shp.data(), tcos.data(), 1, inode, nnd,
             r.Small(-1, 4), iw, ipsw, ierr);
      if (ierr == 0)
        JACO30(aj, aji, detj, dn1.data(), dn2.data(), shp.data(), x.data(), y.data(), z.data(), thk.data(), tcos.data(),
               c, 1, nnd, iw, ipsw, ierr);
      break;
    }
    case 12: XYZ204(o1, o2, o3, x.data(), y.data(), z.data(), a, b, c, thk.data(), 1, iw, ipsw, ierr); break;
    case 13: XYZ206(o1, o2, o3, x.data(), y.data(), z.data(), a, b, c, thk.data(), 1, iw, ipsw, ierr); break;
    case 14: XYZ208(o1, o2, o3, x.data(), y.data(), z.data(), a, b, c, thk.data(), 1, iw, ipsw, ierr); break;
    case 15: XYZ20(o1, o2, o3, x.data(), y.data(), z.data(), a, b, c, 1, iw, ipsw); break;
    case 16: XYZ15(o1, o2, o3, x.data(), y.data(), z.data(), a, b, c, d, 1, iw, ipsw); break;
    case 17: XYZ10(o1, o2, o3, x.data(), y.data(), z.data(), a, b, c, d, 1, iw, ipsw); break;
    case 18: XYZ06(o1, o2, o3, x.data(), y.data(), z.data(), a, b, o4, c, 1, iw, ipsw); break;
    case 19: {
      std::vector<double> d1(15), d2(15), d3(15);
      DT1030(d1.data(), d2.data(), d3.data(), a, b, c, d);
      DSHR30(d1.data(), d2.data(), d3.data(), a, b, c, d);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    rt::SetOutputHook([](int, std::string_view) {});
    rt::SetLineWriter([](int, std::string_view) {});
    GCON30();
    INIPRT();
    INIUNI(6);
    return true;
  }();
  (void)ready;
  rt::messag::ResetForTests();
  int lun = 6, nstars = 3, mstaru = 0;
  MESSAG(lun, nstars, mstaru);
  rt::SetWindupRoutine(ThrowingWindup);
  num::ResetErrorStateForTests();
  Reader r{data, size};
  int sel = r.Byte();
  try {
    switch (sel % 5) {
      case 0: Gamma(r, (sel / 5) % 10); break;
      case 1: Linear(r, (sel / 5) % 4); break;
      case 2: Geometry(r, (sel / 5) % 8); break;
      case 3: Sorting(r, (sel / 5) % 5); break;
      case 4: Elements(r, (sel / 5) % 20); break;
    }
  } catch (const FatalStop&) {
  }
  return 0;
}
