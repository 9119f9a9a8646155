// Test aid of the display module for the applications' tests: a log of the
// DW calls an application makes (not those the module makes itself), each
// with its number and text arguments. Off by default.
#pragma once

#include <string>
#include <vector>

namespace dw {

void SetCallLog(bool on);
// One line per call: the routine's name and its arguments, texts quoted and
// cut at their trailing blanks ("DWNDIS \"GRAPH\" \"PHASE\"").
const std::vector<std::string>& CallLog();
void ClearCallLog();

}  // namespace dw
