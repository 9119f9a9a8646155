// The long-term VTF of the bundled example from command files: its values
// are those of the run parameters in force, whatever the process printed
// before, and those of an independent computation of the long-term
// statistics.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/tests/example_runs.h"
#include "app/tests/long_term_files.h"
#include "fatigue/run/tests/independent_long_term.h"
#include "testing/temp_dir.h"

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

// The text of the header line LABEL of the long-term response or VTF file
// FILE, after its colon.
std::string HeaderLine(const fs::path& file, const std::string& label) {
  std::ifstream in(file);
  for (std::string l; std::getline(in, l);)
    if (l.rfind(label, 0) == 0) return l.substr(l.find(": ") + 2);
  return "";
}
std::string ScfLine(const fs::path& file) { return HeaderLine(file, "# SCF factors"); }

// The example's command lines up to its first run, without its K-factors.
std::string ClimateWithoutFactors() {
  std::ifstream example(fs::path(VERGOL_SOURCE_DIR) / "examples/fatigue/commands.inp");
  std::string lines;
  for (std::string line; std::getline(example, line) && line.rfind("RUN ", 0) != 0;)
    if (line.rfind("ASSIGN K-FACTORS", 0) != 0) lines += line + "\n";
  return lines;
}

// The long-term response print and the VTF file of one run, one component
// and one level read the same moments: those of the component's records,
// with the K-factors and SCFs as the run's long-term stress chose, and for
// the principal stress of a run without long-term stress the check's
// (which carry them). Runs of the solid and the shell strip under the
// program's default K-factors, 2 1.5 1 1 1 and unit ones, each with and
// without SCFs (and one without long-term stress), made in one session and
// printed in the next: the print's values of all directions, element by
// element, at the probability 10^-3 (numerical fit) and at 20 years
// (Weibull fit) are the VTF file's, and the header of both says whether the
// factors were applied. Without them every K-factor set gives the unit
// set's values; with them the solids' scale by the factors' product.
TEST_F(LongTermVtf, PrintAndVtfOfAComponentReadTheSameMoments) {
  const struct {
    const char* name;
    const char* factors;  // assigned before the run, when not blank
    bool scf;
  } runs[] = {{"D0", "", false},
              {"D1", "", true},
              {"K0", "ASSIGN K-FACTORS ALL 2 1.5 1 1 1\n", false},
              {"K1", "", true},
              {"U0", "ASSIGN K-FACTORS ALL 1 1 1 1 1\n", false},
              {"U1", "", true}};
  const char* const components[] = {"SP1", "SXX"};
  const struct {
    const char* print;  // the print's levels
    const char* vtf;    // the VTF's level
    double scaling;     // how closely the values follow the factors (the Weibull fit in single precision)
  } levels[] = {{"PROBABILITY-LEVELS", "PROBABILITY-EXPONENT 3", 1e-4}, {"RETURN-PERIODS", "RETURN-PERIOD 20", 2e-3}};
  const auto stress = [](bool scf) {
    return std::string("DEFINE LONG-TERM-STRESS ON ") + (scf ? "SCF-YES" : "SCF-NO") +
           " LOCAL STATIC-NO ( ONLY SP1 SXX )\n";
  };
  for (const bool shells : {false, true}) {
    SCOPED_TRACE(shells ? "shells" : "solids");
    example::ModelOptions o = example::ExampleOptions();
    o.shells = shells;
    const fs::path folder = Folder(shells ? "scf_shells" : "scf_solids", o, "EXAMPLE");
    std::string made = ClimateWithoutFactors() +
                       "DEFINE LONG-TERM-PROBABILITIES ON 20 ( 3 ) NUMERICAL-FIT\n"
                       "DEFINE LONG-TERM-RETURN-PERIODS ON ( 20 ) WEIBULL-FIT\n";
    for (const auto& r : runs) {
      made += std::string(r.factors) + stress(r.scf) + "RUN FATIGUE-CHECK " + r.name +
              " 'Factors' ELEMENT-FATIGUE-CHECK YES\n";
      // The check's moments with the factors 2 1.5 1 1 1.
      if (std::string(r.name) == "K1")
        made += "DEFINE LONG-TERM-STRESS OFF\nRUN FATIGUE-CHECK KOFF 'Off' ELEMENT-FATIGUE-CHECK YES\n";
    }
    std::ofstream(folder / "made.inp") << made << "EXIT\n";
    const RunResult m = RunVergol(folder, "-L /PREFIX=./ /NAME=FATIGUE /STATUS=New", (folder / "made.inp").string());
    ASSERT_EQ(m.code, 0) << m.out;
    std::string printed;
    const auto ltr = [](const std::string& file, const std::string& run, const char* level, const char* c) {
      return "PRINT LONG-TERM-RESPONSE '" + file + "' NEW " + run + " ELEMENT ELEMENT-RESULTS " + level + " ALL " + c +
             " 'Max Stress'\n";
    };
    for (size_t l = 0; l < 2; ++l)
      for (const char* c : components) {
        const std::string tag = std::to_string(l) + c;
        for (const auto& r : runs)
          printed += ltr("P" + std::string(r.name) + tag, r.name, levels[l].print, c) +
                     "PRINT FATIGUE-RESULTS-VTF-FILE " + r.name + " V" + r.name + tag +
                     " NEW LONG-TERM-RESPONSE ELEMENT-RESULTS " + levels[l].vtf + " ( ALL ) ( ONLY " + c +
                     " ) ( ONLY 'Max Stress' )\n";
      }
    for (size_t l = 0; l < 2; ++l) printed += ltr("PKOFF" + std::to_string(l) + "SP1", "KOFF", levels[l].print, "SP1");
    std::ofstream(folder / "printed.inp") << "DEFINE LONG-TERM-RETURN-PERIODS ON ( 20 ) WEIBULL-FIT\n"
                                          << printed << "EXIT\n";
    const RunResult p = RunVergol(folder, "-L /PREFIX=./ /NAME=FATIGUE /STATUS=Old", (folder / "printed.inp").string());
    ASSERT_EQ(p.code, 0) << p.out;

    for (size_t l = 0; l < 2; ++l)
      for (const char* c : components) {
        const std::string tag = std::to_string(l) + c;
        std::map<std::string, std::vector<double>> values;
        for (const auto& r : runs) {
          SCOPED_TRACE(std::string(r.name) + " " + tag);
          const fs::path print = folder / ("P" + std::string(r.name) + tag + ".lis"),
                         vtf = folder / ("V" + std::string(r.name) + tag + ".vtf");
          const std::vector<double> a = Printed(print, "MaxStress"), b = ResultValues(vtf);
          ASSERT_EQ(a.size(), 4u);
          ASSERT_EQ(b.size(), 4u);
          for (size_t e = 0; e < a.size(); ++e) EXPECT_NEAR(a[e], b[e], 1e-4 * b[e]) << e + 1;
          EXPECT_EQ(ScfLine(print), r.scf ? "Applied" : "Not applied");
          EXPECT_EQ(ScfLine(vtf), ScfLine(print));
          values[r.name] = a;
        }
        SCOPED_TRACE(tag);
        const std::vector<double>& unit = values["U0"];
        const double tol = levels[l].scaling;
        for (size_t e = 0; e < unit.size(); ++e) {
          EXPECT_NEAR(values["D0"][e], unit[e], 1e-4 * unit[e]) << e + 1;
          EXPECT_NEAR(values["K0"][e], unit[e], 1e-4 * unit[e]) << e + 1;
          EXPECT_NEAR(values["U1"][e], unit[e], 1e-4 * unit[e]) << e + 1;
          if (!shells) {
            EXPECT_NEAR(values["D1"][e], 1.5 * unit[e], 1.5 * tol * unit[e]) << e + 1;
            EXPECT_NEAR(values["K1"][e], 3 * unit[e], 3 * tol * unit[e]) << e + 1;
          } else {
            EXPECT_GT(values["K1"][e], 1.2 * unit[e]) << e + 1;
          }
        }
        if (std::string(c) == "SP1") {
          const fs::path off = folder / ("PKOFF" + tag + ".lis");
          const std::vector<double> a = Printed(off, "MaxStress"), b = ResultValues(folder / ("VK1" + tag + ".vtf"));
          ASSERT_EQ(a.size(), b.size());
          for (size_t e = 0; e < a.size(); ++e) EXPECT_NEAR(a[e], b[e], 1e-4 * b[e]) << "off " << e + 1;
          EXPECT_EQ(ScfLine(off), "Applied");
        }
      }
  }
}

// The numerical fit of the VTF file, the command's and the one the run
// writes, reads a return period that falls inside the last interval of a
// table of 10 levels (3 years) between its last two levels, as the print
// does, and the independent computation; a period beyond it (10 years)
// alike.
TEST_F(LongTermVtf, NumericalFitInsideTheLastIntervalOfTheTable) {
  const fs::path folder = Folder("ltlast", example::ExampleOptions(), "EXAMPLE");
  const RunResult made = RunAfterClimate(folder,
                                         "DEFINE LONG-TERM-PROBABILITIES ON 10 ( 3 6 ) NUMERICAL-FIT\n"
                                         "DEFINE LONG-TERM-RETURN-PERIODS ON ( 1 3 10 ) NUMERICAL-FIT\n"
                                         "DEFINE LONG-TERM-STRESS ON SCF-NO LOCAL STATIC-NO ( ONLY SP1 SXX )\n"
                                         "DEFINE FATIGUE-RESULTS-VTF-FILE YES D NEW LONG-TERM-RESPONSE "
                                         "ELEMENT-RESULTS RETURN-PERIOD 3 ALL SXX 'Max Stress'\n"
                                         "RUN FATIGUE-CHECK R1 'Example fatigue run' ELEMENT-FATIGUE-CHECK YES\n");
  ASSERT_EQ(made.code, 0) << made.out;
  std::string lines;
  for (const char* c : {"SP1", "SXX"}) {
    lines += std::string("PRINT LONG-TERM-RESPONSE 'P") + c + "' NEW R1 ELEMENT ELEMENT-RESULTS RETURN-PERIODS ALL " +
             c + " 'Max Stress'\n";
    for (const char* years : {"3", "10"})
      lines += std::string("PRINT FATIGUE-RESULTS-VTF-FILE R1 V") + c + years +
               " NEW LONG-TERM-RESPONSE ELEMENT-RESULTS RETURN-PERIOD " + years + " ( ALL ) ( ONLY " + c +
               " ) ( ONLY 'Max Stress' )\n";
  }
  std::ofstream(folder / "print.inp") << lines << "EXIT\n";
  const RunResult r = RunVergol(folder, "-L /PREFIX=./ /NAME=FATIGUE /STATUS=Old", (folder / "print.inp").string());
  ASSERT_EQ(r.code, 0) << r.out;

  for (const char* c : {"SP1", "SXX"}) {
    SCOPED_TRACE(c);
    const std::vector<double> three = ResultValues(folder / (std::string("V") + c + "3.vtf")),
                              ten = ResultValues(folder / (std::string("V") + c + "10.vtf"));
    ASSERT_EQ(three.size(), 4u);
    EXPECT_EQ(Printed(folder / (std::string("P") + c + ".lis"), "MaxStress", 1), three);
    EXPECT_EQ(Printed(folder / (std::string("P") + c + ".lis"), "MaxStress", 2), ten);
    for (size_t e = 0; e < three.size(); ++e) EXPECT_LT(three[e], ten[e]) << e + 1;
    // The file the run wrote itself.
    if (std::string(c) == "SXX") {
      EXPECT_EQ(ResultValues(folder / "D.vtf"), three);
    }
  }
  Open(folder);
  const ind::Climate climate = ExampleClimate();
  const std::vector<Use> uses = Uses("R1");
  ASSERT_EQ(uses.size(), 4u);
  const std::vector<double> vtf = ResultValues(folder / "VSP13.vtf");
  for (size_t e = 0; e < uses.size(); ++e) {
    const ind::Expected x =
        ind::Check(example::ExampleOptions(), climate, kExampleCurve, std::stoi(uses[e].member), uses[e].pos, 20);
    const std::vector<ind::SeaMoments> seas = ind::SeasOf(climate, x);
    // The probability per cycle of 3 years: the mean period over them.
    double rate = 0;
    for (const ind::SeaMoments& s : seas) rate += s.p * std::sqrt(s.m2 / s.m0) / (2 * M_PI);
    const double px = 1 / (rate * 3 * 3.1536e7);
    const double want = ind::LongTermAmplitude(seas, 0, 10, 20, 20, px, false);
    EXPECT_NEAR(vtf[e], want, 2e-5 * want) << e + 1;
  }
}

// The numerical fit reads the VTF file's level as the print reads it,
// inside the exceedance table and beyond either end: runs of 10 and of 3
// levels (K-factors 1, Sxx), made in one session with a VTF file each, are
// printed in the next at the return periods 10, 100 and 1000 years and the
// probabilities 10^-1, 10^-3 and 10^-10, and a VTF file is written of each.
// Element by element the VTF file's maximum stress is the print's, the
// file written during the run the command's, and both the independent
// reading of the table (to the file's five digits); the values rise with
// the return period and fall with the probability. With 10 levels the
// table's top level lies near 58 years: the values inside it and beyond
// it at 100 and 1000 years are within 1 % of the amplitude that the sea
// states' Rayleigh exceedances give at that probability, at 10^-10 (some
// 3,000 years) within 2 %.
TEST_F(LongTermVtf, NumericalFitReadsEveryLevelAsThePrint) {
  const fs::path folder = Folder("ltends", example::ExampleOptions(), "EXAMPLE");
  const auto vtf = [](const std::string& run, const std::string& file, const std::string& level) {
    return "DEFINE FATIGUE-RESULTS-VTF-FILE YES " + file + " NEW LONG-TERM-RESPONSE ELEMENT-RESULTS " + level +
           " ( ALL ) ( ONLY SXX ) ( ONLY 'Max Stress' )\nRUN FATIGUE-CHECK " + run +
           " 'Levels' ELEMENT-FATIGUE-CHECK YES\n";
  };
  const RunResult made = RunAfterClimate(folder,
                                         "DEFINE LONG-TERM-PROBABILITIES ON 10 ( 1 3 10 ) NUMERICAL-FIT\n"
                                         "DEFINE LONG-TERM-RETURN-PERIODS ON ( 10 100 1000 ) NUMERICAL-FIT\n"
                                         "DEFINE LONG-TERM-STRESS ON SCF-NO LOCAL STATIC-NO ( ONLY SXX )\n" +
                                             vtf("L10", "D10", "RETURN-PERIOD 1000") +
                                             "DEFINE LONG-TERM-PROBABILITIES ON 3 ( 1 3 10 ) NUMERICAL-FIT\n" +
                                             vtf("L3", "D3", "PROBABILITY-EXPONENT 1"));
  ASSERT_EQ(made.code, 0) << made.out;
  const struct {
    const char* list;  // the print's
    const char* vtf;   // the VTF's level
    bool years;
    double value;  // years, or the exponent
    double root;   // how closely 10 levels give the Rayleigh root
  } levels[] = {{"RETURN-PERIODS", "RETURN-PERIOD", true, 10, 1e-2},
                {"RETURN-PERIODS", "RETURN-PERIOD", true, 100, 1e-2},
                {"RETURN-PERIODS", "RETURN-PERIOD", true, 1000, 1e-2},
                {"PROBABILITY-LEVELS", "PROBABILITY-EXPONENT", false, 1, 1e-2},
                {"PROBABILITY-LEVELS", "PROBABILITY-EXPONENT", false, 3, 1e-2},
                {"PROBABILITY-LEVELS", "PROBABILITY-EXPONENT", false, 10, 2e-2}};
  const auto number = [](double v) { return std::to_string(static_cast<int>(v)); };
  const auto tag = [&](const std::string& run, const auto& l) { return run + (l.years ? "Y" : "E") + number(l.value); };
  std::string lines;
  for (const char* run : {"L10", "L3"}) {
    for (const char* list : {"RETURN-PERIODS", "PROBABILITY-LEVELS"})
      lines += std::string("PRINT LONG-TERM-RESPONSE 'P") + run + list[0] + "' NEW " + run +
               " ELEMENT ELEMENT-RESULTS " + list + " ALL SXX 'Max Stress'\n";
    for (const auto& l : levels)
      lines += std::string("PRINT FATIGUE-RESULTS-VTF-FILE ") + run + " V" + tag(run, l) +
               " NEW LONG-TERM-RESPONSE ELEMENT-RESULTS " + l.vtf + " " + number(l.value) +
               " ( ALL ) ( ONLY SXX ) ( ONLY 'Max Stress' )\n";
  }
  std::ofstream(folder / "print.inp") << lines << "EXIT\n";
  const RunResult r = RunVergol(folder, "-L /PREFIX=./ /NAME=FATIGUE /STATUS=Old", (folder / "print.inp").string());
  ASSERT_EQ(r.code, 0) << r.out;

  Open(folder);
  const ind::Climate climate = ExampleClimate();
  const std::vector<Use> uses = Uses("L10");
  ASSERT_EQ(uses.size(), 4u);
  std::vector<std::vector<ind::SeaMoments>> seas;
  for (const Use& u : uses)
    seas.push_back(ind::SeasOf(
        climate, ind::Check(example::ExampleOptions(), climate, kExampleCurve, std::stoi(u.member), u.pos, 20)));
  for (const auto& [run, count] : {std::pair<std::string, int>{"L10", 10}, {"L3", 3}}) {
    std::map<std::string, std::vector<double>> values;
    for (size_t i = 0; i < std::size(levels); ++i) {
      const auto& l = levels[i];
      const std::string name = tag(run, l);
      SCOPED_TRACE(name);
      const std::vector<double> v = ResultValues(folder / ("V" + name + ".vtf"));
      ASSERT_EQ(v.size(), 4u);
      const fs::path print = folder / ("P" + run + l.list[0] + ".lis");
      EXPECT_EQ(Printed(print, "MaxStress", l.years ? i : i - 3), v);
      values[name] = v;
      for (size_t e = 0; e < v.size(); ++e) {
        double rate = 0;  // cycles per second
        for (const ind::SeaMoments& s : seas[e]) rate += s.p * std::sqrt(s.m2 / s.m0) / (2 * M_PI);
        const double px = l.years ? 1 / (rate * l.value * 3.1536e7) : std::pow(10.0, -l.value);
        const double table = ind::LongTermAmplitude(seas[e], 0, count, 20, 20, px, false);
        EXPECT_NEAR(v[e], table, 5e-5 * table) << e + 1;
        if (count == 10) {
          const double root = ind::RayleighRoot(seas[e], 0, px);
          EXPECT_NEAR(v[e], root, l.root * root) << e + 1;
        }
      }
    }
    SCOPED_TRACE(run);
    for (size_t e = 0; e < 4; ++e) {
      EXPECT_LT(values[run + "Y10"][e], values[run + "Y100"][e]) << e + 1;
      EXPECT_LT(values[run + "Y100"][e], values[run + "Y1000"][e]) << e + 1;
      EXPECT_LT(values[run + "E1"][e], values[run + "E3"][e]) << e + 1;
      EXPECT_LT(values[run + "E3"][e], values[run + "E10"][e]) << e + 1;
    }
  }
  EXPECT_EQ(ResultValues(folder / "D10.vtf"), ResultValues(folder / "VL10Y1000.vtf"));
  EXPECT_EQ(ResultValues(folder / "D3.vtf"), ResultValues(folder / "VL3E1.vtf"));
}

// A hotspot run's equivalent stress comes from the stresses of its other
// components: without the factors under SCF-NO, with them under SCF-YES.
// The example's hotspot (whose stress is along x, a static stress of 2e7
// along x added) run under the program's default K-factors (1.5), under
// 2 1.5 1 1 1 and under unit ones, in one session, printed in the next:
// at each of its three points Seq's maximum stress, amplitude and static
// stress are Sxx's; under SCF-NO the amplitudes are the unit factors',
// under SCF-YES they scale by the factors' product, and the header says
// which.
TEST_F(LongTermVtf, HotspotEquivalentStressTakesTheFactorsOfItsComponents) {
  example::ModelOptions o = example::ExampleOptions();
  o.statics = {{900, 2.0e7}};
  const fs::path folder = Folder("hotseq", o, "EXAMPLE");
  const struct {
    const char* name;
    const char* factors;  // assigned before the run, when not blank
    bool scf;
    double product;  // of the factors, under SCF-YES
  } runs[] = {{"HD0", "", false, 1},
              {"HD1", "", true, 1.5},
              {"HK0", "ASSIGN K-FACTORS ALL 2 1.5 1 1 1\n", false, 1},
              {"HK1", "", true, 3},
              {"HU0", "ASSIGN K-FACTORS ALL 1 1 1 1 1\n", false, 1}};
  std::string made = ClimateWithoutFactors() +
                     "DEFINE LONG-TERM-PROBABILITIES ON 20 ( 3 ) NUMERICAL-FIT\n"
                     "DEFINE STATIC-STRESS ON ADD-STATIC-AND-DYNAMIC-LOADS 900 1.0\n"
                     "CREATE FATIGUE-CHECK-POINTS HOTSPOT-CHECK 'Corner of the strip' NODE 1 1 NODE 5 2 NODE 13 4 "
                     "SKIP CURRENT-SUPERELEMENT INCLUDE HX\n";
  for (const auto& r : runs)
    made += std::string(r.factors) + "DEFINE LONG-TERM-STRESS ON " + (r.scf ? "SCF-YES" : "SCF-NO") +
            " LOCAL STATIC-YES ( ONLY SP1 SXX SEQ )\nRUN FATIGUE-CHECK " + r.name +
            " 'Factors' HOTSPOT-FATIGUE-CHECK YES\n";
  std::ofstream(folder / "made.inp") << made << "EXIT\n";
  const RunResult m = RunVergol(folder, "-L /PREFIX=./ /NAME=FATIGUE /STATUS=New", (folder / "made.inp").string());
  ASSERT_EQ(m.code, 0) << m.out;
  const char* const components[] = {"SXX", "SEQ"};
  std::string lines;
  for (const auto& r : runs)
    for (const char* c : components)
      lines += std::string("PRINT LONG-TERM-RESPONSE 'P") + r.name + c + "' NEW " + r.name +
               " HOTSPOT PROBABILITY-LEVELS ALL " + c + " ( ONLY 'Max Stress' 'Stress Amplitude' 'Static Stress' )\n";
  std::ofstream(folder / "print.inp") << lines << "EXIT\n";
  const RunResult p = RunVergol(folder, "-L /PREFIX=./ /NAME=FATIGUE /STATUS=Old", (folder / "print.inp").string());
  ASSERT_EQ(p.code, 0) << p.out;

  const auto file = [&](const std::string& run, const char* c) { return folder / ("P" + run + c + ".lis"); };
  const std::vector<double> unit = Printed(file("HU0", "SXX"), "StrAmplitude");
  ASSERT_EQ(unit.size(), 3u);
  for (const auto& r : runs) {
    SCOPED_TRACE(r.name);
    for (const char* parameter : {"MaxStress", "StrAmplitude", "StaticStress"}) {
      const std::vector<double> sxx = Printed(file(r.name, "SXX"), parameter),
                                seq = Printed(file(r.name, "SEQ"), parameter);
      ASSERT_EQ(sxx.size(), 3u) << parameter;
      ASSERT_EQ(seq.size(), 3u) << parameter;
      for (size_t k = 0; k < sxx.size(); ++k) EXPECT_NEAR(seq[k], sxx[k], 1e-4 * sxx[k]) << parameter << " " << k + 1;
    }
    const std::vector<double> amplitude = Printed(file(r.name, "SEQ"), "StrAmplitude");
    for (size_t k = 0; k < unit.size(); ++k)
      EXPECT_NEAR(amplitude[k], r.product * unit[k], 1e-4 * r.product * unit[k]) << k + 1;
    EXPECT_EQ(ScfLine(file(r.name, "SEQ")), r.scf ? "Applied" : "Not applied");
  }
}

// The long-term print or VTF file FILE of run RUN, its run name and the
// date it was written masked.
std::string OfAnyRun(const fs::path& file, const std::string& run) {
  std::istringstream in(vtest::ReadWholeFile(file.string()));
  std::string masked;
  for (std::string l; std::getline(in, l);)
    if (l.rfind("# Run date", 0) != 0)
      masked += std::regex_replace(l, std::regex("\\b" + run + "(?=_|\\b)"), "RUN") + "\n";
  return masked;
}

// A VTF file written during a run whose results are not saved concerns that
// run alone: element and hotspot runs saved after it, in its session and
// in the next, save every long-term stress component, so that their
// long-term prints and VTF files of each component, Sp1 and its static
// stress included, are those of the same runs made before it.
TEST_F(LongTermVtf, RunsAfterAnUnsavedVtfRunSaveEveryComponent) {
  example::ModelOptions o = example::ExampleOptions();
  o.statics = {{900, 2.0e7}};
  const fs::path folder = Folder("unsaved", o, "EXAMPLE");
  const std::string hotspot =
      "CREATE FATIGUE-CHECK-POINTS HOTSPOT-CHECK 'Corner' NODE 1 1 NODE 5 2 NODE 13 4 SKIP "
      "CURRENT-SUPERELEMENT INCLUDE HX\n";
  const RunResult made =
      RunAfterClimate(folder,
                      "DEFINE LONG-TERM-PROBABILITIES ON 20 ( 3 ) NUMERICAL-FIT\n"
                      "DEFINE STATIC-STRESS ON ADD-STATIC-AND-DYNAMIC-LOADS 900 1.5\n"
                      "DEFINE LONG-TERM-STRESS ON SCF-NO LOCAL STATIC-YES ( ONLY SP1 SXX SEQ )\n"
                      "RUN FATIGUE-CHECK B1 'Before' ELEMENT-FATIGUE-CHECK YES\n" +
                          hotspot +
                          "RUN FATIGUE-CHECK BH 'Before' HOTSPOT-FATIGUE-CHECK YES\n"
                          "DEFINE FATIGUE-RESULTS-VTF-FILE YES D NEW LONG-TERM-RESPONSE ELEMENT-RESULTS "
                          "PROBABILITY-EXPONENT 3 ( ONLY ALL ) ( ONLY SXX ) ( ONLY 'Max Stress' )\n"
                          "RUN FATIGUE-CHECK U1 'Unsaved' ELEMENT-FATIGUE-CHECK NO\n"
                          "DEFINE FATIGUE-RESULTS-VTF-FILE NO\n"
                          "RUN FATIGUE-CHECK A1 'After' ELEMENT-FATIGUE-CHECK YES\n");
  ASSERT_EQ(made.code, 0) << made.out;
  ASSERT_TRUE(fs::exists(folder / "D.vtf"));
  std::ofstream(folder / "next.inp") << "RUN FATIGUE-CHECK A2 'Next session' ELEMENT-FATIGUE-CHECK YES\n"
                                        "RUN FATIGUE-CHECK AH 'Next session' HOTSPOT-FATIGUE-CHECK YES\nEXIT\n";
  const RunResult next = RunVergol(folder, "-L /PREFIX=./ /NAME=FATIGUE /STATUS=Old", (folder / "next.inp").string());
  ASSERT_EQ(next.code, 0) << next.out;

  const char* const components[] = {"SP1", "SEQ"};
  std::string lines;
  for (const char* c : components) {
    for (const char* run : {"B1", "A1", "A2"})
      lines += std::string("PRINT LONG-TERM-RESPONSE 'P") + run + c + "' NEW " + run +
               " ELEMENT ELEMENT-FATIGUE-POINT-RESULTS PROBABILITY-LEVELS ALL " + c +
               " ( ONLY 'Max Stress' 'Static Stress' )\n"
               "PRINT FATIGUE-RESULTS-VTF-FILE " +
               run + " V" + run + c +
               " NEW LONG-TERM-RESPONSE ELEMENT-FATIGUE-POINT-RESULTS PROBABILITY-EXPONENT 3 ( ALL ) ( ONLY " + c +
               " ) ( ONLY 'Max Stress' 'Static Stress' )\n";
    for (const char* run : {"BH", "AH"})
      lines += std::string("PRINT LONG-TERM-RESPONSE 'P") + run + c + "' NEW " + run +
               " HOTSPOT PROBABILITY-LEVELS ALL " + c + " ( ONLY 'Max Stress' 'Static Stress' )\n";
  }
  std::ofstream(folder / "print.inp") << lines << "EXIT\n";
  const RunResult printed =
      RunVergol(folder, "-L /PREFIX=./ /NAME=FATIGUE /STATUS=Old", (folder / "print.inp").string());
  EXPECT_EQ(printed.code, 0) << printed.out;
  for (const char* c : components) {
    SCOPED_TRACE(c);
    const fs::path before = folder / (std::string("PB1") + c + ".lis");
    // The static stress (2e7 along x, times 1.5) is in the print.
    EXPECT_NE(OfAnyRun(before, "B1").find("3.0000E+07"), std::string::npos);
    for (const char* run : {"A1", "A2"}) {
      SCOPED_TRACE(run);
      EXPECT_EQ(OfAnyRun(folder / (std::string("P") + run + c + ".lis"), run), OfAnyRun(before, "B1"));
      EXPECT_EQ(OfAnyRun(folder / (std::string("V") + run + c + ".vtf"), run),
                OfAnyRun(folder / (std::string("VB1") + c + ".vtf"), "B1"));
    }
    EXPECT_EQ(OfAnyRun(folder / (std::string("PAH") + c + ".lis"), "AH"),
              OfAnyRun(folder / (std::string("PBH") + c + ".lis"), "BH"));
  }
}

// The long-term print of Sp1 of a run that made no records of it (its
// long-term stress off, or Sp1 not among its components) reads the check's
// stresses, which come without static stresses: its header says none is
// included, as its maximum stresses (the amplitudes) and static stresses
// (0) show, also where the run's definitions asked for them; a component of
// the run adds its static stress (2e7 along x, times 1.5). Element and
// hotspot runs, printed in the next session.
TEST_F(LongTermVtf, PrintOfTheChecksStressesAddsNoStaticStress) {
  example::ModelOptions o = example::ExampleOptions();
  o.statics = {{900, 2.0e7}};
  const fs::path folder = Folder("nostatic", o, "EXAMPLE");
  const RunResult made =
      RunAfterClimate(folder,
                      "DEFINE LONG-TERM-PROBABILITIES ON 20 ( 3 ) NUMERICAL-FIT\n"
                      "DEFINE STATIC-STRESS ON ADD-STATIC-AND-DYNAMIC-LOADS 900 1.5\n"
                      "DEFINE LONG-TERM-STRESS ON SCF-NO LOCAL STATIC-YES ( ONLY SXX )\n"
                      "RUN FATIGUE-CHECK R1 'Sxx' ELEMENT-FATIGUE-CHECK YES\n"
                      "CREATE FATIGUE-CHECK-POINTS HOTSPOT-CHECK 'Corner' NODE 1 1 NODE 5 2 NODE 13 4 SKIP "
                      "CURRENT-SUPERELEMENT INCLUDE HX\n"
                      "RUN FATIGUE-CHECK H1 'Sxx' HOTSPOT-FATIGUE-CHECK YES\n"
                      "DEFINE LONG-TERM-STRESS OFF\n"
                      "RUN FATIGUE-CHECK R2 'Off' ELEMENT-FATIGUE-CHECK YES\n"
                      "RUN FATIGUE-CHECK H2 'Off' HOTSPOT-FATIGUE-CHECK YES\n");
  ASSERT_EQ(made.code, 0) << made.out;
  const struct {
    const char* run;
    const char* component;
    const char* statics;  // the header's line
  } prints[] = {{"R1", "SP1", "Not included"},
                {"R2", "SP1", "Not included"},
                {"H1", "SP1", "Not included"},
                {"H2", "SP1", "Not included"},
                {"R1", "SXX", "Sxx - static stress in local system included"},
                {"H1", "SXX", "Sxx - static in local system included"}};
  std::string lines;
  for (const auto& p : prints)
    lines += std::string("PRINT LONG-TERM-RESPONSE 'P") + p.run + p.component + "' NEW " + p.run +
             (p.run[0] == 'H' ? " HOTSPOT" : " ELEMENT ELEMENT-RESULTS") + " PROBABILITY-LEVELS ALL " + p.component +
             " ( ONLY 'Max Stress' 'Stress Amplitude' 'Static Stress' )\n";
  std::ofstream(folder / "print.inp") << lines << "EXIT\n";
  const RunResult r = RunVergol(folder, "-L /PREFIX=./ /NAME=FATIGUE /STATUS=Old", (folder / "print.inp").string());
  ASSERT_EQ(r.code, 0) << r.out;
  for (const auto& p : prints) {
    SCOPED_TRACE(std::string(p.run) + " " + p.component);
    const fs::path file = folder / (std::string("P") + p.run + p.component + ".lis");
    EXPECT_EQ(HeaderLine(file, "# Static stress"), p.statics);
    if (p.run[0] == 'H') continue;
    const bool added = std::string(p.statics) != "Not included";
    const std::vector<double> max = Printed(file, "MaxStress"), amplitude = Printed(file, "StrAmplitude");
    ASSERT_EQ(max.size(), 4u);
    ASSERT_EQ(amplitude.size(), 4u);
    for (size_t e = 0; e < max.size(); ++e) EXPECT_NEAR(max[e], amplitude[e] + (added ? 3e7 : 0), 1e-4 * max[e]);
    EXPECT_EQ(Printed(file, "StaticStress"), std::vector<double>(4, added ? 3e7 : 0));
  }
}

// The long-term VTF file that a run whose results are not saved writes
// while it runs holds what the VTF command gives for the same run saved:
// either fit, element and point results, a probability and a return
// period, a component and Sp1 with its static stress.
TEST_F(LongTermVtf, VtfOfAnUnsavedRunIsThatOfTheRunSaved) {
  example::ModelOptions o = example::ExampleOptions();
  o.statics = {{900, 2.0e7}};
  const fs::path folder = Folder("unsavedvtf", o, "EXAMPLE");
  const struct {
    const char* fit;
    const char* vtf;  // the VTF file's options
  } cases[] = {
      {"NUMERICAL-FIT", "ELEMENT-RESULTS PROBABILITY-EXPONENT 3 ( ONLY ALL ) ( ONLY SXX ) ( ONLY 'Max Stress' )"},
      {"WEIBULL-FIT",
       "ELEMENT-FATIGUE-POINT-RESULTS RETURN-PERIOD 20 ( ONLY 90 ) ( ONLY SP1 ) ( ONLY 'Stadyn Factor' )"},
  };
  std::string runs =
      "DEFINE STATIC-STRESS ON ADD-STATIC-AND-DYNAMIC-LOADS 900 1.5\n"
      "DEFINE LONG-TERM-STRESS ON SCF-NO LOCAL STATIC-YES ( ONLY SP1 SXX )\n";
  std::string prints;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string n = std::to_string(i + 1);
    runs += std::string("DEFINE LONG-TERM-PROBABILITIES ON 20 ( 3 ) ") + cases[i].fit +
            "\nDEFINE LONG-TERM-RETURN-PERIODS ON ( 20 ) " + cases[i].fit +
            "\nDEFINE FATIGUE-RESULTS-VTF-FILE NO\nRUN FATIGUE-CHECK S" + n +
            " 'Saved' ELEMENT-FATIGUE-CHECK YES\nDEFINE FATIGUE-RESULTS-VTF-FILE YES U" + n +
            " NEW LONG-TERM-RESPONSE " + cases[i].vtf + "\nRUN FATIGUE-CHECK U" + n +
            " 'Not saved' ELEMENT-FATIGUE-CHECK NO\n";
    prints += "PRINT FATIGUE-RESULTS-VTF-FILE S" + n + " P" + n + " NEW LONG-TERM-RESPONSE " + cases[i].vtf + "\n";
  }
  const RunResult made = RunAfterClimate(folder, runs);
  ASSERT_EQ(made.code, 0) << made.out;
  std::ofstream(folder / "print.inp") << prints << "EXIT\n";
  const RunResult r = RunVergol(folder, "-L /PREFIX=./ /NAME=FATIGUE /STATUS=Old", (folder / "print.inp").string());
  ASSERT_EQ(r.code, 0) << r.out;
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].vtf);
    const std::string n = std::to_string(i + 1);
    const std::string saved = OfAnyRun(folder / ("P" + n + ".vtf"), "S" + n);
    EXPECT_EQ(OfAnyRun(folder / ("U" + n + ".vtf"), "U" + n), saved);
    const std::vector<double> values = ResultValues(folder / ("P" + n + ".vtf"));
    ASSERT_FALSE(values.empty());
    for (const double v : values) EXPECT_GT(v, 1) << saved;
  }
}

}  // namespace
}  // namespace sf::test
