// The HP-GL/2 driver (device type 93): polylines in the encoded relative
// form, labels in the printer's fonts, fills as polygons, pens and colour
// modes, optionally wrapped in the printer-language commands that switch a
// laser printer into HP-GL/2.
#include <algorithm>
#include <cmath>
#include <string>

#include "graphics/drivers/driver_util.h"
#include "graphics/drivers/drivers.h"
#include "graphics/drivers/hpgl_writer.h"

namespace dv {

namespace {

constexpr char kEsc = 27;
constexpr int kDefaultColours[8][3] = {{255, 255, 255}, {0, 0, 0},     {255, 0, 0},   {0, 255, 0},
                                       {0, 0, 255},     {0, 255, 255}, {255, 0, 255}, {255, 255, 0}};

// Holds both the attributes the orders ask for and the ones last written to the printer
// (device_pen, device_ltype, device_width, fill_type, font_sent). Setters change only the former,
// and instructions go out when something is drawn. A value of -1 on the device side matches no
// real setting, so it forces the next write.
struct Hgl2State {
  HpglWriter w;
  bool open = false;
  int pending_error = 0;
  bool pcl = true;
  bool portrait = false;
  int mode = 0;
  int high_pen = 1, high_fill = 255, pattern_pens = 7;
  int xext = 11200, yext = 7800;
  double S = 7800;
  Mapping map;
  int lx = 0, ly = 0;                    // last point written
  int cx = 0, cy = 0;                    // current position (the pending move's point)
  float rx = 0, ry = 0;                  // the current position before truncation
  float ex = 0, ey = 0, ux = 0, uy = 0;  // text end and up points
  int pen = 1, fill_pen = 1, device_pen = -1;
  int ltype = 1, device_ltype = -1;
  double width = 0.2, device_width = -1, unit = 0.2;
  double marker = 80;
  double wratio = 0.67, hratio = 0.5;
  int charmode = 2, font = 0;
  LabelGeometry label;
  double es = 0;
  int font_sent[4] = {-1, -1, -1, -1};
  bool polygon = false;
  int fill_type = -1, fill_level = -1;
  int saved_pen = -1;
  int pending = 0;  // 2 after a move or marker, 1 after text
  // pe_open means a PE instruction still lacks its semicolon. absolute means the printer's pen
  // position can't be relied on, so the next point must go out as PA. changed lets Attributes
  // return at once when nothing was set.
  bool pe_open = false, pe_down = false, absolute = false, changed = false;
  int grey[256] = {};
  bool rf_continues = false;
  int rf_left = 0;  // pen values still due in the fill pattern being defined
};

Hgl2State& St() {
  static Hgl2State s;
  return s;
}

HpglWriter& W() { return St().w; }

// PE data runs until a semicolon, so this must come before any other instruction; otherwise its
// letters would be read as coordinates.
void ClosePE() {
  Hgl2State& s = St();
  if (s.pe_open) {
    W().Put(';');
    s.pe_open = false;
  }
}

// Each value is doubled with the sign in the lowest bit, then written in base 32, low digit first.
// Digits that continue are offset by 63 and the last one by 95, which marks the end of the number.
// For example, 5 gives 10 and the single character 105, while -20 gives 41, written as 72 (digit
// 9) and then 96 (digit 1).
void PePair(long long dx, long long dy) {
  for (long long d : {dx, dy}) {
    long long v = 2 * (d < 0 ? -d : d) + (d < 0 ? 1 : 0);
    while (v >= 32) {
      W().Put(static_cast<char>(v % 32 + 63));
      v /= 32;
    }
    W().Put(static_cast<char>(v + 95));
  }
}

// Writes one point, as PA after a loss of position and otherwise as a PE offset from lx, ly. The
// absolute form is a pen-up move whatever down says, so callers send the start point first. A
// relative point equal to the last one writes nothing.
void PointOut(int x, int y, bool down) {
  Hgl2State& s = St();
  HpglWriter& w = W();
  if (s.absolute) {
    ClosePE();
    if (s.pe_down) {
      w.Put2('P', 'U');
      s.pe_down = false;
    }
    w.Put2('P', 'A');
    w.Int(x);
    w.Put(',');
    w.Int(y);
    s.absolute = false;
  } else if (x != s.lx || y != s.ly) {
    if (!s.pe_open) {
      w.Text("PE7");
      s.pe_open = true;
    }
    if (down) {
      // The subtraction is done in long long so that two distant int coordinates can't overflow.
      PePair(static_cast<long long>(x) - s.lx, static_cast<long long>(y) - s.ly);
    } else {
      // The '<' lifts the pen for the next pair only. The two underscores are the pair (0,0), a
      // pen-down stroke of no length, which leaves a dot at the new point; line type 2 draws its
      // points this way.
      w.Put('<');
      PePair(static_cast<long long>(x) - s.lx, static_cast<long long>(y) - s.ly);
      w.Put2('_', '_');
    }
    s.pe_down = true;
  }
  s.lx = x;
  s.ly = y;
}

void ForceAbsolute(int x, int y) {
  St().absolute = true;
  PointOut(x, y, false);
}

// Sends only the attributes that differ from what the printer has. Each one closes an open PE
// first, so an unchanged polyline stays in a single PE.
void Attributes() {
  Hgl2State& s = St();
  HpglWriter& w = W();
  if (!s.changed) return;
  s.changed = false;
  if (s.pen != s.device_pen) {
    ClosePE();
    w.Put2('S', 'P');
    w.Int(s.pen);
    s.device_pen = s.pen;
  }
  double requested = s.width;
  bool raised = false;
  if (s.ltype != s.device_ltype) {
    ClosePE();
    const int kind = s.ltype % 10;
    const int prev = s.device_ltype < 0 ? -1 : s.device_ltype % 10;
    if (kind == 2 || kind == 3) {
      w.Text("LA1,4");
      if (s.width < 0.36) {
        s.width = 0.36;
        raised = true;
      }
    } else if (prev == 2 || prev == 3) {
      w.Text("LA");
    }
    w.Put2('L', 'T');
    if (kind > 2) {
      // Maps the last digit of the line type to an LT pattern number. The tens give the pattern
      // length, and tens of 10 or more make the pattern number negative. Type 4 gives LT2,5,1 (5
      // mm, absolute), type 53 gives LT1,2.5,0 (relative) and type 124 gives LT-2,2,0.
      static constexpr int kPatterns[10] = {0, 0, 0, 1, 2, 5, 3, 4, 6, 8};
      int tens = s.ltype / 10;
      if (tens >= 10) {
        w.Put('-');
        tens -= 10;
      }
      const int pattern = kPatterns[kind];
      w.Int(pattern);
      w.Put(',');
      double length = tens != 0 ? tens : 5;
      if (kind == 3) length /= 2;
      if (pattern == 6 || pattern == 8) length *= 2;
      w.Real(length);
      w.Put(',');
      w.Put(tens != 0 ? '0' : '1');
    }
    s.device_ltype = s.ltype;
  }
  if (s.width != s.device_width) {
    ClosePE();
    w.Put2('P', 'W');
    w.Real(s.width);
    s.device_width = s.width;
  }
  if (raised) {
    s.width = requested;
    s.changed = true;
  }
}

// The shorter side S serves for both axes, so a unit has the same length in x and y.
void ComputeMapping() { St().map.Compute(St().S, St().S); }

void Map(const OrderView& o, float& x, float& y) {
  Hgl2State& s = St();
  if (!s.map.valid) ComputeMapping();
  x = static_cast<float>(s.map.X(o.r(1)));
  y = static_cast<float>(s.map.Y(o.r(2)));
}

void SetColours(int first, const OrderView& o) {
  Hgl2State& s = St();
  // Colours come as triples from data word 2 on, so an order with n = 8 carries two: words 2 to 4
  // and 5 to 7.
  const int n = std::max((o.n - 2) / 3, 0);
  for (int e = 0; e < n; ++e) {
    const int index = first + e;
    int rgb[3];
    for (int c = 0; c < 3; ++c) rgb[c] = std::clamp(o.d(2 + 3 * e + c), 0, 255);
    if (s.mode == 1 || s.mode == 3) {
      if (index > s.high_pen) break;
      ClosePE();
      W().Put2('P', 'C');
      W().Int(index);
      for (int c : rgb) {
        W().Put(',');
        W().Int(c);
      }
    } else if (s.mode == 0 && index >= 0 && index <= s.high_fill && index < 256) {
      // Without colour pens, a colour becomes a shading percentage by its brightness: white gives
      // 0, black 100 and pure red 100 - 30 = 70. Polygon uses it as the fill level.
      s.grey[index] = 100 - (30 * rgb[0] + 59 * rgb[1] + 11 * rgb[2]) / 255;
    }
  }
}

void DefaultColours() {
  Hgl2State& s = St();
  for (int i = 0; i < 8; ++i) {
    if (s.mode == 1 || s.mode == 3) {
      W().Put2('P', 'C');
      W().Int(i);
      for (int c : kDefaultColours[i]) {
        W().Put(',');
        W().Int(c);
      }
    } else if (s.mode == 0) {
      const int* c = kDefaultColours[i];
      s.grey[i] = 100 - (30 * c[0] + 59 * c[1] + 11 * c[2]) / 255;
    }
  }
}

void Text(const std::string& text) {
  Hgl2State& s = St();
  HpglWriter& w = W();
  Attributes();
  ClosePE();
  // A deferred move has to reach the printer before the label. After an earlier text (pending 1)
  // nothing is sent, so the new label continues from where the printer left its pen.
  if (s.pending == 2) ForceAbsolute(s.cx, s.cy);
  static constexpr int kSets[12] = {3, 21, 4, 19, 39, 38, 37, 9, 83, 21, 4, 19};
  static constexpr int kFaces[8] = {48, 52, 5, 5, 52, 101, 5, 3};
  static constexpr int kWeights[8] = {0, 0, 0, 0, 3, 0, 3, 0};
  static constexpr int kStyles[8] = {0, 0, 0, 1, 0, 0, 0, 0};
  const int set = kSets[std::clamp(s.charmode, 0, 11)];
  const int f = std::clamp(s.font, 0, 7);
  const int sent[4] = {set, kFaces[f], kWeights[f], kStyles[f]};
  // The font definition is long, so it is sent only when one of its four values changes. Character
  // mode 0 with font 0 gives SD1,3,2,1,5,0,6,0,7,48 followed by SS, which selects it.
  if (!std::equal(sent, sent + 4, s.font_sent)) {
    w.Text("SD1,");
    w.Int(set);
    w.Text(",2,");
    w.Put(f == 7 ? '0' : '1');
    w.Text(",5,");
    w.Int(kStyles[f]);
    w.Text(",6,");
    w.Int(kWeights[f]);
    w.Text(",7,");
    w.Int(kFaces[f]);
    w.Text("SS");
    std::copy(sent, sent + 4, s.font_sent);
  }
  // Baseline and up vectors start from the untruncated position, so rounding to plotter units
  // doesn't tilt short labels.
  const double bx = s.ex - s.rx, by = s.ey - s.ry, ux = s.ux - s.rx, uy = s.uy - s.ry;
  const double L = std::sqrt(bx * bx + by * by);
  const int n = static_cast<int>(text.size());
  // A baseline shorter than one unit has no usable direction, so nothing is printed; the current
  // position still moves to the text end below.
  if (L >= 1 && n > 0) {
    s.label.SizeAndDirection(w, bx, by, ux, uy, n, s.wratio, s.hratio, 0.0005);
    // Extra space makes up for the character width ratio: 0.67 gives 0.03 / 0.67, about 0.045. A
    // zero ratio gives no extra space instead of a division by zero.
    const double es = s.wratio != 0 ? (0.7 - s.wratio) / s.wratio : 0;
    if (std::fabs(es - s.es) > 0.0005) {
      w.Put2('E', 'S');
      w.Real(es);
      s.es = es;
    }
    s.label.Slant(w, bx, by, ux, uy);
    // Flushes early so that LB, the text and its terminator fit in the buffer together; the 6 is
    // spare room around the n characters.
    if (w.buffered() + static_cast<size_t>(n) + 6 >= HpglWriter::kLimit) w.Flush();
    w.Put2('L', 'B');
    for (unsigned char c : text) {
      // Codes are folded to 7 bits, so 233 becomes 105. Control codes turn into '?', which also
      // keeps character 7, the label terminator set in Open, out of the text.
      const int code = c % 128;
      w.Put(code < 32 || code == 127 ? '?' : static_cast<char>(code));
    }
    w.Put(7);
  }
  s.lx = s.cx = Trunc(s.ex);
  s.ly = s.cy = Trunc(s.ey);
  s.rx = s.ex;
  s.ry = s.ey;
  s.pending = 1;
  // The printer advances by its own character widths, so its pen may not be at the computed end
  // point; the next point must be absolute.
  s.absolute = true;
}

// Draws the marker as solid strokes around the current position, then puts the line type back. cx
// and cy stay untouched, and pending 2 makes the next line or text move back to the centre.
void Marker(int t) {
  Hgl2State& s = St();
  const int saved = s.ltype;
  if (s.ltype != 1) {
    s.ltype = 1;
    s.changed = true;
  }
  Attributes();
  const long long h = Trunc(s.marker) / 2;
  const int x = s.cx, y = s.cy;
  MarkerStrokes(t > 8 || t < 0 ? 0 : t, [&](int gx, int gy, bool down) {
    // Grid value 2 is the centre. With the default size 80, h is 40 and each grid step 20, so grid
    // 0 lies at x - 40 and grid 4 at x + 40.
    PointOut(ClampPlu(x + (h / 2) * gx - h), ClampPlu(y + (h / 2) * gy - h), down);
  });
  if (saved != s.ltype) {
    s.ltype = saved;
    s.changed = true;
  }
  s.pending = 2;
}

// Works as a toggle: with a polygon open, any call closes and fills it, whatever k is. Otherwise k
// picks the fill, and a k without a fill leaves polygon false, so the points that follow are drawn
// as ordinary lines.
void Polygon(int k) {
  Hgl2State& s = St();
  HpglWriter& w = W();
  if (s.polygon) {
    ClosePE();
    w.Text("PM2");
    w.Text("FP");
    s.polygon = false;
    s.pending = 2;
    s.absolute = true;
    if (s.saved_pen >= 0) {
      s.pen = s.saved_pen;
      s.saved_pen = -1;
      s.changed = true;
    }
    return;
  }
  if (k == 0 || s.mode == 2) return;
  static constexpr int kLevels[7] = {2, 5, 15, 30, 40, 60, 90};
  int type = 0, level = -1;
  if (k == 1) {
    if (s.mode == 0 && s.fill_pen >= 1) {
      type = 10;
      level = s.grey[std::clamp(s.fill_pen, 0, 255)];
    } else {
      type = 1;
    }
  } else if (k >= 3 && k <= 10) {
    type = 11;
    // Matches FillPattern, which stores pattern index 3 to 10 as RF 1 to 8.
    level = k - 2;
  } else if (k >= 128 && k - 127 <= s.pattern_pens) {
    type = 10;
    // From 128 on, k encodes a pen and one of seven levels. k = 137 gives 9, hence level 15 and
    // pen 2. The current pen is kept in saved_pen until the polygon closes.
    level = kLevels[(k - 128) % 7];
    s.saved_pen = s.pen;
    s.pen = (k - 128) / 7 + 1;
    s.changed = true;
  }
  if (type == 0) return;
  if (s.ltype != 1) {
    s.ltype = 1;
    s.changed = true;
  }
  Attributes();
  ClosePE();
  if (type != s.fill_type || level != s.fill_level) {
    w.Put2('F', 'T');
    w.Int(type);
    if (type == 10 || type == 11) {
      w.Put(',');
      w.Int(level);
    }
    s.fill_type = type;
    s.fill_level = level;
  }
  s.polygon = true;
}

// A pattern can span several orders: adding 256 to the index says more will follow, so 261 means
// pattern 5 with a continuation. RF stays unterminated between them, and rf_left carries the count
// of values still due.
void FillPattern(const OrderView& o) {
  Hgl2State& s = St();
  HpglWriter& w = W();
  if (s.mode == 2) return;
  const int index = o.d(1) % 256;
  if (!s.rf_continues) {
    if (index < 3 || index >= 11 || o.d(2) < 1 || o.d(3) < 1) return;
    ClosePE();
    const int wd = std::min(o.d(2), 64), ht = std::min(o.d(3), 64);
    w.Put2('R', 'F');
    w.Int(index - 2);
    w.Put(',');
    w.Int(wd);
    w.Put(',');
    w.Int(ht);
    s.rf_left = wd * ht;
  }
  for (int i = 4; i <= o.ndata && s.rf_left > 0; ++i, --s.rf_left) {
    const int v = o.d(i);
    w.Put(',');
    w.Int(v > s.high_pen || v < 0 ? 1 : v);
  }
  s.rf_continues = o.d(1) >= 256;
  if (!s.rf_continues) {
    // Missing values are filled with pen 0, so RF holds exactly width times height entries: an 8
    // by 8 pattern that got 60 values receives four zeros.
    for (; s.rf_left > 0; --s.rf_left) w.Text(",0");
    w.Put(';');
  }
}

// Ends the page. Through the printer language it leaves HP-GL/2, then either feeds the page and
// re-enters, or for 255 resets the printer; without it, PG ends the page.
void Clear(int mode) {
  Hgl2State& s = St();
  HpglWriter& w = W();
  ClosePE();
  if (s.pcl) {
    w.Put(kEsc);
    w.Text("%0A");
    if (mode < 255) {
      w.Put(12);
      w.Put(kEsc);
      w.Text("%0B");
    } else {
      w.Put(kEsc);
      w.Put('E');
    }
  } else {
    PointOut(0, 0, false);
    w.Put(';');
    // The semicolon just written also ended any PE that PointOut opened, so ClosePE must not write
    // another.
    s.pe_open = false;
    if (mode == 255) w.Put2('S', 'P');
    w.Text("PG;");
  }
  // Forget what was sent, so that the next page gets its pen, line type, width and fill again.
  s.device_pen = -1;
  s.device_ltype = -1;
  s.device_width = -1;
  s.fill_type = -1;
  s.fill_level = -1;
  w.Put2('\r', '\n');
  w.Flush();
  w.sink().Finish();
}

void Open() {
  Hgl2State& s = St();
  gk::ControlPacket& c = gk::Control();
  const int handle = OutputHandle(256);
  // The reset replaces the writer too, so the sink is attached only afterwards. If attaching
  // fails, open stays false and DoOrder ignores the orders.
  s = Hgl2State{};
  s.mode = Option(5) >= 0 && Option(5) <= 3 ? Option(5) : 0;
  s.pcl = Option(3) == 0;
  s.portrait = Option(8) > 0;
  c.w[4] = c.w[5] = 0;
  c.w[6] = s.mode == 2 ? 1 : 1033;
  s.charmode = c.w[3] % 256;
  if (!s.w.sink().Attach(handle)) {
    s.pending_error = kStatusRefused;
    ReportRefusedOutput("DRVHGL2", "no plot file is open on handle", handle);
    return;
  }
  s.open = true;
  if (s.mode == 0) {
    s.high_pen = 1, s.high_fill = 255, s.pattern_pens = 7;
  } else if (s.mode == 2) {
    s.high_pen = 7, s.high_fill = 7, s.pattern_pens = 0;
  } else {
    s.high_pen = 255, s.high_fill = 255, s.pattern_pens = 49;
  }
  int lng = 11200, sht = 7800;
  if (Option(6) >= 1 && Option(7) >= 1) {
    // Sizes are given in millimetres at 40 units each, less 600 units (15 mm) for margins: 297 by
    // 210 gives 11280 by 7800.
    lng = 40 * Option(6) - 600;
    sht = 40 * Option(7) - 600;
  } else {
    switch (Option(4)) {
      case 10: lng = 46080, sht = 33200; break;
      case 1: lng = 32160, sht = 22280; break;
      case 2: lng = 23320, sht = 15320; break;
      case 3:
        lng = s.mode == 2 ? 15320 : 16000;
        sht = s.mode == 2 ? 11440 : 11200;
        break;
      default: lng = s.mode == 2 ? 10440 : 11200; break;
    }
  }
  // Kept at 1 or more because DeviceData divides by S.
  s.S = std::max(std::min(lng, sht), 1);
  s.xext = s.portrait ? std::min(lng, sht) : std::max(lng, sht);
  s.yext = s.portrait ? std::max(lng, sht) : std::min(lng, sht);
  HpglWriter& w = W();
  if (s.pcl) {
    w.Put(kEsc);
    w.Put('E');
    w.Put(kEsc);
    w.Text("&l26a");
    w.Put(s.portrait ? '0' : '1');
    w.Put('o');
    w.Put(Option(2) != 0 ? '2' : '1');
    w.Text("h0E");
    w.Put(kEsc);
    w.Text("*p0x0Y");
    w.Put(kEsc);
    w.Text("*c");
    // The picture frame is given in decipoints, 720 to the inch against 1016 plotter units, hence
    // 0.709. The 180 adds a quarter inch: 11200 units give 7941 + 180 = 8121.
    w.Int(std::lround(0.709 * s.xext) + 180);
    w.Put('x');
    w.Int(std::lround(0.709 * s.yext) + 180);
    w.Text("y0T");
    w.Put(kEsc);
    w.Text("%0B");
  }
  w.Text("IN");
  if (s.portrait && !s.pcl) w.Text("RO90;IP;");
  if (s.mode == 2) w.Text("NP8");
  if (s.mode == 1 || s.mode == 3) w.Text("NP256");
  if (s.mode != 2) w.Text("TR0AC");
  w.Put(';');
  // Makes character 7 the label terminator that Text writes after every label.
  w.Put2('D', 'T');
  w.Put(7);
  if (s.mode != 2) DefaultColours();
  w.Flush();
}

void DeviceData() {
  const Hgl2State& s = St();
  int w16 = 3, w17 = 1, w19 = 1;
  if (s.mode == 1) w17 = 0;
  if (s.mode == 2) w16 = 1, w17 = 0, w19 = 0;
  const int ints[24] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 33, 8, 1, w16, w17, s.high_pen, w19, 1, 8, 0, 0, 0};
  // The first two are the extents in units of the shorter side, for example 11200 / 7800 = 1.44
  // and 1. S / 40000 is that side in metres, 0.195 for 7800 units.
  const float reals[6] = {static_cast<float>(s.xext / s.S),  static_cast<float>(s.yext / s.S), 10000.0f,
                          static_cast<float>(s.S / 40000.0), static_cast<float>(1.0 / s.S),    5.0f};
  AnswerDeviceData(ints, 24, reals, 6);
}

// Moves are only remembered in cx, cy and pending; they are written once a line or text needs
// them, so a run of moves costs no output.
void DoOrder() {
  Hgl2State& s = St();
  const OrderView o = ReadOrder();
  if (!s.open) return;
  switch (o.op) {
    case 4:
      if (o.cls == 6) {
        s.marker = s.S * o.r(1);
        if (s.marker < 5) s.marker = 80;
      } else if (o.cls == 7) {
        s.wratio = o.r(1);
        s.hratio = o.r(2);
      } else {
        s.map.BoxOrder(o, s.S, s.S);
      }
      break;
    case 5: {
      float x, y;
      Map(o, x, y);
      if (o.cls == 1) {
        s.cx = Trunc(x), s.cy = Trunc(y), s.rx = x, s.ry = y;
        if (s.polygon) {
          // PM takes the current pen position as the polygon's first point, so the PA must precede
          // it.
          ForceAbsolute(s.cx, s.cy);
          W().Put2('P', 'M');
          s.pending = 0;
        } else {
          s.pending = 2;
        }
      } else if (o.cls == 3) {
        Attributes();
        // Sends the deferred start point before the first segment. Line type 2 skips it, since it
        // reaches each point with the pen up anyway.
        if (s.pending != 0 && s.ltype != 2) PointOut(s.cx, s.cy, false);
        s.cx = Trunc(x), s.cy = Trunc(y), s.rx = x, s.ry = y;
        PointOut(s.cx, s.cy, s.ltype != 2);
        s.pending = 0;
      } else if (o.cls == 5) {
        s.ex = x, s.ey = y;
      } else if (o.cls == 9) {
        s.ux = x, s.uy = y;
      }
      break;
    }
    case 7:
      if (o.cls == 1) Text(TextOfOrder(o, o.high));
      break;
    case 8:
      if (o.cls == 0) {
        Marker(o.high);
      } else if (o.cls == 1) {
        const int t = o.high;
        // The tens matter only for patterned lines, so 51 becomes 1 while 54 stays 54.
        const int code = t % 10 >= 3 ? t : t % 10;
        if (code != s.ltype) s.changed = true;
        if (t % 10 == 2) s.device_ltype = -1;
        s.ltype = code;
      } else if (o.cls == 4) {
        Clear(o.high);
      } else if (o.cls == 11) {
        Polygon(o.high);
      } else if (o.cls == 12) {
        s.charmode = o.high;
      } else if (o.cls == 13) {
        s.font = o.high >= 8 ? 0 : o.high;
      }
      break;
    case 10:
      if (o.word / 16 >= 1) {
        ComputeMapping();
        s.ltype = 1;
        s.width = s.unit;
        s.pen = s.fill_pen = 1;
        s.changed = true;
        s.absolute = true;
      } else {
        ClosePE();
        if (s.pe_down) {
          W().Text("PU;");
          s.pe_down = false;
        }
        W().Flush();
      }
      break;
    case 11:
      if (o.cls == 0) {
        const int c = o.d(1);
        // Line and fill pens have separate limits. In mode 0, colour 5 draws lines with pen 1 but
        // fills with the grey level stored for 5.
        const int pen = c >= 0 && c <= s.high_pen ? c : 1;
        s.fill_pen = c >= 0 && c <= s.high_fill ? c : 1;
        if (pen != s.pen) s.changed = true;
        s.pen = pen;
      } else if (o.cls == 1) {
        if (s.mode != 2 && o.d(1) >= 0 && o.d(1) <= 255) SetColours(o.d(1), o);
      } else if (o.cls == 2) {
        FillPattern(o);
      }
      break;
    case 12:
      if (o.cls == 2) {
        // The width comes in tenths of the unit, and 0 means one unit: with 0.2, a value of 25
        // gives 0.5. The result is capped at 5.0.
        double wd = o.high == 0 ? s.unit : o.high / 10.0 * s.unit;
        wd = std::min(wd, 5.0);
        if (wd != s.width) s.changed = true;
        s.width = wd;
      }
      break;
    default: break;
  }
}

}  // namespace

void ResetHpgl2() { St() = Hgl2State{}; }

}  // namespace dv

using namespace dv;

void DRVHGL2(int kind) {
  if (kind == gk::kCallOrder) DoOrder();
  if (kind != gk::kCallControl) return;
  SharedControls(Open, DeviceData, St().pending_error, [](int f) {
    Hgl2State& s = St();
    if (!s.open) return;
    if (f == 7) W().Flush();
    // Leaves the output between two instructions with the attributes sent, and assumes nothing
    // about the pen position afterwards, so drawing resumes with an absolute move.
    if (f == 9) {
      Attributes();
      ClosePE();
      s.pending = 2;
      s.absolute = true;
    }
  });
}
