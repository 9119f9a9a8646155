// The assign commands: the probability and the wave statistics of a
// frequency-domain wave direction, and the dispatch of the "Assign" menu.
#pragma once

#include "runtime/text/ftext.h"

// The assign callback: chooses the sub-command by characters 5 to 7 of
// ACTION ("WDP", "WSt", ...) inside the module's directory. STATUS 0 done,
// 1 refused or failed.
void EFCASS(FText action, int& status);

// "Ass+WDP+Dir+Fil" fills "WavDir" with the wave directions;
// "Ass+WDP+Dir+Upd" shows the probability of the chosen direction under
// "Prob"; "Ass+WDP+Acc" stores it.
void EFAWDP(FText action, int& status);

// "Ass+WSt+Dir+Upd" shows the statistics of the chosen direction under
// "StaNam" (undefined when none is assigned); "Ass+WSt+Acc" stores it.
void EFAWST(FText action, int& status);

// "Ass+WSS+Nam+Fil" lists the wave statistics under "StaNam";
// "Ass+WSS+Upd" puts the defaults; "Ass+WSS+Acc" gives the chosen sea
// states of the statistics a spectrum shape, reusing a stored shape with
// the same parameters or making a new one.
void EFAWSS(FText action, int& status);

// "Ass+WSF+Sta+Fil" and "Ass+WSF+Spr+Fil" list the wave statistics and
// the spreading functions (then "NONE"); "Ass+WSF+Sta+Upd" shows the
// spreading of the first sea state; "Ass+WSF+Acc" gives the chosen sea
// states the spreading function.
void EFAWSF(FText action, int& status);

// "Ass+IWa+Upd", "Ass+IWa+Dir+Fil", "Ass+IWa+Dir+Upd", "Ass+IWa+Occ+Fil",
// "Ass+IWa+Acc": the cumulative numbers of waves of a deterministic wave
// direction, linear in log from a total or given piecewise (descending).
void EFAINW(FText action, int& status);

// "Ass+SNT+Upd" shows and "Ass+SNT+Acc" stores the thickness correction of
// an S-N curve: none, the standard T curve or arbitrary.
void EFASNT(FText action, int& status);

// "Ass+EqD+Nam+Fil", "Ass+EqD+Acc": the damping function of a global
// direction; "Ass+EqS+Nam+Fil", "Ass+EqS+Nam+Upd", "Ass+EqS+Acc": its
// earthquake spectrum and scale factor (table EQD).
void EFAEQD(FText action, int& status);
void EFAEQS(FText action, int& status);
