/*
 * Keeps up to 30 numbered device windows in one static state object and does all drawing, colour
 * and input work for them. A drawing call turns its y-upward pixels into raster rows, paints the
 * current window and its store with the same routine, then presents the window. Window events
 * arrive in one procedure, which either repaints or fills a single event record, and the input
 * calls dispatch queued events and then read that record. Opening empties every window slot, so it
 * has to come before windows are created. Drawing has no effect until a window is current.
 */
#include "graphics/drivers/screen/winscr.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "graphics/drivers/screen/drawing.h"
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

// The event fields hold only the latest event. The pointer fields outlive it, so a key can be
// answered with the position of an earlier move.
struct Layer {
  int main_window = 0;
  int current = 0;  // device window drawn into
  int background_mode = 1;
  scr::ColourTable colours;
  int pen_width_factor = 1;
  // Event record.
  int event = 0, value = 0, mods = 0;
  int pointer_x = 0, pointer_y = 0, pointer_window = 0;
  int left = 0, right = 0;
  int abort_request = 0;
  // Slot 0 is never given a window, so window numbers index directly and a current of 0 can mean
  // none.
  std::array<DeviceWindow, kMaxDeviceWindows + 1> windows{};
};

Layer& S() {
  static Layer s;
  return s;
}

// Colours of lines, texts, fills and backgrounds.
Pixel Colour(int i) { return S().colours(i); }

// Looks the handle up at each call, so a selected window that has since gone gives null and
// drawing is skipped.
win::Window* Current() {
  const Layer& s = S();
  return s.current > 0 ? win::Get(s.windows[s.current].handle) : nullptr;
}

// Grows the store of D to at least WIDTH x HEIGHT, keeping its picture at
// the top-left.
void Grow(DeviceWindow& d, int width, int height) {
  // Each side grows on its own and never shrinks: a 614 x 460 store asked for 900 x 100 becomes
  // 900 x 460.
  if (!d.has_store || (width <= d.store.width() && height <= d.store.height())) return;
  win::Raster grown(std::max(width, d.store.width()), std::max(height, d.store.height()), Colour(d.background));
  grown.Blit(d.store, 0, 0);
  d.store = std::move(grown);
}

// Runs DRAW on the current window's raster and on its store. The store
// follows a window made larger before its size event is handled, so that a
// repaint keeps all that was drawn.
template <typename F>
void OnCurrent(F draw) {
  // DRAW runs twice, on the window and on the store, so it must not change what it captures. Its
  // rows have to be worked out from the window's height beforehand, because the store may be
  // taller.
  win::Window* w = Current();
  if (!w) return;
  draw(w->client);
  DeviceWindow& d = S().windows[S().current];
  Grow(d, w->client.width(), w->client.height());
  if (d.has_store) draw(d.store);
  win::Present(w->handle);
}

// The row of y = 0: a client 460 pixels high gives 459, so y 0 lands on row 459 and y 459 on row
// 0.
int Height() {
  const win::Window* w = Current();
  return w ? w->client.height() - 1 : 0;
}

std::vector<win::Point> Flipped(const int* x, const int* y, int n) { return scr::Flip(x, y, n, Height()); }

// The background is filled first because the store may be absent or smaller than the window.
void Repaint(int w) {
  DeviceWindow& d = S().windows[w];
  win::Window* win = win::Get(d.handle);
  if (!win) return;
  win->client.Fill(Colour(d.background));
  if (d.has_store) win->client.Blit(d.store, 0, 0);
  win::Present(d.handle);
}

// Shrinking leaves the store as it is, so the part cut off comes back when the window is enlarged
// again.
void Resized(int w, int width, int height) {
  scr::MarkResized(w);
  Grow(S().windows[w], width, height);
  Repaint(w);
}

// Answers true for the events it handles. Only pointer events set the pointer's position and
// window; a key leaves both alone and so counts for the device window that last had a pointer
// event.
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
      // F1 to F16 are recorded as 1 to 16. A key in neither range changes only the modifiers, so a
      // waiting request goes on waiting.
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
      // No event is recorded for the Ctrl+V itself. With "xy" on the clipboard, a waiting request
      // is answered by the x while the y stays queued.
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
      // Any button other than 2 is recorded as 1.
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
  // With no current window, drawing is dropped until a window is created or selected.
  S().main_window = main_window;
  S().current = 0;
}

void WinScrOpen(int palette, int selector, int& status, int& hres, int& vres, int& hsize, int& colours) {
  Layer& s = S();
  const win::Desktop d = win::GetDesktop();
  const int count = std::clamp(d.colours, 2, 256);
  s.background_mode = 1;
  // The mode drops to 0 for selectors 0 and 3 on two colours, and for selectors 1 and 2 on three
  // or more. With 256 colours, selector 0 keeps mode 1 and selector 1 gives 0.
  if ((count < 3 && (selector == 0 || selector == 3)) || (count >= 3 && (selector == 1 || selector == 2)))
    s.background_mode = 0;
  s.colours.count = count;
  s.colours.palette = palette >= 0 && count >= 3;
  s.colours.Reset(s.background_mode);
  for (DeviceWindow& w : s.windows) w = DeviceWindow{};
  s.current = 0;
  status = 0;
  hres = d.width;
  vres = d.height;
  hsize = d.mm;
  colours = count - 1;
  win::Log("screen open palette " + std::to_string(palette) + " selector " + std::to_string(selector));
}

// A child (kind 3) takes PARENT as a handle of the window layer. It neither becomes current nor
// gets the Shift+Esc hot key, so it has to be selected before it is drawn in.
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
  // Captures the window number, not the slot, so each event works on the slot's present contents.
  spec.procedure = [w](const win::Event& e) { return Procedure(w, e); };
  d.handle = win::Create(spec);
  // On failure the slot stays empty, with no handle and no store, and the current window is
  // unchanged.
  if (!d.handle) return;
  if (kind != 3) {
    s.current = w;
    win::RegisterHotKey(d.handle, 27, win::kKeyEscape, win::kModShift);
  }
  if (r.store >= 0) {
    d.has_store = true;
    d.store.Resize(spec.width, spec.height, bg);
  }
  // Sent, not posted: the window told (the main window taking it as its
  // graphics area) places it before the driver reads its size.
  const int told = kind == 3 ? parent : s.main_window;
  if (told) win::Dispatch({.type = win::EventType::kUser, .window = told, .key = d.handle});
}

// A number out of range or a window that has gone is ignored, and the earlier selection stays.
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
  // A window that does not exist is recorded as 0 by 0.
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
  // Without this the next repaint would bring the old picture back from the store.
  if (d.has_store) d.store.Fill(Colour(d.background));
  win::Present(d.handle);
}

// Later repaints of this window show the background only.
void WinScrReleaseStore(int w) {
  if (w < 1 || w > kMaxDeviceWindows) return;
  DeviceWindow& d = S().windows[w];
  d.has_store = false;
  d.store = win::Raster();
}

void WinScrPolyline(const int* x, const int* y, int n, const int pen[3]) {
  if (n < 1 || pen[1] == 0) return;
  const std::vector<win::Point> pts = Flipped(x, y, n);
  // A width of 0 or less counts as 1 before the factor is applied.
  const int width = std::max(pen[2], 1) * S().pen_width_factor;
  const Pixel p = Colour(pen[0]);
  OnCurrent([&](win::Raster& r) { scr::DrawPen(r, pts, pen[1], width, p); });
}

void WinScrPolygon(const int* x, const int* y, int n, int colour, int mode) {
  if (n < 1) return;
  const std::vector<win::Point> pts = Flipped(x, y, n);
  const Pixel fill = Colour(colour);
  // Mode 1 outlines in the fill colour, any other mode in colour 0.
  const Pixel outline = mode == 1 ? fill : Colour(0);
  OnCurrent([&](win::Raster& r) { scr::DrawShape(r, pts, fill, outline); });
}

void WinScrCellRow(int x, int y, const int* colours, int n) {
  const int py = Height() - y;
  OnCurrent([&](win::Raster& r) {
    // The mask wraps the index into 0 to 255, so 256 reads entry 0; the fixed negative colours do
    // not apply here.
    for (int i = 0; i < n; ++i) r.Set(x + i, py, S().colours.entries[colours[i] & 255]);
  });
}

// Nothing is repainted here: a changed background shows at the next clear or repaint.
void WinScrSetColours(int first, const int* rgb, int count) {
  Layer& s = S();
  s.colours.Set(first, rgb, count);
  // Backgrounds name colour indices: they follow the table.
  for (const DeviceWindow& d : s.windows)
    if (win::Window* w = win::Get(d.handle); w && d.background >= first && d.background < first + count)
      w->background = Colour(d.background);
}

int WinScrText(const unsigned char* chars, int n, const WinScrTextRecord& t, int escapement, int draw) {
  const scr::PlacedText placed = scr::PlaceText(chars, n, t, escapement, Height());
  // Measuring stops here, so it touches no raster and works without a current window.
  if (!draw) return placed.width;
  const Pixel p = Colour(t.colour);
  OnCurrent([&](win::Raster& r) { win::DrawText(r, placed.text, placed.x, placed.y, p, placed.style); });
  return placed.width;
}

// Dispatches events one at a time until one of them ends the request. Moves and button presses
// only update the record, and the release, character or key that follows is answered with the
// pointer position held there.
void WinScrRequestInput(const int* list, int count, WinScrInput& out) {
  Layer& s = S();
  // The 1-based place of W in the list. Window 0 never matches, so input before the first pointer
  // event is not accepted.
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
    // Cleared before each dispatch, so an event left from earlier cannot be taken for the answer.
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
      // Buttons held: 1 left, 2 right, 3 both. Home typed with the left button down gives value 1
      // and code 36.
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
  // Other modifier bits are dropped. When input has run out, these are the modifiers of the last
  // recorded event.
  out.modifiers = s.mods & (win::kModShift | win::kModCapsLock | win::kModCtrl | win::kModAlt);
}

// Dispatching the moves updates the pointer record through the window procedure. With none
// waiting, the last recorded position is answered again.
void WinScrSampleInput(int& x, int& y, int& window) {
  // Pointer moves waiting at the head of the queue are taken; keys and
  // clicks wait for the message loop, so that nothing typed meanwhile runs
  // inside the sampling caller (a pick callback). While a click is being
  // handled the pointer stays where the button went: moves made after it
  // wait too.
  const win::Event* running = win::Dispatching();
  const bool click =
      running && (running->type == win::EventType::kButtonDown || running->type == win::EventType::kButtonUp ||
                  running->type == win::EventType::kDoubleClick);
  win::Event e;
  while (!click && win::NextIf(e, [](const win::Event& q) { return q.type == win::EventType::kPointerMove; }))
    win::Dispatch(e);
  x = S().pointer_x;
  y = S().pointer_y;
  window = S().pointer_window;
}

namespace scr {

int DeviceWindowHandle(int w) {
  return w >= 1 && w <= kMaxDeviceWindows && win::Exists(S().windows[w].handle) ? S().windows[w].handle : 0;
}

// Points into the slot itself, so later drawing shows through it.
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
