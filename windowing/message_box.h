// Message boxes of the window layer: a modal top-level window with the icon
// of its kind, its text broken into lines that fit the box, and an OK
// button. While it is up it holds the input of every other window of the
// program; paints and size changes still reach them, and their queued
// notifications wait until it is answered. Clicking OK, Return, Esc or
// closing the box answers it.
//
// A backend that does not hold boxes (the headless one, unless a test asks
// it to) answers at once with OK. Either way the answered box is the log
// line
//   message box (KIND[, task-modal]) "TITLE": TEXT -> OK
// A held box also logs "message box H shown" with its window H first.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace win {

enum class BoxKind { kInformation, kWarning, kError, kQuestion };

struct BoxSpec {
  BoxKind kind = BoxKind::kInformation;
  std::string title{};
  std::string text{};       // lines separated by newlines
  bool task_modal = false;  // shown in the log; every box holds all windows
  int owner = 0;            // the window the box belongs to, 0 none
};

// Shows the box and returns when it is answered (or no input will come).
void MessageBox(const BoxSpec& box);

// TEXT split at its newlines and broken at blanks into lines of at most
// COLUMNS characters (a longer word is cut); trailing blanks removed.
std::vector<std::string> WrapText(std::string_view text, int columns);

}  // namespace win
