// Selection items: the Action attribute builds one action button per
// named action (Clear, Complement, Exclude, Include, Intersect, List,
// Only, Undo) in front of the item that gives the objects.
#pragma once

#include <string>
#include <vector>

#include "ui/menus/menuitem.h"

// A named action: its code, whether objects follow it, the button's tip and
// the help lines of line mode.
struct FiSelectionAction {
  const char* name;
  int code;
  bool objects;
  const char* tip;
  std::vector<const char*> upper;
  const char* objectsLine;
};

// Adds the action buttons of the names (1 all accepted, 0 a name refused).
int FiSelectionSetAction(MenuItem* selection, const FiTextList& names);

// After a List action: the values the callback named with the control keys
// ShowThese and ShowSelect, the selected ones in parentheses, on channel 100
// (OWNER's window); nothing when none were named.
void FiSelectionShowListing(void* owner);

namespace ui::items {
// The action of a name (any case) or of a code; null when there is none.
const FiSelectionAction* SelectionActionByName(const std::string& name);
const FiSelectionAction* SelectionActionByCode(int code);
// The selection's action names: those added, and once line mode has
// gathered them, those of its active buttons.
FiTextList& SelectionActions(MenuItem* selection);
void ResetSelectionActionsForTests();
}  // namespace ui::items
