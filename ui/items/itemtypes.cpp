/*
 * Decides what each menu item type accepts, how it starts out, how it is copied, and how its value
 * moves between the item and the store reached through the FiAi calls. InitType installs
 * conversion functions in the item's ops slots and must run before attributes or values of a list
 * type are touched, since it creates the choice block. SetAttrib and GetAttrib consult one
 * acceptance table and then write or read the matching fields. The conversion functions work on
 * the Ident: one direction puts the item's value, the other takes it back, and the Vec ones load
 * choices or prompts. In these, status 0 means done and 1 is handled as an undefined value. The
 * exit item and the dialog registry are shared, process-wide state.
 */
#include "ui/items/itemtypes.h"

#include <algorithm>
#include <bitset>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "runtime/system/output.h"
#include "runtime/text/ftext.h"
#include "runtime/text/wf_text.h"
#include "ui/appif.h"
#include "ui/debug.h"
#include "ui/items/lists.h"
#include "ui/items/selection_actions.h"

namespace ui::items {
namespace {

using AttrSet = std::bitset<kAtCount>;

// Holds plain pointers that are not owned here, so an item has to outlive its entry.
struct State {
  // The latest button given the Exit attribute through SetAttrib; CopyItem fills it only while it
  // is null.
  MenuItem* exitItem = nullptr;
  // Kept in registration order. A dialog appears once, but two dialogs may carry the same name,
  // and FiDialogFind then returns the earlier entry.
  std::vector<std::pair<std::string, MenuItem*>> dialogs;
};

// The function-local static is built on first use, so code that runs during static initialisation
// can already call it.
State& S() {
  static State s;
  return s;
}

// bitset::set throws std::out_of_range for a number outside the set, so a wrong entry shows up as
// soon as the table is built.
AttrSet Set(std::initializer_list<int> l) {
  AttrSet s;
  for (int a : l) s.set(static_cast<size_t>(a));
  return s;
}

// Attributes each type accepts (common and own).
const AttrSet& Accepted(int type) {
  // The lambda runs on the first call only, and the references handed out stay valid until the
  // program ends.
  static const std::map<int, AttrSet> table = [] {
    std::map<int, AttrSet> t;
    // Joined to the rows of types that can be validated. The rows that go without are
    // AttDialogBox, DefineList, MenuBar and ToolBar.
    const AttrSet val = Set({kAtValidate, kAtValState});
    t[kItAttDialogBox] = Set({kAtActTxt, kAtCbkHlp, kAtCbkUpd, kAtDefault, kAtIfAppState, kAtIfFlag, kAtIfState,
                              kAtInit, kAtJnlNewline, kAtLoop, kAtPrompt, kAtSelect});
    t[kItDefineList] = Set({kAtActTxt, kAtCbkFil, kAtIdent, kAtIfFlag, kAtType});
    t[kItDialogBox] =
        Set({kAtActTxt,     kAtCbkHlp,     kAtCbkUpd,     kAtDefault, kAtHelpKey,   kAtIdent,  kAtInit,
             kAtJnlNewline, kAtJnlReplace, kAtLastAsDef,  kAtLoop,    kAtNoLog,     kAtPrompt, kAtSelect,
             kAtUpdateList, kAtAccel,      kAtTopLabel,   kAtPosGlob, kAtTransient, kAtChosen, kAtGraphics,
             kAtLine,       kAtObsolete,   kAtIfAppState, kAtIfFlag,  kAtIfState}) |
        val;
    t[kItFinalButtons] =
        Set({kAtActTxt, kAtCbkAcc, kAtCbkHlp, kAtCbkUpd, kAtHelpKey, kAtIdent, kAtIfAppState, kAtIfFlag, kAtIfState,
             kAtInit, kAtInterrupt, kAtPosLab, kAtUpdateList, kAtAction, kAtPosInp}) |
        val;
    t[kItInputField] =
        Set({kAtActTxt,   kAtAppDef, kAtCbkAcc,     kAtCbkEch,     kAtCbkHlp,  kAtCbkPck, kAtCbkUpd,      kAtDefault,
             kAtHelpKey,  kAtIdent,  kAtIfAppState, kAtIfFlag,     kAtIfState, kAtInit,   kAtJnlNewline,  kAtLastAsDef,
             kAtPosLab,   kAtPrompt, kAtSelect,     kAtUpdateList, kAtBounds,  kAtLength, kAtNotFromList, kAtPosInp,
             kAtTopLabel, kAtType,   kAtUpperCase,  kAtWidth,      kAtValue}) |
        val;
    t[kItLabel] = Set({kAtActTxt, kAtAppDef, kAtBitmap, kAtCbkHlp, kAtDefault, kAtHelpKey, kAtIdent, kAtIfAppState,
                       kAtIfFlag, kAtIfState, kAtJnlNewline, kAtLastAsDef, kAtPosLab, kAtSelect, kAtLine, kAtChosen}) |
                  val;
    t[kItListBox] =
        Set({kAtActTxt,  kAtAppDef, kAtCbkAcc,     kAtCbkEch,  kAtCbkFil,  kAtCbkHlp, kAtCbkPck,     kAtCbkUpd,
             kAtHelpKey, kAtIdent,  kAtIfAppState, kAtIfFlag,  kAtIfState, kAtInit,   kAtJnlNewline, kAtLastAsDef,
             kAtPosLab,  kAtPrompt, kAtUpdateList, kAtDefault, kAtFilter,  kAtHeight, kAtList,       kAtNoLabel,
             kAtPosInp,  kAtType,   kAtWidth,      kAtReturn,  kAtValue}) |
        val;
    t[kItMatrix] = Set({kAtActTxt,     kAtAppDef, kAtCbkAcc,  kAtCbkHlp,     kAtDefault, kAtHelpKey, kAtIdent,
                        kAtIfAppState, kAtIfFlag, kAtIfState, kAtJnlNewline, kAtPosLab,  kAtPrompt,  kAtAction,
                        kAtBounds,     kAtHeight, kAtNoLabel, kAtPosInp,     kAtLength,  kAtType,    kAtWidth}) |
                   val;
    t[kItMenuBar] = Set({kAtActTxt, kAtCbkUpd, kAtHelpKey, kAtPrompt, kAtSetState});
    t[kItMenuButton] =
        Set({kAtActTxt,     kAtBitmap,   kAtCbkAcc,   kAtCbkHlp,     kAtGraphics,   kAtHelpKey,    kAtIdent,
             kAtIfAppState, kAtIfFlag,   kAtIfState,  kAtInterrupt,  kAtJnlNewline, kAtJnlReplace, kAtLine,
             kAtNoLog,      kAtObsolete, kAtSetState, kAtUpdateList, kAtAccel,      kAtExit}) |
        val;
    t[kItMListBox] =
        Set({kAtActTxt, kAtAppDef,     kAtCbkAcc, kAtCbkFil,  kAtCbkHlp,  kAtCbkUpd,     kAtDefault, kAtHelpKey,
             kAtIdent,  kAtIfAppState, kAtIfFlag, kAtIfState, kAtInit,    kAtJnlNewline, kAtPosLab,  kAtPrompt,
             kAtAction, kAtFilter,     kAtHeight, kAtList,    kAtNoLabel, kAtPosInp,     kAtType,    kAtWidth}) |
        val;
    t[kItOptionButton] =
        Set({kAtActTxt,     kAtCbkAcc,     kAtCbkHlp,  kAtCbkUpd, kAtDefault,   kAtHelpKey,    kAtIdent,
             kAtIfAppState, kAtIfFlag,     kAtIfState, kAtInit,   kAtInterrupt, kAtJnlNewline, kAtLoop,
             kAtSelect,     kAtUpdateList, kAtDelete,  kAtJump,   kAtChosen,    kAtTransparent}) |
        val;
    t[kItOptionMenu] =
        Set({kAtActTxt, kAtAppDef, kAtCbkHlp, kAtDefault, kAtHelpKey, kAtIdent, kAtIfAppState, kAtIfFlag, kAtIfState,
             kAtJnlNewline, kAtLastAsDef, kAtLoop, kAtPosLab, kAtPrompt, kAtPosInp, kAtChosen, kAtValue}) |
        val;
    t[kItPFListBox] =
        Set({kAtActTxt,  kAtAppDef,  kAtCbkFil,     kAtCbkHlp, kAtDefault, kAtHelpKey, kAtIdent,  kAtIfAppState,
             kAtIfFlag,  kAtIfState, kAtJnlNewline, kAtPosLab, kAtPrompt,  kAtSelect,  kAtBounds, kAtHeight,
             kAtNoLabel, kAtPosInp,  kAtLength,     kAtType,   kAtWidth,   kAtValue}) |
        val;
    t[kItPullDown] =
        Set({kAtActTxt, kAtCbkUpd, kAtDefault, kAtGraphics, kAtHelpKey, kAtIdent, kAtJnlNewline, kAtJnlReplace,
             kAtLastAsDef, kAtLine, kAtLoop, kAtObsolete, kAtPrompt, kAtIfAppState, kAtIfFlag, kAtIfState, kAtChosen}) |
        val;
    t[kItPushButton] = Set({kAtActTxt,    kAtBitmap,     kAtCbkAcc,     kAtCbkHlp,   kAtCbkUpd,  kAtGraphics,
                            kAtHelpKey,   kAtIdent,      kAtIfAppState, kAtIfFlag,   kAtIfState, kAtInit,
                            kAtInterrupt, kAtJnlNewline, kAtJnlReplace, kAtLine,     kAtNoLog,   kAtObsolete,
                            kAtPosLab,    kAtPrompt,     kAtSelect,     kAtSetState, kAtTip,     kAtUpdateList,
                            kAtAccel,     kAtDelete,     kAtExit,       kAtJump,     kAtReturn}) |
                       val;
    t[kItRadioBox] =
        Set({kAtActTxt, kAtAppDef, kAtCbkHlp, kAtDefault, kAtHelpKey, kAtIdent, kAtIfAppState, kAtIfFlag, kAtIfState,
             kAtJnlNewline, kAtLastAsDef, kAtLoop, kAtPosLab, kAtPrompt, kAtPosInp, kAtChosen, kAtValue}) |
        val;
    t[kItRadioButton] = Set({kAtActTxt, kAtCbkAcc, kAtCbkHlp, kAtCbkUpd, kAtDefault, kAtHelpKey, kAtIdent,
                             kAtIfAppState, kAtIfFlag, kAtIfState, kAtInit, kAtJnlNewline, kAtLoop, kAtPrompt,
                             kAtSelect, kAtUpdateList, kAtJump, kAtChosen, kAtTransparent}) |
                        val;
    t[kItSeparator] = Set({kAtIfAppState, kAtIfFlag, kAtIfState, kAtPosLab}) | val;
    t[kItTextEdit] = Set({kAtActTxt, kAtAppDef, kAtCbkHlp, kAtDefault, kAtHelpKey, kAtIdent, kAtIfAppState, kAtIfFlag,
                          kAtIfState, kAtInit, kAtJnlNewline, kAtLastAsDef, kAtPosLab, kAtPrompt, kAtHeight, kAtLength,
                          kAtPosInp, kAtUpperCase, kAtWidth}) |
                     val;
    t[kItToggleButton] =
        Set({kAtActTxt, kAtAppDef, kAtCbkAcc, kAtCbkHlp, kAtCbkUpd, kAtDefault, kAtHelpKey, kAtIdent, kAtIfAppState,
             kAtIfFlag, kAtIfState, kAtInit, kAtJnlNewline, kAtPosLab, kAtPrompt, kAtUpdateList, kAtValue}) |
        val;
    t[kItToolBar] = Set({kAtIdent, kAtIfAppState, kAtIfFlag, kAtIfState});
    // Selections keep the attributes of a dialog group until their own
    // operations come.
    t[kItSelection] = Set({kAtActTxt,  kAtCbkAcc, kAtCbkFil,     kAtCbkHlp, kAtCbkUpd,  kAtCbkPck, kAtDefault,
                           kAtHelpKey, kAtIdent,  kAtIfAppState, kAtIfFlag, kAtIfState, kAtInit,   kAtJnlNewline,
                           kAtLoop,    kAtPosLab, kAtPrompt,     kAtSelect, kAtAction,  kAtLine,   kAtPosInp}) |
                      val;
    // With each bit set, these two types pass the acceptance test for any attribute number in
    // range.
    AttrSet all;
    all.set();
    t[kItKalixDbs] = all;
    t[kItKalixJnl] = all;
    return t;
  }();
  // A type without a row gets this empty set, so SetAttrib and GetAttrib answer 0 for it. It is
  // static because the function returns a reference.
  static const AttrSet none;
  auto it = table.find(type);
  return it == table.end() ? none : it->second;
}

// These are the types for which InitType creates m->choice, so a true answer also tells SetAttrib
// that the choice block can be dereferenced.
bool IsListType(int t) { return t == kItListBox || t == kItMListBox || t == kItPFListBox || t == kItMatrix; }

// Adds the text and flushes it at once, so each message goes out on its own channel. A null item
// is allowed and gives a null window.
void Say(MenuItem* m, int channel, const std::string& text) {
  FiOutAdd(text.c_str());
  FiOutFlush(channel, m ? m->window : nullptr);
}

// A report: only when the environment's debug level is above 0.
void Reports(MenuItem* m, const char* text, int channel = 101) {
  if (XsPrintLevel() > 0) Say(m, channel, text);
}

// The pointer leads into the item's own string and holds only until idents changes. Callers that
// test for null take it to mean that there is nothing to exchange.
const char* Ident(MenuItem* m) { return m->idents.empty() ? nullptr : m->idents[0].c_str(); }

// An unlabelled item gives an empty string, so messages can be put together without a test.
std::string Label(MenuItem* m) { return m->labels.empty() ? std::string() : m->labels[0]; }

// The casts are needed because isspace is undefined for negative char values. For "  12 " a stops
// at 2 and b at 4, which gives "12"; a text of blanks only gives an empty string.
std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

// Each text is compared with the list as it grows, so repeats within the added texts are dropped
// too and the first spelling stays: {"A"} with {"a", "B", "b"} added becomes {"A", "B"}.
void AddUniqueNoCase(FiTextList& l, const FiTextList& add) {
  for (const std::string& t : add) {
    bool has = false;
    for (const std::string& s : l)
      if (WfStrEqNoCase(s.c_str(), t.c_str())) has = true;
    if (!has) l.push_back(t);
  }
}

// Default action words: MListBox INCLUDE 1, EXCLUDE 2, ONLY 3; Matrix
// EXCLUDE 1, INCLUDE 2, INSERT 3, ONLY 4, OVERWRITE 5; REQUIRED and NONE
// ask for an action; FRESH keeps what the update puts until an operation
// sets rows (ui/menus/menuitem.h).
bool SetActionWords(MenuItem* m, const FiTextList& words) {
  // The same word has a different number in the two types, so defaultAction can only be read
  // together with the item's type.
  bool matrix = m->type == kItMatrix;
  std::vector<const char*> names = {"ONLY", "INCLUDE", "EXCLUDE", "REQUIRED", "NONE", "FRESH"};
  if (matrix) {
    names.push_back("INSERT");
    names.push_back("OVERWRITE");
  }
  // Words act in order, so a later action word replaces an earlier one: INCLUDE followed by NONE
  // leaves defaultAction 0 and requiredAction 1. A word that cannot be resolved ends the loop with
  // the earlier words already applied.
  for (const std::string& w : words) {
    int hit = WfVecAbbrevFind(names.data(), static_cast<int>(names.size()), w.c_str());
    if (hit < 0) return false;
    std::string n = names[static_cast<size_t>(hit)];
    if (n == "FRESH")
      m->freshStart = 1;
    else if (n == "REQUIRED")
      m->requiredAction = 1;
    else if (n == "NONE") {
      m->defaultAction = 0;
      m->requiredAction = 1;
    } else if (!matrix)
      m->defaultAction = n == "INCLUDE" ? 1 : n == "EXCLUDE" ? 2 : 3;
    else
      m->defaultAction = n == "EXCLUDE" ? 1 : n == "INCLUDE" ? 2 : n == "INSERT" ? 3 : n == "ONLY" ? 4 : 5;
  }
  return true;
}

// Both labels pass through FiCommandWord before the comparison, so it is that form which must
// agree and not the label as written. Inactive children are found as well; the first match in
// child order is returned, or null.
MenuItem* ChildByLabel(MenuItem* m, const std::string& label) {
  for (MenuItem* c = m->child; c; c = c->next)
    if (!c->labels.empty() && FiCommandWord(c->labels[0]) == FiCommandWord(label)) return c;
  return nullptr;
}

// Null is a normal answer when no button is active. BoxItemToAi then stores the value as
// undefined, and BoxAiToItem ends with nothing chosen.
MenuItem* FirstSelectable(MenuItem* m) {
  for (MenuItem* c = m->child; c; c = c->next)
    if ((c->type == kItRadioButton || c->type == kItOptionButton) && FiIsActive(c)) return c;
  return nullptr;
}

// Keeps box->chosen and the children's chosenFlag in step, so the choice of a radio box or option
// menu should be changed through here. A null button clears the flag of each child.
void Choose(MenuItem* box, MenuItem* button) {
  box->chosen = button;
  for (MenuItem* c = box->child; c; c = c->next) c->chosenFlag = c == button ? 1 : 0;
}

// The FinalButtons table.
struct FinalButton {
  const char* name;
  // The padded label is also the key: ExpandFinalButtons uses it to detect a button already made,
  // and PassToButtons finds the table row by it. Labels therefore have to be distinct and are
  // compared exactly.
  const char* label;
  // The button takes over the group's accept callback and also its interrupt text.
  bool takesAcc;
  // The starting value of the button's init; Apply and OK have 0 here but still get 1 when the
  // group itself has Init.
  int init;
  bool takesUpd;
  // Becomes deleteFlag; it is set for the three buttons whose tips say that the dialog closes.
  bool del;
  // Marks a candidate for returnFlag. Whether the button gets it depends on the buttons already in
  // the group.
  bool ret;
  // Covers both the help callback and the help keys of the group.
  bool takesHlp;
  // Asks for an action text made of "+" and the name, such as "+Reset".
  bool actTxt;
  bool takesUpdList;
  const char* tip;
};
const FinalButton kFinalButtons[] = {
    {"Apply", " Apply ", true, 0, false, false, true, false, false, true, "Accept input data and leave dialog open"},
    {"Cancel", " Cancel ", false, 0, false, true, false, false, false, false, "Cancel input data and close dialog"},
    {"Close", " Close ", false, 0, false, true, false, false, false, false, "Close the dialog"},
    {"OK", "  OK  ", true, 0, false, true, true, false, false, true, "Accept input data and close dialog"},
    {"Update", " Update ", false, 1, true, false, false, false, true, false, "Update the data in the dialog"},
    {"Reset", " Reset ", false, 1, true, false, false, false, true, false,
     "Reset data in the dialog to default values"},
    {"Help", " Help ", false, 0, false, false, false, true, false, false, "Provide a help message"},
};

// Makes a push button for each name and copies into it what the group holds at this moment;
// attributes that arrive later reach it through PassToButtons. An unknown name is reported and
// ends the work with false, while the buttons made before it stay.
bool ExpandFinalButtons(MenuItem* fb, const FiTextList& names) {
  for (const std::string& n : names) {
    const FinalButton* b = nullptr;
    // The name must be complete, though its case does not matter; abbreviations are not resolved
    // here.
    for (const FinalButton& x : kFinalButtons)
      if (WfStrEqNoCase(x.name, n.c_str())) b = &x;
    if (!b) {
      ui::menus::Report("Illegal Action label: " + n + "   in FinalBtns item\n");
      return false;
    }
    // Worked out anew for each name, because the previous turn may have added a child. That is
    // also how a name given twice yields one button.
    bool exists = false, hasReturn = false;
    for (MenuItem* c = fb->child; c; c = c->next) {
      if (!c->labels.empty() && c->labels[0] == b->label) exists = true;
      if (c->returnFlag) hasReturn = true;
    }
    if (exists) continue;
    MenuItem* p = FiMakeChild(fb, kItPushButton);
    // A push button falls into the default branch of InitType, so the value type 0 has no effect.
    InitType(p, 0);
    p->labels = {b->label};
    if (b->takesAcc) {
      p->cbkAcc = fb->cbkAcc;
      p->interrupt = fb->interrupt;
    }
    p->init = b->init;
    // The group's Init reaches only the two accepting buttons; Update and Reset have theirs from
    // the table.
    if (fb->init == 1 && (std::string(b->name) == "Apply" || std::string(b->name) == "OK")) p->init = 1;
    if (b->takesUpd) p->cbkUpd = fb->cbkUpd;
    p->deleteFlag = b->del ? 1 : 0;
    // A group gets at most one return button from here, the first candidate: for the names OK and
    // Apply, OK gets 1 and Apply 0, and in the other order Apply wins.
    p->returnFlag = b->ret && !hasReturn ? 1 : 0;
    if (b->takesHlp) {
      p->cbkHlp = fb->cbkHlp;
      p->helpKeys = fb->helpKeys;
    }
    if (b->actTxt) p->actTxt = std::string("+") + b->name;
    if (b->takesUpdList) p->updateLists = fb->updateLists;
    p->tip = b->tip;
    p->noLog = fb->noLog;
    // The buttons carry the group's conditions themselves, so they can be tested without going
    // back to the group.
    p->ifStates = fb->ifStates;
    p->ifAppStates = fb->ifAppStates;
    p->ifFlags = fb->ifFlags;
  }
  return true;
}

// An attribute given after Action reaches the buttons that take it.
void PassToButtons(MenuItem* fb, const FiAttrValue& v) {
  for (MenuItem* p = fb->child; p; p = p->next) {
    // A child whose label is not in the table was not made by ExpandFinalButtons and is left
    // alone.
    const FinalButton* b = nullptr;
    for (const FinalButton& x : kFinalButtons)
      if (!p->labels.empty() && p->labels[0] == x.label) b = &x;
    if (!b) continue;
    switch (v.attr) {
      case kAtCbkAcc:
        if (b->takesAcc) p->cbkAcc = v.text;
        break;
      case kAtInterrupt:
        if (b->takesAcc) p->interrupt = v.text;
        break;
      case kAtCbkUpd:
        if (b->takesUpd) p->cbkUpd = v.text;
        break;
      case kAtCbkHlp:
        if (b->takesHlp) p->cbkHlp = v.text;
        break;
      case kAtHelpKey:
        if (b->takesHlp) p->helpKeys = v.texts;
        break;
      case kAtUpdateList:
        if (b->takesUpdList) p->updateLists = v.texts;
        break;
      // This flag and the three conditions below go to each recognised button, whatever its table
      // row says.
      case kAtNoLog: p->noLog = 1; break;
      case kAtIfState: p->ifStates = v.texts; break;
      case kAtIfAppState: p->ifAppStates = v.texts; break;
      case kAtIfFlag: p->ifFlags = v.texts; break;
      case kAtInit:
        // The same rule as in ExpandFinalButtons, so Init has one effect whether it comes before
        // or after Action.
        if (std::string(b->name) == "Apply" || std::string(b->name) == "OK") p->init = 1;
        break;
      // Other attributes, PosLab for example, stay with the group alone.
      default: break;
    }
  }
}

// Can be called repeatedly, since an existing filter is kept. The choice block must exist. The
// filter gets m as its parent but is not linked into m's child list, so walks over the children do
// not meet it.
void MakeFilter(MenuItem* m) {
  FiChoiceList& c = *m->choice;
  if (c.filter) return;
  c.filter = new MenuItem();
  c.filter->type = kItInputField;
  InitType(c.filter, kVtText);
  c.filter->labels = {"Mask:"};
  // Has to follow InitType, which sets a field's width to 20.
  c.filter->width = 8;
  c.filter->parent = m;
}

// Value type fixed by the lists named: their common type, else Text.
void ListValueType(MenuItem* m) {
  // Zero stands for no list found so far. Two Integer lists give Integer, an Integer and a Name
  // list give Text, and names without a list are skipped.
  int vt = 0;
  bool all = true;
  for (const std::string& id : m->choice->lists) {
    MenuItem* l = FiListFind(id.c_str());
    if (!l) continue;
    if (vt == 0)
      vt = l->valueType;
    else if (vt != l->valueType)
      all = false;
  }
  // If none of the named lists exists yet, the value type stays as it was.
  if (vt) m->choice->valueType = all ? vt : kVtText;
}

// The common store of the attributes shared by all types.
void StoreCommon(MenuItem* m, const FiAttrValue& v) {
  // Makes no acceptance test of its own; SetAttrib has done that for the item itself. Lists and
  // texts replace what was there, plain flags can only be switched on, and an attribute without a
  // case is silently ignored, so one that needs special storage must be caught before it gets
  // here.
  switch (v.attr) {
    case kAtAccel: m->accel = v.text; break;
    case kAtActTxt: m->actTxt = v.text; break;
    case kAtInterrupt: m->interrupt = v.text; break;
    case kAtLoop: m->loop = v.text; break;
    case kAtSetState: m->setState = v.text; break;
    case kAtTip: m->tip = v.text; break;
    case kAtTopLabel: m->topLabel = v.text; break;
    case kAtBitmap: m->bitmaps = v.texts; break;
    case kAtDefault: m->defaults = v.texts; break;
    case kAtHelpKey: m->helpKeys = v.texts; break;
    case kAtIdent: m->idents = v.texts; break;
    case kAtIfAppState: m->ifAppStates = v.texts; break;
    case kAtIfFlag:
      m->ifFlags = v.texts;
      // A flag named in a condition must also be registered; the PullDown case in SetAttrib does
      // the same for the names it merges.
      FiRegisterFlagNames(v.texts);
      break;
    case kAtIfState: m->ifStates = v.texts; break;
    case kAtJnlReplace: m->jnlWords = v.texts; break;
    case kAtPrompt: m->prompts = v.texts; break;
    case kAtUpdateList: m->updateLists = v.texts; break;
    case kAtHeight: m->height = v.ival; break;
    case kAtLength: m->length = v.ival; break;
    case kAtWidth: m->width = v.ival; break;
    case kAtPosLab: m->posLab = v.pos; break;
    case kAtPosInp: m->posInp = v.pos; break;
    case kAtPosGlob: m->posGlob = v.pos; break;
    case kAtCbkAcc: m->cbkAcc = v.text; break;
    case kAtCbkEch: m->cbkEch = v.text; break;
    case kAtCbkFil: m->cbkFil = v.text; break;
    case kAtCbkHlp: m->cbkHlp = v.text; break;
    case kAtCbkPck: m->cbkPck = v.text; break;
    case kAtCbkUpd: m->cbkUpd = v.text; break;
    case kAtAppDef: m->appDef = 1; break;
    case kAtDelete: m->deleteFlag = 1; break;
    case kAtExit: m->exitFlag = 1; break;
    case kAtGraphics: m->graphicsOnly = 1; break;
    case kAtInit: m->init = 1; break;
    case kAtJnlNewline: m->jnlNewline = 1; break;
    case kAtLastAsDef: m->lastAsDef = 1; break;
    case kAtLine: m->lineOnly = 1; break;
    case kAtNoLog: m->noLog = 1; break;
    case kAtObsolete: m->obsolete = 1; break;
    case kAtReturn: m->returnFlag = 1; break;
    case kAtSelect: m->select = 1; break;
    case kAtTransient: m->transient = 1; break;
    case kAtTransparent: m->transparent = 1; break;
    case kAtUpperCase: m->upperCase = 1; break;
    case kAtValidate:
      m->validate = 1;
      // Validate resets the state, so a ValState given earlier is lost and has to come after
      // Validate to count.
      m->valState = -1;
      break;
    case kAtValState: m->valState = v.ival; break;
    case kAtJump: m->jump = v.item; break;
    // Stores the pointer alone. RadioBox and OptionMenu do not come this way, as SetAttrib sends
    // them through Choose to update the children's flags as well.
    case kAtChosen: m->chosen = v.item; break;
    default: break;
  }
}

}  // namespace

// Null until a button has been given Exit.
MenuItem* ExitItem() { return S().exitItem; }

// Forgets the exit item and the registered dialogs; the items themselves are not deleted.
void ResetForTests() { S() = State(); }

// The index runs opposite to the value: ON is hit 0 and returns 1, OFF is hit 1 and returns 0.
// Other results are handed on unchanged, and SetAttrib treats a negative one as a refusal.
int ToggleFromText(const char* text) {
  const char* names[] = {"ON", "OFF"};
  int hit = WfVecAbbrevFind(names, 2, text);
  if (hit == 0) return 1;
  if (hit == 1) return 0;
  return hit;
}

// m->type must be set beforehand, since it selects everything here. The valueType argument is used
// by InputField alone. Calling this again on a list item replaces its choice block and so drops
// the choices and settings in it.
void InitType(MenuItem* m, int valueType) {
  switch (m->type) {
    case kItInputField:
      m->valueType = valueType;
      m->length = 80;
      m->width = 20;
      m->ops[kSlotItemToAi] = FieldItemtoAi;
      m->ops[kSlotAiToItem] = FieldAiToItem;
      break;
    case kItDefineList:
      m->valueType = kVtText;
      m->ops[kSlotVecAiToItem] = ListVecAiToItem;
      break;
    case kItToggleButton:
      m->ops[kSlotItemToAi] = ToggleBtnItemtoAi;
      m->ops[kSlotAiToItem] = ToggleBtnAiToItem;
      break;
    case kItTextEdit:
      m->height = 5;
      m->length = 132;
      m->width = 40;
      m->ops[kSlotItemToAi] = TextEditItemtoAi;
      m->ops[kSlotAiToItem] = TextEditAiToItem;
      break;
    case kItRadioBox:
      m->ops[kSlotItemToAi] = RadioBoxItemtoAi;
      m->ops[kSlotAiToItem] = RadioBoxAiToItem;
      break;
    case kItOptionMenu:
      m->ops[kSlotItemToAi] = OptionMenuItemtoAi;
      m->ops[kSlotAiToItem] = OptionMenuAiToItem;
      break;
    case kItLabel:
      m->ops[kSlotItemToAi] = LabelItemtoAi;
      m->ops[kSlotAiToItem] = LabelAiToItem;
      break;
    case kItListBox:
      m->choice = std::make_unique<FiChoiceList>();
      m->ops[kSlotItemToAi] = ListBoxItemToAi;
      m->ops[kSlotAiToItem] = ListBoxAiToItem;
      m->ops[kSlotVecAiToItem] = ListBoxVecAiToItem;
      break;
    case kItMListBox:
      m->choice = std::make_unique<FiChoiceList>();
      m->defaultAction = 1;
      m->ops[kSlotItemToAi] = MListBoxItemToAi;
      m->ops[kSlotAiToItem] = MListBoxAiToItem;
      m->ops[kSlotVecAiToItem] = MListBoxVecAiToItem;
      break;
    case kItPFListBox:
      m->choice = std::make_unique<FiChoiceList>();
      m->valueType = kVtText;
      m->length = 0;
      m->width = 0;
      m->ops[kSlotItemToAi] = PFListBoxItemToAi;
      m->ops[kSlotAiToItem] = PFListBoxAiToItem;
      m->ops[kSlotVecAiToItem] = PFListBoxVecAiToItem;
      break;
    case kItMatrix:
      m->choice = std::make_unique<FiChoiceList>();
      // In the Matrix numbering 2 is INCLUDE, the same action that has number 1 for an MListBox.
      m->defaultAction = 2;
      m->ops[kSlotItemToAi] = MatrixItemToAi;
      m->ops[kSlotAiToItem] = MatrixAiToItem;
      break;
    case kItDialogBox:
      // A starting place, which a PosGlob attribute later replaces as a whole.
      m->posGlob.x = 100;
      m->posGlob.y = 100;
      m->posGlob.set = true;
      break;
    case kItMenuBar:
    case kItToolBar: m->prompts = {"# "}; break;
    default: break;
  }
}

// Copies field by field, so that the target keeps its own parent, child and next links. A new
// MenuItem field that should survive a copy must be added here by hand, and children are not
// copied.
void CopyItem(const MenuItem* f, MenuItem* t) {
  t->type = f->type;
  t->labels = f->labels;
  t->bitmaps = f->bitmaps;
  t->idents = f->idents;
  t->helpKeys = f->helpKeys;
  t->prompts = f->prompts;
  t->defaults = f->defaults;
  t->appDef = f->appDef;
  t->lastAsDef = f->lastAsDef;
  t->tip = f->tip;
  t->loop = f->loop;
  t->select = f->select;
  t->noLog = f->noLog;
  t->posLab = f->posLab;
  t->actTxt = f->actTxt;
  t->init = f->init;
  t->cbkAcc = f->cbkAcc;
  t->cbkFil = f->cbkFil;
  t->cbkUpd = f->cbkUpd;
  t->cbkHlp = f->cbkHlp;
  t->cbkPck = f->cbkPck;
  t->cbkEch = f->cbkEch;
  // The conversion functions come along, so the copy works without a call of InitType.
  t->ops = f->ops;
  t->updateLists = f->updateLists;
  t->interrupt = f->interrupt;
  t->setState = f->setState;
  t->ifStates = f->ifStates;
  t->ifAppStates = f->ifAppStates;
  t->ifFlags = f->ifFlags;
  t->validate = f->validate;
  t->disabled = f->disabled;
  t->valState = f->valState;
  t->graphicsOnly = f->graphicsOnly;
  t->lineOnly = f->lineOnly;
  t->obsolete = f->obsolete;
  t->jnlWords = f->jnlWords;
  t->jnlNewline = f->jnlNewline;
  // Type fields; chosen items, jump targets and run-time values start empty.
  t->valueType = f->valueType;
  t->posInp = f->posInp;
  t->posGlob = f->posGlob;
  t->length = f->length;
  t->width = f->width;
  t->height = f->height;
  t->upperCase = f->upperCase;
  t->bounds = f->bounds;
  t->notFromList = f->notFromList;
  t->typeTexts = f->typeTexts;
  t->typeCodes = f->typeCodes;
  t->topLabel = f->topLabel;
  t->accel = f->accel;
  t->deleteFlag = f->deleteFlag;
  t->exitFlag = f->exitFlag;
  t->returnFlag = f->returnFlag;
  t->transparent = f->transparent;
  t->transient = f->transient;
  t->defaultAction = f->defaultAction;
  t->requiredAction = f->requiredAction;
  t->freshStart = f->freshStart;
  // An exception to the empty run-time values: fields and toggles, and below them the lines of a
  // TextEdit, take their present contents into the copy.
  if (f->type == kItInputField || f->type == kItToggleButton) {
    t->hasValue = f->hasValue;
    t->value = f->value;
    t->toggle = f->toggle;
  }
  if (f->type == kItTextEdit) t->lines = f->lines;
  if (f->choice) {
    t->choice = std::make_unique<FiChoiceList>(*f->choice);
    // Must be cleared before MakeFilter, which returns at once when it finds a filter; the copy
    // and the original would then share one.
    t->choice->filter = nullptr;
    if (f->choice->filter) {
      MakeFilter(t);
      CopyItem(f->choice->filter, t->choice->filter);
      t->choice->filter->parent = t;
    }
    // Enters the copy as a user of its value lists, as SetAttrib did for the original when List
    // was given.
    FiListAddUser(t, t->choice->lists);
  }
  // A copy becomes the exit item only if none is known, whereas in SetAttrib the latest button
  // wins.
  if (f->exitFlag && (f->type == kItPushButton || f->type == kItMenuButton) && !S().exitItem) S().exitItem = t;
}

// Tells the children made by the item's own code, such as the columns from FiMatrixColumns, from
// declared ones. The child must not be null, because a null would equal an unset rowField.
bool IsGeneratedChild(const MenuItem* item, const MenuItem* child) {
  if (item->rowField == child) return true;
  return std::find(item->columns.begin(), item->columns.end(), child) != item->columns.end();
}

// Returns 1 when the attribute was stored and 0 when its number is out of range, the type does not
// accept it or the value does not fit. Each type first catches what needs more than a plain store;
// the rest ends in StoreCommon. A Selection's Action returns the result of FiSelectionSetAction
// instead.
int SetAttrib(MenuItem* m, const FiAttrValue& v) {
  // The range tests must stand before the table lookup, because bitset::test throws on an index
  // outside the set.
  if (v.attr < 0 || v.attr >= kAtCount || !Accepted(m->type).test(static_cast<size_t>(v.attr))) return 0;
  MenuItem* p = m->parent;
  if (m->type == kItSelection && v.attr == kAtAction) return FiSelectionSetAction(m, v.texts);
  switch (m->type) {
    case kItDialogBox:
      StoreCommon(m, v);
      // The mode restrictions also apply to the item that opens the dialog, but only where
      // FiEnclosingDialog finds no dialog for that parent.
      if (p && (v.attr == kAtGraphics || v.attr == kAtLine || v.attr == kAtObsolete) && !FiEnclosingDialog(p))
        StoreCommon(p, v);
      // Conditions and validation go to the parent without that restriction. StoreCommon replaces,
      // so the dialog's list takes the place of one the parent already had.
      if (p && (v.attr == kAtIfAppState || v.attr == kAtIfFlag || v.attr == kAtIfState || v.attr == kAtValidate ||
                v.attr == kAtValState))
        StoreCommon(p, v);
      return 1;
    case kItPullDown:
      // The conditions of a PullDown add up over several attributes, while other types keep the
      // last list: IfState A and then IfState B leaves both A and B.
      if (v.attr == kAtIfAppState)
        AddUniqueNoCase(m->ifAppStates, v.texts);
      else if (v.attr == kAtIfState)
        AddUniqueNoCase(m->ifStates, v.texts);
      else if (v.attr == kAtIfFlag) {
        AddUniqueNoCase(m->ifFlags, v.texts);
        FiRegisterFlagNames(v.texts);
      } else
        StoreCommon(m, v);
      return 1;
    case kItMenuBar:
      StoreCommon(m, v);
      // For a menu bar the state takes effect as soon as the attribute is set, not when something
      // is selected.
      if (v.attr == kAtSetState) FiSetCurrentState(v.text.c_str(), nullptr);
      return 1;
    case kItMenuButton:
    case kItPushButton:
      StoreCommon(m, v);
      // Replaces any earlier exit item, so the last button declared with Exit counts.
      if (v.attr == kAtExit) S().exitItem = m;
      return 1;
    case kItFinalButtons:
      if (v.attr == kAtAction) return ExpandFinalButtons(m, v.texts) ? 1 : 0;
      StoreCommon(m, v);
      // Before Action there are no buttons to reach; the value stored on the group just above is
      // then what ExpandFinalButtons copies.
      PassToButtons(m, v);
      return 1;
    case kItInputField:
      if (v.attr == kAtBounds) {
        // Bounds make sense for numbers only, so the field's value type has to be known by now.
        // The test relies on Integer, Real and Double being neighbours in the kVt numbering.
        if (m->valueType < kVtInteger || m->valueType > kVtDouble || v.intervals.empty()) return 0;
        // A field holds a single value, so only the first interval is kept; FiFieldValidate looks
        // at no other.
        m->bounds.assign(v.intervals.begin(), v.intervals.begin() + 1);
        return 1;
      }
      if (v.attr == kAtNotFromList) {
        // Appends, so repeated attributes add more lists. The position in the combined list is
        // what FiFieldValidate encodes in its result.
        m->notFromList.insert(m->notFromList.end(), v.texts.begin(), v.texts.end());
        return 1;
      }
      if (v.attr == kAtType) {
        // Keeps the texts and codes only; the valueType given to InitType is unchanged.
        m->typeTexts = v.texts;
        m->typeCodes = v.codes;
        return 1;
      }
      if (v.attr == kAtValue) {
        // Taken as it stands, without the checks, cutting and upper-casing that FiFieldSetValue
        // performs.
        m->value = v.text;
        m->hasValue = 1;
        return 1;
      }
      StoreCommon(m, v);
      return 1;
    case kItDefineList:
      if (v.attr == kAtType) {
        m->valueType = v.codes.empty() ? kVtText : v.codes[0];
        return 1;
      }
      StoreCommon(m, v);
      return 1;
    case kItRadioBox:
    case kItOptionMenu:
      if (v.attr == kAtValue) {
        // The buttons must already be children when Value is given, as an unknown label is refused
        // and the old choice stays.
        MenuItem* c = ChildByLabel(m, v.text);
        if (!c) return 0;
        Choose(m, c);
        return 1;
      }
      if (v.attr == kAtChosen) {
        // A null item is allowed and clears the choice.
        Choose(m, v.item);
        return 1;
      }
      StoreCommon(m, v);
      return 1;
    case kItToggleButton:
      if (v.attr == kAtValue) {
        int t = ToggleFromText(v.text.c_str());
        // An unclear word is refused before the store, so the toggle keeps its state.
        if (t < 0) return 0;
        m->toggle = t;
        return 1;
      }
      StoreCommon(m, v);
      return 1;
    default: break;
  }
  // List types keep several attributes in the choice block rather than in the item. Those are
  // caught here, and an attribute without a case leaves the switch for StoreCommon.
  if (IsListType(m->type)) {
    FiChoiceList& c = *m->choice;
    switch (v.attr) {
      case kAtAction: return SetActionWords(m, v.texts) ? 1 : 0;
      case kAtFilter: MakeFilter(m); return 1;
      case kAtHeight: c.height = v.ival; return 1;
      case kAtNoLabel: c.noLabel = 1; return 1;
      case kAtPosInp: c.posInp = v.pos; return 1;
      case kAtList:
        c.lists = v.texts;
        // ListValueType reads c.lists, so the names must be stored first.
        ListValueType(m);
        FiListAddUser(m, v.texts);
        return 1;
      case kAtWidth:
        // The two boxes keep their width in the choice block. PFListBox and Matrix keep it in the
        // item, from where FiMatrixColumns hands it to the column fields; GetAttrib makes the same
        // split.
        if (m->type == kItListBox || m->type == kItMListBox)
          c.width = v.ival;
        else
          m->width = v.ival;
        return 1;
      case kAtType:
        m->typeCodes = v.codes;
        // A PFListBox has one type for its typed values, and the other boxes have one for their
        // choices. A Matrix needs a type per column and so keeps just the codes, which
        // FiMatrixColumns reads.
        if (m->type == kItPFListBox)
          m->valueType = v.codes.empty() ? kVtText : v.codes[0];
        else if (m->type != kItMatrix)
          c.valueType = v.codes.empty() ? kVtText : v.codes[0];
        return 1;
      case kAtBounds: m->bounds = v.intervals; return 1;
      case kAtDefault:
        m->defaults = v.texts;
        // The first default becomes the value at once, so a ListBox has a value even before it is
        // first updated.
        if (m->type == kItListBox && !v.texts.empty()) {
          m->value = v.texts[0];
          m->hasValue = 1;
        }
        return 1;
      case kAtValue:
        // The table accepts Value for a PFListBox because GetAttrib can read it; setting it is
        // refused here.
        if (m->type != kItListBox) return 0;
        m->value = v.text;
        m->hasValue = 1;
        return 1;
      default: break;
    }
  }
  StoreCommon(m, v);
  return 1;
}

// Mirrors SetAttrib and has to read the very fields that one writes. A refused attribute leaves
// out untouched, while a missing Value returns 0 after attr and kind have been filled in.
int GetAttrib(MenuItem* m, int attr, FiAttrValue& out) {
  if (attr < 0 || attr >= kAtCount) return 0;
  // The table has no Prompt for an option button, so SetAttrib refuses one, yet its prompts can be
  // read.
  bool extra = m->type == kItOptionButton && attr == kAtPrompt;
  if (!Accepted(m->type).test(static_cast<size_t>(attr)) && !extra) return 0;
  out = FiAttrValue();
  out.attr = attr;
  out.kind = FiAttrKindOf(attr);
  switch (attr) {
    case kAtAccel: out.text = m->accel; break;
    case kAtActTxt: out.text = m->actTxt; break;
    case kAtInterrupt: out.text = m->interrupt; break;
    case kAtLoop: out.text = m->loop; break;
    case kAtSetState: out.text = m->setState; break;
    case kAtTip: out.text = m->tip; break;
    case kAtTopLabel: out.text = m->topLabel; break;
    case kAtBitmap: out.texts = m->bitmaps; break;
    case kAtDefault: out.texts = m->defaults; break;
    case kAtHelpKey: out.texts = m->helpKeys; break;
    case kAtIdent: out.texts = m->idents; break;
    case kAtIfAppState: out.texts = m->ifAppStates; break;
    case kAtIfFlag: out.texts = m->ifFlags; break;
    case kAtIfState: out.texts = m->ifStates; break;
    case kAtJnlReplace: out.texts = m->jnlWords; break;
    case kAtPrompt: out.texts = m->prompts; break;
    case kAtUpdateList: out.texts = m->updateLists; break;
    case kAtNotFromList: out.texts = m->notFromList; break;
    case kAtList: out.texts = m->choice ? m->choice->lists : FiTextList(); break;
    case kAtType:
      out.texts = m->typeTexts;
      out.codes = m->typeCodes;
      // SetAttrib keeps the type of a DefineList in valueType alone, so it is handed back as a
      // number.
      if (m->type == kItDefineList) out.ival = m->valueType;
      break;
    // Only list types have a choice block, so its presence decides which of the two fields is in
    // use; PosInp below follows the same rule.
    case kAtHeight: out.ival = m->choice ? m->choice->height : m->height; break;
    case kAtWidth: out.ival = (m->type == kItListBox || m->type == kItMListBox) ? m->choice->width : m->width; break;
    case kAtLength: out.ival = m->length; break;
    case kAtPosLab: out.pos = m->posLab; break;
    case kAtPosInp: out.pos = m->choice ? m->choice->posInp : m->posInp; break;
    case kAtPosGlob: out.pos = m->posGlob; break;
    case kAtCbkAcc: out.text = m->cbkAcc; break;
    case kAtCbkEch: out.text = m->cbkEch; break;
    case kAtCbkFil: out.text = m->cbkFil; break;
    case kAtCbkHlp: out.text = m->cbkHlp; break;
    case kAtCbkPck: out.text = m->cbkPck; break;
    case kAtCbkUpd: out.text = m->cbkUpd; break;
    case kAtAppDef: out.ival = m->appDef; break;
    case kAtDelete: out.ival = m->deleteFlag; break;
    case kAtExit: out.ival = m->exitFlag; break;
    case kAtFilter: out.item = m->choice ? m->choice->filter : nullptr; break;
    case kAtGraphics: out.ival = m->graphicsOnly; break;
    case kAtInit: out.ival = m->init; break;
    case kAtJnlNewline: out.ival = m->jnlNewline; break;
    case kAtLastAsDef: out.ival = m->lastAsDef; break;
    case kAtLine: out.ival = m->lineOnly; break;
    case kAtNoLabel: out.ival = m->choice ? m->choice->noLabel : 0; break;
    case kAtNoLog: out.ival = m->noLog; break;
    case kAtObsolete: out.ival = m->obsolete; break;
    case kAtReturn: out.ival = m->returnFlag; break;
    case kAtSelect: out.ival = m->select; break;
    case kAtTransient: out.ival = m->transient; break;
    case kAtTransparent: out.ival = m->transparent; break;
    case kAtUpperCase: out.ival = m->upperCase; break;
    case kAtValidate: out.ival = m->validate; break;
    case kAtValState: out.ival = m->valState; break;
    case kAtJump: out.item = m->jump; break;
    case kAtChosen: out.item = m->chosen; break;
    case kAtBounds: out.intervals = m->bounds; break;
    case kAtValue:
      if (m->type == kItToggleButton)
        out.text = m->toggle ? "On" : "Off";
      else if (m->type == kItRadioBox || m->type == kItOptionMenu)
        out.text = m->chosen ? Label(m->chosen) : "";
      else if (m->type == kItListBox) {
        // The stored value may be an abbreviation or another spelling of a number, so the choice
        // itself is returned: "App" gives "Apple" when that is its one match. No match and an
        // ambiguous one both count as no value.
        const int hit = m->hasValue ? FiListBoxChoice(m, m->value) : -2;
        if (hit < 0) return 0;
        out.text = m->choice->choices[static_cast<size_t>(hit)];
      } else if (m->type == kItPFListBox) {
        // The value of a PFListBox is the cell in its current row. A row outside the values, or a
        // blank cell, counts as no value.
        if (m->currentRow < 0 || m->currentRow >= static_cast<int>(m->values.size())) return 0;
        const std::string& r = m->values[static_cast<size_t>(m->currentRow)];
        if (WfIsBlank(r.c_str()) || r.empty()) return 0;
        out.text = r;
      } else {
        if (!m->hasValue) return 0;
        out.text = m->value;
      }
      break;
    default: break;
  }
  return 1;
}

}  // namespace ui::items

using ui::items::Ident;
using ui::items::Label;
using ui::items::Reports;
using ui::items::Say;

// ---- InputField ----

std::string FiIntervalText(const FiInterval& iv) {
  // Fourteen significant digits are few enough for 0.1 to print as 0.1 and not with its binary
  // remainder.
  auto num = [](double d) {
    char b[64];
    std::snprintf(b, sizeof b, "%.14g", d);
    return std::string(b);
  };
  std::string t;
  // Kinds 1 and 2 are the open and closed lower ends, 3 and 4 the open and closed upper ends, and
  // 0 is no limit. From 1 inclusive to 10 exclusive gives " >= 1 and < 10"; the leading space lets
  // it follow "It must be".
  if (iv.lowKind == 1) t += " > " + num(iv.low);
  if (iv.lowKind == 2) t += " >= " + num(iv.low);
  if (iv.lowKind && iv.highKind) t += " and";
  if (iv.highKind == 3) t += " < " + num(iv.high);
  if (iv.highKind == 4) t += " <= " + num(iv.high);
  return t;
}

// Returns 1 for a good value, 0 for a text that is not of the type, -1 or -2 for a number below or
// above its bounds, -3 for a text that is too long, -9 for a refused Text or an unknown type, and
// -101 or lower for a match in a NotFromList list.
int FiFieldValidate(MenuItem* f, const char* text) {
  if (!f->notFromListFilled && !f->notFromList.empty()) {
    // The lists are filled at the first check only. The flag goes up before the call, so a check
    // made during the fill would not start another one.
    f->notFromListFilled = 1;
    FiFillNamedLists(0, nullptr, f->notFromList);
  }
  const FiInterval* iv = f->bounds.empty() ? nullptr : &f->bounds[0];
  double value = 0;
  int code;
  int len = WfStrLen(text);
  switch (f->valueType) {
    case kVtInteger: code = FiRangeCheckInt(text, iv, value); break;
    case kVtReal: code = FiRangeCheckReal(text, iv, value); break;
    case kVtDouble: code = FiRangeCheckDbl(text, iv, value); break;
    // The form of a name is judged before its length, so an ill-formed long name gives 0 and is
    // not cut.
    case kVtName: code = !ui::IsValidName(text) ? 0 : len > f->length ? -3 : 1; break;
    case kVtFilename:
    case kVtDirname: code = len > f->length ? -3 : 1; break;
    // A Text that is too long gets -9 and not -3, so FiFieldSetValue refuses it instead of cutting
    // it, and FiFieldReportText has no message for it.
    case kVtText: code = text && len <= f->length ? 1 : -9; break;
    default: code = -9; break;
  }
  // A name cut to its length meets the list check as a name typed whole.
  const bool cut = code == -3 && f->valueType == kVtName;
  if (code != 1 && !cut) return code;
  // With length 8, ABCDEFGHIJ is compared as ABCDEFGH, the form in which FiFieldSetValue would
  // store it.
  const std::string checked = cut ? std::string(text, static_cast<size_t>(std::max(f->length, 0))) : text;
  // A match in list k returns -100 - (k + 1), so the first list gives -101 and the second -102;
  // FiFieldReportText turns this back into the index. Lists that do not exist are skipped.
  for (size_t k = 0; k < f->notFromList.size(); ++k) {
    MenuItem* l = FiListFind(f->notFromList[k].c_str());
    if (!l) continue;
    // Numbers are compared by value, so 1.0 matches an entry 1.
    if (FiIsNumberType(f->valueType)) {
      if (!FiNamedNumbers(f->valueType, checked.c_str(), l->listValues).empty()) return -100 - static_cast<int>(k + 1);
      continue;
    }
    for (const std::string& e : l->listValues) {
      const bool match = f->valueType == kVtName ? WfWildMatch(checked.c_str(), e.c_str(), 0) != 0
                                                 : WfStrEqNoCase(checked.c_str(), e.c_str()) != 0;
      if (match) return -100 - static_cast<int>(k + 1);
    }
  }
  // A cut name that matches nothing still returns -3, which tells FiFieldSetValue to shorten it.
  return code;
}

bool FiIsNumberType(int valueType) { return valueType == kVtInteger || valueType == kVtReal || valueType == kVtDouble; }

// Returns the positions of the entries with the same value as the given text, in list order, and
// nothing if that text is not a number. An exact pass comes first; a looser one follows only if it
// found nothing.
std::vector<size_t> FiNamedNumbers(int valueType, const char* given, const FiTextList& entries, bool directions) {
  std::vector<size_t> hits;
  double a = 0;
  if (!WfTextToDbl(given, a)) return hits;
  const bool single = valueType == kVtReal;
  float g = 0;
  // Reals are compared in single precision, so 0.1 and 0.10000000149 count as the same number
  // although they differ as doubles.
  const bool readsAsSingle = single && WfTextToReal(given, g);
  for (size_t i = 0; i < entries.size(); ++i) {
    double b = 0;
    float e = 0;
    if (single ? readsAsSingle && WfTextToReal(entries[i].c_str(), e) && e == g
               : WfTextToDbl(entries[i].c_str(), b) && a == b)
      hits.push_back(i);
  }
  // An exact hit ends the search, so the looser rules cannot add rivals to it. Integers, and
  // Doubles that are not directions, have no second pass.
  if (!hits.empty() || !(single || directions)) return hits;
  // The environment's key of a direction: its hundredth of a degree.
  const auto sameHundredth = [](double x, double y) {
    // The limit keeps the hundredfold value well within the range of llround, whose result is
    // unspecified beyond it. 12.341 and 12.344 both give 1234 and so name the same direction.
    return std::fabs(x) < 1e9 && std::fabs(y) < 1e9 && std::llround(100 * x) == std::llround(100 * y);
  };
  for (size_t i = 0; i < entries.size(); ++i) {
    double b = 0, shown = 0;
    float e = 0;
    if (!WfTextToDbl(entries[i].c_str(), b)) continue;
    bool same = a == b || (directions && sameHundredth(a, b));
    // A Real may have been typed the way WfRealText shows it rather than in full, so the given
    // value is also compared with the shown text read back. That text is allocated and must be
    // freed here; a null one counts as no match.
    if (!same && single && WfTextToReal(entries[i].c_str(), e)) {
      char* six = WfRealText(e);
      same = six && WfTextToDbl(six, shown) && a == shown;
      std::free(six);
    }
    if (same) hits.push_back(i);
  }
  return hits;
}

// Returns the position of the choice that key names, or a negative number if there is none or more
// than one. Numbers are matched by value and not as abbreviations, since 1 could otherwise pick
// 10.
int FiListBoxChoice(const MenuItem* list, const std::string& key) {
  if (!list->choice) return -2;
  const FiTextList& choices = list->choice->choices;
  const int vt = list->choice->valueType;
  if (!FiIsNumberType(vt)) return WfVecAbbrevFind(choices, key.c_str());
  std::vector<size_t> named = FiNamedNumbers(vt, key.c_str(), choices, FiChoicesAreDirections(list));
  // Of entries of the same value, the one typed as it is shown.
  if (named.size() > 1)
    for (size_t i : named)
      if (WfStrEqNoCase(key.c_str(), choices[i].c_str())) return static_cast<int>(i);
  // Entries that do not read as numbers can still be chosen by their full text, regardless of
  // case.
  if (named.empty())
    for (size_t i = 0; i < choices.size(); ++i)
      if (WfStrEqNoCase(key.c_str(), choices[i].c_str())) named.push_back(i);
  if (named.empty()) return -2;
  // Several equal entries, none of them spelt like the key, leave the choice open and give -1.
  return named.size() == 1 ? static_cast<int>(named[0]) : -1;
}

namespace {

// The report of TEXT cut to LENGTH characters.
std::string Truncated(const std::string& text, int length) {
  // ABCDEF with length 4 gives "ABCDEF has been truncated to ABCD (4 characters)". The max is
  // needed because a negative length would turn into a huge size_t and keep the whole text.
  return text + " has been truncated to " + text.substr(0, static_cast<size_t>(std::max(length, 0))) + " (" +
         std::to_string(length) + " characters)\n";
}

}  // namespace

// Words a result of FiFieldValidate; an empty string means there is nothing to tell. A Text field
// is reported for -3 only, and missing or blank input is called no input whatever the code.
std::string FiFieldReportText(MenuItem* f, const char* text, int code) {
  if (code == 1) return "";
  if (f->valueType == kVtText && code != -3) return "";
  std::string label = Label(f);
  if (!text || WfIsEmpty(text) || WfIsBlank(text)) {
    if (!label.empty()) return "No input to: " + label + ".\n";
    return "No input.\n";
  }
  std::string t = text;
  const std::string lead = label.empty() ? "" : label + ": ";
  std::string r = lead;
  switch (code) {
    case 0: {
      // Indexed by value type, so the order of the texts must follow the kVt numbering. A type
      // outside 1 to 7 takes the empty first text.
      static const char* const what[] = {"",        "whole number.\n", "numerical value.\n", "numerical value.\n",
                                         "name.\n", "file name.\n",    "directory name.\n",  ""};
      r += t + " is not a " + what[f->valueType >= 1 && f->valueType <= 7 ? f->valueType : 0];
      break;
    }
    case -3: r += Truncated(t, f->length); break;
    case -1:
    case -2:
      // For a field labelled Size with a lower bound of 10 inclusive, the input 5 gives "Size: 5
      // is too small. It must be >= 10."
      r += t + (code == -1 ? " is too small." : " is too large.");
      if (!f->bounds.empty()) r += " It must be" + FiIntervalText(f->bounds[0]);
      r += ".\n";
      break;
    default:
      if (code <= -101) {
        // Undoes the encoding of FiFieldValidate: -102 gives 102 - 100 - 1 = 1, the second list.
        size_t k = static_cast<size_t>(-100 - code - 1);
        MenuItem* l = k < f->notFromList.size() ? FiListFind(f->notFromList[k].c_str()) : nullptr;
        // Two messages go out here, first that the name was cut and then what the cut name
        // matches.
        if (f->valueType == kVtName && static_cast<int>(t.size()) > f->length) {
          // The name cut to its length is the one that matches.
          r += Truncated(t, f->length) + lead;
          t.resize(static_cast<size_t>(std::max(f->length, 0)));
        }
        r += t + " matches " + (f->valueType == kVtName ? "the name of " : "") + "an existing " +
             (l ? Label(l) : std::string()) + ".\n";
      } else {
        return "";
      }
      break;
  }
  return r;
}

// Returns 1 when a value was stored and 0 when it was refused, in which case the old value stays.
// The one failure that still stores is -3: the text is reported and then cut to the field's
// length.
int FiFieldSetValue(MenuItem* f, const char* text) {
  int code = FiFieldValidate(f, text);
  if (code != 1) {
    std::string r = FiFieldReportText(f, text, code);
    if (!r.empty()) Say(f, 101, r);
    if (code != -3) return 0;
  }
  std::string v = text ? text : "";
  if (code == -3) v = v.substr(0, static_cast<size_t>(std::max(f->length, 0)));
  // Comes after the check and the cut, so both of them see the letters as typed.
  if (f->upperCase) v = Upper(v);
  f->value = v;
  f->hasValue = 1;
  // With AppDef the default follows the value last entered.
  if (f->appDef) f->defaults = {v};
  // The slot may be empty. It runs last, so that it finds the new value already in place.
  if (f->ops[kSlotShow]) f->ops[kSlotShow](f);
  return 1;
}

// ---- Value slots ----

int FieldItemtoAi(MenuItem* m) {
  // The pattern shared by these conversions: an item without an Ident has nothing to exchange and
  // returns 0, and a failing call is reported and its status returned.
  const char* id = Ident(m);
  if (!id) return 0;
  // An empty field must overwrite what is stored, or the value from an earlier run would remain.
  if (!m->hasValue) return FiAiSetUndefined(id);
  int st = FiAiPutValFromText(id, m->valueType, m->value.c_str());
  // After these two codes the stored value is made undefined instead of keeping an older one; the
  // caller still gets the failing status.
  if (st == -11 || st == -10) FiAiSetUndefined(id);
  if (st != 0) Reports(m, "Error from FieldItemtoAi\n");
  return st;
}

// Status 0 takes the value over, 1 empties the field, and any other status leaves the field as it
// was.
int FieldAiToItem(MenuItem* m) {
  const char* id = Ident(m);
  if (!id) return 0;
  int st = 0;
  char* t = FiAiGetValAsText(id, m->valueType, st);
  if (st == 0) {
    std::string v = t ? t : "";
    // Numbers and names lose their surrounding blanks, while file names, directory names and texts
    // keep them. The range test relies on the kVt numbering.
    if (m->valueType >= kVtInteger && m->valueType <= kVtName) v = ui::items::Trim(v);
    if (m->upperCase) v = Upper(v);
    m->value = v;
    m->hasValue = 1;
    if (m->appDef) m->defaults = {v};
  } else if (st == 1) {
    m->value.clear();
    m->hasValue = 0;
    if (m->appDef) m->defaults.clear();
  } else {
    Reports(m, "Error from FieldAiToItem\n");
  }
  // Reached on each path after the call; std::free accepts a null pointer.
  std::free(t);
  return st;
}

int ToggleBtnItemtoAi(MenuItem* m) {
  const char* id = Ident(m);
  if (!id) return 0;
  int st = FiAiPutLog(id, m->toggle);
  if (st != 0) Reports(m, "Error from ToggleBtnItemtoAi\n");
  return st;
}

// A toggle has no empty state, so an undefined value leaves it as it stands and is not reported.
int ToggleBtnAiToItem(MenuItem* m) {
  const char* id = Ident(m);
  if (!id) return 0;
  int v = 0;
  int st = FiAiGetLog(id, v);
  if (st == 0) {
    m->toggle = v;
    if (m->appDef) m->defaults = {v ? "ON" : "OFF"};
  } else if (st != 1) {
    Reports(m, "Error from ToggleBtnAiToItem\n");
  }
  return st;
}

int TextEditItemtoAi(MenuItem* m) {
  const char* id = Ident(m);
  if (!id) return 0;
  if (m->lines.empty()) return FiAiSetUndefined(id);
  // The pointers lead into m->lines, which must not change until the call below is done.
  std::vector<const char*> v;
  for (const std::string& l : m->lines) v.push_back(l.c_str());
  int st = FiAiPutTextVec(id, v.data(), static_cast<int>(v.size()));
  if (st != 0) Say(m, 101, "Error from TextEditItemtoAi\n");
  return st;
}

int TextEditAiToItem(MenuItem* m) {
  const char* id = Ident(m);
  if (!id) return 0;
  char** v = nullptr;
  int n = 0;
  int st = FiAiGetTextVec(id, v, n);
  if (st == 0) {
    m->lines.clear();
    // A null entry becomes an empty line, so that the lines after it keep their positions.
    for (int i = 0; i < n; ++i) m->lines.push_back(v[i] ? v[i] : "");
  } else if (st == 1) {
    m->lines.clear();
    if (m->appDef) m->defaults.clear();
  } else {
    Say(m, 101, "Error from TextEditAiToItem\n");
  }
  if (v) WfStrVecFree(n, v);
  return st;
}

namespace {

// A radio box always tries to have a choice: its first default, else the first active button. An
// option menu with nothing chosen is stored as undefined.
int BoxItemToAi(MenuItem* m, bool radio) {
  const char* id = Ident(m);
  if (!id) return 0;
  if (radio && !m->chosen) {
    MenuItem* c = m->defaults.empty() ? nullptr : ui::items::ChildByLabel(m, m->defaults[0]);
    if (!c) c = ui::items::FirstSelectable(m);
    if (c) ui::items::Choose(m, c);
  }
  if (!m->chosen) return FiAiSetUndefined(id);
  int st = FiAiPutText(id, Label(m->chosen).c_str());
  if (st != 0) Reports(m, radio ? "Error from RadioBoxItemtoAi\n" : "Error from OptionMenuItemtoAi\n");
  return st;
}

int BoxAiToItem(MenuItem* m, bool radio) {
  const char* id = Ident(m);
  if (!id) return 0;
  char* t = nullptr;
  int st = FiAiGetText(id, t);
  if (st == 0) {
    std::string v = t ? t : "";
    MenuItem* c = ui::items::ChildByLabel(m, v);
    if (!c) {
      Say(m, radio ? 102 : 101,
          v + " isn't a legal alternative in " + (radio ? "RadioBox: " : "OptionMenu: ") + Label(m) + "\n");
      // An unknown text is reported and the first active button chosen in its place, if there is
      // one; the status stays 0.
      c = ui::items::FirstSelectable(m);
    }
    ui::items::Choose(m, c);
    if (m->appDef) m->defaults = {v};
  } else if (st == 1) {
    // For a radio box this lasts only until the next BoxItemToAi, which picks a button again.
    ui::items::Choose(m, nullptr);
  } else {
    Reports(m, radio ? "Error from RadioBoxAiToItem\n" : "Error from OptionMenuAiToItem\n");
  }
  std::free(t);
  return st;
}

}  // namespace

int RadioBoxItemtoAi(MenuItem* m) { return BoxItemToAi(m, true); }
int RadioBoxAiToItem(MenuItem* m) { return BoxAiToItem(m, true); }
int OptionMenuItemtoAi(MenuItem* m) { return BoxItemToAi(m, false); }
int OptionMenuAiToItem(MenuItem* m) { return BoxAiToItem(m, false); }

int LabelItemtoAi(MenuItem* m) {
  const char* id = Ident(m);
  if (!id) return 0;
  if (m->labels.empty()) return FiAiSetUndefined(id);
  int st = FiAiPutText(id, m->labels[0].c_str());
  if (st != 0) Reports(m, "Error from LabelItemtoAi\n");
  return st;
}

// A defined value replaces the label only with AppDef, but an undefined one blanks the label in
// either case.
int LabelAiToItem(MenuItem* m) {
  const char* id = Ident(m);
  if (!id) return 0;
  int st = 0;
  char* t = FiAiGetValAsText(id, kVtText, st);
  if (st == 0) {
    if (m->appDef) {
      if (m->labels.empty()) m->labels.emplace_back();
      m->labels[0] = t ? t : "";
    }
  } else if (st == 1) {
    // The element must exist before labels[0] is written.
    if (m->labels.empty()) m->labels.emplace_back();
    m->labels[0] = " ";
  } else {
    Reports(m, "Error from LabelAiToItem\n");
  }
  std::free(t);
  return st;
}

namespace {

// Reads the choices of a list item: from its value lists, else from the
// Ident's vector as texts of the choice value type.
int ReadChoices(MenuItem* m) {
  FiChoiceList& c = *m->choice;
  if (!c.lists.empty()) {
    if (!c.filled) {
      c.filled = 1;  // set first: the fill passes the values back to this item
      FiFillNamedLists(0, m, c.lists);
    }
    int vt = 0;
    // The common type returned in vt is not used, because ListValueType fixed the choices' type
    // when List was set.
    c.choices = FiListCombined(c.lists, vt);
    return 0;
  }
  const char* id = Ident(m);
  if (!id) return 0;
  int n = 0, st = 0;
  char** v = FiAiGetVecAsText(id, c.valueType, n, st);
  // An undefined vector is an ordinary empty list: the choices are cleared and 0 is returned. On
  // other errors the earlier choices stay.
  if (st == 0 || st == 1) {
    c.choices.clear();
    for (int i = 0; i < n; ++i) c.choices.push_back(v[i] ? v[i] : "");
  }
  if (v) WfStrVecFree(n, v);
  return st == 1 ? 0 : st;
}

}  // namespace

int ListBoxItemToAi(MenuItem* m) {
  const char* id = Ident(m);
  int st = 0;
  if (id) {
    if (!m->hasValue)
      st = FiAiSetUndefined(id);
    else
      st = FiAiPutValFromText(id, m->choice->valueType, m->value.c_str());
    if (st != 0) Reports(m, "Error from ListBoxItemToAi\n");
  }
  // The mask is written even when the list has no Ident, and its status does not affect the
  // result.
  if (m->choice->filter) FieldItemtoAi(m->choice->filter);
  return st;
}

int ListBoxAiToItem(MenuItem* m) {
  const char* id = Ident(m);
  int st = 0;
  if (id) {
    char* t = FiAiGetValAsText(id, m->choice->valueType, st);
    // Without AppDef the value read is not taken over; ListBoxVecAiToItem then settles the value
    // once the choices are known.
    if (st == 0 && m->appDef) {
      m->value = t ? t : "";
      m->hasValue = 1;
      m->defaults = {m->value};
    } else if (st == 1 && m->appDef) {
      m->value.clear();
      m->hasValue = 0;
    } else if (st != 0 && st != 1) {
      Reports(m, "Error from ListBoxAiToItem\n");
    }
    std::free(t);
  }
  if (MenuItem* f = m->choice->filter) {
    FieldAiToItem(f);
    m->choice->mask = f->hasValue ? f->value : "";
  }
  return st;
}

int ListBoxVecAiToItem(MenuItem* m) {
  int st = ReadChoices(m);
  if (st != 0) {
    Reports(m, "Error from ListBoxVecAiToItem\n");
    return st;
  }
  // With AppDef the value came from ListBoxAiToItem and is kept. Otherwise the order is the last
  // value if it still names a choice, then the first default, then the first choice. With
  // LastAsDef, choices Red and Green, an old value Blue and no default, the result is Red.
  if (m->appDef) return 0;
  const FiTextList& ch = m->choice->choices;
  if (m->lastAsDef && m->hasValue) {
    // The value kept while it names a choice; a number only its own.
    if (FiIsNumberType(m->choice->valueType)) {
      if (FiListBoxChoice(m, m->value) >= 0) return 0;
    } else {
      for (const std::string& s : ch)
        if (WfAbbrevMatch(s.c_str(), m->value.c_str())) return 0;
    }
  }
  if (!m->defaults.empty()) {
    const int hit = FiListBoxChoice(m, m->defaults[0]);
    if (hit >= 0) {
      // Stores the choice in full, even where the default was an abbreviation.
      m->value = ch[static_cast<size_t>(hit)];
      m->hasValue = 1;
      return 0;
    }
  }
  // Without LastAsDef a default that matches nothing leaves the value alone.
  if (m->lastAsDef && !ch.empty()) {
    m->value = ch[0];
    m->hasValue = 1;
  }
  return 0;
}

int MListBoxItemToAi(MenuItem* m) {
  const char* id = Ident(m);
  int st = 0;
  if (id) {
    if (m->values.empty())
      st = FiAiSetUndefined(id);
    else {
      std::vector<const char*> v;
      for (const std::string& s : m->values) v.push_back(s.c_str());
      st = FiAiPutVecFromTexts(id, m->choice->valueType, static_cast<int>(v.size()), v.data());
    }
    if (st != 0) Reports(m, "Error from MListBoxItemToAi\n");
    // Texts that matched no choice are kept under a second key made from the Ident. With none left
    // the key is deleted, so that no list from an earlier run remains there.
    const std::string key = ui::UnmatchedKey(id);
    if (m->unmatched.empty()) {
      FiAiDelete(key.c_str());
    } else {
      std::vector<const char*> u;
      for (const std::string& s : m->unmatched) u.push_back(s.c_str());
      FiAiPutTextVec(key.c_str(), u.data(), static_cast<int>(u.size()));
    }
  }
  if (m->choice->filter) FieldItemtoAi(m->choice->filter);
  return st;
}

int MListBoxAiToItem(MenuItem* m) {
  const char* id = Ident(m);
  int st = 0;
  // Cleared whether or not anything is read, so without AppDef the box is empty until
  // MListBoxVecAiToItem puts the defaults in.
  m->values.clear();
  if (id && m->appDef) {
    int n = 0;
    char** v = FiAiGetVecAsText(id, m->choice->valueType, n, st);
    for (int i = 0; i < n; ++i) m->values.push_back(v[i] ? v[i] : "");
    if (v) WfStrVecFree(n, v);
    if (st != 0 && st != 1) Reports(m, "Error from MListBoxAiToItem\n");
  }
  if (MenuItem* f = m->choice->filter) {
    FieldAiToItem(f);
    m->choice->mask = f->hasValue ? f->value : "";
  }
  return st;
}

int MListBoxVecAiToItem(MenuItem* m) {
  // Must come after MListBoxAiToItem, which would clear these values again.
  if (!m->appDef && !m->defaults.empty()) m->values = m->defaults;
  int st = ReadChoices(m);
  if (st != 0) Reports(m, "Error from MListBoxVecAiToItem\n");
  // Runs parallel to the choices, so it is resized after each read, a failed one included, and
  // starts with nothing marked.
  m->selected.assign(m->choice->choices.size(), 0);
  return st;
}

int PFListBoxItemToAi(MenuItem* m) {
  const char* id = Ident(m);
  if (!id) return 0;
  // Rows that are all blank count as no input and are stored as undefined. If one row is filled,
  // all rows are written, blank ones too, so that each stays in line with its prompt.
  bool any = false;
  for (const std::string& s : m->values)
    if (!s.empty() && !WfIsBlank(s.c_str())) any = true;
  int st;
  if (!any)
    st = FiAiSetUndefined(id);
  else {
    std::vector<const char*> v;
    for (const std::string& s : m->values) v.push_back(s.c_str());
    st = FiAiPutVecFromTexts(id, m->valueType, static_cast<int>(v.size()), v.data());
  }
  if (st != 0) Reports(m, "Error from PFListBoxItemToAi\n");
  return st;
}

int PFListBoxAiToItem(MenuItem* m) {
  const char* id = Ident(m);
  m->values.clear();
  if (!id || !m->appDef) return 0;
  int n = 0, st = 0;
  char** v = FiAiGetVecAsText(id, m->valueType, n, st);
  if (st == 0)
    for (int i = 0; i < n; ++i) m->values.push_back(v[i] ? v[i] : "");
  if (v) WfStrVecFree(n, v);
  if (st != 0 && st != 1) {
    Reports(m, "Error from PFListBoxAiToItem\n");
    m->values.clear();
  }
  return st;
}

int PFListBoxVecAiToItem(MenuItem* m) {
  const char* id = Ident(m);
  if (!id) return 0;
  int n = 0, st = 0;
  char** v = FiAiGetVecAsText(id, kVtText, n, st);
  FiTextList prompts;
  for (int i = 0; i < n; ++i) prompts.push_back(v[i] ? v[i] : "");
  if (v) WfStrVecFree(n, v);
  if (st != 0 && st != 1) {
    Say(m, 101, "Error from PFListBoxVecAiToItem\n");
    m->prompts.clear();
    return st;
  }
  // With AppDef the values read by PFListBoxAiToItem are kept and have to fit the prompts.
  if (!m->appDef) m->values.clear();
  m->prompts = prompts;
  // The rule is one value per prompt. With no values yet, blank cells are made for 3 prompts as 3
  // rows, and PFListBoxItemToAi treats them as no input; any other count is reported and the
  // prompts are dropped.
  if (m->values.size() != prompts.size()) {
    if (!m->values.empty()) {
      Say(m, 102,
          "Error in PFListBox: " + Label(m) + ".     Ident: " + id + "\n" +
              "All columns in a PFListBox must have same length");
      m->prompts.clear();
    } else {
      m->values.assign(prompts.size(), "      ");
    }
  }
  return st;
}

// ---- Matrix ----

const std::vector<MenuItem*>& FiMatrixColumns(MenuItem* m) {
  // Columns are made on first use and then reused, so later changes to the Matrix's labels, types
  // or sizes do not reach them.
  if (!m->columns.empty() || m->idents.empty()) return m->columns;
  int nIdents = static_cast<int>(m->idents.size());
  int nLabels = static_cast<int>(m->labels.size());
  int nColLabels = std::max(nLabels - 1, 0);
  bool problem = false;
  std::string text;
  // The first label belongs to the box itself, so 2 Idents need 3 Labels.
  if (nLabels != nIdents + 1) {
    text += "The number of Idents and Labels do not match in Matrix\n";
    text += "The first Label identifies is assigned to the box itself\n";
    text += "The remaining Labels must match Idents one for one\n";
    problem = true;
  }
  if (nIdents > 10 || nColLabels > 10) {
    text += "Too many columns in Matrix.\nThe maximal number of columns in a Matrix is: 10\n";
    problem = true;
  }
  // A mismatch is reported, yet the columns that pair up are still made: 4 Labels with 2 Idents
  // give min(3, 2, 10) = 2.
  int cols = std::min({nColLabels, nIdents, 10});
  if (!m->prompts.empty() && static_cast<int>(m->prompts.size()) != nIdents) {
    text += "Illegal number of Prompts in Matrix. The number of Prompts and Idents must be equal.\n";
    text += "The Prompts are ignored.\n";
    for (size_t i = 0; i < m->prompts.size(); ++i) {
      char b[300];
      std::snprintf(b, sizeof b, "Prompt %2d :   %s\n", static_cast<int>(i), m->prompts[i].c_str());
      text += b;
    }
    m->prompts.clear();
    problem = true;
  }
  if (problem) {
    for (int i = 0; i < nIdents; ++i) {
      char b[300];
      std::snprintf(b, sizeof b, "Ident  %2d :   %s\n", i, m->idents[static_cast<size_t>(i)].c_str());
      text += b;
    }
    for (int i = 0; i < nLabels; ++i) {
      char b[300];
      std::snprintf(b, sizeof b, "Label  %2d :   %s\n", i, m->labels[static_cast<size_t>(i)].c_str());
      text += b;
    }
    Say(m, 102, text);
  }
  for (int k = 0; k < cols; ++k) {
    size_t z = static_cast<size_t>(k);
    int vt = z < m->typeCodes.size() ? m->typeCodes[z] : kVtText;
    // The column becomes a child of the Matrix and is also listed in m->columns, which is how
    // IsGeneratedChild recognises it.
    MenuItem* f = FiMakeChild(m, kItInputField);
    ui::items::InitType(f, vt);
    // Shifted by one because of the box's own label: column 0 takes labels[1] and idents[0].
    f->labels = {m->labels[z + 1]};
    f->idents = {m->idents[z]};
    if (z < m->prompts.size()) f->prompts = {m->prompts[z]};
    f->length = m->length;
    f->width = m->width;
    if (z < m->bounds.size() && vt >= kVtInteger && vt <= kVtDouble) f->bounds = {m->bounds[z]};
    f->posLab.x = m->posLab.x;
    // Each column's field is placed one unit further in y than the one before.
    f->posLab.y = m->posLab.y + static_cast<float>(k);
    f->posLab.set = true;
    m->columns.push_back(f);
  }
  // Kept parallel to the columns, with one list of values each; the conversions index both with
  // the same number.
  m->columnValues.assign(static_cast<size_t>(cols), FiTextList());
  return m->columns;
}

int MatrixItemToAi(MenuItem* m) {
  const std::vector<MenuItem*>& cols = FiMatrixColumns(m);
  for (size_t k = 0; k < cols.size(); ++k) {
    const char* id = Ident(cols[k]);
    const FiTextList& vals = m->columnValues[k];
    int st;
    if (vals.empty())
      st = FiAiSetUndefined(id);
    else {
      std::vector<const char*> v;
      for (const std::string& s : vals) v.push_back(s.c_str());
      st = FiAiPutVecFromTexts(id, cols[k]->valueType, static_cast<int>(v.size()), v.data());
    }
    // The first failing column ends the work, and the columns before it have already been written.
    if (st != 0) {
      char b[64];
      std::snprintf(b, sizeof b, "Error from MatrixItemToAi, column %d\n", static_cast<int>(k + 1));
      Reports(m, b);
      return st;
    }
  }
  return 0;
}

int MatrixAiToItem(MenuItem* m) {
  const std::vector<MenuItem*>& cols = FiMatrixColumns(m);
  // Comes before the AppDef test, so a Matrix without AppDef starts without rows.
  for (FiTextList& c : m->columnValues) c.clear();
  if (!m->appDef) return 0;
  size_t rows = 0;
  for (size_t k = 0; k < cols.size(); ++k) {
    const char* id = Ident(cols[k]);
    int n = 0, st = 0;
    char** v = FiAiGetVecAsText(id, cols[k]->valueType, n, st);
    FiTextList vals;
    for (int i = 0; i < n; ++i) vals.push_back(v[i] ? v[i] : "");
    if (v) WfStrVecFree(n, v);
    if (st != 0 && st != 1) {
      char b[64];
      std::snprintf(b, sizeof b, "Error from MatrixAiToItem, column %d\n", static_cast<int>(k + 1));
      Say(m, 102, b);
      // All columns are emptied on an error, so no partly read table is left behind.
      for (FiTextList& c : m->columnValues) c.clear();
      return st;
    }
    // The first column sets the number of rows. An undefined column has none, so 3 rows followed
    // by an undefined column is a mismatch and returns -90.
    if (k == 0)
      rows = vals.size();
    else if (vals.size() != rows) {
      Say(m, 102,
          "Error in Matrix: " + Label(cols[k]) + ".     Ident: " + id + "\n" +
              "All columns in a matrix must have same length");
      for (FiTextList& c : m->columnValues) c.clear();
      return -90;
    }
    m->columnValues[k] = vals;
  }
  return 0;
}

// ---- Dialog registry ----

void FiDialogRegister(const char* name, MenuItem* dialog) {
  // A dialog registered again is renamed in its old place instead of being added twice. A null
  // name is ignored.
  if (!name) return;
  for (auto& e : ui::items::S().dialogs)
    if (e.second == dialog) {
      e.first = name;
      return;
    }
  ui::items::S().dialogs.emplace_back(name, dialog);
}

// The name must match exactly, including its case; null is returned for an unknown or null name.
MenuItem* FiDialogFind(const char* name) {
  if (!name) return nullptr;
  for (auto& e : ui::items::S().dialogs)
    if (e.first == name) return e.second;
  return nullptr;
}
