/*
 * Keeps one instance of each link in a function-local static, so it is built on first use.
 */
#include "ui/winlayer.h"

#include <utility>

#include "runtime/system/unit_files.h"

namespace ui {
namespace {
ExitHandler& Exit() {
  static ExitHandler handler = nullptr;
  return handler;
}
}  // namespace

WindowLayer& Windows() {
  static WindowLayer w;
  return w;
}

HelpLink& Help() {
  static HelpLink h;
  return h;
}

JournalLink& Journal() {
  static JournalLink j;
  return j;
}

LineModeLink& LineMode() {
  static LineModeLink l;
  return l;
}

ExitHandler SetExitHandler(ExitHandler handler) { return std::exchange(Exit(), handler); }

void ExitProgram() {
  if (Exit()) {
    Exit()();
    // A handler that returns hands control back to the caller; BREXIT is not reached.
    return;
  }
  BREXIT(0);
}

}  // namespace ui
