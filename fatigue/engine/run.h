// A fatigue run as the layers above the check see it: its parameters, the
// wave environment bound for it with the check's view of it, and the work
// arrays that its checks fill and that its stored results are read into.
// The program's current run is made of the run parameters and the work
// arrays of the calling thread's check context (the program's parameters
// unless the context reads for parameters of its own) and the environment
// SFGENV bound last; a stored run opened apart (sf::StoredRun) holds its
// own.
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

// The program's current run, as the calling thread's check context sees it.
Run CurrentRun();

}  // namespace sf
