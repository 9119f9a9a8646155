/*
 * Defines VERSION_4 and VERSION_10, each passing its caller's six arguments and its own fixed
 * texts to rt::FillVersion.
 */
#include "app/versions.h"

#include "runtime/registry/version.h"

// The header undefines its one-parameter macro of this name, so this definition does not clash.
#define VERGOL_VERSION_ROUTINE(n, mod, sub, ver, dat)                                                    \
  void VERSION_##n(FText module, FText subtitle, FText version, FText update, FText fifth, FText date) { \
    rt::FillVersion(module, subtitle, version, update, fifth, date, {mod, sub, ver, dat});               \
  }

VERGOL_VERSION_ROUTINE(4, "TIRPELD", "General Finite Element Library", "8.3-11", " 9-MAR-2009")
VERGOL_VERSION_ROUTINE(10, "MORLAN", "KALIX data definitions", "5.5-03", "10-FEB-2004")
