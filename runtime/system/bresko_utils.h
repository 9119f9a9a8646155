// Utility module: dates and times, clocks, an insertion sort, print and
// input files, I/O status texts, texts packed into integer words and small
// helpers.
#pragma once

#include <string_view>

#include "runtime/text/ftext.h"

// Today as DD-MMM-YYYY (08-OCT-2009); DATE must hold 11 characters.
void BRDATE(FText date);
// The time of day as hh:mm:ss.
void BRTIME(FText time);
// Today as YYYYMMDD.
void BRDYMD(FText date);
// Converts YYMMDD -> DD-MMM-YY, YYYYMMDD -> DD-MMM-YYYY, DD-MMM-YY -> YYMMDD
// and DD-MMM-YYYY -> YYYYMMDD, the form chosen by DATEIN's length (up to a
// blank after its first character). A leading blank of the day reads as 0.
// DATEOUT is left unchanged when it is too short or the form is unknown.
void BRDCNV(std::string_view datein, FText dateout);
// The time of day as three integers.
void BRTVAL(int& hour, int& minute, int& second);
// T = wall-clock hundredths of a second since the first call (whole seconds)
// minus T.
void BRWALL(int& t);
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
// Packs TEXT into N words, four characters to a word by their 7-bit codes,
// the first character in the most significant byte of the word (so that
// packed words compared as signed integers order texts by their characters);
// blanks beyond TEXT's length.
void BRPKTX(std::string_view text, int n, int* words);
// Blanks TEXT and unpacks min(N, ceil(length/4)) words into it, most
// significant byte first, cut at TEXT's length.
void BRUPTX(const int* words, int n, FText text);
// Writes IVAL right-adjusted into columns FIRST..LAST (from 1) of TEXT; "*"
// in every column when it does not fit or the width is above 99. A range
// outside TEXT writes nothing.
void BRITXT(FText text, int first, int last, int ival);
// Position (from 1) of the first character that is neither blank nor NUL; -1
// when there is none.
int BRFNBL(std::string_view text);
// I = 0.
void BRZERO(int& i);
// Clears the abort flag.
void BRCABF();
// Ends the process with CODE (after BREXIT has closed the units).
[[noreturn]] void BRQUIT(int code);
