/*
 * Enters three routines in the callback registry, each under the name it is called by.
 */
#include "frame/install.h"

#include "frame/commands.h"
#include "frame/display.h"
#include "runtime/registry/jumvel.h"

namespace frm {

void InstallFrame() {
  AIRGCB(1, rt::AsRoutine(&FCDELU), "FCDELU");
  AIRGCB(1, rt::AsRoutine(&FCSDEF), "FCSDEF");
  AIRGCB(1, rt::AsRoutine(&FCXMEM), "FCXMEM");
}

}  // namespace frm
