// Shared checks and text helpers of the frame member library, used by the
// fatigue application from nearly every command.
#pragma once

#include <string_view>

#include "runtime/text/ftext.h"

// STATUS 0 when a data set other than the common area is current; 1 with a
// warning (severity 2) when the common area is current. Nothing is said
// when no directory is current.
void FCHSUP(int& status);

// The data buffer's text under IDENT, right-adjusted in TEXT (also when the
// buffer has no value: TEXT's old contents are then adjusted). STATUS as
// the buffer returns it.
void FGTXTR(std::string_view ident, FText text, int& status);

// The text vector under IDENT (at most ROOM texts of WIDTH characters into
// TEXTS), each of the COUNT texts right-adjusted in its field.
void FGTVCR(std::string_view ident, char* texts, int width, int room, int& count, int& status);

// Record of a named object by KIND "MEM", "JNT" (current data set), "SEC",
// "MAT" (current data set, then the common area) or "SNC" (common area).
// IDS the data set where it was found, IAREC its address (-1 none). STATUS
// 0 found in the current data set, 1 in the common area, -1 found but
// marked deleted (SEC.VIS, MAT.VIS 1), -2 not found. Another kind is a
// programming error that stops the program.
void FGCADR(std::string_view kind, std::string_view name, int& ids, int& iarec, int& status);

// Left-adjusts TEXT in place.
void FWLJUS(FText text);
// I right-adjusted in the first W characters of TEXT.
void FWINTR(int i, FText text, int w);
// The words of WORDS joined by "-", followed by "-" and VALUE in the form
// "(F6.4)" when OUT is longer than WORDS.
void FWCTXT(std::string_view words, float value, FText out);
