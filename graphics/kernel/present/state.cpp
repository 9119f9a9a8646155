// The 2-D package's state and protocol: defaults, entry and exit with the
// nesting stack, the error report with the call chain, the page and axis
// definitions, the plot-to-page mapping with its tick layout, the current
// axis and the keyword matcher.
#include <algorithm>
#include <cmath>

#include "graphics/kernel/kernel.h"
#include "graphics/kernel/kernel_internal.h"
#include "graphics/kernel/present/present.h"
#include "graphics/kernel/present/present_internal.h"

namespace gk::pkg {

// Keeps the package state and the call protocol that the drawing routines depend on. A public call
// enters through VXPENT, which sets the defaults on first use and pushes the routine number, and
// leaves through VXPEXI on every path; Error, Check and VXEREP read that stack to name the routine
// at fault. Page and axis definitions only store limits and clear trfok, and VXPTRF later works
// out the scales and ticks. SELAX then copies the results for one axis into cur, so the mapping
// has to be current before an axis is selected.
void PieDefaults();

namespace {

constexpr int kFlag2D = 1;

// The running offset of the current axis is kept for its direction and side.
void SaveOffset() {
  Package& p = P();
  // A direction of 0 means no axis is selected, and the test also keeps the indexes inside the 2
  // by 2 table.
  if (p.curdir >= 1 && p.curdir <= 2 && p.cursid >= 1 && p.cursid <= 2) p.savoff[p.curdir - 1][p.cursid - 1] = p.runoff;
}

// The scan of a data axis: the range of the defined values, widened when it
// is empty or a single value (a warning).
void DataRange(const float* x, int n, float& lo, float& hi) {
  MIMATB(x, n, 1, lo, hi);
  if (lo < hi) return;
  Error(112, 0);
  // A single value 4 widens to 2 to 6, -4 to -6 to -3, and 0 to -1 to 1. No defined values at all
  // also ends as -1 to 1.
  const float v = lo <= hi ? lo : 0.0f;
  if (v > 0) {
    lo = 0.5f * v, hi = 1.5f * v;
  } else if (v < 0) {
    lo = 1.5f * v, hi = 0.75f * v;
  } else {
    lo = -1, hi = 1;
  }
}

void DataAxis(int routine, const float* x, int n, int dir, bool log) {
  VXPENT(routine);
  Package& p = P();
  VXPARG(2);
  const int count = Check(2, std::abs(n), 1, 10000);
  dir = Check(3, dir, 1, 3);
  float lo = 0, hi = 0;
  DataRange(x, count, lo, hi);
  float bmin = lo, bmax = hi, step = 1;
  if (log) {
    NIGLAB(lo, hi, bmin, bmax);
  } else {
    NICLAB(lo, hi, 5, bmin, bmax, step);
  }
  const int d = dir - 1;
  if (n > 0) {
    p.axmin[d] = bmin, p.axmax[d] = bmax, p.axstep[d] = step;
  } else {
    // A negative count asks for a reversed axis: limits 0 to 10 with step 2 are stored as 10 to 0
    // with step -2, which gives a negative scale.
    p.axmin[d] = bmax, p.axmax[d] = bmin, p.axstep[d] = -step;
  }
  p.axdisc[d] = 0;
  VXPAXC(dir);
  VXPEXI();
}

}  // namespace

Package& P() {
  static Package p;
  return p;
}

void ResetForTests() { P() = Package{}; }

int Running() { return P().nest > 0 ? P().stack[std::min(P().nest, 5) - 1] : 0; }

void VXPINI() {
  Package& p = P();
  p.undval = kUndefined;
  p.epstol = 1.0e-6f;
  p.pagfrm = 1;
  // Page, axes and nesting are set only while neither package has claimed the state; otherwise the
  // definitions already made through the 3-D package would be lost. Clearing nest is harmless to
  // VXPENT, which pushes its routine afterwards.
  if (p.common == 0) {
    for (int d = 0; d < 3; ++d) {
      p.pagmin[d] = 0.15f, p.pagmax[d] = 0.85f;
      p.pagchg[d] = 1;
      p.axchg[d] = 0, p.axdef[d] = 0;
    }
    p.trfok = 0;
    p.curdir = 0;
    p.nest = 0;
    p.scale[0] = p.scale[1] = 1;
    p.offset[0] = p.offset[1] = 0;
    p.common = 2;
  }
  for (int& a : p.annopt) a = 0;
  p.axlknd = 1;
  for (int s = 0; s < 4; ++s) {
    p.datmod[s] = 1;
    p.datinc[s] = 0;
  }
  p.slotax[0] = 1, p.slotax[1] = 2, p.slotax[2] = 3, p.slotax[3] = 0;
  p.penwid = 0.3f, p.hatspf = 2.0f;
  p.hatnum = 1, p.hatwid = 0, p.crsnum = 0, p.crswid = 0;
  p.outknd = 1, p.frmknd = 1;
  p.nblka = 0, p.nblkp = 0, p.blkovf = 0, p.blkon = 0;
  PieDefaults();
}

void VXPENT(int routine) {
  Kernel& k = K();
  VXENTR(routine, -1);  // initialises the kernel when needed and counts the call
  Package& p = P();
  if (k.flags[kFlag2D] == 0) {
    VXPINI();
    k.flags[kFlag2D] = 1;
  }
  p.argument = 0;
  if (p.nest >= 5) {
    k.routine = routine;
    VXERR(163, p.nest);
    // The new routine takes over the top slot, so the stack never grows past five.
    p.nest = 4;
  }
  p.stack[p.nest++] = routine;
  // The outermost call's count is kept, and VXPEXI puts it back, so kernel calls made inside a
  // package routine do not show in the counter.
  if (p.nest == 1) p.savcnt = k.counter;
  k.routine = routine;
}

void VXPEXI() {
  Kernel& k = K();
  Package& p = P();
  if (p.nest <= 0) {
    VXERR(163, p.nest);
    p.nest = 0;
    return;
  }
  k.counter = p.savcnt;
  --p.nest;
  if (p.nest > 0) k.routine = p.stack[p.nest - 1];
  p.argument = 0;
  k.argument = 0;
}

void VXPARG(int n) {
  P().argument = n;
  K().argument = n;
}

// Kernel calls made since entry may have changed the kernel's routine and argument, so both are
// set again from the package state before reporting. The reply of VXERR is passed on; SELAX uses
// it as a replacement axis number.
int Error(int code, int value) {
  Kernel& k = K();
  if (P().nest > 0) k.routine = Running();
  k.argument = P().argument;
  return VXERR(code, value);
}

// A value in range comes back unchanged; otherwise the caller must go on with the returned value,
// since several use it as an array index. The argument number stays set for later errors.
int Check(int arg, int value, int low, int high) {
  VXPARG(arg);
  if (value >= low && value <= high) return value;
  Kernel& k = K();
  if (P().nest > 0) k.routine = Running();
  k.argument = arg;
  return VXRNGE(value, low, high);
}

void Characters() { DATCHR(nullptr, 0, P().chr, 10); }

void VXPAXC(int dir) {
  Package& p = P();
  p.axchg[dir - 1] = 1;
  p.axdef[dir - 1] = 1;
  p.trfok = 0;
  // The offset must be saved before curdir is cleared, as SaveOffset needs the direction to find
  // its place.
  SaveOffset();
  p.curdir = 0;
  VXPPEN(0.5f, 1.0f, 0);
}

// Recomputes only the directions whose page or axis changed. An undefined axis reports error 613
// and leaves trfok at 0, so the next user of the mapping tries again. Page 0.15 to 0.85 with axis
// 0 to 10 gives scale 0.07 and offset 0.15, placing 5 at 0.5.
void VXPTRF() {
  Package& p = P();
  for (int d = 0; d < 2; ++d) {
    if (p.axdef[d] == 0) {
      VXPARG(0);
      Error(613, d + 1);
      return;
    }
    if (!p.axchg[d] && !p.pagchg[d]) continue;
    p.axchg[d] = 0;
    p.pagchg[d] = 0;
    const float range = p.axmax[d] - p.axmin[d];
    p.scale[d] = range != 0 ? (p.pagmax[d] - p.pagmin[d]) / range : 1.0f;
    p.offset[d] = p.pagmin[d] - p.scale[d] * p.axmin[d];
    const float step = p.axstep[d] != 0 ? p.axstep[d] : 1.0f;
    p.ticstp[d] = p.scale[d] * step;
    const float t = p.axmin[d] / step;
    // The bias rounds towards the inside of the axis, with a little slack for rounding error: with
    // step 1, a start of 2.5 gives a first tick at 3 and -2.5 gives -2, while 3 stays 3. Large
    // quotients carry fewer decimals in a float and get more slack.
    float bias = std::fabs(t) > 1000 ? 0.99f : 0.9999f;
    if (t < 0) bias -= 1.0f;
    p.tick0[d] = std::fabs(t) < 32000 ? std::trunc(t + bias) * step : p.axmin[d];
    // The 1 counts the first tick and the small excess saves a last tick lost to rounding: 0 to 10
    // by 2 gives 6.
    const float ticks = (p.axmax[d] - p.tick0[d]) / step + 1.0001f;
    p.ntick[d] = std::isfinite(ticks) ? static_cast<int>(std::clamp(ticks, 0.0f, 100000.0f)) : 0;
    p.ticoff[d] = (p.tick0[d] - p.axmin[d]) * p.scale[d];
  }
  p.trfok = 1;
}

// Returns the 1-based place of the matching keyword, or 0. The first pass compares case exactly
// and the second folds the text to capitals, so an exact match wins over an earlier folded one.
// Text beyond the keyword is ignored: "page" matches PAG in "PLOPAGWINNDC" and gives 2. A blank
// inside a keyword ends it early.
int VXPOPT(std::string_view list, int len, int n, std::string_view text) {
  for (int pass = 1; pass <= 2; ++pass) {
    for (int i = 0; i < n; ++i) {
      if (static_cast<size_t>((i + 1) * len) > list.size()) break;
      const std::string_view key = list.substr(static_cast<size_t>(i * len), static_cast<size_t>(len));
      size_t cmp = key.find(' ');
      if (cmp == std::string_view::npos || cmp == 0) cmp = static_cast<size_t>(len);
      if (cmp > text.size()) continue;
      bool same = true;
      for (size_t j = 0; j < cmp && same; ++j) {
        char c = text[j];
        if (pass == 2 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        same = c == key[j];
      }
      if (same) return i + 1;
    }
  }
  return 0;
}

}  // namespace gk::pkg

using namespace gk;
using namespace gk::pkg;

namespace gk {

// The kernel's error report: the record, then the package routines that
// called the one in error.
void VXEREP(int record[7]) {
  Package& p = P();
  if (p.common == 0 || p.nest <= 0) {
    VXERPT(record);
    return;
  }
  record[4] = p.savcnt;
  VXERPT(record);
  int from = std::min(p.nest, 5);
  // From 500 up the record names a package routine, which is itself on top of the stack and must
  // not be listed as its own caller.
  if (record[1] >= 500) --from;
  for (int i = from; i >= 1; --i) {
    const int routine = p.stack[i - 1];
    if (K().message_level == 1) {
      int called[7] = {-1, routine, 0, 0, 0, 0, record[6]};
      VXERPT(called);
    } else {
      VXPMSG("* Called by   ", routine);
    }
  }
}

}  // namespace gk

void DEFPAG(float low, float high, int dir) {
  VXPENT(600);
  Package& p = P();
  dir = Check(3, dir, 1, 3);
  VXPARG(2);
  // Written as a negation so that NaN limits are refused as well as equal or reversed ones.
  if (!(low < high)) {
    Error(623, 0);
    VXPEXI();
    return;
  }
  SaveOffset();
  p.pagmin[dir - 1] = low;
  p.pagmax[dir - 1] = high;
  p.pagchg[dir - 1] = 1;
  p.trfok = 0;
  p.curdir = 0;
  VXPEXI();
}

void DEFAX(float a, float b, float step, int dir) {
  VXPENT(601);
  Package& p = P();
  dir = Check(4, dir, 1, 3);
  VXPARG(2);
  if (!(a != b) || !std::isfinite(a) || !std::isfinite(b)) {
    Error(623, 0);
    VXPEXI();
    return;
  }
  VXPARG(3);
  // The step must point from A to B: 10, 0, -2 is accepted, 10, 0, 2 is not. Nothing is stored
  // until all tests pass, so a refused call leaves the old axis in place.
  if (!(a < b ? step > 0 : step < 0) || !std::isfinite(step)) {
    Error(623, 0);
    VXPEXI();
    return;
  }
  p.axmin[dir - 1] = a, p.axmax[dir - 1] = b, p.axstep[dir - 1] = step;
  p.axdisc[dir - 1] = 0;
  VXPAXC(dir);
  VXPEXI();
}

void DEFAXA(const float* x, int n, int dir) { DataAxis(670, x, n, dir, false); }
void DEFAXX(const float* x, int n, int dir) { DataAxis(671, x, n, dir, true); }

void SELAX(int axisno) {
  VXPENT(603);
  Package& p = P();
  VXPARG(1);
  if (p.cursid > 0) SaveOffset();
  if (axisno != 1 && axisno != -1 && axisno != 2 && axisno != -2) {
    axisno = Error(113, axisno);
    if (axisno != 1 && axisno != -1 && axisno != 2 && axisno != -2) {
      VXPEXI();
      return;
    }
  }
  const int d = std::abs(axisno);
  p.curdir = d;
  p.cursid = axisno > 0 ? 1 : 2;
  // In the axis's own frame this sign points away from the plot box on all four sides; direction 2
  // flips it because its frame is turned a quarter turn.
  p.ticsgn = axisno > 0 ? -1.0f : 1.0f;
  if (d == 2) p.ticsgn = -p.ticsgn;
  p.runoff = p.savoff[d - 1][p.cursid - 1];
  // The matrix is stored by columns: the first is the direction along the axis, the second the one
  // across it, and elements 12 and 13 place the axis start on the page.
  float* m = p.axfrm;
  std::fill(m, m + 16, 0.0f);
  m[10] = m[15] = 1;
  if (d == 1) {
    m[0] = 1, m[5] = 1;
    m[12] = p.pagmin[0];
    m[13] = p.cursid == 1 ? p.pagmin[1] : p.pagmax[1];
  } else {
    m[1] = 1, m[4] = -1;
    m[12] = p.cursid == 1 ? p.pagmin[0] : p.pagmax[0];
    m[13] = p.pagmin[1];
  }
  p.cur.min = p.axmin[d - 1], p.cur.max = p.axmax[d - 1], p.cur.step = p.axstep[d - 1];
  p.cur.tick0 = p.tick0[d - 1];
  p.cur.len = p.pagmax[d - 1] - p.pagmin[d - 1];
  p.cur.ticoff = p.ticoff[d - 1], p.cur.ticstp = p.ticstp[d - 1], p.cur.ntick = p.ntick[d - 1];
  p.pagfrm = 1;
  VXPEXI();
}

void PLOPAG(float xp, float yp, float& xg, float& yg) {
  VXPENT(650);
  if (!P().trfok) VXPTRF();
  xg = ToPage(1, xp);
  yg = ToPage(2, yp);
  VXPEXI();
}

// Inverts PLOPAG: with scale 0.07 and offset 0.15, page 0.5 gives 5.
void PAGPLO(float xg, float yg, float& xp, float& yp) {
  VXPENT(651);
  if (!P().trfok) VXPTRF();
  const Package& p = P();
  xp = (xg - p.offset[0]) / p.scale[0];
  yp = (yg - p.offset[1]) / p.scale[1];
  VXPEXI();
}

void PLOREC(float x1, float x2, float y1, float y2, int mode) {
  VXPENT(676);
  if (mode != 0) {
    mode = Check(5, mode, 1, 255);
    // The outline starts in the middle of the y1 side, so each corner is passed within the run and
    // not at its open ends.
    const float x[5] = {(x1 + x2) / 2, x2, x2, x1, x1}, y[5] = {y1, y1, y2, y2, y1};
    VXPPOL(x, y, 5, 1, mode);
  }
  VXPEXI();
}

void UNDEF(float& value) {
  VXPENT(646);
  value = P().undval;
  VXPEXI();
}
