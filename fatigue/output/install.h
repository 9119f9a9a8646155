// Start-up of the fatigue result files and display: sets the hooks through
// which the engine and the core reach them.
#pragma once

namespace sf {
// Registers the callbacks SFDVTF, SFDUMR, SFDLTR, SFDISP and SFVIEW by
// name; sets the engine's VTF and dump-print hooks and the core's
// model-window hook. Called once at start-up.
void InstallOutput();
}  // namespace sf
