// The bundled fatigue example run by the program in line mode from its
// command files, checked against an independent computation; the same
// command file run again, a second run on the saved database, and the
// smallest complete case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/tests/example_runs.h"
#include "fatigue/core/run_parameters.h"
#include "runtime/text/ftext.h"

namespace sf::test {
namespace {

namespace fs = std::filesystem;

// The independent computation takes the amplitudes as the phase search
// finds them; the rest agrees to quadrature and single-precision storage.
constexpr double kTolerance = 1e-6;
// Hotspot stresses are extrapolated by factors held in single precision.
constexpr double kHotspotTolerance = 2e-6;
const ind::SnCurve& kCurve = kExampleCurve;

class FatigueExample : public ExampleRuns {
 protected:
  // The usage factors and cycles of the hotspot run RUN on the example of
  // options O with uniform stresses: three points (HTP 1, 2 and 3 times 10000
  // plus the hotspot's number) on each of HOTSPOTS hotspots, each with the
  // stress scaled by SCALE(hotspot, kind), against the independent
  // computation.
  static void ExpectHotspotUses(const example::ModelOptions& o, const std::string& run, int hotspots,
                                const std::function<double(int, int)>& scale) {
    example::ModelOptions unit = o;
    unit.gradient = 0;
    std::map<int, int> points, expected;  // per hotspot
    for (int h = 1; h <= hotspots; ++h) expected[h] = 3;
    for (const Use& u : Uses(run)) {
      const int kind = u.htp / 10000, hotspot = u.htp % 10000;
      ASSERT_TRUE(kind >= 1 && kind <= 3 && expected.count(hotspot) == 1) << u.htp;
      ++points[hotspot];
      const ind::Expected x = ind::Check(unit, ExampleClimate(), kCurve, 1, 1, 20, scale(hotspot, kind));
      EXPECT_NEAR(u.rea, x.damage, kHotspotTolerance * x.damage) << u.htp;
      EXPECT_NEAR(u.cyc, x.cycles, kHotspotTolerance * x.cycles) << u.htp;
    }
    EXPECT_EQ(points, expected);
  }
};

TEST_F(FatigueExample, CommandFileRunMatchesAnIndependentComputation) {
  const example::ModelOptions o = example::ExampleOptions();
  const fs::path folder = Folder("a", o, "EXAMPLE");
  const RunResult r = Run(folder, "commands.inp");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_FALSE(Tables(r.out, "R1").empty()) << r.out;
  EXPECT_NE(r.out.find("Run H1 completed."), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("not built yet"), std::string::npos) << r.out;

  Open(folder);
  const int run = RunRecord("R1");
  ASSERT_GT(run, 0);
  {
    DataSetGuard guard(2);
    EXPECT_EQ(Text(F("RUN.TYP"), run, 16), Pad("FATIGUE", 16));
    EXPECT_EQ(Text(F("RUN.CHK"), run, 8), "ELEMENT ");
  }
  // Four directions, all with probability; 12 frequencies; two cells on
  // each direction; two spectrum classes.
  EXPECT_EQ(EnvironmentCounts("R1"), (std::vector<int>{4, 4, 12, 201, 8, 8, 4, 2}));
  const std::vector<Use> uses = Uses("R1");
  ASSERT_EQ(uses.size(), static_cast<size_t>(o.elements));
  for (const Use& u : uses) {
    const int e = std::stoi(u.member);
    // The stresses grow with the point: the last one is the worst.
    const ind::Expected x = ind::Check(o, ExampleClimate(), kCurve, e, 8, 20);
    EXPECT_EQ(u.run, run);
    EXPECT_EQ(u.pos, 8) << e;
    EXPECT_NEAR(u.rea, x.damage, kTolerance * x.damage) << e;
    EXPECT_NEAR(u.cyc, x.cycles, kTolerance * x.cycles) << e;
  }
  // The spectral moments m0 of element 3 at its point 5, per sea state.
  const ind::Expected x = ind::Check(o, ExampleClimate(), kCurve, 3, 5, 20);
  const std::vector<float> m0 = Stored(RunPar().dir_mm0, "MM0", run, "3", 8 * 8);
  ASSERT_EQ(m0.size(), 64u);
  for (int s = 0; s < 8; ++s) EXPECT_NEAR(m0[s + 8 * 4], x.m0[s], kTolerance * x.m0[s]) << s;
}

// The command file again in a fresh folder gives the same records and
// tables; a second command file on the saved database runs R2 to the same
// usage factors.
TEST_F(FatigueExample, RunsAgainAlikeInAFreshFolderAndOnTheSavedDatabase) {
  example::ModelOptions o = example::ExampleOptions();
  o.elements = 2;
  o.frequencies = 6;
  const fs::path a = Folder("a", o, "EXAMPLE"), b = Folder("b", o, "EXAMPLE");
  const RunResult ra = Run(a, "commands.inp"), rb = Run(b, "commands.inp");
  // The example's hotspot lies on its fourth element: on two elements its
  // creation and its run fail, and the runs end as a failed command.
  ASSERT_EQ(ra.code, 2) << ra.out;
  ASSERT_EQ(rb.code, 2) << rb.out;
  EXPECT_FALSE(Tables(ra.out, "R1").empty()) << ra.out;
  EXPECT_EQ(Tables(ra.out, "R1"), Tables(rb.out, "R1"));
  const RunResult r2 = Run(b, "rerun.inp", "Old");
  ASSERT_EQ(r2.code, 0) << r2.out;
  EXPECT_NE(r2.out.find("Run R2 completed."), std::string::npos) << r2.out;

  Open(a);
  const std::vector<Use> first = Uses("R1");
  Open(b);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(Uses("R1"), first);
  const int r1 = RunRecord("R1");
  std::vector<Use> again = Uses("R2");
  ASSERT_EQ(again.size(), 2u);
  for (Use& u : again) {
    EXPECT_GT(u.run, r1);
    u.run = r1;
  }
  EXPECT_EQ(again, first);
}

// One element under one sea state from one direction, the same stress at
// every point: every point takes the damage of the sea state.
TEST_F(FatigueExample, MinimalCaseRunsFromItsCommandFile) {
  const example::ModelOptions o = example::MinimalOptions();
  const fs::path folder = Folder("m", o, "MINIMAL");
  const RunResult r = Run(folder, "minimal.inp");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("Run R1 completed."), std::string::npos) << r.out;

  Open(folder);
  EXPECT_EQ(EnvironmentCounts("R1"), (std::vector<int>{1, 1, o.frequencies, 201, 1, 1, 1, 1}));
  const std::vector<Use> uses = Uses("R1");
  ASSERT_EQ(uses.size(), 1u);
  const ind::Expected x = ind::Check(o, {{{3, 8, 1}}, {1}, 0}, kCurve, 1, 1, 20);
  EXPECT_NEAR(uses[0].rea, x.damage, kTolerance * x.damage);
  const int run = RunRecord("R1");
  const std::vector<float> pds = Stored(RunPar().dir_pds, "PDS", run, "1", 8);
  const std::vector<float> m0 = Stored(RunPar().dir_mm0, "MM0", run, "1", 8);
  ASSERT_EQ(pds.size(), 8u);
  ASSERT_EQ(m0.size(), 8u);
  for (int p = 0; p < 8; ++p) {
    EXPECT_EQ(pds[p], uses[0].rea) << p;
    EXPECT_NEAR(m0[p], x.m0[0], kTolerance * x.m0[0]) << p;
  }
}

// The example's hotspot run on uniform stresses: its hotspot and the two
// points it is extrapolated from take the same usage factor.
TEST_F(FatigueExample, HotspotRunStoresItsThreePointsAlike) {
  example::ModelOptions o = example::ExampleOptions();
  o.uniform = true;
  o.frequencies = 6;
  const fs::path folder = Folder("h", o, "EXAMPLE");
  const RunResult r = Run(folder, "commands.inp");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_FALSE(Tables(r.out, "H1").empty()) << r.out;

  Open(folder);
  const int run = RunRecord("H1");
  {
    DataSetGuard guard(2);
    EXPECT_EQ(Text(F("RUN.CHK"), run, 8), "HOTSPOT ");
  }
  const std::vector<Use> uses = Uses("H1");
  ASSERT_EQ(uses.size(), 3u);
  EXPECT_EQ(uses[0].htp, 20001);
  EXPECT_EQ(uses[1].htp, 30001);
  EXPECT_EQ(uses[2].htp, 10001);
  EXPECT_GT(uses[0].rea, 0);
  for (const Use& u : uses) EXPECT_FLOAT_EQ(u.rea, uses[0].rea) << u.htp;
  // The element run sees the same stresses (the extrapolation rounds).
  const std::vector<Use> elements = Uses("R1");
  ASSERT_EQ(elements.size(), 4u);
  EXPECT_NEAR(elements[0].rea, uses[0].rea, 1e-5 * uses[0].rea);
}

// The example's environment, then hotspots made by the hotspot commands on
// the example with a superelement transformation and stresses growing along
// the strip: the same three corners along the strip's edge given by nodes,
// by coordinates of the top level and by nodes with an auxiliary point that
// moves them to a surface. Each point takes the usage factor of the stress
// at its place, the hotspot that of the extrapolation from the other two.
TEST_F(FatigueExample, HotspotRunWorksOnHotspotsMadeByEachInput) {
  example::ModelOptions o = example::ExampleOptions();
  o.transformed = true;
  o.uniform = true;
  o.gradient = 0.1;
  o.frequencies = 6;
  const fs::path folder = Folder("t", o, "EXAMPLE");
  // Nodes 1, 5 and 13 lie at x = 0, 1 and 3 of the superelement, at
  // (-20, 10 - x, -30) of the top level.
  const RunResult r =
      RunAfterClimate(folder,
                      "CREATE FATIGUE-CHECK-POINTS HOTSPOT-CHECK 'By nodes' NODE 1 1 NODE 5 2 NODE 13 4 SKIP "
                      "CURRENT-SUPERELEMENT INCLUDE HA\n"
                      "CREATE FATIGUE-CHECK-POINTS HOTSPOT-CHECK 'By coordinates' COORDINATES -20 10 -30 1 "
                      "COORDINATES -20 9 -30 2 COORDINATES -20 7 -30 4 SKIP TOP-LEVEL-SUPERELEMENT INCLUDE HB\n"
                      "CREATE FATIGUE-CHECK-POINTS HOTSPOT-CHECK 'Moved' NODE 1 1 NODE 5 2 NODE 13 4 ENTER NODE 2 "
                      "CURRENT-SUPERELEMENT INCLUDE HC\n"
                      "RUN FATIGUE-CHECK H1 'Hotspots' HOTSPOT-FATIGUE-CHECK YES\n");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("HOTSPOT is moved to surface"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Run H1 completed."), std::string::npos) << r.out;

  Open(folder);
  // The hotspot, t/2 and 3t/2 points lie at x = 0, 1 and 3.
  const double scale[] = {1, 1 + o.gradient, 1 + 3 * o.gradient};
  ExpectHotspotUses(o, "H1", 3, [&](int, int kind) { return scale[kind - 1]; });
}

// Stresses growing across the strip, along y or along z: hotspots on its
// bottom edge (y = z = 0) and on its top edge (y = z = 1) take, at each of
// their three points along the edge, the stress extrapolated to that edge
// from the element's stress points.
TEST_F(FatigueExample, HotspotStressIsExtrapolatedAcrossTheStrip) {
  constexpr double kGradient = 0.1;
  for (const int axis : {1, 2}) {
    SCOPED_TRACE(axis);
    example::ModelOptions o = example::ExampleOptions();
    o.uniform = true;
    o.gradient = kGradient;
    o.gradient_axis = axis;
    o.frequencies = 6;
    const fs::path folder = Folder("a" + std::to_string(axis), o, "EXAMPLE");
    // Nodes 1, 5, 13 at x = 0, 1, 3 on the bottom edge; 4, 8, 16 on the top.
    const RunResult r = RunAfterClimate(
        folder,
        "CREATE FATIGUE-CHECK-POINTS HOTSPOT-CHECK 'Bottom' NODE 1 1 NODE 5 2 NODE 13 4 SKIP "
        "CURRENT-SUPERELEMENT INCLUDE HB\n"
        "CREATE FATIGUE-CHECK-POINTS HOTSPOT-CHECK 'Top' NODE 4 1 NODE 8 2 NODE 16 4 SKIP CURRENT-SUPERELEMENT "
        "INCLUDE HT\n"
        "RUN FATIGUE-CHECK H1 'Hotspots' HOTSPOT-FATIGUE-CHECK YES\n");
    ASSERT_EQ(r.code, 0) << r.out;
    ASSERT_NE(r.out.find("Run H1 completed."), std::string::npos) << r.out;

    Open(folder);
    ExpectHotspotUses(o, "H1", 2, [](int hotspot, int) { return hotspot == 1 ? 1.0 : 1.0 + kGradient; });
  }
}

// The verdicts of a run by the names of its table of the highest usage
// factors (the element, or the hotspot and the point) and by those of its
// print; each with the failure level it names.
struct Verdicts {
  std::string level;
  std::set<std::string> failed;  // in the table, or in the print
  std::set<std::string> above;   // in the print: a usage factor above the level given
  int counted = -1;              // the print's count of failures
};

// The table that closes the run RUN in OUT: its level and the names it
// fails.
Verdicts RunTable(const std::string& out, const std::string& run) {
  Verdicts v;
  const size_t end = out.find("Run " + run + " completed.");
  const size_t from = end == std::string::npos ? end : out.rfind("H I G H E S T", end);
  if (from == std::string::npos) return v;
  std::istringstream table(out.substr(from, end - from));
  const std::map<std::string, std::string> points = {{"Hotspot", "HotS"}, {"Intp1t/2", "t1/2"}, {"Intp3t/2", "t3/2"}};
  for (std::string line; std::getline(table, line);) {
    const size_t at = line.find("Usage Factor >");
    if (at != std::string::npos) v.level = FTrimBoth(line.substr(at + 14, line.rfind('|') - at - 14));
    if (line.find("**Fail**") == std::string::npos) continue;
    std::istringstream words(line);
    std::string bar, name, point;
    words >> bar >> name >> bar >> point;
    v.failed.insert(points.count(point) ? name + " " + points.at(point) : name);
  }
  return v;
}

// The print of RUN in OUT: its level, the names it fails, those whose usage
// factor lies above LEVEL, and its count of failures.
Verdicts RunPrint(const std::string& out, const std::string& run, double level) {
  Verdicts v;
  const size_t from = out.find("fatigue results printed for run " + run + "\n");
  const size_t end = from == std::string::npos ? from : out.find("******", from);
  if (end == std::string::npos) return v;
  std::istringstream print(out.substr(from, end - from));
  bool rows = false;
  for (std::string line; std::getline(print, line);) {
    const size_t at = line.find("*FAIL* when UsageFactor >");
    if (at != std::string::npos) v.level = FTrimBoth(line.substr(at + 25));
    if (line.rfind("-----", 0) == 0) rows = true;
    if (line.rfind("Number of", 0) == 0) {
      rows = false;
      if (line.find("failed") != std::string::npos)
        v.counted = std::max(v.counted, 0) + std::stoi(line.substr(line.find(':') + 1));
    }
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    // A row: the element, or the hotspot and its point, then the status
    // and the usage factor.
    const size_t status = w.size() > 3 && (w[2] == "PASS" || w[2] == "*FAIL*") ? 2 : 1;
    if (!rows || line[0] == ' ' || w.size() < status + 2 || (w[status] != "PASS" && w[status] != "*FAIL*")) continue;
    const std::string name = status == 2 ? w[0] + " " + w[1] : w[0];
    if (w[status] == "*FAIL*") v.failed.insert(name);
    if (std::stod(w[status + 1]) > level) v.above.insert(name);
  }
  return v;
}

// The failure level of the shell fatigue constants as the runs take it: one
// below 0 as 1.0, 0 as it stands. The table that closes an element run and
// a hotspot run names the level of its print, and both fail exactly the
// elements and points whose usage factor lies above it.
TEST_F(FatigueExample, TheRunsTableAndItsPrintFailByTheSameLevel) {
  const struct {
    std::string given;
    double level;
    std::string table, print;  // the level as each shows it
  } cases[] = {{"-20", 1, "1.000", "1.0"}, {"0", 0, "0.000", "0.0"}, {"0.2", 0.2, "0.200", ".2"}};
  std::string lines =
      "CREATE FATIGUE-CHECK-POINTS HOTSPOT-CHECK 'Corner of the strip' NODE 1 1 NODE 5 2 NODE 13 4 SKIP "
      "CURRENT-SUPERELEMENT INCLUDE H1\n";
  for (size_t k = 0; k < std::size(cases); ++k) {
    const std::string e = "E" + std::to_string(k + 1), h = "H" + std::to_string(k + 1);
    lines += "DEFINE SHELL-FATIGUE-CONSTANTS ZQBC-I : " + cases[k].given + " ;\n";
    lines += "RUN FATIGUE-CHECK " + e + " 'Level' ELEMENT-FATIGUE-CHECK YES\n";
    lines += "PRINT FATIGUE-CHECK-RESULTS " + e + " ELEMENT WORST-USAGE-FACTOR FULL ALL\n";
    lines += "RUN FATIGUE-CHECK " + h + " 'Level' HOTSPOT-FATIGUE-CHECK YES\n";
    lines += "PRINT FATIGUE-CHECK-RESULTS " + h + " HOTSPOT WORST-USAGE-FACTOR FULL ALL HOTSPOTS\n";
  }
  const RunResult r = RunAfterClimate(Folder("levels", example::ExampleOptions(), "EXAMPLE"), lines + "PRINT RUN\n");
  ASSERT_EQ(r.code, 0) << r.out;
  // The count of failures the list of runs gives each run.
  const auto listed = [&](const std::string& run) {
    const size_t at = r.out.find("Run Name : " + run + "\n", r.out.find("Current selection of executed Runs"));
    const size_t line = at == std::string::npos ? at : r.out.find(" failed ", at);
    return line == std::string::npos ? -1 : std::stoi(r.out.substr(r.out.find(':', line) + 1));
  };
  std::set<size_t> sizes;
  for (size_t k = 0; k < std::size(cases); ++k)
    for (const char* kind : {"E", "H"}) {
      const std::string run = kind + std::to_string(k + 1);
      SCOPED_TRACE(run + " at " + cases[k].given);
      const Verdicts table = RunTable(r.out, run), print = RunPrint(r.out, run, cases[k].level);
      EXPECT_EQ(table.level, cases[k].table) << r.out;
      EXPECT_EQ(print.level, cases[k].print) << r.out;
      EXPECT_EQ(table.failed, print.above);
      EXPECT_EQ(print.failed, print.above);
      EXPECT_EQ(print.counted, static_cast<int>(print.above.size()));
      EXPECT_EQ(listed(run), print.counted);
      sizes.insert(print.above.size());
    }
  // Levels where all pass, all fail, and some of each.
  EXPECT_GE(sizes.size(), 4u);
}

}  // namespace
}  // namespace sf::test
