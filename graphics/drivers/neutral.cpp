// The neutral plot file (device type 13): everything reduced to pen-up
// moves, pen-down draws, pen selections and frames in plot units, written as
// groups of three reals in records of 200 reals, and the record writer.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "graphics/drivers/driver_util.h"
#include "graphics/drivers/drivers.h"
#include "graphics/kernel/fonts.h"
#include "runtime/system/units.h"

namespace dv {

namespace {

constexpr int kRecord = 200;
constexpr float kPage = 80.0f;

// ---- Record writer ----

struct Writer {
  // Holds exactly one output record. Groups of three do not divide 200 evenly, so group 67 puts
  // two words here and its third word in the next record.
  float rec[kRecord] = {};
  int pos = 1;  // next free word, 1-200
  int unit = 0;
  // NEUBEG decides from this whether a plot must be closed first. NEUPNT moves it to 2 when it
  // writes a group that ends the plot.
  int state = 0;  // 0 none, 1 plot open, 2 plot ended
  float group[kRecord] = {};
  // NEUREC sets this at the first failed write, and later records are then dropped without another
  // message. NEUBEG clears it when it starts on a unit.
  bool failed = false;  // a record write failed (reported once)
};

Writer& Wr() {
  static Writer w;
  return w;
}

}  // namespace

void ResetNeutralWriter() { Wr() = Writer{}; }

}  // namespace dv

using namespace dv;

void NEUREC() {
  Writer& w = Wr();
  std::byte bytes[kRecord * 4];
  std::memcpy(bytes, w.rec, sizeof bytes);
  // After a failure the write is skipped and counted as good, which keeps ReportWriteFailure from
  // running once per record.
  const int ios = w.failed ? rt::kIoOk : rt::WriteRecord(w.unit, std::span<const std::byte>(bytes, sizeof bytes));
  if (ios != rt::kIoOk) {
    w.failed = true;
    ReportWriteFailure("the neutral plot file", w.unit, ios);
  }
}

// Appends the first N words of the group buffer. The record goes out as soon as word 200 is
// filled, so pos is back at 1 and within 1-200 whenever this returns.
void NEUAPP(int n) {
  Writer& w = Wr();
  for (int i = 0; i < n && i < kRecord; ++i) {
    w.rec[w.pos - 1] = w.group[i];
    if (++w.pos > kRecord) {
      NEUREC();
      w.pos = 1;
    }
  }
}

// Fills the record with zeros until NEUAPP writes it out. When pos is already 1 nothing is
// pending, and no blank record is added.
void NEUPAD() {
  Writer& w = Wr();
  while (w.pos != 1) {
    w.group[0] = 0;
    NEUAPP(1);
  }
}

// Writes two end-mark records, each counting -1 to -200 in blocks of ten. The file is then stepped
// back over the second one, so a following plot on the unit overwrites it and one mark stays
// between plots.
void NEUEND() {
  Writer& w = Wr();
  w.pos = 1;
  for (int r = 0; r < 2; ++r) {
    for (int k = 0; k < kRecord; k += 10) {
      for (int i = 0; i < 10; ++i) w.group[i] = -static_cast<float>(k + i + 1);
      NEUAPP(10);
    }
  }
  if (!w.failed) rt::BackspaceUnit(w.unit);
}

// Writes one group. A code of 32 or more also ends the plot: the record is padded with zeros and
// the end marks follow, so the next plot starts on a record boundary.
void NEUPNT(float x, float y, int code) {
  Writer& w = Wr();
  w.group[0] = x;
  w.group[1] = y;
  w.group[2] = static_cast<float>(code);
  NEUAPP(3);
  if (code >= 32) {
    w.state = 2;
    NEUPAD();
    NEUEND();
  }
}

void NEUPEN(int pen) { NEUPNT(static_cast<float>(pen), 0, 12); }

void NEUFRM() { NEUPNT(0, 0, 16); }

// Starts a plot on unit |N|. If the writer's position does not fit its state, the numbers are
// printed and the writer starts afresh without closing anything.
void NEUBEG(float p, int n) {
  Writer& w = Wr();
  char line[96];
  if ((w.state == 1 && (w.pos < 1 || w.pos > kRecord)) || (w.state == 2 && w.pos != 1)) {
    std::snprintf(line, sizeof line, " OPEN STATUS PLOTS: INDX,IUT,IEND%10d%10d%10d", w.pos, w.unit, w.state);
    rt::UnitLine(rt::kStdOutUnit, line);
  } else if (w.state == 1 || w.state == 2) {
    // The unit is already in use by the writer, so the plot goes on there without another begin
    // group.
    if (std::abs(n) == w.unit) return;
    if (w.state == 1) {
      std::snprintf(line, sizeof line, " **IRREGULAR OPEN CALL ENCOUNTERED TO PLOT FILE:%5d", n);
      rt::UnitLine(rt::kStdOutUnit, line);
      // The unit changes while a plot is open. The end group must be written before w.unit is
      // replaced below, or it would go to the new file.
      NEUPNT(0, 0, 999);
    }
  }
  w.pos = 1;
  w.state = 1;
  w.unit = std::abs(n);
  w.failed = false;
  NEUPNT(p, static_cast<float>(n), 6);
}

namespace dv {

namespace {

// ---- Driver ----

struct Dash {
  float length;
  int pen;
  int next;
};
// Length, pen code (2 draws, 3 moves) and relative step to the next element. Types 3, 4 and 5
// start at elements 1, 3 and 5 counted from 1. Type 5 runs through 5, 6, 7 and 8, where the step
// of -3 leads back to 5; its zero length element 7 makes a dot.
constexpr Dash kDashes[8] = {{0.02f, 2, 1}, {0.25f, 3, -1}, {0.25f, 2, 1}, {0.25f, 3, -1},
                             {0.25f, 2, 1}, {0.125f, 3, 1}, {0.0f, 2, 1},  {0.125f, 3, -3}};

// Kept apart from NeutralState because DRVNEUT may reset that one alone; line type, character set
// and current point then survive. ResetNeutral clears both.
struct Persistent {
  int ltype = 0;
  int charset = 2;
  int dash_element = 0;
  float dash_left = 0;
  int dash_type = -1;
  float xc = 0, yc = 0;
  float ex = 0, ey = 0, ux = 0, uy = 0;  // text end and up points
};

struct NeutralState {
  Mapping map;
  float half = 0.1f;
  float wratio = 0.7f, hratio = 0.5f;
  int pen = -1;
  // The move to the current point is still owed. It is written just before the next draw, so a run
  // of moves leaves a single group.
  bool pen_up = false;
  bool frame = false;
  bool pen_change = true;
  bool open = false;
  int pending_error = 0;
};

Persistent& Keep() {
  static Persistent p;
  return p;
}

NeutralState& St() {
  static NeutralState s;
  return s;
}

void ComputeMapping() { St().map.Compute(kPage, kPage); }

// Point output: -999 a frame, 999 the end of the plot, else a checked point.
void Out(float x, float y, int code) {
  if (code == -999) {
    NEUFRM();
    return;
  }
  if (code == 999) {
    NEUPNT(0, 0, 999);
    return;
  }
  // Y is held to 0-80 and X to at least 0. The right-hand limit depends on the viewport and is
  // applied by LinePoint.
  NEUPNT(std::max(x, 0.0f), std::clamp(y, 0.0f, kPage), code);
}

// Writes a frame or pen change that was put off until something is drawn. Repeated frame requests
// thus give one group, and the frame goes first so that the pen selection belongs to the new
// frame.
void FlushPending() {
  NeutralState& s = St();
  if (s.frame) Out(0, 0, -999);
  if (s.pen_change) NEUPEN(s.pen);
  s.frame = false;
  s.pen_change = false;
}

// Splits a line into dash elements and carries the unused rest into the next line, so the pattern
// runs on round corners. With type 4, a line of 0.6 draws to 0.25, moves to 0.5, draws to 0.6 and
// leaves 0.15 of the dash.
void DashedDraw(float xp, float yp) {
  Persistent& k = Keep();
  const int t = k.ltype;
  float dx = xp - k.xc, dy = yp - k.yc;
  float d = std::sqrt(dx * dx + dy * dy);
  // A line without length has no direction to divide by.
  if (d == 0) return;
  dx /= d;
  dy /= d;
  if (k.dash_type != t) {
    k.dash_type = t;
    k.dash_element = 2 * t - 5;
    k.dash_left = kDashes[k.dash_element - 1].length;
  }
  float x = k.xc, y = k.yc;
  while (k.dash_left <= d) {
    x += k.dash_left * dx;
    y += k.dash_left * dy;
    Out(x, y, kDashes[k.dash_element - 1].pen);
    d -= k.dash_left;
    k.dash_element += kDashes[k.dash_element - 1].next;
    k.dash_left = kDashes[k.dash_element - 1].length;
  }
  Out(xp, yp, kDashes[k.dash_element - 1].pen);
  k.dash_left -= d;
  St().pen_up = false;
  k.xc = xp;
  k.yc = yp;
}

void LinePoint(float xp, float yp, bool down) {
  NeutralState& s = St();
  Persistent& k = Keep();
  FlushPending();
  // The X limit of line points: the viewport's right edge, at least 2 W.
  xp = std::min(xp, std::max(kPage * (s.map.vp[0] + 2 * s.map.vp[1]), 2 * kPage));
  if (!down) {
    s.pen_up = true;
    // Forgetting the dash type makes DashedDraw restart its pattern after a move.
    k.dash_type = -1;
    k.xc = xp;
    k.yc = yp;
    return;
  }
  // Line type 2 puts a dot at the point: a move and a draw to the same place, with no line from
  // the previous point.
  if (k.ltype == 2) {
    Out(xp, yp, 3);
    Out(xp, yp, 2);
    s.pen_up = false;
    k.xc = xp;
    k.yc = yp;
    return;
  }
  if (s.pen_up) Out(k.xc, k.yc, 3);
  if (k.ltype >= 3 && k.ltype <= 5) {
    DashedDraw(xp, yp);
    return;
  }
  Out(xp, yp, 2);
  s.pen_up = false;
  k.xc = xp;
  k.yc = yp;
}

// Draws the stroke glyph of CODE with its origin at (X0, Y0).
void Glyph(int code, float x0, float y0, float gx, float gy, float slant, float cs, float sn) {
  bool pending = true;  // the start of a stroke is still to be written
  float sx = x0, sy = y0;
  gk::WalkGlyph(code, Keep().charset, [&](int ix, int iy, bool down) {
    const float px = static_cast<float>(ix) * gx + static_cast<float>(iy) * gy * slant;
    const float py = static_cast<float>(iy) * gy;
    const float ox = x0 + px * cs - py * sn, oy = y0 + px * sn + py * cs;
    if (!down) {
      sx = ox;
      sy = oy;
      pending = true;
      return;
    }
    if (pending) Out(sx, sy, 3);
    Out(ox, oy, 2);
    pending = false;
  });
}

// Draws the text along the line from the current point to the text end, one equal cell per
// character. An empty text, a very short baseline or an up vector parallel to it draws nothing,
// but the current point still goes to the text end. The end and up points must have come in by
// earlier orders.
void Text(const std::string& text) {
  NeutralState& s = St();
  Persistent& k = Keep();
  const float bx = k.ex - k.xc, by = k.ey - k.yc;
  const float ux = k.ux - k.xc, uy = k.uy - k.yc;
  const float L = std::sqrt(bx * bx + by * by);
  const float cr = bx * uy - by * ux;
  const int n = static_cast<int>(text.size());
  if (n > 0 && L >= 0.01f && std::fabs(cr) >= 0.0001f) {
    FlushPending();
    // The up vector is split into a height across the baseline and a slant along it. Baseline (2,
    // 0) with up (1, 1) gives height 1 and slant 1, so the glyph top shifts right by 1.
    const float cs = bx / L, sn = by / L, height = cr / L, slant = (ux * bx + uy * by) / cr;
    const float cell = L / static_cast<float>(n);
    const float gx = cell * s.wratio / 4, gy = height * s.hratio / 6;
    for (int i = 0; i < n; ++i) {
      const float x0 = k.xc + bx * static_cast<float>(i) / static_cast<float>(n);
      const float y0 = k.yc + by * static_cast<float>(i) / static_cast<float>(n);
      Glyph(static_cast<unsigned char>(text[static_cast<size_t>(i)]) % 128, x0, y0, gx, gy, slant, cs, sn);
    }
  }
  k.xc = k.ex;
  k.yc = k.ey;
  s.pen_up = true;
}

// Grid position 2 falls on the current point and 0 and 4 on the edges, half a marker size away.
// The pen ends elsewhere, so pen_up makes the next line move back first.
void Marker(int t) {
  NeutralState& s = St();
  Persistent& k = Keep();
  FlushPending();
  const float h = s.half;
  MarkerStrokes(t, [&](int gx, int gy, bool down) {
    Out(k.xc - h + static_cast<float>(gx) * h / 2, k.yc - h + static_cast<float>(gy) * h / 2, down ? 2 : 3);
  });
  s.pen_up = true;
}

void DoOrder() {
  NeutralState& s = St();
  Persistent& k = Keep();
  const OrderView o = ReadOrder();
  // Orders are ignored until Open has succeeded.
  if (!s.open) return;
  const int op = o.op;
  if (op < 4 || op > 8) {
    const int param = o.word / 16;
    if (op == 10 && param != 0) {
      if (!s.map.valid) ComputeMapping();
      k.ltype = 1;
      if (s.pen != 1) {
        s.pen = 1;
        s.pen_change = true;
      }
    } else if (op == 11 && o.cls == 0) {
      // Pens outside 0-7 become pen 1. Choosing the pen already set does not raise a new change.
      const int pen = o.d(1) > 7 || o.d(1) < 0 ? 1 : o.d(1);
      if (pen != s.pen) s.pen_change = true;
      s.pen = pen;
    }
    return;
  }
  switch (op) {
    case 4:
      if (o.cls == 6) {
        // A size ratio of 0.01 gives a half size of 0.4 on the page of 80. Zero or negative sizes
        // fall back to 0.1.
        s.half = kPage * o.r(1) * 0.5f;
        if (s.half <= 0.00001f) s.half = 0.1f;
      } else if (o.cls == 7) {
        s.wratio = o.r(1);
        s.hratio = o.r(2);
      } else {
        s.map.BoxOrder(o, kPage, kPage);
      }
      break;
    case 5: {
      if (o.cls >= 12) break;
      if (!s.map.valid) ComputeMapping();
      const float x = static_cast<float>(s.map.X(o.r(1))), y = static_cast<float>(s.map.Y(o.r(2)));
      if (o.cls <= 3) {
        // Class bit 2 separates draws (2, 3) from moves (0, 1). Classes 4-7 and 8-11 just store
        // the text end and up points for a later text order.
        LinePoint(x, y, (o.cls & 2) != 0);
      } else if (o.cls <= 7) {
        k.ex = x;
        k.ey = y;
      } else {
        k.ux = x;
        k.uy = y;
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
        k.ltype = o.high;
      } else if (o.cls == 4) {
        if (o.high != 255) s.frame = true;
      } else if (o.cls == 12) {
        k.charset = o.high;
      }
      break;
    default: break;
  }
}

void Open() {
  NeutralState& s = St();
  gk::ControlPacket& c = gk::Control();
  int unit = OutputHandle(128);
  if (unit == 1) unit = 13;
  c.w[4] = c.w[5] = 0;
  c.w[6] = 1;
  Keep().charset = c.w[3] % 256;
  // The unit must be open already. If not, the refusal is kept in pending_error for SharedControls
  // and open stays false, which makes DoOrder skip the orders.
  if (!RecordUnitOpen(unit, true)) {
    s.pending_error = kStatusRefused;
    s.open = false;
    ReportRefusedOutput("DRVNEUT", "no unformatted plot file is open on unit", unit);
    return;
  }
  s.open = true;
  NEUBEG(0, unit);
}

void DeviceData() {
  int ints[24] = {};
  ints[12] = 33;
  ints[13] = 1;
  ints[15] = 1;
  ints[17] = 7;
  const float reals[6] = {45.0f, 1.0f, 10000.0f, kPage / 100, 6.25e-5f, 1.0f};
  AnswerDeviceData(ints, 24, reals, 6);
}

}  // namespace

// Drops all state in memory without writing an end group for a plot in progress.
void ResetNeutral() {
  St() = NeutralState{};
  Keep() = Persistent{};
  ResetNeutralWriter();
}

}  // namespace dv

using namespace dv;

// Sends the call to orders, release or control. Release writes the end group if a plot is open; a
// call of another kind resets the driver state but leaves Persistent and the record writer alone.
void DRVNEUT(int kind) {
  NeutralState& s = St();
  if (kind == gk::kCallOrder) {
    DoOrder();
  } else if (kind == gk::kCallRelease) {
    if (s.open) Out(0, 0, 999);
    s.open = false;
  } else if (kind == gk::kCallControl) {
    SharedControls(Open, DeviceData, s.pending_error, nullptr);
  } else {
    s = NeutralState{};
  }
}
