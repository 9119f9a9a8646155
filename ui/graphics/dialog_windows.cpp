// Dialogs of the item tree as windows of the layer: the dialog operations,
// the open modeless dialogs, sizing to the controls shown, default buttons,
// tool tips and disabling, the event-handler registry and key hooks, the
// cursors and the interrupt box.
#include "ui/graphics/dialog_windows.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/text/wf_text.h"
#include "ui/callback.h"
#include "ui/env.h"
#include "ui/graphics/controls_internal.h"
#include "ui/graphics/graphics_internal.h"
#include "ui/graphics/graphics_mode.h"
#include "ui/graphics/graphics_testing.h"
#include "ui/graphics/picking.h"
#include "ui/menus/menuitem.h"
#include "ui/winlayer.h"
#include "windowing/font.h"
#include "windowing/window.h"

namespace ui::gfx {
namespace {

using namespace ctl;

// One registered handler. Owner window, item and kind together are its key, so FiEventRegister
// keeps at most one entry for each combination and a new handler takes the old one's place.
struct Entry {
  int owner = 0;
  MenuItem* item = nullptr;
  int kind = 0;
  FiEventHandler handler = nullptr;
};

// The state shared by the dialog, event and interrupt box functions. The items are held as plain
// pointers, so an item must leave these lists before it is freed.
struct State {
  std::vector<Entry> registry;
  // A dialog leaves this list when it is hidden but keeps its window, so having a window means
  // created and being listed here means open.
  std::vector<MenuItem*> open;
  std::vector<MenuItem*> attached;  // AttDialogBoxes shown in their dialogs
  // The event being dispatched, filled before its handler runs. FiEventLast hands it out by
  // reference, so a handler can read the event and change the answer in its handled field.
  FiEventRecord last;
  // The interrupt box.
  MenuItem* box_root = nullptr;  // made here when graphics mode has none
  // Built by the first FiInterruptShow and kept while hidden; later calls only change its label.
  MenuItem* box = nullptr;
  MenuItem* box_label = nullptr;
  MenuItem* box_buttons[3] = {};
  // box_enabled goes false on Dismiss and stops later boxes. box_up is true while a shown box
  // still waits for an answer, and the poll and close functions do nothing without it.
  bool box_enabled = true, box_up = false;
};
State& S() {
  static State s;
  return s;
}

// An attached dialog has no window of its own, so its handlers are filed under the window that
// receives its controls' notifications. Any other non-null owner stands for the main window.
int WindowOfOwner(MenuItem* owner) {
  if (!owner) return 0;
  if (owner->type == kItDialogBox || owner->type == kItAttDialogBox) return OwnerWindow(owner);
  return MainWindow();
}

// ---- Dialogs ----

bool DialogProcedure(MenuItem* dialog, const win::Event& e) {
  // Registered handlers come first. One that leaves the event marked as handled keeps the default
  // treatment below from running.
  if (FiEventDispatch(e.window, e)) return true;
  if (e.type == win::EventType::kClose) {
    // Closing only hides the window; it and its controls stay for the next FiDlgOpen.
    FiDlgHide(dialog);
    return true;
  }
  if (e.type == win::EventType::kPointerMove) HideTip();
  const auto focused = Controls().find(FocusedControl());
  const bool focus_here = focused != Controls().end() && focused->second.owner == e.window;
  // Tab (9) is left out because the branch below moves the focus itself; sent through here it
  // would move the focus twice.
  if (!focus_here && e.key != 9 && (e.type == win::EventType::kChar || e.type == win::EventType::kKeyDown)) {
    // Keys typed into a dialog none of whose controls has the focus go to
    // its first control.
    FocusNextControl(e.window, false);
    const auto first = Controls().find(FocusedControl());
    // The focus may still be elsewhere, as when the dialog has no shown and enabled control; the
    // key is then left unhandled.
    if (first == Controls().end() || first->second.owner != e.window) return false;
    win::Event k = e;
    // The copy is addressed to the control that now has the focus. Should the key come back to
    // this procedure, focus_here is true and it is not forwarded again.
    k.window = first->first;
    return win::Dispatch(k);
  }
  if (e.type == win::EventType::kKeyDown && e.key == 9) {
    FocusNextControl(e.window, (e.mods & win::kModShift) != 0);
    return true;
  }
  if (e.type == win::EventType::kKeyDown && (e.key == kKeyUp || e.key == kKeyDown) && focus_here)
    return ArrowKey(focused->first, e.key == kKeyUp);
  return false;
}

// The dialog at its size: where the person moved it (kept inside the
// desktop), else beside the main window (its PosGlob the place wanted).
void PlaceDialog(MenuItem* dialog, int width, int height) {
  const int h = ItemWindow(dialog);
  const win::Window* w = win::Get(h);
  if (!w) return;
  const win::Point at =
      w->moved
          ? KeepOnDesktop({w->x, w->y}, width, height)
          : PlaceBesideMain(width, height, {static_cast<int>(dialog->posGlob.x), static_cast<int>(dialog->posGlob.y)});
  win::Move(h, at.x, at.y, width, height);
}

// Relies on the extents gathered since the last ResetExtents, so the controls must have been shown
// in between, as FiDlgShow does. Without a window it does nothing.
void SizeToContents(MenuItem* dialog) {
  const int h = ItemWindow(dialog);
  win::Window* w = win::Get(h);
  if (!w) return;
  const win::Point o = win::DesktopOrigin(h);
  int right = o.x, bottom = o.y;
  // With no control shown both extents fall back to the origin, and the window shrinks to its
  // margins alone.
  if (!Extents(right, bottom)) right = o.x, bottom = o.y;
  // Extents are desktop coordinates, so the origin is taken off again. With the origin at x 100
  // and the rightmost control ending at 300, the width is 300 + 3 + 3 + kCharWidth - 100, or 206 +
  // kCharWidth.
  const int width = right + kBorder + (kBorder + kCharWidth) - o.x;
  const int height = bottom + (kBorder + kCharHeight) + kBorder - o.y;
  PlaceDialog(dialog, width, height);
}

// Enables or disables what lies below ITEM, but not ITEM itself. Flag and window change together,
// so a later update of the items finds the same state as the screen shows.
void SetEnabledBelow(MenuItem* item, bool enable) {
  for (MenuItem* c = item->child; c; c = c->next) {
    // An inner dialog is skipped with its whole subtree. This lets ShowAttached disable the
    // enclosing dialog while the part attached below it stays usable.
    if (c->type == kItDialogBox || c->type == kItAttDialogBox) continue;
    if (const int h = ItemWindow(c)) {
      win::Enable(h, enable);
      Draw(h);
    }
    // Some items use one window as both control and label; it has been dealt with above.
    if (c->labelWindow && c->labelWindow != c->window) {
      const int l = static_cast<int>(reinterpret_cast<intptr_t>(c->labelWindow));
      win::Enable(l, enable);
      Draw(l);
    }
    // A FinalButtons has no window of its own, but its update hands its flag
    // to its buttons.
    if (c->window || c->labelWindow || c->type == kItFinalButtons) c->disabled = enable ? 0 : 1;
    // Runs for items without a window too, since their children may have controls.
    SetEnabledBelow(c, enable);
  }
}

// Handlers of the interrupt box's buttons when their clicks are dispatched.
void BoxAbortOrClose(MenuItem*) {
  State& s = S();
  if (s.box) FiDlgHide(s.box);
  s.box_up = false;
}
// Nothing but ResetDialogWindowsForTests turns the box on again after this.
void BoxDismiss(MenuItem* item) {
  BoxAbortOrClose(item);
  S().box_enabled = false;
}

}  // namespace

// The item's window field holds an integer handle in a pointer's place and is never followed. A
// null item gives 0, the value for no window, so callers need not test first.
int ItemWindow(const MenuItem* item) { return item ? static_cast<int>(reinterpret_cast<intptr_t>(item->window)) : 0; }

const std::vector<MenuItem*>& OpenDialogs() { return S().open; }

int InterruptWindow() { return ItemWindow(S().box); }

// Dialogs that the person has moved keep their place; the others are placed afresh at their
// present size.
void PlaceDialogs() {
  for (MenuItem* dialog : S().open) {
    const win::Window* w = win::Get(ItemWindow(dialog));
    if (w && w->visible && !w->moved) PlaceDialog(dialog, w->client.width(), w->client.height());
  }
  WiTextWinPlaceAll();
}

bool InterruptEnabled() { return S().box_enabled; }

void ResetDialogWindowsForTests() {
  State& s = S();
  if (s.box_root) {
    // A root made here takes the box below it along. Otherwise the box hangs in a tree that lives
    // on and must be unlinked from its parent before it is freed.
    FiFreeItems(s.box_root);
  } else if (s.box) {
    FiRemoveChild(s.box);
    FiFreeItems(s.box);
  }
  // Comes after the freeing, because it drops the only pointers to the box and its root.
  s = State{};
  ResetControlsForTests();
}

}  // namespace ui::gfx

using namespace ui::gfx;

// ---- Event handlers ----

void FiEventRegister(MenuItem* owner, MenuItem* item, int kind, FiEventHandler handler) {
  // A null handler removes the entry with this key; removing one that does not exist does nothing.
  State& s = S();
  // The owner is turned into a handle now and not at dispatch, so a dialog's window must exist
  // before its handlers are registered. FiInterruptShow therefore calls FiDlgCreate first.
  const int window = WindowOfOwner(owner);
  auto it = std::find_if(s.registry.begin(), s.registry.end(),
                         [&](const Entry& e) { return e.owner == window && e.item == item && e.kind == kind; });
  if (!handler) {
    if (it != s.registry.end()) s.registry.erase(it);
    return;
  }
  if (it != s.registry.end()) {
    it->handler = handler;
  } else {
    s.registry.push_back({window, item, kind, handler});
  }
}

namespace {

bool Matches(const Entry& en, const win::Event& e) {
  // The item's window is looked up for each event, so an entry may be registered before its
  // control is made; until then it matches nothing.
  const int control = ItemWindow(en.item);
  if (!control) return false;
  // A key release is matched by the focus and not by a control id, which is why FiKeyHook sets the
  // focus before it passes a release on.
  if (e.type == win::EventType::kKeyUp) {
    if (FocusedControl() != control) return false;
    return (en.kind == kFiEvHelpKey && e.key == win::kKeyF1) || (en.kind == kFiEvReturnKey && e.key == win::kKeyReturn);
  }
  const win::Window* w = win::Get(control);
  // Paint and command events carry the control's id in the key field; PressButton fills it in the
  // same way.
  if (!w || e.key != w->id) return false;
  if (e.type == win::EventType::kPaint) return en.kind == kFiEvDraw;
  if (e.type != win::EventType::kCommand) return false;
  const int n = e.code;
  // The same code means different things by control: 4 is a lost focus from an option menu but a
  // gained one elsewhere, and 5 is a changed text from an option menu but a lost focus elsewhere.
  const bool combo = en.item->type == kItOptionMenu;
  switch (en.kind) {
    case kFiEvClick: return n == kFiNoteClicked;
    case kFiEvDoubleClick: return n == kFiNoteDoubleClick;
    case kFiEvTextChanged: return combo ? n == 5 : n == kFiNoteEditChange;
    case kFiEvSelection: return combo ? n == kFiNoteComboSelEnd : n == kFiNoteSelChange;
    case kFiEvFocusGained: return combo ? n == kFiNoteComboSetFocus : n == kFiNoteEditSetFocus || n == 4;
    case kFiEvFocusLost: return combo ? n == 4 : n == kFiNoteEditKillFocus || n == 5;
    default: return false;
  }
}

}  // namespace

// Runs the first matching entry in order of registration and no other, even when its handler
// clears the handled field. Returns that field, or 0 when nothing matched.
int FiEventDispatch(int owner_window, const win::Event& event) {
  State& s = S();
  for (size_t i = 0; i < s.registry.size(); ++i) {
    // A copy, because the handler may register or remove entries and so move or erase the one in
    // the vector.
    const Entry en = s.registry[i];
    if (en.owner != owner_window || !Matches(en, event)) continue;
    s.last = FiEventRecord{owner_window, event, en.kind, 1};
    en.handler(en.item);
    return s.last.handled;
  }
  return 0;
}

FiEventRecord& FiEventLast() { return S().last; }

// Wraps the control's present procedure in one that also offers the listed key releases to the
// owner's window. Hooks stack: a second call wraps the first.
void FiKeyHook(MenuItem* item, int count, const int* keys) {
  const int control = ItemWindow(item);
  win::Window* w = win::Get(control);
  if (!w || count <= 0 || !keys) return;
  // Copied because the procedure outlives this call, while the caller's array need not.
  const std::vector<int> listed(keys, keys + count);
  win::Procedure previous = w->procedure;
  w->procedure = [control, item, listed, previous](const win::Event& e) {
    // A key typed into the control gives it the focus; not a control
    // character that follows its key (Tab's would take the focus back).
    if (e.type == win::EventType::kKeyDown || (e.type == win::EventType::kChar && e.key >= 32))
      SetFocusedControl(control);
    if (e.type == win::EventType::kKeyUp && std::find(listed.begin(), listed.end(), e.key) != listed.end()) {
      // The owner's dispatch accepts a key release only for the control that has the focus.
      SetFocusedControl(control);
      win::Event up = e;
      up.window = OwnerWindow(item);
      if (win::Dispatch(up)) return true;
    }
    // Reached by every other event and by a listed key that the owner did not take.
    return previous ? previous(e) : false;
  };
}

void FiWaitCursor() { win::Log("cursor wait"); }

void FiArrowCursor() { win::Log("cursor arrow"); }

// ---- Dialogs ----

int FiDlgCreate(MenuItem* dialog) {
  // A dialog that already has a window is left alone, so a repeated call makes no second one.
  if (!dialog || dialog->type != kItDialogBox || ItemWindow(dialog)) return 0;
  win::WindowSpec spec;
  spec.title = !dialog->topLabel.empty() ? dialog->topLabel
               : !dialog->labels.empty() ? dialog->labels[0]
                                         : std::string("General");
  spec.x = static_cast<int>(dialog->posGlob.x);
  spec.y = static_cast<int>(dialog->posGlob.y);
  // A provisional size: the window stays hidden until FiDlgShow has fitted it to its controls.
  spec.width = 100, spec.height = 50;
  const win::Point at = KeepOnDesktop({spec.x, spec.y}, spec.width, spec.height);
  spec.x = at.x, spec.y = at.y;
  spec.visible = false;
  spec.border = true;
  spec.background = win::kLightGrey;
  spec.procedure = [dialog](const win::Event& e) { return DialogProcedure(dialog, e); };
  // Must come before FiCreateChildren, since MakeControl yields no control while the owner's
  // window does not exist.
  SetItemWindow(dialog, win::Create(spec));
  S().open.push_back(dialog);
  FiCreateChildren(dialog);
  // Waits for the children, because FiDlgSetDefault marks controls that must already exist.
  if (dialog->defaultItem) FiDlgSetDefault(dialog->defaultItem);
  return 0;
}

int FiDlgShow(MenuItem* dialog) {
  const int h = ItemWindow(dialog);
  if (!h) return 0;
  // An inactive dialog is hidden but stays among the open ones, so a later call can show it again.
  if (!FiIsActive(dialog)) {
    win::Show(h, false);
    return 0;
  }
  // The order matters: the extents are cleared, the update shows the controls and raises them, and
  // SizeToContents reads the result. Without the reset, controls of an earlier layout would still
  // count.
  ResetExtents();
  FiUpdateChildren(dialog);
  SizeToContents(dialog);
  win::Show(h, true);
  win::Enable(h, true);
  DrawDialog(h);
  return 0;
}

// Hides a dialog box with its window, or detaches an inner dialog, which has only controls in the
// enclosing window. A second call on a hidden dialog is harmless.
int FiDlgHide(MenuItem* dialog) {
  if (!dialog) return 0;
  if (dialog->type == kItDialogBox) {
    const int h = ItemWindow(dialog);
    if (!h) return 0;
    FiHideChildren(dialog);
    win::Show(h, false);
    PickDisarmDialog(dialog);
    // A refusal left behind would go on blocking this dialog's buttons when it is opened again.
    if (Refused().dialog == dialog) Refused() = {};
    std::vector<MenuItem*>& open = S().open;
    open.erase(std::remove(open.begin(), open.end(), dialog), open.end());
    return 0;
  }
  // An inner (attached) dialog: its enclosing dialog takes over again. One
  // not attached only hides its controls (it is hidden while its enclosing
  // dialog is brought up to date, which must not start over).
  std::vector<MenuItem*>& attached = S().attached;
  const auto at = std::find(attached.begin(), attached.end(), dialog);
  FiHideChildren(dialog);
  if (at == attached.end()) return 0;
  // Taken off the list before FiDlgShow below, whose update may hide this part again; that inner
  // call then stops at the check above.
  attached.erase(at);
  MenuItem* enclosing = FiEnclosingDialog(dialog->parent);
  if (!enclosing) return 0;
  FiDlgEnable(enclosing);
  FiDlgShow(FiEnclosingDialogBox(enclosing));
  if (enclosing->defaultItem) FiDlgSetDefault(enclosing->defaultItem);
  return 0;
}

namespace {

// DIALOG opens as if the option each of its OptionMenus shows (its default
// or the update's) had been chosen: an attached dialog under it is
// attached, as a choice attaches it (one at most).
void AttachChosen(MenuItem* dialog) {
  for (MenuItem* m = FiNextInDialog(dialog); m; m = FiNextInDialog(m)) {
    // Passes over menus without a choice and those that are unusable or whose chosen option is
    // disabled.
    if (m->type != kItOptionMenu || !m->chosen || !FiIsUsable(m) || !FiIsEnabled(m->chosen)) continue;
    MenuItem* att = m->chosen->child;
    if (!att || att->type != kItAttDialogBox || !FiIsUsable(att)) continue;
    if (!FiDlgAttached(att)) FiDlgAttach(att);
    return;
  }
}

}  // namespace

void FiDlgOpen(MenuItem* dialog) {
  if (!dialog) return;
  std::vector<MenuItem*>& open = S().open;
  if (ItemWindow(dialog)) {
    // FiDlgHide took the dialog off the list but left its window. FiDlgCreate adds a new dialog
    // itself, so only this branch has to.
    if (std::find(open.begin(), open.end(), dialog) == open.end()) open.push_back(dialog);
  } else {
    FiDlgCreate(dialog);
  }
  // A nonzero result from the activation callback leaves the dialog unshown.
  if (FiCbkActivate(0, dialog) != 0) return;
  FiDlgShow(dialog);
  // Follows FiDlgShow, because attaching a part disables the enclosing dialog and fits its window
  // again.
  AttachChosen(dialog);
}

void FiDlgAttach(MenuItem* att) {
  if (!att || att->type != kItAttDialogBox) return;
  FiCreateChildren(att);
  if (FiCbkActivate(0, att) != 0) {
    // The part is not on the attached list yet, so hiding its controls is enough to undo the step
    // above.
    FiHideChildren(att);
    return;
  }
  ui::gfx::ShowAttached(att);
}

void ui::gfx::ShowAttached(MenuItem* att) {
  if (!att || att->type != kItAttDialogBox) return;
  FiCreateChildren(att);
  std::vector<MenuItem*>& attached = S().attached;
  if (std::find(attached.begin(), attached.end(), att) == attached.end()) attached.push_back(att);
  if (att->defaultItem) FiDlgSetDefault(att->defaultItem);
  // Does not reach the part itself, since SetEnabledBelow stops at inner dialogs.
  FiDlgDisable(FiEnclosingDialog(att->parent));
  FiDlgShow(FiEnclosingDialogBox(att));
  FiDlgEnable(att);
  // Repeated last because FiDlgEnable has just switched on the part's controls without regard to
  // the items' own conditions.
  FiUpdateChildren(att);
}

int FiDlgAttached(MenuItem* att) {
  const std::vector<MenuItem*>& a = S().attached;
  return std::find(a.begin(), a.end(), att) != a.end() ? 1 : 0;
}

// Makes ITEM the one default among the controls of its dialog's window. The flag is cleared on the
// others, and only controls whose flag changes are drawn again.
void FiDlgSetDefault(MenuItem* item) {
  MenuItem* dialog = FiEnclosingDialogBox(item);
  if (!dialog) return;
  const int owner = ItemWindow(dialog);
  for (auto& [handle, c] : Controls()) {
    if (c.owner != owner) continue;
    const bool is = c.item == item;
    if (c.is_default != is) {
      c.is_default = is;
      Draw(handle);
    }
  }
  dialog->defaultItem = item;
}

namespace {

// A click of BUTTON's control sent to its dialog, as the person's click
// sends it; nothing when the control is not shown and enabled.
void PressButton(MenuItem* dialog, MenuItem* button) {
  const win::Window* w = win::Get(ItemWindow(button));
  if (!w || !w->visible || !w->enabled) return;
  win::Dispatch({win::EventType::kCommand, ItemWindow(dialog), 0, 0, 0, w->id, kFiNoteClicked, 0});
}

// The Cancel button shown and enabled in DIALOG's window (while a part is
// attached, the part's), else its Close button; null when it has neither.
MenuItem* CancelButton(MenuItem* dialog) {
  MenuItem* found[2] = {};
  const int owner = ItemWindow(dialog);
  for (const auto& [handle, c] : Controls()) {
    // Controls of an attached part have the same owner window. Those of the disabled enclosing
    // dialog drop out here, which leaves the part's own button to be found.
    const win::Window* w = win::Get(handle);
    if (c.owner != owner || c.cls != Class::kButton || !c.item || !w || !w->visible || !w->enabled) continue;
    // Labels are padded with blanks: in " Close " a is 1 and b is 5, so five characters from place
    // 1 give "Close". A label of blanks alone becomes empty and matches neither word.
    const size_t a = c.text.find_first_not_of(' '), b = c.text.find_last_not_of(' ');
    const std::string label = a == std::string::npos ? std::string() : c.text.substr(a, b - a + 1);
    if (WfStrEqNoCase(label.c_str(), "Cancel")) found[0] = c.item;
    if (WfStrEqNoCase(label.c_str(), "Close")) found[1] = c.item;
  }
  return found[0] ? found[0] : found[1];
}

}  // namespace

void FiDlgPressDefault(MenuItem* item) {
  MenuItem* dialog = FiEnclosingDialogBox(item);
  if (dialog) PressButton(dialog, dialog->defaultItem);
}

// Plain Escape presses the Cancel or Close button of the open dialog the event belongs to. False
// leaves the key to the caller, also when the dialog has no such button.
bool ui::gfx::DialogKey(const win::Event& e) {
  if (e.type != win::EventType::kKeyDown || e.key != win::kKeyEscape || e.mods != 0) return false;
  const win::Window* w = win::Get(e.window);
  while (w && w->kind == win::Kind::kChild) w = win::Get(w->parent);
  if (!w) return false;
  for (MenuItem* dialog : S().open) {
    if (ItemWindow(dialog) != w->handle) continue;
    MenuItem* cancel = CancelButton(dialog);
    if (!cancel) return false;
    PressButton(dialog, cancel);
    // Returns at once, because the click may hide the dialog and so change the list this loop runs
    // over.
    return true;
  }
  return false;
}

void FiDlgTip(MenuItem* item, const char* text) {
  const int h = ItemWindow(item);
  if (h && text) SetTip(h, text);
}

void FiDlgDisable(MenuItem* item) {
  if (item) SetEnabledBelow(item, false);
}

void FiDlgEnable(MenuItem* item) {
  if (item) SetEnabledBelow(item, true);
}

// WIDTH and HEIGHT are the right and bottom ends of the contents inside the window; the margins
// are those of SizeToContents.
void FiDlgGrow(MenuItem* dialog, int width, int height) {
  const int h = ItemWindow(dialog);
  win::Window* w = win::Get(h);
  if (!w) return;
  const int need_w = width + kBorder + (kBorder + kCharWidth), need_h = height + (kBorder + kCharHeight) + kBorder;
  if (w->client.width() >= need_w && w->client.height() >= need_h) return;
  // Each direction only grows: a client area of 200 x 100 that needs 180 x 140 becomes 200 x 140.
  PlaceDialog(dialog, std::max(w->client.width(), need_w), std::max(w->client.height(), need_h));
}

int FiLabelWindow(MenuItem* item) {
  if (!item) return 0;
  const std::string text = item->labels.empty() ? "" : item->labels[0];
  int x = 0, y = 0;
  LabelPixels(item, x, y);
  const int h = MakeControl(item, Class::kStatic, text, x, y, TextWidthOf(text), kCharHeight);
  // When no control could be made the item keeps the label window it had.
  if (h) item->labelWindow = reinterpret_cast<void*>(static_cast<intptr_t>(h));
  return h;
}

// ---- The interrupt box ----

void FiInterruptShow(const char* message) {
  State& s = S();
  // An empty message shows nothing, and neither does any message after Dismiss.
  if (!ui::GraphicsMode() || !message || !*message || !s.box_enabled) return;
  const std::string text = message;
  if (!s.box) {
    MenuItem* root = RootItem();
    if (!root) root = s.box_root = FiMakeRoot();
    // The box goes below the main window item when that is the root's first child, else directly
    // below the root.
    MenuItem* main = root->child && root->child->type == kItMainWindow ? root->child : root;
    s.box = FiMenuItemNew(main, kItDialogBox, 0);
    s.box->labels = {"Interrupt"};
    s.box->noLog = 1;
    InstallWindowOps(s.box);
    s.box_label = FiMenuItemNew(s.box, kItLabel, 0);
    s.box_label->labels = {text};
    s.box_label->posLab = {1, 1, true};
    InstallWindowOps(s.box_label);
    const char* const names[3] = {" Abort ", " Close ", " Dismiss "};
    for (int i = 0; i < 3; ++i) {
      MenuItem* b = s.box_buttons[i] = FiMenuItemNew(s.box, kItPushButton, 0);
      b->labels = {names[i]};
      b->deleteFlag = 1;
      // The buttons start at columns 1, 11 and 21; the longest label has 9 characters, so they do
      // not overlap.
      b->posLab = {1.0f + 10.0f * static_cast<float>(i), 3, true};
      InstallWindowOps(b);
    }
    FiDlgCreate(s.box);
    FiEventRegister(s.box, s.box_buttons[0], kFiEvClick, BoxAbortOrClose);
    FiEventRegister(s.box, s.box_buttons[1], kFiEvClick, BoxAbortOrClose);
    FiEventRegister(s.box, s.box_buttons[2], kFiEvClick, BoxDismiss);
  } else {
    s.box_label->labels = {text};
    // The label's control exists already, so its show operation must run to bring the new text to
    // it.
    s.box_label->ops[kSlotShow](s.box_label);
  }
  std::vector<MenuItem*>& open = s.open;
  // The first call finds the box listed by FiDlgCreate; after a FiDlgHide it has to be added
  // again, and the search prevents a double entry.
  if (std::find(open.begin(), open.end(), s.box) == open.end()) open.push_back(s.box);
  FiDlgShow(s.box);
  s.box_up = true;
  // Drops a request left from before, so that it is not taken as an answer to this box.
  FiInterruptClear();
}

// Looks in the event queue for a left press on one of the three buttons, so work that does not
// dispatch events can still be interrupted. Returns 1 for Abort only; Close and Dismiss hide the
// box and let the work go on.
int FiInterruptPoll() {
  State& s = S();
  if (!s.box_up) return 0;
  for (int i = 0; i < 3; ++i) {
    const int button = ItemWindow(s.box_buttons[i]);
    win::Event e;
    const bool pressed = win::Peek(e, [button](const win::Event& q) {
      return q.type == win::EventType::kButtonDown && q.button == 1 && q.window == button;
    });
    if (!pressed) continue;
    if (i == 0) {
      s.box_up = false;
      FiInterruptRequest();
      return 1;
    }
    FiDlgHide(s.box);
    s.box_up = false;
    if (i == 2) s.box_enabled = false;
    return 0;
  }
  return 0;
}

void FiInterruptClose() {
  State& s = S();
  // A box already answered has box_up cleared, so a call at the end of the work does nothing more.
  if (!s.box_up) return;
  FiDlgHide(s.box);
  s.box_up = false;
}
