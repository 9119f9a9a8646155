// The command callbacks of the environment library and their registration:
// create/change and delete choose their sub-command by characters 5 to 7
// of the action text, so one dialog serves the create and the change
// menus; display and print compare the whole text.
#pragma once

#include <string_view>

#include "runtime/text/ftext.h"

// Registers EFCASS, EFCCRE, EFCDEL, EFCDIS, EFCPRI and EFCLST by name, and
// declares the spreading table keyed by direction (EFKWSF).
void EFCREG();

// Create and change: "EqD", "EqS", "WSF", "WSt", "SNC". STATUS 0 done, 1
// refused or failed.
void EFCCRE(FText action, int& status);
// Delete: "EqD", "EqS", "Spr", "WaS", "SNC".
void EFCDEL(FText action, int& status);
// Display dialogs and displays.
void EFCDIS(FText action, int& status);
// Print dialogs and prints. Keeps the direction spacing of the print of a
// cosine spreading function between the calls of its dialog (30 at start).
void EFCPRI(FText action, int& status);

// Repeats the last display of the module ("Dis+Ref+Acc"), into the plot
// device for the plot actions of the menus ("Plo+Acc", "Fil+Plo+Acc",
// "Fil+Plot+Acc", "Dis+Plo+Acc", "Dis+Plot+Acc"); any other action is
// refused. "DISP DESTINA" is restored on every path. STATUS 0 done, 1
// refused.
void EFCPLO(FText action, int& status);

// TYPE (16 characters, blanked first) of the record NAME of table TABLE
// ("FUN", "SNC", "WST" or any table with fields NAM and TYP). STATUS 0
// found, 1 no such record, -1 the table has no NAM or TYP field.
void EFGTYP(std::string_view table, std::string_view name, FText type, int& status);
