// Windows, viewports and transformations: the public routines, the matrix
// arithmetic, the window and viewport bodies, region codes and the clipping
// of a segment against the window (with the cut at the eye plane).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/kernel/kernel.h"
#include "graphics/kernel/kernel_internal.h"

namespace gk {

namespace {

// Keeps the current transformation, the window and the viewport, and clips segments against the
// window. Points are row vectors multiplied from the left, so translations sit in row 4 and
// perspective terms in column 4. The public routines at the end go on only if VXENTR returns true;
// those that compose a transformation fill k.t and let VXMCMP merge it into k.m. The bounds VXWIND
// stores in k.box feed the region codes of VXRCOD, which steer the cuts in VXCLIP. All this state
// is shared through the object K() returns.
constexpr float kDegree = 0.017453292f;
// Serves as the least window or viewport extent, as the pivot limit in VXMINV and as the least w
// at which a point counts as in front of the eye.
constexpr float kSmall = 1.0e-6f;

// Element (i, j), 1-based, of a row-ordered matrix.
float& At(float* m, int i, int j) { return m[4 * (i - 1) + (j - 1)]; }

bool Finite(float a, float b, float c) { return std::isfinite(a) && std::isfinite(b) && std::isfinite(c); }

// Refuses a non-finite argument triple: error 015 severity 2.
bool Refused(float a, float b, float c) {
  if (Finite(a, b, c)) return false;
  K().argument = !std::isfinite(a) ? 1 : !std::isfinite(b) ? 2 : 3;
  VXERR(152, K().argument);
  return true;
}

}  // namespace

void VXIDNT(float m[16]) {
  for (int i = 0; i < 16; ++i) m[i] = i % 5 == 0 ? 1.0f : 0.0f;
}

// The sum is built in a local array, so r may be the same array as v; VXUSWC and VXPCOD transform
// in place that way.
void VXVMUL(const float v[4], const float m[16], float r[4]) {
  float out[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    if (v[i] == 0) continue;
    for (int j = 0; j < 4; ++j) out[j] += v[i] * m[4 * i + j];
  }
  std::copy(out, out + 4, r);
}

// Computes r = q * p, with the second argument on the left, so on row vectors q acts before p. The
// local result lets r overlap an input.
void VXMMUL(const float p[16], const float q[16], float r[16]) {
  float out[16] = {};
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 4; ++k) {
      const float pk = q[4 * i + k];
      if (pk == 0) continue;
      for (int j = 0; j < 4; ++j) {
        if (p[4 * k + j] != 0) out[4 * i + j] += pk * p[4 * k + j];
      }
    }
  }
  std::copy(out, out + 16, r);
}

// Inverts in place by Gauss-Jordan elimination with full pivoting, after scaling rows and columns
// so that pivots can be compared with kSmall. On status -1 the matrix may be partly changed and
// must be discarded. Example: diag(2,2,2,1) has row factors 2, 2, 2, 1 and scales to the identity;
// the final division gives diag(0.5,0.5,0.5,1).
void VXMINV(float m[16], int& status) {
  status = 0;
  float rowf[4], colf[4];
  for (int i = 0; i < 4; ++i) {
    float big = 0;
    for (int j = 0; j < 4; ++j) big = std::max(big, std::fabs(m[4 * i + j]));
    rowf[i] = big > 0 ? big : 1.0f;
    if (big > 0) {
      for (int j = 0; j < 4; ++j) m[4 * i + j] /= big;
    }
  }
  for (int j = 0; j < 4; ++j) {
    float big = 0;
    for (int i = 0; i < 4; ++i) big = std::max(big, std::fabs(m[4 * i + j]));
    if (!(big > 0)) {  // an all-zero column (or a non-finite one)
      status = -1;
      return;
    }
    colf[j] = big < 1 ? big : 1.0f;
    if (big < 1) {
      for (int i = 0; i < 4; ++i) m[4 * i + j] /= big;
    }
  }
  int used[4] = {}, rowx[4], colx[4];
  for (int step = 0; step < 4; ++step) {
    float big = -1;
    int ir = 0, ic = 0;
    for (int i = 0; i < 4; ++i) {
      if (used[i] == 1) continue;
      for (int j = 0; j < 4; ++j) {
        if (used[j] == 0 && std::fabs(m[4 * i + j]) > big) {
          big = std::fabs(m[4 * i + j]);
          ir = i;
          ic = j;
        }
      }
    }
    // If no entry compared greater, as with NaN, big is still -1 and the step fails here, before
    // the division by the pivot.
    if (++used[ic] > 1 || !(big > kSmall)) {
      status = -1;
      return;
    }
    // Moving the pivot onto the diagonal lets the single array used mark both its row and its
    // column as done.
    if (ir != ic) {
      for (int j = 0; j < 4; ++j) std::swap(m[4 * ir + j], m[4 * ic + j]);
    }
    rowx[step] = ir;
    colx[step] = ic;
    const float inv = 1.0f / m[4 * ic + ic];
    // The 1 stands for the identity's entry, so the inverse grows in the place of the eliminated
    // column and no second matrix is needed.
    m[4 * ic + ic] = 1.0f;
    for (int j = 0; j < 4; ++j) m[4 * ic + j] *= inv;
    for (int i = 0; i < 4; ++i) {
      if (i == ic) continue;
      const float f = m[4 * i + ic];
      m[4 * i + ic] = 0;
      for (int j = 0; j < 4; ++j) m[4 * i + j] -= m[4 * ic + j] * f;
    }
  }
  // Row swaps made on the matrix are column swaps in its inverse, and they must be undone last one
  // first.
  for (int step = 3; step >= 0; --step) {
    if (rowx[step] == colx[step]) continue;
    for (int i = 0; i < 4; ++i) std::swap(m[4 * i + rowx[step]], m[4 * i + colx[step]]);
  }
  // The scaled matrix was Dr^-1 A Dc^-1: its inverse is Dc A^-1 Dr.
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) m[4 * i + j] /= colf[i] * rowf[j];
  }
}

// Merges k.t into k.m. With order 0 the result is t * m, so the new transformation acts on points
// first; otherwise it is m * t and acts last. While active is 0, k.m counts as the identity and is
// simply replaced.
void VXMCMP() {
  Kernel& k = K();
  if (k.active == 0) {
    std::copy(k.t, k.t + 16, k.m);
    k.active = 1;
    return;
  }
  float r[16];
  if (k.order == 0) {
    VXMMUL(k.m, k.t, r);
  } else {
    VXMMUL(k.t, k.m, r);
  }
  std::copy(r, r + 16, k.m);
}

void VXTXLT(float dx, float dy, float dz) {
  Kernel& k = K();
  VXIDNT(k.t);
  At(k.t, 4, 1) = dx;
  At(k.t, 4, 2) = dy;
  At(k.t, 4, 3) = dz;
  VXMCMP();
}

// Takes the angle in radians. Example: a quarter turn about axis 3 makes row 1 (0, 1, 0, 0), which
// carries the x axis onto the y axis.
void VXTROT(float angle, int axis) {
  Kernel& k = K();
  axis = VXRNGE(axis, 1, 3);
  VXIDNT(k.t);
  const float c = std::cos(angle), s = std::sin(angle);
  float* t = k.t;
  if (axis == 1) {
    At(t, 2, 2) = c, At(t, 2, 3) = s, At(t, 3, 2) = -s, At(t, 3, 3) = c;
  } else if (axis == 2) {
    At(t, 1, 1) = c, At(t, 3, 1) = s, At(t, 1, 3) = -s, At(t, 3, 3) = c;
  } else {
    At(t, 1, 1) = c, At(t, 1, 2) = s, At(t, 2, 1) = -s, At(t, 2, 2) = c;
  }
  VXMCMP();
}

// Builds a view from the point (vx, vy, vz) toward the origin: column 3 is the unit direction to
// that point, columns 1 and 2 the screen axes. Mode 1 adds perspective, w = 1 - (point . u) / d.
// Example: from (0, 0, 5) the rotation is the identity and w = 1 - z / 5, which is 0 at the eye.
void VXTVIW(int mode, float vx, float vy, float vz) {
  Kernel& k = K();
  float* t = k.t;
  VXIDNT(t);
  const float d = std::sqrt(vx * vx + vy * vy + vz * vz);
  // Returning before VXMCMP leaves k.m unchanged when the view point is too close to the origin.
  if (!(d > k.tol)) {
    VXERR(113, 0);
    return;
  }
  const float ux = vx / d, uy = vy / d, uz = vz / d;
  At(t, 1, 3) = ux;
  At(t, 2, 3) = uy;
  At(t, 3, 3) = uz;
  const float m = std::sqrt(vx * vx + vz * vz);
  // m is the length of the direction's projection on the xz plane. Looking along y it vanishes and
  // cannot divide, so column 1 keeps the x axis.
  if (std::fabs(m / d) >= 0.00001f) {
    At(t, 1, 1) = vz / m;
    At(t, 3, 1) = -vx / m;
    At(t, 1, 2) = uy * At(t, 3, 1);
    At(t, 2, 2) = uz * At(t, 1, 1) - At(t, 3, 1) * ux;
    At(t, 3, 2) = -At(t, 1, 1) * uy;
  } else {
    At(t, 2, 2) = uz;
    At(t, 3, 2) = -uy;
  }
  if (mode == 1) {
    At(t, 1, 4) = -ux / d;
    At(t, 2, 4) = -uy / d;
    At(t, 3, 4) = -uz / d;
    At(t, 4, 4) = 1;
  }
  VXMCMP();
}

// Does not look at active, so k.m must hold a valid matrix even when active is 0; IDEN stores the
// identity for that reason.
void VXUSWC() {
  Kernel& k = K();
  VXVMUL(k.p, k.m, k.p);
}

void SendWindow() {
  const Kernel& k = K();
  const float d[6] = {k.win_w[0], k.win_c[0], k.win_w[1], k.win_c[1], k.win_w[2], k.win_c[2]};
  SendReals(4, 11, d, 6);
}

void SendViewport() {
  const Kernel& k = K();
  const float d[6] = {k.vp_w[0], k.vp_c[0], k.vp_w[1], k.vp_c[1], k.vp_w[2], k.vp_c[2]};
  SendReals(4, 9, d, 6);
}

// Limits come as low, high pairs per axis. An error reports the position of the pair's low value,
// so a bad y pair gives 3.
void VXWIND(int dim, const float* limits) {
  Kernel& k = K();
  k.dim = dim;
  for (int a = 0; a < dim; ++a) {
    const float low = limits[2 * a], high = limits[2 * a + 1];
    const float w = high - low;
    if (!std::isfinite(low) || !std::isfinite(high) || !(w >= kSmall)) {
      VXERR(152, 2 * a + 1);
      return;
    }
    k.box[2 * a] = low;
    k.box[2 * a + 1] = high;
    k.win_w[a] = w;
    k.win_c[a] = low + w / 2;
  }
  // The tolerance and the default character size follow the window. Example: 0 to 100 by 0 to 40
  // gives tol 0.0001, cw 1.25 and ch 1; a size already set is kept.
  k.tol = kSmall * k.win_w[0];
  if (!k.size_set) {
    k.cw = 0.0125f * std::fabs(k.box[1] - k.box[0]);
    k.ch = 0.025f * std::fabs(k.box[3] - k.box[2]);
  }
  if (k.picture != 0) SendWindow();
}

void VXVPRT(int naxes, const float* limits) {
  Kernel& k = K();
  for (int a = 0; a < naxes; ++a) {
    const float low = limits[2 * a], high = limits[2 * a + 1];
    const float w = high - low;
    if (!std::isfinite(low) || !std::isfinite(high) || !(w >= kSmall)) {
      VXERR(152, 2 * a + 1);
      return;
    }
    k.vp_w[a] = w;
    k.vp_c[a] = low + w / 2;
  }
  k.viewport_axes = naxes;
}

// Bit n, counted from 1, belongs to bound k.box[n - 1], and VXCLPP relies on this pairing. Points
// exactly on a bound are inside.
int VXRCOD(const float point[3]) {
  const Kernel& k = K();
  int code = 0;
  if (point[0] > k.box[1]) {
    code |= 2;
  } else if (point[0] < k.box[0]) {
    code |= 1;
  }
  if (point[1] < k.box[2]) code |= 4;
  if (point[1] > k.box[3]) code |= 8;
  if (k.dim == 3) {
    if (point[2] < k.box[4]) code |= 16;
    if (point[2] > k.box[5]) code |= 32;
  }
  return code;
}

// Moves p along the segment toward q onto the bound of the highest bit in code. The code must not
// be 0, and q must not lie beyond the same bound, or f - g could be 0. Example: in a 0 to 10
// square, p (12, 15) has code 10, so the upper y bound is taken; with q (2, 5), t is 0.5 and p
// becomes (7, 10).
void VXCLPP(float* p, const float* q, int code) {
  const Kernel& k = K();
  int bit = 6;
  while (bit > 1 && !(code & (1 << (bit - 1)))) --bit;
  const int axis = (bit - 1) / 2;
  const float bound = k.box[bit - 1];
  const float f = p[axis], g = q[axis];
  const float t = (f - bound) / (f - g);
  for (int a = 0; a < 3; ++a) {
    if (a != axis) p[a] += t * (q[a] - p[a]);
  }
  // Storing the bound itself, not an interpolated value, keeps rounding from leaving the bit set
  // in the next VXRCOD.
  p[axis] = bound;
}

void VXCLIP() {
  Kernel& k = K();
  float* s = k.seg;
  float* e = k.seg + 3;
  if (k.dim == 3) {
    const float* h = k.last;
    const float* p = k.p;
    const float zmax = k.box[5];
    // Finds where z / w equals zmax on the line between the undivided points, since a point at or
    // behind the eye has no usable quotient. Example: with zmax 5, h (0,0,0,1) and p (10,0,10,-1),
    // o is 0.75, wc is 0.5 and the target is (5, 0, 5).
    auto cut = [&](float* target) {
      const float t0 = p[3] * zmax - p[2];
      const float o = t0 / (t0 - h[3] * zmax + h[2]);
      const float wc = p[3] + o * (h[3] - p[3]);
      target[0] = (p[0] + o * (h[0] - p[0])) / wc;
      target[1] = (p[1] + o * (h[1] - p[1])) / wc;
      target[2] = zmax;
    };
    if (h[3] >= kSmall && p[3] < kSmall) {
      if (s[2] > zmax) {
        k.clip_result = 4;
        return;
      }
      cut(e);
    } else if (h[3] < kSmall) {
      if (p[3] < kSmall || e[2] > zmax) {
        k.clip_result = 4;
        return;
      }
      cut(s);
    }
  }
  int a = VXRCOD(s), b = VXRCOD(e);
  bool start = false, end = false;
  for (int i = 0; i < 3 && a != 0; ++i) {
    // A shared bit means both ends lie beyond the same bound, so nothing is visible. Testing
    // before each cut also keeps the divisor in VXCLPP from being 0.
    if (a & b) {
      k.clip_result = 4;
      return;
    }
    VXCLPP(s, e, a);
    start = true;
    a = VXRCOD(s);
  }
  for (int i = 0; i < 3 && b != 0; ++i) {
    VXCLPP(e, s, b);
    end = true;
    b = VXRCOD(e);
  }
  // 0 means no end was cut at the window, 1 the start, 2 the end and 3 both; 4 marks a rejected
  // segment.
  k.clip_result = (start ? 1 : 0) + (end ? 2 : 0);
}

int VXPCOD(float x, float y, float z) {
  const Kernel& k = K();
  float d[4] = {x - k.ux, y - k.uy, z - k.uz, 0};
  if (k.active) VXVMUL(d, k.m, d);
  for (int i = 0; i < 4; ++i) d[i] += k.last[i];
  if (d[3] != 1) {
    // All six bits are set for a point at or behind the eye plane.
    if (k.dim == 3 && d[3] < kSmall) return 63;
    for (int i = 0; i < 3; ++i) d[i] /= d[3];
  }
  return VXRCOD(d);
}

// Returns 4 if all points share an outside bit, 0 if all are inside and 1 otherwise, which may
// still be a figure that misses the window. An empty set gives 4, because all keeps its starting
// bits.
int VXPSET(const float* x, const float* y, const float* z, int n) {
  int all = 63;
  bool outside = false;
  for (int i = 0; i < n; ++i) {
    const int c = VXPCOD(x[i], y[i], z[i]);
    all &= c;
    if (c != 0) {
      outside = true;
      if (all == 0) return 1;
    }
  }
  if (all != 0) return 4;
  return outside ? 1 : 0;
}

}  // namespace gk

using namespace gk;

void WINDW(const float limits[4]) {
  if (!VXENTR(20, -1)) return;
  VXWIND(2, limits);
}

void WINDW3(const float limits[6]) {
  if (!VXENTR(21, -1)) return;
  VXWIND(3, limits);
}

void VPORT(const float limits[4]) {
  if (!VXENTR(40, 3)) return;
  VXVPRT(2, limits);
}

void CLICTL(int on) {
  if (!VXENTR(22, -1)) return;
  K().clip = CheckArg(1, on, 0, 1) == 1 ? 1 : 0;
}

void IDEN() {
  if (!VXENTR(26, -1)) return;
  VXIDNT(K().m);
  // With active 0 the next VXMCMP copies its matrix instead of multiplying.
  K().active = 0;
}

void TRAN(const float m[16]) {
  if (!VXENTR(24, -1)) return;
  Kernel& k = K();
  // All 16 elements are checked before the copy, so a refused matrix leaves the current one
  // intact.
  for (int i = 0; i < 16; ++i) {
    if (!std::isfinite(m[i])) {
      VXERR(152, i + 1);
      return;
    }
  }
  std::copy(m, m + 16, k.m);
  k.active = 1;
}

void SAVTRN(float m[16]) {
  if (!VXENTR(34, -1)) return;
  std::copy(K().m, K().m + 16, m);
}

void MODTRN(int order) {
  if (!VXENTR(23, -1)) return;
  K().order = CheckArg(1, order, 0, 1);
}

void COMP(const float m[16]) {
  if (!VXENTR(25, -1)) return;
  for (int i = 0; i < 16; ++i) {
    if (!std::isfinite(m[i])) {
      VXERR(152, i + 1);
      return;
    }
  }
  std::copy(m, m + 16, K().t);
  VXMCMP();
}

void SCAL(float s, int axis) {
  if (!VXENTR(30, -1)) return;
  axis = CheckArg(2, axis, 0, 3);
  if (Refused(s, 0, 0)) return;
  Kernel& k = K();
  VXIDNT(k.t);
  for (int a = 1; a <= 3; ++a) {
    if (axis == 0 || axis == a) At(k.t, a, a) = s;
  }
  VXMCMP();
}

void XLAT3(float dx, float dy, float dz) {
  if (!VXENTR(28, -1)) return;
  if (Refused(dx, dy, dz)) return;
  VXTXLT(dx, dy, dz);
}

void ROTAD(float angle, int axis) {
  if (!VXENTR(33, -1)) return;
  if (Refused(angle, 0, 0)) return;
  K().argument = 2;
  VXTROT(angle * kDegree, axis);
}

void PERS(float x, float y, float z) {
  if (!VXENTR(37, -1)) return;
  if (Refused(x, y, z)) return;
  VXTVIW(1, x, y, z);
}

void AXON(float x, float y, float z) {
  if (!VXENTR(38, -1)) return;
  if (Refused(x, y, z)) return;
  VXTVIW(0, x, y, z);
}

// Saves matrix, active flag and order, up to 10 deep. The orders are packed as bits, the newest
// lowest: orders 1, 0, 1 give 1, 2, 5, and ENDTRN reads them back as 1, 0, 1. This needs order to
// be 0 or 1.
void BGNTRN() {
  if (!VXENTR(35, -1)) return;
  Kernel& k = K();
  if (k.depth >= 10) {
    VXERR(162, k.depth);
    return;
  }
  const int old = k.depth;
  ++k.depth;
  std::copy(k.m, k.m + 16, k.stack[k.depth - 1]);
  k.stack_active[k.depth - 1] = k.active;
  k.stack_bits = (old == 0 ? 0 : k.stack_bits) * 2 + k.order;
}

void ENDTRN() {
  if (!VXENTR(36, -1)) return;
  Kernel& k = K();
  if (k.depth <= 0) {
    VXERR(162, k.depth);
    return;
  }
  std::copy(k.stack[k.depth - 1], k.stack[k.depth - 1] + 16, k.m);
  k.active = k.stack_active[k.depth - 1];
  k.order = k.stack_bits & 1;
  k.stack_bits /= 2;
  --k.depth;
}

void NDCWIN(float xn, float yn, float zn, float& xw, float& yw, float& zw) {
  if (!VXENTR(247, -1)) return;
  const Kernel& k = K();
  const float n[3] = {xn, yn, zn};
  float w[3];
  // Subtracts the viewport's low edge, scales by the ratio of extents and adds the window's low
  // edge. Example: viewport 0 to 1 and window 0 to 100 take 0.25 to 25.
  for (int a = 0; a < 3; ++a) w[a] = (n[a] - (k.vp_c[a] - k.vp_w[a] / 2)) * k.win_w[a] / k.vp_w[a] + k.box[2 * a];
  xw = w[0], yw = w[1], zw = w[2];
}

void WINNDC(float xw, float yw, float zw, float& xn, float& yn, float& zn) {
  if (!VXENTR(248, -1)) return;
  const Kernel& k = K();
  const float w[3] = {xw, yw, zw};
  float n[3];
  for (int a = 0; a < 3; ++a) n[a] = k.vp_c[a] - k.vp_w[a] / 2 + k.vp_w[a] * (w[a] - k.box[2 * a]) / k.win_w[a];
  xn = n[0], yn = n[1], zn = n[2];
}

void USRWIN(float xu, float yu, float zu, float& xw, float& yw, float& zw) {
  if (!VXENTR(250, -1)) return;
  Kernel& k = K();
  float p[4] = {xu, yu, zu, 1};
  if (k.active) VXVMUL(p, k.m, p);
  xw = p[0] / p[3], yw = p[1] / p[3], zw = p[2] / p[3];
}

// Mode 1 rebuilds the inverse from k.m; mode 0 reuses a kept one. The matrix routines here do not
// clear inverse_kept, so pass 1 after changing the transformation.
void WINUSR(int mode, float xw, float yw, float zw, float& xu, float& yu, float& zu) {
  if (!VXENTR(249, -1)) return;
  Kernel& k = K();
  mode = CheckArg(1, mode, 0, 1);
  if (mode == 1 || !k.inverse_kept) {
    std::copy(k.m, k.m + 16, k.inverse);
    int status = 0;
    VXMINV(k.inverse, status);
    if (status != 0) {
      // VXMINV may have overwritten part of k.inverse, so it must not be reused; the outputs stay
      // untouched.
      k.inverse_kept = false;
      VXERR(503, status);
      return;
    }
    k.inverse_kept = true;
  }
  float p[4] = {xw, yw, zw, 1};
  VXVMUL(p, k.inverse, p);
  xu = p[0] / p[3], yu = p[1] / p[3], zu = p[2] / p[3];
}
