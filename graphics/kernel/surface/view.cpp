// The surface package's state and entry check, the viewing routines and the
// view transformation that maps the data box onto the page box.
#include <algorithm>
#include <cmath>

#include "graphics/kernel/kernel.h"
#include "graphics/kernel/kernel_internal.h"
#include "graphics/kernel/present/present_internal.h"
#include "graphics/kernel/surface/surface.h"
#include "graphics/kernel/surface/surface_internal.h"

namespace gk::srf {

namespace {
constexpr int kFlag3D = 2;
}  // namespace

// One state lasts for the whole program; the references handed out stay valid across a reset,
// because the reset assigns to the same object.
Surface& S() {
  static Surface s;
  return s;
}

void ResetForTests() { S() = Surface{}; }

void VX3INI() { S() = Surface{}; }

// Clearing the kernel's flag makes the next entry start again from the default state. Each call
// needs a matching VXPEXI.
void VX3ENT(int routine) {
  Kernel& k = K();
  if (k.flags[kFlag3D] == 0) {
    VX3INI();
    k.flags[kFlag3D] = 1;
  }
  // The 2-D package's entry sets its own defaults on first use and keeps
  // the nesting stack both packages share.
  pkg::VXPENT(routine);
}

// Composes the view without its page fit, inverts it to find the eye, maps the corners of the data
// box through it, and then puts the scaling and centring onto the page in front. It reads the axis
// ranges, so these must be set first.
bool VX3VEW() {
  Surface& s = S();
  pkg::Package& p = pkg::P();
  for (int i = 0; i < 3; ++i) {
    if (!s.vscset[i]) s.vscale[i] = 1;
  }
  const float* sc = s.vscale;
  if (s.vkind == 0) {
    s.vkind = 2;
    s.vvec[0] = 1, s.vvec[1] = -1, s.vvec[2] = 1;
  }
  float v[3];
  if (s.vkind == 2) {
    // The view frame has data z as its y and minus data y as its z, so the default (1, -1, 1)
    // becomes (1, 1, 1) at unit scales. VUANG stores its vector in the view frame already.
    v[0] = s.vvec[0] * sc[0], v[1] = s.vvec[2] * sc[2], v[2] = -(s.vvec[1] * sc[1]);
  } else {
    std::copy(s.vvec, s.vvec + 3, v);
  }
  float c[3];
  for (int d = 0; d < 3; ++d) c[d] = (p.axmin[d] + p.axmax[d]) / 2;
  BGNTRN();
  MODTRN(0);
  IDEN();
  if (s.vkind == 3) {
    PERS(v[0], v[1], v[2]);
  } else {
    AXON(v[0], v[1], v[2]);
  }
  // Later calls act on a point earlier: it is scaled, turned so that z points up, moved so that
  // the box centre is the origin, and then projected.
  XLAT3(-c[0] * sc[0], -c[2] * sc[2], c[1] * sc[1]);
  ROTAD(-90.0f, 1);
  for (int i = 0; i < 3; ++i) {
    if (s.vscset[i]) SCAL(sc[i], i + 1);
  }
  s.vparal = s.vkind == 3 ? 0 : 1;
  float m[16], inv[16];
  SAVTRN(m);
  // VXMINV works in place, and M is needed again for the corners and the final matrix.
  std::copy(m, m + 16, inv);
  int status = 0;
  VXMINV(inv, status);
  bool finite = true;
  for (float x : inv) finite = finite && std::isfinite(x);
  if (status != 0 || !finite) {
    ENDTRN();
    pkg::VXPARG(0);
    pkg::Error(752, 0);
    s.vvalid = 0;
    return false;
  }
  // The eye: the point (perspective) or direction (parallel) that the
  // inverse brings the view axis's far point back to.
  const float axis[4] = {0, 0, 1, 0};
  float e[4];
  VXVMUL(axis, inv, e);
  // W = 0 marks a direction. The hidden-line code forms eye - W * point, which then works for both
  // kinds of view.
  if (s.vparal || e[3] == 0) {
    s.veye[0] = 0, s.veye[1] = e[0], s.veye[2] = e[1], s.veye[3] = e[2];
  } else {
    s.veye[0] = 1, s.veye[1] = e[0] / e[3], s.veye[2] = e[1] / e[3], s.veye[3] = e[2] / e[3];
  }
  float lo[3] = {1.0e30f, 1.0e30f, 1.0e30f}, hi[3] = {-1.0e30f, -1.0e30f, -1.0e30f};
  for (int corner = 0; corner < 8; ++corner) {
    // The bits of CORNER choose max or min for x, y and z: corner 5 is (xmax, ymin, zmax).
    const float q[4] = {corner & 1 ? p.axmax[0] : p.axmin[0], corner & 2 ? p.axmax[1] : p.axmin[1],
                        corner & 4 ? p.axmax[2] : p.axmin[2], 1};
    float r[4];
    VXVMUL(q, m, r);
    // A corner in the eye's plane has no finite image and would ruin the extents.
    if (!(std::fabs(r[3]) > 1.0e-30f)) continue;
    for (int d = 0; d < 3; ++d) {
      lo[d] = std::min(lo[d], r[d] / r[3]);
      hi[d] = std::max(hi[d], r[d] / r[3]);
    }
  }
  float fit = 1.0e30f;
  for (int d = 0; d < 3; ++d) {
    const float extent = hi[d] - lo[d];
    // The smallest ratio keeps the proportions and fits all three directions: extents 2, 4, 1 on a
    // 10 x 10 x 10 page give 2.5.
    if (extent > 0) fit = std::min(fit, (p.pagmax[d] - p.pagmin[d]) / extent);
  }
  if (!(fit > 0) || fit >= 1.0e30f || !std::isfinite(fit)) fit = 1;
  s.vfit = fit;
  IDEN();
  MODTRN(0);
  XLAT3((p.pagmin[0] + p.pagmax[0]) / 2, (p.pagmin[1] + p.pagmax[1]) / 2, (p.pagmin[2] + p.pagmax[2]) / 2);
  SCAL(fit, 0);
  XLAT3(-(lo[0] + hi[0]) / 2, -(lo[1] + hi[1]) / 2, -(lo[2] + hi[2]) / 2);
  COMP(m);
  SAVTRN(s.viewm);
  ENDTRN();
  s.vvalid = 1;
  s.srfprs = 0;
  return true;
}

}  // namespace gk::srf

using namespace gk;
using namespace gk::srf;

void VUANG(float a, float b, float d) {
  VX3ENT(723);
  Surface& s = S();
  pkg::VXPARG(3);
  // A bad distance falls back to a parallel view after the warning, whereas a bad angle below
  // leaves the earlier view as it was.
  if (d < 0 || !std::isfinite(d)) {
    pkg::Error(112, -1);
    d = 0;
  }
  pkg::VXPARG(1);
  if (!std::isfinite(a) || !std::isfinite(b)) {
    pkg::Error(112, 0);
    pkg::VXPEXI();
    return;
  }
  const float sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b);
  const float div = d > 0 ? d : 0.001f;
  s.vvec[0] = sa * cb / div, s.vvec[1] = sb / div, s.vvec[2] = ca * cb / div;
  s.vkind = d > 0 ? 3 : 4;
  // The matrix is rebuilt at the next use, not here.
  s.vvalid = 0;
  pkg::VXPEXI();
}

void VUAND(float a, float b, float d) {
  VX3ENT(724);
  pkg::VXPARG(3);
  // Checked here too, so that the warning comes under this routine; VUANG then receives 0 and does
  // not repeat it.
  if (d < 0 || !std::isfinite(d)) {
    pkg::Error(112, -1);
    d = 0;
  }
  VUANG(a * pkg::kDegree, b * pkg::kDegree, d);
  pkg::VXPEXI();
}

void VUSCA(float s, int iax) {
  VX3ENT(725);
  iax = pkg::Check(2, iax, 1, 3);
  pkg::VXPARG(1);
  // A zero scale would flatten the box and make the view matrix singular.
  if (s == 0 || !std::isfinite(s)) {
    pkg::Error(112, 0);
  } else {
    S().vscale[iax - 1] = s;
    S().vscset[iax - 1] = 1;
    S().vvalid = 0;
  }
  pkg::VXPEXI();
}

void M3TRN() {
  VX3ENT(706);
  // If the view cannot be built, the current transformation stays unchanged.
  if (S().vvalid || VX3VEW()) COMP(S().viewm);
  pkg::VXPEXI();
}

void M3TRNC() { M3TRN(); }
