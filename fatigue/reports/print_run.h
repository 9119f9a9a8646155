// The PRINT RUN command and its relatives: the list of runs, the run
// overviews, the fatigue-check-results print and the updates of the two
// result dialogs.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "fatigue/core/run_parameters.h"
#include "fatigue/reports/overview.h"
#include "runtime/text/ftext.h"

// Callback of Print > Run, Print > Run Overview, the "Print Fatigue Check
// Results" dialog, the update of the "Display Fatigue Check Results"
// dialog and the Show buttons of other dialogs. STATUS 0 done, 1 aborted.
void SFPRIU(FText action, int& status);
// Prints the list of runs (table "PRIRUN"). STATUS 1 when the model
// database is not open or holds no superelement.
void SFPRUN(int& status);

namespace sf {

// The print options kept from one fatigue-check-results print to the next.
struct PrintOptions {
  Chars<7> range;
  std::array<float, 2> thresholds{};
  Chars<7> format;
  Chars<16> kind;
  Chars<3> kind_code;
  Chars<32> priority;
  int sort_option = 1;
  Chars<8> run_name;
  Chars<8> check_points;
};
PrintOptions& PrintState();
void ResetPrintRunForTests();

// The check-point kind of the run at record RUN: USE.FCP of its highest
// usage factor (sorting USE by USE.INT), else the setting "FATIGUE CHECK
// POINTS".
std::string RunCheckPoints(int run);

}  // namespace sf
