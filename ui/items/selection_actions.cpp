/*
 * Gives a selection item its action buttons from a fixed table, and prints the listing that a List
 * action asks for. FiSelectionSetAction looks each name up in the table, records it in the list
 * kept for that selection, and puts a button behind the action buttons already there but ahead of
 * the other children. A button copies its callbacks and settings from the selection when it is
 * made, so these must be set on the selection first.
 */
#include "ui/items/selection_actions.h"

#include <map>
#include <string>
#include <vector>

#include "runtime/system/output.h"
#include "runtime/text/wf_text.h"
#include "ui/callback.h"
#include "ui/env.h"

namespace ui::items {
namespace {

// Built once and never changed, so the pointers the lookups return stay good for the whole run.
// Actions that take no objects have a null last field.
const std::vector<FiSelectionAction>& Table() {
  static const std::vector<FiSelectionAction> t = {
      {"Clear", 1, false, "Clear the selection", {"CLEAR                Clear the current selection."}, nullptr},
      {"Complement",
       2,
       false,
       "Turn selection into complement",
       {"COMPLEMENT           Change the current selection to the complementary",
        "                     set. This does not change the default action."},
       nullptr},
      {"Exclude",
       3,
       true,
       "Exclude the specified objects",
       {"EXCLUDE   <objects>  Exclude <objects> from the current selection."},
       "<objects>            Exclude <objects> from the current selection."},
      {"Include",
       4,
       true,
       "Include the specified objects",
       {"INCLUDE   <objects>  Include <objects> in the current selection."},
       "<objects>            Include <objects> in the current selection."},
      {"Intersect",
       5,
       true,
       "Intersect with the specified objects",
       {"INTERSECT <objects>  Intersect the current selection with <objects>."},
       "<objects>            Intersect the current selection with <objects>."},
      {"List",
       6,
       true,
       "List the specified objects",
       {"LIST      <objects>  List the status of <objects>."},
       "<objects>            List the status of <objects>."},
      {"Only",
       7,
       true,
       "Select only the specified objects",
       {"ONLY      <objects>  Set the current selection to <objects>."},
       "<objects>            Set the current selection to <objects>."},
      {"Undo",
       8,
       false,
       "Undo the last modification",
       {"UNDO                 Undo the last modification of the selection.",
        "                     This does not change the default action."},
       nullptr},
  };
  return t;
}

// Keyed by the item's address. A map leaves references to its entries valid when others are added,
// so callers may hold on to a list.
std::map<MenuItem*, FiTextList>& Lists() {
  static std::map<MenuItem*, FiTextList> m;
  return m;
}

}  // namespace

const FiSelectionAction* SelectionActionByName(const std::string& name) {
  for (const FiSelectionAction& a : Table())
    if (WfStrEqNoCase(a.name, name.c_str())) return &a;
  return nullptr;
}

const FiSelectionAction* SelectionActionByCode(int code) {
  for (const FiSelectionAction& a : Table())
    if (a.code == code) return &a;
  return nullptr;
}

// The first request for an item creates its empty list.
FiTextList& SelectionActions(MenuItem* selection) { return Lists()[selection]; }

void ResetSelectionActionsForTests() { Lists().clear(); }

}  // namespace ui::items

// A refused name is reported and makes the result 0, but the names after it are still handled and
// the accepted ones keep their buttons.
int FiSelectionSetAction(MenuItem* sel, const FiTextList& names) {
  int ok = 1;
  FiTextList& actions = ui::items::SelectionActions(sel);
  for (const std::string& n : names) {
    const FiSelectionAction* a = ui::items::SelectionActionByName(n);
    if (!a) {
      std::string t = "Illegal Action label: " + n + "   in Selection item\n";
      FiOutAdd(t.c_str());
      FiOutFlush(102, nullptr);
      ok = 0;
      continue;
    }
    bool known = false;
    // Compared without case, so "clear" after "Clear" adds no second button; the table's spelling
    // is what gets stored.
    for (const std::string& k : actions)
      if (WfStrEqNoCase(k.c_str(), a->name)) known = true;
    if (known) continue;
    actions.push_back(a->name);
    MenuItem* b = FiMenuItemNew(sel, kItPushButton, 0);
    // Unlinked first, so that the button can be put in its proper place among the children.
    FiRemoveChild(b);
    MenuItem* after = nullptr;
    // Finds the last of the leading action buttons. With children Clear, Only and a field, after
    // ends at Only, and a new Undo goes in front of the field.
    for (MenuItem* c = sel->child;
         c && c->type == kItPushButton && !c->labels.empty() && ui::items::SelectionActionByName(c->labels[0]);
         c = c->next)
      after = c;
    if (after && after->next)
      FiInsertBefore(after->next, b);
    else if (!after && sel->child)
      FiInsertBefore(sel->child, b);
    else
      FiAddChild(sel, b);
    b->actTxt = std::string("+") + a->name;
    b->labels = {a->name};
    b->idents = {a->name};
    b->tip = a->tip;
    // Code 6 is List, which stays out of the log whatever the selection's own setting is.
    b->noLog = a->code == 6 ? 1 : sel->noLog;
    b->validate = sel->validate;
    b->cbkAcc = sel->cbkAcc;
    b->cbkUpd = sel->cbkUpd;
    b->init = sel->init;
  }
  return ok;
}

void FiSelectionShowListing(void* owner) {
  const FiTextList& v = FiCtlShowThese();
  if (v.empty()) return;
  const std::vector<int>& f = FiCtlShowSelect();
  FiOutAdd("Available values (selected values are shown in parentheses):\n");
  WfListNode* list = nullptr;
  WfListNode* last = nullptr;
  for (size_t i = 0; i < v.size(); ++i) {
    // The flags may be fewer than the values; a value without one counts as not selected. Values
    // A, B, C with flags 0, 1 print as A, (B), C.
    std::string t = i < f.size() && f[i] ? "(" + v[i] + ")" : v[i];
    last = WfListInsAfter(last, t.c_str());
    // Keeps the head, from which the list is printed and freed, while last moves on so that the
    // values stay in order.
    if (!list) list = last;
  }
  FiOutList(list);
  WfListFree(list);
  FiOutFlush(100, owner);
}
