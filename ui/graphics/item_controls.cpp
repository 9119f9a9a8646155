// The window operations of the item types in graphics mode's dialogs:
// create, update and hide the controls, read them into the items and show
// the items' values in them, and the notifications each type handles.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/system/output.h"
#include "runtime/text/ftext.h"
#include "runtime/text/wf_text.h"
#include "ui/appif.h"
#include "ui/callback.h"
#include "ui/env.h"
#include "ui/graphics/controls_internal.h"
#include "ui/graphics/dialog_windows.h"
#include "ui/graphics/graphics_internal.h"
#include "ui/graphics/graphics_testing.h"
#include "ui/graphics/journal_walk.h"
#include "ui/items/itemtypes.h"
#include "ui/items/selection_actions.h"
#include "ui/menus/menuitem.h"
#include "ui/startdlg.h"
#include "ui/winlayer.h"
#include "windowing/font.h"
#include "windowing/window.h"

namespace ui::gfx {
namespace {

using namespace ctl;

// ---- Label ----

int LabelCreate(MenuItem* item) {
  // An item that has its window is left alone, so a repeated create makes neither a second label
  // nor a second round of children. Most create functions below open with the same test.
  if (ItemWindow(item)) return 0;
  const int h = FiLabelWindow(item);
  SetItemWindow(item, h);
  FiCreateChildren(item);
  return 0;
}

int LabelHide(MenuItem* item) {
  ShowControl(ItemWindow(item), false, FiIsEnabled(item) != 0);
  FiHideChildren(item);
  return 0;
}

// The pattern of the update functions: an item that is not usable goes through its hide function,
// else its control is shown with the current enabled state and the children follow.
int LabelUpdate(MenuItem* item) {
  if (!FiIsUsable(item)) return LabelHide(item);
  ShowControl(ItemWindow(item), true, FiIsEnabled(item) != 0);
  FiUpdateChildren(item);
  return 0;
}

int LabelShowValue(MenuItem* item) {
  const int h = ItemWindow(item);
  auto it = Controls().find(h);
  win::Window* w = win::Get(h);
  if (it == Controls().end() || !w) return 0;
  const std::string text = item->labels.empty() ? "" : item->labels[0];
  // The text is held twice, in the control's record and as the window's title, and both must
  // change together. The window is then resized to the new text, its place kept, before it is
  // drawn.
  it->second.text = text;
  win::SetTitle(h, text);
  win::Move(h, w->x, w->y, TextWidthOf(text), kCharHeight);
  Draw(h);
  return 0;
}

// ---- PushButton ----

void PushButtonClick(MenuItem* item) { ActivateButton(item); }

}  // namespace

void ActivateButton(MenuItem* item) {
  // While a field of this dialog stands refused, a button with an accept callback just puts the
  // focus back on that field and runs nothing. Buttons without an accept callback, and those of
  // other dialogs, go on as usual.
  const Refusal& refused = Refused();
  if (refused.field && !item->cbkAcc.empty() && refused.dialog == FiEnclosingDialogBox(item)) {
    SetFocusedControl(refused.control);
    return;
  }
  // A refused accept of a dialog still up tells why over the dialog, which
  // may cover the output window.
  MenuItem* dialog_box = FiEnclosingDialogBox(item);
  // Taken before the callbacks run, so that TellInBox counts only the lines and message boxes that
  // this press brought about.
  const OutputMark mark = MarkOutput();
  if (FiCbkActivate(0, item) != 0) {
    const win::Window* up = win::Get(ItemWindow(dialog_box));
    // The box is for a failed accept whose dialog is still visible. For other buttons, or once the
    // dialog is gone, the output window's lines have to do.
    if (!item->cbkAcc.empty() && up && up->visible) TellInBox(mark, up->handle);
    return;
  }
  // Ending the program comes before the dialog steps below, so none of them is carried out for
  // such a button.
  if (item->exitFlag) {
    ui::ExitProgram();
    return;
  }
  // The order matters: a child dialog is attached or opened first, then the button's own dialog is
  // hidden if the button asks for it, and the jump to another dialog comes last.
  if (item->child && item->child->type == kItAttDialogBox) FiDlgAttach(item->child);
  if (item->child && item->child->type == kItDialogBox) FiDlgOpen(item->child);
  MenuItem* dialog = FiEnclosingDialog(item);
  // While the start dialog is running the button does not hide it here, even with its delete flag
  // set.
  if (item->deleteFlag && dialog && !ui::startdlg::Running()) FiDlgHide(dialog);
  if (item->jump && item->jump->type == kItDialogBox) FiDlgOpen(item->jump);
}

// Returns 1 when JournalUnanswered finds a field still to be answered, after reporting it on the
// error channel and focusing its control if it has one. Returns 0 when there is none, and the
// caller may go on.
int RefuseUnanswered(MenuItem* item) {
  MenuItem* unanswered = JournalUnanswered(item);
  if (!unanswered) return 0;
  FiOutAdd(FiFieldReportText(unanswered, "", 0).c_str());
  FiOutFlush(102, unanswered->window);
  if (const int h = ItemWindow(unanswered)) SetFocusedControl(h);
  return 1;
}

namespace {

int PushButtonCreate(MenuItem* item) {
  if (ItemWindow(item) || !FiEnclosingDialogBox(item)) return 0;
  std::string label = FiDisplayLabel(item);
  // A button without labels borrows the first label of its first child. If that is empty too, a
  // warning naming the parent is sent and "?Label?" is shown, so the control still gets a width
  // and can be seen.
  if (item->labels.empty() && item->child && !item->child->labels.empty()) label = item->child->labels[0];
  if (label.empty()) {
    FiOutAdd((std::string("WARNING: PushButton has no label. ") + "Parent is: " +
              (item->parent && !item->parent->labels.empty() ? item->parent->labels[0] : std::string()) + "\n")
                 .c_str());
    FiOutFlush(101, nullptr);
    label = "?Label?";
  }
  int x = 0, y = 0;
  LabelPixels(item, x, y);
  // Ten pixels are added to the width of the text as room around it.
  const int h = MakeControl(item, Class::kButton, label, x, y, TextWidthOf(label) + 10, kCharHeight);
  if (!h) return 0;
  SetItemWindow(item, h);
  FiEventRegister(FiEnclosingDialogBox(item), item, kFiEvClick, PushButtonClick);
  if (!item->tip.empty()) FiDlgTip(item, item->tip.c_str());
  // The default button is set at creation only if the button can be reached in its dialog;
  // PushButtonUpdate sets it again whenever the button is shown enabled.
  if (item->returnFlag && FiReachableInDialog(item)) FiDlgSetDefault(item);
  return 0;
}

int PushButtonHide(MenuItem* item) {
  ShowControl(ItemWindow(item), false, FiIsEnabled(item) != 0);
  // The child is hidden along with its button only when it is itself no longer usable. A child
  // type may have no hide function, hence the test of the slot.
  if (item->child && !FiIsUsable(item->child) && item->child->ops[kSlotHide]) item->child->ops[kSlotHide](item->child);
  return 0;
}

int PushButtonUpdate(MenuItem* item) {
  if (!FiIsUsable(item)) return PushButtonHide(item);
  const bool enabled = FiIsEnabled(item) != 0;
  ShowControl(ItemWindow(item), true, enabled);
  // A disabled button does not become the default. A dialog opened from it is closed as well,
  // since it hangs on a button that can no longer be pressed.
  if (enabled && item->returnFlag) FiDlgSetDefault(item);
  if (!enabled && item->child && item->child->type == kItDialogBox) FiDlgHide(item->child);
  return 0;
}

// ---- InputField ----

std::string Trimmed(const std::string& t) {
  // A text of nothing but blanks, tabs and line ends gives an empty string. Otherwise the ends are
  // both included: for " ab " A is 1 and B is 2, so 2 - 1 + 1 = 2 characters are kept.
  const size_t a = t.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  const size_t b = t.find_last_not_of(" \t\r\n");
  return t.substr(a, b - a + 1);
}

// The field's text as its value type takes it: a Text keeps its blanks.
std::string FieldText(const MenuItem* item) {
  // A field without a control reads as an empty text.
  const Control* c = ControlOf(item);
  const std::string t = c ? c->text : std::string();
  return item->valueType == kVtText ? t : Trimmed(t);
}

// The input of a changed field checked: reported when invalid (unless a
// blank text is left behind), else the item activated. A field emptied
// holds what it shows: no value, or the empty text of a file or directory
// name; a name, integer or real emptied is then asked for at the accept.
void CheckField(MenuItem* item, bool focus_loss) {
  if (!item->changed) return;
  // Cleared before the check, so that an event raised while the report or the callbacks run does
  // not check the same input again. A refusal below sets it back to 1.
  item->changed = 0;
  const std::string text = FieldText(item);
  const int code = FiFieldValidate(item, text.c_str());
  // An emptied field of a type other than Text is read at once, whatever the verdict, or the item
  // would go on holding its former value behind an empty control.
  if (item->valueType != kVtText && Trimmed(text).empty() && item->ops[kSlotRead]) item->ops[kSlotRead](item);
  if (code != 1) {
    // Leaving a blank field by moving the focus is not reported; pressing Return in it is.
    const bool reported = !(focus_loss && Trimmed(text).empty());
    if (reported) {
      const std::string report = FiFieldReportText(item, text.c_str(), code);
      if (!report.empty()) {
        FiOutAdd(report.c_str());
        FiOutFlush(102, item->window);
      }
    }
    const int parent = item->parent ? item->parent->type : 0;
    // Code -3 is reported but not refused, because FieldRead takes such a text cut to the field's
    // length. Fields of a matrix or a PFListBox are not recorded as refused either, so they do not
    // hold up the accept button.
    if (code != -3 && reported && parent != kItMatrix && parent != kItPFListBox) {
      // Refused until the text changes: checked again at the next focus
      // loss.
      Refused() = {item, FiEnclosingDialogBox(item), ItemWindow(item)};
      item->changed = 1;
    }
    if (code != -3) return;
  } else if (item->valueType != kVtText && Trimmed(text).empty()) {
    // Valid but empty: the read above has already stored it, and no callbacks run for an emptied
    // name, integer or real.
    return;
  }
  // The item is read before it is activated, so the callbacks find the new value in it.
  if (item->ops[kSlotRead]) item->ops[kSlotRead](item);
  FiCbkActivate(0, item);
}

// ---- AttDialogBox ----

int AttCreate(MenuItem* att) {
  FiCreateChildren(att);
  return 0;
}

int AttUpdate(MenuItem* att) {
  // The children are shown only while the box is both attached and usable; losing either one hides
  // them all.
  if (FiDlgAttached(att) && FiIsUsable(att)) {
    FiUpdateChildren(att);
  } else {
    FiHideChildren(att);
  }
  return 0;
}

void FieldEvent(MenuItem* item) {
  Control* c = ControlOf(item);
  if (!c) return;
  switch (FiEventLast().kind) {
    case kFiEvReturnKey: {
      // Return checks the field and, unless it refused it, presses the
      // dialog's default button (not in a list's or a matrix's fields).
      CheckField(item, false);
      const int parent = item->parent ? item->parent->type : 0;
      const bool in_list =
          parent == kItListBox || parent == kItMListBox || parent == kItPFListBox || parent == kItMatrix;
      if (Refused().field != item && !in_list) FiDlgPressDefault(item);
      break;
    }
    case kFiEvFocusLost: CheckField(item, true); break;
    case kFiEvFocusGained:
      // The refusal is dropped once the person is back in the field, so the accept button is no
      // longer held up by it. The changed flag is still 1 from CheckField, so Return or the next
      // focus loss checks the text again.
      if (Refused().field == item) Refused() = {};
      FiFocusItem(item);
      break;
    case kFiEvTextChanged: {
      if (Refused().field == item) Refused() = {};
      std::string t = Trimmed(c->text);
      // Fields that store upper case compare without regard to case, so typing "abc" over "ABC" is
      // no change.
      auto same = [&](const std::string& a, const std::string& b) {
        return item->upperCase ? Upper(a) == Upper(b) : a == b;
      };
      // A text equal to the one last seen or to the stored value does not set the flag, but it
      // does not clear it either. With "AB" stored, typing "ABC" sets it, and going back to "AB"
      // leaves it set.
      if (!same(t, c->seen) && !same(t, item->value)) item->changed = 1;
      c->seen = t;
      break;
    }
    default: break;
  }
}

int FieldRead(MenuItem* item) {
  std::string text = FieldText(item);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  const int code = FiFieldValidate(item, text.c_str());
  // Any verdict other than valid or -3 leaves the item without a value instead of keeping the
  // former one.
  if (code != 1 && code != -3) {
    item->value.clear();
    item->hasValue = 0;
    return 0;
  }
  // The text is cut to the item's length: with length 8, ten characters become the first eight.
  // The lower bound of 0 keeps a negative length from turning into a huge unsigned count.
  if (code == -3) text = text.substr(0, static_cast<size_t>(std::max(item->length, 0)));
  item->value = item->upperCase ? Upper(text) : text;
  item->hasValue = 1;
  return 0;
}

// An edit control's text replaced: the caret at its end, in view.
void SetEditText(MenuItem* item, const std::string& text) {
  Control* c = ControlOf(item);
  const win::Window* w = win::Get(ItemWindow(item));
  if (!c || !w) return;
  c->text = text;
  // The view is reset for the new text first, then scrolled by the size of the client area so that
  // the caret can be seen.
  EditReset(c->view, c->text);
  EditKeepCaret(c->text, c->view, w->client.width(), w->client.height());
  Draw(ItemWindow(item));
}

int FieldShow(MenuItem* item) {
  if (Control* c = ControlOf(item)) {
    // A value of blanks, such as the one ClearColumnFields stores, is shown as an empty field. The
    // text seen is brought in step afterwards, so that showing a value does not count as an edit
    // in FieldEvent.
    SetEditText(item, Trimmed(item->value).empty() ? std::string() : item->value);
    c->seen = Trimmed(c->text);
  }
  return 0;
}

MenuItem* BrowseButton(const MenuItem* item);
void BrowseClick(MenuItem* button);

int FieldCreate(MenuItem* item) {
  if (ItemWindow(item) || !FiEnclosingDialogBox(item)) return 0;
  const std::string label = item->labels.empty() ? "" : item->labels[0];
  if (!label.empty()) FiLabelWindow(item);
  FiPosition at = item->posInp;
  // Without an input position the field stands right of its label, as many columns as the label
  // has characters plus 3: a label of 9 characters puts it 12 columns to the right.
  if (!at.set) {
    at = item->posLab.set ? item->posLab : FiDefaultLabelPosition(item);
    at.x += static_cast<float>(label.size() + 3);
  }
  int x = 0, y = 0;
  FiPositionToPixels(at, kCharWidth, kCharHeight, x, y);
  // Sizes go from characters to pixels with the border added on both sides: a width of 20 gives 20
  // * 7 = 140 pixels plus two borders. The height is 21 * 0.6 = 12.6 plus two borders, the
  // fraction dropped.
  const int width = 2 * kBorder + item->width * kCharWidth;
  const int height = static_cast<int>(kCharHeight * kTextRatio + 2 * kBorder);
  std::string text;
  // The text to start with: a value the item already has comes first when the application or the
  // last answer sets the default, then the description's first default, then the value that is
  // there.
  if (item->hasValue && (item->appDef || item->lastAsDef)) {
    text = item->value;
  } else if (!item->defaults.empty() && !item->appDef) {
    text = item->upperCase ? Upper(item->defaults[0]) : item->defaults[0];
    // The default shown is the field's value until it is edited.
    if (!item->hasValue) {
      item->value = text;
      item->hasValue = 1;
    }
  } else if (item->hasValue) {
    text = item->value;
  }
  const int h = MakeControl(item, Class::kEdit, text, x, y, width, height);
  if (!h) return 0;
  SetItemWindow(item, h);
  // Set to the starting text before the events are registered, so that FieldEvent compares the
  // first edit with what was really shown.
  ControlOf(item)->seen = Trimmed(text);
  MenuItem* dialog = FiEnclosingDialogBox(item);
  for (int kind : {kFiEvFocusGained, kFiEvTextChanged, kFiEvFocusLost, kFiEvReturnKey})
    FiEventRegister(dialog, item, kind, FieldEvent);
  const int keys[2] = {win::kKeyReturn, win::kKeyF1};
  FiKeyHook(item, 2, keys);
  // The button is made once: a second one is ruled out by looking for it among the children. It
  // stands two columns behind the end of the field.
  if (item->select && (item->valueType == kVtFilename || item->valueType == kVtDirname) && !BrowseButton(item)) {
    MenuItem* b = FiMenuItemNew(item, kItPushButton, 0);
    b->labels = {"..."};
    b->bitmaps = {"FILS"};
    b->noLog = 1;
    b->tip = item->valueType == kVtDirname ? "Browse for directory" : "Browse for file";
    b->posLab = {at.x + static_cast<float>(item->width + 2), at.y, true};
    // The button is new, so its functions have to be installed before its create slot can be
    // called.
    InstallWindowOps(b);
    b->ops[kSlotCreate](b);
    // PushButtonCreate has already registered PushButtonClick for this button's click, so
    // BrowseClick is registered after the create call.
    FiEventRegister(dialog, b, kFiEvClick, BrowseClick);
  }
  return 0;
}

// The browse button of a Filename or Dirname field with Select.
MenuItem* BrowseButton(const MenuItem* item) {
  // The button is known by its label "..." alone, so the label given in FieldCreate and the one
  // tested here must stay the same.
  for (MenuItem* c = item->child; c; c = c->next)
    if (c->type == kItPushButton && !c->labels.empty() && c->labels[0] == "...") return c;
  return nullptr;
}

// A list's mask field, when it has one.
MenuItem* FilterOf(const MenuItem* item) { return item->choice ? item->choice->filter : nullptr; }

// Also serves the lists, the option menu, the matrix and the text edit: whatever they have of
// label, browse button and mask field goes with the control. The mask field is hidden by a call of
// this same function, which takes its label too.
int FieldHide(MenuItem* item) {
  ShowControl(ItemWindow(item), false, FiIsEnabled(item) != 0);
  ShowControl(LabelWindowOf(item), false, FiIsEnabled(item) != 0);
  if (MenuItem* b = BrowseButton(item)) ShowControl(ItemWindow(b), false, FiIsEnabled(item) != 0);
  if (MenuItem* f = FilterOf(item)) FieldHide(f);
  return 0;
}

int FieldUpdate(MenuItem* item) {
  if (!FiIsUsable(item)) return FieldHide(item);
  const bool enabled = FiIsEnabled(item) != 0;
  ShowControl(ItemWindow(item), true, enabled);
  ShowControl(LabelWindowOf(item), true, enabled);
  // The browse button is an item of its own and gets the field's state copied, whereas the mask
  // field has its windows shown directly with the enabled state of its list.
  if (MenuItem* b = BrowseButton(item)) FiCopyState(item, b);
  if (MenuItem* f = FilterOf(item)) {
    ShowControl(ItemWindow(f), true, enabled);
    ShowControl(LabelWindowOf(f), true, enabled);
  }
  return 0;
}

// The text of a field's control without surrounding blanks.
std::string ControlText(const MenuItem* item) {
  const Control* c = ControlOf(item);
  return c ? Trimmed(c->text) : std::string();
}

void SetControlText(MenuItem* item, const std::string& text) {
  SetEditText(item, text);
  // Marks the text as edited, so that CheckField looks at it at the next Return or focus loss just
  // as if it had been typed.
  item->changed = 1;
}

void BrowseClick(MenuItem* button) {
  MenuItem* field = button->parent;
  if (!field) return;
  MenuItem* prefix = nullptr;
  // A second Ident on a file name field names another field of the dialog that holds the folder.
  // The two texts are then joined for the dialog and split again afterwards.
  if (field->valueType == kVtFilename && field->idents.size() > 1)
    prefix = FiFindByIdent(FiEnclosingDialogBox(field), field->idents[1].c_str());
  const std::string path = (prefix ? ControlText(prefix) : std::string()) + ControlText(field);
  // Everything up to and including the last slash is the folder: "data/a.txt" gives "data/" and
  // "a.txt". Without a slash and without a folder field the dialog starts in "./".
  const size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (dir.empty() && !prefix) dir = "./";
  const std::string title = !field->topLabel.empty() ? field->topLabel
                            : field->labels.empty()  ? std::string()
                                                     : field->labels[0];
  // Type texts in pairs (pattern, description); a first "OLD": the file
  // must exist.
  FiTextList types = field->typeTexts;
  bool must_exist = false;
  if (!types.empty() && Upper(types[0]) == "OLD") must_exist = true, types.erase(types.begin());
  std::string extension;
  // An extension is taken only from a pattern of at most five characters with a single star:
  // "*.txt" gives "txt", while "*.*" and "*.json" give none.
  if (!types.empty() && types[0].rfind("*.", 0) == 0 && types[0].size() <= 5 &&
      types[0].find('*', 1) == std::string::npos)
    extension = types[0].substr(2);
  std::string chosen;
  const bool ok = field->valueType == kVtDirname ? WiFolderDialog(title, dir, chosen)
                                                 : WiFileDialog(title, dir, name, extension, must_exist, chosen);
  // Without a folder field the whole path goes into the one field. A cancelled dialog leaves the
  // field empty, and in the other case below both fields.
  if (!prefix) {
    SetControlText(field, ok ? chosen : std::string());
    return;
  }
  // The chosen path is split at its last slash, the slash staying with the folder. One dot at the
  // end of the file name is dropped, so "report." becomes "report".
  const size_t cut = chosen.find_last_of('/');
  std::string file = ok ? (cut == std::string::npos ? chosen : chosen.substr(cut + 1)) : std::string();
  if (!file.empty() && file.back() == '.') file.pop_back();
  SetControlText(prefix, ok && cut != std::string::npos ? chosen.substr(0, cut + 1) : std::string());
  SetControlText(field, file);
}

// ---- ToggleButton ----

void ToggleClick(MenuItem* item) {
  // The item takes over the control's state before the callbacks run, so they see the new setting.
  // It is not turned back when they refuse; only the focus step is left out.
  if (const Control* c = ControlOf(item)) item->toggle = c->checked ? 1 : 0;
  if (FiCbkActivate(0, item) == 0) FiFocusItem(item);
}

int ToggleCreate(MenuItem* item) {
  if (ItemWindow(item) || !FiEnclosingDialogBox(item)) return 0;
  // "on" in any case, blanks around it ignored, switches the button on and any other default
  // switches it off. Without a default the item's present state is kept.
  if (!item->defaults.empty()) item->toggle = Upper(Trimmed(item->defaults[0])) == "ON" ? 1 : 0;
  const std::string label = FiDisplayLabel(item);
  int x = 0, y = 0;
  LabelPixels(item, x, y);
  const int h = MakeControl(item, Class::kCheck, label, x, y, TextWidthOf(label) + 3 * kCharWidth, kCharHeight);
  if (!h) return 0;
  SetItemWindow(item, h);
  ControlOf(item)->checked = item->toggle != 0;
  FiEventRegister(FiEnclosingDialogBox(item), item, kFiEvClick, ToggleClick);
  const int keys[1] = {win::kKeyF1};
  FiKeyHook(item, 1, keys);
  return 0;
}

int ToggleRead(MenuItem* item) {
  if (const Control* c = ControlOf(item)) item->toggle = c->checked ? 1 : 0;
  return 0;
}

int ToggleShow(MenuItem* item) {
  if (Control* c = ControlOf(item)) {
    c->checked = item->toggle != 0;
    Draw(ItemWindow(item));
  }
  return 0;
}

int ToggleHide(MenuItem* item) {
  ShowControl(ItemWindow(item), false, FiIsEnabled(item) != 0);
  return 0;
}

int ToggleUpdate(MenuItem* item) {
  if (!FiIsUsable(item)) return ToggleHide(item);
  ShowControl(ItemWindow(item), true, FiIsEnabled(item) != 0);
  return 0;
}

// ---- RadioBox and RadioButton ----

// The RadioBox's input position in character units.
FiPosition RadioInput(const MenuItem* box) {
  // Without an input position of its own, the box puts its buttons two columns right of and one
  // row below its label.
  if (box->posInp.set) return box->posInp;
  FiPosition p = box->posLab.set ? box->posLab : FiDefaultLabelPosition(const_cast<MenuItem*>(box));
  p.x += 2, p.y += 1;
  return p;
}

void SetChecks(MenuItem* box) {
  for (MenuItem* b = box->child; b; b = b->next) {
    if (b->type != kItRadioButton) continue;
    if (Control* c = ControlOf(b)) {
      // The marks follow from the box's chosen button alone, so at most one is set. A chosen
      // button that is not usable shows no mark, though the box still remembers it.
      c->checked = FiIsUsable(b) && box->chosen == b;
      Draw(ItemWindow(b));
    }
  }
}

// The child a Transparent button shows in place of its own label: its
// first usable child, when that has no label position of its own.
MenuItem* ShownChild(MenuItem* button) {
  if (!button->transparent) return nullptr;
  for (MenuItem* c = button->child; c; c = c->next) {
    // Usable but for the choice of its button.
    if (!FiStateTest(c) || !FiAppStateTest(c) || c->obsolete || (c->validate == 1 && c->valState == 0)) continue;
    // The first usable child decides: if it has a label position of its own the button keeps its
    // own label, and later children are not tried.
    return c->posLab.set ? nullptr : c;
  }
  return nullptr;
}

// The children of a button not chosen hidden, but for the one it shows.
void HideUnchosen(MenuItem* button, bool enabled) {
  // All children are hidden first and the one shown in the button's place is brought back after
  // that; the other way round it would vanish with the rest.
  FiHideChildren(button);
  if (MenuItem* shown = ShownChild(button)) ShowControl(ItemWindow(shown), true, enabled);
}

// BUTTON becomes its box's chosen one: checks, children and the dialog
// follow.
void Choose(MenuItem* button) {
  MenuItem* box = button->parent;
  // The box must know its new choice before anything is redrawn: the marks, the hiding of the
  // other buttons' children and the update of this button's own children all rest on it.
  box->chosen = button;
  SetChecks(box);
  for (MenuItem* b = box->child; b; b = b->next)
    if (b != button && b->type == kItRadioButton) HideUnchosen(b, FiIsEnabled(b) && FiIsEnabled(box));
  FiUpdateChildren(button);
  MenuItem* dialog = FiEnclosingDialogBox(button);
  // The dialog is shown again so that items depending on the choice follow, unless the button has
  // its init flag set.
  if (!button->init && dialog) FiDlgShow(dialog);
}

void RadioClick(MenuItem* button) {
  MenuItem* box = button->parent;
  // A click on the button already chosen does nothing, so its callbacks do not run a second time.
  if (!box || box->chosen == button) return;
  // The choice is made before the callbacks and stays when they refuse; a refusal only leaves out
  // the jump and the focus step.
  Choose(button);
  if (FiCbkActivate(0, button) != 0) return;
  if (button->jump && button->jump->type == kItDialogBox) FiDlgOpen(button->jump);
  FiFocusItem(button);
}

int RadioButtonCreate(MenuItem* button) {
  if (ItemWindow(button) || !button->parent || !FiEnclosingDialogBox(button)) return 0;
  FiPosition at = RadioInput(button->parent);
  int earlier = 0;
  // Counts the radio buttons in front of this one, other children left out, to find its row. Rows
  // are 0.95 apart: the third button has 2 before it and stands at -0.05 + 1.9 = 1.85 rows below
  // the input position.
  for (MenuItem* b = button->parent->child; b && b != button; b = b->next) earlier += b->type == kItRadioButton;
  at.y += -0.05f + 0.95f * static_cast<float>(earlier);
  int x = 0, y = 0;
  FiPositionToPixels(at, kCharWidth, kCharHeight, x, y);
  // A button showing its child has the child's label, the child's input
  // standing right of it.
  MenuItem* shown = ShownChild(button);
  const std::string label = FiDisplayLabel(shown ? shown : button);
  const int width = TextWidthOf(label) + 3 * kCharWidth;
  const int h = MakeControl(button, Class::kRadio, label, x, y, width, kCharHeight);
  if (!h) return 0;
  SetItemWindow(button, h);
  ControlOf(button)->checked = button->parent->chosen == button;
  if (!button->tip.empty()) FiDlgTip(button, button->tip.c_str());
  FiEventRegister(FiEnclosingDialogBox(button), button, kFiEvClick, RadioClick);
  const int keys[1] = {win::kKeyF1};
  FiKeyHook(button, 1, keys);
  // Must be set before the children are created, as FieldCreate and the others read the input
  // position then. It lies one column behind the button, so a button 70 pixels wide puts it 70 / 7
  // + 1 = 11 columns to the right. The 0.05 undoes the shift made above.
  if (shown) shown->posInp = {at.x + static_cast<float>(width) / kCharWidth + 1, at.y + 0.05f, true};
  FiCreateChildren(button);
  // The child's create function may have made a label window, but the button already shows that
  // text. The record is erased, the window destroyed and the item's reference cleared, so that
  // later updates find no label to show.
  if (const int own = shown ? LabelWindowOf(shown) : 0) {
    Controls().erase(own);
    win::Destroy(own);
    shown->labelWindow = nullptr;
  }
  return 0;
}

int RadioButtonHide(MenuItem* button) {
  ShowControl(ItemWindow(button), false, FiIsEnabled(button) != 0);
  FiHideChildren(button);
  return 0;
}

int RadioButtonUpdate(MenuItem* button) {
  MenuItem* box = button->parent;
  if (!box || !FiIsUsable(button) || !FiIsUsable(box)) return RadioButtonHide(button);
  const bool enabled = FiIsEnabled(button) && FiIsEnabled(box);
  // Only the chosen button has its children updated; the others keep them hidden but for the one
  // shown in place of the label.
  if (box->chosen == button) {
    FiUpdateChildren(button);
  } else {
    HideUnchosen(button, enabled);
  }
  // An unchosen button stays enabled, or it could never be chosen.
  ShowControl(ItemWindow(button), true, enabled);
  return 0;
}

int RadioBoxCreate(MenuItem* box) {
  if (ItemWindow(box) || !FiEnclosingDialogBox(box)) return 0;
  SetItemWindow(box, FiLabelWindow(box));
  // A choice that is still active is kept. Otherwise a box whose default belongs to the
  // application is left as it is, and any other looks for a new button.
  const bool usable_chosen = box->chosen && FiIsActive(box->chosen);
  if (!usable_chosen && !box->appDef) {
    MenuItem* pick = nullptr;
    for (MenuItem* b = box->child; b && !pick; b = b->next) {
      if (b->type != kItRadioButton || !FiIsActive(b)) continue;
      // With the last answer as default the first active button is taken; else the first whose
      // label gives the same command word as the box's default. If none fits, the choice stays as
      // it was.
      if (box->lastAsDef || (!box->defaults.empty() && !b->labels.empty() &&
                             FiCommandWord(b->labels[0]) == FiCommandWord(box->defaults[0])))
        pick = b;
    }
    if (pick) box->chosen = pick;
  }
  // The buttons come after the choice is settled, since RadioButtonCreate sets its mark from it.
  FiCreateChildren(box);
  return 0;
}

int RadioBoxRead(MenuItem* box) {
  // Read anew from the controls: the first usable button with a mark becomes the choice, and
  // without one the box has none.
  box->chosen = nullptr;
  for (MenuItem* b = box->child; b; b = b->next) {
    const Control* c = ControlOf(b);
    if (b->type == kItRadioButton && FiIsUsable(b) && c && c->checked) {
      box->chosen = b;
      break;
    }
  }
  return 0;
}

int RadioBoxShow(MenuItem* box) {
  SetChecks(box);
  return 0;
}

int RadioBoxHide(MenuItem* box) {
  ShowControl(ItemWindow(box), false, FiIsEnabled(box) != 0);
  FiHideChildren(box);
  return 0;
}

int RadioBoxUpdate(MenuItem* box) {
  if (!FiIsUsable(box)) return RadioBoxHide(box);
  ShowControl(ItemWindow(box), true, FiIsEnabled(box) != 0);
  SetChecks(box);
  FiUpdateChildren(box);
  return 0;
}

// ---- ListBox ----

// ROW of a list scrolled into view, the row above it too when the list
// shows more than one.
void ShowListRow(MenuItem* list, int row) {
  Control* c = ControlOf(list);
  const int h = ItemWindow(list), visible = VisibleRows(h);
  if (c) c->view.top = ShowRow(row, c->view.top, visible, static_cast<int>(c->rows.size()), visible > 1);
}

void SelectValue(MenuItem* list) {
  Control* c = ControlOf(list);
  if (!c) return;
  // Without a value, or with one that the mask leaves out, no row is selected. The loop runs to
  // the end, so of several equal rows the last is taken.
  c->selected = -1;
  for (size_t i = 0; i < c->rows.size(); ++i)
    if (list->hasValue && c->rows[i] == list->value) c->selected = static_cast<int>(i);
  ShowListRow(list, c->selected);
  Draw(ItemWindow(list));
}

// Without a fixed width a list is as wide as its longest entry, with a
// scroll bar when it is full; its dialog grows to hold it.
void FitWidth(MenuItem* list) {
  Control* c = ControlOf(list);
  win::Window* w = win::Get(ItemWindow(list));
  if (!c || !w || !list->choice) return;
  const FiChoiceList& ch = *list->choice;
  if (ch.width < 1) {
    size_t longest = 0;
    for (const std::string& r : c->rows) longest = std::max(longest, r.size());
    // With a longest entry of 12 characters this is 84 pixels plus two borders and 2 more. The
    // scroll bar's width is added as soon as the rows reach the list's height, not only when they
    // pass it.
    int width = kCharWidth * static_cast<int>(longest) + 2 * kBorder + 2;
    if (static_cast<int>(c->rows.size()) >= ch.height) width += kScrollBar;
    if (width != w->client.width()) {
      win::Move(ItemWindow(list), w->x, w->y, width, w->client.height());
      // A list with its init flag set changes its own width but leaves the dialog's size alone.
      if (!list->init) FiDlgGrow(FiEnclosingDialogBox(list), w->x + width, w->y + w->client.height());
    }
  }
}

// The choices the list's mask lets through: those matching it as a name
// pattern (wildcards, else abbreviation); all without a mask.
FiTextList ShownChoices(const MenuItem* list) {
  // The list must have its choices; callers test for them before.
  const FiChoiceList& ch = *list->choice;
  if (ch.mask.empty()) return ch.choices;
  FiTextList shown;
  for (const std::string& c : ch.choices)
    if (WfNameMatch(c.c_str(), ch.mask.c_str())) shown.push_back(c);
  return shown;
}

int ListRefill(MenuItem* list) {
  Control* c = ControlOf(list);
  if (!c || !list->choice) return 0;
  SetRows(ItemWindow(list), ShownChoices(list));
  FitWidth(list);
  // A value masked out stays until another is chosen.
  const FiTextList& all = list->choice->choices;
  // The search goes through all choices and not just the rows shown, which is what lets a
  // masked-out value survive. A value no longer among them is dropped, or replaced by the first
  // choice when the last answer serves as default.
  if (list->hasValue && std::find(all.begin(), all.end(), list->value) == all.end()) {
    list->value.clear();
    list->hasValue = 0;
    if (list->lastAsDef && !all.empty()) list->value = all[0], list->hasValue = 1;
  }
  SelectValue(list);
  return 0;
}

int ListRead(MenuItem* list) {
  const Control* c = ControlOf(list);
  // Without a selected row the value is left untouched, so reading does not lose a value that the
  // mask hides.
  if (!c || c->selected < 0 || c->selected >= static_cast<int>(c->rows.size())) return 0;
  list->value = c->rows[static_cast<size_t>(c->selected)];
  list->hasValue = 1;
  return 0;
}

// The mask field shows the mask.
void ShowMask(MenuItem* list) {
  MenuItem* f = FilterOf(list);
  if (!f) return;
  f->value = list->choice->mask;
  f->hasValue = f->value.empty() ? 0 : 1;
  FieldShow(f);
}

int ListShow(MenuItem* list) {
  // Only a list with a mask field is filled again, for its rows depend on the mask; other lists
  // just have their value selected.
  if (FilterOf(list)) ListRefill(list);
  SelectValue(list);
  ShowMask(list);
  return 0;
}

// Return in a list's mask field: its text, trimmed, becomes the mask and
// the list is filled anew.
void ApplyMask(MenuItem* field) {
  MenuItem* list = field->parent;
  if (!list || !list->choice) return;
  // A text that FieldRead rejects leaves the field without a value, so the mask becomes empty and
  // all choices are shown.
  FieldRead(field);
  list->choice->mask = field->hasValue ? Trimmed(field->value) : std::string();
  // Called through the slot because the list may be a ListBox or an MListBox, and the latter has
  // its marks to restore as well.
  if (list->ops[kSlotRefill]) list->ops[kSlotRefill](list);
  Draw(ItemWindow(list));
}

// The mask field of a list below its label position: "Mask:" there and
// the field 6.5 columns further right. It takes the list's Ident followed
// by "Filter".
void MakeMaskField(MenuItem* list) {
  MenuItem* f = FilterOf(list);
  if (!f || ItemWindow(f)) return;
  // A list with the Ident "Objects" gets a mask field "ObjectsFilter". An Ident given to the field
  // itself is left alone.
  if (f->idents.empty() && !list->idents.empty()) {
    f->idents = {list->idents[0] + "Filter"};
    f->appDef = list->appDef;
  }
  const FiPosition at = list->posLab.set ? list->posLab : FiDefaultLabelPosition(list);
  f->posLab = {at.x, at.y + 0.92f, true};
  f->posInp = {at.x + 6.5f, at.y + 0.92f, true};
  // The parent is set before the field is created: InList and ApplyMask find the list through it.
  f->parent = list;
  InstallWindowOps(f);
  f->ops[kSlotCreate](f);
  FiEventRegister(FiEnclosingDialogBox(list), f, kFiEvReturnKey, ApplyMask);
  ShowMask(list);
}

void ListEvent(MenuItem* list) {
  if (FiEventLast().kind == kFiEvDoubleClick) {
    // A double click in an empty list does nothing. In a list with its init flag set it presses
    // the default button only if the list has its return flag as well.
    if (list->choice && !list->choice->choices.empty() && (!list->init || list->returnFlag)) FiDlgPressDefault(list);
    return;
  }
  const Control* c = ControlOf(list);
  if (!c || c->selected < 0) return;
  // A selection clears the pending refusal of whichever field had one, so the accept button works
  // again. The value is then read before the callbacks see the item.
  Refused() = {};
  ListRead(list);
  if (FiCbkActivate(0, list) == 0) FiFocusItem(list);
}

int ListCreate(MenuItem* list) {
  // Also makes the list control for MListBox, PFListBox and Matrix, whose create functions add
  // their own events and contents. It needs the dialog and the choices and does nothing without
  // them.
  if (ItemWindow(list) || !FiEnclosingDialogBox(list) || !list->choice) return 0;
  const FiChoiceList& ch = *list->choice;
  const bool labelled = !ch.noLabel;
  if (labelled) FiLabelWindow(list);
  FiPosition at = ch.posInp;
  if (!at.set) {
    at = list->posLab.set ? list->posLab : FiDefaultLabelPosition(list);
    // Room is left above the list for what stands there: one row for the mask field and 0.85 for
    // the label, so a labelled list with a mask starts 1.85 rows lower.
    if (ch.filter) at.y += 1.0f;
    if (labelled) at.y += 0.85f;
  }
  int x = 0, y = 0;
  FiPositionToPixels(at, kCharWidth, kCharHeight, x, y);
  // A fixed width of 20 gives 140 + 2 pixels plus the scroll bar and two borders. Without one the
  // list starts 1 pixel wide and FitWidth sets the real width during the refill.
  const int width = ch.width >= 1 ? kScrollBar + 2 * kBorder + kCharWidth * ch.width + 2 : 1;
  const int height = static_cast<int>(kCharHeight * ch.height * kTextRatio + 2 * kBorder);
  const int h = MakeControl(list, Class::kList, "", x, y, width, height);
  if (!h) return 0;
  SetItemWindow(list, h);
  MenuItem* dialog = FiEnclosingDialogBox(list);
  FiEventRegister(dialog, list, kFiEvSelection, ListEvent);
  FiEventRegister(dialog, list, kFiEvDoubleClick, ListEvent);
  const int keys[1] = {win::kKeyF1};
  FiKeyHook(list, 1, keys);
  MakeMaskField(list);
  ListRefill(list);
  return 0;
}

// ---- MListBox ----

// The stored selection shown: every row marked by its flag.
void ShowSelection(MenuItem* list) {
  Control* c = ControlOf(list);
  if (!c || !list->choice) return;
  const FiTextList& ch = list->choice->choices;
  auto chosen = [&](const std::string& t) {
    return std::find(list->values.begin(), list->values.end(), t) != list->values.end();
  };
  // Two sets of flags are kept: this one covers all choices, masked out or not, while the
  // control's marks cover just the rows shown.
  list->selected.resize(ch.size(), 0);
  for (size_t i = 0; i < ch.size(); ++i) list->selected[i] = chosen(ch[i]);
  SetRows(ItemWindow(list), ShownChoices(list));
  FitWidth(list);
  c->marks.assign(c->rows.size(), 0);
  for (size_t i = 0; i < c->rows.size(); ++i) c->marks[i] = static_cast<char>(chosen(c->rows[i]) ? 1 : 0);
  const auto first = std::find(c->marks.begin(), c->marks.end(), 1);
  if (first != c->marks.end()) ShowListRow(list, static_cast<int>(first - c->marks.begin()));
  Draw(ItemWindow(list));
}

void MListEvent(MenuItem* list) {
  if (FiEventLast().kind == kFiEvDoubleClick) {
    if (list->choice && !list->choice->choices.empty() && !list->init) FiDlgPressDefault(list);
    return;
  }
  const Control* c = ControlOf(list);
  if (!c) return;
  // The new selection is built from the rows shown, so values the mask hides drop out as soon as
  // the person selects something else.
  FiTextList now;
  for (size_t i = 0; i < c->rows.size() && i < c->marks.size(); ++i)
    if (c->marks[i]) now.push_back(c->rows[i]);
  // An event that leaves the same values marked ends here without running the callbacks.
  if (now == list->values) return;
  list->values = now;
  ShowSelection(list);
  if (FiCbkActivate(0, list) == 0) FiFocusItem(list);
}

int MListRefill(MenuItem* list) {
  // ListRefill sets rows and the single value; the marks of the several values are put back
  // afterwards, since they belong to the new rows.
  ListRefill(list);
  ShowSelection(list);
  return 0;
}

int MListUpdate(MenuItem* list) {
  FieldUpdate(list);
  if (FiIsUsable(list)) ShowSelection(list);
  return 0;
}

int MListShow(MenuItem* list) {
  ShowSelection(list);
  ShowMask(list);
  return 0;
}

int MListCreate(MenuItem* list) {
  if (ItemWindow(list)) return 0;
  // The description's defaults fill in only when there are no values yet and the application does
  // not set the default.
  if (!list->appDef && !list->defaults.empty() && list->values.empty()) list->values = list->defaults;
  ListCreate(list);
  if (Control* c = ControlOf(list)) c->multi = true;
  MenuItem* dialog = FiEnclosingDialogBox(list);
  // ListCreate has registered ListEvent for these same two events, so MListEvent is registered
  // after it.
  FiEventRegister(dialog, list, kFiEvSelection, MListEvent);
  FiEventRegister(dialog, list, kFiEvDoubleClick, MListEvent);
  ShowSelection(list);
  return 0;
}

// ---- PFListBox ----

// A column's width: its longest text, 6 when all are empty.
size_t ColumnWidth(const FiTextList& texts) {
  size_t w = 0;
  for (const std::string& t : texts) w = std::max(w, t.size());
  return w ? w : 6;
}

std::string Padded(const std::string& t, size_t width) {
  // The smaller of the two lengths is subtracted, so the unsigned difference cannot wrap: a text
  // longer than the width is returned whole.
  return t + std::string(width - std::min(width, t.size()), ' ');
}

// The rows of prompts and values in two columns, three blanks apart.
void PFRebuild(MenuItem* p) {
  Control* c = ControlOf(p);
  // With prompts and values of different number the rows stay as they are, since a row needs one
  // of each.
  if (!c || p->values.size() != p->prompts.size()) return;
  const size_t w0 = ColumnWidth(p->prompts), w1 = ColumnWidth(p->values);
  c->rows.clear();
  for (size_t i = 0; i < p->prompts.size(); ++i)
    c->rows.push_back(Padded(p->prompts[i], w0) + "   " + Padded(p->values[i], w1));
  if (c->selected >= static_cast<int>(c->rows.size())) c->selected = -1;
  FitWidth(p);
  Draw(ItemWindow(p));
}

// The value column of a row, read at the place the prompts give it; " "
// when the row is too short.
std::string PFValue(const MenuItem* p, const std::string& row) {
  // The value starts behind the prompt column and the three blanks: with a longest prompt of 10
  // characters that is position 13. PFRebuild must use the same gap. Padding blanks at the end are
  // removed.
  const size_t at = ColumnWidth(p->prompts) + 3;
  if (row.size() <= at) return " ";
  std::string v = row.substr(at);
  while (!v.empty() && v.back() == ' ') v.pop_back();
  return v;
}

int PFRead(MenuItem* p) {
  const Control* c = ControlOf(p);
  if (!c) return 0;
  // The values are taken back from the rows on show, so blanks at their ends do not survive.
  p->values.clear();
  for (const std::string& r : c->rows) p->values.push_back(PFValue(p, r));
  return 0;
}

int PFRefill(MenuItem* p) {
  PFRebuild(p);
  return 0;
}

void PFEvent(MenuItem* p) {
  Control* c = ControlOf(p);
  if (!c) return;
  // A single click only takes the focus; the double click copies the row's value into the row
  // field for editing.
  if (FiEventLast().kind == kFiEvSelection) {
    FiFocusItem(p);
    return;
  }
  if (c->selected < 0 || c->selected >= static_cast<int>(c->rows.size()) || !p->rowField) return;
  p->rowField->value = PFValue(p, c->rows[static_cast<size_t>(c->selected)]);
  p->rowField->hasValue = 1;
  FieldShow(p->rowField);
}

// Return in the row field: the selected row takes its value and the next
// row is selected, the field emptied.
void PFRowReturn(MenuItem* field) {
  MenuItem* p = field->parent;
  Control* c = ControlOf(p);
  if (!c || c->selected < 0 || c->selected >= static_cast<int>(p->values.size())) return;
  // The field is read first, then all values from the rows, and only then is the selected one
  // replaced; PFRead after the replacement would undo it.
  FieldRead(field);
  PFRead(p);
  p->values[static_cast<size_t>(c->selected)] = field->hasValue ? field->value : std::string();
  PFRebuild(p);
  // From the last row the selection goes back to the first: with 3 rows and row 2 selected, (2 +
  // 1) % 3 = 0.
  c->selected = (c->selected + 1) % static_cast<int>(c->rows.size());
  ShowListRow(p, c->selected);
  Draw(ItemWindow(p));
  field->value.clear();
  field->hasValue = 0;
  FieldShow(field);
}

int PFCreate(MenuItem* p) {
  if (ItemWindow(p) || !FiEnclosingDialogBox(p) || !p->choice) return 0;
  ListCreate(p);
  const win::Window* w = win::Get(ItemWindow(p));
  if (!w) return 0;
  MenuItem* dialog = FiEnclosingDialogBox(p);
  FiEventRegister(dialog, p, kFiEvSelection, PFEvent);
  FiEventRegister(dialog, p, kFiEvDoubleClick, PFEvent);
  PFRebuild(p);
  // The row field is made once and takes the list's labels and value type, Text when there is
  // none. The flag for an application default keeps FieldCreate from filling in a default text.
  if (!p->rowField) {
    p->rowField = FiMenuItemNew(p, kItInputField, p->valueType ? p->valueType : kVtText);
    p->rowField->labels = p->labels;
    p->rowField->appDef = 1;
  }
  MenuItem* f = p->rowField;
  // The list's pixel position is turned back into character units, and the field's label is placed
  // 0.2 rows below the list's lower edge.
  f->posLab = {static_cast<float>(w->x) / kCharWidth,
               static_cast<float>(w->y + w->client.height()) / kCharHeight + 0.2f, true};
  InstallWindowOps(f);
  f->ops[kSlotCreate](f);
  FiEventRegister(dialog, f, kFiEvReturnKey, PFRowReturn);
  return 0;
}

int PFUpdate(MenuItem* p) {
  FieldUpdate(p);
  if (p->rowField) FieldUpdate(p->rowField);
  return 0;
}

int PFHide(MenuItem* p) {
  FieldHide(p);
  if (p->rowField) FieldHide(p->rowField);
  return 0;
}

// ---- Matrix ----

constexpr int kMatrixInclude = 2, kMatrixInsert = 3, kMatrixOverwrite = 5;

// Rows of the columns' values, each column as wide as its longest value (6
// when all are empty), three blanks apart.
std::vector<std::string> MatrixRows(const std::vector<FiTextList>& cols, std::vector<size_t>& widths) {
  widths.clear();
  size_t rows = 0;
  for (const FiTextList& c : cols) {
    widths.push_back(ColumnWidth(c));
    rows = std::max(rows, c.size());
  }
  std::vector<std::string> out(rows);
  for (size_t r = 0; r < rows; ++r)
    for (size_t k = 0; k < cols.size(); ++k) {
      const std::string v = r < cols[k].size() ? cols[k][r] : std::string();
      out[r] += (k ? "   " : "") + Padded(v, widths[k]);
    }
  return out;
}

std::vector<std::string> SplitRow(const std::string& row, const std::vector<size_t>& widths) {
  std::vector<std::string> out;
  // Undoes MatrixRows with the widths it gave out: for widths 4 and 2 the columns start at 0 and 4
  // + 3 = 7. A column beyond the row's end gives an empty text, so the result has one entry for
  // each width.
  size_t at = 0;
  for (size_t k = 0; k < widths.size(); ++k) {
    std::string v = at < row.size() ? row.substr(at, widths[k]) : std::string();
    while (!v.empty() && v.back() == ' ') v.pop_back();
    out.push_back(v);
    at += widths[k] + 3;
  }
  return out;
}

void MatrixRebuild(MenuItem* m) {
  Control* c = ControlOf(m);
  if (!c) return;
  // The widths are kept in the control because SplitRow needs exactly those the rows were built
  // with. The marks are cleared, so a caller wanting a selected row sets it afterwards.
  c->rows = MatrixRows(m->columnValues, c->widths);
  c->marks.assign(c->rows.size(), 0);
  FitWidth(m);
  Draw(ItemWindow(m));
}

int MatrixRead(MenuItem* m) {
  const Control* c = ControlOf(m);
  if (!c) return 0;
  const std::vector<size_t>& widths = c->widths;
  // The columns are emptied and filled again from the rows. Afterwards those with a width are
  // equally long, which the edits in MatrixAction rely on.
  for (FiTextList& col : m->columnValues) col.clear();
  for (const std::string& row : c->rows) {
    const std::vector<std::string> v = SplitRow(row, widths);
    for (size_t k = 0; k < m->columnValues.size() && k < v.size(); ++k) m->columnValues[k].push_back(v[k]);
  }
  return 0;
}

int MatrixShow(MenuItem* m) {
  MatrixRebuild(m);
  return 0;
}

void Say(int channel, MenuItem* owner, const std::string& text) {
  FiOutAdd(text.c_str());
  FiOutFlush(channel, owner ? owner->window : nullptr);
}

void SelectOnly(MenuItem* m, int row) {
  // The control is used without a test, so callers make sure it exists. A row outside the list
  // just clears all marks.
  Control* c = ControlOf(m);
  c->marks.assign(c->rows.size(), 0);
  if (row >= 0 && row < static_cast<int>(c->rows.size())) c->marks[static_cast<size_t>(row)] = 1, c->anchor = row;
  ShowListRow(m, row);
  Draw(ItemWindow(m));
}

void ClearColumnFields(MenuItem* m) {
  for (MenuItem* f : m->columns) {
    // A single blank with the value flag set makes the field count as answered, while FieldShow
    // displays it as empty.
    f->value = " ";
    f->hasValue = 1;
    FieldShow(f);
  }
}

// The matrix buttons' actions.
void MatrixAction(MenuItem* m, int action) {
  Control* c = ControlOf(m);
  if (!c) return;
  // The stored columns are brought in step with the rows shown before anything is changed. The new
  // row comes from the text in the controls, so input not yet read into the fields is used too.
  MatrixRead(m);
  std::vector<int> selected;
  for (size_t i = 0; i < c->marks.size(); ++i)
    if (c->marks[i]) selected.push_back(static_cast<int>(i));
  std::vector<std::string> row;
  for (MenuItem* f : m->columns) row.push_back(Trimmed(FieldText(f)));
  // Puts the new row into the columns, inserting it or replacing what is there. It takes one text
  // per value column, so there must be at least as many column fields as value columns.
  auto put = [&](size_t at, bool insert) {
    for (size_t k = 0; k < m->columnValues.size(); ++k) {
      FiTextList& col = m->columnValues[k];
      if (insert) {
        col.insert(col.begin() + static_cast<std::ptrdiff_t>(std::min(at, col.size())), row[k]);
      } else if (at < col.size()) {
        col[at] = row[k];
      }
    }
  };
  if (action == kMatrixInclude || action == kMatrixInsert) {
    bool any = false;
    for (const std::string& v : row) any = any || !v.empty();
    // A row with all fields blank is not added.
    if (!any) return;
    const size_t n = c->rows.size();
    // Insert goes before the first selected row. Include, or Insert without a selection, goes to
    // the end.
    const size_t at = action == kMatrixInsert && !selected.empty() ? static_cast<size_t>(selected[0]) : n;
    put(at, true);
    MatrixRebuild(m);
    // After an insert the row that was selected stays selected, one further down: inserting at row
    // 2 of 5 selects row 3, so a series of inserts keeps its order. An appended row is itself
    // selected.
    SelectOnly(m, static_cast<int>(action == kMatrixInsert && at < n ? at + 1 : at));
    ClearColumnFields(m);
    m->defaultAction = kMatrixInclude;
  } else if (action == kMatrixOverwrite) {
    if (selected.size() != 1) {
      Say(101, m,
          selected.empty() ? "Cannot Overwrite: No item is selected\n"
                           : "Cannot Overwrite: More than one item is selected\n");
      return;
    }
    const size_t at = static_cast<size_t>(selected[0]);
    put(at, false);
    MatrixRebuild(m);
    // After an overwrite the next row is selected and Overwrite stays the current action, so
    // Return in the last column can go on row by row. At the last row the selection stays and the
    // action turns to Include.
    const bool last = at + 1 >= c->rows.size();
    SelectOnly(m, last ? static_cast<int>(at) : static_cast<int>(at + 1));
    m->defaultAction = last ? kMatrixInclude : kMatrixOverwrite;
    ClearColumnFields(m);
  } else {  // Exclude (4: the selected rows) or Clear (every row)
    for (size_t k = 0; k < m->columnValues.size(); ++k) {
      FiTextList& col = m->columnValues[k];
      // Exclude keeps the rows that are not selected; for Clear the condition fails for each row
      // and nothing is kept.
      FiTextList kept;
      for (size_t r = 0; r < col.size(); ++r)
        if (action == 4 && std::find(selected.begin(), selected.end(), static_cast<int>(r)) == selected.end())
          kept.push_back(col[r]);
      col = kept;
    }
    MatrixRebuild(m);
    m->defaultAction = kMatrixInclude;
  }
}

MenuItem* MatrixOf(MenuItem* item) {
  for (MenuItem* p = item; p; p = p->parent)
    if (p->type == kItMatrix) return p;
  return nullptr;
}

void MatrixButton(MenuItem* button) {
  MenuItem* m = MatrixOf(button);
  const std::string label = button->labels.empty() ? "" : button->labels[0];
  if (!m) return;
  // The action is found by the button's label, so these texts must match those in the table of
  // MatrixCreate. Help is passed on with the button, and FiHelpKey turns to the matrix.
  if (label == "Include") MatrixAction(m, kMatrixInclude);
  if (label == "Insert before") MatrixAction(m, kMatrixInsert);
  if (label == "Overwrite") MatrixAction(m, kMatrixOverwrite);
  if (label == "Exclude") MatrixAction(m, 4);
  if (label == "Clear") MatrixAction(m, 6);
  if (label == "Help") FiHelpKey(button);
}

// Return in a column field: its value read; in the last column the row is
// completed by the current action; the focus moves on to the next column.
void MatrixColumnReturn(MenuItem* field) {
  MenuItem* m = MatrixOf(field->parent);
  if (!m) return;
  FieldRead(field);
  FieldShow(field);
  const std::vector<MenuItem*>& cols = m->columns;
  const auto it = std::find(cols.begin(), cols.end(), field);
  if (it == cols.end()) return;
  // Only Overwrite and Include are carried out by Return. The focus then goes from the last column
  // back to the first, ready for the next row; a single column keeps it.
  if (it + 1 == cols.end()) MatrixAction(m, m->defaultAction == kMatrixOverwrite ? kMatrixOverwrite : kMatrixInclude);
  if (cols.size() > 1) SetFocusedControl(ItemWindow(it + 1 == cols.end() ? cols.front() : *(it + 1)));
}

void MatrixListEvent(MenuItem* m) {
  Control* c = ControlOf(m);
  if (!c) return;
  if (FiEventLast().kind != kFiEvDoubleClick) {
    FiFocusItem(m);
    return;
  }
  // A double click copies the first marked row into the column fields, split by the widths it was
  // built with.
  for (size_t i = 0; i < c->marks.size() && i < c->rows.size(); ++i) {
    if (!c->marks[i]) continue;
    const std::vector<std::string> v = SplitRow(c->rows[i], c->widths);
    for (size_t k = 0; k < m->columns.size() && k < v.size(); ++k) {
      m->columns[k]->value = v[k];
      m->columns[k]->hasValue = 1;
      FieldShow(m->columns[k]);
    }
    break;
  }
}

int MatrixCreate(MenuItem* m) {
  if (ItemWindow(m) || !FiEnclosingDialogBox(m) || !m->choice) return 0;
  const std::vector<MenuItem*>& cols = FiMatrixColumns(m);
  ListCreate(m);
  Control* c = ControlOf(m);
  const win::Window* w = win::Get(ItemWindow(m));
  if (!c || !w) return 0;
  c->multi = true;
  MenuItem* dialog = FiEnclosingDialogBox(m);
  FiEventRegister(dialog, m, kFiEvSelection, MatrixListEvent);
  FiEventRegister(dialog, m, kFiEvDoubleClick, MatrixListEvent);
  const FiPosition at = m->posLab.set ? m->posLab : FiDefaultLabelPosition(m);
  const bool labelled = !m->choice->noLabel;
  const float below = static_cast<float>(w->y + w->client.height()) / kCharHeight + 0.2f;
  // The column fields' inputs 3 columns right of the longest column label.
  size_t longest = 0;
  // All inputs line up behind the longest label: with labels of 4 and 11 characters both start 14
  // columns to the right. Each field takes a row of its own below the list.
  for (const MenuItem* f : cols) longest = std::max(longest, f->labels.empty() ? size_t{0} : f->labels[0].size());
  for (size_t k = 0; k < cols.size(); ++k) {
    cols[k]->posLab = {at.x, below + static_cast<float>(k), true};
    cols[k]->posInp = {at.x + static_cast<float>(longest + 3), below + static_cast<float>(k), true};
    InstallWindowOps(cols[k]);
    cols[k]->ops[kSlotCreate](cols[k]);
    FiEventRegister(dialog, cols[k], kFiEvReturnKey, MatrixColumnReturn);
  }
  struct B {
    const char* label;
    const char* tip;
  };
  const B rows[2][3] = {{{"Include", "Include new data"},
                         {"Exclude", "Remove selected data"},
                         {"Overwrite", "Overwrite selected data with new input"}},
                        {{"Insert before", "Insert new input before selected data"},
                         {"Clear", "Remove all data"},
                         {"Help", "Provide a help message"}}};
  // The buttons go below the list and the column fields: for a labelled list of 5 rows with 3
  // columns that is 5 * 0.6 + 3 + 0.5 + 0.6 = 7.1 rows down.
  float line = at.y + static_cast<float>(m->choice->height) * static_cast<float>(kTextRatio) +
               static_cast<float>(cols.size()) + 0.5f + (labelled ? static_cast<float>(kTextRatio) : 0.0f);
  for (const auto& r : rows) {
    float col = at.x;
    for (const B& b : r) {
      MenuItem* button = FiMenuItemNew(m, kItPushButton, 0);
      button->labels = {b.label};
      button->tip = b.tip;
      button->noLog = 1;
      button->posLab = {col, line, true};
      // The Help button carries the help of the matrix.
      if (std::string(b.label) == "Help") button->helpKeys = m->helpKeys, button->cbkHlp = m->cbkHlp;
      InstallWindowOps(button);
      button->ops[kSlotCreate](button);
      FiEventRegister(dialog, button, kFiEvClick, MatrixButton);
      // The next button follows after the label's length and 2.5 columns: "Include" with 7
      // characters moves it on by 9.5.
      col += 2.5f + static_cast<float>(std::string(b.label).size());
    }
    line += 1.1f;
  }
  MatrixRebuild(m);
  return 0;
}

int MatrixUpdate(MenuItem* m) {
  if (!FiIsUsable(m)) {
    FieldHide(m);
    FiHideChildren(m);
    return 0;
  }
  // The state is copied to the children before the list itself is updated, so they are enabled or
  // disabled together with the matrix.
  for (MenuItem* b = m->child; b; b = b->next) FiCopyState(m, b);
  FieldUpdate(m);
  return 0;
}

int MatrixHide(MenuItem* m) {
  FieldHide(m);
  FiHideChildren(m);
  return 0;
}

// ---- OptionMenu and OptionButton ----

std::vector<MenuItem*> Options(MenuItem* menu) {
  // A combo row's number is an index into this list. OptionShow and OptionRead both build it anew,
  // so the usable options must be the same in both for a row to mean the same option.
  std::vector<MenuItem*> v;
  for (MenuItem* o = menu->child; o; o = o->next)
    if (o->type == kItOptionButton && FiIsUsable(o)) v.push_back(o);
  return v;
}

void ChooseDefaultOption(MenuItem* menu) {
  // An active choice is kept. Otherwise the option matching the default by its command word is
  // taken, the last one if several match, and failing that the first active option.
  if (menu->chosen && FiIsActive(menu->chosen)) return;
  menu->chosen = nullptr;
  for (MenuItem* o : Options(menu)) {
    if (!menu->defaults.empty() && !o->labels.empty() &&
        FiCommandWord(o->labels[0]) == FiCommandWord(menu->defaults[0]))
      menu->chosen = o;
  }
  for (MenuItem* o : Options(menu))
    if (!menu->chosen && FiIsActive(o)) menu->chosen = o;
}

int OptionShow(MenuItem* menu) {
  Control* c = ControlOf(menu);
  if (!c) return 0;
  const std::vector<MenuItem*> options = Options(menu);
  c->rows.clear();
  c->selected = -1;
  for (size_t i = 0; i < options.size(); ++i) {
    c->rows.push_back(FiDisplayLabel(options[i]));
    if (options[i] == menu->chosen) c->selected = static_cast<int>(i);
  }
  Draw(ItemWindow(menu));
  return 0;
}

int OptionRead(MenuItem* menu) {
  const Control* c = ControlOf(menu);
  const std::vector<MenuItem*> options = Options(menu);
  if (c && c->selected >= 0 && c->selected < static_cast<int>(options.size()))
    menu->chosen = options[static_cast<size_t>(c->selected)];
  return 0;
}

void OptionSelected(MenuItem* menu) {
  OptionRead(menu);
  MenuItem* option = menu->chosen;
  // The option's callbacks run, not the menu's, and a refusal leaves out the steps below. The
  // choice read from the control stays.
  if (!option || FiCbkActivate(0, option) != 0) return;
  MenuItem* dialog = FiEnclosingDialogBox(menu);
  if (option->child && option->child->type == kItDialogBox) FiDlgOpen(option->child);
  // An option either hides the dialog or has it shown again so that dependent items follow.
  // Attaching a box and jumping to another dialog come after that.
  if (option->deleteFlag && dialog) {
    FiDlgHide(dialog);
  } else if (!option->init && dialog) {
    FiDlgShow(dialog);
  }
  if (option->child && option->child->type == kItAttDialogBox) FiDlgAttach(option->child);
  if (option->jump && option->jump->type == kItDialogBox) FiDlgOpen(option->jump);
  FiFocusItem(menu);
}

int OptionCreate(MenuItem* menu) {
  if (ItemWindow(menu) || !FiEnclosingDialogBox(menu)) return 0;
  const std::string label = menu->labels.empty() ? "" : menu->labels[0];
  if (!label.empty()) FiLabelWindow(menu);
  FiPosition at = menu->posInp;
  if (!at.set) {
    at = menu->posLab.set ? menu->posLab : FiDefaultLabelPosition(menu);
    at.x += static_cast<float>(label.size());
  }
  int x = 0, y = 0;
  FiPositionToPixels(at, kCharWidth, kCharHeight, x, y);
  int chars = 0, extent = 0;
  // All options are measured, usable or not, so one that becomes usable later still fits. The
  // width is the larger of a count of characters and the measured text: an option of 10 characters
  // that opens a dialog counts as 13 * 7 = 91 pixels.
  for (MenuItem* o = menu->child; o; o = o->next) {
    if (o->type != kItOptionButton) continue;
    const std::string l = FiDisplayLabel(o);
    const bool opens = o->child && o->child->type == kItDialogBox;
    chars = std::max(chars, static_cast<int>(l.size()) + (opens ? 3 : 0));
    extent = std::max(extent, win::TextWidth(l, kTextHeight) + 2);
  }
  const int width = std::max(kCharWidth * chars, extent) + kScrollBar + 2 * kBorder;
  const int h =
      MakeControl(menu, Class::kCombo, "", x, y, width, static_cast<int>(kCharHeight * kTextRatio + 2 * kBorder));
  if (!h) return 0;
  SetItemWindow(menu, h);
  // The choice is made before the rows are filled, since OptionShow selects the row of the chosen
  // option.
  ChooseDefaultOption(menu);
  FiEventRegister(FiEnclosingDialogBox(menu), menu, kFiEvSelection, OptionSelected);
  const int keys[1] = {win::kKeyF1};
  FiKeyHook(menu, 1, keys);
  FiCreateChildren(menu);
  OptionShow(menu);
  return 0;
}

int OptionButtonUpdate(MenuItem* option) {
  MenuItem* menu = option->parent;
  // The children of an option are shown only while it is the chosen one and enabled.
  if (menu && menu->chosen == option && FiIsEnabled(option)) {
    FiUpdateChildren(option);
  } else {
    FiHideChildren(option);
  }
  return 0;
}

int OptionButtonCreate(MenuItem* option) {
  FiCreateChildren(option);
  return 0;
}

int OptionButtonHide(MenuItem* option) {
  FiHideChildren(option);
  return 0;
}

int OptionHide(MenuItem* menu) {
  FieldHide(menu);
  FiHideChildren(menu);
  return 0;
}

int OptionUpdate(MenuItem* menu) {
  if (!FiIsUsable(menu)) return OptionHide(menu);
  ChooseDefaultOption(menu);
  OptionShow(menu);
  FieldUpdate(menu);
  FiUpdateChildren(menu);
  return 0;
}

// ---- TextEdit ----

int TextRead(MenuItem* item) {
  const Control* c = ControlOf(item);
  if (!c) return 0;
  item->lines.clear();
  std::string cur;
  for (size_t i = 0; i < c->text.size(); ++i) {
    const char ch = c->text[i];
    if (ch == '\r' || ch == '\n') {
      item->lines.push_back(cur);
      cur.clear();
      // A carriage return with a line feed counts as one line end, as does either alone. "a", CR,
      // LF, "b" gives two lines; a text ending in a line end gets no further empty line.
      if (ch == '\r' && i + 1 < c->text.size() && c->text[i + 1] == '\n') ++i;
    } else {
      cur += ch;
    }
  }
  if (!cur.empty()) item->lines.push_back(cur);
  return 0;
}

int TextShow(MenuItem* item) {
  std::string text;
  // Each line ends with a line end, the last one too, which TextRead takes back as the same lines.
  for (const std::string& l : item->lines) text += l + "\r\n";
  SetEditText(item, text);
  return 0;
}

int TextCreate(MenuItem* item) {
  if (ItemWindow(item) || !FiEnclosingDialogBox(item)) return 0;
  if (!item->labels.empty()) FiLabelWindow(item);
  FiPosition at = item->posInp;
  if (!at.set) {
    at = item->posLab.set ? item->posLab : FiDefaultLabelPosition(item);
    at.y += 0.85f;
  }
  int x = 0, y = 0;
  FiPositionToPixels(at, kCharWidth, kCharHeight, x, y);
  const int width = 2 * kBorder + kScrollBar + item->width * kCharWidth;
  const int height = static_cast<int>(item->height * kCharHeight * kTextRatio + 2 * kBorder);
  const int h = MakeControl(item, Class::kEdit, "", x, y, width, height);
  if (!h) return 0;
  SetItemWindow(item, h);
  EditView& view = ControlOf(item)->view;
  // Set before the text is shown, because SetEditText scrolls by this view.
  view.multiline = view.vbar = view.hbar = true;
  if (item->lines.empty()) item->lines = item->defaults;
  TextShow(item);
  // The lines are read at each change of the text, without the check and the refusal of an input
  // field.
  FiEventRegister(FiEnclosingDialogBox(item), item, kFiEvTextChanged, [](MenuItem* m) { TextRead(m); });
  const int keys[1] = {win::kKeyF1};
  FiKeyHook(item, 1, keys);
  return 0;
}

// ---- Selection ----

// An action button pressed: unless refused, the selection has changed.
void SelectionActionClick(MenuItem* button) {
  // The action is noted in the journal before the callbacks, so also when they refuse it.
  JournalNoteAction(button);
  if (FiCbkActivate(0, button) != 0) return;
  const FiSelectionAction* action = ui::items::SelectionActionByName(button->labels[0]);
  // With objects to show, this action opens the listing and returns before the selection is marked
  // as changed.
  if (action && action->code == 6 && !FiCtlShowThese().empty()) {
    FiSelectionShowListing(reinterpret_cast<void*>(static_cast<intptr_t>(ItemWindow(button))));
    return;
  }
  if (button->parent) button->parent->changed = 1;
}

int SelectionCreate(MenuItem* sel) {
  if (ItemWindow(sel) || !FiEnclosingDialogBox(sel)) return 0;
  SetItemWindow(sel, FiLabelWindow(sel));
  FiPosition at = sel->posInp;
  if (!at.set) {
    at = sel->posLab.set ? sel->posLab : FiDefaultLabelPosition(sel);
    at.y += 1;
  }
  MenuItem* help = nullptr;
  for (MenuItem* b = sel->child; b; b = b->next) {
    if (b->type != kItPushButton) continue;
    if (b->noLog && !b->labels.empty() && b->labels[0] == "Help") help = b;
    // A button with a position of its own keeps it and takes no room in the row. The others follow
    // one another, each label's length and 3 columns apart.
    if (b->posLab.set) continue;
    b->posLab = {at.x, at.y, true};
    at.x += static_cast<float>(FiDisplayLabel(b).size() + 3);
  }
  // The Help button is added once; a later look through the children finds it by its label and its
  // noLog flag. It needs its functions installed before the children are created.
  if (!help) {
    help = FiMenuItemNew(sel, kItPushButton, 0);
    help->labels = {"Help"};
    help->noLog = 1;
    help->helpKeys = sel->helpKeys;
    help->cbkHlp = sel->cbkHlp;
    help->posLab = {at.x, at.y, true};
    InstallWindowOps(help);
  }
  FiCreateChildren(sel);
  MenuItem* dialog = FiEnclosingDialogBox(sel);
  FiEventRegister(dialog, help, kFiEvClick, FiHelpKey);
  // The actions are registered after the children are created, as PushButtonCreate registers its
  // own click. Buttons whose label names no action keep that one.
  for (MenuItem* b = sel->child; b; b = b->next) {
    if (b == help || b->type != kItPushButton || b->labels.empty()) continue;
    const FiSelectionAction* action = ui::items::SelectionActionByName(b->labels[0]);
    if (!action) continue;
    FiEventRegister(dialog, b, kFiEvClick, SelectionActionClick);
    if (action->code == 4) FiDlgSetDefault(b);
  }
  return 0;
}

int SelectionHide(MenuItem* sel) {
  ShowControl(ItemWindow(sel), false, FiIsEnabled(sel) != 0);
  FiHideChildren(sel);
  return 0;
}

int SelectionUpdate(MenuItem* sel) {
  if (!FiIsUsable(sel)) return SelectionHide(sel);
  ShowControl(ItemWindow(sel), true, FiIsEnabled(sel) != 0);
  FiUpdateChildren(sel);
  return 0;
}

// ---- FinalButtons ----

int FinalButtonsCreate(MenuItem* item) {
  FiPosition at = item->posInp;
  // The row of buttons starts at the given position, or 0.2 rows below the label's, (1, 1) without
  // either. Buttons follow at their label's length plus 6 columns, "OK" thus 8 columns before the
  // next.
  if (!at.set) {
    at = item->posLab.set ? item->posLab : FiPosition{1, 1, true};
    at.y += 0.2f;
  }
  for (MenuItem* b = item->child; b; b = b->next) {
    if (b->type != kItPushButton || b->posLab.set) continue;
    b->posLab = {at.x, at.y, true};
    at.x += static_cast<float>(FiDisplayLabel(b).size() + 6);
  }
  FiCreateChildren(item);
  return 0;
}

int FinalButtonsUpdate(MenuItem* item) {
  // There is no control of its own to update here; the item's state is handed to the buttons.
  for (MenuItem* b = item->child; b; b = b->next) FiCopyState(item, b);
  return 0;
}

int FinalButtonsHide(MenuItem* item) {
  FiHideChildren(item);
  return 0;
}

}  // namespace

// Only the slots a type has a function for are set and the others are left as they were, which is
// why callers test the optional ones before a call.
void InstallWindowOps(MenuItem* item) {
  if (!item) return;
  switch (item->type) {
    case kItDialogBox:
      item->ops[kSlotCreate] = FiDlgCreate;
      item->ops[kSlotUpdate] = FiDlgShow;
      item->ops[kSlotHide] = FiDlgHide;
      break;
    case kItLabel:
      item->ops[kSlotCreate] = LabelCreate;
      item->ops[kSlotUpdate] = LabelUpdate;
      item->ops[kSlotHide] = LabelHide;
      item->ops[kSlotShow] = LabelShowValue;
      break;
    case kItPushButton:
      item->ops[kSlotCreate] = PushButtonCreate;
      item->ops[kSlotUpdate] = PushButtonUpdate;
      item->ops[kSlotHide] = PushButtonHide;
      break;
    case kItInputField:
      item->ops[kSlotCreate] = FieldCreate;
      item->ops[kSlotUpdate] = FieldUpdate;
      item->ops[kSlotHide] = FieldHide;
      item->ops[kSlotRead] = FieldRead;
      item->ops[kSlotShow] = FieldShow;
      break;
    case kItToggleButton:
      item->ops[kSlotCreate] = ToggleCreate;
      item->ops[kSlotUpdate] = ToggleUpdate;
      item->ops[kSlotHide] = ToggleHide;
      item->ops[kSlotRead] = ToggleRead;
      item->ops[kSlotShow] = ToggleShow;
      break;
    case kItRadioBox:
      item->ops[kSlotCreate] = RadioBoxCreate;
      item->ops[kSlotUpdate] = RadioBoxUpdate;
      item->ops[kSlotHide] = RadioBoxHide;
      item->ops[kSlotRead] = RadioBoxRead;
      item->ops[kSlotShow] = RadioBoxShow;
      break;
    case kItRadioButton:
      item->ops[kSlotCreate] = RadioButtonCreate;
      item->ops[kSlotUpdate] = RadioButtonUpdate;
      item->ops[kSlotHide] = RadioButtonHide;
      break;
    case kItListBox:
      item->ops[kSlotCreate] = ListCreate;
      item->ops[kSlotUpdate] = FieldUpdate;
      item->ops[kSlotHide] = FieldHide;
      item->ops[kSlotRead] = ListRead;
      item->ops[kSlotShow] = ListShow;
      item->ops[kSlotRefill] = ListRefill;
      break;
    // No read function is set: MListEvent stores the values at each change of the selection.
    case kItMListBox:
      item->ops[kSlotCreate] = MListCreate;
      item->ops[kSlotUpdate] = MListUpdate;
      item->ops[kSlotHide] = FieldHide;
      item->ops[kSlotShow] = MListShow;
      item->ops[kSlotRefill] = MListRefill;
      break;
    case kItPFListBox:
      item->ops[kSlotCreate] = PFCreate;
      item->ops[kSlotUpdate] = PFUpdate;
      item->ops[kSlotHide] = PFHide;
      item->ops[kSlotRead] = PFRead;
      item->ops[kSlotShow] = PFRefill;
      item->ops[kSlotRefill] = PFRefill;
      break;
    case kItMatrix:
      item->ops[kSlotCreate] = MatrixCreate;
      item->ops[kSlotUpdate] = MatrixUpdate;
      item->ops[kSlotHide] = MatrixHide;
      item->ops[kSlotRead] = MatrixRead;
      item->ops[kSlotShow] = MatrixShow;
      break;
    case kItOptionMenu:
      item->ops[kSlotCreate] = OptionCreate;
      item->ops[kSlotUpdate] = OptionUpdate;
      item->ops[kSlotHide] = OptionHide;
      item->ops[kSlotRead] = OptionRead;
      item->ops[kSlotShow] = OptionShow;
      break;
    case kItOptionButton:
      item->ops[kSlotCreate] = OptionButtonCreate;
      item->ops[kSlotUpdate] = OptionButtonUpdate;
      item->ops[kSlotHide] = OptionButtonHide;
      break;
    case kItTextEdit:
      item->ops[kSlotCreate] = TextCreate;
      item->ops[kSlotUpdate] = FieldUpdate;
      item->ops[kSlotHide] = FieldHide;
      item->ops[kSlotRead] = TextRead;
      item->ops[kSlotShow] = TextShow;
      break;
    case kItSelection:
      item->ops[kSlotCreate] = SelectionCreate;
      item->ops[kSlotUpdate] = SelectionUpdate;
      item->ops[kSlotHide] = SelectionHide;
      break;
    case kItAttDialogBox:
      item->ops[kSlotCreate] = AttCreate;
      item->ops[kSlotUpdate] = AttUpdate;
      item->ops[kSlotHide] = FiDlgHide;
      break;
    case kItFinalButtons:
      item->ops[kSlotCreate] = FinalButtonsCreate;
      item->ops[kSlotUpdate] = FinalButtonsUpdate;
      item->ops[kSlotHide] = FinalButtonsHide;
      break;
    default: break;
  }
}

bool ShownList(const MenuItem* item, ListShown& shown) {
  const Control* c = item && (item->type == kItListBox || item->type == kItMListBox) ? ControlOf(item) : nullptr;
  const win::Window* w = win::Get(ItemWindow(item));
  if (!c || !w || c->cls != Class::kList) return false;
  shown.rows = c->rows;
  shown.widest = 0;
  // Measured in pixels with the font of the controls, whereas FitWidth reckons 7 pixels a
  // character; comparing it with the room tells whether the widest row is cut off.
  for (const std::string& r : c->rows) shown.widest = std::max(shown.widest, win::TextWidth(r, kTextHeight));
  shown.room = ListTextRoom(ItemWindow(item));
  return true;
}

void InstallWindowOpsTree(MenuItem* item) {
  if (!item) return;
  // Follows the child links only. Fields kept elsewhere, such as a list's mask field and a
  // PFListBox's row field, get their functions when they are created.
  InstallWindowOps(item);
  for (MenuItem* c = item->child; c; c = c->next) InstallWindowOpsTree(c);
}

}  // namespace ui::gfx

void FiFocusItem(MenuItem* item) {
  // Working in an item that belongs to a Transparent radio button chooses that button. Nothing
  // happens when it is already chosen, and the button's callbacks are not run, unlike with a click
  // on it.
  MenuItem* radio = FiTransparentRadio(item);
  if (radio && radio->parent && radio->parent->chosen != radio) ui::gfx::Choose(radio);
}
