// The window layer's font: one fixed-pitch face of our own, drawn at any
// height, upright or slanted, normal or bold, along any direction. A
// character cell is 7 by 11 units: 9 above the baseline, 2 below, glyphs
// 5 units wide. Texts are Latin-1 bytes.
#pragma once

#include <string_view>

#include "windowing/raster.h"

namespace win {

inline constexpr int kCellWidth = 7;
inline constexpr int kCellHeight = 11;
inline constexpr int kCellAscent = 9;

struct TextStyle {
  int height = kCellHeight;  // cell height in pixels
  bool slanted = false;
  bool bold = false;
  double angle = 0;  // direction of the baseline, degrees counter-clockwise
};

// Advance width of N characters at HEIGHT, in pixels (rounded down).
int TextWidth(int n, int height);
inline int TextWidth(std::string_view text, int height) { return TextWidth(static_cast<int>(text.size()), height); }
int Ascent(int height);

// Draws TEXT with the left end of its baseline at (x, y) in colour P;
// returns its advance width in pixels.
int DrawText(Raster& r, std::string_view text, double x, double y, Pixel p, const TextStyle& style);

// The 11 rows of a character's glyph (bit 4 the leftmost of 5 columns).
// Codes without a glyph of their own show an open box.
void Glyph(unsigned char c, unsigned char rows[kCellHeight]);

}  // namespace win
