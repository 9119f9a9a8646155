// Fuzz target: the finite element geometry routines (axes, coordinates,
// inverse mapping, Jacobians, shape functions) driven with arguments read
// from the input (NaN, infinities, zeros, denormals, huge values).
//
// The first byte chooses the routine; then each argument is read as
// numerics/tools/special_values.h says. A fatal report of the error state is
// taken as a sound end of the call: the wind-up routine throws back to the
// target.
//
// Rate: about 520 inputs a second under ASan and UBSan (scripts/fuzz.sh, 60 s
// with the start, four targets at a time on a busy 8-core machine).
//
// Build and run (from the repository root):
//   clang++ -std=c++20 -g -O1 -w -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I. \
//     $(find runtime print dhs numerics interface_files -name '*.cpp' \
//         -not -path '*/tests/*' -not -path '*/benchmarks/*' -not -path '*/tools/*') \
//     interface_files/tools/geo_fuzz.cpp -o /tmp/geo_fuzz
//   mkdir -p /tmp/geo_corpus && (cd /tmp && ./geo_fuzz -max_total_time=180 -timeout=5 geo_corpus)
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "interface_files/geometry/axes.h"
#include "interface_files/geometry/coords.h"
#include "interface_files/geometry/geocon.h"
#include "interface_files/geometry/invmap.h"
#include "interface_files/geometry/jacobian.h"
#include "interface_files/geometry/shape.h"
#include "numerics/machine.h"
#include "numerics/tools/special_values.h"
#include "print/page_print.h"
#include "runtime/messages/messag.h"
#include "runtime/system/output.h"
#include "runtime/system/units.h"

namespace {

using fuzz::Reader;

struct FatalStop {};

[[noreturn]] void ThrowingWindup() { throw FatalStop{}; }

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
  fuzz::StartCall(ThrowingWindup);
  Reader r{data, size};
  int sel = r.Byte();
  try {
    Elements(r, sel % 20);
  } catch (const FatalStop&) {
  }
  return 0;
}
