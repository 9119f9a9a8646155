// Coordinates of an element's check positions and the superelement
// transformation of the results interface file.
#pragma once

#include <string_view>

// The superelement transformation T (4 x 4, by columns, entries below 1e-10
// cleared) of the RSUPTRAN record with reference 1 and its inverse TINV;
// both the identity when the file has no such record. STATUS 0, the read
// status, or the inversion status after a report.
void SFCTRS(float* t, float* tinv, int& status);

// Global coordinates COORD (3 per point, room for 27 points) of the check
// positions of internal element IEL for the kind KIND and the surface
// location ISURF, in the top-level system when REFSYS is
// "HIGHEST-SUPERELEMENT"; the external node number EXTNOD and node index
// POSTAB (10 each) of every layout point, NPOS of them. STATUS 0, -1 no
// element record, or the failing read's status.
void SFCPOS(int iel, std::string_view kind, int isurf, std::string_view refsys, float* coord, int* extnod, int* postab,
            int& npos, int& status);

namespace sf {
void ResetPositionsForTests();
}  // namespace sf
