// Start-up of the hotspot library: registers its callbacks by name and sets
// the frame library's deletion of a fatigue run.
#pragma once

namespace sf {
void InstallHotspots();
}  // namespace sf
