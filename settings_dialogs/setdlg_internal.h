// Shared helpers of the settings dialogs.
#pragma once

#include <string_view>
#include <vector>

namespace setdlg {
// True when the data buffer holds a value under IDENT.
bool HasItem(std::string_view ident);
// Transfer status of an environment put (0 or 2) and get (0, 1 or 2).
int PutStatus(int st);
int GetStatus(int st);
// NALT fields of equal length out of ALTS.
std::vector<std::string_view> Split(int nalt, std::string_view alts);
}  // namespace setdlg
