// The reset of every module state of the hotspot library, for tests, the
// fuzz target and the benchmark.
#pragma once

namespace sf {
void ResetHotspotsForTests();
}  // namespace sf
