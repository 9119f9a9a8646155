// Tables emptied in a command file, on the databases of both examples:
// ( ONLY ), ( ) and every row excluded, on each table that its dialog fills
// with what is stored (wave statistics of every kind, spreading functions,
// a user spectrum, a response variable's values, the long-term lists), on
// the tables of the Create commands, on the selections of DALMURIN's and
// the environment's DELETE commands and on the frequencies of RUN EQUATION
// and DISPLAY SECTIONAL-FORCE. A command whose table is left
// without rows is refused with its own message and the run goes on to its
// end as after a failed command: the database holds what it held before,
// record for record, and the journal holds no line of the command (but for
// the environment's DELETE, journaled deleting nothing). A
// Define dialog whose list may be empty takes the emptied list as its
// definition and is journaled.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/tests/command_runs.h"
#include "app/tests/stored_data.h"

namespace {

namespace fs = std::filesystem;
using namespace vtest::commands;

// What each example's database holds besides the example's own data: a
// table of each kind that a Change dialog fills, and long-term lists.
const std::map<Example, std::string> kStored = {
    {Example::kFatigue,
     "CREATE WAVE-STATISTICS OCC 'Occurrences' SCATTER-DIAGRAM OCCURENCE ( ONLY 2.5 7 6 4 9 4 )\n"
     "CREATE WAVE-STATISTICS IS1 'ISSC' ISSC-SCATTER-DIAGRAM PROBABILITY ( ONLY 2.5 7 0.6 4 9 0.4 )\n"
     "CREATE WAVE-STATISTICS AP1 'Swell and wind' ALL-PARAM-SCATTER OCHI-HUBBLE PROBABILITY\n"
     "    ( ONLY 2 10 2 1 5 1 0.5 3 12 2 2 6 1 0.5 )\n"
     "CREATE WAVE-STATISTICS NOR 'Long term' NORDENSTROM ( ONLY 8 0.5 1.5 2 0.3 10 0.5 2 3 0.3 ) ;\n"
     "CREATE WAVE-SPREADING-FUNCTION U3 'Three directions' USER-DEFINED ( ONLY -30 0.25 0 0.5 30 0.25 )\n"
     "DEFINE LONG-TERM-PROBABILITIES ON 10 ( 4 6 ) WEIBULL-FIT\n"
     "DEFINE LONG-TERM-RETURN-PERIODS ON ( 1 5 ) WEIBULL-FIT\n"
     "DEFINE LONG-TERM-STRESS ON SCF-NO GLOBAL STATIC-NO ( SP1 SXX )\n"},
    {Example::kDalmurin,
     "CREATE WAVE-SPECTRUM US 'User sea' USER-SPECIFIED ( ONLY 0.3 1 0.6 2 0.9 1 )\n"
     "DEFINE PROBABILITY-LEVELS ( 2 4 6 )\n"
     "DEFINE RETURN-PERIODS ( 1 10 )\n"
     "CREATE RESPONSE-CROSS-SPECTRUM HEAVE PITCH ( 180 ) ( PM3 ) NONE\n"
     "CREATE LONG-TERM-RESPONSE RESPONSE-VARIABLE ( HEAVE ) ( 0 90 180 )\n"
     "CREATE LONG-TERM-RESPONSE SLAMMING BOW ( 0 90 180 ) 1 0.5\n"
     "CREATE SN-CURVE SN1 USER 'Own curve' 3 1E12 7 DEFAULT-TAIL\n"
     "CREATE LONG-TERM-FATIGUE ( HEAVE ) ( 0 90 180 ) SN1\n"
     "CREATE WORKABILITY-ANALYSIS WORK 'Limits' ( ONLY BOWZ 2.5 ROLL 0.05 ) ( 0 90 180 )\n"
     "CREATE WAVE-SPREADING-FUNCTION COS2 'Cosine squared' COSINE-POWER 2\n"},
};

struct Case {
  Example example;
  std::string command;
  std::vector<const char*> said;  // in this order
  int code;                       // 2: refused, nothing stored or journaled; 0: carried out and journaled
  const char* unsaid = "";
  bool kept = false;  // carried out, the database as it was
};

const std::vector<const char*> kNoCells = {"No cells in the diagram specified. The", "scatter diagram is not stored"};
const std::vector<const char*> kNoDirections = {"No wave directions specified",
                                                "The wave spreading function is not stored"};
const std::vector<const char*> kNoTerms = {"No response variables selected", "Combination terminated"};
const std::vector<const char*> kNoFrequencies = {"No wave frequencies specified", "The equation solver is terminated"};
const std::vector<const char*> kNoFrequency = {"No Frequency has been selected"};

const Case kCases[] = {
    // The fatigue program: the Change dialogs fill their tables with the
    // stored rows; a Create table starts empty.
    {Example::kFatigue, "CHANGE WAVE-STATISTICS SCAT1 'x' SCATTER-DIAGRAM ( ONLY )", kNoCells, 2},
    {Example::kFatigue, "CHANGE WAVE-STATISTICS SCAT1 'x' SCATTER-DIAGRAM ( EXCLUDE 2.5 7 0.6 EXCLUDE 4 9 0.4 )",
     kNoCells, 2},
    {Example::kFatigue, "CHANGE WAVE-STATISTICS SCAT1 'x' SCATTER-DIAGRAM ( )", {}, 0, "No cells"},
    {Example::kFatigue, "CHANGE WAVE-STATISTICS OCC 'x' SCATTER-DIAGRAM ( ONLY )", kNoCells, 2},
    {Example::kFatigue, "CHANGE WAVE-STATISTICS OCC 'x' SCATTER-DIAGRAM ( EXCLUDE 2.5 7 6 EXCLUDE 4 9 4 )", kNoCells,
     2},
    {Example::kFatigue, "CHANGE WAVE-STATISTICS IS1 'x' ISSC-SCATTER-DIAGRAM ( ONLY )", kNoCells, 2},
    {Example::kFatigue, "CHANGE WAVE-STATISTICS AP1 'x' ALL-PARAM-SCATTER OCHI-HUBBLE ( ONLY )", kNoCells, 2},
    {Example::kFatigue,
     "CHANGE WAVE-STATISTICS AP1 'x' ALL-PARAM-SCATTER OCHI-HUBBLE ( EXCLUDE 2 10 2 1 5 1 0.5 "
     "EXCLUDE 3 12 2 2 6 1 0.5 )",
     kNoCells, 2},
    {Example::kFatigue,
     "CREATE WAVE-STATISTICS NEW 'x' SCATTER-DIAGRAM PROBABILITY ( ONLY )",
     {"Total probability of scatter diagram NEW is:   0.00", kNoCells[0], kNoCells[1]},
     2},
    {Example::kFatigue,
     "CHANGE WAVE-STATISTICS NOR 'x' NORDENSTROM ( ONLY ) ;",
     {"No weather data specified. The", "wave statistics are not stored"},
     2},
    {Example::kFatigue,
     "CHANGE WAVE-STATISTICS NOR 'x' NORDENSTROM ( EXCLUDE 8 0.5 1.5 2 0.3 EXCLUDE 10 0.5 2 3 0.3 ) ;",
     {"No weather data specified. The", "wave statistics are not stored"},
     2},
    {Example::kFatigue,
     "CREATE WAVE-STATISTICS NEW 'x' NORDENSTROM ( ) ;",
     {"No weather data specified. The", "wave statistics are not stored"},
     2},
    {Example::kFatigue, "CHANGE WAVE-SPREADING-FUNCTION U3 'changed' USER-DEFINED ( ONLY )", kNoDirections, 2},
    {Example::kFatigue,
     "CHANGE WAVE-SPREADING-FUNCTION U3 'changed' USER-DEFINED ( EXCLUDE -30 0.25 EXCLUDE 0 0.5 EXCLUDE 30 0.25 )",
     kNoDirections, 2},
    {Example::kFatigue, "CHANGE WAVE-SPREADING-FUNCTION U3 'changed' USER-DEFINED ( )", {}, 0, kNoDirections[0]},
    {Example::kFatigue, "CREATE WAVE-SPREADING-FUNCTION U4 'x' USER-DEFINED ( ONLY )", kNoDirections, 2},
    // The long-term lists: an emptied list is the definition of none.
    {Example::kFatigue,
     "DEFINE LONG-TERM-PROBABILITIES ON 10 ( ONLY ) WEIBULL-FIT",
     {"Long Term Probabilities: No values have been specified."},
     0},
    {Example::kFatigue,
     "DEFINE LONG-TERM-RETURN-PERIODS ON ( EXCLUDE 1 EXCLUDE 5 ) WEIBULL-FIT",
     {"Long Term Return Periods: No values have been specified."},
     0},
    {Example::kFatigue,
     "DEFINE LONG-TERM-STRESS ON SCF-NO GLOBAL STATIC-NO ( ONLY )",
     {"No stress component is selected.", "Default component Sp1 is applied."},
     0},
    // DALMURIN.
    {Example::kDalmurin, "CREATE RESPONSE-VARIABLE GC 'x' GENERAL-COMBINATION ( ONLY )", kNoTerms, 2},
    {Example::kDalmurin, "CREATE RESPONSE-VARIABLE GC 'x' GENERAL-COMBINATION ( )", kNoTerms, 2},
    {Example::kDalmurin, "CREATE RESPONSE-VARIABLE GC 'x' GENERAL-COMBINATION ( HEAVE 1.0 EXCLUDE HEAVE 1.0 )",
     kNoTerms, 2},
    {Example::kDalmurin,
     "CREATE WAVE-SPECTRUM U2D 'x' 2D-USER-SPECIFIED ( ONLY )",
     {"Density not given for any headings                  or frequencies", "The wave spectrum is not stored"},
     2},
    {Example::kDalmurin,
     "CREATE WAVE-SPECTRUM US2 'x' USER-SPECIFIED ( ONLY )",
     {"No wave frequencies specified", "The wave spectrum is not stored"},
     2},
    {Example::kDalmurin,
     "CHANGE WAVE-SPECTRUM US 'u' USER-SPECIFIED ( ONLY )",
     {"All wave frequencies removed", "The wave spectrum is not changed"},
     2},
    {Example::kDalmurin,
     "CHANGE WAVE-SPECTRUM US 'u' USER-SPECIFIED ( EXCLUDE 0.3 1 EXCLUDE 0.6 2 EXCLUDE 0.9 1 )",
     {"All wave frequencies removed", "The wave spectrum is not changed"},
     2},
    {Example::kDalmurin,
     "CHANGE RESPONSE-VARIABLE VALUES HEAVE : 180 ( ONLY )",
     {"All values of the response variable removed", "The reponse variable is not changed"},
     2},
    {Example::kDalmurin,
     "CREATE RESPONSE-VARIABLE USR 'x' USER-SPECIFIED ZERO-SPEED 0 ( ONLY )",
     {"No values for a user specifed response", "variable given. The variable is not stored"},
     2},
    {Example::kDalmurin,
     "CREATE WORKABILITY-ANALYSIS W2 'x' ( ONLY ) ( 0 45 )",
     {"No response variables specified"},
     2},
    {Example::kDalmurin,
     "CREATE SPEED-REDUCTION-CURVE SR 'x' ( ONLY )",
     {"No values for a user specifed Speed-reduction", "curve given. The curve is not stored"},
     2},
    // The frequencies of the equation of motion and of a display of
    // sectional forces.
    {Example::kDalmurin, "RUN EQUATION ( 180 ) SPECIFIED-FREQUENCY ( ONLY )", kNoFrequencies, 2},
    {Example::kDalmurin, "RUN EQUATION ( 0 180 ) SPECIFIED-FREQUENCY ( )", kNoFrequencies, 2},
    {Example::kDalmurin, "RUN EQUATION ( 180 ) SPECIFIED-FREQUENCY ( 0.5 0.7 EXCLUDE 0.5 EXCLUDE 0.7 )", kNoFrequencies,
     2},
    {Example::kDalmurin, "RUN EQUATION ( ONLY ) SPECIFIED-FREQUENCY ( 0.5 )", {"No wave directions selected."}, 2},
    {Example::kDalmurin,
     "RUN EQUATION ( 180 EXCLUDE 180 ) EXCITATION-FREQUENCIES",
     {"No wave directions selected."},
     2},
    {Example::kDalmurin, "DISPLAY SECTIONAL-FORCE ( ) 3 180 ( ONLY ) 1 5 ( )", kNoFrequency, 2},
    {Example::kDalmurin, "DISPLAY SECTIONAL-FORCE ( ) 3 180 ( ) 1 5 ( )", kNoFrequency, 2},
    {Example::kDalmurin, "DISPLAY SECTIONAL-FORCE ( ) 3 180 ( 0.5 EXCLUDE 0.5 ) 1 5 ( )", kNoFrequency, 2},
    // DALMURIN's DELETE with its selection emptied: the kind's message, for
    // every kind.
    {Example::kDalmurin,
     "DELETE RESPONSE-VARIABLE ( BOWZ EXCLUDE BOWZ )",
     {"No Response Variable", "has been selected"},
     2},
    {Example::kDalmurin, "DELETE RESPONSE-SPECTRUM ( 1 EXCLUDE 1 )", {"No Response Spectrum", "has been selected"}, 2},
    {Example::kDalmurin,
     "DELETE RESPONSE-CROSS-SPECTRUM ( ONLY )",
     {"No Response Co Spectrum", "has been selected"},
     2},
    {Example::kDalmurin, "DELETE SHORT-TERM-RESPONSE ( ONLY )", {"No Short Term Response", "has been selected"}, 2},
    {Example::kDalmurin, "DELETE SPECIFIC-POINT ( BOW EXCLUDE BOW )", {"No Specific Point", "has been selected"}, 2},
    {Example::kDalmurin, "DELETE WAVE-SPECTRUM ( PM3 EXCLUDE PM3 )", {"No Wave Spectrum", "has been selected"}, 2},
    {Example::kDalmurin, "DELETE WAVE-SPECTRUM ( EXCLUDE PM3 )", {"No Wave Spectrum", "has been selected"}, 2},
    {Example::kDalmurin,
     "DELETE WORKABILITY-ANALYSIS ( WORK EXCLUDE WORK )",
     {"No Workability Analysis", "has been selected"},
     2},
    {Example::kDalmurin,
     "DELETE LONG-TERM-RESPONSE RESPONSE-VARIABLE ( HEAVE EXCLUDE HEAVE )",
     {"No L-T-R Response Variable", "has been selected"},
     2},
    {Example::kDalmurin, "DELETE LONG-TERM-RESPONSE SLAMMING ( ONLY )", {"No L-T-R Slamming", "has been selected"}, 2},
    {Example::kDalmurin,
     "DELETE LONG-TERM-FATIGUE ( HEAVE EXCLUDE HEAVE )",
     {"No Long Term Fatigue", "has been selected"},
     2},
    // The environment's DELETE whose selection is emptied deletes nothing and
    // is journaled.
    {Example::kDalmurin, "DELETE SN-CURVE ( SN1 EXCLUDE SN1 )", {}, 0, "", true},
    {Example::kDalmurin, "DELETE WAVE-STATISTICS ( ONLY )", {}, 0, "", true},
    {Example::kDalmurin, "DELETE WAVE-SPREADING-FUNCTION ( COS2 EXCLUDE COS2 )", {}, 0, "", true},
    // DALMURIN's lists: an emptied list is none, not a list too long.
    {Example::kDalmurin, "DEFINE PROBABILITY-LEVELS ( ONLY )", {}, 0, "may only define 5"},
    {Example::kDalmurin, "DEFINE RETURN-PERIODS ( EXCLUDE 1 EXCLUDE 10 )", {}, 0, "may only define 5"},
};

TEST(EmptiedTables, AreRefusedWithTheirCommandsMessagesAndChangeNothing) {
  vtest::TempDir dir("emptied");
  std::map<Example, std::string> before;
  for (const auto& [example, lines] : kStored) {
    const fs::path base = dir.path() / (example == Example::kFatigue ? "fatigue" : "dalmurin");
    const RunResult made = RunIn(base, example, "New", "setup.txt", ExampleFolder(base, example) + lines);
    ASSERT_EQ(made.code, 0) << made.out;
    before[example] = vtest::StoredData(base / Database(example));
  }
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.command);
    const fs::path base = dir.path() / (c.example == Example::kFatigue ? "fatigue" : "dalmurin");
    const fs::path d = dir.path() / ("case" + std::to_string(++n));
    fs::create_directories(d);
    for (const auto& e : fs::directory_iterator(base))
      if (e.path().extension() != ".JNL" && e.path().extension() != ".MLG")
        fs::copy_file(e.path(), d / e.path().filename());
    const RunResult r = RunIn(d, c.example, "Old", "in.txt", c.command + "\n");
    EXPECT_EQ(r.code, c.code) << r.out;
    EXPECT_TRUE(InOrder(r.out, c.said)) << r.out;
    EXPECT_TRUE(InOrder(vtest::ReadWholeFile((d / "VERGOL.MLG").string()), c.said));
    if (*c.unsaid) {
      EXPECT_EQ(r.out.find(c.unsaid), std::string::npos) << r.out;
    }
    const std::vector<std::string> journaled = CommandLines(vtest::ReadWholeFile((d / Journal(c.example)).string()));
    if (c.code == 2) {
      EXPECT_EQ(journaled.size(), 0u) << journaled.front();
    } else {
      EXPECT_EQ(journaled.size(), 1u);
    }
    if (c.code == 2 || c.kept) {
      EXPECT_EQ(vtest::StoredDifference(before[c.example], vtest::StoredData(d / Database(c.example))), "");
    }
  }
}

// The scatter diagram of the fatigue example emptied in CHANGE: the next
// session's run has the usage factor of the example's run.
TEST(EmptiedTables, AChangeRefusedLeavesTheNextRunAsItWas) {
  vtest::TempDir dir("emptied_run");
  const RunResult made =
      RunIn(dir.path(), Example::kFatigue, "New", "setup.txt", ExampleFolder(dir.path(), Example::kFatigue));
  ASSERT_EQ(made.code, 0) << made.out;
  const RunResult refused = RunIn(dir.path(), Example::kFatigue, "Old", "change.txt",
                                  "CHANGE WAVE-STATISTICS SCAT1 'x' SCATTER-DIAGRAM ( ONLY )\n");
  EXPECT_EQ(refused.code, 2) << refused.out;
  const RunResult next =
      RunIn(dir.path(), Example::kFatigue, "Old", "rerun.txt", Before(kSource / "examples/fatigue/rerun.inp", "EXIT"));
  ASSERT_EQ(next.code, 0) << next.out;
  EXPECT_TRUE(InOrder(next.out, {"|     0.29873 |    Pass", "the run R2"})) << next.out;
}

}  // namespace
