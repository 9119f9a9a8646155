// Test support of the fatigue run: the example's results file transferred
// into a new model database, a wave climate on its directions, a one-slope
// S-N curve, and stand-ins of the routines a run calls above its library
// (run record store, highest usage factors, run deletion, capacity check,
// progress) that keep what they were given.
#pragma once

#include <string>
#include <vector>

#include "examples/fatigue/example_model.h"
#include "fatigue/run/command.h"
#include "fatigue/run/driver.h"
#include "fatigue/run_store/engine_hooks.h"
#include "fatigue/run_store/lists.h"
#include "fatigue/run_store/results.h"
#include "fatigue/core/tests/core_fixture.h"
#include "fatigue/engine/check.h"
#include "fatigue/engine/work_arrays.h"

namespace sf::test {

// What the stand-ins were given.
struct Calls {
  std::vector<std::string> deleted;  // run names
  int highest = 0;                   // SFHUSE calls
  std::vector<int> progress;         // counts
  int capacity_stop_at = 0;          // "run" checks: stop at this check (0 never)
  int capacity_checks = 0;
  std::vector<std::string> spectra;  // the run's spectrum list
  float failure = -9;                // the damage failure criterion stored
};
inline Calls& Seen() {
  static Calls c;
  return c;
}

// RUN record: name, text, method, type, check kind and points, then the
// element summary and member list and the run parameters.
inline void StandInRunRecord(std::string_view action, FText name, FText text, FText points, FText method, FText type,
                             FText, float&, FText, FText spectra, float&, FText, float& failure) {
  if (!FEqual(action, "PUT")) return;
  RunParameters& p = RunPar();
  const Fld nam = F("RUN.NAM");
  int rec = -1, st = 0;
  DERECN(nam.tab, rec, st);
  p.run_record = rec;
  p.run_record_count = Count(nam);
  const std::string right = std::string(8 - std::min<size_t>(8, FTrimBoth(name.view()).size()), ' ') +
                            std::string(FTrimBoth(name.view()).substr(0, 8));
  name.assign(right);
  SetText(nam, rec, right, 8);
  SetText(F("RUN.TXT"), rec, text.view(), 72);
  SetText(F("RUN.COD"), rec, method.view(), 16);
  SetText(F("RUN.TYP"), rec, type.view(), 16);
  SetText(F("RUN.CHK"), rec, p.check_kind.view(), 8);
  SetText(F("RUN.FCP"), rec, points.view(), 8);
  SetReal(F("RUN.FLV"), rec, failure);
  Seen().failure = failure;
  Seen().spectra.clear();
  for (int k = 0; k < 4; ++k) Seen().spectra.emplace_back(FTrim(spectra.view().substr(20 * k, 20)));
  int est = 0;
  SFETYP(est);
  SFRPAR("PUT", rec);
}

inline void StandInHighestUse(std::string_view, int, float&, float&) { ++Seen().highest; }

inline void StandInDeleteRun(std::string_view name, int& status) {
  status = 0;
  Seen().deleted.emplace_back(FTrimBoth(name));
  const Fld nam = F("RUN.NAM");
  const int rec = FindText(nam, FPadded(name, 8));
  if (rec == -1) return;
  const Fld run = F("USE.RUN");
  std::vector<int> uses;
  for (int u = Next(run, -1); u > 0; u = Next(run, u))
    if (Int(run, u) == rec) uses.push_back(u);
  for (int u : uses) DEDELR(run.tab, u);
  DEDELR(nam.tab, rec);
}

inline void StandInCapacity(std::string_view mode, int& flag) {
  flag = 0;
  if (mode != "run") return;
  ++Seen().capacity_checks;
  if (Seen().capacity_stop_at > 0 && Seen().capacity_checks >= Seen().capacity_stop_at) flag = 1;
}

inline void StandInProgress(int, int count, int) { Seen().progress.push_back(count); }

class FatigueRun : public CoreDatabase {
 protected:
  void SetUp() override {
    CoreDatabase::SetUp();
    Seen() = Calls();
    ResetRunHooksForTests();
    ResetRunCommandForTests();
    ResetDriversForTests();
    ResetCheckForTests();
    ResetWorkArraysForTests();
    ResetResultRecordsForTests();
    InstallRunHooks();
    SetRunRecord(&StandInRunRecord);
    SetHighestUse(&StandInHighestUse);
    SetRunDeletion(&StandInDeleteRun);
    SetCapacityCheck(&StandInCapacity);
    SetProgress(&StandInProgress);
  }
  void TearDown() override {
    ResetRunHooksForTests();
    ResetCheckForTests();
    ResetWorkArraysForTests();
    CoreDatabase::TearDown();
  }

  // The example model with OPTIONS transferred, the statistics CELLS on
  // every direction of the file with probability 1 / directions, the S-N
  // curve K1 (one slope 3, log a 12) as the default, all elements selected.
  void Model(const example::ModelOptions& o,
             const std::vector<Cell>& cells = {{2.5f, 7.0f, 0.6f}, {4.0f, 9.0f, 0.4f}}) {
    options_ = o;
    ASSERT_TRUE(kf::WriteFile("M.KIN", kf::KinBytes(example::FatigueModel(o))));
    ASSERT_EQ(Start(), 0);
    {
      // The curve the transfer assigns to every element.
      DataSetGuard guard(1);
      const Fld nam = F("SNC.NAM"), par = F("SNC.PAR");
      int rec = -1, st = 0;
      DSRECN(nam.tab, rec, st);
      ASSERT_EQ(st, 0);
      SetText(nam, rec, "K1", 8);
      SetText(F("SNC.TYP"), rec, "USER", 72);
      SetReals(par, rec, std::vector<float>{3, 0, 0, 12, 0, 0, 0, 0, 0, 0});
      SetReals(F("SNC.THI"), rec, std::vector<float>{0, 0, 0});
    }
    DACHTC("DEFAULT SN CURVE", "K1      ");
    ASSERT_EQ(Open("M"), 0);
    ASSERT_EQ(TransferModel(), 0);
    ASSERT_TRUE(WaveStatistics("SCATTER1", cells));
    AssignDirections(1.0f / static_cast<float>(o.angles.size()), "SCATTER1");
    {
      // K-factors 1, 1, 1 on every element.
      DataSetGuard guard(2);
      const Fld kfc = F("MEM.KFC");
      for (int rec = Next(kfc, -1); rec > 0; rec = Next(kfc, rec)) SetReals(kfc, rec, std::vector<float>{1, 1, 1});
    }
    DACHIC("ELEMENTS SO FAR", o.elements);
    Clear();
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

  example::ModelOptions options_;
};

}  // namespace sf::test
