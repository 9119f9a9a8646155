// A stored run opened as a run of its own: its parameters read from its RUN
// record, its wave environment read back from its ENV record and bound, and
// work arrays made for that environment, all apart from the program's
// current run. Its results are read with its own sizes whatever SFGENV
// bound last, and reading them leaves the program's run as it was.
#pragma once

#include <memory>
#include <string_view>

#include "fatigue/core/run_parameters.h"
#include "fatigue/core/wave_environment.h"
#include "fatigue/engine/run.h"
#include "fatigue/engine/work_arrays.h"

namespace sf {

class StoredRun {
 public:
  // The most check positions of an element or hotspot point.
  static constexpr int kMostPositions = 10;

  // Opens the run NAME of the model database. Null with STATUS -1 when no
  // run is so named, its record is damaged (told) or none has its wave
  // environment stored, else with
  // the status of reading that environment back (reported there) or of
  // making the arrays.
  static std::unique_ptr<StoredRun> Open(std::string_view name, int& status);

  StoredRun(const StoredRun&) = delete;
  StoredRun& operator=(const StoredRun&) = delete;

  Run run() { return {par_, env_, wave_, work_}; }

  // Reads the result records of the element or hotspot point at RECORD of
  // the external NUMBER into the run's work arrays: GetResults' status.
  int ReadResults(int record, int number);

 private:
  StoredRun() = default;

  RunParameters par_;
  WaveEnvironment env_;
  WaveView wave_;
  WorkArrays work_;
};

}  // namespace sf
