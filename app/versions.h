// Version routines of the modules that the runtime library does not hold.
// Each moves into its own library when that library is built.
#pragma once

#include "runtime/text/ftext.h"

#define VERGOL_VERSION_ROUTINE(n) \
  void VERSION_##n(FText module, FText subtitle, FText version, FText update, FText fifth, FText date)

VERGOL_VERSION_ROUTINE(4);   // TIRPELD, finite element library
VERGOL_VERSION_ROUTINE(10);  // MORLAN, data definitions

#undef VERGOL_VERSION_ROUTINE
