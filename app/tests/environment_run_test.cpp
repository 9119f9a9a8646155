// A command file run of the environment commands in line mode on a model of
// three wave directions: create, assign, print, display into a plot file and
// delete; what the database holds afterwards, and the replay of the run's
// journal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/tests/run_vergol.h"
#include "database/access/ds_access.h"
#include "database/ds.h"
#include "environment/tables.h"
#include "examples/fatigue/example_model.h"
#include "fatigue/core/tests/session_driver.h"
#include "graphics/drivers/plot_readers.h"
#include "menus/compiled_menu.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A folder with the results file of three wave directions (0, 45 and 90
// degrees) and the built-in menu description with every dialog active.
fs::path FreshDir(const std::string& tag) {
  fs::path d = fs::temp_directory_path() / ("vergol_envrun_" + tag + std::to_string(getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  sf::test::SolidFile f;
  f.angles = {0, 0.7853982, 1.5707963};
  EXPECT_TRUE(sf::test::kf::WriteFile((d / "R1.KIN").string(), sf::test::kf::KinBytes(sf::test::SolidModel(f))));
  std::ofstream menu(d / "test.mnu");
  const std::regex inactive(R"re( IfAppState "(EarthQuake|IndividualWave|WaveSpectra|WaveStatistics)")re");
  for (const char* const* l = vergol::CompiledMenuLines(); *l; ++l)
    menu << std::regex_replace(*l, inactive, "") << "\n";
  return d;
}

// The lines the commands print, prompts and the messages of callbacks
// that other work still stands in for left out.
std::string Printed(const std::string& out, const char* after) {
  const std::size_t start = out.find(after);
  EXPECT_NE(start, std::string::npos) << out;
  std::istringstream in(start == std::string::npos ? out : out.substr(start));
  std::string line, kept;
  std::getline(in, line);
  while (std::getline(in, line)) {
    if (line.find("not built yet") != std::string::npos) continue;
    std::size_t b = 0;
    while (b < line.size() && (line[b] == '#' || line[b] == ' ')) ++b;
    if (b > 0 && line[b - 1] == ' ' && line.find_first_not_of("# ") != std::string::npos &&
        line.find('#') != std::string::npos)
      line = line.substr(line.rfind('#') + 1);
    kept += line + "\n";
  }
  return kept;
}

void ExpectGolden(const std::string& name, const std::string& text) {
  const std::string path = (fs::path(VERGOL_SOURCE_DIR) / "app/tests/golden" / name).string();
  if (std::getenv("VERGOL_UPDATE_GOLDEN")) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return;
  }
  EXPECT_EQ(text, Read(path)) << name;
}

const char* const kRun =
    "FILE OPEN KIN-DIRECT-ACCESS ./ R1\n"
    "FILE TRANSFER 1 MODEL LOADS 'Wave loads'\n"
    "CREATE WAVE-STATISTICS SCAT 'Three cells' SCATTER-DIAGRAM OCCURENCE ( 1 5.5 10 2 6.5 20 3 7.5 70 )\n"
    "ASSIGN WAVE-SPECTRUM-SHAPE SCAT JONSWAP 3.3 0.07 0.09 PART 1 2 5.5 6.5\n"
    "CREATE WAVE-SPREADING-FUNCTION COS2 'Cosine squared' COSINE-POWER 2\n"
    "ASSIGN WAVE-SPREADING-FUNCTION SCAT COS2 ALL\n"
    "ASSIGN WAVE-STATISTICS 0 SCAT\n"
    "ASSIGN WAVE-STATISTICS 45 SCAT\n"
    "CREATE SN-CURVE USR1 USER 'Own curve' 3 1E8 7 ARBITRARY-TAIL 5 ALIGNED-WITH-SECOND\n"
    "CREATE SN-CURVE USR2 USER 'Spare curve' 3 2E8 7 DEFAULT-TAIL\n"
    "ASSIGN THICKNESS-CORRECTION USR1 STANDARD-T-CURVE 25\n"
    "PRINT WAVE-SPREADING-FUNCTION COS2 30\n"
    "PRINT SN-CURVE ( USR1 USR2 )\n"
    "PRINT WAVE-STATISTICS SCAT\n"
    "SET PLOT ON './' 'SNPLOT' CGM-BINARY A4 ;\n"
    "SET DISPLAY ON WINDOWS FILE ;\n"
    "SET DRAWING HARD ;\n"
    "DISPLAY SN-CURVE ( USR1 USR2 )\n"
    "DELETE SN-CURVE USR2\n"
    "DELETE WAVE-SPREADING-FUNCTION COS2\n"
    "EXIT\n";

// What the database holds: the statistics with their cells' shapes and
// spreading (the deleted function's name stays in the cells), and the user
// curves (the deleted one is gone).
const char* const kContents =
    "PRINT WAVE-STATISTICS SCAT\n"
    "PRINT SN-CURVE ( ONLY USR* )\n"
    "EXIT\n";

// The last line of the start of a run on a stored database.
const char* const kOld = "No Fatigue Check Results exist.";

// The S-N curve display in the plot file: its texts, and each curve's
// three corners at 1E4, 1E7 and 1E12 cycles and a decade of stress apart on
// the logarithmic axes.
void ExpectSnPlot(const fs::path& file) {
  std::vector<dv::read::CgmElement> cgm;
  std::string why;
  ASSERT_TRUE(dv::read::ReadCgm(Read(file), 3, cgm, &why)) << why;
  std::vector<std::string> texts;
  int curves = 0;
  for (const dv::read::CgmElement& e : cgm) {
    if (e.cls == 4 && e.id == 4 && !e.strings.empty()) texts.emplace_back(e.strings[0]);
    if (e.cls != 4 || e.id != 1 || e.numbers.size() != 6) continue;
    const std::vector<double>& p = e.numbers;
    const double dx1 = p[2] - p[0], dx2 = p[4] - p[2], dy1 = p[3] - p[1], dy2 = p[5] - p[3];
    if (dx1 > 0 && std::fabs(dx2 / dx1 - 5.0 / 3.0) < 0.01 && dy1 < 0 && std::fabs(dy2 / dy1 - 1) < 0.01) ++curves;
  }
  EXPECT_EQ(curves, 2);
  for (const char* t : {"SN curve", "USR1", "USR2", "Number of cycles", "Stress"}) {
    bool found = false;
    for (const std::string& s : texts) found = found || s.find(t) != std::string::npos;
    EXPECT_TRUE(found) << t << ::testing::PrintToString(texts);
  }
}

// The wave directions of the model database FILE, field by field: the
// statistics assigned to 0 and 45 degrees, none ("$NONE") to 90, no
// probabilities.
void ExpectDirections(const fs::path& file) {
  db::ResetForTests();
  DSINIT(33, 4, 4, 8, 5, 6, 6, 0);
  int mxdir = 8, ierr = 0;
  DSDBFO(10, JOLD, file.string(), mxdir, ierr);
  ASSERT_EQ(ierr, 0);
  std::string text(80, ' ');
  int mxtab = 0, mxfld = 0, msdir = 0;
  DSDIRO(10, 1, JOLDR, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
  ASSERT_EQ(ierr, 0);
  struct Field {
    int tab = 0, fld = 0;
  };
  auto lookup = [](const char* name) {
    Field f;
    int kind = 0, st = 0;
    DSNAME(name, f.tab, f.fld, kind, st);
    EXPECT_EQ(st, 0) << name;
    return f;
  };
  const Field dir = lookup("FWD.DIR"), ang = lookup("FWD.ANG"), prb = lookup("FWD.PRB"), sta = lookup("FWD.STA");
  struct Want {
    int key;
    float angle;
    const char* statistics;
  } wants[] = {{36000, 0.0f, "SCAT"}, {40500, 0.7853982f, "SCAT"}, {45000, 1.5707963f, "$NONE"}};
  int n = 0;
  DSNREC(dir.tab, n);
  ASSERT_EQ(n, 3);
  for (int i = 0; i < 3; ++i) {
    int a = -1, key = 0;
    float angle = -1, p = -1;
    DSADIX(dir.tab, dir.fld, JNONE, i + 1, a);
    DSIVA1(JGET, dir.tab, a, dir.fld, key);
    DSRVA1(JGET, ang.tab, a, ang.fld, angle);
    DSRVA1(JGET, prb.tab, a, prb.fld, p);
    EXPECT_EQ(key, wants[i].key);
    EXPECT_NEAR(angle, wants[i].angle, 1e-6f) << key;
    EXPECT_EQ(p, 0.0f) << key;
    std::string name(8, ' ');
    int nchar = 0;
    DSCVA1(JGET, sta.tab, a, sta.fld, FText(name), nchar);
    EXPECT_EQ(FTrim(name), wants[i].statistics) << key;
  }
  DSDBFS(10, 3, ierr);
  db::ResetForTests();
  db::access::ResetForTests();
  env::ResetForTests();
}

RunResult RunCommands(const fs::path& d, const char* status, const std::string& commands) {
  std::ofstream(d / "in.txt") << commands;
  return RunVergol(d, std::string("-L /MENUFILE=test.mnu /PREFIX=./ /NAME=T /STATUS=") + status,
                   (d / "in.txt").string());
}

}  // namespace

TEST(EnvironmentRun, CommandFileBuildsTheSeaAndFatigueDataAndItsJournalReplays) {
  const fs::path a = FreshDir("a");
  RunResult r = RunCommands(a, "New", kRun);
  ASSERT_EQ(r.code, 0) << r.out;
  ExpectGolden("environment_run.txt", Printed(r.out, "Your current loadset is"));
  ExpectSnPlot(a / "SNPLOT.CGM");
  ExpectDirections(a / "T.MOD");
  r = RunCommands(a, "Old", kContents);
  ASSERT_EQ(r.code, 0) << r.out;
  const std::string contents = Printed(r.out, kOld);
  ExpectGolden("environment_contents.txt", contents);

  // The journal of the first run builds the same database.
  const fs::path b = FreshDir("b");
  std::string journal = Read(a / "T.JNL");
  ASSERT_NE(journal.find("DELETE WAVE-SPREADING-FUNCTION"), std::string::npos) << journal;
  r = RunCommands(b, "New", journal + "EXIT\n");
  ASSERT_EQ(r.code, 0) << r.out;
  r = RunCommands(b, "Old", kContents);
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(Printed(r.out, kOld), contents);
  ExpectDirections(b / "T.MOD");
  fs::remove_all(a);
  fs::remove_all(b);
}

// S-N curves changed from a command file: the change dialog opens before
// its curve is chosen, and each change is stored with the thickness
// correction the curve had. A program started later on the database prints
// the changed curves, and the run's journal makes the same changes.
TEST(EnvironmentRun, CommandFileChangesSnCurves) {
  const std::string model = "FILE OPEN KIN-DIRECT-ACCESS ./ R1\nFILE TRANSFER 1 MODEL LOADS 'Wave loads'\n";
  const std::string changes = model +
                              "CREATE SN-CURVE USR1 USER 'Own curve' 3 1E8 7 DEFAULT-TAIL\n"
                              "CREATE SN-CURVE USR2 USER 'Spare curve' 3 2E8 7 DEFAULT-TAIL\n"
                              "ASSIGN THICKNESS-CORRECTION USR2 STANDARD-T-CURVE 25\n"
                              "CHANGE SN-CURVE USR1 USER 'Changed curve' 4 2E8 7 DEFAULT-TAIL\n"
                              "CHANGE SN-CURVE USR2 USER 'Three segments' 3 3E8 7 ARBITRARY-TAIL 5 HORISONTAL-TAIL 9\n"
                              "EXIT\n";
  const char* const print = "PRINT SN-CURVE ( ONLY USR* )\nEXIT\n";
  const std::string expected =
      "USR1     Changed curve\n"
      " \n"
      "         First      4.000  2.000E+08   7.000  40.204\n"
      "         Second     7.000                     65.107\n"
      " \n"
      "         Thickness correction: None\n"
      " \n"
      "USR2     Three segments\n"
      " \n"
      "         First      3.000  3.000E+08   7.000  32.431\n"
      "         Second     5.000  1.194E+08   9.000  49.386\n"
      "         Third    Horisontal tail\n"
      " \n"
      "         Thickness correction: Standard T curve ThickRef    25.0\n";
  const fs::path a = FreshDir("change_a"), b = FreshDir("change_b");
  RunResult r = RunCommands(a, "New", changes);
  ASSERT_EQ(r.code, 0) << r.out;
  for (const char* line : {"SN-curve USR1         modified", "SN-curve USR2         modified"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  r = RunCommands(a, "Old", print);
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(Printed(r.out, kOld).find(expected), std::string::npos) << r.out;

  const std::string journal = Read(a / "T.JNL");
  ASSERT_NE(journal.find("CHANGE SN-CURVE USR2"), std::string::npos) << journal;
  r = RunCommands(b, "New", journal + "EXIT\n");
  ASSERT_EQ(r.code, 0) << r.out;
  r = RunCommands(b, "Old", print);
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(Printed(r.out, kOld).find(expected), std::string::npos) << r.out;
  fs::remove_all(a);
  fs::remove_all(b);
}

namespace {

// The texts of the CGM plot file FILE.
std::vector<std::string> CgmTexts(const fs::path& file) {
  std::vector<dv::read::CgmElement> cgm;
  std::string why;
  EXPECT_TRUE(dv::read::ReadCgm(Read(file), 3, cgm, &why)) << file << ": " << why;
  std::vector<std::string> texts;
  for (const dv::read::CgmElement& e : cgm)
    if (e.cls == 4 && e.id == 4 && !e.strings.empty()) texts.emplace_back(e.strings[0]);
  return texts;
}

bool Holds(const std::vector<std::string>& texts, const std::string& what) {
  for (const std::string& t : texts)
    if (t.find(what) != std::string::npos) return true;
  return false;
}

}  // namespace

// The plot of the last environment display writes its plot file from each
// plot command of VERGOL (the Display menu's "+Plot" of line mode, the File
// menu's) and of DALMURIN (the File menu's, the menu bar's).
TEST(EnvironmentRun, PlotCommandsWriteTheEnvironmentDisplays) {
  setenv("KALIX_WRK", VERGOL_SOURCE_DIR, 1);
  const std::string dalmurin =
      "-L /MENUFILE=" + (fs::path(VERGOL_SOURCE_DIR) / "examples/dalmurin/dalmurin.mnu").string() +
      " /PREFIX=./ /NAME=D /STATUS=New";
  const struct Program {
    const char* name;
    std::string arguments;
    const char* start;
    std::vector<const char*> plots;
  } programs[] = {{"VERGOL",
                   "-L /MENUFILE=test.mnu /PREFIX=./ /NAME=T /STATUS=New",
                   "FILE OPEN KIN-DIRECT-ACCESS ./ R1\nFILE TRANSFER 1 MODEL LOADS 'Wave loads'\n",
                   {"DISPLAY PLOT", "FILE PLOT"}},
                  {"DALMURIN", dalmurin, "", {"FILE PLOT", "PLOT"}}};
  const struct Display {
    const char* command;
    std::vector<std::string> texts;
  } displays[] = {{"DISPLAY SN-CURVE ( ONLY USR1 USR3 )", {"SN curve", "USR1", "USR3"}},
                  {"DISPLAY WAVE-SPREADING-FUNCTION COS2 30", {"COS2"}}};
  for (const Program& p : programs) {
    SCOPED_TRACE(p.name);
    const fs::path d = FreshDir(std::string("plot_") + p.name);
    std::string commands = std::string(p.start) +
                           "CREATE SN-CURVE USR1 USER 'Own curve' 3 1E8 7 DEFAULT-TAIL\n"
                           "CREATE SN-CURVE USR3 USER 'Third curve' 3 3E8 7 DEFAULT-TAIL\n"
                           "CREATE WAVE-SPREADING-FUNCTION COS2 'Cosine squared' COSINE-POWER 2\n"
                           "SET DRAWING HARD ;\n";  // texts as text elements
    std::vector<std::pair<std::string, const Display*>> files;
    for (const Display& display : displays)
      for (const char* plot : p.plots) {
        const std::string file = "P" + std::to_string(files.size() + 1);
        commands += "SET PLOT ON './' '" + file + "' CGM-BINARY A4 ;\n" + display.command + "\n" + plot + "\n";
        files.emplace_back(file, &display);
      }
    std::ofstream(d / "in.txt") << commands << "EXIT\n";
    const RunResult r = RunVergol(d, p.arguments, (d / "in.txt").string());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("is illegal"), std::string::npos) << r.out;
    for (const auto& [file, display] : files) {
      SCOPED_TRACE(file);
      const fs::path path = d / (file + ".CGM");
      ASSERT_TRUE(fs::exists(path)) << r.out;
      const std::vector<std::string> texts = CgmTexts(path);
      for (const std::string& t : display->texts) EXPECT_TRUE(Holds(texts, t)) << t << ::testing::PrintToString(texts);
    }
    fs::remove_all(d);
  }
}

// VERGOL's plot before a model is read is refused with the warning of the
// commands on the model; the program goes on to its end.
TEST(EnvironmentRun, PlotBeforeTheModelIsRefusedAndTheRunGoesOn) {
  const fs::path d = FreshDir("plot_early");
  const RunResult r = RunCommands(d, "New",
                                  "CREATE SN-CURVE USR1 USER 'Own curve' 3 1E8 7 DEFAULT-TAIL\n"
                                  "DISPLAY SN-CURVE ( ONLY USR1 )\nDISPLAY PLOT\n"
                                  "CREATE SN-CURVE USR2 USER 'Spare curve' 3 2E8 7 DEFAULT-TAIL\nEXIT\n");
  EXPECT_EQ(r.code, 2) << r.out;
  EXPECT_NE(r.out.find("WARNING - The database containing the KIN file data has not been opened."), std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("FATAL"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("SN-curve USR2         created"), std::string::npos) << r.out;
  fs::remove_all(d);
}

// A name of nine characters in a create command (and in the transfer's load
// set) is cut to the eight characters its item holds: the item says so and
// the object is made under the cut name.
TEST(EnvironmentRun, NamesLongerThanTheirItemAreCutAndUsed) {
  const fs::path d = FreshDir("names");
  const RunResult r = RunCommands(d, "New",
                                  "FILE OPEN KIN-DIRECT-ACCESS ./ R1\n"
                                  "FILE TRANSFER 1 MODEL LONGLOADS 'Wave loads'\n"
                                  "CREATE SN-CURVE USRCURVE9 USER 'Long name' 3 1E8 7 DEFAULT-TAIL\n"
                                  "CREATE WAVE-SPREADING-FUNCTION COSINE2XY 'Cosine squared' COSINE-POWER 2\n"
                                  "CREATE WAVE-STATISTICS SCATTER9X 'One cell' SCATTER-DIAGRAM OCCURENCE ( 1 5.5 10 )\n"
                                  "PRINT SN-CURVE ( ONLY USRCURVE )\n"
                                  "PRINT WAVE-SPREADING-FUNCTION COSINE2X 30\n"
                                  "PRINT WAVE-STATISTICS SCATTER9\n"
                                  "EXIT\n");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(
      InOrder(r.out, {"Load Set: LONGLOADS has been truncated to LONGLOAD (8 characters)",
                      "SN curve name: USRCURVE9 has been truncated to USRCURVE (8 characters)",
                      "SN-curve USRCURVE     created", "Name: COSINE2XY has been truncated to COSINE2X (8 characters)",
                      "Name: SCATTER9X has been truncated to SCATTER9 (8 characters)", "USRCURVE Long name",
                      "COSINE2X   -90.000", "SCATTER9"}));
  fs::remove_all(d);
}

// A value a command cannot take is refused with its message and the
// status of the refusal. The direction spacing of a cosine spreading
// function's print and display is above 0 and at most 90 (the item
// refuses a value outside); one at which they cannot show the function
// (more than 360 directions over the half turn) fails the display, and the
// print as the display, with no table. A name that, cut to the 8
// characters of its item, is an existing S-N curve's is refused as that
// name typed whole.
TEST(EnvironmentRun, ValuesACommandCannotTakeAreRefused) {
  const std::string curve = "CREATE SN-CURVE USRCURVE USER 'Own curve' 3 1E8 7 DEFAULT-TAIL\n";
  const struct {
    std::string command;
    int code;
    std::vector<const char*> said;
    const char* unsaid;
  } cases[] = {
      {"PRINT WAVE-SPREADING-FUNCTION COS2 0",
       1,
       {"Direction Spacing: 0 is too small. It must be > 0 and <= 90."},
       "Spacing too small"},
      {"PRINT WAVE-SPREADING-FUNCTION COS2 -30",
       1,
       {"Direction Spacing: -30 is too small. It must be > 0 and <= 90."},
       "Spacing too small"},
      {"DISPLAY WAVE-SPREADING-FUNCTION COS2 100",
       1,
       {"Direction Spacing: 100 is too large. It must be > 0 and <= 90."},
       "Spacing too small"},
      {"DISPLAY WAVE-SPREADING-FUNCTION COS2 0.5",
       1,
       {"Spacing too small. Max value is: 0.502793", "Cannot display wave spreading function: COS2"},
       "Direction Spacing"},
      {"PRINT WAVE-SPREADING-FUNCTION COS2 0.5",
       1,
       {"Spacing too small. Max value is: 0.502793", "Cannot display wave spreading function: COS2"},
       "-90.000"},
      {curve + "CREATE SN-CURVE USRCURVE USER 'Same name' 3 2E8 7 DEFAULT-TAIL",
       1,
       {"SN curve name: USRCURVE matches the name of an existing SNCurve."},
       "Same name"},
      {curve + "CREATE SN-CURVE USRCURVE9 USER 'Cut name' 3 2E8 7 DEFAULT-TAIL",
       1,
       {"SN curve name: USRCURVE9 has been truncated to USRCURVE (8 characters)",
        "SN curve name: USRCURVE matches the name of an existing SNCurve."},
       "Cut name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const fs::path d = FreshDir("refused");
    const RunResult r = RunCommands(d, "New",
                                    "CREATE WAVE-SPREADING-FUNCTION COS2 'Cosine squared' COSINE-POWER 2\n" +
                                        c.command + "\nPRINT SN-CURVE ( ONLY USR* )\nEXIT\n");
    EXPECT_EQ(r.code, c.code) << r.out;
    EXPECT_TRUE(InOrder(r.out, c.said)) << r.out;
    EXPECT_EQ(r.out.find(c.unsaid), std::string::npos) << r.out;
    fs::remove_all(d);
  }
}

// A scatter diagram changed with its values as they are keeps the spectrum
// shape assigned to its cells: on the fatigue example with a JONSWAP shape,
// a run after the change (typed, or as the journal holds it) has the usage
// factors of the run before it, not those of the Pierson-Moskowitz shape.
TEST(EnvironmentRun, AScatterDiagramChangedKeepsItsCellsSpectrumShapes) {
  std::string example;
  {
    std::ifstream in(fs::path(VERGOL_SOURCE_DIR) / "examples/fatigue/commands.inp");
    for (std::string line; std::getline(in, line) && line.rfind("CREATE FATIGUE-CHECK-POINTS", 0) != 0;)
      example += line + "\n";
  }
  const std::string pm = "ASSIGN WAVE-SPECTRUM-SHAPE SCAT1 PIERSON-MOSKOWITZ ALL";
  ASSERT_NE(example.find(pm), std::string::npos);
  example.replace(example.find(pm), pm.size(), "ASSIGN WAVE-SPECTRUM-SHAPE SCAT1 JONSWAP 2.0 0.06 0.1 ALL");
  // The element results that the print of RUN shows, below its head.
  auto results = [](const std::string& out, const std::string& run) {
    const std::string head = "Element fatigue results printed for run " + run + "\n";
    const std::size_t from = out.find(head), to = out.find("*****", from);
    EXPECT_NE(to, std::string::npos) << out;
    return to == std::string::npos ? std::string() : out.substr(from + head.size(), to - from - head.size());
  };
  const std::string journaled = "CHANGE WAVE-STATISTICS SCAT1 'Example scatter diagram' SCATTER-DIAGRAM ( )";
  for (const std::string& change : {std::string("CHANGE WAVE-STATISTICS SCAT1 ;"), journaled}) {
    SCOPED_TRACE(change);
    const fs::path d = FreshDir("shapes");
    ASSERT_TRUE(example::kf::WriteFile((d / "EXAMPLE.KIN").string(),
                                       example::kf::KinBytes(example::FatigueModel(example::ExampleOptions()))));
    std::ofstream(d / "in.txt") << example << change
                                << "\nRUN FATIGUE-CHECK R2 'After the change' ELEMENT-FATIGUE-CHECK YES\n"
                                   "PRINT FATIGUE-CHECK-RESULTS R1 ELEMENT WORST-USAGE-FACTOR SUMMARY ALL\n"
                                   "PRINT FATIGUE-CHECK-RESULTS R2 ELEMENT WORST-USAGE-FACTOR SUMMARY ALL\nEXIT\n";
    const RunResult r = RunVergol(d, "-L /PREFIX=./ /NAME=FATIGUE /STATUS=New", (d / "in.txt").string());
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(Read(d / "FATIGUE.JNL").find(journaled), std::string::npos);
    const std::string before = results(r.out, "R1"), after = results(r.out, "R2");
    EXPECT_NE(before.find("Wave spectrum                  : Jonswap"), std::string::npos) << before;
    EXPECT_EQ(after, before);
    fs::remove_all(d);
  }
}
