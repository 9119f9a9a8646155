// The program's count of failed commands: raised where a command fails and
// the program goes on, read when the program ends to choose its exit status
// (a run that went to its end after a failure does not end as a success).
#pragma once

#include <functional>

namespace rt {

// Counts one failure.
void CountFailure();
// The failures counted since the program started.
int FailureCount();

void ResetFailuresForTests();
// The module's state kept; calling the result puts it back (false: it
// could not be).
std::function<bool()> SnapshotFailuresForTests();

}  // namespace rt
