// The logo: this system's own mark, a rounded tablet with a wave and a sun,
// drawn as filled paths of straight segments and cubic curves scaled into a
// box, its two colours, and the box from a reference point and a corner.
#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/kernel/kernel.h"
#include "graphics/kernel/present/present.h"
#include "graphics/kernel/present/present_internal.h"
#include "runtime/messages/messag.h"

namespace {

constexpr float kWidth = 376, kHeight = 588;
constexpr float kX0 = 8, kY0 = 12;
constexpr int kMaxPoints = 1000;

// The two colours as red, green and blue fractions: a deep sea blue and a
// signal orange.
constexpr float kColours[2][3] = {{0.05f, 0.25f, 0.45f}, {0.95f, 0.55f, 0.10f}};

// Path commands in design units: M starts a path, L a straight segment, C a
// cubic curve (two control points and its end), Z ends the path.
struct Step {
  char op;
  float v[6];
};
struct Path {
  int colour;  // 1, 2 or 3: the first, second or third colour index
  std::vector<Step> steps;
};

const std::vector<Path>& Design() {
  static const std::vector<Path> design = {
      // The tablet: a rectangle with rounded corners.
      {1,
       {{'M', {48, 12}},
        {'L', {344, 12}},
        {'C', {366, 12, 384, 30, 384, 52}},
        {'L', {384, 560}},
        {'C', {384, 582, 366, 600, 344, 600}},
        {'L', {48, 600}},
        {'C', {26, 600, 8, 582, 8, 560}},
        {'L', {8, 52}},
        {'C', {8, 30, 26, 12, 48, 12}},
        {'Z', {}}}},
      // The sea: a band under two wave crests.
      {2,
       {{'M', {40, 150}},
        {'C', {90, 230, 150, 230, 196, 170}},
        {'C', {242, 110, 302, 110, 352, 190}},
        {'L', {352, 60}},
        {'L', {40, 60}},
        {'Z', {}}}},
      // The sun: a disc of four curves.
      {3,
       {{'M', {196, 470}},
        {'C', {196, 509, 227, 540, 266, 540}},
        {'C', {305, 540, 336, 509, 336, 470}},
        {'C', {336, 431, 305, 400, 266, 400}},
        {'C', {227, 400, 196, 431, 196, 470}},
        {'Z', {}}}},
  };
  return design;
}

[[noreturn]] void BadKey() { MSGSYS("ZQBSIZ"); }

}  // namespace

void ZQBCOL(int i1, int i2) {
  for (int k = 0; k < 2; ++k) COTRGB(k == 0 ? i1 : i2, &kColours[k][0], &kColours[k][1], &kColours[k][2], 1);
}

void ZQBSIZ(std::string_view corner, float x, float y, std::string_view wh, float size, float& xmin, float& xmax,
            float& ymin, float& ymax) {
  auto trim = [](std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
    return s;
  };
  corner = trim(corner);
  wh = trim(wh);
  float w = 0, h = 0;
  if (wh == "W" || wh == "w") {
    w = size, h = size * kHeight / kWidth;
  } else if (wh == "H" || wh == "h") {
    h = size, w = size * kWidth / kHeight;
  } else {
    BadKey();
  }
  if (corner == "UL") {
    xmin = x, xmax = x + w, ymin = y - h, ymax = y;
  } else if (corner == "UR") {
    xmin = x - w, xmax = x, ymin = y - h, ymax = y;
  } else if (corner == "LL") {
    xmin = x, xmax = x + w, ymin = y, ymax = y + h;
  } else if (corner == "LR") {
    xmin = x - w, xmax = x, ymin = y, ymax = y + h;
  } else if (corner == "C") {
    xmin = x - w / 2, xmax = x + w / 2, ymin = y - h / 2, ymax = y + h / 2;
  } else {
    BadKey();
  }
}

void ZQBLOG(float xmin, float xmax, float ymin, float ymax, int i1, int i2, int i3) {
  const float sx = (xmax - xmin) / kWidth, sy = (ymax - ymin) / kHeight;
  float dev[7] = {};
  DATDEV(nullptr, 0, dev, 7);
  const float d = 0.5f * std::min(dev[4], dev[6]);
  std::vector<float> px, py, pz;
  const int colours[3] = {i1, i2, i3};
  for (const Path& path : Design()) {
    px.clear(), py.clear();
    float lx = 0, ly = 0;  // the last appended point (design units)
    float cx = 0, cy = 0;  // the current point
    auto append = [&](float u, float v, bool force) {
      if (!force && !(std::fabs(u - lx) > d || std::fabs(v - ly) > d)) return;
      if (static_cast<int>(px.size()) >= kMaxPoints) return;
      px.push_back(xmin + (u - kX0) * sx);
      py.push_back(ymin + (v - kY0) * sy);
      lx = u, ly = v;
    };
    for (const Step& s : path.steps) {
      if (s.op == 'M') {
        append(s.v[0], s.v[1], true);
        cx = s.v[0], cy = s.v[1];
      } else if (s.op == 'L') {
        append(s.v[0], s.v[1], false);
        cx = lx, cy = ly;
      } else if (s.op == 'C') {
        for (int k = 1; k <= 10; ++k) {
          const float t = static_cast<float>(k) / 10, a = 1 - t;
          const float u = a * a * a * cx + 3 * a * a * t * s.v[0] + 3 * a * t * t * s.v[2] + t * t * t * s.v[4];
          const float v = a * a * a * cy + 3 * a * a * t * s.v[1] + 3 * a * t * t * s.v[3] + t * t * t * s.v[5];
          append(u, v, false);
        }
        cx = s.v[4], cy = s.v[5];
      }
    }
    pz.assign(px.size(), 0.0f);
    BGNPIC(1);
    COTIND(colours[path.colour - 1]);
    POLY3(px.data(), py.data(), pz.data(), static_cast<int>(px.size()), 1);
    ENDPIC();
  }
}
