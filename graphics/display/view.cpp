/*
 * Keeps the view of the selected display and changes it by zoom, pan, rotation and return to the
 * frame. Windows and extents are six floats, a low and a high for x, y and z. A zoom or rotation
 * fetches the stored window through DWWIND, gives it to the kernel with WINDW3, measures points
 * with USRWIN, NDCWIN or WINUSR, then changes the matrix and ends with WINDW. The measuring must
 * come before the matrix or window changes, since its results depend on both. DWSROT and DWSPOS
 * only work out angles for DWWROT, and DWWCTR gathers the extents from which a frame window can be
 * made.
 */
#include <algorithm>
#include <cmath>

#include "graphics/display/display.h"
#include "graphics/display/display_internal.h"
#include "graphics/kernel/kernel.h"
#include "runtime/messages/messag.h"
#include "runtime/text/wf_padded.h"

namespace dw {
namespace {

constexpr float kProportion = 0.001f;
constexpr float kDepth = 0.5f;
constexpr float kDegrees = 57.29578f;

// The selected display's viewport times the display scale factors.
void ScaledViewport(float v[4]) {
  const State& s = S();
  const Display* d = Selected();
  const float unit[4] = {0, 1, 0, 1};
  const float* vp = d ? d->viewport : unit;
  // Reserved displays keep their viewport unscaled; with no display selected the unit square
  // stands in, so the result can be divided by.
  const bool reserved = IsReserved(s.sel_type, s.sel_num);
  const float fx = reserved ? 1.0f : s.scale_x, fy = reserved ? 1.0f : s.scale_y;
  v[0] = vp[0] * fx;
  v[1] = vp[1] * fx;
  v[2] = vp[2] * fy;
  v[3] = vp[3] * fy;
}

// The box must hold a point already or be inverted as RESET leaves it: from low 10 and high 0, a
// first point at 4 gives 4 to 4.
void Widen(float box[6], float x, float y, float z) {
  const float p[3] = {x, y, z};
  for (int i = 0; i < 3; ++i) {
    box[2 * i] = std::min(box[2 * i], p[i]);
    box[2 * i + 1] = std::max(box[2 * i + 1], p[i]);
  }
}

// The second check runs only when the first has passed, so a refused call is reported by one of
// them. Callers may use Selected() afterwards.
bool ViewAllowed(std::string_view routine) {
  return DWWCHK("Drawing DIS", 1, 1, routine) == 0 && DWWCHK("Selected DIS", 0, 1, routine) == 0;
}

}  // namespace
}  // namespace dw

using dw::S;

void DWWIND(std::string_view action, float win[6]) {
  const dw::Traced traced("DWWIND", action);
  static constexpr std::string_view kActions[4] = {"PUTframe", "GETframe", "PUTtemp", "GETtemp"};
  const bool put = action.substr(0, 3) == "PUT";
  // Reading a window is allowed while the display is being drawn, so the first check is made for
  // PUT actions alone.
  if ((put && DWWCHK("Drawing DIS", 1, 1, "DWWIND") != 0) || DWWCHK("Selected DIS", 0, 1, "DWWIND") != 0) {
    MSGPUT("The window of a display cannot be changed while it");
    dw::Add("is being drawn.");
    MSGUSE(2);
    return;
  }
  const int n = WFABBR(action, kActions, 4);
  dw::Display& d = *dw::Selected();
  if (n < 1) {
    MSGPUT("Programming error detected in DWWIND.");
    MSGPUT("Action code unknown : $$$$$$$$$$$$$$");
    MSGTXT(action);
    MSGUSE(2);
    return;
  }
  // WFABBR gives the action's place from 1: places 1 and 2 are the frame window, 3 and 4 the
  // current one, and the odd places store while the even ones read.
  float* stored = n <= 2 ? d.frame_window : d.current_window;
  if (n % 2 == 1) {
    for (int i = 0; i < 3; ++i) {
      // Callers may give the limits of an axis in either order; the stored window has low before
      // high, which the width calculations elsewhere rely on.
      stored[2 * i] = std::min(win[2 * i], win[2 * i + 1]);
      stored[2 * i + 1] = std::max(win[2 * i], win[2 * i + 1]);
    }
  } else {
    std::copy_n(stored, 6, win);
  }
}

void DWWCTR(std::string_view option, int& n, float* x, float* y, float* z) {
  const dw::Traced traced("DWWCTR", option);
  dw::Extents& e = S().extents;
  const float* w = S().working_window;
  const std::string_view o = FTrim(option);
  if (o == "ADD") {
    if (!e.collecting) return;
    // A negative count means that neither SET nor RESET has started the collection.
    if (e.count_a < 0) {
      MSGPUT("DWWCTR must be called with the SET or RESET");
      dw::Add("before ADD.");
      MSGSYS("DWWCTR");
    }
    for (int i = 0; i < n; ++i) {
      ++e.count_a;
      dw::Widen(e.a, x[i], y[i], z[i]);
      float xw = 0, yw = 0, zw = 0;
      USRWIN(x[i], y[i], z[i], xw, yw, zw);
      // Box a takes every point and box b just those inside the working window in x and y; depth
      // is not tested. FRAME uses a, CENTER uses b.
      if (xw >= w[0] && xw <= w[1] && yw >= w[2] && yw <= w[3]) {
        ++e.count_b;
        dw::Widen(e.b, x[i], y[i], z[i]);
      }
    }
  } else if (o == "RESET") {
    for (int i = 0; i < 3; ++i) {
      // The boxes start inverted, low at the window's upper limit and high at its lower one, so
      // that the first point inside sets both.
      e.a[2 * i] = e.b[2 * i] = w[2 * i + 1];
      e.a[2 * i + 1] = e.b[2 * i + 1] = w[2 * i];
    }
    e.count_a = e.count_b = 0;
  } else if (o == "SET") {
    for (int i = 0; i < 3; ++i) {
      const float* c = i == 0 ? x : i == 1 ? y : z;
      // The first point seeds the box, or zero when there are no points; the loop below therefore
      // starts at 1. SET does not test the points against the window and gives both boxes the same
      // extents.
      e.a[2 * i] = e.a[2 * i + 1] = n > 0 ? c[0] : 0.0f;
    }
    for (int i = 1; i < n; ++i) dw::Widen(e.a, x[i], y[i], z[i]);
    std::copy_n(e.a, 6, e.b);
    e.count_a = e.count_b = n;
  } else if (o == "CENTER") {
    if (e.count_b < 0) {
      MSGPUT("DWWCTR must be called with the SET or RESET");
      dw::Add("before CENTER.");
      MSGSYS("DWWCTR");
    }
    // Here n is an output: CENTER returns one point and FRAME two, so the caller's arrays need
    // room for them whatever n was on entry.
    n = 1;
    x[0] = (e.b[0] + e.b[1]) / 2;
    y[0] = (e.b[2] + e.b[3]) / 2;
    z[0] = (e.b[4] + e.b[5]) / 2;
  } else if (o == "FRAME") {
    const dw::Display* d = dw::Selected();
    float v[4] = {0, 1, 0, 1};
    if (d) std::copy_n(d->viewport, 4, v);
    const float dx = e.a[1] - e.a[0], dy = e.a[3] - e.a[2], dz = e.a[5] - e.a[4];
    const float diag = std::sqrt(dx * dx + dy * dy + dz * dz);
    float box[6];
    // The frame is a cube whose side is the diagonal of the extents, so the contents still fit
    // when rotated about its middle. Extents of 3, 4 and 0 give a side of 5. With fewer than three
    // points, or all at one place, the working window is used.
    if (e.count_a > 2 && diag != 0) {
      for (int i = 0; i < 3; ++i) {
        const float mid = (e.a[2 * i] + e.a[2 * i + 1]) / 2;
        box[2 * i] = mid - diag / 2;
        box[2 * i + 1] = mid + diag / 2;
      }
      DWWSWI(v, box);
    } else {
      std::copy_n(w, 6, box);
    }
    n = 2;
    x[0] = box[0];
    x[1] = box[1];
    y[0] = box[2];
    y[1] = box[3];
    z[0] = box[4];
    z[1] = box[5];
  } else if (o == "DISABLE") {
    e.collecting = false;
  } else if (o == "ENABLE") {
    e.collecting = true;
  } else {
    MSGPUT("DWWCTR called with illegal OPTION:");
    dw::Add(option);
    MSGSYS("DWWCTR");
  }
}

void DWWSWI(const float vpt[4], float win[6]) {
  const dw::Traced traced("DWWSWI");
  const float vw = vpt[1] - vpt[0], vh = vpt[3] - vpt[2];
  if (!(vw > 0) || !(vh > 0)) {
    MSGPUT("DWWSWI called with illegal viewport; the window is kept:");
    MSGPUT("   Xlo, Xup, Ylo, Yup =");
    for (int i = 0; i < 4; ++i) MSGARE(1, vpt[i], "Pretty", 0);
    MSGUSE(2);
    return;
  }
  // A flat extent (a plane or a line of points) widens around its middle.
  const float ext[3] = {win[1] - win[0], win[3] - win[2], win[5] - win[4]};
  // A flat axis takes the widest extent: 4 by 0 by 2 becomes 4 by 4 by 2. When all are flat each
  // gets a width of 1, which keeps the divisions below from dividing by zero.
  const float widest = std::max({ext[0], ext[1], ext[2], 0.0f});
  for (int i = 0; i < 3; ++i) {
    if (ext[i] > 0) continue;
    const float mid = (win[2 * i] + win[2 * i + 1]) / 2, half = widest > 0 ? widest / 2 : 0.5f;
    win[2 * i] = mid - half;
    win[2 * i + 1] = mid + half;
    MSGPUT("DWWSWI: a flat window extent is widened to $$$$$$G$$$$");
    MSGREA(2 * half);
    MSGUSE(1);
  }
  const float ww = win[1] - win[0], wh = win[3] - win[2];
  const float sx = vw / ww, sy = vh / wh;
  // The smaller scale wins and the other axis grows around its middle, so nothing visible in x or
  // y is cut off. A viewport of 1 by 0.5 with a window of 10 by 10 has scales 0.1 and 0.05: x
  // grows by 5 on each side to 20, and the depth becomes 20 as well. Scales within 0.001 of each
  // other leave the window as it is.
  if (sx <= sy && sy > sx + dw::kProportion) {
    const float grow = (vh / sx - wh) / 2;
    win[2] -= grow;
    win[3] += grow;
    const float mid = (win[4] + win[5]) / 2;
    win[4] = mid - 0.5f / sx;
    win[5] = mid + 0.5f / sx;
  } else if (sx > sy + dw::kProportion) {
    const float grow = (vw / sy - ww) / 2;
    win[0] -= grow;
    win[1] += grow;
    const float mid = (win[4] + win[5]) / 2;
    win[4] = mid - 0.5f / sy;
    win[5] = mid + 0.5f / sy;
  }
}

void DWWZOM(int option, const float p1[2], const float p2[2]) {
  const dw::Traced traced("DWWZOM", option);
  if (option != 1 && option != 2) {
    MSGPUT("Error detected in DWWZOM.");
    MSGPUT("Unrecognized zoom option :");
    MSGAIN(1, option);
    MSGUSE(2);
    return;
  }
  if (!dw::ViewAllowed("DWWZOM")) return;
  float w[6];
  DWWIND("GETtemp", w);
  WINDW3(w);
  float v[4];
  dw::ScaledViewport(v);
  const float mx = (p1[0] + p2[0]) / 2, my = (p1[1] + p2[1]) / 2;
  const float xlo = std::min(p1[0], p2[0]), xhi = std::max(p1[0], p2[0]);
  const float ylo = std::min(p1[1], p2[1]), yhi = std::max(p1[1], p2[1]);
  float mw[3], lw[3], hw[3];
  NDCWIN(mx, my, dw::kDepth, mw[0], mw[1], mw[2]);
  NDCWIN(xlo, ylo, dw::kDepth, lw[0], lw[1], lw[2]);
  NDCWIN(xhi, yhi, dw::kDepth, hw[0], hw[1], hw[2]);
  // Shares of the viewport covered by the rectangle. Option 2 divides by them, so nearly
  // coincident points are refused before anything is stored.
  const float rx = (xhi - xlo) / (v[1] - v[0]), ry = (yhi - ylo) / (v[3] - v[2]);
  if (rx < 0.001f || ry < 0.001f) {
    MSGPUT("Zoom points are too close to each other.");
    MSGUSE(102);
    return;
  }
  float ex = 0, ey = 0, c[3] = {};
  // Option 1 makes the rectangle fill the viewport; option 2 shrinks the present window into it.
  // With shares 0.25 and 0.5, a 10 by 10 window gives 40 and 20, and the larger, 40, is used for
  // both axes.
  if (option == 1) {
    ex = hw[0] - lw[0];
    ey = hw[1] - lw[1];
  } else {
    ex = (w[1] - w[0]) / rx;
    ey = (w[3] - w[2]) / ry;
    for (int i = 0; i < 3; ++i) c[i] = (w[2 * i] + w[2 * i + 1]) / 2;
  }
  const float f = std::max(ex, ey);
  // The new limits are placed so that the rectangle's middle keeps its position in the viewport;
  // the translation further down then moves the picture.
  w[0] = mw[0] - (mx - v[0]) * f / (v[1] - v[0]);
  w[1] = mw[0] + (v[1] - mx) * f / (v[1] - v[0]);
  w[2] = mw[1] - (my - v[2]) * f / (v[3] - v[2]);
  w[3] = mw[1] + (v[3] - my) * f / (v[3] - v[2]);
  DWWSWI(v, w);
  DWWIND("PUTtemp", w);
  WINDW3(w);
  MODTRN(1);
  float t[3];
  // Option 1 moves the rectangle's middle to the viewport's centre, option 2 the old window's
  // middle to the rectangle's. The target is measured with the new window, so WINDW3 has to come
  // first.
  if (option == 1) {
    NDCWIN((v[0] + v[1]) / 2, (v[2] + v[3]) / 2, dw::kDepth, t[0], t[1], t[2]);
    for (int i = 0; i < 3; ++i) t[i] -= mw[i];
  } else {
    float cw[3];
    NDCWIN(mx, my, dw::kDepth, t[0], t[1], t[2]);
    USRWIN(c[0], c[1], c[2], cw[0], cw[1], cw[2]);
    for (int i = 0; i < 3; ++i) t[i] -= cw[i];
  }
  XLAT3(t[0], t[1], t[2]);
  MODTRN(0);
  WINDW(w);
}

void DWWFRA() {
  const dw::Traced traced("DWWFRA");
  if (!dw::ViewAllowed("DWWFRA")) return;
  float w[6];
  DWWIND("GETframe", w);
  DWWIND("PUTtemp", w);
  WINDW3(w);
  float v[4], a[3], b[3];
  dw::ScaledViewport(v);
  // The shift is the window point at the viewport's centre minus the transformed middle of the
  // frame window, which brings that middle to the centre.
  NDCWIN((v[0] + v[1]) / 2, (v[2] + v[3]) / 2, dw::kDepth, a[0], a[1], a[2]);
  USRWIN((w[0] + w[1]) / 2, (w[2] + w[3]) / 2, (w[4] + w[5]) / 2, b[0], b[1], b[2]);
  MODTRN(1);
  XLAT3(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
  MODTRN(0);
  WINDW(w);
}

void DWWPAN(const float p1[2], const float p2[2]) {
  const dw::Traced traced("DWWPAN");
  if (!dw::ViewAllowed("DWWPAN")) return;
  float w[6], a[3], b[3];
  DWWIND("GETtemp", w);
  NDCWIN(p1[0], p1[1], dw::kDepth, a[0], a[1], a[2]);
  NDCWIN(p2[0], p2[1], dw::kDepth, b[0], b[1], b[2]);
  for (int i = 0; i < 2; ++i) {
    // The window moves against the drag: from x 2 to x 5 it shifts by -3, so what was at 2 appears
    // where 5 was. Depth is unchanged.
    w[2 * i] -= b[i] - a[i];
    w[2 * i + 1] -= b[i] - a[i];
  }
  DWWIND("PUTtemp", w);
}

void DWSROT(float angle, int option) {
  const dw::Traced traced("DWSROT", angle, option);
  float a[3] = {0, 0, 0};
  int mode = 1;
  switch (option) {
    case 1:
    case 2:
    case 3:
      // Options 1 to 3 turn about the user axes in mode 0. Options 4 to 8 use mode 1, where DWWROT
      // negates the angle again: option 4 with 30 reaches ROTAD as +30 about axis 1.
      a[option - 1] = angle;
      mode = 0;
      break;
    case 4: a[0] = -angle; break;
    case 5: a[0] = angle; break;
    case 6: a[1] = -angle; break;
    case 7: a[1] = angle; break;
    case 8: a[2] = -angle; break;
    default:
      MSGPUT("Error detected in DWSPOS.");
      MSGPUT("Unrecognized rotation option : $$$ ");
      MSGINT(option);
      MSGUSE(2);
      return;
  }
  DWWROT(mode, a[0], a[1], a[2]);
}

void DWSPOS(int option, const float pos[3]) {
  const dw::Traced traced("DWSPOS", option);
  if (DWWCHK("Selected DIS", 0, 1, "DWSPOS") != 0) return;
  if (option == 1) {
    DWWROT(2, 0, 0, 0);
    DWWROT(1, pos[0], pos[1], pos[2]);
    return;
  }
  if (option != 2) {
    MSGPUT("Error detected in DWSPOS.");
    MSGPUT("Unrecognized position option : $$$ ");
    MSGINT(option);
    MSGUSE(2);
    return;
  }
  // The position is taken as a direction. (1, 1, 0) has heading 45, so az is 135 and el 0; (0, 0,
  // 1) has no heading, so az stays 0 and el is -90.
  float az = 0, el = 0;
  if (pos[0] != 0 || pos[1] != 0) {
    float h = std::atan2(pos[1], pos[0]) * dw::kDegrees;
    if (h < 0) h += 360;
    az = h + 90;
  }
  const float r = std::sqrt(pos[0] * pos[0] + pos[1] * pos[1]);
  if (pos[2] != 0 || r != 0) el = -std::atan2(pos[2], r) * dw::kDegrees;
  // The view starts from the identity, and each mode 1 call builds on the one before. Three calls
  // are needed because a single one turns in the order x, y, z, while this needs x, y, x.
  DWWROT(2, 0, 0, 0);
  DWWROT(1, 90, 0, 0);
  DWWROT(1, 0, az, 0);
  DWWROT(1, el, 0, 0);
}

void DWWROT(int mode, float a1, float a2, float a3) {
  const dw::Traced traced("DWWROT", mode, a1, a2, a3);
  if (!dw::ViewAllowed("DWWROT")) return;
  float w[6];
  DWWIND("GETtemp", w);
  WINDW3(w);
  const float* c = dw::Selected()->centre;
  float cw[3];
  USRWIN(c[0], c[1], c[2], cw[0], cw[1], cw[2]);
  if (mode == 2) {
    IDEN();
    MODTRN(0);
    WINDW(w);
  } else if (mode == 1) {
    float p[3], q[3];
    // The first shift brings the display's centre to the window origin, so the turns leave it
    // there. The second uses the point that now maps to the old place cw, which puts the centre
    // back where it was on the display.
    WINUSR(1, 0, 0, 0, p[0], p[1], p[2]);
    XLAT3(p[0] - c[0], p[1] - c[1], p[2] - c[2]);
    MODTRN(1);
    ROTAD(-a1, 1);
    ROTAD(-a2, 2);
    ROTAD(-a3, 3);
    MODTRN(0);
    WINUSR(1, cw[0], cw[1], cw[2], q[0], q[1], q[2]);
    XLAT3(q[0] - c[0], q[1] - c[1], q[2] - c[2]);
    WINDW(w);
  } else {
    MODTRN(0);
    // The turns are enclosed by shifts to and from the centre, so the centre itself stays fixed.
    XLAT3(c[0], c[1], c[2]);
    ROTAD(a1, 1);
    ROTAD(a2, 2);
    ROTAD(a3, 3);
    XLAT3(-c[0], -c[1], -c[2]);
    WINDW(w);
  }
}
