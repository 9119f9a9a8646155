// Colour-table entries: clamping, the HLS colour model, colour-table orders
// and the basic colour codes of devices without a colour table.
#include <algorithm>
#include <cmath>

#include "graphics/kernel/kernel_internal.h"

namespace gk {

namespace {

// Turns colour-table entries into orders for devices that have a colour table, or into basic pen
// codes for those that have none. VXCOTB drives it: each triple is limited by VXCLMP, converted in
// place by VXHLS in mode 2, then batched as bytes or reduced by VXPENC to a code in the slot's pen
// array. With no device selected, nothing is sent or stored.
struct Basic {
  int code, r, g, b;
};
constexpr Basic kBasic[] = {{100, 0, 0, 0},    {0, 255, 255, 255}, {10, 255, 0, 255}, {20, 0, 0, 255},  {30, 0, 255, 0},
                            {40, 255, 255, 0}, {50, 255, 127, 0},  {60, 255, 0, 0},   {70, 0, 255, 255}};

constexpr int kTriplesPerOrder = 39;

int Byte(float f) { return static_cast<int>(255 * f); }

}  // namespace

float VXCLMP(float x, float low, float high, int arg) {
  // NaN fails every comparison, so without this test it would come out as the high limit.
  if (std::isnan(x)) {
    K().argument = arg;
    VXERR(152, arg);
    return low;
  }
  if (x >= low && x <= high) return x;
  K().argument = arg;
  VXERR(112, -9999);
  return std::fabs(x - low) < std::fabs(x - high) ? low : high;
}

// One correction of the hue is enough, because VXHLS passes values from -120 to 480 degrees.
float VXHLSV(float m1, float m2, float hue) {
  if (hue > 360) hue -= 360;
  if (hue < 0) hue += 360;
  if (hue < 60) return m1 + (m2 - m1) * hue / 60;
  if (hue < 180) return m2;
  if (hue < 240) return m1 + (m2 - m1) * (240 - hue) / 60;
  return m1;
}

// Red, green and blue come back in H, L and S. Hue 0 with L 0.5 and S 1 gives m1 = 0 and m2 = 1,
// hence 1, 0, 0.
void VXHLS(float& h, float& l, float& s) {
  const float m2 = l <= 0.5f ? l * (1 + s) : l + s - l * s;
  const float m1 = 2 * l - m2;
  if (s < 1.0e-8f) {
    h = s = l;
    return;
  }
  const float hue = h;
  h = VXHLSV(m1, m2, hue + 120);
  const float g = VXHLSV(m1, m2, hue);
  s = VXHLSV(m1, m2, hue - 120);
  l = g;
}

// Green has a middle level because it alone separates orange (255, 127, 0) from red and yellow. A
// combination not in the table gives 0, which is also white.
int VXPENC(int r, int g, int b) {
  r = r >= 128 ? 255 : 0;
  b = b >= 128 ? 255 : 0;
  g = g < 64 ? 0 : g < 192 ? 127 : 255;
  for (const Basic& c : kBasic) {
    if (c.r == r && c.g == g && c.b == b) return c.code;
  }
  return 0;
}

void VXCOTB(int index, const float* a1, const float* a2, const float* a3, int n, int mode) {
  Kernel& k = K();
  index = CheckArg(1, index, 0, 32767);
  n = CheckArg(5, n, 1, 32767 - index);
  const bool table = (SlotWord(3) & kCapColourIndex) != 0;
  std::int32_t data[1 + 3 * kTriplesPerOrder];
  int triples = 0;
  for (int e = 0; e < n; ++e) {
    float c2 = VXCLMP(a2[e], 0, 1, 3);
    float c3 = VXCLMP(a3[e], 0, 1, 4);
    float c1 = VXCLMP(a1[e], 0, mode == 1 ? 1.0f : 360.0f, 2);
    if (mode == 2) VXHLS(c1, c2, c3);
    if (table) {
      if (triples == 0) data[0] = index + e;
      data[1 + 3 * triples] = Byte(c1);
      data[2 + 3 * triples] = Byte(c2);
      data[3 + 3 * triples] = Byte(c3);
      ++triples;
      // A full batch or the last entry triggers the order: 100 entries go out as 39, 39 and 22,
      // each with its own first index.
      if (triples == kTriplesPerOrder || e == n - 1) {
        // The colour table reaches the device also while pictures are stored.
        const int send = k.send_on;
        k.send_on = 1;
        VXORDL(11, 1, data, 1 + 3 * triples);
        k.send_on = send;
        triples = 0;
      }
    } else if (index + e <= 7 && k.cur_slot > 0) {
      k.slots[k.cur_slot - 1].pen[index + e] = VXPENC(Byte(c1), Byte(c2), Byte(c3));
    }
  }
}

}  // namespace gk
