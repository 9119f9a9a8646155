// Inquiries of the current settings.
#include <algorithm>

#include "graphics/kernel/kernel.h"
#include "graphics/kernel/kernel_internal.h"

namespace gk {
namespace {

// NI and NR checked 0-10000 (arguments 2 and 4), then at most the values
// kept copied.
void CopyOut(int* ival, int ni, const int* ints, int nints, float* rval, int nr, const float* reals, int nreals) {
  ni = CheckArg(2, ni, 0, 10000);
  nr = CheckArg(4, nr, 0, 10000);
  // Requests beyond the kept values leave the rest of the caller's array untouched: NI 10 with 5
  // values writes 5.
  std::copy(ints, ints + std::min(ni, nints), ival);
  std::copy(reals, reals + std::min(nr, nreals), rval);
}

}  // namespace
}  // namespace gk

using namespace gk;

// NR comes back as passed in, whether or not the entry check lets the inquiry run.
int DATATR(int* ival, int ni, float* rval, int nr) {
  if (!VXENTR(310, -1)) return nr;
  const Kernel& k = K();
  const int ints[5] = {k.attr[0], k.attr[1], k.attr[2], k.attr[3], k.colour};
  // The width is kept in tenths, so the initial 10 is reported as 1.0.
  const float reals[2] = {k.attr_real, static_cast<float>(k.width) / 10};
  CopyOut(ival, ni, ints, 5, rval, nr, reals, 2);
  return nr;
}

void DATCHR(int* ival, int ni, float* rval, int nr) {
  if (!VXENTR(313, -1)) return;
  const Kernel& k = K();
  // The escape character fills the top byte above three blanks: '*' (0x2A) gives 0x2A202020.
  // Shifting as unsigned avoids signed overflow for codes of 128 and more.
  const int escape = static_cast<int>((static_cast<unsigned>(k.escape) << 24) | 0x202020u);
  const int ints[4] = {k.software, escape, k.charset, k.font};
  const float reals[10] = {k.cw, k.ch, k.wratio, k.hratio, k.sn, k.cs, k.slant, k.angle, k.jx, k.jy};
  CopyOut(ival, ni, ints, 4, rval, nr, reals, 10);
}

void DATUSR(float& x, float& y, float& z) {
  if (!VXENTR(320, -1)) return;
  const Kernel& k = K();
  // VXEPIC resets the picture number but not the position, so zeros are returned here instead of
  // the last picture's point.
  const bool open = k.picture != 0;
  x = open ? k.ux : 0;
  y = open ? k.uy : 0;
  z = open ? k.uz : 0;
}

void DATCXC(std::string_view text, float& extent, int& n) {
  if (!VXENTR(316, -1)) return;
  int state = 0;
  VXTEXT(text, extent, n, true, state);
}

void DATMAR(float& size) {
  if (!VXENTR(318, -1)) return;
  size = K().marker_size;
}

void DATCIR(int& a, int& b) {
  if (!VXENTR(311, -1)) return;
  a = K().circle[0];
  b = K().circle[1];
}

void DATWIN(float limits[6]) {
  if (!VXENTR(306, -1)) return;
  std::copy(K().box, K().box + 6, limits);
}
