// The commands of the fatigue result files: their callbacks, registered by
// name at start-up.
#pragma once

#include "runtime/text/ftext.h"

// PRINT FATIGUE-RESULTS-DUMP (dialog "Fatigue Results Dump"). STATUS 0, or
// 1 when refused or when the dump failed.
void SFDUMR(FText action, int& status);

// PRINT LONG-TERM-RESPONSE (dialog "Long Term Response"): "+Upd" actions
// fill the dialog, accepts write the file through SFLTRH (hotspot runs) or
// SFLTRE (element runs). STATUS 1 on a refusal or a failed writing.
void SFDLTR(FText action, int& status);
void SFLTRH(FText action, int& status);
void SFLTRE(FText action, int& status);

namespace sf {
void ResetDumpCommandForTests();
namespace ltr {
// Closes the long-term response file; first use again.
void ResetLtrForTests();
}  // namespace ltr
}  // namespace sf

// DEFINE VTF-FILE ("Def+Vtf..."), PRINT VTF-FILE ("Pri+Vtf...") and the
// long-term flags of both dialogs ("Def+LTP+Par+Acc"). STATUS 1 on a
// refusal or a failed writing.
void SFDVTF(FText action, int& status);
