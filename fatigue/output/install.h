// Start-up of the fatigue result files and display: sets the hooks through
// which the run and the engine reach them.
#pragma once

namespace sf {
// Registers the callbacks SFDVTF, SFDUMR and SFDLTR by name; sets the
// engine's VTF hook, the run's hooks of the VTF writer and the dump, and the
// core's model-window hook. Called once at start-up.
void InstallOutput();
}  // namespace sf
