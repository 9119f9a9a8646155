// The layer's control windows of graphics mode's dialogs: drawing, input,
// notifications to the owner window, focus, tool tips, the drop-down list of
// combo boxes and the layout extents.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ui/graphics/controls_internal.h"
#include "ui/graphics/dialog_windows.h"
#include "ui/graphics/graphics_internal.h"
#include "ui/graphics/picking.h"
#include "ui/menus/menuitem.h"
#include "windowing/font.h"
#include "windowing/window.h"

namespace ui::gfx::ctl {
namespace {

constexpr win::Pixel kDisabledText = win::Rgb(128, 128, 128);

// Shared by all functions below and keyed by window handle. Map nodes do not move, so a reference
// to one Control stays valid while others are added.
struct State {
  std::map<int, Control> controls;  // by window handle
  // May still hold the handle of a window that has gone; FocusedControl reports 0 in that case.
  int focus = 0;
  // While false, the two coordinates below are leftovers and carry no meaning.
  bool extents = false;
  int right = 0, bottom = 0;  // desktop coordinates
  std::map<int, std::string> tips;
  // One tip window is made on first need and reused. The second number is the control whose tip is
  // showing, 0 for none.
  int tip_window = 0, tip_for = 0;
  // The list window survives closing and serves all combo boxes in turn; a zero second number
  // means closed.
  int popup = 0, popup_for = 0;  // the open drop-down list of a combo box
  Refusal refused;
};
State& S() {
  static State s;
  return s;
}

}  // namespace

void OpenPopup(int combo);

std::map<int, Control>& Controls() { return S().controls; }

Refusal& Refused() { return S().refused; }

// The pointer leads into the map and must not be kept beyond the life of that entry. Null means
// the item's window is no control.
Control* ControlOf(const MenuItem* item) {
  auto it = S().controls.find(ItemWindow(item));
  return it == S().controls.end() ? nullptr : &it->second;
}

void SetItemWindow(MenuItem* item, int handle) {
  // The handle itself travels in the pointer field; the step through intptr_t matches the widths.
  // The result is never to be dereferenced.
  item->window = reinterpret_cast<void*>(static_cast<intptr_t>(handle));
}

int LabelWindowOf(const MenuItem* item) { return static_cast<int>(reinterpret_cast<intptr_t>(item->labelWindow)); }

int OwnerWindow(MenuItem* item) {
  MenuItem* d = FiEnclosingDialogBox(item);
  // An item outside any dialog box belongs to the main window.
  return d ? ItemWindow(d) : MainWindow();
}

// Clearing the flag is enough, because the next ShowControl then overwrites the coordinates
// instead of comparing with them.
void ResetExtents() { S().extents = false; }

void SetTip(int handle, const std::string& text) { S().tips[handle] = text; }

bool Extents(int& right, int& bottom) {
  right = S().right, bottom = S().bottom;
  return S().extents;
}

// ---- Drawing ----

void Draw(int handle) {
  // Repaints the whole control from its record, so callers change the record first and draw
  // afterwards. A handle without a record or window is ignored.
  State& s = S();
  auto it = s.controls.find(handle);
  win::Window* w = win::Get(handle);
  if (it == s.controls.end() || !w) return;
  Control& c = it->second;
  win::Raster& r = w->client;
  r.Fill(win::kLightGrey);
  const win::Pixel ink = w->enabled ? win::kBlack : kDisabledText;
  // Baseline that centres the text: with height 20 and ascent 10 it is 15, so the letters span 5
  // to 15.
  const double base = (r.height() + win::Ascent(kTextHeight)) / 2.0;
  if (c.cls == Class::kStatic) {
    win::DrawText(r, c.text, 0, base, ink, {});
  } else if (c.cls == Class::kList) {
    DrawRows(
        r, c.rows, c.view.top, 0, ListBarShown(handle), false,
        [&c](size_t i) { return c.multi ? i < c.marks.size() && c.marks[i] : static_cast<int>(i) == c.selected; },
        w->enabled);
  } else if (c.cls == Class::kCombo) {
    r.Fill(win::kWhite);
    // No choice, or one beyond rows that have since become fewer, shows an empty field.
    const std::string shown = c.selected >= 0 && c.selected < static_cast<int>(c.rows.size())
                                  ? c.rows[static_cast<size_t>(c.selected)]
                                  : std::string();
    win::DrawText(r, shown, kBorder, base, ink, {});
    // The last 16 columns hold the arrow area, and the mark in it is 6 wide with 5 columns free on
    // either side.
    r.FillRect(r.width() - 16, 0, r.width(), r.height(), win::kLightGrey);
    r.FillRect(r.width() - 11, r.height() / 2 - 1, r.width() - 5, r.height() / 2 + 1, ink);
  } else if (c.cls == Class::kEdit) {
    // The text may have been replaced by a shorter one since the last event, so positions past its
    // end are reset before they are used.
    if (c.view.caret > c.text.size() || c.view.anchor > c.text.size()) EditReset(c.view, c.text);
    EditDraw(r, c.text, c.view, handle == FocusedControl(), w->enabled);
  } else if (c.cls == Class::kCheck) {
    // A square box, a tick when checked.
    const int box = 11, top = (r.height() - box) / 2;
    // An ink square with a white one laid inside leaves a frame one pixel wide.
    r.FillRect(0, top, box, top + box, ink);
    r.FillRect(1, top + 1, box - 1, top + box - 1, win::kWhite);
    if (c.checked) {
      const win::Point tick[] = {{2, top + 5}, {4, top + 7}, {8, top + 3}};
      win::DrawPolyline(r, tick, ink, 2);
    }
    win::DrawText(r, c.text, box + 4, base, ink, {});
  } else if (c.cls == Class::kRadio) {
    // A round button, a dot in it when chosen.
    const int box = 11, top = (r.height() - box) / 2;
    for (int y = 0; y < box; ++y)
      for (int x = 0; x < box; ++x) {
        // Distance from the centre of the 11 by 11 field. Pixel (5,0) has 5 and belongs to the
        // ring, (5,5) has 0 and belongs to the dot, and (0,0) has about 7.1 and keeps the grey
        // background.
        const double d = std::hypot(x - 5.0, y - 5.0);
        if (d <= 5.5) r.Set(x, top + y, d > 4.5 ? ink : c.checked && d <= 2.5 ? ink : win::kWhite);
      }
    win::DrawText(r, c.text, box + 4, base, ink, {});
  } else {
    // Swapping the two edge colours makes a pressed button look sunken.
    const win::Pixel light = c.down ? win::Rgb(96, 96, 96) : win::kWhite;
    const win::Pixel dark = c.down ? win::kWhite : win::Rgb(96, 96, 96);
    r.FillRect(0, 0, r.width(), 1, light);
    r.FillRect(0, 0, 1, r.height(), light);
    r.FillRect(0, r.height() - 1, r.width(), r.height(), dark);
    r.FillRect(r.width() - 1, 0, r.width(), r.height(), dark);
    // Painted over the edges just drawn, so a default button shows a black frame whether pressed
    // or not.
    if (c.is_default) {
      r.FillRect(0, 0, r.width(), 1, win::kBlack);
      r.FillRect(0, r.height() - 1, r.width(), r.height(), win::kBlack);
      r.FillRect(0, 0, 1, r.height(), win::kBlack);
      r.FillRect(r.width() - 1, 0, r.width(), r.height(), win::kBlack);
    }
    const int tw = win::TextWidth(c.text, kTextHeight);
    win::DrawText(r, c.text, (r.width() - tw) / 2.0, (r.height() + win::Ascent(kTextHeight)) / 2.0, ink, {});
  }
  win::Present(handle);
}

void DrawDialog(int handle) {
  if (win::Window* w = win::Get(handle)) {
    w->client.Fill(win::kLightGrey);
    win::Present(handle);
  }
  // The children come after the background, which would otherwise cover them. Child windows that
  // are no controls pass through Draw without effect.
  for (int c : win::Children(handle)) Draw(c);
}

// ---- Tool tips ----

void HideTip() {
  State& s = S();
  if (s.tip_window) win::Show(s.tip_window, false);
  // Clearing this lets the same control show its tip again at the next pointer move.
  s.tip_for = 0;
}

void ShowTip(int control, int x, int y) {
  State& s = S();
  auto it = s.tips.find(control);
  // Called for every pointer move over a control; once its tip is up, further moves return here,
  // so the tip stays where it first appeared.
  if (it == s.tips.end() || s.tip_for == control) return;
  const int width = win::TextWidth(it->second, kTextHeight) + 2 * kBorder, height = kLineStep + 2;
  const win::Point at = win::DesktopOrigin(control);
  if (!s.tip_window) {
    win::WindowSpec spec;
    spec.title = "Tool tip";
    spec.popup = true;
    spec.visible = false;
    spec.border = true;
    spec.background = win::Rgb(255, 255, 225);
    s.tip_window = win::Create(spec);
  }
  // Pointer positions are relative to the control, so its desktop origin is added. Origin (100,50)
  // and pointer (10,5) put the tip at (110,75), 20 pixels below the pointer.
  win::Move(s.tip_window, at.x + x, at.y + y + 20, width, height);
  // Painted only after the move, which has given the window the size for this text.
  if (win::Window* w = win::Get(s.tip_window)) {
    w->client.Fill(w->background);
    win::DrawText(w->client, it->second, kBorder, 1 + win::Ascent(kTextHeight), win::kBlack, {});
  }
  win::Show(s.tip_window, true);
  win::Present(s.tip_window);
  s.tip_for = control;
}

// ---- Controls ----

void ClosePopup() {
  State& s = S();
  // Hidden, not destroyed, so that OpenPopup can use the window again.
  if (s.popup) win::Show(s.popup, false);
  s.popup_for = 0;
}

// The drop-down list of a combo box: a click on an entry chooses it and ends
// the selection.
void OpenPopup(int combo) {
  State& s = S();
  auto it = s.controls.find(combo);
  const win::Window* cw = win::Get(combo);
  if (it == s.controls.end() || !cw) return;
  const Control& c = it->second;
  if (!s.popup) {
    win::WindowSpec spec;
    spec.title = "Drop-down list";
    spec.popup = true;
    spec.visible = false;
    spec.border = true;
    // The procedure captures nothing and finds its combo box through the shared state, because one
    // window serves them all.
    spec.procedure = [](const win::Event& e) {
      State& st = S();
      // Until a release arrives for an open list, only presses are claimed; other events are
      // passed on.
      if (e.type != win::EventType::kButtonUp || !st.popup_for) return e.type == win::EventType::kButtonDown;
      // Saved first, since ClosePopup sets the shared number to 0.
      const int for_combo = st.popup_for;
      auto ct = st.controls.find(for_combo);
      const win::Window* fw = win::Get(for_combo);
      ClosePopup();
      // Rows start one pixel below the top edge: y from 1 to kLineStep is row 0, and kLineStep + 1
      // is row 1.
      const int row = (e.y - 1) / kLineStep;
      // The list is closed by now, so a click beside the rows ends the selection without choosing
      // and without a notification.
      if (ct == st.controls.end() || !fw || row < 0 || row >= static_cast<int>(ct->second.rows.size())) return true;
      ct->second.selected = row;
      Draw(for_combo);
      // Sent even when the row was already the chosen one, unlike the selection change of a list.
      win::Post({win::EventType::kCommand, ct->second.owner, 0, 0, 0, fw->id, kFiNoteComboSelEnd, 0});
      return true;
    };
    s.popup = win::Create(spec);
  }
  const win::Point at = win::DesktopOrigin(combo);
  // An empty combo box still gets a list one row high; the two extra pixels are the top and bottom
  // edges.
  const int height = std::max(1, static_cast<int>(c.rows.size())) * kLineStep + 2;
  win::Move(s.popup, at.x, at.y + cw->client.height(), cw->client.width(), height);
  s.popup_for = combo;
  win::Show(s.popup, true);
  DrawTextLines(s.popup, c.rows, c.selected);
}

// A press, drag or release on a list: its scroll bar, or a row chosen (a
// plain click selects one row, Ctrl toggles one, Shift a range).
bool ListMouse(Control& c, const win::Event& e) {
  // The window is not tested here, because ControlProcedure has already looked it up. The bar is
  // computed from the present rows and size, so it follows any change of either.
  const win::Window* w = win::Get(e.window);
  const int rows = static_cast<int>(c.rows.size());
  const ScrollBar bar{w->client.width() - kScrollBar, 0,   w->client.height(), true, c.view.top,
                      VisibleRows(e.window),          rows};
  const bool on_bar = ListBarShown(e.window) && OnScrollBar(bar, e.x, e.y);
  if (e.type == win::EventType::kPointerMove) {
    // Only a drag of the scroll bar (2) reacts to moves.
    if (c.view.drag != 2) return false;
    // The button may have been let go where this list received no release, so the pointer's real
    // state ends the drag.
    if (!win::Pointer().left) c.view.drag = 0;
    if (c.view.drag) c.view.top = ScrollDrag(bar, e.x, e.y, c.view.drag_offset);
    Draw(e.window);
    return true;
  }
  if (e.type == win::EventType::kButtonDown) {
    HideTip();
    SetFocusedControl(e.window);
    if (on_bar) {
      c.view.top = ScrollPress(bar, e.x, e.y, 1, c.view.drag_offset);
      // A negative offset means the press did not catch the movable part. The value 3 still marks
      // the press as the bar's own, so its release chooses no row.
      c.view.drag = c.view.drag_offset >= 0 ? 2 : 3;  // 3: a press that drags nothing
      Draw(e.window);
    }
    return true;
  }
  if (e.type == win::EventType::kDoubleClick) {
    if (!on_bar) win::Post({win::EventType::kCommand, c.owner, 0, 0, 0, w->id, kFiNoteDoubleClick, 0});
    return true;
  }
  if (e.type != win::EventType::kButtonUp) return false;
  // Ends a press that began on the bar, wherever it is released; a release on the bar is swallowed
  // as well.
  if (std::exchange(c.view.drag, 0) || on_bar) return true;
  // The first visible row is added: with row 4 on top, a click on the second line chooses row 5.
  const int row = c.view.top + (e.y - 1) / kLineStep;
  if (row < 0 || row >= rows) return true;
  if (c.multi) {
    // Brings the marks to the present number of rows, which the indexing below depends on.
    c.marks.resize(c.rows.size(), 0);
    c.anchor = std::clamp(c.anchor, 0, rows - 1);  // the rows may have changed
    if (e.mods & win::kModShift) {
      // The anchor stays put, so ranges are always measured from the same row: with anchor 2,
      // Shift on 5 marks 2 to 5, and Shift on 1 then marks 1 to 2.
      std::fill(c.marks.begin(), c.marks.end(), 0);
      for (int i = std::min(c.anchor, row); i <= std::max(c.anchor, row); ++i) c.marks[static_cast<size_t>(i)] = 1;
    } else if (e.mods & win::kModCtrl) {
      c.marks[static_cast<size_t>(row)] = !c.marks[static_cast<size_t>(row)];
      c.anchor = row;
    } else {
      std::fill(c.marks.begin(), c.marks.end(), 0);
      c.marks[static_cast<size_t>(row)] = 1;
      c.anchor = row;
    }
  } else if (row == c.selected) {
    // Clicking the row already chosen neither redraws nor notifies.
    return true;
  } else {
    c.selected = row;
  }
  Draw(e.window);
  win::Post({win::EventType::kCommand, c.owner, 0, 0, 0, w->id, kFiNoteSelChange, 0});
  return true;
}

// Keys, presses and drags in an edit field or text edit; a change of its
// text is sent.
bool EditEvent(Control& c, const win::Event& e) {
  win::Window* w = win::Get(e.window);
  const int width = w->client.width(), height = w->client.height();
  const bool press = e.type == win::EventType::kButtonDown || e.type == win::EventType::kDoubleClick;
  if (press || e.type == win::EventType::kButtonUp || e.type == win::EventType::kPointerMove) {
    if (press) {
      HideTip();
      SetFocusedControl(e.window);
    }
    const bool took = EditMouse(c.text, c.view, e, width, height);
    if (took) Draw(e.window);
    // Presses and releases are claimed even if the text was not affected; a move only when it was
    // used.
    return took || press || e.type == win::EventType::kButtonUp;
  }
  if (e.type != win::EventType::kKeyDown && e.type != win::EventType::kChar) return e.type == win::EventType::kKeyUp;
  // Taken from the item at each key, so a changed setting applies from the next character.
  c.view.upper = c.item && c.item->upperCase;
  const int done = EditKey(c.text, c.view, e, width, height);
  // An unused key press is still claimed, while an unused character is passed on.
  if (!done) return e.type == win::EventType::kKeyDown;
  SetFocusedControl(e.window);
  Draw(e.window);
  // The result is a set of bits: moving the caret only redraws, and the owner hears of real text
  // changes alone.
  if (done & kEditChanged) win::Post({win::EventType::kCommand, c.owner, 0, 0, 0, w->id, kFiNoteEditChange, 0});
  return true;
}

// The order of the tests is the rule here: pointer moves first, then the refusal of disabled and
// static controls, then focus and arrow keys, and last what each class does itself.
bool ControlProcedure(const win::Event& e) {
  State& s = S();
  auto it = s.controls.find(e.window);
  win::Window* w = win::Get(e.window);
  if (it == s.controls.end() || !w) return false;
  Control& c = it->second;
  if (e.type == win::EventType::kPointerMove) {
    // Comes before the enabled test, so a disabled control also shows its tip.
    ShowTip(e.window, e.x, e.y);
    if (w->enabled && c.cls == Class::kEdit) EditEvent(c, e);
    if (w->enabled && c.cls == Class::kList) ListMouse(c, e);
    return true;
  }
  if (!w->enabled || c.cls == Class::kStatic) return false;
  // Tab is taken before the classes see it, so it moves the focus out of text fields too, instead
  // of being typed.
  if (e.type == win::EventType::kKeyDown && e.key == 9) {
    FocusNextControl(c.owner, (e.mods & win::kModShift) != 0);
    return true;
  }
  if (e.type == win::EventType::kKeyDown && (e.key == kKeyUp || e.key == kKeyDown) &&
      ArrowKey(e.window, e.key == kKeyUp))
    return true;
  if (c.cls == Class::kList) {
    if (e.type == win::EventType::kKeyDown &&
        (e.key == kKeyPageUp || e.key == kKeyPageDown || e.key == kKeyHome || e.key == kKeyEnd)) {
      // The row may fall outside the list, as MoveListSelection clamps it. With nothing chosen and
      // a page of 10, Page Down starts from 0 and asks for row 10.
      const int from = c.multi ? c.anchor : c.selected, page = VisibleRows(e.window);
      const int row = e.key == kKeyHome  ? 0
                      : e.key == kKeyEnd ? static_cast<int>(c.rows.size()) - 1
                                         : std::max(from, 0) + (e.key == kKeyPageUp ? -page : page);
      MoveListSelection(e.window, row);
      return true;
    }
    return ListMouse(c, e);
  }
  if (c.cls == Class::kCombo) {
    if (e.type == win::EventType::kButtonDown) {
      HideTip();
      SetFocusedControl(e.window);
      return true;
    }
    // A press only takes the focus; the list opens at the release.
    if (e.type == win::EventType::kButtonUp) OpenPopup(e.window);
    return e.type == win::EventType::kButtonUp;
  }
  if (c.cls == Class::kEdit) return EditEvent(c, e);
  // Push buttons, check boxes and radio buttons share the rest.
  if (e.type == win::EventType::kButtonDown && e.button == 1) {
    HideTip();
    SetFocusedControl(e.window);
    c.down = true;
    Draw(e.window);
    return true;
  }
  if (e.type == win::EventType::kButtonUp && e.button == 1) {
    // Kept before it is cleared, since only a release that follows a press on this control counts
    // as a click.
    const bool was_down = c.down;
    c.down = false;
    Draw(e.window);
    if (was_down && c.cls == Class::kCheck) {
      // A check box flips itself before the click is posted, so its owner finds the new state. A
      // radio button's dot is not changed here.
      c.checked = !c.checked;
      Draw(e.window);
    }
    if (was_down) win::Post({win::EventType::kCommand, c.owner, 0, 0, 0, w->id, kFiNoteClicked, 0});
    return true;
  }
  return false;
}

bool ArrowKey(int handle, bool up) {
  State& s = S();
  auto it = s.controls.find(handle);
  const win::Window* w = win::Get(handle);
  if (it == s.controls.end() || !w || !w->enabled) return false;
  Control& c = it->second;
  // False tells the caller to treat the key itself.
  if (c.cls == Class::kStatic || (c.cls == Class::kEdit && c.view.multiline)) return false;
  if (c.cls != Class::kList) {
    FocusNextControl(c.owner, up);
    return true;
  }
  const int from = c.multi ? c.anchor : c.selected;
  // With nothing chosen either arrow goes to row 0; otherwise row 3 leads to 2 or 4, and the ends
  // of the list are held by the clamp in MoveListSelection.
  MoveListSelection(handle, from < 0 ? 0 : from + (up ? -1 : 1));
  return true;
}

void SetRows(int handle, std::vector<std::string> rows) {
  auto it = S().controls.find(handle);
  // Equal rows are dropped here, so the log records real changes only. Selection, marks and
  // drawing are left alone; whoever changes the rows has to draw.
  if (it == S().controls.end() || it->second.rows == rows) return;
  it->second.rows = std::move(rows);
  std::string line = "rows " + std::to_string(handle) + ":";
  // Gives a line such as "rows 7: a | b".
  for (size_t i = 0; i < it->second.rows.size(); ++i) line += (i ? " | " : " ") + it->second.rows[i];
  win::Log(line);
}

void ClipboardOperation(int handle, char op) {
  auto it = S().controls.find(handle);
  const win::Window* w = win::Get(handle);
  if (it == S().controls.end() || !w || it->second.cls != Class::kEdit) return;
  Control& c = it->second;
  // The operation is played as the matching Ctrl key, so menu commands and the keyboard share one
  // path through EditKey and one change notification.
  const win::Event key{.type = win::EventType::kKeyDown, .window = handle, .key = op, .mods = win::kModCtrl};
  if (op == 'V' && win::Clipboard().empty()) return;
  if (EditKey(c.text, c.view, key, w->client.width(), w->client.height()) & kEditChanged)
    win::Post({win::EventType::kCommand, c.owner, 0, 0, 0, w->id, kFiNoteEditChange, 0});
  Draw(handle);
}

void MoveListSelection(int handle, int row) {
  State& s = S();
  auto it = s.controls.find(handle);
  const win::Window* w = win::Get(handle);
  if (it == s.controls.end() || !w || it->second.rows.empty()) return;
  Control& c = it->second;
  const int count = static_cast<int>(c.rows.size());
  // Callers may pass any row; the empty list was ruled out above, so the upper bound is at least
  // 0.
  row = std::clamp(row, 0, count - 1);
  // Scrolls before drawing, so that the new row is in view.
  c.view.top = ShowRow(row, c.view.top, VisibleRows(handle), count, false);
  if (c.multi) {
    // Moving by key reduces a multiple selection to a single row and makes it the start of later
    // Shift ranges.
    c.marks.assign(c.rows.size(), 0);
    c.marks[static_cast<size_t>(row)] = 1;
    c.anchor = row;
  } else if (row == c.selected) {
    // The view may have scrolled although the choice is the same, so it is redrawn, but no change
    // is reported.
    Draw(handle);
    return;
  } else {
    c.selected = row;
  }
  Draw(handle);
  win::Post({win::EventType::kCommand, c.owner, 0, 0, 0, w->id, kFiNoteSelChange, 0});
}

void FocusNextControl(int owner, bool backwards) {
  State& s = S();
  std::vector<int> order;  // in the order made, the dialog's order
  // Static texts and hidden or disabled controls are passed over. The map runs by rising handle,
  // which gives the order.
  for (const auto& [handle, c] : s.controls) {
    const win::Window* w = win::Get(handle);
    if (c.owner == owner && c.cls != Class::kStatic && w && w->visible && w->enabled) order.push_back(handle);
  }
  if (order.empty()) return;
  const auto at = std::find(order.begin(), order.end(), s.focus);
  size_t i = 0;
  if (at != order.end()) {
    const size_t k = static_cast<size_t>(at - order.begin());
    // Wraps at both ends: of three controls, backwards from 0 is (0 + 2) % 3 = 2, and forwards
    // from 2 is 0. Adding the size first keeps the unsigned value from going below zero.
    i = backwards ? (k + order.size() - 1) % order.size() : (k + 1) % order.size();
  } else if (backwards) {
    i = order.size() - 1;
  }
  SetFocusedControl(order[i]);
}

// Makes the window and its record but leaves it hidden; ShowControl brings it up. The result is 0
// when the owner window does not exist.
int MakeControl(MenuItem* item, Class cls, const std::string& text, int x, int y, int width, int height) {
  const int owner = OwnerWindow(item);
  if (!win::Exists(owner)) return 0;
  win::WindowSpec spec;
  spec.kind = win::Kind::kChild;
  spec.parent = owner;
  spec.title = text;
  spec.name = !item->idents.empty() ? item->idents[0] : FiDisplayLabel(item);
  // Trims blanks at both ends. For a name of blanks only, the first call removes everything and
  // the second then erases from position 0 of an empty string.
  spec.name.erase(0, spec.name.find_first_not_of(' '));
  spec.name.erase(spec.name.find_last_not_of(' ') + 1);
  spec.x = x, spec.y = y, spec.width = std::max(width, 1), spec.height = std::max(height, 1);
  spec.visible = false;
  spec.background = win::kLightGrey;
  spec.border = cls == Class::kButton;
  // Notifications carry this number, not the handle, to tell the owner which control they come
  // from.
  spec.id = NextControlId();
  spec.procedure = ControlProcedure;
  const int h = win::Create(spec);
  // The handle is the key, so the record can only follow the window; an event before this point
  // finds no record and is declined by ControlProcedure.
  Control& c = S().controls[h];
  c.item = item, c.owner = owner, c.cls = cls, c.text = text;
  EditReset(c.view, c.text);
  // The help key is tied to the dialog box, so a control directly in the main window registers
  // nothing.
  if (MenuItem* dialog = FiEnclosingDialogBox(item)) FiEventRegister(dialog, item, kFiEvHelpKey, FiHelpKey);
  return h;
}

// Shows or hides a control; one shown enabled raises the layout extents.
void ShowControl(int handle, bool show, bool enable) {
  win::Window* w = win::Get(handle);
  if (!w) return;
  win::Show(handle, show);
  win::Enable(handle, enable);
  Draw(handle);
  // Hidden or disabled controls do not count towards the extents.
  if (show && enable) {
    State& s = S();
    const win::Point o = win::DesktopOrigin(handle);
    const int right = o.x + w->client.width(), bottom = o.y + w->client.height();
    // The first control after a reset sets the value, later ones can only raise it: right edges
    // 300, 250 and 420 end at 420.
    s.right = s.extents ? std::max(s.right, right) : right;
    s.bottom = s.extents ? std::max(s.bottom, bottom) : bottom;
    s.extents = true;
  }
}

int VisibleRows(int handle) {
  const win::Window* w = win::Get(handle);
  // Never below 1, even for a missing window, so that paging always moves.
  return w ? std::max(1, (w->client.height() - 2) / kLineStep) : 1;
}

bool ListBarShown(int handle) {
  auto it = S().controls.find(handle);
  // With room for 10 rows the bar appears from the 11th on.
  return it != S().controls.end() && static_cast<int>(it->second.rows.size()) > VisibleRows(handle);
}

int ListTextRoom(int handle) {
  const win::Window* w = win::Get(handle);
  // The bar takes its width from the texts only while it is shown, so the room can change with the
  // number of rows.
  return w ? w->client.width() - 2 * kBorder - (ListBarShown(handle) ? kScrollBar : 0) : 0;
}

int TextWidthOf(const std::string& text) {
  // The larger of the drawn width and a fixed width per byte, so narrow letters do not make the
  // layout shrink.
  return std::max(win::TextWidth(text, kTextHeight), static_cast<int>(text.size()) * kCharWidth);
}

void LabelPixels(MenuItem* item, int& x, int& y) {
  const FiPosition p = item->posLab.set ? item->posLab : FiDefaultLabelPosition(item);
  FiPositionToPixels(p, kCharWidth, kCharHeight, x, y);
}

}  // namespace ui::gfx::ctl

namespace ui::gfx {

using namespace ctl;

int FocusedControl() { return win::Exists(ctl::S().focus) ? ctl::S().focus : 0; }

namespace {

// The notification of a control of class CLS gaining or losing the focus,
// -1 when it sends none.
int FocusNote(Class cls, bool gained) {
  if (cls == Class::kEdit) return gained ? kFiNoteEditSetFocus : kFiNoteEditKillFocus;
  if (cls == Class::kList) return gained ? kFiNoteListSetFocus : kFiNoteListKillFocus;
  if (cls == Class::kCombo) return gained ? kFiNoteComboSetFocus : 4;
  return -1;
}

void NoteFocus(int handle, bool gained) {
  auto it = ctl::S().controls.find(handle);
  const win::Window* w = win::Get(handle);
  // Zero or the handle of a window that is no control ends here, which lets SetFocusedControl pass
  // either without asking.
  if (it == ctl::S().controls.end() || !w) return;
  const int note = FocusNote(it->second.cls, gained);
  if (note >= 0) win::Post({win::EventType::kCommand, it->second.owner, 0, 0, 0, w->id, note, 0});
  // Redrawn even without a notification, since an edit field looks different with the focus.
  Draw(handle);
}

}  // namespace

void SetFocusedControl(int handle) {
  State& s = ctl::S();
  // Asking for the focus again sends nothing, so repeated presses in a field do not repeat the
  // notifications.
  if (s.focus == handle) return;
  const int old = s.focus;
  // Must be stored before the two calls below: they redraw, and Draw asks FocusedControl which
  // edit field is the active one.
  s.focus = handle;
  win::SetFocus(handle);
  NoteFocus(old, false);
  NoteFocus(handle, true);
  auto it = s.controls.find(handle);
  if (it == s.controls.end()) return;
  // Moving on to a button or a list leaves the clipboard target unchanged here, so clipboard
  // commands can still reach the last edit field.
  if (it->second.cls == Class::kEdit) SetClipboardTarget(handle);
  PickItemBecameCurrent(it->second.item);
}

std::string ToolTipOf(int handle) {
  auto it = ctl::S().tips.find(handle);
  return it == ctl::S().tips.end() ? std::string() : it->second;
}

int ToolTipWindow() { return ctl::S().tip_window; }

}  // namespace ui::gfx

namespace ui::gfx::ctl {
// Forgets the records and the two shared windows' handles; the windows themselves are not
// destroyed here.
void ResetControlsForTests() { S() = State{}; }
}  // namespace ui::gfx::ctl
