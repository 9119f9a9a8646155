// Start-up of the fatigue result printing: sets the hooks through which the
// layers below call it.
#pragma once

namespace sf {
// Registers the callbacks SFPRIU, SFPRAD and SFPRIF by name and sets the run's
// hooks for the run record, the highest usage factors and the progress
// report. Called once at start-up.
void InstallReports();
}  // namespace sf
