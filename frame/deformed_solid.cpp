/*
 * Draws one deformed member segment as a skin of four-cornered facets. FWDBED builds axes on the
 * segment's chord, turns the end displacements into them, cuts the length into stations and the
 * outline into pieces, and joins neighbouring stations by one facet per piece. Displacement and
 * twist at a station are interpolated from the two ends. Facets and deformed lines go to a
 * replaceable drawer if one is set, else to the display.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "frame/display.h"
#include "frame/frame_internal.h"
#include "frame/outlines.h"
#include "graphics/display/display.h"
#include "graphics/display/elements.h"
#include "graphics/display/primitives.h"
#include "runtime/messages/messag.h"

namespace {

using Vec = std::array<float, 3>;

constexpr float kPi = 3.14159265f;
// Both the upper limit for the pieces of a ring and the size of the arrays that hold them.
constexpr int kMaxRing = 120;

Vec Cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float Length(const Vec& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }
Vec Scaled(const Vec& a, float s) { return {a[0] * s, a[1] * s, a[2] * s}; }

// nint(V) within LO..HI; a value beyond the range (or not a number, from a
// window without extent) takes the nearer bound.
int Count(float v, int lo, int hi) {
  // The bounds are compared as floats first, so an infinite value never reaches lround. The
  // negated test below is also true for a value that is not a number, which then gives LO.
  if (v >= static_cast<float>(hi)) return hi;
  if (!(v > static_cast<float>(lo))) return lo;
  return std::clamp(static_cast<int>(std::lround(v)), lo, hi);
}

frm::DeformedDrawer& Drawer() {
  static frm::DeformedDrawer drawer = nullptr;
  return drawer;
}

void DrawFacet(int id, const float* x, const float* y, const float* z, int& status) {
  if (Drawer())
    Drawer()(id, 4, x, y, z, status);
  else
    DWDPOL(id, 0, nullptr, x, y, z, 4, 1, status);
}

}  // namespace

void frm::SetDeformedDrawerForTests(DeformedDrawer drawer) { Drawer() = drawer; }

void frm::DrawDeformedLine(int id, const float* x, const float* y, const float* z, int& status) {
  if (Drawer())
    Drawer()(id, 2, x, y, z, status);
  else
    DWDLIN(id, x, y, z, 4, status);
}

void FWDBED(int iarec, const float* x, const float* y, const float* z, const float* v, float r1, float r2, int npl,
            const float* py, const float* pz, const float* /*thickness*/, std::string_view shape, const float* xi,
            const float* d, float f0, int& status) {
  status = 0;
  // The lower limit keeps the root defined and above zero for a factor of 0 or less. Because of
  // the root, a factor of 4 doubles the divisions rather than making four times as many.
  const float f = std::sqrt(std::max(f0, 1e-10f));
  const bool round = r1 > 0, cone = round && r2 > 0;
  if (!round && npl <= 0) return;  // no outline: nothing to sweep
  npl = std::min(npl, 4);
  float rm = 0;
  if (round) {
    rm = cone ? (r1 + r2) / 2 : r1;
  } else {
    for (int p = 0; p < npl; ++p) {
      const float ym = std::max(py[2 * p], py[2 * p + 1]), zm = std::max(pz[2 * p], pz[2 * p + 1]);
      rm = std::max(rm, std::sqrt(ym * ym + zm * zm));
    }
  }

  // Axes of the segment: x along the chord, y across toward V x x.
  const Vec p1{x[0], y[0], z[0]}, chord{x[1] - x[0], y[1] - y[0], z[1] - z[0]};
  const float l = Length(chord);
  // Ends that coincide give no direction to build axes on; nothing is drawn and STATUS stays 0.
  if (!(l > 0)) return;
  const Vec ex = Scaled(chord, 1 / l);
  const float vl = Length({v[0], v[1], v[2]});
  // With V (0,0,1) and the chord along (1,0,0), this gives y = (0,1,0) and then z = (0,0,1), so z
  // falls on V. V need not be square to the chord: z is then the part of V across it.
  Vec across = vl > 0 ? Cross(Scaled({v[0], v[1], v[2]}, 1 / vl), ex) : Vec{};
  // Both vectors have unit length, so this length is the sine of the angle between them. It is
  // near 0 when V lies along the chord and exactly 0 when V has no length.
  if (!(Length(across) > 1e-6f)) {
    if (!round) {
      MSGPUT("FWDBED: the orientation of the member lies along it;");
      MSGPUT("the deformed segment is not drawn.");
      MSGUSE(2);
      status = -1;
      return;
    }
    // A ring looks the same from any side: take the axis least along it.
    int k = 0;
    for (int i = 1; i < 3; ++i)
      if (std::fabs(ex[i]) < std::fabs(ex[k])) k = i;
    Vec axis{};
    // The smallest component of a unit vector is at most 0.58, so this axis cannot lie along the
    // chord and the cross product has a length to divide by. For a chord along (1,0,0), K is 1.
    axis[k] = 1;
    across = Cross(axis, ex);
  }
  const Vec ey = Scaled(across, 1 / Length(across));
  const Vec ez0 = Cross(ex, ey);
  const Vec ez = Scaled(ez0, 1 / Length(ez0));

  // End values into the segment's axes.
  float ends[12];
  for (int g = 0; g < 4; ++g)
    for (int i = 0; i < 3; ++i) {
      const Vec& e = i == 0 ? ex : i == 1 ? ey : ez;
      // The four groups are displacement and rotation at the first end, then the same at the
      // second. Afterwards the first value of a rotation group is the twist about the chord.
      ends[3 * g + i] = e[0] * d[3 * g] + e[1] * d[3 * g + 1] + e[2] * d[3 * g + 2];
    }

  // Divisions along and the pieces around.
  int n = 0, m = 0;
  float slope = 0;
  if (round) {
    float win[6] = {};
    DWWIND("GETtemp", win);
    const float w = std::sqrt((win[1] - win[0]) * (win[1] - win[0]) + (win[3] - win[2]) * (win[3] - win[2]));
    // Divisions follow the size on the screen: with F = 1, a length of a quarter of W gives 25
    // along, and a tube radius of a hundredth of W gives 20 pieces around. A cone uses the sum of
    // its radii with half the factor, which is the same rule for its mean radius.
    n = Count(100 * f * l / w, 8, 200);
    if (cone) {
      slope = (r1 - r2) / l;
      m = Count(1000 * f * (r1 + r2) / w, 12, kMaxRing);
    } else {
      m = Count(2000 * f * r1 / w, 12, kMaxRing);
    }
  } else {
    // Plates are divided by slenderness, not by the window: with F = 1 and a length of 15 times
    // RM, 30 divisions. An outline without extent takes the limit of 200.
    n = std::clamp(2 * Count(rm > 0 ? f * l / rm : 1e6f, 0, 100), 8, 200);
    m = npl;
  }
  // Piece i from (ya[i], za[i]) to (yb[i], zb[i]); on the unit circle for a
  // cone.
  float ya[kMaxRing], za[kMaxRing], yb[kMaxRing], zb[kMaxRing];
  for (int i = 0; i < m; ++i) {
    if (round) {
      const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(m);
      const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(m);
      const float r = cone ? 1.0f : r1;
      ya[i] = r * std::sin(a0), za[i] = r * std::cos(a0);
      yb[i] = r * std::sin(a1), zb[i] = r * std::cos(a1);
    } else {
      ya[i] = py[2 * i], za[i] = pz[2 * i];
      yb[i] = py[2 * i + 1], zb[i] = pz[2 * i + 1];
    }
  }

  // Stations: distance along, its displacement and twist.
  float size = rm;
  // The length must be handed over by this call with 0 before the calls with 1 ask for the place
  // of a station.
  DWWDIV(0, l, size);
  // The natural coordinate runs over 2 along a whole element, so a segment of length 3 from -1 to
  // 0 belongs to an element of length 6.
  const float le = xi[1] != xi[0] ? 2 * l / (xi[1] - xi[0]) : l;
  struct Station {
    float x = 0, u[6] = {}, c = 1, s = 0, radius = 1;
  };
  auto station = [&](int j) {
    Station st;
    if (j > 0) DWWDIV(1, static_cast<float>(j) / static_cast<float>(n), st.x);
    const float xj = xi[0] + (xi[1] - xi[0]) * st.x / l;
    float nl[2], g[4], h[4];
    FWSHPF(xj, le, shape, nl, g, h);
    FWBINT(ends, nl, g, h, st.u);
    st.c = std::cos(st.u[3]);
    st.s = std::sin(st.u[3]);
    // The radius runs evenly from R1 to R2: 2 to 1 over a length of 4 gives 1.5 in the middle.
    if (cone) st.radius = r1 - slope * st.x;
    return st;
  };
  Station prev = station(0);
  for (int j = 1; j <= n; ++j) {
    const Station next = station(j);
    for (int i = 0; i < m; ++i) {
      const float dy = yb[i] - ya[i], dz = zb[i] - za[i];
      float piece = std::sqrt(dy * dy + dz * dz);
      // A cone's pieces lie on the unit circle, so their size comes from the smaller of the two
      // radii. A piece without width is left out.
      if (cone) piece *= std::min(prev.radius, next.radius);
      if (piece == 0) continue;
      float qx[4], qy[4], qz[4];
      auto corner = [&](int k, const Station& at, float cy, float cz) {
        // Order matters: the outline point is scaled and turned by the twist about the chord, then
        // shifted by the displacement, and only then put into global axes from the first end.
        const float lx = at.x + at.u[0], ly = at.c * cy * at.radius - at.s * cz * at.radius + at.u[1],
                    lz = at.s * cy * at.radius + at.c * cz * at.radius + at.u[2];
        qx[k] = p1[0] + lx * ex[0] + ly * ey[0] + lz * ez[0];
        qy[k] = p1[1] + lx * ex[1] + ly * ey[1] + lz * ez[1];
        qz[k] = p1[2] + lx * ex[2] + ly * ey[2] + lz * ez[2];
      };
      // Two corners on one station and two back on the next go round the facet; another order
      // would make its edges cross.
      corner(0, prev, ya[i], za[i]);
      corner(1, prev, yb[i], zb[i]);
      corner(2, next, yb[i], zb[i]);
      corner(3, next, ya[i], za[i]);
      int st = 0;
      DrawFacet(iarec, qx, qy, qz, st);
      // Only -1 ends the drawing; after another status the remaining facets are still drawn.
      if (st == -1) {
        status = -1;
        return;
      }
    }
    // Handing the station on means it is computed once, and the facets on either side of it meet
    // in the same points.
    prev = next;
  }
}
