#include "runtime/system/failures.h"

namespace rt {
namespace {

struct Failures {
  int count = 0;
  // The changes of stored data noted so far; a command compares two
  // readings.
  int changes = 0;
};

Failures& State() {
  static Failures s;
  return s;
}

}  // namespace

void CountFailure() { ++State().count; }
int FailureCount() { return State().count; }

void NoteChange() { ++State().changes; }

CommandOutcome::CommandOutcome() : changes_(State().changes) {}

bool CommandOutcome::Changed() const { return State().changes != changes_; }

int CommandOutcome::Final(int status) const {
  if (status != 1 || !Changed()) return status;
  CountFailure();
  return 0;
}

void ResetFailuresForTests() { State() = Failures(); }

std::function<bool()> SnapshotFailuresForTests() {
  return [kept = State()] {
    State() = kept;
    return true;
  };
}

}  // namespace rt
