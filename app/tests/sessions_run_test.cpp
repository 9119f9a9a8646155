// Sessions one after the other on the fatigue example's database: what a
// session leaves for the next one. A database whose wave data a check cannot
// use opens all the same; a session that read a stored run and changed the
// definitions leaves that run's parameters as they were and its definitions
// to the next session; so does a session without a run; later sessions
// leave every earlier run as it was; a database whose sessions never
// ended starts with the definitions of its last run; a damaged record of
// the definitions or of the last run is told, and the start takes the
// definitions that are sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "app/tests/command_runs.h"
#include "app/tests/stored_data.h"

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

// The example's results file in DIR with the static load case 900 (a
// uniaxial stress along x).
void StaticsFile(const fs::path& dir) {
  example::ModelOptions o = example::ExampleOptions();
  o.statics = {{900, 2.0e7}};
  ASSERT_TRUE(example::kf::WriteFile((dir / "EXAMPLE.KIN").string(), example::kf::KinBytes(example::FatigueModel(o))));
}

const std::string kDefinitions =
    "DEFINE WEIBULL-PARAMETERS ON\n"
    "DEFINE LONG-TERM-PROBABILITIES ON 20 ( 4 8 ) WEIBULL-FIT\n"
    "DEFINE WIDE-BAND-CORRECTION ON\n"
    "DEFINE STATIC-STRESS ON ADD-STATIC-AND-DYNAMIC-LOADS 900 1.0\n"
    "DEFINE FATIGUE-RESULTS-DUMP 'DN' NEW OFF OFF ON ON ON OFF OFF\n"
    "DEFINE FATIGUE-RESULTS-VTF-FILE YES WN NEW ELEMENT-RESULTS FATIGUE-LIFE 50\n";

struct Without {
  const char* name;
  bool runs_made;  // the example's runs, then deleted
};
void PrintTo(const Without& c, std::ostream* os) { *os << c.name; }

class SessionWithoutARun : public ::testing::TestWithParam<Without> {
 protected:
  vtest::TempDir dir_{"norun"};
};

// A session defines the next run and ends without one (none made yet, or
// every run deleted); the next session's run computes, prints and writes
// what the same lines in one process do.
TEST_P(SessionWithoutARun, LeavesItsDefinitionsToTheNextSession) {
  const Without& c = GetParam();
  const fs::path one = dir_.path() / "one", two = dir_.path() / "two";
  std::string setup;
  for (const fs::path& d : {one, two}) {
    setup = ExampleFolder(d, Example::kFatigue);
    StaticsFile(d);
  }
  if (c.runs_made) {
    setup += "DELETE RUN-CASE R1\nDELETE RUN-CASE H1\n";
  } else {
    setup = setup.substr(0, setup.find("RUN FATIGUE-CHECK R1"));
  }
  const std::string next = Mark(4711) +
                           "RUN FATIGUE-CHECK R5 'Next' ELEMENT-FATIGUE-CHECK YES\n"
                           "PRINT FATIGUE-CHECK-RESULTS R5 ELEMENT WORST-USAGE-FACTOR FULL ALL\n"
                           "PRINT RUN-OVERVIEW LONG-TERM-PROBABILITIES\n" +
                           Mark(4712);
  const RunResult together = RunIn(one, Example::kFatigue, "New", "all.txt", setup + kDefinitions + next);
  ASSERT_EQ(together.code, 0) << together.out;
  const RunResult defined = RunIn(two, Example::kFatigue, "New", "define.txt", setup + kDefinitions);
  ASSERT_EQ(defined.code, 0) << defined.out;
  const RunResult after = RunIn(two, Example::kFatigue, "Old", "next.txt", next);
  ASSERT_EQ(after.code, 0) << after.out;
  const std::string shown = Masked(Shown(together.out, 4711));
  EXPECT_NE(shown.find("WeibScaleQ"), std::string::npos) << shown;
  EXPECT_EQ(Masked(Shown(after.out, 4711)), shown);
  for (const char* file : {"WN.vtf", "DNDmp.lis"}) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(fs::exists(one / file));
    EXPECT_EQ(Masked(vtest::ReadWholeFile((two / file).string())), Masked(vtest::ReadWholeFile((one / file).string())));
  }
}

INSTANTIATE_TEST_SUITE_P(Table, SessionWithoutARun,
                         ::testing::Values(Without{"NoRunYet", false}, Without{"EveryRunDeleted", true}),
                         [](const ::testing::TestParamInfo<Without>& i) { return std::string(i.param.name); });

// A static stress define whose load case is not a static one of the file
// is refused in a later session: it is not journaled, the definition in
// force stays, and the next run computes what it computes without the
// refused line.
TEST(StaticStressDefine, ARefusedLoadCaseLeavesTheDefinitionInForce) {
  vtest::TempDir dir("staticrefused");
  const fs::path one = dir.path() / "one", two = dir.path() / "two";
  const std::string defined = "DEFINE STATIC-STRESS ON ADD-STATIC-AND-DYNAMIC-LOADS 900 1.5\n";
  for (const fs::path& d : {one, two}) {
    std::string setup = ExampleFolder(d, Example::kFatigue);
    StaticsFile(d);
    setup = setup.substr(0, setup.find("RUN FATIGUE-CHECK R1"));
    const RunResult made = RunIn(d, Example::kFatigue, "New", "setup.txt", setup + defined);
    ASSERT_EQ(made.code, 0) << made.out;
  }
  const struct {
    const char* line;
    const char* said;
  } refused[] = {
      {"DEFINE STATIC-STRESS ON ADD-STATIC-AND-DYNAMIC-LOADS 901 2.0",
       "The result case reference number 901 is not found on the interface file."},
      {"DEFINE STATIC-STRESS ON SCALE-DYNAMIC-LOADS 1 2.0 0.5 0.8",
       "The result case reference number 1 is not found on the interface file."},
  };
  int mark = 5100;
  for (const auto& c : refused) {
    SCOPED_TRACE(c.line);
    const RunResult r =
        RunIn(two, Example::kFatigue, "Old", "refused.txt", Mark(mark) + c.line + "\n" + Mark(mark + 1));
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_TRUE(InOrder(r.out, {c.said, "Reference numbers of static load cases: 900"})) << r.out;
    EXPECT_EQ(Journaled(vtest::ReadWholeFile((two / "FATIGUE.JNL").string()), mark), "");
    mark += 10;
  }
  const RunResult look =
      RunIn(two, Example::kFatigue, "Old", "look.txt", Mark(mark) + "DEFINE STATIC-STRESS ;\n" + Mark(mark + 1));
  EXPECT_EQ(look.code, 0) << look.out;
  EXPECT_EQ(Journaled(vtest::ReadWholeFile((two / "FATIGUE.JNL").string()), mark), defined);
  const std::string next = Mark(4711) +
                           "RUN FATIGUE-CHECK R5 'Next' ELEMENT-FATIGUE-CHECK YES\n"
                           "PRINT FATIGUE-CHECK-RESULTS R5 ELEMENT WORST-USAGE-FACTOR FULL ALL\n" +
                           Mark(4712);
  const RunResult first = RunIn(one, Example::kFatigue, "Old", "next.txt", next);
  const RunResult second = RunIn(two, Example::kFatigue, "Old", "next.txt", next);
  ASSERT_EQ(first.code, 0) << first.out;
  ASSERT_EQ(second.code, 0) << second.out;
  EXPECT_EQ(Masked(Shown(second.out, 4711)), Masked(Shown(first.out, 4711)));
}

// What R1 shows of itself: its rows of the run overviews, its long-term
// response and long-term VTF file of Sxx and its results print.
const std::string kOfR1 =
    "PRINT RUN-OVERVIEW RUNS\n"
    "PRINT RUN-OVERVIEW LONG-TERM-PROBABILITIES\n"
    "PRINT LONG-TERM-RESPONSE 'LV' NEW R1 ELEMENT ELEMENT-RESULTS PROBABILITY-LEVELS ALL SXX 'Max Stress'\n"
    "PRINT FATIGUE-RESULTS-VTF-FILE R1 VV NEW LONG-TERM-RESPONSE ELEMENT-RESULTS PROBABILITY-EXPONENT 4 ALL SXX "
    "'Max Stress'\n" +
    Mark(4711) + "PRINT FATIGUE-CHECK-RESULTS R1 ELEMENT WORST-USAGE-FACTOR FULL ALL\n" + Mark(4712);

struct Shows {
  std::string rows, results, ltr, vtf;
};
Shows OfR1(const fs::path& dir) {
  const RunResult r = RunIn(dir, Example::kFatigue, "Old", "views.txt", kOfR1);
  EXPECT_EQ(r.code, 0) << r.out;
  Shows s;
  static const std::regex kRow("\n(R1 [^\n]*)");
  for (std::sregex_iterator m(r.out.begin(), r.out.end(), kRow), end; m != end; ++m) s.rows += Masked((*m)[1]) + "\n";
  s.results = Masked(Shown(r.out, 4711));
  s.ltr = Masked(vtest::ReadWholeFile((dir / "LV.lis").string()));
  s.vtf = Masked(vtest::ReadWholeFile((dir / "VV.vtf").string()));
  return s;
}

// Later sessions define other long-term components, levels and Weibull
// options, one session each, and delete the last run before another does:
// R1 shows itself as before, and its component list is the one it was made
// with.
TEST(LaterSessions, LeaveEveryEarlierRunAsItWas) {
  vtest::TempDir dir("later");
  ExampleRuns(dir.path());
  if (::testing::Test::HasFatalFailure()) return;
  const Shows before = OfR1(dir.path());
  ASSERT_EQ(std::count(before.rows.begin(), before.rows.end(), '\n'), 2) << before.rows;
  for (const char* lines :
       {"DEFINE LONG-TERM-STRESS ON SCF-NO LOCAL STATIC-NO ( ONLY SP1 SYY )\n",
        "DEFINE LONG-TERM-PROBABILITIES ON 40 ( 3 6 ) NUMERICAL-FIT\n", "DEFINE WEIBULL-PARAMETERS OFF\n",
        "DELETE RUN-CASE H1\n", "DEFINE LONG-TERM-PROBABILITIES ON 10 ( 2 5 ) NUMERICAL-FIT\n"}) {
    const RunResult r = RunIn(dir.path(), Example::kFatigue, "Old", "later.txt", lines);
    ASSERT_EQ(r.code, 0) << lines << r.out;
  }
  const Shows after = OfR1(dir.path());
  EXPECT_EQ(after.rows, before.rows);
  EXPECT_EQ(after.results, before.results);
  EXPECT_EQ(after.ltr, before.ltr);
  EXPECT_EQ(after.vtf, before.vtf);
  const RunResult syy = RunIn(dir.path(), Example::kFatigue, "Old", "syy.txt",
                              "PRINT LONG-TERM-RESPONSE 'LS' NEW R1 ELEMENT ELEMENT-RESULTS PROBABILITY-LEVELS ALL "
                              "SYY 'Max Stress'\n");
  EXPECT_EQ(syy.code, 1) << syy.out;
  EXPECT_NE(syy.out.find("does not match alternative list"), std::string::npos) << syy.out;
}

// A database whose session with the runs was killed holds the definitions
// saved with its last run: the next session starts with those, as one
// after a session that ended does: the same current settings and Define
// dialogs.
TEST(DatabaseWithoutDefinitions, StartsWithThoseOfTheLastRun) {
  vtest::TempDir dir("nodefs");
  const fs::path ended = dir.path() / "ended", killed = dir.path() / "killed";
  std::string setup;
  for (const fs::path& d : {ended, killed}) setup = ExampleFolder(d, Example::kFatigue);
  setup.insert(setup.find("RUN FATIGUE-CHECK R1"),
               "DEFINE LONG-TERM-PROBABILITIES ON 20 ( 4 8 ) WEIBULL-FIT\n"
               "DEFINE LONG-TERM-RETURN-PERIODS ON ( 100 20 ) NUMERICAL-FIT\n"
               "DEFINE LONG-TERM-STRESS ON SCF-NO LOCAL STATIC-NO ( SP1 SXX )\n"
               "DEFINE WIDE-BAND-CORRECTION ON\n");
  const RunResult r = RunIn(ended, Example::kFatigue, "New", "setup.txt", setup);
  ASSERT_EQ(r.code, 0) << r.out;
  {
    VergolProcess p(killed, Arguments(Example::kFatigue, "New"));
    ASSERT_TRUE(p.ReadUntil("\n# ")) << p.output();
    ASSERT_TRUE(p.Send(setup + Mark(4799)));
    ASSERT_TRUE(p.ReadUntil("    4799\n")) << p.output();
    kill(p.pid(), SIGKILL);
    EXPECT_EQ(p.Wait(), -1);
  }
  const std::string next = Mark(4711) +
                           "PRINT RUN-OVERVIEW LONG-TERM-PROBABILITIES\n"
                           "DEFINE WEIBULL-PARAMETERS ;\n"
                           "DEFINE LONG-TERM-PROBABILITIES ;\n"
                           "DEFINE LONG-TERM-RETURN-PERIODS ;\n"
                           "DEFINE LONG-TERM-STRESS ;\n"
                           "DEFINE WIDE-BAND-CORRECTION ;\n"
                           "DEFINE STATIC-STRESS ;\n" +
                           Mark(4712);
  const RunResult a = RunIn(ended, Example::kFatigue, "Old", "next.txt", next);
  const RunResult b = RunIn(killed, Example::kFatigue, "Old", "next.txt", next);
  ASSERT_EQ(a.code, 0) << a.out;
  ASSERT_EQ(b.code, 0) << b.out;
  EXPECT_NE(Shown(a.out, 4711).find("Probability exponents:  4 8"), std::string::npos) << a.out;
  EXPECT_EQ(Masked(Shown(b.out, 4711)), Masked(Shown(a.out, 4711)));
  const auto journal = [](const fs::path& d) {
    return Journaled(vtest::ReadWholeFile((d / "FATIGUE.JNL").string()), 4711);
  };
  EXPECT_EQ(journal(killed), journal(ended));
}

// A damaged record of the session's definitions, of the last run, or of
// both (a count beyond its room, a return period that is not a number or
// not above 0, a long-term list On without a value): the start says so,
// once for each, and takes the definitions of the last run, of the session
// before, or of a fresh program; the Define dialogs
// show those, and the session ends as one whose command failed. What they
// journal replays in a new process.
TEST(DamagedRecords, TheStartTakesTheDefinitionsThatAreSound) {
  vtest::TempDir dir("damaged");
  const fs::path base = dir.path() / "base";
  std::string setup = ExampleFolder(base, Example::kFatigue);
  setup.insert(setup.find("RUN FATIGUE-CHECK R1"), "DEFINE WEIBULL-PARAMETERS ON\n");
  RunResult r = RunIn(base, Example::kFatigue, "New", "setup.txt", setup);
  ASSERT_EQ(r.code, 0) << r.out;
  r = RunIn(base, Example::kFatigue, "Old", "define.txt",
            "DEFINE WEIBULL-PARAMETERS OFF\nDEFINE WIDE-BAND-CORRECTION ON\n"
            "DEFINE LONG-TERM-RETURN-PERIODS ON ( 1 5 10 50 ) NUMERICAL-FIT\n");
  ASSERT_EQ(r.code, 0) << r.out;
  // The probability levels and the long-term stress are Off throughout.
  const std::string off = "DEFINE LONG-TERM-PROBABILITIES OFF\nDEFINE LONG-TERM-STRESS OFF\n";
  const std::string defaults = "DEFINE LONG-TERM-RETURN-PERIODS OFF\n" + off;
  const std::string defined = "DEFINE LONG-TERM-RETURN-PERIODS ON ( ONLY 1.0 5.0 10.0 50.0 ) NUMERICAL-FIT\n" + off;
  const std::string sound = "DEFINE WEIBULL-PARAMETERS OFF\nDEFINE WIDE-BAND-CORRECTION ON\n" + defined;
  const std::string fresh = "DEFINE WEIBULL-PARAMETERS ON\nDEFINE WIDE-BAND-CORRECTION OFF\n" + defaults;
  const std::string none = "DEFINE WEIBULL-PARAMETERS OFF\nDEFINE WIDE-BAND-CORRECTION OFF\n" + defaults;
  // Word WORD of field FIELD of the last record of TABLE set to VALUE.
  struct Edit {
    const char* table;
    const char* field;
    int word;
    double value;
  };
  constexpr int kHuge = 2147483647;
  const struct {
    const char* what;
    std::vector<Edit> edits;
    std::vector<const char*> told;  // the records told damaged
    std::string shown;              // the Define dialogs' fills
    bool stays = false;             // the next session's start tells the run damaged again
  } cases[] = {
      {"none", {}, {}, sound},
      {"the definitions", {{"DEF", "IRS", 405, kHuge}}, {"DEF"}, fresh},
      {"a return period", {{"DEF", "RRS", 7, std::numeric_limits<float>::quiet_NaN()}}, {"DEF"}, fresh},
      // The four return periods and the probability exponents saved are
      // above 0; the slots beyond their counts are not read.
      {"a return period not above 0", {{"DEF", "RRS", 6, -1}}, {"DEF"}, fresh},
      {"a probability exponent of 0", {{"DEF", "IRS", 28, 0}}, {"DEF"}, fresh},
      {"a slot beyond the return periods", {{"DEF", "RRS", 9, -1}}, {}, sound},
      // A list saved On holds values: the return periods, the probability
      // exponents and the long-term stress components (a saved logical 0
      // is On); so do those of the last run when the start takes its
      // definitions, which then are a fresh program's.
      {"return periods On without one", {{"DEF", "IRS", 27, 0}}, {"DEF"}, fresh},
      {"probabilities On without an exponent", {{"DEF", "LRS", 83, 0}, {"DEF", "IRS", 26, 0}}, {"DEF"}, fresh},
      {"long-term stress On without a component", {{"DEF", "LRS", 88, 0}, {"DEF", "IRS", 405, 0}}, {"DEF"}, fresh},
      {"the last run with return periods On without one",
       {{"DEF", "IRS", 405, kHuge}, {"RUN", "LRS", 84, 0}, {"RUN", "IRS", 27, 0}},
       {"DEF", "RUN"},
       none},
      {"the last run", {{"RUN", "IRS", 405, kHuge}}, {"RUN"}, sound, true},
      {"both", {{"DEF", "IRS", 405, kHuge}, {"RUN", "IRS", 405, kHuge}}, {"DEF", "RUN"}, none, true},
  };
  const std::string looks =
      "DEFINE WEIBULL-PARAMETERS ;\nDEFINE WIDE-BAND-CORRECTION ;\nDEFINE LONG-TERM-RETURN-PERIODS ;\n"
      "DEFINE LONG-TERM-PROBABILITIES ;\nDEFINE LONG-TERM-STRESS ;\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path d = dir.path() / c.what;
    fs::create_directories(d);
    for (const char* file : {"EXAMPLE.KIN", "FATIGUE.MOD"}) fs::copy_file(base / file, d / file);
    for (const Edit& e : c.edits)
      ASSERT_TRUE(
          std::string(e.field) == "RRS"
              ? vtest::SetStoredReal(d / "FATIGUE.MOD", 2, e.table, e.field, 0, e.word, e.value)
              : vtest::SetStoredInt(d / "FATIGUE.MOD", 2, e.table, e.field, 0, e.word, static_cast<int>(e.value)));
    r = RunIn(d, Example::kFatigue, "Old", "next.txt", Mark(4711) + looks + Mark(4712));
    EXPECT_EQ(r.code, c.told.empty() ? 0 : 2) << r.out;
    for (const std::string table : {"DEF", "RUN"}) {
      const std::string said = std::string("The saved record of ") +
                               (table == "DEF" ? "the session's definitions" : "run H1") + " is damaged:";
      size_t times = 0;
      for (size_t at = r.out.find(said); at != std::string::npos; at = r.out.find(said, at + 1)) ++times;
      EXPECT_EQ(times, static_cast<size_t>(std::count(c.told.begin(), c.told.end(), table))) << said << r.out;
    }
    EXPECT_EQ(Journaled(vtest::ReadWholeFile((d / "FATIGUE.JNL").string()), 4711), c.shown);
    const RunResult replayed =
        RunIn(d, Example::kFatigue, "Old", "replay.txt", Mark(4721) + c.shown + looks + Mark(4722));
    // The session rewrote the definitions; a damaged run stays damaged.
    EXPECT_EQ(replayed.code, c.stays ? 2 : 0) << replayed.out;
    EXPECT_EQ(Journaled(vtest::ReadWholeFile((d / "FATIGUE.JNL").string()), 4721), c.shown + c.shown);
  }
}

// A return period or a probability exponent not above 0 is refused at its
// value and the command file ends there (status 1); the lists defined
// before stand, the next session's ";" shows them and its journal replays
// to them.
TEST(LongTermLists, AValueNotAbove0IsRefusedAndTheListsStand) {
  vtest::TempDir dir("above0");
  const std::string defined =
      "DEFINE LONG-TERM-RETURN-PERIODS ON ( ONLY 1.0 5.0 10.0 50.0 ) NUMERICAL-FIT\n"
      "DEFINE LONG-TERM-PROBABILITIES ON 20 ( ONLY 4 8 ) WEIBULL-FIT\n";
  RunResult r =
      RunIn(dir.path(), Example::kFatigue, "New", "setup.txt", ExampleFolder(dir.path(), Example::kFatigue) + defined);
  ASSERT_EQ(r.code, 0) << r.out;
  const std::string looks = "DEFINE LONG-TERM-RETURN-PERIODS ;\nDEFINE LONG-TERM-PROBABILITIES ;\n";
  const struct {
    const char* line;
    const char* refusal;
  } cases[] = {
      {"DEFINE LONG-TERM-RETURN-PERIODS ON ( ONLY 2.0 -1.0 30.0 70.0 ) WEIBULL-FIT",
       "Return Period: -1.0 is too small. It must be > 0."},
      {"DEFINE LONG-TERM-RETURN-PERIODS ON ( 0 ) WEIBULL-FIT", "Return Period: 0 is too small. It must be > 0."},
      // Kept in single precision as 0.
      {"DEFINE LONG-TERM-RETURN-PERIODS ON ( ONLY 1e-50 20.0 ) WEIBULL-FIT",
       "Return Period: 1e-50 is too small. It must be > 0."},
      {"DEFINE LONG-TERM-PROBABILITIES ON 20 ( ONLY 3 0 5 ) NUMERICAL-FIT",
       "Exponent: 0 is too small. It must be >= 1."},
      {"DEFINE LONG-TERM-PROBABILITIES ON 20 ( -2 ) NUMERICAL-FIT", "Exponent: -2 is too small. It must be >= 1."},
  };
  int mark = 4700;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    mark += 100;
    r = RunIn(dir.path(), Example::kFatigue, "Old", "refused.txt", std::string(c.line) + "\n" + looks);
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_TRUE(InOrder(r.out, {c.refusal})) << r.out;
    r = RunIn(dir.path(), Example::kFatigue, "Old", "next.txt", Mark(mark) + looks + Mark(mark + 1));
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(Journaled(vtest::ReadWholeFile((dir.path() / "FATIGUE.JNL").string()), mark), defined);
    r = RunIn(dir.path(), Example::kFatigue, "Old", "replay.txt", Mark(mark + 10) + defined + looks + Mark(mark + 11));
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(Journaled(vtest::ReadWholeFile((dir.path() / "FATIGUE.JNL").string()), mark + 10), defined + defined);
  }
}

// A target fatigue life not above 0 would pass every element. Typed, it is
// refused at its value and the command file ends there (status 1); the
// life defined before stands, and the next session's ";" shows it. Saved in
// a database (as a session before could leave it), it is a damaged record:
// a run is refused with the message (status 2), also after a ";" that shows
// it, until a DEFINE gives a life above 0; the runs then check as before.
TEST(DesignLife, ALifeNotAbove0IsRefusedAndASavedOneIsDamaged) {
  vtest::TempDir dir("life");
  const auto constants = [](const std::string& life) {
    return "DEFINE SHELL-FATIGUE-CONSTANTS ZQBC-I " + life + " 1.0 11 1.0 1.5 1.0 1.0 1.0 1.0 1.0\n";
  };
  const std::string defined = constants("25.0");
  std::string setup = ExampleFolder(dir.path(), Example::kFatigue);
  setup = setup.substr(0, setup.find("RUN FATIGUE-CHECK R1")) + defined;
  RunResult r = RunIn(dir.path(), Example::kFatigue, "New", "setup.txt", setup);
  ASSERT_EQ(r.code, 0) << r.out;
  const std::string look = "DEFINE SHELL-FATIGUE-CONSTANTS ;\n";
  int mark = 4700;
  for (const char* life : {"-20", "0"}) {
    SCOPED_TRACE(life);
    r = RunIn(dir.path(), Example::kFatigue, "Old", "refused.txt", constants(life) + look);
    EXPECT_EQ(r.code, 1) << r.out;
    const std::string refusal = std::string("Target Fatigue Life: ") + life + " is too small. It must be > 0.";
    EXPECT_NE(r.out.find(refusal), std::string::npos) << r.out;
    mark += 100;
    r = RunIn(dir.path(), Example::kFatigue, "Old", "next.txt", Mark(mark) + look + Mark(mark + 1));
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(Journaled(vtest::ReadWholeFile((dir.path() / "FATIGUE.JNL").string()), mark), defined);
  }

  const std::string run = "RUN FATIGUE-CHECK R1 'Life' ELEMENT-FATIGUE-CHECK YES\n";
  // The output with its lines joined and its blanks single.
  const auto flat = [](const std::string& out) { return std::regex_replace(out, std::regex("\\s+"), " "); };
  const char* const damaged =
      "The saved record of the shell fatigue constants is damaged: the target fatigue life -20.0 is not above 0.";
  ASSERT_TRUE(vtest::SetStoredSetting(dir.path() / "FATIGUE.MOD", "FATIGUE LIFE", -20));
  r = RunIn(dir.path(), Example::kFatigue, "Old", "run.txt", run);
  EXPECT_EQ(r.code, 2) << r.out;
  EXPECT_TRUE(InOrder(flat(r.out), {damaged, "Run attempt R1 failed"}));
  EXPECT_EQ(r.out.find("Run R1 completed."), std::string::npos) << r.out;
  // The shown life is refused as a typed one, at a terminal asked again.
  r = RunIn(dir.path(), Example::kFatigue, "Old", "look.txt", look + run);
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_TRUE(InOrder(flat(r.out), {"A target fatigue life of -20.0 years is refused: the life must be above 0."}));
  // Mended.
  r = RunIn(dir.path(), Example::kFatigue, "Old", "mended.txt",
            constants("20") + run + "PRINT FATIGUE-CHECK-RESULTS R1 ELEMENT WORST-USAGE-FACTOR FULL ALL\n");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(flat(r.out).find(damaged), std::string::npos) << r.out;
  EXPECT_TRUE(InOrder(flat(r.out), {"Run R1 completed.", "Design fatigue life : 20.0 years"}));
}

// A stored run keeps the target fatigue life and the failure level it
// ran with in its record, beside its parameters, and its outputs read them
// there. One that is not a finite number damages the run's record: each
// output of the run is refused with the message (status 2), in this
// session and the next; the other run prints as before. A life not above 0
// (as a run made before such lives were refused may hold) is the run's and
// prints as it stands.
TEST(RunRecord, ALifeOrLevelThatIsNoFiniteNumberDamagesTheRun) {
  vtest::TempDir dir("runrecord");
  const fs::path base = dir.path() / "base";
  fs::create_directories(base);
  ExampleRuns(base);
  if (::testing::Test::HasFatalFailure()) return;
  // The outputs of R1, each between its marks, then the print of H1.
  const std::vector<std::string> outputs = {
      "PRINT FATIGUE-CHECK-RESULTS R1 ELEMENT WORST-USAGE-FACTOR FULL ALL\n",
      "PRINT FATIGUE-RESULTS-DUMP R1 ELEMENT DEFAULT\n",
      "PRINT FATIGUE-RESULTS-VTF-FILE R1 VU NEW ELEMENT-RESULTS MAX-USAGE-FACTOR\n",
      "PRINT LONG-TERM-RESPONSE 'LE' NEW R1 ELEMENT ELEMENT-RESULTS PROBABILITY-LEVELS ALL SXX 'Max Stress'\n",
  };
  std::string lines = "DEFINE FATIGUE-RESULTS-DUMP 'DMP' NEW OFF OFF ON ON ON OFF OFF\n";
  for (size_t k = 0; k < outputs.size(); ++k) lines += Mark(4700 + static_cast<int>(k)) + outputs[k];
  lines += Mark(4700 + static_cast<int>(outputs.size())) +
           "PRINT FATIGUE-CHECK-RESULTS H1 HOTSPOT WORST-USAGE-FACTOR FULL ALL HOTSPOTS\n";
  const float nan = std::numeric_limits<float>::quiet_NaN(), infinity = std::numeric_limits<float>::infinity();
  const struct {
    const char* what;
    const char* field;
    float value;
    std::string told;  // the message, or the line of the print of a run that prints
  } cases[] = {
      {"a life that is no number", "DFL", nan,
       "The saved record of run R1 is damaged: the design fatigue life NaN is not a finite number."},
      {"an infinite life", "DFL", -infinity,
       "The saved record of run R1 is damaged: the design fatigue life -Infinity is not a finite number."},
      {"a level that is no number", "FLV", nan,
       "The saved record of run R1 is damaged: the failure level NaN is not a finite number."},
      {"an infinite level", "FLV", infinity,
       "The saved record of run R1 is damaged: the failure level Infinity is not a finite number."},
      {"a life not above 0", "DFL", -5, "Design fatigue life : -5.0 years"},
  };
  const auto flat = [](const std::string& out) { return std::regex_replace(out, std::regex("\\s+"), " "); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path d = dir.path() / c.what;
    fs::create_directories(d);
    for (const char* file : {"EXAMPLE.KIN", "FATIGUE.MOD"}) fs::copy_file(base / file, d / file);
    ASSERT_TRUE(vtest::SetStoredRealField(d / "FATIGUE.MOD", 2, "RUN", c.field, 1, c.value));
    const bool damaged = c.told.rfind("The saved record", 0) == 0;
    for (const char* session : {"first.txt", "next.txt"}) {
      SCOPED_TRACE(session);
      const RunResult r = RunIn(d, Example::kFatigue, "Old", session, lines);
      EXPECT_EQ(r.code, damaged ? 2 : 0) << r.out;
      for (size_t k = 0; k < outputs.size(); ++k) {
        const std::string shown = flat(Shown(r.out, 4700 + static_cast<int>(k)));
        // A damaged run tells it at each output; a sound one prints its
        // life.
        if (damaged || k == 0) {
          EXPECT_NE(shown.find(c.told), std::string::npos) << outputs[k] << r.out;
        }
        EXPECT_EQ(shown.find("NaN years"), std::string::npos) << r.out;
      }
      const std::string out = flat(r.out);
      EXPECT_EQ(out.find("Element fatigue results printed for run R1") == std::string::npos, damaged) << r.out;
      EXPECT_NE(out.find("Hotspot fatigue results printed for run H1"), std::string::npos) << r.out;
    }
  }
}

}  // namespace
