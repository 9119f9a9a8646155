// Environment start-up, the environment state and the output routines that
// the output queue of the run-time services does not have.
//
// FiInit chooses line or graphics mode, reads the argument file, fixes the
// program's identification, builds the menu-item tree from the menu
// description with the standard File and Help menus, and finds a Debug
// menu; FiStart gives control to the loop of the chosen mode. Line mode
// never routes output to a window layer.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "runtime/text/ftext.h"
#include "runtime/text/wf_text.h"

struct MenuItem;

void FiInit(int argc, char** argv);
[[noreturn]] void FiStart(int argc, char** argv);

// For each entry with a text: five blanks, the text and a newline.
void FiOutList(WfListNode* list);
// The texts in columns of the longest text's width, five blanks first.
void FiOutColumns(WfListNode* list);
// First call: sets the channel streams; hands name and mode to the window
// layer, which from mode 1 on takes the flushed texts (graphics mode only).
void FiOutStart(const char* name, int mode);

// Kind-1 bindings for the print modules: a line for the print or message
// text window (trailing blanks removed), and the pager's answer after a
// printed screen page (1 continue, 2 stop the printout).
void WiPrintWinLine(std::string_view text);
void WiMsgWinLine(std::string_view text);
int FiPagerAction();

// Next character of the menu description: of the file, or of the
// compiled-in lines when file is null; -1 at the end.
int FiDescGetc(std::FILE* file);
// Sets the compiled-in description: a table of lines ended by null.
void FiSetCompiledDescription(const char* const* lines);

// The standard File menu callback (kind 2).
void FileMenuCbk(char* action, int& status);
// Adds the standard File menu to the MenuBar.
void FiAddFileMenu(MenuItem* menuBar);
// Adds the standard Help menu (its entries' callbacks belong to the help
// module, which registers them).
void FiAddHelpMenu(MenuItem* menuBar);
// Identification refresh (short form when full is 0).
void FiRefreshIdentification(int full);

namespace ui {
int GraphicsMode();
int Initialised();
MenuItem* RootItem();
MenuItem* MenuBarItem();
const std::string& ProgramName();
const std::string& ProgramTitle();
// The identification text of a key ("Module", "Version ID", ...).
std::string Identification(const char* key);
// Offers flushed texts to the window layer (graphics mode after start).
using WindowOutput = bool (*)(int channel, void* context, const char* text);
void SetWindowOutput(WindowOutput out);
// The output hook installed by FiInit: the journal's comment writer with a
// copy level of at least 1.
void JournalCopy(int level, const char* text);
namespace env {
void ResetForTests();
}  // namespace env
}  // namespace ui

// Version routine of the user-interface environment (GLIMROB).
void VERSION_1(FText module, FText subtitle, FText version, FText update, FText fifth, FText date);
