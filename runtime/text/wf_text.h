// Text utilities for NUL-terminated texts, string vectors and text lists.
//
// Every routine accepts a null text and gives the result stated for it.
// Texts returned new are heap blocks of malloc that belong to the caller,
// who frees them with WfStrFree or free. Case conversion and case-free
// comparison touch only the letters A-Z and a-z; white space is blank, tab,
// newline, vertical tab, form feed and carriage return.
#pragma once

#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Texts

int WfStrLen(const char* text);                // 0 for null
char* WfStrDup(const char* text);              // null for null
char* WfStrNDup(const char* text, int n);      // first n characters
int WfIsEmpty(const char* text);               // 1 for null or ""
int WfIsBlank(const char* text);               // 1 for "" or white space only; 0 for null
char* WfStrCat(const char* a, const char* b);  // a+b; copy of the other when one is null
// *var becomes its join with text (old one freed); a null *var gets a copy.
// Nothing when var or text is null. Returns the variable's text.
char* WfStrAppend(char** var, const char* text);
void WfStrFree(char** var);               // frees *var, sets it null
void WfStrSet(char** var, char* text);    // frees *var, stores text (owned)
char* WfStrTrim(const char* text);        // null when null, empty or blank
void WfStrCase(char** var, char letter);  // in place: 'U'/'u' upper, 'L'/'l' lower
char* WfStrUpper(const char* text);
char* WfStrLower(const char* text);

// ---------------------------------------------------------------------------
// Quoting and tokens (q is the quote character; 0 means none)

// q + text with every q doubled + q; a text already starting and ending with
// q is copied unchanged; "" gives q,blank,q. Null for null text or q 0.
char* WfQuote(const char* text, char q);
// WfQuote when the text holds a blank, else a copy ("" gives q,blank,q).
char* WfQuoteIfBlank(const char* text, char q);
// The quoted token starting at text[pos] (which must be q), doubled q read
// as one, "qq" giving one blank; pos moves past the closing q. Null with pos
// unchanged when text[pos] is not q or no closing q follows.
char* WfQuotedGet(const char* text, char q, int& pos);
// Skips white space from pos; null at the end. A token starting with q (q
// not 0) is read by WfQuotedGet; otherwise it runs to the next white space,
// where pos is left.
char* WfNextToken(const char* text, char q, int& pos);

// ---------------------------------------------------------------------------
// String vectors (n text pointers, entries may be null) and fixed fields

char** WfPtrVecNew(int n);                          // n nulls; null for n < 1
void WfStrVecFree(int n, char** vec);               // entries and vector
char** WfStrVecDup(int n, const char* const* vec);  // deep copy
int WfStrVecMaxLen(int n, const char* const* vec);
// Cuts the text into n fields of widths[i] characters, separated by gap
// characters; the text is cut or blank-padded to n*gap + sum(widths).
char** WfSplitFields(const char* text, int n, const int* widths, int gap);
// Writes entry i, cut to widths[i], into its field of a blank text of
// sum(widths) + (n-1)*gap characters; null entries leave their field blank.
char* WfJoinFields(const char* const* vec, int n, const int* widths, int gap);

// ---------------------------------------------------------------------------
// Comparison and matching (1 or 0; null texts never match)

int WfStrEq(const char* a, const char* b);
int WfStrNEq(const char* a, const char* b, int n);
int WfStrEqNoCase(const char* a, const char* b);
int WfStrNEqNoCase(const char* a, const char* b, int n);
int WfStrFind(const char* pattern, const char* text);        // position or -1
int WfStrFindNoCase(const char* pattern, const char* text);  // position or -1
// -1, 0, 1: case-free ordering with trailing numbers by value
// ("ITEM7" < "ITEM12"); a null text sorts first.
int WfStrCmpNum(const char* a, const char* b);
int WfHasWildcard(const char* text);  // holds '*' or '&'
// '*' any sequence (also empty), '&' exactly one character, so "*&"
// matches one or more characters; caseFlag 0 ignores case.
int WfWildMatch(const char* pattern, const char* text, int caseFlag);
// -1 exact (ignoring case), strlen(name) when key abbreviates name (each
// hyphen part abbreviable: "PR-SET" abbreviates "PRINT-SETTINGS"), 0 no
// match. "EXIT" is never matched by abbreviation.
int WfAbbrevMatch(const char* name, const char* key);
// Wildcard match when the pattern holds a wildcard, else abbreviation.
int WfNameMatch(const char* name, const char* pattern);

// ---------------------------------------------------------------------------
// Text lists: doubly linked nodes owning their texts. A list is named by any
// of its nodes; routines work from the node given towards the end.

struct WfListNode {
  WfListNode* next;
  WfListNode* prev;
  char* text;
};

WfListNode* WfListNodeNew();              // all fields null
WfListNode* WfListNew(const char* text);  // one node with a copy
void WfListNodeFree(WfListNode* node);    // unlinks, frees text and node
WfListNode* WfListFirst(WfListNode* node);
WfListNode* WfListLast(WfListNode* node);
// First node whose text equals name (exact 1: case counts).
WfListNode* WfListFind(WfListNode* node, const char* name, int exact);
// First node whose text holds the pattern (caseFlag 0 ignores case); pos is
// the pattern's position in it, -1 when none.
WfListNode* WfListFindSub(WfListNode* node, const char* pattern, int caseFlag, int& pos);
// New node with a copy of the text after / before node (lone when null).
WfListNode* WfListInsAfter(WfListNode* node, const char* text);
WfListNode* WfListInsBefore(WfListNode* node, const char* text);
// Appends the text unless WfListFind finds it; returns the list (the new
// node when the list was empty).
WfListNode* WfListAddUnique(WfListNode* list, const char* text, int exact, int& added);
// Frees the first node with the text; returns the list, or its next node
// when the node given was removed.
WfListNode* WfListRemove(WfListNode* list, const char* text, int exact, int& removed);
// The text n nodes after (n > 0) or before (n < 0) the node, not a copy;
// null when the list ends first.
char* WfListText(WfListNode* node, int n);
int WfListCount(WfListNode* node);
WfListNode* WfListCopy(WfListNode* node);
WfListNode* WfListFree(WfListNode* node);          // frees node..end; returns null
char** WfListToVec(WfListNode* node, int& count);  // copies; null and 0 when empty
// Index of the entry the key abbreviates (an exact match wins); -1
// ambiguous, -2 none.
int WfListAbbrevFind(WfListNode* list, const char* key);
// flags[i] = 1 when node i matches the pattern; returns the count.
int WfListWildFlags(WfListNode* list, const char* pattern, int caseFlag, int* flags);

// ---------------------------------------------------------------------------
// String vector searches

int WfVecFind(const char* name, const char* const* vec, int n);        // -1 none
int WfVecFindNoCase(const char* name, const char* const* vec, int n);  // -1 none
int WfVecAbbrevFind(const char* const* vec, int n, const char* key);   // as WfListAbbrevFind
int WfVecAbbrevFind(const std::vector<std::string>& vec, const char* key);
int WfVecWildFlags(const char* pattern, const char* const* vec, int n, int* flags, int caseFlag);
// flags[i] = 1 when entry i is a number equal to the number in text.
int WfVecRealFlags(const char* text, const char* const* vec, int n, int* flags);
int WfVecDblFlags(const char* text, const char* const* vec, int n, int* flags);
void WfVecSort(int n, char** vec);  // ascending by WfStrCmpNum

// ---------------------------------------------------------------------------
// Numbers and dates

// 1 when the whole text (trailing white space allowed, no leading blanks) is
// a decimal number; "D" counts as exponent letter ("1.5D3").
int WfTextToDbl(const char* text, double& value);
int WfTextToReal(const char* text, float& value);  // |value| below the single range
int WfTextToInt(const char* text, int& value);     // whole, -2147483647..2147483647
// Print formats for single and double values ("%.6g" and "%.14g" by
// default, chosen by a null argument). A format must hold exactly one
// floating conversion; any other is refused and the format kept.
void WfSetRealFmt(const char* format);
void WfSetDblFmt(const char* format);
char* WfIntText(int value);
// Printed with the format, trailing zeros dropped: 100 -> "100.0",
// 1e+20 -> "1.0e+20", 2.5e+00 -> "2.5".
char* WfRealText(float value);
char* WfDblText(double value);
// WfRealText's text when it reads back as the value; otherwise the value
// printed with the fewest of 7, 8 or 9 significant digits that do, tidied
// the same way (1234567.5 -> "1234567.5", not "1.23457e+06"). A value that
// no such text gives back (near the largest single value) keeps
// WfRealText's.
char* WfRealTextExact(float value);
// The same for a double: WfDblText's text, else the fewest of 15, 16 or
// 17 significant digits that read back.
char* WfDblTextExact(double value);
// "5-MAR-2004", "5/OKT/99", "05-3-2004": 1 and the parts, else 0.
int WfTextToDate(const char* text, int& day, int& month, int& year);
// "DD-MON-YYYY"; null when day is not 1-31, month not 1-12 or year not
// 1-9999.
char* WfDateText(int day, int month, int year);
