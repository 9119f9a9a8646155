// The screen driver (device type 72) and the printer driver (device type 6)
// of the graphics kernel, drawing through the window layer.
#pragma once

void DRVWSCR(int kind);
void DRVWPRN(int kind);

namespace scr {

// Binds both drivers at their positions of the kernel's device table.
void BindScreenDrivers();

// Both drivers' state as at program start (tests).
void ResetForTests();

}  // namespace scr
