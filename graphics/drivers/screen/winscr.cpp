#include "graphics/drivers/screen/winscr.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "windowing/font.h"
#include "windowing/window.h"

namespace {

using win::Pixel;

// Event codes of the event record.
constexpr int kEvButtonDown = 3;
constexpr int kEvButtonUp = 4;
constexpr int kEvMove = 5;
constexpr int kEvChar = 7;
constexpr int kEvFunctionKey = 9;
constexpr int kEvSpecialKey = 10;

struct DeviceWindow {
  int handle = 0;
  bool has_store = false;
  win::Raster store;
  int background = 0;
  int width = 0, height = 0;  // client size - 1 as last recorded
  int cursor = -1;
};

struct Layer {
  int main_window = 0;
  int current = 0;  // device window drawn into
  int colour_count = 2;
  int background_mode = 1;
  bool palette = false;
  std::array<Pixel, 256> table{};
  int pen_width_factor = 1;
  // Event record.
  int event = 0, value = 0, mods = 0;
  int pointer_x = 0, pointer_y = 0, pointer_window = 0;
  int left = 0, right = 0;
  int abort_request = 0;
  std::array<DeviceWindow, kMaxDeviceWindows + 1> windows{};
};

Layer& S() {
  static Layer s;
  return s;
}

Pixel Fixed(int i) {
  switch (i) {
    case -1: return win::kBlack;
    case -2: return win::kWhite;
    case -3: return win::kLightGrey;
  }
  return S().table[1];
}

// Colours of lines and texts; fills and backgrounds use the same mapping.
Pixel Colour(int i) { return i >= 0 && i < 256 ? S().table[i] : Fixed(i); }

// The display's nearest colour on displays with few colours and no palette.
Pixel Nearest(int r, int g, int b) {
  if (S().colour_count > 2) return win::Rgb(r, g, b);
  return 299 * r + 587 * g + 114 * b >= 127500 ? win::kWhite : win::kBlack;
}

win::Window* Current() {
  const Layer& s = S();
  return s.current > 0 ? win::Get(s.windows[s.current].handle) : nullptr;
}

// Runs DRAW on the current window's raster and on its store.
template <typename F>
void OnCurrent(F draw) {
  win::Window* w = Current();
  if (!w) return;
  draw(w->client);
  DeviceWindow& d = S().windows[S().current];
  if (d.has_store) draw(d.store);
  win::Present(w->handle);
}

int Height() {
  const win::Window* w = Current();
  return w ? w->client.height() - 1 : 0;
}

std::vector<win::Point> Flipped(const int* x, const int* y, int n) {
  const int h = Height();
  std::vector<win::Point> pts(static_cast<size_t>(std::max(n, 0)));
  for (int i = 0; i < n; ++i) pts[i] = {x[i], h - y[i]};
  return pts;
}

void Repaint(int w) {
  DeviceWindow& d = S().windows[w];
  win::Window* win = win::Get(d.handle);
  if (!win) return;
  win->client.Fill(Colour(d.background));
  if (d.has_store) win->client.Blit(d.store, 0, 0);
  win::Present(d.handle);
}

void Resized(int w, int width, int height) {
  DeviceWindow& d = S().windows[w];
  if (d.has_store && (width > d.store.width() || height > d.store.height())) {
    win::Raster grown(width, height, Colour(d.background));
    grown.Blit(d.store, 0, 0);
    d.store = std::move(grown);
  }
  Repaint(w);
}

bool Procedure(int w, const win::Event& e) {
  Layer& s = S();
  const auto pointer = [&](int event, int value) {
    s.pointer_x = e.x;
    s.pointer_y = e.y;
    s.pointer_window = w;
    s.event = event;
    s.value = value;
    s.mods = e.mods;
  };
  switch (e.type) {
    case win::EventType::kSize: Resized(w, e.x, e.y); return true;
    case win::EventType::kPaint: Repaint(w); return true;
    case win::EventType::kClose: return true;  // a device window is never closed by the user
    case win::EventType::kKeyDown:
      if (e.key >= win::kKeyF1 && e.key < win::kKeyF1 + 16) {
        s.event = kEvFunctionKey;
        s.value = e.key - win::kKeyF1 + 1;
      } else if (e.key >= win::kKeyPageUp && e.key <= win::kKeyHelp) {
        s.event = kEvSpecialKey;
        s.value = e.key;
      }
      s.mods = e.mods;
      return true;
    case win::EventType::kChar:
      if (e.key == 22) {  // Ctrl+V: the clipboard's characters, one event each
        for (unsigned char c : win::Clipboard())
          win::Post({.type = win::EventType::kChar, .window = e.window, .key = c});
        return true;
      }
      s.event = kEvChar;
      s.value = e.key;
      s.mods = e.mods;
      return true;
    case win::EventType::kPointerMove:
      pointer(kEvMove, 0);
      s.left = win::Pointer().left;
      s.right = win::Pointer().right;
      return true;
    case win::EventType::kButtonDown:
    case win::EventType::kButtonUp: {
      const bool down = e.type == win::EventType::kButtonDown;
      pointer(down ? kEvButtonDown : kEvButtonUp, e.button == 2 ? 2 : 1);
      (e.button == 2 ? s.right : s.left) = down;
      return true;
    }
    case win::EventType::kHotKey: s.abort_request = e.key; return true;
    default: return false;
  }
}

}  // namespace

void WinScrSetParent(int main_window, int /*instance*/) {
  S().main_window = main_window;
  S().current = 0;
}

void WinScrOpen(int palette, int selector, int& status, int& hres, int& vres, int& hsize, int& colours) {
  Layer& s = S();
  const win::Desktop d = win::GetDesktop();
  s.colour_count = std::min(d.colours, 256);
  if (s.colour_count < 2) s.colour_count = 2;
  s.background_mode = 1;
  if ((s.colour_count < 3 && (selector == 0 || selector == 3)) ||
      (s.colour_count >= 3 && (selector == 1 || selector == 2)))
    s.background_mode = 0;
  s.palette = palette >= 0 && s.colour_count >= 3;
  s.table.fill(win::kBlack);
  s.table[0] = s.background_mode == 1 ? win::kBlack : win::kWhite;
  s.table[1] = s.background_mode == 1 ? win::kWhite : win::kBlack;
  for (DeviceWindow& w : s.windows) w = DeviceWindow{};
  s.current = 0;
  status = 0;
  hres = d.width;
  vres = d.height;
  hsize = d.mm;
  colours = s.colour_count - 1;
  win::Log("screen open palette " + std::to_string(palette) + " selector " + std::to_string(selector));
}

void WinScrCreateWindow(int w, int kind, int parent, const WinScrCreation& r, const char* title) {
  Layer& s = S();
  if (w < 1 || w > kMaxDeviceWindows) return;
  DeviceWindow& d = s.windows[w];
  d = DeviceWindow{};
  d.background = std::clamp(r.background, -3, 256);
  const Pixel bg = Colour(d.background);
  win::WindowSpec spec;
  spec.kind = kind == 3 ? win::Kind::kChild : win::Kind::kTopLevel;
  spec.parent = kind == 3 ? parent : s.main_window;
  spec.title = title;
  spec.x = r.left;
  spec.y = r.top;
  spec.width = std::max(r.width, 1);
  spec.height = std::max(r.height, 1);
  spec.background = bg;
  spec.visible = r.hidden == 0;
  spec.border = r.border != 0;
  spec.procedure = [w](const win::Event& e) { return Procedure(w, e); };
  d.handle = win::Create(spec);
  if (!d.handle) return;
  if (kind != 3) {
    s.current = w;
    win::RegisterHotKey(d.handle, 27, win::kKeyEscape, win::kModShift);
  }
  if (r.store >= 0) {
    d.has_store = true;
    d.store.Resize(spec.width, spec.height, bg);
  }
  const int told = kind == 3 ? parent : s.main_window;
  if (told) win::Post({.type = win::EventType::kUser, .window = told, .key = d.handle});
}

void WinScrSelectWindow(int w) {
  Layer& s = S();
  if (w < 1 || w > kMaxDeviceWindows || !win::Exists(s.windows[w].handle)) return;
  s.current = w;
}

void WinScrClientSize(int kind, int w, int record, int& width, int& height) {
  Layer& s = S();
  const int handle = kind == 3 ? w : (w >= 1 && w <= kMaxDeviceWindows ? s.windows[w].handle : 0);
  const win::Window* win = win::Get(handle);
  width = win ? win->client.width() - 1 : 0;
  height = win ? win->client.height() - 1 : 0;
  if (record && kind != 3 && w >= 1 && w <= kMaxDeviceWindows) {
    s.windows[w].width = width;
    s.windows[w].height = height;
  }
}

void WinScrDefaultFont() {}
void WinScrDeleteFont() {}

void WinScrClear(int w) {
  Layer& s = S();
  if (w < 1 || w > kMaxDeviceWindows) return;
  DeviceWindow& d = s.windows[w];
  win::Window* win = win::Get(d.handle);
  if (!win) return;
  win->client.Fill(Colour(d.background));
  if (d.has_store) d.store.Fill(Colour(d.background));
  win::Present(d.handle);
}

void WinScrReleaseStore(int w) {
  if (w < 1 || w > kMaxDeviceWindows) return;
  DeviceWindow& d = S().windows[w];
  d.has_store = false;
  d.store = win::Raster();
}

void WinScrPolyline(const int* x, const int* y, int n, const int pen[3]) {
  const int type = pen[1];
  if (n < 1 || type == 0) return;  // the invisible line only moves the pen
  std::vector<win::Point> pts = Flipped(x, y, n);
  if (type == 2) pts = {pts.back()};
  win::LineStyle style = win::LineStyle::kSolid;
  if (type == 3) style = win::LineStyle::kDotted;
  if (type == 4) style = win::LineStyle::kDashed;
  if (type == 5) style = win::LineStyle::kDashDot;
  const int width = std::max(pen[2], 1) * S().pen_width_factor;
  const Pixel p = Colour(pen[0]);
  OnCurrent([&](win::Raster& r) { win::DrawPolyline(r, pts, p, width, style); });
}

void WinScrPolygon(const int* x, const int* y, int n, int colour, int mode) {
  if (n < 1) return;
  std::vector<win::Point> pts = Flipped(x, y, n);
  const Pixel fill = Colour(colour);
  const Pixel outline = mode == 1 ? fill : Colour(0);
  pts.push_back(pts.front());
  OnCurrent([&](win::Raster& r) {
    win::FillPolygon(r, std::span(pts).first(pts.size() - 1), fill);
    win::DrawPolyline(r, pts, outline);
  });
}

void WinScrCellRow(int x, int y, const int* colours, int n) {
  const int py = Height() - y;
  OnCurrent([&](win::Raster& r) {
    for (int i = 0; i < n; ++i) r.Set(x + i, py, S().table[colours[i] & 255]);
  });
}

void WinScrSetColours(int first, const int* rgb, int count) {
  Layer& s = S();
  for (int i = 0; i < count; ++i) {
    const int at = first + i;
    if (at < 0 || at > 255) continue;
    const int r = std::clamp(rgb[3 * i], 0, 255), g = std::clamp(rgb[3 * i + 1], 0, 255),
              b = std::clamp(rgb[3 * i + 2], 0, 255);
    s.table[at] = s.palette ? win::Rgb(r, g, b) : Nearest(r, g, b);
  }
  // Backgrounds name colour indices: they follow the table.
  for (const DeviceWindow& d : s.windows)
    if (win::Window* w = win::Get(d.handle); w && d.background >= first && d.background < first + count)
      w->background = Colour(d.background);
}

int WinScrText(const unsigned char* chars, int n, const WinScrTextRecord& t, int escapement, int draw) {
  const int cell = 2 * t.height;
  const std::string text(reinterpret_cast<const char*>(chars), static_cast<size_t>(std::max(n, 0)));
  const int width = win::TextWidth(text, cell);
  if (!draw) return width;
  const int ascent = win::Ascent(cell);
  // The top-left corner of the text, then back to its baseline point.
  double x = t.x, y = Height() - t.y - ascent;
  x -= static_cast<int>(static_cast<long long>(width) * t.alignment / 1000);
  const double a = static_cast<int>(escapement / 10) * M_PI / 180.0;
  if (escapement != 0) {
    x -= static_cast<int>(ascent * std::sin(a));
    y += ascent - static_cast<int>(ascent * std::cos(a));
  }
  const double bx = x + ascent * std::sin(a), by = y + ascent * std::cos(a);
  const win::TextStyle style{.height = cell,
                             .slanted = t.font >= 8,
                             .bold = (t.font % 8) >= 4,
                             .angle = static_cast<double>(static_cast<int>(escapement / 10))};
  const Pixel p = Colour(t.colour);
  OnCurrent([&](win::Raster& r) { win::DrawText(r, text, bx, by, p, style); });
  return width;
}

void WinScrRequestInput(const int* list, int count, WinScrInput& out) {
  Layer& s = S();
  auto listed = [&](int w) -> int {
    for (int i = 0; i < count; ++i)
      if (list[i] == w && w != 0) return i + 1;
    return 0;
  };
  for (int i = 0; i < count; ++i)
    if (list[i] >= 1 && list[i] <= kMaxDeviceWindows && s.windows[list[i]].cursor == -1)
      win::Log("cursor " + std::to_string(s.windows[list[i]].handle) + " up-arrow");
  out = WinScrInput{};
  for (;;) {
    win::Event e;
    if (!win::Next(e, true)) {
      // No input will come: the request ends as if Esc had been typed at the
      // last pointer position.
      out.status = 2;
      out.value = 27;
      out.x = s.pointer_x;
      out.y = s.pointer_y;
      out.position = std::max(listed(s.pointer_window), 1);
      win::Log("locator request: no more input, answered 27");
      break;
    }
    s.event = 0;
    win::Dispatch(e);
    const int at = listed(s.pointer_window);
    if (!at) continue;
    out.position = at;
    if (s.event == kEvButtonUp) {
      out.status = 1;
      out.value = s.value;
      out.x = s.pointer_x;
      out.y = s.pointer_y;
      break;
    }
    if (s.event == kEvChar || s.event == kEvFunctionKey) {
      out.status = s.event == kEvChar ? 2 : 3;
      out.value = s.value;
      out.x = s.pointer_x;
      out.y = s.pointer_y;
      break;
    }
    if (s.event == kEvSpecialKey) {
      out.status = 4;
      out.value = s.left + 2 * s.right;
      out.code = s.value;
      out.x = s.pointer_x;
      out.y = s.pointer_y;
      break;
    }
  }
  for (int i = 0; i < count; ++i)
    if (list[i] >= 1 && list[i] <= kMaxDeviceWindows && s.windows[list[i]].cursor == -1)
      win::Log("cursor " + std::to_string(s.windows[list[i]].handle) + " arrow");
  out.modifiers = s.mods & (win::kModShift | win::kModCapsLock | win::kModCtrl | win::kModAlt);
}

void WinScrSampleInput(int& x, int& y, int& window) {
  win::Event e;
  while (win::Next(e, false)) win::Dispatch(e);
  x = S().pointer_x;
  y = S().pointer_y;
  window = S().pointer_window;
}

namespace scr {

int DeviceWindowHandle(int w) {
  return w >= 1 && w <= kMaxDeviceWindows && win::Exists(S().windows[w].handle) ? S().windows[w].handle : 0;
}

const win::Raster* DeviceWindowStore(int w) {
  return DeviceWindowHandle(w) && S().windows[w].has_store ? &S().windows[w].store : nullptr;
}

win::Pixel ColourOf(int i) { return Colour(i); }

int TakeAbortRequest() {
  const int r = S().abort_request;
  S().abort_request = 0;
  return r;
}

void ResetLayerForTests() { S() = Layer{}; }

}  // namespace scr
