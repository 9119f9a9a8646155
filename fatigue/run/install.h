// Start-up of the fatigue run.
#pragma once

namespace sf {
// Registers the callback SFRUNC by name. Called once at start-up.
void InstallRun();
}  // namespace sf
