// Test support of the run store: the example's results file transferred
// into a new model database, a wave climate on its directions, a one-slope
// S-N curve, K-factors 1 on every element, and the store's hooks of the
// engine set.
#pragma once

#include <vector>

#include "examples/fatigue/example_model.h"
#include "fatigue/core/tests/core_fixture.h"
#include "fatigue/engine/check.h"
#include "fatigue/engine/work_arrays.h"
#include "fatigue/run_store/install.h"
#include "fatigue/run_store/results.h"

namespace sf::test {

class RunModel : public CoreDatabase {
 protected:
  void SetUp() override {
    CoreDatabase::SetUp();
    ResetRunStoreForTests();
    ResetCheckForTests();
    ResetWorkArraysForTests();
    ResetResultRecordsForTests();
    InstallRunStore();
  }
  void TearDown() override {
    ResetRunStoreForTests();
    ResetCheckForTests();
    ResetWorkArraysForTests();
    CoreDatabase::TearDown();
  }

  // The example model with OPTIONS transferred, the statistics CELLS on
  // every direction of the file with probability 1 / directions, the S-N
  // curve K1 (one slope 3, log a 12) as the default, all elements selected.
  void Model(const example::ModelOptions& o,
             const std::vector<Cell>& cells = {{2.5f, 7.0f, 0.6f}, {4.0f, 9.0f, 0.4f}}) {
    Model(example::FatigueModel(o), o, cells);
  }
  // The same with the results file FILE, written from O.
  void Model(const kf::Model& file, const example::ModelOptions& o,
             const std::vector<Cell>& cells = {{2.5f, 7.0f, 0.6f}, {4.0f, 9.0f, 0.4f}}) {
    ASSERT_TRUE(kf::WriteFile("M.KIN", kf::KinBytes(file)));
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
};

}  // namespace sf::test
