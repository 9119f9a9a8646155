// DISPLAY SUPERELEMENT and DISPLAY FATIGUE-CHECK-RESULTS from a command file
// in line mode, plotted as PostScript and as HP-GL: the plot files are
// written and read back (PostScript by ghostscript when it is installed).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/run_vergol.h"
#include "examples/fatigue/example_model.h"
#include "graphics/drivers/plot_readers.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file of FOLDER whose name starts with STEM (any extension).
fs::path Plot(const fs::path& folder, const std::string& stem) {
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().stem() == stem) return e.path();
  return {};
}

TEST(OutputPlot, DisplaysArePlottedAsPostScriptAndHpgl) {
  vtest::TempDir dir;
  example::ModelOptions o = example::ExampleOptions();
  ASSERT_TRUE(example::kf::WriteFile(dir.file("EXAMPLE.KIN"), example::kf::KinBytes(example::FatigueModel(o))));
  std::ofstream(dir.file("in.txt"))
      << "FILE OPEN KIN-DIRECT-ACCESS ./ EXAMPLE\n"
         "FILE TRANSFER 1 STRIP LOADS 'Wave loads'\n"
         "CREATE WAVE-STATISTICS SCAT1 'Scatter' SCATTER-DIAGRAM PROBABILITY ( ONLY 2.5 7 0.6 4 9 0.4 )\n"
         "ASSIGN WAVE-SPECTRUM-SHAPE SCAT1 PIERSON-MOSKOWITZ ALL\n"
         "ASSIGN WAVE-DIRECTION-PROBABILITY 0 0.4\n"
         "ASSIGN WAVE-DIRECTION-PROBABILITY 90 0.2\n"
         "ASSIGN WAVE-DIRECTION-PROBABILITY 180 0.3\n"
         "ASSIGN WAVE-DIRECTION-PROBABILITY 270 0.1\n"
         "ASSIGN WAVE-STATISTICS 0 SCAT1\n"
         "ASSIGN WAVE-STATISTICS 90 SCAT1\n"
         "ASSIGN WAVE-STATISTICS 180 SCAT1\n"
         "ASSIGN WAVE-STATISTICS 270 SCAT1\n"
         "SELECT ELEMENTS ONLY ALL\n"
         "RUN FATIGUE-CHECK R1 'Run' ELEMENT-FATIGUE-CHECK YES\n"
         "SET PLOT ON './' 'MODEL' POSTSCRIPT A4 ;\n"
         "DISPLAY SUPERELEMENT\n"
         "DISPLAY PLOT\n"
         "SET PLOT ON './' 'RESULTS' HPGL-7550 A4 ;\n"
         "DISPLAY FATIGUE-CHECK-RESULTS R1 MAX-USAGE-FACTOR ABOVE 0\n"
         "DISPLAY PLOT\n"
         "EXIT\n";
  const RunResult r = RunVergol(dir.path(), "-L /PREFIX=./ /NAME=PLOTS /STATUS=New", dir.file("in.txt"));
  ASSERT_EQ(r.code, 0) << r.out;
  // The HP-GL plot of the results: the strip's edges as pen strokes.
  const fs::path hpgl = Plot(dir.path(), "RESULTS");
  ASSERT_FALSE(hpgl.empty()) << r.out;
  std::vector<dv::read::Polyline> lines;
  std::string why;
  ASSERT_TRUE(dv::read::ReadHpgl(Read(hpgl), lines, &why)) << why;
  EXPECT_GE(lines.size(), 4u * 12u) << r.out;
  // The PostScript plot of the model.
  const fs::path ps = Plot(dir.path(), "MODEL");
  ASSERT_FALSE(ps.empty()) << r.out;
  const std::string text = Read(ps);
  EXPECT_EQ(text.rfind("%!PS", 0), 0u);
  EXPECT_NE(text.find("showpage"), std::string::npos);
  // The outside readers, when installed.
  if (std::system("command -v hp2xx > /dev/null 2>&1") == 0) {
    const std::string h = "hp2xx -q -m eps -f '" + dir.file("check.eps") + "' '" + hpgl.string() + "' > /dev/null 2>&1";
    EXPECT_EQ(std::system(h.c_str()), 0) << hpgl;
  }
  if (std::system("command -v gs > /dev/null 2>&1") != 0) GTEST_SKIP() << "ghostscript is not installed";
  const std::string gs = "gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=nullpage '" + ps.string() + "' > /dev/null 2>&1";
  EXPECT_EQ(std::system(gs.c_str()), 0) << ps;
}

// Pages of a PostScript file as ghostscript renders them: -1 when it cannot
// read the file, -2 without ghostscript.
int RenderedPages(const fs::path& file) {
  if (std::system("command -v gs > /dev/null 2>&1") != 0) return -2;
  const std::string cmd = "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox '" + file.string() + "' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  int pages = 0;
  char line[256];
  while (std::fgets(line, sizeof line, p))
    if (std::string(line).rfind("%%BoundingBox:", 0) == 0) ++pages;
  return pclose(p) == 0 ? pages : -1;
}

// The plot file stands under the name the open announced and holds every
// picture plotted so far, readable by ghostscript, while the program still
// runs.
TEST(OutputPlot, PlotFileHoldsEveryFinishedPictureWhileTheProgramRuns) {
  vtest::TempDir dir;
  ASSERT_TRUE(example::kf::WriteFile(dir.file("EXAMPLE.KIN"),
                                     example::kf::KinBytes(example::FatigueModel(example::ExampleOptions()))));
  const std::string cmd = "cd '" + dir.path().string() +
                          "' && ASAN_OPTIONS=detect_leaks=0 VERGOL_CLOCK=" + kFixedClock +
                          " exec '" VERGOL_EXE "' -L /PREFIX=./ /NAME=LIVE /STATUS=New > run.log 2>&1";
  FILE* program = popen(cmd.c_str(), "w");
  ASSERT_NE(program, nullptr);
  const auto give = [&](const std::string& lines) {
    std::fputs(lines.c_str(), program);
    std::fflush(program);
  };
  // Waits until the journal holds COUNT plots.
  const auto plotted = [&](int count) {
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         std::chrono::steady_clock::now() < until;) {
      const std::string jnl = Read(Plot(dir.path(), "LIVE"));
      int n = 0;
      for (size_t at = jnl.find("DISPLAY PLOT"); at != std::string::npos; at = jnl.find("DISPLAY PLOT", at + 1)) ++n;
      if (n >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  };
  give(
      "FILE OPEN KIN-DIRECT-ACCESS ./ EXAMPLE\nFILE TRANSFER 1 STRIP LOADS 'Wave loads'\n"
      "SET PLOT ON './' 'MODELG' POSTSCRIPT A4 ;\nDISPLAY SUPERELEMENT\nDISPLAY PLOT\n");
  ASSERT_TRUE(plotted(1)) << Read(dir.file("run.log"));
  EXPECT_NE(Read(dir.file("run.log")).find("Opened plot file: ./MODELG.PS"), std::string::npos);
  // Only the file announced, holding the picture.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.path()))
    if (e.path().filename().string().rfind("MODELG", 0) == 0) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"MODELG.PS"});
  // Without ghostscript (-2) the pages are not counted.
  const auto pages = [&](int expected) {
    const int n = RenderedPages(dir.file("MODELG.PS"));
    return n == -2 || n == expected;
  };
  EXPECT_TRUE(pages(1));
  give("VIEW VIEW ROTATE-ABOUT-Z 90\nDISPLAY PLOT\n");
  ASSERT_TRUE(plotted(2)) << Read(dir.file("run.log"));
  EXPECT_TRUE(pages(2));
  give("EXIT\n");
  EXPECT_EQ(pclose(program), 0);
  EXPECT_TRUE(pages(2));
}

// VIEW from a command file: each choice of the line-mode view dialog runs its
// own action (a rotation turns the plotted model, with no points to mark),
// and an action that needs picked points before anything is displayed is
// cancelled and the run goes on.
TEST(OutputPlot, ViewCommandsOfTheLineDialogTurnTheDisplay) {
  vtest::TempDir dir;
  ASSERT_TRUE(example::kf::WriteFile(dir.file("EXAMPLE.KIN"),
                                     example::kf::KinBytes(example::FatigueModel(example::ExampleOptions()))));
  std::ofstream(dir.file("in.txt")) << "FILE OPEN KIN-DIRECT-ACCESS ./ EXAMPLE\n"
                                       "FILE TRANSFER 1 STRIP LOADS 'Wave loads'\n"
                                       "VIEW VIEW PAN\n"
                                       "SET PLOT ON './' 'FRONT' HPGL-7550 A4 ;\n"
                                       "DISPLAY SUPERELEMENT\n"
                                       "DISPLAY PLOT\n"
                                       "VIEW VIEW ROTATE-ABOUT-Z 90\n"
                                       "VIEW VIEW ROTATE-UP 30\n"
                                       "SET PLOT ON './' 'TURNED' HPGL-7550 A4 ;\n"
                                       "DISPLAY PLOT\n"
                                       "EXIT\n";
  const RunResult r = RunVergol(dir.path(), "-L /PREFIX=./ /NAME=VIEWS /STATUS=New", dir.file("in.txt"));
  ASSERT_EQ(r.code, 2) << r.out;  // the cancelled command failed
  const size_t cancelled = r.out.find("Command cancelled within pick sequence.");
  ASSERT_NE(cancelled, std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Mark point", cancelled), std::string::npos) << r.out;
  std::vector<dv::read::Polyline> front, turned;
  std::string why;
  ASSERT_TRUE(dv::read::ReadHpgl(Read(Plot(dir.path(), "FRONT")), front, &why)) << why;
  ASSERT_TRUE(dv::read::ReadHpgl(Read(Plot(dir.path(), "TURNED")), turned, &why)) << why;
  ASSERT_FALSE(front.empty());
  const auto points = [](const std::vector<dv::read::Polyline>& lines) {
    std::vector<std::pair<double, double>> all;
    for (const dv::read::Polyline& l : lines) all.insert(all.end(), l.points.begin(), l.points.end());
    return all;
  };
  EXPECT_NE(points(front), points(turned)) << r.out;
}

// DISPLAY STRESS-TRANSFER-FUNCTION of a hotspot from a command file: choosing
// the hotspot origin offers the hotspot stress components.
TEST(OutputPlot, HotspotStressTransferFunctionsFromACommandFile) {
  vtest::TempDir dir;
  ASSERT_TRUE(example::kf::WriteFile(dir.file("EXAMPLE.KIN"),
                                     example::kf::KinBytes(example::FatigueModel(example::ExampleOptions()))));
  std::ofstream(dir.file("in.txt")) << "FILE OPEN KIN-DIRECT-ACCESS ./ EXAMPLE\n"
                                       "FILE TRANSFER 1 STRIP LOADS 'Wave loads'\n"
                                       "CREATE FATIGUE-CHECK-POINTS HOTSPOT-CHECK 'Corner' NODE 1 1 NODE 5 2 NODE 13 4 "
                                       "SKIP CURRENT-SUPERELEMENT INCLUDE H1\n"
                                       "DISPLAY STRESS-TRANSFER-FUNCTION PLIVOR 'HOT' NEW HOTSPOT H1 HOTSPOT SZZRE 90\n"
                                       "EXIT\n";
  const RunResult r = RunVergol(dir.path(), "-L /PREFIX=./ /NAME=HOTSTF /STATUS=New", dir.file("in.txt"));
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("Display Hotspot Stress Transfer: Function: 1 transfer functions selected"), std::string::npos)
      << r.out;
  EXPECT_NE(Read(dir.file("HOT.vtf")).find("\\Hot\\SzzRe\\H1\\HotS\\El1\\Glo\\WavD90.0\""), std::string::npos) << r.out;
}

}  // namespace
