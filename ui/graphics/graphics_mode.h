// Graphics mode on the window layer: the main window with its toolbar,
// output window and command input panel, the start dialog, the message
// loop, and the graphics-mode side of the output channels and message
// boxes.
//
// Commands reach the same interpreter as in line mode: a menu entry runs
// the command words of its path, the command panel runs what is typed, and
// a dialog opened that way is answered at the panel's prompt.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "windowing/raster.h"

struct MenuItem;
namespace ui::gfx {
struct TextWindow;
using TextWindowHandler = void (*)(TextWindow*);
}  // namespace ui::gfx

// Connects graphics mode to the environment (before FiInit).
void WiInstall();
// Creates the main window (FiInit, graphics mode).
void WiStart(MenuItem* root);
// Builds the contents, runs the start dialog, starts the application and
// runs the message loop; ends the program when the main window closes.
[[noreturn]] void WiMainLoop();
// The steps of WiMainLoop before its message loop: the contents built and
// shown, the start dialog, the application started, the command file run.
void WiMainStart();
void WiSetTitle(const char* text);
// The output channels' set-up: window kind 1 (the main window) switches
// graphics-mode output on at its first call and keeps the title, later
// calls replace the kept title; any other kind retitles the text windows.
void WiOutputSetup(const char* title, int kind);
// The owner value of a message box without an owner window.
inline void* const kWiNoOwner = reinterpret_cast<void*>(1);
// A flushed text of CHANNEL: 0 before graphics-mode output is on (the
// console takes it); else it goes to the output window and, with an owner,
// a message box follows (100 information, 101 warning, 102 error after the
// main window is restored, 110 question; 101 and 102 without an owner
// window task-modal). 1 handled.
int WiOutputMessage(int channel, void* owner, const char* text);
// The main window in its normal size, or minimised.
void WiRestoreMain();
void WiMinimiseMain();
// Appends to the output window (a newline added when missing); the window
// keeps the last 10000 characters.
void WiOutputText(const char* text);
// Executes a command line typed or produced in graphics mode; the next
// prompt.
std::string WiRunCommand(int promptFlag, const std::string& text);
void WiRelayout();
// The start dialog: 1 when the description has a start item and it was
// answered, 0 without a start item; Cancel ends the program (status 0).
int FiCreateJnlDbs(const char* title);
// A modal file dialog: the folder and file name fields (the extension
// added to a name without one); false when cancelled, empty or, with
// MUST_EXIST, no such file.
bool WiFileDialog(const std::string& title, const std::string& folder, const std::string& name,
                  const std::string& extension, bool must_exist, std::string& file);
// A modal folder dialog; false when cancelled or not a folder.
bool WiFolderDialog(const std::string& title, const std::string& folder, std::string& chosen);
// The print set-up dialog: the printer entry "NAME,DRIVER,PORT" chosen
// becomes the printer of the run and the "device" entry of the section
// "windows" in the ini file of the home folder; false when cancelled.
bool WiPrinterSetup(int owner);
// A message box of the library modules, its caption by KIND unless TITLE
// is given: 100 "Information", 101 "Warning", 102 "Error" (with a beep),
// 110 "Help" with the question icon; other kinds no caption and the error
// icon.
void WiMessageBox(int kind, std::string_view title, std::string_view text);

// ---- Text windows ----

// A button for the next text window made (at most 10).
void WiTextWinButton(const char* label, const char* tip, ui::gfx::TextWindowHandler handler);
// A text window (at most 10); null beyond.
ui::gfx::TextWindow* WiTextWinNew(int id, const char* name, const char* title, int columns, int rows, int limit);
void WiTextWinAppend(ui::gfx::TextWindow* window, const char* text);
// Every text window sized for its columns and rows and placed beside the
// main window where the desktop has room (clear of the output window): the
// first made at the main window's top, each next one below it. A window the
// person moved keeps its place.
void WiTextWinPlaceAll();
// Appends TEXT to the text of an edit control (line feeds as carriage
// return and line feed). With a positive LIMIT: a text of LIMIT characters
// or more replaces everything; otherwise, when the sum would pass the
// limit, the old text up to the first line end at or after its middle goes
// first.
void WiEditAppend(std::string& edit, const std::string& text, int limit);
// The message window: retitled, or made when ID is not 0. Append: 1 done,
// 0 without a message window.
void WiMsgWinSetup(const char* title, int id);
int WiMsgWinAppend(const char* text);
// The print window with its buttons Clear, Stop, Print All and Print
// Selected. Start: a new printout (the stop flag cleared, the window shown
// again at the next line). Append: 2 stopped, 0 without a print window,
// else 1. Poll: 1 when a press on Stop waits (the stop flag is then set).
void WiPrintWinSetup(const char* title, int id);
void WiPrintWinStart();
int WiPrintWinAppend(const char* text);
int WiPrintWinPollStop();
int WiPrintWinStatus();
// Prints the lines of TEXT on the printer: the pages printed, 0 when there
// is no printer.
int WiHardcopy(ui::gfx::TextWindow* window, const std::string& text);

// Fixed ids of the toolbar and the command panel.
enum WiControlId : int {
  kIdToggle = 979,
  kIdStatus = 980,
  kIdReadFile = 981,
  kIdCloseFile = 982,
  kIdAbort = 983,
  kIdInsert = 984,
  kIdDefault = 985,
  kIdRepeat = 986,
  kIdHelp = 987,
  kIdMoreHelp = 988,
  kIdRead = 989,
  kIdReadOne = 990,
  kIdPrompt = 991,
  kIdEdit = 992,
  kIdCut = 993,
  kIdCopy = 994,
  kIdPaste = 995,
};

namespace ui::gfx {

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool shown = false;
};

// What tests look at.
int MainWindow();
// The window of a control id (toolbar, panel, prompt, edit), or 0.
int ControlWindow(int id);
Rect ControlRect(int id);
Rect OutputRect();
Rect ListRect();
Rect GraphicsRect();
const std::string& OutputText();
// The title kept by the output set-up.
const std::string& OutputTitle();
const std::string& EditText();
const std::string& PromptText();
const std::vector<std::string>& CommandList();
bool CommandMode();
// The id of a menu entry (from 10000 on), 0 when it has none.
int MenuId(MenuItem* item);
// The command words a menu entry runs.
std::string MenuCommand(MenuItem* item);

// The printer of the hardcopy: the document name and the lines; the
// pages printed (installed by the program from the printer driver).
using Hardcopy = std::function<int(const std::string& name, const std::vector<std::string>& lines)>;
void SetHardcopy(Hardcopy printer);
// The printer entry in use and its setter (installed by the program from
// the printer driver).
struct PrinterEntryHooks {
  std::function<std::string()> get;
  std::function<void(const std::string&)> set;
};
void SetPrinterEntryHooks(PrinterEntryHooks hooks);
// The print and message windows' texts (null when not made) and the
// window of a print window button.
const std::string* PrintWindowText();
const std::string* MessageWindowText();
int PrintWindowButton(const std::string& label);

// Everything as at program start.
void ResetForTests();

}  // namespace ui::gfx
