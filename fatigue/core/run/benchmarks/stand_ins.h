// What the run benchmarks set in place of the libraries above the run: the
// run record stored as the result printing stores it, and a summary,
// capacity check and progress report that do nothing.
#pragma once

#include <string_view>

#include "database/ds.h"
#include "fatigue/core/records.h"
#include "fatigue/core/run/lists.h"
#include "fatigue/core/run_parameters.h"
#include "runtime/text/ftext.h"

namespace run_bench {

inline void RunRecord(std::string_view action, FText name, FText, FText, FText, FText type, FText, float&, FText,
                      FText, float&, FText, float&) {
  if (!FEqual(action, "PUT")) return;
  sf::RunParameters& p = sf::RunPar();
  const sf::Fld nam = sf::F("RUN.NAM");
  int rec = -1, st = 0;
  DERECN(nam.tab, rec, st);
  p.run_record = rec;
  sf::SetText(nam, rec, name.view(), 8);
  sf::SetText(sf::F("RUN.TYP"), rec, type.view(), 16);
  int est = 0;
  SFETYP(est);
  SFRPAR("PUT", rec);
}
inline void Quiet(std::string_view, int, float&, float&) {}
inline void NoCapacityLimit(std::string_view, int& flag) { flag = 0; }
inline void Progress(int, int, int) {}

}  // namespace run_bench
