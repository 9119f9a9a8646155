// A general gamma sea of any exponents L and N that a command takes, in
// both programs: a fatigue run's usage factors and DALMURIN's response
// moments agree with independent integrals of the density, or the shape is
// refused where it is typed.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/tests/command_runs.h"
#include "app/tests/example_runs.h"
#include "examples/dalmurin/ship_model.h"

namespace sf::test {
namespace {

namespace fs = std::filesystem;
namespace ship = example::ship;
using vtest::commands::Example;

struct Pair {
  double l, n;
  // L + N not above 5: the fourth moment of a fatigue run's response
  // diverges; the fatigue program refuses the shape, DALMURIN (moments 0
  // to 2) takes it.
  bool fatigue_refused = false;
};

// L 4 to 20 and N 0.5 to 250: the shapes whose closed form summed
// incomplete gamma values that cancelled (at L 5 wrong at N 40, right at
// 50, wrong at 60, at N 100 only m1 wrong), the mild ones that were right,
// and the steepest.
const Pair kPairs[] = {{4, 0.5, true}, {4, 40},  {5, 0.5}, {5, 4},   {5, 40},   {5, 50},  {5, 60},  {5, 100},
                       {5, 171},       {5, 250}, {8, 2},   {12, 20}, {20, 0.5}, {20, 80}, {20, 250}};

std::string Text(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// The numbers of the line of OUT that begins with HEAD.
std::vector<double> Numbers(const std::string& out, const std::string& head) {
  std::vector<double> v;
  const size_t at = out.find("\n" + head);
  if (at == std::string::npos) return v;
  std::istringstream line(out.substr(at + 1, out.find('\n', at + 1) - at - 1));
  for (double x; line >> x;) v.push_back(x);
  return v;
}

using GeneralGammaSea = ExampleRuns;

// The fatigue example with each shape in turn: every element's usage
// factor and cycles against the independent computation under the same
// sea; at L 5 and N from 50 on, element 4's usage factor lies within 0.343
// to 0.345, where it converges.
TEST_F(GeneralGammaSea, FatigueUsageFactorsAgainstAnIndependentIntegral) {
  const example::ModelOptions o = example::ExampleOptions();
  const fs::path folder = Folder("fatigue", o, "EXAMPLE");
  std::string lines;
  for (size_t i = 0; i < std::size(kPairs); ++i) {
    const Pair& p = kPairs[i];
    lines += "ASSIGN WAVE-SPECTRUM-SHAPE SCAT1 GENERAL-GAMMA " + Text(p.l) + " " + Text(p.n) + " ALL\n";
    if (!p.fatigue_refused) lines += "RUN FATIGUE-CHECK G" + std::to_string(i) + " 'gamma' ELEMENT-FATIGUE-CHECK YES\n";
  }
  const RunResult r = RunAfterClimate(folder, lines);
  EXPECT_EQ(r.code, 2) << r.out;
  EXPECT_EQ(r.out.find("SYSTEM ERROR"), std::string::npos) << r.out;
  EXPECT_TRUE(InOrder(r.out, {"The General Gamma spectrum shape with L = 4.0 and N = 0.5 cannot be",
                              "is infinite: L + N must exceed 5.", "No spectrum shape is assigned."}))
      << r.out;

  Open(folder);
  for (size_t i = 0; i < std::size(kPairs); ++i) {
    const Pair& p = kPairs[i];
    const std::string run = "G" + std::to_string(i);
    SCOPED_TRACE("L " + Text(p.l) + " N " + Text(p.n));
    if (p.fatigue_refused) {
      EXPECT_LE(RunRecord(run), 0);
      continue;
    }
    ind::Climate climate = ExampleClimate();
    climate.l = p.l;
    climate.n = p.n;
    const std::vector<Use> uses = Uses(run);
    ASSERT_EQ(uses.size(), static_cast<size_t>(o.elements)) << r.out;
    for (const Use& u : uses) {
      const ind::Expected x = ind::Check(o, climate, kExampleCurve, std::stoi(u.member), u.pos, 20);
      EXPECT_NEAR(u.rea, x.damage, 1e-6 * x.damage) << u.member;
      EXPECT_NEAR(u.cyc, x.cycles, 1e-6 * x.cycles) << u.member;
      if (u.member == "4" && p.l == 5 && p.n >= 50) {
        EXPECT_GT(u.rea, 0.343f);
        EXPECT_LT(u.rea, 0.345f);
      }
    }
  }
}

// Moment K of heave in following seas under the general gamma sea of 3 m,
// 8 s, L and N: the integral of w^K S(w) R(w), R the squared transfer
// function of the file's frequencies, linear between them and from 0 at
// 0, decaying as (W / w)^N beyond the last frequency W; by Gauss-Legendre
// quadrature on pieces fine enough for the steepest sea.
double HeaveMoment(int k, double l, double n) {
  const std::vector<double> f = ship::Frequencies();
  std::vector<double> w = {0}, r = {0};
  for (double x : f) {
    const std::complex<double> h = ship::Motion(3, 180, x);
    const double re = static_cast<float>(h.real()), im = static_cast<float>(h.imag());
    w.push_back(x);
    r.push_back(re * re + im * im);
  }
  const ind::Gauss& gauss = ind::Quadrature();
  const int pieces = 16 * static_cast<int>(std::ceil(std::max(l, n) / 8));
  const auto s = [&](double x) { return 9 * ind::GammaSpectrum(x, 8, l, n) * std::pow(x, k); };
  double m = 0;
  for (size_t j = 1; j < w.size(); ++j) {
    const auto response = [&](double x) {
      return (r[j - 1] + (r[j] - r[j - 1]) * (x - w[j - 1]) / (w[j] - w[j - 1])) * s(x);
    };
    m += gauss.Integrate(response, w[j - 1], w[j], pieces);
  }
  const double last = w.back();
  const auto tail = [&](double t) { return t > 0 ? r.back() * std::pow(t * last, n) * s(1 / t) / (t * t) : 0.0; };
  return m + gauss.Integrate(tail, 0, 1 / last, 2 * pieces);
}

// DALMURIN's example with a response spectrum of heave in following seas
// under each shape: m0, m1 and m2 as printed (four digits) against the
// independent integrals.
TEST(GeneralGammaSeaDalmurin, ResponseMomentsAgainstAnIndependentIntegral) {
  vtest::TempDir dir("general_gamma");
  std::string lines = vtest::commands::ExampleFolder(dir.path(), Example::kDalmurin);
  for (size_t i = 0; i < std::size(kPairs); ++i) {
    const std::string name = "G" + std::to_string(i);
    lines += "CREATE WAVE-SPECTRUM " + name + " 'gamma' GENERAL-GAMMA SINGLE 3 8 " + Text(kPairs[i].l) + " " +
             Text(kPairs[i].n) + "\nCREATE RESPONSE-SPECTRUM ( HEAVE ) ( 180 ) ( " + name + " ) NONE\n";
  }
  lines += "PRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( * )\n";
  const RunResult r = vtest::commands::RunIn(dir.path(), Example::kDalmurin, "New", "gamma.txt", lines);
  ASSERT_EQ(r.code, 0) << r.out;
  // The example's response spectra are 1 to 6.
  for (size_t i = 0; i < std::size(kPairs); ++i) {
    const Pair& p = kPairs[i];
    SCOPED_TRACE("L " + Text(p.l) + " N " + Text(p.n));
    const std::string number = std::to_string(7 + i);
    const std::vector<double> row = Numbers(r.out, std::string(6 - number.size(), ' ') + number + "  ");
    ASSERT_EQ(row.size(), 7u) << r.out;
    for (int k = 0; k < 3; ++k) {
      const double want = HeaveMoment(k, p.l, p.n);
      EXPECT_NEAR(row[3 + static_cast<size_t>(k)], want, 6e-4 * want) << "m" << k;
    }
  }
}

// More frequencies than a general gamma sea takes (60; for a co-spectrum
// both variables' together) are said in the user's words after the
// limit's own lines, naming the variable, its heading and its count:
// heave of the example's ship written at 81 and at 150 frequencies in a
// response spectrum (PM3 beside it is made), in a long-term response and a
// workability analysis under a general-gamma-shaped scatter diagram, and
// a co-spectrum of user variables of 30 and 31 frequencies (two points
// more where their ranges end inside each other's); nothing is formed
// under the sea, status 2.
TEST(GeneralGammaSeaDalmurin, MoreFrequenciesThanItTakesAreToldInTheUsersWords) {
  namespace kf = kif::fixture;
  // N rows of VALUE at 180 degrees from FROM rad/s in steps of 0.04.
  const auto rows = [](int n, double from, double value) {
    std::string r;
    for (int j = 0; j < n; ++j) r += " 180 " + Text(from + 0.04 * j) + " " + Text(value) + " 0";
    return r;
  };
  const std::string spectra =
      "DEFINE FREQUENCY-RANGE 0.2 1.6\nCREATE WAVE-SPECTRUM GG 'gg' GENERAL-GAMMA SINGLE 3 8 5 4\n"
      "CREATE WAVE-SPECTRUM PM3 'pm' PIERSON-MOSKOWITZ SINGLE 3 8\n"
      "CREATE RESPONSE-SPECTRUM ( HEAVE ) ( 180 ) ( GG PM3 ) NONE\n";
  const std::string climate =
      "CREATE WAVE-STATISTICS SG 'gg' SCATTER-DIAGRAM PROBABILITY ( ONLY 1.5 5 0.5 3.5 7 0.5 )\n"
      "ASSIGN WAVE-SPECTRUM-SHAPE SG GENERAL-GAMMA 5 4 ALL\nASSIGN WAVE-STATISTICS 180 SG\n"
      "ASSIGN WAVE-DIRECTION-PROBABILITY 180 1\nCREATE LONG-TERM-RESPONSE RESPONSE-VARIABLE ( HEAVE ) ( 180 )\n"
      "CREATE WORKABILITY-ANALYSIS W 'heave' ( ONLY HEAVE 2.5 ) ( 180 )\n";
  const std::string co = "CREATE RESPONSE-VARIABLE U30 'u' USER-SPECIFIED ZERO-SPEED 0 ( ONLY" + rows(30, 0.2, 1) +
                         " )\nCREATE RESPONSE-VARIABLE U31 'u' USER-SPECIFIED ZERO-SPEED 0 ( ONLY" +
                         rows(31, 0.22, 0.5) + " )\nCREATE RESPONSE-CROSS-SPECTRUM U30 U31 ( 180 ) ( GG ) NONE\n";
  const std::vector<const char*> gamma = {"The moments of the general gamma spectrum GG are not formed",
                                          "No result is stored for it"};
  const struct {
    int frequencies;
    std::string lines;
    std::vector<const char*> said;
  } cases[] = {
      {81,
       spectra + climate + co,
       {"TO MANY FREQUENCIES  81", "REMEDY : CHANGE MXOMG IN GAMMAF",
        "HEAVE at 180.0 holds 81 frequencies; a general gamma sea takes at most 60 (a",
        "co-spectrum: 60 for both variables together)", gamma[0], gamma[1], "Number:    1 using: HEAVE  Dir=180.0  PM3",
        "Creating long term response for variable HEAVE", "TO MANY FREQUENCIES  81",
        "HEAVE at 180.0 holds 81 frequencies", "No long term result is computed for HEAVE", "TO MANY FREQUENCIES  81",
        "HEAVE at 180.0 holds 81 frequencies", "is not analysed", "TO MANY FREQUENCIES  63",
        "U30 and U31 at 180.0 hold 61 frequencies together, 63 with the ends of their",
        "ranges; a general gamma sea takes at most 60 (a co-spectrum: 60 for both", gamma[0]}},
      {150,
       spectra,
       {"TO MANY FREQUENCIES 150", "HEAVE at 180.0 holds 150 frequencies; a general gamma sea takes at most 60",
        gamma[0], "Number:    1 using: HEAVE  Dir=180.0  PM3"}},
  };
  vtest::TempDir dir("general_gamma_limit");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frequencies);
    const fs::path folder = dir.path() / std::to_string(c.frequencies);
    fs::create_directories(folder);
    std::vector<double> w;
    for (int j = 0; j < c.frequencies; ++j) w.push_back(0.2 + 1.4 * j / (c.frequencies - 1));
    ASSERT_TRUE(kf::WriteFile((folder / "SHIP.KIF").string(),
                              kf::KifText(kf::HydroResults(ship::Model(false, ship::Headings(), w)))));
    const RunResult r = vtest::commands::RunIn(folder, Example::kDalmurin, "New", "limit.txt",
                                               "FILE READ ./ SHIP KIF\n" + c.lines + "PRINT OVERVIEW ALL\n");
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_TRUE(InOrder(Flowed(r.out), c.said)) << r.out;
    // No message line wider than 79 columns.
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
      if (line.find("frequencies") != std::string::npos || line.find("co-spectrum") != std::string::npos)
        EXPECT_LE(line.size(), 79u) << line;
    for (const char* none : {"Number:    2", "SYSTEM ERROR"}) EXPECT_EQ(r.out.find(none), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Response Spectra Created                =      1"), std::string::npos) << r.out;
  }
}

}  // namespace
}  // namespace sf::test
