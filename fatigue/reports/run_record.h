// The run record: one run moved between the RUN table of the model
// database and the program's memory.
#pragma once

#include <string_view>

#include "fatigue/core/run_parameters.h"
#include "fatigue/run_store/stored_run.h"

// ACTION "PUT" stores RUN in a new record of the RUN table of the current
// directory: the record becomes the current run, the number of runs is
// counted, the element-type summary is filled and the run parameters are
// saved with it. Any other action fetches the run named RUN.name into RUN
// and the run parameters (sf::FetchRun) and sets the session index the run
// was made in. Both right-adjust RUN.name in place. A name that no record
// holds, or a run whose record is damaged (told), sets the current run to
// -1 and leaves RUN as it was. An output of a stored run opens it as a
// value of its own (sf::StoredRun) instead.
void SFRUNR(std::string_view action, sf::RunDescription& run);
namespace sf {
// SFRUNR on the run parameters P.
void RunDescriptionRecord(RunParameters& p, std::string_view action, RunDescription& run);
}  // namespace sf
