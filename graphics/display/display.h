// The graphics display module: named displays of three types (GRAPH, 2D,
// 3D), drawings of them on the current output device, their views, models,
// graphs and texts. Applications draw only through these routines.
//
// Calling order: DWINIT once, DWSPRF for the preferences, DWNDIS per named
// display, options on the selected display; per drawing DWBDRW, per display
// DWBDIS ... DWEDIS, then DWEDRW; DWEXIT at the end. A call out of order is
// reported as a programming error and does nothing.
#pragma once

#include <functional>
#include <string_view>

#include "runtime/text/ftext.h"

// ---- States and life cycle ----

// Version routine of the module (PLOVEN).
void VERSION_2(FText module, FText subtitle, FText version, FText update, FText fifth, FText date);
// 1 when the rule on STATE (one of the 12 state names, abbreviations taken)
// is broken: FLAG 0 the state is required, 1 forbidden. With REPORT non-zero
// a broken rule is reported in ROUTINE's name. An unknown STATE is reported
// and counts as broken.
int DWWCHK(std::string_view state, int flag, int report, std::string_view routine);
// OPTION 1 marks the module initialised (STATUS 0); any other OPTION gives
// STATUS 0 when initialised, -1 when not.
void DWWINI(int option, int& status);
// Starts the module: PROGRAM and VERSION (50 characters kept), the title
// field list TITLE (60), the record unit UNIT (1..99) of plot files. STATUS 0,
// -1 for an illegal unit, else that of creating the reserved display.
void DWINIT(std::string_view program, std::string_view version, std::string_view title, int unit, int& status);
// Closes the plot file and releases every device; the module stays
// initialised.
void DWEXIT();

// ---- Named displays ----
// TYPE "GRAPH", "2D" or "3D" (exact, trailing blanks ignored); NAME up to 40
// characters, case counting. STATUS is set by the caller to 0 beforehand: 1
// no more displays of the type, 2 no such display, 3 refused by the drawing
// or selection state, 4 illegal type, 5 illegal viewport, 6 the name exists.

// ITYPE 1..3 and IDIS the number of the display named NAME.
void DWWFND(std::string_view type, std::string_view name, int& itype, int& idis, int& status);
void DWNDIS(std::string_view type, std::string_view name, int& status);
// Resets a display to its defaults.
void DWIDIS(std::string_view type, std::string_view name, int& status);
// The window WIN (Xmin, Xmax, Ymin, Ymax, Zmin, Zmax; each pair ordered).
void DWSWIN(std::string_view type, std::string_view name, const float win[6], int& status);
// The viewport VPT (Xlo, Xhi, Ylo, Yhi) in fractions of the display area.
void DWSVPT(std::string_view type, std::string_view name, const float vpt[4], int& status);
// Selects the display: the option routines act on it.
void DWSDIS(std::string_view type, std::string_view name, int& status);

// ---- Views ----

// "PUTframe", "GETframe", "PUTtemp", "GETtemp" the frame or current window
// of the selected display.
void DWWIND(std::string_view action, float win[6]);
// The extent collector: "SET" N points, "RESET", "ADD" N points, "CENTER"
// (N := 1, the centre), "FRAME" (N := 2, the framing box), "DISABLE",
// "ENABLE". Misuse stops the program.
void DWWCTR(std::string_view option, int& n, float* x, float* y, float* z);
// Fits WIN to the proportions of the viewport VPT (in place). A window
// extent not above 0 is widened around its middle with a note; a viewport
// extent not above 0 leaves WIN as it is with a warning.
void DWWSWI(const float vpt[4], float win[6]);
// Zoom in (1) to or out (2) of the rectangle P1-P2 (normalised device
// coordinates).
void DWWZOM(int option, const float p1[2], const float p2[2]);
// Back to the framed view.
void DWWFRA();
// Moves the view by P2 - P1 (normalised device coordinates).
void DWWPAN(const float p1[2], const float p2[2]);
// Rotation by ANGLE degrees: OPTION 1-3 absolute about X, Y, Z; 4-8
// relative (-X, +X, -Y, +Y, -Z).
void DWSROT(float angle, int option);
// MODE 2 resets, 1 rotates relative about the centre, others absolute.
void DWWROT(int mode, float a1, float a2, float a3);
// Viewing position: OPTION 1 three angles, 2 the eye vector.
void DWSPOS(int option, const float pos[3]);

namespace dw {
// The module as at program start (tests).
void ResetForTests();
// The module's state kept; calling the result puts it back.
std::function<bool()> SnapshotForTests();
}  // namespace dw
