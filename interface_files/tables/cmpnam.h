// Result component names: an eight-character name for each component of a
// finite element result, by result type (1-7) and component index.
#pragma once

#include <span>

#include "runtime/text/ftext.h"

// NAMES(i) = the name of component ICOMP(i) of result type IRTYP, i = 1..N.
// IERR 0; -1 a result type outside 1-7 (reported, NAMES unchanged); -2 at
// the first index out of range: that name becomes "COMP" and the index, a
// warning is delivered and the names after it are not written.
void CMPNAM(int irtyp, int n, const int* icomp, std::span<const FText> names, int& ierr);
