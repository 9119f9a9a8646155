// Text and number formatting for blank-padded texts: measuring, case and
// adjustment, keyword abbreviation, items, appending, and conversions between
// numbers and texts.
//
// Input texts are std::string_view over the caller's field (trailing blanks
// included; trailing NULs count as blanks when measuring); output and in-out
// texts are FText. Every written text stays within its field.
#pragma once

#include <span>
#include <string_view>

#include "runtime/text/ftext.h"

// Length without trailing blanks and NULs; 0 for a blank text.
int WFLENT(std::string_view text);

// Position (from 1) of the first character that is neither blank nor NUL;
// the length + 1 when there is none.
int WFFNBP(std::string_view text);

// Case or adjustment in place, by the first two characters of OPTION (either
// case): "U" upper case, "LO" lower case, "I" initial capitals (only for a
// text without lower-case letters), "LE" left, "R" right, "C" centre (an odd
// free column goes to the right when the seventh character is "L" or "l").
// Other options change nothing.
void WFEDIT(FText text, std::string_view option);

// Index (from 1) of the entry of LIST that KEY selects by abbreviation,
// ignoring case; each hyphen part of an entry may be abbreviated ("PR-SET"
// selects "PRINT-SETTINGS") and a key that begins with a whole entry matches
// it. An exact match wins; 0 when none matches (also for a blank key, unless
// an entry is blank); -m when m entries match by abbreviation only.
// `list` holds n fields of equal length one after the other.
int WFABBR(std::string_view key, std::string_view list, int n);
int WFABBR(std::string_view key, const std::string_view* list, int n);
int WFABBR(std::string_view key, std::span<const std::string_view> list);

// 1 when TEXT(1:LTEXT) matches PATTERN(1:LPAT) without trailing blanks, with
// the wildcards "*" (any sequence) and "&" (one character), case counting;
// 0 otherwise.
int WFMTCH(std::string_view text, int ltext, std::string_view pattern, int lpat);

// The N-th item of TEXT between separators SEP (SEP compared with its full
// length; runs of separators count as one). STATUS -1 when there are fewer
// than N items; N below 1 gives a blank ITEM and STATUS 0. An empty SEP makes
// the whole text one item.
void WFITEM(std::string_view text, int n, std::string_view sep, FText item, int& status);

// With OPTION "Append": LEN = used length of TEXT + NBLANK + used length of
// WORD; when LEN <= NMAX, WORD is written after NBLANK blanks (cut at the end
// of TEXT), otherwise TEXT is unchanged. Other options leave TEXT unchanged
// with LEN its used length. A negative NBLANK counts as 0.
void WFAPND(FText text, std::string_view option, int nblank, std::string_view word, int nmax, int& len);

// Appends IVAL left-adjusted after max(NBLANK, 0) blanks, when that column
// lies within TEXT ("*" in the rest of TEXT when the number does not fit).
void WFAPPI(FText text, int nblank, int ival);

// Writes FILL, blank-padded to the end, after max(NBLANK, 0) blanks, when
// that column lies within TEXT.
void WFPADB(FText text, int nblank, std::string_view fill);

// Blanks TEXT after column POS, writes the first LWORD characters of WORD
// from column POS + NBLANK + 1 and adds NBLANK + LWORD to POS.
void WFSHFT(FText text, int& pos, int nblank, std::string_view word, int lword);

// Integer to text. ADJUST by its first character: "C" centred in NT
// columns, "R" right-adjusted in NT, "Z" right-adjusted in NT with leading
// zeros ("-0012"), LEN = NT for these; anything else left-adjusted with LEN
// the number's length. NT is taken within 0 .. length of TEXT; a number that
// does not fit gives "*" in its columns.
void WFITOC(int ival, std::string_view adjust, FText text, int nt, int& len);

// Real to text. FORM "(...)": a record format of one numeric edit, such as
// "(F6.2)" or "(1PE10.4)"; a refused format fills TEXT(1:NT) with "*" and
// LEN = NT. FORM beginning with "P": the Pretty form, NDIG significant
// digits (0: 6 for single, 11 for double precision) with trailing zeros
// after the first decimal dropped ("100.0", "1.0E+07"). Other forms give an
// empty result. ADJUST: "C" centred and "R" right-adjusted in NT columns
// with LEN = NT, anything else from column 1 with LEN the result's length.
void WFRTOC(float rval, std::string_view adjust, std::string_view form, int ndig, FText text, int nt, int& len);
void WFDTOC(double dval, std::string_view adjust, std::string_view form, int ndig, FText text, int nt, int& len);

// Text to number. A blank text gives 0 with STATUS 0; a text without digits
// 0 with STATUS -3; otherwise the numeric input editing (blanks ignored,
// exponent by E, D or a sign); a refused text gives 0 and a positive status.
float WFCTOR(std::string_view text, int& status);
double WFCTOD(std::string_view text, int& status);

// Text to integer through WFCTOD: a magnitude above 2147483647 gives
// +-2147483647 with STATUS -1; a dropped fraction STATUS -2 (the value is
// truncated towards zero).
int WFCTOI(std::string_view text, int& status);
