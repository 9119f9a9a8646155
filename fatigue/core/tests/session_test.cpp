// Start and end of a session on new and old model databases.
#include <gtest/gtest.h>

#include <string>

#include "fatigue/core/tests/core_fixture.h"

namespace sf::test {
namespace {

using Session = CoreDatabase;

TEST_F(Session, NewDatabaseHasItsCommonTablesAndSettings) {
  ASSERT_EQ(Start(), 0) << Joined();
  EXPECT_TRUE(std::filesystem::exists("T.MOD"));
  for (const char* text : {"| Initializing the VERGOL model file       |", "Initialization completed correctly",
                           "Step 1 :........ Read a Results Interface File", "Current Graphics Device : "})
    EXPECT_TRUE(Said(text)) << text << "\n" << Joined();
  // The table and record lookups below set no DataSetGuard of their own, so they rely on the start
  // leaving data set 1, the common area, current.
  EXPECT_EQ(CurrentDataSet(), 1);
  // The common tables, ENV empty; the data-set tables come with a transfer.
  for (const char* name :
       {"SUP.NAM", "RIF.IDX", "LST.NAM", "RES.NAM", "FUN.NAM", "FWD.DIR", "SNC.NAM", "WST.NAM", "ENV.NAM", "DWD.DIR"})
    EXPECT_TRUE(F(name).ok) << name;
  EXPECT_EQ(Count(F("ENV.NAM")), 0);
  for (const char* name : {"MEM.NAM", "USE.INT", "HOT.NME", "WNL.NME", "RUN.NAM"}) EXPECT_FALSE(F(name).ok) << name;
  // The common area's own SUP record, named by "BODY NAME".
  const int sup = FindText(F("SUP.NAM"), Pad("COMMON", 16));
  // An assertion, not an expectation, because the record number found here indexes the reads that
  // follow.
  ASSERT_GT(sup, 0);
  EXPECT_EQ(Int(F("SUP.DDS"), sup), 1);
  EXPECT_EQ(Left(Text(F("SUP.TXT"), sup, 72)), "Directory 1 for Common Data");

  const RunParameters& p = RunPar();
  EXPECT_TRUE(p.new_database);
  EXPECT_EQ(p.program_name.trimmed(), "VERGOL");
  EXPECT_EQ(p.program_date.view(), " 8-OCT-2009");
  EXPECT_EQ(p.screen_unit, 6);
  EXPECT_EQ(p.plot_unit, 18);
  EXPECT_EQ(p.capacity_values[1], 8388608);
  EXPECT_EQ(p.capacity_values[6], 4096);
  EXPECT_EQ(p.component_labels[6].view(), "Szx");
  EXPECT_EQ(p.lt_exponents[4], 8);
  EXPECT_EQ(p.lt_level_count, 10);
}

TEST_F(Session, DefaultSettingsReadBack) {
  ASSERT_EQ(Start(), 0) << Joined();
  struct Text {
    const char* key;
    const char* value;
  } texts[] = {{"FATIGUE CHECK", "AUTO"},      {"FATIGUE CHECK POINTS", "STRS-PNT"},
               {"DEFAULT SN CURVE", "ZQBC-I"}, {"SUPERELEMENT", "$NONE"},
               {"INTERFACE MODE", "Unknown"},  {"VTF FIL NAME STRESS TRANSFER", "VergolStf"},
               {"DMP FIL NAME", "VergolDmp"},  {"EARTHQUAKE X-DIR", ""}};
  for (const Text& t : texts) EXPECT_EQ(TextSetting(t.key), t.value) << t.key;
  struct Number {
    const char* key;
    float value;
  } reals[] = {{"FATIGUE LIFE", 20},       {"BRACE TOLERANCE", 0.2617994f}, {"MATERIAL FACTOR", 1.15f},
               {"FATIGUE EXPOSURE", -1},   {"MARSHALL FACTOR", 0.8f},       {"UNIT LEN FACTOR", 1},
               {"MAX SEA USAGE FACTOR", 0}};
  for (const Number& n : reals) EXPECT_FLOAT_EQ(RealSetting(n.key), n.value) << n.key;
  EXPECT_EQ(IntSetting("EXCEEDENCE LEVELS"), 11);
  EXPECT_EQ(IntSetting("FORCE FORMAT"), 3);
  EXPECT_EQ(IntSetting("DISP WI RIGH"), 120);
  EXPECT_EQ(IntSetting("VLD SET TITLE  "), -1);

  // The count goes in as the room in the array and is read back as the number of values delivered,
  // so it is set again before each read.
  float shell[24] = {}, phases[24] = {};
  int n = 24, st = 0;
  DAGERA("SHELL SCF", 24, 1, n, shell, st);
  ASSERT_EQ(n, 24);
  // Four groups of six factors lie one after the other: value k of group g is at 6 g + k, so the
  // last one is 6 * 3 + 5 = 23.
  for (int g = 0; g < 4; ++g) {
    const float want[6] = {1.5f, 1, 1.5f, 1, 1, 1};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(shell[6 * g + k], want[k]);
  }
  n = 24;
  DAGERA("PHASE ANGLES", 24, 1, n, phases, st);
  // The angles are in radians and both samples fit steps of 15 degrees from zero: index 1 gives 15
  // degrees = 0.2617994 and index 23 gives 345 degrees = 6.0213861.
  EXPECT_FLOAT_EQ(phases[1], 0.2617994f);
  EXPECT_FLOAT_EQ(phases[23], 6.0213861f);
  int types[200] = {};
  n = 200;
  DAGEIA("VERGOL ELEMENTS", 200, 1, n, types, st);
  ASSERT_EQ(n, 200);
  // The list is indexed by element type less one and holds the type number itself where the type
  // is treated, otherwise 0: types[20] is 21 for the solids of the driver, while types[14] is 0
  // for its beams of type 15.
  for (int t = 1; t <= 200; ++t) {
    const bool treated =
        t == 20 || t == 21 || t == 24 || t == 25 || t == 26 || t == 28 || t == 30 || t == 31 || t == 32 || t == 33;
    EXPECT_EQ(types[t - 1], treated ? t : 0) << t;
  }
  // The libraries of the environment are installed.
  DataSetGuard guard(1);
  // Names are stored in fields of eight characters, so the key is padded to that width before the
  // search.
  EXPECT_GT(FindText(F("SNC.NAM"), Pad("ZQBC-I", 8)), 0);
  EXPECT_GT(FindText(F("WST.NAM"), Pad("ZQB-NA", 8)), 0);
}

// The first session leaves a database with no wave data behind for the second start to find. The
// captured output is cleared between the two, so the message checks after it see the second start
// alone. The refusal returns -1 like a failed open, but with its own message and not the general
// initialization error.
TEST_F(Session, OldDatabaseWithoutWaveDataDoesNotOpen) {
  ASSERT_EQ(Start(), 0);
  Exit();
  EXPECT_TRUE(Said("Your VERGOL session is terminated"));
  Reset();
  test_stub::ClearCaptured();
  EXPECT_EQ(Start("Old"), -1);
  EXPECT_TRUE(Said("Reading OLD file. No Wave Data found. You may NOT perform a fatigue analysis")) << Joined();
  EXPECT_FALSE(Said("An error occured during initialization"));
  // A refused start leaves both units at 0, whereas a completed one has the plot unit at 18.
  EXPECT_EQ(RunPar().print_unit, 0);
  EXPECT_EQ(RunPar().plot_unit, 0);
}

TEST_F(Session, FailuresAreReportedWithTheirStep) {
  // No such database: the open fails and nothing is left open.
  EXPECT_EQ(Start("Old", "MISSING"), -1);
  EXPECT_TRUE(Said("S/R SFINIT, Call to DSDBFO, Status =")) << Joined();
  // Opening with status "Old" must not create the file as a side effect.
  EXPECT_FALSE(std::filesystem::exists("MISSING.MOD"));
  Clear();
  // An unknown action gives status 1, distinct from the -1 of a failed open. Call presets the
  // status to -99, so a callback that never set it would fail here too.
  EXPECT_EQ(Call(SFINIT, "Initiate+Xyz"), 1);
  EXPECT_TRUE(Said("Illegal action text in S/R SFINIT:"));
}

TEST_F(Session, WindupSavesTheDatabaseOnceAndStops) {
  ASSERT_EQ(Start(), 0);
  // The block runs in a child process, so the exit does not end the test program. The exit must
  // come from one of the two calls, since running past the end of the block fails the test.
  EXPECT_EXIT(
      {
        WINDUP();
        WINDUP();
      },
      testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace sf::test
