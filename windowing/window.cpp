/*
 * Keeps all windows, input state and the log in one shared record and passes visible changes on to
 * a replaceable backend. Events enter the queue through Post, which may turn a key-down into a
 * hot-key event. Next, NextIf and NextWhere remove them and update the pointer state and log on
 * the way; the caller then hands each one to Dispatch, which runs the window's procedure. Window
 * operations look the handle up first and ignore an unknown one, then change the record, log it
 * and, where the display is concerned, tell the backend. Handles are not reused before a reset, so
 * a stale handle finds nothing.
 */
#include "windowing/window.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <map>

#include "windowing/headless.h"

namespace win {
namespace {

struct HotKey {
  int window, id, key, mods;
};

// The handles in order and the keys of windows must stay the same set: the lookups below walk
// order and call windows.at, which throws for a missing key.
struct Layer {
  std::unique_ptr<Backend> backend;
  // A map keeps its elements in place when others are added or erased, so a pointer from Get lasts
  // until that very window is destroyed.
  std::map<int, Window> windows;
  std::vector<int> order;  // handles in creation order
  int next_handle = 1;
  std::deque<Event> queue;
  PointerState pointer;
  std::vector<HotKey> hot_keys;
  std::string clipboard;
  int main_window = 0;
  int focus = 0;
  // Points at the event passed to the running Dispatch and is not owned.
  const Event* dispatching = nullptr;
  std::vector<std::string> log;
  std::unique_ptr<FILE, int (*)(FILE*)> log_file{nullptr, std::fclose};
  int wake = -1;  // the wake descriptor
};

// Built on first use, so the layer works even when called during static initialisation elsewhere.
Layer& L() {
  static Layer layer;
  return layer;
}

// The in-memory log keeps the most recent lines only.
constexpr size_t kLogKeep = 200000;

const char* KindName(Kind k) { return k == Kind::kTopLevel ? "top" : "child"; }

std::string Quote(std::string_view s) { return "'" + std::string(s) + "'"; }

void LogWindow(const char* what, const Window& w) {
  Log(std::string(what) + " " + std::to_string(w.handle) + " " + KindName(w.kind) + " " + Quote(w.title) + " parent " +
      std::to_string(w.parent) + " at " + std::to_string(w.x) + "," + std::to_string(w.y) + " size " +
      std::to_string(w.client.width()) + "x" + std::to_string(w.client.height()) + (w.visible ? " shown" : " hidden"));
}

}  // namespace

std::string Describe(const Event& e) {
  // Indexed by the enumerator's value, so the order and number of names must follow EventType
  // exactly.
  static const char* const names[] = {"move",    "button-down", "button-up", "double-click", "key-down",
                                      "key-up",  "char",        "close",     "size",         "paint",
                                      "command", "hot-key",     "user",      "quit"};
  std::string s = std::string(names[static_cast<int>(e.type)]) + " " + std::to_string(e.window);
  switch (e.type) {
    case EventType::kPointerMove:
    case EventType::kButtonDown:
    case EventType::kButtonUp:
    case EventType::kDoubleClick:
      s += " at " + std::to_string(e.x) + "," + std::to_string(e.y);
      if (e.button) s += " button " + std::to_string(e.button);
      break;
    case EventType::kSize: s += " " + std::to_string(e.x) + "x" + std::to_string(e.y); break;
    case EventType::kKeyDown:
    case EventType::kKeyUp:
    case EventType::kChar:
    case EventType::kHotKey:
    case EventType::kUser: s += " " + std::to_string(e.key); break;
    case EventType::kCommand: s += " id " + std::to_string(e.key) + " code " + std::to_string(e.code); break;
    default: break;
  }
  // A zero modifier set is left out, as is a zero button above: a plain left press at 1,2 in
  // window 3 reads "button-down 3 at 1,2 button 1".
  if (e.mods) s += " mods " + std::to_string(e.mods);
  return s;
}

// A null backend is allowed: the log line below asks CurrentBackend for its name, and that
// installs the headless one.
void SetBackend(std::unique_ptr<Backend> backend) {
  L().backend = std::move(backend);
  Log(std::string("backend ") + CurrentBackend().name());
}

Backend& CurrentBackend() {
  if (!L().backend) L().backend = headless::MakeBackend();
  return *L().backend;
}

Desktop GetDesktop() { return CurrentBackend().desktop(); }

void SetWakeDescriptor(int fd) { L().wake = fd; }
int WakeDescriptor() { return L().wake; }

bool Woken(int timeout_ms) {
  if (L().wake < 0) return false;
  pollfd p{L().wake, POLLIN, 0};
  int n = 0;
  // The signal that interrupts poll may be the one whose handler writes to the descriptor, so the
  // call is repeated and can then see that input.
  while ((n = poll(&p, 1, timeout_ms)) < 0 && errno == EINTR) {
  }
  // An error or hang-up alone also makes poll return a positive count, but does not count as
  // input.
  return n > 0 && (p.revents & POLLIN) != 0;
}

int Create(const WindowSpec& spec) {
  Layer& l = L();
  // A missing parent fails with 0 before a handle is used up.
  if (spec.parent && !Exists(spec.parent)) return 0;
  Window w;
  w.handle = l.next_handle++;
  w.parent = spec.parent;
  w.kind = spec.kind;
  w.title = spec.title;
  w.name = spec.name;
  w.x = spec.x;
  w.y = spec.y;
  w.background = spec.background;
  // The raster is the only place the client size is kept. Negative sizes become 0.
  w.client.Resize(std::max(spec.width, 0), std::max(spec.height, 0), spec.background);
  w.visible = spec.visible;
  w.border = spec.border;
  w.popup = spec.popup;
  w.id = spec.id;
  w.procedure = spec.procedure;
  w.owner = spec.owner;
  const int h = w.handle;
  l.windows.emplace(h, std::move(w));
  l.order.push_back(h);
  // The local window has been moved from, so the log and the backend get the stored one.
  const Window& made = l.windows.at(h);
  LogWindow("create", made);
  CurrentBackend().Changed(made);
  return h;
}

void Destroy(int handle) {
  Layer& l = L();
  if (!Exists(handle)) return;
  // Children returns its own list, so the recursive calls can erase from order without disturbing
  // this loop. Only windows of kind kChild are in it; a top-level window created with this parent
  // survives.
  for (int c : Children(handle)) Destroy(c);
  Log("destroy " + std::to_string(handle));
  l.windows.erase(handle);
  l.order.erase(std::remove(l.order.begin(), l.order.end(), handle), l.order.end());
  // A hot key left behind would go on turning key-downs into events for a handle that no longer
  // exists.
  l.hot_keys.erase(
      std::remove_if(l.hot_keys.begin(), l.hot_keys.end(), [&](const HotKey& k) { return k.window == handle; }),
      l.hot_keys.end());
  // The focus and main window handles are not cleared here; Focus and MainWindow check that the
  // window exists each time they are read. Events already queued for the window also stay, and
  // Dispatch returns false for them.
  if (l.pointer.window == handle) l.pointer.window = 0;
  CurrentBackend().Destroyed(handle);
}

Window* Get(int handle) {
  auto it = L().windows.find(handle);
  return it == L().windows.end() ? nullptr : &it->second;
}

bool Exists(int handle) { return L().windows.count(handle) != 0; }

// Creation order doubles as stacking order: Compose draws this list forwards, and the hit test
// searches it backwards.
std::vector<int> Children(int handle) {
  std::vector<int> out;
  for (int h : L().order)
    if (L().windows.at(h).parent == handle && L().windows.at(h).kind == Kind::kChild) out.push_back(h);
  return out;
}

std::vector<int> TopLevels() {
  std::vector<int> out;
  for (int h : L().order)
    if (L().windows.at(h).kind == Kind::kTopLevel) out.push_back(h);
  return out;
}

// Searches children and hidden windows as well, oldest first.
int FindByTitle(std::string_view title) {
  for (int h : L().order)
    if (L().windows.at(h).title == title) return h;
  return 0;
}

int FindByName(std::string_view name) {
  int found = 0;
  for (int h : L().order) {
    const Window& w = L().windows.at(h);
    if (w.name == name && w.visible && h > found) found = h;
  }
  return found;
}

void Move(int handle, int x, int y, int width, int height) {
  Window* w = Get(handle);
  if (!w) return;
  width = std::max(width, 0);
  height = std::max(height, 0);
  // Compared after clamping, so asking for a negative size on an empty window is no resize.
  const bool resized = width != w->client.width() || height != w->client.height();
  w->x = x;
  w->y = y;
  if (resized) {
    Raster grown(width, height, w->background);
    grown.Blit(w->client, 0, 0);
    w->client = std::move(grown);
  }
  LogWindow("move", *w);
  CurrentBackend().Changed(*w);
  // Posted last, when the record and the backend already have the new size. The event carries the
  // clamped values.
  if (resized) Post({.type = EventType::kSize, .window = handle, .x = width, .y = height});
}

void Show(int handle, bool show) {
  Window* w = Get(handle);
  if (!w || w->visible == show) return;
  w->visible = show;
  Log(std::string(show ? "show " : "hide ") + std::to_string(handle));
  CurrentBackend().Changed(*w);
}

void Minimise(int handle, bool minimise) {
  Window* w = Get(handle);
  if (!w || w->kind != Kind::kTopLevel || w->minimised == minimise) return;
  w->minimised = minimise;
  Log(std::string(minimise ? "minimise " : "restore ") + std::to_string(handle));
  CurrentBackend().Changed(*w);
}

// Does not call Changed, which would send the desktop's own change back to it.
void NoteMinimised(int handle, bool minimised) {
  Window* w = Get(handle);
  if (!w || w->minimised == minimised) return;
  w->minimised = minimised;
  Log(std::string(minimised ? "minimised " : "restored ") + std::to_string(handle));
}

void NoteMoved(int handle, int x, int y) {
  Window* w = Get(handle);
  if (!w || w->kind != Kind::kTopLevel) return;
  // Set before the position is compared, so a report of the same place still marks the window as
  // moved.
  w->moved = true;
  if (w->x == x && w->y == y) return;
  w->x = x;
  w->y = y;
  Log("desktop moved " + std::to_string(handle));
  LogWindow("move", *w);
}

// Only records and logs the flag. The backend is not told, and neither Dispatch nor WindowAt looks
// at it.
void Enable(int handle, bool enable) {
  Window* w = Get(handle);
  if (!w || w->enabled == enable) return;
  w->enabled = enable;
  Log(std::string(enable ? "enable " : "disable ") + std::to_string(handle));
}

void SetTitle(int handle, std::string_view title) {
  Window* w = Get(handle);
  if (!w || w->title == title) return;
  w->title = title;
  Log("title " + std::to_string(handle) + " " + Quote(title));
  CurrentBackend().Changed(*w);
}

void Present(int handle) {
  Window* w = Get(handle);
  if (!w) return;
  // The backend shows top-level windows with their children drawn in.
  while (w->kind == Kind::kChild && Get(w->parent)) w = Get(w->parent);
  CurrentBackend().Present(*w);
}

// Draws children recursively in creation order, so later siblings cover earlier ones and a
// grandchild is confined to its parent's raster. The visibility of the window asked for is not
// tested, so a hidden one can be composed too.
Raster Compose(int handle) {
  const Window* w = Get(handle);
  if (!w) return {};
  Raster out = w->client;
  for (int c : Children(handle)) {
    const Window* cw = Get(c);
    // Skipping a hidden child leaves out its whole subtree, whatever the flags below it say.
    if (!cw->visible) continue;
    const Raster sub = Compose(c);
    out.Blit(sub, cw->x, cw->y);
    if (cw->border) {
      // The frame lies one pixel outside the child and is drawn into the parent. A 10x10 child at
      // (10,5) gets corners (9,4) and (20,15); the fifth point closes the line.
      const Point box[5] = {{cw->x - 1, cw->y - 1},
                            {cw->x + sub.width(), cw->y - 1},
                            {cw->x + sub.width(), cw->y + sub.height()},
                            {cw->x - 1, cw->y + sub.height()},
                            {cw->x - 1, cw->y - 1}};
      DrawPolyline(out, box, kBlack);
    }
  }
  return out;
}

// Adds up offsets while climbing from child to parent and stops at the first top-level window,
// whose position is already on the desktop.
Point DesktopOrigin(int handle) {
  Point p;
  for (const Window* w = Get(handle); w; w = w->kind == Kind::kChild ? Get(w->parent) : nullptr) {
    p.x += w->x;
    p.y += w->y;
  }
  return p;
}

namespace {
int DeepestAt(int handle, Point p) {
  const Window* w = Get(handle);
  if (!w || !w->visible) return 0;
  const Point o = DesktopOrigin(handle);
  // The right and bottom edges are exclusive. Testing the parent before its children also means
  // that the part of a child sticking out of its parent cannot be hit.
  if (p.x < o.x || p.y < o.y || p.x >= o.x + w->client.width() || p.y >= o.y + w->client.height()) return 0;
  const std::vector<int> kids = Children(handle);
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if (int d = DeepestAt(*it, p)) return d;
  return handle;
}
}  // namespace

int WindowAt(Point p) {
  const std::vector<int> tops = TopLevels();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it)
    if (int d = DeepestAt(*it, p)) return d;
  return 0;
}

void SetFocus(int handle) {
  Layer& l = L();
  // An unknown handle clears the focus instead of leaving the old one.
  if (!Exists(handle)) handle = 0;
  if (l.focus == handle) return;
  l.focus = handle;
  Log("focus " + std::to_string(handle));
}

int Focus() { return Exists(L().focus) ? L().focus : 0; }

// Climbs from the focus window towards its top-level window and accepts the focus if TOP is met on
// the way, the focus window itself included. Without a focus the loop does not run.
int KeyTarget(int top) {
  for (const Window* w = Get(Focus()); w; w = w->kind == Kind::kChild ? Get(w->parent) : nullptr)
    if (w->handle == top) return Focus();
  return top;
}

// The hot-key test is made on entry, so a hot key registered later does not affect key-downs
// already queued. The first matching registration wins. The replacement is a fresh event that
// carries only the registered window and id, so position and modifiers are dropped.
void Post(const Event& in) {
  Layer& l = L();
  Event e = in;
  if (e.type == EventType::kKeyDown)
    for (const HotKey& k : l.hot_keys)
      if (k.key == e.key && k.mods == (e.mods & ~kModCapsLock)) {
        e = {.type = EventType::kHotKey, .window = k.window, .key = k.id};
        break;
      }
  l.queue.push_back(e);
}

namespace {
void Taken(const Event& e);
}  // namespace

bool Next(Event& e, bool wait) {
  Layer& l = L();
  if (l.queue.empty()) CurrentBackend().Poll();
  // Tests the queue again after each Wait, so a wait that returns true without adding anything is
  // simply repeated. On failure E is left untouched.
  while (l.queue.empty()) {
    if (!wait || !CurrentBackend().Wait()) return false;
  }
  e = l.queue.front();
  l.queue.pop_front();
  Taken(e);
  return true;
}

bool NextIf(Event& e, const std::function<bool(const Event&)>& pred) {
  Layer& l = L();
  if (l.queue.empty()) CurrentBackend().Poll();
  // Only the front event is offered to PRED, so this cannot take an event out of turn.
  if (l.queue.empty() || !pred(l.queue.front())) return false;
  e = l.queue.front();
  l.queue.pop_front();
  Taken(e);
  return true;
}

bool NextWhere(Event& e, const std::function<bool(const Event&)>& pred) {
  Layer& l = L();
  // Polls even when events are queued, unlike Next, because none of those may be the wanted one.
  // Each Wait is followed by a search from the front.
  CurrentBackend().Poll();
  while (true) {
    const auto it = std::find_if(l.queue.begin(), l.queue.end(), pred);
    if (it != l.queue.end()) {
      e = *it;
      l.queue.erase(it);
      Taken(e);
      return true;
    }
    if (!CurrentBackend().Wait()) return false;
  }
}

namespace {
// Runs on removal rather than in Post, so Pointer agrees with the event being handled and not with
// later ones still queued.
void Taken(const Event& e) {
  Layer& l = L();
  // The pointer state follows the input events as they are taken.
  PointerState& p = l.pointer;
  switch (e.type) {
    case EventType::kPointerMove:
    case EventType::kDoubleClick:
      p.window = e.window;
      p.x = e.x;
      p.y = e.y;
      break;
    case EventType::kButtonDown:
    case EventType::kButtonUp:
      // Button 2 sets the right flag and any other number the left one; a button-up clears it.
      p.window = e.window;
      p.x = e.x;
      p.y = e.y;
      (e.button == 2 ? p.right : p.left) = e.type == EventType::kButtonDown;
      break;
    default: break;
  }
  // Paint events are taken like the others but leave no line in the log.
  if (e.type != EventType::kPaint) Log("event " + Describe(e));
}
}  // namespace

// Copies the event without going through Taken, so the pointer state and the log do not change.
bool Peek(Event& e, const std::function<bool(const Event&)>& pred) {
  CurrentBackend().Poll();
  for (const Event& q : L().queue)
    if (pred(q)) {
      e = q;
      return true;
    }
  return false;
}

size_t Pending() {
  CurrentBackend().Poll();
  return L().queue.size();
}

bool Dispatch(const Event& e) {
  Window* w = Get(e.window);
  if (!w || !w->procedure) return false;
  // The procedure may destroy its own window: keep a copy of it.
  Procedure proc = w->procedure;
  // Dispatch can nest when a procedure dispatches another event. The member initialiser saves the
  // outer event before the constructor body replaces it, and the destructor puts it back even if
  // the procedure throws.
  struct Running {
    const Event* outer = L().dispatching;
    explicit Running(const Event& e) { L().dispatching = &e; }
    ~Running() { L().dispatching = outer; }
  } running(e);
  return proc(e);
}

const Event* Dispatching() { return L().dispatching; }

const PointerState& Pointer() { return L().pointer; }

void SetMainWindow(int handle) { L().main_window = handle; }
int MainWindow() { return Exists(L().main_window) ? L().main_window : 0; }

void RegisterHotKey(int window, int id, int key, int mods) {
  L().hot_keys.push_back({window, id, key, mods});
  Log("hot-key " + std::to_string(window) + " id " + std::to_string(id));
}

void SetClipboard(std::string_view text) {
  L().clipboard = text;
  Log("clipboard " + Quote(text));
}

const std::string& Clipboard() { return L().clipboard; }

void Log(std::string line) {
  Layer& l = L();
  if (l.log_file) {
    std::fputs(line.c_str(), l.log_file.get());
    std::fputc('\n', l.log_file.get());
    std::fflush(l.log_file.get());
  }
  // At 200000 lines the oldest 100000 go at once, so the costly shift of the rest happens once per
  // 100000 lines and not on each call. The log file is not shortened.
  if (l.log.size() >= kLogKeep) l.log.erase(l.log.begin(), l.log.begin() + kLogKeep / 2);
  l.log.push_back(std::move(line));
}

const std::vector<std::string>& LogLines() { return L().log; }

void ClearLog() { L().log.clear(); }

// Mode "w" empties an existing file. If opening fails, the previous file is closed all the same
// and only the in-memory log goes on.
bool SetLogFile(const std::string& path) {
  L().log_file.reset(path.empty() ? nullptr : std::fopen(path.c_str(), "w"));
  return path.empty() || L().log_file != nullptr;
}

void ResetForTests() {
  Layer& l = L();
  l.windows.clear();
  l.order.clear();
  l.next_handle = 1;
  l.queue.clear();
  l.pointer = {};
  l.hot_keys.clear();
  l.clipboard.clear();
  l.main_window = 0;
  l.focus = 0;
  l.dispatching = nullptr;
  l.log.clear();
  l.log_file.reset();
  l.wake = -1;
  // Assigned directly because SetBackend would write a line into the log just cleared.
  l.backend = headless::MakeBackend();
}

}  // namespace win
