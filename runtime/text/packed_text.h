// Texts packed into integer words, integers written into text fields and
// the first non-blank character of a text.
#pragma once

#include <string_view>

#include "runtime/text/ftext.h"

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
