// The sets of application states of which the application sets one at a
// time, named in a menu description by comment lines
//   % layout-exclusive: "STATE" "STATE"...
// Items shown only in the states of one such set may share their room in a
// dialog (menus/tools/layout_menus.cpp lays them out so); the dialog layout
// test shows them one state at a time.
#pragma once

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vergol {

inline std::vector<std::set<std::string>> ExclusiveStates(const std::string& description) {
  std::vector<std::set<std::string>> out;
  std::istringstream in(description);
  const std::string key = "layout-exclusive:";
  for (std::string line; std::getline(in, line);) {
    const size_t pct = line.find_first_not_of(" \t");
    if (pct == std::string::npos || line[pct] != '%') continue;
    const size_t at = line.find_first_not_of(" \t", pct + 1);
    if (at == std::string::npos || line.compare(at, key.size(), key) != 0) continue;
    std::set<std::string> names;
    for (size_t q = line.find('"', at); q != std::string::npos; q = line.find('"', q)) {
      const size_t e = line.find('"', q + 1);
      if (e == std::string::npos) break;
      names.insert(line.substr(q + 1, e - q - 1));
      q = e + 1;
    }
    if (names.size() > 1) out.push_back(names);
  }
  return out;
}

}  // namespace vergol
