// Dialogs of the item tree as windows of the layer: the dialog operations
// (create, show, hide), the open modeless dialogs, sizing to the controls
// shown, default button and tool tips, the registry of event handlers
// through which control notifications reach the items, key hooks, the
// cursors and the interrupt box; and the window operations of the item
// types (InstallWindowOps).
#pragma once

#include <string>
#include <vector>

#include "windowing/window.h"

struct MenuItem;

// Event kinds of the registry.
enum FiEventKind : int {
  kFiEvClick = 1,
  kFiEvDoubleClick = 2,
  kFiEvHelpKey = 3,
  kFiEvReturnKey = 4,
  kFiEvTextChanged = 5,
  kFiEvSelection = 6,
  kFiEvFocusGained = 7,
  kFiEvFocusLost = 8,
  kFiEvDraw = 9,
};

// Notification codes of the controls' commands.
enum FiNotify : int {
  kFiNoteClicked = 0,
  kFiNoteSelChange = 1,
  kFiNoteDoubleClick = 2,
  kFiNoteComboSetFocus = 3,
  kFiNoteListSetFocus = 4,   // an OptionMenu's combo box: kill focus
  kFiNoteListKillFocus = 5,  // an OptionMenu's combo box: edit change
  kFiNoteComboSelEnd = 9,
  kFiNoteEditSetFocus = 0x100,
  kFiNoteEditKillFocus = 0x200,
  kFiNoteEditChange = 0x300,
};

using FiEventHandler = void (*)(MenuItem* item);

// Registers HANDLER for events of KIND from ITEM's control at the window of
// OWNER (a dialog, or the Root/MainWindow for the main window). An existing
// entry is replaced; a null handler removes it.
void FiEventRegister(MenuItem* owner, MenuItem* item, int kind, FiEventHandler handler);
// Offers an event that reached OWNER_WINDOW to the registry: 1 when a
// handler took it (its handled flag).
int FiEventDispatch(int owner_window, const win::Event& event);
// The event being handled and its handled flag (a handler may clear it).
struct FiEventRecord {
  int owner = 0;
  win::Event event;
  int kind = 0;
  int handled = 0;
};
FiEventRecord& FiEventLast();
// Key releases of the listed keys at ITEM's control go to its owner window.
void FiKeyHook(MenuItem* item, int count, const int* keys);

// The help key of a control: the item's help callback, then the built-in
// help text of its type on the help channel.
void FiHelpKey(MenuItem* item);

void FiWaitCursor();
void FiArrowCursor();

// The interrupt box of long operations.
void FiInterruptShow(const char* message);
int FiInterruptPoll();
void FiInterruptClose();

// Dialog operations (DialogBox slots 7, 8 and 9).
int FiDlgCreate(MenuItem* dialog);
int FiDlgShow(MenuItem* dialog);
int FiDlgHide(MenuItem* dialog);
void FiDlgOpen(MenuItem* dialog);
// Shows an AttDialogBox in its dialog, whose other controls it disables.
void FiDlgAttach(MenuItem* att);
int FiDlgAttached(MenuItem* att);
void FiDlgSetDefault(MenuItem* item);
void FiDlgPressDefault(MenuItem* item);
void FiDlgTip(MenuItem* item, const char* text);
void FiDlgDisable(MenuItem* item);
void FiDlgEnable(MenuItem* item);
void FiDlgGrow(MenuItem* dialog, int width, int height);
// The chosen button of the nearest Transparent RadioButton around ITEM
// becomes that button, as a click would make it, without activation.
void FiFocusItem(MenuItem* item);
// The static text of ITEM's first label at its label position, hidden, in
// its dialog's window; the handle (0 without a dialog window).
int FiLabelWindow(MenuItem* item);

namespace ui::gfx {

// The window handle kept in an item's window field (0 when none).
int ItemWindow(const MenuItem* item);
// Installs the window operations of the item types built so far.
void InstallWindowOps(MenuItem* item);
// The same for ITEM and every item below it.
void InstallWindowOpsTree(MenuItem* item);
// A button (in a dialog or a menu) activated: its callback, then the exit,
// or the dialog it opens.
void ActivateButton(MenuItem* item);
// Before the accept of a command given in a dialog that will be
// journaled (JournalUnanswered): 1, with "No input to:" and the item's
// label shown and the focus on its control, when an item has no value that
// the command's journal line can give.
int RefuseUnanswered(MenuItem* item);
// The open modeless dialogs.
const std::vector<MenuItem*>& OpenDialogs();
// A key of the message loop offered to the open dialogs first: Esc in a
// dialog presses its Cancel (or Close) button. True when it was taken.
bool DialogKey(const win::Event& e);
// The control that has the focus (0 when none); a press moves the focus.
int FocusedControl();
void SetFocusedControl(int handle);
// The tool tip of a control ("" when none) and the tip window shown.
std::string ToolTipOf(int handle);
int ToolTipWindow();
// The interrupt box's window (0 before its first use) and its enabling flag.
int InterruptWindow();
bool InterruptEnabled();
void ResetDialogWindowsForTests();

}  // namespace ui::gfx
