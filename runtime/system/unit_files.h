// Files on units and the program's run control: the program's input and
// output units, opening and closing files by directory, name and extension,
// I/O status texts, file-name joining, the CPU clock, the abort flag of the
// wind-up, the walkback text, the exit, and small integer helpers.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "runtime/system/units.h"
#include "runtime/text/ftext.h"

// OPTION 1 sets the program's input and output units from IN and OUT;
// OPTION 2 returns them; any other option does nothing.
void BRUNIT(int option, int& in, int& out);

// Opens UNIT on DIR+NAME+EXT (each without trailing blanks; "\" may stand
// for "/", a leading "[]" for the current directory). STATUS: "OLD", "READ"
// (old, read only), "APPEND" (old, behind the last record), "NEW" and
// "PRINT" (an existing file is first renamed to the name followed by ".bak",
// BRRENM), "SCRATCH" (no name), "UNKNOWN"; any other status opens nothing
// and gives kIoBadOpenValue. FORM: "FORMATTED", "UNFORMATTED" or
// "IEEE-UNFORMATTED", optionally followed by "=" and the record length
// (characters for formatted, 4-byte words for unformatted files).
// IOSTAT: the I/O status of runtime/system/units.h.
void BROPEN(int unit, std::string_view dir, std::string_view name, std::string_view ext, std::string_view status,
            std::string_view form, int& iostat);

// Closes UNIT, keeping its file.
void BRCLOS(int unit, int& iostat);

// File protection request: nothing to do on this platform.
void BRPROT(std::string_view a, std::string_view b, std::string_view c, std::string_view d);

// OUT = A, B and C each without trailing blanks, joined, cut or blank-padded.
void BRCONC(std::string_view a, std::string_view b, std::string_view c, FText out);

// Length without trailing blanks and NUL characters.
int BRLENT(std::string_view text);

// T = CPU time of the process in hundredths of a second minus T.
void BRCPUT(int& t);

// I = -I.
void BRNEGI(int& i);

// Sets the abort flag to 1 / returns it.
void BRSABF();
void BRGABF(int& flag);

// Writes the walkback text on the output unit.
void WALK();

// Flushes and closes every unit, then ends the process with CODE.
[[noreturn]] void BREXIT(int code);

// Insertion sort of KEYS[0..N-1], ascending when ASCEND is not 0; equal keys
// keep their order; INDEX is moved with the keys.
void BRISRT(int* keys, int* index, int n, int ascend);
// Opens a formatted print file; a blank STATUS means "PRINT".
void BROPRT(int unit, std::string_view dir, std::string_view name, std::string_view ext, std::string_view status,
            int& ios);
// Closes a print file.
void BRCLPR(int unit, int& ios);
// Opens a file to be read; a blank ACTION means "READ".
void BROPRD(int unit, std::string_view dir, std::string_view name, std::string_view ext, std::string_view action,
            std::string_view form, int& ios);
// The text of an I/O status: the code right-adjusted in 6 characters, ":"
// and the text; an unknown code gives "OPERATING SYSTEM MESSAGE NO.:" with the
// code in columns 31-36.
void BRIOER(int ios, FText text);
// The system's text of an error number, padded with NUL characters.
void BRSERR(int errnum, FText text);
// I = 0.
void BRZERO(int& i);
// Clears the abort flag.
void BRCABF();
// Ends the process with CODE (after BREXIT has closed the units).
[[noreturn]] void BRQUIT(int code);

namespace rt {

// Renames FROM to TO, replacing a file TO; 0 or the system's error number.
int RenameReplacing(std::string_view from, std::string_view to);

// Before an open NEW of FILE on UNIT: an existing file is renamed to FILE
// followed by ".bak" (BRRENM), closing UNIT first when the file is open on
// it. kIoFileInUse when it is open on another unit, else kIoOk.
int BackUpBeforeNew(int unit, const std::string& file);
// Opens SPEC (status NEW) on UNIT with an existing file backed up first. A
// file that another program makes between the backup and the open (programs
// started at once in one folder) is backed up in turn, a few times over.
int OpenNewKeepingOld(int unit, const UnitOpen& spec);

// Clears the abort flag (BRCABF).
void ClearAbortFlag();

namespace bresko {
// Units 5 and 6, abort flag 0.
void ResetForTests();
// The module's state kept; calling the result puts it back (false: it
// could not be).
std::function<bool()> SnapshotForTests();
}  // namespace bresko

}  // namespace rt
