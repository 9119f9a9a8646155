// Test seams of the graphics kernel. Nothing but tests and fuzz targets
// calls them.
#pragma once

#include <string_view>

namespace gk {

// The kernel as at program start: uninitialised, no driver bound, default
// hooks and report settings, device lists made again on their next use.
void ResetForTests();

// Binds a stand-in driver for device type TYPE (it accepts everything and
// answers nothing) or unbinds the type's position.
void SetDriverPresent(int type, bool present);

// Binds stand-ins at the positions of every driver this system has (device
// types 0, 4, 6, 8, 9, 13, 18, 35, 72, 80, 83, 90 and 93).
void BindStandIns();

// Called with the error code after every device has been closed on a fatal
// error, in place of the program's wind-up and exit. It must not return
// (throw, or exit); a null stop restores the wind-up.
using FatalStop = void (*)(int code);
void SetFatalStop(FatalStop stop);

// Report settings taken by every initialisation: message level (0 short
// report, 1 full text, other none), the user error-message file (empty: none)
// and the unit setting of the error lines (0 the output unit; non-zero also
// the file on unit |setting|, negative that file only).
void SetMessageLevel(int level);
void SetErrorFile(std::string_view name);
void SetMessageUnit(int unit);

}  // namespace gk
