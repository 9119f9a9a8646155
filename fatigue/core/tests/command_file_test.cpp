// The parameter dialogs run from the lines of a command file in line mode,
// on the program's menu description (the files of menus/ joined as the
// build joins them) with the session's callbacks: each changes the settings
// and run parameters as its dialog says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fatigue/core/tests/core_fixture.h"
#include "fatigue/core/tests/line_mode_session.h"
#include "runtime/registry/jumvel.h"

namespace sf::test {
namespace {

class CommandFile : public CoreDatabase {
 protected:
  void SetUp() override {
    CoreDatabase::SetUp();
    StartLineMode();
    AIRGCB(1, rt::AsRoutine(&SFRESF), "SFRESF");
    AIRGCB(1, rt::AsRoutine(&SFSDEF), "SFSDEF");
    AIRGCB(1, rt::AsRoutine(&SFDUMP), "SFDUMP");
    AIRGCB(1, rt::AsRoutine(&SFDFPA), "SFDFPA");
    ASSERT_EQ(Start(), 0);
    SolidFile f;
    f.case_base = 0;  // cases 1, 2, 3
    f.statics = {{4, 900}};
    WriteKin("R1", f);
    Clear();
  }
  void TearDown() override {
    EndLineMode();
    CoreDatabase::TearDown();
  }
  static void Run(const std::vector<std::string>& lines) { RunLines(lines); }
  static std::vector<float> ShellScf() {
    std::vector<float> v(24);
    int n = 24, st = 0;
    DAGERA("SHELL SCF", 24, 1, n, v.data(), st);
    return v;
  }
};

TEST_F(CommandFile, ParameterDialogsChangeTheSettingsAndTheRunParameters) {
  Run({"FILE OPEN KIN-DIRECT-ACCESS ./ R1", "FILE TRANSFER 1 MODEL LOADS 'Wave loads'"});
  ASSERT_TRUE(Said("Fatigue check type is set to ........ : STOCHASTIC")) << Joined();
  Clear();
  Run({
      // curve, life, failure level, levels, Kg Kw Kte Kta Kn, length factor, scaling
      "DEFINE SHELL-FATIGUE-CONSTANTS ZQBC-IB 25 0.8 12 1 1.5 2 1 1 1000 2",
      // name, status, transfer function, moments, damages (3), exceedance on with 20 levels,
      // stress ranges on with 30 levels, Weibull parameters (asked once a
      // distribution is on)
      "DEFINE FATIGUE-RESULTS-DUMP ABC OLD ON OFF OFF OFF OFF ON 20 ON 30 ON",
      "DEFINE WEIBULL-PARAMETERS ON",
      "DEFINE LONG-TERM-PROBABILITIES ON 12 ( 8 4 6 4 ) NUMERICAL-FIT",
      "DEFINE LONG-TERM-RETURN-PERIODS ON ( 100 20 ) WEIBULL-FIT",
      "DEFINE LONG-TERM-STRESS ON SCF-YES GLOBAL STATIC-NO ( SP1 SEQ SYX )",
      "DEFINE WIDE-BAND-CORRECTION ON",
      "DEFINE STATIC-STRESS ON ADD-STATIC-AND-DYNAMIC-LOADS 900 1.5",
  });
  // Shell fatigue constants.
  EXPECT_EQ(TextSetting("DEFAULT SN CURVE"), "ZQBC-Ib") << Joined();
  EXPECT_FLOAT_EQ(RealSetting("FATIGUE LIFE"), 25);
  EXPECT_FLOAT_EQ(RealSetting("DAMAGE FAILURE CRITERION"), 0.8f);
  EXPECT_FLOAT_EQ(RealSetting("UNIT LEN FACTOR"), 1000);
  EXPECT_FLOAT_EQ(RealSetting("STRESS SCALING FACTOR"), 2);
  EXPECT_EQ(ShellScf()[0], 3.0f);  // 1 x 1.5 x 2 x 1 x 1
  EXPECT_EQ(ShellScf()[3], 2.0f);
  // Dump options: the exceedance levels plus one, the files named.
  const RunParameters& p = RunPar();
  EXPECT_EQ(IntSetting("EXCEEDENCE LEVELS"), 31);
  EXPECT_EQ(TextSetting("DMP FIL NAME"), "ABCDmp");
  EXPECT_TRUE(p.dump_options[0]);
  EXPECT_TRUE(p.dump_options[9]);  // Weibull parameters
  EXPECT_TRUE(p.dump_options[11]);
  EXPECT_TRUE(p.dump_requested);
  EXPECT_FALSE(p.new_dump_file);
  // The long-term dialogs.
  EXPECT_EQ(p.weibull_parameters_switch, 1);
  EXPECT_TRUE(p.lt_probability_switch);
  EXPECT_FALSE(p.lt_probability_weibull_fit);
  EXPECT_EQ(p.lt_level_count, 12);
  ASSERT_EQ(p.lt_exponent_count, 3);
  EXPECT_EQ(std::vector<int>(p.lt_exponents.begin(), p.lt_exponents.begin() + 3), (std::vector<int>{4, 6, 8}));
  EXPECT_TRUE(Said("Long Term Probabilities: The probability exponents must be different. Equal values are discarded"))
      << Joined();
  EXPECT_TRUE(p.lt_return_switch);
  EXPECT_TRUE(p.lt_return_weibull_fit);
  ASSERT_EQ(p.lt_return_period_count, 2);
  EXPECT_FLOAT_EQ(p.lt_return_periods[0], 20);
  EXPECT_FLOAT_EQ(p.lt_return_periods[1], 100);
  EXPECT_TRUE(Said("The return periods have been sorted in increasing order.")) << Joined();
  EXPECT_TRUE(p.lt_stress_switch);
  EXPECT_TRUE(p.lt_scf_applied);
  EXPECT_TRUE(p.lt_global_system);
  EXPECT_FALSE(p.lt_static_included);
  ASSERT_EQ(p.lt_component_count, 3);
  EXPECT_EQ(p.lt_component_names[2].view(), "Sxy");
  EXPECT_TRUE(p.wide_band_correction);
  EXPECT_TRUE(p.static_stress_switch);
  EXPECT_EQ(p.static_load_case, 900);
  EXPECT_FLOAT_EQ(p.static_load_factor, 1.5f);

  // Off again, and a static case that is not one: refused, the static
  // stress in force stays.
  Clear();
  Run({"DEFINE WIDE-BAND-CORRECTION OFF", "DEFINE LONG-TERM-PROBABILITIES OFF",
       "DEFINE STATIC-STRESS ON ADD-STATIC-AND-DYNAMIC-LOADS 1 1.0"});
  EXPECT_FALSE(p.wide_band_correction);
  EXPECT_FALSE(p.lt_probability_switch);
  EXPECT_TRUE(p.lt_response_switch);  // the return periods stay on
  EXPECT_TRUE(p.static_stress_switch);
  EXPECT_EQ(p.static_load_case, 900);
  EXPECT_FLOAT_EQ(p.static_load_factor, 1.5f);
  EXPECT_TRUE(Said("The result case reference number 1 is not a static load case.")) << Joined();
}

// At a terminal a return period or probability exponent not above 0 is
// refused at its value and asked again; the list goes on from the values
// given before it.
TEST_F(CommandFile, ListValuesNotAbove0AreAskedAgainAtATerminal) {
  Run({"FILE OPEN KIN-DIRECT-ACCESS ./ R1", "FILE TRANSFER 1 MODEL LOADS 'Wave loads'"});
  ui::line::SetInteractiveForTests(1);
  Clear();
  Run({"DEFINE LONG-TERM-RETURN-PERIODS ON ( ONLY 2.0 -1.0 30.0 70.0 ) WEIBULL-FIT", "30.0 70.0 ) WEIBULL-FIT",
       "DEFINE LONG-TERM-PROBABILITIES ON 20 ( ONLY 3 0 5 ) NUMERICAL-FIT", "5 ) NUMERICAL-FIT"});
  ui::line::SetInteractiveForTests(0);
  const RunParameters& p = RunPar();
  ASSERT_EQ(p.lt_return_period_count, 3);
  EXPECT_EQ(std::vector<float>(p.lt_return_periods.begin(), p.lt_return_periods.begin() + 3),
            (std::vector<float>{2, 30, 70}));
  ASSERT_EQ(p.lt_exponent_count, 2);
  EXPECT_EQ(std::vector<int>(p.lt_exponents.begin(), p.lt_exponents.begin() + 2), (std::vector<int>{3, 5}));
}

}  // namespace
}  // namespace sf::test
