// Selection items: the Action attribute builds one action button per
// named action (Clear, Complement, Exclude, Include, Intersect, List,
// Only, Undo); line mode gives operations as an action word followed by
// the objects that the item below the Selection takes.
#pragma once

#include "ui/menus/menuitem.h"

// Adds the action buttons of the names (1 all accepted, 0 a name refused).
int FiSelectionSetAction(MenuItem* selection, const FiTextList& names);
