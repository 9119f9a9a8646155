// The print reports of the response statistics on the active print device
// (screen, print file or separated values): data sets, overviews, version
// limits, response and cross spectra, second-order response variables,
// specific points and workability analyses.
//
// STATUS 0 when done; -1 when the reader stopped the printout, a call of
// the print module failed (reported) or a phase is not 1, 2 or 3. Each
// report deletes its table when it ends. The phased reports define and
// activate their table in phase 1, print one item per phase-2 call (an item
// that cannot be read is skipped, its accessor reporting it) and delete the
// table in phase 3; the table is kept between those calls.
//
// Hidden inputs: the settings "PRINT ORIENT" (the widths of the tables),
// "ABSCISSA AXIS" (frequency, period or wave length for the second-order
// variables) and "MULTIPLE BODY" with "BODY NAME" (the line "Current body:"),
// and the current data set.
#pragma once

#include <string_view>

// Data sets ("Dat": name and text, and the body text of the current data
// set) or superelements ("Sup": name, type, index and text) in table
// "POINTS".
void PRIDAT(std::string_view kind, int& status);

// The global overview ("All": twenty counts in table "GLOBOV") or the names
// and descriptions of one kind of object ("LTR", "Mat", "RCS", "RSp",
// "RVa", "STR", "SPP", "WSP", "WSF", "WSt", "Wor") in table "NAMEOV"; any
// other kind prints that table empty under a blank heading.
void PRIOVV(std::string_view kind, int& status);

// The limits of this version.
void PRILIM(int& status);

// Response spectra (KIND 1) or cross spectra (KIND 2), spectrum NUMBER in
// phase 2: significant response or covariance, period or correlation and
// the spectral moments (table "RSPFUN").
void PRIRSP(int phase, int kind, int number, int& status);

// Second-order response variable NAME for the wave directions DIR1, DIR2
// (degrees) and the Froude number FROUDE in phase 2 (table "RESVAR").
void PRIRVA(int phase, std::string_view name, float dir1, float dir2, float froude, int& status);

// Specific point NAME in phase 2 (table "POINTS").
void PRISPP(int phase, std::string_view name, int& status);

// Workability analysis NAME: its directions (table "WAATB1") and the
// percentages of every response variable per direction, in groups of
// columns (table "WAATB2").
void PRIWOR(std::string_view name, int& status);

// COUNT = the number of records of the table of key field FIELD ("TRC.NAM")
// in the current directory whose type begins with TYPE (all records for a
// blank TYPE).
void TYPCNT(std::string_view field, std::string_view type, int& count);
