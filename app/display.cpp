#include "app/display.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/system/args.h"
#include "runtime/text/wf_text.h"
#include "windowing/headless.h"
#include "windowing/window.h"
#include "windowing/x11/x11_backend.h"

void ChooseDisplay() {
  int status = 0;
  char* device = GetTextArg("DISPLAY-DEVICE", status);
  const bool dummy = status == 0 && device && std::string_view(device) == "DUMMY";
  WfStrFree(&device);
  if (dummy) {
    win::SetBackend(win::headless::MakeBackend());
    return;
  }
  std::string why;
  std::unique_ptr<win::Backend> x = win::x11::MakeBackend(why);
  if (!x) {
    std::fprintf(stderr,
                 "No display for graphics mode (%s): run with -L for line mode, or with /DISPLAY-DEVICE=DUMMY "
                 "to run without a display.\n",
                 why.c_str());
    std::fflush(stderr);
    std::exit(1);
  }
  win::SetBackend(std::move(x));
}
