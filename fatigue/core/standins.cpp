#include "fatigue/core/standins.h"

#include <set>
#include <string>
#include <utility>

#include "interface_files/toolkit/kif_toolkit.h"
#include "runtime/text/ftext.h"

namespace {

struct Display {
  bool started = false;
  std::set<std::pair<std::string, std::string>> displays;
};

Display& D() {
  static Display d;
  return d;
}

}  // namespace

void DWINIT(std::string_view, std::string_view, std::string_view, int plotunit, int& status) {
  status = plotunit < 1 || plotunit > 99 ? -1 : 0;
  D().started = status == 0;
}

void DWNDIS(std::string_view type, std::string_view name, int& status) {
  if (!D().started) {
    status = 2;
    return;
  }
  const std::string t(FTrim(type));
  if (t != "GRAPH" && t != "2D" && t != "3D") {
    status = 1;
    return;
  }
  status = D().displays.emplace(t, std::string(FTrim(name))).second ? 0 : 1;
}

void DWEXIT() { D() = Display{}; }

void SFNNOD(int& count, int& status) {
  int maxref[3] = {0, 0, 0}, nref = 0;
  count = 0;
  GNRC73("GNODE", count, maxref, nref, status);
}

namespace sf {
void ResetStandinsForTests() { D() = Display{}; }
}  // namespace sf
