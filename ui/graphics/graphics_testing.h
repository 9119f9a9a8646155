// Seams of graphics mode for the tests and tools of other libraries.
#pragma once

#include <string>
#include <vector>

struct MenuItem;

namespace ui::gfx {

// What the list control of a ListBox or MListBox shows: its rows, the
// width of the widest row's text and the width its text has (its client
// width less its borders and its scroll bar), in pixels.
struct ListShown {
  std::vector<std::string> rows;
  int widest = 0, room = 0;
};
// False when ITEM has no list control.
bool ShownList(const MenuItem* item, ListShown& shown);

// Shows an AttDialogBox in its dialog as attaching it does (its controls
// enabled, the dialog's others disabled), without running its callbacks;
// FiDlgHide takes it back.
void ShowAttached(MenuItem* att);

}  // namespace ui::gfx
