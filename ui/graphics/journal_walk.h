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
// Before the accept of ITEM, whose command will be journaled: the dialog
// is walked as the command's journal line will be written. A field of
// text that has no value takes the empty text, which is what its journal
// text ('') gives back. The first item that has no value the line can give
// back (another field without one, a list item that selects none of its
// choices) is returned when the user can reach it: the accept must be
// refused, as line mode would ask for it. Null when the line replays, or
// when that item is greyed (its callback names it).
MenuItem* JournalUnanswered(MenuItem* item);
void ResetJournalWalkForTests();

}  // namespace ui::gfx
