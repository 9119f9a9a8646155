// The selection of runs whose fatigues are added, with a factor each: the
// dialog "Add Run Fatigues". The accepted selection is kept here.
#pragma once

#include <string>
#include <vector>

#include "fatigue/core/run_parameters.h"
#include "runtime/text/ftext.h"

// Callback of the dialog: "Pri+Add+Upd" sets its states, "Pri+Add+Run+Upd"
// (" Apply ") fills the factors and the mean design life of the chosen
// runs, an accept checks the runs and keeps those accepted. STATUS 0, or 1
// on a refused start, priority or dialog read.
void SFPRAD(FText action, int& status);

namespace sf {

struct AddedFatigue {
  bool hotspots = false;
  std::vector<std::string> runs;  // right-adjusted in 8
  std::vector<float> factors;
  bool vtf = false;  // a VTF file instead of a table print
  Chars<7> format;
  Chars<3> priority;
  Chars<7> range;
  std::array<float, 2> limits{};
  std::string sort;  // hotspots: the sort target
};
// The selection last accepted.
const AddedFatigue& AcceptedAddedFatigue();
void ResetAddedFatigueForTests();

}  // namespace sf
