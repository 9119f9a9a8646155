#include "windowing/x11/x11_backend.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace win::x11 {
namespace {

// What Xlib's handlers report to the backend. LOST is set when the
// connection broke; the backend then closes the main window once and reports
// no more input.
struct Connection {
  bool lost = false;
};
Connection& C() {
  static Connection c;
  return c;
}

int OnIoError(Display*) { return 0; }
void OnIoExit(Display*, void*) { C().lost = true; }
int OnError(Display*, XErrorEvent*) { return 0; }

struct Shown {
  ::Window xw = 0;
  int x = 0, y = 0, width = 0, height = 0;  // as last asked of the server
  int line = 0;                             // border width
  bool mapped = false;
  bool iconic = false;  // asked to be shown as an icon, or made one by the desktop
  // Places asked of the server whose reports may still come (oldest first),
  // and the offset of the desktop's frame: the client area stands that far
  // from the place asked under a window manager.
  std::deque<std::pair<int, int>> asked;
  int frame_dx = 0, frame_dy = 0;
  bool framed = false;
  bool reparented = false;  // in a window manager's frame
};

int Shift(unsigned long mask) {
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

int Mods(unsigned int state) {
  int m = 0;
  if (state & ShiftMask) m |= kModShift;
  if (state & LockMask) m |= kModCapsLock;
  if (state & ControlMask) m |= kModCtrl;
  if (state & Mod1Mask) m |= kModAlt;
  return m;
}

// The layer's key code of an X key symbol, 0 for none.
int KeyCodeOf(KeySym k) {
  static const KeySym special[] = {XK_Prior,  XK_Next,  XK_End,     XK_Home,    XK_Left,   XK_Up,     XK_Right, XK_Down,
                                   XK_Select, XK_Print, XK_Execute, XK_Sys_Req, XK_Insert, XK_Delete, XK_Help};
  if (k == XK_Return || k == XK_KP_Enter) return kKeyReturn;
  if (k == XK_Escape) return kKeyEscape;
  for (int i = 0; i < 15; ++i)
    if (k == special[i]) return kKeyPageUp + i;
  if (k >= XK_F1 && k <= XK_F16) return kKeyF1 + static_cast<int>(k - XK_F1);
  if (k >= XK_a && k <= XK_z) return static_cast<int>(k - XK_a) + 'A';
  if ((k >= XK_A && k <= XK_Z) || (k >= XK_0 && k <= XK_9) || k == XK_space) return static_cast<int>(k);
  if (k == XK_BackSpace) return 8;
  // Shift+Tab comes as ISO_Left_Tab on keyboards that have it.
  if (k == XK_Tab || k == XK_ISO_Left_Tab) return 9;
  return 0;
}

class X11 : public Backend {
 public:
  X11(Display* d) : dpy_(d) {
    screen_ = DefaultScreen(dpy_);
    visual_ = DefaultVisual(dpy_, screen_);
    depth_ = DefaultDepth(dpy_, screen_);
    gc_ = DefaultGC(dpy_, screen_);
    delete_ = XInternAtom(dpy_, "WM_DELETE_WINDOW", False);
    rs_ = Shift(visual_->red_mask);
    gs_ = Shift(visual_->green_mask);
    bs_ = Shift(visual_->blue_mask);
  }
  ~X11() override {
    if (!C().lost) XCloseDisplay(dpy_);
  }
  const char* name() const override { return "x11"; }
  Desktop desktop() const override {
    Desktop d;
    d.width = DisplayWidth(dpy_, screen_);
    d.height = DisplayHeight(dpy_, screen_);
    d.mm = DisplayWidthMM(dpy_, screen_);
    d.colours = 256;
    return d;
  }

  void Changed(const Window& w) override {
    if (C().lost || w.kind != Kind::kTopLevel) return;
    Shown& s = shown_[w.handle];
    const int width = std::max(w.client.width(), 1), height = std::max(w.client.height(), 1);
    if (!s.xw) {
      // A pull-down has a line round it; framed windows get the desktop's frame.
      const unsigned line = w.popup && w.border ? 1 : 0;
      s.xw =
          XCreateSimpleWindow(dpy_, RootWindow(dpy_, screen_), w.x - static_cast<int>(line),
                              w.y - static_cast<int>(line), static_cast<unsigned>(width), static_cast<unsigned>(height),
                              line, BlackPixel(dpy_, screen_), WhitePixel(dpy_, screen_));
      if (w.popup) {
        // Pull-downs and tool tips stand where the layer puts them, unframed.
        XSetWindowAttributes a{};
        a.override_redirect = True;
        XChangeWindowAttributes(dpy_, s.xw, CWOverrideRedirect, &a);
      }
      XSelectInput(dpy_, s.xw,
                   ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                       PointerMotionMask | StructureNotifyMask);
      XSetWMProtocols(dpy_, s.xw, &delete_, 1);
      // The desktop keeps a message box above the window it belongs to.
      if (const auto owner = shown_.find(w.owner); w.owner && owner != shown_.end())
        XSetTransientForHint(dpy_, s.xw, owner->second.xw);
      if (!w.popup) {
        // The desktop puts the window where the layer does.
        XSizeHints hints{};
        hints.flags = USPosition | PPosition;
        hints.x = w.x;
        hints.y = w.y;
        XSetWMNormalHints(dpy_, s.xw, &hints);
      }
      handles_[s.xw] = w.handle;
      s.x = w.x;
      s.y = w.y;
      Asked(s);
      s.width = width;
      s.height = height;
      s.line = static_cast<int>(line);
    } else if (w.x != s.x || w.y != s.y || width != s.width || height != s.height) {
      XMoveResizeWindow(dpy_, s.xw, w.x - s.line, w.y - s.line, static_cast<unsigned>(width),
                        static_cast<unsigned>(height));
      s.x = w.x;
      s.y = w.y;
      Asked(s);
      s.width = width;
      s.height = height;
    }
    XStoreName(dpy_, s.xw, w.title.c_str());
    if (w.visible && !s.mapped) XMapWindow(dpy_, s.xw);
    if (!w.visible && s.mapped) XUnmapWindow(dpy_, s.xw);
    s.mapped = w.visible;
    // An icon is asked of the window manager; a restore maps the window and
    // brings it to the front.
    if (w.visible && w.minimised && !s.iconic) XIconifyWindow(dpy_, s.xw, screen_);
    if (w.visible && !w.minimised && s.iconic) XMapRaised(dpy_, s.xw);
    s.iconic = w.minimised;
    XFlush(dpy_);
  }

  void Destroyed(int handle) override {
    const auto it = shown_.find(handle);
    if (it == shown_.end()) return;
    if (!C().lost) XDestroyWindow(dpy_, it->second.xw);
    handles_.erase(it->second.xw);
    dirty_.erase(handle);
    shown_.erase(it);
    if (!C().lost) XFlush(dpy_);
  }

  // Drawing presents after every primitive: a window is sent to the server
  // at most every 50 ms while drawing goes on, and at once when the program
  // next looks for events.
  void Present(const Window& w) override {
    dirty_.insert(w.handle);
    if (std::chrono::steady_clock::now() - last_put_ >= std::chrono::milliseconds(50)) PutDirty();
  }

  bool Wait() override {
    PutDirty();
    const size_t before = Pending();
    while (Pending() == before) {
      if (Lost()) return Pending() > before;
      if (!XPending(dpy_)) {
        pollfd p[2] = {{ConnectionNumber(dpy_), POLLIN, 0}, {WakeDescriptor(), POLLIN, 0}};
        if (poll(p, 2, -1) < 0) continue;
        if (p[1].revents & POLLIN) return false;
        if (p[0].revents & (POLLHUP | POLLERR)) C().lost = true;
        continue;
      }
      Translate();
    }
    return true;
  }

  void Poll() override {
    PutDirty();
    while (!C().lost && XPending(dpy_)) Translate();
  }

  void Beep(int, int) override {
    if (!C().lost) XBell(dpy_, 0);
  }

  // A person answers message boxes.
  bool HoldsBoxes() const override { return true; }

 private:
  // The place just asked of the server, kept until its report comes.
  static void Asked(Shown& s) {
    s.asked.emplace_back(s.x, s.y);
    if (s.asked.size() > 32) s.asked.pop_front();
  }

  // A place of top-level window TOP that the server reports: one the
  // program asked for (or that with the desktop's frame around it) is
  // taken off the list; any other is where the person (or the desktop)
  // moved the window, which the layer then follows. In a window manager's
  // frame only the manager's own reports (sent, on the desktop) tell the
  // place; the server's are within the frame.
  void Placed(int top, const XConfigureEvent& ev) {
    Shown& s = shown_[top];
    if (s.reparented && !ev.send_event) return;
    int x = ev.x + ev.border_width, y = ev.y + ev.border_width;
    if (ev.send_event && !s.framed) {
      // A window manager's first report: the offset of its frame.
      s.framed = true;
      s.frame_dx = x - s.x;
      s.frame_dy = y - s.y;
    }
    x -= s.frame_dx;
    y -= s.frame_dy;
    const auto it = std::find(s.asked.begin(), s.asked.end(), std::make_pair(x, y));
    if (it != s.asked.end()) {
      s.asked.erase(s.asked.begin(), it + 1);
      return;
    }
    if (x == s.x && y == s.y) return;
    s.asked.clear();
    s.x = x;
    s.y = y;
    NoteMoved(top, x, y);
  }

  void PutDirty() {
    const std::set<int> dirty = std::move(dirty_);
    dirty_.clear();
    for (const int h : dirty)
      if (const Window* w = Get(h)) Put(*w);
    last_put_ = std::chrono::steady_clock::now();
  }

  // Sends the composed pixels of top-level window W to the server.
  void Put(const Window& w) {
    const auto it = shown_.find(w.handle);
    if (C().lost || it == shown_.end()) return;
    const Raster r = Compose(w.handle);
    if (r.empty()) return;
    std::vector<std::uint32_t> data(r.pixels().size());
    for (size_t i = 0; i < data.size(); ++i) {
      const Pixel p = r.pixels()[i];
      data[i] = (static_cast<std::uint32_t>(Red(p)) << rs_) | (static_cast<std::uint32_t>(Green(p)) << gs_) |
                (static_cast<std::uint32_t>(Blue(p)) << bs_);
    }
    XImage* img =
        XCreateImage(dpy_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, reinterpret_cast<char*>(data.data()),
                     static_cast<unsigned>(r.width()), static_cast<unsigned>(r.height()), 32, 0);
    if (!img) return;
    XPutImage(dpy_, it->second.xw, gc_, img, 0, 0, 0, 0, static_cast<unsigned>(r.width()),
              static_cast<unsigned>(r.height()));
    img->data = nullptr;  // the vector owns the pixels
    XDestroyImage(img);
    XFlush(dpy_);
  }

  // After the connection broke: the main window is closed once; true while
  // that close is still to come.
  bool Lost() {
    if (!C().lost) return false;
    if (!closed_main_ && MainWindow()) {
      closed_main_ = true;
      Log("display connection lost: closing the main window");
      Post({.type = EventType::kClose, .window = MainWindow()});
    }
    return true;
  }

  // The layer window under the point (X, Y) of top-level window TOP, and the
  // point in its client area.
  int Target(int top, int x, int y, int& cx, int& cy) const {
    const Point o = DesktopOrigin(top);
    int h = WindowAt({o.x + x, o.y + y});
    if (!h) h = top;
    const Point t = DesktopOrigin(h);
    cx = o.x + x - t.x;
    cy = o.y + y - t.y;
    return h;
  }

  void Translate() {
    XEvent ev;
    XNextEvent(dpy_, &ev);
    if (C().lost) return;
    const auto it = handles_.find(ev.xany.window);
    if (it == handles_.end()) return;
    const int top = it->second;
    switch (ev.type) {
      case Expose:
        if (ev.xexpose.count == 0 && Get(top)) Put(*Get(top));
        break;
      case ConfigureNotify: {
        Window* w = Get(top);
        Shown& s = shown_[top];
        if (w && !w->popup) Placed(top, ev.xconfigure);
        if (w && (ev.xconfigure.width != s.width || ev.xconfigure.height != s.height)) {
          s.width = ev.xconfigure.width;
          s.height = ev.xconfigure.height;
          Move(top, w->x, w->y, s.width, s.height);
        }
        break;
      }
      case ReparentNotify: shown_[top].reparented = ev.xreparent.parent != RootWindow(dpy_, screen_); break;
      case UnmapNotify:
      case MapNotify: {
        // Unmapped while the layer shows it: the window manager made it an
        // icon; mapped again: restored.
        Shown& s = shown_[top];
        const Window* w = Get(top);
        if (!w || !w->visible || !s.mapped) break;
        s.iconic = ev.type == UnmapNotify;
        NoteMinimised(top, s.iconic);
        break;
      }
      case ClientMessage:
        if (static_cast<Atom>(ev.xclient.data.l[0]) == delete_) Post({.type = EventType::kClose, .window = top});
        break;
      case MotionNotify: {
        int x = 0, y = 0;
        const int h = Target(top, ev.xmotion.x, ev.xmotion.y, x, y);
        Post({.type = EventType::kPointerMove, .window = h, .x = x, .y = y, .mods = Mods(ev.xmotion.state)});
        break;
      }
      case ButtonPress:
      case ButtonRelease: {
        if (ev.xbutton.button != Button1 && ev.xbutton.button != Button3) break;
        int x = 0, y = 0;
        const int h = Target(top, ev.xbutton.x, ev.xbutton.y, x, y);
        Event e{.window = h,
                .x = x,
                .y = y,
                .button = ev.xbutton.button == Button3 ? 2 : 1,
                .mods = Mods(ev.xbutton.state)};
        if (ev.type == ButtonRelease) {
          e.type = EventType::kButtonUp;
        } else {
          // A second press within 400 ms at about the same place is a
          // double click.
          const auto now = std::chrono::steady_clock::now();
          const bool twice = now - last_press_ < std::chrono::milliseconds(400) && h == last_.window &&
                             std::abs(x - last_.x) <= 2 && std::abs(y - last_.y) <= 2 && e.button == last_.button;
          e.type = twice ? EventType::kDoubleClick : EventType::kButtonDown;
          last_press_ = twice ? std::chrono::steady_clock::time_point{} : now;
          last_ = e;
        }
        Post(e);
        break;
      }
      case KeyPress:
      case KeyRelease: {
        char text[16];
        KeySym sym = 0;
        const int n = XLookupString(&ev.xkey, text, sizeof text, &sym, nullptr);
        // Keys go to the focus window, wherever the pointer is.
        const int h = KeyTarget(top);
        const int mods = Mods(ev.xkey.state);
        if (const int code = KeyCodeOf(sym))
          Post({.type = ev.type == KeyPress ? EventType::kKeyDown : EventType::kKeyUp,
                .window = h,
                .key = code,
                .mods = mods});
        // Return and Esc come as keys only, so that Return is taken once.
        if (ev.type == KeyPress && sym != XK_Escape && sym != XK_Return && sym != XK_KP_Enter)
          for (int i = 0; i < n; ++i)
            Post({.type = EventType::kChar, .window = h, .key = static_cast<unsigned char>(text[i]), .mods = mods});
        break;
      }
      default: break;
    }
  }

  Display* dpy_;
  int screen_ = 0;
  Visual* visual_ = nullptr;
  int depth_ = 24;
  GC gc_{};
  Atom delete_{};
  int rs_ = 16, gs_ = 8, bs_ = 0;
  std::map<int, Shown> shown_;
  std::map<::Window, int> handles_;
  std::set<int> dirty_;
  std::chrono::steady_clock::time_point last_put_{};
  std::chrono::steady_clock::time_point last_press_{};
  Event last_{};
  bool closed_main_ = false;
};

}  // namespace

std::unique_ptr<Backend> MakeBackend(std::string& why) {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) {
    why = "DISPLAY is not set";
    return nullptr;
  }
  Display* d = XOpenDisplay(name);
  if (!d) {
    why = std::string("cannot open display ") + name;
    return nullptr;
  }
  C().lost = false;
  XSetErrorHandler(OnError);
  XSetIOErrorHandler(OnIoError);
  XSetIOErrorExitHandler(d, OnIoExit, nullptr);
  return std::make_unique<X11>(d);
}

}  // namespace win::x11
