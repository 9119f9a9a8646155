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

}  // namespace
}  // namespace sf::test
