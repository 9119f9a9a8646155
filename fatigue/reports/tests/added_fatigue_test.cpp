// The selection of runs whose fatigues are added.
#include "fatigue/reports/added_fatigue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/settings/zenfor.h"
#include "fatigue/reports/tests/reports_fixture.h"
#include "ui/appif.h"

namespace sf::test {
namespace {

// Runs are stored through SFRUNR and the dialog is filled through its value keys, so a test sets
// up both before it calls SFPRAD. The accepted selection outlives a test and is reset in SetUp.
class AddedFatigueDialog : public ReportsDatabase {
 protected:
  void SetUp() override {
    ReportsDatabase::SetUp();
    ResetAddedFatigueForTests();
  }
  // The check kind goes into the run parameters and not into the description, because the store
  // takes RUN.CHK from there; it must be set before SFRUNR. The result is the record number of the
  // new run.
  static int Run(const std::string& name, const std::string& check, const std::string& position, float life) {
    RunDescription d;
    d.name.set(name);
    d.check_points.set(position);
    d.design_life = life;
    RunPar().check_kind.set(check);
    SFRUNR("PUT", d);
    return RunPar().run_record;
  }
  // The names go over as one block without separators, so each is padded to the 12 characters
  // given as the text length.
  static void Names(const std::vector<std::string>& names, const char* key = "PriAddEleRunNam") {
    std::string block;
    for (const auto& n : names) block += FPadded(n, 12);
    int stored = 0, st = 0;
    XSPTVC(key, block.data(), 12, static_cast<int>(names.size()), stored, st);
  }
  static void Factors(const std::vector<float>& f) {
    int stored = 0, st = 0;
    XSPRVC("PriAddEleFac", f.data(), static_cast<int>(f.size()), stored, st);
  }
};

// No factors are put beforehand: the update itself writes 1/3 for each of the three runs, and the
// life is (10 + 20 + 30) / 3 = 20.
TEST_F(AddedFatigueDialog, ApplyFillsEqualFactorsAndTheMeanLife) {
  Run("A", "ELEMENT ", "STRS-PNT", 10);
  Run("B", "ELEMENT ", "STRS-PNT", 20);
  Run("C", "ELEMENT ", "STRS-PNT", 30);
  PutAlt("PriAddFatTyp", "Element");
  Names({"A", "B", "C"});
  ASSERT_EQ(Call(SFPRAD, "Pri+Add+Run+Upd"), 0);
  float life = 0, f[3] = {};
  int n = 0, st = 0;
  XSGREA("PriAddEleFatLif", life, st);
  XSGRVC("PriAddEleFac", f, 3, n, st);
  EXPECT_FLOAT_EQ(life, 20.0f);
  ASSERT_EQ(n, 3);
  for (float v : f) EXPECT_FLOAT_EQ(v, 1.0f / 3.0f);
}

// Only A and B survive: NONE is not stored, H is a hotspot check, and P has another check position
// than A, the first run accepted. Refused runs do not make the call fail, so the status is still
// 0.
TEST_F(AddedFatigueDialog, RefusedRunsAreLeftOutAndTheOthersKept) {
  Run("A", "ELEMENT ", "STRS-PNT", 10);
  Run("H", "HOTSPOT ", "HOTSPOTS", 10);
  Run("P", "ELEMENT ", "CORN-PNT", 10);
  Run("B", "ELEMENT ", "STRS-PNT", 10);
  PutAlt("PriAddFatTyp", "Element");
  PutAlt("PriAddEleSel", "Table Print");
  PutAlt("PriAddEleFormat", "Summary");
  PutAlt("PriAddElePrior", "Selected elements");
  PutAlt("PriAddEleRange", "Between");
  Put("PriAddEleMinimum", "0.2");
  Put("PriAddEleMaximum", "0.8");
  Names({"A", "NONE", "H", "P", "B"});
  Factors({0.1f, 0.2f, 0.3f, 0.4f, 0.5f});
  ASSERT_EQ(Call(SFPRAD, "Pri+Add+Acc"), 0);
  const AddedFatigue& a = AcceptedAddedFatigue();
  EXPECT_EQ(a.runs, (std::vector<std::string>{"       A", "       B"}));
  // A factor stays with its run: A and B stand first and fifth among the names, so the first and
  // fifth factors remain.
  EXPECT_EQ(a.factors, (std::vector<float>{0.1f, 0.5f}));
  EXPECT_EQ(a.format.trimmed(), "SUMMARY");
  EXPECT_EQ(a.priority.trimmed(), "FEL");
  EXPECT_EQ(a.range.trimmed(), "BETWEEN");
  for (const char* said :
       {"The Run name NONE you have given does not exist. Run name is ignored.",
        "Run H is not an element fatigue check. Run ignored.",
        "Fatigue check position CORN-PNT of run P differs from position STRS-PNT of run A. Run ignored."})
    EXPECT_TRUE(Said(said)) << said << "\n" << Joined();
}

// Three factors for two runs cannot be paired, so the whole selection is dropped; this is told in
// a message while the status stays 0.
TEST_F(AddedFatigueDialog, AWrongFactorCountKeepsNothing) {
  Run("A", "ELEMENT ", "STRS-PNT", 10);
  Run("B", "ELEMENT ", "STRS-PNT", 10);
  PutAlt("PriAddFatTyp", "Element");
  Names({"A", "B"});
  Factors({0.1f, 0.2f, 0.3f});
  ASSERT_EQ(Call(SFPRAD, "Pri+Add+Acc"), 0);
  EXPECT_TRUE(AcceptedAddedFatigue().runs.empty());
  EXPECT_TRUE(Said("The number run factors 3 does not coincide with the number of runs to be added. Input ignored."))
      << Joined();
}

TEST_F(AddedFatigueDialog, AVtfChoiceChangesTheSettingsAndTheSelection) {
  Run("A", "ELEMENT ", "STRS-PNT", 10);
  PutAlt("PriAddFatTyp", "Element");
  PutAlt("PriAddEleSel", "Print to VTF File");
  Put("PriAddVtfNam", "ADDED");
  PutAlt("PriAddVtfRes", "Element Results");
  PutAlt("PriAddVtfResEle", "Fatigue Life");
  Names({"A"});
  Factors({1.0f});
  // The next run's VTF options, which the selection leaves as they are.
  RunPar().vtf_switches[0] = RunPar().vtf_requested = true;
  RunPar().vtf_parameter = 3;
  ASSERT_EQ(Call(SFPRAD, "Pri+Add+Acc"), 0);
  EXPECT_EQ(TextSetting("VTF FIL NAME"), "ADDED");
  EXPECT_EQ(TextSetting("VTF FIL NAME USAGE FACTOR"), "ADDED");
  EXPECT_TRUE(AcceptedAddedFatigue().vtf);
  // Switch 0 and the parameter 3 are as set above and switch 1 is still off, so the VTF choice is
  // held in the selection alone.
  EXPECT_TRUE(RunPar().vtf_switches[0] && RunPar().vtf_requested);
  EXPECT_FALSE(RunPar().vtf_switches[1]);
  EXPECT_EQ(RunPar().vtf_parameter, 3);
}

}  // namespace
}  // namespace sf::test
