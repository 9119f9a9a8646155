// Stroke fonts: glyph look-up, stroke bytes, stroke-font glyphs through the
// point pipeline, and the points of proportional glyphs.
#include "graphics/kernel/fonts.h"

#include <algorithm>

#include "graphics/kernel/font_tables.h"
#include "graphics/kernel/kernel_internal.h"

namespace {

// Turns character codes into pen strokes for two kinds of soft font. For the stroke font, STRFIX
// finds the start byte, WalkGlyph decodes the bytes into grid steps, and VXGLYP scales, slants,
// rotates and passes them on as relative moves. VXPGLY reads the proportional tables instead and
// returns points in the caller's arrays. Both walks keep a small return stack and a step limit, so
// a cycle in the stroke data cannot loop forever.
constexpr int kFirstByteWord = 339;
constexpr int kTableWords = 1298;
constexpr int kReturnStack = 10;
constexpr int kMaxSteps = 4096;

int Nibble(int v) {
  v &= 15;
  return v <= 10 ? v : 10 - v;
}

}  // namespace

int STRFIX(int code, int set) {
  if (code < 32 || code > 255) code = 32;
  // Code 65 reads word 178. Codes 128-159 land on words 209-240, sharing the entries of 96-127.
  const int entry = gk::kStrokeFont[code < 128 ? code + 113 : code + 81];
  if (entry >= 0) return entry;
  if (set < 1 || set > 11) set = 2;
  // Subtracting the negative entry adds the position: set 3 with entry -5 reads word 41.
  return gk::kStrokeFont[12 * set - entry];
}

int STRFBY(int n) {
  if (n < 0 || kFirstByteWord + n / 2 >= kTableWords) return 0;
  const int word = gk::kStrokeFont[kFirstByteWord + n / 2];
  return (n % 2 == 0 ? word >> 8 : word) & 255;
}

namespace gk {

void WalkGlyph(int code, int set, const std::function<void(int x, int y, bool down)>& step) {
  int n = STRFIX(code, set);
  int x = 0, y = 0;
  int stack[kReturnStack];
  int depth = 0;
  for (int steps = 0; steps < kMaxSteps; ++steps) {
    const int b = STRFBY(n);
    if (b >= 128) {
      if (depth == kReturnStack) return;
      stack[depth++] = n + 2;
      // The target has 12 bits: bytes 131 and 16 give 3 * 256 + 16 = 784.
      n = (b % 16) * 256 + STRFBY(n + 1);
      continue;
    }
    if (b < 32) {
      if (depth == 0) return;
      n = stack[--depth];
      continue;
    }
    const bool down = (b >> 4) & 1;
    const int kind = (b >> 5) & 3;
    // x and y persist between steps, so a step that names one coordinate keeps the other.
    if (kind >= 2) y = Nibble(b);
    ++n;
    if (kind == 1) x = Nibble(b);
    if (kind == 3) x = Nibble(STRFBY(n++));
    step(x, y, down);
  }
}

void VXGLYP(int code, float& lx, float& ly) {
  Kernel& k = K();
  const float ux = 0.25f * k.wratio * k.cw;
  const float uy = k.hratio * k.ch / 6;
  lx = ly = 0;
  WalkGlyph(code, k.charset, [&](int x, int y, bool down) {
    const float u = y * uy * k.slant + x * ux;
    const float gx = u * k.cs - y * uy * k.sn;
    const float gy = u * k.sn + y * uy * k.cs;
    // k.p takes the difference from the previous point, and lx and ly end as the glyph's last pen
    // position.
    k.p[0] = gx - lx;
    k.p[1] = gy - ly;
    k.ltype = down ? 1 : 0;
    VXPREL();
    lx = gx;
    ly = gy;
  });
}

void VXPGLY(int code, int mode, float* xs, float* ys, int* pens, int& npts, int capacity, float& advance) {
  Kernel& k = K();
  npts = 0;
  const int f = std::clamp(k.soft_font, 1, 7);
  const int base = kPropHeader[4 * (f - 1)], group = kPropHeader[4 * (f - 1) + 1];
  const int highest = kPropHeader[4 * (f - 1) + 2], stroke_base = kPropHeader[4 * (f - 1) + 3];
  int slot = 1;
  if (code >= 32 && code <= highest) {
    if (code < (f == 6 ? 176 : 128)) {
      slot = code - 31;
    } else {
      // Slots restart at 97 for code 160, or 176 in font 6. Codes outside the font keep slot 1,
      // that of code 32.
      slot = code - (f == 6 ? 79 : 63);
    }
  }
  int index = base + slot - 1;
  if (kPropAdvance[index] < 0) {
    const int set = k.charset >= 1 && k.charset <= 11 ? k.charset : 2;
    // Group 1, set 2 and position 3 read entry 12 * 12 + 3 - 1 = 146; advance and start then come
    // from the substitute.
    index = kPropNational[12 * (11 * group + set - 1) - kPropAdvance[index] - 1];
  }
  const int width = kPropAdvance[index];
  const int start = kPropStart[index];
  int xoff = -kPropLeft;
  if (k.proportional == 1) {
    advance = width * k.cw / kPropUnit;
  } else {
    advance = k.cw;
    // Centres the glyph in a fixed cell of 21 units: width 11 gives 5 - 10 = -5.
    xoff = (kPropUnit - width) / 2 - kPropLeft;
  }
  // Any other mode only measures: advance is set and npts stays 0.
  if (mode != 0) return;
  int stack[kReturnStack];
  int depth = 0;
  int w = stroke_base + start - 1;
  for (int steps = 0; steps < kMaxSteps && npts < capacity; ++steps) {
    if (w < 1 || w >= kPropStrokeWords) return;
    const int word = kPropStrokes[w];
    const int kind = word >> 12;
    if (kind == 0) {
      if (depth == 0) return;
      w = stack[--depth];
      continue;
    }
    if (kind == 1) {
      if (depth == kReturnStack) return;
      stack[depth++] = w + 1;
      w = stroke_base + (word & 4095) - 1;
      continue;
    }
    const int gx = (word >> 6) & 63, gy = word & 63;
    const float yv = (gy - kPropBaseline) * k.ch * k.hratio / kPropUnit;
    const float xv = yv * k.slant + (gx + xoff) * k.cw * k.wratio / (0.7f * kPropUnit);
    xs[npts] = xv * k.cs - yv * k.sn;
    ys[npts] = xv * k.sn + yv * k.cs;
    pens[npts] = kind == 2 ? 1 : 0;
    ++npts;
    ++w;
  }
}

}  // namespace gk
