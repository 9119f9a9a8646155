// The driver library: the device drivers of the graphics kernel and what
// they share (the entry convention, the version routine, the placeholder
// entries of drivers this system does not have, the option fetch, the
// creator and date text, a colour-model conversion) and the plot-file opener.
//
// Every driver is one entry taking the call kind (gk::kCallOpen ...); data
// travel in the kernel's order and control packets (driver_protocol.h).
// Output goes to integer option 1 whenever it is set; the device variant is
// the fallback only when option 1 is 0. Byte drivers write to a handle of
// VXSOPN (or, as a fallback, to a formatted record unit); record drivers to
// an open record unit. A driver that cannot reach its output answers the
// status inquiry after the open with 133.
#pragma once

#include <string_view>

#include "runtime/text/ftext.h"

// ---- Drivers built into this system (device type in brackets) ----
void DRVCAPT(int kind);   // order capture (0)
void DRVHGL04(int kind);  // HP-GL pen plotters (4, 9, 18, 80, 83)
void DRVHGL09(int kind);
void DRVHGL18(int kind);
void DRVHGL80(int kind);
void DRVHGL83(int kind);
void DRVCMDF(int kind);  // command file (8)
void DRVNEUT(int kind);  // neutral plot file (13)
void DRVCGMF(int kind);  // CGM in three encodings (35)
void DRVEPSF(int kind);  // PostScript and EPS (90)
void DRVHGL2(int kind);  // HP-GL/2 (93)

// ---- Record writer of the neutral plot file ----
// Groups of three reals (X, Y, CODE) in unformatted records of 200 reals.

// Begins a plot on unit N with the group (P, N, 6).
void NEUBEG(float p, int n);
// Appends (X, Y, CODE); CODE 32 or more ends the plot (padding, two end-mark
// records, a step back over the second).
void NEUPNT(float x, float y, int code);
void NEUPEN(int pen);  // (PEN, 0, 12)
void NEUFRM();         // (0, 0, 16)
// Appends N words of the group buffer; writes full records.
void NEUAPP(int n);
void NEUREC();
void NEUPAD();
void NEUEND();

// ---- Frame ----

// The behaviour of a driver that is not present (CODE its four letters).
void DRVNIL(int kind, std::string_view code);
// Version of the driver library.
void VXDVER(FText name, FText text, FText version, FText spare1, FText spare2, FText date);
// Option fetch: integer options 1..min(NI, 20), real options 1..min(NR, 20),
// text options 1..min(NT, 10) (their trimmed lengths into LENS, the texts
// blank-padded into NT fields of LTEXT characters).
void VXDOPT(int* iopt, int ni, float* ropt, int nr, int* lens, char* texts, int ltext, int nt);
// Creator and date texts: KIND 1 "KALIX(VRAX-F)", 3 the date (15), 4 the time
// (8), 5 date and time (24), any other "?". N the length.
void VXCRTX(int kind, FText text, int& n);
// Red, green and blue fractions into hue (fraction of a turn), lightness
// and saturation, in place.
void VXRHLS(float& r, float& g, float& b);

// ---- Plot-file opener ----

// Opens, or keeps, the plot file of the hardcopy device named by the
// settings "GRA PLO DEVI", "GRA PLO STAT", "PROGRAM NAME", "FIL PLO PRFX",
// "FIL PLO NAME" and "FIL PLO EXT " on unit device / 100.
void VXPLOF();

namespace dv {

// Binds every driver and placeholder at its positions of the device table
// and installs the system interface's file opener for NITTTY. Run at program
// start (and by tests after a kernel reset).
void BindDrivers();

// Every driver's state as at program start (tests).
void ResetForTests();

}  // namespace dv
