/*
 * Keeps one registry for the process: the tree whose value lists are searched, and the names noted
 * about those lists. A list is found by scanning the children of the registered root, so nothing
 * is found until ForTree or ListNew has set one. ListVecAiToItem reads new values from the data
 * buffer, notes whether the list has any, and passes them to the list's users. FiApplyListFlags
 * later turns those notes into flags, which is why the filling functions end with it.
 */
#include "ui/items/lists.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/system/output.h"
#include "runtime/text/wf_text.h"
#include "ui/appif.h"
#include "ui/callback.h"
#include "ui/debug.h"

namespace ui::lists {
namespace {

struct State {
  // Not owned; compared by address and used as the start of each lookup.
  MenuItem* root = nullptr;
  // The first two are notes waiting for FiApplyListFlags, which empties them; flagNames stays
  // until the registry starts afresh.
  FiTextList withValues, empty, flagNames;
  FiTextList directionLists;
};

State& S() {
  static State s;
  return s;
}

// Whether ROOT holds value lists: a tree not yet read holds none.
bool HasLists(const MenuItem* root) {
  for (const MenuItem* c = root->child; c; c = c->next)
    if (c->type == kItDefineList) return true;
  return false;
}

void AddUnique(FiTextList& l, const std::string& t) {
  if (std::find(l.begin(), l.end(), t) == l.end()) l.push_back(t);
}

}  // namespace

// The address alone does not prove that the tree is the same, since a new Root can be allocated
// where a freed one was. The registry is therefore kept only if that root already holds a list; a
// null root clears it.
void ForTree(MenuItem* root) {
  if (S().root == root && root && HasLists(root)) return;
  S() = State();
  S().root = root;
}

void ResetForTests() { S() = State(); }

}  // namespace ui::lists

using ui::lists::S;

MenuItem* ListNew(MenuItem* root) {
  // Asked only for another root: ForTree would also reset a known root that has no list yet, and
  // lose the names noted before its first list.
  if (S().root != root) ui::lists::ForTree(root);
  MenuItem* l = FiMenuItemNew(root, kItDefineList, 0);
  if (l) l->ops[kSlotRefill] = ListRefillUsers;
  return l;
}

int ListRefillUsers(MenuItem* list) {
  for (MenuItem* u : list->users) {
    const MenuItem* dialog = FiEnclosingDialogBox(u);
    if (dialog && dialog->window && u->ops[kSlotRefill]) u->ops[kSlotRefill](u);
  }
  return 0;
}

MenuItem* FiListFind(const char* ident) {
  if (!ident || !S().root) return nullptr;
  // Only direct children of the root are searched, and the first of several lists with the same
  // Ident wins.
  for (MenuItem* c = S().root->child; c; c = c->next)
    if (c->type == kItDefineList && !c->idents.empty() && c->idents[0] == ident) return c;
  return nullptr;
}

void FiListAddUser(MenuItem* item, const FiTextList& idents) {
  for (const std::string& id : idents) {
    MenuItem* l = FiListFind(id.c_str());
    if (l && std::find(l->users.begin(), l->users.end(), item) == l->users.end())
      l->users.insert(l->users.begin(), item);
  }
}

int FiListTotalCount(const FiTextList& idents) {
  int n = 0;
  for (const std::string& id : idents)
    if (MenuItem* l = FiListFind(id.c_str())) n += static_cast<int>(l->listValues.size());
  return n;
}

// Type 0 stands for "no list found yet", and unknown Idents are skipped. Names B, A with an
// Integer list 1 give Text and keep the order B, A, 1; two lists of Names are sorted together.
FiTextList FiListCombined(const FiTextList& idents, int& valueType) {
  FiTextList out;
  valueType = 0;
  bool same = true;
  for (const std::string& id : idents) {
    MenuItem* l = FiListFind(id.c_str());
    if (!l) continue;
    if (valueType == 0)
      valueType = l->valueType;
    else if (valueType != l->valueType)
      same = false;
    out.insert(out.end(), l->listValues.begin(), l->listValues.end());
  }
  if (!same) valueType = kVtText;
  if (valueType == 0) valueType = kVtText;
  if (same && valueType == kVtName)
    std::stable_sort(out.begin(), out.end(),
                     [](const std::string& a, const std::string& b) { return WfStrCmpNum(a.c_str(), b.c_str()) < 0; });
  return out;
}

int ListVecAiToItem(MenuItem* list) {
  if (!list || list->idents.empty()) return 0;
  int n = 0, st = 0;
  char** v = FiAiGetVecAsText(list->idents[0].c_str(), list->valueType, n, st);
  // Statuses 0 and 1 both deliver values. Any other leaves the old values, the notes and the users
  // untouched.
  if (st != 0 && st != 1) {
    if (v) WfStrVecFree(n, v);
    if (ui::XsPrintLevel() >= 1) {
      FiOutAdd("Error from ListVecAiToItem\n");
      FiOutFlush(101, nullptr);
    }
    return st;
  }
  list->listValues.clear();
  // A null entry becomes an empty string, so that the entries after it keep their positions.
  for (int i = 0; i < n; ++i) list->listValues.push_back(v[i] ? v[i] : "");
  if (v) WfStrVecFree(n, v);
  if (list->valueType == kVtName)
    std::stable_sort(list->listValues.begin(), list->listValues.end(),
                     [](const std::string& a, const std::string& b) { return WfStrCmpNum(a.c_str(), b.c_str()) < 0; });
  const std::string& id = list->idents[0];
  if (!list->listValues.empty())
    ui::lists::AddUnique(S().withValues, id);
  else
    ui::lists::AddUnique(S().empty, id);
  // Users are told last, when the values are complete and sorted.
  for (MenuItem* u : list->users)
    if (u->ops[kSlotVecAiToItem]) u->ops[kSlotVecAiToItem](u);
  return 0;
}

int FiListFill(int lineFlag, MenuItem* list) {
  if (!list) return 0;
  list->listFilled = 1;  // marked first: users that read the values do not fill again
  XSCLRB();
  FiCtlSetKeys(list);
  int status = FiCbkFill(lineFlag, list);
  // The users are refreshed whatever status the callback returned, and before the control keys are
  // acted on.
  if (list->ops[kSlotRefill]) list->ops[kSlotRefill](list);
  FiCtlActOnKeys(list);
  return status;
}

// A list not yet filled is filled, which refreshes its shown users. For one already filled, flag 0
// refreshes just this item, and any other flag does nothing.
void FiFillNamedLists(int flag, MenuItem* item, const FiTextList& idents) {
  for (const std::string& id : idents) {
    MenuItem* l = FiListFind(id.c_str());
    if (!l) continue;
    if (!l->listFilled)
      FiListFill(1, l);
    else if (flag == 0 && item && item->ops[kSlotRefill])
      item->ops[kSlotRefill](item);
  }
  FiApplyListFlags(item);
}

void FiUpdateItemLists(int flag, MenuItem* item) {
  (void)flag;
  if (!item) return;
  // A copy, so that the requests found below do not become a lasting part of the item. They are
  // all collected before the first fill, and a list named both ways is filled once.
  FiTextList ids = item->updateLists;
  // A callback asks for a refill by the integer 1 under the list's Ident.
  for (MenuItem* c = S().root ? S().root->child : nullptr; c; c = c->next) {
    if (c->type != kItDefineList || c->idents.empty()) continue;
    char* t = FiAiTypeText(c->idents[0].c_str());
    bool isInt = t && std::string(t) == "INT";
    std::free(t);
    int v = 0;
    if (isInt && FiAiGetInt(c->idents[0].c_str(), v) == 0 && v == 1) ui::lists::AddUnique(ids, c->idents[0]);
  }
  for (const std::string& id : ids)
    if (MenuItem* l = FiListFind(id.c_str())) FiListFill(1, l);
  FiApplyListFlags(item);
}

void FiNoteDirectionList(const char* ident) {
  if (ident && *ident) ui::lists::AddUnique(S().directionLists, ident);
}

bool FiChoicesAreDirections(const MenuItem* item) {
  if (!item) return false;
  const FiTextList& named = S().directionLists;
  auto noted = [&](const std::string& id) { return std::find(named.begin(), named.end(), id) != named.end(); };
  // Lists named by the choice decide alone, and one noted list among them is enough; the item's
  // own Ident counts only without them.
  if (item->choice && !item->choice->lists.empty())
    return std::any_of(item->choice->lists.begin(), item->choice->lists.end(), noted);
  return !item->idents.empty() && noted(item->idents[0]);
}

void FiRegisterFlagNames(const FiTextList& names) {
  for (const std::string& n : names) ui::lists::AddUnique(S().flagNames, n);
}

void FiFillFlagLists() {
  // Walks a copy, because a fill callback that registers further names would change the vector
  // under the loop; such names wait for the next call.
  for (const std::string& n : FiTextList(S().flagNames))
    if (MenuItem* l = FiListFind(n.c_str())) FiListFill(1, l);
  FiApplyListFlags(S().root);
}

void FiApplyListFlags(MenuItem* item) {
  // The notes are taken over and cleared before any flag changes, so that a note made during the
  // calls below is kept for the next round. The pointers in p refer to these copies, which must
  // outlive both calls.
  FiTextList with = S().withValues, empty = S().empty;
  S().withValues.clear();
  S().empty.clear();
  std::vector<const char*> p;
  for (const std::string& s : with) p.push_back(s.c_str());
  if (!p.empty()) FiSetFlags(static_cast<int>(p.size()), p.data(), item);
  p.clear();
  for (const std::string& s : empty) p.push_back(s.c_str());
  if (!p.empty()) FiClrFlags(static_cast<int>(p.size()), p.data(), item);
}
