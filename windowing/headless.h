// The headless backend: windows exist only as rasters, input comes from a
// script (given by tests or read from a file) and every operation and event
// goes to the layer's log. When the script is used up, the main window is
// closed as a user would close it; after that the backend reports that no
// input will come.
//
// Script lines (blank lines and lines starting with "#" are skipped):
//   move W X Y            pointer move to client pixel (X, Y) of window W
//   press W X Y [MODS]    left button down (MODS: right shift ctrl alt caps)
//   release W X Y [MODS]  left button up
//   click W X Y [MODS]    press and release
//   double W X Y          double click
//   key W NAME [MODS]     key down and up: F1..F16, Return, Esc, PageUp,
//                         PageDown, End, Home, Left, Up, Right, Down,
//                         Insert, Delete, Help or a key code
//   char W TEXT           one character event per character of TEXT
//   close W               the user closes the window
//   resize W WIDTH HEIGHT the user resizes the window
//   place W X Y           the user moves the window to desktop point (X, Y)
//   command W ID CODE     a control notification
//   clipboard TEXT        the clipboard's text
//   idle                  no input until the wake descriptor has some (a
//                         termination signal); the wait then ends
// W is a window title (quoted when it holds blanks), @HANDLE or %NAME (the
// newest shown window of that name). A step whose
// window does not exist is logged and skipped.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "windowing/window.h"

namespace win::headless {

std::unique_ptr<Backend> MakeBackend(Desktop desktop = {});

// The desktop of the headless backend ("WIDTHxHEIGHT[:MM[:COLOURS]]" in
// ParseDesktop; false for a malformed text).
void SetDesktop(Desktop desktop);
bool ParseDesktop(std::string_view text, Desktop& desktop);

// Appends script lines (TEXT may hold several, separated by newlines).
void AddScript(std::string_view text);
// Appends the lines of a script file; false when it cannot be read.
bool AddScriptFile(const std::string& path);
// Steps not yet taken.
size_t ScriptLeft();

// With HOLD, a message box waits for its answer from the script (tests);
// without (the default), it is answered at once with its default button.
void HoldBoxes(bool hold);

}  // namespace win::headless
