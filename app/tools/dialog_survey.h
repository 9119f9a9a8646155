// Every dialog of a menu description opened in graphics mode on the
// headless window layer, in every combination of its choices, with the
// extents of the controls each combination shows; and the checks of a
// readable layout on them. The dialogs are made directly from the item tree
// (no callback runs); every flag and application state the description
// names is set (but for the states of an exclusive set, set one at a time),
// so that every item is shown.
// Used by the dialog layout test and the dialog gallery.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct MenuItem;

namespace survey {

// The desktop the dialogs must fit, and the room a window manager's frame
// takes around a window's client area.
inline constexpr int kDesktopWidth = 1024;
inline constexpr int kDesktopHeight = 768;
inline constexpr int kFrameWidth = 8;
inline constexpr int kFrameHeight = 32;

struct Control {
  MenuItem* item = nullptr;  // null for a window no item owns
  std::string text;          // its title: the label or text shown
  // What it draws, in the dialog's client area: [x0, x1) x [y0, y1).
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool final_button = false;  // a button of a FinalButtons item
};

struct View {
  std::string dialog;   // where it is opened: the menu path and its title
  int number = 0;       // of the dialog in the description, from 1
  int combination = 0;  // of its choices, from 1
  std::string choices;  // the chosen radio buttons and options
  int window = 0;       // the dialog's window
  int width = 0, height = 0;
  std::vector<Control> controls;  // the controls shown that draw something
};

// The program's compiled-in description written to a file; false when it
// cannot be written.
bool WriteCompiledDescription(const std::string& path);

// Reads the description file under a new Root and calls EACH with every
// view of every dialog that graphics mode shows: every combination of its
// radio-button and option choices and of the states of each exclusive set
// of application states it uses (menus/exclusive_states.h). The window
// layer must be set up with a desktop of kDesktopWidth x kDesktopHeight;
// the environment's state is changed (the caller resets it between
// descriptions). Returns "" or what kept the description from being read.
std::string ForEachView(const std::string& file, const std::function<void(const View&)>& each);

// What makes a view unreadable, one text per fault: two controls that
// overlap, a control outside the client area, a FinalButtons button not
// below every other control, a dialog larger than the desktop.
std::vector<std::string> Problems(const View& view);

}  // namespace survey
