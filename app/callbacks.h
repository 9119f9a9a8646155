// Application callbacks that the main unit registers by name. Until the
// module that supplies one is built, its placeholder reports that and
// returns status 1 (command aborted).
#pragma once

#include "runtime/text/ftext.h"

// Every application callback is built: no placeholder is left.
#define VERGOL_CALLBACKS(X)

// The callbacks of the fatigue application core (fatigue/core).
#define VERGOL_FATIGUE_CORE_CALLBACKS(X) X(SFINIT) X(SFEXIT) X(SFRESF) X(SFSELF) X(SFSDEF) X(SFDUMP) X(SFDFPA)

// Callbacks of the frame member library (frame/commands.h, frame/display.h).
#define VERGOL_FRAME_CALLBACKS(X) X(FCDELU) X(FCSDEF) X(FCXMEM)

#define VERGOL_DECLARE_CALLBACK(name) void name(FText action, int& status);
VERGOL_CALLBACKS(VERGOL_DECLARE_CALLBACK)
#undef VERGOL_DECLARE_CALLBACK
