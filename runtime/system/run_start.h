// Utility module: start and end of an application run (message log, input
// file, banner page), the store of named program parameters, the
// identification store, block letters and upper case in place.
//
// The message log is opened on the program's output unit (unit 6): from
// then on unit 6 is the log file; BRSTOP closes it and unit 6 is standard
// output again.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/text/ftext.h"

// Opens the message log (BRLOGO) and the input file (BRINPO) on the
// program's output and input units and writes the banner in LAYOUT on the
// output unit. STATUS is 1 on return. A file that cannot be opened is
// reported in error message boxes and stops the program (exit code 1).
void BRSTRT(std::string_view program, std::string_view text, std::string_view version, std::string_view update,
            std::string_view notes, std::string_view date, std::string_view layout, int& status);
// Closes the message log and, when the parameter INPFILE is set, the input
// unit.
void BRSTOP(std::string_view program);
// Builds and writes the banner page. LAYOUT "NONE" writes nothing; "SHORT",
// "SHORT/SMALL", "NARROW", "NARROW/SMALL" a compact page (79 columns),
// "LONG" and "WIDE" a long page (131 columns); any other word the long page
// in a batch run, else the compact one. TEXT: characters 1-80 the main text
// line, 81-160 a second line, 161-255 the closing line. On the program's
// output unit the lines go through the output queue, on any other unit as
// formatted records.
void BRBANR(int unit, std::string_view program, std::string_view text, std::string_view version,
            std::string_view update, std::string_view notes, std::string_view date, std::string_view layout);
// Opens the message log on UNIT: the parameter OUTNAME, else PROGRAM + ".MLG"
// in the current directory; "NOOPEN" opens none. An existing file is kept
// as the name followed by ".bak".
void BRLOGO(std::string_view program, int unit);
// Opens the file named by the parameter INPNAME for reading on UNIT; a blank
// name opens nothing.
void BRINPO(std::string_view program, int unit);
// "PUT" stores VALUE under KEY (at most 100 keys; keys and values of 90
// characters; letter case counts); "GET" gives the stored value or blanks.
void BRPARM(std::string_view operation, std::string_view key, FText value);
// Queries the identification store: "GET" the items of the entry KEY,
// "GET-TAIL" the value after "KEY:" in a line, "IDENTS" the keys of the
// entries that begin with KEY. VALUES (at most MAXCOUNT of them) are blanked
// first; COUNT is the number of values given.
void BRIDNT(std::string_view operation, std::string_view key, std::span<const FText> values, int maxcount, int& count);
// Draws TEXT (upper-cased) in 7 rows of block letters made of MARK's first
// character, two blank columns between glyphs; characters without a glyph
// are skipped; drawing stops before a glyph that would pass the line
// length. WIDTH: the columns used.
void BRBIGL(std::string_view text, std::string_view mark, std::span<const FText, 7> lines, int& width);
// Letters a-z of TEXT to A-Z in place.
void BRUPCA(FText text);

namespace rt::runstart {
// Empties the parameter and identification stores.
void ResetForTests();
// The module's state kept; calling the result puts it back (false: it
// could not be).
std::function<bool()> SnapshotForTests();
}  // namespace rt::runstart
