/*
 * Drives a set of device windows on the screen from the kernel's order and control packets.
 * DRVWSCR sends order calls to OrderCall, which handles window selection, clearing and picture
 * limits itself and leaves the rest to SharedOrder, and control calls to ControlCall. Both work on
 * one static Screen, holding the shared DriverState and a table of windows. Control function 0 has
 * to come first, since it sets up the device data and creates window 1. Window sizes are read
 * late: a flag marks them outdated, and the next user of the size reads it again.
 */
#include "graphics/drivers/screen/screen.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "graphics/drivers/screen/raster_driver.h"
#include "graphics/drivers/screen/winscr.h"
#include "graphics/kernel/driver_protocol.h"
#include "windowing/window.h"

namespace scr {
namespace {

using gk::Control;
using gk::ControlPacket;
using gk::Order;
using gk::OrderPacket;

struct TableEntry {
  int kind = 0;    // 0 free, 1 top-level, 3 child of an outside window
  int parent = 0;  // minus the outside window's handle
  int width = 0, height = 0;
  // The shorter side in pixels, which is the length of one window unit.
  float unit = 0;
  int background = 0;
  // Also tells Clear which windows have nothing to erase.
  int stale = 0;    // cleared since drawn in; the size is read again
  int resized = 0;  // the size is read again
};

struct Screen {
  DriverState d;
  // Indexed directly by device window number, so entry 0 is never used for a window.
  std::array<TableEntry, kMaxDeviceWindows + 1> table{};
  int current = 1;
  // The window whose geometry is in d; -1 differs from every window number and forces a load.
  int loaded = -1;
  // Input: the list follows the current window.
  int sample_mode = 0;
  WinScrInput result;
  int event_window = 0;
  float end_x = 0, end_y = 0;
};

Screen& S() {
  static Screen s;
  return s;
}

const Surface kSurface = {WinScrPolyline, WinScrPolygon, WinScrCellRow, WinScrSetColours, WinScrText};

// A client area of 800 by 600 gives a unit of 600, so x then runs to 1.33 and y to 1. The stale
// flag is left for LoadGeometry to clear.
void ReadSize(int w) {
  TableEntry& t = S().table[w];
  WinScrClientSize(1, w, 1, t.width, t.height);
  t.unit = static_cast<float>(std::min(t.width, t.height));
  t.resized = 0;
}

bool SizeOutdated(const TableEntry& t) { return t.stale || t.resized; }

// Brings d and the drawing target in line with the current window. A changed window or outdated
// size needs the full load, while a new viewport alone needs only the transformation.
void LoadGeometry() {
  Screen& s = S();
  DriverState& d = s.d;
  TableEntry& t = s.table[s.current];
  if (s.current != s.loaded || SizeOutdated(t)) {
    if (SizeOutdated(t)) ReadSize(s.current);
    d.unit = t.unit;
    // Pixels to metres: a unit of 800 with hres 1600 and hsize 400 mm gives 0.2.
    d.unit_size = d.hres > 0 ? d.unit * d.hsize / d.hres / 1000 : 0;
    Transform(d);
    WinScrSelectWindow(s.current);
    s.loaded = s.current;
    // From here on the window counts as drawn in, so the next Clear will erase it.
    t.stale = 0;
  } else if (!d.valid) {
    Transform(d);
  }
}

// Creates device window P of kind K from the device options.
void CreateWindow(int p, int k, int parent_handle) {
  Screen& s = S();
  int iopt[13] = {};
  int lens[2] = {};
  char texts[80];
  gk::VXDOPT(iopt, 13, nullptr, 0, lens, texts, 40, 2);
  int pw = 0, ph = 0;
  // The options are placed relative to the screen for a top-level window and to the parent's
  // client area for a child.
  if (k == 1) {
    pw = s.d.hres;
    ph = s.d.vres;
  } else {
    WinScrClientSize(3, parent_handle, 0, pw, ph);
  }
  const int m = std::min(pw, ph);
  int left = iopt[2], right = iopt[3], bottom = iopt[4], top = iopt[5];
  // The edges are percentages of the shorter side in this case, otherwise pixels: 50 with a side
  // of 800 becomes 400.
  if (iopt[6] % 10 == 0) {
    left = left * m / 100;
    right = right * m / 100;
    bottom = bottom * m / 100;
    top = top * m / 100;
  }
  // An empty or inverted rectangle selects the default position, which is wider and lower for a
  // top-level window.
  if (top <= bottom || right <= left) {
    if (k == 1) {
      left = 40 * m / 100, right = 120 * m / 100, bottom = 0, top = 60 * m / 100;
    } else {
      left = 20 * m / 100, right = 80 * m / 100, bottom = 25 * m / 100, top = 75 * m / 100;
    }
  }
  WinScrCreation r;
  r.hidden = iopt[0];
  r.background = iopt[1] > s.d.max_colour ? 0 : iopt[1];
  r.left = left;
  // The options count upwards from the bottom edge, the window position downwards from the top: a
  // top of 600 on a height of 1000 becomes 400.
  r.top = ph - top;
  r.width = right - left;
  r.height = top - bottom;
  r.store = iopt[7] % 10;
  r.border = iopt[10];
  std::string title(texts, static_cast<size_t>(std::clamp(lens[0], 0, 40)));
  if (title.empty()) {
    title = "VRAX-F 00";
    // The window number fills the two digits at the end, so window 7 gets 07.
    title[7] = static_cast<char>('0' + p / 10);
    title[8] = static_cast<char>('0' + p % 10);
  }
  WinScrCreateWindow(p, k, parent_handle, r, title.c_str());
  s.current = p;
  TableEntry& t = s.table[p];
  t = TableEntry{};
  t.kind = k;
  t.parent = k == 3 ? -parent_handle : 0;
  t.background = r.background;
  // A new window starts as cleared, so its first picture loads the geometry.
  t.stale = 1;
  ReadSize(p);
}

void Open() {
  Screen& s = S();
  DriverState& d = s.d;
  ControlPacket& c = Control();
  c.w[4] = 4;
  c.w[5] = 417;
  c.w[6] = 35;
  const int charset = c.w[3] % 256;
  int iopt[16] = {};
  int lens[1] = {};
  char texts[1];
  gk::VXDOPT(iopt, 16, nullptr, 0, lens, texts, 1, 0);
  WinScrSetParent(iopt[13], iopt[14]);
  int status = 0, hres = 0, vres = 0, hsize = 0, colours = 0;
  WinScrOpen(c.w[16], c.w[15], status, hres, vres, hsize, colours);
  // Drops all state of an earlier opening, so the device values have to be stored after this line
  // and before CreateWindow, which reads the resolution and the highest colour.
  d = DriverState{};
  d.hres = hres - 1;
  d.vres = vres - 1;
  d.hsize = hsize;
  SetColourRange(d, colours);
  d.charset = charset;
  s.table = {};
  s.loaded = -1;
  s.sample_mode = 0;
  s.result = {};
  s.event_window = 0;
  s.end_x = s.end_y = 0;
  CreateWindow(1, iopt[15] != 0 ? 3 : 1, iopt[13]);
  s.current = 1;
  WinScrDefaultFont();
  SetDefaultColours(d, kSurface, 19);
}

// The geometry is loaded first because the extents are given in window units: 800 by 600 pixels
// reports 1.33 by 1. A unit of 0 reports extents of 0.
void Description() {
  Screen& s = S();
  DriverState& d = s.d;
  const bool two = d.max_colour <= 1;
  // clang-format off
  const int words[27] = {0, 1, 10, 0, 1, 0, 12, 4, 1, 1, 0, 1, 33, 16, 1, 2, two ? 1 : 0, d.max_colour,
                         two ? 0 : 2, 2, 0, 0, 1, 4095, 0, kMaxDeviceWindows, 235};
  // clang-format on
  LoadGeometry();
  const TableEntry& t = s.table[s.current];
  const float e = d.unit;
  const float reals[6] = {
      e > 0 ? t.width / e : 0, e > 0 ? t.height / e : 0, 10000.0f, d.unit_size, 1 / (e + 0.1f), 0.1f};
  Describe(words, reals);
}

// Below 255 this erases every window drawn in since its last clear, not just the current one. From
// 255 on it releases the windows' stores and the font instead.
void Clear(int p) {
  Screen& s = S();
  if (p < 255) {
    for (int w = 1; w <= kMaxDeviceWindows; ++w) {
      TableEntry& t = s.table[w];
      if (t.kind == 0 || t.stale) continue;
      WinScrClear(w);
      t.stale = 1;
    }
    return;
  }
  for (int w = 1; w <= kMaxDeviceWindows; ++w)
    if (s.table[w].kind == 1 || s.table[w].kind == 3) WinScrReleaseStore(w);
  WinScrDeleteFont();
}

// A number below 1 ends the picture and pushes out the buffered lines. A start resets only line
// type, width and colour; font, character set and alignment carry over.
void Picture(int q) {
  Screen& s = S();
  DriverState& d = s.d;
  d.picture = q;
  if (q < 1) {
    FlushLine(d, kSurface);
    return;
  }
  LoadGeometry();
  d.line_type = 1;
  d.line_width = 0;
  d.colour = 1;
}

void OrderCall() {
  Screen& s = S();
  DriverState& d = s.d;
  const gk::OrderPacket& o = Order();
  const int w = o.w[gk::kOrderWord];
  const int op = w % 16;
  bool mark = false;
  if (op == 2) {
    if ((w % 256) / 16 != 3) return;
    const int p = w / 256;
    // Errors are not raised here but kept until control function 3 asks for them: 1051 for a
    // number beyond the table, 1001 for a window that does not exist.
    if (p > kMaxDeviceWindows) {
      d.pending_error = 1051;
    } else if (p < 1 || s.table[p].kind == 0 || !DeviceWindowHandle(p)) {
      d.pending_error = 1001;
    } else {
      // Only the number changes; LoadGeometry later sees that it differs from loaded and switches
      // the drawing target.
      s.current = p;
    }
    return;
  }
  // SharedOrder would refuse this class, so it is taken out before.
  if (op == 8 && (w % 256) / 16 == 4) {
    Clear(w / 256);
    return;
  }
  if (op == 10) {
    Picture(w / 16);
    return;
  }
  // A window resized since drawn in (a picture replayed from the store
  // sends no picture begin) gets its new size first.
  if (SizeOutdated(s.table[s.current])) LoadGeometry();
  SharedOrder(d, kSurface, o, mark);
}

// Window units of a pixel position (platform y) of device window W.
void WindowUnits(int w, int px, int py, float& x, float& y) {
  const TableEntry& t = S().table[w];
  // A window without a size gets a unit of 1 to avoid dividing by zero.
  const float u = t.unit > 0 ? t.unit : 1;
  x = static_cast<float>(px) / u;
  // Platform y grows downwards: pixel 150 in a window 600 high with unit 600 is 0.75.
  y = static_cast<float>(t.height - py) / u;
}

// Reads the two bytes as decimal pairs: 513 is 2 * 256 + 1 and becomes 201.
int Code(int x) { return 100 * (x / 256) + x % 256; }

// Waits for input in the current window and keeps the answer in Screen, where Sample fetches it
// with code 201. Control word 3 returns 1 if the request was carried out and 0 if it was refused.
void Request() {
  Screen& s = S();
  DriverState& d = s.d;
  OrderPacket& o = Order();
  ControlPacket& c = Control();
  // Lines still in the buffer would otherwise be missing from the picture while the user is asked
  // for input.
  if (d.picture > 0) FlushLine(d, kSurface);
  const int w = s.current;
  if (SizeOutdated(s.table[w])) ReadSize(w);
  const int code = Code(o.w[gk::kIntArea]);
  if (code != 201 || !DeviceWindowHandle(w)) {
    c.w[3] = 0;
    return;
  }
  c.w[3] = 1;
  WinScrRequestInput(&w, 1, s.result);
  s.event_window = s.result.position ? w : 0;
  WindowUnits(w, s.result.x, s.result.y, s.end_x, s.end_y);
  d.pen_state = 2;
}

// Code 3 reads the pointer at once and needs a Setup before each call, because sample_mode is
// cleared at the end. Code 201 returns what the last Request stored. Other combinations leave
// error 411 pending.
void Sample() {
  Screen& s = S();
  DriverState& d = s.d;
  OrderPacket& o = Order();
  const ControlPacket& c = Control();
  d.pending_error = 0;
  const int code = Code(c.w[1]);
  // One word stays free, since the window number is written behind the n answers.
  const int n = std::clamp(c.w[2], 0, gk::kIntAreaWords - 1);
  const int m = std::clamp(c.w[4], 0, 4);
  float r[4] = {};
  if (code == 3 && s.sample_mode) {
    int x = 0, y = 0, window = 0;
    WinScrSampleInput(x, y, window);
    // A pointer over another device window counts as outside.
    if (window != s.current) window = 0;
    if (window && s.table[window].resized) LoadGeometry();
    if (window) WindowUnits(window, x, y, r[0], r[1]);
    for (int i = 0; i < n; ++i) o.w[gk::kIntArea + i] = window ? -1 : 0;
    o.w[gk::kIntArea + n] = window;
    if (window) {
      const float u = s.table[window].unit;
      const float mm = d.hres > 0 ? u * d.hsize / d.hres : 0;
      // Three millimetres in window units: with 200 mm to the unit this is 0.015.
      r[2] = r[3] = mm > 0 ? 3 / mm : 0;
    }
  } else if (code == 201 && !s.sample_mode) {
    r[0] = r[2] = s.end_x;
    r[1] = r[3] = s.end_y;
    if (n > 0) {
      const int answers[4] = {s.result.value + 538976256, s.result.status, s.result.modifiers, s.result.code};
      for (int i = 0; i < std::min(n, 4); ++i) o.w[gk::kIntArea + i] = answers[i];
    }
    o.w[gk::kIntArea + n] = s.event_window;
  } else {
    d.pending_error = 411;
  }
  for (int i = 0; i < m; ++i) o.set_real(gk::kRealArea + i, r[i]);
  s.sample_mode = 0;
}

void Setup() {
  Screen& s = S();
  DriverState& d = s.d;
  const OrderPacket& o = Order();
  const ControlPacket& c = Control();
  d.pending_error = 0;
  if (Code(c.w[1]) == 3 && c.w[2] == 1 && o.w[gk::kIntArea] == -2) {
    s.sample_mode = 1;
  } else {
    d.pending_error = 411;
  }
  if (d.picture > 0 && d.count >= 2) FlushLine(d, kSurface);
}

// Takes the unit from the table because d may still hold the geometry of another window.
void TextExtentControl() {
  Screen& s = S();
  if (SizeOutdated(s.table[s.current])) ReadSize(s.current);
  TextExtent(s.d, kSurface, s.table[s.current].unit);
}

void ControlCall() {
  DriverState& d = S().d;
  ControlPacket& c = Control();
  switch (c.w[0] % 64) {
    case 0: Open(); break;
    case 1: Description(); break;
    case 3:
      // Reading the error also clears it, so it is reported once.
      c.w[1] = d.pending_error;
      d.pending_error = 0;
      break;
    case 6: Request(); break;
    case 7:
      // An open polygon is closed and drawn here, because FlushLine would keep its points
      // buffered.
      if (d.polygon_mode != 0) {
        if (d.count > 0) WinScrPolygon(d.px.data(), d.py.data(), d.count, d.colour, d.polygon_mode == 1 ? 1 : 0);
        d.count = 0;
        d.polygon_mode = 0;
        d.pen_state = 2;
      } else {
        FlushLine(d, kSurface);
      }
      break;
    case 8: Sample(); break;
    case 9: Setup(); break;
    case 10: TextExtentControl(); break;
    default: break;
  }
}

}  // namespace

// Only sets a flag, so that the size is read when next needed; numbers outside the table are
// ignored.
void MarkResized(int w) {
  if (w >= 1 && w <= kMaxDeviceWindows) S().table[w].resized = 1;
}

void BindScreenDrivers() {
  gk::BindDriver(gk::TablePosition(72), DRVWSCR);
  gk::BindDriver(gk::TablePosition(6), DRVWPRN);
}

void ResetForTests() {
  S() = Screen{};
  ResetLayerForTests();
  ResetPrinterForTests();
}

}  // namespace scr

// The data travel in the shared packets, not in arguments; other kinds of call do nothing.
void DRVWSCR(int kind) {
  if (kind == gk::kCallOrder) scr::OrderCall();
  if (kind == gk::kCallControl) scr::ControlCall();
}
