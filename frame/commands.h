// The frame library's command callbacks: the settings command (groups of
// named settings shown and changed by dialogs) and the delete command of
// runs and check results.
#pragma once

#include "runtime/text/ftext.h"

// Settings callback: "Def" + a group part + "+Upd" puts the group's
// settings into the data buffer, + "+Acc" stores the buffer's values.
// STATUS 0 done, 1 refused.
void FCSDEF(FText action, int& status);

// Delete callback of runs: "Del+Chk+Upd" and "Del+Fcf+Upd" propose a run,
// "Del+Run+Acc", "Del+Chk+Acc", "Del+Ucf+Acc" and "Del+Fcf+Acc" delete the
// run named under "RunNam". STATUS 0 done, 1 refused.
void FCDELU(FText action, int& status);

namespace frm {
// Defines the settings of the groups that no other module defines, with
// their defaults; settings that exist keep their values. STATUS gets the
// status of a failed creation and is otherwise left as it was.
void DefineSettings(int& status);
// The section table of member redesign (names of 8 characters).
const char* RedesignSections();
}  // namespace frm
