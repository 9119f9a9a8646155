#include "ui/winlayer.h"

#include "runtime/system/unit_files.h"

namespace ui {
namespace {
void (*g_exit)() = nullptr;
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

void SetExitHandler(void (*handler)()) { g_exit = handler; }

void ExitProgram() {
  if (g_exit) {
    g_exit();
    return;
  }
  BREXIT(0);
}

}  // namespace ui
