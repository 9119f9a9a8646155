// Lists typed in line mode in command files, each session a process of its
// own, on the databases of both examples: a GROUP gives values that its
// column checks as typed ones (bounds, whole numbers), so that one refused
// ends the file with an input error (status 1) and stores and journals
// nothing of the command, and one of more values than a table takes is
// refused before any is made; an emptied DALMURIN list accepted unchanged
// (";") keeps its emptiness and is journaled; ";" after action words takes
// a table or selection as it stands and journals it whole; a typed real
// names the entry whose single it reads as; a long-term list of more
// values than its define reads is refused, the definition in force kept
// in the session and the saved record; a print with nothing to print is
// refused and the next line runs as a command. Each session's journal
// replayed in a new process into a new database stores what the sessions
// stored.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/tests/command_runs.h"
#include "app/tests/stored_data.h"

namespace {

namespace fs = std::filesystem;
using namespace vtest::commands;

struct Case {
  Example example;
  std::vector<std::string> sessions;  // each a process; every one but the last ends with status 0
  int code;                           // the last session's status
  const char* said;                   // what the last session prints
  const char* journaled;              // the last command journaled by the last session ("" none)
  bool changes = false;               // the last session changes stored data
};

const char* const kNoValue = "";

const Case kCases[] = {
    // GROUP below, at and above the bounds of a real column (0 < period),
    // of an integer one (1 <= level), and not whole in the integer one.
    {Example::kDalmurin,
     {"DEFINE RETURN-PERIODS ( ONLY GROUP -10 10 5 )"},
     1,
     "Period: -10.0 is too small. It must be > 0.",
     kNoValue},
    {Example::kDalmurin, {"DEFINE RETURN-PERIODS ( ONLY GROUP 0 10 5 )"}, 1, "Period: 0.0 is too small.", kNoValue},
    {Example::kDalmurin,
     {"DEFINE RETURN-PERIODS ( ONLY GROUP 5 15 5 )", "DEFINE RETURN-PERIODS ;"},
     0,
     "",
     "DEFINE RETURN-PERIODS ( ONLY 5.0 10.0 15.0 )"},
    {Example::kDalmurin,
     {"DEFINE PROBABILITY-LEVELS ( ONLY GROUP 1.5 3 0.5 )"},
     1,
     "Level: 1.5 is not a whole number.",
     kNoValue},
    {Example::kDalmurin,
     {"DEFINE PROBABILITY-LEVELS ( ONLY GROUP 2 4 0.5 )"},
     1,
     "Level: 2.5 is not a whole number.",
     kNoValue},
    {Example::kDalmurin, {"DEFINE PROBABILITY-LEVELS ( ONLY GROUP 0 3 1 )"}, 1, "Level: 0 is too small.", kNoValue},
    {Example::kDalmurin,
     {"DEFINE PROBABILITY-LEVELS ( ONLY GROUP 1 3 1 )", "DEFINE PROBABILITY-LEVELS ;"},
     0,
     "",
     "DEFINE PROBABILITY-LEVELS ( ONLY 1 2 3 )"},
    {Example::kDalmurin,
     {"RUN EQUATION ( 180 ) SPECIFIED-FREQUENCY ( ONLY GROUP -0.4 -0.2 0.2 )"},
     1,
     "Frequency: -0.4 is too small.",
     kNoValue},
    {Example::kFatigue,
     {"DEFINE LONG-TERM-RETURN-PERIODS ON ( ONLY GROUP -10 10 5 ) WEIBULL-FIT"},
     1,
     "is too small.",
     kNoValue},
    {Example::kFatigue,
     {"DEFINE LONG-TERM-PROBABILITIES ON 10 ( ONLY GROUP 2 4 0.5 ) WEIBULL-FIT"},
     1,
     "2.5 is not a whole number.",
     kNoValue},
    {Example::kFatigue,
     {"DEFINE LONG-TERM-RETURN-PERIODS ON ( ONLY GROUP 10 30 10 ) WEIBULL-FIT", "DEFINE LONG-TERM-RETURN-PERIODS ;"},
     0,
     "",
     "DEFINE LONG-TERM-RETURN-PERIODS ON ( ONLY 10.0 20.0 30.0 ) WEIBULL-FIT"},
    // An emptied DALMURIN list accepted unchanged, in a later session and
    // in the same one.
    {Example::kDalmurin,
     {"DEFINE PROBABILITY-LEVELS ( ONLY )", "DEFINE PROBABILITY-LEVELS ;"},
     0,
     "",
     "DEFINE PROBABILITY-LEVELS ( ONLY )"},
    {Example::kDalmurin,
     {"DEFINE RETURN-PERIODS ( ONLY )", "DEFINE RETURN-PERIODS ;"},
     0,
     "",
     "DEFINE RETURN-PERIODS ( ONLY )"},
    {Example::kDalmurin,
     {"DEFINE PROBABILITY-LEVELS ( EXCLUDE 2 EXCLUDE 4 EXCLUDE 6 )\nDEFINE PROBABILITY-LEVELS ;"},
     0,
     "",
     "DEFINE PROBABILITY-LEVELS ( ONLY )"},
    // A list that the command's own choice brings up empty still asks for
    // its first value: the next line is taken as one.
    {Example::kFatigue,
     {"DEFINE LONG-TERM-PROBABILITIES ON 10 ( ONLY ) WEIBULL-FIT", "DEFINE LONG-TERM-PROBABILITIES ON 10 ;"},
     1,
     "EXIT is not a whole number.",
     kNoValue},
};

// The example's data, and long-term lists that the cases change.
std::string WithLists(const fs::path& dir, Example e) {
  const std::string lines = ExampleFolder(dir, e);
  if (e == Example::kDalmurin) return lines + "DEFINE PROBABILITY-LEVELS ( 2 4 6 )\nDEFINE RETURN-PERIODS ( 1 10 )\n";
  return lines.substr(0, lines.find("RUN FATIGUE-CHECK")) +
         "DEFINE LONG-TERM-PROBABILITIES ON 10 ( 4 6 ) WEIBULL-FIT\n"
         "DEFINE LONG-TERM-RETURN-PERIODS ON ( 1 5 ) WEIBULL-FIT\n";
}

// The line of a journal's header that begins each session's part.
const char* const kOpened = "%% Opened";

// The journal of the sessions in D replayed into a new database, each
// session's commands in a process of their own (where a record is made
// depends on the sessions before), stores what the sessions stored.
void ExpectReplayStoresTheSame(const fs::path& d, Example e) {
  const fs::path replay = d / "replay";
  ExampleFolder(replay, e);
  const std::string text = vtest::ReadWholeFile((d / Journal(e)).string());
  std::string lines;
  for (size_t at = text.find(kOpened), part = 0; at != std::string::npos; ++part) {
    const size_t next = text.find(kOpened, at + 1);
    std::string session;
    for (const std::string& line : CommandLines(text.substr(at, next == std::string::npos ? next : next - at)))
      session += line + "\n";
    lines += session;
    const RunResult again = RunIn(replay, e, part == 0 ? "New" : "Old", "journal.txt", session);
    EXPECT_EQ(again.code, 0) << session << again.out;
    at = next;
  }
  EXPECT_EQ(vtest::StoredDifference(vtest::StoredData(d / Database(e)), vtest::StoredData(replay / Database(e))), "")
      << lines;
}

// Two minutes of processor time: a session that would run on without end
// is stopped (SIGXCPU) and fails its case, not the whole suite.
bool LimitProcessorTime() {
  const rlimit limit{120, 120};
  return setrlimit(RLIMIT_CPU, &limit) == 0;
}

// As RunIn on the database of before, within that time.
RunResult RunLimited(const fs::path& dir, Example e, const std::string& name, const std::string& lines) {
  vtest::WriteWholeFile((dir / name).string(), lines + "EXIT\n");
  return RunVergolPrepared(dir, Arguments(e, "Old"), (dir / name).string(), LimitProcessorTime);
}

// Runs each case on a copy of the example's database with the lists that
// WithLists sets, and replays its journal into a new database.
template <size_t N>
void RunCases(const char* name, const Case (&cases)[N]) {
  vtest::TempDir dir(name);
  for (const Example e : {Example::kFatigue, Example::kDalmurin}) {
    const fs::path base = dir.path() / (e == Example::kFatigue ? "fatigue" : "dalmurin");
    const RunResult made = RunIn(base, e, "New", "setup.txt", WithLists(base, e));
    ASSERT_EQ(made.code, 0) << made.out;
  }
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sessions.back());
    const fs::path base = dir.path() / (c.example == Example::kFatigue ? "fatigue" : "dalmurin");
    const fs::path d = dir.path() / ("case" + std::to_string(++n));
    fs::copy(base, d, fs::copy_options::recursive);
    const fs::path journal = d / Journal(c.example), database = d / Database(c.example);
    for (size_t k = 0; k + 1 < c.sessions.size(); ++k) {
      const RunResult r = RunIn(d, c.example, "Old", "in.txt", c.sessions[k] + "\n");
      ASSERT_EQ(r.code, 0) << r.out;
    }
    const std::string stored = vtest::StoredData(database);
    const size_t commands = CommandLines(vtest::ReadWholeFile(journal.string())).size();
    const auto started = std::chrono::steady_clock::now();
    const RunResult last = RunLimited(d, c.example, "last.txt", c.sessions.back() + "\n");
    // At once: what a GROUP refuses is never made.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    EXPECT_EQ(last.code, c.code) << last.out;
    EXPECT_NE(last.out.find(c.said), std::string::npos) << last.out;
    const std::vector<std::string> journaled = CommandLines(vtest::ReadWholeFile(journal.string()));
    if (*c.journaled) {
      ASSERT_FALSE(journaled.empty());
      EXPECT_EQ(journaled.back(), c.journaled);
    } else {
      EXPECT_EQ(journaled.size(), commands) << journaled.back();
    }
    // A refused command, and a list accepted unchanged, change nothing.
    if (!c.changes && (c.code != 0 || c.sessions.size() > 1)) {
      EXPECT_EQ(vtest::StoredDifference(stored, vtest::StoredData(database)), "");
    }
    ExpectReplayStoresTheSame(d, c.example);
  }
}

TEST(ListInput, GroupsAreHeldToTheColumnAndAnEmptiedListIsKeptByASemicolon) { RunCases("list_input", kCases); }

// The return periods that the DALMURIN cases below start from.
const std::string kPeriods = "DEFINE RETURN-PERIODS ( ONLY 10 33.333333 )";
const char* const kPeriodsWhole = "DEFINE RETURN-PERIODS ( ONLY 10.0 33.333332 )";
const std::string kVtf =
    "DEFINE FATIGUE-RESULTS-VTF-FILE YES D NEW LONG-TERM-RESPONSE ELEMENT-RESULTS PROBABILITY-EXPONENT 4";
const std::string kVtfSet =
    "DEFINE LONG-TERM-STRESS ON SCF-NO LOCAL STATIC-YES ( SP1 )\n" + kVtf + " ALL SP1 'Max Stress'";
const char* const kVtfWhole =
    "DEFINE FATIGUE-RESULTS-VTF-FILE YES D NEW LONG-TERM-RESPONSE ELEMENT-RESULTS "
    "PROBABILITY-EXPONENT 4 ( ONLY ALL ) ( ONLY Sp1 ) ( ONLY 'Max Stress' )";
const std::string kUser = "CREATE WAVE-SPECTRUM US 'User sea' USER-SPECIFIED ( ONLY 0.3 1 0.6 2 0.9 1 )";
const std::string kChangeUser = "CHANGE WAVE-SPECTRUM US 'User sea' USER-SPECIFIED";

// Action words before ";" outside parentheses: the table (or selection) as
// it stands, as ";" alone keeps it, journaled whole, in both programs; the
// rows an earlier action word emptied come back.
const Case kWordCases[] = {
    {Example::kDalmurin, {kPeriods, "DEFINE RETURN-PERIODS ONLY ;"}, 0, "", kPeriodsWhole},
    {Example::kDalmurin, {kPeriods, "DEFINE RETURN-PERIODS INCLUDE ;"}, 0, "", kPeriodsWhole},
    {Example::kDalmurin, {kPeriods, "DEFINE RETURN-PERIODS EXCLUDE ;"}, 0, "", kPeriodsWhole},
    {Example::kDalmurin, {kPeriods, "DEFINE RETURN-PERIODS INSERT-BEFORE ;"}, 0, "", kPeriodsWhole},
    {Example::kDalmurin, {kPeriods, "DEFINE RETURN-PERIODS OVERWRITE ;"}, 0, "", kPeriodsWhole},
    {Example::kDalmurin, {kPeriods, "DEFINE RETURN-PERIODS INSERT-BEFORE 10 ;"}, 0, "", kPeriodsWhole},
    {Example::kDalmurin, {kPeriods, "DEFINE RETURN-PERIODS OVERWRITE 33.333333 :"}, 0, "", kPeriodsWhole},
    {Example::kDalmurin, {kPeriods, "DEFINE RETURN-PERIODS ONLY EXCLUDE ;"}, 0, "", kPeriodsWhole},
    {Example::kDalmurin, {"DEFINE PROBABILITY-LEVELS ONLY ;"}, 0, "", "DEFINE PROBABILITY-LEVELS ( ONLY 2 4 6 )"},
    // A CHANGE stores the spectrum's points anew, as they stand, journaled
    // as ";" keeps them.
    {Example::kDalmurin,
     {kUser, kChangeUser + " EXCLUDE ;"},
     0,
     "",
     "CHANGE WAVE-SPECTRUM US 'User sea' USER-SPECIFIED ( )",
     true},
    {Example::kDalmurin,
     {kUser, kChangeUser + " INCLUDE ;"},
     0,
     "",
     "CHANGE WAVE-SPECTRUM US 'User sea' USER-SPECIFIED ( )",
     true},
    {Example::kFatigue,
     {"DEFINE LONG-TERM-RETURN-PERIODS ON ( ONLY 3.5 7.5 ) WEIBULL-FIT", "DEFINE LONG-TERM-RETURN-PERIODS ON ONLY ;"},
     0,
     "",
     "DEFINE LONG-TERM-RETURN-PERIODS ON ( ONLY 3.5 7.5 ) WEIBULL-FIT"},
    {Example::kFatigue,
     {"DEFINE LONG-TERM-RETURN-PERIODS ON OVERWRITE ;"},
     0,
     "",
     "DEFINE LONG-TERM-RETURN-PERIODS ON ( ONLY 1.0 5.0 ) WEIBULL-FIT"},
    {Example::kFatigue,
     {"DEFINE LONG-TERM-PROBABILITIES ON 10 ONLY ;"},
     0,
     "",
     "DEFINE LONG-TERM-PROBABILITIES ON 10 ( ONLY 4 6 ) WEIBULL-FIT"},
    {Example::kFatigue,
     {"DEFINE LONG-TERM-PROBABILITIES ON 10 INSERT-BEFORE 6 ;"},
     0,
     "",
     "DEFINE LONG-TERM-PROBABILITIES ON 10 ( ONLY 4 6 ) WEIBULL-FIT"},
    {Example::kFatigue, {kVtfSet, kVtf + " ONLY ;"}, 0, "", kVtfWhole},
    {Example::kFatigue, {kVtfSet, kVtf + " INCLUDE ;"}, 0, "", kVtfWhole},
    {Example::kFatigue, {kVtfSet, kVtf + " EXCLUDE ;"}, 0, "", kVtfWhole},
};

TEST(ListInput, AnActionWordBeforeASemicolonTakesTheTableAsItStands) { RunCases("list_words", kWordCases); }

const char* const kTooMany = "The group STEP value: 1 will create more than 100000 values";

// A GROUP is counted before any of its values is made: one of more than
// 100000 values is refused at once, in a table and in a multiple
// selection, and what the session stored before it is kept; one of 100000
// values is taken (DALMURIN keeps the first five return periods).
const Case kGroupCases[] = {
    {Example::kDalmurin,
     {"CREATE SPECIFIC-POINT STERN 'Stern' -50 0 10\nDEFINE RETURN-PERIODS ( ONLY GROUP 1 1E8 1 )"},
     1,
     kTooMany,
     "CREATE SPECIFIC-POINT STERN 'Stern' -50 0 10",
     true},
    {Example::kDalmurin, {"DEFINE RETURN-PERIODS ( ONLY GROUP 1 100001 1 )"}, 1, kTooMany, kNoValue},
    {Example::kDalmurin,
     {"DEFINE RETURN-PERIODS ( ONLY GROUP 1 100000 1 )", "DEFINE RETURN-PERIODS ;"},
     0,
     "",
     "DEFINE RETURN-PERIODS ( ONLY 1.0 2.0 3.0 4.0 5.0 )"},
    {Example::kDalmurin,
     {"RUN EQUATION ( 180 ) SPECIFIED-FREQUENCY ( ONLY GROUP 0.1 1E9 1 )"},
     1,
     "Group FROM: 0.1    Group TO: 1e+09",
     kNoValue},
    {Example::kDalmurin, {"PRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( GROUP 1 200000 1 )"}, 1, kTooMany, kNoValue},
    {Example::kFatigue,
     {"DEFINE LONG-TERM-RETURN-PERIODS ON ( ONLY GROUP 1 1E8 1 ) WEIBULL-FIT"},
     1,
     kTooMany,
     kNoValue},
    // A step that does not move the values (1E20 + 1 is 1E20) gives no
    // endless run: it is refused as one leading away from the end.
    {Example::kDalmurin,
     {"CREATE RESPONSE-SPECTRUM ( HEAVE ) ( GROUP 1E20 1.00000000000000098304E20 1 ) ( PM3 ) NONE"},
     1,
     "The group STEP value: 1 will create an infinite number of values",
     kNoValue},
    {Example::kDalmurin,
     {"DEFINE RETURN-PERIODS ( ONLY GROUP 1E20 1.00000000000000098304E20 1 )"},
     1,
     "The group STEP value: 1 will create an infinite number of values",
     kNoValue},
    // The first value is FROM itself, however large the step.
    {Example::kDalmurin,
     {"DEFINE RETURN-PERIODS ( ONLY GROUP 1 1e7 2.5e6 )", "DEFINE RETURN-PERIODS ;"},
     0,
     "",
     "DEFINE RETURN-PERIODS ( ONLY 1.0 2500001.0 5000001.0 7500001.0 10000001.0 )"},
};

TEST(ListInput, AGroupOfTooManyValuesIsRefusedBeforeAnyIsMade) { RunCases("list_groups", kGroupCases); }

// A scatter diagram of total probability 1.25, 0.583 without its first
// cell.
const std::string kScatter =
    "CREATE WAVE-STATISTICS S2 'x' SCATTER-DIAGRAM PROBABILITY ( ONLY 2.7654321 9.8765432 0.6666667 4 9 0.3333333 1 5 "
    "0.25 )";
const std::string kUserVariable =
    "CREATE RESPONSE-VARIABLE US8 'x' USER-SPECIFIED ZERO-SPEED 0 ( ONLY 33.333333 0.2 1 0 33.333333 1.6 0.5 0 )";

// A real typed with more digits than six names the row or choice whose
// single it reads as, as the journal gives it back; the six digits of
// before, which older journals hold, still do; a wave direction (listed to
// the hundredth of a degree) is named by those digits and typed whole.
const Case kRealCases[] = {
    {Example::kDalmurin,
     {kPeriods, "DEFINE RETURN-PERIODS ( EXCLUDE 33.333333 )", "DEFINE RETURN-PERIODS ;"},
     0,
     "",
     "DEFINE RETURN-PERIODS ( ONLY 10.0 )"},
    {Example::kDalmurin,
     {kPeriods, "DEFINE RETURN-PERIODS ( EXCLUDE 33.3333 )", "DEFINE RETURN-PERIODS ;"},
     0,
     "",
     "DEFINE RETURN-PERIODS ( ONLY 10.0 )"},
    {Example::kDalmurin,
     {kPeriods, "DEFINE RETURN-PERIODS ( INSERT-BEFORE 33.333333 20 )", "DEFINE RETURN-PERIODS ;"},
     0,
     "",
     "DEFINE RETURN-PERIODS ( ONLY 10.0 20.0 33.333332 )"},
    {Example::kFatigue,
     {kScatter, "CHANGE WAVE-STATISTICS S2 'x' SCATTER-DIAGRAM ( EXCLUDE 2.7654321 9.8765432 0.6666667 )"},
     0,
     "Total probability of scatter diagram S2 is:  0.583",
     "CHANGE WAVE-STATISTICS S2 'x' SCATTER-DIAGRAM ( EXCLUDE 2.7654321 9.8765432 0.6666667 )",
     true},
    {Example::kFatigue,
     {kScatter, "CHANGE WAVE-STATISTICS S2 'x' SCATTER-DIAGRAM ( EXCLUDE 2.76543 9.87654 0.666667 )"},
     0,
     "Total probability of scatter diagram S2 is:  0.583",
     "CHANGE WAVE-STATISTICS S2 'x' SCATTER-DIAGRAM ( EXCLUDE 2.76543 9.87654 0.666667 )",
     true},
    {Example::kDalmurin,
     {kUserVariable,
      "CREATE RESPONSE-SPECTRUM ( US8 ) ( 33.33 ) ( JS4 ) NONE\nCREATE RESPONSE-SPECTRUM ( US8 ) ( 33.333333 ) ( PM3 ) "
      "NONE\nASSIGN WAVE-DIRECTION-PROBABILITY 33.333333 0.1"},
     0,
     "Number:    8 using: US8  Dir=33.3  PM3",
     "ASSIGN WAVE-DIRECTION-PROBABILITY 33.33 0.1",
     true},
};

TEST(ListInput, ARealNamesTheEntryWhoseSingleItReadsAs) { RunCases("list_reals", kRealCases); }

const std::string kSecondScatter =
    "CREATE WAVE-STATISTICS S2 'x' SCATTER-DIAGRAM PROBABILITY ( ONLY 2.5 7 0.6 4 9 0.4 )";
const std::string kOddDirection = kUserVariable + "\nCREATE RESPONSE-SPECTRUM ( US8 ) ( 33.333333 ) ( PM3 ) NONE";

// Where one direction is chosen, a number names the direction of its value
// (33.33 also the one of 33.333333, listed so), never one it begins: 13
// is refused beside 135, nothing stored or journaled, in both programs.
const Case kChosenNumberCases[] = {
    {Example::kDalmurin,
     {kSecondScatter, "ASSIGN WAVE-STATISTICS 13 S2"},
     1,
     "Input: 13 does not match alternative list",
     kNoValue},
    {Example::kDalmurin,
     {kSecondScatter, "ASSIGN WAVE-STATISTICS 135 S2"},
     0,
     "",
     "ASSIGN WAVE-STATISTICS 135.0 S2",
     true},
    {Example::kDalmurin,
     {kSecondScatter, "ASSIGN WAVE-STATISTICS 135.0 S2"},
     0,
     "",
     "ASSIGN WAVE-STATISTICS 135.0 S2",
     true},
    {Example::kDalmurin,
     {kOddDirection, "ASSIGN WAVE-DIRECTION-PROBABILITY 33 0.1"},
     1,
     "Input: 33 does not match alternative list",
     kNoValue},
    {Example::kDalmurin,
     {kOddDirection, "ASSIGN WAVE-DIRECTION-PROBABILITY 33.33 0.1"},
     0,
     "",
     "ASSIGN WAVE-DIRECTION-PROBABILITY 33.33 0.1",
     true},
    {Example::kFatigue,
     {"ASSIGN WAVE-DIRECTION-PROBABILITY 27 0.5"},
     1,
     "Input: 27 does not match alternative list",
     kNoValue},
};

TEST(ListInput, ANumberChosenFromAListNamesTheEntryOfItsValueOnly) { RunCases("list_chosen", kChosenNumberCases); }

// The same typed in graphics mode's command panel: 4 is refused beside 45,
// nothing stored or journaled; 135 is taken and journaled whole. The
// session stores what its command typed in line mode does.
TEST(ListInput, InGraphicsModeANumberChosenFromAListNamesTheEntryOfItsValueOnly) {
  vtest::TempDir dir("list_chosen_graphics");
  const fs::path graphics = dir.path() / "graphics", line = dir.path() / "line";
  const RunResult made = RunIn(graphics, Example::kDalmurin, "New", "setup.txt",
                               ExampleFolder(graphics, Example::kDalmurin) + kSecondScatter + "\n");
  ASSERT_EQ(made.code, 0) << made.out;
  fs::copy(graphics, line, fs::copy_options::recursive);
  const fs::path journal = graphics / Journal(Example::kDalmurin);
  const size_t commands = CommandLines(vtest::ReadWholeFile(journal.string())).size();
  const RunResult g = RunInGraphics(graphics, Example::kDalmurin,
                                    {"ASSIGN WAVE-STATISTICS 4 S2", "..", "ASSIGN WAVE-STATISTICS 135 S2"});
  EXPECT_EQ(g.code, 0) << g.out;
  const std::vector<std::string> journaled = CommandLines(vtest::ReadWholeFile(journal.string()));
  ASSERT_EQ(journaled.size(), commands + 1);
  EXPECT_EQ(journaled.back(), "ASSIGN WAVE-STATISTICS 135.0 S2");
  const RunResult typedInLine = RunIn(line, Example::kDalmurin, "Old", "line.txt", "ASSIGN WAVE-STATISTICS 135 S2\n");
  ASSERT_EQ(typedInLine.code, 0) << typedInLine.out;
  EXPECT_EQ(vtest::StoredDifference(vtest::StoredData(line / Database(Example::kDalmurin)),
                                    vtest::StoredData(graphics / Database(Example::kDalmurin))),
            "");
}

// A typed number names the entries of its value in every list of numbers
// and in the rows of tables: whole numbers with leading zeros or a plus
// sign too, never an entry that it only begins, which a table's row
// position refuses as matching nothing; a real in a list of whole numbers
// stays refused, and a name is still chosen by its abbreviation.
const Case kTypedNumberCases[] = {
    {Example::kDalmurin,
     {"PRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( 01 )"},
     0,
     "     1  2.801E+00",
     "PRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( INCLUDE 01 )"},
    {Example::kDalmurin,
     {"PRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( +1 )"},
     0,
     "     1  2.801E+00",
     "PRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( INCLUDE +1 )"},
    {Example::kDalmurin,
     {"PRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( 4.0 )"},
     1,
     "Cannot understand: 4.0. Please give a whole number.",
     kNoValue},
    // A word where numbers are listed is not asked to be a name.
    {Example::kDalmurin,
     {"PRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( HEAVE )"},
     1,
     "Cannot understand: HEAVE. Please give a whole number.",
     kNoValue},
    {Example::kDalmurin,
     {"PRINT RESPONSE-VARIABLE FIRST-ORDER ( HEAVE ) ( NORTH )"},
     1,
     "Cannot understand: NORTH. Please give a number.",
     kNoValue},
    {Example::kDalmurin,
     {"DELETE RESPONSE-SPECTRUM 006"},
     0,
     "Deleted Response Spectrum      : 6",
     "DELETE RESPONSE-SPECTRUM INCLUDE 006",
     true},
    {Example::kDalmurin,
     {"PRINT RESPONSE-SPECTRUM SPECTRUM-VALUES +1"},
     0,
     "1.600E+00  7.934E-07",
     "PRINT RESPONSE-SPECTRUM SPECTRUM-VALUES 1"},
    {Example::kDalmurin,
     {"DEFINE PROBABILITY-LEVELS ( EXCLUDE 04 )", "DEFINE PROBABILITY-LEVELS ;"},
     0,
     "",
     "DEFINE PROBABILITY-LEVELS ( ONLY 2 6 )"},
    {Example::kDalmurin,
     {"DEFINE PROBABILITY-LEVELS ( INSERT-BEFORE +6 5 )", "DEFINE PROBABILITY-LEVELS ;"},
     0,
     "",
     "DEFINE PROBABILITY-LEVELS ( ONLY 2 4 5 6 )"},
    {Example::kDalmurin,
     {"DEFINE PROBABILITY-LEVELS ( ONLY 10 100 )", "DEFINE PROBABILITY-LEVELS ( INSERT-BEFORE 1 5 )"},
     1,
     "1 does not match anything.",
     kNoValue},
    {Example::kDalmurin,
     {"DEFINE RETURN-PERIODS ( ONLY 10 100 )", "DEFINE RETURN-PERIODS ( OVERWRITE 1 5 )"},
     1,
     "1 does not match anything.",
     kNoValue},
    {Example::kFatigue,
     {"DEFINE LONG-TERM-PROBABILITIES ON 10 ( EXCLUDE +04 ) WEIBULL-FIT", "DEFINE LONG-TERM-PROBABILITIES ;"},
     0,
     "",
     "DEFINE LONG-TERM-PROBABILITIES ON 10 ( ONLY 6 ) WEIBULL-FIT"},
    {Example::kDalmurin,
     {"PRINT WAVE-SPECTRUM SPECTRUM-STATISTICS ( JS )"},
     0,
     "JS4      4.000E+00",
     "PRINT WAVE-SPECTRUM SPECTRUM-STATISTICS ( INCLUDE JS )"},
};

TEST(ListInput, ATypedNumberNamesTheEntriesOfItsValueInEveryList) { RunCases("list_numbers", kTypedNumberCases); }

// The same in graphics mode's command panel: the session stores what its
// commands typed in line mode do, and journals the numbers as typed.
TEST(ListInput, InGraphicsModeATypedNumberNamesTheEntriesOfItsValue) {
  vtest::TempDir dir("list_numbers_graphics");
  const fs::path graphics = dir.path() / "graphics", line = dir.path() / "line";
  const RunResult made =
      RunIn(graphics, Example::kDalmurin, "New", "setup.txt", WithLists(graphics, Example::kDalmurin));
  ASSERT_EQ(made.code, 0) << made.out;
  fs::copy(graphics, line, fs::copy_options::recursive);
  const fs::path journal = graphics / Journal(Example::kDalmurin);
  const size_t commands = CommandLines(vtest::ReadWholeFile(journal.string())).size();
  const RunResult g = RunInGraphics(
      graphics, Example::kDalmurin,
      {"DEFINE PROBABILITY-LEVELS ( INSERT-BEFORE +6 5 EXCLUDE 02 )", "DELETE RESPONSE-SPECTRUM ( 01 +2 )", "EXIT"});
  EXPECT_EQ(g.code, 0) << g.out;
  const std::vector<std::string> journaled = CommandLines(vtest::ReadWholeFile(journal.string()));
  ASSERT_EQ(journaled.size(), commands + 2);
  EXPECT_EQ(journaled[commands], "DEFINE PROBABILITY-LEVELS ( INSERT +6 5 EXCLUDE 02 )");
  EXPECT_EQ(journaled[commands + 1], "DELETE RESPONSE-SPECTRUM ( INCLUDE 01 +2 )");
  const RunResult typedInLine = RunIn(line, Example::kDalmurin, "Old", "line.txt",
                                      "DEFINE PROBABILITY-LEVELS ( ONLY 4 5 6 )\n"
                                      "DELETE RESPONSE-SPECTRUM ( 1 2 )\n");
  ASSERT_EQ(typedInLine.code, 0) << typedInLine.out;
  EXPECT_EQ(vtest::StoredDifference(vtest::StoredData(line / Database(Example::kDalmurin)),
                                    vtest::StoredData(graphics / Database(Example::kDalmurin))),
            "");
}

// The numbers FROM to TO, one apart, as typed.
std::string Numbers(int from, int to) {
  std::string t;
  for (int i = from; i <= to; ++i) t += " " + std::to_string(i);
  return t;
}

struct RefusedList {
  std::string defined;  // the definition in force, as its ";" journals it
  std::string refused;  // a define of more values than the define reads
  const char* said;
  std::string semicolon;  // the command's ";"
};

const std::string kLtp = "DEFINE LONG-TERM-PROBABILITIES", kLtr = "DEFINE LONG-TERM-RETURN-PERIODS",
                  kLts = "DEFINE LONG-TERM-STRESS";

// Probability exponents (100 read), return periods (1100 read) and stress
// components (10 read), typed and by GROUP, with the command's other fields
// changed too.
const RefusedList kRefusedLists[] = {
    {kLtp + " ON 20 ( ONLY 2 4 6 ) WEIBULL-FIT", kLtp + " ON 30 ( ONLY GROUP 1 150 1 ) NUMERICAL-FIT",
     "Long Term Probabilities: Too many values specified. 5 values allowed.", kLtp + " ;"},
    {kLtp + " ON 20 ( ONLY 2 4 ) WEIBULL-FIT", kLtp + " ON 20 ( ONLY" + Numbers(1, 101) + " ) WEIBULL-FIT",
     "Long Term Probabilities: Too many values specified. 5 values allowed.", kLtp + " ;"},
    {kLtr + " ON ( ONLY 3.5 7.5 ) WEIBULL-FIT", kLtr + " ON ( ONLY GROUP 1 1101 1 ) NUMERICAL-FIT",
     "Long Term Return Periods: Too many values specified. 5 values allowed.", kLtr + " ;"},
    {kLtr + " ON ( ONLY 3.5 7.5 ) WEIBULL-FIT", kLtr + " ON ( ONLY" + Numbers(1, 1101) + " ) WEIBULL-FIT",
     "Long Term Return Periods: Too many values specified. 5 values allowed.", kLtr + " ;"},
    {kLtr + " OFF", kLtr + " ON ( ONLY GROUP 1 1101 1 ) WEIBULL-FIT",
     "Long Term Return Periods: Too many values specified. 5 values allowed.", kLtr + " ;"},
    {kLts + " ON SCF-NO LOCAL STATIC-NO ( ONLY Sp1 Sxx )",
     kLts + " ON SCF-YES GLOBAL STATIC-YES ( ONLY SP1 SEQ SXX SYY SZZ SXY SZX SYZ SP2 SP3 SYY )",
     "Define Long Term Stress: Too many values specified. 10 values allowed.", kLts + " ;"},
};

// A long-term list of more values than the define reads is refused whole
// (status 2, not journaled): the definition in force stays as the define
// before it left it, in the session (its ";" after the refusal) and in the
// saved record (its ";" in the next session), each a process of its own;
// the journal replayed stores the same.
TEST(ListInput, ARefusedLongTermListLeavesTheDefinitionInForce) {
  vtest::TempDir dir("list_refused");
  const fs::path base = dir.path() / "fatigue";
  const RunResult made = RunIn(base, Example::kFatigue, "New", "setup.txt", WithLists(base, Example::kFatigue));
  ASSERT_EQ(made.code, 0) << made.out;
  int n = 0;
  for (const RefusedList& c : kRefusedLists) {
    SCOPED_TRACE(c.refused.substr(0, 100));
    const fs::path d = dir.path() / ("case" + std::to_string(++n));
    fs::copy(base, d, fs::copy_options::recursive);
    const fs::path journal = d / Journal(Example::kFatigue), database = d / Database(Example::kFatigue);
    const RunResult defined = RunIn(d, Example::kFatigue, "Old", "defined.txt", c.defined + "\n");
    ASSERT_EQ(defined.code, 0) << defined.out;
    const std::string stored = vtest::StoredData(database);
    const size_t commands = CommandLines(vtest::ReadWholeFile(journal.string())).size();
    const RunResult refused = RunIn(d, Example::kFatigue, "Old", "refused.txt", c.refused + "\n" + c.semicolon + "\n");
    EXPECT_EQ(refused.code, 2) << refused.out;
    EXPECT_NE(refused.out.find(c.said), std::string::npos) << refused.out;
    std::vector<std::string> journaled = CommandLines(vtest::ReadWholeFile(journal.string()));
    ASSERT_EQ(journaled.size(), commands + 1);
    EXPECT_EQ(journaled.back(), c.defined);
    EXPECT_EQ(vtest::StoredDifference(stored, vtest::StoredData(database)), "");
    const RunResult next = RunIn(d, Example::kFatigue, "Old", "next.txt", c.semicolon + "\n");
    EXPECT_EQ(next.code, 0) << next.out;
    journaled = CommandLines(vtest::ReadWholeFile(journal.string()));
    EXPECT_EQ(journaled.back(), c.defined);
    EXPECT_EQ(vtest::StoredDifference(stored, vtest::StoredData(database)), "");
    ExpectReplayStoresTheSame(d, Example::kFatigue);
  }
}

// A value that matches nothing under EXCLUDE, and one taken back with <<<
// with the command it was typed in, fail nothing.
const Case kNoFailureCases[] = {
    {Example::kDalmurin,
     {"DELETE RESPONSE-SPECTRUM ( 1 EXCLUDE 99 )"},
     0,
     "Number: Cannot match: 99",
     "DELETE RESPONSE-SPECTRUM ( INCLUDE 1 EXCLUDE 99 )",
     true},
    {Example::kDalmurin,
     {"PRINT OVERVIEW ALL", "DELETE RESPONSE-SPECTRUM ( 1 99 <<<"},
     0,
     "Number: Cannot match: 99",
     "PRINT OVERVIEW ALL"},
};

TEST(ListInput, AValueThatMatchesNothingUnderExcludeOrTakenBackFailsNothing) {
  RunCases("list_unmatched", kNoFailureCases);
}

const std::string kAssign = "ASSIGN WAVE-DIRECTION-PROBABILITY 0 0.5";
const char* const kAssignJournaled = "ASSIGN WAVE-DIRECTION-PROBABILITY 0.0 0.5";
const char* const kDeleteSpectra = "DELETE RESPONSE-SPECTRUM ( * )";

// A print of spectra with nothing to print is refused (status 2) and the
// next line is the next command, which runs: numbers that name no
// spectrum, and a list that offers none; where spectra are stored, an
// empty answer is still asked for again.
const Case kNothingToPrintCases[] = {
    {Example::kDalmurin,
     {"PRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( INCLUDE 99 )\n" + kAssign},
     2,
     "Spectra: Cannot match: 99",
     kAssignJournaled,
     true},
    {Example::kDalmurin,
     {kDeleteSpectra, "PRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( * )\n" + kAssign},
     2,
     "No response spectra selected",
     kAssignJournaled,
     true},
    {Example::kDalmurin,
     {kDeleteSpectra, "PRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( EXCLUDE 1 )\n" + kAssign},
     2,
     "There is nothing to select.",
     kAssignJournaled,
     true},
    {Example::kDalmurin,
     {"PRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( )\n1"},
     2,
     "     1  2.801E+00",
     "PRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS INCLUDE 1"},
};

TEST(ListInput, APrintWithNothingToPrintIsRefusedAndTheNextCommandRuns) {
  RunCases("list_nothing", kNothingToPrintCases);
}

}  // namespace
