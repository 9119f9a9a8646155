// Picking on the graphics window: an item of an open dialog (or the item
// the line-mode interpreter stands at) is armed; a pick runs its pick
// callback with the pick keys and puts the first hit into the item, or
// into the command line when armed from line mode.
#pragma once

#include <string>
#include <vector>

struct MenuItem;

// A pick in WINDOW at pixel X, Y from the bottom; BUTTON 1 left, 2 middle,
// 3 right; KEYS 1 none, 2 Shift, 3 Ctrl.
void FiGraPointPicked(int window, int x, int y, int button, int keys);

namespace ui::gfx {

// Arms ITEM (LINE 1: from line mode); disarming re-arms, when asked, the
// last item armed in graphics mode while it is still valid.
void PickArm(MenuItem* item, int line);
void PickDisarm(int rearm);
// An item of a dialog became current: the dialog's pick item is kept when
// valid and inside it, else the first item with a pick callback from it on
// is armed.
void PickItemBecameCurrent(MenuItem* item);
void PickDisarmDialog(MenuItem* dialog);
// The armed item (null when none).
MenuItem* PickArmed();
// Puts the keys of the last pick for ITEM's pick callback; 1 when a put
// failed.
int PickPutKeys(MenuItem* item);
// The hit values of the last pick.
const std::vector<std::string>& PickHitValues();
// Adds TEXT to the main window's command line as typed input.
void TypeIntoCommandLine(const std::string& text);
void ResetPickingForTests();

}  // namespace ui::gfx
