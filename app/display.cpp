/*
 * Gives the window layer the one backend it works with, or ends the process with status 1 when a
 * setting or the display cannot be used. The log file is set first, ahead of either backend.
 */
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
  if (const char* log = std::getenv("VERGOL_WINDOW_LOG"); log && *log && !win::SetLogFile(log)) {
    std::fprintf(stderr, "VERGOL_WINDOW_LOG: cannot write the window log %s.\n", log);
    std::exit(1);
  }
  int status = 0;
  char* device = GetTextArg("DISPLAY-DEVICE", status);
  // A failed lookup, a null text or anything other than exactly DUMMY selects X. The result is
  // taken before WfStrFree releases the text that the view points at.
  const bool dummy = status == 0 && device && std::string_view(device) == "DUMMY";
  WfStrFree(&device);
  if (dummy) {
    // Unattended runs: the desktop and the input script of the headless
    // layer from the environment.
    win::Desktop desktop;
    const char* size = std::getenv("VERGOL_DESKTOP");
    // Unset, the default Desktop stands; set but empty, the value is still parsed, unlike empty
    // log and script names, which count as unset.
    if (size && !win::headless::ParseDesktop(size, desktop)) {
      std::fprintf(stderr, "VERGOL_DESKTOP: \"%s\" is not WIDTHxHEIGHT[:MM[:COLOURS]].\n", size);
      std::exit(1);
    }
    win::SetBackend(win::headless::MakeBackend(desktop));
    const char* script = std::getenv("VERGOL_INPUT_SCRIPT");
    if (script && *script && !win::headless::AddScriptFile(script)) {
      std::fprintf(stderr, "VERGOL_INPUT_SCRIPT: cannot read the input script %s.\n", script);
      std::exit(1);
    }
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
