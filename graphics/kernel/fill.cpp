// Fills of hatched and patterned polygons: definitions sent to devices that
// fill themselves, and the kernel's own fills by scan conversion (hatch lines
// as moves and draws, pattern spans in device pixels).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/kernel/kernel_internal.h"

namespace gk {

namespace {

// Draws hatched and patterned polygons, either by letting the device fill a framed outline or by
// scan conversion here. VXHPOL and VXPPOL transform the caller's vertices in place, choose the
// route from the slot's words, and send a fill definition first where the slot still needs one.
// VXSCAN cuts the polygon into scan lines and pairs the crossings; hatch lines leave as moves and
// draws, pattern spans as one order or as cell runs from VXPSPN. The pixel scale and span choice
// travel through the static FillState, so VXPPOL sets them before it calls VXSCAN in mode 0.
constexpr int kMaxCrossings = 20;
// Both limits fill an order of 119 words: 3 header words and 116 cells, or 2 header words and 117
// pixels.
constexpr int kCellsPerOrder = 116;
constexpr int kPixelsPerOrder = 117;
// Hatch lines of one polygon at most; a larger polygon is refused.
constexpr double kMaxScanLines = 1 << 20;
// Hatch line numbers counted from the reference point at most (whole
// numbers a float holds exactly).
constexpr double kMaxLineNumber = 1 << 24;
// Pixels per normalised unit taken from a device at most.
constexpr float kMaxPixels = 16384;

struct FillState {
  float px = 1, py = 1;  // device pixels per normalised unit of the last VXDMAT
  bool spans = false;    // the device draws pattern spans itself
};

// One instance serves all slots, so it holds the values of the last pattern polygon, not of a
// given device.
FillState& F() {
  static FillState f;
  return f;
}

// Truncation toward zero, saturated to the integer range.
int Trunc(double v) {
  // The negated comparison is also true for NaN, which would otherwise reach the integer cast.
  if (!(v > -2.0e9)) return -2000000000;
  if (!(v < 2.0e9)) return 2000000000;
  return static_cast<int>(v);
}

float Aint(float v) { return std::trunc(v); }

// Positive remainder.
int Mod(int a, int b) { return ((a % b) + b) % b; }

// Slots count from 1; both 0 and the -1 that VXENTR stores after a refusal give null.
gk::Slot* CurrentSlot() {
  Kernel& k = K();
  return k.cur_slot > 0 ? &k.slots[k.cur_slot - 1] : nullptr;
}

// Vertices through the current matrix into window coordinates.
void ToWindow(float* x, float* y, float* z, int n) {
  const Kernel& k = K();
  if (!k.active) return;
  for (int i = 0; i < n; ++i) {
    float p[4] = {x[i], y[i], z[i], 1};
    VXVMUL(p, k.m, p);
    x[i] = p[0] / p[3], y[i] = p[1] / p[3], z[i] = p[2] / p[3];
  }
}

// The polygon framed by polygon orders for a device that fills it itself.
void Framed(int index, const float* x, const float* y, const float* z, int n) {
  // The fill index opens the frame and 0 closes it; the first vertex is sent again to close the
  // outline.
  VXORDS(8, 11, index);
  SendPoint(1, x[0], y[0], z[0]);
  for (int i = 1; i < n; ++i) SendPoint(3, x[i], y[i], z[i]);
  SendPoint(3, x[0], y[0], z[0]);
  VXORDS(8, 11, 0);
}

// One pattern span in device pixels, as pixel runs of pattern cells.
void VXPSPN(float x1, float x2, float y) {
  const Kernel& k = K();
  const int fi = KernelFillIndex(k.fill_index) - 3;
  const int w = k.pat_w[fi], h = k.pat_h[fi];
  // Ends are rounded to whole pixels and clipped just outside the device: 2.3 to 6.8 gives a = 2,
  // b = 6 and n = 5. A sliver from 2.6 to 3.2 gives a = 3, b = 2 and still one pixel, because
  // Trunc(-0.9) is 0.
  const float a = Aint(std::max(x1 + 0.5f, -1.0f)), b = Aint(std::min(x2 - 0.5f, F().px + 1)), r = Aint(y + 0.5f);
  const int n = Trunc(b - a + 0.1f) + 1;
  if (n <= 0) return;
  const int xs = Trunc(a + 0.1f), ys = Trunc(r + 0.1f);
  // Rows run from 1 to h and fall as ys rises. Row and column depend on the device pixel alone, so
  // neighbouring polygons share one continuous pattern.
  const int row = h - Mod(ys, h);
  int column = Mod(xs, w);
  std::int32_t data[2 + kPixelsPerOrder];
  // A long span takes several orders; column carries over between them so that the pattern does
  // not restart.
  for (int done = 0; done < n;) {
    const int m = std::min(kPixelsPerOrder, n - done);
    data[0] = xs + done;
    data[1] = ys;
    for (int i = 0; i < m; ++i) {
      data[2 + i] = k.cells[fi][(row - 1) * w + column];
      column = (column + 1) % w;
    }
    VXORDL(11, 6, data, 2 + m);
    done += m;
  }
}

}  // namespace

int KernelFillIndex(int fi) {
  if (fi < 3) return 3;
  // Higher indices repeat the eight fills: 11 gives 3, 18 gives 10 and 19 gives 3 again.
  if (fi > 10) return (fi - 11) % 8 + 3;
  return fi;
}

void VXFDEF(int mode, int index) {
  Kernel& k = K();
  gk::Slot* s = CurrentSlot();
  if (!s || index < 3 || index > 10) return;
  const int i = index - 3;
  if (mode == 1) {
    // The angle goes out in whole hundredths of a radian, so pi/4 is sent as 78.
    const std::int32_t data[2] = {index, Trunc(k.hatch_angle[i] * 100.0f)};
    VXORDL(11, 3, data, 2);
    s->hatch_sent[i] = true;
    return;
  }
  const int w = k.pat_w[i], h = k.pat_h[i], total = w * h;
  std::int32_t data[3 + kCellsPerOrder];
  for (int pos = 0; pos < total;) {
    const int m = std::min(kCellsPerOrder, total - pos);
    const bool more = pos + m < total;
    // Adding 256 to the index tells that more cells follow. 300 cells of index 5 go out as 116,
    // 116 and 68, headed 261, 261 and 5.
    data[0] = index + (more ? 256 : 0);
    data[1] = w;
    data[2] = h;
    std::copy(k.cells[i] + pos, k.cells[i] + pos + m, data + 3);
    VXORDL(11, 2, data, 3 + m);
    pos += m;
  }
  s->pattern_sent[i] = true;
}

// Returns 0 or the number of the error reported. Needs at least one vertex, and mode 1 overwrites
// x and y with rotated values. Errors 533 and 543 arise during the scan, after higher lines may
// already have been sent.
int VXSCAN(int mode, float* x, float* y, float* z, int n) {
  Kernel& k = K();
  const int fi = KernelFillIndex(k.fill_index) - 3;
  float c = 1, s = 0, y0 = 0;
  if (mode == 1) {
    const float theta = k.hatch_angle[fi];
    c = std::cos(theta);
    s = std::sin(theta);
    // Turning the polygon by -theta makes the hatch lines horizontal, so one scan loop serves both
    // modes. y0 is the reference point's y under the same turn, which anchors the lines to that
    // point.
    for (int i = 0; i < n; ++i) {
      const float xr = c * x[i] + s * y[i];
      y[i] = c * y[i] - s * x[i];
      x[i] = xr;
    }
    y0 = c * k.hatch_reals[3] - s * k.hatch_reals[2];
  }
  float ymax = y[0], ymin = y[0];
  for (int i = 1; i < n; ++i) ymax = std::max(ymax, y[i]), ymin = std::min(ymin, y[i]);
  if (!std::isfinite(ymax) || !std::isfinite(ymin)) {
    VXERR(152, 0);  // the polygon went out of range through the transformation
    return 152;
  }
  float step = 1;
  std::int64_t line = 0;
  if (mode == 1) {
    step = k.hatch_reals[0];
    if ((static_cast<double>(ymax) - ymin) / step > kMaxScanLines ||
        std::fabs(static_cast<double>(ymax) - y0) / step > kMaxLineNumber) {
      VXERR(512, 0);  // too large, or too far out, to hatch
      return 512;
    }
    line =
        ymax < y0 ? -static_cast<std::int64_t>((y0 - ymax) / step) : static_cast<std::int64_t>((ymax - y0) / step) + 1;
  } else {
    // Pixel rows outside the device show nothing.
    ymax = std::min(ymax, F().py + 1);
    ymin = std::max(ymin, -1.0f);
    y0 = ymax;
    ymin -= 0.1f;
  }
  float cx[kMaxCrossings], cz[kMaxCrossings];
  bool reverse = false;
  for (;;) {
    float yl = y0 + static_cast<float>(line) * step;
    for (int back = 0; yl > ymax && back < 4; ++back) yl = y0 + static_cast<float>(--line) * step;
    if (yl > ymax || yl < ymin) break;
    int count = 0;
    for (int i = 0; i < n; ++i) {
      const int j = i + 1 == n ? 0 : i + 1;
      // An edge owns its upper end but not its lower one. A vertex passed on the way up counts
      // once, a peak twice and a horizontal edge not at all, which keeps the count even.
      if (!((y[i] < yl && yl <= y[j]) || (y[j] < yl && yl <= y[i]))) continue;
      if (count == kMaxCrossings) {
        VXERR(533, kMaxCrossings + 1);
        return 533;
      }
      const float d1 = yl - y[i], d2 = y[j] - yl;
      const float t = d1 / (d1 + d2);
      cx[count] = (1 - t) * x[i] + t * x[j];
      cz[count] = (yl - y[j]) * (z[i] - z[j]) / (y[i] - y[j]) + z[j];
      ++count;
    }
    if (count % 2 != 0) {
      VXERR(543, 0);
      return 543;
    }
    // x and z must be swapped together. Once sorted, crossings 0-1, 2-3 and so on bound the inside
    // spans.
    for (int i = 0; i < count; ++i) {
      for (int j = i + 1; j < count; ++j) {
        if (cx[j] < cx[i]) std::swap(cx[i], cx[j]), std::swap(cz[i], cz[j]);
      }
    }
    if (mode == 1 && count > 0) {
      for (int p = 0; p < count; p += 2) {
        // Every other drawn line runs backwards, starting near where the last one ended: four
        // crossings go 0-1, 2-3, then 3-2, 1-0.
        const int a = reverse ? count - 1 - p : p, b = reverse ? a - 1 : a + 1;
        // Turns the points back by theta, undoing the rotation made at the start.
        SendPoint(1, c * cx[a] - s * yl, s * cx[a] + c * yl, cz[a]);
        SendPoint(3, c * cx[b] - s * yl, s * cx[b] + c * yl, cz[b]);
      }
      reverse = !reverse;
    } else if (mode == 0) {
      const bool spans = F().spans;
      for (int p = 0; p < count; p += 2) {
        if (spans) {
          const std::int32_t data[3] = {Trunc(cx[p]), Trunc(cx[p + 1]), Trunc(yl)};
          VXORDL(11, 8, data, 3);
        } else {
          VXPSPN(cx[p], cx[p + 1], yl);
        }
      }
    }
    --line;
  }
  return 0;
}

void VXHPOL(float* x, float* y, float* z, int n) {
  Kernel& k = K();
  gk::Slot* s = CurrentSlot();
  if (!s) return;
  const int fi = k.fill_index;
  const bool hardware = (s->word[2] & kCapHatch) && fi <= s->word[4];
  ToWindow(x, y, z, n);
  if (hardware) {
    // Indices from 11 up are framed without a definition from here.
    if (fi < 11 && !s->hatch_sent[fi - 3]) VXFDEF(1, fi);
    Framed(fi, x, y, z, n);
  } else {
    if (k.dev_ltype != 1) {
      k.dev_ltype = 1;
      VXORDS(8, 1, 1);
    }
    VXSCAN(1, x, y, z, n);
  }
  k.pen_stale = 1;
}

void VXPPOL(float* x, float* y, float* z, int n) {
  Kernel& k = K();
  gk::Slot* s = CurrentSlot();
  if (!s) return;
  const int fi = k.fill_index;
  const bool hardware = (s->word[2] & kCapPatternPolygons) && fi <= s->word[3];
  const bool spans = (s->word[2] & kCapSpans) && fi <= s->word[3];
  // A device that draws spans itself needs the cells as well; the pixel-run route sends them with
  // each run.
  if ((hardware || spans) && fi < 11 && !s->pattern_sent[fi - 3]) VXFDEF(2, fi);
  if (hardware) {
    ToWindow(x, y, z, n);
    Framed(fi, x, y, z, n);
  } else {
    // Window to device pixels.
    int ints[1];
    float reals[7];
    VXDDAT(ints, 0, reals, 7);
    // Turns a pixel size into a whole pixel count: 0.25 gives 4, while a zero size gives infinity
    // and so 1.
    const auto pixels = [](float r) {
      const float v = Aint(1 / r);
      return std::isfinite(v) ? std::clamp(v, 1.0f, kMaxPixels) : 1.0f;
    };
    const float px = pixels(reals[4]), py = pixels(reals[6]);
    F().px = px, F().py = py;
    float d[16];
    VXIDNT(d);
    // Maps the window onto the viewport in pixels. With px = 1000, window 0 to 100 and a viewport
    // of centre 0.5 and width 0.5, d[0] is 5 and d[12] is 250, so x = 50 lands on 500.
    d[0] = px * k.vp_w[0] / k.win_w[0];
    d[5] = py * k.vp_w[1] / k.win_w[1];
    d[12] = px * (k.vp_c[0] - k.vp_w[0] / 2) - (k.win_c[0] - k.win_w[0] / 2) * d[0];
    d[13] = py * (k.vp_c[1] - k.vp_w[1] / 2) - (k.win_c[1] - k.win_w[1] / 2) * d[5];
    float r[16];
    if (k.active) {
      VXMMUL(d, k.m, r);
    } else {
      std::copy(d, d + 16, r);
    }
    for (int i = 0; i < n; ++i) {
      float p[4] = {x[i], y[i], z[i], 1};
      VXVMUL(p, r, p);
      // y is cut to a whole pixel row, while x keeps its fraction for the rounding of the span
      // ends.
      x[i] = p[0] / p[3], y[i] = Aint(p[1] / p[3]), z[i] = p[2] / p[3];
    }
    F().spans = spans;
    const bool pixel_mode = !spans;
    if (pixel_mode) VXORDS(12, 0, 1);
    VXSCAN(0, x, y, z, n);
    // VXSCAN's result is not examined, so pixel mode is closed after a failed scan too.
    if (pixel_mode) VXORDS(12, 0, 0);
  }
  k.pen_stale = 1;
}

}  // namespace gk
