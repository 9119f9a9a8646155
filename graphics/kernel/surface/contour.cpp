// Contour maps: for each level, the cells are scanned block by block (blocks
// whose height range misses the level are skipped) and from each crossed,
// unmarked cell edge the line is traced cell by cell, both ways when it ends
// at the border or at missing data; saddle cells follow the mean of their
// corners. Lines are labelled with their level where there is room.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "graphics/kernel/kernel.h"
#include "graphics/kernel/present/present_internal.h"
#include "graphics/kernel/surface/surface.h"
#include "graphics/kernel/surface/surface_internal.h"

using namespace gk;
using namespace gk::srf;

namespace {

struct Contour {
  const float* z;
  int mx, my, kline;
  int* marks;
  int nmarks;
  size_t capacity;  // points a line may hold
  float level = 0, epsl = 0;
  bool warned = false;
  // Label layout.
  float h = 0, mxm = 0, mym = 0, bh = 0;
  char text[20] = {};
  int start = 1;
  float width = 0;
  bool single = false;
  // The current line.
  std::vector<float> px, py;
  float fx = 0, fy = 0;  // its first point

  bool Defined(float v) const { return v < 0.9f * pkg::P().undval && std::isfinite(v); }
  float Height(int i, int j) const { return z[static_cast<long>(j - 1) * mx + (i - 1)]; }
  float X(int i) const { return S().gxmin + static_cast<float>(i - 1) * S().gdx; }
  float Y(int j) const { return S().gymin + static_cast<float>(j - 1) * S().gdy; }
  // Nudged height and sign of point (i, j): sign 10 outside or undefined.
  int Sign(int i, int j, float& v) const {
    if (i < 1 || i > mx || j < 1 || j > my) return 10;
    v = Height(i, j);
    if (!Defined(v)) return 10;
    if (std::fabs(v - level) < epsl) v = v >= level ? level + epsl : level - epsl;
    return v >= level ? 1 : -1;
  }
  // Edge marks: bit 0 of a point the edge to its right, bit 1 the one above.
  bool Marked(int i, int j, int bit) const {
    const long b = 2L * ((i - 1) + static_cast<long>(j - 1) * mx) + bit;
    return (static_cast<std::uint32_t>(marks[b / 32]) >> (b % 32)) & 1u;
  }
  void Mark(int i, int j, int bit) {
    const long b = 2L * ((i - 1) + static_cast<long>(j - 1) * mx) + bit;
    marks[b / 32] = static_cast<int>(static_cast<std::uint32_t>(marks[b / 32]) | (1u << (b % 32)));
  }
  // Edge K (1 bottom, 2 right, 3 top, 4 left) of cell (i, j) as the point and
  // bit that carry its mark.
  static void EdgeKey(int i, int j, int k, int& pi, int& pj, int& bit) {
    pi = i + (k == 2), pj = j + (k == 3), bit = (k == 2 || k == 4) ? 1 : 0;
  }
  bool EdgeMarked(int i, int j, int k) const {
    int pi, pj, bit;
    EdgeKey(i, j, k, pi, pj, bit);
    return Marked(pi, pj, bit);
  }

  bool have_first = false, split = false;

  void Draw(bool closed);
  float Slope(size_t i) const;
  bool Label(size_t i, size_t& m, float& resume, float f, bool first, bool closed, const std::vector<float>& arc,
             float len);
  void Append(float x, float y);
  bool Walk(int i, int j, int e, bool enter);
  void Trace(int i, int j, int e);
  // Block extremes, levels, tracing, drawing and labels.
  void VX3CTR(float clow, float chigh, float cstep);
};

void Contour::Append(float x, float y) {
  if (px.size() >= capacity) {
    // The line is longer than the buffer: what is traced so far is drawn and
    // the rest continues as a further line.
    if (!warned) {
      pkg::VXPARG(9);
      pkg::Error(712, static_cast<int>(capacity));
      warned = true;
    }
    Draw(false);
    split = true;
    const float lx = px.back(), ly = py.back();
    px.assign(1, lx);
    py.assign(1, ly);
  }
  if (!have_first) fx = x, fy = y, have_first = true;
  px.push_back(x);
  py.push_back(y);
}

// Follows the line from cell (i, j) entered through edge E; ENTER appends
// the crossing on that edge. True when the line closed.
bool Contour::Walk(int i, int j, int e, bool enter) {
  for (;;) {
    const int ci[4] = {i, i + 1, i + 1, i}, cj[4] = {j, j, j + 1, j + 1};
    float v[4] = {};
    int sg[4];
    bool undefined = false;
    for (int k = 0; k < 4; ++k) {
      sg[k] = Sign(ci[k], cj[k], v[k]);
      undefined = undefined || sg[k] == 10;
    }
    if (undefined) std::fill(sg, sg + 4, 10);
    const int a = e - 1, b = e % 4, c = (e + 1) % 4, d = (e + 2) % 4;
    if (enter) {
      float va = 0, vb = 0;
      Sign(ci[a], cj[a], va);
      Sign(ci[b], cj[b], vb);
      const float t = vb != va ? (level - va) / (vb - va) : 0.5f;
      const float xa = X(ci[a]), ya = Y(cj[a]);
      Append(xa + (X(ci[b]) - xa) * t, ya + (Y(cj[b]) - ya) * t);
      int pi, pj, bit;
      EdgeKey(i, j, e, pi, pj, bit);
      if (pi >= 1 && pi <= mx && pj >= 1 && pj <= my) Mark(pi, pj, bit);
    }
    enter = true;
    int exit = 0;  // the exit edge by its first corner (1-4), 0 none
    if (sg[a] + sg[d] == 0) {
      exit = d + 1;
      if (sg[b] + sg[c] == 0) {
        const float mean = (v[0] + v[1] + v[2] + v[3]) / 4;
        if ((level - mean >= 0) != (v[a] - level >= 0)) exit = b + 1;
      }
    } else if (sg[b] + sg[c] == 0) {
      exit = b + 1;
    } else if (sg[c] + sg[d] == 0) {
      exit = c + 1;
    }
    if (exit == 0) return false;
    if (EdgeMarked(i, j, exit)) {
      Append(fx, fy);
      return true;
    }
    static constexpr int kDi[4] = {0, 1, 0, -1}, kDj[4] = {-1, 0, 1, 0};
    i += kDi[exit - 1], j += kDj[exit - 1];
    e = (exit + 1) % 4 + 1;
  }
}

void Contour::Trace(int i, int j, int e) {
  px.clear();
  py.clear();
  have_first = false;
  split = false;
  bool closed = Walk(i, j, e, true);
  if (!closed) {
    // The first end: on from the start the other way.
    if (split) {
      Draw(false);
      px.assign(1, fx);
      py.assign(1, fy);
    } else {
      std::reverse(px.begin(), px.end());
      std::reverse(py.begin(), py.end());
    }
    static constexpr int kDi[4] = {0, 1, 0, -1}, kDj[4] = {-1, 0, 1, 0};
    closed = Walk(i + kDi[e - 1], j + kDj[e - 1], (e + 1) % 4 + 1, false);
  }
  Draw(closed && !split);
}

void Contour::Draw(bool closed) {
  const size_t n = px.size();
  if (n < 2) return;
  std::vector<float> arc(n, 0.0f);
  for (size_t k = 1; k < n; ++k) arc[k] = arc[k - 1] + std::hypot(px[k] - px[k - 1], py[k] - py[k - 1]);
  const float len = arc[n - 1];
  const float w = width + 2 * mxm;
  const float sp = std::min(std::max(0.8f - w, w), len);
  const float f = closed ? 0.0f : std::max(0.2f * len - 0.5f * w, w);
  if (kline > 0) pkg::VXPPEN(px[0], py[0], 0);
  bool labels = true, first = true;
  float acc = 0, target = f;
  for (size_t i = 0; i < n;) {
    if (labels && acc >= target) {
      const float rest = len - arc[i];
      size_t m = 0;
      float resume = 0;
      if (rest <= ((closed || first) ? w : 0.5f * w + f)) {
        labels = false;
      } else if (Label(i, m, resume, f, first, closed, arc, len)) {
        i = m;
        acc = resume;
        target = sp;
        first = false;
        continue;
      }
    }
    if (i + 1 < n) {
      acc += arc[i + 1] - arc[i];
      if (kline > 0) pkg::VXPPEN(px[i + 1], py[i + 1], kline);
    }
    ++i;
  }
}

// The height slope of the cell holding points I and I + 1, in height per page
// unit; 0 where a far corner is undefined.
float Contour::Slope(size_t i) const {
  const Surface& s = S();
  const size_t k = std::min(i + 1, px.size() - 1);
  int c = Trunc((std::min(px[i], px[k]) - s.gxmin) / s.gdx) + 1;
  int r = Trunc((std::min(py[i], py[k]) - s.gymin) / s.gdy) + 1;
  c = std::clamp(c, 1, mx - 1), r = std::clamp(r, 1, my - 1);
  auto diff = [&](int i0, int j0, int i1, int j1) {
    const float a = Height(i0, j0), b = Height(i1, j1);
    return Defined(a) && Defined(b) ? std::fabs(b - a) : 0.0f;
  };
  const float gx = std::max(diff(c, r, c + 1, r), diff(c, r + 1, c + 1, r + 1)) / s.gdx;
  const float gy = std::max(diff(c, r, c, r + 1), diff(c + 1, r, c + 1, r + 1)) / s.gdy;
  return std::hypot(gx, gy);
}

bool Contour::Label(size_t i, size_t& m, float& resume, float f, bool first, bool closed, const std::vector<float>& arc,
                    float len) {
  const Surface& s = S();
  const pkg::Package& p = pkg::P();
  const size_t n = px.size();
  if (!single) {
    const float g = Slope(i);
    if (g != 0 && s.cstep / g < bh) return false;
  }
  const float w = width + 2 * mxm;
  auto dist = [&](float x, float y) { return std::hypot(x - px[i], y - py[i]); };
  for (m = i + 1; m < n && dist(px[m], py[m]) < w; ++m) {
  }
  if (m >= n) return false;
  if (dist(px[m], py[m]) < 0.95f * (arc[m] - arc[i])) return false;
  if (!first && !closed && len - arc[m - 1] < f) return false;
  float qx = px[m], qy = py[m];
  for (int k = 1; k <= 5; ++k) {
    const float t = 0.2f * static_cast<float>(k);
    qx = px[m - 1] + (px[m] - px[m - 1]) * t, qy = py[m - 1] + (py[m] - py[m - 1]) * t;
    if (dist(qx, qy) > w) break;
  }
  const float dq = dist(qx, qy);
  const float ex = px[i] + w * (qx - px[i]) / dq, ey = py[i] + w * (qy - py[i]) / dq;
  const float cx = (px[i] + ex) / 2, cy = (py[i] + ey) / 2;
  float theta = std::atan2(ey - py[i], ex - px[i]);
  if (ex < px[i]) theta += pkg::kPi;
  const float grow = std::max(mxm, mym);
  const float hl = w / 2 + grow, hh = bh / 2 + grow;
  const float c = std::cos(theta), sn = std::sin(theta);
  float bx[4], by[4];
  for (int k = 0; k < 4; ++k) {
    const float a = (k == 0 || k == 3) ? -hl : hl, b = k < 2 ? -hh : hh;
    bx[k] = cx + a * c - b * sn, by[k] = cy + a * sn + b * c;
    if (bx[k] < p.pagmin[0] || bx[k] > p.pagmax[0] || by[k] < p.pagmin[1] || by[k] > p.pagmax[1]) return false;
  }
  if (pkg::VXPBLK(bx, by, 4, 0) == 0) return false;
  if (kline > 0) {
    pkg::VXPPEN(ex, ey, 0);
    pkg::VXPPEN(px[m], py[m], kline);
  }
  pkg::VXPPEN(cx, cy, 0);
  CROTA(theta);
  CHARC(std::string_view(text + start - 1, static_cast<size_t>(21 - start)));
  if (kline > 0) pkg::VXPPEN(px[m], py[m], 0);
  resume = std::hypot(px[m] - cx, py[m] - cy);
  return true;
}

void Contour::VX3CTR(float clow, float chigh, float cstep) {
  // Block extremes.
  const int bx = std::max(5, mx / 8 + 1), by = std::max(5, my / 8 + 1);
  const int nbx = (mx - 2) / (bx - 1) + 1, nby = (my - 2) / (by - 1) + 1;
  std::vector<float> bmin(static_cast<size_t>(nbx * nby), pkg::P().undval);
  std::vector<float> bmax(static_cast<size_t>(nbx * nby), -pkg::P().undval);
  float zmn = pkg::P().undval, zmx = -pkg::P().undval;
  auto cols = [&](int b, int& c0, int& c1) { c0 = 1 + b * (bx - 1), c1 = std::min(mx, c0 + bx - 1); };
  auto rows = [&](int b, int& r0, int& r1) { r0 = 1 + b * (by - 1), r1 = std::min(my, r0 + by - 1); };
  for (int q = 0; q < nbx; ++q) {
    int c0, c1;
    cols(q, c0, c1);
    for (int r = 0; r < nby; ++r) {
      int r0, r1;
      rows(r, r0, r1);
      for (int i = c0; i <= c1; ++i) {
        for (int j = r0; j <= r1; ++j) {
          const float v = Height(i, j);
          if (!Defined(v)) continue;
          bmin[static_cast<size_t>(q * nby + r)] = std::min(bmin[static_cast<size_t>(q * nby + r)], v);
          bmax[static_cast<size_t>(q * nby + r)] = std::max(bmax[static_cast<size_t>(q * nby + r)], v);
          zmn = std::min(zmn, v);
          zmx = std::max(zmx, v);
        }
      }
    }
  }
  epsl = (zmx - zmn) * 1.1f * 0.0002f;
  if (!(epsl > 0) || !std::isfinite(epsl) || clow > zmx || zmn > chigh) return;
  // Labels.
  float chr[10] = {};
  DATCHR(nullptr, 0, chr, 10);
  h = chr[1];
  mxm = 0.5f * h, mym = 0.25f * h;
  bh = 2 * mym + h * chr[3];
  CJUST(0.5f, 0.5f * chr[3]);
  single = chigh < clow + cstep;
  float l = clow;
  for (int count = 0; count < 1000 && l <= chigh + 0.001f * cstep && l <= zmx; ++count, l += cstep) {
    if (l < zmn) continue;
    level = l;
    std::fill(marks, marks + nmarks, 0);
    int kfmt = 1, nw = 1, nd = 0;
    pkg::NicFmt(0.0f, 0.0f, l, kfmt, nw, nd);
    pkg::VXPNUM(l, kfmt, nw, nd, start, text, 20, width);
    for (int q = 0; q < nbx; ++q) {
      int c0, c1;
      cols(q, c0, c1);
      for (int r = 0; r < nby; ++r) {
        const size_t b = static_cast<size_t>(q * nby + r);
        if (!(bmin[b] <= l && l <= bmax[b])) continue;
        int r0, r1;
        rows(r, r0, r1);
        for (int i = c0; i < c1; ++i) {
          for (int j = r0; j < r1; ++j) {
            float v0 = 0, v1 = 0, v2 = 0;
            const int s0 = Sign(i, j, v0);
            // Both edges may start a line: in a saddle cell the one to the
            // right may carry a line the one above does not meet.
            if (s0 + Sign(i + 1, j, v1) == 0 && !Marked(i, j, 0)) Trace(i, j, 1);
            if (s0 + Sign(i, j + 1, v2) == 0 && !Marked(i, j, 1)) Trace(i, j, 4);
          }
        }
      }
    }
    // The edges of the top row and the right column start no line above, so
    // a line that meets only them and edges passed over there (beside a
    // saddle in a corner) starts here.
    for (int i = 1; i < mx; ++i) {
      float v0 = 0, v1 = 0;
      if (Sign(i, my, v0) + Sign(i + 1, my, v1) == 0 && !Marked(i, my, 0)) Trace(i, my - 1, 3);
    }
    for (int j = 1; j < my; ++j) {
      float v0 = 0, v1 = 0;
      if (Sign(mx, j, v0) + Sign(mx, j + 1, v1) == 0 && !Marked(mx, j, 1)) Trace(mx - 1, j, 2);
    }
  }
  CROTA(0.0f);
  CJUST(0.0f, 0.0f);
}

// Argument checks, levels, the grid on the page and the division of the
// work array, then the contouring.
void VX3CON(const float* z, int mx, int my, float first, float last, float step, int kline, int* iwork, int lwork) {
  Surface& s = S();
  const pkg::Package& p = pkg::P();
  auto refuse = [](int arg, int code, int value) {
    pkg::VXPARG(arg);
    pkg::Error(code, value);
  };
  if (mx < 1 || mx > 1000) return refuse(2, 112, mx);
  if (my < 1 || my > 1000) return refuse(3, 112, my);
  s.clow = first, s.chigh = last, s.cstep = step;
  const double steps = (static_cast<double>(last) - first) / step;
  if (!(last - first >= 0) || !(step > 0) || !std::isfinite(steps) || steps >= 1000) return refuse(6, 152, 1000);
  if (mx < 2) return refuse(2, 732, mx);
  if (my < 2) return refuse(3, 732, my);
  const int nf = (mx * my + 15) / 16;
  const int nbx = std::max(6, mx / 8 + 2), nby = std::max(6, my / 8 + 2);
  const long np = (static_cast<long>(lwork) - nf - nbx * nby) / 3;
  if (np < 4) return refuse(9, 712, lwork);
  s.surface = 0;  // the grid now lies on the page
  s.gcol1 = 1, s.gcol2 = mx, s.grow1 = 1, s.grow2 = my, s.gncol = mx, s.gnrow = my;
  s.gxmin = p.pagmin[0], s.gxmax = p.pagmax[0], s.gymin = p.pagmin[1], s.gymax = p.pagmax[1];
  s.gdx = (s.gxmax - s.gxmin) / static_cast<float>(mx - 1);
  s.gdy = (s.gymax - s.gymin) / static_cast<float>(my - 1);
  Contour c{};
  c.z = z, c.mx = mx, c.my = my, c.kline = kline > 0 ? std::min(kline, 255) : 0;
  c.marks = iwork, c.nmarks = nf;
  // No line holds more points than the grid has edges.
  c.capacity = static_cast<size_t>(std::min<long>(np - 3, 2L * mx * my + 8));
  LINE3(p.pagmin[0], p.pagmin[1], 0.0f, 0);
  c.VX3CTR(first, last, step);
  if (c.kline > 0) pkg::VXPPEN(0, 0, -1);
}

}  // namespace

void PLOCON(const float* z, int mx, int my, float first, float last, float step, int kline, int* iwork, int lwork) {
  VX3ENT(740);
  VX3CON(z, mx, my, first, last, step, kline, iwork, lwork);
  pkg::VXPEXI();
}
