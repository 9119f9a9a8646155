// Inside graphics mode's dialogs: the layer's control windows (static
// texts, buttons, edit fields, check boxes, radio buttons, list and combo
// boxes) that the item types' operations make, with their drawing, input,
// focus, tool tips and the layout extents of the controls shown.
#pragma once

#include <map>
#include <string>
#include <vector>

struct MenuItem;

namespace ui::gfx::ctl {

inline constexpr int kBorder = 3;
inline constexpr int kScrollBar = 16;

enum class Class { kStatic, kButton, kEdit, kCheck, kRadio, kList, kCombo };

struct Control {
  MenuItem* item = nullptr;
  int owner = 0;  // the window that receives its notifications
  Class cls = Class::kStatic;
  std::string text;
  bool is_default = false, down = false;
  bool checked = false;  // check box
  std::string seen;      // edit field: the last text seen
  bool multiline = false;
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
inline constexpr int kKeyArrowUp = 38;
inline constexpr int kKeyArrowDown = 40;
// Up and Down in control HANDLE: a list moves its selection by a row,
// other controls but a multi-line edit pass the focus on as Shift+Tab and
// Tab do; false when the key is left to the control.
bool ArrowKey(int handle, bool up);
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
