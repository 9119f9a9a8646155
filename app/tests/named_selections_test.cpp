// Element names typed in commands on the fatigue example's database: a name
// that matches nothing is refused and a set named is walked by its command
// alone, so the next run checks what SELECT ELEMENTS chose, in the same
// process or in the next, and the journal of the two processes replays to
// the same run. A run on a selection that is not defined is refused before
// it is recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "app/tests/command_runs.h"

namespace {

namespace fs = std::filesystem;
using namespace vtest::commands;

// The example's database with its runs R1 and H1, in DIR/base.
fs::path MakeBase(const fs::path& dir) {
  const fs::path base = dir / "base";
  const RunResult made = RunIn(base, Example::kFatigue, "New", "setup.txt", ExampleFolder(base, Example::kFatigue));
  EXPECT_EQ(made.code, 0) << made.out;
  return base;
}

fs::path CopyOf(const fs::path& base, const fs::path& to) {
  fs::create_directories(to.parent_path());
  fs::copy(base, to, fs::copy_options::recursive);
  return to;
}

// What a run printed from its element count to its last line, masked.
std::string RunPart(const std::string& out, const std::string& run) {
  const size_t a = out.find("The number of elements to be checked");
  const size_t b = out.find("Run " + run + " completed.", a);
  return a == std::string::npos || b == std::string::npos ? "(no run " + run + ")" : Masked(out.substr(a, b - a));
}

struct Case {
  const char* name;
  std::string before;                // the lines before the command
  std::string command;               // the command that names elements
  const char* said;                  // its refusal; "" none
  int code;                          // the exit status of a process that ends after it
  std::string run;                   // the run's name
  std::vector<const char*> checked;  // what the run prints, in order
};

TEST(NamedSelections, ARefusalOrASetNamedThenARunInOneProcessAndInTwo) {
  vtest::TempDir dir("named_selections");
  const fs::path base = MakeBase(dir.path());
  if (testing::Test::HasFailure()) return;
  const std::string all = "SELECT ELEMENTS ONLY ALL\n";
  // All four elements with R1's usage factors; element 1 alone.
  const std::vector<const char*> four = {"The number of elements to be checked is.........: 4",
                                         "|         4   |     0.29873 |    Pass       |", "Run R2 completed."};
  const std::vector<const char*> one = {"The number of elements to be checked is.........: 1",
                                        "|         1   |     0.11490 |    Pass       |", "Run R9 completed."};
  const std::vector<Case> cases = {
      {"KFactors", all, "ASSIGN K-FACTORS 9 2 1 1 1 1\n", "Element        9 does not exist.", 2, "R2", four},
      {"StressTypeKFactors", all, "ASSIGN STRESS-TYPE-K-FACTORS 9 2 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n",
       "Element        9 does not exist.", 2, "R2", four},
      {"WeldNormalLine", "CREATE WELD-NORMAL-LINE 'Along y' NODES 1 2 10 INCLUDE WY\n" + all,
       "ASSIGN WELD-NORMAL-LINE ON WY ELEMENT 9\n", "Element        9 does not exists.", 2, "R2", four},
      {"Dump", "DEFINE FATIGUE-RESULTS-DUMP 'DMP' NEW OFF OFF ON ON ON OFF OFF\n" + all,
       "PRINT FATIGUE-RESULTS-DUMP R1 ELEMENT 9\n", "Element 9 does not exists.", 2, "R2", four},
      {"SnCurve", all, "ASSIGN SN-CURVE 9 ZQBC-I\n", "Element        9 does not exist.", 2, "R2", four},
      {"SnCurveUnselected", "", "ASSIGN SN-CURVE 9 ZQBC-I\n", "Element        9 does not exist.", 2, "R2", four},
      {"SetNamed",
       "SELECT SET ELEMENTS TOP ONLY ELEMENT 3\nSELECT SET ELEMENTS TOP INCLUDE ELEMENT 4\n"
       "SELECT ELEMENTS ONLY ELEMENT 1\n",
       "ASSIGN K-FACTORS TOP 1 1 1 1 1\n", "K-factors assigned to", 0, "R9", one},
  };
  const auto check = [&](const Case& c) {
    const fs::path d = dir.path() / c.name;
    const std::string run = "RUN FATIGUE-CHECK " + c.run + " 'Again' ELEMENT-FATIGUE-CHECK YES\n";
    struct Outcome {
      RunResult one, first, second, replay;
      std::string journal;
    } o;
    o.one = RunIn(CopyOf(base, d / "one"), Example::kFatigue, "Old", "in.txt", c.before + c.command + run);
    const fs::path two = CopyOf(base, d / "two");
    o.first = RunIn(two, Example::kFatigue, "Old", "first.txt", c.before + c.command);
    o.second = RunIn(two, Example::kFatigue, "Old", "second.txt", run);
    o.journal = vtest::ReadWholeFile((two / "FATIGUE.JNL").string());
    // The journal of the set-up and both processes, as one command file.
    const fs::path replay = d / "replay";
    fs::create_directories(replay);
    fs::copy_file(base / "EXAMPLE.KIN", replay / "EXAMPLE.KIN");
    o.replay = RunIn(replay, Example::kFatigue, "New", "replay.txt", o.journal);
    return o;
  };
  std::vector<std::future<decltype(check(cases[0]))>> running;
  for (const Case& c : cases) running.push_back(std::async(std::launch::async, check, std::cref(c)));
  for (size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.name);
    const auto o = running[k].get();
    EXPECT_EQ(o.one.code, c.code) << o.one.out;
    EXPECT_TRUE(InOrder(o.one.out, {c.said})) << o.one.out;
    std::vector<const char*> said_then_run = {c.said};
    said_then_run.insert(said_then_run.end(), c.checked.begin(), c.checked.end());
    EXPECT_TRUE(InOrder(o.one.out, said_then_run)) << o.one.out;
    EXPECT_EQ(o.first.code, c.code) << o.first.out;
    EXPECT_TRUE(InOrder(o.first.out, {c.said})) << o.first.out;
    EXPECT_EQ(o.second.code, 0) << o.second.out;
    EXPECT_TRUE(InOrder(o.second.out, c.checked)) << o.second.out;
    for (const RunResult* r : {&o.one, &o.first, &o.second})
      EXPECT_EQ(r->out.find("FATAL"), std::string::npos) << r->out;
    // A refused command is not journaled; each process closes the journal.
    if (c.code == 2) {
      EXPECT_EQ(o.journal.find(c.command), std::string::npos) << o.journal;
    }
    size_t closed = 0;
    for (size_t at = o.journal.find("%% Closed"); at != std::string::npos; at = o.journal.find("%% Closed", at + 1))
      ++closed;
    EXPECT_EQ(closed, 3u) << o.journal;
    EXPECT_EQ(o.replay.code, 0) << o.replay.out;
    const std::string after_h1 =
        o.replay.out.substr(std::min(o.replay.out.size(), o.replay.out.find("Run H1 completed.")));
    EXPECT_TRUE(InOrder(after_h1, c.checked)) << o.replay.out;
    EXPECT_EQ(RunPart(o.one.out, c.run), RunPart(o.second.out, c.run));
    EXPECT_EQ(RunPart(after_h1, c.run), RunPart(o.second.out, c.run));
  }
}

// A selection left undefined (the current set deleted with its run) refuses
// the next run before its record or its element set is made: the name can
// be used by the run after a selection.
TEST(NamedSelections, ARunOnASelectionNotDefinedIsRefusedBeforeItIsRecorded) {
  vtest::TempDir dir("undefined_selection");
  const fs::path base = MakeBase(dir.path());
  if (testing::Test::HasFailure()) return;
  const std::string run = "RUN FATIGUE-CHECK R3 'Again' ELEMENT-FATIGUE-CHECK YES\n";
  const RunResult r = RunIn(
      base, Example::kFatigue, "Old", "in.txt",
      "SELECT SET ELEMENTS R1 EXCLUDE ELEMENT 4\nDELETE RUN-CASE R1\n" + run + "SELECT ELEMENTS ONLY ALL\n" + run);
  EXPECT_EQ(r.code, 2) << r.out;
  EXPECT_TRUE(InOrder(r.out, {"Number of Elements in R1 selection...................: 3", "Run R1 deleted",
                              "A Selection of Elements is not defined.",
                              "Cannot Execute Element Fatigue Check. No Elements have been selected !!!",
                              "Run attempt R3 failed!!.", "The number of elements to be checked is.........: 4",
                              "|         4   |     0.29873 |    Pass       |", "Run R3 completed."}))
      << r.out;
  EXPECT_EQ(r.out.find("FATAL"), std::string::npos) << r.out;
  const std::string journal = vtest::ReadWholeFile((base / "FATIGUE.JNL").string());
  EXPECT_EQ(journal.find(run), journal.rfind(run)) << journal;
}

}  // namespace
