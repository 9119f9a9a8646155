// Help: the help text file with entries under keys, the layout of help
// output, the environment's own help pages and the standard Help menu.
#pragma once

struct MenuItem;

// 1 set, 0 not found, 2 already set.
int FiHelpSetFile(const char* name);
// Adds the Help menu's entry "Overall" after "About Help" when the MenuBar
// has help of its own (help keys and a help file, or a help callback);
// called when the menu is built and when a help file is set.
void FiHelpAddOverall(MenuItem* menuBar);
// Chooses the help file at start-up: HELPFILE, the program name with
// ".hlp", or the description name with ".hlp".
void FiHelpChooseFile(const char* programName, const char* descName);
// Shows every entry whose key is in the list (mode 1 line, 0 graphics):
// 1 nothing shown or no file, -1 an entry said "..NO MORE..", else 0.
int FiHelpShowKeys(int mode, const char* const* keys, int count);
// The help of an item: its help keys, then its help callback; as above,
// and 2 when the callback failed.
int FiHelpShowItem(int mode, MenuItem* item);
void FiHelpLine(const char* text);
void FiHelpHeader(const char* title);  // null: the closing rule
void FiHelpSubheader(const char* text);
// The "Line mode selection" page, with or without its wildcard part.
void FiHelpSelectionPage(int withWildcards);
// Registers the callbacks of the standard Help menu.
void FiHelpRegister();

void HelpKalixCbk(char* action, int& status);
void HelpAboutCbk(char* action, int& status);
void HelpOverAllCbk(char* action, int& status);
void HelpSupportCbk(char* action, int& status);
void FiHelpStatusCbk(char* action, int& status);
void HelpCIFCbk(char* action, int& status);
void HelpLineCommCbk(char* action, int& status);
void HelpLineDefCbk(char* action, int& status);
void HelpLineSelCbk(char* action, int& status);
void HelpLineOtherCbk(char* action, int& status);
void HelpProgOverCbk(char* action, int& status);
void HelpProgExprCbk(char* action, int& status);
void HelpProgBuiltinCbk(char* action, int& status);
void HelpProgVarCbk(char* action, int& status);

namespace ui::help {
void ResetForTests();
}  // namespace ui::help
