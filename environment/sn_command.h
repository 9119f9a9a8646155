// The S-N curve create and change command: fills the "SN curve" dialogs
// and stores the curve of an accept as a record of SNC (type "USER", or
// "LOGA" when the intercept is entered instead of S0), with its derived
// intercepts, after checking that the segments are consistent.
#pragma once

#include "runtime/text/ftext.h"

// ACTION "Cre+SNC+Upd", "Cha+SNC+Upd" or "Cha+SNC+Nam+Upd" fills the
// dialog from the defaults or the stored curve; "Cre+SNC+Acc" and
// "Cha+SNC+Acc" read it and store the curve. STATUS 0 done, 1 refused.
void EFCSNC(FText action, int& status);
