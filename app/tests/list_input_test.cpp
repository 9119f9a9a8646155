// Lists typed in line mode in command files, each session a process of its
// own, on the databases of both examples: a GROUP gives values that its
// column checks as typed ones (bounds, whole numbers), so that one refused
// ends the file with an input error (status 1) and stores and journals
// nothing of the command; an emptied DALMURIN list accepted unchanged (";")
// keeps its emptiness and is journaled. Each session's journal replayed in
// a new process into a new database stores what the sessions stored.
#include <gtest/gtest.h>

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

TEST(ListInput, GroupsAreHeldToTheColumnAndAnEmptiedListIsKeptByASemicolon) {
  vtest::TempDir dir("list_input");
  for (const Example e : {Example::kFatigue, Example::kDalmurin}) {
    const fs::path base = dir.path() / (e == Example::kFatigue ? "fatigue" : "dalmurin");
    const RunResult made = RunIn(base, e, "New", "setup.txt", WithLists(base, e));
    ASSERT_EQ(made.code, 0) << made.out;
  }
  int n = 0;
  for (const Case& c : kCases) {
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
    const RunResult last = RunIn(d, c.example, "Old", "last.txt", c.sessions.back() + "\n");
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
    if (c.code != 0 || c.sessions.size() > 1) {
      EXPECT_EQ(vtest::StoredDifference(stored, vtest::StoredData(database)), "");
    }
    // The journal replayed into a new database stores the same.
    const fs::path replay = d / "replay";
    ExampleFolder(replay, c.example);
    std::string lines;
    for (const std::string& line : journaled) lines += line + "\n";
    const RunResult again = RunIn(replay, c.example, "New", "journal.txt", lines);
    EXPECT_EQ(again.code, 0) << lines << again.out;
    EXPECT_EQ(vtest::StoredDifference(vtest::StoredData(database), vtest::StoredData(replay / Database(c.example))), "")
        << lines;
  }
}

}  // namespace
