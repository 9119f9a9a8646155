// ZENFOR, the database auxiliary library: the settings store (named
// integer, real, double and text settings, and integer, real and text
// lists, kept in the settings directory of the model database), the
// database access administration and the default settings.
//
// Value keys are 16 characters and list keys 24, blank-padded, with the
// letters a-z taken as A-Z. Every operation switches to the settings
// directory and back.
#pragma once

#include <functional>
#include <string_view>

#include "runtime/text/ftext.h"

// ------------------------------------------------------- directory switch

// "INSTALL": IVAL (in) is the settings directory. "DA": switch to it, IVAL
// 0, or -1 when none is installed or its database is not open. "RESET":
// switch back, IVAL 0. Any other option: IVAL -2.
//
// Without an open database holding the settings tables every setting is
// missing: gets and changes report it, creations and list stores give the
// status -1.
void DASDIR(std::string_view option, int& ival);

// ------------------------------------------------------------- definition

// Defines the eight settings tables in the current directory; STATUS 0.
void DADCTB(int& status);

// ---------------------------------------------------------- single values

// Current value of a setting; a missing key is reported and leaves the
// caller's variable as it was.
void DAGEIC(std::string_view key, int& ival);
void DAGERC(std::string_view key, float& rval);
void DAGEDC(std::string_view key, double& dval);
void DAGETC(std::string_view key, FText text);
// Replaces the current value; a missing key is reported, nothing created.
void DACHIC(std::string_view key, int ival);
void DACHRC(std::string_view key, float rval);
void DACHDC(std::string_view key, double dval);
void DACHTC(std::string_view key, std::string_view text);
// Creates a setting with VALUE as default and current value unless the key
// exists; OPTION "RESET" sets its reset flag. STATUS gets the status of a
// failed record creation (-1 without settings tables) and is otherwise left
// as it was.
void DADEIC(std::string_view key, int ival, std::string_view option, int& status);
void DADERC(std::string_view key, float rval, std::string_view option, int& status);
void DADEDC(std::string_view key, double dval, std::string_view option, int& status);
void DADETC(std::string_view key, std::string_view text, std::string_view option, int& status);
// True when a setting of TYPE ("IC", "RC", "DC", "TC", "IA", "RA", "DA",
// "TA") exists under KEY.
bool DAKEYX(std::string_view type, std::string_view key);

// ------------------------------------------------------------------ lists

// Fetches from position IPOS on: N in, the count wanted (0 or less: all to
// the end); N out, the count fetched. MAXN is the room of the caller's
// array. STATUS 0, -1 no such setting, or the count that did not fit.
void DAGEIA(std::string_view key, int maxn, int ipos, int& n, int* ivals, int& status);
void DAGERA(std::string_view key, int maxn, int ipos, int& n, float* rvals, int& status);
// TEXTS holds MAXN texts of LTEXT characters one after the other.
void DAGECA(std::string_view key, int maxn, int ipos, int& n, char* texts, int ltext, int& status);
// Stores N values at position IPOS, appending what runs past the end (and
// everything when IPOS is outside the list); a missing list is created.
// STATUS 0, or the status of a failed creation (-1 without settings tables).
void DACHIA(std::string_view key, int n, const int* ivals, int ipos, int& status);
void DACHRA(std::string_view key, int n, const float* rvals, int ipos, int& status);
void DACHCA(std::string_view key, int n, const char* texts, int ltext, int ipos, int& status);
// Deletes every list whose key matches PATTERN ("*" any sequence, "&" one
// character).
void DADLIA(std::string_view pattern);
void DADLRA(std::string_view pattern);
void DADLCA(std::string_view pattern);
// The deletion by pattern in table IDTAB with key field IDKEY.
void DADLPT(std::string_view pattern, int idtab, int idkey);

// ------------------------------------------------- access administration

// Defines the table ADM in the current directory; STATUS 0.
void DADADM(int& status);
// ACTION "INIT", "CHANGE", "ENTER", "LAST" or "EXIT" on the access records.
// STATUS 0; -1 no table ADM; -2 INIT on a table with records; -3 an action
// other than INIT on an empty table; -4 an unknown action.
void DACADM(std::string_view action, FText apn, FText apv, int& dbv, FText ttl, int& status);

// ------------------------------------------------------- default settings

// Installs the standard settings with their defaults. STATUS 0, or the
// status of the creation that failed (the rest is then not installed).
void DAINCD(std::string_view prefix, std::string_view name, std::string_view program, std::string_view version,
            std::string_view vdate, int iresv, int dbunit, int& status);

// Version routine of the module.
void VERSION_6(FText module, FText subtitle, FText version, FText update, FText fifth, FText date);

namespace db::settings {
// The switch state as at program start (no settings directory).
void ResetForTests();
// The module's state kept; calling the result puts it back (false: it
// could not be).
std::function<bool()> SnapshotForTests();
}  // namespace db::settings
