// Debug switches of the environment and the Debug menu callbacks.
//
// Switches (all Off at start): the callback trace level ("Header": Off 0,
// Error 1, All 2), the print level of the application interface routines
// ("XSPr": Off 0, Error 1, All 2) and the data-buffer dump switch ("Buffer":
// Off 0, "From Glimro" 1, "To Glimro" 2, "All" 3).
#pragma once

struct MenuItem;

namespace ui {
int CallbackTraceLevel();
void SetCallbackTraceLevel(int level);
int XsPrintLevel();
void SetXsPrintLevel(int level);
int BufferDumpSwitch();
void SetBufferDumpSwitch(int value);
// The PullDown "Debug" found by FiDebugFindMenu, or null.
MenuItem* DebugMenu();
namespace debug {
// All switches Off, no Debug menu.
void ResetForTests();
}  // namespace debug
}  // namespace ui

// Registers FiDebugVisCbk and FiDebugCbkCbk with kind 2.
void FiDebugRegister();
// Looks among the MenuBar's children for the first labelled "Debug" (case
// ignored); a PullDown becomes the Debug menu, none clears it, another type
// leaves it as it was.
void FiDebugFindMenu(MenuItem* menuBar);
// "Dbg+Vis+Acc" shows, "Dbg+Hid+Acc" hides the Debug menu (status 0); any
// other text, or no Debug menu, gives status 1.
void FiDebugVisCbk(char* action, int& status);
// "Dbg+Cbk+Upd" puts the three switches into the data buffer as texts,
// "Dbg+Cbk+Acc" reads them back; any other text is reported (status 1).
void FiDebugCbkCbk(char* action, int& status);
