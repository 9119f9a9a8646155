// A stored run opened as a run of its own: its parameters fetched from its
// RUN record over the session's, its wave environment read back from its
// ENV record and bound, and work arrays made for that environment, all
// apart from the program's current run. Its results are read with its own
// sizes whatever SFGENV bound last, and reading them leaves the program's
// run as it was. Every output of stored runs (a print, a file, a display)
// opens the runs it reads this way and passes them down as values.
#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "fatigue/core/run_parameters.h"
#include "fatigue/core/wave_environment.h"
#include "fatigue/engine/run.h"
#include "fatigue/engine/work_arrays.h"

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

// The run of record REC into P and D, as an output of the run takes it:
// its descriptive fields, the definitions it computed with
// (Holds::kRunDefinition, slot_map.h: the long-term parameters, the static
// stress, the Weibull option, the check side, ...), its check kind, its
// member and hotspot counts with their address blocks, its element-type
// summary, and its probability exponents up to the first that is not
// positive. REC becomes P's current run; the rest of P stays. False, P and
// D as they were, when the record is damaged (told): its saved parameters
// (RunRecord), or a design life or failure level that is not a finite
// number.
bool FetchRun(int rec, RunParameters& p, RunDescription& d);

class StoredRun {
 public:
  // The most check positions of an element or hotspot point.
  static constexpr int kMostPositions = 10;

  // Opens the run NAME of the model database over the parameters BASE (the
  // session's, or those of a request: what the fetch leaves). A run whose
  // wave environment is not stored takes the one of the wave data as now
  // assigned. Null with STATUS -1 when no run is so named or its record is
  // damaged (told), else with the
  // status of reading or building that environment (reported there) or of
  // making the arrays.
  static std::unique_ptr<StoredRun> Open(std::string_view name, const RunParameters& base, int& status);
  // Over the session's parameters.
  static std::unique_ptr<StoredRun> Open(std::string_view name, int& status) { return Open(name, RunPar(), status); }

  StoredRun(const StoredRun&) = delete;
  StoredRun& operator=(const StoredRun&) = delete;

  Run run() { return {par_, env_, wave_, work_}; }
  RunParameters& par() { return par_; }
  const RunDescription& description() const { return description_; }
  // The run's name, left-adjusted and trimmed.
  std::string_view name() const { return FTrimBoth(description_.name.view()); }

  // Reads the result records of the element or hotspot point at RECORD of
  // the external NUMBER into the run's work arrays: GetResults' status.
  int ReadResults(int record, int number);

 private:
  StoredRun() = default;

  RunParameters par_;
  RunDescription description_;
  WaveEnvironment env_;
  WaveView wave_;
  WorkArrays work_;
};

}  // namespace sf
