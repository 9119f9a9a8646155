// Node results of loadcases and load combinations: displacements (KIND 1),
// velocities (2), accelerations (3) and support reactions (4) of one node,
// real (6 components in degree-of-freedom order) or complex (12: the six
// real parts, then the six imaginary parts), from the results interface
// file named by the loadcase or from the tables DIS, VEL and ACC of a data
// set of the model database.
#pragma once

#include "runtime/text/ftext.h"

// The result of node INODE for the loadcase or combination with RES record
// IREC. ICAL, ICPX, NAME: RES.CAL, RES.CPX and RES.NAM (8 characters). R(6)
// and C(12) are zeroed and filled. IERR 0; 1 no result of this kind at the
// node; -1 IREC is -1; -2 an illegal combination; -3 an earthquake
// loadcase without the results; -4 another failure of a basic loadcase;
// for a combination the status of a failed component.
void FGNRES(int inode, int irec, int kind, int& ical, int& icpx, FText name, float* r, float* c, int& ierr);

// The result of node INODE for the basic loadcase with results-file index
// IRIF (negative: data set -IRIF of the database) and result case IRS.
void FGNRSB(int inode, int kind, int irif, int irs, float* r, float* c, int& ierr);

// VOUT += FAC * exp(i PHI) * VIN over N components; layouts 0 real, 1
// complex paired (real, imaginary per component), 2 complex split (the N
// real parts, then the N imaginary parts). IERR 0; -1 N below 1; -2 KIN or
// -3 KOUT outside 0 to 2 (nothing added).
void FWADDV(int n, int kin, const float* vin, float fac, float phi, int kout, float* vout, int& ierr);
