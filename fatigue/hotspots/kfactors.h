// Assignment of K-factors and S-N curves to the elements of a selection.
#pragma once

#include "runtime/text/ftext.h"

// "Ass+Fat+Mem[+STy]" dialogs: "+Upd" primes the element field and the
// factors (from "SHELL SCF", once), "+Nam+Upd" the factors, "+Sel+Upd" the
// element field, "+Acc" sets MEM.KFC of every element of the selection
// (shell elements the three stress-type products, others the axial one
// three times), "+Sho" prints the K-factor overview. STATUS 0, or 1 after a
// refusal.
void SFMSCF(FText action, int& status);
// "Ass+Fat+Mem" S-N curve dialog: "+Upd" and "+Nam+Upd" prime the curve
// from the selection's first element, "+Sel+Upd" the element field, "+Fil"
// puts the position texts under "SNarray", "+Acc" gives every element of
// the selection its own copy of its check positions with the curve.
// STATUS 0, or 1 after a refusal.
void SFMSNC(FText action, int& status);

namespace sf {
void ResetAssignmentsForTests();
}  // namespace sf
