// Fatigue runs on the bundled example whose usage factors the check cannot
// carry: S-N curves with a segment the damage cannot evaluate refuse the
// run before it is made; a damage beyond the reals fails as an overflow,
// never as "Infinity", as 0 or as a pass; moments at their cap are told as
// lower bounds, after the run's table and in the prints of the stored run.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "app/tests/command_runs.h"
#include "app/tests/example_runs.h"
#include "fatigue/hotspots/selection.h"
#include "runtime/text/ftext.h"

namespace sf::test {
namespace {

namespace fs = std::filesystem;
using vtest::commands::Mark;
using vtest::commands::Shown;

using FatigueVerdicts = ExampleRuns;

// The marks between the parts of the lines, numbered apart from the counts
// that a run prints alone on a line.
std::string Part(int n) { return Mark(100 + n); }
std::string PartShown(const std::string& out, int n) { return Shown(out, 100 + n); }

const std::string kHotspot =
    "CREATE FATIGUE-CHECK-POINTS HOTSPOT-CHECK 'Corner of the strip' NODE 1 1 NODE 5 2 NODE 13 4 SKIP "
    "CURRENT-SUPERELEMENT INCLUDE H1\n";

// The element run E<K> and the hotspot run P<K>.
std::string Runs(const std::string& k) {
  return "RUN FATIGUE-CHECK E" + k + " 'verdict' ELEMENT-FATIGUE-CHECK YES\nRUN FATIGUE-CHECK P" + k +
         " 'verdict' HOTSPOT-FATIGUE-CHECK YES\n";
}
std::string Prints(const std::string& k) {
  return "PRINT FATIGUE-CHECK-RESULTS E" + k + " ELEMENT WORST-USAGE-FACTOR FULL ALL\nPRINT FATIGUE-CHECK-RESULTS P" +
         k + " HOTSPOT WORST-USAGE-FACTOR FULL ALL HOTSPOTS\n";
}

// TEXT with each run of blanks and line ends as one blank: a message as
// one line, wherever the output broke it.
std::string Flat(const std::string& text) { return std::regex_replace(text, std::regex(R"(\s+)"), " "); }

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// Curves a run cannot evaluate, as a user types them (3000 for 3.000),
// refuse the element and the hotspot run before either is made: told with
// the curve, the slope and the first element or hotspot, not journaled,
// nothing stored. Curves whose damage is formed but lies beyond the reals
// fail every element and point with an overflow.
TEST_F(FatigueVerdicts, SteepCurvesAreRefusedAndOverflowsFail) {
  const struct {
    std::string curve;  // the values of CREATE SN-CURVE
    const char* slope;  // the segment told; none: the runs are made
  } cases[] = {
      {"340 1E8 7 HORISONTAL-TAIL", "340.0"},
      {"3000 1E8 7 HORISONTAL-TAIL", "3000.0"},
      // A default tail, steeper than its first slope: 2 x 200 - 1.
      {"200 1E8 7 DEFAULT-TAIL", "399.0"},
      {"3 100 7 ARBITRARY-TAIL 5000 ALIGNED-WITH-SECOND", "5000.0"},
      // R^k / a beyond the doubles: slopes below the bound with a
      // horizontal tail above or far below the stresses (formed as 0 and
      // passed before), and an intercept of 1E-6.
      {"300 1E8 7 HORISONTAL-TAIL", nullptr},
      {"300 1E-3 7 HORISONTAL-TAIL", nullptr},
      {"3 1E-6 7 HORISONTAL-TAIL", nullptr},
  };
  std::string lines = kHotspot;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string k = std::to_string(i + 1);
    lines += Part(static_cast<int>(i + 1)) + "CREATE SN-CURVE S" + k + " USER 'steep' " + cases[i].curve +
             "\nASSIGN SN-CURVE ALL S" + k + "\n" + Runs(k) + (cases[i].slope ? "" : Prints(k));
  }
  lines += Part(static_cast<int>(std::size(cases) + 1));
  const fs::path folder = Folder("steep", example::ExampleOptions(), "EXAMPLE");
  const RunResult r = RunAfterClimate(folder, lines);
  EXPECT_EQ(r.code, 2) << r.out;
  for (const char* never : {"Infinity", "NaN", "SYSTEM ERROR", "Slope of SN-curve is too large"})
    EXPECT_EQ(r.out.find(never), std::string::npos) << never << "\n" << r.out;
  const std::string journal = vtest::ReadWholeFile((folder / "FATIGUE.JNL").string());

  Open(folder);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string k = std::to_string(i + 1), shown = PartShown(r.out, static_cast<int>(i + 1));
    SCOPED_TRACE(cases[i].curve);
    EXPECT_EQ(shown.find("Pass"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("0.00000"), std::string::npos) << shown;
    const std::vector<Use> elements = Uses("E" + k), points = Uses("P" + k);
    if (cases[i].slope) {
      const std::string told = "S-N curve S" + k + " of element 1 has a segment of slope " + cases[i].slope + ",";
      const std::string hot = "S-N curve S" + k + " of hotspot H1 has a segment of slope " + cases[i].slope + ",";
      EXPECT_TRUE(InOrder(Flat(shown), {told.c_str(), "which the damage of a fatigue check cannot evaluate",
                                        "must be below 340.", ("Run attempt E" + k + " failed!!.").c_str(), hot.c_str(),
                                        ("Run attempt P" + k + " failed!!.").c_str()}));
      EXPECT_EQ(shown.find("Performing fatigue check"), std::string::npos) << shown;
      EXPECT_EQ(journal.find("RUN FATIGUE-CHECK E" + k), std::string::npos) << journal;
      EXPECT_EQ(journal.find("RUN FATIGUE-CHECK P" + k), std::string::npos) << journal;
      EXPECT_LE(RunRecord("E" + k), 0);
      EXPECT_LE(RunRecord("P" + k), 0);
      EXPECT_TRUE(elements.empty() && points.empty());
      DataSetGuard guard(2);
      EXPECT_EQ(FindElementSet(Right("E" + k, 8)), -1);
      continue;
    }
    EXPECT_TRUE(InOrder(shown, {("Run E" + k + " completed.").c_str(), ("Run P" + k + " completed.").c_str()}));
    EXPECT_NE(journal.find("RUN FATIGUE-CHECK E" + k), std::string::npos) << journal;
    // The run's tables and the prints fail every element and point, each
    // usage factor its column's overflow.
    EXPECT_EQ(Count(shown, "**Fail**"), 4 + 3) << shown;
    EXPECT_EQ(Count(shown, "*FAIL* **********"), 4 + 3) << shown;
    ASSERT_EQ(elements.size(), 4u);
    ASSERT_EQ(points.size(), 3u);
    for (const std::vector<Use>* uses : {&elements, &points})
      for (const Use& u : *uses) {
        EXPECT_EQ(u.rea, std::numeric_limits<float>::max()) << u.member << " " << u.htp;
        EXPECT_TRUE(std::isfinite(u.cyc) && u.cyc > 0) << u.member << " " << u.htp;
      }
  }
}

// An overflowed usage factor and what derives from it print as their
// column's mark, never as a number formed from the held value: beside the
// factor the fatigue life (20 / 3.4028E+38 = 5.8775E-38 before), in each
// page orientation, for an element and a hotspot run, of the whole scatter
// diagram and of its worst sea state; in the dump the share of each sea
// state and direction in the overflowed damage of a position. The curve's
// intercept puts every damage far beyond the reals.
TEST_F(FatigueVerdicts, WhatDerivesFromAnOverflowedUsageFactorPrintsAsItsColumnsMark) {
  std::string lines = kHotspot +
                      "CREATE SN-CURVE OVF USER 'ovf' 3 1E-20 7 HORISONTAL-TAIL\nASSIGN SN-CURVE ALL OVF\n"
                      "DEFINE FATIGUE-RESULTS-DUMP 'DMP' NEW OFF OFF ON ON ON OFF OFF\n" +
                      Runs("1");
  for (const char* page : {"LANDSCAPE", "PORTRAIT", "WIDEANDLONG"}) {
    lines += std::string("SET PRINT FILE 60 20 './' '") + page + "' " + page + "\n";
    for (const char* priority : {"WORST-USAGE-FACTOR", "WORST-SEA-STATE"})
      lines += std::string("PRINT FATIGUE-CHECK-RESULTS E1 ELEMENT ") + priority +
               " FULL ALL\nPRINT FATIGUE-CHECK-RESULTS P1 HOTSPOT " + priority + " FULL ALL HOTSPOTS\n";
  }
  const fs::path folder = Folder("marks", example::ExampleOptions(), "EXAMPLE");
  const RunResult r = RunAfterClimate(folder, lines);
  EXPECT_EQ(r.code, 0) << r.out;
  // A number of the held value or formed from it: 3.4028E+38, its
  // inverses and the shares of other damages in it.
  const std::regex formed(R"(\d[.]\d+E[-+]?(3[0-9]|[4-9]\d))");
  for (const char* page : {"LANDSCAPE", "PORTRAIT", "WIDEANDLONG"}) {
    SCOPED_TRACE(page);
    const std::string printed = vtest::ReadWholeFile((folder / (std::string(page) + ".LIS")).string());
    ASSERT_NE(printed.find("Number of hotspots printed"), std::string::npos) << printed;
    EXPECT_FALSE(std::regex_search(printed, formed)) << printed;
  }
  const std::string dump = vtest::ReadWholeFile((folder / "DMPDmp.lis").string());
  ASSERT_NE(dump.find("Fraction"), std::string::npos) << dump;
  EXPECT_FALSE(std::regex_search(dump, formed)) << dump;
}

// The sea states' moments of a stress scaling of 1000 (a file in kPa
// scaled twice) and of an axial K-factor of 1000 on element 4 (for 1.000)
// reach their cap: the run says once after its table how many positions
// or points, the first element or hotspot and which moments, as the
// independent moments give them, and that their usage factors are lower
// bounds (each below the independent uncapped one); its prints, in a later
// session too, say the same. A run below the cap says nothing of it.
TEST_F(FatigueVerdicts, MomentsAtTheirCapAreToldAsLowerBounds) {
  const example::ModelOptions o = example::ExampleOptions();
  const std::string constants = "DEFINE SHELL-FATIGUE-CONSTANTS ZQBC-I 20 1.0 20 1 1.5 1 1 1 1 ";
  const std::string lines = kHotspot + Part(1) + Runs("0") + Prints("0") + Part(2) + constants + "1E3\n" + Runs("1") +
                            Prints("1") + Part(3) + constants + "1\nASSIGN K-FACTORS 4 1000 1 1 1 1\n" + Runs("2") +
                            Prints("2") + Part(4);
  const fs::path folder = Folder("cap", o, "EXAMPLE");
  const RunResult r = RunAfterClimate(folder, lines);
  ASSERT_EQ(r.code, 0) << r.out;
  // The notes of the element runs from the independent moments of each
  // element's positions, their stress along x scaled by SCALE(element).
  const auto element_note = [&](const std::function<double(int)>& scale) {
    int positions = 0, first = 0;
    bool m0 = false, m2 = false;
    for (int e = 1; e <= o.elements; ++e)
      for (int p = 1; p <= 8; ++p) {
        const ind::Expected x = ind::Check(o, ExampleClimate(), kExampleCurve, e, p, 20, scale(e));
        bool capped = false;
        for (size_t s = 0; s < x.m0.size(); ++s) {
          m0 = m0 || x.m0[s] >= 1e18;
          m2 = m2 || x.m2[s] >= 1e18;
          capped = capped || x.m0[s] >= 1e18 || x.m2[s] >= 1e18;
        }
        if (capped && positions++ == 0) first = e;
      }
    return "The stresses of " + std::to_string(positions) + " positions, the first in element " +
           std::to_string(first) + ", exceed what the check carries (" +
           (m0 && m2 ? "m0 and m2"
            : m0     ? "m0"
                     : "m2") +
           " capped at 1e18): their usage factors are lower bounds.";
  };
  const std::string scaled = element_note([](int) { return 1000.0; });
  const std::string factored = element_note([](int e) { return e == 4 ? 1000.0 : 1.0; });
  EXPECT_EQ(scaled.find("The stresses of 32 positions, the first in element 1,"), 0u) << scaled;
  EXPECT_EQ(factored.find("The stresses of 8 positions, the first in element 4,"), 0u) << factored;
  const std::string points =
      "The stresses of 3 points, the first of hotspot H1, exceed what the check carries (m0 and m2 capped at 1e18): "
      "their usage factors are lower bounds.";
  const std::string point =
      "The stresses of 1 point, of hotspot H1, exceed what the check carries (m0 and m2 capped at 1e18): its usage "
      "factor is a lower bound.";
  const std::string base = Flat(PartShown(r.out, 1)), first = Flat(PartShown(r.out, 2)),
                    second = Flat(PartShown(r.out, 3));
  EXPECT_EQ(base.find("The stresses of"), std::string::npos) << base;
  // Once after each run's table, once in each print.
  for (const auto& [shown, note] : {std::pair{first, scaled}, {first, points}, {second, factored}, {second, point}})
    EXPECT_EQ(Count(shown, note), 2) << note << "\n" << shown;
  EXPECT_TRUE(InOrder(first, {"H I G H E S T", scaled.c_str(), "Run E1 completed.", "H I G H E S T", points.c_str(),
                              "Run P1 completed.", "results printed for run E1", "Number of elements failed",
                              scaled.c_str(), "results printed for run P1", points.c_str()}));

  // The stored runs' prints in a later session.
  vtest::WriteWholeFile((folder / "later.inp").string(), "PRINT RUN\n" + Prints("1") + "EXIT\n");
  const RunResult again = RunVergol(folder, "-L /PREFIX=./ /NAME=FATIGUE /STATUS=Old", (folder / "later.inp").string());
  ASSERT_EQ(again.code, 0) << again.out;
  const std::string printed = Flat(again.out);
  EXPECT_TRUE(
      InOrder(printed, {"Run Name : E0", "Number of elements failed", "Run Name : E1", "Number of elements failed",
                        scaled.c_str(), "Run Name : E2", "Number of elements failed", factored.c_str(), "Run Name : P0",
                        "Run Name : P1", points.c_str(), "Run Name : P2", point.c_str(), "results printed for run E1",
                        scaled.c_str(), "results printed for run P1", points.c_str()}));
  EXPECT_EQ(Count(printed, "The stresses of"), 6) << printed;

  // Each usage factor of a capped element lies below its independent
  // uncapped one; the others are the check's own.
  Open(folder);
  for (const auto& [run, scale] : {std::pair<std::string, double>{"E1", 1000}, {"E2", 0}})
    for (const Use& u : Uses(run)) {
      const int e = std::stoi(u.member);
      const double k = scale > 0 ? scale : e == 4 ? 1000 : 1;
      const ind::Expected x = ind::Check(o, ExampleClimate(), kExampleCurve, e, u.pos, 20, k);
      if (k > 1)
        EXPECT_LT(u.rea, x.damage) << run << " " << e;
      else
        EXPECT_NEAR(u.rea, x.damage, 1e-6 * x.damage) << run << " " << e;
    }
}

}  // namespace
}  // namespace sf::test
