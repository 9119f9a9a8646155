// The delete commands: earthquake damping functions and spectra, wave
// spreading functions, wave statistics and S-N curves chosen by name.
// References to a deleted object elsewhere stay as they are.
#pragma once

#include "runtime/text/ftext.h"

// "Del+EqD+Nam+Fil" lists the damping functions, "Del+EqD+Acc" deletes
// the chosen ones. STATUS 0 done, 1 refused.
void EFDLQD(FText action, int& status);
// The same for earthquake spectra ("Del+EqS+...").
void EFDLQS(FText action, int& status);
// "Del+Spr+Upd", "Del+Spr+Nam+Fil", "Del+Spr+Acc": spreading functions.
// This and EFDLWS keep whether their last accept deleted: the empty list
// that follows is filled without its message once.
void EFDLSP(FText action, int& status);
// "Del+WaS+Upd", "Del+WaS+Nam+Fil", "Del+WaS+Acc": wave statistics; the
// hook "WSSDEN" hears of each before it goes.
void EFDLWS(FText action, int& status);
// "Del+SNC+Upd", "Del+SNC+Acc": S-N curves, each reported; the hook
// "SNMDSN" hears of each before it goes.
void EFDLSN(FText action, int& status);
