// A command file run of the response statistics in line mode with the test
// menu description: FILE READ of a two-body hydrodynamic results file, a
// wave spectrum, a response spectrum and a short-term response, PLOT before
// any display, DEFINE, CHANGE of a matrix element and DELETE; then every
// other dialog of the description: cross spectra, response variables, the
// long-term, fatigue and workability requests, CHANGE of a response variable
// through the Froude list and of a wave spectrum, the value lists of DEFINE,
// RUN EQUATION, and the deletions of each kind made.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/tests/run_vergol.h"
#include "interface_files/tests/hydro_fixture.h"
#include "response/app/tests/hydro_models.h"

namespace fs = std::filesystem;

namespace {

// The test data of the response statistics: the menu description and the
// command file.
fs::path TestData() {
  return fs::path(__FILE__).parent_path().parent_path().parent_path() / "response" / "app" / "tests";
}

TEST(ResponseRun, CommandFileReadsTheFileAndCreatesSpectraAndShortTermResponses) {
  const fs::path d = fs::temp_directory_path() / ("vergol_resprun_" + std::to_string(getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  using namespace kif::fixture;
  ASSERT_TRUE(WriteFile((d / "TWO.KIF").string(), KifText(HydroResults(resp::test::TwoBodies()))));
  fs::copy_file(TestData() / "response_test.mnu", d / "response_test.mnu");
  const RunResult r = RunVergol(d, "-L /MENUFILE=response_test.mnu /PREFIX=./ /NAME=T /STATUS=New",
                                (TestData() / "response_run.txt").string());
  ASSERT_EQ(r.code, 0) << r.out;
  for (const char* line :
       {"Transferring data for body SHIP", "Transferring data for body BARGE", "Current body is now: BARGE",
        "Transferring scatter diagrams", "Created Pierson Moskowitz spectrum PM1 with Hs = 3.0 and Tz = 8.0",
        "Created response spectrum", "Number:    2 using: HEAVE  Dir=0.0  Fro=0.23  PM1", "Created short term response",
        "No display has been performed", "Deleted Wave Spectrum          : PM1", "Deleted Wave Spectrum          : PM2",
        // The other dialogs of the menu description reach their routines.
        "Number:    2 using: HEAVE-PITCH  Dir=0.0  Fro=0.23  PM3", "Creating long term response for variable HEAVE",
        "Cannot perform workability analysis", "0.0        0.225762",  // the Froude list
        "Level\n     2\n     4\n     8\n",                             // the levels read back
        "Singular system of equations for frequency .500", "Deleted L-T-R Response Variable: HEAVE",
        "Deleted Response Co Spectrum   : 2", "Deleted Response Variable      : RV2"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  // The long-term response, the long-term fatigue and the workability
  // analysis each establish the environment of their directions.
  std::size_t at = 0;
  int environments = 0;
  while ((at = r.out.find("Establishing environmental data", at)) != std::string::npos) ++environments, ++at;
  EXPECT_EQ(environments, 3);
  EXPECT_EQ(r.out.find("not built yet"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Input file error"), std::string::npos) << r.out;
  fs::remove_all(d);
}

}  // namespace
