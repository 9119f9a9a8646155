// The X11 backend: the causes when there is no display, and, when Xvfb is
// installed, the layer's pixels read back from the X server.
#include <gtest/gtest.h>

// After gtest: the X headers define None.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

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

TEST(X11Backend, ShowsTheLayersPixels) {
  Xvfb server;
  if (!server.ready()) GTEST_SKIP() << "Xvfb is not installed";
  DisplayVariable d(server.name().c_str());
  std::string why;
  std::unique_ptr<win::Backend> b = win::x11::MakeBackend(why);
  ASSERT_NE(b, nullptr) << why;
  win::ResetForTests();
  win::SetBackend(std::move(b));
  const int h = win::Create({.title = "Picture", .x = 20, .y = 30, .width = 120, .height = 90});
  win::Raster& r = win::Get(h)->client;
  const win::Point line[] = {{0, 0}, {119, 89}};
  win::DrawPolyline(r, line, win::Rgb(200, 10, 30), 3);
  const win::Point tri[] = {{60, 10}, {110, 10}, {110, 60}};
  win::FillPolygon(r, tri, win::Rgb(0, 128, 255));
  win::Present(h);
  // The window is shown once the server has mapped and exposed it.
  for (int i = 0; i < 40; ++i) {
    win::CurrentBackend().Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  win::Present(h);
  Display* dpy = XOpenDisplay(server.name().c_str());
  ASSERT_NE(dpy, nullptr);
  XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), 20, 30, 120, 90, AllPlanes, ZPixmap);
  ASSERT_NE(img, nullptr);
  int differ = 0;
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 120; ++x) differ += (XGetPixel(img, x, y) & 0xFFFFFF) != r.at(x, y);
  XDestroyImage(img);
  XCloseDisplay(dpy);
  EXPECT_EQ(differ, 0);
  win::ResetForTests();
}

}  // namespace
