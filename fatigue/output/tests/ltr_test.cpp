/*
 * Runs a small fatigue model, asks for long-term response tables through the same dialog fields
 * and actions a user would fill in, and checks the text file that comes out. Most tests take the
 * same path: build the model, set identity and probability levels, run the check, fill the dialog,
 * call the print action, then read the file by line and column. What is expected comes from fixed
 * text, from closed forms for a single sea state, or from a second print. The check must be run
 * before the print, since the print reads what was stored for the named run. The hotspot fixture
 * adds a command-line session, because its hotspot is created by a typed command.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "fatigue/core/tests/line_mode_session.h"
#include "fatigue/engine/work_arrays.h"
#include "fatigue/hotspots/hotspots.h"
#include "fatigue/output/commands.h"
#include "fatigue/output/tests/output_fixture.h"
#include "runtime/registry/jumvel.h"
#include "ui/appif.h"

namespace sf::test {
namespace {

// Value L (from 0) of a level-table row: 11-column fields from column 25.
double Value(const std::string& row, int l) { return std::stod(row.substr(24 + 11 * static_cast<size_t>(l), 11)); }

class Ltr : public OutputRun {
 protected:
  // The print keeps state between calls, so it is cleared both before and after each test;
  // otherwise one test's request could carry over into the next.
  void SetUp() override {
    OutputRun::SetUp();
    ltr::ResetLtrForTests();
  }
  void TearDown() override {
    ltr::ResetLtrForTests();
    OutputRun::TearDown();
  }
  // The dialog of an element request for run R1.
  static void Dialog(const std::string& file, const std::string& results, const std::vector<std::string>& params,
                     const std::string& dir = "ALL") {
    // Fills in a complete request with sp1 as component and a new file. A test that wants another
    // component or wants to append must overwrite that field after this call, because each call
    // puts the defaults back.
    Put("PriLtrFilNam", file);
    PutAlt("PriLtrFilApp", "New");
    PutTexts("PriLtrRunNam", {"R1"}, 8);
    PutAlt("PriLtr", "Element");
    PutAlt("PriLtrEleRes", results);
    // The two kinds of element result have dialog fields of their own, told apart by the ending:
    // "Element Results" fills PriLtrEleInpEle, any other text PriLtrEleInpPnt.
    const std::string sub = results == "Element Results" ? "Ele" : "Pnt";
    PutAlt("PriLtrEleInp" + sub, "Probability Levels");
    PutTexts("PriLtrElePrbStrCmp" + sub, {"sp1"}, 3);
    PutTexts("PriLtrElePrbWav" + sub, {dir}, 8);
    PutTexts("PriLtrElePrbPar" + sub, params, 20);
  }
  // Finds a printed file by its name without extension, so tests need not know which extension the
  // print adds. Backups ending in .bak are passed over, as they share the stem. The result is
  // empty when nothing matches.
  static std::string FileOf(const std::string& name) {
    for (const auto& e : std::filesystem::directory_iterator("."))
      if (e.path().stem() == name && e.path().extension() != ".bak") return e.path().string();
    return "";
  }
};

TEST_F(Ltr, ExampleRunMatchesItsGolden) {
  Model({});
  Identity();
  LongTermProbabilities();
  ASSERT_EQ(RunElements("R1"), 0);
  Dialog("G", "Element Results",
         {"Max Stress", "Min Stress", "Stress Amplitude", "StaDyn Factor", "Return Period", "Weibull Scale",
          "Weibull Shape"});
  ASSERT_EQ(Call(SFDLTR, "Pri+Ltr+Ele+Acc"), 0);
  Dialog("G", "Element Fatigue Point Results", {"Max Stress", "Stress Amplitude"});
  // Has to follow Dialog, which sets "New". With "Old" the second print is added to G, so the
  // golden text holds both kinds of element result.
  PutAlt("PriLtrFilApp", "Old");
  ASSERT_EQ(Call(SFDLTR, "Pri+Ltr+Ele+Acc"), 0);
  ltr::ResetLtrForTests();
  ExpectGolden("example_run.LTR", FileLines(FileOf("G")));
}

TEST_F(Ltr, HeaderAndTablesOfElementResults) {
  Model({});
  Identity();
  LongTermProbabilities();
  ASSERT_EQ(RunElements("R1"), 0);
  Dialog("L", "Element Results", {"Max Stress", "Stress Amplitude", "Return Period"});
  ASSERT_EQ(Call(SFDLTR, "Pri+Ltr+Ele+Acc"), 0);
  const std::vector<std::string> l = FileLines(FileOf("L"));
  const std::vector<std::string> head = {
      "#", "#", "# Long Term Responses",
      "# ===================", "# Program               : VERGOL       Fatigue postprocessor",
      "# Program id            : 1.2-03", "# Release date          : 05-MAR-2001", "# Run name              : R1",
      "# Run date              : 11-DEC-2009  14:05:09", "# Fatigue points        : At element stress points", "#",
      "# Input:", "# Curve fitting method  : Weibull fit", "# Probability exponents : 4    8",
      "#                       : Stress amplitude scaled to input probability levels", "# Exceedance levels     : 20",
      "# Wave directions       : ALL", "# Parameters printed    : MAX STRESS    (= static + stress ampitude)",
      "#                       : STRESS AMPLITUDE", "#                       : RETURN PERIOD (= in years)",
      "# Stress component      : Sp1 - Maximum principal stress", "# Static stress         : Not included",
      // A run without long-term stress components: the check's stresses.
      "# SCF factors           : Applied", "# Results printed for   : Element Results",
      "#                       : at point (Pnt) of max stress of rightmost level"};
  ASSERT_GT(l.size(), head.size() + 4);
  for (size_t i = 0; i < head.size(); ++i) EXPECT_EQ(l[i], head[i]) << i;
  // The line at head.size() + 2 is not compared; only the lines around it are. The first element
  // therefore starts four lines after the header.
  EXPECT_EQ(l[head.size()], std::string("#") + std::string(131, ' '));
  EXPECT_EQ(l[head.size() + 1], "#" + std::string(78, '-'));
  EXPECT_EQ(l[head.size() + 3], std::string(132, ' '));
  const size_t e1 = head.size() + 4;
  EXPECT_EQ(l[e1], "ELEMENT: 1");
  EXPECT_EQ(l[e1 + 1], "==========");
  EXPECT_EQ(l[e1 + 2], "Parameter   Pnt Heading -Log(Q)=4  -Log(Q)=8 ");
  EXPECT_EQ(l[e1 + 3], std::string(l[e1 + 2].size(), '-'));
  // Three parameters of three directions (0, 90, All), a blank record after each.
  const char* const names[] = {"MaxStress   ", "StrAmplitude", "ReturnPeriod"};
  for (int q = 0; q < 3; ++q)
    for (int d = 0; d < 3; ++d) {
      // Each parameter takes four lines, three directions and a blank one. The last direction of
      // the second parameter, q = 1 and d = 2, is thus at e1 + 4 + 4 + 2 = e1 + 10.
      const std::string& row = l[e1 + 4 + 4 * q + d];
      // The parameter name stands only on the first row of its group; the rows below have blanks
      // there. The component test relies on this when it picks rows by name.
      EXPECT_EQ(row.substr(0, 12), d == 0 ? std::string(names[q]) : std::string(12, ' ')) << row;
      EXPECT_EQ(row.substr(16, 7), d == 0 ? "0.0    " : d == 1 ? "90.0   " : "All    ") << row;
      // 24 columns of labels and two value fields of 11 make 46.
      EXPECT_EQ(row.size(), 46u) << row;
    }
  // Max stress equals the amplitude without static stress; a higher level
  // gives a larger amplitude.
  for (int d = 0; d < 3; ++d) {
    const std::string &smax = l[e1 + 4 + d], &amp = l[e1 + 8 + d];
    // Compared exactly, not within a tolerance: with no static stress added both rows must print
    // the same digits.
    for (int k = 0; k < 2; ++k) EXPECT_EQ(Value(smax, k), Value(amp, k));
    EXPECT_GT(Value(amp, 1), Value(amp, 0));
  }
  // Three groups of four lines lie between the first table row and this second table, so it begins
  // at e1 + 16. Its own three direction rows are at m + 3 to m + 5.
  const size_t m = e1 + 4 + 12;
  EXPECT_EQ(l[m].substr(0, 45), "Original stress amplitude.  Max level values:");
  EXPECT_EQ(FTrim(l[m + 1]), "Pnt Heading  StressAmpl  Exceedance -log(Q)    ReturnPrd");
  EXPECT_EQ(FTrim(l[m + 2]), std::string(56, '-'));
  for (int d = 0; d < 3; ++d) EXPECT_EQ(l[m + 3 + d].size(), 57u) << l[m + 3 + d];
  EXPECT_EQ(l[m + 6], std::string(132, ' '));
  EXPECT_EQ(l[m + 7], "ELEMENT: 2");
}

// With one sea state and one direction the amplitudes follow a Rayleigh law, Q = exp(-s^2 / (2
// m0)), so every printed value has an exact formula to be held against.
TEST_F(Ltr, SingleSeaStateFollowsTheClosedForms) {
  example::ModelOptions o;
  o.angles = {0.0};
  o.uniform = true;
  Model(o, {{3.0f, 8.0f, 1.0f}});
  Identity();
  LongTermProbabilities();
  ASSERT_EQ(RunElements("R1"), 0);
  Dialog("S", "Element Fatigue Point Results",
         {"Stress Amplitude", "Return Period", "Weibull Scale", "Weibull Shape", "Probability Level"});
  ASSERT_EQ(Call(SFDLTR, "Pri+Ltr+Ele+Acc"), 0);
  const std::vector<std::string> l = FileLines(FileOf("S"));
  const WorkArrays& w = Work();
  const double m0 = w.moment_m0[0], m2 = w.moment_m2[0];
  // The mean zero-upcrossing rate in cycles per second, from the moments of order 0 and 2.
  const double nu = std::sqrt(m2 / m0) / (2 * M_PI);
  const int first = static_cast<int>(std::find(l.begin(), l.end(), "ELEMENT: 4") - l.begin());
  ASSERT_LT(first, static_cast<int>(l.size()));
  // Point 1 of element 4, its rows of all directions.
  std::vector<std::string> rows;
  // Starts past the element's title, underline, column heading and rule. The length test comes
  // first because substr throws when it starts beyond the end of a line. The loop may collect up
  // to ten rows, more than the five wanted, so that surplus matches fail the count below instead
  // of being cut off unseen.
  for (int i = first + 4; i < static_cast<int>(l.size()) && rows.size() < 10; ++i)
    if (l[i].size() > 23 && l[i].substr(16, 3) == "All" && l[i].substr(12, 3) == "  1") rows.push_back(l[i]);
  ASSERT_EQ(rows.size(), 5u);
  for (int k = 0; k < 2; ++k) {
    const double n = k == 0 ? 4 : 8, q = std::pow(10.0, -n);
    // Solving the Rayleigh law for s at Q = 10^-n. For n = 4 this is sqrt(18.42 m0), about 4.29
    // sqrt(m0); for n = 8 about 6.07 sqrt(m0).
    const double amp = std::sqrt(2 * m0 * n * std::log(10.0));
    EXPECT_NEAR(Value(rows[0], k), amp, 2e-4 * amp) << k;
    // The return period in years is the time in which 1/q cycles pass; 3.1536E7 is the number of
    // seconds in 365 days.
    EXPECT_NEAR(Value(rows[1], k), 1 / (nu * q * 3.1536e7), 2e-4 / (nu * q * 3.1536e7)) << k;
    // Written as a Weibull law, the Rayleigh law has scale sqrt(2 m0) and shape 2. These are
    // amplitudes; a fit to stress ranges would have twice the scale.
    EXPECT_NEAR(Value(rows[2], k), std::sqrt(2 * m0), 2e-4 * std::sqrt(2 * m0)) << k;
    EXPECT_NEAR(Value(rows[3], k), 2.0, 2e-4) << k;
    // The probability level is printed as its logarithm, -4 and -8, not as the probability.
    EXPECT_NEAR(Value(rows[4], k), -n, 1e-6) << k;
  }
}

TEST_F(Ltr, ComponentRecordsGiveTheLongTermResponseOfAComponent) {
  Model({});
  Identity();
  LongTermProbabilities();
  // The components must be chosen before the run, since it is the run that stores their records.
  Sp1AndSxxComponents();
  ASSERT_EQ(RunElements("R1"), 0);
  std::vector<std::string> tables[2];
  const char* const comps[2] = {"Sp1", "sxx"};
  for (int c = 0; c < 2; ++c) {
    const std::string file = c == 0 ? "P" : "X";
    Dialog(file, "Element Results", {"Stress Amplitude"});
    // Replaces the sp1 set by Dialog. The names are given in mixed case on purpose of coverage:
    // "sxx" must come out as "Sxx" in the header checked below.
    PutTexts("PriLtrElePrbStrCmpEle", {comps[c]}, 3);
    ASSERT_EQ(Call(SFDLTR, "Pri+Ltr+Ele+Acc"), 0) << Joined();
    ltr::ResetLtrForTests();
    for (const std::string& l : FileLines(FileOf(file)))
      if (l.rfind("StrAmplitude", 0) == 0) tables[c].push_back(l);
  }
  const std::vector<std::string> x = FileLines(FileOf("X"));
  EXPECT_NE(std::find(x.begin(), x.end(), "# Stress component      : Sxx - in local (KIN file) coordinate system"),
            x.end());
  // The example's stress is uniaxial along x: the amplitudes of Sxx are
  // those of the first principal stress.
  ASSERT_EQ(tables[0].size(), 4u);
  // One row per element: only the first direction's row carries the parameter name, so four
  // elements give four rows.
  ASSERT_EQ(tables[1].size(), 4u);
  for (size_t e = 0; e < 4; ++e)
    for (int k = 0; k < 2; ++k) {
      EXPECT_GT(Value(tables[0][e], k), 0);
      EXPECT_NEAR(Value(tables[1][e], k), Value(tables[0][e], k), 1e-4 * Value(tables[0][e], k)) << e;
    }
}

// The wave direction of a request is one of the run printed, whatever ran
// since: after a run on a climate without waves from 90 degrees, the
// direction 90 of the first run prints as before.
TEST_F(Ltr, TheDirectionOfARequestIsOneOfTheRunPrinted) {
  Model({});
  Identity();
  LongTermProbabilities();
  ASSERT_EQ(RunElements("R1"), 0);
  const auto print = [](const std::string& file) {
    // Dialog always names R1, so the second print still asks for the first run although R2 ran
    // last.
    Dialog(file, "Element Results", {"Max Stress"}, "90");
    EXPECT_EQ(Call(SFDLTR, "Pri+Ltr+Ele+Acc"), 0) << Joined();
    ltr::ResetLtrForTests();
    return FileLines(FileOf(file));
  };
  const std::vector<std::string> first = print("D1");
  EXPECT_NE(std::find(first.begin(), first.end(), "# Wave directions       : 90"), first.end());
  {
    // The change is made in a block of its own so that the guard is released before the next run
    // starts. Directions with an angle above 1 get probability 0 and the rest 1, which leaves only
    // direction 0 with waves.
    DataSetGuard guard(1);
    const Fld dir = F("FWD.DIR");
    for (int rec = Next(dir, -1); rec > 0; rec = Next(dir, rec))
      SetReal(F("FWD.PRB"), rec, Real(F("FWD.ANG"), rec) > 1 ? 0.0f : 1.0f);
  }
  ASSERT_EQ(RunElements("R2"), 0) << Joined();
  // The whole file is compared, header included, so anything taken from R2 instead of R1 would
  // show.
  EXPECT_EQ(print("D2"), first);
}

// A hotspot made from a command line in line mode.
class LtrHotspot : public Ltr {
 protected:
  void SetUp() override {
    Ltr::SetUp();
    StartLineMode();
    AIRGCB(1, rt::AsRoutine(&SFHOTS), "SFHOTS");
  }
  // Undone in the reverse order of SetUp: line mode ends before the base fixture is taken down.
  void TearDown() override {
    EndLineMode();
    Ltr::TearDown();
  }
};

TEST_F(LtrHotspot, ExampleHotspotRunWritesEveryPointOfTheHotspot) {
  Model({});
  Identity();
  LongTermProbabilities();
  // The run is made with return periods too, which its second print reads.
  RunParameters& p = RunPar();
  // Must be set before the run. Only the first two of the five places count, 1 and 100 years, and
  // they return as the column headings 1.0000E+00 and 1.0000E+02.
  p.lt_return_switch = true;
  p.lt_return_periods = {1, 100, 0, 0, 0};
  p.lt_return_period_count = 2;
  // At the strip's end, from points one and two element lengths along it.
  RunLines(
      {"CREATE FATIGUE-CHECK-POINTS HOTSPOT-CHECK 'End' NODE 1 1 NODE 5 1 NODE 9 2 SKIP CURRENT-SUPERELEMENT "
       "INCLUDE H1"});
  Put("Run", "H1");
  Put("Txt", "Hotspot run");
  PutAlt("FatChckTyp", "Hotspot Fatigue Check");
  // The print reads stored results, so the hotspot run is told to save them.
  PutAlt("SavResHot", "Yes");
  ASSERT_EQ(Call(SFRUNC, "Run+Fat+Acc"), 0) << Joined();
  Put("PriLtrFilNam", "H");
  PutAlt("PriLtrFilApp", "New");
  PutTexts("PriLtrRunNam", {"H1"}, 8);
  PutAlt("PriLtr", "Hotspot");
  PutAlt("PriLtrHotInp", "Probability Levels");
  PutTexts("PriLtrHotPrbStrCmp", {"sp1"}, 3);
  PutTexts("PriLtrHotPrbWav", {"ALL"}, 8);
  PutTexts("PriLtrHotPrbPar", {"Max Stress", "Stress Amplitude", "Return Period", "Weibull Scale", "Weibull Shape"},
           20);
  ASSERT_EQ(Call(SFDLTR, "Pri+Ltr+Hot+Acc"), 0) << Joined();
  // Return periods appended.
  PutAlt("PriLtrFilApp", "Old");
  // Return periods have dialog fields of their own (Rtn in place of Prb), so component, directions
  // and parameters are all given again.
  PutAlt("PriLtrHotInp", "Return Periods");
  PutTexts("PriLtrHotRtnStrCmp", {"sp1"}, 3);
  PutTexts("PriLtrHotRtnWav", {"ALL"}, 8);
  PutTexts("PriLtrHotRtnPar", {"Max Stress", "Probability Level"}, 20);
  ASSERT_EQ(Call(SFDLTR, "Pri+Ltr+Hot+Acc"), 0) << Joined();
  ltr::ResetLtrForTests();
  const std::vector<std::string> l = FileLines(FileOf("H"));
  // Each section holds the hotspot and its two interpolation points, each
  // point with its tables of the three direction columns.
  for (const char* position : {"Hotspot", "Interpolation point t/2", "Interpolation point 3t/2"})
    EXPECT_EQ(std::count(l.begin(), l.end(), std::string("HOTSPOT: H1 - Position: ") + position), 2) << position;
  // Three positions give three tables of each kind. The run header counts two, because the
  // appended print writes a complete header of its own.
  EXPECT_EQ(std::count(l.begin(), l.end(), "Parameter   Pnt Heading -Log(Q)=4  -Log(Q)=8 "), 3);
  EXPECT_EQ(std::count(l.begin(), l.end(), "Parameter   Pnt Heading  1.0000E+00 1.0000E+02"), 3);
  EXPECT_EQ(std::count(l.begin(), l.end(), "# Fatigue points        : At user specified hotspots"), 2);
  ExpectGolden("example_hotspot_run.LTR", l);
}

TEST_F(Ltr, RefusalsWriteNothing) {
  Model({});
  Identity();
  LongTermProbabilities();
  ASSERT_EQ(RunElements("R1"), 0);
  struct Case {
    const char* what;
    std::vector<std::string> params;
    std::string component;
    std::string file;
  };
  // Each case spoils one field and leaves the others valid, so the refusal can be put down to that
  // field. Sxx is a known component, but this run was made without component records, so there is
  // nothing to print for it.
  const Case cases[] = {
      {"illegal parameter", {"Max Stress", "Largest"}, "sp1", "A"},
      {"illegal component", {"Max Stress"}, "Sq9", "B"},
      {"component without long-term data", {"Max Stress"}, "Sxx", "C"},
      {"control character in the name", {"Max Stress"}, "Sp1", "D\x02"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Dialog(c.file, "Element Results", c.params);
    PutTexts("PriLtrElePrbStrCmpEle", {c.component}, 3);
    EXPECT_EQ(Call(SFDLTR, "Pri+Ltr+Ele+Acc"), 1);
    const std::string f = FileOf(c.file);
    // A refused request may leave no file or an empty one; what it must not leave is a header or
    // part of a table.
    EXPECT_TRUE(f.empty() || FileLines(f).empty()) << f;
  }
}

}  // namespace
}  // namespace sf::test
