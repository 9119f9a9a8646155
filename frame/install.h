// Start-up of the frame member library.
#pragma once

namespace frm {
// Registers the callbacks FCDELU, FCSDEF and FCXMEM by name. Called once at
// start-up.
void InstallFrame();
}  // namespace frm
