/*
 * Turns order words into state changes and drawing calls on a Surface, so that one decoder can
 * serve several output layers. SharedOrder splits a word into operation, class and parameter,
 * passes coordinates through the scale that Transform prepared, and keeps everything between calls
 * in DriverState. Lines gather in px and py and reach the surface in FlushLine, drawn with the pen
 * recorded for the batch rather than the current attributes. Polygons share that buffer, so
 * buffered lines have to go out before a polygon opens.
 */
#include "graphics/drivers/screen/raster_driver.h"

#include <algorithm>
#include <cmath>

namespace scr {

const int kDefaultColours[18][3] = {{255, 0, 0},     {0, 255, 0},     {0, 0, 255},    {0, 255, 255}, {255, 0, 255},
                                    {255, 255, 0},   {219, 147, 112}, {35, 107, 142}, {255, 127, 0}, {219, 112, 219},
                                    {204, 127, 50},  {204, 50, 50},   {142, 35, 107}, {165, 42, 42}, {0, 0, 0},
                                    {192, 192, 192}, {128, 128, 128}, {255, 255, 255}};

namespace {

// Codes replaced by the national sets 2-11, and their replacements.
constexpr unsigned char kReplaced[12] = {35, 36, 64, 91, 92, 93, 94, 96, 123, 124, 125, 126};
// A row is the set number less 2, and its columns run parallel to kReplaced. An entry equal to the
// code above it leaves that character unchanged.
constexpr unsigned char kNational[10][12] = {
    {35, 36, 64, 198, 216, 197, 94, 96, 230, 248, 229, 175},
    {35, 164, 64, 196, 214, 197, 94, 96, 228, 246, 229, 175},
    {35, 36, 167, 196, 214, 220, 94, 96, 228, 246, 252, 223},
    {163, 36, 224, 176, 231, 167, 94, 96, 233, 249, 232, 168},
    {163, 36, 64, 91, 92, 93, 94, 96, 123, 124, 125, 175},
    {163, 36, 167, 176, 231, 233, 94, 249, 224, 242, 232, 236},
    {163, 36, 167, 161, 209, 191, 94, 96, 176, 241, 231, 126},
    {35, 36, 167, 195, 199, 213, 94, 96, 227, 231, 245, 176},
    {167, 36, 64, 198, 216, 197, 94, 96, 230, 248, 229, 126},
    {35, 164, 201, 196, 214, 197, 220, 233, 228, 246, 229, 252},
};

// Marker strokes: code / 64 = 1 a draw, 0 a move; column (code / 8) mod 8,
// row code mod 8. Each list ends with -1.
constexpr int M(int col, int row) { return 8 * col + row; }
// D(2, 4) is 64 + 16 + 4 = 84, which unpacks as 84 / 64 = 1, (84 / 8) mod 8 = 2 and 84 mod 8 = 4.
constexpr int D(int col, int row) { return 64 + 8 * col + row; }
// Columns and rows run from 0 to 4 with the marker's centre at (2, 2). The -1 is needed because
// unfilled elements are 0, which would read as a move to (0, 0).
constexpr int kMarkers[8][12] = {
    {M(1, 1), D(1, 3), D(3, 3), D(3, 1), D(1, 1), -1},
    {M(0, 0), D(4, 0), D(2, 4), D(0, 0), -1},
    {M(2, 0), D(4, 4), D(0, 4), D(2, 0), -1},
    {M(2, 0), D(2, 4), M(0, 2), D(4, 2), -1},
    {M(0, 0), D(4, 4), M(0, 4), D(4, 0), -1},
    {M(0, 0), D(4, 0), D(4, 4), D(0, 4), D(0, 0), -1},
    {M(2, 0), D(4, 2), D(2, 4), D(0, 2), D(2, 0), -1},
    {M(1, 0), D(3, 0), D(4, 1), D(4, 3), D(3, 4), D(1, 4), D(0, 3), D(0, 1), D(1, 0), -1},
};

// The result stays in float. The 0.5 that Transform puts into tx and ty makes the later integer
// casts round non-negative positions to the nearest pixel.
void Point(DriverState& d, float x, float y) {
  d.lx = d.sx * x + d.tx;
  d.ly = d.sy * y + d.ty;
}

void Draw(DriverState& d, const Surface& s, int n, const int* x, const int* y) {
  if (n >= 2) s.polyline(x, y, n, d.pen);
}

// Extends the buffered line to (qx, qy). Attribute orders only change the state, so a new colour,
// width or type is noticed here, where the old batch is drawn with its old pen before the pen is
// updated. Must run with no polygon open, because FlushLine would then leave the buffer full.
void LineTo(DriverState& d, const Surface& s, float qx, float qy) {
  if (d.line_width != d.pen[2] || d.colour != d.pen[0]) {
    FlushLine(d, s);
    d.pen[0] = d.colour;
    d.pen[2] = d.line_width;
  }
  // The flush sets pen_state to 2, so the next batch restarts at the current point and the line
  // has no gap. With 250 points the first batch holds 1 to 200 and the second begins again at 200.
  if (d.count >= kMaxPoints) FlushLine(d, s);
  if (d.line_type != d.pen[1]) {
    FlushLine(d, s);
    d.pen[1] = d.line_type;
  }
  // No run is open, so the current point has to be stored as the start before the new end point is
  // added.
  if (d.pen_state == 1 || d.pen_state == 2) {
    FlushLine(d, s);
    d.px[0] = static_cast<int>(d.cx);
    d.py[0] = static_cast<int>(d.cy);
    d.count = 1;
  }
  d.px[d.count] = static_cast<int>(qx);
  d.py[d.count] = static_cast<int>(qy);
  ++d.count;
  d.pen_state = 0;
  d.cx = qx;
  d.cy = qy;
}

// Grid steps are h pixels from the centre, so a marker_half of 9 gives h = 4 and strokes reaching
// 8 pixels to each side. A move draws the run collected so far; the empty first run is dropped by
// Draw.
void MarkerStrokes(DriverState& d, const Surface& s, int m, int x, int y) {
  const int h = d.marker_half / 2;
  int sx[12], sy[12], n = 0;
  for (const int* c = kMarkers[m]; *c >= 0; ++c) {
    if (*c / 64 == 0) {
      Draw(d, s, n, sx, sy);
      n = 0;
    }
    sx[n] = x + ((*c / 8) % 8 - 2) * h;
    sy[n] = y + (*c % 8 - 2) * h;
    ++n;
  }
  Draw(d, s, n, sx, sy);
}

// Buffered lines go first because the marker overwrites their pen. Markers use line type 1 and
// width 0 whatever the current attributes are, and the next LineTo compares the pen again.
void Marker(DriverState& d, const Surface& s, int p) {
  FlushLine(d, s);
  d.pen[0] = d.colour;
  d.pen[1] = 1;
  d.pen[2] = 0;
  const int x = static_cast<int>(d.cx), y = static_cast<int>(d.cy);
  // Marker 8 and above is the upright and the diagonal cross on top of each other; negative
  // numbers fall back to marker 0.
  if (p >= 8) {
    MarkerStrokes(d, s, 3, x, y);
    MarkerStrokes(d, s, 4, x, y);
  } else {
    MarkerStrokes(d, s, std::max(p, 0), x, y);
  }
  d.pen_state = 2;
}

// The first order with a usable parameter opens a polygon and the next one, whatever its
// parameter, closes and draws it. An unusable parameter leaves the mode 0, so the following points
// are still drawn as lines.
void PolygonBracket(DriverState& d, const Surface& s, int p) {
  if (d.polygon_mode == 0) {
    if (p == 0) return;
    int mode = 0;
    if (p == 1) mode = 1;
    // The pattern number is checked counting from 1: bank 0 with p = 128 is pattern 1. The stored
    // mode stays at 128 or more for banks from 0 up and so cannot be confused with mode 1.
    if (p >= 128 && d.bank * 128 + p - 127 <= d.max_pattern) mode = d.bank * 128 + p;
    // This must precede the change of mode, since FlushLine draws nothing while a polygon is open
    // and the reset of count would lose the lines.
    FlushLine(d, s);
    d.polygon_mode = mode;
    d.count = 0;
    return;
  }
  // Patterns are filled as solid colour, outlined in colour 0.
  if (d.count > 0) s.polygon(d.px.data(), d.py.data(), d.count, d.colour, d.polygon_mode == 1 ? 1 : 0);
  d.count = 0;
  d.pen_state = 2;
  d.polygon_mode = 0;
}

}  // namespace

// Sets 0 and 1 change nothing. In set 4, code 91 is found at index 3 and becomes kNational[2][3] =
// 196.
unsigned char National(int set, unsigned char c) {
  if (set < 2 || set > 11) return c;
  for (int i = 0; i < 12; ++i)
    if (kReplaced[i] == c) return kNational[set - 2][i];
  return c;
}

// Maps the window's centre onto the viewport's centre, with the extents giving the scale. A window
// of extent 2 and centre 1 on the default viewport with a unit of 400 gives sx = 200 and tx = 0.5,
// so x = 2 lands on pixel 400.
void Transform(DriverState& d) {
  d.sx = d.viewport.xext / d.window.xext * d.unit;
  d.sy = d.viewport.yext / d.window.yext * d.unit;
  d.tx = d.unit * d.viewport.xctr - d.window.xctr * d.sx + 0.5f;
  d.ty = d.unit * d.viewport.yctr - d.window.yctr * d.sy + 0.5f;
  // A window of zero extent gives infinities or NaN, which must not reach the integer casts, so
  // the whole axis collapses to 0.
  if (!std::isfinite(d.sx) || !std::isfinite(d.tx)) d.sx = d.tx = 0;
  if (!std::isfinite(d.sy) || !std::isfinite(d.ty)) d.sy = d.ty = 0;
  d.valid = 1;
}

// While a polygon is open only the pen state changes and its points are kept.
void FlushLine(DriverState& d, const Surface& s) {
  if (d.polygon_mode == 0) {
    Draw(d, s, d.count, d.px.data(), d.py.data());
    d.count = 0;
  }
  d.pen_state = 2;
}

// The pattern count stops growing at 26 colours: a maximum of 7 gives 24 * 28 = 672 patterns, and
// 26 or more gives 8424.
void SetColourRange(DriverState& d, int max) {
  d.max_colour = max;
  const int m = std::min(max, 26);
  d.max_pattern = 24 * m * (m + 1) / 2;
  d.colour_display = max > 1 ? 1 : 0;
}

// The character height is the part of the up vector perpendicular to the baseline, times
// text_height: baseline (100, 0) and up vector (5, 20) give a cross product of 2000 and a height
// of 20 before that factor. Measuring leaves the state alone; drawing moves the current point to
// the end of the baseline.
int TextRun(DriverState& d, const Surface& s, const unsigned char* chars, int n, float bx, float by, float ux, float uy,
            int draw) {
  const float length = std::max(std::sqrt(bx * bx + by * by), 1.0f);
  const float advance = length / static_cast<float>(std::max(n, 1));
  const float cross = bx * uy - by * ux;
  const float h = cross / length * d.text_height;
  // The negated comparisons also turn away NaN. An up vector along the baseline or on its other
  // side has no positive cross product and yields width 0.
  if (!(h >= 1) || !(cross >= 1) || n <= 0) return 0;
  const double direction = std::atan2(by, bx) * 180.0 / M_PI;
  // Tenths of a degree, but cut to whole degrees: 30.7 becomes 300.
  const int escapement = 10 * static_cast<int>(direction);
  const float slant = (ux * bx + uy * by) / cross;
  unsigned char text[256];
  n = std::min(n, 256);
  for (int i = 0; i < n; ++i) text[i] = National(d.charset, chars[i]);
  WinScrTextRecord t;
  if (d.pen_state == 1) {
    t.x = d.cont_x;
    t.y = d.cont_y;
  } else {
    // The last character fills only text_width of its advance, so the text is shorter than the
    // baseline. For length 100, 10 characters, width 0.5 and alignment 0.5 the shift is (100 - 5)
    // / 100 * 0.5 = 0.475 of the baseline.
    const float f = (length - (1 - d.text_width) * advance) / length * d.align;
    t.x = static_cast<int>(d.cx + bx * f);
    t.y = static_cast<int>(d.cy + by * f);
  }
  t.colour = d.colour;
  t.font = d.font;
  t.height = static_cast<int>(h);
  t.slant = slant > 0.1f || d.font >= 8 ? 1 : 0;
  t.alignment = static_cast<int>(d.align * 1000);
  const int width = s.text(text, n, t, escapement, draw);
  if (draw) {
    d.cx = d.a1x;
    d.cy = d.a1y;
    if (d.align == 0) {
      const double a = direction * M_PI / 180.0;
      d.pen_state = 1;
      d.cont_x = static_cast<int>(t.x + width * std::cos(a));
      d.cont_y = static_cast<int>(t.y + width * std::sin(a));
    } else {
      d.pen_state = 2;
    }
  }
  return width;
}

// Table entry 0 goes to colour index 2, so a highest index of 15 takes the first 14 entries.
void SetDefaultColours(const DriverState& d, const Surface& s, int last) {
  if (!d.colour_display) return;
  last = std::min(d.max_colour, last);
  if (last < 2) return;
  int rgb[18 * 3];
  for (int i = 0; i < 18; ++i)
    for (int k = 0; k < 3; ++k) rgb[3 * i + k] = kDefaultColours[i][k];
  s.set_colours(2, rgb, std::min(last - 1, 18));
}

void Describe(std::span<const int> words, std::span<const float, 6> reals) {
  gk::OrderPacket& o = gk::Order();
  const gk::ControlPacket& c = gk::Control();
  const int n = std::clamp(c.w[1], 0, static_cast<int>(words.size()));
  for (int i = 0; i < n; ++i) o.w[gk::kOrderWord + i] = words[i];
  const int m = std::clamp(c.w[3], 0, 6);
  for (int i = 0; i < m; ++i) o.set_real(gk::kRealArea + i, reals[i]);
}

// The vectors are scaled to pixels for measuring and the width is scaled back. A positive count
// leaves the control packet untouched.
void TextExtent(DriverState& d, const Surface& s, float unit) {
  gk::ControlPacket& c = gk::Control();
  const gk::OrderPacket& o = gk::Order();
  if (c.w[1] > 0) return;
  const int n = std::min(-c.w[1], gk::kIntAreaWords);
  unsigned char chars[gk::kIntAreaWords];
  for (int i = 0; i < n; ++i) chars[i] = static_cast<unsigned char>(o.w[gk::kIntArea + i]);
  const int width = TextRun(d, s, chars, n, c.real(2) * unit, c.real(3) * unit, c.real(4) * unit, c.real(5) * unit, 0);
  c.set_real(2, unit > 0 ? width / unit : 0);
  c.set_real(3, 0);
}

// The word is p * 256 + class * 16 + op: 536 is op 8, class 1, p = 2 and selects line type 2.
// Unused classes of most operations are swallowed with true, while op 8 returns false for classes
// it does not know, so the driver can take them.
bool SharedOrder(DriverState& d, const Surface& s, const gk::OrderPacket& o, bool& mark) {
  const int w = o.w[gk::kOrderWord];
  const int n = o.w[gk::kOrderCount];
  const int op = w % 16;
  // The remainder of a negative word is zero or negative, so such a word matches no case and
  // yields false.
  if (w < 0 && op != 7 && op != 0) return false;
  const int cls = (w % 256) / 16;
  const int p = w / 256;
  auto real = [&](int i) { return o.real(gk::kOrderData + i - 1); };
  auto word = [&](int i) { return o.w[gk::kOrderData + i - 1]; };
  mark = false;
  switch (op) {
    case 4:
      switch (cls) {
        case 4: d.align = real(1); return true;
        case 6: {
          // The size is handled in millimetres, and anything under 0.5 becomes 2.5. With a unit of
          // 400 pixels measuring 0.1 m, a size of 0.04 is 4 mm, 16 pixels and a half size of 8.
          float t = real(1) * d.unit_size * 1000;
          if (t < 0.5f) t = 2.5f;
          const float px = t / (d.unit_size * 1000) * d.unit;
          // An unknown physical size makes unit_size 0 and the quotient not finite, which ends as
          // a half size of 0.
          d.marker_half = std::isfinite(px) && std::fabs(px) < 1e6f ? static_cast<int>(px) / 2 : 0;
          return true;
        }
        case 7:
          d.text_width = real(1);
          d.text_height = real(2);
          return true;
        case 8:
        case 9:
          d.viewport = {real(1), real(2), real(3), real(4)};
          // The old scale stays in force until a window order follows or the driver calls
          // Transform.
          d.valid = 0;
          return true;
        case 10:
        case 11:
          d.window = {real(1), real(2), real(3), real(4)};
          Transform(d);
          return true;
      }
      return true;
    case 5:
      if (cls == 4 || (cls > 5 && cls != 9)) return true;
      Point(d, real(1), real(2));
      switch (cls) {
        case 0:
        case 1:
        case 2:
          d.cx = d.lx;
          d.cy = d.ly;
          // Inside a polygon a move adds no point; only class 3 orders do.
          if (d.polygon_mode == 0) d.pen_state = 2;
          return true;
        case 3:
          mark = true;
          if (d.polygon_mode != 0) {
            // Both vectors must grow together, since count indexes the two of them.
            if (d.count == static_cast<int>(d.px.size())) {
              d.px.resize(2 * d.px.size());
              d.py.resize(2 * d.py.size());
            }
            d.px[d.count] = static_cast<int>(d.lx);
            d.py[d.count] = static_cast<int>(d.ly);
            ++d.count;
            d.cx = d.lx;
            d.cy = d.ly;
          } else {
            LineTo(d, s, d.lx, d.ly);
          }
          return true;
        case 5:
          d.a1x = d.lx;
          d.a1y = d.ly;
          return true;
        case 9:
          d.a2x = d.lx;
          d.a2y = d.ly;
          return true;
      }
      return true;
    case 7: {
      if (cls != 1) return true;
      FlushLine(d, s);
      const int count = std::clamp(p, 0, 2 * (gk::kOrderWords - gk::kOrderData));
      unsigned char chars[256];
      for (int i = 0; i < count; ++i) {
        // Two characters share a word, high byte first: 0x4142 gives 65 and then 66.
        const int v = word(1 + i / 2) & 0xFFFF;
        chars[i] = static_cast<unsigned char>(i % 2 == 0 ? v >> 8 : v & 255);
      }
      // The baseline and up vector are measured from the current point, so op 5 classes 5 and 9
      // must have set their ends before this order.
      TextRun(d, s, chars, count, d.a1x - d.cx, d.a1y - d.cy, d.a2x - d.cx, d.a2y - d.cy, 1);
      mark = true;
      return true;
    }
    case 8:
      switch (cls) {
        case 0:
          Marker(d, s, p);
          mark = true;
          return true;
        case 1: d.line_type = p < 11 && p >= 0 ? p : 1; return true;
        case 11:
          PolygonBracket(d, s, p);
          mark = true;
          return true;
        case 12: d.charset = std::clamp(p, 0, 11); return true;
        case 13: d.font = p < 16 && p >= 0 ? p : 0; return true;
      }
      return false;  // class 4 and the others belong to the driver
    case 11:
      switch (cls) {
        case 0: d.colour = word(1) > d.max_colour ? 1 : word(1); return true;
        case 1: {
          const int first = word(1);
          if (d.colour_display == 0 || first > d.max_colour || first < 0) return true;
          // Lines still buffered are drawn before the colour table changes.
          FlushLine(d, s);
          const int k = std::clamp((n - 2) / 3, 0, (gk::kOrderWords - gk::kOrderData - 1) / 3);
          const int count = std::min(k, d.max_colour - first + 1);
          if (count > 0) s.set_colours(first, &o.w[gk::kOrderData + 1], count);
          return true;
        }
        case 6: {
          const int cells = std::clamp(n - 3, 0, gk::kOrderWords - gk::kOrderData - 2);
          int run[200];
          // Long rows go out in pieces: 450 cells become runs of 200, 200 and 50, starting 0, 200
          // and 400 to the right of word 1.
          for (int at = 0; at < cells; at += 200) {
            const int m = std::min(200, cells - at);
            for (int i = 0; i < m; ++i) {
              const int c = word(3 + at + i);
              run[i] = c > d.max_colour ? 1 : c;
            }
            s.cell_row(word(1) + at, word(2), run, m);
          }
          mark = true;
          return true;
        }
      }
      return true;
    case 12:
      if (cls == 1) d.bank = p / 4;
      if (cls == 2) {
        // w / 2560 is p / 10, so p = 30 gives width 3. Widths 0 and 1 both become 0, and 6 is the
        // limit.
        const int v = std::min(w / 2560, 6);
        d.line_width = v > 1 ? v : 0;
      }
      return true;
  }
  return false;
}

}  // namespace scr
