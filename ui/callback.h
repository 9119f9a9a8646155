// Callback dispatch with action texts, the control keys around each
// callback and the movement of item values into and out of the data
// buffer.
//
// The action text of a call is the ActTxt parts of the item and its
// ancestors, root first, and the suffix of the kind ("+Hlp", "+Acc",
// "+Upd", "+Fil", "+Pck"). A callback sets its status: 0 done, 1 command
// aborted, -1 end of the program. The line flag of the sequences is 1 when
// the call comes from the line-mode interpreter, 0 in graphics mode.
//
// The outcome of a command is the dispatch's: a command notes each change
// of stored data (rt::NoteChange, runtime/system/failures.h) and sets 1 on
// a refusal; FiCbkAccept ends a refusal of a command that changed stored
// data as accepted (0: journaled), counted as a failed command. Only an
// accept and the callbacks that follow it may note a change: one noted by
// an update, fill, help or pick callback stops the debug build
// (VERGOL_ASSERT).
#pragma once

#include <string>

#include "ui/menus/menuitem.h"

enum FiCbkKind : int { kCbkHlp = 0, kCbkAcc = 1, kCbkUpd = 2, kCbkFil = 3, kCbkPck = 4 };

// New action text (caller frees).
char* FiCbkActionTxt(MenuItem* item, int kind);
// Calls a registered routine; the status, 0 for an unknown name.
int FiCbkCallByName(const char* name, const char* action);

int FiCbkAccept(int line, MenuItem* item);
int FiCbkUpdate(int line, MenuItem* item);
int FiCbkFill(int line, MenuItem* item);
int FiCbkHelp(int line, MenuItem* item);
// Help with an item list: the texts become HelpItemList for one call.
int FiCbkHelpList(MenuItem* item, const char* const* texts, int count, int valueType);
int FiCbkPick(int line, MenuItem* item);
int FiCbkFillUpdate(int line, MenuItem* item);
int FiCbkStartApplication(MenuItem* menuBar);
int FiCbkActivate(int line, MenuItem* item);
// Journals the command whose accept is under way now, before the save that
// stores its result, so that a process ended after the save leaves a
// journal that holds it; the command is not journaled again at its end.
void FiCbkJournalAhead();
// True when the activation under way (or the last one) failed in the fill
// of one of its lists: the list has nothing to offer.
bool FiCbkFillFailed();

// The environment's own test callbacks (kind 2).
void CBKMsgErr(char* action, int& status);
void CBKMsgOK(char* action, int& status);
void CBKDumErr(char* action, int& status);
void CBKDumOK(char* action, int& status);

// Interrupt request: a latched flag set by the interrupt box, or by an
// interrupt signal at the console.
void FiInterruptRequest();
// Signal handler: only marks the signal (async-signal-safe); the next
// query turns it into an interrupt request, a clear drops it.
void FiInterruptFromSignal(int signal);
void FiInterruptClear();
// 1 when an interrupt was requested, or a termination signal came while a
// callback runs: the command under way stops.
int FiInterruptQuery();
// Termination signals (SIGTERM, SIGHUP): the handler only marks the signal
// and writes a byte into a pipe, whose input ends a wait for input. The next
// poll outside a callback (every interrupt query polls too, and so do the
// waits for console input and for window events) closes the application as
// its exit item does (the database saved, so that it holds every command
// the journal holds), closes the command journal with its close block and
// the message log, and ends the program by the signal. Inside a callback
// the signal stops the command under way (an interrupt; a run is dropped)
// and is taken after it.
void FiTerminateFromSignal(int signal);
// Installs the handler of both signals and makes the pipe.
void FiTerminateCatch();
// The pipe's end that a wait for input watches; -1 before FiTerminateCatch.
int FiTerminateWakeDescriptor();
// Waits until FD has input (or its end or an error comes): 1; 0 when a
// termination signal came first.
int FiTerminateAwaitInput(int fd);
void FiTerminatePoll();
// The termination signal caught and not yet taken; 0 when none.
int FiTerminatePending();
// 1 while a callback runs.
int FiInCallback();

// ---- Control keys ----

void FiCtlSetKeys(MenuItem* item);
void FiCtlActOnKeys(MenuItem* item);
// Copies of the pending next callback and action (the action only with a
// callback); false when none is pending.
bool FiCtlTakeNext(std::string& callback, std::string& action);
MenuItem* FiCtlDialogToOpen();
void FiCtlUpdateNamedDialogs(int line);
// Modes: 0 remove values (graphics, before), 1 values into the buffer,
// 2 values back into the items, 3 refresh the windows (graphics, after).
void FiCtlMoveValues(int mode, MenuItem* item);
// The main title and what the last callbacks asked for (tests, window layer).
const std::string& FiCtlMainTitle();
const FiTextList& FiCtlShowThese();
const std::vector<int>& FiCtlShowSelect();
const std::string& FiCtlJournalFile();
int FiCtlJournalOverwrite();
int FiCtlJournalTextReplaced();

namespace ui::callback {
void ResetForTests();
}  // namespace ui::callback
