// Display extremes of node displacements and member forces of a loadcase,
// kept per loadcase in table XTR of the current data set, and the scale of
// a deformed-shape display.
#pragma once

#include <string_view>

// Shape code ISHAPE[0] from the first letters of DISSHP ("N" 0, "D" 1 or
// 3, "O" 2 or 4; 1 and 2 when CURVE begins with "L") and the RES record of
// loadcase LCNAME in ISHAPE[1] (-1 none); SCALE[0] the deformation scale
// (FACTOR, or FACTOR * 0.1 * SIZE / the largest translation when SCLTYP
// begins with "R"), SCALE[1] = IPASS. IERR 0; -1 an illegal DISSHP (code
// 0); -2 a blank or unknown loadcase name (code 0).
void GTCSHP(std::string_view disshp, std::string_view lcname, std::string_view scltyp, float size, float factor,
            int ipass, std::string_view curve, int* ishape, float* scale, int& ierr);

// Extremes of the loadcase with RES record IREC (-99: member forces over
// every loadcase of the current loadcase selection, not kept): KIND
// "N-DISP" (14 values) or "E-FORC" (12); OPT "MIN", "MAX" or "MAX-ABS"; N
// values wanted. NOUT = min(N, 14 or 12). IERR 0, or 1 when N is smaller
// or the extremes could not be computed.
void GETXTR(int irec, std::string_view kind, std::string_view opt, int n, float* vals, int& nout, int& ierr);

// Minima and maxima of the first NOUT = min(N, 14) displacement values over
// all nodes (nodes without displacements are passed over). IERR 0; 1 N
// below 14; -1 a node's results failed; -2 the model has no nodes.
void XTRDIS(int irec, int n, float* dmin, float* dmax, int& nout, int& ierr);

// Minima and maxima of the first NOUT = min(N, 12) member force values over
// all members and their check positions. IERR 0, the status of a failed
// begin of the member iteration, or -1 when a member's forces failed.
void XTRFRC(int irec, int n, float* fmin, float* fmax, int& nout, int& ierr);
