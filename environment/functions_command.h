// The create commands of function records: earthquake damping functions
// and spectra, and wave spreading functions (which may also be changed).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "runtime/text/ftext.h"

// "Cre+EqD+Upd" puts the defaults, "Cre+EqD+Nam+Acc" checks that the name
// is new, "Cre+EqD+Acc" stores a constant or frequency-dependent damping
// function. STATUS 0 done, 1 refused.
void EFCEQD(FText action, int& status);
// The same for earthquake spectra ("Cre+EqS+...").
void EFCEQS(FText action, int& status);
// Create and change of wave spreading functions: cosine power or a table of
// relative directions (degrees in the dialog, radians stored) and weights.
void EFCWSF(FText action, int& status);
// Declares the table of a user-defined spreading function keyed by its
// directions, within the setting "TOLER DIR DEG" (ui::KeyTable).
void EFKWSF();

// The position (from 1) of the first of the COUNT entries of LIST equal to
// KEY, trailing blanks ignored; -1 when none or COUNT is not above 0.
int EFLOCT(std::string_view key, std::span<const std::string> list, int count);
