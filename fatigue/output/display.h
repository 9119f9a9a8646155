// The display of the model and the fatigue results.
#pragma once

namespace sf {
// The model window (X min, X max, Y min, Y max, Z min, Z max) of the nodes
// of the current superelement: the cube around the centre of their box
// whose edge is the box diagonal; the number of nodes is reported. STATUS
// 0, 1 without nodes, or the failing read's status (window unset).
void NodeWindow(float* window, int& status);
}  // namespace sf
