// Seams of graphics mode for the tests and tools of other libraries.
#pragma once

struct MenuItem;

namespace ui::gfx {

// Shows an AttDialogBox in its dialog as attaching it does (its controls
// enabled, the dialog's others disabled), without running its callbacks;
// FiDlgHide takes it back.
void ShowAttached(MenuItem* att);

}  // namespace ui::gfx
