// The selection lists of the environment: names of functions, wave
// statistics and S-N curves, and the wave directions, for the menus.
#pragma once

#include "runtime/text/ftext.h"

// ACTION is the list Ident followed by "+Fil"; the list goes to the data
// buffer under that Ident. STATUS 0 done, 1 failed or unknown list.
void EFCLST(FText action, int& status);

// The angles of the deterministic wave directions (table DWD) in degrees,
// rounded to 0.01, in key order: at most CAPACITY; COUNT returned, LEFT
// the number that did not fit.
void EFGDWD(int capacity, int& count, float* angles, int& left);

namespace env {
// The wave directions stored changed (added or removed): the lists of wave
// directions ("WaveDirec", "WaveDirD") are filled again after the command,
// as a callback asks for it (the integer 1 under their Idents in the data
// buffer), in graphics mode as in line mode.
void DirectionsChanged();
}  // namespace env
