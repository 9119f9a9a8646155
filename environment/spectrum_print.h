// Print of the abscissas and ordinates of a function record of FUN: a wave
// spectrum, an earthquake function or a response spectrum.
#pragma once

#include <string_view>

// Prints function NAME on the print device of DESTINATION (1 the screen
// with three pairs a row, otherwise one pair a row) under the heading of
// MODE: 1 a wave spectrum; 4, 5, 6 and more cross, auto and other response
// spectra numbered by the name's characters from the fifth on; any other
// a response spectrum or function. At most the ordinates stored are
// printed (and how many are left out is said). STATUS 0; -1 when a
// numbered name holds no number (the print goes on).
void DMPSPC(int mode, int destination, std::string_view name, int& status);
