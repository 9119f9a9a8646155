// The HP-GL pen-plotter driver, one body for device types 4, 9, 18, 80 and
// 83: models, page set-up, pens, line types, character sets and replacement
// rows, markers, labels, and the plotter's device-control dialogue when it
// is connected interactively. Interactive operation needs a terminal or a
// plotter line; a status poll gives up after a minute.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "graphics/drivers/driver_util.h"
#include "graphics/drivers/drivers.h"
#include "graphics/drivers/hpgl_writer.h"
#include "graphics/drivers/system_interface.h"

namespace dv {

namespace {

constexpr char kEsc = 27;
constexpr int kPollSleep = 500;
constexpr int kMaxPolls = 120;  // a minute of polls
constexpr int kDriverError = 233;

// Replacement rows for the codes 39, 64, 91, 92, 93, 94, 96, 123, 124, 125,
// 126: one or two characters (second 0 when none).
constexpr int kReplaced[11] = {39, 64, 91, 92, 93, 94, 96, 123, 124, 125, 126};
// Indexed by row minus 1 and then by the place of the code in kReplaced, so the column order of
// the two tables must stay the same.
constexpr int kRows[8][11][2] = {
    {{39, 0}, {64, 0}, {92, 0}, {91, 0}, {65, 124}, {32, 0}, {96, 0}, {94, 0}, {93, 0}, {97, 126}, {32, 0}},
    {{39, 0}, {64, 0}, {65, 123}, {79, 123}, {65, 124}, {32, 0}, {96, 0}, {97, 125}, {111, 125}, {97, 126}, {32, 0}},
    {{126, 0},
     {64, 0},
     {65, 123},
     {79, 123},
     {85, 123},
     {32, 94},
     {32, 96},
     {97, 125},
     {111, 125},
     {117, 125},
     {32, 0}},
    {{126, 0}, {97, 96}, {32, 124}, {92, 0}, {32, 0}, {32, 94}, {32, 96}, {101, 39}, {117, 96}, {101, 96}, {32, 125}},
    {{126, 0}, {64, 0}, {32, 124}, {92, 0}, {101, 39}, {32, 94}, {117, 96}, {97, 96}, {111, 96}, {101, 96}, {105, 96}},
    {{32, 39}, {64, 0}, {92, 0}, {78, 124}, {35, 0}, {32, 94}, {96, 0}, {32, 0}, {110, 126}, {99, 0}, {32, 126}},
    {{32, 39}, {64, 0}, {65, 124}, {67, 0}, {79, 124}, {32, 94}, {96, 0}, {97, 126}, {99, 0}, {111, 126}, {32, 0}},
    {{126, 0},
     {69, 0},
     {65, 123},
     {79, 123},
     {65, 124},
     {85, 123},
     {101, 39},
     {97, 125},
     {111, 125},
     {97, 124},
     {117, 125}},
};
// The replacement row (1-8) of each character mode, 0 none.
constexpr int kModeRow[12] = {0, 0, 1, 2, 3, 4, 0, 5, 6, 7, 2, 8};
// Set numbers for the CS instruction, indexed by character mode; -1 sends none. Text uses this
// table for the 7470 and the 7440 that is not extended, the next one for the others.
constexpr int kSmallSets[12] = {-1, 0, 3, 3, 2, 2, 0, 2, 4, 4, 3, 2};
constexpr int kLargeSets[12] = {-1, 0, 32, 30, 33, 34, 35, 36, 37, 38, 39, 31};

// Holds what the orders ask for next to what the plotter was last told. The device-side copies
// (device_pen, device_ltype, cs, es, marker_si) start at values no request takes, so that the
// first use is written out; afterwards only differences are sent.
struct HglState {
  HpglWriter w;
  bool open = false;
  int pending_error = 0;
  int type = 0;
  int model = 7580;
  int pens = 8;
  bool spooled = true;
  int fd = 1;
  int paper = 0;
  bool extended = false;
  bool roll = false;
  int p1[2] = {0, 0}, p2[2] = {0, 0};
  int off[2] = {0, 0};
  // Plotter units in the shorter side of the page, the scale of both axes.
  double S = 7649;
  Mapping map;
  int mode = 1;  // 1 absolute next, 2 relative next, 0 inside a relative list
  int pen_down = 0;
  int lx = 0, ly = 0;    // last point written
  int cx = 0, cy = 0;    // current position
  // Text takes its baseline from these, so that truncation does not tilt or shorten it.
  float rx = 0, ry = 0;  // the current position before truncation
  float ex = 0, ey = 0, ux = 0, uy = 0;
  // 0 when the plotter stands at the current position, 1 after a label, 2 after a move that has
  // not been written. Nonzero makes the next line begin with a pen-up move.
  int pending = 0;
  int pen = 1, device_pen = -1;
  int ltype = 1, device_ltype = -1;
  // Attributes does nothing until this is set; the line type is compared separately in LineType.
  bool changed = false;
  double unit = 1.623;
  double marker = 80;
  double wratio = 0.67, hratio = 0.5;
  int charmode = 2;
  bool symbol_mode = false;
  LabelGeometry label;
  double es[2] = {-1e9, -1e9};
  int cs = -1;
  double marker_si = -1;
  bool page_advance = false;
  bool on = false;
  // Set while a pen that the operator put in by hand is in the holder.
  bool manual_mark = false;
  bool data_answered = false;
  int digitised[3] = {0, 0, 0};
};

// One state per device type, so that plotters of different types can be
// open at once; the one of the entry called.
struct Plotters {
  HglState states[5];
  int current = 0;  // the slot of the entry called
  int type = 0;     // the device type of the entry called
};
Plotters& P() {
  static Plotters p;
  return p;
}

// Refers to the slot that Entry chose last, so Entry must set it before any helper runs.
HglState& St() { return P().states[P().current]; }

int Slot(int type) {
  switch (type) {
    case 4: return 0;
    case 9: return 1;
    case 18: return 2;
    case 80: return 3;
    default: return 4;
  }
}

HpglWriter& W() { return St().w; }

bool Large() { return St().model >= 7550; }

// The 7440 gets no on sequence and its flag stays false, so callers that test the flag simply come
// here again at no cost.
void PlotterOn() {
  HglState& s = St();
  if (s.model == 7440) return;
  if (!s.spooled) VXSSLP(kPollSleep);
  W().Put(kEsc);
  W().Text(".(");
  W().Flush();
  s.on = true;
}

void PlotterOff() {
  HglState& s = St();
  if (s.model == 7440) {
    W().Flush();
    return;
  }
  W().Put(kEsc);
  W().Text(".)");
  W().Flush();
  s.on = false;
}

// Reads one answer: the numbers of the line (at most four), their count.
int Answer(long long* v) {
  HglState& s = St();
  std::int32_t line[80];
  const int n = VXSRED(s.fd, line, 80);
  // A lone acknowledge code (6) counts as an answer without numbers.
  if (n > 0 && line[0] == 6) return 0;
  int count = 0;
  bool in = false, neg = false;
  // Runs one step past the line with a 0 as terminator, so that a number at the very end is still
  // closed. "-12,7" gives -12 and 7.
  for (int i = 0; i <= n && count < 4; ++i) {
    const int c = i < n ? line[i] : 0;
    if (c >= '0' && c <= '9') {
      if (!in) v[count] = 0;
      in = true;
      // Further digits are dropped from here on, which keeps the value below 1000000000 and within
      // an int.
      if (v[count] < 100000000) v[count] = v[count] * 10 + (c - '0');
    } else {
      if (in) {
        if (neg) v[count] = -v[count];
        ++count;
        neg = false;
      }
      in = false;
      if (c == '-') neg = true;
    }
  }
  return count;
}

// No answer reads as 0, that is, no bit set, so callers wait for a bit that is set and not only
// for one that is clear.
int Status() {
  long long v[4] = {0, 0, 0, 0};
  return Answer(v) >= 1 ? static_cast<int>(v[0]) : 0;
}

// Polls with ESC ".O" until TEST passes the status; false after a minute.
template <typename Test>
bool Poll(Test test) {
  HglState& s = St();
  // Asks before it sleeps, so a plotter that is ready costs no delay.
  for (int i = 0; i < kMaxPolls; ++i) {
    W().Put(kEsc);
    W().Text(".O");
    W().Flush();
    if (test(Status())) return true;
    VXSSLP(kPollSleep);
  }
  // Handed to the kernel by SharedControls at the next inquiry, which clears it.
  s.pending_error = kDriverError;
  return false;
}

// Any instruction put between two points ends the open PR list, and the next point needs a new PR.
// A wanted absolute move (mode 1) is left as it is.
void EndList() {
  if (St().mode == 0) St().mode = 2;
}

// Writes one point in the shortest form the mode allows. From mode 1 with the pen up, drawing to
// 100,200, then 110,205, then 110,215 gives PD, PA with 100,200, PR with 10,5 and then just ,0,10.
void PointOut(int x, int y, bool down) {
  HglState& s = St();
  HpglWriter& w = W();
  if (static_cast<int>(down) != s.pen_down) {
    w.Put2('P', down ? 'D' : 'U');
    s.pen_down = down ? 1 : 0;
    EndList();
  }
  if (s.mode == 1) {
    w.Put2('P', 'A');
    w.Int(x);
    w.Put(',');
    w.Int(y);
    s.mode = 2;
  } else if (s.mode == 2) {
    w.Put2('P', 'R');
    // Widened first, because the difference of two ints may not fit in an int.
    w.Int(static_cast<long long>(x) - s.lx);
    w.Put(',');
    w.Int(static_cast<long long>(y) - s.ly);
    s.mode = 0;
  } else {
    w.Put(',');
    w.Int(static_cast<long long>(x) - s.lx);
    w.Put(',');
    w.Int(static_cast<long long>(y) - s.ly);
  }
  // Differences are taken between the integer points really sent, so rounding errors do not add up
  // along a line.
  s.lx = x;
  s.ly = y;
}

// Lets the operator act at the plotter: DP starts digitising, OS is polled until the status bit of
// value 4 reports a point, and OD fetches it. A spooled plot returns at once, since nobody would
// answer.
void OperatorWait() {
  HglState& s = St();
  if (s.spooled) return;
  HpglWriter& w = W();
  if (s.pen_down) {
    w.Put2('P', 'U');
    s.pen_down = 0;
    EndList();
  }
  w.Text("DP;");
  w.Flush();
  bool ok = false;
  for (int i = 0; i < kMaxPolls && !ok; ++i) {
    VXSSLP(kPollSleep);
    w.Text("OS;");
    w.Flush();
    ok = (Status() & 4) != 0;
  }
  if (!ok) {
    s.pending_error = kDriverError;
    return;
  }
  w.Text("OD;");
  w.Flush();
  long long v[4] = {0, 0, 0, 0};
  // A short answer leaves the previous point in place.
  if (Answer(v) >= 3) {
    for (int i = 0; i < 3; ++i) s.digitised[i] = static_cast<int>(v[i]);
  }
}

void ComputeMapping() {
  HglState& s = St();
  s.map.Compute(s.S, s.S);
}

// Finds the corner points P1 and P2, from the paper size when spooled and from the plotter's OH
// answer otherwise, then derives scale, offset and line pattern unit. It must run again after each
// sheet change that may alter the size.
void PageSetup() {
  HglState& s = St();
  if (s.spooled) {
    int x = 0, y = 0;
    if (s.model == 7475) {
      x = s.paper == 3 ? 16158 : 11040, y = s.paper == 3 ? 11040 : 7721;
    } else if (s.model == 7550) {
      x = s.paper == 3 ? 15970 : 10870, y = s.paper == 3 ? 10870 : 7600;
    } else {
      switch (s.paper) {
        case 0: x = 22790, y = 16340; break;
        case 1: x = 15720, y = 11360; break;
        case 2:
          x = s.model == 7580 ? 10880 : 7475;
          y = s.model == 7580 ? 7860 : 11385;
          break;
        case 3: x = 7380, y = 5430; break;
        case 4: x = 3300, y = 5430; break;
        // Other values hold both sides in one number: 2117 gives x = 200 * 21 = 4200 and y = 200 *
        // 17 = 3400.
        default: x = 200 * (s.paper / 100), y = 200 * (s.paper % 100); break;
      }
    }
    s.p2[0] = x, s.p2[1] = y;
    if (s.model >= 7580) {
      // These models have their origin in the middle of the sheet, so the page reaches as far
      // below zero as above it.
      s.p1[0] = -x, s.p1[1] = -y;
    } else {
      s.p1[0] = s.p1[1] = 0;
    }
  } else {
    if (Large()) {
      W().Put(kEsc);
      W().Text(".L");
      W().Flush();
      // Takes the answer to .L out of the line, or the first poll would read it as its own status.
      Status();
      Poll([](int st) { return (st & 8) != 0 && (st & 48) == 0; });
    }
    W().Text("OH;");
    W().Flush();
    long long v[4] = {0, 0, 0, 0};
    if (Answer(v) == 4) {
      s.p1[0] = static_cast<int>(v[0]), s.p1[1] = static_cast<int>(v[1]);
      s.p2[0] = static_cast<int>(v[2]), s.p2[1] = static_cast<int>(v[3]);
    }
  }
  const double xe = std::abs(s.p2[0] - s.p1[0]), ye = std::abs(s.p2[1] - s.p1[1]);
  // At least 1, because the mapping answers divide by it.
  s.S = std::max(std::min(xe, ye), 1.0);
  if (s.model >= 7580) {
    // Moves the kernel's zero to the lower left corner. Spooled paper 1 on a 7580 spans 31440 by
    // 22720, so the scale is 22720 and the offsets are -15720 and -11360.
    s.off[0] = std::min(s.p1[0], s.p2[0]);
    s.off[1] = std::min(s.p1[1], s.p2[1]);
  }
  if (Option(6) != 0) {
    s.unit = 2.0;
  } else {
    if (s.model > 7550) {
      // The pattern length shrinks as the page grows: the 31440 by 22720 page gives 75.6 and 53.8,
      // a diagonal of about 92.8 and a unit of about 0.54.
      const double wc = xe / 400 - 3, hc = ye / 400 - 3;
      const double d = std::sqrt(wc * wc + hc * hc);
      s.unit = d > 0 ? 50 / d : 1.623;
    } else {
      s.unit = s.p2[1] <= 10000 ? 1.623 : 1.099;
    }
    // The unit may have changed, so the next line must send its pattern again even if the type is
    // the same.
    s.device_ltype = -1;
  }
  if (Large()) ComputeMapping();
}

// The last digit of the type chooses the pattern and the digits before it the length. Type 54
// gives pattern 2 with length 5; type 154 on a large model gives -2 with length 5.
void LineType() {
  HglState& s = St();
  HpglWriter& w = W();
  // Type 2 differs from 1 only in how DoOrder places the pen, so switching between them writes
  // nothing.
  const int t = s.ltype == 2 ? 1 : s.ltype;
  const int device = s.device_ltype == 2 ? 1 : s.device_ltype;
  if (t == device) return;
  const int kind = t % 10;
  w.Put2('L', 'T');
  EndList();
  // Other kinds leave the bare LT, which means a solid line.
  if (kind >= 3 && kind <= 8) {
    static constexpr int kPatterns[9] = {0, 0, 0, 1, 2, 5, 3, 4, 6};
    int tens = t / 10;
    if (tens >= 10 && Large()) {
      w.Put('-');
      tens -= 10;
    }
    const int pattern = kPatterns[kind];
    w.Int(pattern);
    w.Put(',');
    double length = tens;
    if (tens == 0) {
      length = kind == 3 ? s.unit / 2 : s.unit;
      if (kind != 3 && pattern >= 4 && Option(6) == 0) length *= 2;
    }
    w.Real(length);
  }
  s.device_ltype = t;
}

// Carries out the pending sheet change and pen change just before output needs them. The sheet
// comes first, because it may reset the page and forget the pen.
void Attributes() {
  HglState& s = St();
  HpglWriter& w = W();
  if (!s.changed) return;
  s.changed = false;
  if (Large() && s.pen_down) {
    w.Put2('P', 'U');
    s.pen_down = 0;
    EndList();
  }
  // A small model that is spooled has no way to change the sheet, so the request is only dropped
  // below.
  if (s.page_advance && !(s.spooled && !Large())) {
    s.page_advance = false;
    if (Large()) {
      if (s.model == 7550) {
        w.Text("PG1;");
      } else if (s.roll) {
        w.Text(s.model == 9001 ? "AH;" : "PG;");
        if (!s.spooled) Poll([](int st) { return (st & 4) != 0; });
      } else {
        w.Text("NR;");
      }
      w.Flush();
      // Relative moves mean nothing after a sheet change; the next point must be absolute.
      s.mode = 1;
      PageSetup();
    } else {
      // Makes the pen be selected again once the operator has changed the sheet.
      s.device_pen = -1;
      PointOut(0, 0, false);
      s.mode = 1;
      OperatorWait();
    }
  }
  s.page_advance = false;
  if (s.pen != s.device_pen) {
    s.device_pen = s.pen;
    if (Large()) {
      w.Put2('S', 'P');
      w.Int(s.pen);
      EndList();
    } else if (s.model == 7440 || s.model == 7475) {
      PointOut(0, 0, false);
      w.Put2('S', 'P');
      w.Int(s.pen);
      EndList();
      // The pen change left the plotter at the origin, so the next output has to return to the
      // current position first.
      s.pending = 2;
    } else {
      // Only the 7470 gets here. Pens 1 and 2 come from its holders, higher ones are put in by the
      // operator.
      PointOut(0, 3820, false);
      bool waited = false;
      // The hand-loaded pen has to be taken out before another is selected. If the next one is
      // loaded by hand too, as when going from pen 3 to pen 4, this one stop serves both.
      if (s.manual_mark) {
        s.mode = 1;
        OperatorWait();
        s.manual_mark = false;
        waited = true;
      }
      if (s.pen <= 2) {
        w.Put2('S', 'P');
        w.Int(s.pen);
        EndList();
      } else {
        if (!waited) {
          // SP without a number puts the current pen away, leaving the holder empty for the
          // operator.
          w.Put2('S', 'P');
          EndList();
          s.mode = 1;
          OperatorWait();
        }
        s.manual_mark = true;
      }
      s.pending = 2;
    }
  }
}

// Draws text along the baseline from the current position to (ex, ey), with (ux, uy) giving the up
// direction. Both points come from earlier coordinate orders and must arrive first.
void Text(const std::string& text) {
  HglState& s = St();
  HpglWriter& w = W();
  if (!s.on) PlotterOn();
  Attributes();
  const int mode = std::clamp(s.charmode, 0, 11);
  const bool small = s.model == 7470 || (s.model == 7440 && !s.extended);
  const int set = s.charmode >= 1 && s.charmode <= 11 ? (small ? kSmallSets[mode] : kLargeSets[mode]) : -1;
  if (set >= 0 && set != s.cs) {
    w.Put2('C', 'S');
    w.Int(set);
    s.cs = set;
  }
  // After another label the value is 1 and no move is written, so the text carries on where the
  // plotter stopped.
  if (s.pending == 2) {
    s.mode = 1;
    PointOut(s.cx, s.cy, false);
  }
  if (s.pen_down) {
    w.Put2('P', 'U');
    s.pen_down = 0;
    EndList();
  }
  // Markers leave the alternate set selected; SS goes back to the text set.
  if (Large() && s.symbol_mode) {
    w.Put2('S', 'S');
    s.symbol_mode = false;
  }
  const double bx = s.ex - s.rx, by = s.ey - s.ry, ux = s.ux - s.rx, uy = s.uy - s.ry;
  const double L = std::sqrt(bx * bx + by * by);
  const int n = static_cast<int>(text.size());
  // A baseline shorter than one unit has no usable direction; the label is left out but the
  // position still advances.
  if (L >= 1 && n > 0) {
    s.label.SizeAndDirection(w, bx, by, ux, uy, n, s.wratio, s.hratio, 0.01);
    if (Large() && s.wratio != 0 && s.hratio != 0) {
      // Extra spacing as a fraction of the normal one: 0.67 gives about -0.005 across and 0.5
      // gives 0 down.
      const double e0 = 2 / (3 * s.wratio) - 1, e1 = 1 / (2 * s.hratio) - 1;
      if (e0 != s.es[0] || e1 != s.es[1]) {
        w.Put2('E', 'S');
        w.Real(e0);
        w.Put(',');
        w.Real(e1);
        s.es[0] = e0, s.es[1] = e1;
      }
    }
    s.label.Slant(w, bx, by, ux, uy);
    std::string out;
    const int row = small && set >= 2 && set <= 4 ? kModeRow[mode] : 0;
    for (unsigned char ch : text) {
      int c = ch % 128;
      // Control codes must not get through: code 7 would end the label early.
      if (c < 32 || c == 127) c = '?';
      if (row != 0) {
        if (c == 35 && (mode == 8 || mode == 9)) c = 32;
        if (c == 95) out.push_back(' ');
        // A replaced code may grow to two characters: in mode 3, row 2 turns 91 into 65 and 123.
        const int* r = std::find(kReplaced, kReplaced + 11, c);
        if (r != kReplaced + 11) {
          const int* e = kRows[row - 1][r - kReplaced];
          out.push_back(static_cast<char>(e[0]));
          if (e[1] != 0) out.push_back(static_cast<char>(e[1]));
          continue;
        }
      }
      out.push_back(static_cast<char>(c));
    }
    // Keeps the whole label in one buffer, with room for LB and the terminator.
    if (w.buffered() + out.size() + 6 >= HpglWriter::kLimit) w.Flush();
    w.Put2('L', 'B');
    w.Text(out);
    w.Put(7);
  }
  // The text is taken to end at the baseline end, wherever the last character really stopped; that
  // is why the next point is absolute.
  s.lx = s.cx = Trunc(s.ex);
  s.ly = s.cy = Trunc(s.ey);
  s.rx = s.ex, s.ry = s.ey;
  s.pending = 1;
  s.mode = 1;
}

// Large models draw the marker as one centred character of the alternate set, the others as
// strokes around the current position.
void Marker(int t) {
  HglState& s = St();
  HpglWriter& w = W();
  if (!s.on) PlotterOn();
  Attributes();
  if (Large()) {
    if (t > 14 || t < 0) t = 0;
    if (s.pending != 0) PointOut(s.cx, s.cy, false);
    if (!s.symbol_mode) {
      w.Put2('S', 'A');
      s.symbol_mode = true;
    }
    if (std::fabs(s.marker - s.marker_si) > 0.01) {
      w.Put2('S', 'I');
      w.Real(s.marker);
      w.Put(',');
      w.Real(s.marker * 5 / 3.75);
      s.marker_si = s.marker;
    }
    if (s.label.di[0] != 20 || s.label.di[1] != 0) {
      w.Text("DI20.0,.0");
      // Recorded in the label's own copy, so that the next text notices the change and sends its
      // direction again.
      s.label.di[0] = 20, s.label.di[1] = 0;
    }
    if (s.label.sl != 0) {
      w.Put2('S', 'L');
      s.label.sl = 0;
    }
    w.Put2('L', 'B');
    // One letter for each symbol from 0 to 14, which is why other numbers were set to 0 above.
    w.Put("OCHDEAFBLGIJKNM"[t]);
    w.Put(7);
  } else {
    // Strokes must be solid. Only the requested type is restored; the next line sends its own
    // pattern again because the device copy now holds 1.
    const int saved = s.ltype;
    s.ltype = 1;
    LineType();
    // Half the size. With 80 it is 40, and the grid columns 0 to 4 fall at -40, -20, 0, 20 and 40.
    const long long h = Trunc(s.marker) / 2;
    const int x = s.cx, y = s.cy;
    MarkerStrokes(t > 8 || t < 0 ? 0 : t, [&](int gx, int gy, bool down) {
      PointOut(ClampPlu(x + (h / 2) * gx - h), ClampPlu(y + (h / 2) * gy - h), down);
    });
    s.ltype = saved;
  }
  s.pending = 2;
}

void Open() {
  const int type = P().type;
  HglState& s = St();
  gk::ControlPacket& c = gk::Control();
  c.w[4] = 0;
  c.w[5] = c.w[6] = 1;
  const int handle = OutputHandle(256);
  // Starts from a fresh state, so nothing cached from an earlier plot can suppress an instruction.
  s = HglState{};
  s.type = type;
  s.charmode = c.w[3] % 256;
  s.fd = handle;
  s.spooled = Option(3) != 0;
  switch (type) {
    case 4: s.model = 7475, s.pens = 6; break;
    case 9: s.model = 7470, s.pens = 2; break;
    case 80: s.model = 7550, s.pens = 8; break;
    case 83: s.model = 7440, s.pens = 8; break;
    default: {
      s.model = 7580;
      const int o5 = Option(5);
      if (s.spooled && (o5 == 7585 || o5 == 7586 || o5 == -7586 || o5 == 9001)) s.model = std::abs(o5);
      s.pens = 8;
    }
  }
  s.roll = s.model == 7586 || s.model == 9001;
  if (!s.w.sink().Attach(handle)) {
    // The open flag stays false, so later orders are ignored while the status inquiry still gets
    // this answer.
    s.pending_error = kStatusRefused;
    ReportRefusedOutput("DRVHGL", "no plot file or plotter line is open on handle", handle);
    return;
  }
  s.open = true;
  // A plain file cannot answer inquiries, so it is treated as spooled instead of waiting for
  // replies.
  if (!s.spooled && handle != 0 && handle != 1 && !sys::IsDevice(handle)) {
    s.spooled = true;
    VXPMSG(" HP-GL plotter: not a terminal or plotter line, spooled output on handle", handle);
  }
  const int o4 = Option(4);
  if (s.spooled) {
    if (type == 4 || type == 80) s.paper = std::clamp(o4, 3, 4);
    // Negative values select paper 1, and so does 0 on a 7580; the other models of this type keep
    // 0 as a size of its own.
    if (type == 18) s.paper = o4 < 0 || (o4 == 0 && s.model == 7580) ? 1 : o4;
    if (type == 83) s.extended = o4 == 1;
  }
  if (s.model <= 7470) s.unit = Option(6) != 0 ? 2.0 : 1.623;
  HpglWriter& w = W();
  PlotterOn();
  w.Put(kEsc);
  // Together with .N below this sets up XON/XOFF flow control: 17 and 19 are the two control
  // codes.
  w.Text(".I30;;17:");
  w.Flush();
  if (!s.spooled) VXSSLP(kPollSleep);
  w.Put(kEsc);
  w.Text(".N;19;:");
  w.Put(kEsc);
  w.Text(".M;0;10:");
  w.Flush();
  if (!s.spooled) VXSSLP(kPollSleep);
  if (s.model == 7550 && !s.spooled) {
    w.Put(kEsc);
    w.Text(".T;;;;1000:");
    w.Put(kEsc);
    w.Text(".L");
    w.Flush();
    Status();
  }
  w.Text("DF");
  if (Large()) w.Text("AP7CA5");
  // Makes code 7 the label terminator, which Text and Marker send after each label. It has to
  // follow DF, which restores the defaults.
  w.Put2('D', 'T');
  w.Put(7);
  w.Text("VS;");
  if (s.model == 7475) {
    PageSetup();
  } else if (s.model == 7550) {
    w.Text("CV0;");
    PageSetup();
  } else if (s.model >= 7580) {
    if (s.spooled) {
      PageSetup();
    } else {
      w.Put(kEsc);
      w.Text(".O");
      w.Flush();
      if (Status() & 1) {
        s.roll = true;
        PageSetup();
      } else {
        // Page size is not known yet: Attributes feeds a sheet and then calls PageSetup.
        s.page_advance = true;
      }
    }
  } else if (s.model == 7440 && !s.spooled) {
    w.Text("OO;");
    w.Flush();
    std::int32_t line[80];
    const int n = VXSRED(s.fd, line, 80);
    s.extended = n >= 9 && line[8] == '1';
  }
  // Handle 1 is the terminal, so the plotter is switched off again to keep other output from
  // reaching it. The output routines switch it on when they need it.
  if (s.fd == 1) {
    PlotterOff();
  } else {
    w.Flush();
  }
}

void DeviceData() {
  HglState& s = St();
  if (!s.open) return;
  // The page ratios below need the real sheet, so a sheet change still waiting from the open is
  // carried out now.
  if (Large() && s.page_advance) {
    s.changed = true;
    Attributes();
  }
  const bool plain = s.model == 7470 || (s.model == 7440 && !s.extended);
  const int w15 = plain && s.data_answered ? 0 : 1;
  if (plain) s.data_answered = true;
  const int ints[24] = {0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 33, 1, w15, 1, 0, s.pens, 0, 0, 0, 0, 0, 0};
  float reals[6] = {1.424f, 1.0f, 10000.0f, 0.19125f, 0.0001307f, 0.6f};
  if (s.model > 7470) {
    const double xe = std::abs(s.p2[0] - s.p1[0]), ye = std::abs(s.p2[1] - s.p1[1]);
    // Page sides in units of the shorter one: 31440 by 22720 gives 1.384 and 1.
    reals[0] = static_cast<float>(xe / s.S);
    reals[1] = static_cast<float>(ye / s.S);
    reals[3] = static_cast<float>(s.S * (s.model == 7475 ? 0.000024875622 : 0.000025));
    reals[4] = static_cast<float>(1 / s.S);
  }
  AnswerDeviceData(ints, 24, reals, 6);
}

// Looks for device 513 in the list of requested locators and answers its place counted from 1, or
// 0 when it is missing or the plot is spooled. The point waits in digitised until Exchange fetches
// it.
void Locator() {
  HglState& s = St();
  gk::ControlPacket& c = gk::Control();
  const int n = std::clamp(c.w[2], 0, gk::kIntAreaWords);
  int at = 0;
  for (int i = 0; i < n && at == 0; ++i) {
    if (gk::Order().w[gk::kOrderWord + i] == 513) at = i + 1;
  }
  if (s.spooled) at = 0;
  if (at != 0) {
    if (!s.on) PlotterOn();
    Attributes();
    // The operator may have moved the pen, so the next point is written absolute, both before and
    // after the wait.
    s.mode = 1;
    OperatorWait();
    s.mode = 1;
    s.pending = 2;
    if (s.fd == 1) PlotterOff();
  }
  c.w[3] = at;
}

void Exchange() {
  HglState& s = St();
  if (gk::Control().w[1] != 513) return;
  gk::OrderPacket& o = gk::Order();
  o.w[gk::kOrderWord] = s.digitised[2];
  // Undoes offset and scale: x = 7000 with offset -15720 and scale 22720 gives 1.0.
  o.set_real(gk::kRealArea, static_cast<float>((s.digitised[0] - s.off[0]) / s.S));
  o.set_real(gk::kRealArea + 1, static_cast<float>((s.digitised[1] - s.off[1]) / s.S));
}

// Puts the pen away and ejects or frees the sheet. It does nothing while a hand-loaded pen is in
// the holder.
void Release() {
  HglState& s = St();
  if (!s.open || s.manual_mark) return;
  HpglWriter& w = W();
  PlotterOn();
  w.Put2('S', 'P');
  EndList();
  if (s.model < 7500) {
    PointOut(0, 0, false);
  } else if (s.model == 7550 || s.roll) {
    w.Text(s.model == 9001 ? "AH" : "PG");
  } else {
    w.Text("NR");
  }
  w.Put(';');
  PlotterOff();
  // Comes after PlotterOff has flushed the writer, so that a last line without a newline still
  // reaches a record unit.
  w.sink().Finish();
}

void DoOrder() {
  HglState& s = St();
  const OrderView o = ReadOrder();
  if (!s.open) return;
  switch (o.op) {
    case 4:
      if (o.cls == 6) {
        if (!s.on) PlotterOn();
        Attributes();
        if (Large()) {
          // Large models take the size in centimetres, at 0.000025 m to the plotter unit: 0.01
          // with scale 22720 gives 0.568. The others keep plotter units.
          s.marker = o.r(1) * s.S * 0.000025 * 100;
          if (s.marker < 0.1) s.marker = 0.3;
        } else {
          s.marker = s.S * o.r(1);
          if (s.marker < 5) s.marker = 80;
        }
      } else if (o.cls == 7) {
        s.hratio = o.r(2);
        if (Large()) s.wratio = o.r(1);
      } else {
        s.map.BoxOrder(o, s.S, s.S);
      }
      break;
    case 5: {
      if (!s.map.valid) ComputeMapping();
      const float x = static_cast<float>(s.map.X(o.r(1)) + s.off[0]);
      const float y = static_cast<float>(s.map.Y(o.r(2)) + s.off[1]);
      // Classes 4 to 7 set the baseline end and 8 to 11 the up point; otherwise the bit of value 2
      // tells a draw from a move, so class 1 moves and class 3 draws.
      const int kind = (o.cls / 4) % 4;
      if (kind == 1) {
        s.ex = x, s.ey = y;
      } else if (kind == 2) {
        s.ux = x, s.uy = y;
      } else if ((o.cls / 2) % 2 == 0) {
        s.cx = Trunc(x), s.cy = Trunc(y), s.rx = x, s.ry = y;
        // A move writes nothing yet, so several moves in a row cost only one pen-up point.
        s.pending = 2;
      } else {
        if (!s.on) PlotterOn();
        Attributes();
        if (s.ltype != 2 && s.pending != 0) PointOut(s.cx, s.cy, false);
        LineType();
        s.cx = Trunc(x), s.cy = Trunc(y), s.rx = x, s.ry = y;
        // Type 2 marks points: the pen travels up to the end point and is lowered only there.
        if (s.ltype == 2) PointOut(s.cx, s.cy, false);
        PointOut(s.cx, s.cy, true);
        s.pending = 0;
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
        s.ltype = o.high;
      } else if (o.cls == 4) {
        if (o.high < 255) {
          // The sheet is changed by the next order that runs Attributes, not here.
          s.page_advance = true;
          s.changed = true;
        }
      } else if (o.cls == 12) {
        s.charmode = o.high;
      }
      break;
    case 10:
      // A nonzero class or high part starts a picture with default pen and line type; otherwise
      // the pen is lifted and the buffer sent.
      if (o.word / 16 >= 1) {
        ComputeMapping();
        s.mode = 1;
        s.ltype = 1;
        s.pen = 1;
        s.changed = true;
      } else {
        if (!s.on) PlotterOn();
        W().Text("PU;");
        s.pen_down = 0;
        EndList();
        if (s.fd == 1) {
          PlotterOff();
        } else {
          W().Flush();
        }
      }
      break;
    case 11:
      if (o.cls == 0) {
        const int c = o.d(1);
        const bool by_hand = s.model == 7470 && !s.spooled;
        // Pens the plotter does not have become pen 1, except on an interactive 7470, where pen 5
        // is kept and the operator is asked to load it.
        s.pen = (c > s.pens || c < 0) && !by_hand ? 1 : std::max(c, 0);
        s.changed = true;
      }
      break;
    default: break;
  }
}

void Other(int f) {
  HglState& s = St();
  if (!s.open) return;
  switch (f) {
    case 6: Locator(); break;
    case 7:
      if (s.fd == 1) {
        PlotterOff();
      } else {
        W().Flush();
      }
      break;
    case 8: Exchange(); break;
    case 9:
      // Forgets where the plotter stands, so the next output begins with an absolute move.
      s.mode = 1;
      s.pending = 2;
      if (s.fd == 1) PlotterOff();
      break;
    default: break;
  }
}

void Entry(int type, int kind) {
  // Must come first: every helper reaches its state through this slot, and Open takes the type
  // from the line below.
  P().current = Slot(type);
  P().type = type;
  if (kind == gk::kCallOrder) {
    DoOrder();
  } else if (kind == gk::kCallRelease) {
    Release();
  } else if (kind == gk::kCallControl) {
    SharedControls(Open, DeviceData, St().pending_error, Other);
  }
}

}  // namespace

void ResetHpgl() { P() = Plotters{}; }

}  // namespace dv

void DRVHGL04(int kind) { dv::Entry(4, kind); }
void DRVHGL09(int kind) { dv::Entry(9, kind); }
void DRVHGL18(int kind) { dv::Entry(18, kind); }
void DRVHGL80(int kind) { dv::Entry(80, kind); }
void DRVHGL83(int kind) { dv::Entry(83, kind); }
