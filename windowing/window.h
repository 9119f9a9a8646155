// The window layer: windows with rasters, one event queue, the desktop, a
// clipboard and a log of every operation and event. Everything is drawn
// into the windows' rasters by the layer's own routines; a backend only
// shows the rasters and feeds input events (the headless backend for tests
// and unattended runs, X11 for people).
//
// Windows are reached by handle (above 0). Positions: a top-level window's
// on the desktop, a child's in its parent's client area, both the top-left
// corner of the client area in pixels with y downward.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "windowing/raster.h"

namespace win {

struct Desktop {
  int width = 1024, height = 768;  // pixels
  int mm = 340;                    // width in millimetres
  int colours = 256;               // 2 or more
};

enum class Kind { kTopLevel, kChild };

// Key codes of key events.
inline constexpr int kKeyReturn = 13;
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeyPageUp = 33;  // 33-47: page up, page down, end, home, left, up, right, down,
                                       // select, print, execute, print screen, insert, delete, help
inline constexpr int kKeyHelp = 47;
inline constexpr int kKeyF1 = 112;  // F1-F16: 112-127

// Modifier bits of input events.
inline constexpr int kModShift = 1;
inline constexpr int kModCapsLock = 2;
inline constexpr int kModCtrl = 4;
inline constexpr int kModAlt = 8;

enum class EventType {
  kPointerMove,
  kButtonDown,
  kButtonUp,
  kDoubleClick,
  kKeyDown,
  kKeyUp,
  kChar,
  kClose,  // the user asks to close the window
  kSize,   // x, y: the new client width and height
  kPaint,
  kCommand,  // a control's notification: key the control id, code the notification
  kHotKey,   // key the hot key's identifier
  kUser,     // key the value sent with it
  kQuit,
};

struct Event {
  EventType type = EventType::kPaint;
  int window = 0;
  int x = 0, y = 0;  // pointer position in the window's client area
  int button = 0;    // 1 left, 2 right
  int key = 0;       // key code, character code, command id, hot-key id or value
  int code = 0;      // notification code of a command
  int mods = 0;      // modifier bits
};
std::string Describe(const Event& e);

// A window procedure: true when it handled the event.
using Procedure = std::function<bool(const Event&)>;

struct Window {
  int handle = 0;
  int parent = 0;
  Kind kind = Kind::kTopLevel;
  std::string title;
  int x = 0, y = 0;  // top-left corner of the client area
  Raster client;     // the client area's pixels
  Pixel background = kWhite;
  bool visible = false;
  bool enabled = true;
  bool border = false;
  bool minimised = false;  // a top-level window shown as an icon
  bool popup = false;      // a top-level window the desktop neither frames nor places
  bool moved = false;      // a top-level window the person moved (the desktop told)
  int id = 0;              // control id
  std::string name;        // how input scripts address a control
  Procedure procedure;
  int owner = 0;  // a top-level window the desktop keeps this one above
};

struct WindowSpec {
  Kind kind = Kind::kTopLevel;
  int parent = 0;
  std::string title{};
  int x = 0, y = 0, width = 100, height = 100;  // client area
  Pixel background = kWhite;
  bool visible = true;
  bool border = false;
  bool popup = false;  // pull-downs, drop-down lists and tool tips
  int id = 0;
  std::string name{};
  Procedure procedure{};
  int owner = 0;  // top-level windows: the window to stay above
};

// ---- Backends ----
class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* name() const = 0;
  virtual Desktop desktop() const = 0;
  // A window was created, moved, resized, shown, hidden or retitled.
  virtual void Changed(const Window&) {}
  virtual void Destroyed(int /*handle*/) {}
  // The pixels of the window changed.
  virtual void Present(const Window&) {}
  // Blocks until at least one event is queued; false when no input will
  // ever come again, or at once while the wake descriptor has input.
  virtual bool Wait() = 0;
  // Adds events that have arrived, without blocking.
  virtual void Poll() {}
  virtual void Beep(int /*hz*/, int /*ms*/) {}
  // True when a message box waits for its answer; false when it is
  // answered at once with its default button (unattended runs).
  virtual bool HoldsBoxes() const { return false; }
};

// Installs BACKEND (the headless backend when none was installed).
void SetBackend(std::unique_ptr<Backend> backend);
Backend& CurrentBackend();
Desktop GetDesktop();

// A descriptor whose input ends every wait for events (the pipe that a
// termination signal writes into): the backends watch it while they wait.
// -1 (at start): none.
void SetWakeDescriptor(int fd);
int WakeDescriptor();
// Whether the wake descriptor has input, waiting for it at most TIMEOUT_MS
// milliseconds (-1: as long as it takes); false without one.
bool Woken(int timeout_ms = 0);

// ---- Windows ----
int Create(const WindowSpec& spec);
// Destroys the window and its children (children first).
void Destroy(int handle);
Window* Get(int handle);
bool Exists(int handle);
std::vector<int> Children(int handle);
std::vector<int> TopLevels();
// The first window with TITLE, 0 when none.
int FindByTitle(std::string_view title);
// The newest visible window named NAME, 0 when none.
int FindByName(std::string_view name);
// New place and client size; the client raster keeps its top-left content
// and fills new area with the background; a kSize event is queued when the
// size changed.
void Move(int handle, int x, int y, int width, int height);
void Show(int handle, bool show);
// A top-level window minimised to an icon, or restored to its normal size.
void Minimise(int handle, bool minimise);
// The desktop minimised or restored the window itself (the backend tells):
// the flag and the log follow, nothing is asked of the backend.
void NoteMinimised(int handle, bool minimised);
// The person moved top-level window HANDLE on the desktop to (X, Y), its
// client area's corner (the backend tells): the place follows and the
// window is marked moved; nothing is asked of the backend.
void NoteMoved(int handle, int x, int y);
void Enable(int handle, bool enable);
void SetTitle(int handle, std::string_view title);
// Tells the backend that the window's pixels changed.
void Present(int handle);
// The window with its visible children drawn into a copy of its raster.
Raster Compose(int handle);
// The window's client origin on the desktop.
Point DesktopOrigin(int handle);
// The deepest visible window at desktop point P, 0 when none.
int WindowAt(Point p);

// ---- Keyboard focus ----
// The window that takes the keys typed into its top-level window; 0 when
// none (or destroyed).
void SetFocus(int handle);
int Focus();
// The window a key typed into top-level window TOP goes to: the focus
// window when it lies in TOP, else TOP itself; never the window under the
// pointer.
int KeyTarget(int top);

// ---- Events ----
void Post(const Event& e);
// Removes the first queued event into E; with WAIT, asks the backend for
// input while the queue is empty. False when there is none.
bool Next(Event& e, bool wait);
// The first queued event into E when PRED accepts it (without waiting).
bool NextIf(Event& e, const std::function<bool(const Event&)>& pred);
// Removes the first queued event that PRED accepts into E, asking the
// backend for input while none is queued; events PRED refuses stay queued
// in their order. False when no input will come.
bool NextWhere(Event& e, const std::function<bool(const Event&)>& pred);
// The first queued event that PRED accepts (not removed).
bool Peek(Event& e, const std::function<bool(const Event&)>& pred);
size_t Pending();
// Sends E to its window's procedure; false when the window does not exist
// or its procedure did not handle it.
bool Dispatch(const Event& e);
// The event whose dispatch is running (the innermost one), or null.
const Event* Dispatching();

// The pointer as last reported by an input event.
struct PointerState {
  int window = 0;
  int x = 0, y = 0;
  bool left = false, right = false;
};
const PointerState& Pointer();

// The application's main window: the headless backend closes it when its
// script is used up, the X11 backend when the display connection is lost.
void SetMainWindow(int handle);
int MainWindow();

// A hot key: a key-down of KEY with exactly the modifier bits MODS reaches
// WINDOW as a kHotKey event with ID.
void RegisterHotKey(int window, int id, int key, int mods);

// ---- Clipboard ----
void SetClipboard(std::string_view text);
const std::string& Clipboard();

// ---- Log ----
// Every window operation and every dispatched event is a line of the log;
// with a file set, lines are written to it as well.
void Log(std::string line);
const std::vector<std::string>& LogLines();
void ClearLog();
bool SetLogFile(const std::string& path);

// Everything as at program start (tests): no windows, an empty queue and
// log, the headless backend on the default desktop.
void ResetForTests();

}  // namespace win
