// An output of a stored run, or a session that only defines, changes
// nothing that comes after it but the current run: on copies of one
// database, what follows ("Y") gives the same lines, journal lines, files
// and status alone, after the output in the same process, and after it in
// a process of its own. Y is the next run with its print and overview rows
// and the files it writes, the deletion of a run, the next session's
// overview and the Define dialogs accepted unchanged; after a session of
// definitions only (the target fatigue life among them), the prints and
// the long-term VTF file of the stored runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/tests/command_runs.h"
#include "app/tests/long_term_files.h"

namespace {

namespace fs = std::filesystem;
using namespace vtest::commands;
using vtest::long_term::Printed;
using vtest::long_term::ResultValues;

// Before the example's runs R1 (its elements) and H1 (its hotspot): the
// long-term statistics of Sp1 and Sxx, Weibull parameters and a dump. After
// them the session defines the next run otherwise, and a VTF file for it.
const std::string kBeforeRuns =
    "DEFINE WEIBULL-PARAMETERS ON\n"
    "DEFINE LONG-TERM-PROBABILITIES ON 20 ( 4 8 ) WEIBULL-FIT\n"
    "DEFINE LONG-TERM-STRESS ON SCF-NO LOCAL STATIC-NO ( SP1 SXX )\n"
    "DEFINE FATIGUE-RESULTS-DUMP 'DMP' NEW OFF OFF ON ON ON OFF OFF\n";
const std::string kNextRunDefined =
    "DEFINE WEIBULL-PARAMETERS OFF\n"
    "DEFINE LONG-TERM-PROBABILITIES ON 40 ( 3 6 ) NUMERICAL-FIT\n"
    "DEFINE LONG-TERM-STRESS ON SCF-NO LOCAL STATIC-NO ( ONLY SP1 SYY )\n"
    "DEFINE FATIGUE-RESULTS-DUMP 'DNEXT' NEW OFF OFF ON ON ON OFF OFF\n"
    "DEFINE FATIGUE-RESULTS-VTF-FILE YES WNEXT NEW ELEMENT-RESULTS FATIGUE-LIFE 50\n";

const std::string kDefineDialogs =
    "DEFINE WEIBULL-PARAMETERS ;\n"
    "DEFINE LONG-TERM-PROBABILITIES ;\n"
    "DEFINE LONG-TERM-RETURN-PERIODS ;\n"
    "DEFINE LONG-TERM-STRESS ;\n"
    "DEFINE WIDE-BAND-CORRECTION ;\n"
    "DEFINE STATIC-STRESS ;\n"
    "DEFINE FATIGUE-RESULTS-DUMP ;\n";

// After an output: a run deleted, the next run with its print and overview
// rows, the Define dialogs accepted unchanged; the next session's overview
// and dialogs.
const std::string kNextRun = Mark(4711) + "DELETE RUN-CASE H1\n" + Mark(4712) +
                             "RUN FATIGUE-CHECK R10 'Next' ELEMENT-FATIGUE-CHECK YES\n"
                             "PRINT FATIGUE-CHECK-RESULTS R10 ELEMENT WORST-USAGE-FACTOR FULL ALL\n"
                             "PRINT RUN-OVERVIEW RUNS\n"
                             "PRINT RUN-OVERVIEW LONG-TERM-PROBABILITIES\n" +
                             Mark(4713) + kDefineDialogs + Mark(4714);
const std::string kNextSession =
    Mark(4721) + "PRINT RUN-OVERVIEW RUNS\nPRINT RUN-OVERVIEW LONG-TERM-PROBABILITIES\n" + kDefineDialogs + Mark(4722);

// After definitions: what the stored runs print.
const std::string kStoredViews =
    "PRINT RUN-OVERVIEW LONG-TERM-PROBABILITIES\n"
    "PRINT LONG-TERM-RESPONSE 'LY' NEW R1 ELEMENT ELEMENT-RESULTS PROBABILITY-LEVELS ALL SXX 'Max Stress'\n"
    "PRINT FATIGUE-RESULTS-VTF-FILE R1 VY NEW LONG-TERM-RESPONSE ELEMENT-RESULTS PROBABILITY-EXPONENT 4 ALL SXX "
    "'Max Stress'\n"
    "PRINT FATIGUE-CHECK-RESULTS R1 ELEMENT WORST-USAGE-FACTOR FULL ALL\n"
    "PRINT FATIGUE-CHECK-RESULTS H1 HOTSPOT WORST-USAGE-FACTOR FULL ALL HOTSPOTS\n";
const std::string kViews = Mark(4711) + kStoredViews + Mark(4712);
const std::string kViewsAgain = Mark(4721) + kStoredViews + Mark(4722);

struct Case {
  const char* name;
  std::string x;         // the lines before
  std::string y;         // what follows, in marked parts
  std::string next;      // the next session, in a marked part
  bool defines = false;  // X changes the current settings that overviews print
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

Case Output(const char* name, const std::string& x) { return {name, x, kNextRun, kNextSession}; }
std::string Plot(const std::string& display) {
  return "SET PLOT ON './' 'PX' POSTSCRIPT A4 ;\n" + display + "\nDISPLAY PLOT\n";
}

std::vector<Case> Cases() {
  const std::string vtf = "PRINT FATIGUE-RESULTS-VTF-FILE ";
  return {
      Output("ResultsOfElements", "PRINT FATIGUE-CHECK-RESULTS R1 ELEMENT WORST-USAGE-FACTOR FULL ALL\n"),
      Output("ResultsOfHotspots", "PRINT FATIGUE-CHECK-RESULTS H1 HOTSPOT WORST-USAGE-FACTOR FULL ALL HOTSPOTS\n"),
      Output("DumpOfElements", "PRINT FATIGUE-RESULTS-DUMP R1 ELEMENT DEFAULT\n"),
      Output("DumpOfHotspots", "PRINT FATIGUE-RESULTS-DUMP H1 HOTSPOT H1\n"),
      Output("Vtf", vtf + "R1 VU NEW ELEMENT-RESULTS MAX-USAGE-FACTOR\n"),
      Output("VtfPartDamage",
             vtf + "R1 VP NEW ELEMENT-FATIGUE-POINT-RESULTS PART-DAMAGE WAVE-DIRECTION 90 USAGE-FACTOR\n"),
      Output("LongTermVtf",
             vtf + "R1 VL NEW LONG-TERM-RESPONSE ELEMENT-RESULTS PROBABILITY-EXPONENT 4 ALL SXX 'Max Stress'\n"),
      Output("LongTermOfElements",
             "PRINT LONG-TERM-RESPONSE 'LE' NEW R1 ELEMENT ELEMENT-RESULTS PROBABILITY-LEVELS ALL SXX 'Max Stress'\n"),
      Output("LongTermOfHotspots",
             "PRINT LONG-TERM-RESPONSE 'LH' NEW H1 HOTSPOT PROBABILITY-LEVELS ALL SP1 "
             "( 'Max Stress' 'Stress Amplitude' )\n"),
      Output("DisplayOfElements", Plot("DISPLAY FATIGUE-CHECK-RESULTS R1 MAX-USAGE-FACTOR ABOVE 0")),
      Output("DisplayOfHotspots", Plot("DISPLAY FATIGUE-CHECK-RESULTS H1 USAGE-FACTOR ABOVE 0.01")),
      Output("StressTransfer", "DISPLAY STRESS-TRANSFER-FUNCTION PLIVOR 'SX' NEW HOTSPOT H1 HOTSPOT SZZRE 90\n"),
      Output("RunOverview", "PRINT RUN-OVERVIEW ALL\n"),
      {"Definitions",
       "DEFINE WEIBULL-PARAMETERS OFF\n"
       "DEFINE LONG-TERM-PROBABILITIES ON 10 ( 2 5 ) NUMERICAL-FIT\n"
       "DEFINE LONG-TERM-STRESS ON SCF-NO LOCAL STATIC-NO ( ONLY SP1 SYY )\n"
       "DEFINE SHELL-FATIGUE-CONSTANTS ZQBC-I 25.0 1.0 11 1.0 1.5 1.0 1.0 1.0 1.0 1.0\n",
       kViews, kViewsAgain, true},
  };
}

// The files of DIR that the runs of a case may write, with their contents
// masked: all but the database, the journal, the message log, the results
// file and the command files.
std::map<std::string, std::string> Files(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& f : fs::directory_iterator(dir)) {
    const std::string name = f.path().filename().string();
    if (name == Database(Example::kFatigue) || name == Journal(Example::kFatigue) || name.rfind("VERGOL.MLG", 0) == 0 ||
        name.ends_with(".KIN") || name.ends_with(".txt"))
      continue;
    files[name] = Masked(vtest::ReadWholeFile(f.path().string()));
  }
  return files;
}

// What a way of running the case left: Y's and the next session's output,
// the journal and the files.
struct Way {
  RunResult y, next;
  std::string journal;
  std::map<std::string, std::string> files;
};

Way Finish(const fs::path& dir, const Case& c, RunResult y) {
  Way w;
  w.y = std::move(y);
  w.next = RunIn(dir, Example::kFatigue, "Old", "next.txt", c.next);
  w.journal = vtest::ReadWholeFile((dir / Journal(Example::kFatigue)).string());
  w.files = Files(dir);
  return w;
}

// The database of the example's runs R1 and H1, made once for a suite.
class StoredRunsMade : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    base_ = new vtest::TempDir("outputs");
    std::string setup = ExampleFolder(Base(), Example::kFatigue);
    setup.insert(setup.find("RUN FATIGUE-CHECK R1"), kBeforeRuns);
    const RunResult made = RunIn(Base(), Example::kFatigue, "New", "setup.txt", setup + kNextRunDefined);
    ASSERT_EQ(made.code, 0) << made.out;
  }
  static void TearDownTestSuite() {
    delete base_;
    base_ = nullptr;
  }
  static fs::path Base() { return base_->path() / "base"; }
  static vtest::TempDir* base_;
  vtest::TempDir dir_{"pair"};
};
vtest::TempDir* StoredRunsMade::base_ = nullptr;

class StoredRunOutputs : public StoredRunsMade, public ::testing::WithParamInterface<Case> {};

TEST_P(StoredRunOutputs, LeaveWhatFollowsAsItIsAlone) {
  const Case& c = GetParam();
  ASSERT_TRUE(fs::exists(Base()));
  const fs::path alone = dir_.path() / "alone", together = dir_.path() / "together", apart = dir_.path() / "apart";
  for (const fs::path& d : {alone, together, apart}) fs::copy(Base(), d, fs::copy_options::recursive);

  auto first = std::async(std::launch::async,
                          [&] { return Finish(alone, c, RunIn(alone, Example::kFatigue, "Old", "y.txt", c.y)); });
  auto second = std::async(std::launch::async, [&] {
    return Finish(together, c, RunIn(together, Example::kFatigue, "Old", "xy.txt", c.x + c.y));
  });
  const RunResult x = RunIn(apart, Example::kFatigue, "Old", "x.txt", c.x);
  ASSERT_EQ(x.code, 0) << x.out;
  const Way after = Finish(apart, c, RunIn(apart, Example::kFatigue, "Old", "y.txt", c.y));
  const Way base = first.get(), same = second.get();
  ASSERT_EQ(base.y.code, 0) << base.y.out;
  ASSERT_EQ(base.next.code, 0) << base.next.out;

  // The lines of part MARK of OUT; without the current settings of an
  // overview where X defined them.
  const auto part = [&](const std::string& out, int mark) {
    static const std::regex kSettings("Current settings:\n([^#\n][^\n]*\n)*");
    const std::string t = Masked(Shown(out, mark));
    return c.defines ? std::regex_replace(t, kSettings, "") : t;
  };
  for (const auto& [way, w] : {std::pair<const char*, const Way&>{"in the same process", same}, {"apart", after}}) {
    SCOPED_TRACE(std::string("after the lines before, ") + way);
    EXPECT_EQ(w.y.code, base.y.code) << w.y.out;
    for (int mark = 4711; Shown(base.y.out, mark) != "(mark missing)"; ++mark) {
      SCOPED_TRACE("part " + std::to_string(mark));
      EXPECT_EQ(part(w.y.out, mark), part(base.y.out, mark));
      EXPECT_EQ(WithoutSaveNumbers(WithoutCurrentNote(Journaled(w.journal, mark))),
                WithoutSaveNumbers(WithoutCurrentNote(Journaled(base.journal, mark))));
    }
    EXPECT_EQ(w.next.code, base.next.code) << w.next.out;
    EXPECT_EQ(part(w.next.out, 4721), part(base.next.out, 4721));
    EXPECT_EQ(WithoutSaveNumbers(WithoutCurrentNote(Journaled(w.journal, 4721))),
              WithoutSaveNumbers(WithoutCurrentNote(Journaled(base.journal, 4721))));
    // Every file that what follows writes alone, it writes the same way.
    const std::map<std::string, std::string> before = Files(Base());
    for (const auto& [name, bytes] : base.files) {
      const auto b = before.find(name);
      if (b != before.end() && b->second == bytes) continue;
      const auto it = w.files.find(name);
      EXPECT_TRUE(it != w.files.end() && it->second == bytes)
          << name << (it == w.files.end() ? " is not written" : " differs");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, StoredRunOutputs, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// R1, made with its return periods off, printed at the return periods the
// session defines: the print's column of 100 years holds the values of the
// run's VTF file at 100 years, whichever fit the session names (both take
// the run's own).
class ReturnPeriodPrint : public StoredRunsMade {};

TEST_F(ReturnPeriodPrint, AgreesWithTheVtfFileOfTheRunAtThatPeriod) {
  ASSERT_TRUE(fs::exists(Base()));
  const fs::path dir = dir_.path() / "periods";
  fs::copy(Base(), dir, fs::copy_options::recursive);
  const struct {
    const char* periods;
    size_t at;  // the column of 100 years
  } rows[] = {{"ON ( 100 ) WEIBULL-FIT", 0}, {"ON ( 20 100 ) NUMERICAL-FIT", 1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.periods);
    const RunResult r = RunIn(dir, Example::kFatigue, "Old", "periods.txt",
                              std::string("DEFINE LONG-TERM-RETURN-PERIODS ") + row.periods +
                                  "\n"
                                  "PRINT LONG-TERM-RESPONSE 'LR' NEW R1 ELEMENT ELEMENT-RESULTS RETURN-PERIODS ALL SXX "
                                  "'Max Stress'\n"
                                  "PRINT FATIGUE-RESULTS-VTF-FILE R1 VR NEW LONG-TERM-RESPONSE ELEMENT-RESULTS "
                                  "RETURN-PERIOD 100 ALL SXX 'Max Stress'\n");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<double> vtf = ResultValues(dir / "VR.vtf");
    ASSERT_EQ(vtf.size(), 4u);
    EXPECT_EQ(Printed(dir / "LR.lis", "MaxStress", row.at), vtf);
  }
}

}  // namespace
