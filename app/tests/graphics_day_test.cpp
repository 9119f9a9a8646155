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
#include <vector>

#include "app/tests/dalmurin_example.h"
#include "app/tests/example_runs.h"

namespace sf::test {
namespace {

namespace fs = std::filesystem;

class GraphicsDay : public ExampleRuns {
 protected:
  // The program in graphics mode on the database FATIGUE of FOLDER with the
  // input SCRIPT (and the arguments MORE); its window log in
  // FOLDER/window.log.
  static RunResult Graphics(const fs::path& folder, const std::string& script, const std::string& more = "") {
    std::ofstream(folder / "input.txt") << script;
    setenv("VERGOL_INPUT_SCRIPT", (folder / "input.txt").c_str(), 1);
    setenv("VERGOL_WINDOW_LOG", (folder / "window.log").c_str(), 1);
    const RunResult r = RunVergol(folder, "/DISPLAY-DEVICE=DUMMY /PREFIX=./ /NAME=FATIGUE /STATUS=Old " + more);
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

// Display > Plot journals the line that line mode takes for it, DISPLAY
// PLOT: the session's journal replayed in line mode on a copy of the
// database writes the same plot file.
TEST_F(GraphicsDay, DisplayPlotIsJournaledAndItsReplayPlotsTheSame) {
  const fs::path folder = Folder("plot", example::ExampleOptions(), "EXAMPLE");
  ASSERT_EQ(Run(folder, "commands.inp").code, 0);
  const fs::path again = dir_.path() / "plot_again";
  fs::copy(folder, again, fs::copy_options::recursive);
  const size_t before = vtest::ReadWholeFile((folder / "FATIGUE.JNL").string()).size();
  const RunResult g = Graphics(folder,
                               "click \"Toggle command input mode\" 3 3\n"
                               "char Command SET PLOT ON ./ DAYPLOT POSTSCRIPT A4\nkey Command Return\n"
                               "click %Display 2 2\nclick %Superelement 2 2\n"
                               "click %Display 2 2\nclick %Plot 2 2\n");
  ASSERT_EQ(g.code, 0) << g.out;
  const std::string plotted = vtest::ReadWholeFile((folder / "DAYPLOT.PS").string());
  ASSERT_EQ(plotted.rfind("%!PS", 0), 0u) << g.out;
  std::string commands;
  std::istringstream journaled(vtest::ReadWholeFile((folder / "FATIGUE.JNL").string()).substr(before));
  for (std::string line; std::getline(journaled, line);)
    if (!line.empty() && line[0] != '%') commands += line + "\n";
  EXPECT_NE(commands.find("DISPLAY SUPERELEMENT\nDISPLAY PLOT\n"), std::string::npos) << commands;
  std::ofstream(again / "replay.inp") << commands;
  const RunResult replayed =
      RunVergol(again, "-L /PREFIX=./ /NAME=FATIGUE /STATUS=Old", (again / "replay.inp").string());
  EXPECT_EQ(replayed.code, 0) << replayed.out;
  // The same but for the moment it was made.
  const auto undated = [](std::string ps) {
    const size_t at = ps.find("%%CreationDate:");
    return at == std::string::npos ? ps : ps.erase(at, ps.find('\n', at) - at);
  };
  EXPECT_TRUE(undated(vtest::ReadWholeFile((again / "DAYPLOT.PS").string())) == undated(plotted));
}

// The items the message log says a refused request misses, in order: as
// the dialog says it of an item the user can reach ("Name" of "No input to:
// Name.") or the callback of one greyed ("Name" of "Name?  It has no value,
// ...").
std::vector<std::string> Missed(const std::string& log) {
  std::vector<std::string> v;
  std::istringstream in(log);
  const std::string dialog = "No input to: ";
  for (std::string l; std::getline(in, l);) {
    const size_t q = l.find("?  It has no value, and the request needs one.");
    if (q != std::string::npos && l.find("** ") != std::string::npos)
      v.push_back(l.substr(l.find("** ") + 3, q - l.find("** ") - 3));
    if (l.rfind(dialog, 0) == 0 && l.back() == '.') v.push_back(l.substr(dialog.size(), l.size() - dialog.size() - 1));
  }
  return v;
}

const std::string kDalmurinMenu = "/MENUFILE=" + kDalmurinMenuFile;

// The handles of the child windows of PARENT made with the title TITLE.
std::vector<int> ChildWindows(const std::string& log, int parent, const std::string& title) {
  std::vector<int> v;
  std::istringstream in(log);
  const std::string tail = " child '" + title + "' parent " + std::to_string(parent) + " ";
  for (std::string l; std::getline(in, l);)
    if (l.rfind("create ", 0) == 0 && l.find(tail) != std::string::npos) v.push_back(std::stoi(l.substr(7)));
  return v;
}

// DALMURIN's create dialogs refused for an item they miss say which, and
// journal nothing. Create Response Variable opens on the part of its type,
// which greys the Name, not yet given, with the dialog's own buttons: the
// type's OK names the Name and how to get back to it (the
// dialog's own OK does nothing meanwhile); after the type's Cancel the Name
// is typed, the type chosen again and the request completed, its point
// chosen after a refusal that names it, the description left empty.
TEST_F(GraphicsDay, RefusedCreatesSayWhatTheyMiss) {
  const fs::path folder = dir_.path() / "dalmurin";
  ASSERT_NO_FATAL_FAILURE(MakeDalmurin(folder));
  const std::string menu = kDalmurinMenu;
  const auto journal = [&] {
    std::string j = vtest::ReadWholeFile((folder / "FATIGUE.JNL").string());
    for (size_t nl; (nl = j.find("\n    ")) != std::string::npos;) j.replace(nl, 5, " ");
    return j;
  };
  const std::string before = journal();

  // One dialog after the other, each refused. A dialog's part of a type
  // has its OK and Cancel labelled with blanks around; the first made of
  // them are the slamming part's (then the response variable's type part's).
  struct Case {
    const char* dialog;
    const char* steps;
    const char* missed;
  };
  const Case cases[] = {
      {"Long Term Response...",
       "click %LTRTyp 3 3\nrelease \"Drop-down list\" 5 29\nclick %WavDi2 5 5\nclick \"  OK  \" 2 2\n",
       "Specific Point"},
      {"Specific Point...", "click %OK 2 2\n", "Name"},
      {"Speed Reduction Curve...", "click %OK 2 2\n", "Name"},
      {"Workability Analysis...", "click %OK 2 2\n", "Name"},
  };
  std::string script;
  std::vector<std::string> missed;
  for (const Case& c : cases) {
    script += "click %Create 2 2\nclick \"%" + std::string(c.dialog) + "\" 2 2\n" + c.steps;
    missed.emplace_back(c.missed);
  }
  const RunResult refused = Graphics(folder, script, menu);
  ASSERT_EQ(refused.code, 0) << refused.out;
  EXPECT_EQ(Missed(vtest::ReadWholeFile((folder / "VERGOL.MLG").string())), missed);
  EXPECT_EQ(journal().find("CREATE", before.size()), std::string::npos) << journal();

  const std::string combined = "click %RType 3 3\nrelease \"Drop-down list\" 5 3\n";
  const RunResult g =
      Graphics(folder,
               "click %Create 2 2\nclick \"%Response Variable...\" 2 2\n"
               "click \"  OK  \" 2 2\nclick %OK 2 2\nclick \" Cancel \" 2 2\n"
               "click %Name 3 3\nchar %Name BOWV\nkey %Name 9\n" +
                   combined + "click \"  OK  \" 2 2\nclick %PoiNam 5 5\nclick %ResNam 5 5\n" + "click \"  OK  \" 2 2\n",
               menu);
  unsetenv("KALIX_WRK");
  ASSERT_EQ(g.code, 0) << g.out;
  const std::string said = vtest::ReadWholeFile((folder / "VERGOL.MLG").string());
  EXPECT_EQ(Missed(said), (std::vector<std::string>{"Name", "Specific Point"}));
  EXPECT_NE(Flowed(said).find("Name?  It has no value, and the request needs one. "
                              "When the Name field is greyed, Cancel below the type's fields gives it back."),
            std::string::npos)
      << said;
  const std::string created =
      "CREATE RESPONSE-VARIABLE BOWV '' COMBINED-MOTION BOW ( ONLY HEAVE ) DISPLACEMENT ABSOLUTE Z\n";
  const std::string after = journal().substr(before.size());
  EXPECT_NE(after.find(created), std::string::npos) << after;
  EXPECT_EQ(after.find("CREATE", after.find(created) + 1), std::string::npos) << after;
}

// A dialog opens showing the items of the type it shows: on the example,
// which has a specific point and rigid-body motions, Create Response
// Variable opens on "Combined Motion", and its first view shows that
// type's point and motions.
TEST_F(GraphicsDay, ADialogOpensShowingTheItemsOfItsType) {
  const fs::path folder = dir_.path() / "first";
  ASSERT_NO_FATAL_FAILURE(MakeDalmurin(folder));
  const RunResult g = Graphics(folder, "click %Create 2 2\nclick \"%Response Variable...\" 2 2\n", kDalmurinMenu);
  unsetenv("KALIX_WRK");
  ASSERT_EQ(g.code, 0) << g.out;
  const std::string log = vtest::ReadWholeFile((folder / "window.log").string());
  const int dialog = TopWindow(log, "Create Response Variable");
  ASSERT_NE(dialog, 0) << log;
  const std::string shown_from = "\nshow " + std::to_string(dialog) + "\n";
  ASSERT_NE(log.find(shown_from), std::string::npos) << log;
  for (const char* label : {"Specific Point", "Rigid Body Motions", "Motion", "Reference"}) {
    const std::vector<int> made = ChildWindows(log, dialog, label);
    ASSERT_EQ(made.size(), 1u) << label << "\n" << log;
    EXPECT_NE(log.find("\nshow " + std::to_string(made[0]) + "\n"), std::string::npos) << label << "\n" << log;
  }
}

// Headings that a mirror adds are offered at once in graphics mode as in
// line mode: the list of headings, filled by the first assign, is filled
// again after the mirror, and the assign of a mirrored heading is taken.
TEST_F(GraphicsDay, HeadingsOfAMirrorAreOfferedAtOnce) {
  const fs::path folder = dir_.path() / "mirror";
  ASSERT_NO_FATAL_FAILURE(MakeDalmurin(folder));
  std::string script = "click \"Toggle command input mode\" 3 3\n";
  for (const char* command : {"ASSIGN WAVE-STATISTICS 0 SCAT", "CHANGE RESPONSE-VARIABLE MIRROR ( HEAVE )",
                              "ASSIGN WAVE-STATISTICS 270 SCAT", "ASSIGN WAVE-DIRECTION-PROBABILITY 315 0.05"})
    script += "char Command " + std::string(command) + "\nkey Command Return\n";
  const RunResult g = Graphics(folder, script, kDalmurinMenu);
  unsetenv("KALIX_WRK");
  ASSERT_EQ(g.code, 0) << g.out;
  const std::string said = vtest::ReadWholeFile((folder / "VERGOL.MLG").string());
  EXPECT_EQ(said.find("does not match"), std::string::npos) << said;
  const std::string journal = vtest::ReadWholeFile((folder / "FATIGUE.JNL").string());
  EXPECT_NE(journal.find("ASSIGN WAVE-STATISTICS 270.0 SCAT"), std::string::npos) << journal;
  EXPECT_NE(journal.find("ASSIGN WAVE-DIRECTION-PROBABILITY 315.0 0.05"), std::string::npos) << journal;
}

// In graphics mode too, a command that stored part of its list ends as an
// accepted one: journaled, and the lists offer what it stored to the next
// command.
TEST_F(GraphicsDay, ACommandThatStoredPartOfItsListIsJournaled) {
  const fs::path folder = dir_.path() / "part";
  ASSERT_NO_FATAL_FAILURE(MakeDalmurin(folder));
  const std::string before = vtest::ReadWholeFile((folder / "FATIGUE.JNL").string());
  const std::string created = "CREATE LONG-TERM-RESPONSE RESPONSE-VARIABLE ( PITCH HEAVE ) ( 0 45 90 135 180 )";
  std::string script = "click \"Toggle command input mode\" 3 3\n";
  for (const std::string& command :
       {created, std::string("DISPLAY LONG-TERM-RESPONSE RESPONSE-VARIABLE ( ) ( PITCH ) ( ) LOG-Q ( 0 90 180 )")})
    script += "char Command " + command + "\nkey Command Return\n";
  const RunResult g = Graphics(folder, script, kDalmurinMenu);
  unsetenv("KALIX_WRK");
  ASSERT_EQ(g.code, 0) << g.out;
  const std::string said = vtest::ReadWholeFile((folder / "VERGOL.MLG").string());
  EXPECT_NE(said.find("Long term response already exist for HEAVE"), std::string::npos) << said;
  EXPECT_NE(said.find("Creating long term response for variable PITCH"), std::string::npos) << said;
  EXPECT_EQ(said.find("does not match"), std::string::npos) << said;
  std::string journal = vtest::ReadWholeFile((folder / "FATIGUE.JNL").string()).substr(before.size());
  for (size_t nl; (nl = journal.find("\n    ")) != std::string::npos;) journal.replace(nl, 5, " ");
  EXPECT_NE(journal.find("CREATE LONG-TERM-RESPONSE RESPONSE-VARIABLE ( INCLUDE PITCH HEAVE )"), std::string::npos)
      << journal;
  EXPECT_NE(journal.find("DISPLAY LONG-TERM-RESPONSE"), std::string::npos) << journal;
}

// Change Response Variable in graphics mode: the Wave Direction list shows
// the directions of the variable chosen in the Name list (the last there),
// not the file's headings, and OK changes the variable at the first of
// them.
TEST_F(GraphicsDay, ChangingAResponseVariableOffersItsOwnDirections) {
  const fs::path folder = dir_.path() / "directions";
  ASSERT_NO_FATAL_FAILURE(MakeDalmurin(folder));
  std::ofstream(folder / "us8.inp") << "CREATE RESPONSE-VARIABLE US8 'x' USER-SPECIFIED ZERO-SPEED 0 ( ONLY 30 0.2 1 0 "
                                       "30 1.6 0.5 0 60 0.2 3 0 60 1.6 4 0 )\nEXIT\n";
  const RunResult made =
      RunVergol(folder, "-L " + kDalmurinMenu + " /PREFIX=./ /NAME=FATIGUE /STATUS=Old", (folder / "us8.inp").string());
  ASSERT_EQ(made.code, 0) << made.out;
  const RunResult g = Graphics(folder,
                               "click %Change 2 2\nclick \"%Response Variable...\" 2 2\n"
                               "click %Name 3 3\nkey %Name End\nclick \"  OK  \" 2 2\n",
                               kDalmurinMenu);
  unsetenv("KALIX_WRK");
  ASSERT_EQ(g.code, 0) << g.out;
  const std::string log = vtest::ReadWholeFile((folder / "window.log").string());
  const size_t opened = log.find("rows ", log.find("script click \"%Response Variable...\""));
  const size_t chosen = log.find("script key %Name End");
  ASSERT_NE(chosen, std::string::npos) << log;
  EXPECT_NE(log.substr(opened, chosen - opened).find(": 0.0 | 45.0 | 90.0 | 135.0 | 180.0\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find(": 30.0 | 60.0\n", chosen), std::string::npos) << log;
  const std::string journal = vtest::ReadWholeFile((folder / "FATIGUE.JNL").string());
  EXPECT_NE(journal.find("CHANGE RESPONSE-VARIABLE VALUES US8 x 30.0 ( ONLY\n    0.2 "), std::string::npos) << journal;
  EXPECT_EQ(vtest::ReadWholeFile((folder / "VERGOL.MLG").string()).find("does not exist"), std::string::npos);
}

// Change Response Variable in graphics mode keeps to the variable's own
// Froude numbers: typed in the command panel after a change of another
// variable at one of its speeds, a change of the zero-speed ZS works on
// its own rows, and a row included joins them; in the dialog the Froude
// Number list offers those of the variable chosen (VT: 0.4 and 0.6, not
// the 0 and 0.2 of VS), and OK stores the rows shown for the one chosen. The session's journal replayed in line
// mode into a new database prints what the session stored.
TEST_F(GraphicsDay, ChangingAResponseVariableOffersItsOwnFroudeNumbers) {
  const fs::path folder = dir_.path() / "froude";
  ASSERT_NO_FATAL_FAILURE(MakeDalmurin(folder));
  const std::string line = "-L " + kDalmurinMenu + " /PREFIX=./ /NAME=FATIGUE /STATUS=";
  std::ofstream(folder / "vars.inp")
      << "CREATE RESPONSE-VARIABLE VS 'v' USER-SPECIFIED SPEED-INCLUDED 0 ( ONLY 0 100 0.2 1 0 0 100 1.6 1 0 "
         "0.2 100 0.2 2 0 0.2 100 1.6 2 0 )\n"
         "CREATE RESPONSE-VARIABLE VT 'w' USER-SPECIFIED SPEED-INCLUDED 0 ( ONLY 0.4 100 0.2 4 0 0.4 100 1.6 4 0 "
         "0.6 100 0.2 6 0 0.6 100 1.6 6 0 )\n"
         "CREATE RESPONSE-VARIABLE ZS 'z' USER-SPECIFIED ZERO-SPEED 0 ( ONLY 100 0.2 1 0 100 1.6 1 0 )\nEXIT\n";
  const RunResult made = RunVergol(folder, line + "Old", (folder / "vars.inp").string());
  ASSERT_EQ(made.code, 0) << made.out;
  const RunResult g =
      Graphics(folder,
               "click \"Toggle command input mode\" 3 3\n"
               "char Command CHANGE RESPONSE-VARIABLE VALUES VS : 0.2 100 ( ONLY 0.2 3 0 1.6 3 0 )\n"
               "key Command Return\n"
               "char Command CHANGE RESPONSE-VARIABLE VALUES ZS : 100 ( EXCLUDE 1.6 1 0 INCLUDE 0.9 5 0 )\n"
               "key Command Return\n"
               "char Command CHANGE RESPONSE-VARIABLE VALUES ZS : 100 ( INCLUDE 1.2 7 0 )\n"
               "key Command Return\n"
               "click %Change 2 2\nclick \"%Response Variable...\" 2 2\n"
               "click %Name 3 3\nkey %Name End\nkey %Name Up\nclick %Froud 3 3\nkey %Froud End\n"
               "click \"  OK  \" 2 2\n",
               kDalmurinMenu);
  ASSERT_EQ(g.code, 0) << g.out;
  const std::string log = vtest::ReadWholeFile((folder / "window.log").string());
  const size_t chosen = log.find("script key %Name Up");
  ASSERT_NE(chosen, std::string::npos) << log;
  EXPECT_NE(log.find(": 0.4 | 0.6\n", chosen), std::string::npos) << log;
  EXPECT_EQ(vtest::ReadWholeFile((folder / "VERGOL.MLG").string()).find("does not exist"), std::string::npos);
  const std::string journal = vtest::ReadWholeFile((folder / "FATIGUE.JNL").string());
  EXPECT_NE(journal.find("CHANGE RESPONSE-VARIABLE VALUES VT w 0.6 100.0 ( ONLY\n    0.2         6.0"),
            std::string::npos)
      << journal;
  std::ofstream(folder / "print.inp") << "PRINT RESPONSE-VARIABLE FIRST-ORDER ( VS VT ZS ) ( 100 )\nEXIT\n";
  const auto printed = [&](const fs::path& where) {
    const RunResult r = RunVergol(where, line + "Old", (folder / "print.inp").string());
    EXPECT_EQ(r.code, 0) << r.out;
    const size_t from = r.out.find("Name     WaveDir"), to = r.out.find("Your VERGOL session");
    return from == std::string::npos || to == std::string::npos ? std::string() : r.out.substr(from, to - from);
  };
  const std::string stored = printed(folder);
  EXPECT_NE(stored.find("ZS        100.00   0.000    0.200   1.000E+00  0.000E+00  1.000E+00    0.000\n"
                        "                            0.900   5.000E+00  0.000E+00  5.000E+00    0.000\n"
                        "                            1.200   7.000E+00"),
            std::string::npos)
      << stored;
  EXPECT_NE(stored.find("VT        100.00   0.600    0.200   6.000E+00"), std::string::npos) << stored;
  EXPECT_NE(stored.find("VS        100.00   0.200    0.200   3.000E+00"), std::string::npos) << stored;
  const fs::path again = dir_.path() / "froude_again";
  fs::create_directories(again);
  fs::copy_file(folder / "SHIP.KIF", again / "SHIP.KIF");
  std::ofstream(again / "replay.inp") << journal;
  const RunResult replayed = RunVergol(again, line + "New", (again / "replay.inp").string());
  EXPECT_EQ(replayed.code, 0) << replayed.out;
  EXPECT_EQ(printed(again), stored);
}

}  // namespace
}  // namespace sf::test
