// Device lists of the graphics kernel: the display and hardcopy devices that
// can be opened, their names and device numbers (variant x 100 + type), and
// the default device of each kind. A device is offered when a driver is
// bound for its type.
#pragma once

#include <string_view>

// KEY "DISPLAY-LIST" / "HARDCOPY-LIST": the first N (at most MAXN)
// available devices into NAMES (MAXN texts of LNAME characters) and
// NUMBERS; STATUS the position of the default device (1 when it is not
// among them), -1 when the list holds more than MAXN. "DISPLAY-DEFAULT" /
// "HARDCOPY-DEFAULT": NUMBERS[0] >= 1 becomes the default, otherwise the
// default is returned in NUMBERS[0]; NAMES[0] its name, STATUS 0, or
// "UNKNOWN" and -2 when it is not in the list. "DEVICE-NAME": NAMES[0] the
// name of device NUMBERS[0], STATUS 1 display, 2 hardcopy, -3 unknown
// ("UNKNOWN"). Any other key: STATUS -99.
void DEVLST(std::string_view key, char* names, int lname, int* numbers, int maxn, int& n, int& status);

// Copies Y(1 + (i-1) INCY) := X(1 + (i-1) INCX) for i = 1..N, 32-bit words
// bit for bit; a negative increment starts at the far end (1 + (1-N) INC)
// and moves backward. N < 1 copies nothing.
void VXSCPY(int n, const void* x, int incx, void* y, int incy);
