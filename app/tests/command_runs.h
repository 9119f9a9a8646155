// Test support: the program run in line mode on a folder of one of the
// bundled examples (fatigue or DALMURIN), on lines of the test; marks
// between the parts of a command file, to find each part's lines in the
// output and in the journal; dates, times and the database's space figures
// masked, for comparing what two runs printed or wrote.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/tests/run_vergol.h"
#include "examples/dalmurin/ship_model.h"
#include "examples/fatigue/example_model.h"
#include "testing/temp_dir.h"

namespace vtest::commands {

namespace fs = std::filesystem;

enum class Example { kFatigue, kDalmurin };

inline const fs::path kSource = VERGOL_SOURCE_DIR;

// The lines of an example's command file before the first that begins with
// STOP.
inline std::string Before(const fs::path& file, const std::string& stop) {
  std::ifstream in(file);
  std::string lines;
  for (std::string line; std::getline(in, line) && line.rfind(stop, 0) != 0;) lines += line + "\n";
  return lines;
}

inline std::string Arguments(Example e, const std::string& status) {
  if (e == Example::kFatigue) return "-L /PREFIX=./ /NAME=FATIGUE /STATUS=" + status;
  const char* wrk = std::getenv("KALIX_WRK");
  if (!wrk || std::string(wrk) != VERGOL_SOURCE_DIR) setenv("KALIX_WRK", VERGOL_SOURCE_DIR, 1);
  return "-L /MENUFILE=" + (kSource / "examples/dalmurin/dalmurin.mnu").string() +
         " /PREFIX=./ /NAME=DAL /STATUS=" + status;
}
inline std::string Journal(Example e) { return e == Example::kFatigue ? "FATIGUE.JNL" : "DAL.JNL"; }
// The database file of the example's runs.
inline std::string Database(Example e) { return e == Example::kFatigue ? "FATIGUE.MOD" : "DAL.MOD"; }

// Runs the program in DIR on the database of status STATUS with LINES and
// EXIT, written to the command file NAME there, its clock standing at
// CLOCK (VERGOL_CLOCK; empty: the machine's own).
inline RunResult RunIn(const fs::path& dir, Example e, const std::string& status, const std::string& name,
                       const std::string& lines, const std::string& clock = kFixedClock) {
  vtest::WriteWholeFile((dir / name).string(), lines + "EXIT\n");
  return RunVergol(dir, Arguments(e, status), (dir / name).string(), "VERGOL_CLOCK=" + clock);
}

// Runs the program in graphics mode on the dummy display in DIR on the
// example's database (status Old), the LINES typed in its command panel;
// its window log goes to window.log there.
inline RunResult RunInGraphics(const fs::path& dir, Example e, const std::vector<std::string>& lines) {
  std::string script = "click \"Toggle command input mode\" 3 3\n";
  for (const std::string& l : lines) script += "char Command " + l + "\nkey Command Return\n";
  vtest::WriteWholeFile((dir / "input.txt").string(), script);
  setenv("VERGOL_INPUT_SCRIPT", (dir / "input.txt").c_str(), 1);
  setenv("VERGOL_WINDOW_LOG", (dir / "window.log").c_str(), 1);
  std::string args = Arguments(e, "Old");
  args = "/DISPLAY-DEVICE=DUMMY" + args.substr(args.find(' '));
  const RunResult r = RunVergol(dir, args);
  unsetenv("VERGOL_INPUT_SCRIPT");
  unsetenv("VERGOL_WINDOW_LOG");
  return r;
}

// Programming-mode values shown between the parts, to find them in the
// output and (as comments) in the journal.
inline std::string Mark(int n) { return "$ ? " + std::to_string(n) + " $\n"; }

// What lies between MARK1 and the next MARK2 after it.
inline std::string Between(const std::string& text, const std::string& mark1, const std::string& mark2) {
  const size_t a = text.find(mark1);
  const size_t b = a == std::string::npos ? a : text.find(mark2, a);
  return b == std::string::npos ? "(mark missing)" : text.substr(a + mark1.size(), b - a - mark1.size());
}
// What the program printed between the marks N and N + 1.
inline std::string Shown(const std::string& out, int n) {
  return Between(out, "    " + std::to_string(n) + "\n", "    " + std::to_string(n + 1) + "\n");
}
// What the journal holds between the marks N and N + 1.
inline std::string Journaled(const std::string& journal, int n) {
  return Between(journal, "% " + Mark(n), "% " + Mark(n + 1));
}

// TEXT, lines of a journal, without the selection command that a process's
// first use of CURRENT journals ahead of its command: each process writes it
// where its own first use falls.
inline std::string WithoutCurrentNote(std::string text) {
  static const std::string kNote =
      "% CURRENT in this session: the selection stored before it\nSELECT ELEMENTS ONLY CURRENT\n";
  for (size_t at; (at = text.find(kNote)) != std::string::npos;) text.erase(at, kNote.size());
  return text;
}

// TEXT, lines of a journal, with the numbers of the database's saves
// masked: they count the saves of every process before.
inline std::string WithoutSaveNumbers(const std::string& text) {
  static const std::regex kSave(R"(%% Database save \d+)");
  return std::regex_replace(text, kSave, "%% Database save N");
}

// The commands of a command file or journal, their continuation lines
// joined; comments, marks and EXIT left out.
inline std::vector<std::string> CommandLines(const std::string& text) {
  std::vector<std::string> commands;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '%' || line[0] == '$' || line == "EXIT") continue;
    if (line.rfind("    ", 0) == 0 && !commands.empty())
      commands.back() += " " + line.substr(line.find_first_not_of(' '));
    else
      commands.push_back(line);
  }
  return commands;
}

// Dates and times, and the space figures of the database, which grow with
// each session, left out.
inline std::string Masked(const std::string& text) {
  static const std::regex kDates(
      R"(\d{1,2}-[A-Z]{3}-\d{4} +\d\d:\d\d:\d\d|\d{4}-\d\d-\d\d \d\d:\d\d:\d\d|CreationDate:.*|\n *(\d+|5-10): +\d+ +\d+ +\d+ +[0-9.]+%)");
  return std::regex_replace(text, kDates, "<masked>");
}

// A folder DIR with the example's results file; the example's lines that
// read it and set up its climate (and, for DALMURIN, a plot file).
inline std::string ExampleFolder(const fs::path& dir, Example e) {
  fs::create_directories(dir);
  if (e == Example::kFatigue) {
    EXPECT_TRUE(example::kf::WriteFile((dir / "EXAMPLE.KIN").string(),
                                       example::kf::KinBytes(example::FatigueModel(example::ExampleOptions()))));
    return Before(kSource / "examples/fatigue/commands.inp", "EXIT");
  }
  namespace kf = kif::fixture;
  EXPECT_TRUE(kf::WriteFile((dir / "SHIP.KIF").string(), kf::KifText(kf::HydroResults(example::ship::Model(false)))));
  return Before(kSource / "examples/dalmurin/commands.inp", "% Long-term") +
         "SET PLOT ON './' 'PLOT' POSTSCRIPT A4 ;\n";
}

}  // namespace vtest::commands
