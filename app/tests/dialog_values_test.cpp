// A dialog opens with what is stored: for each dialog of the shipped
// descriptions whose update callback puts a stored value, a value other
// than the default is stored in line mode; in the next process the
// line-mode prompt offers it and ";" keeps it; in graphics mode on the
// headless window layer the dialog opened from its menu and accepted
// unchanged journals a command with it, and it is still stored afterwards.
// And a typed table sets exactly the rows typed, also when a journal of
// before replays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/tests/run_vergol.h"
#include "examples/dalmurin/ship_model.h"
#include "examples/fatigue/example_model.h"
#include "menus/compiled_menu.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = VERGOL_SOURCE_DIR;

// The fatigue example, with a static load case in its results file; the
// frame library's Fatigue Constants made reachable on it; DALMURIN's.
enum class Example { kFatigue, kFrame, kDalmurin };

struct Row {
  const char* name;
  Example example;
  std::string setup;      // line-mode lines that store a value other than the default
  std::string command;    // the words up to the item that shows it
  std::string prompt;     // that item's prompt, with the value as its default
  std::string answer;     // ";", and what ";" does not reach
  std::string kept;       // the command that the line-mode answer journals
  std::string choose;     // the headless script after the menu: what must be chosen
  std::string menu;       // the pull-down and its entry
  std::string journaled;  // the start of the command that OK unchanged journals
};
void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

std::vector<Row> Rows() {
  return {
      {"WeibullParameters", Example::kFatigue, "DEFINE WEIBULL-PARAMETERS ON", "DEFINE WEIBULL-PARAMETERS",
       "Weibull Parameters? /ON/", ";", "DEFINE WEIBULL-PARAMETERS ON", "", "Define|Weibull Parameters",
       "DEFINE WEIBULL-PARAMETERS ON"},
      {"LongTermProbabilities", Example::kFatigue, "DEFINE LONG-TERM-PROBABILITIES ON 10 ( 4 8 ) NUMERICAL-FIT",
       "DEFINE LONG-TERM-PROBABILITIES : 10 :", "Fit Method? /NUMERICAL-FIT/", ";",
       "DEFINE LONG-TERM-PROBABILITIES ON 10 ( ONLY 4 8 ) NUMERICAL-FIT", "", "Define|Long Term Probabilities",
       "DEFINE LONG-TERM-PROBABILITIES ON 10 ( ONLY 4 8 ) NUMERICAL-FIT"},
      {"LongTermReturnPeriods", Example::kFatigue, "DEFINE LONG-TERM-RETURN-PERIODS ON ( 50 200 ) NUMERICAL-FIT",
       "DEFINE LONG-TERM-RETURN-PERIODS : :", "Fit Method? /NUMERICAL-FIT/", ";",
       "DEFINE LONG-TERM-RETURN-PERIODS ON ( ONLY 50.0 200.0 ) NUMERICAL-FIT", "", "Define|Long Term Return Periods",
       "DEFINE LONG-TERM-RETURN-PERIODS ON ( ONLY 50.0 200.0 ) NUMERICAL-FIT"},
      // The stress components are not filled: ";" stops at them.
      {"LongTermStress", Example::kFatigue, "DEFINE LONG-TERM-STRESS ON SCF-YES GLOBAL STATIC-NO ( SP1 )",
       "DEFINE LONG-TERM-STRESS :", "Stress Concentration? /SCF-YES/", "; ( SP1 )",
       "DEFINE LONG-TERM-STRESS ON SCF-YES GLOBAL STATIC-NO ( INCLUDE SP1 )", "", "Define|Long Term Stress",
       "DEFINE LONG-TERM-STRESS ON SCF-YES GLOBAL STATIC-NO"},
      {"WideBandCorrection", Example::kFatigue, "DEFINE WIDE-BAND-CORRECTION ON", "DEFINE WIDE-BAND-CORRECTION",
       "Wide Band Correction? /ON/", ";", "DEFINE WIDE-BAND-CORRECTION ON", "", "Define|Wide Band Correction",
       "DEFINE WIDE-BAND-CORRECTION ON"},
      // The static load case is not filled: ";" stops at it, and OK needs it.
      {"StaticStress", Example::kFatigue, "DEFINE STATIC-STRESS ON ADD-STATIC-AND-DYNAMIC-LOADS 900 1.5",
       "DEFINE STATIC-STRESS", "Static Stress? /ON/", "; 900 ;",
       "DEFINE STATIC-STRESS ON ADD-STATIC-AND-DYNAMIC-LOADS 900 1.0",
       "click %StaLcAdd 3 3\nchar %StaLcAdd 900\nkey %StaLcAdd Return\n", "Define|Static Stress",
       "DEFINE STATIC-STRESS ON ADD-STATIC-AND-DYNAMIC-LOADS"},
      {"ShellFatigueConstants", Example::kFatigue,
       "DEFINE SHELL-FATIGUE-CONSTANTS ZQBC-IB 25 0.8 12 1 1.5 2 1 1 1000 2", "DEFINE SHELL-FATIGUE-CONSTANTS",
       "Default SN curve? /ZQBC-IB/", ";",
       "DEFINE SHELL-FATIGUE-CONSTANTS ZQBC-IB 25.0 0.8 12 1.0 1.5 2.0 1.0 1.0 1000.0 2.0", "",
       "Define|Shell Fatigue Constants",
       "DEFINE SHELL-FATIGUE-CONSTANTS ZQBC-IB 25.0 0.8 12 1.0 1.5 2.0 1.0 1.0 1000.0 2.0"},
      {"FatigueResultsDump", Example::kFatigue, "DEFINE FATIGUE-RESULTS-DUMP ABC OLD OFF OFF OFF OFF OFF OFF OFF",
       "DEFINE FATIGUE-RESULTS-DUMP", "Give Dump File Name? /ABC/", ";",
       "DEFINE FATIGUE-RESULTS-DUMP ABC OLD OFF OFF OFF OFF OFF OFF OFF", "", "Define|Fatigue Results Dump",
       "DEFINE FATIGUE-RESULTS-DUMP ABC OLD"},
      // The run is chosen from the list; the file's name and status come
      // from the VTF options.
      {"VtfFile", Example::kFatigue, "PRINT FATIGUE-RESULTS-VTF-FILE R1 V1 OLD ELEMENT-RESULTS MAX-USAGE-FACTOR",
       "PRINT FATIGUE-RESULTS-VTF-FILE R1", "Give name of VTF file? /V1/", ";",
       "PRINT FATIGUE-RESULTS-VTF-FILE INCLUDE R1 V1 OLD ELEMENT-RESULTS MAX-USAGE-FACTOR",
       "release %PriVtfRunNam 5 2\n", "Print|Fatigue Results VTF File",
       "PRINT FATIGUE-RESULTS-VTF-FILE ( ONLY R1 ) V1 OLD"},
      {"FrameFatigueConstants", Example::kFrame,
       "DEFINE FATIGUE-CONSTANTS 25 -1 ZQBC-I NONE 1 0 1.0 11 0.8 1 1 2.5 2.5 2.5 1 1 1", "DEFINE FATIGUE-CONSTANTS",
       "Target Fatigue Life? /25.0/", ";",
       "DEFINE FATIGUE-CONSTANTS 25.0 -1.0 ZQBC-I NONE 1.0 0.0 1.0 11 0.8 1.0 1.0 2.5 2.5 2.5 1.0 1.0 1.0", "",
       "Define|Fatigue Constants", "DEFINE FATIGUE-CONSTANTS 25.0 -1.0 ZQBC-I NONE"},
      {"WaveDirectionProbability", Example::kFatigue, "ASSIGN WAVE-DIRECTION-PROBABILITY 0 0.25",
       "ASSIGN WAVE-DIRECTION-PROBABILITY 0", "Probability? /0.25/", ";", "ASSIGN WAVE-DIRECTION-PROBABILITY 0.0 0.25",
       "release %WavDir 5 2\n", "Assign|Wave Direction Probability", "ASSIGN WAVE-DIRECTION-PROBABILITY 0.0 0.25"},
      {"WaveSpreadingFunction", Example::kFatigue,
       "CREATE WAVE-SPREADING-FUNCTION COS4 'Cosine power 4' COSINE-POWER 4\n"
       "ASSIGN WAVE-SPREADING-FUNCTION SCAT1 COS4 ALL",
       "ASSIGN WAVE-SPREADING-FUNCTION SCAT1", "Spreading Function? /COS4/", ";",
       "ASSIGN WAVE-SPREADING-FUNCTION SCAT1 COS4 ALL", "release %StaNam 5 2\n", "Assign|Wave Spreading Function",
       "ASSIGN WAVE-SPREADING-FUNCTION SCAT1 COS4 ALL"},
      {"Constants", Example::kDalmurin, "DEFINE CONSTANTS 9.8 1000 0.02 0.02 0.002", "DEFINE CONSTANTS",
       "Acceleration of Gravity? /9.8/", ";", "DEFINE CONSTANTS 9.8 1000.0 0.02 0.02 0.002", "", "Define|Constants",
       "DEFINE CONSTANTS 9.8 1000.0 0.02 0.02 0.002"},
      {"FrequencyRange", Example::kDalmurin, "DEFINE FREQUENCY-RANGE 0.3 1.5", "DEFINE FREQUENCY-RANGE",
       "Lower Frequency? /0.3/", ";", "DEFINE FREQUENCY-RANGE 0.3 1.5", "", "Define|Frequency Range",
       "DEFINE FREQUENCY-RANGE 0.3 1.5"},
  };
}

// The lines of an example's command file before the first that begins with
// STOP.
std::string Before(const fs::path& file, const std::string& stop) {
  std::ifstream in(file);
  std::string lines;
  for (std::string line; std::getline(in, line) && line.rfind(stop, 0) != 0;) lines += line + "\n";
  return lines;
}

// The compiled-in description with the frame library's Fatigue Constants,
// the shipped group, in the state of the program's session.
std::string FrameMenu() {
  std::string menu;
  for (const char* const* l = vergol::CompiledMenuLines(); *l; ++l) menu += std::string(*l) + "\n";
  const std::string ref = "    RefCopy DialogBox FrmFat\n";
  const size_t at = menu.find(ref);
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) menu.replace(at, ref.size(), "    RefCopy DialogBox FrmFat IfState \"Freq\"\n");
  return menu;
}

// The commands of a journal, each as its words one blank apart.
std::vector<std::string> Commands(const std::string& file) {
  std::ifstream in(file);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '%') continue;
    std::istringstream words(line);
    std::string text;
    for (std::string w; words >> w;) text += (text.empty() ? "" : " ") + w;
    if (line.rfind("    ", 0) == 0 && !out.empty())
      out.back() += " " + text;
    else
      out.push_back(text);
  }
  return out;
}

class Session {
 public:
  Session(const fs::path& dir, Example e) : dir_(dir), example_(e) {}

  // The example's model and climate, then LINES, in a new database.
  RunResult Make(const std::string& lines) {
    fs::create_directories(dir_);
    std::string setup;
    if (example_ == Example::kDalmurin) {
      namespace kf = kif::fixture;
      EXPECT_TRUE(
          kf::WriteFile((dir_ / "SHIP.KIF").string(), kf::KifText(kf::HydroResults(example::ship::Model(false)))));
      setup = Before(kSource / "examples/dalmurin/commands.inp", "% Long-term");
    } else {
      example::ModelOptions o = example::ExampleOptions();
      o.statics = {{900, -1.0e8}};
      EXPECT_TRUE(
          example::kf::WriteFile((dir_ / "EXAMPLE.KIN").string(), example::kf::KinBytes(example::FatigueModel(o))));
      setup = Before(kSource / "examples/fatigue/commands.inp", "EXIT");
      if (example_ == Example::kFrame) vtest::WriteWholeFile((dir_ / "frame.mnu").string(), FrameMenu());
    }
    return Line("New", setup + lines + "\n");
  }
  // Line mode on the database with the input LINES (and EXIT).
  RunResult Line(const std::string& status, const std::string& lines) {
    vtest::WriteWholeFile((dir_ / "input.txt").string(), lines + "EXIT\n");
    return RunVergol(dir_, "-L" + Arguments(status), (dir_ / "input.txt").string());
  }
  // Graphics mode on the headless window layer with the input SCRIPT.
  RunResult Graphics(const std::string& script) {
    vtest::WriteWholeFile((dir_ / "script.txt").string(), script);
    setenv("VERGOL_INPUT_SCRIPT", (dir_ / "script.txt").c_str(), 1);
    const RunResult r = RunVergol(dir_, "/DISPLAY-DEVICE=DUMMY" + Arguments("Old"));
    unsetenv("VERGOL_INPUT_SCRIPT");
    return r;
  }
  std::vector<std::string> Journal() const { return Commands((dir_ / Name()).string() + ".JNL"); }

 private:
  std::string Name() const { return example_ == Example::kDalmurin ? "DAL" : "FATIGUE"; }
  std::string Arguments(const std::string& status) const {
    std::string menu;
    if (example_ == Example::kDalmurin) {
      setenv("KALIX_WRK", VERGOL_SOURCE_DIR, 1);
      menu = " /MENUFILE=" + (kSource / "examples/dalmurin/dalmurin.mnu").string();
    } else if (example_ == Example::kFrame) {
      menu = " /MENUFILE=frame.mnu";
    }
    return menu + " /PREFIX=./ /NAME=" + Name() + " /STATUS=" + status;
  }
  fs::path dir_;
  Example example_;
};

bool Holds(const std::vector<std::string>& commands, const std::string& start) {
  for (const std::string& c : commands)
    if (c.rfind(start, 0) == 0) return true;
  return false;
}

class DialogValues : public ::testing::TestWithParam<Row> {
 protected:
  vtest::TempDir dir_{"values"};
};

TEST_P(DialogValues, OpenWithWhatIsStoredAndKeepItUnchanged) {
  const Row& r = GetParam();
  Session s(dir_.path() / "db", r.example);
  const RunResult made = s.Make(r.setup);
  ASSERT_EQ(made.code, 0) << made.out;

  // Line mode: the prompt offers the value; ";" keeps it.
  const RunResult line = s.Line("Old", r.command + "\n" + r.answer + "\n");
  EXPECT_EQ(line.code, 0) << line.out;
  EXPECT_NE(line.out.find(r.prompt), std::string::npos) << line.out;
  EXPECT_TRUE(Holds(s.Journal(), r.kept)) << ::testing::PrintToString(s.Journal());

  // Graphics mode: the dialog from its menu, OK.
  const size_t bar = r.menu.find('|');
  const RunResult g = s.Graphics("click %" + r.menu.substr(0, bar) + " 2 2\nclick \"%" + r.menu.substr(bar + 1) +
                                 "...\" 2 2\n" + r.choose + "click %OK 2 2\n");
  EXPECT_EQ(g.code, 0) << g.out;
  const std::vector<std::string> journal = s.Journal();
  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(journal.back().rfind(r.journaled, 0), 0u) << journal.back();

  // Still stored.
  const RunResult after = s.Line("Old", r.command + "\n..\n");
  EXPECT_NE(after.out.find(r.prompt), std::string::npos) << after.out;
}

INSTANTIATE_TEST_SUITE_P(Table, DialogValues, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& i) { return std::string(i.param.name); });

// The shell fatigue constants accepted unchanged keep the settings the
// dialog fills but does not show: the run whose fatigue is accumulated,
// which the frame library's Fatigue Constants shows.
TEST(ShellConstants, AcceptedUnchangedKeepTheAccumulatedRun) {
  vtest::TempDir dir{"shell"};
  Session s(dir.path() / "db", Example::kFrame);
  const std::string define = "DEFINE FATIGUE-CONSTANTS 25 -1 ZQBC-I R1 1 0 1.0 11 0.8 1 1 2.5 2.5 2.5 1 1 1\n";
  const RunResult made = s.Make(define);
  ASSERT_EQ(made.code, 0) << made.out;
  const std::string shown = "Accumulate Fatigue Run? /R1/";
  for (const std::string& accept : {std::string("line"), std::string("graphics")}) {
    const RunResult before = s.Line("Old", define + "DEFINE FATIGUE-CONSTANTS : : :\n..\n");
    ASSERT_NE(before.out.find(shown), std::string::npos) << before.out;
    const RunResult r = accept == "line" ? s.Line("Old", "DEFINE SHELL-FATIGUE-CONSTANTS ;\n")
                                         : s.Graphics(
                                               "click %Define 2 2\nclick \"%Shell Fatigue Constants...\" 2 2\n"
                                               "click %OK 2 2\n");
    EXPECT_EQ(r.code, 0) << r.out;
    const RunResult after = s.Line("Old", "DEFINE FATIGUE-CONSTANTS : : :\n..\n");
    EXPECT_NE(after.out.find(shown), std::string::npos) << accept << "\n" << after.out;
  }
}

// The probability levels that the dialog's update puts are no rows to add
// to: ( 3 6 ) after ( 4 8 ) stores 3 6, typed in a new process and in a
// journal of before (the default action written out) replayed.
TEST(TypedTable, SetsExactlyTheRowsTyped) {
  vtest::TempDir dir{"typed"};
  const std::string print = "PRINT RUN-OVERVIEW LONG-TERM-PROBABILITIES\n";
  const std::string stored = "Probability exponents:  3 6\n";
  Session typed(dir.path() / "typed", Example::kFatigue);
  ASSERT_EQ(typed.Make("DEFINE LONG-TERM-PROBABILITIES ON 20 ( 4 8 ) WEIBULL-FIT").code, 0);
  const RunResult next = typed.Line("Old", "DEFINE LONG-TERM-PROBABILITIES ON 20 ( 3 6 ) WEIBULL-FIT\n" + print);
  EXPECT_EQ(next.code, 0) << next.out;
  EXPECT_NE(next.out.find(stored), std::string::npos) << next.out;

  Session replayed(dir.path() / "replayed", Example::kFatigue);
  ASSERT_EQ(replayed
                .Make("DEFINE LONG-TERM-PROBABILITIES ON 20 ( INCLUDE 4 8 ) WEIBULL-FIT\n"
                      "DEFINE LONG-TERM-PROBABILITIES ON 20 ( INCLUDE 3 6 ) WEIBULL-FIT")
                .code,
            0);
  const RunResult after = replayed.Line("Old", print);
  EXPECT_NE(after.out.find(stored), std::string::npos) << after.out;
}

}  // namespace
