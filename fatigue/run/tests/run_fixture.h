// Test support of the fatigue run: the run store's model (the example's
// results file transferred, a wave climate, a one-slope S-N curve) with
// RUN FATIGUE-CHECK of its elements, the usage factors and runs stored,
// and a stand-in of the database's free space for the capacity check.
#pragma once

#include <string>
#include <vector>

#include "fatigue/hotspots/capacity.h"
#include "fatigue/hotspots/testing_reset.h"
#include "fatigue/reports/progress.h"
#include "fatigue/run/command.h"
#include "fatigue/run/driver.h"
#include "fatigue/run_store/lists.h"
#include "fatigue/run_store/tests/run_model.h"

namespace sf::test {

// The free space the capacity check sees: ample until CALLS queries have
// been made (0 never), none from then on.
struct Space {
  int calls = 0;
  int full_after = 0;
};
inline Space& FreeSpace() {
  static Space s;
  return s;
}
inline void SpaceStandIn(int, int& total, int& used, int& free, int& status) {
  ++FreeSpace().calls;
  const bool full = FreeSpace().full_after > 0 && FreeSpace().calls > FreeSpace().full_after;
  total = 1000000;
  used = full ? total : 0;
  free = total - used;
  status = 0;
}

class FatigueRun : public RunModel {
 protected:
  void SetUp() override {
    RunModel::SetUp();
    ResetRunCommandForTests();
    ResetDriversForTests();
    ResetHotspotsForTests();
    ResetProgressForTests();
    FreeSpace() = Space();
  }
  void TearDown() override {
    ResetHotspotsForTests();
    RunModel::TearDown();
  }

  // RUN FATIGUE-CHECK of elements: its status.
  static int RunElements(const std::string& name, bool save = true) {
    Put("Run", name);
    Put("Txt", "Fatigue run " + name);
    PutAlt("FatChckTyp", "Element Fatigue Check");
    PutAlt("SavResEle", save ? "Yes" : "No");
    return Call(SFRUNC, "Run+Fat+Acc");
  }

  // The USE records: (member name, usage factor, cycles, position).
  struct Use {
    std::string member;
    float rea, cyc;
    int pos, run;
  };
  static std::vector<Use> Uses() {
    DataSetGuard guard(2);
    std::vector<Use> v;
    const Fld rea = F("USE.REA");
    if (!rea.ok) return v;
    for (int r = Next(rea, -1); r > 0; r = Next(rea, r))
      v.push_back({std::string(FTrimBoth(Text(F("USE.MEM"), r, 8))), Real(rea, r), Real(F("USE.CYC"), r),
                   Int(F("USE.POS"), r), Int(F("USE.RUN"), r)});
    return v;
  }
  static int Runs() {
    DataSetGuard guard(2);
    const Fld nam = F("RUN.NAM");
    return nam.ok ? Count(nam) : 0;
  }
};

}  // namespace sf::test
