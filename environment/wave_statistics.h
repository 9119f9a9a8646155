// The wave statistics create and change command: scatter diagrams (Hs and
// Tz, ISSC Hs and T1, all-parameter Ochi-Hubble cells) by probabilities or
// occurrences, and the Nordenstrom long-term model, stored as records of
// WST with their spectrum-shape records in FUN.
#pragma once

#include "runtime/text/ftext.h"

// ACTION "Cre+WSt+Upd" fills the Create dialog with defaults;
// "Cha+WSt+Nam+Upd" loads the named statistics into the Change dialog;
// "Cre+WSt+Nam+Acc" checks that the name is new; "Cha+WSt+Nam+Fil" lists
// the stored statistics; a text holding "Cre+WSt" or "Cha+WSt" and "Acc"
// stores. STATUS 0 done, 1 refused (a refused store changes nothing and
// sets the new-try mark).
void EFCWST(FText action, int& status);
