// Picking on the graphics window: the armed item, the pick keys its pick
// callback reads, and what a pick puts into the armed item or the command
// line.
#include "ui/graphics/picking.h"

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "runtime/system/output.h"
#include "ui/appif.h"
#include "ui/callback.h"
#include "ui/graphics/dialog_windows.h"
#include "ui/graphics/graphics_internal.h"
#include "ui/line/linemode.h"
#include "ui/menus/menuitem.h"
#include "ui/winlayer.h"

namespace ui::gfx {
namespace {

// One record shared by the functions below. armed is what a pick goes to now, last_graphics what
// PickDisarm can fall back on, and dialog_items the pick item remembered for each dialog, so the
// three can differ.
struct PickState {
  MenuItem* armed = nullptr;
  int line = 0;  // armed from line mode
  MenuItem* last_graphics = nullptr;
  int window = 0, x = 0, y = 0, button = 1, keys = 1;
  std::vector<std::string> values, descriptions;
  std::map<MenuItem*, MenuItem*> dialog_items;  // dialog -> its pick item
};
PickState& P() {
  static PickState p;
  return p;
}

bool Pickable(MenuItem* m) { return m && !m->cbkPck.empty() && FiIsUsable(m); }

// Still in the tree of a dialog that is open.
bool Valid(MenuItem* m) {
  // Being in an open dialog is not enough: the item must also still be usable and have a pick
  // callback.
  if (!m) return false;
  MenuItem* d = FiEnclosingDialogBox(m);
  if (!d) return false;
  for (MenuItem* o : OpenDialogs())
    if (o == d) return Pickable(m);
  return false;
}

// The item the interpreter stands at, when it takes picks: the item
// itself, a Selection's objects item, or the item after a Transparent
// button of a RadioBox or OptionMenu.
MenuItem* LineModeArmed() {
  if (FiTtyStackDepth() <= 1) return nullptr;
  MenuItem* cur = FiTtyCurrentItem();
  if (!cur) return nullptr;
  if (!cur->cbkPck.empty()) return cur;
  MenuItem* at = cur;
  if (cur->type == kItSelection) {
    for (MenuItem* c = cur->child; c; c = c->next)
      if (c->type != kItPushButton && FiTtyTakesPart(c)) {
        at = c;
        break;
      }
    if (!at->cbkPck.empty()) return at;
  }
  // at may be the Selection's child found above, so a RadioBox inside a Selection is searched for
  // Transparent buttons too.
  if (at->type == kItRadioBox || at->type == kItOptionMenu) {
    for (MenuItem* c = at->child; c; c = c->next) {
      if (!c->transparent) continue;
      MenuItem* next = FiTtyNextToAsk(c);
      if (next && !next->cbkPck.empty()) return next;
    }
  }
  return nullptr;
}

std::vector<std::string> TextVector(const char* key, bool& failed) {
  std::vector<std::string> out;
  failed = false;
  // An unknown key gives an empty list without failure, so a callback that puts no hits is not an
  // error.
  if (!FiAiKnown(key)) return out;
  int count = 0, status = 0;
  char** v = FiAiGetVecAsText(key, kVtText, count, status);
  if (status != 0) failed = true;
  for (int i = 0; i < count && v; ++i) {
    // A null element becomes an empty string, which keeps values and descriptions matched by
    // index. The array and its strings are freed here once copied.
    out.emplace_back(v[i] ? v[i] : "");
    std::free(v[i]);
  }
  std::free(v);
  return out;
}

}  // namespace

void PickArm(MenuItem* item, int line) {
  PickState& p = P();
  p.armed = item;
  p.line = line;
  // Arming from line mode leaves last_graphics alone, so that PickDisarm(1) can return to it
  // afterwards.
  if (!line) p.last_graphics = item;
}

void PickDisarm(int rearm) {
  PickState& p = P();
  p.armed = nullptr;
  p.line = 0;
  if (rearm && Valid(p.last_graphics)) p.armed = p.last_graphics;
}

void PickItemBecameCurrent(MenuItem* item) {
  MenuItem* dialog = item ? FiEnclosingDialogBox(item) : nullptr;
  if (!dialog) return;
  PickState& p = P();
  // A reference into the map: a dialog not seen before gets a null entry here, and assigning kept
  // updates the map.
  MenuItem*& kept = p.dialog_items[dialog];
  if (kept && !Valid(kept)) {
    kept = nullptr;
    PickDisarm(0);
  }
  if (kept && (kept == item || FiIsAncestor(item, kept))) return;
  MenuItem* found = Pickable(item) ? item : FiNextPickItem(item);
  if (!found) return;
  kept = found;
  PickArm(found, 0);
}

void PickDisarmDialog(MenuItem* dialog) {
  P().dialog_items.erase(dialog);
  PickDisarm(0);
}

// Works out the armed item afresh on each call. The interpreter's item goes first; once it no
// longer takes picks, the last graphics item returns if still valid. An armed item whose dialog
// has closed is dropped here.
MenuItem* PickArmed() {
  PickState& p = P();
  if (MenuItem* line = LineModeArmed()) {
    p.armed = line;
    p.line = 1;
    return line;
  }
  if (p.line) PickDisarm(1);
  if (p.armed && !Valid(p.armed)) p.armed = nullptr;
  return p.armed;
}

int PickPutKeys(MenuItem* item) {
  const PickState& p = P();
  static const char* const kButtons[] = {"Left", "Middle", "Right"};
  static const char* const kKeys[] = {"None", "Shift", "Ctrl"};
  // Values out of range fall back to the first name: button 2 gives "Middle", button 7 "Left";
  // keys 3 gives "Ctrl", keys 0 "None".
  const char* button = p.button >= 1 && p.button <= 3 ? kButtons[p.button - 1] : "Left";
  const char* keys = p.keys >= 1 && p.keys <= 3 ? kKeys[p.keys - 1] : "None";
  const std::string ident = item && !item->idents.empty() ? item->idents[0] : std::string();
  // Or-ing the results means every key is put even after one has failed.
  int failed = 0;
  failed |= FiAiPutText("PickIdent", ident.c_str());
  failed |= FiAiPutInt("PickWindow", p.window);
  failed |= FiAiPutText("PickButton", button);
  failed |= FiAiPutText("PickKeyboard", keys);
  failed |= FiAiPutInt("PickX", p.x);
  failed |= FiAiPutInt("PickY", p.y);
  failed |= FiAiPutText("PickMode", p.line ? "Line" : "Graphics");
  return failed ? 1 : 0;
}

// A reference to the shared state: the next pick whose callback succeeds replaces the contents.
const std::vector<std::string>& PickHitValues() { return P().values; }

void ResetPickingForTests() { P() = PickState{}; }

}  // namespace ui::gfx

void FiGraPointPicked(int window, int x, int y, int button, int keys) {
  using ui::gfx::P;
  // Must come before p.line is read, since PickArmed may switch between line and graphics mode.
  MenuItem* item = ui::gfx::PickArmed();
  if (!item || !window) return;
  ui::gfx::PickState& p = P();
  const bool line = p.line != 0;
  // Stored before the callback runs, because PickPutKeys reads them from the shared state.
  p.window = window, p.x = x, p.y = y, p.button = button, p.keys = keys;
  // A callback that fails leaves the previous pick's hit values in place.
  if (FiCbkPick(line ? 1 : 0, item) != 0) return;
  p.values.clear();
  p.descriptions.clear();
  bool failed = false;
  std::vector<std::string> values = ui::gfx::TextVector("PickHitValue", failed);
  if (failed) return;
  std::vector<std::string> descriptions = ui::gfx::TextVector("PickHitDesc", failed);
  // Descriptions count only when there is one per value: with 2 values and 1 description they are
  // dropped, and the message shows values[0]. Failing to read them does not end the pick.
  if (failed || descriptions.size() != values.size()) descriptions.clear();
  p.values = values;
  p.descriptions = descriptions;
  if (!values.empty()) {
    FiOutAdd(("Picked: " + (descriptions.empty() ? values[0] : descriptions[0]) + "\n").c_str());
    FiOutFlush(100, nullptr);
  }
  if (!values.empty() && !line) {
    if (item->type == kItInputField) {
      FiItemSetValue(item, values[0].c_str());
      if (item->ops[kSlotShow]) item->ops[kSlotShow](item);
    } else if (item->type == kItListBox) {
      item->value = values[0];
      item->hasValue = 1;
      if (item->appDef) item->defaults = {values[0]};
      if (item->ops[kSlotShow]) item->ops[kSlotShow](item);
    } else {
      FiOutAdd((std::string("Node of type ") + FiItemTypeNameOf(item->type) + " has been armed ,").c_str());
      FiOutAdd("for pick, but not implemented ");
      FiOutAdd("in FiGraPointPicked\n");
      FiOutFlush(101, nullptr);
      return;
    }
    // Keeps the dialog's pick item, or arms another if setting the value has made it invalid.
    ui::gfx::PickItemBecameCurrent(item);
  } else if (!values.empty()) {
    ui::gfx::TypeIntoCommandLine(values[0]);
  }
  // Also reached without hits and from line mode, but not after the unsupported type above, which
  // returns early.
  if (MenuItem* open = FiCtlDialogToOpen()) {
    if (ui::Windows().openDialog) ui::Windows().openDialog(open);
  }
}
