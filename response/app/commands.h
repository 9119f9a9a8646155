// The command callbacks of the response statistics that the main unit
// registers by name. Each sets STATUS 0 on entry and returns 0 (done) or 1
// (aborted); an action text it does not know is reported (level 5).
#pragma once

#include <string_view>

#include "response/app/file_read.h"
#include "runtime/text/ftext.h"

// Froude list ("Froude+Fil"): the distinct Froude numbers of the response
// variables of the current data set, ascending, under "FroudeList"; a
// variable whose only Froude number is 0 adds none.
void PCLSTF(FText action, int& status);
// Repeats the last display ("Dis+Ref+Acc", "Plo+Acc", "Fil+Plo+Acc") from
// the remembered display settings through PCDISF (or the environment
// library's own replay); "DISP DESTINA" is 2 during a plot and always
// restored.
void PCPLOT(FText action, int& status);
// RUN EQUATION: "Run+Equ+Upd", "Run+Equ+Dir+Fil", "Run+Equ+Acc" (the status
// of the solution).
void PCRUNF(FText action, int& status);

// DEFINE: "Def+<dialog>+Upd" fills a settings dialog (constants,
// frequency range of the current data set, probability levels,
// presentation, return periods, speed reduction, structure orientation),
// "+Acc" stores it.
void PCDEFF(FText action, int& status);

// DELETE: "Del+<kind>+Upd", "+Fil" (the objects of the kind under "Name"
// or, numbered, "Numb"), "+Acc" (each chosen one deleted and reported).
// Keeps whether its last accept deleted: the empty list that follows is
// filled without its message once.
void PCDELF(FText action, int& status);
// Deletes object NAME of TYPE ("RESPONSE", "SLAMMING", "WAV-SPC...",
// "SHO-TRM-RESP", "RES-SPC-CROSS", "RES-SPC-AUTO", "RES-VAR...",
// "SPEC-POINT", "WORK-ANALY", "FAT-CALC") of the current directory with its
// data records. STATUS 0, 1 no such object, -1 an unknown type (reported).
void RSDELF(std::string_view name, std::string_view type, int& status);

// CREATE (and the long-term dialogs of CHANGE): name checks ("+Nam"),
// name and direction lists ("+Fil"), defaults ("+Upd") and the
// computations ("+Acc", their status passed on).
void PCCREF(FText action, int& status);

// CHANGE: wave spectra ("Cha+WSP"), response variables ("Cha+RVa"), body
// matrices ("Cha+Mat") and specific points ("Cha+SPP"); the object chosen
// is remembered between the calls of its dialog.
void PCCHAF(FText action, int& status);

namespace resp::cmd {
// What the commands and prints keep between calls (the objects a CHANGE
// dialog is changing, the last deletion, the tables of the prints that run
// over several calls) as at program start.
void ResetForTests();
}  // namespace resp::cmd
