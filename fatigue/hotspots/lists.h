// The dialog lists of the fatigue application: the fill callback of every
// list and the builders of its entries.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/text/ftext.h"

// Fill callback of the lists (action "<Ident>+Fil"; "Dis+Fcr+Upd",
// "Del+Run+Upd" and "Pri+Fcf+Upd" fill "ExeRuns"): puts the list's entries
// under its Ident, or marks it undefined. STATUS 0.
void SFCLST(FText action, int& status);

// Entries of the model lists by KIND: "Mat", "Typ", "Snc" (TEXTS of 8),
// "Thc" (REALS), "Wnl", "AWn", "Hot", "AHt", "RHt" (TEXTS of 30), "WUS" and
// "WRS" (REALS in, "ALL" and the directions as TEXTS of 8). STATUS 1 when
// the table the kind needs has no record.
void SFNLST(std::string_view kind, std::vector<std::string>& texts, std::vector<float>& reals, int& status);
// The names of the runs of KIND ("Exe", "SEx", "SEr", "Ele", "SEl", "SEt",
// "Hot", "SHo", "SHt"), the run stored last first. STATUS that of restoring
// the current directory.
void SFRLST(std::string_view kind, std::vector<std::string>& names, int& status);
// OPTION "GET": the long-term stress components of the current run.
void SFRGET(std::string_view option);
// OPTION "Str": the stress component names of the current element or
// hotspot, cut to LENGTH characters and ROOM names (messages when cut);
// SHORT the names left out, else the characters cut.
void SFFTXT(std::string_view option, int length, int room, std::vector<std::string>& texts, int& shortfall);
// Puts the stress point numbers of the current element under "ElStrPnt"
// (undefined when it has none). STATUS 0.
void SFSPNT(int& status);

namespace sf {
// The long-term stress components of the current run as SFRGET read them.
struct RunComponents {
  bool found = false;  // the current run's record was read
  int count = 0;
  std::vector<std::string> names;
};
const RunComponents& CurrentRunComponents();
// The stress transfer function display state the component and stress
// point lists follow: source (0 results file, 1 element, 2 hotspot), system
// (0 local, 1 global), element type and stress point count.
struct DisplayState {
  int source = 0, system = 0, type = 0, points = 0, layout = 0;
};
DisplayState& StressDisplay();
void ResetListsForTests();
}  // namespace sf
