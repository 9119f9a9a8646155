// Check-position layouts of the element types, the interpolation weights
// of a point over an element's corner check positions, and the straight-line
// extrapolation of values at a hotspot's t/2 and 3t/2 points to the hotspot.
#pragma once

#include <string_view>

// The layout of element type ITYPE for the check-position kind KIND and the
// shell side SIDE: NPT layout points, NPOS checked positions in LIST (at
// most 8 of 10) and the surface location ISURF stored with the usage
// factors. A type that has no layout leaves NPT, NPOS and LIST and sets
// ISURF to 2.
void SFEPOS(std::string_view kind, int itype, int& isurf, std::string_view side, int& npt, int& npos, int* list);

// Weights W(8) of the corner check positions of element type ITYPE at the
// natural coordinates XI(4): trilinear for the 8-corner types, (L1, L2,
// L3) x (1 -+ zeta)/2 for the 6-corner types, the volume coordinates for
// the tetrahedra; values within 1e-5 of 0, 0.5 or 1 are snapped to them.
void SFCWGT(int itype, const double* xi, double* w);

namespace sf {
// Values at a hotspot H from those at its t/2 point I and 3t/2 point J (N
// each): the t/2 values when I and J or H and I lie within 1e-5, the 3t/2
// values when H and J do, else V_J + d(H, J) (V_I - V_J) / d(I, J).
void HotspotExtrapolation(const double* h, const double* i, const double* j, int n, const float* vi, const float* vj,
                          float* vh);
}  // namespace sf
