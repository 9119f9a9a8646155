// The RUN FATIGUE-CHECK command and the element-selection resolver that the
// run and the print, display and file commands share.
#pragma once

#include <string_view>

#include "runtime/text/ftext.h"

// The callbacks of the fatigue run, registered by name.
#define VERGOL_FATIGUE_RUN_CALLBACKS(X) X(SFRUNC)

// "Run+Fat+Upd" fills the Fatigue Check dialog with the last run;
// "Run+Fat+Acc" checks the dialog's values and runs the fatigue check;
// "Run+Acc" does nothing. STATUS 1 when the command is refused.
void SFRUNC(FText action, int& status);

// Starts the iteration of the members of SELECTION: blank, " Current" or
// " CURRENT" the current selection (the set " DEFAULT" when none is kept),
// "ALL"/"All" every element, otherwise the element or the set of that
// name. RESULT 0 for a set or all elements, the MEM record of a single
// element, -1 when nothing is selected (reported).
void SFGSEL(std::string_view selection, int& result);

namespace sf {
// Asks the dialogs' run lists (executed, element, hotspot and saved runs)
// and the lists of the current run's long-term components to refill at
// their next update: after a run is made or deleted.
void RefreshRunLists();

// The check kind of the last run the command read, and the save choice.
void ResetRunCommandForTests();
}  // namespace sf
