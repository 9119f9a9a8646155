// Pictures and primitives: picture begin and end, lines through the common
// line body and the point emitter, markers, names, colour index, line width
// and the character and marker attributes.
#include <algorithm>
#include <cmath>

#include "graphics/kernel/kernel.h"
#include "graphics/kernel/kernel_internal.h"

namespace gk {

namespace {

constexpr float kDegree = 0.017453292f;

// A real argument that is not finite is refused: error 015 severity 2.
bool NotFinite(int arg, float v) {
  // Returns true when the value was refused, so a caller must return at once and leave its state
  // unchanged. The argument number is stored before the error is raised.
  if (std::isfinite(v)) return false;
  K().argument = arg;
  VXERR(152, arg);
  return true;
}

// Window coordinates of a homogeneous point.
void Divide(const float* h, float* out) {
  // A fourth component of exactly 1 copies the point without dividing. Otherwise (4, 2, 0, 2)
  // gives (2, 1, 0).
  for (int i = 0; i < 3; ++i) out[i] = h[3] == 1 ? h[i] : h[i] / h[3];
}

int Truncate(double v) {
  // The negated tests also catch NaN, which fails every comparison and so ends as -2000000000. The
  // limits keep the cast inside the int range, where it drops the fraction: 2.9 gives 2 and -2.9
  // gives -2.
  if (!(v > -2.0e9)) return -2000000000;
  if (!(v < 2.0e9)) return 2000000000;
  return static_cast<int>(v);
}

}  // namespace

// Callers put the coordinates in p and the line type in ltype first. The user position is updated
// before the entry check, so it moves even when VXENTR refuses the call.
void VXLINB(int routine, int relative) {
  Kernel& k = K();
  if (relative) {
    k.ux += k.p[0];
    k.uy += k.p[1];
    k.uz += k.p[2];
    k.relative = 1;
    // A displacement has fourth component 0, so a translation in the matrix does not act on it;
    // VXPEMT then adds the last point. An absolute point takes 1.
    k.p[3] = 0;
  } else {
    k.ux = k.p[0];
    k.uy = k.p[1];
    k.uz = k.p[2];
    k.relative = 0;
    k.p[3] = 1;
  }
  if (!VXENTR(routine, 0)) return;
  if (k.ltype < 0 || k.ltype > 255) k.ltype = VXRNGE(k.ltype, 0, 255);
  VXPEMT();
}

// Transforms p, completes a relative point, clips, and sends only the orders the device still
// needs. The state left in last and pen_stale decides whether the next call must begin with a
// move.
void VXPEMT() {
  Kernel& k = K();
  if (k.active) VXVMUL(k.p, k.m, k.p);
  k.clip_result = 0;
  const int kind = k.relative;
  if (kind != 0) {
    // All four components are added: last (10, 20, 0, 1) and displacement (3, 4, 0, 0) give (13,
    // 24, 0, 1).
    for (int i = 0; i < 4; ++i) k.p[i] += k.last[i];
    k.relative = std::abs(kind);
  }
  // Line type 0 sends nothing. It only updates the last point and marks the pen stale, so the next
  // visible line moves there first.
  if (k.ltype != 0) {
    float now[3], prev[3];
    Divide(k.p, now);
    bool move = k.pen_stale != 0;
    // The previous point is worked out only when it can be needed: a move is sent only for a stale
    // pen or after clipping changed the start.
    if (k.pen_stale || k.clip) {
      Divide(k.last, prev);
      if (k.clip) {
        std::copy(prev, prev + 3, k.seg);
        std::copy(now, now + 3, k.seg + 3);
        VXCLIP();
        std::copy(k.seg, k.seg + 3, prev);
        std::copy(k.seg + 3, k.seg + 6, now);
        // Results 1 and 3 mean the visible part no longer begins at the pen, so a move is
        // required. Result 4 suppresses all output.
        if (k.clip_result == 1 || k.clip_result == 3) move = true;
      }
    }
    if (k.clip_result != 4) {
      if (move) SendPoint(1, prev[0], prev[1], prev[2]);
      if (k.ltype != k.dev_ltype) {
        k.dev_ltype = k.ltype;
        VXORDS(8, 1, k.ltype);
      }
      // Text end and up points (kinds 2 and 3) carry their own order words.
      SendPoint(kind >= 2 ? 4 * kind - 3 : 3, now[0], now[1], now[2]);
      k.pen_stale = 0;
    }
  }
  if (kind == 3) return;  // the up point leaves the pen where it was
  // The unclipped point is kept, so the next line is clipped from its true start and not from the
  // window edge.
  std::copy(k.p, k.p + 4, k.last);
  if (k.clip_result >= 2 || k.ltype == 0) k.pen_stale = 1;
}

}  // namespace gk

using namespace gk;

void BGNPIC(int n) {
  if (!VXENTR(60, 2)) return;
  Kernel& k = K();
  n = CheckArg(1, n, 1, kMaxPicture);
  k.picture = n;
  if (k.viewport_axes > 0) SendViewport();
  if (k.dim > 0) SendWindow();
  ControlPacket& c = Control();
  // The words are cleared before the branches because w[4] may be set to 2 below and must survive
  // until the new picture control is sent.
  std::fill(c.w + 1, c.w + 7, 0);
  const int d = SlotWord(1);
  if (d == 1 || (d >= 3 && k.retain == 1)) {
    if (k.buf_cur == 0) {
      VXERR(53, n);
    } else {
      VXBUFD(1, n);
    }
  } else if (d == 2 && k.retain == 1) {
    if (k.background >= 0) {
      if (k.buf_cur != 0) VXBUFD(1, n);
    } else {
      VXERR(53, n);
    }
    c.w[4] = 2;
  }
  VXCTRL(6, kCtlNewPicture);
  VXORD1(10, n);
  if (d == 2 && k.retain == 1) {
    // Zeroed first so that a nonzero value afterwards can only come from the status call, and is
    // then reported as the error number.
    c.w[1] = 0;
    VXCTRL(1, kCtlStatus);
    if (c.w[1] != 0) VXERR(c.w[1], n);
  }
  // The cached device state restarts with the picture. Width 10 is 1.0 in LINWID's tenths, and the
  // marks make attributes be sent again before use.
  k.dev_ltype = 1;
  k.e008 = 0;
  k.width = 10;
  k.pen_stale = 1;
  k.text_changed = 1;
  k.font_mark = 1;
  k.just_mark = 1;
  k.ratio_mark = 1;
  k.marker_changed = 1;
  if (!(SlotWord(3) & kCapColourIndex) && k.cur_slot > 0 && k.slots[k.cur_slot - 1].pen[1] != 0) {
    VXORDS(8, 3, k.slots[k.cur_slot - 1].pen[1]);
  }
  k.ux = k.uy = k.uz = 0;
  // Keeps the transformed current point in step with the user position, which has just been set to
  // the origin.
  std::copy(k.m + 12, k.m + 16, k.last);
  k.colour = 1;
}

void ENDPIC() {
  if (!VXENTR(61, 0)) return;
  VXEPIC();
}

void LINE3(float x, float y, float z, int ltype) {
  Kernel& k = K();
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
    // The entry is made here only on the refused path; on the normal path VXLINB makes it, so each
    // call enters once.
    if (!VXENTR(104, 0)) return;
    NotFinite(!std::isfinite(x) ? 1 : !std::isfinite(y) ? 2 : 3, std::isfinite(x) && std::isfinite(y) ? z : NAN);
    return;
  }
  k.p[0] = x, k.p[1] = y, k.p[2] = z;
  k.ltype = ltype;
  // The line type is the fourth argument here, and VXLINB range-checks it.
  k.argument = 4;
  VXLINB(104, 0);
}

void LINER(float dx, float dy, int ltype) {
  Kernel& k = K();
  if (!std::isfinite(dx) || !std::isfinite(dy)) {
    if (!VXENTR(107, 0)) return;
    NotFinite(!std::isfinite(dx) ? 1 : 2, NAN);
    return;
  }
  k.p[0] = dx, k.p[1] = dy, k.p[2] = 0;
  k.ltype = ltype;
  k.argument = 3;
  VXLINB(107, 1);
}

void POLY(const float* x, const float* y, int n, int kind) {
  if (!VXENTR(134, 0)) return;
  VXPOLY(x, y, nullptr, n, kind, true);
}

void POLY3(const float* x, const float* y, const float* z, int n, int kind) {
  if (!VXENTR(132, 0)) return;
  VXPOLY(x, y, z, n, kind, false);
}

void MARKER(int n) {
  if (!VXENTR(146, 0)) return;
  Kernel& k = K();
  n = CheckArg(1, n, 0, 255);
  float at[3];
  Divide(k.last, at);
  // With clipping on, a marker outside the window is dropped before any order is sent, so a
  // pending size change stays pending.
  if (k.clip && !((k.dim != 3 || k.last[3] >= 1.0e-6f) && VXRCOD(at) == 0)) return;
  if (k.marker_changed) {
    SendReals(4, 6, &k.marker_size, 1);
    k.marker_changed = 0;
  }
  if (k.pen_stale) {
    SendPoint(1, at[0], at[1], at[2]);
    k.pen_stale = 0;
  }
  VXORDS(8, 0, n);
}

void CHARC(std::string_view text) {
  if (!VXENTR(145, 0)) return;
  VXCHRC(text);
}

void BGNNAM(int n) {
  if (!VXENTR(186, 0)) return;
  Kernel& k = K();
  // At most 10 names may be open. The count rises only after this test, so a refused call needs no
  // ENDNAM.
  if (k.names >= 10) {
    VXERR(212, k.names);
    return;
  }
  ++k.names;
  // Zero is not a valid name because order 3 with 0 closes one. The limit 4095 fits the 12 bits
  // the pick search extracts.
  n = CheckArg(1, n, 1, 4095);
  VXORD1(3, n);
}

void ENDNAM() {
  if (!VXENTR(187, 0)) return;
  Kernel& k = K();
  if (k.names < 1) {
    VXERR(161, k.names);
    return;
  }
  --k.names;
  VXORD1(3, 0);
}

void COTIND(int index) {
  if (!VXENTR(200, 0)) return;
  Kernel& k = K();
  index = CheckArg(1, index, 0, 32767);
  if (SlotWord(3) & kCapColourIndex) {
    const std::int32_t data = index;
    VXORDL(11, 0, &data, 1);
  } else {
    // Without the colour index capability only pens 0 to 7 exist, so index 9 becomes 1, and 1 is
    // also what is remembered as the colour.
    if (index > 7) index = 1;
    VXORDS(8, 3, k.cur_slot > 0 ? k.slots[k.cur_slot - 1].pen[index] : 0);
  }
  k.colour = index;
}

void COTRGB(int index, const float* r, const float* g, const float* b, int n) {
  if (!VXENTR(201, 1)) return;
  VXCOTB(index, r, g, b, n, 1);
}

void COTHLS(int index, const float* h, const float* l, const float* s, int n) {
  if (!VXENTR(202, 1)) return;
  VXCOTB(index, h, l, s, n, 2);
}

void LINWID(float width) {
  if (!VXENTR(188, 0)) return;
  if (NotFinite(1, width)) return;
  Kernel& k = K();
  // Width is sent in tenths, rounded by adding a half: 2.5 gives 25.5 and then 25.
  const int p = CheckArg(1, Truncate(static_cast<double>(width) * 10 + 0.5), 0, 255);
  k.width = p;
  VXORDS(12, 2, p);
}

void CSIZES(float width, float height) {
  if (!VXENTR(190, -1)) return;
  if (NotFinite(1, width) || NotFinite(2, height)) return;
  Kernel& k = K();
  k.cw = width;
  k.ch = height;
  k.size_set = 1;
}

void CROTA(float radians) {
  if (!VXENTR(193, -1)) return;
  if (NotFinite(1, radians)) return;
  Kernel& k = K();
  k.angle = radians;
  k.sn = std::sin(radians);
  k.cs = std::cos(radians);
}

void CROTAD(float degrees) {
  if (!VXENTR(194, -1)) return;
  if (NotFinite(1, degrees)) return;
  Kernel& k = K();
  k.angle = degrees * kDegree;
  k.sn = std::sin(k.angle);
  k.cs = std::cos(k.angle);
}

void CJUST(float horizontal, float vertical) {
  if (!VXENTR(195, -1)) return;
  if (NotFinite(1, horizontal) || NotFinite(2, vertical)) return;
  Kernel& k = K();
  k.jx = horizontal;
  k.jy = vertical;
  k.just_mark = 1;
}

void CFONT(int font) {
  if (!VXENTR(196, -1)) return;
  Kernel& k = K();
  font = CheckArg(1, font, 0, 127);
  k.font = font;
  // Fonts above 7 have no soft counterpart here: font 9 is kept in font while soft_font becomes 0.
  k.soft_font = font <= 7 ? font : 0;
  k.font_mark = 1;
}

void CESCAP(int character) {
  if (!VXENTR(91, -1)) return;
  // The double remainder folds negative codes into 0 to 255 before the range check: 321 becomes 65
  // and -1 becomes 255.
  K().escape = CheckArg(1, ((character % 256) + 256) % 256, 32, 127);
}

void MSIZE(float size) {
  if (!VXENTR(198, -1)) return;
  if (NotFinite(1, size)) return;
  Kernel& k = K();
  // Zero is accepted; a negative size is reported and the former size stays.
  if (size < 0) {
    k.argument = 1;
    VXERR(112, Truncate(size));
    return;
  }
  k.marker_size = size;
  k.marker_changed = 1;
}

void SOFCHA(int on) {
  if (!VXENTR(90, -1)) return;
  K().software = CheckArg(1, on, 0, 1);
}
