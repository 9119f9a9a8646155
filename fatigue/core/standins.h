// The model window of the nodes of the results file, which the display of
// the fatigue results computes and sets as a hook at start-up; the start of
// work asks for it (the display reports the number of nodes).
#pragma once

namespace sf {
// WINDOW (X min, X max, Y min, Y max, Z min, Z max) of the nodes of the
// current superelement; STATUS 0, 1 when there is none, or the failing
// read's status.
using ModelWindowRoutine = void (*)(float* window, int& status);
void SetModelWindow(ModelWindowRoutine f);
}  // namespace sf

// Through the hook; without it the nodes are only counted (STATUS that of
// the count) and the window is 0.
void SFNNOD(float* window, int& status);
