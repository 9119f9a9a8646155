/*
 * Keeps the shared values of the library in one State object that the accessors read, set or hand
 * out by reference. A change made through a returned reference is therefore seen by every later
 * caller. The test functions reset or restore this object together with the states that other
 * modules keep for themselves, so a new module state has to be added to both.
 */
#include "frame/state.h"

#include "frame/display.h"
#include "frame/frame_internal.h"
#include "frame/runs.h"

namespace frm {
namespace {

struct State {
  int session = 0;
  int units = 0;
  Selection members, joints, loadcases;
  PrintFlags flags;
  std::vector<WaveDirection> waves;
  // Null until SetFatigueRunDeletion is called and again after a reset, so a caller of
  // FatigueDeletion must test the pointer before using it.
  FatigueRunDeletion fatigue_deletion = nullptr;
  CurrentSelectionUse current_use = nullptr;
};

// The object is built on the first call, so static initialisers in other source files can use it
// whatever their order.
State& S() {
  static State s;
  return s;
}

}  // namespace

int SessionIndex() { return S().session; }
void SetSessionIndex(int value) { S().session = value; }
int UnitsIndex() { return S().units; }
void SetUnitsIndex(int value) { S().units = value; }
Selection& MemberSelection() { return S().members; }
Selection& JointSelection() { return S().joints; }
Selection& LoadcaseSelection() { return S().loadcases; }
PrintFlags& RunPrintFlags() { return S().flags; }
std::vector<WaveDirection>& DeterministicWaves() { return S().waves; }
FatigueRunDeletion FatigueDeletion() { return S().fatigue_deletion; }
void SetFatigueRunDeletion(FatigueRunDeletion f) { S().fatigue_deletion = f; }
CurrentSelectionUse CurrentUse() { return S().current_use; }
void SetCurrentSelectionUse(CurrentSelectionUse use) { S().current_use = use; }

void ResetForTests() {
  S() = State{};
  ResetLookupsForTests();
  ResetGeometryForTests();
  ResetNodeResultsForTests();
  ResetMemberForcesForTests();
  ResetDisplacementsForTests();
  ResetSettingsCommandForTests();
  ResetDisplayForTests();
}

std::function<bool()> SnapshotForTests() {
  // The capture copies the state at this moment; later changes do not reach the snapshot.
  std::vector<std::function<bool()>> kept = {[state = S()] {
                                               S() = state;
                                               return true;
                                             },
                                             SnapshotLookupsForTests(),
                                             SnapshotGeometryForTests(),
                                             SnapshotNodeResultsForTests(),
                                             SnapshotMemberForcesForTests(),
                                             SnapshotDisplacementsForTests(),
                                             SnapshotSettingsCommandForTests(),
                                             SnapshotDisplayForTests()};
  return [kept] {
    bool all = true;
    // put() stands before all, so the remaining states are still put back after one of them has
    // failed.
    for (const auto& put : kept) all = put() && all;
    return all;
  };
}

}  // namespace frm
