// DALMURIN's results formed from several variables, directions and rows,
// as a user meets them on the example's file: a combination pairs its
// variables' rows by frequency over the directions all of them hold, or is
// refused; a long-term response none of whose directions takes part is
// refused and leaves the stored one; a variable's direction that a request
// skips is said. Each case across sessions, its journal replayed into a new
// database.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/tests/command_runs.h"
#include "app/tests/run_vergol.h"
#include "app/tests/stored_data.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using vtest::commands::CommandLines;
using vtest::commands::Example;
using vtest::commands::ExampleFolder;
using vtest::commands::RunIn;

constexpr Example kDal = Example::kDalmurin;

std::string Journal(const fs::path& dir) { return vtest::ReadWholeFile((dir / "DAL.JNL").string()); }

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// The rows of variable NAME in a print of response variables, each from
// its frequency on, as printed: its first row (after its name, direction
// and Froude number) and the rows below it, the page headings skipped.
std::vector<std::string> Rows(const std::string& out, const std::string& name) {
  std::vector<std::string> rows;
  const std::size_t at = out.find("\n" + name + " ");
  if (at == std::string::npos) return rows;
  std::istringstream in(out.substr(at + 1));
  std::string line, word;
  std::getline(in, line);
  std::istringstream first(line);
  for (int k = 0; k < 3; ++k) first >> word;
  std::getline(first >> std::ws, line);
  rows.push_back(line);
  while (std::getline(in, line)) {
    if (line.rfind("Name ", 0) == 0 || line.rfind("----", 0) == 0) continue;
    const std::size_t from = line.find_first_not_of(' ');
    if (from != 28) break;
    rows.push_back(line.substr(from));
  }
  return rows;
}

// The example's file read, its range, the bow point, and the bow's
// vertical motion and the same as a general combination, before any
// change: BOWZ0 and HP0.
const char kBase[] =
    "FILE READ ./ SHIP KIF\nDEFINE FREQUENCY-RANGE 0.2 1.6\nCREATE SPECIFIC-POINT BOW 'Bow deck' 50 0 10\n"
    "CREATE RESPONSE-VARIABLE BOWZ0 'before' COMBINED-MOTION BOW ( HEAVE PITCH ) DISPLACEMENT ABSOLUTE Z\n"
    "CREATE RESPONSE-VARIABLE HP0 'before' GENERAL-COMBINATION ( ONLY HEAVE 1 PITCH -50 )\n";
const char kCombinations[] =
    "CREATE RESPONSE-VARIABLE BOWZ 'after' COMBINED-MOTION BOW ( HEAVE PITCH ) DISPLACEMENT ABSOLUTE Z\n"
    "CREATE RESPONSE-VARIABLE HP 'after' GENERAL-COMBINATION ( ONLY HEAVE 1 PITCH -50 )\n";

// A slamming request at the bow over the headings but 180 degrees, created
// and then changed to two of them, and its graph at 90 degrees after each.
const char kSlamming[] =
    "CREATE LONG-TERM-RESPONSE SLAMMING BOW ( 0 45 90 135 ) 1.5 0.5\n"
    "SET PLOT ON './' 'SLAM' HPGL-2 A4 ;\n"
    "DISPLAY LONG-TERM-RESPONSE SLAMMING ( ) ( BOW ) ( ) LOG-Q ( 90 )\nFILE PLOT\n"
    "CHANGE LONG-TERM-RESPONSE SLAMMING BOW ( 45 90 ) 1.5 0.5\n"
    "DISPLAY LONG-TERM-RESPONSE SLAMMING ( ) ( BOW ) ( ) LOG-Q ( 90 )\nFILE PLOT\n";

std::string SlammingPlot(const fs::path& dir) { return vtest::ReadWholeFile((dir / "SLAM.HPG2").string()); }

class DalmurinOutcomes : public ::testing::Test {
 protected:
  // A new folder NAME with the example's results file; EXAMPLE, when
  // given, the example's commands up to its long-term part.
  fs::path Folder(const std::string& name, std::string* example = nullptr) {
    const fs::path f = dir_.path() / name;
    const std::string lines = ExampleFolder(f, kDal);
    if (example) *example = lines;
    return f;
  }
  // The journal of DIR replayed into a new database in a new folder, then
  // LINES there.
  RunResult Replay(const fs::path& dir, const std::string& lines, RunResult& replay) {
    const fs::path again = Folder(dir.filename().string() + "-again");
    replay = RunIn(again, kDal, "New", "journal.txt", Journal(dir));
    return RunIn(again, kDal, "Old", "after.txt", lines);
  }
  vtest::TempDir dir_{"outcomes"};
};

// The bow's vertical motion (heave - 50 pitch at the bow point) as a
// combined motion and as a general combination, made after changes of the
// motions' rows or directions in an earlier session: where the motions'
// frequencies are the same, every row combines the rows of one frequency
// (a row added at 0.625 to both gives heave - 50 pitch of the rows typed,
// every other row that of before); where they differ, the combination is
// refused naming the frequency, nothing stored or journaled; a heading one
// motion lacks (a mirror of heave) is left out and said, the rest formed,
// a failed command journaled. The journal replayed into a new database
// prints the same. A slamming request over the headings but 180 degrees,
// where the changes are, is formed after each as before any change, and
// so is its change. A motion misspelt in the list of a combined or relative
// motion, or among the variables of a general combination, refuses it
// naming the motion, nothing stored or journaled, typed in line mode or in
// graphics mode's command panel.
TEST_F(DalmurinOutcomes, CombinationsPairTheirVariablesRowsByFrequency) {
  const struct {
    const char* what;
    std::string changes;
    std::vector<const char*> said;
    bool made;                                 // BOWZ and HP made
    const char* changed;                       // the frequency whose row is new (none: null)
    const char* value;                         // its values as printed
    std::string lacking = {};                  // a heading the combinations lack
    std::string combinations = kCombinations;  // the commands that make them
    bool in_graphics = false;                  // typed in graphics mode as well
  } cases[] = {
      {"a row at one frequency added to both motions",
       "CHANGE RESPONSE-VARIABLE VALUES HEAVE : 180 ( INCLUDE 0.625 0.8 -0.65 )\n"
       "CHANGE RESPONSE-VARIABLE VALUES PITCH : 180 ( INCLUDE 0.625 0.0089 0.019 )\n",
       {},
       true,
       "0.625",
       "3.550E-01 -1.600E+00"},
      {"rows added at different frequencies",
       "CHANGE RESPONSE-VARIABLE VALUES HEAVE : 180 ( INCLUDE 0.625 0.8 -0.65 )\n"
       "CHANGE RESPONSE-VARIABLE VALUES PITCH : 180 ( INCLUDE 0.925 0.0089 0.019 )\n",
       {"HEAVE has a value at frequency 0.625 and PITCH none",
        "at direction 180.0 and Froude number 0.0000: their rows cannot be paired", "BOWZ is not created",
        "HEAVE has a value at frequency 0.625 and PITCH none", "HP is not created"},
       false,
       nullptr,
       nullptr},
      {"a motion of other frequencies",
       "CHANGE RESPONSE-VARIABLE VALUES PITCH : 180 ( ONLY 0.2 0.01 0 0.6 0.02 0 1.6 0.01 0 )\n",
       {"HEAVE has a value at frequency 0.250 and PITCH none", "BOWZ is not created", "HP is not created"},
       false,
       nullptr,
       nullptr},
      {"heave mirrored",
       "CHANGE RESPONSE-VARIABLE MIRROR ( HEAVE )\n",
       {"Response variable PITCH has no values at direction 225.0:", "the direction is left out of BOWZ",
        "Response variable PITCH has no values at direction 315.0:", "the direction is left out of BOWZ",
        "Response variable PITCH has no values at direction 225.0:", "the direction is left out of HP"},
       true,
       nullptr,
       nullptr,
       "270"},
      {"a motion misspelt",
       "",
       {"Rigid Body Motions: Cannot match: PICTH", "Rigid body motion PICTH does not exist",
        "Rigid Body Motions: Cannot match: PICTH", "Rigid body motion PICTH does not exist", "Response variable PICTH"},
       false,
       nullptr,
       nullptr,
       "",
       "CREATE RESPONSE-VARIABLE BOWZ 'after' COMBINED-MOTION BOW ( HEAVE ROLL PICTH ) DISPLACEMENT ABSOLUTE Z\n"
       "CREATE RESPONSE-VARIABLE BOWR 'after' COMBINED-MOTION BOW ( HEAVE PICTH ) VELOCITY RELATIVE Z\n"
       "CREATE RESPONSE-VARIABLE HP 'after' GENERAL-COMBINATION ( ONLY HEAVE 1 PICTH -50 )\n",
       true},
  };
  // The example's wave climate, for the slamming at the bow.
  std::string climate;
  const fs::path reference = Folder("slamming", &climate);
  climate = std::string(kBase) + climate.substr(climate.find("CREATE WAVE-STATISTICS"));
  ASSERT_EQ(RunIn(reference, kDal, "New", "first.txt", climate).code, 0);
  ASSERT_EQ(RunIn(reference, kDal, "Old", "slamming.txt", kSlamming).code, 0);
  const std::string slamming = SlammingPlot(reference);
  ASSERT_FALSE(slamming.empty());
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = Folder("pairs" + std::to_string(++run));
    const RunResult first = RunIn(dir, kDal, "New", "first.txt", climate + c.changes);
    ASSERT_EQ(first.code, 0) << first.out;
    const std::string stored = vtest::StoredData(dir / "DAL.MOD");
    {
      const fs::path slam = dir.parent_path() / (dir.filename().string() + "-slamming");
      fs::copy(dir, slam, fs::copy_options::recursive);
      const std::string before = Journal(slam);
      const RunResult slammed = RunIn(slam, kDal, "Old", "slamming.txt", kSlamming);
      EXPECT_EQ(slammed.code, 0) << slammed.out;
      EXPECT_EQ(Count(slammed.out, "Creating long term slamming in station BOW"), 2u) << slammed.out;
      EXPECT_TRUE(SlammingPlot(slam) == slamming);
      const std::vector<std::string> journaled = CommandLines(Journal(slam).substr(before.size()));
      EXPECT_EQ(std::count_if(journaled.begin(), journaled.end(),
                              [](const std::string& l) { return l.find("LONG-TERM-RESPONSE SLAMMING BOW") != l.npos; }),
                2)
          << Journal(slam);
      if (!c.made && !c.in_graphics) {
        // Its journal, whose combinations were refused, replays to it.
        RunResult replay;
        Replay(slam, "", replay);
        EXPECT_EQ(replay.code, 0) << replay.out;
        EXPECT_TRUE(SlammingPlot(dir.parent_path() / (slam.filename().string() + "-again")) == slamming);
      }
    }
    const fs::path panel = dir.parent_path() / (dir.filename().string() + "-graphics");
    if (c.in_graphics) fs::copy(dir, panel, fs::copy_options::recursive);
    const RunResult made = RunIn(dir, kDal, "Old", "made.txt", c.combinations);
    EXPECT_EQ(made.code, c.made && c.lacking.empty() ? 0 : 2) << made.out;
    EXPECT_TRUE(InOrder(made.out, c.said)) << made.out;
    const std::string journal = Journal(dir);
    EXPECT_EQ(Count(journal, "CREATE RESPONSE-VARIABLE BOWZ "), c.made ? 1u : 0u) << journal;
    EXPECT_EQ(Count(journal, "CREATE RESPONSE-VARIABLE HP "), c.made ? 1u : 0u) << journal;
    if (c.in_graphics) {
      // The same lines in the command panel: said in the message log, not
      // journaled, nothing stored (a session under way ends with 0).
      std::vector<std::string> typed;
      std::istringstream lines(c.combinations);
      for (std::string line; std::getline(lines, line);) typed.push_back(line);
      typed.emplace_back("EXIT");
      const std::string before = Journal(panel);
      const RunResult shown = vtest::commands::RunInGraphics(panel, kDal, typed);
      EXPECT_EQ(shown.code, 0) << shown.out;
      const std::string log = vtest::ReadWholeFile((panel / "VERGOL.MLG").string());
      EXPECT_TRUE(InOrder(log, c.said)) << log;
      EXPECT_TRUE(CommandLines(Journal(panel).substr(before.size())).empty()) << Journal(panel);
      EXPECT_TRUE(vtest::StoredData(panel / "DAL.MOD") == stored);
    }
    if (!c.made) {
      // Nothing of either is stored.
      EXPECT_TRUE(vtest::StoredData(dir / "DAL.MOD") == stored);
      continue;
    }
    std::string print = "PRINT RESPONSE-VARIABLE FIRST-ORDER ( BOWZ0 BOWZ HP ) ( 180 )\n";
    if (!c.lacking.empty()) print += "PRINT RESPONSE-VARIABLE FIRST-ORDER ( BOWZ HP ) ( " + c.lacking + " )\n";
    const RunResult shown = RunIn(dir, kDal, "Old", "print.txt", print);
    const std::vector<std::string> before = Rows(shown.out, "BOWZ0"), bowz = Rows(shown.out, "BOWZ"),
                                   hp = Rows(shown.out, "HP");
    ASSERT_EQ(before.size(), 29u) << shown.out;
    EXPECT_EQ(bowz, hp) << shown.out;
    std::size_t added = 0;
    for (const std::string& row : bowz) {
      if (c.changed && row.rfind(c.changed, 0) == 0) {
        EXPECT_NE(row.find(c.value), std::string::npos) << row;
        ++added;
      } else {
        EXPECT_NE(std::find(before.begin(), before.end(), row), before.end()) << row << "\n" << shown.out;
      }
    }
    EXPECT_EQ(bowz.size(), before.size() + added) << shown.out;
    if (!c.lacking.empty()) {
      EXPECT_TRUE(InOrder(shown.out, {"available for response variable BOWZ", "available for response variable HP"}))
          << shown.out;
    }
    // The journal in a new database: the same combinations.
    RunResult replay;
    const RunResult again = Replay(dir, print, replay);
    EXPECT_EQ(replay.code, made.code) << replay.out;
    EXPECT_EQ(Rows(again.out, "BOWZ"), bowz) << again.out;
    EXPECT_EQ(Rows(again.out, "HP"), hp) << again.out;
  }
}

// A long-term response or slamming none of whose selected headings takes
// part (each of probability 0) cannot be calculated: CREATE and CHANGE are
// refused with the headings' warnings and the reason, status 2, nothing
// journaled, and the results stored before stay (their graphs unchanged,
// the overview's count the same); a heading of probability 0 among others
// stays a warning and the result is formed. The journal replayed into a new
// database draws the same graphs.
TEST_F(DalmurinOutcomes, ALongTermResponseOfNoHeadingKeepsTheStoredOne) {
  std::string example;
  const fs::path dir = Folder("skipped", &example);
  const std::string all = " ( 0 45 90 135 180 )";
  const std::string graphs =
      "SET PLOT ON './' 'LTR' HPGL-2 A4 ;\n"
      "DISPLAY LONG-TERM-RESPONSE RESPONSE-VARIABLE ( ) ( HEAVE ) ( ) LOG-Q ( 0 90 180 )\nFILE PLOT\n"
      "DISPLAY LONG-TERM-RESPONSE SLAMMING ( ) ( BOW ) ( ) LOG-Q ( 0 90 180 )\nFILE PLOT\nPRINT OVERVIEW ALL\n";
  const auto plot = [&](const fs::path& d) { return vtest::ReadWholeFile((d / "LTR.HPG2").string()); };
  const auto counted = [](const std::string& out) {
    const std::string line = "Long Term Responses Calculated";
    const std::size_t at = out.find(line);
    return at == std::string::npos ? std::string("none") : out.substr(at, out.find('\n', at) - at);
  };
  const RunResult first = RunIn(dir, kDal, "New", "first.txt",
                                example + "CREATE LONG-TERM-RESPONSE RESPONSE-VARIABLE ( HEAVE )" + all +
                                    "\nCREATE LONG-TERM-RESPONSE SLAMMING BOW" + all + " 1.5 0.5\n" + graphs +
                                    "ASSIGN WAVE-DIRECTION-PROBABILITY 45 0\n");
  ASSERT_EQ(first.code, 0) << first.out;
  const std::string before = plot(dir);
  ASSERT_FALSE(before.empty());
  const std::string journal = Journal(dir);
  const struct {
    const char* request;
    const char* cannot;
    bool kept;  // a result stored before is kept
  } refused[] = {
      {"CHANGE LONG-TERM-RESPONSE RESPONSE-VARIABLE ( HEAVE ) ( 45 )", "Cannot calculate long term response", true},
      {"CHANGE LONG-TERM-RESPONSE NO-WEIBULL-FIT ( HEAVE ) ( 45 )", "Cannot calculate long term response", true},
      {"CHANGE LONG-TERM-RESPONSE SLAMMING BOW ( 45 ) 1.5 0.5", "Cannot calculate long term slamming", true},
      {"CREATE LONG-TERM-RESPONSE RESPONSE-VARIABLE ( PITCH ) ( 45 )", "Cannot calculate long term response", false},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.request);
    fs::remove(dir / "LTR.HPG2");
    const RunResult r = RunIn(dir, kDal, "Old", "refused.txt", std::string(c.request) + "\n" + graphs);
    EXPECT_EQ(r.code, 2) << r.out;
    std::vector<const char*> said = {"response is not performed for wave direction     45.00",
                                     "Every selected wave direction is skipped", c.cannot};
    if (c.kept) said.push_back("The long term results stored before are kept");
    EXPECT_TRUE(InOrder(r.out, said)) << r.out;
    EXPECT_EQ(r.out.find("Creating long term"), std::string::npos) << r.out;
    EXPECT_TRUE(plot(dir) == before);
    EXPECT_EQ(counted(r.out), counted(first.out)) << r.out;
    for (const char* verb : {"CREATE LONG-TERM", "CHANGE LONG-TERM"})
      EXPECT_EQ(Journal(dir).find(verb, journal.size()), std::string::npos) << Journal(dir);
  }
  // A heading of probability 0 among others: the warning, and the result.
  fs::remove(dir / "LTR.HPG2");
  const RunResult formed = RunIn(dir, kDal, "Old", "formed.txt",
                                 "CHANGE LONG-TERM-RESPONSE RESPONSE-VARIABLE ( HEAVE ) ( 0 45 )\n" + graphs);
  EXPECT_EQ(formed.code, 0) << formed.out;
  EXPECT_TRUE(InOrder(formed.out, {"response is not performed for wave direction     45.00",
                                   "Creating long term response for variable HEAVE"}))
      << formed.out;
  const std::string after = plot(dir);
  EXPECT_FALSE(after == before);
  RunResult replay;
  const RunResult again = Replay(dir, graphs, replay);
  EXPECT_EQ(replay.code, 0) << replay.out;
  EXPECT_EQ(again.code, 0) << again.out;
  EXPECT_TRUE(plot(dir.parent_path() / "skipped-again") == after);
}

// A slamming request after a mirror of heave alone: its relative motion
// and velocity combine the six motions over the headings all of them hold,
// so a request at those headings is formed, silently, as before the mirror;
// one that selects a heading the other motions lack is refused naming each
// motion and the heading, nothing stored or journaled. The journal replayed
// into a new database draws the same slamming.
TEST_F(DalmurinOutcomes, ASlammingRequestTakesTheHeadingsAllMotionsHold) {
  std::string example;
  const fs::path dir = Folder("slamming", &example);
  const std::string graph =
      "SET PLOT ON './' 'SLAM' HPGL-2 A4 ;\n"
      "DISPLAY LONG-TERM-RESPONSE SLAMMING ( ) ( BOW ) ( ) LOG-Q ( 180 )\nFILE PLOT\n";
  const auto plot = [](const fs::path& d) { return vtest::ReadWholeFile((d / "SLAM.HPG2").string()); };
  const std::string slamming = "CREATE LONG-TERM-RESPONSE SLAMMING BOW ( 180 ) 1.5 0.5\n";
  const RunResult unmirrored = RunIn(Folder("unmirrored"), kDal, "New", "first.txt", example + slamming + graph);
  ASSERT_EQ(unmirrored.code, 0) << unmirrored.out;
  const RunResult first = RunIn(dir, kDal, "New", "first.txt",
                                example +
                                    "CHANGE RESPONSE-VARIABLE MIRROR ( HEAVE )\nASSIGN WAVE-STATISTICS 270 SCAT\n"
                                    "ASSIGN WAVE-DIRECTION-PROBABILITY 270 0.1\n");
  ASSERT_EQ(first.code, 0) << first.out;
  const std::string journal = Journal(dir);
  const RunResult refused =
      RunIn(dir, kDal, "Old", "refused.txt", "CREATE LONG-TERM-RESPONSE SLAMMING BOW ( 180 270 ) 1.5 0.5\n");
  EXPECT_EQ(refused.code, 2) << refused.out;
  EXPECT_TRUE(
      InOrder(refused.out,
              {"Response variable PITCH has no values at direction 270.0:", "no long term slamming is formed in BOW",
               "Response variable YAW has no values at direction 270.0:", "No long term result is computed for BOW"}))
      << refused.out;
  EXPECT_EQ(refused.out.find("direction 225.0"), std::string::npos) << refused.out;
  EXPECT_TRUE(CommandLines(Journal(dir).substr(journal.size())).empty()) << Journal(dir);
  const RunResult formed = RunIn(dir, kDal, "Old", "formed.txt", slamming + graph);
  EXPECT_EQ(formed.code, 0) << formed.out;
  EXPECT_TRUE(InOrder(formed.out, {"Creating long term slamming in station BOW", "wave direction  180.000"}))
      << formed.out;
  EXPECT_EQ(formed.out.find("has no values"), std::string::npos) << formed.out;
  EXPECT_TRUE(plot(dir) == plot(dir.parent_path() / "unmirrored"));
  RunResult replay;
  const RunResult again = Replay(dir, graph, replay);
  EXPECT_EQ(replay.code, 0) << replay.out;
  EXPECT_TRUE(plot(dir.parent_path() / "slamming-again") == plot(dir));
}

// A heading a variable lacks (30 degrees, which a typed variable adds to
// the headings offered) is said for each variable of a response spectrum,
// co-spectrum or short-term response that skips it: the results of the
// others are made, the command journaled and failed; one that makes
// nothing is not journaled. A co-spectrum print of a number that names none
// says so. The journal replayed into a new database makes the same results.
TEST_F(DalmurinOutcomes, AHeadingAVariableLacksIsSaid) {
  std::string example;
  const fs::path dir = Folder("headings", &example);
  const RunResult first = RunIn(
      dir, kDal, "New", "first.txt",
      example + "CREATE RESPONSE-VARIABLE US8 'x' USER-SPECIFIED ZERO-SPEED 0 ( ONLY 30 0.2 1 0 30 1.6 0.5 0 )\n");
  ASSERT_EQ(first.code, 0) << first.out;
  const struct {
    const char* command;
    std::vector<const char*> said;
    bool journaled;
  } cases[] = {
      {"CREATE RESPONSE-SPECTRUM ( HEAVE US8 ) ( 30 ) ( PM3 ) NONE",
       {"Response variable HEAVE has no values at direction 30.0:", "no response spectrum is created there",
        "Number:    7 using: US8  Dir=30.0  PM3"},
       true},
      {"CREATE RESPONSE-SPECTRUM ( HEAVE ) ( 30 180 ) ( PM3 ) NONE",
       {"Response variable HEAVE has no values at direction 30.0:", "Number:    8 using: HEAVE  Dir=180.0  PM3"},
       true},
      {"CREATE RESPONSE-SPECTRUM ( HEAVE ) ( 30 ) ( PM3 ) NONE",
       {"Response variable HEAVE has no values at direction 30.0:", "no response spectrum is created there"},
       false},
      {"CREATE RESPONSE-CROSS-SPECTRUM HEAVE PITCH ( 30 ) ( PM3 ) NONE",
       {"Response variables HEAVE and PITCH have no values at direction 30.0:",
        "no response co-spectrum is created there"},
       false},
      {"CREATE SHORT-TERM-RESPONSE ( HEAVE US8 ) ( 30 ) PMS 1 4 NONE",
       {"Response variable HEAVE has no values at direction 30.0:", "no short term response is created there",
        "Number:    3  using: US8"},
       true},
      {"CREATE SHORT-TERM-RESPONSE ( HEAVE ) ( 30 ) PMS 1 4 NONE",
       {"Response variable HEAVE has no values at direction 30.0:", "no short term response is created there"},
       false},
      {"PRINT RESPONSE-CROSS-SPECTRUM SPECTRUM-STATISTICS ( 99 )", {"No co-spectrum 99"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const std::string before = Journal(dir);
    const RunResult r = RunIn(dir, kDal, "Old", "case.txt", std::string(c.command) + "\n");
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_TRUE(InOrder(r.out, c.said)) << r.out;
    EXPECT_EQ(CommandLines(Journal(dir).substr(before.size())).size(), c.journaled ? 1u : 0u) << Journal(dir);
  }
  const std::string overview = "PRINT OVERVIEW ALL\n";
  const RunResult held = RunIn(dir, kDal, "Old", "overview.txt", overview);
  RunResult replay;
  const RunResult again = Replay(dir, overview, replay);
  EXPECT_EQ(replay.code, 2) << replay.out;
  for (const char* line : {"Response Spectra Created", "Short Term Responses Calculated"}) {
    const std::size_t a = held.out.find(line), b = again.out.find(line);
    ASSERT_NE(a, std::string::npos) << held.out;
    ASSERT_NE(b, std::string::npos) << again.out;
    EXPECT_EQ(held.out.substr(a, held.out.find('\n', a) - a), again.out.substr(b, again.out.find('\n', b) - b));
  }
}

}  // namespace
