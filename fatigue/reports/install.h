// Start-up of the fatigue result printing.
#pragma once

namespace sf {
// Registers the callbacks SFPRIU, SFPRAD and SFPRIF by name. Called once at
// start-up.
void InstallReports();
}  // namespace sf
