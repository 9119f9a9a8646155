// Lists of the print and display dialogs: names and numbers of stored
// objects, and the lists put into or counted in the data buffer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace resp::lists {

// The names (trimmed, at most 2000) of key field FIELD whose type begins
// with TYPE, in the order of RSTFNL.
std::vector<std::string> Names(std::string_view field, std::string_view type);
// The numbers after the four-letter prefix of the functions of TYPE.
std::vector<int> Numbers(std::string_view type);
// Puts a list under IDENT (texts of WIDTH characters); 0, or 1 when the put
// failed.
int PutTexts(std::string_view ident, const std::vector<std::string>& texts, int width = 72);
int PutInts(std::string_view ident, const std::vector<int>& values);
int PutReals(std::string_view ident, const std::vector<float>& values);
// Puts wave directions (degrees) for a list of them (XSPDIR).
int PutDirections(std::string_view ident, const std::vector<float>& degrees);
// The number of values the data buffer holds under IDENT (0 when none).
int Held(std::string_view ident);

// Makes the common area's directory current.
void ToCommon();
// The wave directions (degrees, at most 2000) of the frequency table of the
// common area, which is left current; LEFT, when given, counts those that
// did not fit.
std::vector<float> CommonDirections(int* left = nullptr);

}  // namespace resp::lists
