// The parameter commands of the fatigue application: the constants dialogs
// of the Define menu, the fatigue-results dump options and the long-term
// parameter dialogs. Each callback first checks that the superelement
// directory of the model database is open (a warning and STATUS 1 when not).
#pragma once

#include "runtime/text/ftext.h"

// Constants dialogs: "Def+Shl+Fat", "Def+Def", "Def+Pre+Str", "Def+Pfi"
// ("+Upd" fills, "+Acc" checks and stores), "Def+Pri+Acc", "Def+Uni+Acc".
// STATUS 0, or 1 after a refusal.
void SFSDEF(FText action, int& status);
// Two new default position records carrying the current default S-N curve;
// every member of a treated element type points its FCK at the second.
void SFNDPS(int& status);
// "Def+Dmp+Upd" and "Def+Dmp+Acc": the dump and exceedance options and
// files; the dialog opens with the options in force. "Def+Dmp+Opt+Upd", an
// option menu of the dialog switched, fills it again with the alternatives
// the dialog holds. STATUS 0, or 1.
void SFDUMP(FText action, int& status);
// The six long-term parameter dialogs: "Def+Wei+Par", "Def+LTP+Par",
// "Def+LTR+Par", "Def+LTS+Par", "Def+Wid+Ban", "Def+Sta+Str", each with
// "+Upd" and "+Acc". STATUS 0, or 1 after a refusal.
void SFDFPA(FText action, int& status);

namespace sf {
// The callbacks' state as at program start.
void ResetParametersForTests();
}  // namespace sf
