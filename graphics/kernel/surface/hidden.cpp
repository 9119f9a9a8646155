// Surfaces with hidden lines: each grid point gets a visibility code from the
// ray toward the eye (kept in 2 bits a point in the caller's work array), the
// mesh is drawn segment by segment, and a segment whose end codes differ is
// cut at the boundary by bisection.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/kernel/kernel.h"
#include "graphics/kernel/present/present_internal.h"
#include "graphics/kernel/surface/surface.h"
#include "graphics/kernel/surface/surface_internal.h"

namespace gk::srf {

namespace {

// What a segment from a point of code PRV to one of code NEW draws, by side
// option: 3 all, 0 nothing, 1 or 2 up to or from the boundary of that code's
// region, -1 or -2 both boundaries (that code's region first).
constexpr int kDecision[3][3][3] = {
    // new 0      new 1       new 2
    {{0, 0, 0}, {1, 1, 0}, {2, 0, 2}},    // prv 0
    {{1, 1, 0}, {3, 3, 0}, {-1, 1, 2}},   // prv 1
    {{2, 0, 2}, {-2, 1, 2}, {3, 0, 3}}};  // prv 2

bool Undef(float v) { return pkg::Undefined(v); }

// Tracks the ray's sides: ABOVE and BELOW once a surface height lies under
// or over it by more than the tolerance; both mean hidden.
struct Sides {
  bool above = false, below = false;
  float eps;
  bool Hidden(float h, float zc) {
    if (!above && h + eps < zc) {
      above = true;
      if (below) return true;
    }
    if (!below && zc < h - eps) {
      below = true;
      if (above) return true;
    }
    return false;
  }
};

// The crossings of the ray from (a, b, z) with direction (da, db, dz) with
// the grid lines of the first coordinate (columns when A is x). The grid is
// described by the first coordinate's range AMIN..AMAX, spacing DA, lines
// L1..L2, and the second's BMIN..BMAX, DB, M1..M2; HEIGHT(l, m) gives the
// surface height at line l, position m of the other coordinate. Returns
// true when the point is hidden.
struct Axes {
  float amin, amax, da;
  int l1, l2;
  float bmin, bmax, db;
  int m1, m2;
  int skirt;
};

template <typename Height>
bool Crossings(const Axes& g, float a, float b, float z, float dA, float dB, float dz, float sb, Sides& sides,
               bool& ownline, bool own_once, Height height) {
  const Surface& s = S();
  if (std::fabs(dA) < 1.0e-6f) return false;
  const float rb = dB / dA, rz = dz / dA;
  float lo, hi;
  if (std::fabs(dB) < 1.0e-6f) {
    lo = hi = dA > 0 ? g.amax : g.amin;
  } else {
    const float ra = dA / dB;
    lo = a + (g.bmin - b) * ra, hi = a + (g.bmax - b) * ra;
    if (lo > hi) std::swap(lo, hi);
  }
  const float zl = dz <= 0 ? s.zlow : s.zhigh;
  const bool leaves = std::fabs(rz * g.da) > s.zeps;
  auto pos = [&](int l) { return g.amin + static_cast<float>(l - g.l1) * g.da; };
  int i1, i2;
  if (dA < 0) {
    if (a < g.amin - 0.01f * g.da) return false;
    i2 = std::clamp(g.l1 + Trunc((a - g.amin) / g.da + 0.01), g.l1, g.l2);
    if (pos(i2) > a) --i2;
    i1 = g.l1;
    if (lo > g.amin) i1 = std::max(i1, g.l1 + Trunc((lo - g.amin) / g.da + 0.99));
    if (leaves) i1 = std::max(i1, i2 - Trunc((z - zl) / (rz * g.da)) - 1);
  } else {
    if (a > g.amax + 0.01f * g.da) return false;
    i1 = std::clamp(g.l1 + Trunc((a - g.amin) / g.da + 0.99), g.l1, g.l2);
    if (pos(i1) < a) ++i1;
    i2 = g.l2;
    if (hi < g.amax) i2 = std::min(i2, g.l1 + Trunc((hi - g.amin) / g.da + 0.01));
    if (leaves) i2 = std::min(i2, Trunc((zl - z) / (rz * g.da)) + i1 + 1);
  }
  for (int c = i1; c <= i2; ++c) {
    const float ac = pos(c);
    const float bc = b + (ac - a) * rb, zc = z + (ac - a) * rz, u = (ac - a) / g.da;
    const float fr = static_cast<float>(g.m1) + (bc - g.bmin) / g.db;
    int j = Trunc(fr + sb);
    float f = fr - static_cast<float>(j);
    if (j < g.m1) {
      if (j != g.m1 - 1 || !(f > 0.99f)) continue;
      j = g.m1, f = 0;
    }
    if (j > g.m2 - 1) {
      if (j != g.m2 || !(f < 0.01f)) continue;
      j = g.m2 - 1, f = 1;
    }
    const float h0 = height(c, j), h1 = height(c, j + 1);
    const bool undef = Undef(h0) || Undef(h1);
    const float h = undef ? s.zbase : h0 + (h1 - h0) * f;
    if (std::fabs(u) < 0.01f) {
      if (own_once && !ownline) continue;
      ownline = false;
      const int n = dA >= 0 ? c + 1 : c - 1;
      const bool near = n >= g.l1 && n <= g.l2 && (Undef(height(n, j)) || Undef(height(n, j + 1)));
      if (sides.Hidden(undef || near ? s.zbase : h, zc)) return true;
      continue;
    }
    if (sides.Hidden(h, zc)) return true;
    if (undef) continue;
    if (c == g.l1 || c == g.l2) {
      if (g.skirt && sides.Hidden(s.zlow, zc)) return true;
    } else if (Undef(height(c - 1, j)) || Undef(height(c - 1, j + 1)) || Undef(height(c + 1, j)) ||
               Undef(height(c + 1, j + 1))) {
      if (sides.Hidden(s.zbase, zc)) return true;
    }
  }
  return false;
}

}  // namespace

int VX3GET(const int* work, int i, int j) {
  const Surface& s = S();
  const long b = 2L * ((i - s.gcol1) + static_cast<long>(j - s.grow1) * s.gncol);
  return static_cast<int>((static_cast<std::uint32_t>(work[b / 32]) >> (b % 32)) & 3u);
}

void VX3PUT(int* work, int i, int j, int code) {
  const Surface& s = S();
  const long b = 2L * ((i - s.gcol1) + static_cast<long>(j - s.grow1) * s.gncol);
  std::uint32_t w = static_cast<std::uint32_t>(work[b / 32]);
  w = (w & ~(3u << (b % 32))) | (static_cast<std::uint32_t>(code & 3) << (b % 32));
  work[b / 32] = static_cast<int>(w);
}

int VX3VIS(const Field& f, float x, float y, float z) {
  const Surface& s = S();
  const float w = s.veye[0];
  const float dx = s.veye[1] - w * x, dy = s.veye[2] - w * y, dz = s.veye[3] - w * z;
  Sides sides{false, false, s.zeps};
  bool ownline = true;
  const float sx = dx < 0 ? -0.01f : 0.01f, sy = dy < 0 ? -0.01f : 0.01f;
  const Axes cols{s.gxmin, s.gxmax, s.gdx, s.gcol1, s.gcol2, s.gymin, s.gymax, s.gdy, s.grow1, s.grow2, s.skirtx};
  if (Crossings(cols, x, y, z, dx, dy, dz, sy, sides, ownline, false, [&](int c, int r) { return f.At(c, r); })) {
    return 0;
  }
  const Axes rows{s.gymin, s.gymax, s.gdy, s.grow1, s.grow2, s.gxmin, s.gxmax, s.gdx, s.gcol1, s.gcol2, s.skirty};
  if (Crossings(rows, y, x, z, dy, dx, dz, sx, sides, ownline, true, [&](int r, int c) { return f.At(c, r); })) {
    return 0;
  }
  if (ownline) {
    const int i = x <= s.gxmin ? -1 : s.gcol1 + Trunc((x - s.gxmin) / s.gdx);
    const int j = y <= s.gymin ? -1 : s.grow1 + Trunc((y - s.gymin) / s.gdy);
    if (i >= s.gcol1 && i < s.gcol2 && j >= s.grow1 && j < s.grow2) {
      const float c[4] = {f.At(i, j), f.At(i + 1, j), f.At(i, j + 1), f.At(i + 1, j + 1)};
      float hs = s.zbase;
      if (!Undef(c[0]) && !Undef(c[1]) && !Undef(c[2]) && !Undef(c[3])) {
        const float t = (x - (s.gxmin + static_cast<float>(i - s.gcol1) * s.gdx)) / s.gdx;
        const float u = (y - (s.gymin + static_cast<float>(j - s.grow1) * s.gdy)) / s.gdy;
        const float a = c[0] + (c[1] - c[0]) * t, b = c[2] + (c[3] - c[2]) * t;
        hs = a + (b - a) * u;
      }
      if (!sides.above && hs + s.zeps < z) {
        sides.above = true;
        if (sides.below) return 0;
      }
      if (!sides.below) {
        if (z < hs - s.zeps) return sides.above ? 0 : 2;
        return 1;
      }
    }
  }
  return sides.below ? 2 : 1;
}

void VX3SEG(const Field& f, float x, float y, float z, int i, int j, int pen) {
  Surface& s = S();
  if (!s.hidon || !s.surface || s.sidopt < 0 || f.nx != s.gncol) {
    LINE3(x, y, z, pen);
    return;
  }
  int c;
  if (i == 0) {
    c = VX3VIS(f, x, y, z);
  } else {
    c = VX3GET(f.work, i, j);
    float zg = f.At(i, j);
    if (Undef(zg)) zg = s.zbase;
    if (std::fabs(zg - z) >= std::fabs(zg * 1.0e-5f)) {
      const int off = z >= zg ? 1 : 2;
      if (off != c) c = VX3VIS(f, x, y, z);
    }
  }
  if (pen == 0) {
    if (c != 0) LINE3(x, y, z, 0);
  } else {
    const int t = kDecision[s.prvcod][c][std::min(s.sidopt, 2)];
    if (std::abs(t) == 3) {
      LINE3(x, y, z, pen);
    } else if (t != 0) {
      int k = std::abs(t);
      for (int pass = 0; pass < (t < 0 ? 2 : 1); ++pass, k = 3 - k) {
        float q0[3] = {s.prvpnt[0], s.prvpnt[1], s.prvpnt[2]}, q1[3] = {x, y, z}, m[3] = {x, y, z};
        const bool side = s.prvcod == k;
        for (int step = 0; step < 10; ++step) {
          for (int d = 0; d < 3; ++d) m[d] = (q0[d] + q1[d]) / 2;
          const bool in = VX3VIS(f, m[0], m[1], m[2]) == k;
          std::copy(m, m + 3, in == side ? q0 : q1);
        }
        if (c == k) {
          LINE3(m[0], m[1], m[2], 0);
          LINE3(x, y, z, pen);
        } else {
          LINE3(m[0], m[1], m[2], pen);
        }
      }
    }
  }
  s.prvpnt[0] = x, s.prvpnt[1] = y, s.prvpnt[2] = z;
  s.prvcod = c;
}

namespace {

// The mesh lines along the first index (rows when ROWS), alternating in
// direction, running along the base level where heights are missing.
void Mesh(const Field& f, bool rows) {
  const Surface& s = S();
  const int n1 = rows ? s.grow1 : s.gcol1, n2 = rows ? s.grow2 : s.gcol2;
  const int a1 = rows ? s.gcol1 : s.grow1, a2 = rows ? s.gcol2 : s.grow2;
  bool forward = true;
  for (int r = n1; r <= n2; ++r, forward = !forward) {
    auto point = [&](int a, float& x, float& y, int& i, int& j) {
      i = rows ? a : r, j = rows ? r : a;
      x = s.gxmin + static_cast<float>(i - s.gcol1) * s.gdx;
      y = s.gymin + static_cast<float>(j - s.grow1) * s.gdy;
    };
    const int first = forward ? a1 : a2, step = forward ? 1 : -1;
    for (int a = first; a != (forward ? a2 : a1); a += step) {
      const int b = a + step;
      float xa, ya, xb, yb;
      int ia, ja, ib, jb;
      point(a, xa, ya, ia, ja);
      point(b, xb, yb, ib, jb);
      const float za = f.At(ia, ja), zb = f.At(ib, jb);
      const bool ua = Undef(za), ub = Undef(zb);
      if (a == first) VX3SEG(f, xa, ya, ua ? s.zbase : za, ia, ja, 0);
      if (!ua && !ub) {
        VX3SEG(f, xb, yb, zb, ib, jb, 1);
      } else if (ua && !ub) {
        VX3SEG(f, xb, yb, s.zbase, ib, jb, 1);
        VX3SEG(f, xb, yb, zb, ib, jb, 1);
      } else if (!ua) {
        VX3SEG(f, xa, ya, s.zbase, ia, ja, 1);
        VX3SEG(f, xb, yb, s.zbase, ib, jb, 1);
      } else {
        VX3SEG(f, xb, yb, s.zbase, ib, jb, 1);
      }
    }
  }
}

}  // namespace

void VX3ROW(const Field& f) { Mesh(f, true); }
void VX3COL(const Field& f) { Mesh(f, false); }

void VX3DRW(const Field& f, int mesh) {
  Surface& s = S();
  s.skirtx = s.skirty = 0;
  if (s.hidon) {
    for (int j = s.grow1; j <= s.grow2; ++j) {
      const float y = s.gymin + static_cast<float>(j - s.grow1) * s.gdy;
      for (int i = s.gcol1; i <= s.gcol2; ++i) {
        const float x = s.gxmin + static_cast<float>(i - s.gcol1) * s.gdx;
        const float z = f.At(i, j);
        VX3PUT(f.work, i, j, VX3VIS(f, x, y, Undef(z) ? s.zbase : z));
      }
    }
  }
  if (mesh) {
    VX3ROW(f);
    VX3COL(f);
  }
}

// Checks the arguments and sets the grid, the axis ranges and the height
// range; false (a warning reported) when nothing can be drawn.
bool VX3SET(const float* z, int nx, int ny, float xmin, float xmax, float ymin, float ymax, int lwork) {
  Surface& s = S();
  pkg::Package& p = pkg::P();
  auto refuse = [](int arg, int code, int value) {
    pkg::VXPARG(arg);
    pkg::Error(code, value);
    return false;
  };
  if (nx < 2 || nx > 1000) return refuse(2, 112, nx);
  if (ny < 2 || ny > 1000) return refuse(3, 112, ny);
  if (!(xmax > xmin) || !std::isfinite(xmax - xmin)) return refuse(4, 112, 0);
  if (!(ymax > ymin) || !std::isfinite(ymax - ymin)) return refuse(6, 112, 0);
  const int need = (nx * ny + 15) / 16;
  if (lwork < need) return refuse(9, 712, need);
  s.gcol1 = 1, s.gcol2 = nx, s.grow1 = 1, s.grow2 = ny, s.gncol = nx, s.gnrow = ny;
  s.gxmin = xmin, s.gymin = ymin, s.gxmax = xmax, s.gymax = ymax;
  s.gdx = (xmax - xmin) / static_cast<float>(nx - 1);
  s.gdy = (ymax - ymin) / static_cast<float>(ny - 1);
  s.hidon = 1;
  if (p.axchg[0] == 0) p.axmin[0] = xmin, p.axmax[0] = xmax;
  if (p.axchg[1] == 0) p.axmin[1] = ymin, p.axmax[1] = ymax;
  if (p.axchg[2]) {
    s.zlow = p.axmin[2], s.zhigh = p.axmax[2];
  } else {
    float lo = p.undval, hi = -p.undval;
    for (long k = 0; k < static_cast<long>(nx) * ny; ++k) {
      if (Undef(z[k])) continue;
      lo = std::min(lo, z[k]);
      hi = std::max(hi, z[k]);
    }
    if (lo > hi) lo = hi = 0;
    if (hi - lo < 1.0e-6f) hi = std::max(lo * 1.001f, lo + 0.001f * (xmax - xmin));
    float step = 1;
    pkg::NicLab(lo, hi, 5, s.zlow, s.zhigh, step);
    p.axstep[2] = step;
  }
  s.zeps = (s.zhigh - s.zlow) * 1.0e-4f;
  s.zbase = s.zlow;
  p.axmin[2] = s.zlow, p.axmax[2] = s.zhigh;
  for (int d = 0; d < 2; ++d) {
    if (p.axchg[d]) continue;
    float b0, b1, step = 1;
    pkg::NicLab(p.axmin[d], p.axmax[d], 5, b0, b1, step);
    p.axstep[d] = step;
  }
  return true;
}

}  // namespace gk::srf

using namespace gk;
using namespace gk::srf;

void PLOMA3(const float* z, int nx, int ny, float xmin, float xmax, float ymin, float ymax, int* work, int lwork) {
  VX3ENT(700);
  S().surface = 0;  // the codes of an earlier surface no longer hold
  if (VX3SET(z, nx, ny, xmin, xmax, ymin, ymax, lwork) && VX3VEW()) {
    Surface& s = S();
    s.surface = 1;
    BGNTRN();
    MODTRN(0);
    COMP(s.viewm);
    VX3DRW(Field{z, nx, work}, 1);
    ENDTRN();
    s.srfprs = 1;
  }
  pkg::VXPEXI();
}
