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
#include "app/tests/stored_data.h"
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
// nothing stored; so do curves of a slope beyond the wide-band
// correction's fit while it is on, told with the way out. Curves whose
// damage is formed but lies beyond the reals fail every element and point
// with an overflow.
TEST_F(FatigueVerdicts, SteepCurvesAreRefusedAndOverflowsFail) {
  const struct {
    std::string curve;  // the values of CREATE SN-CURVE
    const char* slope;  // the segment told; none: the runs are made
    bool wide_band = false;
  } cases[] = {
      {"340 1E8 7 HORISONTAL-TAIL", "340.0"},
      {"3000 1E8 7 HORISONTAL-TAIL", "3000.0"},
      // A default tail, steeper than its first slope: 2 x 200 - 1.
      {"200 1E8 7 DEFAULT-TAIL", "399.0"},
      {"3 100 7 ARBITRARY-TAIL 5000 ALIGNED-WITH-SECOND", "5000.0"},
      // With the wide-band correction on, whose factor 0.926 - 0.033 k
      // is not positive from 28.06 on (it passed every element, 62.1
      // without the correction, and dropped a second segment).
      {"30 1E8 7 HORISONTAL-TAIL", "30.0", true},
      {"3 1E8 7 ARBITRARY-TAIL 30 ALIGNED-WITH-SECOND", "30.0", true},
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
    const std::string correction = "DEFINE WIDE-BAND-CORRECTION ";
    lines += Part(static_cast<int>(i + 1)) + (cases[i].wide_band ? correction + "ON\n" : "") + "CREATE SN-CURVE S" + k +
             " USER 'steep' " + cases[i].curve + "\nASSIGN SN-CURVE ALL S" + k + "\n" + Runs(k) +
             (cases[i].slope ? "" : Prints(k)) + (cases[i].wide_band ? correction + "OFF\n" : "");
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
      const std::vector<const char*> why =
          cases[i].wide_band
              ? std::vector<const char*>{"which the wide-band correction cannot take",
                                         "not positive from a slope of 28.06",
                                         "Run with DEFINE WIDE-BAND-CORRECTION OFF, or keep the curve's slopes below "
                                         "28.06."}
              : std::vector<const char*>{"which the damage of a fatigue check cannot evaluate", "must be below 340."};
      std::vector<const char*> said = {told.c_str()};
      said.insert(said.end(), why.begin(), why.end());
      const std::string failed_e = "Run attempt E" + k + " failed!!.", failed_p = "Run attempt P" + k + " failed!!.";
      said.insert(said.end(), {failed_e.c_str(), hot.c_str()});
      said.insert(said.end(), why.begin(), why.end());
      said.push_back(failed_p.c_str());
      EXPECT_TRUE(InOrder(Flat(shown), said)) << shown;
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

// Curves whose lower segments are steep give their own damage, in element
// and hotspot runs: each element's usage factor as the independent
// integral of the Rayleigh density over 1/N(S) gives it, element 4 as the
// issue's incomplete gamma sums at 50 digits gave it (those runs printed
// the horizontal tail's number, a "Pass" for the failing slope 120 and an
// overflow "Fail" for a third slope of 50). At the same knee a steeper
// lower segment never does more damage, at any element or point. Slope 28
// is taken with the wide-band correction on.
TEST_F(FatigueVerdicts, SteepLowerSegmentsGiveTheCurvesOwnDamage) {
  const struct {
    std::string curve;  // the values of CREATE SN-CURVE
    double element4;    // its independent usage factor to the digits given; 0: none
    double within;
    bool wide_band = false;
  } cases[] = {
      {"3 1.5E8 2.3 ARBITRARY-TAIL 120 ALIGNED-WITH-SECOND", 1.1795, 1.2e-3},
      // A third segment of 20, 50 (a slip for 5.0) and none below 6.3E7.
      {"3 1E8 7 ARBITRARY-TAIL 5 ARBITRARY-TAIL 8 20", 0.0638, 5e-5},
      {"3 1E8 7 ARBITRARY-TAIL 5 ARBITRARY-TAIL 8 50", 0.0607, 5e-5},
      {"3 1E8 7 ARBITRARY-TAIL 5 HORISONTAL-TAIL 8", 0, 0},
      // A second segment of 80, 200 and none below 1E8.
      {"3 1E8 7 ARBITRARY-TAIL 80 ALIGNED-WITH-SECOND", 0, 0},
      {"3 1E8 7 ARBITRARY-TAIL 200 ALIGNED-WITH-SECOND", 0.0117, 5e-5},
      {"3 1E8 7 HORISONTAL-TAIL", 0, 0},
      // A default tail of 79.
      {"40 1E8 7 DEFAULT-TAIL", 0, 0},
      // Near the wide-band correction's bound it removes nearly all damage.
      {"28 1E8 7 HORISONTAL-TAIL", 20.26, 5e-3},
      {"28 1E8 7 HORISONTAL-TAIL", 0.04052, 5e-6, true},
  };
  // Runs of the same knee, each lower segment steeper than the one before.
  const std::vector<std::vector<size_t>> steeper = {{1, 2, 3}, {4, 5, 6}};
  std::string lines = kHotspot;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string k = std::to_string(i + 1), correction = "DEFINE WIDE-BAND-CORRECTION ";
    lines += Part(static_cast<int>(i + 1)) + (cases[i].wide_band ? correction + "ON\n" : "") + "CREATE SN-CURVE S" + k +
             " USER 'steep' " + cases[i].curve + "\nASSIGN SN-CURVE ALL S" + k + "\n" + Runs(k) +
             (cases[i].wide_band ? correction + "OFF\n" : "");
  }
  lines += Part(static_cast<int>(std::size(cases) + 1));
  const example::ModelOptions o = example::ExampleOptions();
  const fs::path folder = Folder("lower", o, "EXAMPLE");
  const RunResult r = RunAfterClimate(folder, lines);
  ASSERT_EQ(r.code, 0) << r.out;
  for (const char* never : {"Infinity", "NaN", "Slope of SN-curve"})
    EXPECT_EQ(r.out.find(never), std::string::npos) << never << "\n" << r.out;

  Open(folder);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string k = std::to_string(i + 1), shown = PartShown(r.out, static_cast<int>(i + 1));
    SCOPED_TRACE(cases[i].curve + (cases[i].wide_band ? " wide band" : ""));
    EXPECT_TRUE(InOrder(shown, {("Run E" + k + " completed.").c_str(), ("Run P" + k + " completed.").c_str()}));
    const ind::SnCurve curve = StoredCurve("S" + k);
    const std::vector<Use> elements = Uses("E" + k);
    ASSERT_EQ(elements.size(), 4u);
    for (const Use& u : elements) {
      const int e = std::stoi(u.member);
      if (!cases[i].wide_band) {
        const ind::Expected x = ind::Check(o, ExampleClimate(), curve, e, u.pos, 20);
        // The engine's ln 10 of 2.3025851 on intercepts up to 1E983.
        EXPECT_NEAR(u.rea, x.damage, 2e-5 * x.damage) << e;
      }
      if (e == 4 && cases[i].element4 > 0) EXPECT_NEAR(u.rea, cases[i].element4, cases[i].within);
    }
    // The run's tables fail the elements and points that fail.
    const std::vector<Use> points = Uses("P" + k);
    EXPECT_EQ(points.size(), 3u);
    int failed = 0;
    for (const std::vector<Use>* uses : {&elements, &points})
      for (const Use& u : *uses) failed += u.rea > 1 ? 1 : 0;
    EXPECT_EQ(Count(shown, "**Fail**"), failed) << shown;
  }
  for (const std::vector<size_t>& runs : steeper)
    for (const char* kind : {"E", "P"})
      for (size_t j = 1; j < runs.size(); ++j) {
        const std::vector<Use> before = Uses(kind + std::to_string(runs[j - 1] + 1)),
                               after = Uses(kind + std::to_string(runs[j] + 1));
        ASSERT_EQ(before.size(), after.size());
        for (size_t u = 0; u < after.size(); ++u) {
          EXPECT_EQ(after[u].htp, before[u].htp);
          EXPECT_LE(after[u].rea, before[u].rea) << kind << runs[j] + 1 << " " << after[u].member;
          EXPECT_GT(after[u].rea, 0.0f);
        }
      }
  // The 3t/2 point of the third slope of 50.
  for (const Use& u : Uses("P3"))
    if (u.htp == 3) EXPECT_NEAR(u.rea, 0.0263, 0.00005);
}

// Rainflow counting takes any slope: each counted cycle's damage is formed
// in logarithms (a second slope of 40 failed every element as an
// overflow).
// Element 4, the same seed: a second segment of 40 or 5000 lies between the
// horizontal tail's usage factor and slope 30's, a steeper one never
// above; the default curve's as before. Under rainflow the moments' cap
// bounds no usage factor: its note tells of the cycles, and the usage
// factor of a stress scaling of 1000 is 1E6 times that of 10 (the slope 3
// above the knee).
TEST_F(FatigueVerdicts, RainflowCountingTakesAnySlope) {
  const struct {
    std::string curve;  // none: the default curve
    float usage;        // element 4's; 0: between the neighbours
  } cases[] = {
      {"", 0.25576f},
      {"3 1E8 7 ARBITRARY-TAIL 30 ALIGNED-WITH-SECOND", 6.4690e-03f},
      {"3 1E8 7 ARBITRARY-TAIL 40 ALIGNED-WITH-SECOND", 0},
      {"3 1E8 7 ARBITRARY-TAIL 5000 ALIGNED-WITH-SECOND", 0},
      {"3 1E8 7 HORISONTAL-TAIL", 4.6942e-03f},
  };
  const std::string constants = "DEFINE SHELL-FATIGUE-CONSTANTS ZQBC-I 20 1.0 20 1 1.5 1 1 1 1 ";
  std::string lines = "DEFINE FATIGUE-RAINFLOW-COUNTING ON 0.25 16 12345\nSELECT ELEMENTS ONLY ELEMENT 4\n" + Part(1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string k = std::to_string(i + 1);
    if (!cases[i].curve.empty())
      lines += "CREATE SN-CURVE S" + k + " USER 'steep' " + cases[i].curve + "\nASSIGN SN-CURVE ALL S" + k + "\n";
    lines += "RUN FATIGUE-CHECK E" + k + " 'rainflow' ELEMENT-FATIGUE-CHECK YES\n";
  }
  lines += "ASSIGN SN-CURVE ALL ZQBC-I\n" + Part(2) + constants +
           "10\nRUN FATIGUE-CHECK T10 'x' ELEMENT-FATIGUE-CHECK YES\n" + constants +
           "1E3\nRUN FATIGUE-CHECK T1K 'x' ELEMENT-FATIGUE-CHECK YES\n" +
           "PRINT FATIGUE-CHECK-RESULTS T1K ELEMENT WORST-USAGE-FACTOR FULL ALL\n" + Part(3);
  const fs::path folder = Folder("rainflow", example::ExampleOptions(), "EXAMPLE");
  const RunResult r = RunAfterClimate(folder, lines);
  ASSERT_EQ(r.code, 0) << r.out;
  const std::string curves = PartShown(r.out, 1);
  for (const char* never : {"Infinity", "NaN", "lower bound", "**Fail**", "The stresses of"})
    EXPECT_EQ(curves.find(never), std::string::npos) << never << "\n" << curves;
  const std::string note =
      "The stresses of 8 positions, the first in element 4, exceed what the check carries (m0 and m2 capped at "
      "1e18): their cycles are formed from the capped moments.";
  const std::string scaled = Flat(PartShown(r.out, 2));
  EXPECT_EQ(Count(scaled, note), 2) << scaled;  // after the run's table and in its print
  EXPECT_EQ(scaled.find("lower bound"), std::string::npos) << scaled;
  EXPECT_TRUE(InOrder(scaled, {"Run T10 completed.", note.c_str(), "Run T1K completed.", note.c_str()}));

  Open(folder);
  std::vector<float> usage;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::vector<Use> uses = Uses("E" + std::to_string(i + 1));
    ASSERT_EQ(uses.size(), 1u) << cases[i].curve;
    usage.push_back(uses[0].rea);
    if (cases[i].usage > 0) EXPECT_NEAR(usage[i], cases[i].usage, 5e-5 * cases[i].usage) << cases[i].curve;
  }
  // Steeper second segments: never more, never below the horizontal tail.
  for (size_t i = 2; i <= 4; ++i) EXPECT_LE(usage[i], usage[i - 1]) << cases[i].curve;
  EXPECT_GT(usage[2], usage[4] * 1.1f);  // slope 40 does damage below the knee
  const std::vector<Use> t10 = Uses("T10"), t1k = Uses("T1K");
  ASSERT_EQ(t10.size(), 1u);
  ASSERT_EQ(t1k.size(), 1u);
  EXPECT_NEAR(t1k[0].rea / t10[0].rea, 1e6, 1e-3 * 1e6);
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

// A static stress that scales the dynamic loads weights the compressive
// and tensile parts of the stress ranges by factors that start at 1.0: on
// the example with static load cases of +40 and -40 MPa, "901 ;" journals
// the 1.0s and leaves the usage factors as they are (element 4 0.29873,
// the hotspot 0.05225; before, 0 and "Pass"), factors typed weight them.
// Factors that would scale every stress range to 0 or below, both 0 (the
// start values of before) or either negative (once taken as 1), are
// refused where typed, not journaled, the definition in force kept. A
// database that holds a scaling definition of factors 0 and 0 (an older
// version's) refuses its runs naming it, nothing stored; one whose static
// stress adds to the dynamic loads runs as before, and its dialog offers
// the scaling 1.0.
TEST_F(FatigueVerdicts, StaticWeightsStartAt1AndNoneIsRefused) {
  example::ModelOptions o = example::ExampleOptions();
  o.statics = {{901, 4.0e7}, {902, -4.0e7}};
  const std::string define = "DEFINE STATIC-STRESS ON SCALE-DYNAMIC-LOADS 901";
  const fs::path base = Folder("weights", o, "EXAMPLE");
  const RunResult r =
      RunAfterClimate(base, kHotspot + Part(1) + define + " ;\n" + Runs("1") + Part(2) + define + " 1.0 0.6 1.0\n" +
                                Runs("2") + Part(3) + define + " 1.0 0.0 0.0\n" + Part(4) + define +
                                " 1.0 -1.0 -1.0\n" + Part(5) + "DEFINE STATIC-STRESS ;\n" + Part(6));
  EXPECT_EQ(r.code, 2) << r.out;
  EXPECT_TRUE(InOrder(PartShown(r.out, 1), {"|     0.29873 |", "Run E1 completed.", "0.05225", "Run P1 completed."}));
  EXPECT_TRUE(InOrder(PartShown(r.out, 2), {"|     0.22503 |", "Run E2 completed."}));
  for (const auto& [part, factors] :
       {std::pair{3, "0.0 on compression and 0.0"}, {4, "-1.0 on compression and -1.0"}}) {
    const std::string shown = Flat(PartShown(r.out, part));
    EXPECT_NE(shown.find(std::string("Command DEFINE STATIC-STRESS: the factors ") + factors +
                         " on tension would scale every stress range to 0 or below: each must be 0 or above, not "
                         "both 0"),
              std::string::npos)
        << shown;
  }
  const std::string journal = vtest::ReadWholeFile((base / "FATIGUE.JNL").string());
  EXPECT_TRUE(
      InOrder(journal, {(define + " 1.0 1.0 1.0").c_str(), "RUN FATIGUE-CHECK E1", (define + " 1.0 0.6 1.0").c_str(),
                        "RUN FATIGUE-CHECK P2", (define + " 1.0 0.6 1.0").c_str()}))
      << journal;
  for (const char* refused : {" 1.0 0.0 0.0", " 1.0 -1.0 -1.0"})
    EXPECT_EQ(journal.find(define + refused), std::string::npos) << journal;

  // Databases of an older version: its start values 0 and 0 in the
  // weights of the definitions saved, scaling or adding.
  const auto older = [&](const std::string& name, const std::string& lines) {
    const fs::path d = dir_.path() / name;
    fs::copy(base, d, fs::copy_options::recursive);
    if (!lines.empty()) {
      vtest::WriteWholeFile((d / "define.inp").string(), lines + "EXIT\n");
      const RunResult defined = RunVergol(d, "-L /PREFIX=./ /NAME=FATIGUE /STATUS=Old", (d / "define.inp").string());
      EXPECT_EQ(defined.code, 0) << defined.out;
    }
    for (int word : {41, 42}) EXPECT_TRUE(vtest::SetStoredReal(d / "FATIGUE.MOD", 2, "DEF", "RRS", 0, word, 0.0f));
    return d;
  };
  // A session's status, what it showed and journaled.
  struct Session {
    int code;
    std::string shown, journaled;
  };
  const auto session = [](const fs::path& d, const std::string& lines) {
    const std::string file = (d / "FATIGUE.JNL").string();
    const size_t before = vtest::ReadWholeFile(file).size();
    vtest::WriteWholeFile((d / "next.inp").string(), Part(7) + lines + Part(8) + "EXIT\n");
    const RunResult n = RunVergol(d, "-L /PREFIX=./ /NAME=FATIGUE /STATUS=Old", (d / "next.inp").string());
    return Session{n.code, Flat(PartShown(n.out, 7)), vtest::ReadWholeFile(file).substr(before)};
  };
  const fs::path scaled = older("older_scaled", "");
  const Session refused = session(scaled, Runs("3") + "DEFINE STATIC-STRESS ;\n");
  const std::string& shown = refused.shown;
  EXPECT_EQ(refused.code, 2) << shown;
  EXPECT_TRUE(InOrder(shown, {"The static stress in force scales the dynamic loads of load case 901 by the load factor "
                              "1.0, with the factors 0.0 on compression and 0.0 on tension (kept by an older "
                              "version), which would scale every stress range to 0 or below",
                              "Define the static stress again with DEFINE STATIC-STRESS", "Run attempt E3 failed!!.",
                              "Run attempt P3 failed!!.", "Command DEFINE STATIC-STRESS: the factors 0.0"}))
      << shown;
  EXPECT_EQ(shown.find("Performing fatigue check"), std::string::npos) << shown;
  EXPECT_EQ(refused.journaled.find("RUN FATIGUE-CHECK"), std::string::npos) << refused.journaled;
  EXPECT_EQ(refused.journaled.find("DEFINE STATIC-STRESS"), std::string::npos) << refused.journaled;

  const fs::path added = older("older_added", "DEFINE STATIC-STRESS ON ADD-STATIC-AND-DYNAMIC-LOADS 901 1.0\n");
  const Session taken = session(added, "RUN FATIGUE-CHECK E4 'verdict' ELEMENT-FATIGUE-CHECK YES\n" + define + " ;\n");
  EXPECT_EQ(taken.code, 0) << taken.shown;
  EXPECT_TRUE(InOrder(taken.shown, {"| 0.29873 |", "Run E4 completed."})) << taken.shown;
  EXPECT_NE(taken.journaled.find(define + " 1.0 1.0 1.0"), std::string::npos) << taken.journaled;
  Open(scaled);
  EXPECT_LE(RunRecord("E3"), 0);
  EXPECT_LE(RunRecord("P3"), 0);
}

}  // namespace
}  // namespace sf::test
