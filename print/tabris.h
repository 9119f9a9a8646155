// Low-level print module: page-controlled lines on the current print unit.
#pragma once

#include <string_view>

// Writes TEXT(1:LEN) as one line with page control.
void WRLINE(std::string_view text, int len);
// Writes N empty lines (N > 0) with page control.
void CHGLIN(int n);
