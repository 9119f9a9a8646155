// Element names typed in commands on the fatigue example's database: a name
// that matches nothing is refused and a set named is walked by its command
// alone, so the next run checks what SELECT ELEMENTS chose, in the same
// process or in the next, and the journal of the two processes replays to
// the same run; CURRENT is that selection in the next process as in the
// same. A run on a selection that is not defined is refused before it is
// recorded; a run name that names an element set, or a word of the
// selection, is refused before anything is made, and so is a set name of
// SELECT SET ELEMENTS that names a run's set or a word of the selection. A
// selection in parentheses left unfinished, whatever ends it, is closed in
// the journal, so that the next session's lines replay after it. A run an
// older program left half made is told as a damaged record, and a run after
// its deletion works.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <future>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/tests/command_runs.h"
#include "app/tests/stored_data.h"

namespace {

namespace fs = std::filesystem;
using namespace vtest::commands;

fs::path CopyOf(const fs::path& base, const fs::path& to) {
  fs::create_directories(to.parent_path());
  fs::copy(base, to, fs::copy_options::recursive);
  return to;
}

// The example's database with its runs R1 and H1 (and the journal that made
// it), made once; each test works in a folder of its own.
class NamedSelections : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    made_ = new vtest::TempDir("named_selections_base");
    const fs::path base = made_->path() / "base";
    const RunResult r = RunIn(base, Example::kFatigue, "New", "setup.txt", ExampleFolder(base, Example::kFatigue));
    ASSERT_EQ(r.code, 0) << r.out;
  }
  static void TearDownTestSuite() {
    delete made_;
    made_ = nullptr;
  }
  static fs::path Base() { return made_->path() / "base"; }

  // The lines FIRST and SECOND on copies of the base: in one process, in
  // two (FIRST, then SECOND), and the journal of the set-up and the two
  // processes replayed as one command file into a new database.
  struct Ways {
    RunResult one, first, second, replay;
    std::string journal;
  };
  static Ways InThreeWays(const fs::path& d, const std::string& first, const std::string& second) {
    Ways w;
    w.one = RunIn(CopyOf(Base(), d / "one"), Example::kFatigue, "Old", "in.txt", first + second);
    const fs::path two = CopyOf(Base(), d / "two");
    w.first = RunIn(two, Example::kFatigue, "Old", "first.txt", first);
    w.second = RunIn(two, Example::kFatigue, "Old", "second.txt", second);
    w.journal = vtest::ReadWholeFile((two / "FATIGUE.JNL").string());
    w.replay = Replayed(d / "replay", w.journal);
    return w;
  }
  // JOURNAL replayed as one command file into a new database in the folder
  // REPLAY, beside the example's results file.
  static RunResult Replayed(const fs::path& replay, const std::string& journal) {
    fs::create_directories(replay);
    fs::copy_file(Base() / "EXAMPLE.KIN", replay / "EXAMPLE.KIN");
    return RunIn(replay, Example::kFatigue, "New", "replay.txt", journal);
  }
  // What the replay of W printed after the set-up's runs.
  static std::string AfterSetUp(const Ways& w) {
    return w.replay.out.substr(std::min(w.replay.out.size(), w.replay.out.find("Run H1 completed.")));
  }

  vtest::TempDir dir_{"named_selections"};

 private:
  static vtest::TempDir* made_;
};
vtest::TempDir* NamedSelections::made_ = nullptr;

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

TEST_F(NamedSelections, ARefusalOrASetNamedThenARunInOneProcessAndInTwo) {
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
    return InThreeWays(dir_.path() / c.name, c.before + c.command,
                       "RUN FATIGUE-CHECK " + c.run + " 'Again' ELEMENT-FATIGUE-CHECK YES\n");
  };
  std::vector<std::future<Ways>> running;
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
    const std::string after_h1 = AfterSetUp(o);
    EXPECT_TRUE(InOrder(after_h1, c.checked)) << o.replay.out;
    EXPECT_EQ(RunPart(o.one.out, c.run), RunPart(o.second.out, c.run));
    EXPECT_EQ(RunPart(after_h1, c.run), RunPart(o.second.out, c.run));
  }
}

// ALL named in a command is that command's alone, as a set named is: the
// set that SELECT SET ELEMENTS made the selection stays it for CURRENT and
// for the run after it, in the process and in its journal replayed.
TEST_F(NamedSelections, AllNamedInACommandLeavesTheSelection) {
  const fs::path d = CopyOf(Base(), dir_.path() / "all_named");
  const RunResult r = RunIn(d, Example::kFatigue, "Old", "in.txt",
                            "SELECT SET ELEMENTS TOP ONLY ELEMENT 3\nSELECT SET ELEMENTS TOP INCLUDE ELEMENT 4\n"
                            "ASSIGN K-FACTORS ALL 1 1 1 1 1\nASSIGN SN-CURVE ALL ZQBC-I\n"
                            "ASSIGN K-FACTORS CURRENT 2 1 1 1 1\n"
                            "RUN FATIGUE-CHECK R2 'Top' ELEMENT-FATIGUE-CHECK YES\n");
  // Elements 3 and 4 with K-factors 2: element 4 fails (0.29873 with 1).
  const std::vector<const char*> on_top = {"K-factors assigned to 4 elements.",
                                           "SN curve assigned to 4 elements.",
                                           "K-factors assigned to 2 elements.",
                                           "The number of elements to be checked is.........: 2",
                                           "|  4          |     3.98238 |  **Fail**     |",
                                           "Run R2 completed."};
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(InOrder(r.out, on_top)) << r.out;
  const RunResult again =
      Replayed(dir_.path() / "all_named_replay", vtest::ReadWholeFile((d / "FATIGUE.JNL").string()));
  EXPECT_EQ(again.code, 0) << again.out;
  EXPECT_TRUE(InOrder(again.out, on_top)) << again.out;
}

// An operation in parentheses that its command refuses (an element that
// does not exist, a hotspot name taken) is told and left out, the list goes
// on with the next: the command did not do all its work, status 2. Its
// journal holds the operations that ran and replays with status 0.
TEST_F(NamedSelections, AnOperationRefusedInsideParenthesesFailsTheCommand) {
  const fs::path d = CopyOf(Base(), dir_.path() / "refused_inside");
  const RunResult r = RunIn(d, Example::kFatigue, "Old", "in.txt",
                            "SELECT ELEMENTS ( ONLY ELEMENT 1 INCLUDE ELEMENT 9 INCLUDE ELEMENT 2 )\n"
                            "CREATE FATIGUE-CHECK-POINTS HOTSPOT-CHECK 'Second' NODE 2 1 NODE 6 2 NODE 14 4 SKIP "
                            "CURRENT-SUPERELEMENT ( INCLUDE H1 HB )\n"
                            "RUN FATIGUE-CHECK R5 'Two' ELEMENT-FATIGUE-CHECK YES\n");
  EXPECT_EQ(r.code, 2) << r.out;
  EXPECT_TRUE(InOrder(r.out, {"Element 9 does not exist.", "Number of Elements in DEFAULT selection..............: 2",
                              "Hotspot H1 exists and is active.", "STATUS: INPUT NOT ACCEPTED",
                              "COMPLETED FOR  HOTSPOT: HB", "STATUS: INPUT ACCEPTED AND SAVED",
                              "The number of elements to be checked is.........: 2", "Run R5 completed."}))
      << r.out;
  const std::string journal = vtest::ReadWholeFile((d / "FATIGUE.JNL").string());
  for (const char* gone : {"ELEMENT 9", "H1 HB", "( H1"}) EXPECT_EQ(journal.find(gone), std::string::npos) << journal;
  const RunResult again = Replayed(dir_.path() / "refused_inside_replay", journal);
  EXPECT_EQ(again.code, 0) << again.out;
  EXPECT_TRUE(InOrder(again.out, {"Run H1 completed.", "Number of Elements in DEFAULT selection..............: 2",
                                  "COMPLETED FOR  HOTSPOT: HB", "The number of elements to be checked is.........: 2",
                                  "Run R5 completed."}))
      << again.out;
}

// A selection left undefined (the current set deleted with its run: the
// set DEFAULT, which a run of an older program named DEFAULT took as its
// own) refuses the next run before its record or its element set is made:
// the name can be used by the run after a selection.
TEST_F(NamedSelections, ARunOnASelectionNotDefinedIsRefusedBeforeItIsRecorded) {
  const fs::path base = CopyOf(Base(), dir_.path() / "undefined");
  ASSERT_TRUE(vtest::SetStoredText(base / "FATIGUE.MOD", 2, "RUN", "RUN.NAM", 1, " DEFAULT"));
  const std::string run = "RUN FATIGUE-CHECK R3 'Again' ELEMENT-FATIGUE-CHECK YES\n";
  const RunResult r =
      RunIn(base, Example::kFatigue, "Old", "in.txt",
            "SELECT ELEMENTS EXCLUDE ELEMENT 4\nDELETE RUN-CASE DEFAULT\n" + run + "SELECT ELEMENTS ONLY ALL\n" + run);
  EXPECT_EQ(r.code, 2) << r.out;
  EXPECT_TRUE(InOrder(r.out, {"Number of Elements in DEFAULT selection..............: 3", "Run DEFAULT deleted",
                              "A Selection of Elements is not defined.",
                              "Cannot Execute Element Fatigue Check. No Elements have been selected !!!",
                              "Run attempt R3 failed!!.", "The number of elements to be checked is.........: 4",
                              "|         4   |     0.29873 |    Pass       |", "Run R3 completed."}))
      << r.out;
  EXPECT_EQ(r.out.find("FATAL"), std::string::npos) << r.out;
  const std::string journal = vtest::ReadWholeFile((base / "FATIGUE.JNL").string());
  EXPECT_EQ(journal.find(run), journal.rfind(run)) << journal;
}

// TEXT with each line break and the indentation after it as one blank:
// messages wrapped over lines read as one.
std::string Flat(const std::string& text) {
  std::string flat;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') {
      flat += text[i];
      continue;
    }
    flat += ' ';
    while (i + 1 < text.size() && text[i + 1] == ' ') ++i;
  }
  return flat;
}

// The names of the elements a dump file gives results of.
std::set<std::string> Dumped(const fs::path& file) {
  std::set<std::string> names;
  const std::string text = vtest::ReadWholeFile(file.string());
  for (size_t at = text.find(" Element:"); at != std::string::npos; at = text.find(" Element:", at + 1)) {
    std::istringstream words(text.substr(at + 9, 20));
    std::string name;
    if (words >> name) names.insert(name);
  }
  return names;
}

// A selection made in one session is what CURRENT means in the next, as in
// the same process and in the journal of both replayed as one command file:
// each command that takes CURRENT (also as the default of its element
// name) works on the two elements selected, not on all four, and a run
// over all elements after the K-factors finds them on those two alone.
TEST_F(NamedSelections, ASelectionMadeInOneSessionIsCurrentInTheNext) {
  const std::string selected = "SELECT ELEMENTS ONLY ELEMENT 1\nSELECT ELEMENTS INCLUDE ELEMENT 2\n";
  // K-factors 2 on elements 1 and 2: element 2 fails, element 4 keeps the
  // usage factor of R1, which ran with 1 on all.
  const std::string run_all =
      "SELECT ELEMENTS ONLY ALL\nRUN FATIGUE-CHECK R2 'All' ELEMENT-FATIGUE-CHECK YES\n"
      "PRINT FATIGUE-CHECK-RESULTS R2 ELEMENT WORST-USAGE-FACTOR SUMMARY ALL\n";
  const std::vector<const char*> on_two = {"2        *FAIL* 2.5001E+00", "4         PASS  2.9873E-01",
                                           "Number of elements printed : 4"};
  const struct {
    const char* name;
    std::string defined;  // made in the first session, after the selection
    std::string command;  // takes CURRENT, in the second
    const char* journaled;
    const char* said;
    std::string after = {};
    std::vector<const char*> shown = {};  // what AFTER prints
    const char* dump = nullptr;           // the dump file, which holds elements 1 and 2
  } cases[] = {
      {"KFactors", "", "ASSIGN K-FACTORS CURRENT 2 1 1 1 1\n", "ASSIGN K-FACTORS CURRENT 2 1 1 1 1\n",
       "K-factors assigned to 2 elements.", run_all, on_two},
      {"KFactorsByDefault", "", "ASSIGN K-FACTORS : 2 1 1 1 1\n", "ASSIGN K-FACTORS Current 2 1 1 1 1\n",
       "K-factors assigned to 2 elements.", run_all, on_two},
      {"StressTypeKFactors", "", "ASSIGN STRESS-TYPE-K-FACTORS CURRENT 2 1 1 1 1 2 1 1 1 1 2 1 1 1 1\n",
       "ASSIGN STRESS-TYPE-K-FACTORS CURRENT", "K-factors assigned to 2 elements."},
      {"SnCurve", "CREATE SN-CURVE USR1 USER 'Own curve' 3 1E8 7 DEFAULT-TAIL\n", "ASSIGN SN-CURVE CURRENT USR1\n",
       "ASSIGN SN-CURVE CURRENT USR1\n", "SN curve assigned to 2 elements."},
      {"WeldNormalLine", "CREATE WELD-NORMAL-LINE 'Along y' NODES 1 2 10 INCLUDE WY\n",
       "ASSIGN WELD-NORMAL-LINE ON WY ELEMENT CURRENT\n", "ASSIGN WELD-NORMAL-LINE ON WY ELEMENT CURRENT\n",
       "WY line assigned to 2 elements in element set CURRENT"},
      {"Dump",
       "DEFINE FATIGUE-RESULTS-DUMP 'DMP' NEW OFF OFF ON ON ON OFF OFF\n",
       "PRINT FATIGUE-RESULTS-DUMP R1 ELEMENT CURRENT\n",
       "PRINT FATIGUE-RESULTS-DUMP R1 ELEMENT CURRENT\n",
       "Dump print of fatigue results for run R1 completed",
       "",
       {},
       "DMPDmp.lis"},
  };
  std::vector<std::future<Ways>> running;
  for (const auto& c : cases)
    running.push_back(
        std::async(std::launch::async, InThreeWays, dir_.path() / c.name, selected + c.defined, c.command + c.after));
  for (size_t k = 0; k < std::size(cases); ++k) {
    const auto& c = cases[k];
    SCOPED_TRACE(c.name);
    const Ways w = running[k].get();
    std::vector<const char*> expected = {c.said};
    expected.insert(expected.end(), c.shown.begin(), c.shown.end());
    for (const RunResult* r : {&w.one, &w.first, &w.second, &w.replay}) {
      EXPECT_EQ(r->code, 0) << r->out;
      EXPECT_EQ(r->out.find("FATAL"), std::string::npos) << r->out;
    }
    EXPECT_TRUE(InOrder(w.one.out, expected)) << w.one.out;
    EXPECT_TRUE(InOrder(w.second.out, expected)) << w.second.out;
    EXPECT_TRUE(InOrder(AfterSetUp(w), expected)) << w.replay.out;
    EXPECT_NE(w.journal.find(c.journaled), std::string::npos) << w.journal;
    if (c.dump) {
      const std::set<std::string> two = {"1", "2"};
      for (const char* way : {"one", "two", "replay"})
        EXPECT_EQ(Dumped(dir_.path() / c.name / way / c.dump), two) << way;
    }
  }
}

// A set that a command makes or deletes is offered, or no longer, by the
// commands after it at once: a run's element set in the run's process as in
// the next, and in the journal of the one process or of the two replayed as
// one command file (also a journal that begins with the note of CURRENT
// that the run's use of it wrote); DELETE RUN-CASE takes its run's set from
// the list as a new process finds it.
TEST_F(NamedSelections, ASetIsOfferedFromTheCommandThatMadeIt) {
  const std::string run = "RUN FATIGUE-CHECK R5 'x' ELEMENT-FATIGUE-CHECK YES\n";
  const std::string on_r5 = "SELECT ELEMENTS ONLY SET R5\nCREATE SN-CURVE USR1 USER 'Own curve' 3 1E8 7 DEFAULT-TAIL\n";
  const char* const kMade = "Run R5 completed.";
  const char* const kCreated = "SN-curve USR1         created";
  const struct {
    const char* name;
    std::string first, second;
    int code;                           // of a process that ends after SECOND
    std::vector<const char*> selected;  // what SECOND says
  } cases[] = {
      // R5 holds elements 1 and 2.
      {"AfterASelection",
       "SELECT ELEMENTS ( ONLY ELEMENT 1 ELEMENT 2 )\n" + run,
       on_r5,
       0,
       {"Number of Elements in DEFAULT selection..............: 2", kCreated}},
      {"AfterASetSelection",
       "SELECT SET ELEMENTS TOP ( ONLY ELEMENT 3 ELEMENT 4 )\nSELECT SET ELEMENTS TOP EXCLUDE ELEMENT 3\n" + run,
       on_r5,
       0,
       {"Number of Elements in DEFAULT selection..............: 1", kCreated}},
      {"CurrentBeforeASelection",
       "ASSIGN K-FACTORS CURRENT 2 1 1 1 1\n" + run,
       on_r5,
       0,
       {"Number of Elements in DEFAULT selection..............: 4", kCreated}},
      {"Deleted",
       "SELECT ELEMENTS ONLY ELEMENT 2\n" + run + "SELECT ELEMENTS ONLY SET R5\nDELETE RUN-CASE R5\n",
       on_r5,
       1,
       {"Input: R5 does not match alternative list"}},
  };
  struct Outcome {
    Ways w;
    RunResult replay_one;  // the journal of the one process replayed
  };
  const auto check = [&](size_t k) {
    Outcome o;
    const fs::path d = dir_.path() / cases[k].name;
    o.w = InThreeWays(d, cases[k].first, cases[k].second);
    o.replay_one = Replayed(d / "replay_one", vtest::ReadWholeFile((d / "one" / "FATIGUE.JNL").string()));
    return o;
  };
  std::vector<std::future<Outcome>> running;
  for (size_t k = 0; k < std::size(cases); ++k) running.push_back(std::async(std::launch::async, check, k));
  for (size_t k = 0; k < std::size(cases); ++k) {
    const auto& c = cases[k];
    SCOPED_TRACE(c.name);
    const Outcome o = running[k].get();
    std::vector<const char*> both = {kMade};
    both.insert(both.end(), c.selected.begin(), c.selected.end());
    EXPECT_EQ(o.w.one.code, c.code) << o.w.one.out;
    EXPECT_TRUE(InOrder(o.w.one.out, both)) << o.w.one.out;
    EXPECT_EQ(o.w.first.code, 0) << o.w.first.out;
    EXPECT_TRUE(InOrder(o.w.first.out, {kMade})) << o.w.first.out;
    EXPECT_EQ(o.w.second.code, c.code) << o.w.second.out;
    EXPECT_TRUE(InOrder(o.w.second.out, c.selected)) << o.w.second.out;
    // A line refused as input is not journaled: the replays end with what
    // ran before it.
    for (const RunResult* r : {&o.w.replay, &o.replay_one}) {
      EXPECT_EQ(r->code, 0) << r->out;
      const std::string after = r->out.substr(std::min(r->out.size(), r->out.find("Run H1 completed.")));
      EXPECT_TRUE(InOrder(after, c.code == 0 ? both : std::vector<const char*>{kMade})) << r->out;
    }
    for (const RunResult* r : {&o.w.one, &o.w.first, &o.w.second, &o.w.replay, &o.replay_one})
      EXPECT_EQ(r->out.find("FATAL"), std::string::npos) << r->out;
  }
}

// A run and PRINT RUN-OVERVIEW take the count of their process's own
// selection, the one CURRENT takes, not the count a selection of another
// process stored: a set left empty in one process leaves DEFAULT the next
// process's selection, in the processes and in their journal replayed as one
// command file. DEFAULT left empty, or a database where no selection is
// stored, refuses the run.
TEST_F(NamedSelections, ARunTakesTheSelectionOfItsOwnProcess) {
  const std::string next =
      "ASSIGN K-FACTORS CURRENT 2 1 1 1 1\nRUN FATIGUE-CHECK R8 'x' ELEMENT-FATIGUE-CHECK YES\n"
      "PRINT RUN-OVERVIEW ELEMENTS\n";
  const std::vector<const char*> refused = {"Cannot Execute Element Fatigue Check. No Elements have been selected !!!",
                                            "Run attempt R8 failed!!.", "* No elements have been selected"};
  const struct {
    const char* name;
    bool stored;                    // the base, where DEFAULT holds every element; else a database with no selection
    std::string first;              // a process of its own before NEXT
    int code;                       // of the process of NEXT
    std::vector<const char*> said;  // by NEXT
  } cases[] = {
      // K-factors 2 on all four: elements 3 and 4 fail.
      {"SetLeftEmpty",
       true,
       "SELECT SET ELEMENTS TOP ONLY CURRENT\n",
       0,
       {"K-factors assigned to 4 elements.", "The number of elements to be checked is.........: 4",
        "|  4          |     3.98238 |  **Fail**     |", "|  3          |     3.18755 |  **Fail**     |",
        "Run R8 completed.", "1 2 3 4", "Number of elements in selection = 4"}},
      {"DefaultLeftEmpty",
       true,
       "SELECT ELEMENTS EXCLUDE ALL\n",
       2,
       {"Element  CURRENT does not exist.", refused[0], refused[1], refused[2]}},
      {"NothingStored",
       false,
       "SELECT SET ELEMENTS TOP ONLY CURRENT\n",
       2,
       {"K-factors assigned to 4 elements.", refused[0], refused[1], refused[2]}},
  };
  struct Outcome {
    RunResult first, next, replay;
  };
  const auto sessions = [&](size_t k) {
    const auto& c = cases[k];
    const fs::path d = dir_.path() / c.name;
    Outcome o;
    if (c.stored) {
      CopyOf(Base(), d / "sessions");
      o.first = RunIn(d / "sessions", Example::kFatigue, "Old", "first.txt", c.first);
    } else {
      std::string set_up = ExampleFolder(d / "sessions", Example::kFatigue);
      set_up.erase(set_up.find("SELECT ELEMENTS"));
      o.first = RunIn(d / "sessions", Example::kFatigue, "New", "first.txt", set_up + c.first);
    }
    o.next = RunIn(d / "sessions", Example::kFatigue, "Old", "next.txt", next);
    o.replay = Replayed(d / "replay", vtest::ReadWholeFile((d / "sessions" / "FATIGUE.JNL").string()));
    return o;
  };
  std::vector<std::future<Outcome>> running;
  for (size_t k = 0; k < std::size(cases); ++k) running.push_back(std::async(std::launch::async, sessions, k));
  for (size_t k = 0; k < std::size(cases); ++k) {
    const auto& c = cases[k];
    SCOPED_TRACE(c.name);
    const Outcome o = running[k].get();
    EXPECT_EQ(o.first.code, 0) << o.first.out;
    EXPECT_EQ(o.next.code, c.code) << o.next.out;
    EXPECT_TRUE(InOrder(o.next.out, c.said)) << o.next.out;
    // The replay from the selection that NEXT's first use of CURRENT
    // journaled ahead of it; refused commands are not journaled.
    EXPECT_EQ(o.replay.code, 0) << o.replay.out;
    const std::string replayed_next =
        o.replay.out.substr(std::min(o.replay.out.size(), o.replay.out.rfind("Number of Elements in")));
    EXPECT_TRUE(InOrder(replayed_next, c.code == 0 ? c.said : std::vector<const char*>{refused[2]})) << o.replay.out;
  }
}

// A run name that names an element set of no run (one the user made, one
// an older killed run left) or a word of the element selection is refused
// before anything is made (status 2, the run not journaled), in the process
// that made the set and in one of its own: the set keeps its elements for a
// run on it, DELETE RUN-CASE of the name finds no run, and the selection
// stays the one made. The other way round, SELECT SET ELEMENTS refuses a
// run's element set and the selection's words as set names, nothing changed.
TEST_F(NamedSelections, ARunNamedLikeAnElementSetOrASelectionWordIsRefused) {
  const std::string top = "SELECT SET ELEMENTS TOP ONLY ELEMENT 3\nSELECT SET ELEMENTS TOP INCLUDE ELEMENT 4\n";
  const std::string selected = "SELECT ELEMENTS ONLY ELEMENT 1\nSELECT ELEMENTS INCLUDE ELEMENT 2\n";
  const auto run = [](const std::string& name, const char* text) {
    return "RUN FATIGUE-CHECK " + name + " '" + text + "' ELEMENT-FATIGUE-CHECK YES\n";
  };
  // Elements 1 and 2, the selection; 3 and 4, the set TOP; all four.
  const char* const kOnTwo = "The number of elements to be checked is.........: 2";
  const char* const kTwo = "|         2   |     0.16329 |    Pass       |";
  const char* const kFour = "|         4   |     0.29873 |    Pass       |";
  const struct {
    const char* name;
    bool leftover;       // the base's set R1 renamed R2, as a run R2 killed by an older program left it
    std::string before;  // in a process of its own, or with the lines
    std::string lines;
    std::vector<const char*> said;
  } cases[] = {
      {"UserSet",
       false,
       top + selected,
       run("TOP", "deck run") + "DELETE RUN-CASE ( TOP )\nSELECT ELEMENTS ONLY SET TOP\n" + run("R9", "Top"),
       {"TOP is the name of an element set; choose another run name", "Run attempt TOP failed!!.",
        "Select Run Name: Cannot match: TOP", "Number of Elements in DEFAULT selection..............: 2", kOnTwo, kFour,
        "Run R9 completed."}},
      {"Default",
       false,
       selected,
       run("DEFAULT", "deck run") + run("R9", "Selected"),
       {"DEFAULT is the name of an element set; choose another run name", "Run attempt DEFAULT failed!!.", kOnTwo, kTwo,
        "Run R9 completed."}},
      {"SelectionWords",
       false,
       selected,
       run("CURRENT", "x") + run("ALL", "x") + run("R9", "Selected"),
       {"CURRENT is a word of the element selection; choose another run name", "Run attempt CURRENT failed!!.",
        "ALL is a word of the element selection; choose another run name", "Run attempt ALL failed!!.", kOnTwo, kTwo,
        "Run R9 completed."}},
      {"LeftoverSet",
       true,
       "",
       run("R2", "Again") + "SELECT ELEMENTS ONLY SET R2\n" + run("R3", "On the set"),
       {"R2 is the name of an element set; choose another run name", "Run attempt R2 failed!!.",
        "Number of Elements in DEFAULT selection..............: 4", "Run R3 completed."}},
      // SELECT SET ELEMENTS leaves a run's set as the run made it, and
      // makes no set named like a selection word; DEFAULT is its own.
      {"RunSetSelected",
       false,
       "",
       "SELECT SET ELEMENTS R1 ONLY ELEMENT 3\nSELECT ELEMENTS ONLY SET R1\n" + run("R9", "On R1"),
       {"R1 is the element set of run R1", "Number of Elements in DEFAULT selection..............: 4",
        "The number of elements to be checked is.........: 4", "Run R9 completed."}},
      {"SetNamedAll",
       false,
       "",
       "SELECT SET ELEMENTS ALL ONLY ELEMENT 3\nSELECT SET ELEMENTS DEFAULT ONLY ELEMENT 2\n" + run("R9", "Two"),
       {"ALL is a word of the element selection; choose another set name",
        "Number of Elements in DEFAULT selection..............: 1",
        "The number of elements to be checked is.........: 1", kTwo, "Run R9 completed."}},
      {"SetNamedCurrent",
       false,
       "",
       "SELECT SET ELEMENTS CURRENT ONLY ELEMENT 2\n" + run("R9", "All four"),
       {"CURRENT is a word of the element selection; choose another set name",
        "The number of elements to be checked is.........: 4", kFour, "Run R9 completed."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool apart : {false, true}) {
      SCOPED_TRACE(apart ? "in a process of its own" : "in the process that made the set");
      const fs::path d = CopyOf(Base(), dir_.path() / c.name / (apart ? "apart" : "together"));
      if (c.leftover) {
        ASSERT_TRUE(vtest::SetStoredText(d / "FATIGUE.MOD", 2, "DM", "SET.NAM", 0, "      R2"));
      }
      if (apart && !c.before.empty()) {
        const RunResult made = RunIn(d, Example::kFatigue, "Old", "before.txt", c.before);
        ASSERT_EQ(made.code, 0) << made.out;
      }
      const RunResult r = RunIn(d, Example::kFatigue, "Old", "in.txt", (apart ? "" : c.before) + c.lines);
      EXPECT_EQ(r.code, 2) << r.out;
      EXPECT_TRUE(InOrder(r.out, c.said)) << r.out;
      EXPECT_EQ(r.out.find("FATAL"), std::string::npos) << r.out;
      const std::string journal = vtest::ReadWholeFile((d / "FATIGUE.JNL").string());
      const std::string refused = c.lines.substr(0, c.lines.find('\n') + 1);
      EXPECT_EQ(journal.find(refused), std::string::npos) << journal;
    }
  }
}

// A selection in parentheses that an operation ran in and that ends
// unfinished (an item or a value refused, the input ending inside the list,
// SIGTERM or Ctrl-C at its prompt, in SELECT SET ELEMENTS, in a hotspot's
// name list, in the command panel of graphics mode, a command inserted in
// it that enters it again and is refused with it) is journaled closed,
// with the operations that ran: the journal of that session and the next,
// replayed as one command file, makes the selection the session made and
// the next session's run.
TEST_F(NamedSelections, ASelectionLeftUnfinishedIsClosedInTheJournal) {
  const std::string hotspot =
      "CREATE FATIGUE-CHECK-POINTS HOTSPOT-CHECK 'Second' NODE 2 1 NODE 6 2 NODE 14 4 SKIP CURRENT-SUPERELEMENT ";
  // A command file's line refused (status 1), or the command alone (2).
  enum class End { kCommandFile, kInputEnds, kSigterm, kInterrupt, kPanel, kCommandRefused };
  struct Case {
    const char* name;
    End end;
    std::string lines;
    const char* made;  // what the operation that ran says
    long lists = 1;    // the lists in parentheses it journals
  };
  const Case cases[] = {
      {"ValueRefused", End::kCommandFile, "SELECT ELEMENTS ( ONLY ELEMENT 1 2 )\n",
       "Number of Elements in DEFAULT selection..............: 1"},
      {"ItemRefused", End::kCommandFile, "SELECT ELEMENTS ( ONLY ELEMENT 1 NOPE )\n",
       "Number of Elements in DEFAULT selection..............: 1"},
      // A second "(" inside the list is ignored, and not journaled.
      {"RepeatedStart", End::kCommandFile, "SELECT ELEMENTS ( ONLY ELEMENT 1 ( INCLUDE ELEMENT 2 NOPE )\n",
       "Number of Elements in DEFAULT selection..............: 2"},
      // An action word taken back with <<<, or that of an operation refused
      // and left out, is not the default of the next operation: the journal
      // does not hold it.
      {"ActionTakenBack", End::kCommandFile, "SELECT ELEMENTS ( ONLY <<< ELEMENT 1 EXCLUDE ELEMENT 1 NOPE )\n",
       "Number of Elements in DEFAULT selection..............: 3"},
      {"OperationLeftOut", End::kCommandFile, "SELECT ELEMENTS ( ONLY ELEMENT 1 ONLY ELEMENT 9 ELEMENT 2 NOPE )\n",
       "Number of Elements in DEFAULT selection..............: 2"},
      // A command inserted with # in the list is journaled in it, with its
      // #, once: also one with a list of its own.
      {"InsertedCommand", End::kCommandFile,
       "SELECT ELEMENTS ( ONLY ELEMENT 1 # PRINT RUN-OVERVIEW ELEMENTS\nINCLUDE ELEMENT 2 NOPE )\n",
       "Number of Elements in DEFAULT selection..............: 2"},
      {"InsertedList", End::kCommandFile,
       "SELECT ELEMENTS ( ONLY ELEMENT 1 # SELECT SET ELEMENTS TOP ( ONLY ELEMENT 3 INCLUDE ELEMENT 4 )\n"
       "INCLUDE ELEMENT 2 NOPE )\n",
       "Number of Elements in TOP selection..................: 2", 2},
      // One that enters the list again is refused, with the list.
      {"InsertedItself", End::kCommandRefused,
       "SELECT ELEMENTS ( ONLY ELEMENT 1 # SELECT ELEMENTS ( ONLY ELEMENT 2 ) ELEMENT 3 )\n",
       "Number of Elements in DEFAULT selection..............: 1"},
      {"InputEnds", End::kInputEnds, "SELECT ELEMENTS ( ONLY ELEMENT 1\n",
       "Number of Elements in DEFAULT selection..............: 1"},
      {"Sigterm", End::kSigterm, "SELECT ELEMENTS ( ONLY ELEMENT 1\n",
       "Number of Elements in DEFAULT selection..............: 1"},
      {"Interrupt", End::kInterrupt, "SELECT ELEMENTS ( ONLY ELEMENT 1\n",
       "Number of Elements in DEFAULT selection..............: 1"},
      {"NamedSet", End::kCommandFile, "SELECT SET ELEMENTS TOP ( ONLY ELEMENT 3 2 )\n",
       "Number of Elements in TOP selection..................: 1"},
      {"HotspotNames", End::kInputEnds, hotspot + "( INCLUDE HB\n",
       "PROCESSING OF INPUT DATA COMPLETED FOR  HOTSPOT: HB"},
      {"Panel", End::kPanel, "SELECT ELEMENTS ( ONLY ELEMENT 1 2 )", "Number of Elements in DEFAULT selection"},
  };
  const std::string next =
      "ASSIGN WAVE-DIRECTION-PROBABILITY 90 0.25\nSELECT ELEMENTS ONLY ALL\n"
      "RUN FATIGUE-CHECK R5 'x' ELEMENT-FATIGUE-CHECK YES\n";
  struct Outcome {
    int code = 0, signal = 0;  // of the unfinished session
    std::string said, journal;
    RunResult second, replay;
  };
  const auto sessions = [&](const Case& c) {
    Outcome o;
    const fs::path d = CopyOf(Base(), dir_.path() / c.name / "sessions");
    const std::string args = Arguments(Example::kFatigue, "Old");
    if (c.end == End::kCommandFile || c.end == End::kInputEnds || c.end == End::kCommandRefused) {
      vtest::WriteWholeFile((d / "first.txt").string(), c.lines + (c.end != End::kInputEnds ? "EXIT\n" : ""));
      const RunResult first = RunVergol(d, args, (d / "first.txt").string());
      o.code = first.code;
      o.said = first.out;
    } else if (c.end == End::kSigterm || c.end == End::kInterrupt) {
      // Ctrl-C abandons the command: the line after it is not used.
      VergolProcess first(d, args);
      if (first.Send(c.lines) && first.ReadUntil(c.made) && first.ReadUntil("/)/")) {
        kill(first.pid(), c.end == End::kSigterm ? SIGTERM : SIGINT);
        if (c.end == End::kInterrupt && first.Send("NOPE\n") && first.ReadUntil("# ")) first.Send("EXIT\n");
      }
      o.code = first.Wait();
      o.signal = first.Signal();
      o.said = first.output();
    } else {
      o.code = RunInGraphics(d, Example::kFatigue, {c.lines}).code;
      o.said = vtest::ReadWholeFile((d / "VERGOL.MLG").string());
    }
    o.second = RunIn(d, Example::kFatigue, "Old", "second.txt", next);
    o.journal = vtest::ReadWholeFile((d / "FATIGUE.JNL").string());
    o.replay = Replayed(dir_.path() / c.name / "replay", o.journal);
    return o;
  };
  // The command panel's script is named in the environment: its case runs
  // alone, the others at once.
  std::vector<std::future<Outcome>> running;
  for (const auto& c : cases)
    if (c.end != End::kPanel) running.push_back(std::async(std::launch::async, sessions, std::cref(c)));
  size_t k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = c.end == End::kPanel ? sessions(c) : running[k++].get();
    EXPECT_EQ(o.code, c.end == End::kSigterm          ? -1
                      : c.end == End::kInterrupt      ? 0
                      : c.end == End::kCommandRefused ? 2
                                                      : 1)
        << o.said;
    EXPECT_EQ(o.signal, c.end == End::kSigterm ? SIGTERM : 0);
    EXPECT_NE(o.said.find(c.made), std::string::npos) << o.said;
    EXPECT_EQ(o.second.code, 0) << o.second.out;
    // The unfinished session's lines, the last but one session's: each list
    // closed.
    const size_t opened = o.journal.rfind("%% Opened", o.journal.rfind("%% Opened") - 1);
    const std::string unfinished = o.journal.substr(opened, o.journal.find("%% Closed", opened) - opened);
    EXPECT_EQ(std::count(unfinished.begin(), unfinished.end(), '('), c.lists) << o.journal;
    EXPECT_EQ(std::count(unfinished.begin(), unfinished.end(), ')'), c.lists) << o.journal;
    EXPECT_EQ(o.replay.code, 0) << o.journal << o.replay.out;
    EXPECT_TRUE(InOrder(o.replay.out, {"Run H1 completed.", c.made, "Run R5 completed."})) << o.journal << o.replay.out;
  }
}

// A database in which an older program left a run half made (its record
// names no result directory): the start and each output of the run tell the
// damaged record, naming the run and the mend; a run goes on, and after
// DELETE RUN-CASE of it a run of its name works in the same session;
// nothing ends the program, and the next session starts clean.
TEST_F(NamedSelections, ARunAnOlderProgramLeftHalfMadeIsToldAsADamagedRecord) {
  const fs::path d = CopyOf(Base(), dir_.path() / "half_made");
  const auto run = [](const std::string& name) {
    return "RUN FATIGUE-CHECK " + name + " 'All' ELEMENT-FATIGUE-CHECK YES\n";
  };
  const RunResult made = RunIn(d, Example::kFatigue, "Old", "made.txt", run("R2"));
  ASSERT_EQ(made.code, 0) << made.out;
  // The result directories of the run, the last RUN record, left out.
  for (const int slot : {328, 329, 330, 331, 332, 333, 334, 335, 336, 401}) {
    ASSERT_TRUE(vtest::SetStoredInt(d / "FATIGUE.MOD", 2, "RUN", "IRS", 0, slot, 0)) << slot;
  }
  const char* const kDamaged =
      "The saved record of run R2 is damaged: the result directory 0 is absent; delete the run with DELETE "
      "RUN-CASE R2.";
  const RunResult r = RunIn(d, Example::kFatigue, "Old", "in.txt",
                            run("R3") + "PRINT FATIGUE-CHECK-RESULTS R2 ELEMENT WORST-USAGE-FACTOR SUMMARY ALL\n" +
                                "DELETE RUN-CASE R2\n" + run("R2"));
  EXPECT_EQ(r.code, 2) << r.out;
  EXPECT_TRUE(InOrder(Flat(r.out), {kDamaged, "Run R3 completed.", kDamaged, "Run R2 deleted",
                                    "|         4   |     0.29873 |    Pass       |", "Run R2 completed."}))
      << r.out;
  for (const char* stop : {"FATAL", "PROGRAMMING ERROR", "Element fatigue results printed for run R2"})
    EXPECT_EQ(r.out.find(stop), std::string::npos) << stop << r.out;
  const RunResult next = RunIn(d, Example::kFatigue, "Old", "next.txt",
                               "PRINT FATIGUE-CHECK-RESULTS R2 ELEMENT WORST-USAGE-FACTOR SUMMARY ALL\n");
  EXPECT_EQ(next.code, 0) << next.out;
  EXPECT_TRUE(InOrder(next.out, {"Element fatigue results printed for run R2", "4         PASS  2.9873E-01"}))
      << next.out;
}

}  // namespace
