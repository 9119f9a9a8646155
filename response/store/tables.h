// The response statistics module's identity and the definitions of its
// tables.
//
// SUP (data sets) and the directional wave spectra DWC and DWF live in the
// common directory (data set 1); the seventeen tables of RSDTAB live in the
// common directory and in every body directory, with the same layout.
// Control records (TRC, 2TC, LTC, MAC, WAC, FAC) hold parallel dynamic
// lists, one entry per data record (TRD, 2TD, LTD, MAD, WAD, FAD), whose
// address stands in the control record's address list. Directions are
// stored in radians (SPC.DIR in degrees).
#pragma once

#include "runtime/text/ftext.h"

// Version record: "DALMURIN", "Postprocessor for General Response
// Statistics", "6.2-04", two blank texts, " 5-DEC-2007".
void VERSION_5(FText module, FText subtitle, FText version, FText update, FText fifth, FText date);

// Defines SUP, then DWC and DWF, in the current directory (the common
// one). STATUS 0; the database reports description errors itself.
void DEFSUP(int& status);

// Defines BOD, LTC, LTD, MAC, MAD, SPP, TIC, TRC, TRD, 2TC, 2TD, WAC, WAD,
// FAC, FAD, SPD and SPC, in this order, in the current directory. STATUS 0.
void RSDTAB(int& status);

// One definer per table, in the current directory; STATUS 0.
void DEFBOD(int& status);
void DEFLTC(int& status);
void DEFLTD(int& status);
void DEFMAC(int& status);
void DEFMAD(int& status);
void DEFSPP(int& status);
void DEFTIC(int& status);
void DEFTRC(int& status);
void DEFTRD(int& status);
void DEF2TC(int& status);
void DEF2TD(int& status);
void DEFWAC(int& status);
void DEFWAD(int& status);
void DEFFAC(int& status);
void DEFFAD(int& status);
void DEFSPD(int& status);
void DEFSPC(int& status);
void DEFDWC(int& status);
void DEFDWF(int& status);
