// Axis drawing: the axis line and ticks, numeric labels (linear and powers of
// ten) that slant when they do not fit, titles and grids, each placed outward
// from the axis at the running offset.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "graphics/kernel/kernel.h"
#include "graphics/kernel/kernel_internal.h"
#include "graphics/kernel/picture/picture.h"
#include "graphics/kernel/present/present.h"
#include "graphics/kernel/present/present_internal.h"

namespace gk::pkg {

namespace {

// Draws the parts of an axis from the inside outward, sharing the running offset in the package
// state. AXIS selects the axis, builds the frame that maps (along, across) to the page and draws
// line and ticks; labels and titles then start at the offset and move it past what they drew.
// Grids use the same tick data but leave the offset alone. An axis must therefore be set up before
// labels, titles or grids, which otherwise end in error 633.
constexpr int kWork = 30;
constexpr float kSlant = 0.5340708f;
constexpr int kMaxGridSteps = 100000;

// Page point of axis coordinates (along, across) through the axis frame.
void Frame(float along, float across, float& x, float& y) {
  // Row vector times matrix with a perspective divide; a zero divisor is replaced by 1. The y axis
  // frame set up by AXIS turns (2, 0.5) into x = across - 0.5, y = pagmin[1] + 2.
  const float* m = P().axfrm;
  const float w = along * m[3] + across * m[7] + m[15];
  x = (along * m[0] + across * m[4] + m[12]) / (w != 0 ? w : 1.0f);
  y = (along * m[1] + across * m[5] + m[13]) / (w != 0 ? w : 1.0f);
}

void Segment(float a0, float c0, float a1, float c1, int kind) {
  float x[2], y[2];
  Frame(a0, c0, x[0], y[0]);
  Frame(a1, c1, x[1], y[1]);
  VXPPOL(x, y, 2, 0, kind);
}

void VXPAXL() {
  Package& p = P();
  Characters();
  // A tick is half a character high, and its sign points it to the outer side. Adding it to the
  // offset at the end makes labels start beyond the ticks.
  const float t = p.ticsgn * 0.5f * p.chr[1];
  Segment(p.cur.len, p.runoff, 0, p.runoff, p.axlknd);
  for (int i = 0; i < p.cur.ntick; ++i) {
    const float along = p.cur.ticoff + static_cast<float>(i) * p.cur.ticstp;
    Segment(along, p.runoff, along, p.runoff + t, p.axlknd);
  }
  p.runoff += t;
}

// Reports the error itself. The caller still has to call VXPEXI to match its VXPENT.
bool NoAxis() {
  if (P().curdir != 0) return false;
  VXPARG(0);
  Error(633, 0);
  return true;
}

// Prints a number at each wanted tick. If the first or last label is as wide as the tick spacing,
// all are slanted; the widest reach across the axis then moves the offset. Rotation and
// justification are put back at the end.
void Labels(int routine, int kfmt, int nw, int nd, bool log) {
  VXPENT(routine);
  Package& p = P();
  kfmt = Check(1, kfmt, 1, 3);
  if (kfmt >= 2) nd = Check(3, nd, 0, 29);
  if (NoAxis()) {
    VXPEXI();
    return;
  }
  const Axis& a = p.cur;
  const int opt = p.annopt[p.curdir - 1];
  const int n = std::min(a.ntick, 1000);
  auto value = [&](int i) {
    if (!log) return a.tick0 + static_cast<float>(i - 1) * a.step;
    // The start is taken as a power of ten and only the sign of the step counts: a start of 2 with
    // a positive step gives 100, 1000, 10000. The limit of 37 keeps the result within a float.
    const float e = std::round(std::clamp(a.tick0, -37.0f, 37.0f));
    const float e2 = a.step < 0 ? e - static_cast<float>(i - 1) : e + static_cast<float>(i - 1);
    return std::pow(10.0f, std::clamp(e2, -37.0f, 37.0f));
  };
  auto wanted = [&](int i) {
    // Option 1 leaves out the first label, 2 the last and 3 both. Option 4 centres labels between
    // ticks, and n ticks have n - 1 spaces, so the last is left out.
    if (i == 1 && (opt == 1 || opt == 3)) return false;
    if (i == n && (opt == 2 || opt == 3 || opt == 4)) return false;
    return true;
  };
  Characters();
  const float angle = p.chr[7], jx = p.chr[8], jy = p.chr[9];
  char text[kWork];
  int start = 1;
  float width = 0;
  bool slanted = false;
  if (std::fabs(p.chr[4]) < 0.05f && n >= 1) {
    float w1 = 0, w2 = 0;
    VXPNUM(value(1), kfmt, nw, nd, start, text, kWork, w1);
    VXPNUM(value(n), kfmt, nw, nd, start, text, kWork, w2);
    if (std::max(w1, w2) + p.chr[0] >= std::fabs(a.ticstp)) {
      float delta = 0;
      if (p.pagfrm == 1) {
        delta = p.curdir == 1 ? kSlant : -kSlant;
      } else if (p.curdir == 3) {
        float x0, y0, x1, y1;
        Frame(a.ticoff, 0, x0, y0);
        Frame(a.ticoff, p.chr[1] * p.ticsgn, x1, y1);
        // On axis 3 the text is turned by a right angle, towards the side on which the outward
        // direction appears on the page.
        delta = x1 > x0 ? 1.570796f : -1.570796f;
      } else {
        float x0, y0, x1, y1;
        Frame(a.ticoff, 0, x0, y0);
        Frame(a.ticoff + a.ticstp, 0, x1, y1);
        delta = (x1 - x0) * (y1 - y0) >= 0 ? -kSlant : kSlant;
      }
      CROTA(angle + delta);
      slanted = true;
      // The sine and cosine read below must be those of the new rotation, as they decide how the
      // labels are justified.
      Characters();
    }
  }
  const float h = p.chr[1], r4 = p.chr[3], s = p.chr[4], c = p.chr[5];
  BGNTRN();
  MODTRN(0);
  COMP(p.axfrm);
  const float hs = h * p.ticsgn;
  p.runoff += 0.25f * hs;
  float e = 0;
  float along = a.ticoff + (opt == 4 ? a.ticstp / 2 : 0.0f);
  // 0 is text along the axis, 1 text across it, 2 anything between. The kind decides which side of
  // the text rests against the offset.
  const int kind = std::fabs(s) < 0.05f ? 0 : std::fabs(c) < 0.05f ? 1 : 2;
  if (kind == 0) {
    CJUST(0.5f, 0.5f * r4);
    e = r4 * hs;
  } else if (kind == 1) {
    CJUST(p.ticsgn * s > 0 ? 0.0f : 1.0f, 0.5f * r4);
  } else {
    CJUST(0.5f, 0.5f * r4);
  }
  // ALONG advances in the loop header so that skipped labels still use up their tick.
  for (int i = 1; i <= n; ++i, along += a.ticstp) {
    if (!wanted(i)) continue;
    VXPNUM(value(i), kfmt, nw, nd, start, text, kWork, width);
    float across = p.runoff;
    if (kind == 0) across = p.runoff + 0.5f * r4 * hs;
    float extent = 0;
    if (kind == 1) extent = width;
    if (kind == 2) {
      // Room a slanted label takes across the axis: with r4 * h = 0.1, c = 0.8, s = 0.6 and width
      // 0.5 it is 0.08 + 0.3 = 0.38. The label is centred within it.
      extent = r4 * h * std::fabs(c) + std::fabs(s) * width;
      across = p.runoff + 0.5f * extent * p.ticsgn;
    }
    if (kind != 0) e = p.ticsgn > 0 ? std::max(e, extent) : std::min(e, -extent);
    LINE3(along, across, 0, 0);
    CHARC(std::string_view(text + start - 1, static_cast<size_t>(kWork - start + 1)));
  }
  p.runoff += e + 0.5f * hs;
  ENDTRN();
  if (slanted) CROTA(angle);
  CJUST(jx, jy);
  VXPEXI();
}

void VXPGRD(float fract, int nsub, int dir, int mode, int kind) {
  Package& p = P();
  const Axis& a = p.cur;
  if (!(a.ticstp > 0) || !std::isfinite(a.ticstp) || dir < 1 || dir > 2) return;
  const int other = 3 - dir;
  float h = p.pagmax[other - 1] - p.pagmin[other - 1];
  float ostep = p.ticstp[other - 1];
  const int on = std::min(p.ntick[other - 1], 10000);
  // Starts one interval before the first tick, so subdivisions between the axis start and that
  // tick are drawn too; positions off the axis are skipped below.
  float q = a.ticoff - a.ticstp;
  const float limit = a.len + 0.001f;
  int guard = 0;
  while (q <= limit && ++guard < kMaxGridSteps) {
    float u = 0;
    for (int k = 1; k <= nsub; ++k) {
      float x = q + u * a.ticstp;
      if (kind == 2) {
        // U runs over the mantissa less 1: with 9 subdivisions the second line has u = 1 and lies
        // at log10(2) = 0.301 of the interval. For a falling axis the fraction is mirrored, and
        // the first line stays on Q instead of landing on the next tick.
        float g = std::log10(u + 1);
        if (a.step < 0) g = 1 - g;
        x = k == 1 ? q : q + g * a.ticstp;
      }
      u += fract;
      if (x < 0 || x > limit) continue;
      const float base = p.pagmin[dir - 1] + x;
      if (mode != 2 && mode != -1) {
        const float from = p.pagmin[other - 1] + std::max(h, 0.0f), to = from - h;
        float gx[2] = {base, base}, gy[2] = {from, to};
        if (dir == 2) std::swap(gx, gy);
        VXPPOL(gx, gy, 2, 0, mode);
        // Flipping the sign makes the next line start at the edge where this one ended.
        if (mode == 1) h = -h;
      } else {
        float at = p.pagmin[other - 1] + std::max(h, 0.0f);
        const float step = -ostep;
        for (int j = 0; j < on; ++j, at += step) {
          float gx[2] = {base, base}, gy[2] = {at, at};
          if (dir == 2) std::swap(gx, gy);
          if (mode == 2) {
            VXPPOL(gx, gy, 2, 0, 1);
          } else {
            float size = -1.0f;
            VXPMRK(3, gx[0], gy[0], size, 0);
          }
        }
        h = -h;
        ostep = -ostep;
      }
    }
    q += a.ticstp;
  }
}

void Grid(int routine, int nsub, int mode, int kind) {
  VXPENT(routine);
  nsub = Check(1, nsub, 1, 100);
  mode = Check(2, mode, -1, 255);
  if (mode != 0 && !NoAxis()) {
    // A linear interval is divided into NSUB parts of 1, a decade into NSUB parts of the mantissa
    // range 9.
    const float fract = (kind == 1 ? 1.0f : 9.0f) / static_cast<float>(nsub);
    VXPGRD(fract, nsub, P().curdir, mode, kind);
  }
  VXPEXI();
}

}  // namespace

// Draws line and ticks through the composed axis frame with relative moves. Each tick goes out by
// T, and the move to the next one takes T back, so the pen returns to the axis line.
void VXPAXT() {
  Package& p = P();
  p.pagfrm = 0;
  Characters();
  const float t = p.ticsgn * 0.5f * p.chr[1];
  BGNTRN();
  MODTRN(0);
  COMP(p.axfrm);
  LINE3(0, p.runoff, 0, 0);
  LINER(p.cur.len, 0, p.axlknd);
  LINE(p.cur.ticoff, p.runoff, 0);
  for (int i = 0; i < p.cur.ntick; ++i) {
    LINER(0, t, p.axlknd);
    LINER(p.cur.ticstp, -t, 0);
  }
  p.runoff += t;
  ENDTRN();
}

}  // namespace gk::pkg

using namespace gk;
using namespace gk::pkg;

// Position 1 places the axis on the page edge, 2 outside the one already there, and 0 or 3 through
// the data origin. Negative values set up the axis without drawing it.
void AXIS(int pos, int axisno) {
  VXPENT(610);
  Package& p = P();
  pos = Check(1, pos, -3, 3);
  if (!p.trfok) VXPTRF();
  int k = std::abs(pos);
  const bool draw = pos >= 0;
  if (k == 3) k = 0;
  SELAX(axisno);
  if (p.curdir < 1 || p.curdir > 2) {
    VXPEXI();
    return;
  }
  const int d = p.curdir, s = p.cursid, other = 3 - d;
  float across = 0;
  if (k == 0) {
    float x = 0, y = 0, z = 0;
    DATUSR(x, y, z);
    across = d == 1 ? y : x;
    p.runoff = 0;
    p.cursid = 0;
  } else {
    // Without an earlier axis on this side there is no saved offset to continue from, so the call
    // is reported and handled as position 1.
    if (k == 2 && p.nxtflg[d - 1][s - 1] == 0) {
      VXPARG(1);
      Error(642, 2);
      k = 1;
    }
    across = s == 1 ? p.pagmin[other - 1] : p.pagmax[other - 1];
    if (k == 1) {
      p.nxtflg[d - 1][s - 1] = 1;
      p.savoff[d - 1][s - 1] = 0;
      p.runoff = 0;
    } else {
      p.runoff = p.savoff[d - 1][s - 1];
    }
  }
  float* m = p.axfrm;
  std::fill(m, m + 16, 0.0f);
  m[10] = m[15] = 1;
  if (d == 1) {
    m[0] = 1, m[5] = 1, m[12] = p.pagmin[0], m[13] = across;
  } else {
    // The y axis is the x axis turned by 90 degrees, so positive offsets point to smaller x.
    m[1] = 1, m[4] = -1, m[12] = across, m[13] = p.pagmin[1];
  }
  if (draw) VXPAXL();
  VXPEXI();
}

void AXANOT(std::string_view text, int dir) {
  VXPENT(605);
  dir = Check(2, dir, 1, 3);
  VXPARG(1);
  const int key = VXPOPT("BOTLASFIRNONCEN", 3, 5, text);
  if (key == 0) {
    Error(682, -1);
  } else {
    // The option's place in the list less 1 is what Labels tests: LAS is second and gives 1, which
    // drops all but the last label only when there are two ticks, since option 1 leaves out just
    // the first.
    P().annopt[dir - 1] = key - 1;
  }
  VXPEXI();
}

void AXLAB(int kfmt, int nw, int nd) { Labels(611, kfmt, nw, nd, false); }
void AXGLAB(int kfmt, int nw, int nd) { Labels(613, kfmt, nw, nd, true); }

void AXALAB() {
  VXPENT(672);
  if (!NoAxis()) {
    const Axis& a = P().cur;
    int kfmt = 1, nw = 1, nd = 0;
    // The range passed ends one step beyond the last tick: start 0, step 5 and 4 ticks give 0 to
    // 20, though the last label is 15.
    NICFMT(a.tick0, a.tick0 + static_cast<float>(a.ntick) * a.step, a.step, kfmt, nw, nd);
    AXLAB(kfmt, nw, nd);
  }
  VXPEXI();
}

void AXXLAB() {
  VXPENT(673);
  if (!NoAxis()) {
    const Axis& a = P().cur;
    int kfmt = 1, nw = 1, nd = 0;
    NIGFMT(a.tick0, a.tick0 + static_cast<float>(a.ntick) * a.step, kfmt, nw, nd);
    AXGLAB(kfmt, nw, nd);
  }
  VXPEXI();
}

void AXTIT(std::string_view text) {
  VXPENT(614);
  Package& p = P();
  if (NoAxis()) {
    VXPEXI();
    return;
  }
  Characters();
  const float h = p.chr[1], r4 = p.chr[3], s = p.chr[4], c = p.chr[5], jx = p.chr[8], jy = p.chr[9];
  // A title has to run nearly along or nearly across the axis; the room it needs is worked out for
  // these two cases alone.
  if (std::fabs(c) > 0.05f && std::fabs(c) < 0.95f) {
    Error(651, 0);
    VXPEXI();
    return;
  }
  const int n = std::max(VXLTRM(text), 1);
  const std::string title = n <= static_cast<int>(text.size()) ? std::string(text.substr(0, static_cast<size_t>(n)))
                                                               : std::string(static_cast<size_t>(n), ' ');
  float w = 0;
  int lines = 1;
  DATCXC(title, w, lines);
  const float l = static_cast<float>(std::max(lines, 1));
  const float hs = h * p.ticsgn;
  const float b = p.runoff + 0.25f * hs;
  const float along = p.cur.len;
  float across = b, after = b;
  if (std::fabs(s) < 0.5f) {
    CJUST(c * p.cur.len < 0 ? 0.0f : 1.0f, (r4 - (l - 1)) * 0.5f);
    // L lines are (l - 1 + r4) character heights tall: two lines with r4 = 0.75 and h = 0.2 take
    // 0.35. The title is centred in that room, and the offset ends half a character beyond it.
    across = b + (l - 1 + r4) * 0.5f * hs;
    after = b + (l - 1 + r4) * hs;
  } else {
    CJUST(p.ticsgn * s > 0 ? 0.0f : 1.0f, s * p.cur.len >= 0 ? -(l - 1) : r4);
    after = b + w * p.ticsgn;
  }
  BGNTRN();
  MODTRN(0);
  COMP(p.axfrm);
  LINE3(along, across, 0, 0);
  CHARC(title);
  ENDTRN();
  p.runoff = after + 0.5f * hs;
  CJUST(jx, jy);
  VXPEXI();
}

void AXGRD(int nsub, int mode) { Grid(617, nsub, mode, 1); }
void AXGGRD(int nsub, int mode) { Grid(618, nsub, mode, 2); }
