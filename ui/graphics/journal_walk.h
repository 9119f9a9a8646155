// The journal of commands given in graphics mode: the line-mode form of a
// command accepted in a dialog or chosen from a menu.
#pragma once

struct MenuItem;

namespace ui::gfx {

// Logs the command that ends at ITEM (whose callback was accepted) and,
// with WRITE, writes it to the journal. Nothing for an item without
// journal (Graphics, NoLog, or in a dialog with NoLog).
void JournalLogCommand(MenuItem* item, bool write);
// An action button of a Selection was activated: its action is the one
// the Selection's journal text names.
void JournalNoteAction(MenuItem* button);
void ResetJournalWalkForTests();

}  // namespace ui::gfx
