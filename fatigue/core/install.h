// Start-up of the fatigue application core.
#pragma once

namespace sf {
// Registers the callbacks SFINIT, SFEXIT, SFRESF, SFSELF, SFSDEF, SFDUMP and
// SFDFPA by name. Called once at start-up.
void InstallCore();
}  // namespace sf
