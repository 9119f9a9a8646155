// Test seams of the fatigue result printing.
#pragma once

namespace sf {
// Replaces the clocks of the progress report (marks and increments as
// SFTIME gives them); null restores SFTIME.
void SetProgressClockForTests(void (*clock)(float& wall, float& cpu, float& second, int mode));
}  // namespace sf
