// Value lists: DefineList items under the Root, filled through their fill
// callbacks, their values passed on to the items that use them, and flags
// named by the lists' Idents that tell whether a list has values.
#pragma once

#include "ui/menus/menuitem.h"

// New DefineList under the Root, whose tree the registry then belongs to.
MenuItem* ListNew(MenuItem* root);
// The DefineList whose first Ident equals ident (case significant).
MenuItem* FiListFind(const char* ident);
// Adds the item to the users of each list named.
void FiListAddUser(MenuItem* item, const FiTextList& idents);
int FiListTotalCount(const FiTextList& idents);
// Values of all the lists named, in order; sorted when all are Names. The
// combined value type is the common one, else Text.
FiTextList FiListCombined(const FiTextList& idents, int& valueType);
int ListVecAiToItem(MenuItem* list);
// A list's refresh: its users shown in a dialog's window show its values.
int ListRefillUsers(MenuItem* list);
// Fills one list through its fill callback.
int FiListFill(int lineFlag, MenuItem* list);
void FiFillNamedLists(int flag, MenuItem* item, const FiTextList& idents);
void FiUpdateItemLists(int flag, MenuItem* item);
void FiRegisterFlagNames(const FiTextList& names);
void FiFillFlagLists();
void FiApplyListFlags(MenuItem* item);
// Lists of wave directions, which the environment keys at the hundredth of
// a degree: XSPDIR notes the key it puts them under, and a typed direction
// names an entry of such a list also by its hundredth (FiNamedNumbers).
void FiNoteDirectionList(const char* ident);
// Whether the choices of ITEM (its lists, else those under its own Ident)
// are wave directions.
bool FiChoicesAreDirections(const MenuItem* item);

namespace ui::lists {
// The registry belongs to the tree of ROOT: the lists found, the flags
// registered and the direction lists noted are that tree's. A tree other
// than the registry's, or one that holds no lists yet (a new tree, read
// from its description), starts it afresh.
void ForTree(MenuItem* root);
void ResetForTests();
}  // namespace ui::lists
