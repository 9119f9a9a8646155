/*
 * Hands the runtime's registry the routine SFRUNC together with its name.
 */
#include "fatigue/run/install.h"

#include "fatigue/run/command.h"
#include "runtime/registry/jumvel.h"

namespace sf {

void InstallRun() { AIRGCB(1, rt::AsRoutine(&SFRUNC), "SFRUNC"); }

}  // namespace sf
