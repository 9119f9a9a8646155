/*
 * Binds the calling thread's check context and the current wave environment into one run of
 * references, with the program's parameters where the context has none.
 */
#include "fatigue/engine/run.h"

#include "fatigue/engine/context.h"

namespace sf {

Run CurrentRun() {
  CheckContext& c = CurrentContext();
  return {c.par != nullptr ? *c.par : RunPar(), WaveEnv(), Wave(), c.work};
}

}  // namespace sf
