// The X11 backend: the causes when there is no display, and, on a virtual X
// server, the layer's pixels read back and keys typed through XTest.
#include <gtest/gtest.h>

// After gtest: the X headers define None.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "testing/xvfb.h"
#include "windowing/window.h"
#include "windowing/x11/x11_backend.h"

namespace {

// DISPLAY set to VALUE (unset when null) for the life of the object.
class DisplayVariable {
 public:
  explicit DisplayVariable(const char* value) {
    if (const char* old = std::getenv("DISPLAY")) old_ = old, had_ = true;
    if (value) {
      setenv("DISPLAY", value, 1);
    } else {
      unsetenv("DISPLAY");
    }
  }
  ~DisplayVariable() {
    if (had_) {
      setenv("DISPLAY", old_.c_str(), 1);
    } else {
      unsetenv("DISPLAY");
    }
  }

 private:
  std::string old_;
  bool had_ = false;
};

TEST(X11Backend, WithoutADisplayTheCauseIsNamed) {
  struct Case {
    const char* display;
    const char* cause;
  };
  const Case cases[] = {
      {nullptr, "DISPLAY is not set"}, {"", "DISPLAY is not set"}, {":4711", "cannot open display :4711"}};
  for (const Case& c : cases) {
    DisplayVariable d(c.display);
    std::string why;
    EXPECT_EQ(win::x11::MakeBackend(why), nullptr);
    EXPECT_EQ(why, c.cause);
  }
}

// An Xvfb server that takes connections.
class Xvfb {
 public:
  Xvfb() {
    if (server_.name().empty()) return;
    if (Display* d = XOpenDisplay(server_.name().c_str())) {
      XCloseDisplay(d);
      ready_ = true;
    }
  }
  bool ready() const { return ready_; }
  const std::string& name() const { return server_.name(); }

 private:
  vtest::Xvfb server_;
  bool ready_ = false;
};

// The layer on the X11 backend of a virtual X server.
class X11Layer : public ::testing::Test {
 protected:
  void SetUp() override {
    VTEST_NEED_XVFB(server_);
    ASSERT_TRUE(server_.ready()) << "Xvfb takes no connections";
    display_ = std::make_unique<DisplayVariable>(server_.name().c_str());
    std::string why;
    std::unique_ptr<win::Backend> b = win::x11::MakeBackend(why);
    ASSERT_NE(b, nullptr) << why;
    win::ResetForTests();
    win::SetBackend(std::move(b));
  }
  void TearDown() override { win::ResetForTests(); }
  const std::string& name() const { return server_.name(); }

 private:
  Xvfb server_;
  std::unique_ptr<DisplayVariable> display_;
};

TEST_F(X11Layer, ShowsTheLayersPixels) {
  const int h = win::Create({.title = "Picture", .x = 20, .y = 30, .width = 120, .height = 90});
  win::Raster& r = win::Get(h)->client;
  const win::Point line[] = {{0, 0}, {119, 89}};
  win::DrawPolyline(r, line, win::Rgb(200, 10, 30), 3);
  const win::Point tri[] = {{60, 10}, {110, 10}, {110, 60}};
  win::FillPolygon(r, tri, win::Rgb(0, 128, 255));
  win::Present(h);
  // The window is shown once the server has mapped and exposed it.
  Display* dpy = XOpenDisplay(name().c_str());
  ASSERT_NE(dpy, nullptr);
  int differ = -1;
  for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
       differ != 0 && std::chrono::steady_clock::now() < until;) {
    win::CurrentBackend().Poll();
    XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), 20, 30, 120, 90, AllPlanes, ZPixmap);
    ASSERT_NE(img, nullptr);
    differ = 0;
    for (int y = 0; y < 90; ++y)
      for (int x = 0; x < 120; ++x) differ += (XGetPixel(img, x, y) & 0xFFFFFF) != r.at(x, y);
    XDestroyImage(img);
    if (differ != 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  XCloseDisplay(dpy);
  EXPECT_EQ(differ, 0);
}

// The X window of the layer's top-level window TITLE, 0 when none.
::Window XWindowNamed(Display* dpy, const std::string& title) {
  ::Window root = 0, parent = 0, *kids = nullptr;
  unsigned n = 0;
  ::Window found = 0;
  if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &kids, &n)) return 0;
  for (unsigned i = 0; i < n && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(dpy, kids[i], &name) && name) {
      if (title == name) found = kids[i];
      XFree(name);
    }
  }
  if (kids) XFree(kids);
  return found;
}

// Keys typed into a window go to its focus window, never to the child under
// the pointer; without a focus window in it, to the window itself. A
// pull-down stands where the layer puts it, outside the window manager's
// care.
TEST_F(X11Layer, KeysGoToTheFocusWindowNotTheOneUnderThePointer) {
  const int main = win::Create({.title = "Main", .x = 0, .y = 0, .width = 200, .height = 100});
  const int left = win::Create({.kind = win::Kind::kChild, .parent = main, .title = "Left", .width = 100});
  const int right = win::Create({.kind = win::Kind::kChild, .parent = main, .title = "Right", .x = 100, .width = 100});
  const int popup =
      win::Create({.title = "Popup", .x = 300, .y = 200, .width = 50, .height = 40, .border = true, .popup = true});
  Display* dpy = XOpenDisplay(name().c_str());
  ASSERT_NE(dpy, nullptr);
  XWindowAttributes a{};
  const auto viewable = [&](const char* title) {
    const ::Window w = XWindowNamed(dpy, title);
    return w && XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable;
  };
  for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
       !(viewable("Main") && viewable("Popup")) && std::chrono::steady_clock::now() < until;)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(viewable("Popup"));
  EXPECT_TRUE(a.override_redirect);
  EXPECT_EQ(a.x, 300 - 1);  // inside its one-pixel line
  EXPECT_EQ(a.y, 200 - 1);
  ASSERT_TRUE(viewable("Main"));
  // The pointer over the right child; 'q' typed with the focus on the left
  // one, then with no focus.
  XTestFakeMotionEvent(dpy, -1, 150, 50, 0);
  const KeyCode q = XKeysymToKeycode(dpy, XK_q);
  std::vector<int> got;
  for (int focus : {left, 0}) {
    win::SetFocus(focus);
    XTestFakeKeyEvent(dpy, q, True, 0);
    XTestFakeKeyEvent(dpy, q, False, 0);
    XSync(dpy, False);
    win::Event e;
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         std::chrono::steady_clock::now() < until;) {
      if (win::Next(e, false)) {
        if (e.type == win::EventType::kChar) break;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    got.push_back(e.type == win::EventType::kChar && e.key == 'q' ? e.window : -1);
  }
  EXPECT_EQ(got, (std::vector<int>{left, main}));
  (void)right;
  (void)popup;
  XCloseDisplay(dpy);
}

// A window the person moves (the desktop moves it, as a window manager
// does for the person) stands where the layer says and is marked moved; the
// reports of the program's own moves, two asked at once, are not taken for
// the person's; a size changed after the move keeps the place.
TEST_F(X11Layer, AWindowMovedOnTheDesktopIsFollowed) {
  const int h = win::Create({.title = "Mover", .x = 40, .y = 50, .width = 120, .height = 80});
  Display* dpy = XOpenDisplay(name().c_str());
  ASSERT_NE(dpy, nullptr);
  XWindowAttributes a{};
  const auto at = [&](int x, int y) {
    const ::Window w = XWindowNamed(dpy, "Mover");
    return w && XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable && a.x == x && a.y == y;
  };
  // Waits, taking the server's events, until DONE holds (ten seconds at
  // most); then a while longer for reports still on their way.
  const auto settle = [&](const std::function<bool()>& done) {
    bool held = false;
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         !(held = done()) && std::chrono::steady_clock::now() < until;) {
      win::CurrentBackend().Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (int i = 0; i < 20; ++i) {
      XSync(dpy, False);
      win::CurrentBackend().Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return held;
  };
  ASSERT_TRUE(settle([&] { return at(40, 50); }));
  win::Move(h, 60, 70, 120, 80);
  win::Move(h, 80, 90, 120, 80);
  ASSERT_TRUE(settle([&] { return at(80, 90); }));
  EXPECT_FALSE(win::Get(h)->moved);
  EXPECT_EQ(win::Get(h)->x, 80);

  XMoveWindow(dpy, XWindowNamed(dpy, "Mover"), 300, 200);
  XSync(dpy, False);
  ASSERT_TRUE(settle([&] { return win::Get(h)->moved; }));
  EXPECT_EQ(win::Get(h)->x, 300);
  EXPECT_EQ(win::Get(h)->y, 200);
  win::Move(h, win::Get(h)->x, win::Get(h)->y, 150, 100);
  EXPECT_TRUE(settle([&] { return at(300, 200) && a.width == 150; }));
  XCloseDisplay(dpy);
}

}  // namespace
