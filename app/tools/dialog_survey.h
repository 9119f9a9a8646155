// Every dialog of a menu description opened in graphics mode on the
// headless window layer as the program opens it, on a database: the
// program started in graphics mode, each dialog's controls made and its
// fill and update callbacks run through callback dispatch; then shown in
// every combination of its choices, with the extents of the controls each
// combination shows and what its lists show; and the checks of a readable
// layout on them. Every flag and application state the description names
// is set (but for the states of an exclusive set, set one at a time), so
// that every item is shown.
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

// A ListBox or MListBox shown.
struct List {
  MenuItem* item = nullptr;
  std::vector<std::string> rows;     // its control's
  std::vector<std::string> choices;  // its item's
  int widest = 0, room = 0;          // the widest row's text, the width its text has
};

struct View {
  std::string dialog;   // where it is opened: the menu path and its title
  int number = 0;       // of the dialog in the description, from 1
  int combination = 0;  // of its choices, from 1
  std::string choices;  // the chosen radio buttons and options
  int window = 0;       // the dialog's window
  int width = 0, height = 0;
  std::vector<Control> controls;  // the controls shown that draw something
  std::vector<List> lists;        // the lists shown
};

// The program's compiled-in description written to a file; false when it
// cannot be written.
bool WriteCompiledDescription(const std::string& path);

// Where the dialogs are opened: the menu description file ("" for the
// program's compiled-in one) and the old database NAME in FOLDER, which
// becomes the current folder.
struct Setup {
  std::string description;
  std::string folder, name;
};

// Starts the program in graphics mode on SETUP's database and calls EACH
// with every view of every dialog that graphics mode shows: every
// combination of its radio-button and option choices and of the states of
// each exclusive set of application states it uses
// (menus/exclusive_states.h). The window layer is the headless one with a
// desktop of kDesktopWidth x kDesktopHeight. The program's modules must be
// as at its start (a process of its own, or the tests' resets before).
// Returns "" or what kept the program from starting.
std::string ForEachView(const Setup& setup, const std::function<void(const View&)>& each);

// What makes a view unreadable, one text per fault: two controls that
// overlap, a control outside the client area, a FinalButtons button not
// below every other control, a dialog larger than the desktop, a list
// whose rows are not its item's choices, an entry wider than its list
// (without a fixed Width).
std::vector<std::string> Problems(const View& view);

}  // namespace survey
