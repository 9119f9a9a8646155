// The display of graphics mode.
#pragma once

// Installs the window layer's backend for graphics mode: headless with
// /DISPLAY-DEVICE=DUMMY (the desktop from VERGOL_DESKTOP, input from the
// script file VERGOL_INPUT_SCRIPT names), else the X display. Without a usable display one
// line on standard error names the cause and the ways out, and the program
// ends with status 1. With VERGOL_WINDOW_LOG set, the window layer's log
// (every window operation and event) goes to that file as it happens.
void ChooseDisplay();
