// Member geometry helpers: the segment of a position along a member, the
// local axes of a beam element from the results file, and the external
// number of an element.
#pragma once

// ISEG[i] = the segment (from 1) of member IAREC (table MEM of the current
// data set) that holds RELPOS[i] (a fraction of the member's length), i <
// N. A position beyond the member leaves its entry as it was.
void FGMSEG(int iarec, int n, const float* relpos, int* iseg);

// The axes of beam element IELNO of the current results file as a 3 by 4
// matrix T stored column by column (local x, y, z in global components,
// column 4 zero). IERR 0; 1 fewer than two nodes or no axes; -1 a missing
// or unreadable record or no transformation (T then unchanged).
void FGELAX(int ielno, float* t, int& ierr);

// IEXT = the external number of internal element IINT (-1 when not found).
// IERR 0 found; -1 not found (message); or the status of the failed count.
void GTEEXT(int iint, int& iext, int& ierr);
