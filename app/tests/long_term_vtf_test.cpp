// The long-term VTF of the bundled example from command files: its values
// are those of the run parameters in force, whatever the process printed
// before, and those of an independent computation of the long-term
// statistics.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/tests/example_runs.h"
#include "app/tests/long_term_files.h"
#include "fatigue/run/tests/independent_long_term.h"

namespace sf::test {
namespace {

namespace fs = std::filesystem;
using vtest::long_term::Printed;
using vtest::long_term::ResultValues;

std::string Print(const std::string& run, const std::string& file, const std::string& direction) {
  return "PRINT FATIGUE-RESULTS-VTF-FILE " + run + " " + file +
         " NEW LONG-TERM-RESPONSE ELEMENT-RESULTS PROBABILITY-EXPONENT 4 " + direction + " SP1 'Max Stress'\n";
}

class LongTermVtf : public ExampleRuns {};

// For either fit and 10, 20 and 40 levels, a run of that count (and its
// VTF file written during the run, D) printed as the first output of a
// process whose definitions say otherwise (A), after a long-term response
// print of a run of other levels (B), and of the wave direction 90 (C).
// The element results are the maximum stresses at the probability 10^-4 of
// each element's position of the largest usage factor, over the "FATIGUE
// LIFE" setting (20 years, the life of the runs): the amplitude and the
// static stress along x added to the dynamic loads (which leaves the ranges
// as they are). The numerical method agrees to the file's five digits
// (values of 4.5E+07 to 6.0E+07); the program fits the Weibull line in
// single precision, within 1e-3 of the exact one. The long-term response
// print of the first run shows the principal stress's static stress and
// adds it to the maximum stress as its VTF file does.
TEST_F(LongTermVtf, ValuesFollowTheRunsLevelCountAndTheDirection) {
  constexpr double kStatic = 2.0e7;
  example::ModelOptions o = example::ExampleOptions();
  o.statics = {{900, kStatic}};
  const fs::path folder = Folder("ltvtf", o, "EXAMPLE");
  const struct {
    const char* fit;
    bool weibull;
    double tolerance;
  } fits[] = {{"NUMERICAL-FIT", false, 2e-5}, {"WEIBULL-FIT", true, 1e-3}};
  const int levels[] = {10, 20, 40};
  const auto define = [](const char* fit, int n) {
    return "DEFINE LONG-TERM-PROBABILITIES ON " + std::to_string(n) + " ( 4 8 ) " + fit + "\n";
  };
  const auto tag = [](const char* fit, int n) { return std::string(1, fit[0]) + std::to_string(n); };
  std::string runs = define("WEIBULL-FIT", 20) +
                     "DEFINE STATIC-STRESS ON ADD-STATIC-AND-DYNAMIC-LOADS 900 1.0\n"
                     "DEFINE LONG-TERM-STRESS ON SCF-NO LOCAL STATIC-YES ( SP1 )\n"
                     "RUN FATIGUE-CHECK R1 'Example fatigue run' ELEMENT-FATIGUE-CHECK YES\n";
  for (const auto& f : fits)
    for (const int n : levels)
      runs += define(f.fit, n) + "DEFINE FATIGUE-RESULTS-VTF-FILE YES D" + tag(f.fit, n) +
              " NEW LONG-TERM-RESPONSE ELEMENT-RESULTS PROBABILITY-EXPONENT 4 ALL SP1 'Max Stress'\n"
              "RUN FATIGUE-CHECK " +
              tag(f.fit, n) + " 'Levels' ELEMENT-FATIGUE-CHECK YES\n";
  const RunResult made = RunAfterClimate(folder, runs);
  ASSERT_EQ(made.code, 0) << made.out;
  for (const auto& f : fits)
    for (const int n : levels) {
      const std::string s = tag(f.fit, n);
      std::ofstream(folder / "print.inp")
          << define(f.weibull ? "NUMERICAL-FIT" : "WEIBULL-FIT", n == 10 ? 40 : 10) << Print(s, "A" + s, "ALL")
          << "PRINT LONG-TERM-RESPONSE 'L' NEW R1 ELEMENT ELEMENT-RESULTS "
             "PROBABILITY-LEVELS ALL SP1 'Max Stress'\n"
          << Print(s, "B" + s, "ALL") << Print(s, "C" + s, "90") << "EXIT\n";
      const RunResult r = RunVergol(folder, "-L /PREFIX=./ /NAME=FATIGUE /STATUS=Old", (folder / "print.inp").string());
      ASSERT_EQ(r.code, 0) << r.out;
    }
  std::ofstream(folder / "first.inp") << Print("R1", "AR1", "ALL")
                                      << "PRINT LONG-TERM-RESPONSE 'LS' NEW R1 ELEMENT ELEMENT-RESULTS "
                                         "PROBABILITY-LEVELS ALL SP1 ( ONLY 'Max Stress' 'Static Stress' )\nEXIT\n";
  const RunResult first = RunVergol(folder, "-L /PREFIX=./ /NAME=FATIGUE /STATUS=Old", (folder / "first.inp").string());
  ASSERT_EQ(first.code, 0) << first.out;

  Open(folder);
  const ind::Climate climate = ExampleClimate();
  const std::vector<Use> uses = Uses("R1");
  ASSERT_EQ(uses.size(), 4u);
  // Direction 0 (all) or the rank among the directions of a probability.
  const auto expected = [&](bool weibull, int n, int direction) {
    std::vector<double> v;
    for (const Use& u : uses) {
      const ind::Expected x = ind::Check(o, climate, kExampleCurve, std::stoi(u.member), u.pos, 20);
      v.push_back(ind::LongTermAmplitude(ind::SeasOf(climate, x), direction, n, 20, 20, 1e-4, weibull) + kStatic);
    }
    return v;
  };
  {
    SCOPED_TRACE("R1");
    const std::vector<double> all = expected(true, 20, 0), vtf = ResultValues(folder / "AR1.vtf");
    const std::vector<double> printed = Printed(folder / "LS.lis", "MaxStress");
    ASSERT_EQ(printed.size(), all.size());
    ASSERT_EQ(vtf.size(), all.size());
    for (size_t e = 0; e < all.size(); ++e) {
      EXPECT_NEAR(printed[e], all[e], 1e-3 * all[e]) << e + 1;
      EXPECT_NEAR(printed[e], vtf[e], 1e-4 * vtf[e]) << e + 1;
    }
    EXPECT_EQ(Printed(folder / "LS.lis", "StaticStress"), std::vector<double>(all.size(), kStatic));
  }
  for (const auto& f : fits) {
    std::vector<double> previous;
    for (const int n : levels) {
      const std::string s = tag(f.fit, n);
      SCOPED_TRACE(s);
      const std::vector<double> all = expected(f.weibull, n, 0), ninety = expected(f.weibull, n, 2);
      const std::vector<double> a = ResultValues(folder / ("A" + s + ".vtf"));
      ASSERT_EQ(a.size(), all.size());
      for (size_t e = 0; e < a.size(); ++e) EXPECT_NEAR(a[e], all[e], f.tolerance * all[e]) << e + 1;
      EXPECT_EQ(ResultValues(folder / ("B" + s + ".vtf")), a);
      EXPECT_EQ(ResultValues(folder / ("D" + s + ".vtf")), a);
      const std::vector<double> c = ResultValues(folder / ("C" + s + ".vtf"));
      ASSERT_EQ(c.size(), ninety.size());
      for (size_t e = 0; e < c.size(); ++e) EXPECT_NEAR(c[e], ninety[e], f.tolerance * ninety[e]) << e + 1;
      // The level count and the direction tell, beyond the tolerance.
      EXPECT_GT(std::fabs(ninety[0] / all[0] - 1), 3 * f.tolerance);
      if (!f.weibull && !previous.empty()) {
        EXPECT_GT(std::fabs(all[0] / previous[0] - 1), 3 * f.tolerance);
      }
      previous = all;
    }
  }
}

}  // namespace
}  // namespace sf::test
