// Message module: builds messages of up to 24 lines of 80 characters with
// "$" fields and delivers them with a severity.
#pragma once

#include <string_view>

// Adds TEXT as a new line of the pending message; runs of "$" are fields.
void MSGPUT(std::string_view text);
// Fills the next "$" field with an integer ("*" when it does not fit).
void MSGINT(int ival);
// Fills the next "$" field with a text ("*" when it does not fit).
void MSGTXT(std::string_view text);
// Appends an integer to the last line after NBLANK blanks.
void MSGAIN(int nblank, int ival);
// Appends a text to the last line after NBLANK blanks, wrapping at a blank.
void MSGATX(int nblank, std::string_view text);
// Delivers the pending message with severity ISEV and empties the buffer.
void MSGUSE(int isev);
// Fatal programming error in ROUTINE: reports, winds up and stops (exit 1).
[[noreturn]] void MSGSYS(std::string_view routine);
