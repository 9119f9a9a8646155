/*
 * Ties each fatigue print routine to the name AIRGCB registers it under, so address and name must
 * stay paired.
 */
#include "fatigue/reports/install.h"

#include "fatigue/reports/added_fatigue.h"
#include "fatigue/reports/data_print.h"
#include "fatigue/reports/print_run.h"
#include "runtime/registry/jumvel.h"

namespace sf {

void InstallReports() {
  AIRGCB(1, rt::AsRoutine(&SFPRIU), "SFPRIU");
  AIRGCB(1, rt::AsRoutine(&SFPRAD), "SFPRAD");
  AIRGCB(1, rt::AsRoutine(&SFPRIF), "SFPRIF");
}

}  // namespace sf
