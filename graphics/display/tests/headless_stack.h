// A fresh graphics stack on the headless screen for tests that draw through
// the display module: kernel, drivers, window layer and screen drivers reset
// and bound, and the display module reset (not started).
#pragma once

#include "graphics/display/display_internal.h"
#include "graphics/drivers/drivers.h"
#include "graphics/drivers/screen/screen.h"
#include "graphics/kernel/kernel_testing.h"
#include "windowing/headless.h"
#include "windowing/window.h"

namespace dwtest {

inline void StartHeadlessStack() {
  gk::ResetForTests();
  dv::ResetForTests();
  dv::BindDrivers();
  win::ResetForTests();
  win::Desktop desktop;
  win::headless::ParseDesktop("1280x1024", desktop);
  win::SetBackend(win::headless::MakeBackend(desktop));
  scr::ResetForTests();
  scr::BindScreenDrivers();
  dw::ResetForTests();
}

inline void StopHeadlessStack() {
  dw::ResetForTests();
  gk::ResetForTests();
  dv::ResetForTests();
  scr::ResetForTests();
  win::ResetForTests();
}

}  // namespace dwtest
