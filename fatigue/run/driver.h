// The run of a fatigue check once the command has accepted it: the run
// driver (environment, RUN record, reports, dispatch) and the element and
// hotspot check drivers.
#pragma once

#include "fatigue/engine/run.h"

namespace sf {

// Runs the check the run settings describe, on the program's current run.
// STATUS 1 when the run is refused or ends early (the run is then deleted
// again); left as it was when the run completes.
void RunDriver(int& status);

// The check of the elements / active hotspots of RUN. 0 when the loop ran
// to its end or to a capacity stop and the results were sorted; otherwise
// the status of the step that ended it early (reported there).
int ElementDriver(const Run& run);
int HotspotDriver(const Run& run);

// The driver state kept between runs.
void ResetDriversForTests();

}  // namespace sf
