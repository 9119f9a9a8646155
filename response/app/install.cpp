/*
 * Hands nine command callbacks to the runtime registry, each paired with its own name as text, and
 * then has the compute part set up its tables keyed by frequency.
 */
#include "response/app/install.h"

#include "response/app/commands.h"
#include "response/app/display.h"
#include "response/app/file_read.h"
#include "response/compute/frequency_rows.h"
#include "runtime/registry/jumvel.h"

namespace resp {

void InstallResponse() {
  AIRGCB(1, rt::AsRoutine(&PCREAD), "PCREAD");
  AIRGCB(1, rt::AsRoutine(&PCCHAF), "PCCHAF");
  AIRGCB(1, rt::AsRoutine(&PCCREF), "PCCREF");
  AIRGCB(1, rt::AsRoutine(&PCDEFF), "PCDEFF");
  AIRGCB(1, rt::AsRoutine(&PCDELF), "PCDELF");
  AIRGCB(1, rt::AsRoutine(&PCLSTF), "PCLSTF");
  AIRGCB(1, rt::AsRoutine(&PCPLOT), "PCPLOT");
  AIRGCB(1, rt::AsRoutine(&PCRUNF), "PCRUNF");
  AIRGCB(1, rt::AsRoutine(&PCDISF), "PCDISF");
  compute::KeyFrequencyTables();
}

}  // namespace resp
