// Stand-ins for routines of modules that are not built yet, with the
// interfaces the fatigue core calls: the display module's start, named
// displays and end, and the node count of the fatigue result files. The
// modules' own routines replace them.
#pragma once

#include <string_view>

// Initialises the display module; a plot unit outside 1..99 is refused
// (STATUS -1).
void DWINIT(std::string_view program, std::string_view version, std::string_view heading, int plotunit, int& status);
// Creates the display NAME of TYPE "GRAPH", "2D" or "3D"; STATUS 1 when the
// name exists or TYPE is none of these, 2 before DWINIT.
void DWNDIS(std::string_view type, std::string_view name, int& status);
// Closes the display module and forgets its displays.
void DWEXIT();
// COUNT = the number of nodes of the current superelement of the results
// file (GNODE records); STATUS that of the count.
void SFNNOD(int& count, int& status);

namespace sf {
void ResetStandinsForTests();
}  // namespace sf
