// Data sets of the model database: the common area (data set 1) and one
// data set per body, each with its own directory and one record in table
// SUP of the common directory; matrix owners (bodies and body pairs) and
// the owner codes of coupling matrices.
#pragma once

#include <string_view>

#include "runtime/text/ftext.h"

// Stores a new SUP record in the current directory (the caller makes the
// common directory current; it stores only names that are new). STATUS 0,
// the database status when the record cannot be created, -1 (after a
// report) when SUP is not defined there.
void PUTSUP(std::string_view nam, int typ, int idx, std::string_view txt, int hie, int dds, std::string_view dat,
            int rif, int& status);

// Makes the directory of the data set NAME current. STATUS 0 done; 1 no
// data set of that name, -5 (after a report) when its directory number is
// no open directory; in both cases the caller's directory stays current.
void SETBOD(std::string_view name, int& status);

// On an old model database: opens the directory of every data set of table
// SUP of the common area that is not open yet, and makes the data set named
// by the setting "BODY NAME" current when it is one other than the common
// area; otherwise the data set current on entry stays current. STATUS 0, or
// the database status of a directory that could not be opened (the others
// are still opened).
void RSOPDS(int& status);

// NAMES holds N data-set names (element length LEN, room for MAX). On
// return it holds the matrix owners: the names without "COMMON", and, when
// the setting "MULTIPLE BODY" is 1, every ordered pair "A-B" of two of them
// (A, B, C give A, B, C, A-B, A-C, B-A, B-C, C-A, C-B). STATUS 0, or the
// number of pairs left out for want of room.
void BODPAI(int max, char* names, int len, int& n, int& status);

// Resolves a matrix owner (a body name, or two body names joined by "-").
// A pair gives CODE its owner code, the two body numbers (positions in the
// body list, in SUP.NAM order without "COMMON") written as I2, ".", I2,
// and BODY1 and BODY2 the two names; a single body gives CODE = OWNER and
// BODY1 its name. An owner that begins with a body name but whose rest is
// no body name gives CODE = OWNER and BODY1 that name. STATUS 0, or -1
// when OWNER begins with no body name. The caller's directory stays current.
void BODLST(std::string_view owner, FText code, FText body1, FText body2, int& status);
