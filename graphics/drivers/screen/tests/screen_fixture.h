// A kernel with the screen driver bound on a headless desktop, and helpers
// that hand the driver orders and controls directly.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "graphics/drivers/screen/screen.h"
#include "graphics/drivers/screen/winscr.h"
#include "graphics/kernel/driver_protocol.h"
#include "graphics/kernel/kernel.h"
#include "graphics/kernel/kernel_testing.h"
#include "windowing/headless.h"
#include "windowing/window.h"

namespace scrtest {

struct Fatal {
  int code;
};

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gk::ResetForTests();
    win::ResetForTests();
    scr::ResetForTests();
    scr::BindScreenDrivers();
    gk::SetFatalStop([](int code) { throw Fatal{code}; });
  }
  void TearDown() override {
    gk::ResetForTests();
    win::ResetForTests();
    scr::ResetForTests();
  }

 public:
  // The driver that Send and Control hand their packets to.
  static inline gk::DriverEntry driver = DRVWSCR;
  // Opens the screen (device 72) with integer options 1..n.
  void OpenScreen(std::initializer_list<int> options = {}, const char* title = nullptr) {
    int iopt[20] = {};
    int n = 0;
    for (int v : options) iopt[n++] = v;
    if (n) DEVOPT(iopt, n, nullptr, 0, nullptr, 0, 0);
    if (title) {
      char text[40];
      std::string t(title);
      t.resize(40, ' ');
      t.copy(text, 40);
      DEVOPT(nullptr, 0, nullptr, 0, text, 40, 1);
    }
    NITDEV(72);
  }

  // An order with data words (integers or reals given as their bits).
  static void Send(int op, int cls, int high, std::initializer_list<int> data = {}) {
    gk::OrderPacket& o = gk::Order();
    o.w[gk::kOrderStatus] = 0;
    o.w[gk::kOrderCount] = 1 + static_cast<int>(data.size());
    o.w[gk::kOrderWord] = gk::OrderWord(op, cls, high);
    int i = gk::kOrderData;
    for (int v : data) o.w[i++] = v;
    driver(gk::kCallOrder);
  }
  static int R(float v) { return std::bit_cast<int>(v); }
  static void Move(float x, float y) { Send(5, 0, 0, {R(x), R(y)}); }
  static void Draw(float x, float y) { Send(5, 3, 0, {R(x), R(y)}); }
  static void BeginPicture() {
    Send(10, 0, 0);
    gk::Order().w[gk::kOrderWord] = 10 + 16;
    driver(gk::kCallOrder);
  }
  static void Control(int function, std::initializer_list<int> words = {}) {
    gk::ControlPacket& c = gk::Control();
    c.w[0] = 64 + function;
    int i = 1;
    for (int v : words) c.w[i++] = v;
    driver(gk::kCallControl);
  }
  static int PendingError() {
    Control(3, {0});
    return gk::Control().w[1];
  }
  static const win::Raster& Window(int w = 1) { return win::Get(scr::DeviceWindowHandle(w))->client; }
  // The pixel at (x, y) with y upward from the window's bottom row.
  static win::Pixel Up(int x, int y, int w = 1) {
    const win::Raster& r = Window(w);
    return r.at(x, r.height() - 1 - y);
  }
  // Pixels of colour P in the window.
  static int Count(win::Pixel p, int w = 1) {
    int n = 0;
    for (win::Pixel q : Window(w).pixels()) n += q == p;
    return n;
  }
};

}  // namespace scrtest
