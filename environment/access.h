// Access to the environment tables for commands and applications:
// existence tests, name lists, function control data and values, scatter
// diagrams as matrices, and the per-direction spectra of directional wave
// spectra (tables DWC and DWF of the response statistics). Every routine
// works in the current directory; field numbers are found by name there.
#pragma once

#include <string_view>

#include "runtime/text/ftext.h"

// True when a record fits: with a blank TYPE and a blank NAME when the
// table of key field FIELD ("FUN.NAM") has any record; with a NAME when
// that record exists; with a TYPE when the type field (the table name and
// "TYP") of the record, or of any record, begins with TYPE (its trimmed
// length, at most 16 characters). False when a field does not exist.
bool EFFEXT(std::string_view field, std::string_view type, std::string_view name);

// The keys of the records of key field FIELD in key order, or of those
// whose type begins with PREFIX (blank: all), into NAMES (CAPACITY texts
// of LEN characters); N their number. More matches than CAPACITY are
// reported (level 2) and the list holds the first ones. "FUN.NAM" with the
// prefix "WAV-SPC" is sorted in natural order (EFNAMC).
void EFFLNA(std::string_view field, std::string_view prefix, int capacity, int& n, char* names, int len);

// Control data of function NAME: TYPE (16 characters), TEXT (three lines,
// TEXT holding 3 x the line length), SCALE (2 integers), NPAR parameters.
// "PUT" creates the record when there is none (room for NPAR parameters)
// and stores them; a record with less room refuses the store (level 2,
// STATUS -1). Any other action fetches: NPAR in, the room of PAR; out, the
// number returned. A missing name gives a level-2 warning, NPAR 0 and
// STATUS -1.
void EFPFUN(std::string_view action, std::string_view name, FText type, FText text, int* scale, int& npar, float* par,
            int& status);
// The same for the control record of a directional wave spectrum (table
// DWC); a fetch of a missing name gives STATUS 1 without a message.
void EFPDWC(std::string_view action, std::string_view name, FText type, FText text, int* scale, int& npar, float* par,
            int& status);

// Abscissas X and ordinates Y of function NAME (X and Y hold 201 values;
// at most 201 are fetched); N the number fetched. STATUS -1 when no record
// has the name.
void EFGFRA(std::string_view name, int& n, float* x, float* y, int& status);
// Stores N abscissas and ordinates into function NAME, replacing what it
// held. STATUS 0, -1 when no record has the name.
void EFGFRD(std::string_view name, int n, const float* x, const float* y, int& status);

// The scatter diagram NAME as a matrix: the distinct Hs values HS(1..NHS)
// and Tz values TZ(1..NTZ) (within the tolerances, sorted ascending; each
// array holds up to 625 values) and P(i, j) (leading dimension ROWCAP;
// rows beyond it are not written) the probability of the cell at HS(i),
// TZ(j). Entries no cell reaches keep their values. STATUS -1 when no
// record has the name.
void EFGWSC(std::string_view name, int rowcap, float tolhs, float toltz, int& nhs, float* hs, int& ntz, float* tz,
            float* p, int& status);

// Stores the N frequencies X and densities Y of the direction DIRDEG
// (degrees) of the directional wave spectrum NAME: a direction within the
// setting "TOLER DIR DEG" of a stored one replaces its values, another is
// added (at most 360). STATUS 0, -1 (with a warning) when no record has
// the name or the directions are full.
void EFPDWS(std::string_view name, int n, float dirdeg, const float* x, const float* y, int& status);
// Fetches the frequencies and densities of direction DIRDEG: N in, the
// room of X and Y; out, the number fetched. No matching direction leaves N.
// STATUS 0, -1 (with a warning) when no record has the name.
void EFGDWS(std::string_view name, float dirdeg, int& n, float* x, float* y, int& status);
