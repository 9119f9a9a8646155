// Start-up of the fatigue result files and display: sets the hooks through
// which the run and the engine reach them.
#pragma once

namespace sf {
// Registers the callbacks SFDUMR and SFDLTR by name; sets the engine's VTF hook and the run's hooks of the VTF writer.
// Called once at start-up.
void InstallOutput();
}  // namespace sf
