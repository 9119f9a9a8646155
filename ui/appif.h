// Item values in the environment's data buffer and the application
// interface routines.
//
// The environment keeps item values in its own data buffer "Glimro", whose
// keys are compared exactly. A key is marked undefined by the integer key
// "FiUndefined_" + key (holding 0) while the key itself holds nothing; an
// item's validity flag is the integer key "FiValidate_" + key; the values
// typed for a multiple selection that matched none of its choices are the
// text vector "FiUnmatched_" + key.
//
// Statuses: 0 done, 1 no value under the key, -2 wrong type, -3 index or
// vector cut, -4 text cut, -5 vector texts cut, -99 out of memory, -90 any
// other failure. The pending message of a data-buffer failure is shown or
// discarded by the XS print level of the Debug menu; the message status is
// cleared after each routine. Texts and vectors returned new are malloc'd.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/registry/jumvel.h"
#include "runtime/text/ftext.h"

enum FiValueType : int {
  kVtInteger = 1,
  kVtReal = 2,
  kVtDouble = 3,
  kVtName = 4,
  kVtFilename = 5,
  kVtDirname = 6,
  kVtText = 7,
};

namespace ui {
// Makes the environment's buffer current (exact key matching).
void SelectEnvBuffer();
// Status value of a data-buffer code.
int XsStatusOfCode(int code);
// Turns the message status into a status value and shows or discards the
// pending message by the XS print level; clears the status.
int XsFinish();
// A valid name: a letter or digit first, then letters, digits, "_", "-".
bool IsValidName(const char* text);
}  // namespace ui

// ---- Item values (NUL-terminated keys; all select the environment's buffer) ----

int FiAiKnown(const char* key);
int FiAiDelete(const char* key);
char* FiAiTypeText(const char* key);  // type name, "UND", or null
int FiAiNumValues(const char* key);
int FiAiTextLength(const char* key);
int FiAiGetInt(const char* key, int& value);
int FiAiGetLog(const char* key, int& value);
int FiAiGetReal(const char* key, float& value);
int FiAiGetDbl(const char* key, double& value);
int FiAiGetText(const char* key, char*& text);
int FiAiGetIntVec(const char* key, int*& values, int& count);
int FiAiGetRealVec(const char* key, float*& values, int& count);
int FiAiGetDblVec(const char* key, double*& values, int& count);
int FiAiGetTextVec(const char* key, char**& texts, int& count);
int FiAiGetText1(const char* key, int index, char*& text);
int FiAiPutInt(const char* key, int value);
int FiAiPutLog(const char* key, int value);
int FiAiPutReal(const char* key, float value);
int FiAiPutDbl(const char* key, double value);
int FiAiPutText(const char* key, const char* text);
int FiAiPutIntVec(const char* key, const int* values, int count);
int FiAiPutRealVec(const char* key, const float* values, int count);
int FiAiPutDblVec(const char* key, const double* values, int count);
int FiAiPutTextVec(const char* key, const char* const* texts, int count);
int FiAiAppIntVec(const char* key, const int* values, int count);
int FiAiAppRealVec(const char* key, const float* values, int count);
int FiAiAppDblVec(const char* key, const double* values, int count);
int FiAiAppTextVec(const char* key, const char* const* texts, int count);
// Stores 0 under "FiUndefined_" + key and deletes the key's value.
int FiAiSetUndefined(const char* key);
// The integer under "FiValidate_" + key; -1 when only the key is known; 0.
int FiAiValidity(const char* key);
int FiAiSetValidity(const char* key, int value);
// The value as text by value type (status as above; -7 illegal value type,
// -11 not a valid name); null on failure. A real or double is given with
// the digits that read back as it (WfRealTextExact, WfDblTextExact): a
// dialog item filled with it gives the stored value back.
char* FiAiGetValAsText(const char* key, int valueType, int& status);
char** FiAiGetVecAsText(const char* key, int valueType, int& count, int& status);
// 0, -10 no key or text, -7 value type outside 1-7, -11 text does not fit
// the value type; otherwise the put's status.
int FiAiPutValFromText(const char* key, int valueType, const char* text);
// As above for a vector; one blank text alone marks the key undefined.
int FiAiPutVecFromTexts(const char* key, int valueType, int count, const char* const* texts);
// Calls the version routine and stores "Module", "Subtitle", "Version ID",
// "Version Date" and "Impl Update"; unless firstTime is set also "Access
// Time", "Computer", "Oper System", "Installation", "CPU Id", "User Name".
void FiAiVersionToKeys(int firstTime, rt::Routine version);

// ---- Requests of application states and flags (kept in the data buffer) ----

void FiRequestSetFlag(const char* name);
void FiRequestClrFlag(const char* name);
void FiRequestSetAppState(const char* name);
void FiRequestClrAppState(const char* name);

// ---- Application interface routines (kind 1) ----

bool XSTEST(std::string_view option, std::string_view text);
void XSPTXT(std::string_view key, std::string_view text, int& status);
void XSPALT(std::string_view key, std::string_view text, int& status);
void XSGTXT(std::string_view key, FText text, int& status);
void XSGALT(std::string_view key, FText text, int& status);
void XSPINT(std::string_view key, int ival, int& status);
void XSGINT(std::string_view key, int& ival, int& status);
void XSPLOG(std::string_view key, int lval, int& status);
void XSGLOG(std::string_view key, int& lval, int& status);
void XSPREA(std::string_view key, float rval, int& status);
void XSGREA(std::string_view key, float& rval, int& status);
void XSPDBL(std::string_view key, double dval, int& status);
void XSGDBL(std::string_view key, double& dval, int& status);
void XSPIVC(std::string_view key, const int* ivals, int nval, int& nstored, int& status);
void XSPRVC(std::string_view key, const float* rvals, int nval, int& nstored, int& status);
// As XSPRVC, for the wave directions (degrees) of a list: a direction typed
// in line mode names its entry also by its hundredth of a degree.
void XSPDIR(std::string_view key, const float* degrees, int nval, int& nstored, int& status);
// TEXTS holds NVAL fields of WIDTH characters.
void XSPTVC(std::string_view key, const char* texts, int width, int nval, int& nstored, int& status);
void XSGTVC(std::string_view key, char* texts, int width, int room, int& count, int& status);
void XSGIVC(std::string_view key, int* ivals, int room, int& count, int& status);
void XSGRVC(std::string_view key, float* rvals, int room, int& count, int& status);
void XSGTV1(std::string_view key, int index, FText text, int& status);
// Works on the current buffer without selecting the environment's.
void XSGNVL(std::string_view key, int& nval, int& len, int& status);
void XSUNDF(std::string_view key, int& status);
void XSVALD(std::string_view key, int ival, int& status);
void XSNTRY(int ival);
void XSCLRB();

// ---- Columns of a table ----

namespace ui {
// A table emptied by the user (every row deleted in its dialog, or ( ONLY )
// in line mode) leaves no value under the keys of its columns: a read of a
// column takes that as a column of no rows. STATUS 1 (no value under the
// key) becomes 0 and COUNT 0; every other status stays.
int ColumnStatus(int status, int& count);
// The values of a real, integer or text column (texts of WIDTH characters),
// at most ROOM of them; false when the column cannot be read.
bool GetRealColumn(std::string_view key, std::vector<float>& values, int room);
bool GetIntColumn(std::string_view key, std::vector<int>& values, int room);
bool GetTextColumn(std::string_view key, std::vector<std::string>& texts, int width, int room);

// The key of the values typed in the command under way for the multiple
// selection IDENT (INCLUDE, ONLY) that matched none of its choices; the
// environment puts them for the command's accept, and none when every one
// matched.
std::string UnmatchedKey(std::string_view ident);
// Those values, as typed.
std::vector<std::string> UnmatchedValues(std::string_view ident);

// A key column of a table keyed by its first columns: its Ident, the
// tolerance within which a typed value names a row's (read at each use)
// and the decimals a value of it is told with.
struct KeyColumn {
  std::string ident;
  std::function<double()> tolerance;
  int decimals = 3;
};
// Declares the tables whose columns are KEYS and then the columns OTHERS
// (Idents) as keyed by KEYS (a response variable's values by frequency, a
// spreading function's weights by angle): EXCLUDE in line mode removes the
// rows whose keys lie within their tolerances of the keys typed, whatever
// the other columns are typed with; one that removes nothing says so ("No
// row at 0.750") and fails the command, which works on the rest of the
// table. Declared again, a table keeps the last declaration.
void KeyTable(std::vector<KeyColumn> keys, std::vector<std::string> others);
}  // namespace ui
