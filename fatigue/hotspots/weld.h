// Weld normal lines: their creation and activity, and their assignment to
// the elements of a selection or to hotspots.
#pragma once

#include "runtime/text/ftext.h"

// "...+Wld+Nrml+Upd": the dialog from the newest lines; "+Sho": the weld
// normal line overview; "Only", "Include", "Exclude" or another accept:
// creates the named line from two nodes or two points, or changes its
// activity. STATUS 0, or 1 after a refusal.
void SFWLDC(FText action, int& status);
// "Ass+Wld+Nrml..." dialog: "+Upd" primes the element field, "+Sel+Upd"
// sets it to "DEFAULT", "+Sho" prints the overview; "+Acc" switches the use
// of the lines off ("Off") or assigns a line to a selection or to hotspots.
// STATUS 0, or 1 after a refusal.
void SFWLDA(FText action, int& status);

namespace sf {
void ResetWeldLinesForTests();
}  // namespace sf
