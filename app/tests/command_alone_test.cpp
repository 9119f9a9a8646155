// A command does what it says whatever came before it in the process: each
// case acts on one object (and puts it back where the command removed it),
// then gives the same command for another object; on a copy of the same
// database the first part runs in a process of its own and the second
// command alone in the next. The second command's lines, the print of the
// objects after it, the files it writes and its journal line must be the
// same both ways. And a journal of several sessions, replayed as one
// command file, stores what the sessions stored.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "app/tests/command_runs.h"

namespace {

namespace fs = std::filesystem;
using namespace vtest::commands;

struct Case {
  const char* name;
  Example example;
  std::string setup;               // lines after the example's model and climate
  std::string first;               // act on A, and make A again where the command removed it
  std::string second;              // the same command for B
  std::string observe;             // lines that print the objects afterwards
  std::vector<std::string> files;  // files the second command (or the print) writes
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const std::string kRuns =
    "RUN FATIGUE-CHECK R2 'Second run' ELEMENT-FATIGUE-CHECK YES\n"
    "RUN FATIGUE-CHECK R3 'Third run' ELEMENT-FATIGUE-CHECK YES\n";
const std::string kCurve1 = "CREATE SN-CURVE USR1 USER 'Own curve' 3 1E8 7 DEFAULT-TAIL\n";
const std::string kCurve2 = "CREATE SN-CURVE USR2 USER 'Spare curve' 3 2E8 7 DEFAULT-TAIL\n";
const std::string kHotspotA =
    "CREATE FATIGUE-CHECK-POINTS HOTSPOT-CHECK 'Corner A' NODE 1 1 NODE 5 2 NODE 13 4 SKIP CURRENT-SUPERELEMENT "
    "INCLUDE HA\n";
const std::string kHotspotB =
    "CREATE FATIGUE-CHECK-POINTS HOTSPOT-CHECK 'Corner B' NODE 4 1 NODE 8 2 NODE 16 4 SKIP CURRENT-SUPERELEMENT "
    "INCLUDE HB\n";
const std::string kHotspotRun = "RUN FATIGUE-CHECK H2 'Hotspots' HOTSPOT-FATIGUE-CHECK YES\n";

// The scatter diagram of each kind: a first of two cells, a second of one.
Case WaveStatistics(const char* name, const std::string& kind, const std::string& two, const std::string& one,
                    const std::string& tail, const std::string& before_matrix) {
  return {name,
          Example::kFatigue,
          "",
          "CREATE WAVE-STATISTICS WA 'First' " + kind + " ( " + two + " )" + tail + "\n",
          "CREATE WAVE-STATISTICS WB 'Second' " + kind + " ( " + one + " )" + tail + "\n",
          "CHANGE WAVE-STATISTICS WB " + before_matrix + " LIST\n..\n",
          {}};
}

std::vector<Case> Cases() {
  return {
      // The run deleted last is not the current run any more.
      {"DeleteRunCase",
       Example::kFatigue,
       kHotspotA + kHotspotB + kRuns + kHotspotRun,
       "DELETE RUN-CASE R2\nRUN FATIGUE-CHECK R2 'Second run' ELEMENT-FATIGUE-CHECK YES\n",
       "DELETE RUN-CASE R3\n",
       "PRINT RUN-OVERVIEW RUNS\n",
       {}},
      {"DeleteSnCurve",
       Example::kFatigue,
       kCurve1 + kCurve2,
       "DELETE SN-CURVE USR1\n" + kCurve1,
       "DELETE SN-CURVE USR2\n",
       "PRINT SN-CURVE USR*\n",
       {}},
      // ONLY with a name that matches nothing selects nothing.
      {"DeleteSnCurveOnlyUnmatched",
       Example::kFatigue,
       kCurve1 + kCurve2,
       "DELETE SN-CURVE ( ONLY USR2 )\n" + kCurve2,
       "DELETE SN-CURVE ( ONLY USR22 )\n",
       "PRINT SN-CURVE USR*\n",
       {}},
      {"DeleteHotspots",
       Example::kFatigue,
       kHotspotA + kHotspotB,
       "DELETE HOTSPOTS HA\n" + kHotspotA,
       "DELETE HOTSPOTS HB\n",
       "PRINT RUN-OVERVIEW HOTSPOTS\n",
       {}},
      {"AssignWeldNormalLine",
       Example::kFatigue,
       kHotspotA + kHotspotB + "CREATE WELD-NORMAL-LINE 'Along y' NODES 1 2 10 INCLUDE WY\n",
       "ASSIGN WELD-NORMAL-LINE ON WY HOTSPOT ( HA )\n",
       "ASSIGN WELD-NORMAL-LINE ON WY HOTSPOT ( HB )\n",
       "PRINT RUN-OVERVIEW WELD-NORMAL-LINES\n",
       {}},
      {"VtfPrint",
       Example::kFatigue,
       kRuns,
       "PRINT FATIGUE-RESULTS-VTF-FILE R1 V1 NEW ELEMENT-RESULTS MAX-USAGE-FACTOR\n",
       "PRINT FATIGUE-RESULTS-VTF-FILE R2 V2 NEW ELEMENT-RESULTS MAX-USAGE-FACTOR\n",
       "",
       {"V2.vtf"}},
      {"LongTermProbabilities",
       Example::kFatigue,
       "",
       "DEFINE LONG-TERM-PROBABILITIES ON 20 ( 4 8 ) WEIBULL-FIT\n",
       "DEFINE LONG-TERM-PROBABILITIES ON 20 ( 3 6 ) WEIBULL-FIT\n",
       "PRINT RUN-OVERVIEW LONG-TERM-PROBABILITIES\n",
       {}},
      {"ResultsDumpPrint",
       Example::kFatigue,
       kHotspotA + kHotspotB + "DEFINE FATIGUE-RESULTS-DUMP 'DMP' NEW OFF OFF ON ON ON OFF OFF\n" + kHotspotRun,
       "PRINT FATIGUE-RESULTS-DUMP H2 HOTSPOT HA\n",
       "PRINT FATIGUE-RESULTS-DUMP H2 HOTSPOT HB\n",
       "",
       {"DMPDmp.lis"}},
      WaveStatistics("CreateScatterDiagram", "SCATTER-DIAGRAM PROBABILITY", "2 6 0.5 3 7 0.5", "4 9 1", "", ": :"),
      WaveStatistics("CreateIsscScatterDiagram", "ISSC-SCATTER-DIAGRAM PROBABILITY", "2 6 0.5 3 7 0.5", "4 9 1", "",
                     ": :"),
      WaveStatistics("CreateAllParameterScatter", "ALL-PARAM-SCATTER OCHI-HUBBLE PROBABILITY",
                     "1 8 2 2 6 3 0.5 1.5 9 2 2.5 7 3 0.5", "2 10 2 3 7 3 1", "", ": : :"),
      WaveStatistics("CreateNordenstrom", "NORDENSTROM", "6 0.5 1 2 1 8 0.5 1 2 1", "7 1 1 2 1", " ;", ": :"),
      {"CreateResponseSpectrum",
       Example::kDalmurin,
       "",
       "CREATE RESPONSE-SPECTRUM ( HEAVE ) ( 180 ) ( PM3 ) NONE\n",
       "CREATE RESPONSE-SPECTRUM ( PITCH ) ( 90 ) ( JS4 ) NONE\n",
       "PRINT OVERVIEW RESPONSE-SPECTRUM\n",
       {}},
      {"DisplayResponseSpectrum",
       Example::kDalmurin,
       "",
       "DISPLAY RESPONSE-SPECTRUM ( ) ( 1 2 )\n",
       "DISPLAY RESPONSE-SPECTRUM ( ) ( 3 )\n",
       "FILE PLOT\n",
       {"PLOT.PS"}},
      {"CreateShortTermResponse",
       Example::kDalmurin,
       "",
       "CREATE SHORT-TERM-RESPONSE ( HEAVE ) ( 0 ) PMS 1 4 NONE\n",
       "CREATE SHORT-TERM-RESPONSE ( PITCH ) ( 90 ) PMS 1 4 NONE\n",
       "PRINT OVERVIEW SHORT-TERM-RESPONSE\n",
       {}},
      {"CreateLongTermResponse",
       Example::kDalmurin,
       "",
       "CREATE LONG-TERM-RESPONSE RESPONSE-VARIABLE ( HEAVE ) ( 0 45 90 135 180 )\n",
       "CREATE LONG-TERM-RESPONSE RESPONSE-VARIABLE ( ROLL ) ( 0 45 90 135 180 )\n",
       "PRINT OVERVIEW LONG-TERM-RESPONSE\n",
       {}},
      // The names mirrored are those named, not the last command's too.
      {"MirrorResponseVariable",
       Example::kDalmurin,
       "",
       "CHANGE RESPONSE-VARIABLE MIRROR ( HEAVE )\n",
       "CHANGE RESPONSE-VARIABLE MIRROR ( ROLL )\n",
       "PRINT OVERVIEW RESPONSE-VARIABLE\n",
       {}},
      {"DisplayResponseVariable",
       Example::kDalmurin,
       "",
       "DISPLAY RESPONSE-VARIABLE ( ) FIRST-ORDER ( HEAVE ) ( 180 ) ( )\n",
       "DISPLAY RESPONSE-VARIABLE ( ) FIRST-ORDER ( PITCH ) ( 90 ) ( )\n",
       "FILE PLOT\n",
       {"PLOT.PS"}},
  };
}

class CommandAlone : public ::testing::TestWithParam<Case> {
 protected:
  vtest::TempDir dir_{"alone"};
};

TEST_P(CommandAlone, DoesWhatItDoesAsTheFirstCommandOfAProcess) {
  const Case& c = GetParam();
  const fs::path base = dir_.path() / "base";
  const std::string setup = ExampleFolder(base, c.example);
  const RunResult made = RunIn(base, c.example, "New", "setup.txt", setup + c.setup);
  ASSERT_EQ(made.code, 0) << made.out;
  const fs::path together = dir_.path() / "together", alone = dir_.path() / "alone";
  fs::copy(base, together, fs::copy_options::recursive);
  fs::copy(base, alone, fs::copy_options::recursive);

  const std::string observe = Mark(4712) + c.observe + Mark(4713);
  auto one = std::async(std::launch::async, [&] {
    return RunIn(together, c.example, "Old", "in.txt", c.first + Mark(4711) + c.second + observe);
  });
  const RunResult before = RunIn(alone, c.example, "Old", "in.txt", c.first);
  const RunResult two = RunIn(alone, c.example, "Old", "in2.txt", Mark(4711) + c.second + observe);
  const RunResult both = one.get();
  ASSERT_EQ(before.code, 0) << before.out;
  EXPECT_EQ(both.code, two.code) << both.out << "\n----\n" << two.out;

  const std::string second = Shown(two.out, 4711), printed = Shown(two.out, 4712);
  EXPECT_NE(second, "(mark missing)") << two.out;
  EXPECT_EQ(Masked(Shown(both.out, 4711)), Masked(second));
  EXPECT_EQ(Masked(Shown(both.out, 4712)), Masked(printed));
  const std::string journal = Journaled(vtest::ReadWholeFile((alone / Journal(c.example)).string()), 4711);
  EXPECT_EQ(journal.substr(0, journal.find(' ')), c.second.substr(0, c.second.find(' '))) << journal;
  EXPECT_EQ(Journaled(vtest::ReadWholeFile((together / Journal(c.example)).string()), 4711), journal);
  for (const std::string& f : c.files) {
    const std::string written = vtest::ReadWholeFile((alone / f).string());
    EXPECT_FALSE(written.empty()) << f;
    EXPECT_EQ(Masked(vtest::ReadWholeFile((together / f).string())), Masked(written)) << f;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, CommandAlone, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// Three sessions on one database, each opening it again and giving some list
// commands once more with other selections; their journal, replayed as one
// command file on a new database, stores the same results.
struct Sessions {
  const char* name;
  Example example;
  std::string sessions[3];  // the first after the example's set-up
  std::string print;        // the prints of the results
};
void PrintTo(const Sessions& c, std::ostream* os) { *os << c.name; }

std::vector<Sessions> SessionCases() {
  const std::string run = " ELEMENT-FATIGUE-CHECK YES\n";
  return {{"Fatigue",
           Example::kFatigue,
           {"DEFINE LONG-TERM-PROBABILITIES ON 20 ( 4 8 ) WEIBULL-FIT\nRUN FATIGUE-CHECK R2 'Second'" + run + kCurve1,
            "DEFINE LONG-TERM-PROBABILITIES ON 20 ( 3 6 ) WEIBULL-FIT\nRUN FATIGUE-CHECK R3 'Third'" + run + kCurve2 +
                "DELETE SN-CURVE USR1\n",
            "DELETE RUN-CASE R2\nDEFINE LONG-TERM-PROBABILITIES ON 20 ( 5 ) WEIBULL-FIT\n"
            "RUN FATIGUE-CHECK R4 'Fourth'" +
                run + kCurve1 + "DELETE SN-CURVE USR2\n"},
           "PRINT RUN-OVERVIEW ALL\nPRINT SN-CURVE USR*\n"
           "PRINT FATIGUE-CHECK-RESULTS R1 ELEMENT WORST-USAGE-FACTOR FULL ALL\n"
           "PRINT FATIGUE-CHECK-RESULTS R3 ELEMENT WORST-USAGE-FACTOR FULL ALL\n"
           "PRINT FATIGUE-CHECK-RESULTS R4 ELEMENT WORST-USAGE-FACTOR FULL ALL\n"
           "PRINT FATIGUE-CHECK-RESULTS H1 HOTSPOT WORST-USAGE-FACTOR FULL ALL HOTSPOTS\n"},
          {"Dalmurin",
           Example::kDalmurin,
           {"CREATE RESPONSE-SPECTRUM ( HEAVE ) ( 180 ) ( PM3 ) NONE\n",
            "CREATE RESPONSE-SPECTRUM ( PITCH ) ( 90 ) ( JS4 ) NONE\n"
            "CREATE LONG-TERM-RESPONSE RESPONSE-VARIABLE ( HEAVE ) ( 0 45 90 135 180 )\n",
            "CREATE LONG-TERM-RESPONSE RESPONSE-VARIABLE ( ROLL ) ( 0 90 180 )\n"
            "CREATE SHORT-TERM-RESPONSE ( PITCH ) ( 90 ) PMS 1 4 NONE\n"},
           "PRINT OVERVIEW ALL\nPRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( * )\n"}};
}

class JournalOfSessions : public ::testing::TestWithParam<Sessions> {
 protected:
  vtest::TempDir dir_{"sessions"};
};

TEST_P(JournalOfSessions, ReplaysToTheSameResults) {
  const Sessions& c = GetParam();
  const fs::path worked = dir_.path() / "worked", replayed = dir_.path() / "replayed";
  const std::string setup = ExampleFolder(worked, c.example);
  ExampleFolder(replayed, c.example);
  for (int i = 0; i < 3; ++i) {
    const RunResult r = RunIn(worked, c.example, i == 0 ? "New" : "Old", "session.txt",
                              (i == 0 ? setup : std::string()) + c.sessions[i]);
    ASSERT_EQ(r.code, 0) << r.out;
  }
  const std::string journal = vtest::ReadWholeFile((worked / Journal(c.example)).string());
  const RunResult replay = RunIn(replayed, c.example, "New", "journal.txt", journal);
  ASSERT_EQ(replay.code, 0) << replay.out;
  const RunResult want = RunIn(worked, c.example, "Old", "print.txt", Mark(4711) + c.print + Mark(4712));
  const RunResult got = RunIn(replayed, c.example, "Old", "print.txt", Mark(4711) + c.print + Mark(4712));
  EXPECT_EQ(want.code, 0) << want.out;
  EXPECT_EQ(got.code, 0) << got.out;
  EXPECT_NE(Shown(want.out, 4711), "(mark missing)") << want.out;
  EXPECT_EQ(Masked(Shown(got.out, 4711)), Masked(Shown(want.out, 4711)));
}

INSTANTIATE_TEST_SUITE_P(Examples, JournalOfSessions, ::testing::ValuesIn(SessionCases()),
                         [](const ::testing::TestParamInfo<Sessions>& i) { return std::string(i.param.name); });

}  // namespace
