// Chart drawing primitives: the pen and polylines over LINE, data values
// mapped to the page, the end-of-plot step, texts, millimetres on the device,
// hatching with its repetitions, polygon fills, sector points and arrows.
#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/kernel/kernel.h"
#include "graphics/kernel/kernel_internal.h"
#include "graphics/kernel/picture/picture.h"
#include "graphics/kernel/present/present.h"
#include "graphics/kernel/present/present_internal.h"

namespace gk::pkg {

namespace {

// Turns chart geometry into LINE, CHARC and POLY calls. VXPVAL fetches a data value and maps it to
// the page, the pen, polyline, hatch and fill routines draw, and VXPEND closes a plot and drops
// its data modes. VXPHAT and VXPFIL share one signature so that either can serve as a FillRoutine,
// and the repetition counts that HACREP leaves in the package state steer VXPHAT. Pen widths in
// millimetres become page units through Millimetre, which PLARRW reaches by way of MMLENG.
constexpr int kMaxCrossings = 40;

constexpr float kMaxLines = 10000;

// One family of hatch lines at angle A (cosine C, sine S, rotation wanted
// when ROTATE): NUM lines spread over WIDTH at each position.
int Family(const std::vector<float>& x0, const std::vector<float>& y0, const std::vector<int>& rings, float spacing,
           bool rotate, float c, float s, int num, float width, float xref, float yref, int kind) {
  const int n = static_cast<int>(x0.size());
  if (!rotate) c = 1, s = 0;
  std::vector<float> x(x0.size()), y(y0.size());
  float ymin = 1.0e30f, ymax = -1.0e30f;
  for (int i = 0; i < n; ++i) {
    // Turning the points by minus the angle makes the hatch lines horizontal, so each line is just
    // one y value.
    x[i] = x0[i] * c + y0[i] * s;
    y[i] = y0[i] * c - x0[i] * s;
    ymin = std::min(ymin, y[i]);
    ymax = std::max(ymax, y[i]);
  }
  if (!std::isfinite(ymax - ymin)) return -1;
  // Lines closer than a ten-thousandth of the polygon's height are drawn at
  // that spacing.
  spacing = std::max(spacing, (ymax - ymin) / kMaxLines);
  // With 3 lines, width 0.5 and spacing 4, w is 2 and the members sit at -1, 0 and 1 around each
  // position.
  float w = width * spacing;
  int r = num;
  if (r < 2) r = 1, w = 0;
  float o = -w / 2;
  const float gap = r > 1 ? w / static_cast<float>(r - 1) : 0;
  std::vector<float> cross;
  for (int member = 0; member < r; ++member, o += gap) {
    // Finds the first line at or above ymin. Lines are counted from the reference point, not from
    // the polygon, so areas with the same reference share one pattern. With o 0, spacing 2 and
    // ymin 5, k starts at 2 and the loop below raises it to 3, the line at 6.
    double k = o < ymin ? std::trunc((ymin - o) / spacing) : -1 - std::trunc((o - ymin) / spacing);
    while (o + k * spacing < ymin) k += 1;
    int line = 0;
    for (float yl = static_cast<float>(o + k * spacing); yl <= ymax;
         k += 1, yl = static_cast<float>(o + k * spacing), ++line) {
      cross.clear();
      for (size_t g = 0; g + 1 < rings.size(); ++g) {
        const int first = rings[g], last = rings[g + 1] - 1;
        for (int i = first; i <= last; ++i) {
          const int j = i == last ? first : i + 1;
          // A point lying on the line counts as above it. A vertex passed through therefore gives
          // one crossing, not two, and a horizontal edge gives none, which keeps the division
          // below away from zero.
          if ((yl <= y[i]) != (yl <= y[j])) {
            const float t = (yl - y[i]) / (y[j] - y[i]);
            cross.push_back(x[i] + t * (x[j] - x[i]));
          }
        }
      }
      if (static_cast<int>(cross.size()) > kMaxCrossings) return -1;
      if (cross.size() % 2 != 0) return -2;
      std::sort(cross.begin(), cross.end());
      const int pieces = static_cast<int>(cross.size()) / 2;
      // Odd lines run backwards, in the order of pieces as well as within each piece, to shorten
      // the pen's way between lines.
      const bool back = line % 2 == 1;
      for (int q = 0; q < pieces; ++q) {
        const int piece = back ? pieces - 1 - q : q;
        float xa = cross[2 * piece], xb = cross[2 * piece + 1];
        if (back) std::swap(xa, xb);
        const float px[2] = {xa * c - yl * s + xref, xb * c - yl * s + xref};
        const float py[2] = {xa * s + yl * c + yref, xb * s + yl * c + yref};
        VXPPOL(px, py, 2, 0, kind);
      }
    }
  }
  return 0;
}

// Brings an angle to an equivalent one for undirected lines by dropping half turns: 3.0 becomes
// about -0.1416.
float Reduce(float a) {
  float r = std::fmod(a, kPi);
  if (r > kPi / 2) r -= kPi;
  return r;
}

}  // namespace

// Code -1 neither draws nor records anything. Other codes go to LINE, and the point is kept in
// lstpnt, which VXPPOL does not update.
void VXPPEN(float x, float y, int code) {
  if (code == -1) return;
  LINE(x, y, code);
  P().lstpnt[0] = x, P().lstpnt[1] = y;
}

void VXPPOL(const float* x, const float* y, int n, int close, int kind) {
  if (n < 1) return;
  LINE(x[0], y[0], 0);
  for (int i = 1; i < n; ++i) LINE(x[i], y[i], kind);
  if (close) LINE(x[0], y[0], kind);
}

float VXPVAL(int slot, const float* array, int i) {
  Package& p = P();
  const int s = slot - 1;
  const int mode = p.datmod[s];
  float v;
  if (mode == 0) {
    v = array[0] + static_cast<float>(i - 1) * p.datinc[s];
  } else if (mode >= 2) {
    v = array[static_cast<size_t>(mode) * static_cast<size_t>(i - 1)];
  } else {
    v = array[i - 1];
  }
  p.slotlv[s] = v;
  const int d = p.slotax[s];
  if (d >= 1 && d <= 2 && !Undefined(v)) return ToPage(d, v);
  return v;
}

void VXPEND() {
  Package& p = P();
  // The modes last for one plot only; the increments in datinc are kept.
  for (int& m : p.datmod) m = 1;
  VXPPEN(0, 0, -1);
  float x = 0, y = 0, z = 0;
  DATUSR(x, y, z);
  VXPPEN(p.pagmax[0], y, 0);
}

void VXPTXT(float x, float y, std::string_view text) {
  LINE(x, y, 0);
  CHARC(text);
}

int VXPHAT(float* x, float* y, int n, const int* iparts, int nparts, float xref, float yref, float spacing, float angle,
           int kind) {
  const Package& p = P();
  if (n < 2 || !(spacing > 0) || !std::isfinite(spacing) || !std::isfinite(angle)) return 0;
  std::vector<float> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) xs[i] = x[i] - xref, ys[i] = y[i] - yref;
  std::vector<int> rings = {0};
  for (int i = 0; i < nparts; ++i) {
    // Part starts count from 1. Starts that do not rise are dropped: with 9 points, parts 1 and 5
    // give rings 0, 4, 9, the last being the end mark that Family needs.
    const int first = iparts[i] - 1;
    if (first > rings.back() && first < n) rings.push_back(first);
  }
  rings.push_back(n);
  const float a = Reduce(angle);
  const float c = std::cos(a), s = std::sin(a);
  int status = Family(xs, ys, rings, spacing, std::fabs(a) > 0.001f, c, s, p.hatnum, p.hatwid, xref, yref, kind);
  // The cross lines stand at a right angle, so their cosine is -s and their sine c. They are drawn
  // only if the first family succeeded.
  if (status == 0 && p.crsnum >= 1) {
    const bool rotate = std::fabs(Reduce(a + kPi / 2)) > 0.001f;
    status = Family(xs, ys, rings, spacing, rotate, -s, c, p.crsnum, p.crswid, xref, yref, kind);
  }
  return status;
}

int VXPFIL(float* x, float* y, int n, const int*, int, float, float, float, float, int fill) {
  if (n >= 1) POLY(x, y, n, fill);
  return 0;
}

void VXPARC(float xc, float yc, float r, float a0, float sweep, int nmax, float* x, float* y, int& n) {
  int count = 0, tol = 0;
  DATCIR(count, tol);
  if (count < 2) {
    float e = static_cast<float>(tol);
    float win[6] = {};
    DATWIN(win);
    const float f = (win[1] - win[0]) * 1.0e-5f;
    if (e < f) e = 30 * f;
    count = 0;
    if (e <= r / 2) {
      // This is the tangent of half the angle of a chord that leaves the circle by e. Radius 1 and
      // e 0.01 give about 0.1425, hence 23 points. The limit 0.4816 is the tangent of a seventh of
      // pi, beyond which the minimum of 7 applies.
      const float t = std::sqrt((2 * r - e) * e) / (r - e);
      if (t <= 0.4816f) count = static_cast<int>(std::min(3.14159f / std::atan(t) + 0.9999f, 1.0e6f));
    }
    count = std::max(count, 7);
  }
  const float points = static_cast<float>(count) * std::fabs(sweep) / 6.2832f + 0.99999f;
  int m = points < 1.0e6f ? static_cast<int>(points) : 1000000;  // NaN sweeps too
  // One place is held back for the centre, so the result never exceeds nmax points. The step
  // divides by m - 1, so nmax must be at least 3.
  m = std::min(std::max(m, 3), nmax - 1);
  const float d = sweep / static_cast<float>(m - 1);
  const float cd = std::cos(d), sd = std::sin(d);
  float dx = r * std::cos(a0), dy = r * std::sin(a0);
  // Each point is the last one turned by the fixed step, which saves a sine and cosine per point.
  for (int j = 0; j < m; ++j) {
    x[j] = xc + dx;
    y[j] = yc + dy;
    const float nx = dx * cd - dy * sd;
    dy = dx * sd + dy * cd;
    dx = nx;
  }
  x[m] = xc, y[m] = yc;
  n = m + 1;
}

// Measures one unit along each axis in NDC and divides the NDC length of a millimetre by it. If
// r[3] is 0.2 and a unit spans 0.5, a millimetre is 0.005 NDC, or 0.01 units. A zero or non-finite
// length gives 1.0e6 instead of a division by zero. Unknown units leave dx and dy unchanged.
bool Millimetre(std::string_view units, float& dx, float& dy) {
  const int key = VXPOPT("PLOPAGWINNDC", 3, 4, units);
  if (key == 0) return false;
  float r[4] = {1, 1, 1, 1};
  DATDEV(nullptr, 0, r, 4);
  const float m = r[3] > 0 ? r[3] : 1.0f;
  float lx = 1, ly = 1;
  if (key <= 2) {
    float ux = 1, uy = 1;
    if (key == 1) {
      if (!P().trfok) VXPTRF();
      ux = P().scale[0], uy = P().scale[1];
    }
    float o[3], ex[3], ey[3], w[3];
    USRWIN(0, 0, 0, w[0], w[1], w[2]);
    WINNDC(w[0], w[1], w[2], o[0], o[1], o[2]);
    USRWIN(ux, 0, 0, w[0], w[1], w[2]);
    WINNDC(w[0], w[1], w[2], ex[0], ex[1], ex[2]);
    USRWIN(0, uy, 0, w[0], w[1], w[2]);
    WINNDC(w[0], w[1], w[2], ey[0], ey[1], ey[2]);
    lx = std::hypot(ex[0] - o[0], ex[1] - o[1]);
    ly = std::hypot(ey[0] - o[0], ey[1] - o[1]);
  } else if (key == 3) {
    float a[3], b[3];
    WINNDC(0, 0, 0, a[0], a[1], a[2]);
    WINNDC(1, 1, 0, b[0], b[1], b[2]);
    lx = b[0] - a[0];
    ly = b[1] - a[1];
  }
  const float mm = 0.001f / m;
  dx = lx != 0 && std::isfinite(lx) ? mm / lx : 1.0e6f;
  dy = ly != 0 && std::isfinite(ly) ? mm / ly : 1.0e6f;
  return true;
}

}  // namespace gk::pkg

using namespace gk;
using namespace gk::pkg;

void MMLENG(std::string_view units, float& dx, float& dy) {
  VXPENT(699);
  VXPARG(1);
  if (!Millimetre(units, dx, dy)) Error(682, -1);
  VXPEXI();
}

void HACREP(int nlines, float width, int ncross, float cwidth) {
  VXPENT(689);
  Package& p = P();
  nlines = Check(1, nlines, 1, 9);
  ncross = Check(3, ncross, 0, 9);
  // Widths are fractions of the line spacing, held to 0 to 1; a NaN fails the comparison and
  // becomes 0.
  auto fraction = [](float v) { return v > 0 ? std::min(v, 1.0f) : 0.0f; };
  p.hatnum = nlines;
  p.hatwid = nlines == 1 ? 0.0f : fraction(width);
  p.crswid = ncross > 1 ? fraction(cwidth) : 0.0f;
  p.crsnum = ncross;
  VXPEXI();
}

void PLARRW(float x1, float y1, float x2, float y2, float head, float width, int fill) {
  VXPENT(694);
  Package& p = P();
  Characters();
  const float h = p.chr[1];
  float mx = 1, my = 1;
  MMLENG("PAGE", mx, my);
  const float dx = x2 - x1, dy = y2 - y1;
  const float dist = std::hypot(dx, dy);
  // The length is at least a tenth of a millimetre, so the head's size is not zero merely because
  // both ends coincide.
  const float l = std::max(dist, 0.1f * mx);
  const float ux = dist > 0 ? dx / dist : 0, uy = dist > 0 ? dy / dist : 0;
  const float cx = -uy, cy = ux;
  float a = h * head;
  // An arrow no longer than its head becomes all head, and the shaft is left out below.
  const bool short_arrow = l <= a;
  if (short_arrow) a = l;
  const float w = 0.5f * a * width;
  const float b = l - a;
  if (fill != 0 && w > 0 && std::isfinite(w)) {
    // A head wider than any page is filled with at most 10000 strokes.
    const float step = std::max(p.penwid * my, 2 * w / 10000);
    bool forward = true;
    for (float t = -w + step; t < w && step > 0; t += step, forward = !forward) {
      // The head narrows evenly to its tip, so a stroke at offset t from the axis ends |t| * a / w
      // short of the tip; at half of w it covers half the head.
      const float along = l - std::fabs(t) * a / w;
      float sx[2] = {x1 + b * ux + t * cx, x1 + along * ux + t * cx};
      float sy[2] = {y1 + b * uy + t * cy, y1 + along * uy + t * cy};
      if (!forward) std::swap(sx[0], sx[1]), std::swap(sy[0], sy[1]);
      VXPPOL(sx, sy, 2, 0, 1);
    }
  }
  const float hx[3] = {x2, x1 + b * ux + w * cx, x1 + b * ux - w * cx};
  const float hy[3] = {y2, y1 + b * uy + w * cy, y1 + b * uy - w * cy};
  VXPPOL(hx, hy, 3, 1, 1);
  if (!short_arrow) {
    const float sx[2] = {x1 + b * ux, x1}, sy[2] = {y1 + b * uy, y1};
    VXPPOL(sx, sy, 2, 0, p.outknd);
  }
  VXPEXI();
}
