/*
 * Plugs the run store into the engine as two plain functions. A failed store raises a flag that a
 * later good store does not clear; it lasts until it is taken or reset.
 */
#include "fatigue/run_store/install.h"

#include "fatigue/engine/check.h"
#include "fatigue/run_store/cases.h"
#include "fatigue/run_store/results.h"
#include "runtime/text/ftext.h"

namespace sf {

namespace {

struct StoreState {
  bool store_failed = false;
};

StoreState& S() {
  static StoreState s;
  return s;
}

void ReadCase(int irec, int& kind, int& icmplx, int& iresult, float& dir, float& omega, float& enc, int& status) {
  char name[8];
  SFGRES(irec, kind, icmplx, iresult, FText(name), dir, omega, enc, status);
}

void StoreResults(int component, int& status) {
  // Results are stored for component 0 only; for others STATUS keeps its value.
  if (component != 0) return;
  SFDSPG("PUT", status);
  if (status == 0) SFDSLT("PUT", component, status);
  if (status != 0) S().store_failed = true;
}

}  // namespace

void InstallRunStore() {
  SetCaseAccess(&ReadCase);
  SetResultStore(&StoreResults);
}

bool TakeStoreFailure() {
  const bool failed = S().store_failed;
  S().store_failed = false;
  return failed;
}

void ResetRunStoreForTests() { S() = StoreState(); }

}  // namespace sf
