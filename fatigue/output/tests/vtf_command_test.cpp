#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "fatigue/core/tests/line_mode_session.h"
#include "fatigue/hotspots/lists.h"
#include "fatigue/output/commands.h"
#include "fatigue/output/tests/output_fixture.h"
#include "runtime/registry/jumvel.h"
#include "ui/appif.h"

namespace sf::test {
namespace {

int Count(const std::vector<std::string>& l, const std::string& prefix) {
  int n = 0;
  for (const std::string& s : l) n += s.rfind(prefix, 0) == 0;
  return n;
}

class VtfCommand : public OutputRun {
 protected:
  // Long-term response at probability 10^-4 defined for the next run.
  static void LongTermLevel() {
    RunParameters& p = RunPar();
    p.lt_response_switch = true;
    p.lt_probability_switch = true;
    p.lt_exponents = {4, 0, 0, 0, 0};
    p.lt_exponent_count = 1;
  }
  // The define dialog of the new VTF file NAME.vtf of the element fatigue
  // lives, plotted up to LIFE.
  static void ElementLifeDialog(const std::string& name, float life) {
    DACHTC("VTF FIL EXT ", "vtf");
    PutAlt("DefVtf", "Yes");
    Put("DefVtfFilNam", name);
    PutAlt("DefVtfFilApp", "New");
    PutAlt("DefVtfRes", "Element Results");
    PutAlt("DefVtfResEle", "Fatigue Life");
    PutReal("DefVtfLifUppLevEle", life);
  }
  // The print dialog of the long-term PARAMS of COMPS of run R1 at that
  // level, all directions, into the new file NAME.vtf.
  static void LongTermDialog(const std::string& name, const std::vector<std::string>& comps,
                             const std::vector<std::string>& params) {
    DACHTC("VTF FIL EXT ", "vtf");
    PutTexts("PriVtfRunNam", {"R1"}, 8);
    Put("PriVtfFilNam", name);
    PutAlt("PriVtfFilApp", "New");
    PutAlt("PriVtfRes", "Long Term Response");
    PutAlt("PriVtfLtrRes", "Element Results");
    PutAlt("PriVtfLtrInpEle", "Probability Exponent");
    int st = 0;
    XSPREA("PriVtfLtrPrbExpEle", 4.0f, st);
    PutTexts("PriVtfLtrPrbStrCmpEle", comps, 3);
    PutTexts("PriVtfLtrPrbWavEle", {"ALL"}, 8);
    PutTexts("PriVtfLtrPrbParEle", params, 20);
  }
};

TEST_F(VtfCommand, DefineBeforeARunWritesItsFile) {
  Model({});
  Identity();
  ElementLifeDialog("D", 0.0f);
  ASSERT_EQ(Call(SFDVTF, "Def+Vtf+Acc"), 0);
  EXPECT_EQ(RunPar().vtf_parameter, 2);
  EXPECT_TRUE(RunPar().vtf_requested);
  EXPECT_TRUE(FileLines("D.vtf").empty());  // written by the run
  ASSERT_EQ(RunElements("R1"), 0);
  const std::vector<std::string> l = FileLines("D.vtf");
  EXPECT_EQ(Count(l, "*ELEMENTS"), 1);
  EXPECT_EQ(Count(l, "%NAME \"AccuDam: FatLife Run  R1_1\""), 1);
  EXPECT_FALSE(RunPar().vtf_requested);  // one define serves one run
  // "No" clears the options: the next run writes nothing.
  PutAlt("DefVtf", "No");
  ASSERT_EQ(Call(SFDVTF, "Def+Vtf+Acc"), 0);
  EXPECT_FALSE(RunPar().vtf_switches[kVtfWanted]);
}

TEST_F(VtfCommand, PrintOfLongTermParametersWritesOneBlockEach) {
  Model({});
  Identity();
  LongTermLevel();
  const RunParameters& p = RunPar();
  ASSERT_EQ(RunElements("R1"), 0);
  LongTermDialog("P", {"sp1"}, {"max stress", "Weibull Shape", "Static Stress"});
  // The run stored no long-term component records (long-term stresses
  // off): each parameter's block is refused, the file keeps its model and
  // geometry.
  EXPECT_EQ(Call(SFDVTF, "Pri+Vtf+Acc"), 1);
  const std::vector<std::string> l = FileLines("P.vtf");
  EXPECT_EQ(Count(l, "*VTF-1.00"), 1);  // the first call starts the file, the others append
  EXPECT_EQ(Count(l, "*ELEMENTS"), 3);
  EXPECT_EQ(Count(l, "*RESULTS"), 0);
  EXPECT_EQ(Count(l, "# Parameter printed          : MAX STRESS       (= static + stress ampitude)"), 1);
  EXPECT_EQ(Count(l, "# Parameter printed          : WEIBULL SHAPE"), 1);
  EXPECT_EQ(Count(l, "# Parameter printed          : STATIC STRESS"), 1);
  EXPECT_EQ(l.back(), "   1,   2,   3");
  EXPECT_TRUE(test_stub::Captured("Print long term response to VTF file: Long term fatigue has not been calculated"));
  EXPECT_FALSE(p.vtf_print_in_progress);
}

TEST_F(VtfCommand, LongTermValuesOfAStoredRunComeFromItsComponentRecords) {
  Model({});
  Identity();
  LongTermLevel();
  Sp1AndSxxComponents();
  ASSERT_EQ(RunElements("R1"), 0);
  LongTermDialog("L", {"Sp1", "Sxx"}, {"Stress Amplitude"});
  ASSERT_EQ(Call(SFDVTF, "Pri+Vtf+Acc"), 0) << Joined();
  const std::vector<std::string> l = FileLines("L.vtf");
  EXPECT_EQ(Count(l, "*RESULTS"), 2);
  EXPECT_EQ(Count(l, "# Stress component           : Sp1 - Maximum principal stress"), 1);
  EXPECT_EQ(Count(l, "# Stress component           : Sxx - local (KIN file system)"), 1);
  // The example's stress is uniaxial along x: the amplitude of Sxx is that
  // of the first principal stress, element by element.
  std::vector<std::vector<double>> blocks;
  bool in = false;
  for (const std::string& s : l) {
    if (s.rfind("*RESULTS", 0) == 0) {
      blocks.emplace_back();
      in = true;
      continue;
    }
    if (s.empty() || s[0] == '*' || s[0] == '%' || s[0] == '#') {
      in = in && s[0] == '%';
      continue;
    }
    if (in) blocks.back().push_back(Numbers(s).at(0));
  }
  ASSERT_EQ(blocks.size(), 2u);
  ASSERT_EQ(blocks[0].size(), 4u);
  for (size_t e = 0; e < 4; ++e) {
    EXPECT_GT(blocks[0][e], 0) << e;
    EXPECT_NEAR(blocks[1][e], blocks[0][e], 1e-4 * blocks[0][e]) << e;
  }
}

// A print reads the run it writes, whatever ran since: after a run on a
// climate of three sea states without waves from 90 degrees, the element
// results of the first run and its part damage of the direction 90 print
// as before.
TEST_F(VtfCommand, PrintReadsTheRunItWritesWhateverRanSince) {
  Model({});
  Identity();
  ASSERT_EQ(RunElements("R1"), 0);
  const auto print = [](const std::string& file, bool part_damage) {
    DACHTC("VTF FIL EXT ", "vtf");
    PutTexts("PriVtfRunNam", {"R1"}, 8);
    Put("PriVtfFilNam", file);
    PutAlt("PriVtfFilApp", "New");
    int st = 0;
    if (part_damage) {
      PutAlt("PriVtfRes", "Element Fatigue Point Results");
      PutAlt("PriVtfResPnt", "Part Damage");
      PutAlt("PriVtfPartDam", "Wave Direction");
      XSPREA("PriVtfWavDir", 90.0f, st);
      PutAlt("PriVtfPartDamWav", "Usage Factor");
    } else {
      PutAlt("PriVtfRes", "Element Results");
      PutAlt("PriVtfResEle", "Max Usage Factor");
    }
    return Call(SFDVTF, "Pri+Vtf+Acc");
  };
  ASSERT_EQ(print("E1", false), 0) << Joined();
  ASSERT_EQ(print("P1", true), 0) << Joined();
  ASSERT_TRUE(WaveStatistics("SCATTER2", {{3.0f, 8.0f, 0.5f}, {5.0f, 10.0f, 0.3f}, {2.0f, 6.0f, 0.2f}}));
  AssignDirections(0.5f, "SCATTER2");
  {
    DataSetGuard guard(1);
    const Fld dir = F("FWD.DIR");
    for (int rec = Next(dir, -1); rec > 0; rec = Next(dir, rec))
      SetReal(F("FWD.PRB"), rec, Real(F("FWD.ANG"), rec) > 1 ? 0.0f : 1.0f);
  }
  ASSERT_EQ(RunElements("R2"), 0) << Joined();
  ASSERT_EQ(print("P2", true), 0) << Joined();
  ASSERT_EQ(print("E2", false), 0) << Joined();
  const std::vector<std::string> e1 = FileLines("E1.vtf"), p1 = FileLines("P1.vtf");
  ASSERT_EQ(Count(e1, "*RESULTS"), 1);
  ASSERT_EQ(Count(p1, "*RESULTS"), 1);
  EXPECT_EQ(FileLines("E2.vtf"), e1);
  EXPECT_EQ(FileLines("P2.vtf"), p1);
}

TEST_F(VtfCommand, RefusalsAndCancels) {
  Model({});
  Identity();
  ASSERT_EQ(RunElements("R1"), 0);
  // A run that does not exist.
  PutTexts("PriVtfRunNam", {"NONE"}, 8);
  EXPECT_EQ(Call(SFDVTF, "Pri+Vtf+Acc"), 1);
  // A wave direction of the define dialog that the environment does not have.
  PutAlt("DefVtf", "Yes");
  Put("DefVtfFilNam", "W");
  PutAlt("DefVtfRes", "Element Fatigue Point Results");
  PutAlt("DefVtfResPnt", "Part Damage");
  PutAlt("DefVtfPartDam", "Wave Direction");
  int st = 0;
  XSPREA("DefVtfWavDir", 45.0f, st);
  EXPECT_EQ(Call(SFDVTF, "Def+Vtf+Acc"), 0);
  EXPECT_EQ(RunPar().vtf_parameter, 0);
  EXPECT_FALSE(RunPar().vtf_switches[kVtfPartDamage]);
  // 90 degrees is the file's second direction.
  XSPREA("DefVtfWavDir", 90.0f, st);
  PutAlt("DefVtfPartDamWav", "Damage Fraction");
  EXPECT_EQ(Call(SFDVTF, "Def+Vtf+Acc"), 0);
  EXPECT_EQ(RunPar().vtf_parameter, 12);
  EXPECT_EQ(RunPar().vtf_direction, 2);
  EXPECT_EQ(Call(SFDVTF, "Def+Vtf+Xyz"), 1);
  EXPECT_FALSE(RunPar().vtf_requested);
}

// The VTF options a define stores, and the request of the next run.
struct DefinedVtf {
  std::array<bool, 9> switches;
  int parameter, sea_state, direction_index, components;
  float scale, direction, exponent, period;
  bool requested, by_probability;
  std::string file, direction_text, first_component, last_component;
  bool operator==(const DefinedVtf&) const = default;
};
void PrintTo(const DefinedVtf& d, std::ostream* os) {
  *os << d.file << " code " << d.parameter << " requested " << d.requested << " direction " << d.direction << " "
      << d.direction_text << " sea state " << d.sea_state << " components " << d.components;
}
DefinedVtf Defined() {
  const RunParameters& p = RunPar();
  return {p.vtf_switches,
          p.vtf_parameter,
          p.output_choice[2],
          p.vtf_ltr_values[0],
          p.vtf_chosen_component_count,
          p.vtf_scale,
          p.output_choice_values[0],
          p.lt_vtf_exponent,
          p.lt_vtf_return_period,
          p.vtf_requested,
          p.lt_vtf_probability_mode,
          std::string(p.vtf_file_name.trimmed()),
          std::string(p.vtf_direction_text.trimmed()),
          std::string(p.vtf_chosen_components[0].trimmed()),
          std::string(p.vtf_chosen_components[9].trimmed())};
}

// The define dialog opens with the VTF requested for the next run: for
// each kind of result, what its update puts, accepted as it stands, stores
// the options the define stored; once the run has written it, it opens on
// "No".
TEST_F(VtfCommand, TheDefineDialogShowsTheRequestInForce) {
  Model({});
  Identity();
  LongTermLevel();
  Sp1AndSxxComponents();
  DACHTC("VTF FIL EXT ", "vtf");
  const auto point = [](const std::string& kind) {
    PutAlt("DefVtfRes", "Element Fatigue Point Results");
    PutAlt("DefVtfResPnt", kind);
  };
  const struct {
    const char* name;
    std::function<void()> dialog;
  } cases[] = {
      {"element life",
       [] {
         PutAlt("DefVtfRes", "Element Results");
         PutAlt("DefVtfResEle", "Fatigue Life");
         PutReal("DefVtfLifUppLevEle", 50.0f);
       }},
      {"element K-factor",
       [] {
         PutAlt("DefVtfRes", "Element Results");
         PutAlt("DefVtfResEle", "Bending Stress K-factor");
       }},
      {"accumulated cycles",
       [&] {
         point("Accumulated Damage");
         PutAlt("DefVtfAccDam", "Stress Cycles");
       }},
      {"part damage of a direction",
       [&] {
         point("Part Damage");
         PutAlt("DefVtfPartDam", "Wave Direction");
         PutReal("DefVtfWavDir", 90.0f);
         PutAlt("DefVtfPartDamWav", "Damage Fraction");
       }},
      {"principal stress of a frequency",
       [&] {
         point("Part Damage");
         PutAlt("DefVtfPartDam", "Wave Direction");
         PutReal("DefVtfWavDir", 90.0f);
         PutAlt("DefVtfPartDamWav", "Principal Stress");
         PutReal("DefVtfWavFrq", WaveEnv().omega[1]);
       }},
      {"part damage of a sea state",
       [&] {
         point("Part Damage");
         PutAlt("DefVtfPartDam", "Sea State");
         PutReal("DefVtfSeaStaWav", 90.0f);
         int st = 0;
         XSPINT("DefVtfSeaSta", 2, st);
         PutAlt("DefVtfPartDamSea", "Stress Cycles");
       }},
      {"long-term response",
       [] {
         PutAlt("DefVtfRes", "Long Term Response");
         PutAlt("DefVtfLtrRes", "Element Fatigue Point Results");
         PutAlt("DefVtfLtrInpPnt", "Probability Exponent");
         PutReal("DefVtfLtrPrbExpPnt", 4.0f);
         PutTexts("DefVtfLtrPrbWavPnt", {"90"}, 8);
         PutTexts("DefVtfLtrPrbStrCmpPnt", {"Sxx", "Sp1"}, 3);
         PutTexts("DefVtfLtrPrbParPnt", {"Min Stress"}, 20);
       }},
  };
  int st = 0;
  SFGENV("NON", 0, st);
  ASSERT_GE(WaveEnv().NOMG, 2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    XSCLRB();
    PutAlt("DefVtf", "Yes");
    Put("DefVtfFilNam", "W");
    PutAlt("DefVtfFilApp", "Old");
    c.dialog();
    ASSERT_EQ(Call(SFDVTF, "Def+Vtf+Acc"), 0) << Joined();
    const DefinedVtf defined = Defined();
    ASSERT_TRUE(defined.requested);
    XSCLRB();
    ASSERT_EQ(Call(SFDVTF, "Def+Vtf+Upd"), 0) << Joined();
    ASSERT_EQ(Call(SFDVTF, "Def+Vtf+Acc"), 0) << Joined();
    EXPECT_EQ(Defined(), defined);
  }
  ASSERT_EQ(RunElements("R1"), 0);
  EXPECT_GT(Count(FileLines("W.vtf"), "*RESULTS"), 0);
  XSCLRB();
  ASSERT_EQ(Call(SFDVTF, "Def+Vtf+Upd"), 0);
  EXPECT_EQ(out::DialogAlt("DefVtf", st), "No");
}

// A refused define leaves the VTF of the next run as defined: an empty
// file name, a name too long for its field and an illegal long-term
// parameter are each refused (the first and the last asking for a new
// try), and the options, the request and the file settings stay; the run
// writes the file defined before.
TEST_F(VtfCommand, ARefusedDefineKeepsTheVtfOfTheNextRun) {
  Model({});
  Identity();
  LongTermLevel();
  ElementLifeDialog("D", 50.0f);
  ASSERT_EQ(Call(SFDVTF, "Def+Vtf+Acc"), 0);
  const DefinedVtf defined = Defined();
  const auto setting = [](const char* name) {
    FField v(72);
    DAGETC(name, v);
    return std::string(v.trimmed());
  };
  const struct {
    const char* name;
    std::string file;
    bool long_term;
    const char* said;
    int new_try;
  } refused[] = {
      {"empty name", "", false, "No file name selected  or erroneous name.", 1},
      {"name too long", std::string(70, 'N'), false, "The VTF file name", 0},
      {"illegal parameter", "L", true, "Parameter 'Max Strain' is illegal.", 1},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.name);
    XSCLRB();
    PutAlt("DefVtf", "Yes");
    Put("DefVtfFilNam", r.file);
    PutAlt("DefVtfFilApp", "Old");
    if (r.long_term) {
      PutAlt("DefVtfRes", "Long Term Response");
      PutAlt("DefVtfLtrRes", "Element Results");
      PutAlt("DefVtfLtrInpEle", "Probability Exponent");
      PutReal("DefVtfLtrPrbExpEle", 4.0f);
      PutTexts("DefVtfLtrPrbWavEle", {"ALL"}, 8);
      PutTexts("DefVtfLtrPrbStrCmpEle", {"Sp1"}, 3);
      PutTexts("DefVtfLtrPrbParEle", {"Max Strain"}, 20);
    } else {
      PutAlt("DefVtfRes", "Element Results");
      PutAlt("DefVtfResEle", "Max Usage Factor");
    }
    test_stub::ClearCaptured();
    EXPECT_EQ(Call(SFDVTF, "Def+Vtf+Acc"), 1);
    EXPECT_TRUE(test_stub::Captured(r.said)) << Joined();
    int n = 0;
    EXPECT_EQ(FiAiNumValues("XS New Try") < 1 || FiAiGetInt("XS New Try", n) != 0 ? 0 : n, r.new_try);
    EXPECT_EQ(Defined(), defined);
    EXPECT_EQ(setting("VTF FIL NAME"), "D");
    EXPECT_EQ(setting("VTF FIL NAME USAGE FACTOR"), "D");
  }
  ASSERT_EQ(RunElements("R1"), 0);
  EXPECT_EQ(Count(FileLines("D.vtf"), "%NAME \"AccuDam: FatLife Run  R1_1\""), 1);
}

// The two dialogs run from the lines of a command file in line mode.
class VtfCommandFile : public OutputRun {
 protected:
  void SetUp() override {
    OutputRun::SetUp();
    StartLineMode();
    AIRGCB(1, rt::AsRoutine(&SFDVTF), "SFDVTF");
    AIRGCB(1, rt::AsRoutine(&SFCLST), "SFCLST");
  }
  void TearDown() override {
    EndLineMode();
    OutputRun::TearDown();
  }
};

TEST_F(VtfCommandFile, DefineAndPrintRunFromCommandLines) {
  Model({});
  Identity();
  DACHTC("VTF FIL EXT ", "vtf");
  RunLines({"DEFINE FATIGUE-RESULTS-VTF-FILE YES D NEW ELEMENT-RESULTS FATIGUE-LIFE 50"});
  EXPECT_EQ(RunPar().vtf_parameter, 2) << Joined();
  EXPECT_FLOAT_EQ(RunPar().vtf_scale, 50);
  EXPECT_TRUE(RunPar().vtf_requested);
  ASSERT_EQ(RunElements("R1"), 0);
  EXPECT_EQ(Count(FileLines("D.vtf"), "%NAME \"AccuDam: FatLife Run  R1_1\""), 1);

  // Part damage of the second direction, then of the first sea state, of
  // the stored run: each a file of its own. The options of a print serve
  // the print: those of the next run stay as defined.
  Clear();
  RunLines(
      {"PRINT FATIGUE-RESULTS-VTF-FILE R1 P NEW ELEMENT-FATIGUE-POINT-RESULTS PART-DAMAGE WAVE-DIRECTION 90 "
       "DAMAGE-FRACTION"});
  EXPECT_EQ(RunPar().vtf_parameter, 2) << Joined();
  RunLines(
      {"PRINT FATIGUE-RESULTS-VTF-FILE R1 S NEW ELEMENT-FATIGUE-POINT-RESULTS PART-DAMAGE SEA-STATE 0 1 "
       "STRESS-CYCLES"});
  EXPECT_EQ(RunPar().vtf_parameter, 2);
  EXPECT_FLOAT_EQ(RunPar().vtf_scale, 50);
  EXPECT_EQ(RunPar().vtf_file_name.trimmed(), "D.vtf");
  const std::vector<std::string> p = FileLines("P.vtf"), s = FileLines("S.vtf");
  EXPECT_EQ(Count(p, "*RESULTS"), 1) << Joined();
  EXPECT_EQ(Count(s, "*RESULTS"), 1) << Joined();
  EXPECT_EQ(Count(p, "*ELEMENTS"), 1);
  EXPECT_NE(p, s);

  // "No" clears the options.
  RunLines({"DEFINE FATIGUE-RESULTS-VTF-FILE NO"});
  EXPECT_FALSE(RunPar().vtf_switches[kVtfWanted]);
}

}  // namespace
}  // namespace sf::test
