// The capacity check of the model database during a fatigue run and the
// utilisation print of its directories.
#pragma once

#include <string_view>

// MODE "run": before the next element or hotspot point of a run that saves
// its results, the space it will need in directories 1 to 5 (from the growth
// since the previous check) against their free space; the stop report when
// any is short. "pos": the utilisation print after a run, headed with the
// run's name; "del": the same after a deletion, without a name. Another
// mode does nothing. IERR 0, the number of short directories ("run"), or
// the status of a directory that could not be made current. The current
// directory is restored. On the program's current run.
void SFCAPC(std::string_view mode, int& ierr);

namespace sf {
struct Run;
// SFCAPC on the run R: its parameters and wave environment.
void CapacityCheck(const Run& r, std::string_view mode, int& ierr);

// The free-space query of SFCAPC (SFDBSP by default); tests replace it.
using SpaceQuery = void (*)(int dataset, int& total, int& used, int& free, int& status);
SpaceQuery SetSpaceQueryForTests(SpaceQuery q);
}  // namespace sf
