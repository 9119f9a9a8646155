// A dialog opens with what is stored: for each dialog of the shipped
// descriptions whose update callback puts a stored value, a value other
// than the default is stored in line mode; in the next process the
// line-mode prompt offers it and ";" keeps it; in graphics mode on the
// headless window layer the dialog opened from its menu and accepted
// unchanged journals a command with it, and it is still stored afterwards.
// And a typed table sets exactly the rows typed, also when a journal of
// before replays, while a look, an EXCLUDE, INSERT-BEFORE or OVERWRITE
// works on the rows stored. Every dialog of the menu bars accepted unchanged stores
// what its journal line stores replayed; looked at and cancelled, it
// changes nothing stored and not the display that a plot draws again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/tests/command_runs.h"
#include "app/tests/run_vergol.h"
#include "app/tests/stored_data.h"
#include "examples/dalmurin/ship_model.h"
#include "examples/fatigue/example_model.h"
#include "menus/compiled_menu.h"
#include "testing/temp_dir.h"
#include "ui/items/itemtypes.h"
#include "ui/items/lists.h"
#include "ui/menus/desc.h"
#include "ui/menus/menuitem.h"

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
      {"LongTermProbabilities", Example::kFatigue, "DEFINE LONG-TERM-PROBABILITIES ON 20 ( 4 8 ) NUMERICAL-FIT",
       "DEFINE LONG-TERM-PROBABILITIES :", "No. of Long Term Exceedance Levels? /20/", ";",
       "DEFINE LONG-TERM-PROBABILITIES ON 20 ( ONLY 4 8 ) NUMERICAL-FIT", "", "Define|Long Term Probabilities",
       "DEFINE LONG-TERM-PROBABILITIES ON 20 ( ONLY 4 8 ) NUMERICAL-FIT"},
      {"LongTermReturnPeriods", Example::kFatigue, "DEFINE LONG-TERM-RETURN-PERIODS ON ( 50 200 ) NUMERICAL-FIT",
       "DEFINE LONG-TERM-RETURN-PERIODS : :", "Fit Method? /NUMERICAL-FIT/", ";",
       "DEFINE LONG-TERM-RETURN-PERIODS ON ( ONLY 50.0 200.0 ) NUMERICAL-FIT", "", "Define|Long Term Return Periods",
       "DEFINE LONG-TERM-RETURN-PERIODS ON ( ONLY 50.0 200.0 ) NUMERICAL-FIT"},
      {"LongTermStress", Example::kFatigue, "DEFINE LONG-TERM-STRESS ON SCF-YES GLOBAL STATIC-NO ( SXX SYY )",
       "DEFINE LONG-TERM-STRESS :", "Stress Concentration? /SCF-YES/", ";",
       "DEFINE LONG-TERM-STRESS ON SCF-YES GLOBAL STATIC-NO ( ONLY Sxx Syy )", "", "Define|Long Term Stress",
       "DEFINE LONG-TERM-STRESS ON SCF-YES GLOBAL STATIC-NO ( ONLY Sxx Syy )"},
      {"WideBandCorrection", Example::kFatigue, "DEFINE WIDE-BAND-CORRECTION ON", "DEFINE WIDE-BAND-CORRECTION",
       "Wide Band Correction? /ON/", ";", "DEFINE WIDE-BAND-CORRECTION ON", "", "Define|Wide Band Correction",
       "DEFINE WIDE-BAND-CORRECTION ON"},
      // The weights of the stress ranges under a static stress that scales
      // the dynamic loads start at 1.0 (before the row below: the rows'
      // setups together leave its definition in force).
      {"StaticStressScaled", Example::kFatigue, "DEFINE STATIC-STRESS ON SCALE-DYNAMIC-LOADS 900 1.5 ;",
       "DEFINE STATIC-STRESS ON SCALE-DYNAMIC-LOADS 900 1.5", "Factor Limit Compression? /1.0/", ";",
       "DEFINE STATIC-STRESS ON SCALE-DYNAMIC-LOADS 900 1.5 1.0 1.0", "", "Define|Static Stress",
       "DEFINE STATIC-STRESS ON SCALE-DYNAMIC-LOADS 900 1.5 1.0 1.0"},
      {"StaticStress", Example::kFatigue, "DEFINE STATIC-STRESS ON ADD-STATIC-AND-DYNAMIC-LOADS 900 1.5",
       "DEFINE STATIC-STRESS", "Static Stress? /ON/", ";",
       "DEFINE STATIC-STRESS ON ADD-STATIC-AND-DYNAMIC-LOADS 900 1.5", "", "Define|Static Stress",
       "DEFINE STATIC-STRESS ON ADD-STATIC-AND-DYNAMIC-LOADS 900 1.5"},
      {"ShellFatigueConstants", Example::kFatigue,
       "DEFINE SHELL-FATIGUE-CONSTANTS ZQBC-IB 25 0.8 12 1 1.5 2 1 1 1000 2", "DEFINE SHELL-FATIGUE-CONSTANTS",
       "Default SN curve? /ZQBC-IB/", ";",
       "DEFINE SHELL-FATIGUE-CONSTANTS ZQBC-IB 25.0 0.8 12 1.0 1.5 2.0 1.0 1.0 1000.0 2.0", "",
       "Define|Shell Fatigue Constants",
       "DEFINE SHELL-FATIGUE-CONSTANTS ZQBC-IB 25.0 0.8 12 1.0 1.5 2.0 1.0 1.0 1000.0 2.0"},
      {"FatigueResultsDump", Example::kFatigue, "DEFINE FATIGUE-RESULTS-DUMP ABC OLD OFF OFF ON ON ON OFF OFF",
       "DEFINE FATIGUE-RESULTS-DUMP", "Give Dump File Name? /ABC/", ";",
       "DEFINE FATIGUE-RESULTS-DUMP ABC OLD OFF OFF ON ON ON OFF OFF", "", "Define|Fatigue Results Dump",
       "DEFINE FATIGUE-RESULTS-DUMP ABC OLD OFF OFF ON ON ON OFF OFF"},
      // The VTF of the next run: element results, and a long-term response.
      {"VtfDefine", Example::kFatigue, "DEFINE FATIGUE-RESULTS-VTF-FILE YES W1 OLD ELEMENT-RESULTS FATIGUE-LIFE 50",
       "DEFINE FATIGUE-RESULTS-VTF-FILE", "Write VTF file during the next run? /YES/", ";",
       "DEFINE FATIGUE-RESULTS-VTF-FILE YES W1 OLD ELEMENT-RESULTS FATIGUE-LIFE 50.0", "",
       "Define|Fatigue Results VTF File",
       "DEFINE FATIGUE-RESULTS-VTF-FILE YES W1 OLD ELEMENT-RESULTS FATIGUE-LIFE 50.0"},
      {"VtfDefineLongTerm", Example::kFatigue,
       "DEFINE LONG-TERM-PROBABILITIES ON 20 ( 4 8 ) WEIBULL-FIT\n"
       "DEFINE LONG-TERM-STRESS ON SCF-NO LOCAL STATIC-NO ( SXX SYY )\n"
       "DEFINE FATIGUE-RESULTS-VTF-FILE YES L1 NEW LONG-TERM-RESPONSE ELEMENT-FATIGUE-POINT-RESULTS "
       "PROBABILITY-EXPONENT 8 ( ONLY ALL ) ( ONLY SYY ) ( ONLY 'Min Stress' )",
       "DEFINE FATIGUE-RESULTS-VTF-FILE : :", "File status? /NEW/", ";",
       "DEFINE FATIGUE-RESULTS-VTF-FILE YES L1 NEW LONG-TERM-RESPONSE ELEMENT-FATIGUE-POINT-RESULTS "
       "PROBABILITY-EXPONENT 8.0 ( ONLY ALL ) ( ONLY Syy ) ( ONLY 'Min Stress' )",
       "", "Define|Fatigue Results VTF File",
       "DEFINE FATIGUE-RESULTS-VTF-FILE YES L1 NEW LONG-TERM-RESPONSE ELEMENT-FATIGUE-POINT-RESULTS "
       "PROBABILITY-EXPONENT 8.0 ( ONLY ALL ) ( ONLY Syy ) ( ONLY 'Min Stress' )"},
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
      // A typed list sets the rows typed, whatever was stored before.
      {"ProbabilityLevels", Example::kDalmurin, "DEFINE PROBABILITY-LEVELS ( 3 5 )", "DEFINE PROBABILITY-LEVELS",
       "Level (Include)? /)/", ";", "DEFINE PROBABILITY-LEVELS ( ONLY 3 5 )", "", "Define|Probability Levels",
       "DEFINE PROBABILITY-LEVELS ( ONLY 3 5 )"},
      {"ReturnPeriods", Example::kDalmurin, "DEFINE RETURN-PERIODS ( 20 )", "DEFINE RETURN-PERIODS",
       "Period (Include)? /)/", ";", "DEFINE RETURN-PERIODS ( ONLY 20.0 )", "", "Define|Return Periods",
       "DEFINE RETURN-PERIODS ( ONLY 20.0 )"},
      {"SpeedReduction", Example::kDalmurin, "DEFINE SPEED-REDUCTION ON", "DEFINE SPEED-REDUCTION",
       "Speed Reduction? /ON/", ";", "DEFINE SPEED-REDUCTION ON", "", "Define|Speed Reduction",
       "DEFINE SPEED-REDUCTION ON"},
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
  std::vector<std::string> Journal() const { return Commands(JournalFile()); }
  std::string JournalFile() const { return (dir_ / Name()).string() + ".JNL"; }
  std::string Database() const { return (dir_ / Name()).string() + ".MOD"; }
  // The menu description whose dialogs the program offers ("" for the
  // compiled-in one, which the frame's only makes reachable in part).
  std::string Description() const {
    return example_ == Example::kDalmurin ? (kSource / "examples/dalmurin/dalmurin.mnu").string() : std::string();
  }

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
// dialog fills but does not show, which the frame library's Fatigue
// Constants shows: the run whose fatigue is accumulated, the fatigue
// exposure, the default fatigue safety factor and the global part damage.
// Accepted with ";", typed in full with the values shown and by OK in
// graphics mode.
TEST(ShellConstants, AcceptedUnchangedKeepWhatTheDialogDoesNotHold) {
  vtest::TempDir dir{"shell"};
  Session s(dir.path() / "db", Example::kFrame);
  const std::string define = "DEFINE FATIGUE-CONSTANTS 25 2.0 ZQBC-I R1 1.2 0.5 1.0 11 0.8 1 1 2.5 2.5 2.5 1 1 1\n";
  const RunResult made = s.Make(define);
  ASSERT_EQ(made.code, 0) << made.out;
  const std::string shown_lines = "DEFINE FATIGUE-CONSTANTS\n:\n:\n:\n:\n:\n..\n";
  const std::vector<std::string> shown = {"Fatigue Exposure? /2.0/", "Accumulate Fatigue Run? /R1/",
                                          "Default Fatigue Safety Factor? /1.2/", "Global Fatigue Part Damage? /0.5/"};
  std::string typed;  // the command ";" journaled: the values shown
  for (const std::string form : {"line", "typed", "graphics"}) {
    const RunResult before = s.Line("Old", define + shown_lines);
    for (const std::string& text : shown) ASSERT_NE(before.out.find(text), std::string::npos) << before.out;
    const RunResult r = form == "line"    ? s.Line("Old", "DEFINE SHELL-FATIGUE-CONSTANTS ;\n")
                        : form == "typed" ? s.Line("Old", typed + "\n")
                                          : s.Graphics(
                                                "click %Define 2 2\nclick \"%Shell Fatigue Constants...\" 2 2\n"
                                                "click %OK 2 2\n");
    EXPECT_EQ(r.code, 0) << r.out;
    if (form == "line") typed = s.Journal().back();
    const RunResult after = s.Line("Old", shown_lines);
    for (const std::string& text : shown)
      EXPECT_NE(after.out.find(text), std::string::npos) << form << ": " << text << "\n" << after.out;
  }
}

// The shell constants' number of exceedance levels is one that the dump
// dialog can show (less one, within its 1 to 200) and a saved record can
// hold: a number beyond is refused and leaves the 11 stored; one at the
// bounds, stored, makes the dump accepted unchanged in the next process
// journal a line that replays to the same, and no start finds a saved
// record damaged.
TEST(ShellConstants, LevelsAreThoseTheDumpShows) {
  vtest::TempDir dir{"levels"};
  Session made(dir.path() / "made", Example::kFatigue);
  ASSERT_EQ(made.Make("").code, 0);
  const std::string dump = "DEFINE FATIGUE-RESULTS-DUMP 'DD' NEW OFF OFF ON OFF OFF ON ;\n";
  const std::string look = "DEFINE FATIGUE-RESULTS-DUMP ;\nDEFINE SHELL-FATIGUE-CONSTANTS ;\n";
  const struct {
    int levels;
    bool taken;
  } cases[] = {{-3, false}, {0, false}, {1, false}, {2, true}, {201, true}, {202, false}, {500, false}};
  for (const auto& c : cases) {
    const std::string name = std::to_string(c.levels);
    SCOPED_TRACE(name);
    for (const std::string& copy : {"a" + name, "b" + name})
      fs::copy(dir.path() / "made", dir.path() / copy, fs::copy_options::recursive);
    Session s(dir.path() / ("a" + name), Example::kFatigue), replay(dir.path() / ("b" + name), Example::kFatigue);
    const std::string shell = "DEFINE SHELL-FATIGUE-CONSTANTS ZQBC-I 20 1 " + name + " 1 1.5 1 1 1 1 1\n";
    const RunResult defined = s.Line("Old", shell);
    EXPECT_EQ(defined.code, c.taken ? 0 : 1) << defined.out;
    const RunResult next = s.Line("Old", dump + look);
    ASSERT_EQ(next.code, 0) << next.out;
    EXPECT_EQ(next.out.find("damaged"), std::string::npos) << next.out;
    const std::vector<std::string> journal = s.Journal();
    ASSERT_GE(journal.size(), 3u);
    EXPECT_NE(journal.back().find(" 1.0 " + std::to_string(c.taken ? c.levels : 11) + " 1.0 1.5 "), std::string::npos)
        << journal.back();
    if (!c.taken) continue;
    const std::string dumped = journal[journal.size() - 3];
    EXPECT_NE(dumped.find(" ON " + std::to_string(c.levels - 1) + " OFF "), std::string::npos) << dumped;
    // The session's two commands replayed where the shell constants were
    // defined: the dump and the levels as the session left them.
    ASSERT_EQ(replay.Line("Old", shell).code, 0);
    const RunResult replayed = replay.Line("Old", dumped + "\n" + look);
    ASSERT_EQ(replayed.code, 0) << replayed.out;
    const std::vector<std::string> again = replay.Journal();
    EXPECT_EQ(std::vector<std::string>(again.end() - 2, again.end()),
              std::vector<std::string>(journal.end() - 2, journal.end()));
  }
}

// A typed table sets exactly its rows: ( 3 6 ) after ( 4 8 ) stores 3 6,
// typed in a new process and in a journal of before (the default action
// written out) replayed; for the fatigue program's long-term probability
// levels, shown by the run overview, and DALMURIN's probability levels and
// return periods, which ";" journals whole.
TEST(TypedTable, SetsExactlyTheRowsTyped) {
  vtest::TempDir dir{"typed"};
  const struct {
    const char* name;
    Example example;
    std::string head, tail;  // the command around the typed list
    std::string show;        // the lines that show what is stored
    std::string stored;      // what their output or journal holds then
  } tables[] = {
      {"fatigue", Example::kFatigue, "DEFINE LONG-TERM-PROBABILITIES ON 20 ", " WEIBULL-FIT",
       "PRINT RUN-OVERVIEW LONG-TERM-PROBABILITIES\n", "Probability exponents:  3 6\n"},
      {"levels", Example::kDalmurin, "DEFINE PROBABILITY-LEVELS ", "", "DEFINE PROBABILITY-LEVELS ;\n",
       "DEFINE PROBABILITY-LEVELS ( ONLY 3 6 )\n"},
      {"periods", Example::kDalmurin, "DEFINE RETURN-PERIODS ", "", "DEFINE RETURN-PERIODS ;\n",
       "DEFINE RETURN-PERIODS ( ONLY 3.0 6.0 )\n"},
  };
  for (const auto& t : tables) {
    SCOPED_TRACE(t.name);
    const auto shown = [&](Session& s, const RunResult& r) {
      EXPECT_EQ(r.code, 0) << r.out;
      const std::string seen = r.out + vtest::ReadWholeFile(s.JournalFile());
      EXPECT_NE(seen.find(t.stored), std::string::npos) << r.out;
    };
    Session typed(dir.path() / t.name / "typed", t.example);
    ASSERT_EQ(typed.Make(t.head + "( 4 8 )" + t.tail).code, 0);
    shown(typed, typed.Line("Old", t.head + "( 3 6 )" + t.tail + "\n" + t.show));

    Session replayed(dir.path() / t.name / "replayed", t.example);
    ASSERT_EQ(replayed.Make(t.head + "( INCLUDE 4 8 )" + t.tail + "\n" + t.head + "( INCLUDE 3 6 )" + t.tail).code, 0);
    shown(replayed, replayed.Line("Old", t.show));
  }
}

// The lines of FILE from byte FROM on that are no comments.
std::string CommandLines(const std::string& file, size_t from) {
  std::istringstream in(vtest::ReadWholeFile(file).substr(from));
  std::string out;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '%') out += line + "\n";
  return out;
}

// A command given by RUN on a copy of the database MADE, and its journal
// lines with SHOW after them replayed in a new process on another copy,
// both in DIR.
struct GivenAndReplayed {
  RunResult given, replayed;
  std::string lines;       // the journal lines of the command
  std::string seen;        // the replay's output and its last journal command
  std::string difference;  // what the two databases hold otherwise ("" none)
};
GivenAndReplayed GivenThenReplayed(const fs::path& made, const fs::path& dir, Example example,
                                   const std::function<RunResult(Session&)>& run, const std::string& show) {
  fs::create_directories(dir);
  fs::copy(made, dir / "given", fs::copy_options::recursive);
  fs::copy(made, dir / "replayed", fs::copy_options::recursive);
  Session given(dir / "given", example), replayed(dir / "replayed", example);
  GivenAndReplayed r;
  const size_t before = vtest::ReadWholeFile(given.JournalFile()).size();
  r.given = run(given);
  r.lines = CommandLines(given.JournalFile(), before);
  r.replayed = replayed.Line("Old", r.lines + show);
  const std::vector<std::string> journal = replayed.Journal();
  r.seen = r.replayed.out + (journal.empty() ? "" : journal.back()) + "\n";
  r.difference = vtest::StoredDifference(vtest::StoredData(given.Database()), vtest::StoredData(replayed.Database()));
  return r;
}

// A table that the dialog's update fills with what is stored keeps those
// rows until the command's first operation that sets rows: "( )", LIST,
// EXCLUDE, INSERT-BEFORE and OVERWRITE work on the rows stored, a typed
// list, INCLUDE or ONLY sets exactly its rows; in graphics mode the
// buttons work on the rows shown. Each form, on the levels 2 4 6 8 stored
// and in a new process, stores the rows it says; its journal lines,
// replayed in a new process on the database as it was before, store the
// same. For the fatigue program's long-term probability levels and
// DALMURIN's probability levels, in line mode and in graphics mode.
struct StoredTable {
  const char* name;
  Example example;
  bool graphics;
  std::string head, tail;     // the command around the typed list
  std::string menu;           // the headless script that opens the dialog
  std::string title;          // the dialog's title
  std::string show;           // the lines that show what is stored
  std::string before, after;  // what their output or journal holds around the rows
};
void PrintTo(const StoredTable& t, std::ostream* os) { *os << t.name; }

std::vector<StoredTable> StoredTables() {
  std::vector<StoredTable> out;
  for (const bool graphics : {false, true}) {
    out.push_back({graphics ? "FatigueGraphics" : "FatigueLine", Example::kFatigue, graphics,
                   "DEFINE LONG-TERM-PROBABILITIES ON 20 ", " WEIBULL-FIT",
                   "click %Define 2 2\nclick \"%Long Term Probabilities...\" 2 2\n",
                   "Define Long Term Response at Probability Levels", "PRINT RUN-OVERVIEW LONG-TERM-PROBABILITIES\n",
                   "Probability exponents:  ", "\n"});
    out.push_back({graphics ? "LevelsGraphics" : "LevelsLine", Example::kDalmurin, graphics,
                   "DEFINE PROBABILITY-LEVELS ", "", "click %Define 2 2\nclick \"%Probability Levels...\" 2 2\n",
                   "Define Probability Levels", "DEFINE PROBABILITY-LEVELS ;\n", "DEFINE PROBABILITY-LEVELS ( ONLY ",
                   " )\n"});
  }
  return out;
}

class FreshTable : public ::testing::TestWithParam<StoredTable> {
 protected:
  vtest::TempDir dir_{"fresh"};
};

TEST_P(FreshTable, KeepsTheStoredRowsUntilAnOperationSetsThem) {
  const StoredTable& t = GetParam();
  // Graphics mode: the table's row ROW (from 0) selected; its column field
  // given TEXT.
  const auto row = [&](int row) {
    std::string keys = "click %Prob 3 3\nkey %Prob Up\nkey \"" + t.title + "\" Home\n";
    for (int i = 0; i < row; ++i) keys += "key \"" + t.title + "\" Down\n";
    return keys;
  };
  const auto field = [](const std::string& text) {
    return "click %Prob 3 3\nkey %Prob 65 ctrl\nchar %Prob " + text + "\n";
  };
  struct Form {
    const char* name;
    std::string input;  // the list typed, or the headless steps before OK
    std::string rows;   // the rows stored after it
  };
  const std::vector<Form> forms =
      t.graphics
          ? std::vector<Form>{{"Unchanged", "", "2 4 6 8"},
                              {"Exclude", row(1) + "click %Exclude 2 2\n", "2 6 8"},
                              {"InsertBefore", row(2) + field("5") + "click \"%Insert before\" 2 2\n", "2 4 5 6 8"},
                              {"Overwrite", row(1) + field("3") + "click %Overwrite 2 2\n", "2 3 6 8"},
                              {"Clear",
                               "click %Clear 2 2\n" + field("3") + "key %Prob Return\n" + field("6") +
                                   "key %Prob Return\n",
                               "3 6"}}
          : std::vector<Form>{{"List", "( LIST )", "2 4 6 8"},
                              {"Empty", "( )", "2 4 6 8"},
                              {"Exclude", "( EXCLUDE 4 )", "2 6 8"},
                              {"InsertBefore", "( INSERT-BEFORE 6 5 )", "2 4 5 6 8"},
                              {"Overwrite", "( OVERWRITE 4 3 )", "2 3 6 8"},
                              {"ExcludeInclude", "( EXCLUDE 4 INCLUDE 12 )", "2 6 8 12"},
                              {"Typed", "( 3 6 )", "3 6"},
                              {"Include", "( INCLUDE 3 6 )", "3 6"},
                              // <<< takes back the operation under way only.
                              {"TakenBack", "( EXCLUDE 2 INSERT-BEFORE <<< 10 )", "4 6 8 10"},
                              {"IncludeTakenBack", "( INCLUDE <<< 3 6 )", "3 6"}};
  const fs::path made = dir_.path() / "made";
  ASSERT_EQ(Session(made, t.example).Make(t.head + "( 2 4 6 8 )" + t.tail).code, 0);
  for (const Form& f : forms) {
    SCOPED_TRACE(f.name);
    const GivenAndReplayed r = GivenThenReplayed(
        made, dir_.path() / f.name, t.example,
        [&](Session& s) {
          return t.graphics ? s.Graphics(t.menu + f.input + "click %OK 2 2\n")
                            : s.Line("Old", t.head + f.input + t.tail + "\n");
        },
        t.show);
    EXPECT_EQ(r.given.code, 0) << r.given.out;
    EXPECT_EQ(r.given.out.find("No values have been entered."), std::string::npos) << r.given.out;
    EXPECT_EQ(r.replayed.code, 0) << r.lines << r.replayed.out;
    EXPECT_NE(r.seen.find(t.before + f.rows + t.after), std::string::npos) << r.lines << r.seen;
    EXPECT_EQ(r.difference, "") << r.lines;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, FreshTable, ::testing::ValuesIn(StoredTables()),
                         [](const ::testing::TestParamInfo<StoredTable>& i) { return std::string(i.param.name); });

// An operation taken back with <<< inside a list leaves what was done
// before it and the command goes on, as the list without it would: on the
// stored components a typed list sets whole, on a new table's half row,
// and on a multiple selection. Its journal lines, replayed in a new
// process on the database as it was, store the same.
TEST(TypedTable, TakingBackAnOperationKeepsTheRest) {
  vtest::TempDir dir{"back"};
  const fs::path fatigue = dir.path() / "fatigue", dalmurin = dir.path() / "dalmurin";
  ASSERT_EQ(Session(fatigue, Example::kFatigue)
                .Make("DEFINE LONG-TERM-STRESS ON SCF-NO LOCAL STATIC-NO ( SP1 SXX SZZ )")
                .code,
            0);
  ASSERT_EQ(Session(dalmurin, Example::kDalmurin).Make("").code, 0);
  const std::string stress = "DEFINE LONG-TERM-STRESS ON SCF-NO LOCAL STATIC-NO ";
  const struct {
    const char* name;
    fs::path made;
    Example example;
    std::string line;       // the command
    std::string journaled;  // its journal lines
    std::string show;       // the lines that show what is stored
    std::string shown;      // the last command they journal
  } cases[] = {
      {"StressComponents", fatigue, Example::kFatigue, stress + "( INCLUDE <<< SYY )", stress + "( INCLUDE SYY )\n",
       "DEFINE LONG-TERM-STRESS ;\n", stress + "( ONLY Syy )\n"},
      {"HalfRow", fatigue, Example::kFatigue,
       "CREATE WAVE-STATISTICS SCAT2 'x' SCATTER-DIAGRAM PROBABILITY ( ONLY 2.5 7 0.6 4 9 <<< 4 9 0.4 )",
       "CREATE WAVE-STATISTICS SCAT2 'x' SCATTER-DIAGRAM PROBABILITY ( ONLY\n    2.5 7 0.6 INCLUDE\n    4 9 0.4 )\n",
       "", ""},
      {"Selection", dalmurin, Example::kDalmurin,
       "CREATE RESPONSE-SPECTRUM ( HEAVE PITCH INCLUDE <<< BOWZ ) ( 180 ) ( JS4 ) NONE",
       "CREATE RESPONSE-SPECTRUM ( INCLUDE HEAVE PITCH INCLUDE BOWZ ) ( INCLUDE 180 )\n    ( INCLUDE JS4 ) NONE\n", "",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const GivenAndReplayed r = GivenThenReplayed(
        c.made, dir.path() / c.name, c.example, [&](Session& s) { return s.Line("Old", c.line + "\n"); }, c.show);
    EXPECT_EQ(r.given.code, 0) << r.given.out;
    EXPECT_EQ(r.lines, c.journaled);
    EXPECT_EQ(r.replayed.code, 0) << r.lines << r.replayed.out;
    EXPECT_NE(r.seen.find(c.shown), std::string::npos) << r.seen;
    EXPECT_EQ(r.difference, "") << r.lines;
  }
}

// The same for tables that the update of an item fills, the one that
// names what the dialog changes: DALMURIN's Change Wave Spectrum's user
// table and Change Response Variable's values. A look or an EXCLUDE
// changes the rows that stand, and the command is carried out.
TEST(TypedTable, FreshWhenTheUpdateOfANameFillsIt) {
  vtest::TempDir dir{"named"};
  const fs::path made = dir.path() / "made";
  ASSERT_EQ(Session(made, Example::kDalmurin)
                .Make("CREATE WAVE-SPECTRUM US1 'user' USER-SPECIFIED ( 0.2 0.5 0.4 1.0 0.6 0.5 )")
                .code,
            0);
  const std::string spectrum = "CHANGE WAVE-SPECTRUM US1 : : ", dump = "PRINT WAVE-SPECTRUM DUMP-SPECTRUM US1\n";
  const struct {
    const char* name;
    std::string line;   // the command
    std::string show;   // the lines that show what is stored
    std::string shown;  // what they print, or the last command journaled
  } cases[] = {
      {"SpectrumList", spectrum + "( LIST )", dump,
       " 2.000E-01  5.000E-01  4.000E-01  1.000E+00  6.000E-01  5.000E-01\n"},
      {"SpectrumExclude", spectrum + "( EXCLUDE 0.4 * )", dump, " 2.000E-01  5.000E-01  6.000E-01  5.000E-01\n"},
      {"VariableList", "CHANGE RESPONSE-VARIABLE VALUES HEAVE : 180 ( LIST )", "",
       "CHANGE RESPONSE-VARIABLE VALUES HEAVE 'Rigid body motion in z-direction' 180.0 ( )\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const GivenAndReplayed r = GivenThenReplayed(
        made, dir.path() / c.name, Example::kDalmurin, [&](Session& s) { return s.Line("Old", c.line + "\n"); },
        c.show);
    EXPECT_EQ(r.given.code, 0) << r.given.out;
    EXPECT_NE(r.lines, "");
    EXPECT_EQ(r.replayed.code, 0) << r.lines << r.replayed.out;
    EXPECT_NE(r.seen.find(c.shown), std::string::npos) << r.seen;
    EXPECT_EQ(r.difference, "") << r.lines;
  }
}

// The entries of a description's menu bar that open a dialog, each as the
// pull-downs that lead to it and its own label, as the menu bar shows them.
std::vector<std::vector<std::string>> DialogEntries(const std::string& description) {
  ui::menus::ResetForTests();
  ui::items::ResetForTests();
  ui::lists::ResetForTests();
  vtest::TempDir dir{"entries"};
  std::string file = description;
  if (file.empty()) {
    std::string text;
    for (const char* const* l = vergol::CompiledMenuLines(); *l; ++l) text += std::string(*l) + "\n";
    file = dir.file("vergol.mnu");
    vtest::WriteWholeFile(file, text);
  }
  setenv("KALIX_WRK", VERGOL_SOURCE_DIR, 1);
  const ui::menus::DescResult r = ui::menus::ReadDescription(FiMakeRoot()->child, file.c_str());
  EXPECT_EQ(r.status, 0) << r.error;
  std::vector<std::vector<std::string>> out;
  std::function<void(MenuItem*, std::vector<std::string>)> walk = [&](MenuItem* m, std::vector<std::string> path) {
    for (MenuItem* c = m->child; c; c = c->next) {
      if (c->type == kItPullDown) {
        std::vector<std::string> deeper = path;
        deeper.push_back(FiDisplayLabel(c));
        walk(c, deeper);
      } else if ((c->type == kItPushButton || c->type == kItMenuButton) && c->child && c->child->type == kItDialogBox) {
        out.push_back(path);
        out.back().push_back(FiDisplayLabel(c));
      }
    }
  };
  if (r.menuBar) walk(r.menuBar, {});
  ui::menus::ResetForTests();
  ui::items::ResetForTests();
  ui::lists::ResetForTests();
  return out;
}

// The example's database with the values of the rows above stored, in DIR.
Session Made(const fs::path& dir, Example example) {
  std::string setup;
  for (const Row& row : Rows())
    if (row.example == example) setup += row.setup + "\n";
  Session s(dir, example);
  const RunResult r = s.Make(setup);
  EXPECT_EQ(r.code, 0) << r.out;
  return s;
}

// A graphics session of SCRIPT on the example's database with the values
// of the rows above stored, and its journal lines replayed in line mode in
// a new process on a copy of the database as it was before.
struct Replayed {
  RunResult graphics, line;
  std::string lines;       // the commands the graphics session journaled
  std::string difference;  // what the two databases hold otherwise ("" none)
};
Replayed GraphicsThenReplay(const fs::path& dir, Example example, const std::string& script) {
  Replayed r;
  Session graphics = Made(dir / "graphics", example);
  fs::copy(dir / "graphics", dir / "replay", fs::copy_options::recursive);
  Session replay(dir / "replay", example);
  const size_t before = vtest::ReadWholeFile(graphics.JournalFile()).size();
  r.graphics = graphics.Graphics(script);
  r.lines = CommandLines(graphics.JournalFile(), before);
  r.line = replay.Line("Old", r.lines);
  const std::string shown = vtest::StoredData(graphics.Database());
  EXPECT_NE(shown.find(" VAR.REA: "), std::string::npos) << shown.substr(0, 2000);
  r.difference = vtest::StoredDifference(shown, vtest::StoredData(replay.Database()));
  return r;
}

// The menu clicks that open the dialog of ENTRY (DialogEntries).
std::string Open(const std::vector<std::string>& entry) {
  std::string script;
  for (const std::string& label : entry) script += "click \"%" + label + "\" 2 2\n";
  return script;
}

// The steps of the row above whose dialog ENTRY opens, that choose what
// the dialog needs ("" for none).
std::string Chosen(const std::vector<std::string>& entry) {
  for (const Row& r : Rows())
    if (entry.front() + "|" + entry.back() == r.menu + "...") return r.choose;
  return "";
}

// The menu clicks that open every dialog of the example's menu bar under
// PULL_DOWN ("" all) in turn, then STEPS and the steps of the dialog's row.
std::string EveryDialog(Example example, const char* pull_down, const std::string& steps) {
  std::string script;
  for (const std::vector<std::string>& entry : DialogEntries(Session("", example).Description()))
    if (!*pull_down || entry.front() == pull_down) script += Open(entry) + Chosen(entry) + steps;
  return script;
}

struct ReplayCase {
  const char* name;
  Example example;
  const char* pull_down;  // only the entries under it ("" every entry)
};
void PrintTo(const ReplayCase& c, std::ostream* os) { *os << c.name; }

class DialogReplay : public ::testing::TestWithParam<ReplayCase> {
 protected:
  vtest::TempDir dir_{"replay"};
};

// Every dialog its menu opens, accepted unchanged in graphics mode, stores
// what its journal line stores when replayed: on the example's database
// one session on the headless window layer opens each dialog of the menu
// bar in turn, makes the choices of its row above and presses OK (then
// Cancel, for a dialog that stays open);
// its journal lines replay in a new process, and both databases hold the
// same. A line that does not replay ends the replay with an input error.
TEST_P(DialogReplay, AnUnchangedOkStoresWhatItsJournalLineStores) {
  const ReplayCase& c = GetParam();
  const Replayed r = GraphicsThenReplay(dir_.path(), c.example,
                                        EveryDialog(c.example, c.pull_down, "click %OK 2 2\nclick %Cancel 2 2\n"));
  ASSERT_EQ(r.graphics.code, 0) << r.graphics.out;
  EXPECT_NE(r.lines, "");
  EXPECT_EQ(r.line.code, 0) << r.lines << r.line.out;
  EXPECT_EQ(r.difference, "") << "The journal lines\n" << r.lines << "stored otherwise than the dialogs";
}

// Every dialog its menu opens, looked at and cancelled, leaves what is
// stored as it was: for each pull-down of the menu bar a session on the
// headless window layer opens each of its dialogs in turn, makes the
// choices of its row above (a run chosen in a list makes that run current)
// and cancels; it journals no command, and its database holds what a
// session that opened no dialog holds. What an update makes current for
// the session does not reach the next one.
TEST_P(DialogReplay, ACancelledDialogChangesNothingStored) {
  const ReplayCase& c = GetParam();
  Made(dir_.path() / "made", c.example);
  const auto copy = [&](const std::string& name) {
    fs::copy(dir_.path() / "made", dir_.path() / name, fs::copy_options::recursive);
    return Session(dir_.path() / name, c.example);
  };
  Session untouched = copy("untouched");
  ASSERT_EQ(untouched.Graphics("").code, 0);
  const std::string stored = vtest::StoredData(untouched.Database());
  std::vector<std::string> pull_downs;
  for (const std::vector<std::string>& entry : DialogEntries(Session("", c.example).Description()))
    if ((!*c.pull_down || entry.front() == c.pull_down) &&
        std::find(pull_downs.begin(), pull_downs.end(), entry.front()) == pull_downs.end())
      pull_downs.push_back(entry.front());
  for (const std::string& pull_down : pull_downs) {
    Session looked = copy(pull_down);
    const size_t before = vtest::ReadWholeFile(looked.JournalFile()).size();
    const RunResult g = looked.Graphics(EveryDialog(c.example, pull_down.c_str(), "click %Cancel 2 2\n"));
    ASSERT_EQ(g.code, 0) << pull_down << "\n" << g.out;
    EXPECT_EQ(CommandLines(looked.JournalFile(), before), "") << pull_down;
    EXPECT_EQ(vtest::StoredDifference(stored, vtest::StoredData(looked.Database())), "") << pull_down;
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, DialogReplay,
                         ::testing::Values(ReplayCase{"Fatigue", Example::kFatigue, ""},
                                           ReplayCase{"Frame", Example::kFrame, "Define"},
                                           ReplayCase{"Dalmurin", Example::kDalmurin, ""}),
                         [](const ::testing::TestParamInfo<ReplayCase>& i) { return std::string(i.param.name); });

// The headless steps that give the field IDENT the text TEXT (Tab leaves
// the field; Return would press the default button), and that empty it
// (select all, Delete).
std::string Given(const std::string& ident, const std::string& text) {
  return "click %" + ident + " 3 3\nkey %" + ident + " 65 ctrl\nchar %" + ident + " " + text + "\nkey %" + ident +
         " Tab\n";
}
std::string Emptied(const std::string& ident) {
  return "click %" + ident + " 3 3\nkey %" + ident + " 65 ctrl\nkey %" + ident + " Delete\n";
}
// A Define dialog's definition with every field at other than its default,
// as typed, and as the dialog accepted unchanged journals it.
struct Defined {
  std::string words;      // the command that opens the dialog
  std::string typed;      // the rest of the definition
  std::string journaled;  // the command that ";" journals
};

// The Define dialogs of a program, and a run after them: its commands
// between the marks 4711 and 4712, and the files it writes.
struct Definitions {
  std::vector<Defined> defines;
  std::string next;
  std::vector<const char*> files;
  const char* shows = "";  // what the run prints only as defined
  int code = 0;            // the run's exit status
};

Definitions DefinitionsOf(Example example) {
  namespace cmd = vtest::commands;
  if (example == Example::kDalmurin) {
    // The example's long-term part: its statistics, prints and plot file.
    // Speed reduction on, with no curve that a command could assign, refuses
    // a long-term response; the part then runs with it off.
    std::ifstream in(kSource / "examples/dalmurin/commands.inp");
    std::string rest;
    bool on = false;
    for (std::string line; std::getline(in, line) && line != "EXIT";)
      if ((on = on || line.rfind("% Long-term", 0) == 0)) rest += line + "\n";
    return {
        {{"DEFINE CONSTANTS", "9.8 1000 0.02 0.02 0.002", "DEFINE CONSTANTS 9.8 1000.0 0.02 0.02 0.002"},
         {"DEFINE FREQUENCY-RANGE", "0.3 1.5", "DEFINE FREQUENCY-RANGE 0.3 1.5"},
         {"DEFINE PRESENTATION-OPTION", "ALL PERIOD PHASE-AMPLITUDE DEGREES SECOND-DIRECTION DIFFERENCE SUM -2 3 0.5",
          "DEFINE PRESENTATION-OPTION ALL PERIOD PHASE-AMPLITUDE DEGREES SECOND-DIRECTION DIFFERENCE SUM -2.0 3.0 "
          "0.5"},
         {"DEFINE PROBABILITY-LEVELS", "( 3 5 )", "DEFINE PROBABILITY-LEVELS ( ONLY 3 5 )"},
         {"DEFINE FATIGUE-RAINFLOW-COUNTING", "ON 0.5 12 4711", "DEFINE FATIGUE-RAINFLOW-COUNTING ON 0.5 12 4711"},
         {"DEFINE RETURN-PERIODS", "( 20 )", "DEFINE RETURN-PERIODS ( ONLY 20.0 )"},
         {"DEFINE SPEED-REDUCTION", "ON", "DEFINE SPEED-REDUCTION ON"},
         {"DEFINE STRUCTURE-ORIENTATION", "30", "DEFINE STRUCTURE-ORIENTATION 30.0"}},
        cmd::Mark(4711) + "CREATE LONG-TERM-RESPONSE RESPONSE-VARIABLE ( PITCH ) ( 0 45 90 135 180 )\n" +
            "DEFINE SPEED-REDUCTION OFF\n" + rest + cmd::Mark(4712),
        {"DALMURIN.PS"},
        "Speed reduction is on and no speed-reduction curve is assigned",
        2};
  }
  // The dump's two level counts show the levels in force less one, which
  // the shell constants, defined after the dump, set.
  return {{{"DEFINE FATIGUE-RESULTS-DUMP", "'D4' OLD ON ON ON ON ON ON 10 ON 12 ON",
            "DEFINE FATIGUE-RESULTS-DUMP D4 OLD ON ON ON ON ON ON 8 ON 8 ON"},
           {"DEFINE SHELL-FATIGUE-CONSTANTS", "ZQBC-IB 25 0.8 9 1.2 1.6 2 1.1 1.3 1000 2",
            "DEFINE SHELL-FATIGUE-CONSTANTS ZQBC-IB 25.0 0.8 9 1.2 1.6 2.0 1.1 1.3 1000.0 2.0"},
           {"DEFINE WEIBULL-PARAMETERS", "ON", "DEFINE WEIBULL-PARAMETERS ON"},
           {"DEFINE LONG-TERM-PROBABILITIES", "ON 20 ( 4 8 ) NUMERICAL-FIT",
            "DEFINE LONG-TERM-PROBABILITIES ON 20 ( ONLY 4 8 ) NUMERICAL-FIT"},
           {"DEFINE LONG-TERM-RETURN-PERIODS", "ON ( 50 200 ) NUMERICAL-FIT",
            "DEFINE LONG-TERM-RETURN-PERIODS ON ( ONLY 50.0 200.0 ) NUMERICAL-FIT"},
           {"DEFINE LONG-TERM-STRESS", "ON SCF-YES GLOBAL STATIC-YES ( SXX SYY )",
            "DEFINE LONG-TERM-STRESS ON SCF-YES GLOBAL STATIC-YES ( ONLY Sxx Syy )"},
           {"DEFINE WIDE-BAND-CORRECTION", "ON", "DEFINE WIDE-BAND-CORRECTION ON"},
           {"DEFINE STATIC-STRESS", "ON SCALE-DYNAMIC-LOADS 900 1.5 0.5 2.0",
            "DEFINE STATIC-STRESS ON SCALE-DYNAMIC-LOADS 900 1.5 0.5 2.0"},
           {"DEFINE FATIGUE-RESULTS-VTF-FILE", "YES W1 OLD ELEMENT-RESULTS FATIGUE-LIFE 50",
            "DEFINE FATIGUE-RESULTS-VTF-FILE YES W1 OLD ELEMENT-RESULTS FATIGUE-LIFE 50.0"},
           {"DEFINE FATIGUE-RAINFLOW-COUNTING", "ON 0.5 12 4711", "DEFINE FATIGUE-RAINFLOW-COUNTING ON 0.5 12 4711"}},
          cmd::Mark(4711) +
              "RUN FATIGUE-CHECK R5 'Next' ELEMENT-FATIGUE-CHECK YES\n"
              "PRINT FATIGUE-CHECK-RESULTS R5 ELEMENT WORST-USAGE-FACTOR FULL ALL\n"
              "PRINT RUN-OVERVIEW LONG-TERM-PROBABILITIES\n"
              "PRINT LONG-TERM-RESPONSE 'LX' NEW R5 ELEMENT ELEMENT-RESULTS PROBABILITY-LEVELS ALL SYY 'Max Stress'\n" +
              cmd::Mark(4712),
          {"W1.vtf", "D4Dmp.lis", "D4Pex.lis", "LX.lis"},
          "WeibScaleQ"};
}

struct Form {
  const char* name;
  Example example;
  bool graphics;
};
void PrintTo(const Form& f, std::ostream* os) { *os << f.name; }

class DefinesAcceptedUnchanged : public ::testing::TestWithParam<Form> {
 protected:
  vtest::TempDir dir_{"unchanged"};
};

// Every Define dialog of a program, defined in one process with every
// field at other than its default, and accepted unchanged in the next, in
// line mode by ";" and in graphics mode by OK, journals what was defined
// and leaves the next run as defined: it prints and writes what the run
// right after the definitions does (for the fatigue program its dump and
// exceedance files, its VTF file and its long-term response; for DALMURIN
// its plot file).
TEST_P(DefinesAcceptedUnchanged, LeaveTheNextRunAsDefined) {
  const Form& f = GetParam();
  namespace cmd = vtest::commands;
  const Definitions d = DefinitionsOf(f.example);
  std::string typed, looks;
  std::vector<std::string> want;
  for (const Defined& c : d.defines) {
    typed += c.words + " " + c.typed + "\n";
    looks += c.words + " ;\n";
    want.push_back(c.journaled);
  }
  ASSERT_EQ(Session(dir_.path() / "made", f.example).Make(typed).code, 0);
  for (const char* copy : {"direct", "accepted"})
    fs::copy(dir_.path() / "made", dir_.path() / copy, fs::copy_options::recursive);
  Session direct(dir_.path() / "direct", f.example), accepted(dir_.path() / "accepted", f.example);
  const RunResult first = direct.Line("Old", d.next);
  ASSERT_EQ(first.code, d.code) << first.out;

  const size_t before = accepted.Journal().size();
  const RunResult r = f.graphics
                          ? accepted.Graphics(EveryDialog(f.example, "Define", "click %OK 2 2\nclick %Cancel 2 2\n"))
                          : accepted.Line("Old", looks);
  ASSERT_EQ(r.code, 0) << r.out;
  std::vector<std::string> journaled = accepted.Journal();
  journaled.erase(journaled.begin(), journaled.begin() + static_cast<std::ptrdiff_t>(before));
  std::sort(journaled.begin(), journaled.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(journaled, want);
  const RunResult next = accepted.Line("Old", d.next);
  ASSERT_EQ(next.code, d.code) << next.out;

  const std::string shown = cmd::Masked(cmd::Shown(first.out, 4711));
  EXPECT_NE(shown.find(d.shows), std::string::npos) << shown;
  EXPECT_EQ(cmd::Masked(cmd::Shown(next.out, 4711)), shown) << ::testing::PrintToString(journaled);
  for (const char* file : d.files) {
    SCOPED_TRACE(file);
    const std::string wanted = vtest::ReadWholeFile((dir_.path() / "direct" / file).string());
    ASSERT_NE(wanted, "");
    EXPECT_EQ(cmd::Masked(vtest::ReadWholeFile((dir_.path() / "accepted" / file).string())), cmd::Masked(wanted))
        << ::testing::PrintToString(journaled);
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, DefinesAcceptedUnchanged,
                         ::testing::Values(Form{"FatigueLine", Example::kFatigue, false},
                                           Form{"FatigueGraphics", Example::kFatigue, true},
                                           Form{"DalmurinLine", Example::kDalmurin, false},
                                           Form{"DalmurinGraphics", Example::kDalmurin, true}),
                         [](const ::testing::TestParamInfo<Form>& i) { return std::string(i.param.name); });

// A Define or Assign dialog whose update fills reals from what is stored:
// its menu entry, a command that stores reals of seven to nine significant
// digits, the command that opens it on them and accepts it unchanged in
// line mode, and what that journals: the digits that read back as the
// values stored.
struct RealDialog {
  std::vector<std::string> entry;  // the menu path to the dialog
  std::string choose;              // the headless steps that choose what it needs
  std::string typed, look, journaled;
};

std::vector<RealDialog> RealDialogs(Example example) {
  const RealDialog thickness = {{"Assign", "Thickness correction..."},
                                "release %Name 5 2\n",
                                "ASSIGN THICKNESS-CORRECTION ABS-B-A ARBITRARY 25.123457 32.123457 0.21234567",
                                "ASSIGN THICKNESS-CORRECTION ABS-B-A ;",
                                "ASSIGN THICKNESS-CORRECTION ABS-B-A ARBITRARY 25.123457 32.12346 0.21234567"};
  if (example == Example::kDalmurin)
    return {{{"Define", "Constants..."},
             "",
             "DEFINE CONSTANTS 9.8123457 1025.1234 0.021234567 0.031234567 0.0021234567",
             "DEFINE CONSTANTS ;",
             "DEFINE CONSTANTS 9.8123455 1025.1234 0.021234566 0.031234566 0.0021234567"},
            {{"Define", "Frequency Range..."},
             "",
             "DEFINE FREQUENCY-RANGE 0.31234567 1.5123457",
             "DEFINE FREQUENCY-RANGE ;",
             "DEFINE FREQUENCY-RANGE 0.31234568 1.5123457"},
            {{"Define", "Presentation Option..."},
             "",
             "DEFINE PRESENTATION-OPTION ALL PERIOD PHASE-AMPLITUDE DEGREES SECOND-DIRECTION DIFFERENCE SUM -2.1234567 "
             "3.1234567 0.51234567",
             "DEFINE PRESENTATION-OPTION ;",
             "DEFINE PRESENTATION-OPTION ALL PERIOD PHASE-AMPLITUDE DEGREES SECOND-DIRECTION DIFFERENCE SUM -2.1234567 "
             "3.1234567 0.5123457"},
            {{"Define", "Fatigue Rainflow Counting..."},
             "",
             "DEFINE FATIGUE-RAINFLOW-COUNTING ON 0.51234567 12 4711",
             "DEFINE FATIGUE-RAINFLOW-COUNTING ;",
             "DEFINE FATIGUE-RAINFLOW-COUNTING ON 0.5123457 12 4711"},
            {{"Define", "Return Periods..."},
             "",
             "DEFINE RETURN-PERIODS ( 20.123457 100.12346 1234567.5 )",
             "DEFINE RETURN-PERIODS ;",
             "DEFINE RETURN-PERIODS ( ONLY 20.123457 100.12346 1234567.5 )"},
            {{"Define", "Structure Orientation..."},
             "",
             "DEFINE STRUCTURE-ORIENTATION 30.123457",
             "DEFINE STRUCTURE-ORIENTATION ;",
             "DEFINE STRUCTURE-ORIENTATION 30.123457"},
            {{"Assign", "Wave Direction Probability..."},
             "release %WavDir 5 2\n",
             "ASSIGN WAVE-DIRECTION-PROBABILITY 0 0.12345678",
             "ASSIGN WAVE-DIRECTION-PROBABILITY 0 ;",
             "ASSIGN WAVE-DIRECTION-PROBABILITY 0.0 0.12345678"},
            thickness};
  return {{{"Define", "Shell Fatigue Constants..."},
           "",
           "DEFINE SHELL-FATIGUE-CONSTANTS ZQBC-IB 25.123457 0.81234567 12 1.1234567 1.5123457 2.0123456 1.0234567 "
           "1.0345678 1000.1234 2.0456789",
           "DEFINE SHELL-FATIGUE-CONSTANTS ;",
           "DEFINE SHELL-FATIGUE-CONSTANTS ZQBC-IB 25.123457 0.8123457 12 1.1234567 1.5123457 2.0123456 1.0234567 "
           "1.0345678 1000.1234 2.0456789"},
          {{"Define", "Fatigue Results VTF File..."},
           "",
           "DEFINE FATIGUE-RESULTS-VTF-FILE YES W NEW ELEMENT-RESULTS FATIGUE-LIFE 1234567.5",
           "DEFINE FATIGUE-RESULTS-VTF-FILE ;",
           "DEFINE FATIGUE-RESULTS-VTF-FILE YES W NEW ELEMENT-RESULTS FATIGUE-LIFE 1234567.5"},
          {{"Define", "Long Term Return Periods..."},
           "",
           "DEFINE LONG-TERM-RETURN-PERIODS ON ( 50.123457 200.12346 1234567.5 ) NUMERICAL-FIT",
           "DEFINE LONG-TERM-RETURN-PERIODS ;",
           "DEFINE LONG-TERM-RETURN-PERIODS ON ( ONLY 50.12346 200.12346 1234567.5 ) NUMERICAL-FIT"},
          {{"Define", "Static Stress..."},
           "",
           "DEFINE STATIC-STRESS ON SCALE-DYNAMIC-LOADS 900 1.5123457 0.51234567 2.0123457",
           "DEFINE STATIC-STRESS ;",
           "DEFINE STATIC-STRESS ON SCALE-DYNAMIC-LOADS 900 1.5123457 0.5123457 2.0123458"},
          {{"Define", "Fatigue Rainflow Counting..."},
           "",
           "DEFINE FATIGUE-RAINFLOW-COUNTING ON 0.51234567 12 4711",
           "DEFINE FATIGUE-RAINFLOW-COUNTING ;",
           "DEFINE FATIGUE-RAINFLOW-COUNTING ON 0.5123457 12 4711"},
          {{"Assign", "Wave Direction Probability..."},
           "release %WavDir 5 2\n",
           "ASSIGN WAVE-DIRECTION-PROBABILITY 0 0.12345678",
           "ASSIGN WAVE-DIRECTION-PROBABILITY 0 ;",
           "ASSIGN WAVE-DIRECTION-PROBABILITY 0.0 0.12345678"},
          thickness};
}

class RealsComeBackWhole : public ::testing::TestWithParam<Form> {
 protected:
  vtest::TempDir dir_{"reals"};
};

// Reals of seven to nine significant digits, stored in one process, come
// back whole: every Define and Assign dialog that a stored real fills,
// opened in the next process and accepted unchanged (";" in line mode, OK
// in graphics mode), journals the digits that give the stored values back
// and stores what was defined; its journal lines, replayed in a new
// process, store the same. The values stored are those that the commands
// typed again store.
TEST_P(RealsComeBackWhole, InTheJournalOfADialogAcceptedUnchanged) {
  const Form& f = GetParam();
  const std::vector<RealDialog> dialogs = RealDialogs(f.example);
  std::string typed, looks, script;
  std::vector<std::string> want;
  for (const RealDialog& d : dialogs) {
    typed += d.typed + "\n";
    looks += d.look + "\n";
    script += Open(d.entry) + d.choose + "click %OK 2 2\nclick %Cancel 2 2\n";
    want.push_back(d.journaled);
  }
  ASSERT_EQ(Session(dir_.path() / "made", f.example).Make(typed).code, 0);
  for (const char* copy : {"typed", "accepted", "replayed"})
    fs::copy(dir_.path() / "made", dir_.path() / copy, fs::copy_options::recursive);
  Session again(dir_.path() / "typed", f.example), accepted(dir_.path() / "accepted", f.example),
      replayed(dir_.path() / "replayed", f.example);
  ASSERT_EQ(again.Line("Old", typed).code, 0);

  const size_t before = vtest::ReadWholeFile(accepted.JournalFile()).size();
  const RunResult r = f.graphics ? accepted.Graphics(script) : accepted.Line("Old", looks);
  ASSERT_EQ(r.code, 0) << r.out;
  const std::string lines = CommandLines(accepted.JournalFile(), before);
  std::vector<std::string> journaled = accepted.Journal();
  journaled.erase(journaled.begin(),
                  journaled.end() - static_cast<std::ptrdiff_t>(std::min(journaled.size(), want.size())));
  EXPECT_EQ(journaled, want);
  const RunResult replay = replayed.Line("Old", lines);
  ASSERT_EQ(replay.code, 0) << lines << replay.out;

  const std::string stored = vtest::StoredData(again.Database());
  EXPECT_EQ(vtest::StoredDifference(stored, vtest::StoredData(accepted.Database())), "") << lines;
  EXPECT_EQ(vtest::StoredDifference(stored, vtest::StoredData(replayed.Database())), "") << lines;
}

INSTANTIATE_TEST_SUITE_P(Forms, RealsComeBackWhole,
                         ::testing::Values(Form{"FatigueLine", Example::kFatigue, false},
                                           Form{"FatigueGraphics", Example::kFatigue, true},
                                           Form{"DalmurinLine", Example::kDalmurin, false},
                                           Form{"DalmurinGraphics", Example::kDalmurin, true}),
                         [](const ::testing::TestParamInfo<Form>& i) { return std::string(i.param.name); });

class RefusedVtfDefine : public ::testing::TestWithParam<const char*> {
 protected:
  vtest::TempDir dir_{"refused"};
};

// A VTF define refused for its empty file name (typed in line mode, the
// field emptied in graphics mode) changes nothing stored, and the next run
// writes the VTF file defined before it.
TEST_P(RefusedVtfDefine, LeavesTheVtfOfTheNextRun) {
  const std::string form = GetParam();
  Session s(dir_.path() / "db", Example::kFatigue);
  ASSERT_EQ(s.Make("DEFINE FATIGUE-RESULTS-VTF-FILE YES W1 NEW ELEMENT-RESULTS FATIGUE-LIFE 50").code, 0);
  const std::string stored = vtest::StoredData(s.Database());
  const size_t before = vtest::ReadWholeFile(s.JournalFile()).size();
  const RunResult r =
      form == "line" ? s.Line("Old", "DEFINE FATIGUE-RESULTS-VTF-FILE YES '' NEW ELEMENT-RESULTS MAX-USAGE-FACTOR\n")
                     : s.Graphics(Open({"Define", "Fatigue Results VTF File..."}) + Emptied("DefVtfFilNam") +
                                  "click %OK 2 2\nclick %Cancel 2 2\n");
  if (form == "line") {
    EXPECT_NE(r.code, 0) << r.out;
  }
  const std::string said = r.out + vtest::ReadWholeFile((dir_.path() / "db" / "VERGOL.MLG").string());
  EXPECT_NE(said.find("No file name selected  or erroneous name."), std::string::npos) << said;
  EXPECT_EQ(CommandLines(s.JournalFile(), before), "");
  EXPECT_EQ(vtest::StoredDifference(stored, vtest::StoredData(s.Database())), "");
  const RunResult next = s.Line("Old", "RUN FATIGUE-CHECK R5 'Next' ELEMENT-FATIGUE-CHECK YES\n");
  ASSERT_EQ(next.code, 0) << next.out;
  EXPECT_NE(vtest::ReadWholeFile((dir_.path() / "db" / "W1.vtf").string()).find("FatLife Run  R5"), std::string::npos)
      << next.out;
}

INSTANTIATE_TEST_SUITE_P(Forms, RefusedVtfDefine, ::testing::Values("line", "graphics"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

// A dialog looked at leaves the display that a plot draws again: after a
// display, one session on the headless window layer opens every dialog of
// the menu bar in turn and cancels it, then plots; the plot file holds what
// a plot right after the display holds (but for its creation date).
struct Shown {
  const char* name;
  Example example;
  std::string display;  // the headless script that displays
};
void PrintTo(const Shown& s, std::ostream* os) { *os << s.name; }

class DisplayLookedAt : public ::testing::TestWithParam<Shown> {
 protected:
  vtest::TempDir dir_{"shown"};
};

// The plot file of the session in DIR without its creation date.
std::string Plotted(const fs::path& dir) {
  std::istringstream in(vtest::ReadWholeFile((dir / "P.PS").string()));
  std::string out;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("%%CreationDate", 0) != 0) out += line + "\n";
  return out;
}

TEST_P(DisplayLookedAt, APlotDrawsTheDisplayBefore) {
  const Shown& c = GetParam();
  Session direct(dir_.path() / "direct", c.example);
  ASSERT_EQ(direct.Make("SET PLOT ON './' 'P' POSTSCRIPT A4 ;").code, 0);
  fs::copy(dir_.path() / "direct", dir_.path() / "looked", fs::copy_options::recursive);
  Session looked(dir_.path() / "looked", c.example);
  const std::string plot =
      std::string("click %") + (c.example == Example::kDalmurin ? "File" : "Display") + " 2 2\nclick %Plot 2 2\n";
  ASSERT_EQ(direct.Graphics(c.display + plot).code, 0);
  const RunResult r = looked.Graphics(c.display + EveryDialog(c.example, "", "click %Cancel 2 2\n") + plot);
  ASSERT_EQ(r.code, 0) << r.out;
  const std::string want = Plotted(dir_.path() / "direct"), got = Plotted(dir_.path() / "looked");
  ASSERT_NE(want, "");
  EXPECT_TRUE(got == want) << "The plot holds " << got.size() << " characters, " << want.size() << " without the looks";
}

INSTANTIATE_TEST_SUITE_P(
    Table, DisplayLookedAt,
    ::testing::Values(Shown{"FatigueModel", Example::kFatigue, "click %Display 2 2\nclick %Superelement 2 2\n"},
                      Shown{"FatigueSpreading", Example::kFatigue,
                            "click %Display 2 2\nclick \"%Wave Spreading Function...\" 2 2\nrelease %Name 5 2\n"
                            "click %OK 2 2\nclick %Cancel 2 2\n"},
                      Shown{"DalmurinVariable", Example::kDalmurin,
                            "click %Display 2 2\nclick \"%Response Variable...\" 2 2\nrelease %RVar 5 2\n"
                            "release %MWavDir 5 2\nclick %OK 2 2\nclick %Cancel 2 2\n"},
                      Shown{"DalmurinSpectrum", Example::kDalmurin,
                            "click %Display 2 2\nclick \"%Wave Spectrum...\" 2 2\nrelease %MName 5 2\n"
                            "click %OK 2 2\nclick %Cancel 2 2\n"}),
    [](const ::testing::TestParamInfo<Shown>& i) { return std::string(i.param.name); });

// A dialog accepted after steps of its own does in graphics mode what its
// journal line does replayed: a text field left empty is the empty text its
// journal text ('') gives; an accept whose line cannot give a value (a
// number field left empty) is refused naming the field, and completed when
// it is given; a field of a name, an integer or a real given a value, then
// emptied when the dialog is opened again, has none: that OK is refused
// naming it; a refused FILE READ leaves the current data set.
struct Steps {
  const char* name;
  Example example;
  std::vector<std::string> entry;  // the menu path to the dialog
  std::string steps;               // the headless script in the dialog, OK included
  std::string said;                // what the message log holds after them ("" nothing)
  std::string journaled;           // the last command journaled
};
void PrintTo(const Steps& s, std::ostream* os) { *os << s.name; }

class DialogSteps : public ::testing::TestWithParam<Steps> {
 protected:
  vtest::TempDir dir_{"steps"};
};

TEST_P(DialogSteps, DoWhatTheirJournalLineDoes) {
  const Steps& c = GetParam();
  const Replayed r = GraphicsThenReplay(dir_.path(), c.example, Open(c.entry) + c.steps);
  ASSERT_EQ(r.graphics.code, 0) << r.graphics.out;
  if (!c.said.empty()) {
    EXPECT_NE(vtest::ReadWholeFile((dir_.path() / "graphics" / "VERGOL.MLG").string()).find(c.said), std::string::npos)
        << c.said;
  }
  std::vector<std::string> commands;
  std::istringstream in(r.lines);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("    ", 0) == 0 && !commands.empty())
      commands.back() += " " + line.substr(4);
    else
      commands.push_back(line);
  EXPECT_EQ(commands, std::vector<std::string>{c.journaled});
  EXPECT_EQ(r.line.code, 0) << r.lines << r.line.out;
  EXPECT_EQ(r.difference, "") << "The journal lines\n" << r.lines << "stored otherwise than the dialog";
}

const std::vector<std::string> kCreatePoint = {"Create", "Specific Point..."};
const std::string kPointGiven = Given("Name", "SP1") + Given("XCoor", "11") + Given("YCoor", "22") +
                                Given("ZCoor", "33") + "click %OK 2 2\n" + Open(kCreatePoint);
const std::string kPointCreated = "CREATE SPECIFIC-POINT SP1 '' 11 22 33";

INSTANTIATE_TEST_SUITE_P(
    Table, DialogSteps,
    ::testing::Values(
        Steps{"NameEmptied", Example::kDalmurin, kCreatePoint,
              kPointGiven + Emptied("Name") + "click %OK 2 2\nclick %Cancel 2 2\n", "No input to: Name.",
              kPointCreated},
        Steps{"RealEmptied", Example::kDalmurin, kCreatePoint,
              kPointGiven + Given("Name", "SP2") + Emptied("XCoor") + "click %OK 2 2\nclick %Cancel 2 2\n",
              "No input to: X.", kPointCreated},
        Steps{"IntegerEmptied",
              Example::kFatigue,
              {"Create", "Wave Spreading Function..."},
              Given("Name", "COS3") + Given("Power", "3") + "click %OK 2 2\n" +
                  Open({"Create", "Wave Spreading Function..."}) + Given("Name", "COS5") + Emptied("Power") +
                  "click %OK 2 2\nclick %Cancel 2 2\n",
              "No input to: Power.",
              "CREATE WAVE-SPREADING-FUNCTION COS3 '' COSINE-POWER 3"},
        Steps{"TextLeftEmpty",
              Example::kFatigue,
              {"Create", "Wave Spreading Function..."},
              "click %Name 3 3\nchar %Name COS3\nkey %Name Return\nclick %OK 2 2\n",
              "",
              "CREATE WAVE-SPREADING-FUNCTION COS3 '' COSINE-POWER 2"},
        Steps{"NumberLeftEmpty",
              Example::kFatigue,
              {"Define", "Static Stress..."},
              Emptied("StaLcAdd") + "click %OK 2 2\n" + Given("StaLcAdd", "900") + "click %OK 2 2\n",
              "No input to: Static Load Case.",
              "DEFINE STATIC-STRESS ON ADD-STATIC-AND-DYNAMIC-LOADS 900 1.5"},
        Steps{"RefusedReadKeepsTheDataSet",
              Example::kDalmurin,
              {"File", "Read..."},
              "click %OK 2 2\nclick %Cancel 2 2\nclick %Define 2 2\nclick \"%Frequency Range...\" 2 2\nclick %OK 2 2\n",
              "Cannot open Result Interface File",
              "DEFINE FREQUENCY-RANGE 0.3 1.5"}),
    [](const ::testing::TestParamInfo<Steps>& i) { return std::string(i.param.name); });

}  // namespace
