// A day's work in graphics mode on the headless window layer: the program
// runs on the bundled example's database with an input script (typed
// commands, clicks), and what happened is read from its output, the window
// layer's log and its files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/tests/example_runs.h"

namespace sf::test {
namespace {

namespace fs = std::filesystem;

class GraphicsDay : public ExampleRuns {
 protected:
  // The program in graphics mode on the database FATIGUE of FOLDER with the
  // input SCRIPT; its window log in FOLDER/window.log.
  static RunResult Graphics(const fs::path& folder, const std::string& script) {
    std::ofstream(folder / "input.txt") << script;
    setenv("VERGOL_INPUT_SCRIPT", (folder / "input.txt").c_str(), 1);
    setenv("VERGOL_WINDOW_LOG", (folder / "window.log").c_str(), 1);
    const RunResult r = RunVergol(folder, "/DISPLAY-DEVICE=DUMMY /PREFIX=./ /NAME=FATIGUE /STATUS=Old");
    unsetenv("VERGOL_INPUT_SCRIPT");
    unsetenv("VERGOL_WINDOW_LOG");
    return r;
  }
  // The handle of the top-level window made with a title that ends with
  // TAIL, 0 when none.
  static int TopWindow(const std::string& log, const std::string& tail) {
    std::istringstream in(log);
    for (std::string l; std::getline(in, l);) {
      const size_t q = l.find("' parent");
      if (l.rfind("create ", 0) == 0 && l.find(" top '") != std::string::npos && q != std::string::npos &&
          q >= tail.size() && l.compare(q - tail.size(), tail.size(), tail) == 0)
        return std::stoi(l.substr(7));
    }
    return 0;
  }
};

// Reports printed from typed commands go to the print window, which is
// shown, and not to the standard output.
TEST_F(GraphicsDay, PrintedReportsGoToThePrintWindow) {
  const fs::path folder = Folder("print", example::ExampleOptions(), "EXAMPLE");
  const RunResult made = Run(folder, "commands.inp");
  ASSERT_EQ(made.code, 0) << made.out;
  const RunResult g = Graphics(folder,
                               "click \"Toggle command input mode\" 3 3\n"
                               "char Command PRINT FATIGUE-CHECK-RESULTS R1 ELEMENT WORST-USAGE-FACTOR FULL ALL\n"
                               "key Command Return\n"
                               "char Command PRINT RUN\n"
                               "key Command Return\n");
  ASSERT_EQ(g.code, 0) << g.out;
  EXPECT_EQ(g.out.find("UsagFactor"), std::string::npos) << g.out;
  EXPECT_EQ(g.out.find("Current selection of executed Runs"), std::string::npos) << g.out;
  const std::string log = vtest::ReadWholeFile((folder / "window.log").string());
  const int print = TopWindow(log, "    Print");
  ASSERT_NE(print, 0) << log;
  EXPECT_NE(log.find("\nshow " + std::to_string(print) + "\n"), std::string::npos) << log;
  EXPECT_NE(vtest::ReadWholeFile((folder / "FATIGUE.JNL").string()).find("PRINT RUN"), std::string::npos);
}

// The smaller things of a day: each script run on the example's database,
// then a file of the program (its message log or its window log) holds a
// text or does not.
TEST_F(GraphicsDay, StatusButtonPrinterSetUpAndViewButtons) {
  const fs::path folder = Folder("small", example::ExampleOptions(), "EXAMPLE");
  const RunResult made = Run(folder, "commands.inp");
  ASSERT_EQ(made.code, 0) << made.out;
  struct Case {
    const char* what;
    const char* script;
    const char* file;
    const char* text;
    bool present;
  };
  const Case cases[] = {
      {"the status button", "click \"Status List for VERGOL\" 3 3\n", "VERGOL.MLG",
       "Starting status list program...\nCannot find status list program\n", true},
      {"File > Select Printer...", "click %File 2 2\nclick \"%Select Printer...\" 2 2\nclick Cancel 2 2\n",
       "window.log", "dialog \"Print Setup\" shown", true},
      {"View > Rotate",
       "click \"Toggle command input mode\" 3 3\nchar Command DISPLAY SUPERELEMENT\nkey Command Return\n"
       "click %View 2 2\nclick %View... 2 2\nclick \"%Rotate Up\" 2 2\nclick \"%Rotate Left\" 2 2\n",
       "VERGOL.MLG", "does not comply", false},
  };
  for (const Case& c : cases) {
    const RunResult g = Graphics(folder, c.script);
    EXPECT_EQ(g.code, 0) << c.what << "\n" << g.out;
    const std::string text = vtest::ReadWholeFile((folder / c.file).string());
    EXPECT_EQ(text.find(c.text) != std::string::npos, c.present) << c.what << "\n" << text;
  }
}

}  // namespace
}  // namespace sf::test
