#include "runtime/system/failures.h"

namespace rt {
namespace {

struct Failures {
  int count = 0;
};

Failures& State() {
  static Failures s;
  return s;
}

}  // namespace

void CountFailure() { ++State().count; }
int FailureCount() { return State().count; }
void ResetFailuresForTests() { State() = Failures(); }

std::function<bool()> SnapshotFailuresForTests() {
  return [kept = State()] {
    State() = kept;
    return true;
  };
}

}  // namespace rt
