// Import of WAMIT output files into a scratch interface file.
#pragma once

#include <string_view>

// Reads the WAMIT output files PREFIX + NAME + their extensions into a
// scratch interface file (number FILE), the toolkit's current input and
// output file. STATUS 0, or -1 after a report.
void WAMRED(std::string_view prefix, std::string_view name, int& file, int& status);
