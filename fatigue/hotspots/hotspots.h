// The hotspot command: the hotspot dialog (create a hotspot with its t/2 and
// 3t/2 points, make hotspots inactive, active or the only active one) and
// the element check position dialog.
#pragma once

#include "runtime/text/ftext.h"

// "Cre+Elm+Upd", "Cre+Elm+Acc": the element check position; "Cre+Hot+Upd":
// the dialog from the latest hotspot; "...+Sho...": the hotspot overview;
// "...Ele+Hot", "Ele+1t2", "Ele+3t2": the element-coordinate fields of a
// point; "Cre+Hot+<Only|Include|Exclude>+Acc": creates a hotspot or changes
// the activity of one. STATUS 0, or 1 after a refusal.
void SFHOTS(FText action, int& status);

namespace sf {
void ResetHotspotCommandForTests();
}  // namespace sf
