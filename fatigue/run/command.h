// The RUN FATIGUE-CHECK command.
#pragma once

#include "runtime/text/ftext.h"

// "Run+Fat+Upd" fills the Fatigue Check dialog with the last run;
// "Run+Fat+Acc" checks the dialog's values and runs the fatigue check;
// "Run+Acc" does nothing. STATUS 1 when the command is refused.
void SFRUNC(FText action, int& status);

namespace sf {
// The check kind of the last run the command read, and the save choice.
void ResetRunCommandForTests();
}  // namespace sf
