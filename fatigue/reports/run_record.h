// The run record: one run moved between the RUN table of the model
// database and the program's memory.
#pragma once

#include <array>
#include <string_view>

#include "fatigue/core/run_parameters.h"

namespace sf {

// The descriptive fields of a run as its RUN record keeps them.
struct RunDescription {
  Chars<8> name;  // right-adjusted by SFRUNR
  Chars<72> text;
  Chars<8> check_points;  // RUN.FCP: "HOTSPOTS" or an element check position
  Chars<16> method;       // RUN.COD
  Chars<16> check_type;   // RUN.TYP
  Chars<16> load_set;     // RUN.LSN
  float store_threshold = 0;
  Chars<20> calculation;  // RUN.FCM
  std::array<Chars<20>, 4> spectra;
  float design_life = 0;
  Chars<72> reference_system;
  float failure_level = 0;
};

}  // namespace sf

// ACTION "PUT" stores RUN in a new record of the RUN table of the current
// directory: the record becomes the current run, the number of runs is
// counted, the element-type summary is filled and the run parameters are
// saved with it. Any other action fetches the run named RUN.name into RUN
// and restores the current run, the definitions the run computed with
// (Holds::kRunDefinition, slot_map.h: the long-term parameters, the static
// stress, the Weibull option, the check side, ...), the check case, the member and
// hotspot counts with their address blocks and the element-type summary of
// the run parameters; an output that fetches keeps the session's own in an
// OutputScope. Both right-adjust RUN.name in
// place. A name that no record holds, or a run whose record is damaged
// (RunRecord tells it), sets the current run to -1 and leaves RUN as it
// was.
void SFRUNR(std::string_view action, sf::RunDescription& run);
namespace sf {
// SFRUNR on the run parameters P.
void RunDescriptionRecord(RunParameters& p, std::string_view action, RunDescription& run);
}  // namespace sf
