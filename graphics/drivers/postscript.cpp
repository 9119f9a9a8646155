// The PostScript and EPS driver (device type 90): paths in relative pieces,
// attributes written on change, solid and pattern fills, run-length pixel
// rows, markers and text in re-encoded printer fonts, one PostScript page per
// kernel page and a trailer with the document's bounding box.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "graphics/drivers/driver_util.h"
#include "graphics/drivers/drivers.h"
#include "graphics/drivers/ps_writer.h"

namespace dv {

namespace {

// Size of the point buffer. Draw and Vertex write a full buffer as one piece and carry its last
// point over as the first of the next, so the joined pieces have no gap.
constexpr int kPoints = 100;
constexpr int kPatternCells = 1024;
constexpr double kPi = 3.14159265358979323846;

// Open copies these into colour indices 0 to 15. Indices 16 to 255 keep what earlier colour table
// orders put there.
constexpr int kDefaultColours[16][3] = {{255, 255, 255}, {0, 0, 0},      {255, 0, 0},    {0, 255, 0},
                                        {0, 0, 255},     {0, 255, 255},  {255, 0, 255},  {255, 255, 0},
                                        {219, 147, 112}, {35, 107, 142}, {255, 127, 0},  {219, 112, 219},
                                        {204, 127, 50},  {204, 50, 50},  {142, 35, 107}, {165, 42, 42}};

// WriteString's caller scales both glyph axes by f; g enters only the extra spacing between
// characters.
struct Font {
  const char* entry;
  float f;  // size factor
  float g;  // spacing factor
};
// The index is the font number. Entries with a single name and an index below 18 (7, 15, 16) are
// derived from entries 4, 11 and 12 in Text. Entries 18 and 19 are used through findfont under
// their own names, without the definition step.
constexpr Font kFonts[20] = {
    {"/Courier /GfA", 1.71526f, 0.87f},
    {"/Helvetica /GfB", 1.37174f, 0.80f},
    {"/Times-Roman /GfC", 1.51057f, 0.72f},
    {"/Times-Italic /GfD", 1.51515f, 0.72f},
    {"/Helvetica-Bold /GfE", 1.37174f, 0.80f},
    {"/Bookman-Light /GfF", 1.46843f, 0.89f},
    {"/Times-Bold /GfG", 1.46843f, 0.72f},
    {"/GfH", 1.37174f, 0.80f},
    {"/AvantGarde-Book /GfI", 1.35318f, 0.80f},
    {"/NewCenturySchlbk-Roman /GfJ", 1.38504f, 0.80f},
    {"/Palatino-Roman /GfK", 1.44092f, 0.72f},
    {"/Bookman-Demi /GfL", 1.46843f, 0.94f},
    {"/AvantGarde-Demi /GfM", 1.35318f, 0.80f},
    {"/NewCenturySchlbk-Bold /GfN", 1.38504f, 0.81f},
    {"/Palatino-Bold /GfO", 1.46413f, 0.72f},
    {"/GfP", 1.46843f, 0.94f},
    {"/GfQ", 1.35318f, 0.80f},
    {"/ZapfChancery-MediumItalic /GfR", 1.70358f, 0.63f},
    {"/Symbol", 1.48588f, 0.71f},
    {"/ZapfDingbats", 1.33511f, 1.15f},
};

// nx of 0 marks a slot that was not defined, and FillOrder refuses it. The definition is sent at
// the first fill that needs it and again whenever written has been cleared.
struct UserPattern {
  int nx = 0, ny = 0, count = 0;
  int cells[kPatternCells] = {};
  bool written = false;
};

// State kept from program start: not reset by the open.
struct Persistent {
  int font = 0;
  int bank = 0;
  float A = 0, C = 0;
  float marker = 0;
  int rgb[256][3] = {};
};

struct PsState {
  PsWriter w;
  PsDocument doc;
  bool open = false;
  bool ended = false;  // the trailer is written
  int pending_error = 0;
  bool colour = false;
  float s = 2.0f;
  float U = 1.0f;
  int X0 = 20, Y0 = 25, Lw = 1, Lh = 1;
  int pages = 0;
  // Extent of the drawing as min x, max x, min y, max y in device units of 1/300 inch. It starts
  // inverted, so min above max means that nothing was drawn.
  float box[4] = {};
  int charset = 0;
  int maxpat = 24;

  Mapping map;
  float cx = 0, cy = 0, a1x = 0, a1y = 0, a2x = 0, a2y = 0;
  // 0: the next line continues the buffered one. 1: a string without justification was just
  // written and the next may follow it. 2: the position was set anew.
  int pen = 0;
  float px[kPoints] = {}, py[kPoints] = {};
  int n = 0;
  // How the next piece joins the path: -1 no path, 0 absolute start, 1 goes on from the last
  // point, 2 relative move within the same path, 10 first piece of a fill, 11 later piece of a
  // fill.
  int path = -1;
  // Points written to the path since it was last stroked; StrokeFlag uses it to keep paths short.
  int K = 0;
  float endx = 0, endy = 0;
  int fill = 0;
  float fbox[4] = {};

  // Each attribute is held twice, as asked for and as last written, and goes out only when the two
  // differ. The starting values of the written copies match no real setting, so the first use
  // writes.
  int colour_index = 1, colour_written = -1;
  int ltype = 1, ltype_written = 999;
  float width = 1.5f, width_written = -1.0f;
  int cap = 0, join = 0;
  float miter = 2.613f;
  float J = 0;
  bool font_defined[20] = {};
  int last_font = -1;
  float last_w = 0, last_h = 0, last_k = 0;
  float prev_angle = 0;

  UserPattern patterns[5];
  int defining = -1;  // slot of a definition in progress
  bool pixel_block = false;
  int pixel_codes = 0;
};

Persistent& Keep() {
  static Persistent p;
  return p;
}

PsState& St() {
  static PsState s;
  return s;
}

// Weighted sum from 0 to 25500: white gives (30 + 59 + 11) * 255. Callers scale it, by 25500 for a
// grey level and by 200 for a pixel code of 0 to 127.
int Grey(int index) {
  const int* c = Keep().rgb[index];
  return 30 * c[0] + 59 * c[1] + 11 * c[2];
}

// Coordinates are buffered in tenths, the precision they are written with, so the relative steps
// add up without drift. 12.36 becomes 124 tenths, 12.4.
float Round01(float v) { return static_cast<float>(Trunc(10.0 * v + 0.5)) * 0.1f; }

void Extend(float x, float y) {
  float* b = St().box;
  b[0] = std::min(b[0], x);
  b[1] = std::max(b[1], x);
  b[2] = std::min(b[2], y);
  b[3] = std::max(b[3], y);
}

// ---- Paths ----

void WritePiece(int f) {
  PsState& s = St();
  PsWriter& w = s.w;
  float* x = s.px;
  float* y = s.py;
  const int n = s.n;
  // A lone solid segment with cap 0 that is shorter than the line width is stretched to that
  // width, so that it does not show as a sliver across its direction.
  if ((s.path == 0 || s.path == 2) && n == 2 && s.ltype_written == 1 && s.cap == 0) {
    const float wd = s.width_written;
    const float dx = x[1] - x[0], dy = y[1] - y[0];
    const float len = std::sqrt(dx * dx + dy * dy);
    // Start and end coincide, so there is no direction: a horizontal dash is centred on the point.
    // Width 3 gives x - 1.5 to x + 1.5.
    if (std::fabs(dx) < 0.09f && std::fabs(dy) < 0.09f) {
      x[0] -= static_cast<float>(Trunc(5 * wd)) * 0.1f;
      x[1] = x[0] + static_cast<float>(Trunc(10 * wd)) * 0.1f;
      y[1] = y[0];
    } else if (len < wd) {
      // g is negative here, so both ends move outwards by half the missing length. With dx = 1 and
      // width 3, g is -2, ex is -1 and the segment grows to length 3.
      const float g = 1 - wd / len;
      const float ex = static_cast<float>(Trunc(5 * dx * g)) * 0.1f;
      const float ey = static_cast<float>(Trunc(5 * dy * g)) * 0.1f;
      x[0] += ex;
      y[0] += ey;
      x[1] -= ex;
      y[1] -= ey;
    }
  }
  if (s.path == 0 || s.path == 10) {
    w.Real(x[0], 1);
    w.Real(y[0], 1);
    w.Text("VxS");
    w.LineEnd();
  }
  if (s.ltype_written != 2) {
    w.Char(static_cast<char>('0' + f));
    w.Char(' ');
  }
  // The steps go out last first because PostScript's operand stack hands back the latest value
  // first; the first step is then on top once the count is taken off.
  for (int i = n - 1; i >= 1; --i) {
    w.Real(x[i] - x[i - 1], 1);
    w.Real(y[i] - y[i - 1], 1);
    w.LineEnd(63);
  }
  w.Int(n - 1);
  if (s.path == 2) {
    w.LineEnd(60);
    // The gap from the end of the previous piece. It is written after the steps and the count, so
    // it is the first thing taken from the stack.
    w.Real(x[0] - s.endx, 1);
    w.Real(y[0] - s.endy, 1);
    w.Text("VxR");
  } else if (s.path == 0 || s.path == 1) {
    w.Text(s.ltype_written == 2 ? "Vx2" : "VxV");
  } else {
    w.Text("VxP");
  }
  w.LineEnd();
  s.K += n;
  s.endx = x[n - 1];
  s.endy = y[n - 1];
  s.n = 0;
  if (f == 1) {
    s.K = 0;
    s.path = -1;
    s.pen = 2;
  }
}

// Line type 2 strokes every piece; others do so once 501 points are already written. With full
// pieces of 100, five give 500, the sixth is still left open and the seventh is stroked.
int StrokeFlag() {
  const PsState& s = St();
  return s.ltype == 2 || s.K >= 501 ? 1 : 0;
}

// Must run before anything that changes the graphics state or writes other marks, since buffered
// points belong to the old state. Ending a path sets pen to 2, so a line interrupted by an
// attribute change resumes from the current position.
void EndPath() {
  PsState& s = St();
  if (s.n >= 2) {
    WritePiece(1);
  } else if (s.pixel_block) {
    s.w.Text("PxE");
    s.w.LineEnd();
    s.pixel_block = false;
  }
}

void Draw(float x, float y) {
  PsState& s = St();
  if (s.pen != 0) {
    // A new line after a move joins the open path by a relative move where it can, so that many
    // short lines share one stroke.
    if (s.n >= 2) {
      const int f = StrokeFlag();
      WritePiece(f);
      s.path = f == 0 ? 2 : 0;
    } else {
      if (s.pixel_block) {
        s.w.Text("PxE");
        s.w.LineEnd();
        s.pixel_block = false;
      }
      s.path = 0;
    }
    s.n = 1;
    // The line starts at the current position, which is why Position calls Draw before it updates
    // cx and cy.
    s.px[0] = Round01(s.cx);
    s.py[0] = Round01(s.cy);
  } else if (s.n == kPoints) {
    const int f = StrokeFlag();
    // The last point is saved before WritePiece, which empties the buffer and may alter the
    // points.
    const float lx = s.px[kPoints - 1], ly = s.py[kPoints - 1];
    WritePiece(f);
    s.path = f == 0 ? 1 : 0;
    s.n = 1;
    s.px[0] = lx;
    s.py[0] = ly;
  }
  s.px[s.n] = Round01(x);
  s.py[s.n] = Round01(y);
  ++s.n;
  s.pen = 0;
}

// ---- Attributes ----

void WriteColour() {
  PsState& s = St();
  const int i = s.colour_index;
  if (s.colour) {
    for (int c = 0; c < 3; ++c) s.w.Real(Keep().rgb[i][c] / 255.0, 2);
    s.w.Text("RGB");
  } else {
    // Pure red has the sum 30 * 255 = 7650 and is written as grey 0.300.
    s.w.Real(Grey(i) / 25500.0, 3);
    s.w.Text("Gv");
  }
  s.w.LineEnd();
  s.colour_written = i;
}

void SetColour(int index) {
  PsState& s = St();
  // An index out of range falls back to 1. The buffered path is ended before the new colour is
  // written, so it is stroked in the old one.
  s.colour_index = index > 255 || index < 0 ? 1 : index;
  if (s.colour_index == s.colour_written) return;
  EndPath();
  WriteColour();
}

void SetLineType(int t) {
  PsState& s = St();
  s.ltype = t >= 0 && t <= 9 ? t : 1;
  const int old = s.ltype_written;
  if (s.ltype == old) return;
  EndPath();
  PsWriter& w = s.w;
  // Type 2 needs cap 1. It is set on entering the type and the page's own cap is restored on
  // leaving, unless the page uses cap 1 anyway.
  if (s.cap != 1) {
    if (s.ltype == 2) {
      w.Text("1 SlC");
      w.LineEnd();
    } else if (old == 2) {
      w.Char(static_cast<char>('0' + s.cap));
      w.Text(" SlC");
      w.LineEnd();
    }
  }
  // Types from 3 up define a dash pattern, type 6 being type 4 at half the second number. After a
  // page start the old value is 999, so a type below 3 writes Lt1 and does not rely on what the
  // page holds.
  if (s.ltype >= 3) {
    w.Int(s.ltype == 6 ? 4 : s.ltype);
    w.Int(s.ltype == 6 ? 15 : 30);
    w.Text("Ldef");
    w.LineEnd();
  } else if (old >= 3) {
    w.Text("Lt1");
    w.LineEnd();
  }
  s.ltype_written = s.ltype;
}

void SetWidth(float width) {
  PsState& s = St();
  s.width = width;
  if (s.width == s.width_written) return;
  EndPath();
  s.w.Real(s.width, 2);
  s.w.Text("SlW");
  s.w.LineEnd();
  s.width_written = s.width;
}

// ---- Pixels and patterns ----

// Codes of one run-length coded row of colour indices.
void EncodePixels(const int* idx, int count) {
  PsState& s = St();
  PsWriter& w = s.w;
  const int channels = s.colour ? 3 : 1;
  int last[3] = {-1, -1, -1};
  int run[3] = {0, 0, 0};
  auto value = [&](int i, int c) {
    const int k = idx[i];
    // Both forms land in 0 to 127 (255 / 2 and 25500 / 200), leaving the high bit free for repeat
    // codes.
    return s.colour ? Keep().rgb[k][c] / 2 : Grey(k) / 200;
  };
  for (int i = 0; i < count; ++i) {
    for (int c = 0; c < channels; ++c) {
      // This pixel is already covered by a repeat code written for the channel earlier.
      if (run[c] > 0) {
        --run[c];
        continue;
      }
      const int v = value(i, c);
      if (v != last[c]) {
        w.Hex(v);
        last[c] = v;
        ++s.pixel_codes;
        // With one channel the repeats follow the value at once and the loop jumps past them. 300
        // equal pixels give the value, then repeats of 127, 127 and 45, written as 255, 255 and
        // 173.
        if (!s.colour) {
          int r = 0;
          while (i + 1 + r < count && value(i + 1 + r, 0) == v) ++r;
          for (int left = r; left > 0; left -= 127) {
            w.Hex(128 + std::min(left, 127));
            ++s.pixel_codes;
          }
          i += r;
        }
        continue;
      }
      // Reached in colour when a channel keeps its value. The count includes this pixel, so three
      // equal pixels give the value, then 130 at the second pixel, and the third is skipped
      // through run.
      int r = 1;
      while (r < 127 && i + r < count && value(i + r, c) == v) ++r;
      w.Hex(128 + r);
      ++s.pixel_codes;
      run[c] = r - 1;
    }
    w.LineEnd(70);
  }
}

// Takes k from 1 to 5 but writes the slot number k - 1, the number WritePattern refers to. Cells
// go out as colour values, not indices, so a colour table change makes the definition stale.
void WriteUserPattern(int k) {
  PsState& s = St();
  UserPattern& p = s.patterns[k - 1];
  const int cells = std::min(p.count, p.nx * p.ny);
  s.w.Char(static_cast<char>('0' + k - 1));
  s.w.Text(" <");
  EncodePixels(p.cells, cells);
  s.w.Text("> ");
  s.w.Int(cells);
  s.w.Text("UdP");
  s.w.LineEnd();
  p.written = true;
}

// Pattern indices (0-25) of the colour mode for offset T.
void ColourPatternIndices(int t, int out[3]) {
  static constexpr int kCodes[8] = {7, 0, 1, 2, 4, 6, 5, 3};
  const int p = t % 24;
  const int q = t / 24 + 1;
  const int p2 = p < 12 ? p + 12 : p - 12;
  int a = 0, b = 1, seen = 0;
  for (b = 1; b < 8; ++b) {
    if (q - seen <= b) {
      a = q - seen - 1;
      break;
    }
    seen += b;
  }
  b = std::min(b, 7);
  for (int c = 0; c < 3; ++c) {
    const bool in_a = kCodes[a] & (1 << c), in_b = kCodes[b] & (1 << c);
    out[c] = in_a && in_b ? 25 : in_a ? p : in_b ? p2 : 24;
  }
}

void WritePattern(int style) {
  PsState& s = St();
  PsWriter& w = s.w;
  const float* b = s.fbox;
  const bool user = style < 128;
  const UserPattern* up = user ? &s.patterns[style - 3] : nullptr;
  const float cx = user ? up->nx * s.s : 8 * s.s;
  const float cy = user ? up->ny * s.s : 8 * s.s;
  if (cx <= 0 || cy <= 0) return;
  // Tiles start at a multiple of the tile size, not at the edge of the area, so that neighbouring
  // areas line up. With a tile of 16 and x from 35 to 100, x0 is 32 and 5 tiles reach 112.
  const float x0 = static_cast<float>(Trunc(b[0] / cx)) * cx;
  const int repeat = Trunc((b[1] - x0 + 1) / cx) + 1;
  float y0;
  int rows;
  // User patterns are counted in pixel rows from the tile edge above the area down to its bottom;
  // the built-in ones from the tile edge at or below the bottom upwards.
  if (user) {
    y0 = static_cast<float>(Trunc(b[3] / cy + 1)) * cy;
    rows = Trunc((y0 - b[2]) / s.s) + 1;
  } else {
    y0 = static_cast<float>(Trunc(b[2] / cy)) * cy;
    rows = Trunc((b[3] - y0 + 1) / s.s) + 1;
  }
  w.Text("ClP ");
  w.Int(repeat);
  w.Real(x0, 1);
  w.Real(y0, 1);
  if (user) {
    w.Int(style - 3);
    w.Int(up->nx);
    w.Int(rows);
    w.Text("Fudf");
  } else if (s.colour) {
    int idx[3];
    ColourPatternIndices(style - 128, idx);
    for (int i : idx) w.Int(i);
    w.Int(rows);
    w.Text("Fpdf");
  } else {
    w.Int(style - 128);
    w.Int(rows);
    w.Text("Fpdf");
  }
  w.LineEnd();
}

// ---- Fills ----

void FillOrder(int P) {
  PsState& s = St();
  if (s.fill == 0) {
    if (P == 0 || P == 2) return;
    int style = 0;
    if (P < 128) {
      style = P <= 7 ? P : 0;
    } else {
      // The bank extends P beyond 255: bank 1 with P = 130 gives style 258, pattern offset 130.
      // The highest style is 127 + maxpat, 151 in grey and 799 in colour.
      const int S = 128 * Keep().bank + P;
      style = S - 127 <= s.maxpat ? S : 0;
    }
    if (style == 0 || style == 2) return;
    if (style >= 3 && style <= 7 && s.patterns[style - 3].nx == 0) return;
    EndPath();
    s.fill = style;
    s.path = 10;
    // The definition must go out before the first vertex piece, so that it does not fall inside
    // the path.
    if (style >= 3 && style <= 7 && !s.patterns[style - 3].written) WriteUserPattern(style - 2);
    s.fbox[0] = s.fbox[2] = 10 * s.U;
    s.fbox[1] = s.fbox[3] = 0;
    s.n = 0;
    return;
  }
  // An area needs at least three points, unless earlier pieces have already been written (path
  // 11).
  if (s.path == 11 || s.n > 2) {
    if (s.fill == 1) {
      WritePiece(1);
    } else {
      WritePiece(0);
      WritePattern(s.fill);
      s.path = 0;
      s.K = 0;
    }
  }
  s.pen = 2;
  s.fill = 0;
  s.n = 0;
}

// Collects area points as Draw does for lines, but never strokes between pieces. The box is kept
// only for pattern fills, where WritePattern must know what to cover.
void Vertex(float x, float y) {
  PsState& s = St();
  if (s.n == kPoints) {
    const float lx = s.px[kPoints - 1], ly = s.py[kPoints - 1];
    WritePiece(0);
    s.path = 11;
    s.n = 1;
    s.px[0] = lx;
    s.py[0] = ly;
  }
  s.px[s.n] = Round01(x);
  s.py[s.n] = Round01(y);
  ++s.n;
  if (s.fill > 1) {
    s.fbox[0] = std::min(s.fbox[0], x);
    s.fbox[1] = std::max(s.fbox[1], x);
    s.fbox[2] = std::min(s.fbox[2], y);
    s.fbox[3] = std::max(s.fbox[3], y);
  }
}

// ---- Text ----

void WriteString(const std::string& text, int font) {
  PsState& s = St();
  PsWriter& w = s.w;
  w.LineEnd(60 - static_cast<int>(text.size()));
  w.Char('(');
  for (unsigned char c : text) {
    // Within a PostScript string a backslash before a line end is dropped together with it, so
    // long strings can be broken without changing the text.
    if (w.line() > 70) w.Text("\\\n");
    int repl = 0;
    // Twelve character positions vary by national set and are replaced by their Latin-1 codes. The
    // two symbol fonts have no such letters and are left alone.
    if (font < 18 && s.charset > 1) {
      for (int i = 0; i < 12; ++i) {
        if (kNationalPositions[i] == static_cast<char>(c)) repl = NationalLatin1(s.charset, i);
      }
    }
    if (c > 128 || repl != 0) {
      // Written as three octal digits: 228 becomes \344.
      const int code = repl != 0 ? repl : c;
      w.Char('\\');
      w.Char(static_cast<char>('0' + (code >> 6 & 7)));
      w.Char(static_cast<char>('0' + (code >> 3 & 7)));
      w.Char(static_cast<char>('0' + (code & 7)));
    } else {
      if (c == '(' || c == ')' || c == '\\') w.Char('\\');
      w.Char(static_cast<char>(c));
    }
  }
  w.Text(") ");
  w.LineEnd(44);
}

// The string lies in a parallelogram: v runs along the baseline from the current position to a1, u
// from there to a2. An empty string, a zero baseline or u parallel to v draws nothing, which also
// keeps the divisions below from zero.
void Text(const std::string& text) {
  PsState& s = St();
  PsWriter& w = s.w;
  const int P = static_cast<int>(text.size());
  const float vx = s.a1x - s.cx, vy = s.a1y - s.cy;
  const float ux = s.a2x - s.cx, uy = s.a2y - s.cy;
  const float L = std::sqrt(vx * vx + vy * vy);
  const float cross = vx * uy - vy * ux;
  if (P == 0 || L == 0 || cross == 0) return;
  EndPath();
  const int F = Keep().font;
  bool just_defined = false;
  if (!s.font_defined[F]) {
    if (F == 7 || F == 15 || F == 16) {
      const int k = F == 7 ? 4 : F == 15 ? 11 : 12;
      if (!s.font_defined[k]) {
        w.Text(kFonts[k].entry);
        w.Char(' ');
        w.Int(k);
        w.Text("Cfont");
        w.LineEnd();
        s.font_defined[k] = true;
      }
      w.Text(kFonts[F].entry);
      w.Char(' ');
      w.Int(F);
      w.Int(k);
      w.Text("MfO");
      w.LineEnd();
    } else if (F < 18) {
      w.Text(kFonts[F].entry);
      w.Char(' ');
      w.Int(F);
      w.Text("Cfont");
      w.LineEnd();
    }
    s.font_defined[F] = true;
    just_defined = true;
  }
  // a is the advance per character. cross / L is the height at right angles to the baseline and k
  // the slant: v = (100, 0) with u = (5, 20) gives height 20 and slant 0.25, before the factor C.
  const float a = L / static_cast<float>(P);
  const float wd = a * Keep().A;
  const float h = cross / L * Keep().C;
  const float k = (ux * vx + uy * vy) / cross;
  if (wd < 1.0f || h < 1.0f) return;
  double angle = std::atan2(static_cast<double>(vy), static_cast<double>(vx)) * 180.0 / kPi;
  if (angle < 0) angle += 360.0;
  // Anything above this would be written as 360.00 with two decimals.
  if (angle > 359.995) angle = 0;
  const Font& font = kFonts[F];
  // The font is set again only after a visible change. The comparison is with the values last
  // written, so many small changes cannot add up unnoticed.
  if (just_defined || F != s.last_font || std::fabs(wd - s.last_w) >= 0.1f || std::fabs(h - s.last_h) >= 0.1f ||
      std::fabs(k - s.last_k) >= 0.01f) {
    if (F >= 18) {
      w.Text(font.entry);
      w.Text(" findfont ");
    }
    w.Char('[');
    w.Real(wd * font.f / 0.7f, 2);
    w.Text("0 ");
    w.Real(k * h * font.f, 2);
    w.Real(h * font.f, 2);
    w.Text("0 0] ");
    if (F < 18) {
      w.Int(F);
      w.Text("Sfont");
    } else {
      w.Text("makefont setfont");
    }
    w.LineEnd();
    s.last_font = F;
    s.last_w = wd;
    s.last_h = h;
    s.last_k = k;
  }
  // 0.7 is the width factor at which the font's own spacing fits. Other factors add e per
  // character: A = 0.6 with an advance of 10 in font 0 gives 0.1 * 10 * 1.71526 * 0.87, about
  // 1.49.
  const bool spaced = std::fabs(Keep().A - 0.7f) > 0.01f;
  const float e = (0.7f - Keep().A) * a * font.f * font.g;
  if (spaced) w.Real(e, 2);
  WriteString(text, F);
  // The previous string ended at the current position, so no coordinates are written, just the
  // turn from its angle and that angle itself.
  if (s.pen == 1) {
    w.Real(angle - s.prev_angle, 2);
    w.Real(s.prev_angle, 2);
    w.Text(spaced ? "Gax2" : "Gtx2");
  } else {
    w.Real(angle, 1);
    if (s.J == 0) {
      w.Real(s.cx, 1);
      w.Real(s.cy, 1);
      w.Text(spaced ? "GaX" : "GtX");
    } else {
      if (spaced) w.Real((P - 1) * e, 1);
      w.Real(s.J, 2);
      // Length from the start of the first character to the end of the last, without the gap after
      // it. With L = 100, a = 10 and wd = 7 it is 97, so J = 0.5 moves the anchor 48.5 along the
      // baseline.
      const float t = L - a + wd;
      w.Real(s.cx + vx * s.J * t / L, 1);
      w.Real(s.cy + vy * s.J * t / L, 1);
      w.Text(spaced ? "GaxJ" : "GtxJ");
    }
  }
  w.LineEnd();
  Extend(s.a1x, s.a1y);
  Extend(s.a2x, s.a2y);
  Extend(s.a1x + ux, s.a1y + uy);
  // The end of the baseline becomes the current position, so the next string can follow on. After
  // a justified string pen is 2 and the next one is placed by coordinates.
  s.cx = s.a1x;
  s.cy = s.a1y;
  s.pen = s.J == 0 ? 1 : 2;
  s.prev_angle = static_cast<float>(angle);
}

// ---- Pages and the document ----

void ForgetPageState() {
  PsState& s = St();
  s.width_written = -1.0f;
  s.colour_written = -1;
  s.ltype_written = 999;
  for (UserPattern& p : s.patterns) p.written = false;
  std::fill(std::begin(s.font_defined), std::end(s.font_defined), false);
  s.last_font = -1;
  if (s.pen == 1) s.pen = 2;
}

// The page end and the trailer: the end of the document.
void EndDocument() {
  PsState& s = St();
  PsWriter& w = s.w;
  w.Line("PgEnd");
  w.Line("%%Trailer");
  w.Line("Vx$End Vx$Ps restore");
  const float* b = s.box;
  // Points from device units, in the integer range.
  auto pt = [](double base, double v) { return static_cast<int>(std::clamp(base + std::trunc(v), -2.0e9, 2.0e9)); };
  int llx = 0, lly = 0, urx = 0, ury = 0;
  if (b[0] > b[1] || b[2] > b[3]) {
    // Nothing was drawn: an empty box.
  } else if (s.doc.landscape) {
    // In landscape device y runs along the sheet's x, and device x runs down from Y0 + Lw. With Y0
    // = 25, Lw = 791 and a largest x of 1000, lly is 816 - 240 = 576. The upper corner gets one
    // point more to make up for truncation.
    llx = pt(s.X0, 0.24 * b[2]);
    lly = pt(s.Y0 + s.Lw, -std::trunc(0.24 * b[1]));
    urx = pt(s.X0 + 1, 0.24 * b[3]);
    ury = pt(s.Y0 + s.Lw + 1, -std::trunc(0.24 * b[0]));
  } else {
    llx = pt(s.X0, 0.24 * b[0]);
    lly = pt(s.Y0, 0.24 * b[2]);
    urx = pt(s.X0 + 1, 0.24 * b[1]);
    ury = pt(s.Y0 + 1, 0.24 * b[3]);
  }
  w.Text("%%BoundingBox: ");
  w.Int(llx);
  w.Int(lly);
  w.Int(urx);
  w.Int(ury);
  w.LineEnd();
  w.Text("%%Pages: ");
  w.Int(s.pages);
  w.LineEnd();
}

// 255 ends the document, after which DoOrder ignores all orders. A negative value starts page 1,
// with no page before it to end; Open uses it. Others end the current page and begin the next.
void PageControl(int P) {
  PsState& s = St();
  PsWriter& w = s.w;
  if (P == 255) {
    EndDocument();
    s.ended = true;
  } else {
    if (P < 0) {
      s.pages = 0;
    } else {
      w.Line("PgEnd");
    }
    ++s.pages;
    w.Text("%%Page: ? ");
    w.Int(s.pages);
    w.LineEnd();
    w.Line("PgSta");
    w.Char(static_cast<char>('0' + s.cap));
    w.Text(" SlC ");
    w.Char(static_cast<char>('0' + s.join));
    w.Text(" SlJ ");
    w.Real(s.miter, 3);
    w.Text("SmL");
    w.LineEnd();
    ForgetPageState();
  }
  w.Flush();
  w.sink().Finish();
}

// At the end of a picture the document is ended provisionally: the page end
// and the trailer stand in the file until more is written, so that the file
// is a complete document while the program runs.
void EndProvisionally() {
  PsState& s = St();
  PsWriter& w = s.w;
  if (s.ended || !w.sink().BeginTail()) return;
  const int line = w.line();
  EndDocument();
  w.Flush();
  w.sink().EndTail();
  // Later output follows the text before the tail, so the line position must be the one from
  // before the tail.
  w.set_line(line);
}

void Open() {
  PsState& s = St();
  gk::ControlPacket& c = gk::Control();
  const int handle = OutputHandle(128);
  int opt[10];
  for (int k = 1; k <= 10; ++k) opt[k - 1] = Option(k);
  c.w[4] = 0;
  c.w[5] = 0;
  c.w[6] = 363;  // colour index orders, fills, pattern field 5 (styles up to 7)
  // Clears the whole state, the pending error included, so the refusal below can be recorded only
  // after it. opt[k] holds option k + 1.
  s = PsState{};
  s.charset = std::clamp(c.w[3] % 256, 0, 11);
  s.open = true;
  if (!s.w.sink().Attach(handle)) {
    s.pending_error = kStatusRefused;
    s.open = false;
    ReportRefusedOutput("DRVEPSF", "no plot file is open on handle", handle);
    return;
  }
  s.doc.showpage = opt[1] != 1;
  s.colour = opt[2] == 1;
  s.doc.colour = s.colour;
  int f = opt[3];
  if (f > 3 || f < 0) f = 0;
  s.doc.landscape = f == 0 || f == 2;
  // Device units per pixel: option 5 at 150 gives 2, which is also the default.
  s.s = opt[4] > 0 ? 300.0f / static_cast<float>(opt[4]) : 2.0f;
  for (int i = 0; i < 16; ++i) {
    for (int ch = 0; ch < 3; ++ch) Keep().rgb[i][ch] = kDefaultColours[i][ch];
  }
  s.maxpat = s.colour ? 672 : 24;
  s.X0 = opt[7] > 0 ? Trunc(opt[7] / 25.4 * 72 + 0.5) : 20;
  s.Y0 = opt[8] > 0 ? Trunc(opt[8] / 25.4 * 72 + 0.5) : 25;
  static constexpr int kPaper[4][2] = {{297, 210}, {210, 297}, {420, 297}, {297, 420}};
  // Both sizes must be given, otherwise the table's sheet is used. A4 landscape with default
  // margins gives Lw = 841 - 50 = 791 and Lh = 595 - 40 = 555 points.
  const int A = opt[5] >= 1 && opt[6] >= 1 ? opt[5] : kPaper[f][0];
  const int B = opt[5] >= 1 && opt[6] >= 1 ? opt[6] : kPaper[f][1];
  s.Lw = Trunc(A / 25.4 * 72) - 2 * (s.doc.landscape ? s.Y0 : s.X0);
  s.Lh = Trunc(B / 25.4 * 72) - 2 * (s.doc.landscape ? s.X0 : s.Y0);
  const int m = std::max(std::min(s.Lw, s.Lh), 1);
  // U is the shorter side in units of 1/300 inch: 555 points give 2312.
  s.U = static_cast<float>(std::max(Trunc(m / 72.0 * 300), 1));
  // The minima start beyond the drawing area and the maxima at 0, so that the first Extend
  // replaces them.
  s.box[0] = s.box[2] = 10 * s.U;
  s.box[1] = s.box[3] = 0;
  s.doc.x0 = s.X0;
  s.doc.y0 = s.Y0;
  s.doc.lw = s.Lw;
  s.doc.pixel_ratio = Trunc(300 / s.s + 0.5);
  s.w.Reset();
  WritePsProlog(s.w, s.doc);
  PageControl(-1);
}

void DeviceData() {
  const PsState& s = St();
  // Kept at 1 or more, so margins larger than the sheet cannot cause a division by zero.
  const int m = std::max(std::min(s.Lw, s.Lh), 1);
  const int ints[24] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 33, 20, 1, 3, s.colour ? 0 : 1, 255, 1, 2, 5, 0, 1, 0};
  const float reals[6] = {static_cast<float>(s.Lw) / m, static_cast<float>(s.Lh) / m, 10000.0f,
                          s.U * 0.0254f / 300.0f,       s.s / (s.U + 0.1f),           5.0f};
  AnswerDeviceData(ints, 24, reals, 6);
}

void Position(const OrderView& o) {
  PsState& s = St();
  if (!s.map.valid) s.map.Compute(s.U, s.U);
  const float X = static_cast<float>(s.map.X(o.r(1)));
  const float Y = static_cast<float>(s.map.Y(o.r(2)));
  const int c = o.cls;
  if (c <= 3) {
    if (c == 3) {
      if (s.fill == 0) {
        Draw(X, Y);
      } else {
        Vertex(X, Y);
      }
    } else if (s.fill == 0) {
      s.pen = 2;
    }
    // Moves extend the document's box as well as lines do. Within a fill a move updates the
    // position but adds no vertex.
    s.cx = X;
    s.cy = Y;
    Extend(X, Y);
  } else if (c == 5) {
    s.a1x = X;
    s.a1y = Y;
  } else if (c == 9) {
    s.a2x = X;
    s.a2y = Y;
  }
}

void ColourTable(const OrderView& o) {
  PsState& s = St();
  const int first = o.d(1);
  if (first < 0 || first > 255) return;
  const int entries = std::max((o.n - 2) / 3, 0);
  int last = first - 1;
  for (int e = 0; e < entries && first + e <= 255; ++e) {
    for (int ch = 0; ch < 3; ++ch) Keep().rgb[first + e][ch] = std::clamp(o.d(2 + 3 * e + ch), 0, 255);
    last = first + e;
  }
  // The colour in use has been redefined. The buffered path is stroked first, with the colour the
  // page still has, and then the new values are written.
  if (s.colour_written >= first && s.colour_written <= last) {
    s.colour_written = -1;
    EndPath();
    WriteColour();
    s.w.Flush();
  }
  for (UserPattern& p : s.patterns) p.written = false;
}

// A definition may span several orders: the first names the slot and size, each adds cells from
// word 4 on, and a high part of 0 in word 1 ends it. While one is open the low byte is not looked
// at.
void PatternCells(const OrderView& o) {
  PsState& s = St();
  int low = o.d(1) & 0xff;
  if (low > 127) low -= 256;
  if (s.defining < 0) {
    if (low < 3 || low > 7 || o.d(2) < 1) return;
    UserPattern& p = s.patterns[low - 3];
    p.written = false;
    p.nx = std::min(o.d(2), kPatternCells);
    // Limits the height so that the pattern fits the cell array: a width of 100 allows at most 10
    // rows.
    p.ny = std::clamp(o.d(3), 0, kPatternCells / p.nx);
    p.count = 0;
    s.defining = low - 3;
  }
  UserPattern& p = s.patterns[s.defining];
  for (int i = 4; i <= o.ndata && p.count < kPatternCells; ++i) {
    const int v = o.d(i);
    p.cells[p.count++] = v < 0 || v > 255 ? 1 : v;
  }
  if (o.d(1) / 256 == 0) s.defining = -1;
}

void PixelRow(const OrderView& o) {
  PsState& s = St();
  const int count = std::max(o.n - 3, 0);
  if (count == 0) return;
  if (!s.pixel_block) {
    EndPath();
    s.w.Text("PsS");
    s.w.LineEnd();
    s.pixel_block = true;
    s.pixel_codes = 0;
  } else if (s.pixel_codes > 10000) {
    s.w.Text("PxE PsS");
    s.w.LineEnd();
    s.pixel_codes = 0;
  }
  int idx[gk::kOrderWords];
  for (int i = 0; i < count; ++i) {
    const int v = o.d(3 + i);
    idx[i] = v < 0 || v > 255 ? 1 : v;
  }
  const float x = static_cast<float>(o.d(1)) * s.s, y = static_cast<float>(o.d(2)) * s.s;
  s.w.Real(x, 1);
  s.w.Real(y, 1);
  s.w.Char('<');
  EncodePixels(idx, count);
  s.w.Text("> ");
  s.w.Int(count);
  s.w.Text("PxW");
  s.w.LineEnd();
  Extend(x, y);
  Extend(x + count * s.s, y + s.s);
  // Lines and strings after the row must start from a position of their own, not continue what
  // came before it.
  s.pen = 2;
}

void Marker(int P) {
  PsState& s = St();
  EndPath();
  if (P > 8 || P < 0) P = 0;
  s.w.Int(P);
  s.w.Real(Keep().marker, 1);
  s.w.Real(s.cx, 1);
  s.w.Real(s.cy, 1);
  s.w.Text("Mark");
  s.w.LineEnd();
  s.pen = 2;
}

// Each picture starts from the same attributes. The setters write only what differs from the page,
// and after a page start that is all three.
void PictureBegin() {
  PsState& s = St();
  if (!s.map.valid) s.map.Compute(s.U, s.U);
  SetWidth(1.5f);
  SetLineType(1);
  SetColour(1);
  s.path = -1;
  s.K = 0;
}

void DoOrder() {
  PsState& s = St();
  const OrderView o = ReadOrder();
  if (!s.open || s.ended) return;
  switch (o.op) {
    case 4:
      if (o.cls == 4) {
        s.J = o.r(1);
      } else if (o.cls == 6) {
        // With U = 2312 a size of 0.01 gives 11.56. Results under 3 units are replaced by 14.7, so
        // a zero size still shows a marker.
        float m = s.U * o.r(1) * 0.5f;
        Keep().marker = m < 3.0f ? 14.7f : m;
      } else if (o.cls == 7) {
        Keep().A = o.r(1);
        Keep().C = o.r(2);
      } else {
        s.map.BoxOrder(o, s.U, s.U);
      }
      break;
    case 5: Position(o); break;
    case 7:
      if (o.cls == 1) Text(TextOfOrder(o, o.high));
      break;
    case 8:
      if (o.cls == 0) {
        Marker(o.high);
      } else if (o.cls == 1) {
        SetLineType(o.high);
      } else if (o.cls == 4) {
        PageControl(o.high);
      } else if (o.cls == 11) {
        FillOrder(o.high);
      } else if (o.cls == 12) {
        s.charset = std::clamp(o.high, 0, 11);
      } else if (o.cls == 13) {
        Keep().font = o.high >= 0 && o.high < 20 ? o.high : 0;
      }
      break;
    case 10:
      if (o.word / 16 != 0) {
        PictureBegin();
      } else {
        // The order matters: buffered points and output must be in the file before the provisional
        // trailer is put behind them.
        EndPath();
        s.w.Flush();
        EndProvisionally();
      }
      break;
    case 11:
      if (o.cls == 0) {
        SetColour(o.d(1));
      } else if (o.cls == 1) {
        ColourTable(o);
      } else if (o.cls == 2) {
        PatternCells(o);
      } else if (o.cls == 6) {
        PixelRow(o);
      }
      break;
    case 12:
      if (o.cls == 1) {
        Keep().bank = o.high / 4;
      } else if (o.cls == 2) {
        // The width comes in tenths of the normal 1.5 units: 10 gives 1.5 and 20 gives 3. Zero
        // asks for a hairline of 0.01.
        SetWidth(o.high == 0 ? 0.01f : static_cast<float>(o.high) / 10.0f * 1.5f);
      }
      break;
    default: break;
  }
}

}  // namespace

// Also clears what an open keeps: font, bank, character factors, marker size and the colour table.
void ResetPostScript() {
  St() = PsState{};
  Keep() = Persistent{};
}

}  // namespace dv

using namespace dv;

void DRVEPSF(int kind) {
  if (kind == gk::kCallOrder) DoOrder();
  if (kind != gk::kCallControl) return;
  SharedControls(Open, DeviceData, St().pending_error, [](int f) {
    PsState& s = St();
    if (!s.open || s.ended || (f != 7 && f != 9)) return;
    // Both controls finish the path, but just 7 sends the output on. It sets pen to 2 as well,
    // since EndPath leaves it alone when nothing is buffered and a string could otherwise be
    // continued.
    EndPath();
    if (f == 7) {
      s.pen = 2;
      s.w.Flush();
    }
  });
}
