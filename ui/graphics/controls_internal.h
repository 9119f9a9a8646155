// Inside graphics mode's dialogs: the layer's control windows (static
// texts, buttons, edit fields, check boxes, radio buttons, list and combo
// boxes) that the item types' operations make, with their drawing, input,
// focus, tool tips and the layout extents of the controls shown.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "windowing/raster.h"
#include "windowing/window.h"

struct MenuItem;

namespace ui::gfx::ctl {

inline constexpr int kBorder = 3;
inline constexpr int kScrollBar = 16;

enum class Class { kStatic, kButton, kEdit, kCheck, kRadio, kList, kCombo };

// Key codes of the navigation keys.
inline constexpr int kKeyPageUp = 33;
inline constexpr int kKeyPageDown = 34;
inline constexpr int kKeyEnd = 35;
inline constexpr int kKeyHome = 36;
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyRight = 39;
inline constexpr int kKeyDown = 40;
inline constexpr int kKeyDelete = 46;

// How a text is edited or shown in a window: the caret and the other end
// of the selection (places in the text), the first line and the pixels
// scrolled to the right, its kind and its scroll bars, and what a held
// button moves (1 the selection, 2 the vertical and 3 the horizontal
// thumb, at DRAG_OFFSET from the thumb's start). Lists use TOP and DRAG.
struct EditView {
  size_t caret = 0, anchor = 0;
  int top = 0, left = 0;
  bool multiline = false, read_only = false, upper = false;
  bool vbar = false, hbar = false;
  int drag = 0, drag_offset = 0;
};

// A scroll bar at (X, Y) of its window, LENGTH pixels long (arrows
// included), across kScrollBar: POS the first of TOTAL units shown, PAGE
// the units shown at once.
struct ScrollBar {
  int x = 0, y = 0, length = 0;
  bool vertical = true;
  int pos = 0, page = 1, total = 0;
};
void DrawScrollBar(win::Raster& r, const ScrollBar& b);
bool OnScrollBar(const ScrollBar& b, int x, int y);
// A press at (x, y) on the bar: the new position (an arrow moves by STEP,
// the track by a page); on the thumb DRAG_OFFSET is its place on the thumb,
// else -1.
int ScrollPress(const ScrollBar& b, int x, int y, int step, int& drag_offset);
// The position with the thumb dragged to (x, y).
int ScrollDrag(const ScrollBar& b, int x, int y, int drag_offset);

// Edits of TEXT in a window WIDTH x HEIGHT. Lines end with "\n" or
// "\r\n"; the caret never stands between the two.
// The caret at the end, nothing selected, the start in view.
void EditReset(EditView& v, const std::string& text);
std::string EditSelected(const std::string& text, const EditView& v);
// The selection replaced by WITH (a field takes its first line; upper case
// where the edit wants it); false when nothing changed or it is read-only.
bool EditReplace(std::string& text, EditView& v, const std::string& with);
// Scrolled so that the caret is in view; so that the last line is.
void EditKeepCaret(const std::string& text, EditView& v, int width, int height);
void EditScrollToEnd(const std::string& text, EditView& v, int width, int height);
// Whether the last line is in view.
bool EditEndShown(const std::string& text, const EditView& v, int width, int height);
// A key or character event: Left, Right, Home, End (Up, Down, PageUp,
// PageDown in a multi-line edit), with Shift selecting; Delete and
// Backspace; Return in a multi-line edit; Ctrl+A, C, X, V; characters at
// the caret. Bits of the result:
inline constexpr int kEditHandled = 1;
inline constexpr int kEditChanged = 2;
int EditKey(std::string& text, EditView& v, const win::Event& e, int width, int height);
// A press, drag or release: the caret placed, the selection dragged (with
// Shift from the caret), the scroll bars; true when it was the edit's.
bool EditMouse(const std::string& text, EditView& v, const win::Event& e, int width, int height);
void EditDraw(win::Raster& r, const std::string& text, const EditView& v, bool focused, bool enabled);
// Input to a read-only text window HANDLE (the output window, the text
// windows): a press gives it the keyboard, whose keys move through the text
// and copy from it; the mouse as in an edit. True when it took the event.
bool TextWindowEvent(int handle, std::string& text, EditView& v, const win::Event& e);
// ROWS from row TOP, scrolled LEFT pixels, the SELECTED ones highlighted,
// with a vertical (BAR) and a horizontal (HBAR) scroll bar.
void DrawRows(win::Raster& r, const std::vector<std::string>& rows, int top, int left, bool bar, bool hbar,
              const std::function<bool(size_t)>& selected, bool enabled);
// The first row shown so that ROW is in view among VISIBLE rows of COUNT:
// TOP when it is; else the row itself at the top with ABOVE (the row above
// it first, when more than one is shown), or at the nearest end.
int ShowRow(int row, int top, int visible, int count, bool above);

struct Control {
  MenuItem* item = nullptr;
  int owner = 0;  // the window that receives its notifications
  Class cls = Class::kStatic;
  std::string text;
  bool is_default = false, down = false;
  bool checked = false;           // check box
  std::string seen;               // edit field: the last text seen
  EditView view;                  // an edit's caret, selection and scrolling; a list's first row shown
  std::vector<std::string> rows;  // list and combo box entries
  int selected = -1;
  bool multi = false;       // extended selection
  std::vector<char> marks;  // its selected rows
  int anchor = 0;
  std::vector<size_t> widths;  // a matrix's column widths as shown
};

// The controls by window handle.
std::map<int, Control>& Controls();
// The field whose input was refused, its dialog and its control: until
// its text changes or it takes the focus again, no button of that dialog
// that takes the dialog's values is activated (all null when none; the
// field is only compared, never followed).
struct Refusal {
  MenuItem* field = nullptr;
  MenuItem* dialog = nullptr;
  int control = 0;
};
Refusal& Refused();
Control* ControlOf(const MenuItem* item);
void Draw(int handle);
// The dialog's background and every control in it.
void DrawDialog(int handle);
void HideTip();
void SetTip(int handle, const std::string& text);
// A hidden control in the window that receives ITEM's notifications; 0
// when that window does not exist.
int MakeControl(MenuItem* item, Class cls, const std::string& text, int x, int y, int width, int height);
// Shows or hides a control; one shown enabled raises the layout extents.
void ShowControl(int handle, bool show, bool enable);
// Up and Down in control HANDLE: a list moves its selection by a row,
// other controls but a multi-line edit pass the focus on as Shift+Tab and
// Tab do; false when the key is left to the control.
bool ArrowKey(int handle, bool up);
// A list control's new rows, logged when they changed ("rows HANDLE: A |
// B | C").
void SetRows(int handle, std::vector<std::string> rows);
// Cut ('X'), copy ('C') or paste ('V') in the edit control HANDLE; a
// change of its text is sent.
void ClipboardOperation(int handle, char op);
// A list's selection moved to ROW (kept inside the list), scrolled into
// view, and the selection change sent.
void MoveListSelection(int handle, int row);
// Tab and Shift+Tab: the focus moves to the next (previous) shown, enabled
// control of OWNER's window, round to the first (last).
void FocusNextControl(int owner, bool backwards);
// The layout extents (desktop coordinates) of the controls shown since the
// last reset; false when none was shown.
void ResetExtents();
bool Extents(int& right, int& bottom);
// The rows a list control shows at once; whether its vertical scroll bar
// is shown (it has more rows); the width its rows' text has.
int VisibleRows(int handle);
bool ListBarShown(int handle);
int ListTextRoom(int handle);
// The larger of the text's extent and its characters x W.
int TextWidthOf(const std::string& text);
// The item's label position in pixels.
void LabelPixels(MenuItem* item, int& x, int& y);
void SetItemWindow(MenuItem* item, int handle);
int LabelWindowOf(const MenuItem* item);
// The window that receives the notifications of ITEM's controls: its
// dialog's window, else the main window.
int OwnerWindow(MenuItem* item);
void ResetControlsForTests();

}  // namespace ui::gfx::ctl
