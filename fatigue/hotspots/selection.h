// The element selection: the callback of the element selection dialogs,
// which edits a named set of elements (by default "DEFAULT") with the modes
// Only, Include and Exclude and one criterion, makes it the current
// selection and counts it, and fills the list of named element sets.
#pragma once

#include <string_view>
#include <vector>

#include "runtime/text/ftext.h"

// "+Fil": the list "ElementSet"; "+Nam": the working set by its name;
// "+Upd": the dialog's values; "+Acc": applies the selection (the mode
// from the action, the criterion from "MemOpt"; "Graphic Pick", "Window",
// "Line" and "With Section" hand the working set to the frame's member
// pickers). STATUS 0, or the status of a refusal (which changes no set).
void SFSELE(FText action, int& status);

// Elements of the criteria, found over the MEM records whose KEY is not
// negative; each gives STATUS 0 or 1 (after its message) and the records
// found, which the caller adds or removes.
// "Mat", "Typ", "Thc" or "Snc": the value under that key.
void SFMTYP(std::string_view criterion, std::vector<int>& found, int& status);
// Every node of BOUNDS (LX, HX, LY, HY, LZ, HZ) in the box.
void SFSVOL(const float* bounds, std::vector<int>& found, int& status);
// The elements at the nodes of the node selection "JntCon".
void FSMJNT(std::vector<int>& found, int& status);

namespace sf {
// The element set named NAME (8 characters, right-adjusted as stored), or
// -1 when there is none.
int FindElementSet(std::string_view name);
// A use of CURRENT (frm::SetCurrentSelectionUse): in a process whose
// selection no selection command has set, SELECT ELEMENTS ONLY CURRENT
// (which makes the selection what a process starts from, DEFAULT or every
// element where none is stored, and changes nothing) is journaled once,
// after a comment line, ahead of the first command journaled, so that the
// journals of several sessions replayed as one command file take CURRENT
// as each session did.
void NoteCurrentSelectionUse();
// The selection's state as at program start.
void ResetElementSelectionForTests();
}  // namespace sf
