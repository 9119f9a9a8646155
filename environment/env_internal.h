// Helpers shared by the routines of the environment library: field
// look-up by name, keys and texts of fixed length, messages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/text/ftext.h"

namespace env {

// A field of the current directory found by its name "TAB.FLD".
struct Field {
  int tab = 0;
  int fld = 0;
  int kind = 0;  // element kind of a dynamic array, else -1
  bool found = false;
};
// Looks the name up in the name index of the current directory.
Field Lookup(std::string_view name);

// The fields of the S-N curve table.
struct SncFields {
  Field nam = Lookup("SNC.NAM"), txt = Lookup("SNC.TXT"), typ = Lookup("SNC.TYP"), opt = Lookup("SNC.OPT"),
        par = Lookup("SNC.PAR"), thi = Lookup("SNC.THI"), slk = Lookup("SNC.SLK");
};

// The record of table TAB whose character key FLD equals NAME (taken to 8
// characters); -1 when none.
int FindByName(int tab, int fld, std::string_view name);

// The message of a callback given an action it does not handle: its
// name, then the action text (level 5).
void Illegal(std::string_view routine, std::string_view action);

// How an accept that stores a dialog's values ends, which decides whether
// line mode asks for the values again: kStored; kYes, refused and asked
// again (a value that cannot be read or is refused); kNo, refused with its
// message and not asked again (a table without rows).
enum class AskAgain { kStored, kYes, kNo };
// The accept's status for END: 0 when stored, else 1; kYes asks again
// (XSNTRY).
int AcceptStatus(AskAgain end);

// Whether the print and the display of cosine spreading function NAME can
// show the direction spacing SPACING (degrees): above the spacing of 360
// directions over a half turn. When not, they say so and show nothing.
bool SpacingShown(std::string_view name, float spacing);

// The keys of key field FIELD ("WST.NAM") whose type begins with PREFIX
// (blank: all), at most ROOM, each of 8 characters.
std::vector<std::string> NameList(std::string_view field, std::string_view prefix, int room);
// Puts NAMES as a text vector under IDENT; 0 done, 1 failed.
int PutNameList(std::string_view ident, const std::vector<std::string>& names);

// What the commands and routines keep between calls (reset by
// env::ResetForTests).
struct Kept {
  // The direction spacing of the print of a cosine spreading function.
  float print_spacing = 30.0f;
  // The last delete accept deleted the last of its kind: the next empty
  // fill of the list is quiet.
  bool spreading_deleted = false, statistics_deleted = false;
  // The tables of the prints that run over several calls, from their start.
  int wspfun_table = 0, sncurv_table = 0;
  // EFSLKF's switch.
  bool slk_switch = false;
};
Kept& KeptState();

// Module resets, called by env::ResetForTests.
void ResetDirectoryForTests();
void ResetSpectraForTests();
void ResetSpreadingForTests();
void ResetSnCommandForTests();

}  // namespace env

namespace env {

// Text field FLD of record REC, LEN characters.
std::string GetText(int tab, int rec, int fld, int len);
// Stores TEXT blank-padded to LEN characters (at most the field's length).
void PutText(int tab, int rec, int fld, std::string_view text, int len);
// Real array field FLD of record REC: at most ROOM values into V; the
// number stored is returned.
int GetReals(int tab, int rec, int fld, float* v, int room);
// Stores N values of a real array field.
void PutReals(int tab, int rec, int fld, const float* v, int n);
// The first ROOM abscissas and ordinates of function NAME into X and Y (each
// holding ROOM values); the number fetched, -1 when no record has the name.
int FunctionPoints(std::string_view name, int room, float* x, float* y);

}  // namespace env

namespace env {

// Calls the routine built in under hook NAME ("WSSNEW" after new wave
// statistics, "SNMCSN" after a changed S-N curve) with TEXT; only routines
// registered at compile time are hooks, and none is yet.
void CallHook(std::string_view name, std::string_view text);

// Stores a scatter diagram of N cells as a new WST record of type
// "SCATTER" with the shape "PDPM1" and no spreading in every cell.
void StoreScatter(std::string_view name, std::string_view text, const float* hs, const float* tz, const float* p, int n,
                  float total);
// Creates the function record "PDPM1" of type "WAV-SHA-PM" when missing.
void EnsurePiersonMoskowitzShape();

}  // namespace env

namespace env {

// The S-N curve names in key order, each left-adjusted; more than 1000
// curves are reported and the list keeps the first 1000.
std::vector<std::string> CurveNames();
// Runs the display of ACTION ("Dis+SNC+Acc", ...); 0 done, 1 refused.
int Display(std::string_view action);

}  // namespace env
