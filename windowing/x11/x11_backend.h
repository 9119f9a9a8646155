// The X11 backend of the window layer: an X window for every top-level
// window of the layer, showing its raster with its children drawn in, and X
// input turned into the layer's events. The pixels shown are the layer's,
// exactly as the headless backend keeps them. A lost connection closes the
// main window, as a user would.
#pragma once

#include <memory>
#include <string>

#include "windowing/window.h"

namespace win::x11 {

// The backend on the display that DISPLAY names; null when there is none,
// with the cause in WHY.
std::unique_ptr<Backend> MakeBackend(std::string& why);

}  // namespace win::x11
