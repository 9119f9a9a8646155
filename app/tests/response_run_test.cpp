// A command file run of the response statistics in line mode with the
// DALMURIN menu description: FILE READ of a two-body hydrodynamic results file, a
// wave spectrum, a response spectrum and a short-term response, PLOT before
// any display, DEFINE, CHANGE of a matrix element and DELETE; then every
// other dialog of the description: cross spectra, response variables, the
// long-term, fatigue and workability requests, CHANGE of a response variable
// through the Froude list and of a wave spectrum, the value lists of DEFINE,
// RUN EQUATION, every kind of DISPLAY with a refresh, PLOT into a PostScript
// and an HP-GL/2 file, the prints, and the deletions of each kind made. A
// second run on the saved database plots the last display again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/tests/run_vergol.h"
#include "graphics/drivers/plot_readers.h"
#include "interface_files/tests/hydro_fixture.h"
#include "response/app/tests/hydro_models.h"

namespace fs = std::filesystem;

namespace {

// The command file of the response statistics' tests.
fs::path TestData() { return fs::path(VERGOL_SOURCE_DIR) / "response" / "app" / "tests"; }

// The program's arguments for the DALMURIN menu description, which includes
// menu files of the source tree.
std::string Dalmurin(const std::string& status) {
  setenv("KALIX_WRK", VERGOL_SOURCE_DIR, 1);
  return "-L /MENUFILE=" VERGOL_SOURCE_DIR "/examples/dalmurin/dalmurin.mnu /PREFIX=./ /NAME=T /STATUS=" + status;
}

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool Have(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Lines of TEXT that begin with PREFIX.
std::vector<std::string> LinesFrom(const std::string& text, const std::string& prefix) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  return out;
}

TEST(ResponseRun, CommandFileReadsTheFileAndCreatesSpectraAndShortTermResponses) {
  const fs::path d = fs::temp_directory_path() / ("vergol_resprun_" + std::to_string(getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  using namespace kif::fixture;
  ASSERT_TRUE(WriteFile((d / "TWO.KIF").string(), KifText(HydroResults(resp::test::TwoBodies()))));
  const RunResult r = RunVergol(d, Dalmurin("New"), (TestData() / "response_run.txt").string());
  // The workability analysis without wave statistics, among others, fails.
  ASSERT_EQ(r.code, 2) << r.out;
  for (const char* line :
       {"Transferring data for body SHIP", "Transferring data for body BARGE", "Current body is now: BARGE",
        "Transferring scatter diagrams", "Created Pierson Moskowitz spectrum PM1 with Hs = 3.0 and Tz = 8.0",
        "Created response spectrum", "Number:    2 using: HEAVE  Dir=0.0  Fro=0.23  PM1", "Created short term response",
        "No display has been performed", "Deleted Wave Spectrum          : PM1", "Deleted Wave Spectrum          : PM2",
        // The other dialogs of the menu description reach their routines.
        "Number:    2 using: HEAVE-PITCH  Dir=0.0  Fro=0.23  PM3", "Creating long term response for variable HEAVE",
        "Cannot perform workability analysis", "0.0         0.2257618",  // the Froude list, whole
        "Level\n     2\n     4\n     8\n",                               // the levels read back
        "Singular system of equations for frequency .500", "Deleted L-T-R Response Variable: HEAVE",
        "Deleted Response Co Spectrum   : 2", "Deleted Response Variable      : RV2"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  // The long-term response, the long-term fatigue and the workability
  // analysis each establish the environment of their directions.
  std::size_t at = 0;
  int environments = 0;
  while ((at = r.out.find("Establishing environmental data", at)) != std::string::npos) ++environments, ++at;
  // The long-term responses of a sectional force and of slamming add two.
  EXPECT_EQ(environments, 5);
  EXPECT_EQ(r.out.find("not built yet"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Input file error"), std::string::npos) << r.out;

  // Every display drew: the journal keeps only commands that succeeded, and
  // no graph reported that it showed nothing or refused its data.
  const std::string commands = Read(TestData() / "response_run.txt");
  const std::string journal = Read(d / "T.JNL");
  EXPECT_EQ(LinesFrom(journal, "DISPLAY ").size(), LinesFrom(commands, "DISPLAY ").size()) << journal;
  for (const char* refused : {"is displayed", "does not contain complex data", "Programming error", "is illegal",
                              "has been selected", "does not exist"})
    EXPECT_EQ(r.out.find(refused), std::string::npos) << refused << "\n" << r.out;
  // The prints: the global overview counts the data set's objects, the
  // tables of spectra, response variables and specific points follow.
  for (const char* line :
       {"Response Spectra Created                =      2", "Long Term Responses Calculated          =      3",
        "Current data set is : BARGE", "Maximum Number of Wave Directions               : 360",
        "   1.000    1.500   -0.500  3.500E+01  8.750E+00  3.608E+01   14.036",
        "FKPT1     1.000E+00  2.000E+00  0.000E+00"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;

  // The plot files of the last display, the two response spectra.
  const std::string ps = Read(d / "RESP.PS");
  EXPECT_EQ(ps.rfind("%!PS-Adobe-2.0 EPSF", 0), 0u) << ps.substr(0, 80);
  if (Have("gs")) {
    EXPECT_EQ(
        std::system(("gs -dSAFER -dBATCH -dNOPAUSE -q -sDEVICE=bbox '" + (d / "RESP.PS").string() + "' >/dev/null 2>&1")
                        .c_str()),
        0);
  }
  const std::string hpgl = Read(d / "RESP.HPG2");
  std::vector<dv::read::Polyline> lines;
  std::string why;
  ASSERT_TRUE(dv::read::ReadHpgl(hpgl, lines, &why)) << why;
  std::vector<std::size_t> curves;
  for (const dv::read::Polyline& l : lines)
    if (l.points.size() > 100) curves.push_back(l.points.size());
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_EQ(curves[0], curves[1]);
  if (Have("hp2xx")) {
    EXPECT_EQ(
        std::system(("cd '" + d.string() + "' && hp2xx -q -m pbm -f check.pbm RESP.HPG2 >/dev/null 2>&1").c_str()), 0);
  }

  // Restarted on the saved database, PLOT draws the same picture, and the
  // overview finds the body's objects.
  std::ofstream(d / "again.txt") << "SET PLOT ON './' 'AGAIN' HPGL-2 A4 ;\nFILE PLOT\nPRINT OVERVIEW ALL\nEXIT\n";
  const RunResult again = RunVergol(d, Dalmurin("Old"), (d / "again.txt").string());
  ASSERT_EQ(again.code, 0) << again.out;
  EXPECT_EQ(Read(d / "AGAIN.HPG2"), hpgl);
  EXPECT_NE(again.out.find("Response Spectra Created                =      2"), std::string::npos) << again.out;
  fs::remove_all(d);
}

// A Froude number of more than six digits, which its list shows with the
// digits that give it back (above), is chosen so and as the six digits the
// list showed before, which journals written then hold; the journal of a
// session that chose both replays in a new process.
TEST(ResponseRun, AFroudeNumberIsChosenWholeAndAsSixDigitsOfBefore) {
  const fs::path d = fs::temp_directory_path() / ("vergol_froude_" + std::to_string(getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  using namespace kif::fixture;
  ASSERT_TRUE(WriteFile((d / "TWO.KIF").string(), KifText(HydroResults(resp::test::TwoBodies()))));
  std::ofstream(d / "commands.txt") << "FILE READ ./ TWO KIF\n"
                                       "DISPLAY RESPONSE-VARIABLE ( ) FIRST-ORDER ( HEAVE ) ( 0 ) ( 0.2257618 )\n"
                                       "DISPLAY RESPONSE-VARIABLE ( ) FIRST-ORDER ( HEAVE ) ( 0 ) ( 0.225762 )\n"
                                       "EXIT\n";
  const RunResult r = RunVergol(d, Dalmurin("New"), (d / "commands.txt").string());
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("Cannot match"), std::string::npos) << r.out;
  const std::vector<std::string> shown = LinesFrom(Read(d / "T.JNL"), "DISPLAY ");
  ASSERT_EQ(shown.size(), 2u) << Read(d / "T.JNL");

  fs::create_directories(d / "replayed");
  fs::copy_file(d / "TWO.KIF", d / "replayed" / "TWO.KIF");
  const RunResult replayed = RunVergol(d / "replayed", Dalmurin("New"), (d / "T.JNL").string());
  EXPECT_EQ(replayed.code, 0) << replayed.out;
  EXPECT_EQ(LinesFrom(Read(d / "replayed" / "T.JNL"), "DISPLAY "), shown);
  fs::remove_all(d);
}

}  // namespace
