// Test seam of the step timing.
#pragma once

#include <functional>

namespace sf {
// Replaces the wall clock (seconds since midnight) and clears the reading
// and the day offset; null restores the system clock.
void SetWallClockForTests(float (*seconds_since_midnight)());
// The clock's state kept; calling the result puts it back.
std::function<bool()> SnapshotClockForTests();
}  // namespace sf
