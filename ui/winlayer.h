// Connections of the environment to the layers that come above the core:
// the window layer of graphics mode, the journal and the program's exit.
// Every connection is optional; an absent one does nothing (the exit ends
// the process with status 0).
#pragma once

#include <string>
#include <vector>

struct MenuItem;

namespace ui {

struct WindowLayer {
  void (*waitCursor)() = nullptr;
  void (*arrowCursor)() = nullptr;
  // The interrupt box: shown with a text, closed, polled (1 when Abort).
  void (*showInterrupt)(const char* text) = nullptr;
  void (*closeInterrupt)() = nullptr;
  int (*pollInterrupt)() = nullptr;
  void (*setTitle)(const char* title) = nullptr;
  // The output channels' set-up: the program's name and the window kind.
  void (*outputSetup)(const char* title, int kind) = nullptr;
  void (*openDialog)(MenuItem* dialog) = nullptr;
  void (*refreshDialog)(MenuItem* dialog) = nullptr;
  // 1 when the dialog has a shown window.
  int (*dialogShown)(MenuItem* dialog) = nullptr;
  // Puts the pick keys for the item's pick callback: 1 when that failed
  // (the callback is then not called).
  int (*putPickKeys)(MenuItem* item) = nullptr;
  // The print set-up dialog (File menu).
  void (*printerSetup)() = nullptr;
  // 1 when the item's dialog is being answered in line mode.
  int (*answeredInLineMode)(MenuItem* item) = nullptr;
  // The main window and its message loop (graphics mode).
  // Lines for the print and message text windows (carriage return and
  // line feed included).
  void (*printWindowLine)(const char* text) = nullptr;
  // A new printout begins in the print window (before each callback).
  void (*printWindowStart)() = nullptr;
  void (*messageWindowLine)(const char* text) = nullptr;
  // Graphics mode: the display opened and message boxes shown on it,
  // before the menu description is read.
  void (*openDisplay)() = nullptr;
  void (*createMainWindow)(MenuItem* root) = nullptr;
  void (*messageLoop)() = nullptr;
  // The program's closing begins (ON 1: the exit item's accept, which saves
  // the database, or the exit itself; the main window keeps what it shows
  // from then on) or is called off (0: the exit item's callback refused).
  void (*closing)(int on) = nullptr;
  // At the end of the program: 1 when a failure was counted since the
  // closing began (a save that failed); what the closing showed has then
  // been told on standard error, which outlives the main window.
  int (*tellClosingFailure)() = nullptr;
};

struct JournalLink {
  // 1 when a line-mode command is still pending in the journal log.
  int (*commandPending)() = nullptr;
  // Records the command of the item in the journal log and writes the log.
  void (*recordCommand)(MenuItem* item) = nullptr;
  // Before the accept of a command given in a dialog that will be
  // journaled: gives its items the values its journal line gives back; 1
  // when the line cannot give one (the accept is refused, the user told).
  int (*prepareCommand)(MenuItem* item) = nullptr;
  // The journal text replacement ("#" entry and the text).
  void (*replaceText)(const char* text) = nullptr;
  // Switches to a new journal file.
  void (*switchFile)(const char* name, int overwrite) = nullptr;
  // Comment writer used as the output hook.
  void (*comment)(int level, const char* text) = nullptr;
};

struct LineModeLink {
  // Prepares the interpreter on the tree (FiInit, after the menus are read).
  void (*prepare)(MenuItem* root) = nullptr;
  // The line-mode loop; returns only on failure.
  void (*loop)() = nullptr;
  // The pager after a printed screen page: 1 continue, 2 stop.
  int (*pager)() = nullptr;
  // Before each callback: a new printout begins.
  void (*pagerReset)() = nullptr;
  // Sets the exit-requested flag of the line-mode loop.
  void (*requestExit)() = nullptr;
  // Answers the start dialog: 1 answered, 0 not answered.
  int (*startDialog)(MenuItem* dialog) = nullptr;
  // Ends the program with the code (the journal closed first).
  void (*exit)(int code) = nullptr;
  // Closes the application as its exit item does (the database saved);
  // the program goes on to its end.
  void (*closeApplication)() = nullptr;
  // 1 when an operation of the current command has changed the Selection
  // (ended with status 0 and was not a List).
  int (*selectionModified)(MenuItem* selection) = nullptr;
  // 1 when the activation of the item forms a complete command (only such
  // an activation is journaled): no further item of its dialog is to be
  // answered first; a button opens no dialog to be answered next. Absent,
  // every activation is complete.
  int (*commandComplete)(MenuItem* item) = nullptr;
};

struct HelpLink {
  // Shows the help entries of the keys (mode 1 line mode, 0 graphics
  // mode): 1 nothing shown, -1 an entry said "no more", else 0.
  int (*showKeys)(int mode, const std::vector<std::string>& keys) = nullptr;
  // Lists the programming mode's constants (0), functions (1), procedures
  // (2) or variables (3) as help lines.
  void (*programmingList)(int which) = nullptr;
};

WindowLayer& Windows();
HelpLink& Help();
JournalLink& Journal();
LineModeLink& LineMode();

// The program's exit routine: asks the installed exit handler, else ends
// the process with status 0.
void ExitProgram();
using ExitHandler = void (*)();
// Installs HANDLER; returns the one installed before.
ExitHandler SetExitHandler(ExitHandler handler);

}  // namespace ui
