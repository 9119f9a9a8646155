#include "ui/winlayer.h"

#include "runtime/system/unit_files.h"

namespace ui {
namespace {
using ExitHandler = void (*)();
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

void SetExitHandler(void (*handler)()) { Exit() = handler; }

void ExitProgram() {
  if (Exit()) {
    Exit()();
    return;
  }
  BREXIT(0);
}

}  // namespace ui
