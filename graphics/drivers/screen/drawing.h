// Drawing of the screen's and the printer's layers on a raster: points of
// the drivers (y upward from the raster's last row) are flipped, and pens,
// shapes and text records become the window layer's drawing calls.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "graphics/drivers/screen/winscr.h"
#include "windowing/font.h"
#include "windowing/raster.h"

namespace scr {

// A layer's colour table: 256 entries, and the fixed colours -1 (black), -2
// (white) and -3 (light grey); other negative indices are colour 1.
struct ColourTable {
  std::array<win::Pixel, 256> entries{};
  int count = 2;         // colours of the device
  bool palette = false;  // entries take any colour; else the nearest the device shows
  // Background mode 1: colour 0 black and 1 white; mode 0 the other way
  // round. Every other entry black.
  void Reset(int mode);
  win::Pixel operator()(int i) const;
  // COUNT entries (red, green, blue) from FIRST; indices past 255 are left.
  void Set(int first, const int* rgb, int count);
};

// The N points with y flipped about row H.
std::vector<win::Point> Flip(const int* x, const int* y, int n, int h);

// A polyline of line type TYPE (0 draws nothing, 2 only its last point, 3
// dotted, 4 dashed, 5 dash-dot, others solid), WIDTH pixels wide.
void DrawPen(win::Raster& r, std::span<const win::Point> pts, int type, int width, win::Pixel p);

// The polygon filled in FILL and outlined in OUTLINE.
void DrawShape(win::Raster& r, std::span<const win::Point> pts, win::Pixel fill, win::Pixel outline);

// A text record placed on a raster whose last row is H: the left end of
// its baseline, its style and its width in pixels.
struct PlacedText {
  std::string text;
  double x = 0, y = 0;
  win::TextStyle style;
  int width = 0;
};
PlacedText PlaceText(const unsigned char* chars, int n, const WinScrTextRecord& t, int escapement, int h);

}  // namespace scr
