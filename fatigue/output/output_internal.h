// Shared pieces of the fatigue output library: line writing on record-file
// units, number fields, the clock of the file headers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fatigue/engine/run.h"
#include "runtime/text/ftext.h"

namespace sf::out {

// Writes TEXT without trailing blanks as one line on UNIT. The first failing
// write since the last TakeWriteError() is kept.
void Line(int unit, std::string_view text);
int TakeWriteError();

// An integer right-adjusted in W columns; asterisks when it does not fit.
std::string Int(long long v, int w);
// A real in the exponent form with one digit before the point, D digits
// after it and a two-digit exponent, right-adjusted in W columns (1PEw.d);
// asterisks when it does not fit. A value that is no number is written 0.
std::string Sci(float v, int w, int d);
// The same with a zero before the point (0.12345678E+03, Ew.d).
std::string Exp(float v, int w, int d);
// Writes TEXT as it stands as one line on UNIT (errors kept as by Line).
void Raw(int unit, std::string_view text);
// N blanks.
inline std::string X(int n) { return std::string(static_cast<size_t>(n > 0 ? n : 0), ' '); }
// A real in fixed form, D decimals, right-adjusted in W (Fw.d).
std::string Fix(float v, int w, int d);
// The real-to-text "Pretty" form, left-adjusted, NDIG digits, cut to N.
std::string PrettyLeft(float v, int ndig, int n);

// Today (DD-MMM-YYYY) and the time of day (hh:mm:ss); tests fix them.
std::string Today();
std::string Now();
void SetClockForTests(std::string_view date, std::string_view time);
// The pending write error and the fixed clock cleared.
void ResetOutputForTests();

// The texts of the dialog item KEY (a vector of ROOM texts of WIDTH), each
// trimmed, blank ones left out; ST the data buffer's status.
std::vector<std::string> DialogTexts(std::string_view key, int width, int room, int& st);
// The alternative chosen in the dialog item KEY, trimmed.
std::string DialogAlt(std::string_view key, int& st);
// The text of a stress location code ("STRS-PNT" ... "HOTSPOTS") in the
// file headers; empty for another code.
std::string PointsText(std::string_view points);

// The number the run keys an element's results with: its NAME read as a
// whole number, else REFERENCE (its element reference).
int ResultNumber(std::string_view name, int reference);

// The checked file name of a dialog or setting: false (after a message
// naming WHAT) when it holds control characters or is longer than N.
bool FileNameOk(std::string_view name, int n, std::string_view what);

// Reads the long-term component COMP of the current element or hotspot of
// RUN back from its records: its moments into the work arrays the
// long-term statistics read (those of the fatigue stress, which has no
// tables of its own, copied there). STATUS that of the read (-1 after a
// report when the run has no such records).
void ReadComponent(const Run& run, std::string_view comp, int& status);

// What the display of results keeps between calls as at program start;
// called by ResetDisplayForTests.
void ResetResultDisplayForTests();

}  // namespace sf::out
