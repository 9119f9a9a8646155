/*
 * Keeps the tree of menu items: makes, copies, links, frees, searches and dumps items, and decides
 * which of them are active, usable or enabled. Generic operations check the item type here and
 * pass the type-specific work to ui::items; most attribute shortcuts pack their arguments into an
 * FiAttrValue and go through FiMenuItemSetAttrib or FiMenuItemGetAttrib. The current state,
 * application states and flags sit in one process-wide record that the condition tests read.
 * Setting or clearing application states or flags refreshes the menu bar or toolbar just for names
 * collected earlier, so FiGatherConditionNames has to run on the finished tree first. The value
 * services at the end check numbers against intervals and choose the number formats.
 */
#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "runtime/system/msgbox.h"
#include "runtime/system/output.h"
#include "runtime/text/wf_text.h"
#include "ui/appif.h"
#include "ui/items/itemtypes.h"
#include "ui/menus/menuitem.h"
#include "ui/winlayer.h"

namespace ui::menus {
namespace {

// What is set now (state, appStates, flags) beside the names that menu and toolbar items test.
// Change compares the two to tell whether a name can alter what the menu bar or toolbar shows.
struct Conditions {
  std::string state;
  FiTextList appStates, flags;
  FiTextList menuStates, menuAppStates, menuFlags;
  FiTextList toolStates, toolAppStates, toolFlags;
  int menuRefreshes = 0;
  int toolRefreshes = 0;
  // Nonzero lets obsolete items pass FiIsActive; FiIsUsable refuses them regardless.
  int admitObsolete = 0;
};

// The record is built on first use, so a call made during static initialisation still finds it
// constructed.
Conditions& C() {
  static Conditions c;
  return c;
}

// Indexed by FiItemType, so the order must follow the enum. FiItemTypeNameOf checks against the
// literal 29, so a further type needs an entry here and a higher limit there.
const char* const kTypeNames[] = {"AttDialogBox", "DefineList", "DialogBox",  "FinalButtons", "Fixedmenu",
                                  "GraphicsType", "InputField", "Label",      "ListBox",      "MainWindow",
                                  "Matrix",       "MenuBar",    "MenuButton", "MListBox",     "OptionButton",
                                  "OptionMenu",   "PFListBox",  "PullDown",   "PushButton",   "RadioBox",
                                  "RadioButton",  "Root",       "Selection",  "Separator",    "KalixDbs",
                                  "KalixJnl",     "Slider",     "TextEdit",   "ToggleButton", "ToolBar"};

// Indexed by FiAttr and sized by kAtCount. A missing entry at the end would compile and leave a
// null pointer, and one missing in the middle would shift the names after it.
const char* const kAttrNames[kAtCount] = {
    "Accel",       "Action",     "ActTxt",     "AppDef",      "Bitmap",     "Bounds",  "CbkAcc",   "CbkEch",
    "CbkFil",      "CbkHlp",     "CbkPck",     "CbkUpd",      "Default",    "Delete",  "Exit",     "Filter",
    "Graphics",    "Height",     "??????",     "Ident",       "IfAppState", "IfFlag",  "IfState",  "Init",
    "??????",      "JnlNewline", "JnlReplace", "??????",      "LastAsDef",  "Length",  "List",     "Line",
    "Loop",        "NoLabel",    "NoLog",      "NotFromList", "Obsolete",   "PosGlob", "PosInp",   "PosLab",
    "Prompt",      "Return",     "Select",     "SetState",    "??????",     "Tip",     "TopLabel", "Transient",
    "Transparent", "Type",       "UpdateList", "??????",      "Validate",   "??????",  "??????",   "Width"};

bool EqNoCase(const std::string& a, const std::string& b) { return WfStrEqNoCase(a.c_str(), b.c_str()) != 0; }

bool ListHas(const FiTextList& l, const std::string& t) {
  for (const std::string& s : l)
    if (EqNoCase(s, t)) return true;
  return false;
}

// Returns whether the list grew. Change relies on this to skip the refresh for a name that is
// already set; the spelling first stored stays.
bool AddUnique(FiTextList& l, const std::string& t) {
  if (ListHas(l, t)) return false;
  l.push_back(t);
  return true;
}

// Stops at the first match, which is enough for lists filled through AddUnique. Returning straight
// after the erase also matters because the iterator is no longer valid then.
bool RemoveText(FiTextList& l, const std::string& t) {
  for (auto it = l.begin(); it != l.end(); ++it)
    if (EqNoCase(*it, t)) {
      l.erase(it);
      return true;
    }
  return false;
}

// Null and unlabelled items give an empty text, so the reports can append the result without
// testing first.
std::string FirstLabelPart(MenuItem* item) {
  if (!item || item->labels.empty()) return "";
  return ": " + item->labels[0];
}

bool IsDialog(const MenuItem* m) { return m && (m->type == kItDialogBox || m->type == kItAttDialogBox); }

}  // namespace

void Report(const std::string& text) {
  FiOutAdd(text.c_str());
  FiOutFlush(102, nullptr);
}

namespace {
// Where the message boxes' texts go while captured.
std::vector<std::string>*& Boxes() {
  // Null means that messages are shown. The pointer is returned by reference so that CaptureBoxes
  // can replace it.
  static std::vector<std::string>* boxes = nullptr;
  return boxes;
}
}  // namespace

// The vector stays the caller's: it must outlive the capture, which ends with a call that passes
// null.
void CaptureBoxes(std::vector<std::string>* boxes) { Boxes() = boxes; }

void ErrorBox(const std::string& text) {
  if (Boxes()) {
    Boxes()->push_back(text);
    return;
  }
  rt::ShowMessageBox(rt::kChanError, "Error in menu file", text);
}

// The gathered names go as well, so FiGatherConditionNames must run again before changes of
// application states or flags refresh the menu bar.
void ResetForTests() { C() = Conditions(); }

// Walks depth first, parent before children, with two blanks per level. Empty texts and zero flags
// are left out, so a line shows what is set on the item; a null item gives an empty text.
std::string DumpTree(MenuItem* item) {
  std::string out;
  struct Walk {
    static void Go(MenuItem* m, int depth, std::string& out) {
      out += std::string(static_cast<size_t>(depth) * 2, ' ');
      out += FiItemTypeNameOf(m->type);
      if (m->type == kItInputField) out += std::string("(") + FiValueTypeName(m->valueType) + ")";
      for (const std::string& l : m->labels) out += " \"" + l + "\"";
      auto list = [&](const char* name, const FiTextList& l) {
        if (l.empty()) return;
        out += std::string(" ") + name + "=";
        for (size_t i = 0; i < l.size(); ++i) out += (i ? "," : "") + l[i];
      };
      auto text = [&](const char* name, const std::string& t) {
        if (!t.empty()) out += std::string(" ") + name + "=" + t;
      };
      list("Ident", m->idents);
      text("ActTxt", m->actTxt);
      text("CbkAcc", m->cbkAcc);
      text("CbkUpd", m->cbkUpd);
      text("CbkFil", m->cbkFil);
      text("CbkHlp", m->cbkHlp);
      text("SetState", m->setState);
      list("IfState", m->ifStates);
      list("IfAppState", m->ifAppStates);
      list("IfFlag", m->ifFlags);
      list("Default", m->defaults);
      list("Prompt", m->prompts);
      if (m->appDef) out += " AppDef";
      if (m->noLog) out += " NoLog";
      if (m->graphicsOnly) out += " Graphics";
      if (m->lineOnly) out += " Line";
      if (m->obsolete) out += " Obsolete";
      if (m->validate) out += " Validate";
      if (m->exitFlag) out += " Exit";
      // Tests the set mark and not the coordinates, so a position given as (0,0) still appears.
      if (m->posLab.set) {
        char b[64];
        std::snprintf(b, sizeof b, " PosLab=(%g,%g)", static_cast<double>(m->posLab.x),
                      static_cast<double>(m->posLab.y));
        out += b;
      }
      if (m->posGlob.set && m->type == kItDialogBox) {
        char b[64];
        std::snprintf(b, sizeof b, " PosGlob=(%g,%g)", static_cast<double>(m->posGlob.x),
                      static_cast<double>(m->posGlob.y));
        out += b;
      }
      // Written as lowKind:low:high:highKind. From 1 inclusive to 10 exclusive gives
      // "Bounds=2:1:10:3"; an upper value of DBL_MAX is printed as 0.
      for (const FiInterval& iv : m->bounds) {
        char b[96];
        std::snprintf(b, sizeof b, " Bounds=%d:%g:%g:%d", iv.lowKind, iv.low, iv.high == DBL_MAX ? 0.0 : iv.high,
                      iv.highKind);
        out += b;
      }
      // Names the jump target by its first label and does not descend into it. A target may lie
      // higher up in the same tree, and following it could then go round for ever.
      if (m->jump) out += " Jump=" + (m->jump->labels.empty() ? std::string("?") : m->jump->labels[0]);
      if (m->type == kItDefineList) out += std::string(" Type=") + FiValueTypeName(m->valueType);
      out += "\n";
      for (MenuItem* c = m->child; c; c = c->next) Go(c, depth + 1, out);
    }
  };
  if (item) Walk::Go(item, 0, out);
  return out;
}

}  // namespace ui::menus

using ui::menus::C;
using ui::menus::Report;

// ---- Names ----

const char* FiItemTypeNameOf(int type) { return type >= 0 && type <= 29 ? ui::menus::kTypeNames[type] : "??????"; }
char* FiMenuItemTypeName(int type) { return WfStrDup(FiItemTypeNameOf(type)); }

const char* FiValueTypeName(int valueType) {
  static const char* const names[] = {"??????", "Integer", "Real", "Double", "Name", "Filename", "Dirname", "Text"};
  return valueType >= 1 && valueType <= 7 ? names[valueType] : names[0];
}

const char* FiAttrName(int attr) { return attr >= 0 && attr < kAtCount ? ui::menus::kAttrNames[attr] : "??????"; }

// FiItemGetFlag also uses this table: an attribute whose kind is not kAkName reads as flag value 0
// without the item being asked.
int FiAttrKindOf(int attr) {
  switch (attr) {
    case kAtAccel:
    case kAtActTxt:
    case kAtInterrupt:
    case kAtLoop:
    case kAtSetState:
    case kAtTip:
    case kAtTopLabel: return kAkText;
    case kAtAction:
    case kAtBitmap:
    case kAtDefault:
    case kAtHelpKey:
    case kAtIdent:
    case kAtIfAppState:
    case kAtIfFlag:
    case kAtIfState:
    case kAtJnlReplace:
    case kAtList:
    case kAtNotFromList:
    case kAtPrompt:
    case kAtType:
    case kAtUpdateList: return kAkTextList;
    case kAtHeight:
    case kAtLength:
    case kAtWidth: return kAkInt;
    case kAtPosGlob:
    case kAtPosInp:
    case kAtPosLab: return kAkPosition;
    case kAtBounds: return kAkIntervals;
    // Jump and Chosen are set through FiItemSetItem and Value through FiItemSetValue; neither
    // consults this table.
    case kAtJump:
    case kAtChosen:
    case kAtValState:
    case kAtValue: return -1;
    // The remaining valid attributes count as kAkName. A new attribute that carries a text, list
    // or number therefore needs its own case above, or it will be taken for a bare keyword.
    default: return attr >= 0 && attr < kAtCount ? kAkName : -1;
  }
}

// ---- Shortcuts ----

namespace {
// Finds where a flag is stored so that FiItemSetFlag can write 0 to it. Null means the attribute
// has no entry here or, for NoLabel, that the item has no choice list.
int* FlagField(MenuItem* m, int attr) {
  switch (attr) {
    case kAtAppDef: return &m->appDef;
    case kAtDelete: return &m->deleteFlag;
    case kAtExit: return &m->exitFlag;
    case kAtGraphics: return &m->graphicsOnly;
    case kAtInit: return &m->init;
    case kAtJnlNewline: return &m->jnlNewline;
    case kAtLastAsDef: return &m->lastAsDef;
    case kAtLine: return &m->lineOnly;
    case kAtNoLabel: return m->choice ? &m->choice->noLabel : nullptr;
    case kAtNoLog: return &m->noLog;
    case kAtObsolete: return &m->obsolete;
    case kAtReturn: return &m->returnFlag;
    case kAtSelect: return &m->select;
    case kAtTransient: return &m->transient;
    case kAtTransparent: return &m->transparent;
    case kAtUpperCase: return &m->upperCase;
    case kAtValidate: return &m->validate;
    default: return nullptr;
  }
}
}  // namespace

// Null items, attributes of another kind and types without the attribute all give 0, the same as a
// flag that is off.
int FiItemGetFlag(MenuItem* item, int attr) {
  FiAttrValue v;
  if (!item || FiAttrKindOf(attr) != kAkName || !FiMenuItemGetAttrib(item, attr, v)) return 0;
  return v.ival;
}

int FiItemSetFlag(MenuItem* item, int attr, int value) {
  if (!item || attr == kAtFilter) return 0;
  FiAttrValue v;
  v.attr = attr;
  v.kind = kAkName;
  // The type's own setter runs first even when the flag is to be cleared, since its result tells
  // whether the type accepts the attribute. The zero is then written straight into the field.
  if (FiMenuItemSetAttrib(item, v) != 1) return 0;
  if (!value)
    if (int* f = FlagField(item, attr)) *f = 0;
  return 1;
}

// Reads the fields directly without asking the item type. The pointer leads into the item, so it
// follows later changes and is valid only while the item lives. A list that exists but is empty
// gives a pointer to an empty vector, not null.
const FiTextList* FiItemGetTexts(MenuItem* item, int attr) {
  if (!item) return nullptr;
  switch (attr) {
    case kAtBitmap: return &item->bitmaps;
    case kAtList: return item->choice ? &item->choice->lists : nullptr;
    case kAtNotFromList: return &item->notFromList;
    case kAtDefault: return &item->defaults;
    case kAtIdent: return &item->idents;
    case kAtPrompt: return &item->prompts;
    default: return nullptr;
  }
}

// Like the setters below, checks for a null item before dispatching and otherwise returns the
// result of the type's setter.
int FiItemSetTexts(MenuItem* item, int attr, const FiTextList& texts) {
  FiAttrValue v;
  v.attr = attr;
  v.kind = kAkTextList;
  v.texts = texts;
  return item ? FiMenuItemSetAttrib(item, v) : 0;
}

int FiItemSetInt(MenuItem* item, int attr, int value) {
  FiAttrValue v;
  v.attr = attr;
  v.kind = kAkInt;
  v.ival = value;
  return item ? FiMenuItemSetAttrib(item, v) : 0;
}

MenuItem* FiItemGetItem(MenuItem* item, int attr) {
  FiAttrValue v;
  if (!item || (attr != kAtJump && attr != kAtChosen) || !FiMenuItemGetAttrib(item, attr, v)) return nullptr;
  return v.item;
}

// The target travels in v.item, and the kind is just kAkName because these attributes have no
// keyword form. A null target is passed on to the type's setter.
int FiItemSetItem(MenuItem* item, int attr, MenuItem* target) {
  if (!item || (attr != kAtJump && attr != kAtChosen)) return 0;
  FiAttrValue v;
  v.attr = attr;
  v.kind = kAkName;
  v.item = target;
  return FiMenuItemSetAttrib(item, v);
}

// An empty result can mean an empty value, no such attribute or a null item; call
// FiMenuItemGetAttrib where the difference matters.
std::string FiItemGetValue(MenuItem* item) {
  FiAttrValue v;
  if (!item || !FiMenuItemGetAttrib(item, kAtValue, v)) return "";
  return v.text;
}

int FiItemSetValue(MenuItem* item, const char* text) {
  FiAttrValue v;
  v.attr = kAtValue;
  v.kind = kAkText;
  // std::string must not be built from a null pointer, so null is handed over as the empty text.
  v.text = text ? text : "";
  return item ? FiMenuItemSetAttrib(item, v) : 0;
}

int FiItemSetBounds(MenuItem* item, const std::vector<FiInterval>& bounds) {
  FiAttrValue v;
  v.attr = kAtBounds;
  v.kind = kAkIntervals;
  v.intervals = bounds;
  return item ? FiMenuItemSetAttrib(item, v) : 0;
}

int FiItemSetPosition(MenuItem* item, int attr, double x, double y) {
  FiAttrValue v;
  v.attr = attr;
  v.kind = kAkPosition;
  v.pos.x = static_cast<float>(x);
  v.pos.y = static_cast<float>(y);
  // Marks the position as given, which keeps (0,0) distinct from no position at all.
  v.pos.set = true;
  return item ? FiMenuItemSetAttrib(item, v) : 0;
}

// ---- Children ----

void FiAddChild(MenuItem* parent, MenuItem* child) {
  // Overwrites the parent and next links without unlinking the child from where it was, so a child
  // that already hangs in a list must go through FiRemoveChild first. With a null parent the item
  // simply stands alone.
  child->parent = parent;
  child->next = nullptr;
  if (!parent) return;
  // Appends at the end, so siblings keep the order in which they were added; the navigation
  // functions follow that order.
  MenuItem** p = &parent->child;
  while (*p) p = &(*p)->next;
  *p = child;
}

// Unlinks the child but leaves its parent link, so walks upwards from it still work. Clearing next
// matters before FiFreeItems, which would otherwise delete the following siblings too.
void FiRemoveChild(MenuItem* child) {
  if (!child || !child->parent) return;
  MenuItem** p = &child->parent->child;
  while (*p && *p != child) p = &(*p)->next;
  // A child that has a parent link but is not in the parent's list, as with a detached item,
  // leaves the list unchanged.
  if (*p) *p = child->next;
  child->next = nullptr;
}

void FiInsertBefore(MenuItem* sibling, MenuItem* item) {
  if (!sibling || !sibling->parent) return;
  item->parent = sibling->parent;
  // Walking the address of the link spares a special case for the first child: putting X before A
  // in the list A, B rewrites the parent's child link and gives X, A, B.
  MenuItem** p = &sibling->parent->child;
  while (*p && *p != sibling) p = &(*p)->next;
  item->next = sibling;
  *p = item;
}

// ---- Generic operations ----

MenuItem* FiMakeChild(MenuItem* parent, int type) {
  // Sets just the type and the defaults of the record. FiMenuItemNew adds the type's own
  // initialisation, while FiMakeRoot comes straight here because FiMenuItemNew refuses Root and
  // MainWindow.
  MenuItem* m = new MenuItem();
  m->type = type;
  FiAddChild(parent, m);
  return m;
}

// Siblings are handled by the loop and children by recursion, so the stack grows with the depth of
// the tree and not with the length of a list. Pointers that other items hold to the deleted ones,
// such as jump or chosen, are not cleared.
void FiFreeItems(MenuItem* item) {
  while (item) {
    MenuItem* next = item->next;
    FiFreeItems(item->child);
    if (item->choice) FiFreeItems(item->choice->filter);  // the mask field is no child
    delete item;
    item = next;
  }
}

MenuItem* FiMakeRoot() {
  MenuItem* root = FiMakeChild(nullptr, kItRoot);
  FiMakeChild(root, kItMainWindow);
  return root;
}

MenuItem* FiMenuItemNew(MenuItem* parent, int type, int valueType) {
  // The types listed here and numbers outside 0 to 29 are reported and give null, so callers have
  // to test the result.
  switch (type) {
    case kItFixedmenu:
    case kItGraphicsType:
    case kItSlider:
    case kItMainWindow:
    case kItRoot:
    case kItKalixDbs:
    case kItKalixJnl: break;
    default:
      if (type >= 0 && type <= 29) {
        // The item is linked to its parent before InitType runs, so the initialiser can already
        // look upwards. Whether the parent may hold this type is not tested here; that is the job
        // of LegalMenuChild.
        MenuItem* m = FiMakeChild(parent, type);
        ui::items::InitType(m, valueType);
        return m;
      }
  }
  Report(std::string("FiMenuItemNew called with illegal menuitem type: ") + FiItemTypeNameOf(type) + "\n" +
         "Parent is: " + (parent ? FiItemTypeNameOf(parent->type) : "??????") + ui::menus::FirstLabelPart(parent) +
         "\n");
  return nullptr;
}

// Uses the ordinary creation and then takes the item out of the child list. Walks down from the
// parent no longer meet it, so whoever asked for it must keep the pointer.
MenuItem* FiMenuItemNewDetached(MenuItem* parent, int type, int valueType) {
  MenuItem* m = FiMenuItemNew(parent, type, valueType);
  if (!m) return nullptr;
  FiRemoveChild(m);
  m->parent = parent;
  if (parent) {
    // The lists are copied, so the item starts with the same activation conditions as its parent
    // but does not follow later changes to them.
    m->ifStates = parent->ifStates;
    m->ifAppStates = parent->ifAppStates;
    m->ifFlags = parent->ifFlags;
  }
  return m;
}

MenuItem* FiMenuItemCopy(MenuItem* item, MenuItem* newParent) {
  if (!item) return nullptr;
  // DefineList is refused here although FiMenuItemNew creates it.
  switch (item->type) {
    case kItFixedmenu:
    case kItGraphicsType:
    case kItSlider:
    case kItMainWindow:
    case kItRoot:
    case kItKalixDbs:
    case kItKalixJnl:
    case kItDefineList:
      Report(std::string("FiMenuItemCopy called with illegal menuitem: ") + FiItemTypeNameOf(item->type) +
             ui::menus::FirstLabelPart(item) + "\n");
      return nullptr;
    default: break;
  }
  MenuItem* m = new MenuItem();
  ui::items::CopyItem(item, m);
  // The links and windows belong to the source. If they stayed in the copy, both items would lead
  // to the same children, and freeing both trees would delete those twice.
  m->parent = nullptr;
  m->next = nullptr;
  m->child = nullptr;
  m->window = m->labelWindow = nullptr;
  FiAddChild(newParent, m);
  return m;
}

// Copies the item first and then its children in order, each under the new parent. A child that
// cannot be copied is left out with its subtree, and the rest goes on. newParent must lie outside
// the subtree of item, or the loop would meet the copies it is adding.
MenuItem* FiMenuItemCopyTree(MenuItem* item, MenuItem* newParent) {
  MenuItem* m = FiMenuItemCopy(item, newParent);
  if (!m) return nullptr;
  for (MenuItem* c = item->child; c; c = c->next) {
    // Generated fields (columns, row fields, filters) are made anew on use.
    if (ui::items::IsGeneratedChild(item, c)) continue;
    FiMenuItemCopyTree(c, m);
  }
  return m;
}

int FiMenuItemSetAttrib(MenuItem* item, const FiAttrValue& v) {
  if (!item) return 0;
  switch (item->type) {
    case kItFixedmenu:
    case kItGraphicsType:
    case kItMainWindow:
    case kItRoot:
    case kItSlider:
      Report(std::string("FiMenuItemSetAttrib called with illegal menuitem: ") + FiItemTypeNameOf(item->type) +
             ui::menus::FirstLabelPart(item) + "\n");
      return 0;
    default: return ui::items::SetAttrib(item, v);
  }
}

int FiMenuItemGetAttrib(MenuItem* item, int attr, FiAttrValue& out) {
  if (!item) return 0;
  switch (item->type) {
    case kItFixedmenu:
    case kItGraphicsType:
    case kItMainWindow:
    case kItRoot:
    case kItSlider:
    // KalixDbs and KalixJnl are refused for reading but not for setting: FiMenuItemSetAttrib
    // passes them on to the type.
    case kItKalixDbs:
    case kItKalixJnl:
      Report(std::string("FiMenuItemGetAttrib called with illegal menuitem: ") + FiItemTypeNameOf(item->type) +
             ui::menus::FirstLabelPart(item) + "\n");
      return 0;
    default: return ui::items::GetAttrib(item, attr, out);
  }
}

// Each case lists the parents allowed for one child type: a PullDown under a MenuBar gives 1, a
// PullDown under a DialogBox gives 0. A refusal puts up a box or adds to the captured ones, so
// this is no silent probe.
int LegalMenuChild(int parentType, int childType) {
  auto in = [&](std::initializer_list<int> l) { return std::find(l.begin(), l.end(), parentType) != l.end(); };
  int ok = 0;
  switch (childType) {
    case kItAttDialogBox: ok = in({kItPushButton, kItOptionButton}); break;
    case kItDialogBox:
      ok = in({kItPushButton, kItOptionButton, kItFixedmenu, kItMenuButton, kItMenuBar, kItPullDown});
      break;
    case kItFixedmenu:
    case kItMenuButton:
    case kItPullDown: ok = in({kItMenuBar, kItFixedmenu, kItPullDown}); break;
    case kItMenuBar:
    case kItToolBar: ok = in({kItMainWindow}); break;
    case kItOptionButton: ok = in({kItOptionMenu}); break;
    case kItRadioButton: ok = in({kItRadioBox}); break;
    case kItPushButton:
      ok = in({kItLabel, kItRadioButton, kItOptionButton, kItAttDialogBox, kItDialogBox, kItSelection, kItPullDown,
               kItToolBar});
      break;
    case kItSeparator:
      ok = in({kItLabel, kItRadioButton, kItOptionButton, kItAttDialogBox, kItDialogBox, kItSelection, kItFixedmenu,
               kItPullDown});
      break;
    case kItKalixDbs:
    case kItKalixJnl: ok = in({kItRoot}); break;
    case kItFinalButtons:
    case kItInputField:
    case kItLabel:
    case kItListBox:
    case kItMatrix:
    case kItMListBox:
    case kItOptionMenu:
    case kItPFListBox:
    case kItRadioBox:
    case kItSelection:
    case kItSlider:
    case kItTextEdit:
    case kItToggleButton:
      ok = in({kItLabel, kItRadioButton, kItOptionButton, kItAttDialogBox, kItDialogBox, kItSelection});
      break;
    // Reached by DefineList, GraphicsType, MainWindow and Root, which have no allowed parent here,
    // and by numbers that are no item type.
    default: {
      char num[32];
      std::snprintf(num, sizeof num, "%d", childType);
      std::string text = std::string("Unknown menuitem: ") + FiItemTypeNameOf(childType) + "  Number: " + num + "\n" +
                         "identified in routine: LegalMenuChild\n";
      text +=
          std::string(FiItemTypeNameOf(childType)) + " cannot be a child of: " + FiItemTypeNameOf(parentType) + "\n";
      ui::menus::ErrorBox(text);
      return 0;
    }
  }
  if (!ok)
    ui::menus::ErrorBox(std::string(FiItemTypeNameOf(childType)) +
                        " cannot be a child of: " + FiItemTypeNameOf(parentType) + "\n");
  return ok;
}

// ---- Navigation ----

MenuItem* FiRootOf(MenuItem* item) {
  while (item && item->parent) item = item->parent;
  return item;
}

MenuItem* FiEnclosingDialogBox(MenuItem* item) {
  while (item && item->type != kItDialogBox) item = item->parent;
  return item;
}

// The item itself counts, so a dialog is its own enclosing dialog. FiNextInDialog depends on this
// when it starts at the dialog.
MenuItem* FiEnclosingDialog(MenuItem* item) {
  while (item && !ui::menus::IsDialog(item)) item = item->parent;
  return item;
}

// Starts at the parent, so an item is not its own ancestor.
int FiIsAncestor(MenuItem* ancestor, MenuItem* item) {
  for (MenuItem* p = item ? item->parent : nullptr; p; p = p->parent)
    if (p == ancestor) return 1;
  return 0;
}

// Unlike FiEnclosingDialog, starts at the parent: for a Selection it gives the next one outside,
// or null.
MenuItem* FiEnclosingSelection(MenuItem* item) {
  for (MenuItem* p = item ? item->parent : nullptr; p; p = p->parent)
    if (p->type == kItSelection) return p;
  return nullptr;
}

MenuItem* FiPrevSibling(MenuItem* item) {
  if (!item || !item->parent) return nullptr;
  MenuItem* prev = nullptr;
  // Siblings are linked forwards only, so the predecessor is found by scanning from the first
  // child; for the first child the result is null.
  for (MenuItem* c = item->parent->child; c && c != item; c = c->next) prev = c;
  return prev;
}

// One step of a walk that visits parents before children. In a dialog D holding a Selection S with
// A and B, followed by C, the steps from D are S, A, B, C and then null.
MenuItem* FiNextInDialog(MenuItem* item) {
  if (!item) return nullptr;
  // A dialog hanging under an item, for example under a PushButton, is a dialog of its own and is
  // not entered.
  if (item->child && !ui::menus::IsDialog(item->child)) return item->child;
  MenuItem* dialog = FiEnclosingDialog(item);
  // Climbs until a level has a further sibling and stops at the dialog, so the walk never leaves
  // it. Outside a dialog the climb can go up to the root.
  for (MenuItem* m = item; m && m != dialog; m = m->parent)
    if (m->next) return m->next;
  return nullptr;
}

// Like FiNextInDialog, but tries the children and later siblings one after another until one is
// active. An inactive item is passed over together with its subtree.
MenuItem* FiNextActiveInDialog(MenuItem* item) {
  if (!item) return nullptr;
  for (MenuItem* c = item->child; c; c = c->next)
    if (!ui::menus::IsDialog(c) && FiIsActive(c)) return c;
  MenuItem* dialog = FiEnclosingDialog(item);
  for (MenuItem* m = item; m && m != dialog; m = m->parent)
    for (MenuItem* s = m->next; s; s = s->next)
      if (FiIsActive(s)) return s;
  return nullptr;
}

// Unlike FiNextInDialog, enters dialogs as well, and the climb ends at the MenuBar.
MenuItem* FiNextInMenu(MenuItem* item) {
  if (!item) return nullptr;
  if (item->child) return item->child;
  for (MenuItem* m = item; m && m->type != kItMenuBar; m = m->parent)
    if (m->next) return m->next;
  return nullptr;
}

MenuItem* FiFindByIdent(MenuItem* item, const char* ident) {
  if (!item || !ident) return nullptr;
  // With an enclosing dialog the search runs from item to the end of that dialog and misses what
  // comes before item, so pass the dialog itself to search all of it. Without one it stays below
  // item.
  for (MenuItem* m = FiNextInDialog(item);
       m && FiIsAncestor(FiEnclosingDialog(item) ? FiEnclosingDialog(item) : item, m); m = FiNextInDialog(m)) {
    // An InputField must match exactly with its first Ident. For other types it is enough that one
    // Ident contains the text: "file" finds an item with the Ident "myfile".
    if (m->type == kItInputField) {
      if (!m->idents.empty() && m->idents[0] == ident) return m;
    } else {
      for (const std::string& i : m->idents)
        if (i.find(ident) != std::string::npos) return m;
    }
  }
  return nullptr;
}

// " Open file " becomes "OPEN-FILE". Each inner blank gives its own hyphen, so two blanks in a row
// give two, and tabs are not trimmed.
std::string FiCommandWord(const std::string& label) {
  size_t a = 0, b = label.size();
  while (a < b && label[a] == ' ') ++a;
  while (b > a && label[b - 1] == ' ') --b;
  std::string w = label.substr(a, b - a);
  for (char& c : w) {
    if (c == ' ')
      c = '-';
    else
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return w;
}

MenuItem* FiChildByCommand(MenuItem* item, const char* word, int all) {
  if (!item || !word) return nullptr;
  std::string want = FiCommandWord(word);
  bool inDialog = FiEnclosingDialog(item) != nullptr;
  for (MenuItem* c = item->child; c; c = c->next) {
    if (c->graphicsOnly) continue;
    // A transparent RadioButton is passed over as a command word unless the caller asks for all
    // children.
    if (c->type == kItRadioButton && c->transparent == 1 && !all) continue;
    MenuItem* rep = c;
    // Outside a dialog, a PushButton or MenuButton with a child is represented by its first child,
    // and that child is what the caller gets back. The button's own label still decides the match;
    // the child's label serves when the button has none.
    if (!inDialog && ((c->type == kItPushButton) || (c->type == kItMenuButton && c->child)) && c->child) rep = c->child;
    const std::string& label = !c->labels.empty() ? c->labels[0] : (!rep->labels.empty() ? rep->labels[0] : "");
    if (!label.empty() && FiCommandWord(label) == want) return rep;
  }
  return nullptr;
}

std::string FiDisplayLabel(MenuItem* item) {
  if (!item) return "";
  bool opens = item->child && item->child->type == kItDialogBox;
  std::string label = !item->labels.empty() ? item->labels[0] : "";
  if (label.empty() && opens && !item->child->labels.empty()) label = item->child->labels[0];
  // Dots mark an item that opens a DialogBox or jumps. A label that already contains "..." is left
  // alone.
  if (!(opens || item->jump) || label.find("...") != std::string::npos) return label;
  size_t n = label.size();
  size_t used = n;
  while (used > 0 && label[used - 1] == ' ') --used;
  std::string out = label.substr(0, used) + "...";
  // Trailing blanks move behind the dots, so labels padded to equal width stay equal: "Open" with
  // two blanks, 6 characters, becomes "Open..." with two blanks, 9 characters.
  out.resize(n + 3, ' ');
  return out;
}

MenuItem* FiTransparentRadio(MenuItem* item) {
  MenuItem* dialog = FiEnclosingDialog(item);
  for (MenuItem* m = item; m && m != dialog; m = m->parent)
    if (m->type == kItRadioButton && m->transparent == 1) return m;
  return nullptr;
}

// A field under the second RadioButton gives 0 while the first is the chosen one. Activity is
// tested for the item alone and not for its ancestors.
int FiReachableInDialog(MenuItem* item) {
  if (!FiIsActive(item)) return 0;
  MenuItem* dialog = FiEnclosingDialog(item);
  for (MenuItem* m = item; m && m->parent && m != dialog; m = m->parent) {
    MenuItem* p = m->parent;
    if ((p->type == kItRadioBox || p->type == kItOptionMenu) && p->chosen != m) return 0;
  }
  return 1;
}

MenuItem* FiNextForKeyboard(MenuItem* item) {
  if (!item) return nullptr;
  // Goes straight to the chosen alternative and so passes over the others. With nothing chosen the
  // first child is taken below.
  if ((item->type == kItRadioBox || item->type == kItOptionMenu) && item->chosen) return item->chosen;
  if (item->child && !ui::menus::IsDialog(item->child)) return item->child;
  MenuItem* dialog = FiEnclosingDialog(item);
  for (MenuItem* m = item; m && m != dialog; m = m->parent) {
    // The siblings of an alternative are the choices not taken, so the climb goes on to whatever
    // follows the box.
    bool inChoice = m->parent && (m->parent->type == kItRadioBox || m->parent->type == kItOptionMenu);
    if (m->next && !inChoice) return m->next;
  }
  return nullptr;
}

// The start item itself is not tested. The step function must run out at some point, or a test
// that never holds would keep the loop going.
MenuItem* FiWalk(MenuItem* start, MenuItem* (*step)(MenuItem*), int (*test)(MenuItem*)) {
  if (!step || !test) return nullptr;
  for (MenuItem* m = start ? step(start) : nullptr; m; m = step(m))
    if (test(m)) return m;
  return nullptr;
}

MenuItem* FiNextPickItem(MenuItem* item) {
  auto pickable = [](MenuItem* m) { return !m->cbkPck.empty() && FiIsUsable(m); };
  for (MenuItem* m = FiNextInDialog(item); m; m = FiNextInDialog(m))
    if (pickable(m)) return m;
  // Nothing pickable follows, so the search starts again at the beginning of the DialogBox. It can
  // come back to item itself when that is the only candidate.
  MenuItem* box = FiEnclosingDialogBox(item);
  for (MenuItem* m = box ? FiNextInDialog(box) : nullptr; m; m = FiNextInDialog(m))
    if (pickable(m)) return m;
  return nullptr;
}

FiPosition FiDefaultLabelPosition(MenuItem* item) {
  FiPosition p;
  p.set = true;
  MenuItem* parent = item ? item->parent : nullptr;
  // An item under a transparent RadioButton goes on that button's line, two columns right of the
  // box. With the box at (10,5) and the third button as parent, two buttons come before it and the
  // result is (12,7).
  if (parent && parent->type == kItRadioButton && parent->transparent == 1 && parent->parent) {
    MenuItem* box = parent->parent;
    int before = 0;
    for (MenuItem* c = box->child; c && c != parent; c = c->next)
      if (c->type == kItRadioButton) ++before;
    p.x = box->posInp.x + 2;
    p.y = box->posInp.y + static_cast<float>(before);
    return p;
  }
  p.x = 1;
  p.y = 1;
  return p;
}

// Fractions of a pixel are cut off: 2.5 columns of 9 pixels give 22. A result of 0 or less is
// raised to 1.
void FiPositionToPixels(const FiPosition& pos, int charWidth, int charHeight, int& x, int& y) {
  x = std::max(1, static_cast<int>(pos.x * static_cast<float>(charWidth)));
  y = std::max(1, static_cast<int>(pos.y * static_cast<float>(charHeight)));
}

// Serves direct children only, and an empty slot is skipped. DialogBoxes are included here, unlike
// in the update and hide loops below.
void FiCreateChildren(MenuItem* item) {
  for (MenuItem* c = item ? item->child : nullptr; c; c = c->next)
    if (c->ops[kSlotCreate]) c->ops[kSlotCreate](c);
}

// Only DialogBox is held back; an AttDialogBox child is updated with the rest.
void FiUpdateChildren(MenuItem* item) {
  for (MenuItem* c = item ? item->child : nullptr; c; c = c->next)
    if (c->type != kItDialogBox && c->ops[kSlotUpdate]) c->ops[kSlotUpdate](c);
}

void FiHideChildren(MenuItem* item) {
  for (MenuItem* c = item ? item->child : nullptr; c; c = c->next)
    if (c->type != kItDialogBox && c->ops[kSlotHide]) c->ops[kSlotHide](c);
}

void FiCopyState(MenuItem* from, MenuItem* to) {
  if (!from || !to) return;
  to->validate = from->validate;
  to->valState = from->valState;
  to->disabled = from->disabled;
  // The update comes last so that it already finds the copied state.
  if (to->ops[kSlotUpdate]) to->ops[kSlotUpdate](to);
}

// Climbs to the root and updates each MenuBar under the root's children, so any item of the tree
// will do as argument. The counter goes up even if no MenuBar has an update operation.
void FiRefreshMenuBar(MenuItem* item) {
  if (!item) return;
  ++C().menuRefreshes;
  MenuItem* root = FiRootOf(item);
  for (MenuItem* mw = root ? root->child : nullptr; mw; mw = mw->next)
    for (MenuItem* c = mw->child; c; c = c->next)
      if (c->type == kItMenuBar && c->ops[kSlotUpdate]) c->ops[kSlotUpdate](c);
}

// ---- Activation conditions ----

namespace {
// Raises the counter and calls no item operation, so a toolbar change shows only as a new
// FiToolbarRefreshCount.
void RefreshToolbar() { ++C().toolRefreshes; }
bool IsNone(const std::string& s) { return s.empty() || WfStrEqNoCase(s.c_str(), "None"); }
}  // namespace

void FiSetCurrentState(const char* state, MenuItem* item) {
  std::string s = state ? state : "";
  if (WfStrEqNoCase(s.c_str(), C().state.c_str()) && s.size() == C().state.size()) return;
  // Stored before the refresh, since activity tests made during the update read it. No gathered
  // names are consulted here: every real change refreshes, though a null item leaves the menu bar
  // alone.
  C().state = s;
  if (item) FiRefreshMenuBar(item);
  RefreshToolbar();
}

// Points into the stored text, so the pointer should not be kept across a change of state.
const char* FiCurrentState() { return C().state.c_str(); }

namespace {
// Adds or removes the texts and remembers whether one that really changed matters to the menu bar
// or toolbar. Both refreshes wait until the loop is done, so five changed names cause at most one
// of each, and the update sees the final list.
void Change(int n, const char* const* texts, MenuItem* item, FiTextList& list, const FiTextList& menuNames,
            const FiTextList& toolNames, bool set) {
  if (!set && list.empty()) return;
  bool menu = false, tool = false;
  for (int i = 0; i < n; ++i) {
    if (!texts[i]) continue;
    std::string t = texts[i];
    bool changed = set ? ui::menus::AddUnique(list, t) : ui::menus::RemoveText(list, t);
    // Setting a name that is already set, or clearing one that is not, causes no refresh.
    if (!changed) continue;
    if (ui::menus::ListHas(menuNames, t)) menu = true;
    if (ui::menus::ListHas(toolNames, t)) tool = true;
  }
  if (menu) FiRefreshMenuBar(item);
  if (tool) RefreshToolbar();
}
}  // namespace

void FiSetAppStates(int n, const char* const* t, MenuItem* item) {
  Change(n, t, item, C().appStates, C().menuAppStates, C().toolAppStates, true);
}
void FiClrAppStates(int n, const char* const* t, MenuItem* item) {
  Change(n, t, item, C().appStates, C().menuAppStates, C().toolAppStates, false);
}
void FiSetFlags(int n, const char* const* t, MenuItem* item) {
  Change(n, t, item, C().flags, C().menuFlags, C().toolFlags, true);
}
void FiClrFlags(int n, const char* const* t, MenuItem* item) {
  Change(n, t, item, C().flags, C().menuFlags, C().toolFlags, false);
}
const FiTextList& FiAppStates() { return C().appStates; }
const FiTextList& FiFlags() { return C().flags; }
int FiMenuRefreshCount() { return C().menuRefreshes; }
int FiToolbarRefreshCount() { return C().toolRefreshes; }
void FiAdmitObsolete(int on) { C().admitObsolete = on; }

void FiGatherConditionNames(MenuItem* mainWindow) {
  auto addAll = [](MenuItem* m, FiTextList& s, FiTextList& a, FiTextList& f) {
    for (const std::string& t : m->ifStates) ui::menus::AddUnique(s, t);
    for (const std::string& t : m->ifAppStates) ui::menus::AddUnique(a, t);
    for (const std::string& t : m->ifFlags) ui::menus::AddUnique(f, t);
  };
  struct Walk {
    static void Go(MenuItem* m, const std::function<void(MenuItem*)>& f) {
      f(m);
      // The button's own conditions have been taken, but what hangs below it is not part of the
      // visible menu, so those names should not trigger a menu refresh.
      if (m->type == kItPushButton || m->type == kItMenuButton) return;
      for (MenuItem* c = m->child; c; c = c->next) Go(c, f);
    }
  };
  ui::menus::Conditions& c = C();
  // These two names count for the toolbar whatever the tree contains. AddUnique lets the function
  // run again without doubling names; earlier ones stay until ResetForTests.
  ui::menus::AddUnique(c.toolAppStates, "NoClipboardToolbar");
  ui::menus::AddUnique(c.toolAppStates, "NoLinemodeToolbar");
  for (MenuItem* m = mainWindow ? mainWindow->child : nullptr; m; m = m->next) {
    if (m->type == kItMenuBar) {
      Walk::Go(m, [&](MenuItem* x) { addAll(x, c.menuStates, c.menuAppStates, c.menuFlags); });
    } else if (m->type == kItToolBar) {
      // Takes the toolbar and its direct children, without going deeper.
      addAll(m, c.toolStates, c.toolAppStates, c.toolFlags);
      for (MenuItem* b = m->child; b; b = b->next) addAll(b, c.toolStates, c.toolAppStates, c.toolFlags);
    }
  }
}

// Passes when the item names no state and also when the current state is empty or "None";
// otherwise the current state must be in the item's list.
int FiStateTest(MenuItem* item) {
  if (!item || item->ifStates.empty() || IsNone(C().state)) return 1;
  return ui::menus::ListHas(item->ifStates, C().state) ? 1 : 0;
}

// One matching name is enough. Unlike the state test, an item with conditions fails when no
// application state is set at all.
int FiAppStateTest(MenuItem* item) {
  if (!item || item->ifAppStates.empty()) return 1;
  for (const std::string& t : item->ifAppStates)
    if (ui::menus::ListHas(C().appStates, t)) return 1;
  return 0;
}

int FiFlagTest(MenuItem* item) {
  if (!item || item->ifFlags.empty()) return 1;
  for (const std::string& t : item->ifFlags)
    if (ui::menus::ListHas(C().flags, t)) return 1;
  return 0;
}

// The state, application state and flag tests must all hold. An item with validate set to 1 is
// active only while valState still has its starting value of -1.
int FiIsActive(MenuItem* item) {
  if (!item) return 0;
  if (item->obsolete && !C().admitObsolete) return 0;
  if (!FiStateTest(item) || !FiAppStateTest(item) || !FiFlagTest(item)) return 0;
  if (item->validate == 1 && item->valState != -1) return 0;
  return 1;
}

// Leaves out the flag test, which belongs to FiIsEnabled, so an item can be usable and yet not
// enabled. Of the validation states only 0 rules it out here, where FiIsActive refuses everything
// but -1.
int FiIsUsable(MenuItem* item) {
  if (!item || !FiStateTest(item) || !FiAppStateTest(item) || item->obsolete) return 0;
  if (item->validate == 1 && item->valState == 0) return 0;
  MenuItem* p = item->parent;
  if (p && p->type == kItRadioButton) {
    // A child of a RadioButton counts when its button is the chosen one of the box or carries its
    // own chosenFlag. Only the direct parent is examined, so this does not cover items nested
    // deeper.
    return (p->parent && p->parent->chosen == p) || p->chosenFlag ? 1 : 0;
  }
  if (p && p->type == kItOptionButton) return p->parent && p->parent->chosen == p ? 1 : 0;
  // Line-only items are held back if they are a MenuButton, a PullDown or a PushButton outside any
  // dialog. Other line-only items stay usable.
  if (item->lineOnly == 1 && (item->type == kItMenuButton || item->type == kItPullDown ||
                              (item->type == kItPushButton && !FiEnclosingDialog(item))))
    return 0;
  return 1;
}

int FiIsEnabled(MenuItem* item) {
  if (!item || !FiFlagTest(item) || item->disabled) return 0;
  // The conditional covers the whole "and" expression: an item without validate is enabled here,
  // and one with it only while valState is -1.
  return item->validate == 1 && item->valState != -1 ? 0 : 1;
}

// ---- Value services ----

namespace {
// A null interval or a kind of 0 sets no limit, and the lower bound is checked first. From 1
// inclusive to 10 exclusive, 1 gives 1, 10 gives -2 and 0.5 gives -1. The negated comparisons make
// a NaN fail at any bound that is set.
int ApplyInterval(double v, const FiInterval* iv) {
  if (!iv) return 1;
  if (iv->lowKind == 1 && !(v > iv->low)) return -1;
  if (iv->lowKind == 2 && !(v >= iv->low)) return -1;
  if (iv->highKind == 3 && !(v < iv->high)) return -2;
  if (iv->highKind == 4 && !(v <= iv->high)) return -2;
  return 1;
}
}  // namespace

int FiRangeCheckDbl(const char* text, const FiInterval* iv, double& value) {
  if (!text || !WfTextToDbl(text, value)) return 0;
  return ApplyInterval(value, iv);
}

int FiRangeCheckReal(const char* text, const FiInterval* iv, double& value) {
  // The constant is the largest float. Larger magnitudes count as not a number, because the
  // conversion to float below could not hold them.
  if (!text || !WfTextToDbl(text, value) || std::fabs(value) > 3.4028235e38) return 0;
  // The bounds hold for the value as stored: 1e-50 is kept as 0.
  value = static_cast<double>(static_cast<float>(value));
  return ApplyInterval(value, iv);
}

int FiRangeCheckInt(const char* text, const FiInterval* iv, double& value) {
  if (!text || !WfTextToDbl(text, value)) return 0;
  // Refuses fractions such as 12.5 and anything beyond plus or minus 2147483647, so the lowest
  // 32-bit value, -2147483648, is refused too. The value has already been written to the caller's
  // variable when 0 comes back.
  if (value != std::ceil(value) || value < -2147483647.0 || value > 2147483647.0) return 0;
  return ApplyInterval(value, iv);
}

void FiMeasureNumberFormats() {
  // Digits: how many powers 0.1, 0.01, ... still change 1 when added, both
  // in arithmetic and after a trip through the data buffer.
  int rArith = 0, rStore = 0;
  // With IEEE single precision 1e-7 still changes 1 and 1e-8 does not, so this counts 7.
  for (float x = 0.1f; 1.0f + x != 1.0f; x *= 0.1f) ++rArith;
  FiAiDelete("Dummy");
  // The limit of 40 ends the loop if the value read back never equals 1. A read that leaves back
  // at 0 runs to that limit as well, and the smaller arithmetic count then decides.
  for (float x = 0.1f; rStore < 40; x *= 0.1f) {
    FiAiPutReal("Dummy", 1.0f + x);
    float back = 0;
    FiAiGetReal("Dummy", back);
    if (back == 1.0f) break;
    ++rStore;
  }
  FiAiDelete("Dummy");
  int dArith = 0, dStore = 0;
  for (double x = 0.1; 1.0 + x != 1.0; x *= 0.1) ++dArith;
  // The same name is used for both types, so it is deleted between the measurements and again at
  // the end, which leaves no entry behind.
  FiAiDelete("Dummy");
  for (double x = 0.1; dStore < 40; x *= 0.1) {
    FiAiPutDbl("Dummy", 1.0 + x);
    double back = 0;
    FiAiGetDbl("Dummy", back);
    if (back == 1.0) break;
    ++dStore;
  }
  FiAiDelete("Dummy");
  int r = std::min(rArith, rStore);
  int d = std::min(dArith, dStore);
  // Keeps one digit in reserve. With IEEE doubles and a buffer that loses nothing, the count of 15
  // becomes 14.
  if (d > 1) --d;
  char fmt[16];
  // The doubled percent sign leaves one in the result. With counts of 14 and 7 the real format
  // becomes "%.6g" and the double format "%.14g".
  std::snprintf(fmt, sizeof fmt, "%%.%dg", std::min(d, r) - 1);
  WfSetRealFmt(fmt);
  std::snprintf(fmt, sizeof fmt, "%%.%dg", d);
  WfSetDblFmt(fmt);
}
