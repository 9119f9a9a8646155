#include "fatigue/engine/run.h"

#include "fatigue/engine/context.h"

namespace sf {

Run CurrentRun() { return {RunPar(), WaveEnv(), Wave(), CurrentContext().work}; }

}  // namespace sf
