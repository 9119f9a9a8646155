// Test seam of the step timing.
#pragma once

namespace sf {
// Replaces the wall clock (seconds since midnight) and clears the reading
// and the day offset; null restores the system clock.
void SetWallClockForTests(float (*seconds_since_midnight)());
}  // namespace sf
