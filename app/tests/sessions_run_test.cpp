// Sessions one after the other on the fatigue example's database: what a
// session leaves for the next one. A database whose wave data a check cannot
// use opens all the same; a session that read a stored run and changed the
// definitions leaves that run's parameters as they were and its definitions
// to the next session.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/tests/command_runs.h"

namespace {

namespace fs = std::filesystem;
using namespace vtest::commands;

// The example's runs R1 (the elements, with the long-term statistics of
// Sp1 and Sxx) and H1 (its hotspot, the last run), in DIR.
void ExampleRuns(const fs::path& dir) {
  std::string setup = ExampleFolder(dir, Example::kFatigue);
  setup.insert(setup.find("RUN FATIGUE-CHECK R1"),
               "DEFINE LONG-TERM-PROBABILITIES ON 20 ( 4 8 ) WEIBULL-FIT\n"
               "DEFINE LONG-TERM-STRESS ON SCF-NO LOCAL STATIC-NO ( SP1 SXX )\n");
  const RunResult r = RunIn(dir, Example::kFatigue, "New", "setup.txt", setup);
  ASSERT_EQ(r.code, 0) << r.out;
}

struct Unfit {
  const char* name;
  std::string lines;  // leave a wave direction with statistics a check cannot use
  const char* refusal;
};
void PrintTo(const Unfit& c, std::ostream* os) { *os << c.name; }

class UnfitWaveData : public ::testing::TestWithParam<Unfit> {
 protected:
  vtest::TempDir dir_{"unfit"};
};

// The next session opens the database and prints its runs; a new run is
// refused with the reason.
TEST_P(UnfitWaveData, LeaveTheDatabaseOpenForTheNextSession) {
  const Unfit& c = GetParam();
  ExampleRuns(dir_.path());
  if (HasFatalFailure()) return;
  const RunResult left = RunIn(dir_.path(), Example::kFatigue, "Old", "unfit.txt", c.lines);
  ASSERT_EQ(left.code, 0) << left.out;
  const RunResult next = RunIn(dir_.path(), Example::kFatigue, "Old", "next.txt",
                               "PRINT RUN\nRUN FATIGUE-CHECK R2 'Second' ELEMENT-FATIGUE-CHECK YES\n");
  EXPECT_EQ(next.code, 2) << next.out;
  EXPECT_TRUE(InOrder(next.out, {"Run Name : R1", "Print Run finished", c.refusal, "Run attempt R2 failed",
                                 "Your VERGOL session is terminated"}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnfitWaveData,
    ::testing::Values(Unfit{"DeletedStatistics",
                            "CREATE WAVE-STATISTICS SCAT2 'Another climate' SCATTER-DIAGRAM PROBABILITY "
                            "( ONLY 3 8 0.5 5 10 0.3 )\nASSIGN WAVE-STATISTICS 180 SCAT2\n"
                            "DELETE WAVE-STATISTICS SCAT2\n",
                            "Wave statistics with name SCAT2 does not exist"},
                      Unfit{"NordenstromStatistics",
                            "CREATE WAVE-STATISTICS NRD 'Nordenstrom' NORDENSTROM ( 7 1 1 2 1 ) ;\n"
                            "ASSIGN WAVE-STATISTICS 180 NRD\n",
                            "but must be SCATTER for fatigue."}),
    [](const ::testing::TestParamInfo<Unfit>& i) { return std::string(i.param.name); });

struct Reader {
  const char* name;
  std::string lines;  // read the stored run R1
};
void PrintTo(const Reader& c, std::ostream* os) { *os << c.name; }

class StoredRunRead : public ::testing::TestWithParam<Reader> {
 protected:
  vtest::TempDir dir_{"read"};
};

// A session reads R1, then defines other long-term components and another
// dump. The next session still prints R1's long-term Sxx, and its run takes
// the dump the session before defined.
TEST_P(StoredRunRead, KeepsItsParametersAndTheDefinitionsGoToTheNextSession) {
  const Reader& c = GetParam();
  ExampleRuns(dir_.path());
  if (HasFatalFailure()) return;
  const RunResult read = RunIn(dir_.path(), Example::kFatigue, "Old", "read.txt",
                               c.lines +
                                   "DEFINE LONG-TERM-STRESS ON SCF-NO LOCAL STATIC-NO ( ONLY SP1 SYY )\n"
                                   "DEFINE FATIGUE-RESULTS-DUMP 'D4' NEW OFF OFF ON ON ON OFF OFF\n");
  ASSERT_EQ(read.code, 0) << read.out;
  const RunResult next =
      RunIn(dir_.path(), Example::kFatigue, "Old", "next.txt",
            "PRINT LONG-TERM-RESPONSE 'LX' NEW R1 ELEMENT ELEMENT-RESULTS PROBABILITY-LEVELS ALL SXX 'Max Stress'\n"
            "RUN FATIGUE-CHECK R2 'Second' ELEMENT-FATIGUE-CHECK YES\n");
  EXPECT_EQ(next.code, 0) << next.out;
  EXPECT_NE(vtest::ReadWholeFile((dir_.path() / "LX.lis").string()).find("# Stress component      : Sxx"),
            std::string::npos)
      << next.out;
  EXPECT_TRUE(InOrder(next.out, {"Dump print of fatigue results for run R2 completed"}));
  EXPECT_TRUE(fs::exists(dir_.path() / "D4Dmp.lis"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, StoredRunRead,
    ::testing::Values(Reader{"Display", "DISPLAY FATIGUE-CHECK-RESULTS R1 MAX-USAGE-FACTOR ABOVE 0\n"},
                      Reader{"ResultsPrint", "PRINT FATIGUE-CHECK-RESULTS R1 ELEMENT WORST-USAGE-FACTOR SUMMARY ALL\n"},
                      Reader{"VtfPrint",
                             "PRINT FATIGUE-RESULTS-VTF-FILE R1 V1 NEW ELEMENT-RESULTS MAX-USAGE-FACTOR\n"}),
    [](const ::testing::TestParamInfo<Reader>& i) { return std::string(i.param.name); });

}  // namespace
