// The X11 backend: the causes when there is no display, and, when Xvfb is
// installed, the layer's pixels read back from the X server.
#include <gtest/gtest.h>

// After gtest: the X headers define None.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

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

// An Xvfb server on display :N for the life of the object.
class Xvfb {
 public:
  Xvfb() {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) return;
    // The server picks a free display and writes its number to the pipe, so
    // concurrent test runs never share or race for one.
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp", nullptr);
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (pid_ > 0 && poll(&p, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return;
    name_ = ":" + number;
    if (Display* d = XOpenDisplay(name_.c_str())) {
      XCloseDisplay(d);
      ready_ = true;
    }
  }
  ~Xvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool ready() const { return ready_; }
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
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
