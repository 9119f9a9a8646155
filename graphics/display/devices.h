// Output devices of the display module: the current device and the list of
// devices used in the run, plot files, the screen window placement, the page
// size, the preferences of the settings store and the escape character.
#pragma once

#include <string_view>

// Selects device number DEVICE (variant x 100 + type) for the next drawings.
// STATUS 0; -2 refused (not initialised, a drawing open); -3 no driver of
// this system serves the device type.
void DWSDEV(int device, int& status);
// "PUTini" stores VALUE as the current device's initialised flag, "GETini"
// returns it (0 for a device not in the list).
void DWWDEV(std::string_view option, int& value);
// The current device number.
int DWWGDV();
// "OPEN" or "CLOSE" the plot file of the current device. STATUS 0, 1 the
// device has no plot file, -1 illegal option, -2 / -3 the record / byte file
// cannot be opened, -4 it cannot be closed.
void DWOFIL(std::string_view option, int& status);
// "GET" / "PUT" the workstation window (left, right, bottom, top). STATUS 0,
// -1..-6 for a value out of range.
void DWOWWS(std::string_view option, int win[4], int& status);
// "GET" / "PUT" the page size (1..5; 0 means 4).
void DWOPSC(std::string_view option, int& scale);
// "GET" / "PUT" the escape character of texts.
void DWOESC(std::string_view option, char& character);
// The display preferences of the settings store. STATUS 1 when the device or
// workstation window setting is in error, else unchanged.
void DWSPRF(int& status);
// Locator pick: OBJECT "None" returns the picked point POS (normalised
// device coordinates) and marks it with a cross; STATUS -1 (no pick) when
// no display is selected.
void DWGPCK(std::string_view object, float pos[2], int& status);
// The device option words of device number DEVICE (at most NMAX); N their
// count.
void DWWOPT(int device, int nmax, int* words, int& n);
// The device viewport of device number DEVICE.
void DWWVPD(int device, float vp[4]);

namespace dw {
// True for the hardcopy device types.
bool IsHardcopy(int device);
// Makes DEVICE current (appended to the list when new) without the checks
// of DWSDEV.
void MakeCurrent(int device);
}  // namespace dw
