// Bar charts and bar legends: outlined, hatched and filled bars standing on
// one axis direction, and legend entries with a hatched or filled box.
#include <algorithm>
#include <cmath>

#include "graphics/kernel/kernel.h"
#include "graphics/kernel/kernel_internal.h"
#include "graphics/kernel/picture/picture.h"
#include "graphics/kernel/present/present.h"
#include "graphics/kernel/present/present_internal.h"

namespace gk::pkg {

namespace {

int CurrentColour() {
  int a[5] = {};
  DATATR(a, 5, nullptr, 0);
  return a[4];
}

// Draws the closed outline of a box from one corner and two signed extents, so a negative dx or dy
// just puts the opposite corner on the other side.
void VXPBOX(float x1, float y1, float dx, float dy, int colour, int fillkind) {
  (void)colour;
  // Fill kind 1 gets no outline; hatched (-1), plain (0) and the other fill kinds do.
  if (fillkind == 1) return;
  const float x[4] = {x1 + dx, x1, x1, x1 + dx}, y[4] = {y1, y1, y1 + dy, y1 + dy};
  VXPPOL(x, y, 4, 1, P().outknd);
}

// Shared by outlined, hatched and filled bars. A negative fillkind hatches, 0 draws the outline
// only, and a positive one goes to routine as the pattern. dir must already be 1 or 2, because it
// indexes scale.
void VXPBAR(const float* x, const float* y1, const float* y2, int n, float width, float angle, int dir, int fillkind,
            FillRoutine routine) {
  Package& p = P();
  const int colour = CurrentColour();
  if (!p.trfok) VXPTRF();
  // The position uses axis dir and both ends use the other axis: dir 1 gives slots 1, 2, 2 and dir
  // 2 gives 2, 1, 1.
  p.slotax[0] = dir, p.slotax[1] = 3 - dir, p.slotax[2] = 3 - dir;
  const float w = width * p.scale[dir - 1];
  float spacing = 1;
  if (fillkind < 0) {
    float dx = 1, dy = 1;
    MMLENG("PAGE", dx, dy);
    spacing = p.hatspf * dx;
  }
  for (int i = 1; i <= n; ++i) {
    const float pos = VXPVAL(1, x, i), a = VXPVAL(2, y1, i), b = VXPVAL(3, y2, i);
    // Tested after all three VXPVAL calls, since one undefined slot is enough to drop the whole
    // bar.
    if (Undefined(p.slotlv[0]) || Undefined(p.slotlv[1]) || Undefined(p.slotlv[2])) continue;
    float px[4], py[4], rx, ry, bx, by, bw, bh;
    // With pos 10, w 4, a 0 and b 5 the corners are (8,5), (12,5), (12,0), (8,0) and the reference
    // point is the centre (10,2.5).
    if (dir == 1) {
      px[0] = pos - w / 2, py[0] = b, px[1] = pos + w / 2, py[1] = b;
      px[2] = pos + w / 2, py[2] = a, px[3] = pos - w / 2, py[3] = a;
      rx = pos, ry = (a + b) / 2;
      bx = pos - w / 2, by = a, bw = w, bh = b - a;
    } else {
      px[0] = a, py[0] = pos + w / 2, px[1] = b, py[1] = pos + w / 2;
      px[2] = b, py[2] = pos - w / 2, px[3] = a, py[3] = pos - w / 2;
      rx = (a + b) / 2, ry = pos;
      bx = a, by = pos - w / 2, bw = b - a, bh = w;
    }
    // Filling comes before the outline so that the outline lies on top.
    if (fillkind != 0) routine(px, py, 4, nullptr, 0, rx, ry, spacing, angle, fillkind < 0 ? 1 : fillkind);
    VXPBOX(bx, by, bw, bh, colour, fillkind);
  }
  // The slots and modes are shared package state, so they go back to fixed defaults for the next
  // data routine.
  p.slotax[0] = 1, p.slotax[1] = 2, p.slotax[2] = 3;
  for (int& m : p.datmod) m = 1;
}

int Direction(int arg, int dir) { return Check(arg, dir, 1, 2); }

int Bars(int arg, int n) { return Check(arg, n, 1, 100); }

void Legend(int routine, float size, float angle, int fill, std::string_view text) {
  VXPENT(routine);
  Package& p = P();
  if (routine == 635) fill = Check(2, fill, 1, 8191);
  Characters();
  // Rotation and justification are saved here, zeroed while the entry is drawn, and put back
  // before leaving.
  const float cw = p.chr[0], ch = p.chr[1], rot = p.chr[7], jx = p.chr[8], jy = p.chr[9];
  if (rot != 0) CROTA(0.0f);
  if (jx != 0 || jy != 0) CJUST(0.0f, 0.0f);
  float x0 = 0, y0 = 0, z0 = 0;
  DATUSR(x0, y0, z0);
  const float s = size < 0.001f ? 2 * cw : size;
  // With x0 10, y0 0 and s 4 the box spans x 12 to 16 and y 0 to 2, and the text starts at x 18.
  float bx[4] = {x0 + s / 2, x0 + s / 2, x0 + 3 * s / 2, x0 + 3 * s / 2};
  float by[4] = {y0, y0 + s / 2, y0 + s / 2, y0};
  int kind = 0;
  if (routine == 632) {
    if (angle >= 0) {
      float dx = 1, dy = 1;
      MMLENG("PAGE", dx, dy);
      VXPHAT(bx, by, 4, nullptr, 0, x0 + s, y0 + s / 4, dx * p.hatspf, angle * 0.017453f, 1);
      kind = -1;
    }
  } else {
    POLY(bx, by, 4, fill);
    kind = fill;
  }
  VXPBOX(x0 + s / 2, y0, s, s / 2, CurrentColour(), kind);
  VXPTXT(x0 + 2 * s, y0, text);
  float w = 0;
  int lines = 1;
  DATCXC(text.substr(0, static_cast<size_t>(VXLTRM(text))), w, lines);
  // Moves down by the line count plus half a character height, so that the next entry starts below
  // this one.
  VXPPEN(x0, y0 - (static_cast<float>(lines) + 0.5f) * ch, 0);
  if (rot != 0) CROTA(rot);
  if (jx != 0 || jy != 0) CJUST(jx, jy);
  VXPEXI();
}

}  // namespace

}  // namespace gk::pkg

using namespace gk;
using namespace gk::pkg;

void PLOBAR(const float* x, const float* y1, const float* y2, int n, float width, int dir) {
  VXPENT(626);
  dir = Direction(6, dir);
  // The angle -1 selects the outline-only branch of HACBAR, which also checks n.
  HACBAR(x, y1, y2, n, width, -1.0f, dir);
  VXPEXI();
}

void PLOBAR(const float* x, const float* y1, const float* y2, int n, float width, int dir, int) {
  PLOBAR(x, y1, y2, n, width, dir);
}

void HACBAR(const float* x, const float* y1, const float* y2, int n, float width, float angle, int dir) {
  VXPENT(627);
  n = Bars(4, n);
  dir = Direction(7, dir);
  if (angle < 0) {
    VXPBAR(x, y1, y2, n, width, 0, dir, 0, VXPHAT);
  } else {
    // Bars along axis 2 get 90 degrees more, so the hatching keeps its angle relative to the bar:
    // 45 becomes 135.
    VXPBAR(x, y1, y2, n, width, (dir == 2 ? angle + 90.0f : angle) * kDegree, dir, -1, VXPHAT);
  }
  VXPEXI();
}

void FILBAR(const float* x, const float* y1, const float* y2, int n, float width, int fill, int dir) {
  VXPENT(682);
  n = Bars(4, n);
  fill = Check(6, fill, 1, 8191);
  dir = Direction(7, dir);
  VXPBAR(x, y1, y2, n, width, 0, dir, fill, VXPFIL);
  VXPEXI();
}

void BARLEG(float size, float angle, std::string_view text) { Legend(632, size, angle, 0, text); }

void FILLEG(float size, int fill, std::string_view text) { Legend(635, size, 0, fill, text); }
