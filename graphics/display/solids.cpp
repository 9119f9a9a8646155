/*
 * Turns straight members into flat facets: tubes and cones between two end points, and prisms
 * whose section is a set of thick line segments. Each body gets a local frame along its member,
 * stations along its length from DWWDIV, and four-cornered polygons that go to DWDPOL. DWWDIV
 * keeps the length and spacing in the shared state, so its mode 0 call must come before the mode 1
 * calls for the same member. The fineness root held in the store scales the number of facets.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/display/display.h"
#include "graphics/display/display_internal.h"
#include "graphics/display/elements.h"
#include "graphics/display/primitives.h"
#include "runtime/messages/messag.h"

namespace dw {
namespace {

constexpr float kPi = 3.14159265f;

struct Vec {
  float x = 0, y = 0, z = 0;
};

Vec operator-(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator+(const Vec& a, const Vec& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator*(float s, const Vec& a) { return {s * a.x, s * a.y, s * a.z}; }
float Length(const Vec& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
Vec Cross(const Vec& a, const Vec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// A zero vector comes back unchanged, so a caller may normalise first and test the length
// afterwards.
Vec Unit(const Vec& a) {
  const float l = Length(a);
  return l > 0 ? (1 / l) * a : a;
}

// Only the x and y ranges count, not the depth. A window without extent gives 1, which keeps the
// divisions in Cone finite.
float WindowDiagonal() {
  float w[6];
  DWWIND("GETtemp", w);
  const float d = std::sqrt((w[1] - w[0]) * (w[1] - w[0]) + (w[3] - w[2]) * (w[3] - w[2]));
  return d > 0 ? d : 1.0f;
}

int Count(float value, int lo, int hi) { return std::clamp(static_cast<int>(std::lround(value)), lo, hi); }

// A tube or a cone: radii R1 at P1 and R2 at P2.
void Cone(int id, const float* x, const float* y, const float* z, float r1, float r2, int& status) {
  status = 0;
  // A radius of zero is refused too, so a cone cannot run to a point.
  if (r1 <= 0 || r2 <= 0) {
    status = -3;
    return;
  }
  const Vec p1{x[0], y[0], z[0]}, d = Vec{x[1], y[1], z[1]} - p1;
  const float l = Length(d);
  if (l <= 0) {
    status = -2;
    return;
  }
  const Vec e = (1 / l) * d;
  // The coordinate axis along which e has its smallest component is never parallel to e, so the
  // cross product below cannot vanish. For e = (0, 0.6, 0.8) it is the x axis.
  const float c[3] = {std::fabs(e.x), std::fabs(e.y), std::fabs(e.z)};
  int k = 0;
  if (c[1] < c[k]) k = 1;
  if (c[2] < c[k]) k = 2;
  const Vec axis{k == 0 ? 1.0f : 0.0f, k == 1 ? 1.0f : 0.0f, k == 2 ? 1.0f : 0.0f};
  const Vec u = Unit(Cross(e, axis)), v = Unit(Cross(e, u));
  auto at = [&](float lx, float ly, float lz) { return p1 + lx * u + ly * v + lz * e; };
  float bx[8], by[8], bz[8];
  for (int i = 0; i < 8; ++i) {
    // Half sides of 1.42 radii make a box that encloses the round body, so a box outside the
    // window means nothing of the body is visible.
    const float b = 1.42f * (i < 4 ? r1 : r2);
    const float sx = i % 4 == 0 || i % 4 == 3 ? -b : b, sy = i % 4 < 2 ? -b : b;
    const Vec p = at(sx, sy, i < 4 ? 0 : l);
    bx[i] = p.x, by[i] = p.y, bz[i] = p.z;
  }
  int eight = 8;
  DWWCTR("ADD", eight, bx, by, bz);
  if (DWWOUT(1, 8, bx, by, bz)) return;
  const float root = S().store.fineness_root, diag = WindowDiagonal(), mean = (r1 + r2) / 2;
  // With a root of 1, a mean radius of 1 % of the diagonal gives 20 facets round, and a length of
  // 20 % gives 15 rings along.
  const int m = Count(2000 * root * mean / diag, 7, 250);
  const int n = Count(75 * root * l / diag, 1, 150);
  float dist = mean;
  DWWDIV(0, l, dist);
  std::vector<float> zs(static_cast<std::size_t>(n) + 1, 0.0f);
  for (int j = 1; j <= n; ++j) {
    DWWDIV(1, static_cast<float>(j) / static_cast<float>(n), dist);
    zs[static_cast<std::size_t>(j)] = dist;
  }
  for (int j = 1; j <= n; ++j) {
    const float z0 = zs[static_cast<std::size_t>(j - 1)], z1 = zs[static_cast<std::size_t>(j)];
    // The radius changes linearly along the axis: from 4 to 2 over a length of 10 it is 3 at 5.
    const float ra = r1 - (r1 - r2) * z0 / l, rb = r1 - (r1 - r2) * z1 / l;
    for (int f = 1; f <= m; ++f) {
      // The end angle of one facet and the start angle of the next come from the same expression,
      // so neighbours share their edge exactly.
      const float a0 = static_cast<float>(f - 1) * 2 * kPi / static_cast<float>(m);
      const float a1 = static_cast<float>(f) * 2 * kPi / static_cast<float>(m);
      const Vec q[4] = {at(ra * std::cos(a0), ra * std::sin(a0), z0), at(ra * std::cos(a1), ra * std::sin(a1), z0),
                        at(rb * std::cos(a1), rb * std::sin(a1), z1), at(rb * std::cos(a0), rb * std::sin(a0), z1)};
      const float qx[4] = {q[0].x, q[1].x, q[2].x, q[3].x}, qy[4] = {q[0].y, q[1].y, q[2].y, q[3].y},
                  qz[4] = {q[0].z, q[1].z, q[2].z, q[3].z};
      DWDPOL(id, 0, nullptr, qx, qy, qz, 4, 1, status);
      if (status < 0) return;
    }
  }
}

}  // namespace
}  // namespace dw

using dw::S;

// Mode 0 takes the length in A and a reference width in B, and leaves B alone. Mode 1 takes a
// fraction 0..1 in A and returns the distance along the member in B.
void DWWDIV(int mode, float a, float& b) {
  const dw::Traced traced("DWWDIV", mode, a);
  dw::State& s = S();
  if (mode == 0) {
    const float r = b != 0 ? a / b : 0;
    s.division_length = a;
    // The first 45 % of the stations cover this share of the length, and so do the last 45 %. Up
    // to a ratio of 3 the spacing is even; from 6 on the share is 0.2, so stations crowd towards
    // both ends. The middle formula meets both values: 0.45 at 3 and 0.2 at 6.
    s.division_y = r <= 3 ? 0.45f : r < 6 ? 0.7f - r / 12 : 0.2f;
    return;
  }
  const float y = s.division_y, t = a;
  float f = 0;
  if (t <= 0.45f) {
    f = t * y / 0.45f;
  } else if (t <= 0.55f) {
    f = y + (t - 0.45f) * (1 - 2 * y) / 0.1f;
  } else {
    f = 1 - (1 - t) * y / 0.45f;
  }
  b = f * s.division_length;
}

void DWDTUB(int id, const float* x, const float* y, const float* z, float r, int& status) {
  const dw::Traced traced("DWDTUB", id, r);
  dw::Cone(id, x, y, z, r, r, status);
}

void DWDCON(int id, const float* x, const float* y, const float* z, float r1, float r2, int& status) {
  const dw::Traced traced("DWDCON", id, r1, r2);
  dw::Cone(id, x, y, z, r1, r2, status);
}

void DWDPRI(int id, const float* x, const float* y, const float* z, const float orient[3], int nseg, const float* xs,
            const float* ys, const float* t, int& status) {
  const dw::Traced traced("DWDPRI", id, nseg);
  status = 0;
  if (nseg <= 0) return;
  const dw::Vec p1{x[0], y[0], z[0]}, d = dw::Vec{x[1], y[1], z[1]} - p1;
  const float l = dw::Length(d);
  const dw::Vec e = dw::Unit(d), o = dw::Unit({orient[0], orient[1], orient[2]});
  const dw::Vec across = dw::Cross(o, e);
  // A member without length or an orientation along it has no frame.
  if (l <= 0 || dw::Length(across) < 1e-6f * std::max(dw::Length({orient[0], orient[1], orient[2]}), 1e-30f)) {
    MSGPUT("DWDPRI: the member has no length or its orientation lies along it;");
    dw::Add("the prism is not drawn.");
    MSGUSE(2);
    status = -1;
    return;
  }
  // b is the part of the orientation square to the member: a member along x with orientation z
  // gives a = y and b = z.
  const dw::Vec a = dw::Unit(across), b = dw::Unit(dw::Cross(e, a));
  float area = 0, cx = 0, cy = 0, smax = 0;
  std::vector<float> len(static_cast<std::size_t>(nseg));
  for (int k = 0; k < nseg; ++k) {
    const float dx = xs[2 * k + 1] - xs[2 * k], dy = ys[2 * k + 1] - ys[2 * k];
    // Length times thickness weights each segment's midpoint. Segments (0,0)-(4,0) and (0,0)-(0,4)
    // of thickness 1 put the centroid at (1, 1).
    const float s = std::sqrt(dx * dx + dy * dy), w = s * t[k];
    len[static_cast<std::size_t>(k)] = s;
    area += w;
    cx += w * (xs[2 * k] + xs[2 * k + 1]) / 2;
    cy += w * (ys[2 * k] + ys[2 * k + 1]) / 2;
    smax = std::max(smax, s);
  }
  if (area > 0) {
    cx /= area;
    cy /= area;
  }
  float dummy = smax;
  DWWDIV(0, l, dummy);
  // The count is even, so one station always falls at mid-length. With a root of 1, a length of 10
  // and a widest segment of 3 it is 6.
  const int n = std::max(2, 2 * static_cast<int>(std::lround(S().store.fineness_root * l / std::max(smax, 1e-30f))));
  std::vector<float> zs(static_cast<std::size_t>(n) + 1, 0.0f);
  for (int j = 1; j <= n; ++j)
    DWWDIV(1, static_cast<float>(j) / static_cast<float>(n), zs[static_cast<std::size_t>(j)]);
  // Subtracting the centroid puts it on the line between the two end points. The distance along
  // the member comes first here, unlike in Cone.
  auto at = [&](float lz, float lx, float ly) { return p1 + lz * e + (lx - cx) * a + (ly - cy) * b; };
  for (int k = 0; k < nseg; ++k) {
    if (len[static_cast<std::size_t>(k)] <= 0) continue;
    for (int j = 1; j <= n; ++j) {
      const float z0 = zs[static_cast<std::size_t>(j - 1)], z1 = zs[static_cast<std::size_t>(j)];
      const dw::Vec q[4] = {at(z0, xs[2 * k], ys[2 * k]), at(z0, xs[2 * k + 1], ys[2 * k + 1]),
                            at(z1, xs[2 * k + 1], ys[2 * k + 1]), at(z1, xs[2 * k], ys[2 * k])};
      const float qx[4] = {q[0].x, q[1].x, q[2].x, q[3].x}, qy[4] = {q[0].y, q[1].y, q[2].y, q[3].y},
                  qz[4] = {q[0].z, q[1].z, q[2].z, q[3].z};
      int st = 0;
      DWDPOL(id, 0, nullptr, qx, qy, qz, 4, 1, st);
      if (st == -1) {
        status = -1;
        return;
      }
    }
  }
}
