// Start-up of the fatigue result files and display: sets the hooks through
// which the run and the engine reach them.
#pragma once

namespace sf {
// Sets the engine's VTF hook and the run's hooks of the VTF writer. Called
// once at start-up.
void InstallOutput();
}  // namespace sf
