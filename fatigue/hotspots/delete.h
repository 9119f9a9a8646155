// The delete command of the fatigue application: runs, hotspots, weld
// normal lines and their assignments; and the count of the hotspots and
// weld normal lines a list offers.
#pragma once

#include <string_view>

#include "runtime/text/ftext.h"

// "Del+Run+...", "Del+Hot+...", "Del+Wld+..." ("+Upd", "+Lst+Upd",
// "+Acc", ...). STATUS 0, or 1 after a refusal or an unknown action. A name
// of the list not deleted (not found, not a fatigue run) is a refusal; each
// deletion or clearing is noted (rt::NoteChange), so that callback dispatch
// ends an accept that deleted anything as accepted, its refusal counted as
// a failed command.
void SFDELU(FText action, int& status);

// COUNT of KIND: "AHt" all hotspots, "Hot" the active ones (at least 1),
// "AWn" all weld normal lines, "Wnl" the active ones (at least 1). STATUS 1
// (count 0) when the table has no record.
void SFELST(std::string_view kind, int& count, int& status);

namespace sf {
void ResetDeleteForTests();
}  // namespace sf
