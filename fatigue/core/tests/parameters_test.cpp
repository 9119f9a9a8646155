// The parameter commands: shell fatigue constants, general constants, the
// fatigue-results dump options and the long-term parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fatigue/core/tests/core_fixture.h"

namespace sf::test {
namespace {

// Exercises the parameter dialogs the way the menus do: dialog values are put, a callback runs
// with an action code, and its return value, messages, database settings and RunPar() are checked.
// Codes ending in Upd fill a dialog from what is in force, those ending in Acc store what it
// holds. The fixture has to start a session, open a results file and transfer its superelement
// first, because the callbacks refuse to work without a model. Dialog values, settings and run
// parameters last through a whole test, so later cases build on what earlier ones left.
class Dialogs : public CoreDatabase {
 protected:
  void SetUp() override {
    CoreDatabase::SetUp();
    ASSERT_EQ(Start(), 0);
    SolidFile f;
    f.case_base = 0;  // cases 1, 2, 3
    // The static load test relies on 900 being the file's only static reference number, while 1 is
    // a case of the file that is not static.
    f.statics = {{4, 900}};
    WriteKin("R1", f);
    ASSERT_EQ(Open("R1"), 0);
    ASSERT_EQ(TransferModel(), 0);
    // Drops the messages of the start and the transfer, so that a later Said can only match what
    // the test itself caused.
    Clear();
  }
  // Returns the 24 stored factors; the tests read entry 0 as the product of the factors and entry
  // 1 as Kg. Entries the read does not fill stay 0.
  static std::vector<float> ShellScf() {
    std::vector<float> v(24);
    int n = 24, st = 0;
    DAGERA("SHELL SCF", 24, 1, n, v.data(), st);
    return v;
  }
  // The start value of -1 equals none of the expected values, so a read that leaves it untouched
  // fails the comparison.
  static float GetReal(const std::string& key) {
    float v = -1;
    int st = 0;
    XSGREA(key, v, st);
    return v;
  }
  // The texts come back packed in 12-character cells without terminators, so they are cut by
  // position and trimmed. A list that was deleted gives a count of 0 and an empty vector, which
  // the refusal checks use to show that no flag was raised.
  static std::vector<std::string> Flags(const std::string& key) {
    char texts[12 * 10];
    int n = 0, st = 0;
    XSGTVC(key, texts, 12, 10, n, st);
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.emplace_back(FTrim(std::string_view(texts + 12 * i, 12)));
    return v;
  }
  // Counts the position records in data set 2, which the guard selects for this scope. Comparing
  // counts before and after an accept shows whether members got new positions.
  static int Positions() {
    DataSetGuard guard(2);
    return Count(F("POS.VAL"));
  }
};

using NoModel = CoreDatabase;

// Uses the plain fixture, where the session is started but nothing is transferred. The messages
// are cleared for each callback, otherwise the warning of the first would satisfy the check of the
// next two.
TEST_F(NoModel, ParameterCommandsAreRefusedWithTheWarning) {
  ASSERT_EQ(Start(), 0);
  for (auto cbk : {SFSDEF, SFDUMP, SFDFPA}) {
    Clear();
    EXPECT_EQ(Call(cbk, "Def+Dmp+Upd"), 1);
    EXPECT_TRUE(
        Said("WARNING - The database containing the KIN file data has not been opened. Use commands FILE "
             "OPEN and FILE TRANSFER to read .KIN file."))
        << Joined();
  }
}

TEST_F(Dialogs, ShellFatigueConstants) {
  // The first fill in a new database shows the defaults, and it also loads the dialog fields that
  // the accepts below rely on without putting them, such as Kw.
  ASSERT_EQ(Call(SFSDEF, "Def+Shl+Fat+Upd"), 0);
  EXPECT_FLOAT_EQ(GetReal("Kg"), 1);
  EXPECT_FLOAT_EQ(GetReal("Kw"), 1.5f);
  EXPECT_FLOAT_EQ(GetReal("SFat"), 20);
  // Accepted unchanged: the same factors, no new positions.
  const std::vector<float> before = ShellScf();
  // Taken before the accept, as the later checks count from this number: first no increase, then
  // two new records.
  const int positions = Positions();
  ASSERT_EQ(Call(SFSDEF, "Def+Shl+Fat+Acc"), 0) << Joined();
  EXPECT_EQ(ShellScf(), before);
  EXPECT_EQ(ShellScf()[0], 1.5f);
  EXPECT_EQ(Positions(), positions);
  // Kg 0 counts as 1; the curve "ZQBC-IB" of the upper-case field is "ZQBC-Ib"
  // and gives the members new default positions.
  PutReal("Kg", 0);
  PutReal("Kte", 2);
  Put("SDSN", "ZQBC-IB");
  PutReal("SFat", 25);
  ASSERT_EQ(Call(SFSDEF, "Def+Shl+Fat+Acc"), 0) << Joined();
  EXPECT_EQ(ShellScf()[1], 1.0f);
  // Kw is not put again, so the 1.5 of the fill still counts.
  EXPECT_EQ(ShellScf()[0], 3.0f);  // 1 x 1.5 x 2 x 1 x 1
  EXPECT_EQ(ShellScf()[18], 3.0f);
  EXPECT_EQ(TextSetting("DEFAULT SN CURVE"), "ZQBC-Ib");
  EXPECT_FLOAT_EQ(RealSetting("FATIGUE LIFE"), 25);
  EXPECT_EQ(Positions(), positions + 2);
  {
    DataSetGuard guard(2);
    // Previous from -1 gives the last record, which is the position made latest; member 1001 must
    // now point at it.
    const int last = Previous(F("POS.VAL"), -1);
    EXPECT_EQ(Int(F("MEM.FCK"), FindText(F("MEM.NAM"), NumberName(1001))), last);
    // The curve name is stored in 8-character cells, so its seven characters are followed by one
    // blank.
    EXPECT_EQ(Texts(F("POS.SNC"), last, 8, 4)[0], "ZQBC-Ib ");
  }
  // Refusals keep what follows them unchanged.
  struct Case {
    const char* acc;
    const char* curve;
    const char* said;
  } cases[] = {{"RUNX", "ZQBC-I",
                "The Run Name: RUNX you have defined to be added to the total accumulated fatigue, "
                "does not exist. Accumulate fatigue run is reset to NONE."},
               {"NONE", "NOSUCH", "SN curve NOSUCH does not exist."}};
  // Just one of the two texts is bad in each case, so the refusal can be traced to it. Kg 4 is
  // acceptable in itself and differs from the 1 in force; were the factors stored before the
  // check, entry 1 would become 4.
  for (const Case& c : cases) {
    Put("SFatAcc", c.acc);
    Put("SDSN", c.curve);
    PutReal("Kg", 4);
    Clear();
    EXPECT_EQ(Call(SFSDEF, "Def+Shl+Fat+Acc"), 1);
    EXPECT_TRUE(Said(c.said)) << Joined();
    EXPECT_EQ(TextSetting("ACCUMULATE FATIGUE RUN"), "NONE");
    EXPECT_EQ(TextSetting("DEFAULT SN CURVE"), "ZQBC-Ib");
    EXPECT_EQ(ShellScf()[1], 1.0f);
  }
  // A target life not above 0 is refused before anything is stored, and
  // asked again.
  for (const float life : {-20.0f, 0.0f}) {
    // The curve, the failure criterion 0.5 and Kg 4 all differ from the values in force, so any of
    // them stored ahead of the refusal would show in the checks below.
    SCOPED_TRACE(life);
    Put("SFatAcc", "NONE");
    Put("SDSN", "ZQBC-I");
    PutReal("SFat", life);
    PutReal("SFailCr", 0.5f);
    PutReal("Kg", 4);
    // Set to 0 first, so that the 1 read afterwards must come from this call.
    FiAiPutInt("XS New Try", 0);
    Clear();
    EXPECT_EQ(Call(SFSDEF, "Def+Shl+Fat+Acc"), 1);
    EXPECT_TRUE(Said(std::string("Shell Fatigue Constants: A target fatigue life of ") + (life < 0 ? "-20.0" : "0.0") +
                     " years is refused: the life must be above 0."))
        << Joined();
    int again = 0;
    FiAiGetInt("XS New Try", again);
    EXPECT_EQ(again, 1);
    EXPECT_FLOAT_EQ(RealSetting("FATIGUE LIFE"), 25);
    EXPECT_FLOAT_EQ(RealSetting("DAMAGE FAILURE CRITERION"), 1);
    EXPECT_EQ(TextSetting("DEFAULT SN CURVE"), "ZQBC-Ib");
    EXPECT_EQ(ShellScf()[1], 1.0f);
  }
  EXPECT_EQ(Call(SFSDEF, "Def+Xyz+Acc"), 1);
  EXPECT_TRUE(Said("Callback to S/R SFSDEF is illegal. Action code : Def+Xyz+Acc"));
  Clear();
  Put("Length", "M");
  // Unlike the unknown code above, this one returns 0: the length unit is reported before the
  // message that the action is not implemented.
  EXPECT_EQ(Call(SFSDEF, "Def+Uni+Acc"), 0);
  EXPECT_TRUE(Said("Length unit      :  M"));
  EXPECT_TRUE(Said("Callback to S/R SFSDEF is not implemented. Action code : Def+Uni+Acc"));
}

TEST_F(Dialogs, GeneralConstantsInDegrees) {
  struct Case {
    std::vector<float> phi;
    std::vector<float> stored;  // degrees
  } cases[] = {{{30, 0, 30.005f, 90}, {0, 30, 90}}, {{10, 10.006f, 10.012f}, {10}}};
  // Angles are entered in degrees in any order and stored in radians, ascending, with near-equal
  // ones merged. In the first list 30 and 30.005 become one, leaving 0, 30 and 90. In the second,
  // 10.012 lies 0.012 from 10 but only 0.006 from its neighbour, and 10 alone remains.
  for (const Case& c : cases) {
    ASSERT_EQ(Call(SFSDEF, "Def+Def+Upd"), 0);
    PutReal("Ang", 15);
    int stored = 0, st = 0;
    // Removes the list of the case before, which was longer, so none of its values can carry over.
    FiAiDelete("Phi");
    XSPRVC("Phi", c.phi.data(), static_cast<int>(c.phi.size()), stored, st);
    ASSERT_EQ(Call(SFSDEF, "Def+Def+Acc"), 0);
    // 15 degrees in radians.
    EXPECT_FLOAT_EQ(RealSetting("BRACE TOLERANCE"), 0.2617994f);
    float phases[24];
    // Goes in as the room of the array and comes back as the number of angles stored.
    int n = 24;
    DAGERA("PHASE ANGLES", 24, 1, n, phases, st);
    ASSERT_EQ(n, static_cast<int>(c.stored.size()));
    // The rounded factor is off by about 7e-7 at 90 degrees, which the tolerance still admits.
    for (int i = 0; i < n; ++i) EXPECT_NEAR(phases[i], c.stored[static_cast<size_t>(i)] * 0.0174533f, 1e-6);
  }
}

TEST_F(Dialogs, DumpOptions) {
  DACHTC("FATIGUE CHECK", "NONE");
  ASSERT_EQ(Call(SFDUMP, "Def+Dmp+Upd"), 0);
  // With no fatigue check chosen, the fill must ask for both of these fields to be cleared.
  const std::vector<std::string> cleared = Flags("ClrAppFlag");
  for (const char* flag : {"DefStocFat", "DefDetrFat"})
    EXPECT_NE(std::find(cleared.begin(), cleared.end(), flag), cleared.end()) << flag;
  DACHTC("FATIGUE CHECK", "STOCHASTIC");
  ASSERT_EQ(Call(SFDUMP, "Def+Dmp+Upd"), 0);
  FField name(72);
  int st = 0, levels = 0;
  XSGTXT("DefDumpNam", name, st);
  EXPECT_EQ(name.str(), "Vergol");
  XSGINT("DefExcLev", levels, st);
  EXPECT_EQ(levels, 10);

  // The setting is one more than the number of levels in the dialog: On with 20 gives 21, and 20
  // with 30 gives 31, from the larger. The cases depend on their order, since the third expects
  // the 31 left by the second. The third also shows that the Weibull toggle alone, with both
  // alternatives off, sets none of the three options.
  struct Case {
    const char* exc;
    int excLevels;
    const char* str;
    int strLevels;
    bool weibull, transfer;
    int setting;                    // "EXCEEDENCE LEVELS" after
    bool entry1, entry10, entry12;  // dump options 1, 10, 12
  } cases[] = {
      {"On", 20, "Off", 0, false, false, 21, true, false, false},  // off: the 10 the fill showed
      {"On", 20, "On", 30, false, false, 31, true, false, true},   // entry 11 makes a dump
      {"Off", 5, "Off", 5, true, false, 31, false, false, false},  // both off: unchanged
      {"On", 5, "Off", 0, true, true, 31, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.exc) + "/" + c.str + " " + std::to_string(c.excLevels));
    // Cleared before each accept, so a request left by an earlier case cannot pass for one made by
    // this call.
    RunPar().dump_requested = false;
    Put("DefDumpNam", "ABC");
    PutAlt("DefDmpFil", "Old");
    PutAlt("DefProExc", c.exc);
    PutInt("DefExcLev", c.excLevels);
    PutAlt("DefStrRan", c.str);
    PutInt("DefStrLev", c.strLevels);
    XSPLOG("DefWblPar", c.weibull, st);
    XSPLOG("DefHSTF", c.transfer, st);
    ASSERT_EQ(Call(SFDUMP, "Def+Dmp+Acc"), 0) << Joined();
    const RunParameters& p = RunPar();
    EXPECT_EQ(IntSetting("EXCEEDENCE LEVELS"), c.setting) << c.exc << c.str;
    EXPECT_EQ(p.dump_options[0], c.entry1);
    EXPECT_EQ(p.dump_options[9], c.entry10);
    EXPECT_EQ(p.dump_options[11], c.entry12);
    EXPECT_EQ(p.dump_requested, c.entry12);
    EXPECT_FALSE(p.new_dump_file);
  }
  // The one name entered, ABC, yields both file names: a suffix tells the dump from the exceedance
  // file, and the run parameters hold them with the extension.
  EXPECT_EQ(TextSetting("DMP FIL NAME"), "ABCDmp");
  EXPECT_EQ(TextSetting("PEX FIL NAME"), "ABCPex");
  EXPECT_EQ(RunPar().dump_file_name.trimmed(), "ABCDmp.lis");
  EXPECT_EQ(RunPar().exceedance_file_name.trimmed(), "ABCPex.lis");
  ASSERT_EQ(Call(SFDUMP, "Def+Dmp+Upd"), 0);
  XSGINT("DefStrLev", levels, st);
  // The setting of 31 is shown as 30, the reverse of the step made on accepting.
  EXPECT_EQ(levels, 30);
  XSGTXT("DefDumpNam", name, st);
  EXPECT_EQ(name.str(), "ABC");
  EXPECT_EQ(Call(SFDUMP, "Def+Dmp+Xyz"), 1);
  EXPECT_TRUE(Said("Callback to SFDUMP is illegal. Action code:"));
}

// The dump dialog opens with the options and levels in force, whatever
// alternatives it holds from before (its menu defaults in a new process, a
// switch that was cancelled); filled again after an option menu switched,
// it keeps the alternatives held, and the Weibull toggle follows them. The
// shell constants show the same levels.
TEST_F(Dialogs, TheDumpOpensWithTheOptionsInForce) {
  DACHTC("FATIGUE CHECK", "STOCHASTIC");
  // Deliberately different from the 13 in the run parameters below: the fill shows 12, which is 13
  // less one, so the levels are taken from the run parameters and not from this setting.
  DACHIC("EXCEEDENCE LEVELS", 9);
  RunParameters& p = RunPar();
  p.dump_options[0] = true;
  // Entry 10 is option 11, the stress range dump, and entry 0 is option 1, the exceedance dump.
  // Together they make a fresh fill show On and Off whatever the dialog held.
  p.dump_options[10] = false;
  p.exceedence_levels = 13;
  const struct {
    const char* action;
    const char *exc, *str;            // the alternatives held
    const char *shownExc, *shownStr;  // those the fill leaves
    bool weibull;                     // the Weibull toggle shown
  } cases[] = {
      {"Def+Dmp+Upd", "Off", "Off", "On", "Off", true},
      {"Def+Dmp+Upd", "Off", "On", "On", "Off", true},
      {"Def+Dmp+Opt+Upd", "Off", "Off", "Off", "Off", false},
      {"Def+Dmp+Opt+Upd", "Off", "On", "Off", "On", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " " + c.exc + "/" + c.str);
    PutAlt("DefProExc", c.exc);
    PutAlt("DefStrRan", c.str);
    ASSERT_EQ(Call(SFDUMP, c.action), 0);
    FField exc(35), str(35);
    int st = 0, excLevels = 0, strLevels = 0;
    XSGALT("DefProExc", exc, st);
    XSGALT("DefStrRan", str, st);
    EXPECT_EQ(exc.trimmed(), c.shownExc);
    EXPECT_EQ(str.trimmed(), c.shownStr);
    // The toggle is on as soon as either alternative shown is On. The fill signals this by naming
    // the field in the set list or the clear list, so the list to search depends on the expected
    // state.
    const std::vector<std::string> set = Flags(c.weibull ? "SetAppFlag" : "ClrAppFlag");
    EXPECT_NE(std::find(set.begin(), set.end(), "DefDmpWbl"), set.end());
    XSGINT("DefExcLev", excLevels, st);
    XSGINT("DefStrLev", strLevels, st);
    EXPECT_EQ(excLevels, 12);
    EXPECT_EQ(strLevels, 12);
    // Filling is a pure display step and must not write the reduced number back.
    EXPECT_EQ(p.exceedence_levels, 13);
  }
  ASSERT_EQ(Call(SFSDEF, "Def+Shl+Fat+Upd"), 0);
  int levels = 0, st = 0;
  XSGINT("SExPLev", levels, st);
  // This dialog shows the stored number itself, 13, where the dump dialog shows 12. An accepted 7
  // is accordingly stored as 7, with nothing added.
  EXPECT_EQ(levels, 13);
  PutInt("SExPLev", 7);
  ASSERT_EQ(Call(SFSDEF, "Def+Shl+Fat+Acc"), 0) << Joined();
  EXPECT_EQ(p.exceedence_levels, 7);
  EXPECT_EQ(IntSetting("EXCEEDENCE LEVELS"), 7);
}

TEST_F(Dialogs, LongTermProbabilityAndReturnPeriodLists) {
  struct Case {
    std::vector<int> prob;
    int count;
    std::vector<int> valid;
    std::vector<const char*> said;
  } cases[] = {
      {{8, 4, 6, 4},
       3,
       {4, 6, 8},
       {"Long Term Probabilities: The probability exponents must be different. Equal values are discarded",
        "Long Term Probabilities: Input probability eponents: 8 4 6 4", "Valid probability eponents: 4 6 8"}},
      {{1, 2, 3, 4, 5, 6, 7},
       5,
       {1, 2, 3, 4, 5},
       {"Too many values specified. 5 values allowed. Exceeding values are discarded."}},
      {{8}, 1, {8}, {"Long Term Probabilities: Valid probability eponents: 8"}},
  };
  // Exponents are stored ascending without duplicates, so 8 4 6 4 gives 4 6 8 and a count of 3.
  // Seven values are cut to the first five with a report, and the accept still succeeds.
  for (const Case& c : cases) {
    PutAlt("LTPPar", "On");
    PutAlt("LTPFitMtd", "Numerical fit");
    PutInt("DefLtrExcLev", 12);
    FiAiDelete("Prob");
    int stored = 0, st = 0;
    XSPIVC("Prob", c.prob.data(), static_cast<int>(c.prob.size()), stored, st);
    Clear();
    ASSERT_EQ(Call(SFDFPA, "Def+LTP+Par+Acc"), 0) << Joined();
    const RunParameters& p = RunPar();
    EXPECT_EQ(p.lt_exponent_count, c.count);
    for (size_t i = 0; i < c.valid.size(); ++i) EXPECT_EQ(p.lt_exponents[i], c.valid[i]);
    for (const char* s : c.said) EXPECT_TRUE(Said(s)) << s << "\n" << Joined();
    EXPECT_TRUE(p.lt_probability_switch);
    // This switch is on when either the probabilities or the return periods are on, which is why
    // it survives when the probabilities are switched off further down.
    EXPECT_TRUE(p.lt_response_switch);
    EXPECT_FALSE(p.lt_probability_weibull_fit);
    EXPECT_EQ(p.lt_level_count, 12);
    const std::vector<std::string> flags = Flags(c.count > 0 ? "SetAppFlag" : "ClrAppFlag");
    EXPECT_NE(std::find(flags.begin(), flags.end(), "DefLtrPrb"), flags.end());
  }
  // An empty level count gives 10 with its report; counts outside 3..200 are
  // refused.
  int st = 0;
  XSUNDF("DefLtrExcLev", st);
  Clear();
  EXPECT_EQ(Call(SFDFPA, "Def+LTP+Par+Acc"), 0);
  EXPECT_TRUE(Said("Long Term Exceedance levels: Erroneous input value:")) << Joined();
  EXPECT_EQ(RunPar().lt_level_count, 10);
  // One above the upper limit; the 10 stored by the previous accept must remain.
  PutInt("DefLtrExcLev", 201);
  Clear();
  EXPECT_EQ(Call(SFDFPA, "Def+LTP+Par+Acc"), 1);
  EXPECT_EQ(RunPar().lt_level_count, 10);
  // Return periods equal within 0.001 are one; "Off" clears the switch.
  const float periods[2] = {100, 100.0005f};
  // The two periods differ by 0.0005, so a single one is kept.
  int stored = 0;
  PutAlt("LTRPar", "On");
  PutAlt("LTRFitMtd", "Weibull fit");
  XSPRVC("RetPrd", periods, 2, stored, st);
  ASSERT_EQ(Call(SFDFPA, "Def+LTR+Par+Acc"), 0);
  EXPECT_EQ(RunPar().lt_return_period_count, 1);
  EXPECT_TRUE(RunPar().lt_return_weibull_fit);
  PutAlt("LTPPar", "Off");
  ASSERT_EQ(Call(SFDFPA, "Def+LTP+Par+Acc"), 0);
  EXPECT_FALSE(RunPar().lt_probability_switch);
  EXPECT_TRUE(RunPar().lt_response_switch);  // the return periods are on
  // The fill shows what was accepted.
  ASSERT_EQ(Call(SFDFPA, "Def+LTR+Par+Upd"), 0);
  FField on(35);
  XSGALT("LTRPar", on, st);
  EXPECT_EQ(on.str(), "On");
  // A list with a value not above 0 is refused with its message and asked
  // again; one of more values than the read takes (100 exponents, 1100
  // periods) is refused at once. The definitions stay as they were, the
  // five slots of the list beyond its count, the switches, the fit and the
  // level count included, and no flag is set or cleared.
  {
    // A copy, since RunPar() itself would follow any change. The probability switch must be off
    // here, or the On put below could not reveal a refusal that stores too early; the fits and the
    // level count put below differ from those in force for the same reason.
    RunParameters before = RunPar();
    ASSERT_FALSE(before.lt_probability_switch);
    // Holds 1 to 1101, one value more than the read of the periods takes; its first 101 are one
    // too many for the exponents. The values are distinct and above 0, so only their number can
    // cause the refusal.
    std::vector<float> many(1101);
    for (size_t i = 0; i < many.size(); ++i) many[i] = static_cast<float>(i + 1);
    const struct {
      const char* action;
      std::vector<float> values;
      const char* said;
      // Whether the dialog is asked for again: 1 after a bad value, 0 after too many values.
      int again;
    } refusals[] = {
        {"Def+LTP+Par+Acc", {3, 0, 5}, "Long Term Probabilities: A probability exponent of 0 is refused", 1},
        {"Def+LTR+Par+Acc", {2, -1, 30, 70}, "Long Term Return Periods: A return period of -1.0 is refused", 1},
        {"Def+LTP+Par+Acc",
         {many.begin(), many.begin() + 101},
         "Long Term Probabilities: Too many values specified. 5 values allowed.",
         0},
        {"Def+LTR+Par+Acc", many, "Long Term Return Periods: Too many values specified. 5 values allowed.", 0},
    };
    for (const auto& r : refusals) {
      SCOPED_TRACE(r.action + std::to_string(r.values.size()));
      PutAlt("LTPPar", "On");
      PutAlt("LTRPar", "On");
      PutAlt("LTPFitMtd", "Weibull fit");
      PutAlt("LTRFitMtd", "Numerical fit");
      PutInt("DefLtrExcLev", 12);
      FiAiDelete("Prob");
      FiAiDelete("RetPrd");
      int stored = 0, put = 0;
      // Both dialogs get the same values, although the action accepts only one of them.
      const std::vector<int> ints(r.values.begin(), r.values.end());
      XSPIVC("Prob", ints.data(), static_cast<int>(ints.size()), stored, put);
      XSPRVC("RetPrd", r.values.data(), static_cast<int>(r.values.size()), stored, put);
      FiAiPutInt("XS New Try", 0);
      // Both flag lists are emptied first, so anything found in them afterwards was put there by
      // the refused call.
      FiAiDelete("SetAppFlag");
      FiAiDelete("ClrAppFlag");
      Clear();
      EXPECT_EQ(Call(SFDFPA, r.action), 1);
      EXPECT_TRUE(Said(r.said)) << Joined();
      int again = 0;
      FiAiGetInt("XS New Try", again);
      EXPECT_EQ(again, r.again);
      EXPECT_TRUE(SameButCurrentRun(RunPar(), before));
      EXPECT_TRUE(Flags("SetAppFlag").empty());
      EXPECT_TRUE(Flags("ClrAppFlag").empty());
      // Tells this refusal from the milder case above, where a list of seven is cut to five and
      // accepted.
      EXPECT_FALSE(Said("Exceeding values")) << Joined();
    }
  }
}

TEST_F(Dialogs, LongTermStressComponents) {
  PutAlt("LTSPar", "On");
  PutAlt("DefLngTrmStrSys", "Global");
  // Three names of three characters packed without separators, in mixed case. They are stored in
  // the program's own spelling, and syx becomes Sxy, as the two name the same shear component.
  const char names[] = "SP1seqsyx";
  int stored = 0, st = 0;
  XSPTVC("DefLngTrmStrInp", names, 3, 3, stored, st);
  ASSERT_EQ(Call(SFDFPA, "Def+LTS+Par+Acc"), 0);
  const RunParameters& p = RunPar();
  EXPECT_TRUE(p.lt_stress_switch);
  EXPECT_TRUE(p.lt_global_system);
  ASSERT_EQ(p.lt_component_count, 3);
  EXPECT_EQ(p.lt_component_names[0].view(), "Sp1");
  EXPECT_EQ(p.lt_component_names[1].view(), "Seq");
  EXPECT_EQ(p.lt_component_names[2].view(), "Sxy");
  EXPECT_EQ(p.lt_component_index[2], 6);
  // More components than a definition holds are refused; the definition in
  // force stays as it was, its switches included.
  RunParameters before = p;
  PutAlt("DefLngTrmStrSys", "Local");
  PutAlt("DefLngTrmStrScf", "Scf Yes");
  // The eleventh name, Sxx, repeats the third. Only ten are distinct, yet the list is refused, so
  // the limit applies to the names as given.
  const char eleven[] = "Sp1SeqSxxSyySzzSxySzxSyzSp2Sp3Sxx";
  FiAiDelete("DefLngTrmStrInp");
  XSPTVC("DefLngTrmStrInp", eleven, 3, 11, stored, st);
  Clear();
  EXPECT_EQ(Call(SFDFPA, "Def+LTS+Par+Acc"), 1);
  EXPECT_TRUE(Said("Define Long Term Stress: Too many values specified. 10 values allowed.")) << Joined();
  EXPECT_TRUE(SameButCurrentRun(RunPar(), before));
  // With the list gone nothing is selected, and the accept falls back to one component instead of
  // refusing.
  FiAiDelete("DefLngTrmStrInp");
  Clear();
  ASSERT_EQ(Call(SFDFPA, "Def+LTS+Par+Acc"), 0);
  EXPECT_TRUE(Said("Define Long Term Stress: No stress component is selected. Default component Sp1 is applied."));
  EXPECT_EQ(p.lt_component_count, 1);
}

// A load case that is not a static one of the file is refused with the
// static cases of the file, and the definition in force stays as it was.
TEST_F(Dialogs, StaticLoadCaseIsCheckedAgainstTheFile) {
  struct Case {
    int loadcase;
    float factor;
    const char* said;  // the refusal, if any
  } cases[] = {{900, 1.5f, nullptr},
               {1, 2.5f, "The result case reference number 1 is not a static load case."},
               {555, 2.5f, "The result case reference number 555 is not found on the interface file."}};
  // The valid case must come first: it stores 900 with factor 1.5, and the two refusals are then
  // checked against that. Their factor of 2.5 would show up if it were stored before the load case
  // is looked up.
  for (const Case& c : cases) {
    PutAlt("StaStr", "On");
    PutAlt("StaApp", "Add static and dynamic loads");
    PutInt("StaLcAdd", c.loadcase);
    PutReal("StaLoaFacAdd", c.factor);
    Clear();
    ASSERT_EQ(Call(SFDFPA, "Def+Sta+Str+Acc"), c.said ? 1 : 0);
    const RunParameters& p = RunPar();
    EXPECT_TRUE(p.static_stress_switch) << c.loadcase;
    EXPECT_EQ(p.static_load_case, 900);
    EXPECT_EQ(p.static_added, 1);
    EXPECT_FLOAT_EQ(p.static_load_factor, 1.5f);
    if (c.said) {
      EXPECT_TRUE(Said(c.said)) << Joined();
      EXPECT_TRUE(Said("Reference numbers of static load cases: 900"));
    }
  }
  PutAlt("StaStr", "Off");
  ASSERT_EQ(Call(SFDFPA, "Def+Sta+Str+Acc"), 0);
  EXPECT_FALSE(RunPar().static_stress_switch);
  // For an unknown action this callback reports the error but returns 0, whereas SFSDEF and SFDUMP
  // return 1, so the message is the only sign of it.
  EXPECT_EQ(Call(SFDFPA, "Def+Xyz+Par+Acc"), 0);
  EXPECT_TRUE(Said("Callback to SFDFPA is illegal. Action code:"));
}

}  // namespace
}  // namespace sf::test
