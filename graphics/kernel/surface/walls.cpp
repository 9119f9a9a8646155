// Around a surface: 3-D axes along the box edges that face the viewer, grid
// lines on the box's side walls, and 3-D lines that the surface hides.
#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/kernel/kernel.h"
#include "graphics/kernel/present/present_internal.h"
#include "graphics/kernel/surface/surface.h"
#include "graphics/kernel/surface/surface_internal.h"

namespace gk::srf {

// Back-wall flags of walls 1-4 (x = min, x = max, y = min, y = max): 1 when
// the eye sees the wall's inner side.
void VX3WAL(const float box[4], int on, int flags[4]) {
  std::fill(flags, flags + 4, 0);
  // With ON zero no wall counts as a back wall.
  if (!on) return;
  const float* e = S().veye;
  // A parallel view has exactly one back wall in each pair: for an eye toward +x it is x = min.
  if (e[0] == 0) {
    flags[e[1] > 0 ? 0 : 1] = 1;
    flags[e[2] > 0 ? 2 : 3] = 1;
    return;
  }
  // In perspective both walls of a pair are back walls while the eye is between them: for x from 0
  // to 10, an eye at 5 flags both and an eye at 15 only x = min.
  const float ex = e[1] / e[0], ey = e[2] / e[0];
  flags[0] = box[0] < ex, flags[1] = ex < box[1];
  flags[2] = box[2] < ey, flags[3] = ey < box[3];
}

namespace {

// Face values: positive when the eye lies on the positive side of the face
// x = min, x = max, y = min, y = max, z = min, z = max.
void Faces(float f[6]) {
  const Surface& s = S();
  const pkg::Package& p = pkg::P();
  for (int d = 0; d < 3; ++d) {
    // In a parallel view W is 0 and both faces of a pair get the same value. A negative product of
    // the two therefore means a perspective eye between the faces. A negative scale reverses the
    // signs.
    f[2 * d] = (s.veye[1 + d] - s.veye[0] * p.axmin[d]) * s.vscale[d];
    f[2 * d + 1] = (s.veye[1 + d] - s.veye[0] * p.axmax[d]) * s.vscale[d];
  }
}

bool View() { return S().vvalid || VX3VEW(); }

// The positions of grid lines along direction D (0-2) with N lines per tick
// interval (negative: logarithmic).
std::vector<float> GridPositions(int d, int n) {
  const pkg::Package& p = pkg::P();
  const float lo = p.axmin[d], hi = p.axmax[d], step = p.axstep[d];
  std::vector<float> out;
  if (n == 0 || !(step > 0) || !(hi > lo)) return out;
  // Starts one tick below the range so that the lines before the first tick are found too. For 0.5
  // to 3 with step 1 and N = 2, t0 goes from 1 back to 0, and the lines are 0.5, 1, 1.5, 2, 2.5,
  // 3.
  float t0 = static_cast<float>(Trunc(lo / step + (lo >= 0 ? 0.999 : -0.001))) * step;
  if (t0 > lo - 1.0e-6f) t0 -= step;
  int count = Trunc((hi - t0) / step + 1.001);
  if (t0 + static_cast<float>(count - 1) * step < hi - 1.0e-6f) ++count;
  count = std::min(count, 10000);
  const int m = std::abs(n);
  for (int q = 0; q + 1 < count; ++q) {
    const float t = t0 + static_cast<float>(q) * step;
    for (int k = 0; k < m; ++k) {
      // The logarithmic form spaces the lines within a tick interval as values from 1 to 10: N =
      // -9 puts them at the logarithms of 1 to 9.
      const float at = n > 0 ? t + static_cast<float>(k) * step / static_cast<float>(n)
                             : t + step * std::log10(1.0f + static_cast<float>(k) * 9.0f / static_cast<float>(m));
      if (at > hi + 1.0e-6f) return out;
      if (at < lo - 1.0e-6f) continue;
      out.push_back(at);
    }
  }
  // The loop places only the lines from each interval's start, so the closing tick is added here
  // if it is within range.
  const float last = t0 + static_cast<float>(count - 1) * step;
  if (last <= hi + 1.0e-6f) out.push_back(last);
  return out;
}

}  // namespace

}  // namespace gk::srf

using namespace gk;
using namespace gk::srf;

// Chooses a box edge from the face values and builds a frame whose first axis runs along it. The
// frame is then joined with the view and left in the 2-D package's state with the tick data for
// VXPAXT. A negative IAX takes the opposite edge.
void AXIS3(int iax) {
  VX3ENT(710);
  Surface& s = S();
  pkg::Package& p = pkg::P();
  iax = pkg::Check(1, iax, -3, 3);
  if (iax == 0) {
    pkg::Error(113, 0);
    pkg::VXPEXI();
    return;
  }
  // Must come before Faces, which reads the eye that the view build sets.
  if (!View()) {
    pkg::VXPEXI();
    return;
  }
  const int d = std::abs(iax);
  BGNTRN();
  MODTRN(0);
  IDEN();
  p.curdir = d;
  float f[6];
  Faces(f);
  const float* sc = s.vscale;
  // The frame below is laid out in scaled units; this outermost step turns them back into the data
  // units that viewm expects.
  for (int i = 0; i < 3; ++i) SCAL(1.0f / sc[i], i + 1);
  auto x = [&](int k) { return k == 1 ? p.axmin[0] : p.axmax[0]; };
  auto y = [&](int k) { return k == 1 ? p.axmin[1] : p.axmax[1]; };
  auto z = [&](int k) { return k == 1 ? p.axmin[2] : p.axmax[2]; };
  bool backwards = false;
  if (d == 3) {
    p.ticsgn = 1.0f;
    int ix, iy;
    // With the eye between the x faces, the y side decides IX. Otherwise the edge lies on the
    // outline of the box: for an eye toward (1, -1, 1) it is x = min, y = min, and the negative
    // axis takes x = max, y = max.
    if (f[0] * f[1] < 0) {
      ix = f[2] > 0 ? 2 : 1;
      iy = f[ix - 1] >= 0 ? 1 : 2;
    } else {
      iy = f[0] >= 0 ? 1 : 2;
      ix = f[2 + iy - 1] <= 0 ? 1 : 2;
    }
    if (iax < 0) ix = 3 - ix, iy = 3 - iy;
    XLAT3(sc[0] * x(ix), sc[1] * y(iy), sc[2] * p.axmin[2]);
    ROTAD(-90.0f, 2);
    const float a = f[ix - 1], b = f[2 + iy - 1];
    // The larger face value belongs to the wall seen more squarely, and the axis is turned about
    // its own line into that plane.
    if (std::fabs(b) > std::fabs(a)) {
      ROTAD((b < 0 && iax < 0) || (b > 0 && iax > 0) ? -90.0f : 90.0f, 1);
    } else {
      ROTAD((a > 0 && iax < 0) || (a < 0 && iax > 0) ? 0.0f : 180.0f, 1);
    }
    if (iax < 0) {
      ROTAD(180.0f, 2);
      // The half turn reverses the local direction; negative lengths below make the values still
      // run upward.
      backwards = true;
    }
  } else {
    const int k = d == 1 ? 2 : 1;
    p.ticsgn = iax > 0 ? -1.0f : 1.0f;
    const int zsel = iax > 0 ? 1 : 2;
    const float pf = f[2 * (k - 1)], qf = f[2 * (k - 1) + 1];
    int sel;
    bool flip;
    // With the eye between the two faces the nearer one is taken, otherwise the one facing the
    // eye. For an eye toward (1, -1, 1) and IAX = 1 this gives y = min at the bottom.
    if (pf * qf < 0) {
      sel = std::fabs(pf) < std::fabs(qf) ? 1 : 2;
      flip = iax < 0;
    } else {
      sel = pf >= 0 ? 2 : 1;
      flip = true;
    }
    // From below the box the far side is used instead, and an axis at the top (negative IAX)
    // changes sides once more.
    if (f[4] < 0) sel = 3 - sel;
    if (iax < 0) sel = 3 - sel;
    float a0;
    if (d == 2) {
      XLAT3(sc[0] * x(sel), sc[1] * p.axmin[1], sc[2] * z(zsel));
      a0 = -90.0f;
      backwards = true;
    } else {
      XLAT3(sc[0] * p.axmin[0], sc[1] * y(sel), sc[2] * z(zsel));
      a0 = 0.0f;
    }
    const float g = f[2 * (k - 1) + sel - 1];
    // A half turn about the vertical makes the axis face the viewer, so the direction of its
    // values has to be reversed with it.
    if ((!flip && g < 0) || (flip && g >= 0)) {
      a0 += 180.0f;
      backwards = !backwards;
    }
    ROTAD(a0, 3);
    const float h = f[4 + zsel - 1];
    // The axis lies flat or stands upright, whichever plane the eye sees more squarely.
    if (std::fabs(h) > std::fabs(g)) {
      if (!(h > 0)) ROTAD(180.0f, 1);
    } else {
      ROTAD(90.0f, 1);
    }
  }
  pkg::Axis& cur = p.cur;
  cur.min = p.axmin[d - 1], cur.max = p.axmax[d - 1], cur.step = p.axstep[d - 1];
  if (!(cur.step != 0) || !std::isfinite(cur.step)) cur.step = 1;
  p.runoff = 0;
  const float r = cur.min / cur.step;
  // The first tick is at or above the minimum, with a small allowance for rounding: for 2.5 to 7
  // and step 1 it is 3, and five ticks follow up to 7.
  cur.tick0 = static_cast<float>(Trunc(r + (cur.min >= 0 ? 0.9999 : -0.0001))) * cur.step;
  cur.ntick = std::clamp(Trunc((cur.max - cur.tick0) / cur.step + 1.0001), 0, 10000);
  const float fit = s.vfit * sc[d - 1];
  const float sign = backwards ? -1.0f : 1.0f;
  // Lengths are in page units, with their sign giving the direction. The last scaling by 1 / vfit
  // undoes the factor that viewm applies: a range of 10 with fit 0.5 has length 5 and is stretched
  // back to 10.
  cur.len = sign * (cur.max - cur.min) * fit;
  cur.ticoff = sign * (cur.tick0 - cur.min) * fit;
  cur.ticstp = sign * cur.step * fit;
  SAVTRN(p.axfrm);
  TRAN(s.viewm);
  COMP(p.axfrm);
  SCAL(1.0f / s.vfit, 0);
  SAVTRN(p.axfrm);
  ENDTRN();
  pkg::VXPAXT();
  pkg::VXPEXI();
}

// Draws from the point left by the previous call, so a line starts with IPEN 0. Visibility is
// tested at each crossing with a grid line, and finer where it changes.
void M3LIN(float x, float y, float z, int ipen, const float* zmat, int nx, int* work) {
  VX3ENT(708);
  Surface& s = S();
  const Field f{zmat, nx, work};
  if (!s.hidon || !s.surface || s.sidopt < 0 || nx != s.gncol) {
    LINE3(x, y, z, ipen);
  } else if (ipen != 1) {
    VX3SEG(f, x, y, z, 0, 0, ipen);
  } else {
    // Classes follow what is drawn: with side option 1 code 2 counts as hidden, with option 2 code
    // 1 does, so a change between two undrawn codes does not split the line.
    auto cls = [&](int code) { return code == 0 ? 0 : code == 1 ? (s.sidopt == 2 ? 0 : 1) : (s.sidopt == 1 ? 0 : 2); };
    // Copied, because VX3SEG moves prvpnt while the parameters still refer to the original start.
    const float p0[3] = {s.prvpnt[0], s.prvpnt[1], s.prvpnt[2]};
    const float d[3] = {x - p0[0], y - p0[1], z - p0[2]};
    // A vertical line crosses no grid lines, so one segment is enough.
    if (std::fabs(d[0]) <= 1.0e-6f && std::fabs(d[1]) <= 1.0e-6f) {
      VX3SEG(f, x, y, z, 0, 0, 1);
    } else {
      int current = cls(s.prvcod);
      // Parameters of the next column and row crossings and their steps.
      auto first = [](float a0, float da, float amin, float ga, float& step) {
        if (std::fabs(da) <= 1.0e-6f) {
          // Parameter 2 lies beyond the end at 1, so a direction without crossings is not chosen.
          step = 2;
          return 2.0f;
        }
        step = ga / std::fabs(da);
        const float k = (a0 - amin) / ga;
        const float next = da > 0 ? std::floor(k) + 1 : std::ceil(k) - 1;
        return (amin + next * ga - a0) / da;
      };
      float sx, sy;
      float tx = first(p0[0], d[0], s.gxmin, s.gdx, sx), ty = first(p0[1], d[1], s.gymin, s.gdy, sy);
      const float cstep = std::min(sx, sy);
      bool pending = false;
      float last[3] = {};
      float t0 = 0;
      for (int guard = 0; guard < 4000 && t0 < 1; ++guard) {
        float t1 = std::min(tx, ty);
        if (t1 >= 1 - 1.0e-6f) t1 = 1;
        // Both advance when a column and a row are crossed at the same point, which avoids an
        // empty step.
        if (tx <= t1) tx += sx;
        if (ty <= t1) ty += sy;
        auto at = [&](float t, float q[3]) {
          for (int k = 0; k < 3; ++k) q[k] = p0[k] + t * d[k];
        };
        float q[3];
        at(t1, q);
        if (cls(VX3VIS(f, q[0], q[1], q[2])) == current) {
          // Points of an unchanged class are only remembered, so a uniform stretch is drawn as one
          // segment.
          pending = true;
          std::copy(q, q + 3, last);
        } else {
          // Longer pieces get more samples, up to ten; a quarter of the smaller crossing step gets
          // Trunc(2.5) + 1 = 3.
          const int m = std::min(10, Trunc((t1 - t0) * 10 / cstep) + 1);
          for (int step = 1; step <= m; ++step) {
            float qs[3];
            at(t0 + (t1 - t0) * static_cast<float>(step) / static_cast<float>(m), qs);
            const int c = cls(VX3VIS(f, qs[0], qs[1], qs[2]));
            if (c == current) {
              pending = true;
              std::copy(qs, qs + 3, last);
              continue;
            }
            // Drawing up to the last unchanged point first leaves VX3SEG a short piece in which to
            // bisect for the boundary.
            if (pending) VX3SEG(f, last[0], last[1], last[2], 0, 0, 1);
            VX3SEG(f, qs[0], qs[1], qs[2], 0, 0, 1);
            pending = false;
            current = c;
          }
        }
        t0 = t1;
      }
      if (pending) VX3SEG(f, x, y, z, 0, 0, 1);
    }
  }
  s.prvpnt[0] = x, s.prvpnt[1] = y, s.prvpnt[2] = z;
  pkg::VXPEXI();
}

void M3GRID(int iwalls, int n1, int n2, int n3, int iside, int iskirt, const float* z, int nx, int* work) {
  VX3ENT(713);
  Surface& s = S();
  pkg::Package& p = pkg::P();
  iwalls = pkg::Check(1, iwalls, 0, 127);
  const int n[3] = {pkg::Check(2, n1, -100, 100), pkg::Check(3, n2, -100, 100), pkg::Check(4, n3, -100, 100)};
  iside = pkg::Check(5, iside, 0, 2);
  iskirt = pkg::Check(6, iskirt, 0, 2);
  if (!View()) {
    pkg::VXPEXI();
    return;
  }
  BGNTRN();
  MODTRN(0);
  COMP(s.viewm);
  int selected[4];
  // The low four bits select walls, and none set means all. The bits 32 and 64 then keep only back
  // or only front walls: 37 is walls 1 and 3, if they are back walls.
  for (int w = 0; w < 4; ++w) selected[w] = (iwalls & 15) == 0 || (iwalls >> w & 1);
  const float box[4] = {p.axmin[0], p.axmax[0], p.axmin[1], p.axmax[1]};
  int back[4];
  const int keep = iwalls & 96;
  // The filter by 32 or 64 needs the back flags even when hiding is off.
  VX3WAL(box, keep == 32 || keep == 64 ? 1 : s.hidon, back);
  for (int w = 0; w < 4; ++w) {
    if (keep == 32 && !back[w]) selected[w] = 0;
    if (keep == 64 && back[w]) selected[w] = 0;
  }
  int candx = iskirt == 2, candy = iskirt == 2;
  if (iskirt == 1) {
    // With ISKIRT 1 a direction gets a skirt only if one of its front walls is drawn.
    candx = (selected[0] && !back[0]) || (selected[1] && !back[1]);
    candy = (selected[2] && !back[2]) || (selected[3] && !back[3]);
  }
  const int sidopt = s.sidopt, hidon = s.hidon;
  s.sidopt = iside;
  const Field f{z, nx, work};
  auto prepare = [&](int w) {
    // Starts from the saved setting for each wall, because the previous wall may have switched
    // hiding off.
    s.hidon = hidon;
    s.skirtx = s.skirty = 0;
    if (back[w] && iside != 1) s.skirtx = candx, s.skirty = candy;
    if (!back[w] && iside == 0) s.hidon = 0;
  };
  const float zlo = p.axmin[2], zhi = p.axmax[2];
  for (int a = 0; a < 3; ++a) {
    if (n[a] == 0) continue;
    const std::vector<float> at = GridPositions(a, n[a]);
    for (int w = 0; w < 4; ++w) {
      if (!selected[w]) continue;
      const bool xwall = w < 2;  // walls 1 and 2 lie at constant x
      // A wall at constant x has no lines at x positions, and likewise for y.
      if ((a == 0 && xwall) || (a == 1 && !xwall)) continue;
      prepare(w);
      const float fixed = box[w];
      bool up = true;
      for (const float v : at) {
        if (a < 2) {
          const float px = xwall ? fixed : v, py = xwall ? v : fixed;
          // Vertical lines cross no grid line and go straight to VX3SEG; the horizontal ones need
          // the crossing tests of M3LIN. The zero indices make VX3SEG compute the visibility
          // instead of reading a stored code.
          VX3SEG(f, px, py, up ? zlo : zhi, 0, 0, 0);
          VX3SEG(f, px, py, up ? zhi : zlo, 0, 0, 1);
        } else {
          const float ax = xwall ? fixed : box[0], ay = xwall ? box[2] : fixed;
          const float bx = xwall ? fixed : box[1], by = xwall ? box[3] : fixed;
          M3LIN(up ? ax : bx, up ? ay : by, v, 0, z, nx, work);
          M3LIN(up ? bx : ax, up ? by : ay, v, 1, z, nx, work);
        }
        // Alternating the direction starts each line at the side where the last one ended.
        up = !up;
      }
    }
  }
  // The side option and hiding flag are shared state that later M3LIN calls read, so the values
  // from before the call are put back.
  s.sidopt = sidopt;
  s.hidon = hidon;
  s.skirtx = s.skirty = 0;
  ENDTRN();
  pkg::VXPEXI();
}
