// Member forces at positions along a member: the six section forces N, Vy,
// Vz, Mx, My, Mz (force codes 1, 2, 3, 10, 11, 12) in the member's axes,
// for a loadcase or a combination, real (FR, 6 per position) or complex
// (FC, 12 per position: real parts, then imaginary parts), from the
// element forces of the results file or of the table FRC of a data set.
#pragma once

#include "runtime/text/ftext.h"

// The check positions of member MREC (POS.VAL of its MEM.CHK record, at
// most 300): NPOS (0 when it has none) and RELPOS.
void FGMCHK(int mrec, int& npos, float* relpos);

// Element IELEM and natural coordinate XI of each of the NPOS positions.
// IERR 0; -1 when NPOS is below 1 (message, nothing done).
void FWMPOS(int mrec, int npos, const float* relpos, int* ielem, float* xi, int& ierr);

// Forces of member MREC for the loadcase with RES record IREC at NPOS (at
// most 300) positions given by FWMPOS. ICAL, ICPX, NAME of the loadcase.
// IERR: that of FWGBLC for a basic loadcase; -1 IREC is -1; -2 an illegal
// combination; -3 an earthquake loadcase without forces.
void FGMFRC(int npos, const int* ielem, const float* xi, int mrec, int irec, int& ical, int& icpx, FText name,
            float* fr, float* fc, int& ierr);

// Forces of the basic loadcase IRIF (negative: data set -IRIF), IRS at the
// positions, M the member axes as rows (3 by 3, column by column). IERR 0
// all positions found; 1 some without forces; 2 none; -1 the loadcase is
// not in RES (database); otherwise the status of a failed read.
void FWGBLC(int npos, const int* ielem, const float* xi, const float* m, int irif, int irs, float* fr, float* fc,
            int& ierr);

// Coefficients C (highest power first) of the polynomial of degree NDEG
// through (X, Y). IERR -1 NDEG above 5, -2 a singular system.
void FWPFIT(int ndeg, const float* x, const float* y, float* c, int& ierr);
// Y[i] = the polynomial at X[i], i < M.
void FWPEVL(int ndeg, const float* c, int m, const float* x, float* y);
