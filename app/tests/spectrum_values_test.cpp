// Values a wave spectrum cannot be formed with, as a user types them and as
// a database holds them. A command that takes them (CREATE WAVE-STATISTICS
// of an all-parameter scatter, ASSIGN WAVE-SPECTRUM-SHAPE, DALMURIN's
// CREATE and CHANGE WAVE-SPECTRUM) refuses them with the shape and the
// values, stores nothing and the next command goes on; values that can be
// formed, however large, are stored and their journal replays to them. A
// database holding such a value opens in both programs and both modes,
// and the command that uses it tells the damaged record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <numbers>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/tests/command_runs.h"
#include "app/tests/run_vergol.h"
#include "app/tests/stored_data.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace vtest::commands;

// The example's folder with its database made by LINES in BASE (the
// fatigue example's with its runs when RUNS).
void MakeBase(const fs::path& base, Example e, const std::string& lines, bool runs = false) {
  std::string example = ExampleFolder(base, e);
  if (e == Example::kFatigue && !runs) example = example.substr(0, example.find("RUN FATIGUE-CHECK"));
  const RunResult made = RunIn(base, e, "New", "setup.txt", example + lines);
  ASSERT_EQ(made.code, 0) << made.out;
}

// A copy of the folder BASE as TO.
fs::path Copy(const fs::path& base, const fs::path& to) {
  fs::copy(base, to, fs::copy_options::recursive);
  return to;
}

// The results of JOBS (each a run of the program), at most four running at
// a time.
std::vector<RunResult> RunBatched(const std::vector<std::function<RunResult()>>& jobs) {
  constexpr size_t kBatch = 4;
  std::vector<RunResult> results;
  for (size_t first = 0; first < jobs.size(); first += kBatch) {
    std::vector<std::future<RunResult>> running;
    for (size_t i = first; i < std::min(jobs.size(), first + kBatch); ++i)
      running.push_back(std::async(std::launch::async, jobs[i]));
    for (auto& f : running) results.push_back(f.get());
  }
  return results;
}

// What the journal in DIR of example E holds after its first SIZE bytes.
std::string JournalAfter(const fs::path& dir, Example e, size_t size) {
  return vtest::ReadWholeFile((dir / Journal(e)).string()).substr(size);
}

// The examples with an all-parameter scatter, an Ochi-Hubble spectrum and a
// user spectrum to change.
const std::string kFatigueScatter =
    "CREATE WAVE-STATISTICS AP2 'Swell and wind' ALL-PARAM-SCATTER OCHI-HUBBLE PROBABILITY ( ONLY 2 10 2 1 5 1 1 )\n";
const std::string kDalmurinSpectra =
    "CREATE WAVE-SPECTRUM OH 'Swell and wind' OCHI-HUBBLE SINGLE 2 12 3 3 8 2\n"
    "CREATE SN-CURVE SNB USER 'steep' 3000 9.906 7 HORISONTAL-TAIL\n"
    "CREATE WAVE-SPECTRUM US 'Points' USER-SPECIFIED ( ONLY 0.4 1 0.8 2 1.2 1 )\n";

// The lines typed: BEFORE (none when empty), LINE and NEXT.
std::string Typed(const std::string& before, const std::string& line, const std::string& next) {
  return (before.empty() ? "" : before + "\n") + line + "\n" + next + "\n";
}

// After each command: a print, to show that the program goes on.
const char* const kFatigueNext = "SELECT ELEMENTS ONLY ALL";
const char* const kDalmurinNext = "PRINT WAVE-SPECTRUM SPECTRUM-STATISTICS ( INCLUDE JS4 )";

TEST(SpectrumValues, ThoseThatCannotBeFormedAreRefusedWhereTyped) {
  vtest::TempDir dir("spectrum_values");
  const fs::path bases[2] = {dir.path() / "fatigue", dir.path() / "dalmurin"};
  ASSERT_NO_FATAL_FAILURE(MakeBase(bases[0], Example::kFatigue, kFatigueScatter));
  ASSERT_NO_FATAL_FAILURE(MakeBase(bases[1], Example::kDalmurin, kDalmurinSpectra));
  const auto next = [](Example e) { return std::string(e == Example::kFatigue ? kFatigueNext : kDalmurinNext); };
  const std::string all_param = "CREATE WAVE-STATISTICS AP1 'Swell and wind' ALL-PARAM-SCATTER OCHI-HUBBLE PROBABILITY";
  const struct {
    Example example;
    std::string line;
    std::vector<const char*> refusal;  // none: the values are formed and stored
    // A line typed before it, journaled with it (a row whose values are
    // formed).
    std::string before = {};
  } cases[] = {
      // General gamma fails where L and N meet, over the run's frequencies.
      {Example::kFatigue,
       "ASSIGN WAVE-SPECTRUM-SHAPE SCAT1 GENERAL-GAMMA 700 4 ALL",
       {"The General Gamma spectrum shape with L = 700.0 and N = 4.0 cannot be", "DGAMMA", "OVERFLOWS.",
        "No spectrum shape is assigned."}},
      {Example::kFatigue, "ASSIGN WAVE-SPECTRUM-SHAPE SCAT1 GENERAL-GAMMA 5 300 ALL", {}},
      {Example::kFatigue, "ASSIGN WAVE-SPECTRUM-SHAPE SCAT1 GENERAL-GAMMA 300 4 ALL", {}},
      {Example::kFatigue, "ASSIGN WAVE-SPECTRUM-SHAPE SCAT1 GENERAL-GAMMA 600 4 ALL", {}},
      // The fourth moment of a run's response diverges.
      {Example::kFatigue,
       "ASSIGN WAVE-SPECTRUM-SHAPE SCAT1 GENERAL-GAMMA 4.5 0.5 ALL",
       {"L = 4.5 and N = 0.5 cannot be", "L + N must exceed 5.", "No spectrum shape is assigned."}},
      {Example::kFatigue,
       all_param + " ( ONLY 2 10 2 1 5 1 0.5 3 12 172 2 6 1 0.5 )",
       {"The Ochi-Hubble spectrum of cell 2 of wave statistics AP1 cannot be", "172.0", "171.61.",
        "The wave statistics are not stored."}},
      // Its ordinates over the run's frequencies are not finite: a wind
      // sea 1E30 times the swell, whose height a run's spectra are per.
      {Example::kFatigue,
       all_param + " ( ONLY 1E-30 10 2 1 5 2 0.5 )",
       {"The Ochi-Hubble spectrum of cell 1", "finite numbers.", "The wave statistics are not stored."}},
      // Narrow seas up to the limit, whose powers exceed the reals where
      // their ordinates vanish.
      {Example::kFatigue, all_param + " ( ONLY 2 10 2 1 5 20 0.5 2 15 171.61 1 6 171.61 0.5 )", {}},
      {Example::kFatigue, all_param + " ( ONLY 2 10 2 1 5 1 0.5 3 12 5 2 6 1 0.5 )", {}},
      // A design life whose seconds and stress cycles the reals cannot
      // carry; the longest they can.
      {Example::kFatigue,
       "DEFINE SHELL-FATIGUE-CONSTANTS ZQBC-I 1E33 1.0 20 1 1.5 1 1 1 1 1",
       {"Shell Fatigue Constants: A target fatigue life of 1.0E+33 years is", "at most 1.0E+31 years",
        "single-precision reals."}},
      {Example::kFatigue, "DEFINE SHELL-FATIGUE-CONSTANTS ZQBC-I 1E31 1.0 20 1 1.5 1 1 1 1 1", {}},
      // A change refused keeps the scatter as it was.
      {Example::kFatigue,
       "CHANGE WAVE-STATISTICS AP2 'x' ALL-PARAM-SCATTER OCHI-HUBBLE ( ONLY 2 10 2 1 5 1 0.5 3 12 172 2 6 1 0.5 )",
       {"The Ochi-Hubble spectrum of cell 2 of wave statistics AP2 cannot be", "171.61.",
        "The wave statistics are not changed."}},
      {Example::kDalmurin,
       "CREATE WAVE-SPECTRUM GS 'x' OCHI-HUBBLE SINGLE 2 12 172 3 8 2",
       {"Ochi-Hubble spectrum GS cannot be formed with", "171.61.", "No wave spectrum is created"}},
      {Example::kDalmurin,
       "CHANGE WAVE-SPECTRUM OH 'x' OCHI-HUBBLE 2 12 3 3 8 172",
       {"Ochi-Hubble spectrum OH cannot be formed with", "172.0", "171.61.", "The wave spectrum is not changed"}},
      {Example::kDalmurin, "CHANGE WAVE-SPECTRUM OH 'x' OCHI-HUBBLE 2 12 3 3 8 4", {}},
      // A narrow swell over a range that starts low: x^-29 beyond the reals
      // where the ordinate is 0.
      {Example::kDalmurin,
       "CREATE WAVE-SPECTRUM A7 'l7' OCHI-HUBBLE SINGLE 2 15 7 1 6 2",
       {},
       "DEFINE FREQUENCY-RANGE 0.02 1.6"},
      {Example::kDalmurin,
       "CREATE WAVE-SPECTRUM TC 'x' TORSETHAUGEN SINGLE 2E6 10",
       {"Torsethaugen spectrum TC cannot be formed with Hs = 2.0E+06 and Tp = 10.0", "X SO BIG GAMMA OVERFLOWS.",
        "No wave spectrum is created"}},
      // Its Tz is not a number.
      {Example::kDalmurin,
       "CREATE WAVE-SPECTRUM TC 'x' TORSETHAUGEN SINGLE 1E6 10",
       {"Torsethaugen spectrum TC cannot be formed with Hs = 1.0E+06", "not finite"}},
      {Example::kDalmurin, "CREATE WAVE-SPECTRUM TC 'x' TORSETHAUGEN SINGLE 3 10", {}},
      {Example::kDalmurin,
       "CREATE WAVE-SPECTRUM GG 'x' GENERAL-GAMMA FULL-RANGE 6 7 1 700 4",
       {"General Gamma spectrum GG1 cannot be formed", "General Gamma spectrum GG2 cannot be formed"}},
      {Example::kDalmurin, "CREATE WAVE-SPECTRUM GG 'x' GENERAL-GAMMA SINGLE 1 7 150 4", {}},
      // An S-N curve too steep for the gamma functions (3000 typed for 3.000).
      {Example::kDalmurin,
       "CREATE LONG-TERM-FATIGUE ( HEAVE ) ( 0 90 180 ) SNB",
       {"S-N curve SNB of slope 3000.0 cannot be evaluated", "D9LGIT", "No long term fatigue is computed for HEAVE"}},
      // A user spectrum's Hs and Tz, over the squares of its densities,
      // are not finite.
      {Example::kDalmurin,
       "CREATE WAVE-SPECTRUM U9 'big' USER-SPECIFIED ( ONLY 0.4 1E20 0.8 1E20 1.2 1E20 )",
       {"User Specified spectrum U9 cannot be formed of its 3 points: its Hs and", "are not finite numbers.",
        "No wave spectrum is created"}},
      {Example::kDalmurin,
       "CHANGE WAVE-SPECTRUM US 'x' USER-SPECIFIED ( INCLUDE 0.6 1E20 )",
       {"User Specified spectrum US cannot be formed of its 4 points", "not finite",
        "The wave spectrum is not changed"}},
      {Example::kDalmurin, "CREATE WAVE-SPECTRUM U9 'big' USER-SPECIFIED ( ONLY 0.4 1E15 0.8 1E15 1.2 1E15 )", {}},
      {Example::kDalmurin, "CHANGE WAVE-SPECTRUM US 'x' USER-SPECIFIED ( INCLUDE 0.6 1E15 )", {}},
  };
  // Each case and the next command alone on copies of the bases; then the
  // next command alone on each base.
  std::vector<std::function<RunResult()>> jobs;
  for (size_t k = 0; k < std::size(cases); ++k) {
    const auto& c = cases[k];
    const int b = c.example == Example::kFatigue ? 0 : 1;
    const fs::path d = Copy(bases[b], dir.path() / ("case" + std::to_string(k)));
    jobs.emplace_back(
        [d, &c, next] { return RunIn(d, c.example, "Old", "typed.txt", Typed(c.before, c.line, next(c.example))); });
  }
  for (int b = 0; b < 2; ++b) {
    const Example e = b == 0 ? Example::kFatigue : Example::kDalmurin;
    const fs::path d = Copy(bases[b], dir.path() / ("control" + std::to_string(b)));
    jobs.emplace_back([d, e, next] { return RunIn(d, e, "Old", "typed.txt", next(e) + "\n"); });
  }
  const std::vector<RunResult> runs = RunBatched(jobs);
  std::string unchanged[2];
  for (int b = 0; b < 2; ++b) {
    const RunResult& r = runs[std::size(cases) + static_cast<size_t>(b)];
    ASSERT_EQ(r.code, 0) << r.out;
    const Example e = b == 0 ? Example::kFatigue : Example::kDalmurin;
    unchanged[b] = vtest::StoredData(dir.path() / ("control" + std::to_string(b)) / Database(e));
  }
  for (size_t k = 0; k < std::size(cases); ++k) {
    const auto& c = cases[k];
    SCOPED_TRACE(c.line);
    const int b = c.example == Example::kFatigue ? 0 : 1;
    const fs::path d = dir.path() / ("case" + std::to_string(k));
    const RunResult& r = runs[k];
    const bool formed = c.refusal.empty();
    EXPECT_EQ(r.code, formed ? 0 : 2) << r.out;
    if (!formed) {
      std::vector<const char*> said = c.refusal;
      said.push_back(c.example == Example::kFatigue ? "Number of Elements" : "JS4 ");
      EXPECT_TRUE(InOrder(r.out, said));
    }
    EXPECT_EQ(r.out.find("SYSTEM ERROR"), std::string::npos) << r.out;
    const size_t before = vtest::ReadWholeFile((bases[b] / Journal(c.example)).string()).size();
    const std::string journaled = JournalAfter(d, c.example, before);
    std::vector<std::string> lines = {next(c.example)};
    if (formed) lines.insert(lines.begin(), c.line);
    if (!c.before.empty()) lines.insert(lines.begin(), c.before);
    EXPECT_EQ(CommandLines(journaled), lines) << journaled;
    const std::string stored = vtest::StoredData(d / Database(c.example));
    if (!formed) {
      EXPECT_EQ(vtest::StoredDifference(unchanged[b], stored), "");
      continue;
    }
    EXPECT_NE(vtest::StoredDifference(unchanged[b], stored), "");
    // The journal's replay into a copy of the base stores the same.
    const fs::path replay = Copy(bases[b], dir.path() / ("replay" + std::to_string(k)));
    const RunResult again = RunIn(replay, c.example, "Old", "journal.txt", journaled);
    EXPECT_EQ(again.code, 0) << again.out;
    EXPECT_EQ(vtest::StoredDifference(stored, vtest::StoredData(replay / Database(c.example))), "");
  }
}

// The integral of F over (A, B) by Simpson's rule on N (even) steps.
double Simpson(const std::function<double(double)>& f, double a, double b, int n) {
  const double h = (b - a) / n;
  double sum = f(a) + f(b);
  for (int i = 1; i < n; ++i) sum += (i % 2 == 1 ? 4 : 2) * f(a + i * h);
  return sum * h / 3;
}

// A JONSWAP sea's density holds the Hs typed, however narrow its peak: the
// response of a unit variable (1 from 0.02 to 30 rad/s) over the range
// 0.02 to 1.6 rad/s, m0 as printed, against the integral over the range of
// the density of 4 m and 8 s whose integrals A and B (of x^-5 and x^-3
// times the shape) are formed here, on fine steps on each side of the
// peak. Gamma 20 and widths 0.02 were 7.6 % high (a density of Hs 4.150).
TEST(SpectrumValues, AJonswapDensityHoldsTheHsTyped) {
  const struct {
    const char* shape;
    double gamma, sigma_a, sigma_b;
  } seas[] = {{"3.3 0.07 0.09", 3.3, 0.07, 0.09},
              {"20 0.02 0.02", 20, 0.02, 0.02},
              {"100 0.02 0.02", 100, 0.02, 0.02},
              {"1000 0.02 0.02", 1000, 0.02, 0.02},
              {"7 0.04 0.08", 7, 0.04, 0.08}};
  vtest::TempDir dir("spectrum_jonswap");
  std::string lines =
      vtest::commands::ExampleFolder(dir.path(), Example::kDalmurin) +
      "DEFINE FREQUENCY-RANGE 0.02 1.6\n"
      "CREATE RESPONSE-VARIABLE ONE 'unit' USER-SPECIFIED ZERO-SPEED 0 ( ONLY 180 0.02 1 0 180 30 1 0 )\n";
  std::string names;
  for (size_t k = 0; k < std::size(seas); ++k) {
    const std::string name = "M" + std::to_string(k + 1);
    lines += "CREATE WAVE-SPECTRUM " + name + " 'x' JONSWAP SINGLE HS-TZ 4 8 " + seas[k].shape + "\n";
    names += " " + name;
  }
  lines += "CREATE RESPONSE-SPECTRUM ( ONE ) ( 180 ) (" + names + " ) NONE\n" +
           "PRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( * )\n";
  const RunResult r = RunIn(dir.path(), Example::kDalmurin, "New", "jonswap.txt", lines);
  ASSERT_EQ(r.code, 0) << r.out;
  // m0 by the number of the response spectrum; the example's are 1 to 6.
  std::map<int, double> printed;
  std::istringstream in(r.out.substr(r.out.rfind("Number  Response")));
  for (std::string line; std::getline(in, line);) {
    std::istringstream row(line);
    int number = 0;
    double response = 0, tz = 0, m0 = 0;
    if (row >> number >> response >> tz >> m0) printed[number] = m0;
  }
  for (size_t k = 0; k < std::size(seas); ++k) {
    const auto& sea = seas[k];
    SCOPED_TRACE(sea.shape);
    const double lg = std::log(sea.gamma);
    const auto shape = [&](double x) {
      const double sigma = x < 1 ? sea.sigma_a : sea.sigma_b;
      return x < 0.1 ? 0.0 : std::exp(lg * std::exp(-(x - 1) * (x - 1) / (2 * sigma * sigma)) - 1.25 / std::pow(x, 4));
    };
    // Below x = 0.3 the shape is below e^-154; above 4 its peak factor is
    // 1, integrated in t = 1/x.
    const auto integral = [&](int power) {
      const auto f = [&](double x) { return shape(x) / std::pow(x, power); };
      const auto tail = [&](double t) { return std::pow(t, power - 2) * std::exp(-1.25 * std::pow(t, 4)); };
      return Simpson(f, 0.3, 1, 200000) + Simpson(f, 1, 4, 200000) + Simpson(tail, 0, 0.25, 1000);
    };
    const double a = integral(5), b = integral(3);
    const double wp = 2 * std::numbers::pi / 8 * std::sqrt(a / b), level = std::pow(wp, 4) / a;
    const auto density = [&](double w) { return level * shape(w / wp) / std::pow(w, 5); };
    const double want = Simpson(density, 0.02, wp, 200000) + Simpson(density, wp, 1.6, 200000);
    const auto m0 = printed.find(7 + static_cast<int>(k));
    ASSERT_NE(m0, printed.end()) << r.out;
    EXPECT_NEAR(m0->second, want, 1e-3 * want) << r.out;
  }
}

// The grid check sees a parametric spectrum's peak however narrow: the
// response of a unit variable over 0.02 to 30 rad/s (the range's 201
// points 0.15 rad/s apart) under JONSWAP peaks down to widths of 0.001 and
// a narrow Ochi-Hubble sea is kept with m0 within 2 % of the sea's own,
// Hs^2/16 (of both parts), or refused naming an m0 of the finer grid within
// 1 % of it; the usual JONSWAP is refused there (1.176 on the range). The
// finer grid once missed such a peak as the range did: gamma 20 and widths
// 0.003 were kept at 0.893, gamma 1E6 at 0.001.
TEST(SpectrumValues, ANarrowPeakIsRefusedOrFormedRight) {
  const struct {
    const char* name;
    const char* spectrum;
    double m0;     // the sea's own
    bool refused;  // refused whatever the finer grid gives
  } seas[] = {{"K012", "JONSWAP SINGLE HS-TZ 4 8 20 0.003 0.003", 1.0, false},
              {"K100", "JONSWAP SINGLE HS-TZ 4 8 100 0.001 0.001", 1.0, false},
              {"K1000", "JONSWAP SINGLE HS-TZ 4 8 1000 0.001 0.001", 1.0, false},
              {"K1E6", "JONSWAP SINGLE HS-TZ 4 8 1E6 0.001 0.001", 1.0, false},
              {"J033", "JONSWAP SINGLE HS-TZ 4 8 3.3 0.07 0.09", 1.0, true},
              {"OH", "OCHI-HUBBLE SINGLE 2 20 170 3 8 150", (4.0 + 9.0) / 16, false}};
  vtest::TempDir dir("spectrum_narrow");
  std::string lines =
      ExampleFolder(dir.path(), Example::kDalmurin) +
      "DEFINE FREQUENCY-RANGE 0.02 30\n"
      "CREATE RESPONSE-VARIABLE ONE 'unit' USER-SPECIFIED ZERO-SPEED 0 ( ONLY 180 0.02 1 0 180 30 1 0 )\n";
  std::string names;
  for (const auto& sea : seas) {
    lines += std::string("CREATE WAVE-SPECTRUM ") + sea.name + " 'x' " + sea.spectrum + "\n";
    names += std::string(" ") + sea.name;
  }
  lines += "CREATE RESPONSE-SPECTRUM ( ONE ) ( 180 ) (" + names + " ) NONE\n" +
           "PRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( * )\n";
  const RunResult r = RunIn(dir.path(), Example::kDalmurin, "New", "narrow.txt", lines);
  EXPECT_EQ(r.code, 2) << r.out;
  // The m0 of the results kept and the finer grid's of those refused, by
  // the spectrum's name.
  std::map<std::string, int> numbers;
  std::map<int, double> printed;
  std::map<std::string, double> finer;
  const std::regex kept(R"(Number: +(\d+) using: ONE +Dir=180\.0 +(\w+))");
  for (std::sregex_iterator m(r.out.begin(), r.out.end(), kept), end; m != end; ++m)
    numbers[(*m)[2]] = std::stoi((*m)[1]);
  const std::regex refused(
      R"(under wave spectrum (\w+):\s+the frequency range 0\.02 to 30 rad/s gives m0 \S+ on its 201 grid points\s+and (\S+) on a finer grid)");
  const std::string flowed = Flowed(r.out);
  for (std::sregex_iterator m(flowed.begin(), flowed.end(), refused), end; m != end; ++m)
    finer[(*m)[1]] = std::stod((*m)[2]);
  const size_t table = r.out.rfind("Number  Response");
  ASSERT_NE(table, std::string::npos) << r.out;
  std::istringstream in(r.out.substr(table));
  for (std::string line; std::getline(in, line);) {
    std::istringstream row(line);
    int number = 0;
    double response = 0, tz = 0, m0 = 0;
    if (row >> number >> response >> tz >> m0) printed[number] = m0;
  }
  for (const auto& sea : seas) {
    SCOPED_TRACE(sea.name);
    const auto number = numbers.find(sea.name);
    if (number != numbers.end()) {
      EXPECT_FALSE(sea.refused) << r.out;
      ASSERT_EQ(printed.count(number->second), 1u) << r.out;
      EXPECT_NEAR(printed[number->second], sea.m0, 0.02 * sea.m0) << r.out;
      continue;
    }
    ASSERT_EQ(finer.count(sea.name), 1u) << r.out;
    EXPECT_NEAR(finer[sea.name], sea.m0, 0.01 * sea.m0) << r.out;
  }
}

// The other program's database and journal: the folder DIR's of example
// E under the names of the other.
Example Other(const fs::path& dir, Example e) {
  const Example other = e == Example::kFatigue ? Example::kDalmurin : Example::kFatigue;
  fs::rename(dir / Database(e), dir / Database(other));
  fs::rename(dir / Journal(e), dir / Journal(other));
  return other;
}

// A value stored that cannot be formed: word WORD of the parameters of the
// last function record, the record that SETUP made last, set to VALUE.
// The database opens in line mode and in graphics mode, and in the other
// program in both; USE tells the damaged record (TOLD, in order) and ends
// with status CODE in line mode, and in graphics mode tells it in the
// message log.
TEST(SpectrumValues, ADatabaseHoldingOneOpensAndTellsWhereItIsUsed) {
  vtest::TempDir dir("spectrum_stored");
  const std::string run = "SELECT ELEMENTS ONLY ALL\nRUN FATIGUE-CHECK R2 'again' ELEMENT-FATIGUE-CHECK YES";
  const std::string response = "CREATE RESPONSE-SPECTRUM ( ONLY HEAVE ) ( ONLY 180 ) ( ONLY S ) NONE";
  const struct {
    Example example;
    std::string setup;
    int word;
    float value;
    std::string use;
    std::vector<const char*> told;
    int code;
  } cases[] = {
      {Example::kFatigue,
       "ASSIGN WAVE-SPECTRUM-SHAPE SCAT1 GENERAL-GAMMA 5 4 ALL",
       2,
       700,
       run,
       {"Wave spectrum shape PDGM1 cannot be formed: its record is damaged.", "700.0", "DGAMMA", "OVERFLOWS.",
        "Run attempt R2 failed!!."},
       2},
      {Example::kFatigue,
       "CREATE WAVE-STATISTICS AP1 'Swell and wind' ALL-PARAM-SCATTER OCHI-HUBBLE PROBABILITY\n"
       "    ( ONLY 2 10 2 1 5 1 0.5 3 12 2 2 6 1 0.5 )\n"
       "ASSIGN WAVE-STATISTICS 90 AP1",
       2,
       172,
       run,
       {"Wave spectrum shape PDOH2 cannot be formed: its record is damaged.", "172.0", "X SO BIG GAMMA OVERFLOWS.",
        "Run attempt R2 failed!!."},
       2},
      {Example::kDalmurin,
       "CREATE WAVE-SPECTRUM S 'Gamma' GENERAL-GAMMA SINGLE 2 7 5 4",
       5,
       700,
       response,
       {"under wave spectrum S:", "its record is damaged", "700", "OVERFLOWS"},
       2},
      // The stored densities stand for a definition that cannot be formed.
      {Example::kDalmurin,
       "CREATE WAVE-SPECTRUM S 'Swell and wind' OCHI-HUBBLE SINGLE 2 12 3 3 8 2",
       6,
       172,
       response,
       {"The record of wave spectrum S is damaged:", "OVERFLOWS", "Its stored densities are used.",
        "Created response spectrum"},
       0},
      {Example::kDalmurin,
       "CREATE WAVE-SPECTRUM S 'Two peaks' TORSETHAUGEN SINGLE 3 10",
       2,
       2e6,
       response,
       {"The record of wave spectrum S is damaged:", "OVERFLOWS", "Its stored densities are used.",
        "Created response spectrum"},
       0},
  };
  // In line mode: the use, the start, and the start in the other program.
  std::vector<std::function<RunResult()>> jobs;
  std::vector<fs::path> graphics, other_graphics;
  for (size_t k = 0; k < std::size(cases); ++k) {
    const auto& c = cases[k];
    const fs::path base = dir.path() / ("base" + std::to_string(k));
    ASSERT_NO_FATAL_FAILURE(MakeBase(base, c.example, c.setup + "\n", true));
    ASSERT_TRUE(vtest::SetStoredReal(base / Database(c.example), 1, "FUN", "PAR", 0, c.word, c.value));
    const std::string n = std::to_string(k);
    jobs.emplace_back(
        [&c, d = Copy(base, dir.path() / ("use" + n))] { return RunIn(d, c.example, "Old", "use.txt", c.use + "\n"); });
    jobs.emplace_back(
        [&c, d = Copy(base, dir.path() / ("start" + n))] { return RunIn(d, c.example, "Old", "start.txt", ""); });
    const fs::path other = Copy(base, dir.path() / ("other" + n));
    jobs.emplace_back([e = Other(other, c.example), other] { return RunIn(other, e, "Old", "start.txt", ""); });
    graphics.push_back(Copy(base, dir.path() / ("graphics" + n)));
    other_graphics.push_back(Copy(base, dir.path() / ("othergraphics" + n)));
  }
  const std::vector<RunResult> runs = RunBatched(jobs);
  for (size_t k = 0; k < std::size(cases); ++k) {
    const auto& c = cases[k];
    SCOPED_TRACE(c.setup);
    const RunResult& used = runs[3 * k];
    EXPECT_EQ(used.code, c.code) << used.out;
    EXPECT_TRUE(InOrder(used.out, c.told));
    for (const RunResult& started : {runs[3 * k + 1], runs[3 * k + 2]}) {
      EXPECT_EQ(started.code, 0) << started.out;
      EXPECT_EQ(started.out.find("SYSTEM ERROR"), std::string::npos) << started.out;
    }
    // Graphics mode, one run at a time (its script is the environment's).
    std::vector<std::string> typed;
    for (size_t at = 0, end = 0; at <= c.use.size(); at = end + 1) {
      end = std::min(c.use.find('\n', at), c.use.size());
      typed.push_back(c.use.substr(at, end - at));
    }
    typed.emplace_back("EXIT");
    const RunResult shown = RunInGraphics(graphics[k], c.example, typed);
    EXPECT_EQ(shown.code, 0) << shown.out;
    EXPECT_TRUE(InOrder(vtest::ReadWholeFile((graphics[k] / "VERGOL.MLG").string()), c.told));
    const RunResult other = RunInGraphics(other_graphics[k], Other(other_graphics[k], c.example), {"EXIT"});
    EXPECT_EQ(other.code, 0) << other.out;
  }
}

}  // namespace
