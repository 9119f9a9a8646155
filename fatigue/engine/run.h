// A fatigue run as the layers above the check see it: its parameters, the
// wave environment bound for it with the check's view of it, and the work
// arrays that its checks fill and that its stored results are read into.
// The program's current run is made of the program's run parameters, the
// environment SFGENV bound last and the work arrays of the calling thread's
// check context; a stored run opened apart (sf::StoredRun) holds its own.
#pragma once

#include "fatigue/core/run_parameters.h"
#include "fatigue/core/wave_environment.h"
#include "fatigue/engine/work_arrays.h"

namespace sf {

struct Run {
  RunParameters& par;
  WaveEnvironment& env;
  const WaveView& wave;
  WorkArrays& work;
};

// The program's current run.
Run CurrentRun();

}  // namespace sf
