// The displays of the environment's functions as graphs of the display
// module, drawn into the display "KESMET GRAPH": wave spectra, earthquake
// spectra, S-N curves and wave spreading functions. The drawing routines
// draw the graph; the caller ends the display and the drawing.
#pragma once

#include <string_view>

// Clears the module's graphs and begins the drawing of "KESMET GRAPH".
// STATUS 0 done, 1 failed (what was begun is ended).
void EFVBEG(int& status);
// Draw the COUNT names (LEN characters each, one after the other) into one
// graph. STATUS -1 nothing drawn or the drawing failed, else the number of
// names reported and left out.
void EFVWSP(int count, const char* names, int len, int& status);
void EFVEQS(int count, const char* names, int len, int& status);
void EFVSNC(int count, const char* names, int len, int& status);
// Draws spreading function NAME; a cosine-power function at SPACING degrees,
// with the weights of its direction cells as a histogram. STATUS 0, -1
// failed.
void EFVWSF(std::string_view name, float spacing, int& status);
