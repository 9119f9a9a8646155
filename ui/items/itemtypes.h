// Item types: the type-specific part of new, copy and the attribute
// setters and getters, the exchange of item values with the data buffer,
// the validation of typed input and the dialog registry.
#pragma once

#include <string>
#include <vector>

#include "ui/menus/menuitem.h"

namespace ui::items {
// Type fields, value slots and defaults of a new item.
void InitType(MenuItem* m, int valueType);
// Copies common and type fields (not links, windows, run-time state).
void CopyItem(const MenuItem* from, MenuItem* to);
// Children that an item makes for itself (matrix columns, row field).
bool IsGeneratedChild(const MenuItem* item, const MenuItem* child);
int SetAttrib(MenuItem* item, const FiAttrValue& v);
int GetAttrib(MenuItem* item, int attr, FiAttrValue& out);
// The item whose Exit attribute makes it the program's exit item.
MenuItem* ExitItem();
// ON / OFF by abbreviation: 1 on, 0 off, -1 ambiguous, -2 neither.
int ToggleFromText(const char* text);
// Forgets the exit item and the dialog registry.
void ResetForTests();
}  // namespace ui::items

// ---- InputField ----

// 1 valid; 0 not of the value type; -1 too small; -2 too large; -3 too
// long (Name, Filename, Dirname); -9 Text too long or absent; -100 - k the
// value is in the k-th NotFromList list.
int FiFieldValidate(MenuItem* field, const char* text);
// The report of an invalid text; empty when nothing is reported.
std::string FiFieldReportText(MenuItem* field, const char* text, int code);
// Whether a list or a table column of VALUETYPE holds numbers (Integer,
// Real, Double), whose entries a typed number names by FiNamedNumbers
// alone: in lists, multiple selections, table rows and row positions, and
// among the values a field may not take.
bool FiIsNumberType(int valueType);
// The entries of a list or a table column of numbers of VALUETYPE that the
// typed number GIVEN names: those whose value it reads as (01, +1 and 1E0
// name 1; a Real entry as the single it holds, so that 33.333333 names
// 33.333332); only when none does, a Real entry by its text (the same
// number) or by the six digits it was shown with before it was shown whole
// (journals written then hold them); in a list of wave DIRECTIONS also by
// the hundredth of a degree at which the environment keys a direction
// (33.333333 names 33.33). Never an entry that GIVEN only begins. Texts
// that are no numbers name nothing and are named by nothing.
std::vector<size_t> FiNamedNumbers(int valueType, const char* given, const FiTextList& entries,
                                   bool directions = false);
// The choice of the list box LIST that KEY names. In a list of numbers
// (FiIsNumberType): the entry of its value, or whose text (shown or of six
// digits) it is (FiNamedNumbers), else the one whose text it is, whole;
// never one that it begins. In any other list: the one it
// abbreviates (an exact match wins). -1 when it names several, -2 none.
int FiListBoxChoice(const MenuItem* list, const std::string& key);
// Validates and takes a value (reports on channel 101); 1 when taken.
int FiFieldSetValue(MenuItem* field, const char* text);
// Text of the first interval, e.g. " > 0 and <= 1".
std::string FiIntervalText(const FiInterval& iv);

// ---- Value slots of the types ----

int FieldItemtoAi(MenuItem* m);
int FieldAiToItem(MenuItem* m);
int ToggleBtnItemtoAi(MenuItem* m);
int ToggleBtnAiToItem(MenuItem* m);
int TextEditItemtoAi(MenuItem* m);
int TextEditAiToItem(MenuItem* m);
int RadioBoxItemtoAi(MenuItem* m);
int RadioBoxAiToItem(MenuItem* m);
int OptionMenuItemtoAi(MenuItem* m);
int OptionMenuAiToItem(MenuItem* m);
int LabelItemtoAi(MenuItem* m);
int LabelAiToItem(MenuItem* m);
int ListBoxItemToAi(MenuItem* m);
int ListBoxAiToItem(MenuItem* m);
int ListBoxVecAiToItem(MenuItem* m);
int MListBoxItemToAi(MenuItem* m);
int MListBoxAiToItem(MenuItem* m);
int MListBoxVecAiToItem(MenuItem* m);
int PFListBoxItemToAi(MenuItem* m);
int PFListBoxAiToItem(MenuItem* m);
int PFListBoxVecAiToItem(MenuItem* m);
int MatrixItemToAi(MenuItem* m);
int MatrixAiToItem(MenuItem* m);
// Lays the matrix columns out on first use; the column fields.
const std::vector<MenuItem*>& FiMatrixColumns(MenuItem* m);

// ---- Dialog registry ----

void FiDialogRegister(const char* name, MenuItem* dialog);
MenuItem* FiDialogFind(const char* name);
