// One test picture drawn through the kernel's public routines: a square, a
// diagonal, every line type, solid, hatched and patterned polygons, every
// marker, colours, and device text with national characters and
// parentheses.
#pragma once

#include <string>

#include "graphics/kernel/kernel.h"

namespace dvtest {

// The square's corners and the diagonal in window coordinates (the default
// window 0..1).
inline constexpr float kSquareLow = 0.1f;
inline constexpr float kSquareHigh = 0.9f;

// Opens DEVNO with integer options 1..N (OPTIONS), draws the picture on it
// (with PAGES 2 a clear and a second picture with a diagonal follow) and
// releases it.
inline void DrawTestPicture(int devno, const int* options, int n, int pages = 1) {
  NITOPT(options, n);
  NITDEV(devno);
  SOFCHA(0);
  BGNPIC(1);
  COTIND(1);
  LINE3(kSquareLow, kSquareLow, 0, 0);
  LINE3(kSquareHigh, kSquareLow, 0, 1);
  LINE3(kSquareHigh, kSquareHigh, 0, 1);
  LINE3(kSquareLow, kSquareHigh, 0, 1);
  LINE3(kSquareLow, kSquareLow, 0, 1);
  LINE3(kSquareHigh, kSquareHigh, 0, 1);
  for (int t = 1; t <= 9; ++t) {
    COTIND(t % 8);
    const float y = 0.15f + 0.02f * static_cast<float>(t);
    LINE3(0.15f, y, 0, 0);
    LINE3(0.45f, y, 0, t);
  }
  COTIND(2);
  const int kinds[] = {1, 2, 4, 8, 11};
  for (int i = 0; i < 5; ++i) {
    const float x0 = 0.15f + 0.14f * static_cast<float>(i);
    const float x[4] = {x0, x0 + 0.1f, x0 + 0.1f, x0};
    const float y[4] = {0.5f, 0.5f, 0.6f, 0.6f};
    COTIND(2 + i);
    POLY(x, y, 4, kinds[i]);
  }
  COTIND(1);
  for (int m = 0; m <= 8; ++m) {
    LINE3(0.55f + 0.035f * static_cast<float>(m), 0.3f, 0, 0);
    MARKER(m);
  }
  COTIND(4);
  CSIZES(0.02f, 0.03f);
  LINE3(0.2f, 0.75f, 0, 0);
  CHARC("Ab(c) [|]");
  ENDPIC();
  if (pages == 2) {
    CLRDEV(devno, 0);
    BGNPIC(2);
    COTIND(3);
    LINE3(kSquareLow, kSquareHigh, 0, 0);
    LINE3(kSquareHigh, kSquareLow, 0, 1);
    ENDPIC();
  }
  RLSDEV(devno);
}

}  // namespace dvtest
