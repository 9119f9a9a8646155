/*
 * Connects the command routines to the rest of the program: each is registered under a string
 * equal to its function name, and the frame library gets two functions to call back, for run
 * deletion and current-selection use.
 */
#include "fatigue/hotspots/install.h"

#include "fatigue/hotspots/capacity.h"
#include "fatigue/hotspots/delete.h"
#include "fatigue/hotspots/hotspots.h"
#include "fatigue/hotspots/kfactors.h"
#include "fatigue/hotspots/lists.h"
#include "fatigue/hotspots/model_index.h"
#include "fatigue/hotspots/placement.h"
#include "fatigue/hotspots/runs.h"
#include "fatigue/hotspots/selection.h"
#include "fatigue/hotspots/testing_reset.h"
#include "fatigue/hotspots/weld.h"
#include "frame/runs.h"
#include "frame/selections.h"
#include "runtime/registry/jumvel.h"

namespace sf {

void InstallHotspots() {
  AIRGCB(1, rt::AsRoutine(&SFSELE), "SFSELE");
  AIRGCB(1, rt::AsRoutine(&SFMSCF), "SFMSCF");
  AIRGCB(1, rt::AsRoutine(&SFMSNC), "SFMSNC");
  AIRGCB(1, rt::AsRoutine(&SFCLST), "SFCLST");
  AIRGCB(1, rt::AsRoutine(&SFDELU), "SFDELU");
  AIRGCB(1, rt::AsRoutine(&SFHOTS), "SFHOTS");
  AIRGCB(1, rt::AsRoutine(&SFWLDC), "SFWLDC");
  AIRGCB(1, rt::AsRoutine(&SFWLDA), "SFWLDA");
  frm::SetFatigueRunDeletion(SFDRUN);
  frm::SetCurrentSelectionUse(NoteCurrentSelectionUse);
}

// Gathers the resets of the modules that keep state between calls, so one with new static state
// needs its reset added here. The registrations and frame hooks made by InstallHotspots stay in
// place.
void ResetHotspotsForTests() {
  ResetElementSelectionForTests();
  ResetAssignmentsForTests();
  ResetListsForTests();
  ResetDeleteForTests();
  SetSpaceQueryForTests(nullptr);
  ResetPlacementForTests();
  ResetHotspotCommandForTests();
  ResetWeldLinesForTests();
  hs::ResetModelIndexForTests();
}

}  // namespace sf
