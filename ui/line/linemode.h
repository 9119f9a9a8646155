// Line mode: the main loop that reads command lines from the console or
// from command input files, the command interpreter that walks the
// menu-item tree by the command words of the items' labels, item input
// and prompts, and the orderly exit of the program.
#pragma once

#include <string>
#include <vector>

#include "ui/command_tokens.h"

struct MenuItem;

struct FiToken {
  int kind = kTkEnd;
  int ival = 0;
  double dval = 0;
  std::string text;   // the value
  std::string typed;  // as typed; rewritten to its journal form
  bool hasTyped = true;
  bool error = false;
};

// Item line-input results.
enum FiInputResult : int { kInLoopEnd = 1, kInChild = 2, kInRefused = 3, kInMore = 4, kInComplete = 5 };

// ---- Start and main loop ----

// Connects line mode and the journal to the environment core; called
// before FiInit.
void FiLineModeInstall();
void FiTtyInit(MenuItem* root);
[[noreturn]] void FiTtyStart();
// Makes an interrupt at the console (Ctrl-C) request an interrupt instead
// of ending the program; a read under way goes on.
void FiTtyCatchInterrupt();
int FiTtyStartDialog(MenuItem* startDialog);
// Whether the start dialog last asked ended refused (an answer of the
// arguments, or its accept callback): the start failed.
bool FiTtyStartRefused();
// Executes one line; the next prompt.
std::string FiTtyCommand(const std::string& line);
[[noreturn]] void FiTtyMainLoop(const std::string& firstPrompt);
void FiTtyMessage(const char* text, const char* second);
void FiTtyError(const char* text, const char* second);
void FiPagerInit(const char* title, void* mainWindow);
void FiPagerReset();
// The exit of the program (once): closes the journal, exits with code.
[[noreturn]] void FiTtyExit(int code);
// The exit code of a run that ends now: 1 after a failed command file or
// inside an unfinished command, else 0.
int FiTtyFailureCode();
// Runs the exit item's accept callback (the application closes as at
// EXIT), unless the program is exiting.
void FiTtyCloseApplication();
// Runs the exit item's accept callback first, then exits with code.
[[noreturn]] void FiTtyForcedExit(int code);

// ---- Interpreter ----

void FiTtyTokenize(const std::string& line);
void FiTtyQueueToken(const FiToken& token);
bool FiTtyNextToken(FiToken& token);
void FiTtyEmptyQueue();
void FiTtyInterpret(FiToken& token);
void FiTtyCheckLevels();
std::string FiTtyPrompt();
void FiTtyResetStack(MenuItem* base);
MenuItem* FiTtyCurrentItem();
int FiTtyStackDepth();
void FiTtyUnwind(int n);
int FiTtyTakesPart(MenuItem* item);
int FiTtyFileOpen();
// Why the command file of the last "@" given outside command files (typed,
// or of the command line) could not be opened, as said; empty when it was
// opened.
const std::string& FiTtyFileUnopened();
// Why the command file that the argument COMMAND-FILE names cannot be
// opened ("Cannot open file: NAME\n"); empty when it can or none is named.
std::string FiTtyCommandFileUnopenable();
// Candidate command words of the children (for listings and tests).
std::vector<std::string> FiTtyAlternatives(MenuItem* item, const char* text);
// The item the interpreter asks for after ITEM (null when none).
MenuItem* FiTtyNextToAsk(MenuItem* item);
// The journal text of a MListBox or Matrix: ( ONLY values ).
void FiTtyJournalList(MenuItem* item);

// ---- Item input ----

int FiTtyMenuItemInput(MenuItem* item, FiToken& token, MenuItem*& chosen);
// The default, or false when none.
bool FiTtyDefault(MenuItem* item, std::string& out);
std::string FiTtyItemPrompt(MenuItem* item);
void FiTtyShortHelp(MenuItem* item, const char* text);
void FiTtyDetailHelp(MenuItem* item, const char* text);

namespace ui::line {
// Clears the interpreter, the command files and the loop state; the exit
// then ends through the handler given (tests), or exits the process.
void ResetForTests();
// The refused-token flag of the last line.
int ErrorCount();
}  // namespace ui::line

// Programming mode's error exit: while armed, FiTtyError throws
// FiTtyErrorExit; otherwise it marks an error that ErrorRaised reports.
struct FiTtyErrorExit {};
void FiTtyArmErrorExit(int on);
// 1 when FiTtyError was called since the last clear; clears when asked.
int FiTtyErrorRaised(int clear);
