/*
 * Turns Latin-1 bytes into small bitmaps and paints them on a raster at any height, slant and
 * angle. Glyph builds the 11 rows of one character from constant tables, composing accented
 * letters from a base letter and a mark. DrawText fetches these rows once per character, then
 * walks the pixels of the text's bounding box and maps each back into the glyph grid, so turned or
 * enlarged text has no holes. Nothing is kept between calls.
 */
#include "windowing/font.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace win {
namespace {

// Printable ASCII 32-126: seven rows above the baseline, then two below.
constexpr unsigned char kAscii[95][9] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0},        {4, 4, 4, 4, 4, 0, 4, 0, 0},         // space !
    {10, 10, 0, 0, 0, 0, 0, 0, 0},      {10, 10, 31, 10, 31, 10, 10, 0, 0},  // " #
    {4, 15, 20, 14, 5, 30, 4, 0, 0},    {24, 25, 2, 4, 8, 19, 3, 0, 0},      // $ %
    {12, 18, 20, 8, 21, 18, 13, 0, 0},  {4, 4, 0, 0, 0, 0, 0, 0, 0},         // & '
    {2, 4, 8, 8, 8, 4, 2, 0, 0},        {8, 4, 2, 2, 2, 4, 8, 0, 0},         // ( )
    {0, 4, 21, 14, 21, 4, 0, 0, 0},     {0, 4, 4, 31, 4, 4, 0, 0, 0},        // * +
    {0, 0, 0, 0, 0, 12, 4, 8, 0},       {0, 0, 0, 31, 0, 0, 0, 0, 0},        // , -
    {0, 0, 0, 0, 0, 12, 12, 0, 0},      {0, 1, 2, 4, 8, 16, 0, 0, 0},        // . /
    {14, 17, 19, 21, 25, 17, 14, 0, 0}, {4, 12, 4, 4, 4, 4, 14, 0, 0},       // 0 1
    {14, 17, 1, 2, 4, 8, 31, 0, 0},     {31, 2, 4, 2, 1, 17, 14, 0, 0},      // 2 3
    {2, 6, 10, 18, 31, 2, 2, 0, 0},     {31, 16, 30, 1, 1, 17, 14, 0, 0},    // 4 5
    {6, 8, 16, 30, 17, 17, 14, 0, 0},   {31, 1, 2, 4, 8, 8, 8, 0, 0},        // 6 7
    {14, 17, 17, 14, 17, 17, 14, 0, 0}, {14, 17, 17, 15, 1, 2, 12, 0, 0},    // 8 9
    {0, 12, 12, 0, 12, 12, 0, 0, 0},    {0, 12, 12, 0, 12, 4, 8, 0, 0},      // : ;
    {2, 4, 8, 16, 8, 4, 2, 0, 0},       {0, 0, 31, 0, 31, 0, 0, 0, 0},       // < =
    {8, 4, 2, 1, 2, 4, 8, 0, 0},        {14, 17, 1, 2, 4, 0, 4, 0, 0},       // > ?
    {14, 17, 1, 13, 21, 21, 14, 0, 0},  {14, 17, 17, 31, 17, 17, 17, 0, 0},  // @ A
    {30, 17, 17, 30, 17, 17, 30, 0, 0}, {14, 17, 16, 16, 16, 17, 14, 0, 0},  // B C
    {28, 18, 17, 17, 17, 18, 28, 0, 0}, {31, 16, 16, 30, 16, 16, 31, 0, 0},  // D E
    {31, 16, 16, 30, 16, 16, 16, 0, 0}, {14, 17, 16, 23, 17, 17, 15, 0, 0},  // F G
    {17, 17, 17, 31, 17, 17, 17, 0, 0}, {14, 4, 4, 4, 4, 4, 14, 0, 0},       // H I
    {7, 2, 2, 2, 2, 18, 12, 0, 0},      {17, 18, 20, 24, 20, 18, 17, 0, 0},  // J K
    {16, 16, 16, 16, 16, 16, 31, 0, 0}, {17, 27, 21, 21, 17, 17, 17, 0, 0},  // L M
    {17, 17, 25, 21, 19, 17, 17, 0, 0}, {14, 17, 17, 17, 17, 17, 14, 0, 0},  // N O
    {30, 17, 17, 30, 16, 16, 16, 0, 0}, {14, 17, 17, 17, 21, 18, 13, 0, 0},  // P Q
    {30, 17, 17, 30, 20, 18, 17, 0, 0}, {15, 16, 16, 14, 1, 1, 30, 0, 0},    // R S
    {31, 4, 4, 4, 4, 4, 4, 0, 0},       {17, 17, 17, 17, 17, 17, 14, 0, 0},  // T U
    {17, 17, 17, 17, 17, 10, 4, 0, 0},  {17, 17, 17, 21, 21, 21, 10, 0, 0},  // V W
    {17, 17, 10, 4, 10, 17, 17, 0, 0},  {17, 17, 17, 10, 4, 4, 4, 0, 0},     // X Y
    {31, 1, 2, 4, 8, 16, 31, 0, 0},     {14, 8, 8, 8, 8, 8, 14, 0, 0},       // Z [
    {0, 16, 8, 4, 2, 1, 0, 0, 0},       {14, 2, 2, 2, 2, 2, 14, 0, 0},       // \ ]
    {4, 10, 17, 0, 0, 0, 0, 0, 0},      {0, 0, 0, 0, 0, 0, 0, 31, 0},        // ^ _
    {8, 4, 2, 0, 0, 0, 0, 0, 0},        {0, 0, 14, 1, 15, 17, 15, 0, 0},     // ` a
    {16, 16, 22, 25, 17, 17, 30, 0, 0}, {0, 0, 14, 16, 16, 17, 14, 0, 0},    // b c
    {1, 1, 13, 19, 17, 17, 15, 0, 0},   {0, 0, 14, 17, 31, 16, 14, 0, 0},    // d e
    {6, 9, 8, 28, 8, 8, 8, 0, 0},       {0, 0, 15, 17, 17, 17, 15, 1, 14},   // f g
    {16, 16, 22, 25, 17, 17, 17, 0, 0}, {4, 0, 12, 4, 4, 4, 14, 0, 0},       // h i
    {2, 0, 6, 2, 2, 2, 2, 18, 12},      {16, 16, 18, 20, 24, 20, 18, 0, 0},  // j k
    {12, 4, 4, 4, 4, 4, 14, 0, 0},      {0, 0, 26, 21, 21, 17, 17, 0, 0},    // l m
    {0, 0, 22, 25, 17, 17, 17, 0, 0},   {0, 0, 14, 17, 17, 17, 14, 0, 0},    // n o
    {0, 0, 30, 17, 17, 17, 30, 16, 16}, {0, 0, 15, 17, 17, 17, 15, 1, 1},    // p q
    {0, 0, 22, 25, 16, 16, 16, 0, 0},   {0, 0, 14, 16, 14, 1, 30, 0, 0},     // r s
    {8, 8, 28, 8, 8, 9, 6, 0, 0},       {0, 0, 17, 17, 17, 19, 13, 0, 0},    // t u
    {0, 0, 17, 17, 17, 10, 4, 0, 0},    {0, 0, 17, 17, 21, 21, 10, 0, 0},    // v w
    {0, 0, 17, 10, 4, 10, 17, 0, 0},    {0, 0, 17, 17, 17, 17, 15, 1, 14},   // x y
    {0, 0, 31, 2, 4, 8, 31, 0, 0},      {2, 4, 4, 8, 4, 4, 2, 0, 0},         // z {
    {4, 4, 4, 4, 4, 4, 4, 0, 0},        {8, 4, 4, 2, 4, 4, 8, 0, 0},         // | }
    {0, 0, 8, 21, 2, 0, 0, 0, 0},                                            // ~
};

// Latin-1 signs with a glyph of their own.
struct Special {
  unsigned char code;
  unsigned char rows[9];
};
// Searched before the accented letters. The codes from 192 up that are listed here, such as 198 or
// 223, are those kBase marks with ".".
constexpr Special kSpecials[] = {
    {161, {4, 0, 4, 4, 4, 4, 4, 0, 0}},         {163, {6, 9, 8, 28, 8, 9, 22, 0, 0}},
    {164, {0, 17, 14, 10, 14, 17, 0, 0, 0}},    {167, {14, 16, 14, 17, 14, 1, 14, 0, 0}},
    {168, {10, 0, 0, 0, 0, 0, 0, 0, 0}},        {175, {31, 0, 0, 0, 0, 0, 0, 0, 0}},
    {176, {12, 18, 12, 0, 0, 0, 0, 0, 0}},      {191, {4, 0, 4, 8, 16, 17, 14, 0, 0}},
    {198, {15, 20, 20, 31, 20, 20, 23, 0, 0}},  {208, {28, 18, 17, 29, 17, 18, 28, 0, 0}},
    {215, {0, 17, 10, 4, 10, 17, 0, 0, 0}},     {216, {13, 18, 21, 21, 21, 9, 22, 0, 0}},
    {222, {16, 30, 17, 17, 30, 16, 16, 0, 0}},  {223, {12, 18, 18, 22, 17, 17, 22, 0, 0}},
    {230, {0, 0, 26, 5, 15, 20, 11, 0, 0}},     {240, {5, 2, 13, 17, 17, 17, 14, 0, 0}},
    {247, {0, 4, 0, 31, 0, 4, 0, 0, 0}},        {248, {0, 0, 15, 19, 21, 25, 30, 0, 0}},
    {254, {0, 16, 30, 17, 17, 17, 30, 16, 16}},
};

// Letters 192-255 as a base letter and a mark: g grave, a acute, c
// circumflex, t tilde, d diaeresis, r ring, s cedilla; "." a special above.
constexpr const char* kBase = "AAAAAA.CEEEEIIII.NOOOOO..UUUUY..aaaaaa.ceeeeiiii.nooooo..uuuuy.y";
// Indexed by code minus 192 in step with kBase, so both strings must keep 64 characters and their
// dots at the same places. Code 233 gives index 41: base e, mark a, an acute.
constexpr const char* kMark = "gactdr.sgacdgacd.tgactd..gacda..gactdr.sgacdgacd.tgactd..gacda.d";

// Two rows for each mark, in the order of the letters "gactdr" that Glyph searches; the cedilla
// has no entry, as it goes below the letter.
constexpr unsigned char kMarks[][2] = {
    {8, 4},    // grave
    {2, 4},    // acute
    {4, 10},   // circumflex
    {13, 22},  // tilde
    {10, 0},   // diaeresis
    {14, 10},  // ring
};

}  // namespace

// The tables hold nine rows while the cell has eleven, so a shape is copied from row 2 on, and
// rows 0 and 1 stay free for the marks of capitals. ASCII is tried first, then the special signs,
// then the accented letters.
void Glyph(unsigned char c, unsigned char rows[kCellHeight]) {
  std::memset(rows, 0, kCellHeight);
  if (c >= 32 && c <= 126) {
    std::memcpy(rows + 2, kAscii[c - 32], 9);
    return;
  }
  for (const Special& s : kSpecials)
    if (s.code == c) {
      std::memcpy(rows + 2, s.rows, 9);
      return;
    }
  if (c >= 192 && kBase[c - 192] != '.') {
    const char base = kBase[c - 192];
    if (base == 'i') {
      // The ASCII i has its dot in a row the mark needs, so a dotless shape takes its place.
      const unsigned char dotless[9] = {0, 0, 12, 4, 4, 4, 14, 0, 0};
      std::memcpy(rows + 2, dotless, 9);
    } else {
      std::memcpy(rows + 2, kAscii[base - 32], 9);
    }
    const char mark = kMark[c - 192];
    if (mark == 's') {  // cedilla below
      rows[9] = 4;
      rows[10] = 8;
      return;
    }
    const char* order = "gactdr";
    const int k = static_cast<int>(std::strchr(order, mark) - order);
    // Capitals carry the mark above the cap height, small letters above the
    // x-height.
    const int at = base >= 'a' ? 2 : 0;
    // For a small e with an acute, rows 2 and 3 get 2 and 4, both empty in the base shape; a
    // capital gets them in rows 0 and 1.
    rows[at] = kMarks[k][0];
    rows[at + 1] = kMarks[k][1];
    return;
  }
  // Code 0 stays blank; other codes still left, such as 127, get the box.
  if (c == ' ' || c == 0) return;
  const unsigned char box[9] = {31, 17, 17, 17, 17, 17, 31, 0, 0};
  std::memcpy(rows + 2, box, 9);
}

int TextWidth(int n, int height) {
  // Multiplies in long long so that a long, tall text does not overflow, and divides last to lose
  // less to rounding: one character at height 18 gives 7 * 18 / 11 = 11.
  return static_cast<int>(static_cast<long long>(n) * kCellWidth * height / kCellHeight);
}

int Ascent(int height) { return height * kCellAscent / kCellHeight; }

int DrawText(Raster& r, std::string_view text, double x, double y, Pixel p, const TextStyle& style) {
  const int width = TextWidth(text, style.height);
  if (style.height <= 0 || text.empty()) return width;
  const double s = static_cast<double>(style.height) / kCellHeight;
  const double a = style.angle * M_PI / 180.0;
  // Raster directions (y downward) along the baseline and upward.
  const double dx = std::cos(a), dy = -std::sin(a);
  // Upward is the baseline direction turned a quarter counter-clockwise: at 90 degrees the text
  // runs along (0, -1), up the raster, and its upward side is (-1, 0), to the left.
  const double ux = -std::sin(a), uy = -std::cos(a);
  const double slant = style.slanted ? 0.25 : 0.0;
  const int bold = style.bold ? 1 : 0;
  // Bounding box of the whole text.
  const double len = static_cast<double>(text.size()) * kCellWidth * s;
  double bx0 = 1e300, by0 = 1e300, bx1 = -1e300, by1 = -1e300;
  // The corners allow for the lean of the top row, the bold stroke and the two units below the
  // baseline. The box only limits which pixels are tested; the glyph rows decide what is set.
  for (double along : {0.0, len + (kCellAscent * slant + bold + 1) * s})
    for (double up : {-2.0 * s, kCellAscent * s}) {
      const double px = x + along * dx + up * ux, py = y + along * dy + up * uy;
      bx0 = std::min(bx0, px);
      by0 = std::min(by0, py);
      bx1 = std::max(bx1, px);
      by1 = std::max(by1, py);
    }
  const int ix0 = std::max(0, static_cast<int>(std::floor(bx0)) - 1);
  const int iy0 = std::max(0, static_cast<int>(std::floor(by0)) - 1);
  const int ix1 = std::min(r.width() - 1, static_cast<int>(std::ceil(bx1)) + 1);
  const int iy1 = std::min(r.height() - 1, static_cast<int>(std::ceil(by1)) + 1);
  if (ix0 > ix1 || iy0 > iy1) return width;
  std::vector<std::array<unsigned char, kCellHeight>> glyphs(text.size());
  for (size_t i = 0; i < text.size(); ++i) Glyph(static_cast<unsigned char>(text[i]), glyphs[i].data());
  for (int py = iy0; py <= iy1; ++py)
    for (int px = ix0; px <= ix1; ++px) {
      // The pixel's centre is measured from the left end of the baseline, projected on the two
      // directions and divided by the scale: h is units up, g units along.
      const double vx = px + 0.5 - x, vy = py + 0.5 - y;
      const double h = (vx * ux + vy * uy) / s;
      // Taking slant * h off undoes the lean: a slanted point 8 units up is looked up 2 units
      // further left in the upright glyph.
      const double g = (vx * dx + vy * dy) / s - slant * h;
      // An h of 8.5 gives row 0, 0.5 gives row 8, the last above the baseline, and -1.5 gives row
      // 10.
      const int row = static_cast<int>(std::floor(kCellAscent - h));
      // A negative g has to be refused before the division, as truncation would put -0.5 into cell
      // 0.
      if (row < 0 || row >= kCellHeight || g < 0) continue;
      const int ci = static_cast<int>(g / kCellWidth);
      if (ci >= static_cast<int>(text.size())) continue;
      // The five columns sit behind one blank unit: of the cell's units 0 to 6, units 1 to 5 are
      // columns 0 to 4.
      const int col = static_cast<int>(std::floor(g - ci * kCellWidth)) - 1;
      const unsigned char bits = glyphs[ci][row];
      auto on = [&](int c) { return c >= 0 && c < 5 && (bits >> (4 - c)) & 1; };
      // Bold also sets a pixel when the column to its left is set, which thickens strokes by one
      // unit and can fill the cell's last blank unit.
      if (on(col) || (bold && on(col - 1))) r.Set(px, py, p);
    }
  return width;
}

}  // namespace win
