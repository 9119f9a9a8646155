/*
 * Registers the callback routines of the fatigue core by name through AIRGCB, so each name must
 * stay paired with the routine it stands for.
 */
#include "fatigue/core/install.h"

#include "fatigue/core/parameters.h"
#include "fatigue/core/session.h"
#include "fatigue/core/transfer.h"
#include "runtime/registry/jumvel.h"

namespace sf {

void InstallCore() {
  AIRGCB(1, rt::AsRoutine(&SFINIT), "SFINIT");
  AIRGCB(1, rt::AsRoutine(&SFEXIT), "SFEXIT");
  AIRGCB(1, rt::AsRoutine(&SFRESF), "SFRESF");
  AIRGCB(1, rt::AsRoutine(&SFSELF), "SFSELF");
  AIRGCB(1, rt::AsRoutine(&SFSDEF), "SFSDEF");
  AIRGCB(1, rt::AsRoutine(&SFDUMP), "SFDUMP");
  AIRGCB(1, rt::AsRoutine(&SFDFPA), "SFDFPA");
}

}  // namespace sf
