// The prints of the environment's objects through the table print: a
// constant damping function, wave spectra by type, a spreading function,
// the Nordenstrom model, the three kinds of scatter diagram and S-N
// curves. Each prints into a table named after itself; a status of -1
// means that the reader stopped the printout (the caller ends its loop).
#pragma once

#include <string_view>

// Constant damping NAME with DESCRIPTION (72) and parameters PAR.
void EQUDAM(int destination, std::string_view name, std::string_view description, const float* par, int& status);
// MODE 1 starts the table of the type of spectrum NAME, 2 prints NAME, 3
// ends the table; STATUS -1 for any other mode or a stop. The table of
// mode 1 is kept for the calls that follow.
void WSPFUN(int mode, std::string_view name, int& status);
// Spreading function NAME; a cosine function is drawn at SPACING degrees.
// ORIENT 1 is landscape (a wider description column).
void WSFUNC(std::string_view name, int orient, float spacing);
// The Nordenstrom statistics NAME with its period grid under GRAVITY.
void NORMOD(std::string_view name, float gravity, int& status);
// Scatter diagrams of "SCATTER", "ISSC-SCATTER" and "ALL-PARAM-SCATTER"
// statistics NAME; the occurrence form when the statistics were entered by
// occurrences. TOLHS is not used. PRIAPS gives -1 for a diagram whose cells
// are not of Ochi-Hubble shape.
void PRISCA(std::string_view name, int destination, float tolhs, int& status);
void PRISSC(std::string_view name, int destination, float tolhs, int& status);
void PRIAPS(std::string_view name, int destination, float tolhs, int& status);
// MODE 1 starts the table, 2 prints curve NAME with its branches and its
// thickness correction, 3 ends the table; STATUS -1 for any other mode or
// a stop, 1 when the last print call failed. The table of mode 1 is kept
// for the calls that follow.
void SNCURV(int mode, std::string_view name, int& status);
