// The DISPLAY command of the response statistics.
#pragma once

#include "runtime/text/ftext.h"

// "...Upd" makes the items of a DISPLAY dialog valid or invalid and clears
// the selections shown before; "...Fil" fills a list of the dialog;
// "...Acc" draws the graph that the parts of the action text name into the
// display "DALMURIN GRAPH" (made when missing) and remembers the items and
// the action in the "DISPLAY ID", "DISPLAY ACTION" and "DISPLAY ORIGIN"
// settings, from which PLOT draws it again. STATUS 0 done, 1 aborted
// (nothing is remembered). The current data set is kept.
void PCDISF(FText action, int& status);
