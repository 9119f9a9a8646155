/*
 * Hands the addresses of the output routines to the callback registry and to the hook setters, so
 * that callers reach them through stored pointers; it has to run before the first such call.
 */
#include "fatigue/output/install.h"

#include "fatigue/core/standins.h"
#include "fatigue/engine/check.h"
#include "fatigue/output/commands.h"
#include "fatigue/output/display.h"
#include "fatigue/output/dump.h"
#include "fatigue/output/vtf.h"
#include "runtime/registry/jumvel.h"

namespace sf {

void InstallOutput() {
  AIRGCB(1, rt::AsRoutine(&SFDUMR), "SFDUMR");
  AIRGCB(1, rt::AsRoutine(&SFDLTR), "SFDLTR");
  AIRGCB(1, rt::AsRoutine(&SFDVTF), "SFDVTF");
  AIRGCB(1, rt::AsRoutine(&SFDISP), "SFDISP");
  AIRGCB(1, rt::AsRoutine(&SFVIEW), "SFVIEW");
  SetVtfValues(&SFVTFR);
  SetDumpPrint(&SFDMPP);
  SetModelWindow(&NodeWindow);
}

}  // namespace sf
