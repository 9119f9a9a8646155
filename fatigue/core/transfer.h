// FILE OPEN and FILE TRANSFER: one results interface file is connected to
// the model database, and one superelement of it is copied into a data set
// of its own (materials, joints, members, named sets) with the result cases
// and the wave directions in the common area. Also the choice of the
// current data set.
#pragma once

#include <string_view>

#include "runtime/text/ftext.h"

// Callback of the Open and Transfer dialogs (and of the one-step read of a
// menu description given to the program). STATUS 0 done, 1 refused or
// failed (reported).
void SFRESF(FText action, int& status);
// Creates the RIF record of results file IFILE; STATUS of the creation.
void SFCRIF(int ifile, std::string_view prefix, std::string_view name, std::string_view datatext, int& status);
// Defines the tables of a new superelement directory (the current one).
void SFIUST(int& status);
// Transfers the model of the selected superelement into the current
// directory: materials, joints, default positions, members, sets, stopping
// at the first nonzero status.
void SFCMOD(int& status);
// Materials (MISOSEL) into MAT; STATUS 0 even after a read error.
void SFCMAT(int& status);
// Nodes into JNT; STATUS 1 without nodes, the failing status after an
// error.
void SFCJNT(int& status);
// Elements of the treated types into MEM; STATUS 0, 1 without members, -1
// after a failure or for elements whose material MAT does not hold.
void SFCMEM(int& status);
// The named sets of members and joints; STATUS -1 after a toolkit error.
void SFCSET(int& status);
// Result cases of results file IFILE into RES: N their number, RECORDS
// (room for 2000) their addresses in file order. STATUS 1 when none was
// found, a read failed or the file holds more than 2000.
void SFCRES(int ifile, int& n, int* records, int& status);
// The wave directions of the transferred result cases (FWD or DWD) and the
// fatigue check type. STATUS 0, or 1 (the check type is then "NONE").
void SFDIRL(int& status);
// Callback of the data-set choice: "Upd", "Fil", "Acc". STATUS 0, or 1.
void SFSELF(FText action, int& status);

namespace sf {
// The most result cases and superelements a transfer takes.
inline constexpr int kMaxResultCases = 2000;
inline constexpr int kMaxListing = 1000;
// Model extents of the last joint transfer: xmin, xmax, ymin, ymax, zmin,
// zmax.
const float* ModelExtents();
// Refuses a file name that holds a control character or is longer than
// ROOM characters, with a message; true when it may be used.
bool UsableFileName(std::string_view what, std::string_view name, int room);
// The transfer state as at program start.
void ResetTransferForTests();
}  // namespace sf
