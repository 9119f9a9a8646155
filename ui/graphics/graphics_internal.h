// Shared pieces of graphics mode.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/graphics/controls_internal.h"
#include "ui/graphics/graphics_mode.h"
#include "windowing/window.h"

namespace ui::gfx {

// Dialog character metrics.
inline constexpr int kCharWidth = 7;
inline constexpr int kCharHeight = 21;
inline constexpr double kTextRatio = 0.6;
// The text of windows and controls: cell height and line step in pixels.
inline constexpr int kTextHeight = 11;
inline constexpr int kLineStep = 13;

// The lines of a text (carriage returns dropped).
std::vector<std::string> TextLines(const std::string& text);
// The last lines that fit into the window, line SELECTED highlighted.
void DrawTextLines(int handle, const std::vector<std::string>& lines, int selected);
void Layout();
void Redraw();
bool OutputMessage(int channel, void* owner, const char* text);
// The next command leaves the keyboard focus where it is (the print window
// took output).
void KeepFocusAtNextCommand();
// 1 when the run ends inside an unfinished command of a command file.
int ExitCode();
void AttachGraphics(int window);
void NoteFileState();
void SetPromptAfterCommand(int promptFlag, const std::string& prompt);
void MessageWindowLine(const std::string& line);
bool FiAppStateSet(const char* name);
// A modal dialog asking for a file name (folder and extension given);
// false when cancelled.
bool FileDialog(const std::string& title, const std::string& folder, const std::string& extension, std::string& file);
// Picks on the graphics window: the window, x, y from the bottom, the
// button and the key code (1 plain, 2 Shift, 3 Ctrl).
using PickHandler = std::function<void(int window, int x, int y, int button, int key)>;
void SetPickHandler(PickHandler handler);
void PickHook(int window);
// Text windows.
struct TextButton {
  std::string label, tip;
  TextWindowHandler handler = nullptr;
  int window = 0;
};
struct TextWindow {
  int id = 0;
  std::string name, title;
  int columns = 80, rows = 24, limit = 10000;
  bool no_limit = false, limit_on = false, shown = false;
  int x = 10, y = 10;  // the last place
  bool moved = false;  // the person moved it (before it was closed)
  int window = 0, edit = 0;
  std::vector<TextButton> buttons;
  std::string text;
  ctl::EditView view{.multiline = true, .read_only = true, .vbar = true, .hbar = true};
};
// The next id of a control or menu entry (one counter from 10000 on).
int NextControlId();
// The window the clipboard buttons act on: the output window, the command
// edit, or the dialog field or text edit last focused.
void SetClipboardTarget(int window);
// The output window (0 before it is made).
int OutputWindow();
// What the output window took and the message boxes shown, so far.
struct OutputMark {
  size_t written = 0;
  int boxes = 0;
};
OutputMark MarkOutput();
// A refusal told where the person looks: when the output window took lines
// since MARK and no message box was shown meanwhile, those lines (the last
// 20 at most) in an error box of the window OWNER. The output window keeps
// them.
void TellInBox(const OutputMark& mark, int owner);
// P, the place of a window of WIDTH x HEIGHT, kept inside the desktop: moved
// left or up as far as needed, never past the left or top edge.
win::Point KeepOnDesktop(win::Point p, int width, int height);
// Where a top-level window of WIDTH x HEIGHT (its client area) opens that
// would open at WANTED: beside the main window, on the side with room; where
// neither side has room, at the desktop's edge above or below the output
// window; else at WANTED, kept inside the desktop. The output window's last
// lines stay in view where the desktop has room.
win::Point PlaceBesideMain(int width, int height, win::Point wanted);
// The open dialogs and the text windows that the person has not moved are
// placed again (the main window moved).
void PlaceDialogs();
// The first line the output window, the print window shows.
int OutputTopLine();
int PrintWindowTopLine();
// An action of the start dialog begins (the wait cursor shown).
void StartActionBegins();
// While the start dialog is answered: when a failure was counted since it
// began (its accept could not open or create the database), writes what
// the last action showed in the output window to standard error and
// returns true.
bool TellStartFailure();
// What RUN writes to the output channels in graphics mode, taken instead
// of shown.
std::string CaptureOutput(const std::function<void()>& run);
// The Root item of graphics mode (null before WiStart).
MenuItem* RootItem();
// The drawn menu bar at the top of the main window: made once, placed at
// each layout (its height 0 without a MenuBar); open pull-downs closed.
int MenuBarHeight();
void MakeMenuBar(int main, MenuItem* bar);
void PlaceMenuBar(int width);
void CloseMenus();
// While a pull-down is open: Esc closes the innermost one; a press outside
// the pull-downs and the entries of the bar closes them all and is used up
// with its release. True when the event was used up.
bool MenuFilter(const win::Event& e);
void ResetMenuBarForTests();
void ResetMainForTests();
void ResetDialogWindowsForTests();
void ResetTextWindowsForTests();
void ResetDialogsForTests();

}  // namespace ui::gfx
