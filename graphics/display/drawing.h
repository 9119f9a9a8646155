// Drawings of the display module: a drawing opens the current device and
// holds one or more displays; its end adds the page frame and the title
// block.
#pragma once

#include <string_view>

// Opens a drawing (and the device and plot file). STATUS 0, -2 refused or
// the plot file cannot be opened.
void DWBDRW(int& status);
// Begins drawing the display. STATUS 0, 2 no such display, 3 refused, 4
// illegal type, or a status of DWSDIS.
void DWBDIS(std::string_view type, std::string_view name, int& status);
// Ends the display being drawn. STATUS 0, 1 none is being drawn.
void DWEDIS(int& status);
// Ends the drawing with the page frame and the title block. STATUS 0, -1 no
// drawing open, -2 a display is still being drawn.
void DWEDRW(int& status);
// The border of the working window.
void DWDFRM();
// The maker's logo in the box of CORNER ("UL", "UR", "LL", "LR", "C") at
// (X, Y), KEY "H" (SIZE the height) or "W" (the width); the box returned.
// STATUS -1 when no display is being drawn.
void DWDZQB(std::string_view corner, float x, float y, std::string_view key, float size, float& xl, float& xr,
            float& yb, float& yt, int& status);
// The axis symbol at the normalised device point (X, Y), arms of SIZE; TYPE
// 2 the X and Y arms, 3 also Z.
void DWDTRI(int type, float x, float y, float size);
