// Commands that work through a list and change stored data, on the
// databases of both examples, each session a process of its own. A command
// that deleted or stored some names of its list and refused another is
// journaled: its journal replayed into a new database leaves what the
// session left, as later sessions on both databases print it. A command
// whose every name was refused changed nothing and is not journaled. Each
// refusal ends the program with status 2, a name (or wildcard, or GROUP
// value) of the list that matches nothing among them: the command does
// its work with the names that matched.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/tests/command_runs.h"
#include "app/tests/stored_data.h"

namespace {

namespace fs = std::filesystem;
using namespace vtest::commands;

// The line of OUT from TEXT on; "" when OUT has no TEXT.
std::string LineFrom(const std::string& out, const std::string& text) {
  const size_t at = out.find(text);
  return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
}

// A run that another program left in the database: made as a fatigue run
// in a session of its own whose journal lines are dropped, then given a
// check type of its own. It is made between the example's two runs, so
// that the run list (the last run first) offers H1, X1, R1.
const char* const kForeign = "RUN FATIGUE-CHECK X1 'Left by another program' ELEMENT-FATIGUE-CHECK YES\n";
const char* const kHotspotPart = "CREATE FATIGUE-CHECK-POINTS";
// The replay's database has no run X1: its name matches none.
const char* const kNoX1 = "Select Run Name: Cannot match: X1";

struct Case {
  const char* what;
  Example example;
  std::string before;             // what sets the case up, journaled
  bool foreign;                   // the database holds the run X1 of another check type
  std::string command;            // works through a list
  std::vector<const char*> said;  // what it says, in order
  bool journaled;                 // it changed stored data
  bool again;                     // its replay refuses (status 2) the same
  std::string check;              // a later session's commands
  std::vector<std::string> held;  // texts of the lines that show what is stored
  std::vector<std::string> gone;  // texts of lines that neither database shows
  // What the replay refuses in place of SAID, where its database lacks
  // what the session's held.
  const char* replaySays = nullptr;
};

const std::string kRuns = "PRINT RUN-OVERVIEW RUNS\n";
const std::string kSpectra = "PRINT OVERVIEW ALL\nPRINT WAVE-SPECTRUM SPECTRUM-STATISTICS ( PMS* )\n";
const std::vector<const char*> kUsed = {"Cannot create wave spectrum PMS1", "Cannot create wave spectrum PMS4"};
const std::string kOverview = "PRINT OVERVIEW ALL\n";

const Case kCases[] = {
    {"a fatigue run, then a run of another check type",
     Example::kFatigue,
     "",
     true,
     "DELETE RUN-CASE ( H1 X1 )",
     {"Run H1 deleted", "Run X1 is not a fatigue run and is not deleted."},
     true,
     true,
     kRuns,
     {"R1        ELEMENTS"},
     {"H1        HOTSPOTS"},
     kNoX1},
    {"the same the other way round",
     Example::kFatigue,
     "",
     true,
     "DELETE RUN-CASE ( X1 R1 )",
     {"Run X1 is not a fatigue run and is not deleted.", "Run R1 deleted"},
     true,
     true,
     kRuns,
     {"H1        HOTSPOTS"},
     {"R1        ELEMENTS"},
     kNoX1},
    {"a run of another check type alone",
     Example::kFatigue,
     "",
     true,
     "DELETE RUN-CASE ( X1 )",
     {"Run X1 is not a fatigue run and is not deleted."},
     false,
     false,
     kRuns,
     {"R1        ELEMENTS", "H1        HOTSPOTS"},
     {}},
    {"a weld normal line's assignment to a hotspot the list does not offer",
     Example::kFatigue,
     "",
     false,
     "DELETE WELD-NORMAL-LINE DELETE-ASSIGNMENT HOTSPOT ( NONE )",
     {"Delete Weld Normal Line: Empty list", "erroneous name"},
     false,
     false,
     kRuns,
     {"R1        ELEMENTS", "H1        HOTSPOTS"},
     {}},
    {"the same with no hotspot left",
     Example::kFatigue,
     "DELETE HOTSPOTS ( H1 )\n",
     false,
     "DELETE WELD-NORMAL-LINE DELETE-ASSIGNMENT HOTSPOT ( )",
     {"No hotspot is created. Input ignored."},
     false,
     false,
     kRuns,
     {"R1        ELEMENTS", "H1        "},
     {}},
    {"a series of wave spectra of which some names are used",
     Example::kDalmurin,
     "",
     false,
     "CREATE WAVE-SPECTRUM PMS 'More' PIERSON-MOSKOWITZ FULL-RANGE 5 15 2",
     kUsed,
     true,
     true,
     kSpectra,
     {"Wave Spectra Created", "PMS4 ", "PMS5 ", "PMS6 "},
     {}},
    {"a series of wave spectra whose names are all used",
     Example::kDalmurin,
     "",
     false,
     "CREATE WAVE-SPECTRUM PMS 'Again' PIERSON-MOSKOWITZ FULL-RANGE 5 11 2",
     kUsed,
     false,
     false,
     kSpectra,
     {"Wave Spectra Created", "PMS4 "},
     {"PMS5 "}},
    {"a series from a scatter diagram made before",
     Example::kDalmurin,
     "CREATE WAVE-SPECTRUM SCA 'From the diagram' PIERSON-MOSKOWITZ SCATTER-DIAGRAM SCAT\n",
     false,
     "CREATE WAVE-SPECTRUM SCA 'Again' PIERSON-MOSKOWITZ SCATTER-DIAGRAM SCAT",
     {"Cannot create wave spectrum SCA1", "Cannot create wave spectrum SCA4"},
     false,
     false,
     "PRINT OVERVIEW ALL\n",
     {"Wave Spectra Created"},
     {}},
    {"a run and a name that matches none",
     Example::kFatigue,
     "",
     false,
     "DELETE RUN-CASE ( R1 NOPE )",
     {"Select Run Name: Cannot match: NOPE", "Run R1 deleted"},
     true,
     true,
     kRuns,
     {"H1        HOTSPOTS"},
     {"R1        ELEMENTS"}},
    {"a response variable and a name that matches none",
     Example::kDalmurin,
     "",
     false,
     "CREATE RESPONSE-SPECTRUM ( HEAVE NOPE ) ( 180 ) ( JS4 ) NONE",
     {"Response Variables: Cannot match: NOPE", "Number:    7 using: HEAVE  Dir=180.0  JS4"},
     true,
     true,
     kOverview,
     {"Response Spectra Created                =      7"},
     {}},
    {"a response spectrum and a number that matches none",
     Example::kDalmurin,
     "",
     false,
     "DELETE RESPONSE-SPECTRUM ( 1 99 )",
     {"Number: Cannot match: 99", "Deleted Response Spectrum      : 1"},
     true,
     true,
     kOverview,
     {"Response Spectra Created                =      5"},
     {}},
    {"a wave spectrum and a wildcard that matches none",
     Example::kDalmurin,
     "",
     false,
     "DELETE WAVE-SPECTRUM ( PM3 X* )",
     {"Name: Cannot match: X*", "Deleted Wave Spectrum          : PM3"},
     true,
     true,
     kOverview,
     {"Wave Spectra Created                    =      5"},
     {}},
    {"a GROUP of which some values match none",
     Example::kDalmurin,
     "",
     false,
     "DELETE RESPONSE-SPECTRUM ( GROUP 5 8 1 )",
     {"Number: Cannot match: 7", "Number: Cannot match: 8", "Deleted Response Spectrum      : 6"},
     true,
     true,
     kOverview,
     {"Response Spectra Created                =      4"},
     {}},
};

TEST(ListOutcomes, ACommandIsJournaledWhenItChangedStoredDataAndEachRefusalFails) {
  vtest::TempDir dir("outcomes");
  int n = 0;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const fs::path session = dir.path() / ("session" + std::to_string(++n));
    const fs::path replay = dir.path() / ("replay" + std::to_string(n));
    const std::string setup = ExampleFolder(session, c.example) + c.before;
    ExampleFolder(replay, c.example);
    const size_t rest = c.foreign ? setup.find(kHotspotPart) : std::string::npos;
    const RunResult made = RunIn(session, c.example, "New", "setup.txt", setup.substr(0, rest));
    ASSERT_EQ(made.code, 0) << made.out;
    const fs::path journal = session / Journal(c.example), database = session / Database(c.example);
    if (c.foreign) {
      ASSERT_NE(rest, std::string::npos);
      const std::string kept = vtest::ReadWholeFile(journal.string());
      const RunResult run = RunIn(session, c.example, "Old", "foreign.txt", kForeign);
      ASSERT_EQ(run.code, 0) << run.out;
      vtest::WriteWholeFile(journal.string(), kept);
      ASSERT_TRUE(vtest::SetStoredText(database, 2, "RUN", "TYP", 0, "CODE-CHECK"));
      const RunResult hotspot = RunIn(session, c.example, "Old", "hotspot.txt", setup.substr(rest));
      ASSERT_EQ(hotspot.code, 0) << hotspot.out;
    }
    const RunResult r = RunIn(session, c.example, "Old", "command.txt", c.command + "\n");
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_TRUE(InOrder(r.out, c.said));
    const std::string journaled = vtest::ReadWholeFile(journal.string());
    const std::vector<std::string> given = CommandLines(setup + c.command + "\n");
    EXPECT_EQ(CommandLines(WithoutCurrentNote(journaled)).size(), given.size() - (c.journaled ? 0 : 1)) << journaled;
    // The journal replayed in a new process on a new database.
    const RunResult again = RunIn(replay, c.example, "New", "journal.txt", journaled);
    EXPECT_EQ(again.code, c.again ? 2 : 0) << again.out;
    if (c.replaySays) {
      EXPECT_NE(again.out.find(c.replaySays), std::string::npos) << again.out;
    } else if (c.again) {
      EXPECT_TRUE(InOrder(again.out, c.said));
    }
    // What each database holds, in a later session.
    const RunResult held = RunIn(session, c.example, "Old", "check.txt", c.check);
    const RunResult replayed = RunIn(replay, c.example, "Old", "check.txt", c.check);
    EXPECT_EQ(held.code, 0) << held.out;
    EXPECT_EQ(replayed.code, 0) << replayed.out;
    for (const std::string& line : c.held) {
      EXPECT_NE(LineFrom(held.out, line), "") << line << "\n" << held.out;
      EXPECT_EQ(LineFrom(replayed.out, line), LineFrom(held.out, line)) << replayed.out;
    }
    for (const std::string& line : c.gone) {
      EXPECT_EQ(LineFrom(held.out, line), "") << held.out;
      EXPECT_EQ(LineFrom(replayed.out, line), "") << replayed.out;
    }
  }
}

}  // namespace
