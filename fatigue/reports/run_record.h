// The run record: one run moved between the RUN table of the model
// database and the program's memory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

// The note that qualifies the usage factors of run RUN (its record in the
// current directory), kept with the run: empty when there is none. The run
// says it after its table, its prints after theirs.
std::string RunNote(int run);
void KeepRunNote(int run, std::string_view note);
// Says the note of run RUN, after a blank line, when it has one.
void SayRunNote(int run);
// The characters of a line of a run's note as it is kept (a RUN.MSG text)
// and printed.
inline constexpr int kNoteWidth = 72;
// NOTE in lines of at most kNoteWidth characters, broken at blanks.
std::vector<std::string> NoteLines(std::string_view note);
}  // namespace sf
