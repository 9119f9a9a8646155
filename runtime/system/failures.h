// The program's count of failed commands: raised where a command fails and
// the program goes on, read when the program ends to choose its exit status
// (a run that went to its end after a failure does not end as a success).
//
// One outcome per command, which callback dispatch decides (FiCbkAccept,
// ui/callback.h): a command that works through a list (names, directions,
// forward speeds, sea states, bodies, runs) notes each change of stored
// data it makes (stored, replaced or deleted) and sets status 1 on a
// refusal. Once it changed stored data, a refusal ends it as an accepted
// command, so that it is journaled and its journal replays to the data it
// left, and counts as a failed command (exit status 2). A command that
// changed nothing ends as its refusals make it: refused, not journaled.
#pragma once

#include <functional>

namespace rt {

// Counts one failure.
void CountFailure();
// The failures counted since the program started.
int FailureCount();

// Notes that the command under way changed stored data; only an accept
// (and the callbacks that follow it) may.
void NoteChange();

// The outcome of one command, from its start (construction) to its end;
// callback dispatch holds it, commands do not.
class CommandOutcome {
 public:
  CommandOutcome();
  // Whether the command changed stored data since its start.
  bool Changed() const;
  // The status that the command returns to callback dispatch when it would
  // otherwise end with STATUS (1: something was refused): 0 once it changed
  // stored data, the refusal counted as a failed command; else STATUS. An
  // end of the program (-1) stays.
  int Final(int status) const;

 private:
  int changes_ = 0;
};

void ResetFailuresForTests();
// The module's state kept; calling the result puts it back (false: it
// could not be).
std::function<bool()> SnapshotFailuresForTests();

}  // namespace rt
