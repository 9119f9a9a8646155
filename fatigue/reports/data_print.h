// The print callback of data sets, superelements and the response
// statistics' objects, and its table of first-order response variables.
#pragma once

#include <string_view>

#include "runtime/text/ftext.h"

// "Pri+Ovv", "Pri+Dat", "Pri+Sup", "Pri+Lim" (by their first seven
// characters) print the overviews, data sets, superelements and limits; the
// "+Upd" and "+Fil" actions of the print dialogs reset their values and fill
// their lists; "Pri+RCS+Acc", "Pri+RSp+Acc", "Pri+RVa+Acc", "Pri+SPP+Acc"
// and "Pri+Wor+Acc" print the selected objects. STATUS 0 done, 1 not done
// (nothing selected: a new try is asked); an unknown action is reported
// (level 5). The current data set is kept.
void SFPRIF(FText action, int& status);

// The table "RESVAR" of first-order response variables: MODE 1 defines and
// activates it, 2 prints the block of NAME for the wave direction DIR
// (degrees) and Froude number FROUDE, 3 deletes it. STATUS -1 when the
// reader stopped the printout, a print call failed or MODE is not 1 to 3; a
// transfer function that cannot be read leaves it unchanged. Reads the
// settings "ABSCISSA AXIS", "PRINT ORIENT", "MULTIPLE BODY" and "BODY NAME";
// the table is kept from mode 1 to mode 3.
void SFPRVT(int mode, std::string_view name, float dir, float froude, int& status);

namespace sf {
// Drops the table SFPRVT keeps from mode 1 to mode 3.
void ResetDataPrintForTests();
}  // namespace sf
