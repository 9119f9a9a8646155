// DALMURIN as a user meets it: the program started with the shipped menu
// description (examples/dalmurin/dalmurin.mnu) runs the worked example from
// the ship's results file to the plot file, checked against the formulas of
// the response statistics; every dialog of the description runs from a
// command file on the example's first-order file and on its second-order
// variant; the description names every item that the computations read;
// and the current body outlives a session and follows the data-set
// selection; a body is refused on the database of the fatigue example.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/tests/command_runs.h"
#include "app/tests/run_vergol.h"
#include "app/tests/stored_data.h"
#include "environment/tests/two_peak_sea.h"
#include "examples/dalmurin/ship_model.h"
#include "examples/fatigue/example_model.h"
#include "graphics/drivers/plot_readers.h"
#include "testing/temp_dir.h"
#include "ui/menus/desc.h"
#include "ui/menus/menuitem.h"

namespace {

namespace fs = std::filesystem;
namespace kf = kif::fixture;
namespace ship = example::ship;

const fs::path kExample = fs::path(VERGOL_SOURCE_DIR) / "examples" / "dalmurin";

// The program's arguments for the DALMURIN description, which includes menu
// files of the source tree.
std::string Arguments(const std::string& name, const std::string& status) {
  setenv("KALIX_WRK", VERGOL_SOURCE_DIR, 1);
  return "-L /MENUFILE=" + (kExample / "dalmurin.mnu").string() + " /PREFIX=./ /NAME=" + name + " /STATUS=" + status;
}

void WriteShip(const fs::path& file, const kf::HydroModel& model) {
  ASSERT_TRUE(kf::WriteFile(file.string(), kf::KifText(kf::HydroResults(model))));
}

// The commands of a command file, comments and the closing EXIT left out.
std::vector<std::string> Commands(const std::string& text) {
  std::vector<std::string> commands;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '%' && line != "EXIT") commands.push_back(line);
  return commands;
}

// The first line of OUT that begins with PREFIX, split into words.
std::vector<std::string> Row(const std::string& out, const std::string& prefix) {
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(prefix, 0) != 0) continue;
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    return w;
  }
  return {};
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

double Number(const std::vector<std::string>& row, std::size_t k) {
  return k < row.size() ? std::strtod(row[k].c_str(), nullptr) : NAN;
}

// What a run printed from the head of its first print of response
// variables to the end of the session; empty without one.
std::string PrintedVariables(const std::string& out) {
  const std::size_t from = out.find("Name     WaveDir"), to = out.find("Your VERGOL session");
  return from == std::string::npos || to == std::string::npos ? std::string() : out.substr(from, to - from);
}

// Whether OUT holds the LINES in the order given.
::testing::AssertionResult InOrderTexts(const std::string& out, const std::vector<std::string>& lines) {
  std::vector<const char*> texts;
  for (const std::string& line : lines) texts.push_back(line.c_str());
  return InOrder(out, texts);
}

// ---- The response statistics written out for the checks ----

// The Pierson-Moskowitz spectrum of significant wave height HS and zero
// up-crossing period TZ: 5/16 Hs^2 wp^4 / w^5 exp(-5/4 (wp / w)^4) with the
// peak frequency wp = 4.4610615 / Tz.
double PiersonMoskowitz(double hs, double tz, double w) {
  const double wp = 4.4610615 / tz;
  return 5.0 / 16.0 * hs * hs * std::pow(wp, 4) / std::pow(w, 5) * std::exp(-1.25 * std::pow(wp / w, 4));
}

// The Pierson-Moskowitz spectrum as the program defines it, by its peak
// frequency 4.4610615 / TZ (0.71 times 2 pi / TZ), 0 below a tenth of it.
double PiersonMoskowitzByPeak(double hs, double tz, double w) {
  const double wp = 4.4610615 / tz, x = w / wp;
  return x < 0.1 ? 0.0 : 0.3125 * hs * hs / wp / std::pow(x, 5) * std::exp(-1.25 / std::pow(x, 4));
}

// The JONSWAP spectrum of significant wave height HS, zero up-crossing
// period TZ and peak factor GAMMA (widths 0.07 below the peak, 0.09 above),
// 0 below a tenth of its peak frequency: its peak frequency and level
// from the moments m0 and m2 of its shape, integrated here.
class Jonswap {
 public:
  Jonswap(double hs, double tz, double gamma) : gamma_(gamma) {
    double a = 0, b = 0;
    const int n = 400000;
    for (int i = 0; i <= n; ++i) {
      const double x = 0.1 + 29.9 * i / n, f = (i == 0 || i == n ? 0.5 : 1.0) * Shape(x) * 29.9 / n;
      a += f / std::pow(x, 5);
      b += f / std::pow(x, 3);
    }
    wp_ = 2 * ship::kPi / tz * std::sqrt(a / b);
    level_ = hs * hs / 16 * std::pow(wp_, 4) / a;
  }
  // The JONSWAP spectrum of Phillips constant ALPHA and peak frequency WP
  // under gravity G: its level alpha g^2.
  static Jonswap ByPeak(double alpha, double wp, double gamma, double g) {
    Jonswap j(gamma);
    j.wp_ = wp;
    j.level_ = alpha * g * g;
    return j;
  }
  double operator()(double w) const {
    const double x = w / wp_;
    return x < 0.1 ? 0.0 : level_ * Shape(x) / std::pow(w, 5);
  }

 private:
  explicit Jonswap(double gamma) : gamma_(gamma) {}
  // The shape without the power of the frequency.
  double Shape(double x) const {
    const double sigma = x < 1 ? 0.07 : 0.09;
    return std::exp(-1.25 / std::pow(x, 4)) * std::pow(gamma_, std::exp(-(x - 1) * (x - 1) / (2 * sigma * sigma)));
  }
  double gamma_, wp_ = 0, level_ = 0;
};

// The modulus of H linear between the file's frequencies, 0 beyond them.
double ModulusBetween(const std::function<std::complex<double>(double)>& h, double w) {
  const std::vector<double> f = ship::Frequencies();
  if (w < f.front() - 1e-9 || w > f.back() + 1e-9) return 0.0;
  std::size_t j = 0;
  while (j + 2 < f.size() && w > f[j + 1]) ++j;
  const double a = std::abs(h(f[j])), b = std::abs(h(f[j + 1]));
  return a + (b - a) * (w - f[j]) / (f[j + 1] - f[j]);
}

// The co part |H1| |H2| cos(phi1 - phi2) at W, each modulus linear between
// the file's frequencies (0 beyond them) and the phase difference linear
// between them the shorter way round.
double CoPart(const std::function<std::complex<double>(double)>& h1,
              const std::function<std::complex<double>(double)>& h2, double w) {
  const std::vector<double> f = ship::Frequencies();
  std::size_t j = 0;
  while (j + 2 < f.size() && w > f[j + 1]) ++j;
  const double d0 = std::arg(h1(f[j])) - std::arg(h2(f[j])), d1 = std::arg(h1(f[j + 1])) - std::arg(h2(f[j + 1]));
  const double d = d0 + std::remainder(d1 - d0, 2 * ship::kPi) * (w - f[j]) / (f[j + 1] - f[j]);
  return ModulusBetween(h1, w) * ModulusBetween(h2, w) * std::cos(d);
}

// The trapezoid of G on N points from LO to HI.
double Trapezoid(const std::function<double(double)>& g, double lo, double hi, int n) {
  double m = 0, last = g(lo);
  for (int i = 1; i < n; ++i) {
    const double here = g(lo + (hi - lo) * i / (n - 1));
    m += (hi - lo) / (n - 1) * (last + here) / 2;
    last = here;
  }
  return m;
}

// The integral of G from LO to HI by the 16-point Gauss-Legendre rule on
// four parts of each piece between the file's frequencies, where a
// modulus linear between them bends G: G smooth on each part, the rule
// gives the integral to a few parts in 1e9.
double BetweenFrequencies(const std::function<double(double)>& g, double lo, double hi) {
  constexpr int kPoints = 16, kParts = 4;
  // The rule's nodes on [-1, 1] and weights: the roots of the Legendre
  // polynomial by Newton's method.
  static const auto rule = [] {
    std::vector<std::pair<double, double>> r;
    for (int i = 1; i <= kPoints; ++i) {
      double x = std::cos(ship::kPi * (i - 0.25) / (kPoints + 0.5)), d = 0;
      for (int it = 0; it < 100; ++it) {
        double p0 = 1, p1 = x;
        for (int k = 2; k <= kPoints; ++k) std::tie(p0, p1) = std::pair(p1, ((2 * k - 1) * x * p1 - (k - 1) * p0) / k);
        d = kPoints * (x * p1 - p0) / (x * x - 1);
        const double step = p1 / d;
        x -= step;
        if (std::fabs(step) < 1e-16) break;
      }
      r.emplace_back(x, 2 / ((1 - x * x) * d * d));
    }
    return r;
  }();
  std::vector<double> ends = {lo};
  for (double f : ship::Frequencies())
    if (f > lo && f < hi) ends.push_back(f);
  ends.push_back(hi);
  double sum = 0;
  for (std::size_t j = 0; j + 1 < ends.size(); ++j) {
    for (int part = 0; part < kParts; ++part) {
      const double a = ends[j] + (ends[j + 1] - ends[j]) * part / kParts;
      const double b = ends[j] + (ends[j + 1] - ends[j]) * (part + 1) / kParts;
      for (const auto& [x, w] : rule) sum += w * (b - a) / 2 * g((a + b) / 2 + (b - a) / 2 * x);
    }
  }
  return sum;
}

// The spectral moments m0, m1, m2 and m4 of the response to a sea state,
// the trapezoidal rule on 201 frequencies from 0.2 to 1.6 rad/s (the range
// the example defines), the transfer function's modulus interpolated
// linearly between the file's frequencies; zero speed, so that the
// encounter frequency is the wave frequency.
struct Moments {
  double m0 = 0, m1 = 0, m2 = 0, m4 = 0;
  double significant() const { return 4.0 * std::sqrt(m0); }
  double period() const { return 2.0 * ship::kPi * std::sqrt(m0 / m2); }
};
Moments Response(const std::function<std::complex<double>(double)>& h, double hs, double tz) {
  const std::vector<double> f = ship::Frequencies();
  const auto modulus = [&](double w) {
    for (std::size_t j = 0; j + 1 < f.size(); ++j)
      if (w <= f[j + 1] + 1e-12)
        return std::abs(h(f[j])) + (std::abs(h(f[j + 1])) - std::abs(h(f[j]))) * (w - f[j]) / (f[j + 1] - f[j]);
    return 0.0;
  };
  Moments m;
  double last = 0, w0 = 0;
  for (int i = 0; i <= 200; ++i) {
    const double w = 0.2 + 1.4 * i / 200.0;
    const double s = std::pow(modulus(w), 2) * PiersonMoskowitz(hs, tz, w);
    if (i > 0) {
      m.m0 += (w - w0) * (s + last) / 2;
      m.m1 += (w - w0) * (s * w + last * w0) / 2;
      m.m2 += (w - w0) * (s * w * w + last * w0 * w0) / 2;
      m.m4 += (w - w0) * (s * std::pow(w, 4) + last * std::pow(w0, 4)) / 2;
    }
    last = s;
    w0 = w;
  }
  return m;
}

// The vertical motion of the bow point (50, 0, 10) of the example: heave,
// roll times y and pitch times -x.
std::complex<double> BowMotion(double heading, double w) {
  return ship::Motion(3, heading, w) - 50.0 * ship::Motion(5, heading, w);
}

// The lines of a run's output, and the numbers of the results it says are
// created, by their legends ("HEAVE Dir=90.0 PM3").
struct Said {
  std::vector<std::string> lines;
  std::map<std::string, int> numbers;
};
Said Legends(const std::string& out) {
  Said said;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    said.lines.push_back(line);
    const std::size_t at = line.find("Number: ");
    if (at == std::string::npos) continue;
    std::istringstream words(line.substr(at + 8));
    int n = 0;
    std::string using_, var, dir, spec;
    words >> n >> using_ >> var >> dir >> spec;
    said.numbers[var + " " + dir + " " + spec] = n;
  }
  return said;
}

// A response variable of the example's file at a heading ("180.0"), with
// its transfer function as the ship model gives it.
struct VariableAt {
  const char* name;
  const char* heading;
  std::function<std::complex<double>(double)> h;
};

class DalmurinRun : public ::testing::Test {
 protected:
  RunResult Run(const std::string& commands, const std::string& name, const std::string& status) {
    vtest::WriteWholeFile(dir_.file("in.txt"), commands);
    return RunVergol(dir_.path(), Arguments(name, status), dir_.file("in.txt"));
  }
  std::string File(const std::string& name) const { return vtest::ReadWholeFile(dir_.file(name)); }
  // Runs the changes of response variables COMMANDS on the database NAME:
  // TAKEN, they end with status 0, else refused by a value list (status 1);
  // none fetches values that do not exist. What the journal gained.
  std::string ChangeValues(const std::string& commands, const std::string& name, bool taken) {
    const std::string before = File(name + ".JNL");
    const RunResult r = Run(commands + "\nEXIT\n", name, "Old");
    EXPECT_EQ(r.code, taken ? 0 : 1) << r.out;
    EXPECT_EQ(r.out.find("does not exist"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("does not match alternative list") == std::string::npos, taken) << r.out;
    return File(name + ".JNL").substr(before.size());
  }
  vtest::TempDir dir_{"dalmurin"};
};

// The example's command file, then its second run on the saved database.
TEST_F(DalmurinRun, ExampleRunsFromTheResultsFileToThePlotFile) {
  WriteShip(dir_.path() / "SHIP.KIF", ship::Model(false));
  const std::string commands = vtest::ReadWholeFile((kExample / "commands.inp").string());
  const RunResult r = Run(commands, "DALMURIN", "New");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(vtest::commands::CommandLines(File("DALMURIN.JNL")).size(), Commands(commands).size()) << r.out;
  for (const char* line : {"Current body is now: SHIP", "Created Jonswap spectrum JS4 with Hs = 4.0 and Tz = 8.0",
                           "from PMS1 (Tz = 5.0) to PMS4 (Tz = 11.0)", "Number:    6 using: BOWZ  Dir=180.0  PM3",
                           "Number:    2  using: BOWACC  Dir=180.0  PMS1-PMS4",
                           "Creating long term response for variable BOWZ", "Current data set is : SHIP"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;

  // Response spectra 2 and 6: heave and bow motion in following seas (180
  // degrees) of PM3.
  const struct {
    const char* number;
    std::function<std::complex<double>(double)> h;
  } spectra[] = {{"     2  ", [](double w) { return ship::Motion(3, 180, w); }},
                 {"     6  ", [](double w) { return BowMotion(180, w); }}};
  for (const auto& s : spectra) {
    const std::vector<std::string> row = Row(r.out, s.number);
    const Moments m = Response(s.h, 3, 8);
    EXPECT_NEAR(Number(row, 1), m.significant(), 3e-3 * m.significant()) << s.number;
    EXPECT_NEAR(Number(row, 2), m.period(), 3e-3 * m.period()) << s.number;
    EXPECT_NEAR(Number(row, 3), m.m0, 6e-3 * m.m0) << s.number;
  }
  // The bow motion at 0.5 rad/s: modulus and phase of its transfer function.
  const std::vector<std::string> bow = Row(r.out, "                            0.500");
  EXPECT_NEAR(Number(bow, 3), std::abs(BowMotion(180, 0.5)), 1e-3 * std::abs(BowMotion(180, 0.5)));
  EXPECT_NEAR(Number(bow, 4), std::arg(BowMotion(180, 0.5)) * 180 / ship::kPi, 0.01);

  // The JONSWAP spectrum and the scatter diagram as printed.
  const std::vector<std::string> js4 = Row(r.out, "JS4      ");
  ASSERT_EQ(js4.size(), 8u) << r.out;
  const std::pair<std::size_t, double> given[] = {{1, 4.0}, {2, 8.0}, {5, 3.3}, {6, 0.07}, {7, 0.09}};
  for (const auto& [k, v] : given) EXPECT_NEAR(Number(js4, k), v, 1e-6) << js4[k];
  EXPECT_NE(r.out.find("\n2.500E+00   7.000 3.000E-01\n"), std::string::npos) << r.out;

  // Workability: per heading the probability of the scatter diagram's sea
  // states whose significant response stays within the limit.
  const struct {
    double hs, tz, p;
  } cells[] = {{1.5, 5, 0.2}, {2.5, 7, 0.3}, {3.5, 7, 0.2}, {4.5, 9, 0.2}, {6, 11, 0.1}};
  const std::vector<std::string> bowz = Row(r.out, "BOWZ      2.500E+00"), roll = Row(r.out, "ROLL      5.000E-02"),
                                 both = Row(r.out, "Combined");
  const std::vector<double> headings = ship::Headings();
  for (std::size_t d = 0; d < headings.size(); ++d) {
    double wb = 0, wr = 0, wc = 0;
    for (const auto& c : cells) {
      const double h = headings[d];
      const bool b = c.hs * Response([h](double w) { return BowMotion(h, w); }, 1, c.tz).significant() <= 2.5;
      const bool o = c.hs * Response([h](double w) { return ship::Motion(4, h, w); }, 1, c.tz).significant() <= 0.05;
      wb += b ? c.p : 0;
      wr += o ? c.p : 0;
      wc += b && o ? c.p : 0;
    }
    EXPECT_NEAR(Number(bowz, d + 2), wb, 1e-6) << headings[d];
    EXPECT_NEAR(Number(roll, d + 2), wr, 1e-6) << headings[d];
    EXPECT_NEAR(Number(both, d + 1), wc, 1e-6) << headings[d];
  }

  // The plot file holds the four graphs, one page each.
  const std::string ps = File("DALMURIN.PS");
  EXPECT_EQ(ps.rfind("%!PS-Adobe", 0), 0u) << ps.substr(0, 80);
  EXPECT_EQ(Count(ps, "%%Page:"), 4u);
  if (std::system("command -v gs > /dev/null 2>&1") == 0) {
    const std::string gs = "gs -q -dBATCH -dNOPAUSE -dSAFER -sDEVICE=bbox '" + dir_.file("DALMURIN.PS") + "' 2>&1";
    FILE* p = popen(gs.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string boxes;
    char buf[256];
    while (fgets(buf, sizeof buf, p)) boxes += buf;
    EXPECT_EQ(pclose(p), 0) << boxes;
    // A page that draws nothing has an empty box.
    EXPECT_EQ(Count(boxes, "%%BoundingBox:"), 4u) << boxes;
    EXPECT_EQ(Count(boxes, "%%BoundingBox: 0 0 0 0"), 0u) << boxes;
  }

  // Opened again, the ship is current: the next response spectrum is the
  // seventh, roll in beam seas.
  const RunResult again = Run(vtest::ReadWholeFile((kExample / "rerun.inp").string()), "DALMURIN", "Old");
  ASSERT_EQ(again.code, 0) << again.out;
  EXPECT_NE(again.out.find("Current data set is : SHIP"), std::string::npos) << again.out;
  EXPECT_NE(again.out.find("Number:    7 using: ROLL  Dir=90.0  PM3"), std::string::npos) << again.out;
  const Moments roll7 = Response([](double w) { return ship::Motion(4, 90, w); }, 3, 8);
  EXPECT_NEAR(Number(Row(again.out, "     7  "), 1), roll7.significant(), 3e-3 * roll7.significant()) << again.out;
}

// The example's second-order variant: the table of the surge drift force
// and its three graphs.
TEST_F(DalmurinRun, SecondOrderExamplePrintsAndDrawsTheDriftForce) {
  WriteShip(dir_.path() / "SHIP2.KIF", ship::Model(true));
  const std::string commands = vtest::ReadWholeFile((kExample / "second_order.inp").string());
  const RunResult r = Run(commands, "SECOND", "New");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(vtest::commands::CommandLines(File("SECOND.JNL")).size(), Commands(commands).size()) << r.out;
  // The row of the frequencies 0.7 and 0.4 rad/s in following seas.
  const std::vector<std::string> row = Row(r.out, "   0.700    0.400");
  const std::complex<double> f = ship::DriftForce(1, {180, 180}, 0.7, 0.4);
  EXPECT_NEAR(Number(row, 2), 0.3, 1e-6);
  EXPECT_NEAR(Number(row, 3), f.real(), 1e-3 * std::abs(f)) << r.out;
  EXPECT_NEAR(Number(row, 4), f.imag(), 1e-3 * std::abs(f)) << r.out;
  EXPECT_EQ(Count(File("SECOND.PS"), "%%Page:"), 3u);
}

// Two bodies read one after the other: the last one read is current, the
// data-set selection switches to the other (its name typed in lower case),
// and the body chosen is the current one when the database is opened again.
// In the next process and the one after, SELECT DATA-SET reaches the second
// body, the common area and the ship again, whether the second body's name
// sorts after the ship's (TUG) or before it (a database opened again opens
// the bodies' directories in the order of their names): each response
// spectrum is made in the body selected before it, numbered on from that
// body's own. The database is the one the first process writes, as every
// version of the program writes it.
TEST_F(DalmurinRun, DataSetSelectionSwitchesBodiesAndOutlivesTheSession) {
  WriteShip(dir_.path() / "SHIP.KIF", ship::Model(false));
  for (const std::string second : {"TUG", "BARGE", "AAA", "RIG", "SHIO"}) {
    SCOPED_TRACE(second);
    kf::HydroModel other = ship::Model(false);
    other.bodies[0].name = second;
    WriteShip(dir_.path() / (second + ".KIF"), other);
    std::string lower = second;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string name = "BODIES" + second;
    const auto to = [](std::string from, const std::string& body) {
      from.resize(16, ' ');
      return from + "  to  " + body;
    };
    const RunResult r = Run("FILE READ ./ SHIP KIF\nFILE READ ./ " + second +
                                " KIF\nPRINT DATA-SET\nSELECT DATA-SET ship\nPRINT DATA-SET\n"
                                "CREATE WAVE-SPECTRUM PM3 'Sea' PIERSON-MOSKOWITZ SINGLE 3 8\n"
                                "CREATE RESPONSE-SPECTRUM ( HEAVE ) ( 180 ) ( PM3 ) NONE\nEXIT\n",
                            name, "New");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(InOrderTexts(r.out, {"Current body is now: " + second, "Current data set is : " + second,
                                     "Current data set or body changed from", to(second, "SHIP"),
                                     "Current data set is : SHIP", "Number:    1 using: HEAVE  Dir=180.0  PM3"}))
        << r.out;

    // Opened again, twice: the ship current, then each body and the common
    // area selected in turn.
    for (int session = 2; session <= 3; ++session) {
      SCOPED_TRACE(session);
      const RunResult again = Run("PRINT DATA-SET\nSELECT DATA-SET " + lower +
                                      "\nCREATE RESPONSE-SPECTRUM ( PITCH ) ( 180 ) ( PM3 ) NONE\n"
                                      "SELECT DATA-SET COMMON\nSELECT DATA-SET SHIP\n"
                                      "CREATE RESPONSE-SPECTRUM ( PITCH ) ( 180 ) ( PM3 ) NONE\n"
                                      "SELECT DATA-SET " +
                                      second + "\nPRINT DATA-SET\nSELECT DATA-SET ship\nEXIT\n",
                                  name, "Old");
      ASSERT_EQ(again.code, 0) << again.out;
      const std::string number = "Number:    ";
      EXPECT_TRUE(InOrderTexts(
          again.out, {"Current data set is : SHIP", to("SHIP", second),
                      number + std::to_string(session - 1) + " using: PITCH  Dir=180.0  PM3", to(second, "COMMON"),
                      to("COMMON", "SHIP"), number + std::to_string(session) + " using: PITCH  Dir=180.0  PM3",
                      to("SHIP", second), "Current data set is : " + second, to(second, "SHIP")}))
          << again.out;
      EXPECT_EQ(again.out.find("is not available"), std::string::npos) << again.out;
    }
  }
}

// Two bodies on one plot ("BODY ON PLOT" All): the Bodies list of the
// display offers both, and each body chosen is drawn with its own heave
// (the tug's twice the ship's) under its name; in the process that defines
// the option, in a later one, and through the dialog in graphics mode.
TEST_F(DalmurinRun, TwoBodiesAreDrawnOnOnePlot) {
  WriteShip(dir_.path() / "SHIP.KIF", ship::Model(false));
  kf::HydroModel tug = ship::Model(false);
  tug.bodies[0].name = "Tug";
  tug.value = [ship = tug.value](const std::string& kind, int c, int i, int j, int item, int comp, bool imag) {
    return (kind == "W1MOTION" ? 2.0 : 1.0) * ship(kind, c, i, j, item, comp, imag);
  };
  WriteShip(dir_.path() / "TUG.KIF", tug);
  const std::string read =
      "FILE READ ./ SHIP KIF\nFILE READ ./ TUG KIF\nDEFINE PRESENTATION-OPTION ALL ANGULAR-FREQUENCY AMPLITUDE "
      "DEGREES FIRST-DIRECTION FIRST-DIRECTION FIRST-DIRECTION 0 1E4 1E3\n";
  const auto plot = [](const std::string& name) {
    return "SET PLOT ON './' '" + name + "' CGM-BINARY A4 ;\nSET DRAWING HARD ;\n";
  };
  const std::string display = "DISPLAY RESPONSE-VARIABLE ( SHIP TUG ) FIRST-ORDER ( HEAVE ) ( 0 90 ) ( )\n";
  // Graphics mode: the commands typed, the dialog Display > Response
  // Variable with the second and third body (after COMMON), HEAVE and the
  // directions 0 and 90 chosen.
  const auto typed = [](const std::string& command) { return "char Command " + command + "\nkey Command Return\n"; };
  const std::string graphics = "click \"Toggle command input mode\" 3 3\n" +
                               typed("SET PLOT ON './' 'GRA' CGM-BINARY A4 ;") + typed("SET DRAWING HARD ;") +
                               "click %Display 2 2\nclick \"%Response Variable...\" 2 2\n"
                               "click %MBody 5 15\nclick %MBody 5 28 ctrl\nclick %RVar 5 2\n"
                               "click %MWavDir 5 2\nclick %MWavDir 5 28 ctrl\nclick %OK 2 2\n" +
                               typed("FILE PLOT");
  const struct {
    const char* name;
    std::vector<std::string> sessions;  // in line mode
    std::string script;                 // then a session in graphics mode, when given
  } cases[] = {
      {"ONE", {read + plot("ONE") + display + "FILE PLOT\nEXIT\n"}, ""},
      {"TWO", {read + "EXIT\n", plot("TWO") + display + "FILE PLOT\nEXIT\n"}, ""},
      {"GRA", {read + "EXIT\n"}, graphics},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string status = "New";
    for (const std::string& session : c.sessions) {
      const RunResult r = Run(session, c.name, status);
      ASSERT_EQ(r.code, 0) << r.out;
      EXPECT_EQ(r.out.find("Cannot match"), std::string::npos) << r.out;
      status = "Old";
    }
    if (!c.script.empty()) {
      vtest::WriteWholeFile(dir_.file("script.txt"), c.script);
      setenv("VERGOL_INPUT_SCRIPT", dir_.file("script.txt").c_str(), 1);
      const RunResult g = RunVergol(dir_.path(), "/DISPLAY-DEVICE=DUMMY " + Arguments(c.name, "Old").substr(3));
      unsetenv("VERGOL_INPUT_SCRIPT");
      ASSERT_EQ(g.code, 0) << g.out;
    }
    // Each curve of the 29 frequencies, then its legend.
    std::vector<dv::read::CgmElement> cgm;
    std::string why;
    ASSERT_TRUE(dv::read::ReadCgm(File(std::string(c.name) + ".CGM"), 3, cgm, &why)) << why;
    std::map<std::string, double> span;
    double last = -1;
    for (const dv::read::CgmElement& e : cgm) {
      if (e.cls == 4 && e.id == 1 && e.numbers.size() == 2 * ship::Frequencies().size()) {
        double lo = e.numbers[1], hi = e.numbers[1];
        for (std::size_t k = 1; k < e.numbers.size(); k += 2) {
          lo = std::min(lo, e.numbers[k]);
          hi = std::max(hi, e.numbers[k]);
        }
        last = hi - lo;
      } else if (e.cls == 4 && e.id == 4 && !e.strings.empty() && e.strings[0].find("Dir=") != std::string::npos) {
        span[e.strings[0]] = last;
        last = -1;
      }
    }
    ASSERT_EQ(span.size(), 4u) << ::testing::PrintToString(span);
    for (const char* dir : {"0.0", "90.0"}) {
      const double s = span["SHIP:  HEAVE  Dir=" + std::string(dir)], t = span["TUG:  HEAVE  Dir=" + std::string(dir)];
      EXPECT_GT(s, 0) << dir;
      EXPECT_NEAR(t, 2 * s, 0.01 * s) << dir;
    }
  }
}

// A second body read at some of the ship's headings and at another keeps
// the climate assigned to the ship's headings: the ship's workability is
// the same after the reading as before.
TEST_F(DalmurinRun, ASecondBodyLeavesTheClimateOfTheFirst) {
  WriteShip(dir_.path() / "SHIP.KIF", ship::Model(false));
  kf::HydroModel tug = ship::Model(false);
  tug.bodies[0].name = "Tug";
  tug.headings = {0, 90, 180, 225};
  WriteShip(dir_.path() / "TUG.KIF", tug);
  std::string climate =
      "CREATE WAVE-STATISTICS SCAT 'Scatter' SCATTER-DIAGRAM PROBABILITY ( ONLY 1.5 5 0.2 2.5 7 0.3 3.5 7 0.2 4.5 9 "
      "0.2 6 11 0.1 )\nASSIGN WAVE-SPECTRUM-SHAPE SCAT PIERSON-MOSKOWITZ ALL\n";
  for (const char* d : {"0", "45", "90", "135", "180"})
    climate += std::string("ASSIGN WAVE-STATISTICS ") + d + " SCAT\nASSIGN WAVE-DIRECTION-PROBABILITY " + d + " 0.2\n";
  const std::string work = " ( ONLY HEAVE 1.0 ROLL 0.05 ) ( 0 45 90 135 180 )\n";
  const RunResult r = Run("FILE READ ./ SHIP KIF\nDEFINE FREQUENCY-RANGE 0.2 1.6\n" + climate +
                              "CREATE WORKABILITY-ANALYSIS W1 'Before'" + work +
                              "PRINT WORKABILITY-ANALYSIS ( W1 )\nFILE READ ./ TUG KIF\nSELECT DATA-SET SHIP\n"
                              "CREATE WORKABILITY-ANALYSIS W2 'After'" +
                              work + "PRINT WORKABILITY-ANALYSIS ( W2 )\nEXIT\n",
                          "BODIES", "New");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("have not been assigned"), std::string::npos) << r.out;
  const std::size_t tug_read = r.out.find("Current body is now: TUG");
  ASSERT_NE(tug_read, std::string::npos) << r.out;
  const std::string before = r.out.substr(0, tug_read), after = r.out.substr(tug_read);
  for (const char* row : {"HEAVE     1.000E+00", "ROLL      5.000E-02", "Combined"}) {
    EXPECT_FALSE(Row(before, row).empty()) << row << "\n" << r.out;
    EXPECT_EQ(Row(after, row), Row(before, row)) << row;
  }
}

// The dialogs of a response variable and of a long-term response stay
// usable when the update leaves an alternative unselectable because its
// list would be empty: the lists of an alternative are filled only when it
// is chosen.
TEST_F(DalmurinRun, DialogsWithAnEmptyListOfferTheirOtherAlternatives) {
  kf::HydroModel forces = ship::Model(false);
  forces.kinds = {"W1EXFORC"};  // no rigid-body motion
  WriteShip(dir_.path() / "SHIP.KIF", ship::Model(false));
  WriteShip(dir_.path() / "FORCES.KIF", forces);
  const std::string user =
      "CREATE RESPONSE-VARIABLE USR 'Typed in' USER-SPECIFIED ZERO-SPEED 0 ( ONLY 180 0.2 1 0 180 1.6 0.5 0 )\n";
  const struct {
    const char* what;
    std::string commands;
    std::vector<std::string> created;
  } cases[] = {
      {"no specific point",
       "FILE READ ./ SHIP KIF\n"
       "CREATE RESPONSE-VARIABLE HV1 'First derivative of heave' FIRST-DERIVATED HEAVE\n"
       "CREATE RESPONSE-VARIABLE HP 'Heave and pitch' GENERAL-COMBINATION ( ONLY HEAVE 1 PITCH 10 )\n" +
           user +
           "CREATE WAVE-STATISTICS SCAT 'One sea state' SCATTER-DIAGRAM PROBABILITY ( ONLY 3 8 1 )\n"
           "ASSIGN WAVE-SPECTRUM-SHAPE SCAT PIERSON-MOSKOWITZ ALL\nASSIGN WAVE-STATISTICS 180 SCAT\n"
           "ASSIGN WAVE-DIRECTION-PROBABILITY 180 1\n"
           "CREATE LONG-TERM-RESPONSE RESPONSE-VARIABLE ( ONLY HEAVE ) ( ONLY 0 90 180 )\n",
       {"HV1", "HP", "USR"}},
      {"a point, no rigid-body motion",
       "FILE READ ./ FORCES KIF\nCREATE SPECIFIC-POINT BOW 'Bow deck' 50 0 10\n" + user,
       {"USR"}},
      {"no response variable", user, {"USR"}},
  };
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "EMPTY" + std::to_string(++run);
    const RunResult r = Run(c.commands + "PRINT OVERVIEW RESPONSE-VARIABLE\nEXIT\n", name, "New");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(vtest::commands::CommandLines(File(name + ".JNL")).size(), Commands(c.commands).size() + 1) << r.out;
    for (const std::string& v : c.created) EXPECT_NE(r.out.find("\n" + v + " "), std::string::npos) << v << r.out;
  }
}

// A general gamma spectrum needs L > 3: every L item of the wave-spectrum
// dialogs and of the environment library's spectrum shape refuses 3 and
// less with its bound's message (each refusal ends its run), and a
// spectrum of L 3.5, created and changed, gives finite moments.
TEST_F(DalmurinRun, GeneralGammaSpectraNeedAnLAboveThree) {
  const std::string scatter =
      "CREATE WAVE-STATISTICS SCAT 'Scatter' SCATTER-DIAGRAM PROBABILITY ( ONLY 1.5 5 0.5 3.5 7 0.5 )\n";
  const std::string gamma = "CREATE WAVE-SPECTRUM G1 'Gamma' GENERAL-GAMMA SINGLE 2 6 5 4\n";
  const struct {
    std::string commands, refused;
  } refused[] = {
      {"", "CREATE WAVE-SPECTRUM G1 'Gamma' GENERAL-GAMMA SINGLE 2 6 2 4"},
      {"", "CREATE WAVE-SPECTRUM G1 'Gamma' GENERAL-GAMMA SINGLE 2 6 3 4"},
      {"", "CREATE WAVE-SPECTRUM G 'Gamma' GENERAL-GAMMA FULL-RANGE 5 9 2 3 4"},
      {scatter, "CREATE WAVE-SPECTRUM G 'Gamma' GENERAL-GAMMA SCATTER-DIAGRAM SCAT 3 4"},
      {gamma, "CHANGE WAVE-SPECTRUM G1 'Gamma' GENERAL-GAMMA 2 6 2 4"},
      {gamma, "CHANGE WAVE-SPECTRUM G1 'Gamma' GENERAL-GAMMA 2 6 3 4"},
      {scatter, "ASSIGN WAVE-SPECTRUM-SHAPE SCAT GENERAL-GAMMA 3 4 ALL"},
  };
  // The runs of the refusals at once, each with its own database.
  const std::string arguments = Arguments("BOUND", "New");
  std::vector<std::future<RunResult>> runs;
  for (std::size_t k = 0; k < std::size(refused); ++k) {
    const std::string name = "BOUND" + std::to_string(k);
    vtest::WriteWholeFile(dir_.file(name + ".inp"), refused[k].commands + refused[k].refused + "\nEXIT\n");
    runs.push_back(std::async(std::launch::async, [this, name, arguments] {
      std::string args = arguments;
      args.replace(args.find("/NAME=BOUND"), 11, "/NAME=" + name);
      return RunVergol(dir_.path(), args, dir_.file(name + ".inp"));
    }));
  }
  for (std::size_t k = 0; k < std::size(refused); ++k) {
    SCOPED_TRACE(refused[k].refused);
    const RunResult r = runs[k].get();
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_TRUE(InOrder(r.out, {"L Factor: ", " is too small. It must be > 3."})) << r.out;
  }
  WriteShip(dir_.path() / "SHIP.KIF", ship::Model(false));
  const RunResult r =
      Run("FILE READ ./ SHIP KIF\n"
          "CREATE WAVE-SPECTRUM G1 'Gamma' GENERAL-GAMMA SINGLE 2 6 3.5 4\n"
          "CREATE RESPONSE-SPECTRUM ( ONLY HEAVE ) ( ONLY 180 ) ( ONLY G1 ) NONE\n"
          "CHANGE WAVE-SPECTRUM G1 'Gamma' GENERAL-GAMMA 3 7 3.5 4\n"
          "CREATE RESPONSE-SPECTRUM ( ONLY HEAVE ) ( ONLY 180 ) ( ONLY G1 ) NONE\n"
          "PRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( ONLY 1 2 )\nEXIT\n",
          "GAMMA", "New");
  ASSERT_EQ(r.code, 0) << r.out;
  for (const char* number : {"     1  ", "     2  "}) {
    const std::vector<std::string> row = Row(r.out, number);
    ASSERT_GE(row.size(), 4u) << number << r.out;
    for (std::size_t k = 1; k < 4; ++k) EXPECT_TRUE(std::isfinite(Number(row, k)) && Number(row, k) > 0) << row[k];
  }
  EXPECT_EQ(r.out.find("NaN"), std::string::npos) << r.out;
}

// A Change command whose table is emptied is refused with its own message,
// on the terminal and in the message log: it is not journaled, the next
// session prints the response variable and the spectrum as before, and the
// program ends as after a failed command.
TEST_F(DalmurinRun, AnEmptiedTableOfAChangeCommandChangesNothing) {
  WriteShip(dir_.path() / "SHIP.KIF", ship::Model(false));
  const std::string prints =
      "PRINT RESPONSE-VARIABLE FIRST-ORDER ( HEAVE ) ( 180 )\nPRINT WAVE-SPECTRUM SPECTRUM-STATISTICS ( US )\n";
  // From the variable's heading to the spectrum's row.
  const auto printed = [](const std::string& out) {
    const std::size_t from = out.find("Name     WaveDir"), to = out.find("\nUS ");
    return from == std::string::npos || to == std::string::npos ? std::string() : out.substr(from, to + 30 - from);
  };
  const RunResult made =
      Run("FILE READ ./ SHIP KIF\nCREATE WAVE-SPECTRUM US 'User sea' USER-SPECIFIED ( ONLY 0.3 1 0.6 2 0.9 1 )\n" +
              prints + "EXIT\n",
          "EMPTIED", "New");
  ASSERT_EQ(made.code, 0) << made.out;
  ASSERT_NE(printed(made.out), "") << made.out;
  const struct {
    const char* command;
    std::vector<const char*> refusal;
  } cases[] = {
      {"CHANGE RESPONSE-VARIABLE VALUES HEAVE : 180 ( ONLY )",
       {"All values of the response variable removed", "The reponse variable is not changed"}},
      {"CHANGE WAVE-SPECTRUM US 'u' USER-SPECIFIED ( ONLY )",
       {"All wave frequencies removed", "The wave spectrum is not changed"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const RunResult r = Run(std::string(c.command) + "\nEXIT\n", "EMPTIED", "Old");
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_TRUE(InOrder(r.out, c.refusal)) << r.out;
    EXPECT_TRUE(InOrder(File("VERGOL.MLG"), c.refusal));
    for (const std::string& command : vtest::commands::CommandLines(File("EMPTIED.JNL")))
      EXPECT_NE(command.rfind("CHANGE", 0), 0u) << command;
    const RunResult after = Run(prints + "EXIT\n", "EMPTIED", "Old");
    EXPECT_EQ(after.code, 0) << after.out;
    EXPECT_EQ(printed(after.out), printed(made.out));
  }
}

// CHANGE RESPONSE-VARIABLE VALUES offers the directions of the variable
// named, not those of the first variable of the data set (the file's
// headings): a direction of the variable is taken, ";" takes its first,
// and one it does not have is refused with nothing stored, status 1 in a
// command file. A direction of 33.333333 degrees is shown as 33.33, as the
// other lists of directions show it, named by 33.333333, 33.333332, 33.33
// and the 33.33333 an earlier version journaled, journaled as 33.33, its
// rows changed in place. The session's journal replayed into a new
// database prints what the session stored.
TEST_F(DalmurinRun, ChangingAResponseVariableOffersItsOwnDirections) {
  WriteShip(dir_.path() / "SHIP.KIF", ship::Model(false));
  const std::string print =
      "PRINT RESPONSE-VARIABLE FIRST-ORDER ( US8 ) ( 30 60 )\nPRINT RESPONSE-VARIABLE FIRST-ORDER ( USR ) ( 180 )\n"
      "PRINT RESPONSE-VARIABLE FIRST-ORDER ( US7 ) ( 33.33 180 )\n";
  const auto printed = PrintedVariables;
  const RunResult made =
      Run("FILE READ ./ SHIP KIF\nDEFINE FREQUENCY-RANGE 0.2 1.6\n"
          "CREATE RESPONSE-VARIABLE US8 'x' USER-SPECIFIED ZERO-SPEED 0 ( ONLY 30 0.2 1 0 30 1.6 0.5 0 60 0.2 3 0 "
          "60 1.6 4 0 )\n"
          "CREATE RESPONSE-VARIABLE USR 'y' USER-SPECIFIED ZERO-SPEED 0 ( ONLY 180 0.2 1 0 180 1.6 0.5 0 )\n"
          "CREATE RESPONSE-VARIABLE US7 'z' USER-SPECIFIED ZERO-SPEED 0 ( ONLY 33.333333 0.2 1 0 33.333333 1.6 0.5 0 "
          "180 0.2 1 0 180 1.6 1 0 )\n" +
              print + "EXIT\n",
          "OWN", "New");
  ASSERT_EQ(made.code, 0) << made.out;
  const struct {
    const char* command;
    const char* journaled;  // nullptr: refused
  } cases[] = {
      {"CHANGE RESPONSE-VARIABLE VALUES US8 : 60 ( ONLY 0.2 2 0 1.6 1 0 )",
       "CHANGE RESPONSE-VARIABLE VALUES US8 x 60.0 ( ONLY\n    0.2 2 0\n"},
      // ";" takes the rows stored as they stand.
      {"CHANGE RESPONSE-VARIABLE VALUES US8 : ;", "CHANGE RESPONSE-VARIABLE VALUES US8 x 30.0 ( )\n"},
      // Headings of the file that the variable does not have.
      {"CHANGE RESPONSE-VARIABLE VALUES US8 : 45 ( ONLY 0.2 2 0 1.6 1 0 )", nullptr},
      {"CHANGE RESPONSE-VARIABLE VALUES USR : 0 ( ONLY 0.2 2 0 1.6 1 0 )", nullptr},
      // A direction of 33.333333 degrees, shown as 33.33: named as it was
      // typed, by its single and by its hundredth, and as an earlier
      // version journaled it.
      {"CHANGE RESPONSE-VARIABLE VALUES US7 : 33.333333 ( ONLY 0.2 2 0 1.6 1 0 )",
       "CHANGE RESPONSE-VARIABLE VALUES US7 z 33.33 ( ONLY\n    0.2 2 0\n"},
      {"CHANGE RESPONSE-VARIABLE VALUES US7 : 33.333332 ( ONLY 0.2 3 0 1.6 1 0 )",
       "CHANGE RESPONSE-VARIABLE VALUES US7 z 33.33 ( ONLY\n    0.2 3 0\n"},
      {"CHANGE RESPONSE-VARIABLE VALUES US7 z 33.33333 ( ONLY 0.2 4 0 1.6 1 0 )",
       "CHANGE RESPONSE-VARIABLE VALUES US7 z 33.33 ( ONLY\n    0.2 4 0\n"},
      {"CHANGE RESPONSE-VARIABLE VALUES US7 : 33.33 ( ONLY 0.2 5 0 1.6 1 0 )",
       "CHANGE RESPONSE-VARIABLE VALUES US7 z 33.33 ( ONLY\n    0.2 5 0\n"},
      {"CHANGE RESPONSE-VARIABLE VALUES US7 : ;", "CHANGE RESPONSE-VARIABLE VALUES US7 z 33.33 ( )\n"},
      {"CHANGE RESPONSE-VARIABLE VALUES US7 : 180 ( ONLY 0.2 6 0 1.6 1 0 )",
       "CHANGE RESPONSE-VARIABLE VALUES US7 z 180.0 ( ONLY\n    0.2 6 0\n"},
  };
  std::string stored = printed(made.out);
  ASSERT_NE(stored, "") << made.out;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const std::string journal = ChangeValues(c.command, "OWN", c.journaled != nullptr);
    if (c.journaled) {
      EXPECT_NE(journal.find(c.journaled), std::string::npos) << journal;
    } else {
      EXPECT_EQ(journal.find("CHANGE"), std::string::npos) << journal;
    }
    const RunResult after = Run(print + "EXIT\n", "OWN", "Old");
    EXPECT_EQ(after.code, 0) << after.out;
    if (!c.journaled) {
      EXPECT_EQ(printed(after.out), stored);
    }
    stored = printed(after.out);
  }
  EXPECT_NE(stored.find("US8        60.00   0.000    0.200   2.000E+00"), std::string::npos) << stored;
  EXPECT_NE(stored.find("US8        30.00   0.000    0.200   1.000E+00"), std::string::npos) << stored;
  // The rows of 33.333333 changed in place, those of 180 beside them.
  EXPECT_EQ(Count(stored, "US7        33.33   0.000    0.200"), 1u) << stored;
  EXPECT_NE(stored.find("US7        33.33   0.000    0.200   5.000E+00"), std::string::npos) << stored;
  EXPECT_NE(stored.find("US7       180.00   0.000    0.200   6.000E+00"), std::string::npos) << stored;
  const RunResult again = Run(File("OWN.JNL"), "AGAIN", "New");
  EXPECT_EQ(again.code, 0) << again.out;
  EXPECT_EQ(printed(Run(print + "EXIT\n", "AGAIN", "Old").out), stored);
}

// CHANGE RESPONSE-VARIABLE VALUES fetches and stores a variable at its own
// Froude numbers, on the example's ship with forward speeds 0, 5 and 10 m/s
// (Froude numbers 0, 0.1457286 and 0.2914573) and two user variables: VS
// of Froude numbers 0 and 0.2, US7 of zero speed. After a change at
// another variable's speed, the table of US7 holds its own rows: EXCLUDE
// and the INCLUDE after it work on them and `;` keeps them, as in a
// session of its own; a Froude number the variable lacks (one of another
// variable) is refused with nothing stored, status 1 in a command file.
// The session's journal replayed into a new database prints what the
// sessions stored.
TEST_F(DalmurinRun, ChangingAResponseVariableKeepsToItsOwnFroudeNumbers) {
  kf::HydroModel model = ship::Model(false);
  model.conditions = {{1, 1, 0.0}, {2, 1, 5.0}, {3, 1, 10.0}};
  WriteShip(dir_.path() / "SHIP.KIF", model);
  const std::string print =
      "PRINT RESPONSE-VARIABLE FIRST-ORDER ( US7 VS ) ( 100 )\nPRINT RESPONSE-VARIABLE FIRST-ORDER ( HEAVE ) ( 45 )\n";
  const auto printed = PrintedVariables;
  const RunResult made =
      Run("FILE READ ./ SHIP KIF\nDEFINE FREQUENCY-RANGE 0.2 1.6\n"
          "CREATE RESPONSE-VARIABLE VS 'v' USER-SPECIFIED SPEED-INCLUDED 0 ( ONLY 0 100 0.2 1 0 0 100 1.6 1 0 "
          "0.2 100 0.2 2 0 0.2 100 1.6 2 0 )\n"
          "CREATE RESPONSE-VARIABLE US7 'z' USER-SPECIFIED ZERO-SPEED 0 ( ONLY 100 0.2 1 0 100 1.6 1 0 )\n" +
              print + "EXIT\n",
          "SPEEDS", "New");
  ASSERT_EQ(made.code, 0) << made.out;
  using Rows = std::vector<std::pair<double, double>>;  // frequency, real part
  // The rows of the block of PRINTED whose first line begins with HEAD.
  const auto rows = [](const std::string& printed, const std::string& head) {
    Rows r;
    std::istringstream in(printed.substr(std::min(printed.find("\n" + head), printed.size())));
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line) && line.find_first_not_of(' ') != std::string::npos) {
      if (line.rfind("Name", 0) == 0 || line.rfind("---", 0) == 0) continue;  // a page's head
      std::istringstream words(line);
      std::vector<std::string> w;
      for (std::string t; words >> t;) w.push_back(t);
      if (w.size() >= 5) r.emplace_back(Number(w, w.size() - 5), Number(w, w.size() - 4));
    }
    return r;
  };
  const std::string us7 = "US7       100.00   0.000", vs0 = "VS        100.00   0.000",
                    vs2 = "VS        100.00   0.200", heave = "HEAVE      45.00   0.291";
  const struct {
    const char* commands;
    bool taken;
    std::map<std::string, Rows> blocks;  // after it (none: all as before)
  } cases[] = {
      // Another variable changed at one of its speeds, then US7.
      {"CHANGE RESPONSE-VARIABLE VALUES HEAVE : 0.29145727 45 ( ONLY 0.2 2 0 1.6 1 0 )\n"
       "CHANGE RESPONSE-VARIABLE VALUES US7 : 100 ( EXCLUDE 1.6 1 0 INCLUDE 0.9 5 0 )",
       true,
       {{heave, {{0.2, 2}, {1.6, 1}}}, {us7, {{0.2, 1}, {0.9, 5}}}}},
      {"CHANGE RESPONSE-VARIABLE VALUES VS : 0.2 100 ( ONLY 0.2 3 0 1.6 3 0 )\n"
       "CHANGE RESPONSE-VARIABLE VALUES US7 : 100 ;",
       true,
       {{vs0, {{0.2, 1}, {1.6, 1}}}, {vs2, {{0.2, 3}, {1.6, 3}}}, {us7, {{0.2, 1}, {0.9, 5}}}}},
      // US7 alone.
      {"CHANGE RESPONSE-VARIABLE VALUES US7 : 100 ( EXCLUDE 0.9 5 0 INCLUDE 1.4 7 0 )",
       true,
       {{us7, {{0.2, 1}, {1.4, 7}}}}},
      // Rows typed, with INCLUDE or without an action word, join those
      // stored, also after a change at another variable's speed.
      {"CHANGE RESPONSE-VARIABLE VALUES VS : 0.2 100 ( ONLY 0.2 4 0 1.6 4 0 )\n"
       "CHANGE RESPONSE-VARIABLE VALUES US7 : 100 ( INCLUDE 0.9 5 0 )",
       true,
       {{vs2, {{0.2, 4}, {1.6, 4}}}, {us7, {{0.2, 1}, {0.9, 5}, {1.4, 7}}}}},
      {"CHANGE RESPONSE-VARIABLE VALUES US7 : 100 ( 0.5 6 0 )",
       true,
       {{us7, {{0.2, 1}, {0.5, 6}, {0.9, 5}, {1.4, 7}}}}},
      // Froude numbers of HEAVE that VS lacks.
      {"CHANGE RESPONSE-VARIABLE VALUES VS : 0.29145727 100 ( ONLY 0.2 9 0 1.6 9 0 )", false, {}},
      {"CHANGE RESPONSE-VARIABLE VALUES VS : 0.1457286 100 ( INCLUDE 0.9 9 0 )", false, {}},
  };
  std::string stored = printed(made.out);
  ASSERT_NE(stored, "") << made.out;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.commands);
    const std::string journal = ChangeValues(c.commands, "SPEEDS", c.taken);
    EXPECT_EQ(journal.find("CHANGE") != std::string::npos, c.taken) << journal;
    const RunResult after = Run(print + "EXIT\n", "SPEEDS", "Old");
    EXPECT_EQ(after.code, 0) << after.out;
    if (c.blocks.empty()) {
      EXPECT_EQ(printed(after.out), stored);
    }
    stored = printed(after.out);
    for (const auto& [head, want] : c.blocks) EXPECT_EQ(rows(stored, head), want) << head << "\n" << stored;
  }
  const RunResult again = Run(File("SPEEDS.JNL"), "AGAIN", "New");
  EXPECT_EQ(again.code, 0) << again.out;
  EXPECT_EQ(printed(Run(print + "EXIT\n", "AGAIN", "Old").out), stored);
}

// A wave spectrum is created under a name no wave spectrum has: CREATE of
// a directional (2D) spectrum named as one stored is refused before it
// stores anything, whether its headings lie within those stored or would
// add to its 360 headings, as is a one-dimensional spectrum of its name.
// Each is refused with the message of a used name alone, status 2 in a
// command file, and is not journaled.
TEST_F(DalmurinRun, AWaveSpectrumOfAStoredNameIsRefusedBeforeItStores) {
  WriteShip(dir_.path() / "SHIP.KIF", ship::Model(false));
  std::string rows;
  for (int h = 0; h < 360; ++h) rows += " " + std::to_string(h) + " 0.3 1 " + std::to_string(h) + " 0.6 2";
  const RunResult made = Run(
      "FILE READ ./ SHIP KIF\nCREATE WAVE-SPECTRUM S2 'Every heading' 2D-USER-SPECIFIED ( ONLY" + rows + " )\nEXIT\n",
      "NAMED", "New");
  ASSERT_EQ(made.code, 0) << made.out;
  for (const char* command : {
           // Headings within those of S2.
           "CREATE WAVE-SPECTRUM S2 'Again' 2D-USER-SPECIFIED ( ONLY 0 0.3 5 0 0.6 5 )",
           // Heading 0, then a heading beyond its 360.
           "CREATE WAVE-SPECTRUM S2 'Again' 2D-USER-SPECIFIED ( ONLY 0 0.3 5 0 0.6 5 0.5 0.3 5 0.5 0.6 5 )",
           "CREATE WAVE-SPECTRUM S2 'Again' USER-SPECIFIED ( ONLY 0.3 5 0.6 5 )",
       }) {
    SCOPED_TRACE(command);
    const std::string before = File("NAMED.JNL");
    const RunResult r = Run(std::string(command) + "\nEXIT\n", "NAMED", "Old");
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_TRUE(InOrder(r.out, {"Cannot create wave spectrum S2", "The name has already been used."})) << r.out;
    for (const char* none : {"Created user defined", "holds 360 directions already"})
      EXPECT_EQ(r.out.find(none), std::string::npos) << none << "\n" << r.out;
    EXPECT_EQ(File("NAMED.JNL").substr(before.size()).find("CREATE"), std::string::npos);
  }
}

// The Create dialog of wave spectra opens after a directional (2D) one
// with its table empty, each column as long as the others: the spectra
// created after it are made without a word about the table.
TEST_F(DalmurinRun, TheSpectraCreatedAfterADirectionalOneSayNothingOfItsTable) {
  WriteShip(dir_.path() / "SHIP.KIF", ship::Model(false));
  const std::string lines =
      "CREATE WAVE-SPECTRUM S2 'Directional' 2D-USER-SPECIFIED ( ONLY 0 0.3 1 0 0.6 2 90 0.3 1 90 0.6 2 )\n"
      "CREATE WAVE-SPECTRUM PM3 'Sea' PIERSON-MOSKOWITZ SINGLE 3 8\n"
      "CREATE WAVE-SPECTRUM U1 'Own' USER-SPECIFIED ( ONLY 0.3 5 0.6 5 )\n"
      "CREATE WAVE-SPECTRUM S3 'Again' 2D-USER-SPECIFIED ( ONLY 0 0.3 1 0 0.6 2 )\n";
  const RunResult r = Run("FILE READ ./ SHIP KIF\n" + lines + "PRINT OVERVIEW WAVE-SPECTRUM\nEXIT\n", "TABLE", "New");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("Error in Matrix"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("same length"), std::string::npos) << r.out;
  EXPECT_EQ(vtest::commands::CommandLines(File("TABLE.JNL")).size(), 6u) << File("TABLE.JNL");
}

// A transfer value that a single holds but whose square does not: the
// heave force at heading 0 and 0.7 rad/s of the example's file. Its
// amplitude prints where it is a single (else it is refused); its response
// spectrum at heading 0 and its workability are refused naming the
// variable, the spectrum and the direction, and the program ends as after a
// failed command; the workability analysis has no combined result. What is
// finite stays and agrees with the formulas: the spectrum at heading 45 and
// the workability of heave (and roll is printed as roll). A frequency range up
// to 1E10 rad/s gives finite moments. A combination of the force whose
// values are beyond a single prints none of them. Nothing prints NaN or
// Infinity.
TEST_F(DalmurinRun, ResultsThatAreNotFiniteNumbersAreRefused) {
  const struct {
    const char* what;
    double re, im;   // the force's value at heading 0 and 0.7 rad/s
    bool wide;       // the first-order results in width 24
    bool amplitude;  // its amplitude prints
  } cases[] = {
      {"a force of 2E19", 2.0e19, -1.0e6, false, true},
      {"a force whose modulus is beyond a single", 3.4e38, 3.4e38, false, false},
      {"a force of 1E30 in the wide form", 1.0e30, -1.0e6, true, true},
  };
  const std::string commands =
      "FILE READ ./ SHIP KIF\nDEFINE FREQUENCY-RANGE 0.2 1.6\n"
      "CREATE WAVE-SPECTRUM PM3 'Sea' PIERSON-MOSKOWITZ SINGLE 3 8\n"
      "PRINT RESPONSE-VARIABLE FIRST-ORDER ( FORCE3 ) ( 0 )\n"
      "CREATE RESPONSE-SPECTRUM ( FORCE3 ) ( 0 45 ) ( PM3 ) NONE\n"
      "PRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( 1 )\n"
      "CREATE WAVE-STATISTICS SCAT 'Scatter' SCATTER-DIAGRAM PROBABILITY ( ONLY 1.5 5 0.2 2.5 7 0.3 3.5 7 0.2 4.5 9 "
      "0.2 6 11 0.1 )\nASSIGN WAVE-SPECTRUM-SHAPE SCAT PIERSON-MOSKOWITZ ALL\n"
      "ASSIGN WAVE-STATISTICS 0 SCAT\nASSIGN WAVE-STATISTICS 45 SCAT\n"
      "ASSIGN WAVE-DIRECTION-PROBABILITY 0 0.5\nASSIGN WAVE-DIRECTION-PROBABILITY 45 0.5\n"
      "CREATE WORKABILITY-ANALYSIS W 'Limits' ( ONLY FORCE3 1E7 HEAVE 1.0 ROLL 0.05 ) ( 0 45 )\n"
      "PRINT WORKABILITY-ANALYSIS ( W )\n"
      "SET PLOT ON './' 'FORCE' POSTSCRIPT A4 ;\n"
      "DISPLAY RESPONSE-VARIABLE ( ) FIRST-ORDER ( FORCE3 ) ( 0 45 ) ( )\nFILE PLOT\n"
      "DEFINE FREQUENCY-RANGE 0.2 1E10\nCREATE WAVE-SPECTRUM PM9 'Wide' PIERSON-MOSKOWITZ SINGLE 3 8\n"
      "CREATE RESPONSE-SPECTRUM ( HEAVE ) ( 180 ) ( PM9 ) NONE\n"
      "PRINT OVERVIEW RESPONSE-SPECTRUM\n"
      "CREATE RESPONSE-VARIABLE BIG 'Beyond' GENERAL-COMBINATION ( ONLY HEAVE 1 FORCE3 3E38 )\n"
      "PRINT RESPONSE-VARIABLE FIRST-ORDER ( BIG ) ( 45 )\nEXIT\n";
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kf::HydroModel model = ship::Model(false);
    model.wide = c.wide;
    const auto formula = model.value;
    model.value = [&](const std::string& kind, int cond, int i, int j, int item, int comp, bool imag) {
      if (kind == "W1EXFORC" && i == 0 && j == 10 && comp == 3) return imag ? c.im : c.re;
      return formula(kind, cond, i, j, item, comp, imag);
    };
    WriteShip(dir_.path() / "SHIP.KIF", model);
    const RunResult r = Run(commands, "FINITE" + std::to_string(++run), "New");
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_EQ(r.out.find("NaN"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Infinity"), std::string::npos) << r.out;
    EXPECT_TRUE(InOrder(r.out, {"Response variable FORCE3 at direction 0.0 under wave spectrum PM3:",
                                "its response spectrum |H|^2 S is beyond single precision",
                                "Number:    1 using: FORCE3  Dir=45.0  PM3"}))
        << r.out;
    EXPECT_TRUE(
        InOrder(r.out, {"Response variable FORCE3   is analysed", "Response variable FORCE3 at direction 0.0",
                        "Response variable FORCE3   is not analysed", "Response variable HEAVE    is analysed"}))
        << r.out;
    // The amplitude at 0.7 rad/s, or its refusal.
    const std::vector<std::string> at = Row(r.out, "                            0.700");
    ASSERT_GE(at.size(), 4u) << r.out;
    if (c.amplitude) {
      EXPECT_NEAR(Number(at, 3), std::hypot(c.re, c.im), 1e-3 * std::hypot(c.re, c.im)) << r.out;
    } else {
      EXPECT_TRUE(InOrder(r.out, {"Response variable FORCE3 at direction 0.0:",
                                  "its amplitude is beyond single precision at 1 of its frequencies"}))
          << r.out;
      EXPECT_TRUE(InOrder(r.out, {"Response variable FORCE3 at direction 0.0:", "It is not drawn"})) << r.out;
    }
    // The spectrum at heading 45 and the workability of heave, as the
    // formulas give them.
    const Moments m45 = Response([](double w) { return ship::Force(3, 45, w); }, 3, 8);
    EXPECT_NEAR(Number(Row(r.out, "     1  "), 1), m45.significant(), 3e-3 * m45.significant()) << r.out;
    const struct {
      double hs, tz, p;
    } cells[] = {{1.5, 5, 0.2}, {2.5, 7, 0.3}, {3.5, 7, 0.2}, {4.5, 9, 0.2}, {6, 11, 0.1}};
    const std::vector<std::string> heave = Row(r.out, "HEAVE     1.000E+00");
    for (const double h : {0.0, 45.0}) {
      double within = 0;
      for (const auto& cell : cells)
        within += cell.hs * Response([h](double w) { return ship::Motion(3, h, w); }, 1, cell.tz).significant() <= 1.0
                      ? cell.p
                      : 0;
      EXPECT_NEAR(Number(heave, h == 0 ? 2 : 3), within, 1e-6) << h << "\n" << r.out;
    }
    EXPECT_EQ(Row(r.out, "FORCE3    1.000E+07"), std::vector<std::string>{}) << r.out;
    // Without FORCE3 no sea state is known to keep all three within their
    // levels: the analysis has no combined result.
    EXPECT_TRUE(InOrder(r.out, {"Response variable FORCE3   is not analysed", "The combined workability of W:",
                                "not every response variable of it is analysed", "No combined result is stored"}))
        << r.out;
    EXPECT_EQ(Row(r.out, "Combined"), std::vector<std::string>{}) << r.out;
    EXPECT_EQ(Row(r.out, "ROLL      5.000E-02").size(), 4u) << r.out;
    // The wide frequency range: its grid cannot resolve heave, whose
    // response spectrum is not stored.
    EXPECT_TRUE(InOrder(r.out, {"Response variable HEAVE at direction 180.0 under wave spectrum PM9:",
                                "the frequency range 0.2 to 1e+10 rad/s puts 1 of its 201 grid points",
                                "cannot resolve it. No result is formed from it", "   1     FORCE3  Dir=45.0  PM3"}))
        << r.out;
    EXPECT_EQ(Row(r.out, "   2     "), std::vector<std::string>{}) << r.out;
    // A combination whose values are beyond single precision: none of them
    // is printed.
    EXPECT_TRUE(InOrder(r.out, {"Response variable BIG at direction 45.0:",
                                "its values are beyond single precision at 29 of its frequencies"}))
        << r.out;
    const std::string ps = File("FORCE.PS");
    EXPECT_EQ(Count(ps, "%%Page:"), 1u);
    // Commands that stored part of their results are journaled: the journal
    // replays to the same results, and ends as a failed command again. The
    // response spectrum over the wide range stored nothing: not journaled.
    const std::string journal = File("FINITE" + std::to_string(run) + ".JNL");
    std::vector<std::string> expected = Commands(commands);
    ASSERT_EQ(std::count(expected.begin(), expected.end(), "CREATE RESPONSE-SPECTRUM ( HEAVE ) ( 180 ) ( PM9 ) NONE"),
              1);
    EXPECT_EQ(vtest::commands::CommandLines(journal).size(), expected.size() - 1) << journal;
    const RunResult again = Run(journal, "AGAIN" + std::to_string(run), "New");
    EXPECT_EQ(again.code, 2) << again.out;
    EXPECT_EQ(Row(again.out, "     1  "), Row(r.out, "     1  ")) << again.out;
    EXPECT_EQ(Row(again.out, "HEAVE     1.000E+00"), heave) << again.out;
  }
}

// The example's wave climate: its scatter diagram on every heading, with
// the headings' probabilities.
const char kClimate[] =
    "CREATE WAVE-STATISTICS SCAT 'Scatter' SCATTER-DIAGRAM PROBABILITY ( ONLY 1.5 5 0.2 2.5 7 0.3 3.5 7 0.2 4.5 9 "
    "0.2 6 11 0.1 )\nASSIGN WAVE-SPECTRUM-SHAPE SCAT PIERSON-MOSKOWITZ ALL\n"
    "ASSIGN WAVE-STATISTICS 0 SCAT\nASSIGN WAVE-STATISTICS 45 SCAT\nASSIGN WAVE-STATISTICS 90 SCAT\n"
    "ASSIGN WAVE-STATISTICS 135 SCAT\nASSIGN WAVE-STATISTICS 180 SCAT\n"
    "ASSIGN WAVE-DIRECTION-PROBABILITY 0 0.1\nASSIGN WAVE-DIRECTION-PROBABILITY 45 0.2\n"
    "ASSIGN WAVE-DIRECTION-PROBABILITY 90 0.2\nASSIGN WAVE-DIRECTION-PROBABILITY 135 0.2\n"
    "ASSIGN WAVE-DIRECTION-PROBABILITY 180 0.3\n";

// The midship bending moment in a sea of 3 m, whose moments a single holds
// but not the products of two of them: its response spectrum is stored
// with the moments of the formulas, and its co-spectrum with itself in a
// sea of 2.5 m has the correlation 1 and its variance as covariance.
TEST_F(DalmurinRun, TheMidshipMomentOfAHighSeaIsStoredWhole) {
  WriteShip(dir_.path() / "SHIP.KIF", ship::Model(false));
  const RunResult r =
      Run("FILE READ ./ SHIP KIF\nDEFINE FREQUENCY-RANGE 0.2 1.6\n"
          "CREATE WAVE-SPECTRUM SP 'Sea' PIERSON-MOSKOWITZ SINGLE 3 8\n"
          "CREATE WAVE-SPECTRUM SQ 'Sea' PIERSON-MOSKOWITZ SINGLE 2.5 8\n"
          "CREATE RESPONSE-SPECTRUM ( SECL25 ) ( 180 ) ( SP ) NONE\n"
          "CREATE RESPONSE-CROSS-SPECTRUM SECL25 SECL25 ( 180 ) ( SQ ) NONE\n"
          "PRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( 1 )\n"
          "PRINT RESPONSE-CROSS-SPECTRUM SPECTRUM-STATISTICS ( 1 )\nEXIT\n",
          "MIDSHIP", "New");
  ASSERT_EQ(r.code, 0) << r.out;
  const auto moment = [](double w) { return ship::SectionLoad(2, 5, 180, w); };
  const Moments m = Response(moment, 3, 8), q = Response(moment, 2.5, 8);
  ASSERT_GT(m.m0 * m.m4, 3.4e38);
  // Number, significant response, period, m0, m1, m2, m4; then number,
  // covariance, correlation and both variances.
  const std::size_t co = r.out.find("CoVariance");
  ASSERT_NE(co, std::string::npos) << r.out;
  const std::vector<std::string> autos = Row(r.out.substr(0, co), "     1  ");
  ASSERT_EQ(autos.size(), 7u) << r.out;
  EXPECT_NEAR(Number(autos, 1), m.significant(), 1e-3 * m.significant());
  EXPECT_NEAR(Number(autos, 2), m.period(), 1e-3 * m.period());
  const double want[] = {m.m0, m.m1, m.m2, m.m4};
  for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(Number(autos, 3 + k), want[k], 1e-3 * want[k]) << k;
  const std::vector<std::string> cross = Row(r.out.substr(co), "     1  ");
  ASSERT_EQ(cross.size(), 5u) << r.out;
  EXPECT_EQ(cross[2], "1.000E+00");
  for (std::size_t k : {1u, 3u, 4u}) EXPECT_NEAR(Number(cross, k), q.m0, 1e-3 * q.m0) << k;
}

// A workability analysis that names a variable twice is refused naming
// it, whichever its place: nothing is stored or journaled, and the program
// ends as after a failed command.
TEST_F(DalmurinRun, AVariableNamedTwiceInAWorkabilityAnalysisIsRefused) {
  WriteShip(dir_.path() / "SHIP.KIF", ship::Model(false));
  const RunResult made =
      Run("FILE READ ./ SHIP KIF\nDEFINE FREQUENCY-RANGE 0.2 1.6\n"
          "CREATE WAVE-STATISTICS SCAT 'Scatter' SCATTER-DIAGRAM PROBABILITY ( ONLY 1.5 5 0.2 2.5 7 0.3 3.5 7 0.2 "
          "4.5 9 0.2 6 11 0.1 )\nASSIGN WAVE-SPECTRUM-SHAPE SCAT PIERSON-MOSKOWITZ ALL\n"
          "ASSIGN WAVE-STATISTICS 180 SCAT\nASSIGN WAVE-DIRECTION-PROBABILITY 180 1\nEXIT\n",
          "TWICE", "New");
  ASSERT_EQ(made.code, 0) << made.out;
  const struct {
    const char* list;
    const char* name;
  } cases[] = {{"HEAVE 4.0 ROLL 1 HEAVE 1.0", "HEAVE"}, {"ROLL 1 HEAVE 4.0 ROLL 0.01", "ROLL"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    const RunResult r = Run("CREATE WORKABILITY-ANALYSIS W 'Limits' ( ONLY " + std::string(c.list) +
                                " ) ( 180 )\nPRINT OVERVIEW WORKABILITY-ANALYSIS\nEXIT\n",
                            "TWICE", "Old");
    EXPECT_EQ(r.code, 2) << r.out;
    const std::string named = "Response variable " + std::string(c.name);
    EXPECT_TRUE(InOrder(r.out, {named.c_str(), "is named twice in the analysis", "Combination terminated"})) << r.out;
    EXPECT_TRUE(Row(r.out, "W ").empty()) << r.out;
    for (const std::string& command : vtest::commands::CommandLines(File("TWICE.JNL")))
      EXPECT_EQ(command.find("CREATE WORKABILITY"), std::string::npos) << command;
  }
}

// A command file whose fourth line is refused (a workability analysis
// naming a variable twice, a word that is no command) stops there and says
// so in one line; the lines after it are not carried out. In line mode the
// session goes on with its next line and "@" reads on from line 5; in
// graphics mode, where the file is the command line's, the session goes on
// and the line goes to the output window and the message log.
TEST_F(DalmurinRun, ACommandFileStoppedAtARefusedLineSaysSo) {
  WriteShip(dir_.path() / "SHIP.KIF", ship::Model(false));
  const RunResult made = Run("FILE READ ./ SHIP KIF\nDEFINE FREQUENCY-RANGE 0.2 1.6\nEXIT\n", "STOP", "New");
  ASSERT_EQ(made.code, 0) << made.out;
  fs::copy_file(dir_.file("STOP.MOD"), dir_.file("BASE.MOD"));
  const std::string point = "CREATE SPECIFIC-POINT P";
  const struct {
    const char* refused;  // line 4
    bool graphics;
    int code;
    std::vector<std::string> journaled;
  } cases[] = {
      {"CREATE WORKABILITY-ANALYSIS W2 'x' ( ONLY HEAVE 1 HEAVE 2 ) ( 0 )",
       false,
       2,
       {point + "1 'p' 1 1 1", point + "3 'p' 3 3 3", point + "6 'p' 6 6 6", point + "5 'p' 5 5 5"}},
      {"CREATE WORKABILITY-ANALYSIS W2 'x' ( ONLY HEAVE 1 HEAVE 2 ) ( 0 )",
       true,
       1,
       {point + "1 'p' 1 1 1", point + "3 'p' 3 3 3"}},
      {"CREATE NOTHING-OF-THAT-NAME", true, 1, {point + "1 'p' 1 1 1", point + "3 'p' 3 3 3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.refused) + (c.graphics ? ", graphics mode" : ", line mode"));
    fs::copy_file(dir_.file("BASE.MOD"), dir_.file("STOP.MOD"), fs::copy_options::overwrite_existing);
    fs::remove(dir_.file("STOP.JNL"));
    vtest::WriteWholeFile(dir_.file("g2.inp"), point + "1 'p' 1 1 1\n% the third point\n" + point + "3 'p' 3 3 3\n" +
                                                   c.refused + "\n" + point + "5 'p' 5 5 5\n");
    const char* stopped =
        "Reading of g2.inp stopped at line 4: the lines after it were not read; @ reads on from line 5";
    if (c.graphics) {
      const RunResult r =
          RunVergol(dir_.path(), "/DISPLAY-DEVICE=DUMMY /COMMAND-FILE=g2.inp " + Arguments("STOP", "Old").substr(3));
      EXPECT_EQ(r.code, c.code) << r.out;
      EXPECT_EQ(r.out, "");
      EXPECT_TRUE(InOrder(File("VERGOL.MLG"), {"Reading from file: g2.inp", stopped})) << File("VERGOL.MLG");
    } else {
      const RunResult r = Run("@g2.inp\n" + point + "6 'p' 6 6 6\n@\nEXIT\n", "STOP", "Old");
      EXPECT_EQ(r.code, c.code) << r.out;
      EXPECT_TRUE(InOrder(r.out, {"is named twice in the analysis", stopped, "Closing input file: g2.inp"})) << r.out;
    }
    EXPECT_EQ(vtest::commands::CommandLines(File("STOP.JNL")), c.journaled);
  }
}

// Speed reduction on, and no command assigns a speed-reduction curve to a
// wave direction: a long-term response or fatigue would be zeros. It is
// refused, the result stored before stays (its graph unchanged), the
// command, which stored nothing, is not journaled and the program ends as a
// failed command; so in the next session, which finds the switch on.
TEST_F(DalmurinRun, SpeedReductionWithoutACurveFormsNoLongTermResult) {
  WriteShip(dir_.path() / "SHIP.KIF", ship::Model(false));
  const std::string all = "( 0 45 90 135 180 )";
  const std::string graph =
      "DISPLAY LONG-TERM-RESPONSE RESPONSE-VARIABLE ( ) ( HEAVE ) ( ) LOG-Q ( 0 90 180 )\nFILE PLOT\n";
  const std::string first = "FILE READ ./ SHIP KIF\nDEFINE FREQUENCY-RANGE 0.2 1.6\n" + std::string(kClimate) +
                            "CREATE LONG-TERM-RESPONSE RESPONSE-VARIABLE ( HEAVE ) " + all +
                            "\nCREATE SN-CURVE SN1 USER 'Own curve' 3 1E12 7 DEFAULT-TAIL\n"
                            "CREATE LONG-TERM-FATIGUE ( SECL25 ) " +
                            all + " SN1\nSET PLOT ON './' 'BEFORE' HPGL-2 A4 ;\n" + graph + "EXIT\n";
  const RunResult r1 = Run(first, "SPEED", "New");
  ASSERT_EQ(r1.code, 0) << r1.out;
  const std::string second =
      "CREATE SPEED-REDUCTION-CURVE SC1 'curve' ( 2 0.0 4 0.0 8 0.0 )\n"
      "DEFINE SPEED-REDUCTION ON\n"
      "CHANGE LONG-TERM-RESPONSE RESPONSE-VARIABLE ( HEAVE ) " +
      all + "\nCHANGE LONG-TERM-FATIGUE ( SECL25 ) " + all +
      " SN1\nCREATE LONG-TERM-RESPONSE NO-WEIBULL-FIT ( PITCH ) " + all + "\nSET PLOT ON './' 'AFTER' HPGL-2 A4 ;\n" +
      graph + "PRINT OVERVIEW LONG-TERM-RESPONSE\nEXIT\n";
  const RunResult r2 = Run(second, "SPEED", "Old");
  EXPECT_EQ(r2.code, 2) << r2.out;
  // Whether OUT says that the long-term result of NAME is refused.
  const auto refused = [](const std::string& out, const std::string& name) {
    const std::string why = "selected wave directions: no long-term result is formed for " + name;
    return InOrder(Flowed(out),
                   std::vector<const char*>{
                       "Speed reduction is on and no speed-reduction curve is assigned to any of the", why.c_str()});
  };
  for (const char* name : {"HEAVE", "SECL25", "PITCH"}) EXPECT_TRUE(refused(r2.out, name)) << name;
  EXPECT_EQ(r2.out.find("Speed Reduction is inferred"), std::string::npos) << r2.out;
  EXPECT_EQ(r2.out.find("Creating long term"), std::string::npos) << r2.out;
  // HEAVE's graph as before; PITCH has no long-term response.
  const std::string before = File("BEFORE.HPG2");
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(File("AFTER.HPG2"), before);
  EXPECT_EQ(Row(r2.out, "PITCH "), std::vector<std::string>{}) << r2.out;
  EXPECT_NE(Row(r2.out, "HEAVE "), std::vector<std::string>{}) << r2.out;
  const std::string journal = File("SPEED.JNL");
  EXPECT_EQ(vtest::commands::CommandLines(journal).size(), Commands(first).size() + Commands(second).size() - 3)
      << journal;
  EXPECT_EQ(journal.find("CHANGE LONG-TERM"), std::string::npos) << journal;

  // The next session finds speed reduction on; off, the long-term fatigue
  // kept is changed and PITCH's response created.
  const RunResult r3 = Run("CREATE LONG-TERM-RESPONSE NO-WEIBULL-FIT ( PITCH ) " + all +
                               "\nDEFINE SPEED-REDUCTION OFF\nCHANGE LONG-TERM-FATIGUE ( SECL25 ) " + all +
                               " SN1\nCREATE LONG-TERM-RESPONSE NO-WEIBULL-FIT ( PITCH ) " + all +
                               "\nPRINT OVERVIEW LONG-TERM-RESPONSE\nEXIT\n",
                           "SPEED", "Old");
  EXPECT_EQ(r3.code, 2) << r3.out;
  EXPECT_TRUE(refused(r3.out, "PITCH"));
  EXPECT_TRUE(InOrder(r3.out, {"Creating long term fatigue for variable SECL25",
                               "Creating long term response for variable PITCH", "PITCH "}))
      << r3.out;
  EXPECT_EQ(r3.out.find("does not exist"), std::string::npos) << r3.out;
}

// A CHANGE of a long-term response (each route and slamming) or of a
// long-term fatigue whose new result is refused inside its computation (a
// grid that cannot resolve the transfer functions, values whose response is
// beyond single precision, the slamming's relative motion of motions whose
// rows no longer pair) keeps the result stored before: in a new
// process the graphs are those of before and the fatigue is there to be
// deleted; the journal replays to the same.
TEST_F(DalmurinRun, ARefusedChangeKeepsTheResultStoredBefore) {
  WriteShip(dir_.path() / "SHIP.KIF", ship::Model(false));
  const std::string all = "( 0 45 90 135 180 )";
  const std::vector<std::string> requests = {
      "LONG-TERM-RESPONSE RESPONSE-VARIABLE ( HEAVE ) " + all, "LONG-TERM-RESPONSE NO-WEIBULL-FIT ( PITCH ) " + all,
      "LONG-TERM-RESPONSE SLAMMING BOW " + all + " 1.5 0.5", "LONG-TERM-FATIGUE ( SECL25 ) " + all + " SN1"};
  const auto as = [&](const std::string& verb) {
    std::string lines;
    for (const std::string& request : requests) lines += verb + " " + request + "\n";
    return lines;
  };
  const auto graphs = [](const std::string& file) {
    return "SET PLOT ON './' '" + file +
           "' HPGL-2 A4 ;\nDISPLAY LONG-TERM-RESPONSE RESPONSE-VARIABLE ( ) ( HEAVE PITCH ) ( ) LOG-Q ( 0 90 180 )\n"
           "FILE PLOT\nDISPLAY LONG-TERM-RESPONSE SLAMMING ( ) ( BOW ) ( ) LOG-Q ( 0 90 180 )\nFILE PLOT\n";
  };
  const std::string first = "FILE READ ./ SHIP KIF\nDEFINE FREQUENCY-RANGE 0.2 1.6\n" + std::string(kClimate) +
                            "CREATE SPECIFIC-POINT BOW 'Bow deck' 50 0 10\n"
                            "CREATE SN-CURVE SN1 USER 'Own curve' 3 1E12 7 DEFAULT-TAIL\n" +
                            as("CREATE") + graphs("BEFORE") + "EXIT\n";
  const std::string beyond = "( ONLY 0.2 1E20 0 1.6 1E20 0 )\n";
  const struct {
    const char* what;
    std::string before;  // what makes the CHANGE refused
    const char* why;
    const char* slam;  // why the slamming is refused
  } cases[] = {
      {"a grid that cannot resolve", "DEFINE FREQUENCY-RANGE 0.2 1E3\n",
       "cannot resolve it. No result is formed from it", "cannot resolve it. No result is formed from it"},
      {"a response beyond single precision",
       "CHANGE RESPONSE-VARIABLE VALUES HEAVE : 0 " + beyond + "CHANGE RESPONSE-VARIABLE VALUES PITCH : 0 " + beyond +
           "CHANGE RESPONSE-VARIABLE VALUES SECL25 : 0 " + beyond,
       "its response spectrum |H|^2 S is beyond single precision",
       "ROLL has a value at frequency 0.250 and HEAVE none"},
  };
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "KEEP" + std::to_string(++run);
    const RunResult r1 = Run(first, name, "New");
    ASSERT_EQ(r1.code, 0) << r1.out;
    const std::string before = File("BEFORE.HPG2");
    ASSERT_FALSE(before.empty());
    const RunResult r2 = Run(c.before + as("CHANGE") + "EXIT\n", name, "Old");
    EXPECT_EQ(r2.code, 2) << r2.out;
    EXPECT_TRUE(InOrder(
        r2.out, {"Creating long term response for variable HEAVE", c.why, "No long term result is computed for HEAVE",
                 c.why, "No long term result is computed for PITCH", c.slam, "No long term result is computed for BOW",
                 c.why, "Response variable SECL25   is not analysed"}))
        << r2.out;
    // A new process finds the results of before.
    const RunResult r3 = Run(graphs("AFTER") + "DELETE LONG-TERM-FATIGUE ( SECL25 )\nEXIT\n", name, "Old");
    EXPECT_EQ(r3.code, 0) << r3.out;
    EXPECT_TRUE(File("AFTER.HPG2") == before);
    EXPECT_NE(r3.out.find("Deleted Long Term Fatigue      : SECL25"), std::string::npos) << r3.out;
    // The journal replayed into a new database: the same again. The refused
    // CHANGEs stored nothing and are not in it.
    const std::string journal = File(name + ".JNL");
    EXPECT_EQ(journal.find("CHANGE LONG-TERM"), std::string::npos) << journal;
    const RunResult again = Run(journal, "AGAIN" + std::to_string(run), "New");
    EXPECT_EQ(again.code, 0) << again.out;
    EXPECT_TRUE(File("AFTER.HPG2") == before);
    EXPECT_NE(again.out.find("Deleted Long Term Fatigue      : SECL25"), std::string::npos) << again.out;
  }
}

// The rest of the first line of OUT that holds TEXT, from TEXT on; empty
// when none does.
std::string LineFrom(const std::string& out, const std::string& text) {
  const std::size_t at = out.find(text);
  return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
}

// A user-specified response variable NAME of unit amplitude at heading 180
// on N frequencies from 0.2 to 1.6 rad/s, a row a line.
std::string UserVariable(const std::string& name, int n) {
  std::string rows;
  for (int k = 0; k < n; ++k) rows += "\n    180 " + std::to_string(0.2 + 1.4 * k / (n - 1)) + " 1 0";
  return "CREATE RESPONSE-VARIABLE " + name + " 'Typed in' USER-SPECIFIED ZERO-SPEED 0 ( ONLY" + rows + " )\n";
}

// The example's commands up to its long-term part (the climate's last
// assignment).
std::string ExampleUpToLongTerm() {
  const std::string all = vtest::ReadWholeFile((kExample / "commands.inp").string());
  const std::string last = "ASSIGN WAVE-DIRECTION-PROBABILITY 180 0.3\n";
  const std::size_t at = all.find(last);
  return at == std::string::npos ? std::string() : all.substr(0, at + last.size());
}

// A command that works through a list and stores some of it before it
// refuses another (or the other way round) ends as an accepted command:
// it is journaled, the journal replayed into a new database in a new
// process ends as a failed command again and holds what the session held,
// as later sessions on the two databases show. So for every command of
// that kind and the ways it refuses.
TEST_F(DalmurinRun, ACommandThatStoredPartOfItsListIsJournaled) {
  WriteShip(dir_.path() / "SHIP.KIF", ship::Model(false));
  const std::string example = ExampleUpToLongTerm();
  ASSERT_FALSE(example.empty());
  const std::string all = " ( 0 45 90 135 180 )";
  const std::string usr =
      "CREATE RESPONSE-VARIABLE USR 'Typed in' USER-SPECIFIED ZERO-SPEED 0 ( ONLY 180 0.2 1 0 180 1.6 0.5 0 )\n";
  const std::string ltr = "PRINT OVERVIEW ALL\nPRINT OVERVIEW LONG-TERM-RESPONSE\n";
  // A general gamma spectrum takes the moments of a transfer function of
  // at most 60 frequencies: WIDE's 61 are refused under it.
  const std::string wide =
      UserVariable("WIDE", 61) + "CREATE WAVE-SPECTRUM G1 'Gamma' GENERAL-GAMMA SINGLE 2 6 3.5 4\n";
  const struct {
    const char* what;
    std::string before;              // what sets the case up
    std::string command;             // stores part of its list
    std::vector<const char*> said;   // what it says, in order
    std::string check;               // a later session's commands
    std::vector<std::string> lines;  // the texts of the later session's lines that show what is stored
  } cases[] = {
      {"a long-term response that exists",
       "CREATE LONG-TERM-RESPONSE RESPONSE-VARIABLE ( HEAVE )" + all + "\n",
       "CREATE LONG-TERM-RESPONSE RESPONSE-VARIABLE ( BOWZ HEAVE )" + all,
       {"Long term response already exist for HEAVE", "Creating long term response for variable BOWZ"},
       ltr,
       {"Long Term Responses Calculated", "HEAVE    Long term", "BOWZ     Long term"}},
      {"a variable without a transfer function at a direction",
       usr,
       "CREATE LONG-TERM-RESPONSE RESPONSE-VARIABLE ( HEAVE USR )" + all,
       {"Creating long term response for variable HEAVE", "No long term result is computed for USR"},
       ltr,
       {"Long Term Responses Calculated", "HEAVE    Long term"}},
      {"the same after another variable, without a Weibull fit",
       usr,
       "CREATE LONG-TERM-RESPONSE NO-WEIBULL-FIT ( USR BOWZ )" + all,
       {"Creating long term response for variable BOWZ", "No long term result is computed for USR"},
       ltr,
       {"Long Term Responses Calculated", "BOWZ     Long term"}},
      {"a changed long-term response that does not exist",
       "CREATE LONG-TERM-RESPONSE RESPONSE-VARIABLE ( HEAVE )" + all + "\nDEFINE FREQUENCY-RANGE 0.2 1.4\n",
       "CHANGE LONG-TERM-RESPONSE RESPONSE-VARIABLE ( HEAVE BOWZ )" + all,
       {"Creating long term response for variable HEAVE", "Long term response does not exist for BOWZ"},
       ltr + "SET PLOT ON './' 'LTR' HPGL-2 A4 ;\nDISPLAY LONG-TERM-RESPONSE RESPONSE-VARIABLE ( ) ( HEAVE ) ( ) "
             "LOG-Q ( 0 90 180 )\nFILE PLOT\n",
       {"Long Term Responses Calculated", "HEAVE    Long term"}},
      {"a fatigue damage that overflows",
       "CREATE SN-CURVE STP USER 'steep' 30 1 7 DEFAULT-TAIL\n",
       "CREATE LONG-TERM-FATIGUE ( HEAVE SECL25 )" + all + " STP",
       {"Creating long term fatigue for variable HEAVE", "The fatigue damage of SECL25"},
       "DELETE LONG-TERM-FATIGUE ( HEAVE )\n",
       {"Deleted Long Term Fatigue"}},
      {"a changed long-term fatigue that does not exist",
       "CREATE SN-CURVE SN1 USER 'Own curve' 3 1E12 7 DEFAULT-TAIL\nCREATE LONG-TERM-FATIGUE ( HEAVE )" + all +
           " SN1\n",
       "CHANGE LONG-TERM-FATIGUE ( SECL25 HEAVE )" + all + " SN1",
       {"Creating long term fatigue for variable HEAVE", "Long term fatigue does not exist for SECL25"},
       "DELETE LONG-TERM-FATIGUE ( HEAVE )\n",
       {"Deleted Long Term Fatigue"}},
      {"a workability of a variable not analysed",
       usr,
       "CREATE WORKABILITY-ANALYSIS W 'Limits' ( ONLY USR 1.0 HEAVE 1.0 ) ( 0 180 )",
       {"Response variable USR      is not analysed", "Response variable HEAVE    is analysed"},
       "PRINT OVERVIEW ALL\nPRINT WORKABILITY-ANALYSIS ( W )\n",
       {"Workability Analysis Calculated", "HEAVE   "}},
      {"a response spectrum whose moments are not formed",
       wide,
       "CREATE RESPONSE-SPECTRUM ( HEAVE WIDE ) ( 180 ) ( G1 ) NONE",
       {"Number:    7 using: HEAVE", "The moments of the general gamma spectrum G1"},
       "PRINT OVERVIEW ALL\nPRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( 7 )\n",
       {"Response Spectra Created", "     7  "}},
      {"a motion of a direction without excitation forces",
       "CREATE RESPONSE-VARIABLE U200 'Typed in' USER-SPECIFIED ZERO-SPEED 0 ( ONLY 200 0.2 1 0 200 1.6 0.5 0 )\n",
       "RUN EQUATION ( 180 200 ) SPECIFIED-FREQUENCY ( ONLY 0.525 1.025 )",
       {"No excitation forces for wave direction"},
       "PRINT RESPONSE-VARIABLE FIRST-ORDER ( HEAVE ) ( 180 )\n",
       {"0.525"}},
      {"a short-term response whose moments are not formed",
       wide,
       "CREATE SHORT-TERM-RESPONSE ( HEAVE WIDE ) ( 180 ) G 1 1 NONE",
       {"Number:    3  using: HEAVE", "The moments of the general gamma spectrum G1"},
       "PRINT OVERVIEW ALL\n",
       {"Short Term Responses Calculated"}},
  };
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "PART" + std::to_string(++run), again = "REPLAY" + std::to_string(run);
    const std::string commands = example + c.before + c.command + "\n";
    const RunResult r = Run(commands + "EXIT\n", name, "New");
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_TRUE(InOrder(r.out, c.said)) << r.out;
    const std::string journal = File(name + ".JNL");
    EXPECT_EQ(vtest::commands::CommandLines(journal).size(), vtest::commands::CommandLines(commands).size()) << journal;
    const RunResult replay = Run(journal, again, "New");
    EXPECT_EQ(replay.code, 2) << replay.out;
    EXPECT_TRUE(InOrder(replay.out, c.said)) << replay.out;
    // What each database holds, in a later session.
    const RunResult held = Run(c.check + "EXIT\n", name, "Old");
    const std::string plot = File("LTR.HPG2");
    const RunResult replayed = Run(c.check + "EXIT\n", again, "Old");
    EXPECT_EQ(held.code, 0) << held.out;
    EXPECT_EQ(replayed.code, 0) << replayed.out;
    for (const std::string& line : c.lines) {
      EXPECT_NE(LineFrom(held.out, line), "") << line << "\n" << held.out;
      EXPECT_EQ(LineFrom(replayed.out, line), LineFrom(held.out, line)) << replayed.out;
    }
    EXPECT_EQ(File("LTR.HPG2"), plot);
  }
}

// A long-term response, with or without its Weibull fit, or a long-term
// slamming whose values are beyond single precision at its second forward
// speed is refused whole: none of its records stays, so that the overview
// counts none, and in a later session a new CREATE computes it again (and
// is refused again) and DISPLAY finds nothing to draw.
TEST_F(DalmurinRun, ALongTermResponseRefusedAtALaterSpeedLeavesNoRecord) {
  kf::HydroModel model = ship::Model(false);
  model.conditions = {{1, 1, 0.0}, {2, 1, 5.0}};
  const auto value = model.value;
  model.value = [value](const std::string& kind, int cond, int i, int j, int item, int comp, bool imag) {
    return (cond == 2 ? 1e20 : 1.0) * value(kind, cond, i, j, item, comp, imag);
  };
  const auto matrix = model.matrix_value;
  model.matrix_value = [matrix](int type, int cond1, int cond2, int j, int e) {
    return (cond1 == 2 || cond2 == 2 ? 1e20 : 1.0) * matrix(type, cond1, cond2, j, e);
  };
  WriteShip(dir_.path() / "SHIP.KIF", model);
  const std::string all = " ( 0 45 90 135 180 )";
  const std::string requests = "CREATE LONG-TERM-RESPONSE RESPONSE-VARIABLE ( HEAVE )" + all +
                               "\nCREATE LONG-TERM-RESPONSE NO-WEIBULL-FIT ( FORCE3 )" + all +
                               "\nCREATE LONG-TERM-RESPONSE SLAMMING BOW" + all + " 1.5 0.5\n";
  const std::string overview = "PRINT OVERVIEW ALL\n";
  const std::vector<const char*> refused = {
      "Creating long term response for variable HEAVE",  "Forward speed", "No long term result is computed for HEAVE",
      "Creating long term response for variable FORCE3", "Forward speed", "No long term result is computed for FORCE3",
      "Creating long term slamming in station BOW",      "Forward speed", "No long term result is computed for BOW"};
  const auto counted = [](const RunResult& r) {
    const std::vector<std::string> row = Row(r.out, "Long Term Responses Calculated");
    return row.empty() ? std::string("none") : row.back();
  };
  const RunResult r1 = Run("FILE READ ./ SHIP KIF\nDEFINE FREQUENCY-RANGE 0.2 1.6\n" + std::string(kClimate) +
                               "CREATE SPECIFIC-POINT BOW 'Bow deck' 50 0 10\n" + requests + overview + "EXIT\n",
                           "SPEEDS", "New");
  EXPECT_EQ(r1.code, 2) << r1.out;
  EXPECT_TRUE(InOrder(r1.out, refused)) << r1.out;
  EXPECT_EQ(counted(r1), "0") << r1.out;
  const RunResult r2 = Run(overview + requests +
                               "SET PLOT ON './' 'SPEEDS' HPGL-2 A4 ;\n"
                               "DISPLAY LONG-TERM-RESPONSE RESPONSE-VARIABLE ( ) ( HEAVE ) ( ) LOG-Q ( 0 90 180 )\n"
                               "FILE PLOT\nEXIT\n",
                           "SPEEDS", "Old");
  EXPECT_EQ(counted(r2), "0") << r2.out;
  EXPECT_TRUE(InOrder(r2.out, refused)) << r2.out;
  EXPECT_EQ(r2.out.find("already exist"), std::string::npos) << r2.out;
  EXPECT_TRUE(InOrder(r2.out, {"No Response variable exist", "No display has been performed"})) << r2.out;
  EXPECT_EQ(r2.code, 2) << r2.out;
  // Refused whole, the requests stored nothing: neither session journaled
  // them.
  const std::string journal = File("SPEEDS.JNL");
  EXPECT_EQ(journal.find("CREATE LONG-TERM-RESPONSE"), std::string::npos) << journal;
}

// A frequency range whose 201-point grid puts fewer than 10 points on the
// frequencies of a transfer function (the example's: 0.2 to 1.6 rad/s)
// cannot resolve its response: the response and cross spectra, short-term,
// long-term, fatigue and workability results of it are refused, each
// naming the range, the variable and the count, and nothing is stored;
// the same requests on the example's range then succeed. A range that
// resolves it gives the spectral moments of the trapezoid on its grid,
// within 6 % of the response's integral.
TEST_F(DalmurinRun, AFrequencyRangeItsGridCannotResolveIsRefused) {
  WriteShip(dir_.path() / "SHIP.KIF", ship::Model(false));
  const std::vector<double> f = ship::Frequencies();
  const auto heave = [&](double w) {
    if (w < f.front() - 1e-9 || w > f.back() + 1e-9) return 0.0;
    for (std::size_t j = 0; j + 1 < f.size(); ++j) {
      if (w <= f[j + 1] + 1e-12) {
        const double a = std::abs(ship::Motion(3, 180, f[j])), b = std::abs(ship::Motion(3, 180, f[j + 1]));
        return a + (b - a) * (w - f[j]) / (f[j + 1] - f[j]);
      }
    }
    return 0.0;
  };
  // m0 of heave in following seas of the Pierson-Moskowitz sea 3 m, 8 s: the
  // trapezoid on N points from LO to HI.
  const auto m0 = [&](double lo, double hi, int n) {
    double m = 0, last = 0, w0 = lo;
    for (int i = 0; i < n; ++i) {
      const double w = lo + (hi - lo) * i / (n - 1);
      const double s = heave(w) * heave(w) * PiersonMoskowitz(3, 8, w);
      if (i > 0) m += (w - w0) * (s + last) / 2;
      last = s;
      w0 = w;
    }
    return m;
  };
  const double integral = m0(f.front(), f.back(), 20001);
  const std::string all = "( 0 45 90 135 180 )";
  const std::string requests =
      "CREATE RESPONSE-SPECTRUM ( HEAVE ) ( 180 ) ( PM3 ) NONE\n"
      "CREATE RESPONSE-CROSS-SPECTRUM HEAVE PITCH ( 180 ) ( PM3 ) NONE\n"
      "CREATE SHORT-TERM-RESPONSE ( HEAVE ) ( 180 ) PMS 1 4 NONE\n"
      "CREATE LONG-TERM-RESPONSE RESPONSE-VARIABLE ( HEAVE ) " +
      all + "\nCREATE LONG-TERM-FATIGUE ( SECL25 ) " + all +
      " SN1\nCREATE WORKABILITY-ANALYSIS WORK 'Limits' ( ONLY BOWZ 2.5 ROLL 0.05 ) " + all + "\n";
  const std::string prints =
      "PRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( 1 )\nPRINT RESPONSE-CROSS-SPECTRUM SPECTRUM-STATISTICS ( 1 )\n"
      "PRINT WORKABILITY-ANALYSIS ( WORK )\nPRINT OVERVIEW ALL\n";
  const struct {
    const char* lo;
    const char* hi;
    bool kept;
    const char* combined;  // the workability of both variables, when known
  } ranges[] = {
      {"0.2", "1.6", true, "Combined 0.50 0.20 0.20 0.20 0.20"},
      {"0.2", "3", true, "Combined 0.50 0.20 0.20 0.20 0.20"},
      {"0.02", "1.6", true, nullptr},
      {"0.2", "33", false, nullptr},
      {"0.2", "40", false, nullptr},
      {"0.2", "50", false, nullptr},
      {"0.2", "1E3", false, nullptr},
      {"0.2", "1E10", false, nullptr},
  };
  int run = 0;
  for (const auto& c : ranges) {
    const std::string range = std::string(c.lo) + " " + c.hi;
    SCOPED_TRACE(range);
    const double lo = std::strtod(c.lo, nullptr), hi = std::strtod(c.hi, nullptr);
    std::string commands = "FILE READ ./ SHIP KIF\nDEFINE FREQUENCY-RANGE " + range +
                           "\nCREATE WAVE-SPECTRUM PM3 'Sea' PIERSON-MOSKOWITZ SINGLE 3 8\n"
                           "CREATE WAVE-SPECTRUM PMS 'Unit seas' PIERSON-MOSKOWITZ FULL-RANGE 5 11 2\n"
                           "CREATE SPECIFIC-POINT BOW 'Bow deck' 50 0 10\n"
                           "CREATE RESPONSE-VARIABLE BOWZ 'Bow motion' COMBINED-MOTION BOW ( HEAVE ROLL PITCH ) "
                           "DISPLACEMENT ABSOLUTE Z\nCREATE SN-CURVE SN1 USER 'Own curve' 3 1E12 7 DEFAULT-TAIL\n" +
                           kClimate + requests;
    // Refused, the same requests on the example's range: the names are free.
    if (!c.kept)
      commands +=
          "PRINT OVERVIEW ALL\nDEFINE FREQUENCY-RANGE 0.2 1.6\nDELETE WAVE-SPECTRUM ( PM3 PMS1 PMS2 PMS3 PMS4 )\n"
          "CREATE WAVE-SPECTRUM PM3 'Sea' PIERSON-MOSKOWITZ SINGLE 3 8\n"
          "CREATE WAVE-SPECTRUM PMS 'Unit seas' PIERSON-MOSKOWITZ FULL-RANGE 5 11 2\n" +
          requests;
    commands += prints + "EXIT\n";
    const std::string name = "RANGE" + std::to_string(++run);
    const RunResult r = Run(commands, name, "New");
    EXPECT_EQ(r.code, c.kept ? 0 : 2) << r.out;
    // The requests refused over a range stored nothing: not journaled.
    EXPECT_EQ(vtest::commands::CommandLines(File(name + ".JNL")).size(),
              Commands(commands).size() - (c.kept ? 0 : Commands(requests).size()))
        << r.out;
    int on = 0;
    for (int i = 0; i <= 200; ++i) {
      const double w = lo + (hi - lo) * i / 200;
      on += w >= 0.2 - 1e-6 && w <= 1.6 + 1e-6 ? 1 : 0;
    }
    EXPECT_EQ(on >= 10, c.kept) << on;
    if (!c.kept) {
      char line[120];
      std::snprintf(line, sizeof line, "the frequency range %g to %g rad/s puts %d of its 201 grid points", lo,
                    static_cast<double>(static_cast<float>(hi)), on);
      const std::string why = "on the frequencies of its transfer function, 0.2 to 1.6 rad/s:";
      for (const std::string& head :
           {std::string("Response variable HEAVE at direction 180.0 under wave spectrum PM3:"),
            std::string("Response variable HEAVE at direction 180.0 under wave spectrum PMS1:"),
            std::string("Response variable HEAVE at direction 0.0 under wave spectrum L_1_1:"),
            std::string("Response variable SECL25 at direction 0.0 under wave spectrum L_1_1:"),
            std::string("Response variable BOWZ at direction 0.0 under wave spectrum L_1_1:"),
            std::string("Response variable ROLL at direction 0.0 under wave spectrum L_1_1:")})
        EXPECT_TRUE(InOrder(
            Flowed(r.out),
            std::vector<const char*>{head.c_str(), line, why.c_str(),
                                     "fewer than 10, the grid cannot resolve it. No result is formed from it"}));
      // Nothing of them is stored.
      for (const char* none :
           {"Response Spectra Created                =      0", "Response Cross Spectra Created          =      0",
            "Short Term Responses Calculated         =      0", "Long Term Responses Calculated          =      0",
            "Workability Analysis Calculated         =      0"})
        EXPECT_NE(r.out.find(none), std::string::npos) << none;
      EXPECT_EQ(r.out.find("already exist"), std::string::npos) << r.out;
    }
    // The results, on the range kept or on the example's.
    const double klo = c.kept ? lo : 0.2, khi = c.kept ? hi : 1.6;
    const std::vector<std::string> spectrum = Row(r.out, "     1  ");
    EXPECT_NEAR(Number(spectrum, 3), m0(klo, khi, 201), 6e-3 * m0(klo, khi, 201)) << r.out;
    EXPECT_NEAR(Number(spectrum, 3), integral, 0.06 * integral);
    EXPECT_TRUE(InOrder(r.out, {"Number:    1 using: HEAVE-PITCH  Dir=180.0  PM3", "Created short term response",
                                "Long Term Responses Calculated          =      1",
                                "Workability Analysis Calculated         =      1"}))
        << r.out;
    if (c.combined != nullptr) {
      const std::vector<std::string> combined = Row(r.out, "Combined");
      std::string words;
      for (std::size_t k = 0; k < combined.size(); ++k) {
        char v[16];
        std::snprintf(v, sizeof v, "%.2f", Number(combined, k));
        words += k == 0 ? combined[0] : std::string(" ") + v;
      }
      EXPECT_EQ(words, c.combined) << r.out;
    }
  }
}

// The roll of the example in beam seas, whose resonance (0.45 rad/s, 8 %
// damping) lies between the file's frequencies: a range whose grid gives
// m0 more than 2 % from that of a finer grid with the file's frequencies
// is refused (status 2), naming both, the finer one within 0.2 % of the
// integral computed here; the ranges kept give m0 within 3 % of the
// example's range and of the integral. A journal of
// an earlier version that made the spectrum over a refused range replays
// with the refusal.
TEST_F(DalmurinRun, TheRollOverFrequencyRangesIsKeptOnlyWhereItsGridResolvesIt) {
  WriteShip(dir_.path() / "SHIP.KIF", ship::Model(false));
  const std::vector<double> f = ship::Frequencies();
  const auto roll = [&](double w) {
    if (w < f.front() - 1e-9 || w > f.back() + 1e-9) return 0.0;
    std::size_t j = 0;
    while (j + 2 < f.size() && w > f[j + 1]) ++j;
    const double a = std::abs(ship::Motion(4, 90, f[j])), b = std::abs(ship::Motion(4, 90, f[j + 1]));
    return a + (b - a) * (w - f[j]) / (f[j + 1] - f[j]);
  };
  // The trapezoid of the response to the sea 3 m, 8 s on N points.
  const auto m0 = [&](double lo, double hi, int n) {
    double m = 0;
    for (int i = 0; i + 1 < n; ++i) {
      const double a = lo + (hi - lo) * i / (n - 1), b = lo + (hi - lo) * (i + 1) / (n - 1);
      m +=
          (b - a) * (roll(a) * roll(a) * PiersonMoskowitz(3, 8, a) + roll(b) * roll(b) * PiersonMoskowitz(3, 8, b)) / 2;
    }
    return m;
  };
  const double integral = m0(f.front(), f.back(), 40001);
  // The integral with the spectrum as the program defines it.
  const double own = Trapezoid([&](double w) { return roll(w) * roll(w) * PiersonMoskowitzByPeak(3, 8, w); }, f.front(),
                               f.back(), 140001);
  const std::string head = "FILE READ ./ SHIP KIF\nDEFINE FREQUENCY-RANGE ";
  const std::string requests =
      "\nCREATE WAVE-SPECTRUM PM3 'Sea' PIERSON-MOSKOWITZ SINGLE 3 8\n"
      "CREATE RESPONSE-SPECTRUM ( ROLL ) ( 90 ) ( PM3 ) NONE\n";
  const RunResult example =
      Run(head + "0.2 1.6" + requests + "PRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( 1 )\nEXIT\n", "ROLL0", "New");
  ASSERT_EQ(example.code, 0) << example.out;
  const double kept_m0 = Number(Row(example.out, "     1  "), 3);
  EXPECT_NEAR(kept_m0, integral, 3e-3 * integral) << example.out;
  const struct {
    const char* range;
    bool kept;
  } ranges[] = {{"0.2 3", true},   {"0.2 8", true},      {"0.2 10", true},  {"0.2 10.2", false}, {"0.2 12", false},
                {"0.2 20", false}, {"0.2 25.25", false}, {"0.1 30", false}, {"0.2 30", false}};
  int run = 0;
  for (const auto& c : ranges) {
    SCOPED_TRACE(c.range);
    const std::string name = "ROLL" + std::to_string(++run);
    double lo = 0, hi = 0;
    std::sscanf(c.range, "%lf %lf", &lo, &hi);
    const double grid = m0(lo, hi, 201);
    // Kept exactly where the grid is within 2 % of the integral.
    EXPECT_EQ(std::fabs(grid - integral) <= 0.02 * integral, c.kept) << grid / integral;
    const std::string tail =
        c.kept ? "PRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( 1 )\nEXIT\n" : "PRINT OVERVIEW ALL\nEXIT\n";
    const RunResult r = Run(head + c.range + requests + tail, name, "New");
    EXPECT_EQ(r.code, c.kept ? 0 : 2) << r.out;
    if (c.kept) {
      const double got = Number(Row(r.out, "     1  "), 3);
      EXPECT_NEAR(got, kept_m0, 0.03 * kept_m0) << r.out;
      EXPECT_NEAR(got, integral, 0.03 * integral) << r.out;
      continue;
    }
    std::istringstream in(r.out);
    std::string line, said;
    while (std::getline(in, line))
      if (line.find("the frequency range ") != std::string::npos) said = line;
    char want[80];
    std::snprintf(want, sizeof want, "the frequency range %g to %g rad/s gives m0 ", lo, hi);
    const std::size_t at = said.find(want);
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_NEAR(std::strtod(said.c_str() + at + std::strlen(want), nullptr), grid, 0.01 * grid) << said;
    // The finer grid's m0 is the integral's.
    std::string finer;
    for (std::istringstream again(r.out); std::getline(again, line);)
      if (line.find(" and ") != std::string::npos && line.find("finer grid") != std::string::npos) finer = line;
    EXPECT_NEAR(std::strtod(finer.c_str() + finer.find(" and ") + 5, nullptr), own, 2e-3 * own) << finer;
    EXPECT_TRUE(InOrder(Flowed(r.out), {"Response variable ROLL at direction 90.0 under wave spectrum PM3:", want,
                                        "on a finer grid with the frequencies of its transfer function,",
                                        "0.2 to 1.6 rad/s: more than 2 % apart, the grid",
                                        "cannot resolve it. No result is formed from it",
                                        "Response Spectra Created                =      0"}))
        << r.out;
  }
  // The journal an earlier version wrote for its spectrum and co-spectrum
  // of the roll over 0.2 to 10.2.
  const std::string journal =
      "%% \n%% Opened   : 16-DEC-2025  11:16:05  by user: someone\n%% \n"
      "FILE READ ./ SHIP KIF\nDEFINE FREQUENCY-RANGE 0.2 10.2\n"
      "CREATE WAVE-SPECTRUM PM3 'Sea' PIERSON-MOSKOWITZ SINGLE 3 8\n"
      "CREATE RESPONSE-SPECTRUM ( INCLUDE ROLL ) ( INCLUDE 90 ) ( INCLUDE PM3 ) NONE\n"
      "CREATE RESPONSE-CROSS-SPECTRUM ROLL HEAVE ( INCLUDE 90 ) ( INCLUDE PM3 ) NONE\n"
      "%% \n%% Closed   : 16-DEC-2025  11:16:07\n%% \n";
  const RunResult replay = Run(journal + "PRINT OVERVIEW ALL\nEXIT\n", "REPLAY", "New");
  EXPECT_EQ(replay.code, 2) << replay.out;
  EXPECT_TRUE(
      InOrder(replay.out,
              {"the frequency range 0.2 to 10.2 rad/s gives m0 ", "cannot resolve it. No result is formed from it",
               "the frequency range 0.2 to 10.2 rad/s gives m0 ", "cannot resolve it. No result is formed from it",
               "Response Spectra Created                =      0", "Response Cross Spectra Created          =      0"}))
      << replay.out;
}

// The grid check takes the wave spectrum from its formula between the
// grid's points: Pierson-Moskowitz and JONSWAP spectra of peaks from wide
// to narrow (gamma 3.3 to 10) over ranges from the example's to 0.1 to 30
// rad/s, for heave, roll, surge and the bow's motion. Each response is
// kept with m0 within 3 % of its integral (the file's |H| linear between
// its frequencies times the spectrum's formula, computed here), or is
// refused naming an m0 of the finer grid within 1 % of that integral:
// kept where the 201 points of the range are within 1.6 % of it, refused
// where they are more than 2.4 % from it. Workability of heave under a
// JONSWAP swell climate is kept over the example's range and refused over
// 0.1 to 30.
TEST_F(DalmurinRun, TheGridCheckSeesTheWaveSpectrumBetweenTheGridsPoints) {
  WriteShip(dir_.path() / "SHIP.KIF", ship::Model(false));
  const struct {
    const char* name;
    const char* command;
    std::function<double(double)> density;
  } spectra[] = {
      {"PM", "PIERSON-MOSKOWITZ SINGLE 3 8", [](double w) { return PiersonMoskowitzByPeak(3, 8, w); }},
      {"JS", "JONSWAP SINGLE HS-TZ 4 8 3.3 0.07 0.09", Jonswap(4, 8, 3.3)},
      {"JG", "JONSWAP SINGLE HS-TZ 3 12 7 0.07 0.09", Jonswap(3, 12, 7)},
      {"JX", "JONSWAP SINGLE HS-TZ 3 12 10 0.07 0.09", Jonswap(3, 12, 10)},
  };
  const VariableAt variables[] = {
      {"HEAVE", "180.0", [](double w) { return ship::Motion(3, 180, w); }},
      {"ROLL", "90.0", [](double w) { return ship::Motion(4, 90, w); }},
      {"SURGE", "180.0", [](double w) { return ship::Motion(1, 180, w); }},
      {"BOWZ", "45.0", [](double w) { return BowMotion(45, w); }},
  };
  const char* const ranges[] = {"0.2 1.6", "0.2 3", "0.2 8", "0.2 10", "0.2 16", "0.2 20", "0.1 30"};
  std::string commands =
      "FILE READ ./ SHIP KIF\nCREATE SPECIFIC-POINT BOW 'Bow deck' 50 0 10\n"
      "CREATE RESPONSE-VARIABLE BOWZ 'Bow motion' COMBINED-MOTION BOW ( HEAVE ROLL PITCH ) DISPLACEMENT ABSOLUTE Z\n";
  for (std::size_t k = 0; k < std::size(ranges); ++k) {
    commands += std::string("DEFINE FREQUENCY-RANGE ") + ranges[k] + "\n";
    std::string names;
    for (const auto& sp : spectra) {
      const std::string name = sp.name + std::to_string(k + 1);
      commands += "CREATE WAVE-SPECTRUM " + name + " 'Sea' " + sp.command + "\n";
      names += " " + name;
    }
    for (const auto& v : variables)
      commands +=
          std::string("CREATE RESPONSE-SPECTRUM ( ") + v.name + " ) ( " + v.heading + " ) (" + names + " ) NONE\n";
  }
  commands += "PRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( * )\nEXIT\n";
  const RunResult r = Run(commands, "SEES", "New");
  EXPECT_EQ(r.code, 2) << r.out;
  // The numbers of the results kept, by their legends, and the lines of
  // the refusals.
  const Said said = Legends(r.out);
  const std::map<std::string, int>& numbers = said.numbers;
  const std::vector<std::string>& lines = said.lines;
  const std::vector<double> f = ship::Frequencies();
  int kept = 0, refused = 0;
  for (std::size_t k = 0; k < std::size(ranges); ++k) {
    double lo = 0, hi = 0;
    std::sscanf(ranges[k], "%lf %lf", &lo, &hi);
    for (const auto& sp : spectra) {
      const std::string spec = sp.name + std::to_string(k + 1);
      for (const auto& v : variables) {
        SCOPED_TRACE(std::string(v.name) + " under " + spec + " over " + ranges[k]);
        const auto response = [&](double w) { return std::pow(ModulusBetween(v.h, w), 2) * sp.density(w); };
        const double integral = BetweenFrequencies(response, f.front(), f.back());
        double grid = 0;
        for (int i = 0; i < 200; ++i) {
          const double a = lo + (hi - lo) * i / 200, b = lo + (hi - lo) * (i + 1) / 200;
          grid += (b - a) * (response(a) + response(b)) / 2;
        }
        const double off = std::fabs(grid / integral - 1);
        const auto number = numbers.find(std::string(v.name) + " Dir=" + v.heading + " " + spec);
        if (number != numbers.end()) {
          ++kept;
          EXPECT_LE(off, 0.024) << grid / integral;
          const std::vector<std::string> row = Row(
              r.out, "  " + std::string(number->second < 10 ? "   " : "  ") + std::to_string(number->second) + "  ");
          EXPECT_NEAR(Number(row, 3), integral, 0.03 * integral) << r.out;
          continue;
        }
        ++refused;
        EXPECT_GE(off, 0.016) << grid / integral;
        // The refusal names the finer grid's m0.
        const std::string head = std::string("Response variable ") + v.name + " at direction " + v.heading +
                                 " under wave spectrum " + spec + ":";
        const auto at = std::find(lines.begin(), lines.end(), "   ** " + head);
        ASSERT_TRUE(at != lines.end() && at + 2 < lines.end()) << head;
        ASSERT_NE(at[2].find(" and "), std::string::npos) << at[2];
        EXPECT_NEAR(std::strtod(at[2].c_str() + at[2].find(" and ") + 5, nullptr), integral, 0.01 * integral) << at[2];
      }
    }
  }
  EXPECT_GT(kept, 40);
  EXPECT_GT(refused, 20);

  // Heave under a JONSWAP swell climate in following seas, within 4 m.
  const struct { double hs, tz, p; } cells[] = {{2, 10, 0.3}, {3, 12, 0.3}, {5.5, 11, 0.3}, {7, 14, 0.1}};
  double within = 0;
  for (const auto& c : cells) {
    const Jonswap unit(1, c.tz, 7);
    const double m0 = Trapezoid([&](double w) { return std::pow(ModulusBetween(variables[0].h, w), 2) * unit(w); },
                                f.front(), f.back(), 20001);
    const double significant = c.hs * 4 * std::sqrt(m0);
    EXPECT_GT(std::fabs(significant - 4.0), 0.1) << c.hs << " " << c.tz;
    within += significant <= 4.0 ? c.p : 0.0;
  }
  for (const char* range : {"0.2 1.6", "0.1 30"}) {
    SCOPED_TRACE(range);
    const bool wide = std::string(range) == "0.1 30";
    const RunResult w = Run(std::string("FILE READ ./ SHIP KIF\nDEFINE FREQUENCY-RANGE ") + range +
                                "\nCREATE WAVE-STATISTICS SWELL 'Swell' SCATTER-DIAGRAM PROBABILITY ( ONLY 2 10 0.3 3 "
                                "12 0.3 5.5 11 0.3 7 14 0.1 )\nASSIGN WAVE-SPECTRUM-SHAPE SWELL JONSWAP 7 0.07 0.09 "
                                "ALL\nASSIGN WAVE-STATISTICS 180 SWELL\nASSIGN WAVE-DIRECTION-PROBABILITY 180 1\n"
                                "CREATE WORKABILITY-ANALYSIS W 'Heave' ( ONLY HEAVE 4.0 ) ( 180 )\n"
                                "PRINT OVERVIEW ALL\n" +
                                (wide ? "" : "PRINT WORKABILITY-ANALYSIS ( W )\n") + "EXIT\n",
                            wide ? "SWELL2" : "SWELL1", "New");
    EXPECT_EQ(w.code, wide ? 2 : 0) << w.out;
    if (!wide) {
      EXPECT_NEAR(Number(Row(w.out, "HEAVE    "), 1), within, 1e-6) << w.out;
      continue;
    }
    EXPECT_TRUE(InOrder(
        w.out, {"Response variable HEAVE at direction 180.0 under wave spectrum L_1_",
                "the frequency range 0.1 to 30 rad/s gives m0 ", "cannot resolve it. No result is formed from it",
                "Workability Analysis Calculated         =      0"}))
        << w.out;
  }
}

// A user spectrum's table is its definition in the grid check, however
// small its densities where the 201-point grid meets them: narrow peaks
// over a floor from 1e-6 to 1e-3, with table points beside the peak on
// grid points (0.55 and 0.557 are 0.2 + 0.007 k) or off them, and a wide
// peak. Heave in beam seas and its co-spectrum with roll are each kept
// with m0 (both variances) within 3 % of the integral computed here (the
// file's |H| linear between its frequencies, the table linear between its
// points), or refused naming an m0 of the finer grid within 1 % of it;
// where the grid's own m0 is more than 2.4 % from it, refused.
TEST_F(DalmurinRun, AUserSpectrumsTableIsItsDefinitionInTheGridCheck) {
  WriteShip(dir_.path() / "SHIP.KIF", ship::Model(false));
  const struct {
    const char* name;
    std::vector<double> table;  // frequency, density, ...
  } spectra[] = {
      {"U1", {0.2, 1e-6, 0.55, 1e-6, 0.553, 5, 0.557, 1e-6, 1.6, 1e-6}},
      {"U2", {0.2, 1e-4, 0.55, 1e-4, 0.553, 5, 0.557, 1e-4, 1.6, 1e-4}},
      {"U3", {0.2, 1e-3, 0.55, 1e-3, 0.553, 5, 0.557, 1e-3, 1.6, 1e-3}},
      {"U4", {0.2, 1e-6, 0.5995, 1e-6, 0.6025, 5, 0.6055, 1e-6, 1.6, 1e-6}},
      {"U5", {0.2, 1e-6, 0.9, 1e-6, 0.902, 5, 1.6, 1e-6}},
      {"U6", {0.2, 1e-2, 0.5, 1e-2, 0.8, 2, 1.1, 1e-2, 1.6, 1e-2}},
  };
  std::string commands = "FILE READ ./ SHIP KIF\nDEFINE FREQUENCY-RANGE 0.2 1.6\n", names;
  for (const auto& sp : spectra) {
    commands += std::string("CREATE WAVE-SPECTRUM ") + sp.name + " 'Peak' USER-SPECIFIED ( ONLY";
    for (double v : sp.table) {
      char text[32];
      std::snprintf(text, sizeof text, " %g", v);
      commands += text;
    }
    commands += " )\n";
    names += std::string(" ") + sp.name;
  }
  commands += "CREATE RESPONSE-SPECTRUM ( HEAVE ) ( 90 ) (" + names +
              " ) NONE\nCREATE RESPONSE-CROSS-SPECTRUM HEAVE ROLL ( 90 ) (" + names +
              " ) NONE\nPRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( * )\nEXIT\n";
  const RunResult r = Run(commands, "USER", "New");
  EXPECT_EQ(r.code, 2) << r.out;
  const Said said = Legends(r.out);
  std::string numbers;
  for (const auto& [legend, n] : said.numbers)
    if (legend.rfind("HEAVE-ROLL ", 0) == 0) numbers += " " + std::to_string(n);
  const RunResult printed =
      Run("PRINT RESPONSE-CROSS-SPECTRUM SPECTRUM-STATISTICS (" + numbers + " )\nEXIT\n", "USER", "Old");
  EXPECT_EQ(printed.code, 0) << printed.out;
  const auto heave = [](double w) { return ship::Motion(3, 90, w); };
  const auto roll = [](double w) { return ship::Motion(4, 90, w); };
  int kept = 0, refused = 0;
  for (const auto& sp : spectra) {
    SCOPED_TRACE(sp.name);
    const auto density = [&](double w) {
      const std::vector<double>& t = sp.table;
      std::size_t k = 0;
      while (k + 4 < t.size() && w > t[k + 2]) k += 2;
      return t[k + 1] + (t[k + 3] - t[k + 1]) * (w - t[k]) / (t[k + 2] - t[k]);
    };
    const auto m0 = [&](const std::function<std::complex<double>(double)>& h, int n) {
      return Trapezoid([&](double w) { return std::pow(ModulusBetween(h, w), 2) * density(w); }, 0.2, 1.6, n);
    };
    const double integral = m0(heave, 140001), grid = m0(heave, 201), second = m0(roll, 140001);
    const auto number = said.numbers.find(std::string("HEAVE Dir=90.0 ") + sp.name);
    if (number != said.numbers.end()) {
      ++kept;
      EXPECT_LE(std::fabs(grid / integral - 1), 0.024) << grid / integral;
      const std::vector<std::string> row = Row(r.out, "     " + std::to_string(number->second) + "  ");
      EXPECT_NEAR(Number(row, 3), integral, 0.03 * integral) << r.out;
      // Its co-spectrum with roll, kept where the roll is resolved too.
      const auto c = said.numbers.find(std::string("HEAVE-ROLL Dir=90.0 ") + sp.name);
      if (c != said.numbers.end()) {
        const std::vector<std::string> crow = Row(printed.out, "     " + std::to_string(c->second) + " ");
        ASSERT_EQ(crow.size(), 5u) << printed.out;
        EXPECT_NEAR(Number(crow, 3), integral, 0.03 * integral) << printed.out;
        EXPECT_NEAR(Number(crow, 4), second, 0.03 * second) << printed.out;
      }
      continue;
    }
    ++refused;
    EXPECT_EQ(said.numbers.count(std::string("HEAVE-ROLL Dir=90.0 ") + sp.name), 0u) << r.out;
    // Both refusals of heave name the finer grid's m0.
    const std::string head =
        std::string("** Response variable HEAVE at direction 90.0 under wave spectrum ") + sp.name + ":";
    const auto names = [&](const std::string& line) {
      return line.size() >= head.size() && line.compare(line.size() - head.size(), head.size(), head) == 0;
    };
    int refusals = 0;
    for (auto at = said.lines.begin(); (at = std::find_if(at, said.lines.end(), names)) != said.lines.end(); ++at) {
      ++refusals;
      ASSERT_TRUE(at + 2 < said.lines.end());
      ASSERT_NE(at[2].find(" and "), std::string::npos) << at[2];
      EXPECT_NEAR(std::strtod(at[2].c_str() + at[2].find(" and ") + 5, nullptr), integral, 0.01 * integral) << at[2];
    }
    EXPECT_EQ(refusals, 2) << r.out;
  }
  EXPECT_GE(kept, 1);
  EXPECT_GE(refused, 4);
}

// Whether the response of VARIABLE at HEADING under SPEC ("HEAVE", "180.0",
// "TH1") that the run of OUT (its legends SAID) formed is kept, with m0 in
// the statistics print within 3 % of INTEGRAL, or refused naming an m0 of
// the finer grid within 1 % of it; a failure of the test where it is
// neither.
bool KeptNear(const std::string& out, const Said& said, const std::string& variable, const std::string& heading,
              const std::string& spec, double integral) {
  SCOPED_TRACE(variable + " at " + heading + " under " + spec);
  const auto number = said.numbers.find(variable + " Dir=" + heading + " " + spec);
  if (number != said.numbers.end()) {
    const std::vector<std::string> row =
        Row(out, "  " + std::string(number->second < 10 ? "   " : "  ") + std::to_string(number->second) + "  ");
    EXPECT_NEAR(Number(row, 3), integral, 0.03 * integral) << out;
    return true;
  }
  const std::string head =
      "   ** Response variable " + variable + " at direction " + heading + " under wave spectrum " + spec + ":";
  const auto at = std::find(said.lines.begin(), said.lines.end(), head);
  EXPECT_TRUE(at != said.lines.end() && at + 2 < said.lines.end()) << head << "\n" << out;
  if (at == said.lines.end() || at + 2 >= said.lines.end()) return false;
  EXPECT_NE(at[2].find(" and "), std::string::npos) << at[2];
  EXPECT_NEAR(std::strtod(at[2].c_str() + at[2].find(" and ") + 5, nullptr), integral, 0.01 * integral) << at[2];
  return false;
}

// The two-peak sea of 3 m and peak period 10 s takes its levels once,
// whatever the frequency range it is made over, from the whole sea to a
// narrow band below its peak: its Tz as created is the same over every
// range, that of the sea normalised once (computed here) from a tenth of
// its lower peak frequency to 100 times its higher; heave at 180 degrees is
// kept with m0 within 3 % of the integral over the range of the file's
// |H| linear between its frequencies times that sea, or refused naming an
// m0 of the finer grid within 1 % of it.
TEST_F(DalmurinRun, ATwoPeakSeaKeepsItsLevelsWhateverTheRange) {
  WriteShip(dir_.path() / "SHIP.KIF", ship::Model(false));
  const char* const ranges[] = {"0.2 8", "0.2 1.6", "0.5 1.6", "0.4 0.5", "0.25 0.3", "0.2 20"};
  std::string commands = "FILE READ ./ SHIP KIF\n";
  for (std::size_t k = 0; k < std::size(ranges); ++k) {
    const std::string name = "TH" + std::to_string(k + 1);
    commands += std::string("DEFINE FREQUENCY-RANGE ") + ranges[k] + "\nCREATE WAVE-SPECTRUM " + name +
                " 'two-peak' TORSETHAUGEN SINGLE 3 10\nCREATE RESPONSE-SPECTRUM ( HEAVE ) ( 180 ) ( " + name +
                " ) NONE\n";
  }
  commands += "PRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( * )\nEXIT\n";
  const RunResult r = Run(commands, "TWOPEAK", "New");
  const Said said = Legends(r.out);
  const vtest::TwoPeakSea sea(3, 10);
  const double lo = 0.1 * std::min(sea.Peak(0), sea.Peak(1)), hi = 100 * std::max(sea.Peak(0), sea.Peak(1));
  const double tz = 2 * ship::kPi * std::sqrt(sea.Moment(0, lo, hi) / sea.Moment(2, lo, hi));
  const std::vector<double> f = ship::Frequencies();
  const auto heave = [](double w) { return ship::Motion(3, 180, w); };
  int refused = 0;
  std::string first_tz;
  for (std::size_t k = 0; k < std::size(ranges); ++k) {
    SCOPED_TRACE(ranges[k]);
    const std::string name = "TH" + std::to_string(k + 1);
    const std::string created = "Created Torsethaugen spectrum " + name + " with Hs = 3.0 and Tz = ";
    const std::size_t at = r.out.find(created);
    ASSERT_NE(at, std::string::npos) << r.out;
    const std::string said_tz = r.out.substr(at + created.size(), r.out.find('\n', at) - at - created.size());
    EXPECT_NEAR(std::strtod(said_tz.c_str(), nullptr), tz, 1e-3 * tz) << said_tz;
    if (k == 0) first_tz = said_tz;
    EXPECT_EQ(said_tz, first_tz);
    double a = 0, b = 0;
    std::sscanf(ranges[k], "%lf %lf", &a, &b);
    const double integral = Trapezoid([&](double w) { return std::pow(ModulusBetween(heave, w), 2) * sea(w); },
                                      std::max(a, f.front()), std::min(b, f.back()), 140001);
    refused += KeptNear(r.out, said, "HEAVE", "180.0", name, integral) ? 0 : 1;
  }
  EXPECT_EQ(r.code, refused > 0 ? 2 : 0) << r.out;
}

// A two-peak spectrum stored before its levels were formed once holds the
// densities of the levels over its own range (written here into a spectrum
// made over that range); the grid check measures the responses to it
// against those levels in a later session: over the example's range, on
// the peak's flank, a narrow band below it and wide ranges of coarse grids
// (where the stored densities taken linear between them would keep m0 7 to
// 9 % off), heave at 180 degrees is kept with m0 within 3 % of the integral
// of the file's |H| linear between its frequencies times the sea so
// levelled (computed here), or refused naming an m0 of the finer grid
// within 1 % of it.
TEST_F(DalmurinRun, ATwoPeakSpectrumStoredBeforeIsCheckedAtItsOwnLevels) {
  WriteShip(dir_.path() / "SHIP.KIF", ship::Model(false));
  const char* const ranges[] = {"0.2 1.6", "0.5 1.6", "0.4 0.5", "0.5 20", "0.2 28", "0.3 27", "0.45 25"};
  const std::vector<double> f = ship::Frequencies();
  const auto heave = [](double w) { return ship::Motion(3, 180, w); };
  int run = 0;
  for (const char* range : ranges) {
    SCOPED_TRACE(range);
    const std::string name = "OLD" + std::to_string(++run);
    const RunResult made = Run(std::string("FILE READ ./ SHIP KIF\nDEFINE FREQUENCY-RANGE ") + range +
                                   "\nCREATE WAVE-SPECTRUM THO 'stored before' TORSETHAUGEN SINGLE 3 10\nEXIT\n",
                               name, "New");
    ASSERT_EQ(made.code, 0) << made.out;
    double a = 0, b = 0;
    std::sscanf(range, "%lf %lf", &a, &b);
    std::vector<double> grid(201);
    for (int i = 0; i <= 200; ++i) grid[static_cast<std::size_t>(i)] = static_cast<float>(a + i * (b - a) / 200);
    const vtest::TwoPeakSea levelled(3, 10, 9.81, grid);
    std::vector<float> densities;
    for (double w : grid) densities.push_back(static_cast<float>(levelled(w)));
    ASSERT_TRUE(vtest::SetStoredReals(dir_.path() / (name + ".MOD"), 1, "FUN", "NAM", "THO", "AMP", densities));
    const RunResult r = Run("CREATE RESPONSE-SPECTRUM ( HEAVE ) ( 180 ) ( THO ) NONE\nEXIT\n", name, "Old");
    const Said said = Legends(r.out);
    const RunResult printed =
        said.numbers.empty() ? r : Run("PRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( 1 )\nEXIT\n", name, "Old");
    const double integral = Trapezoid([&](double w) { return std::pow(ModulusBetween(heave, w), 2) * levelled(w); },
                                      std::max(a, f.front()), std::min(b, f.back()), 140001);
    const bool kept = KeptNear(printed.out, said, "HEAVE", "180.0", "THO", integral);
    EXPECT_EQ(r.code, kept ? 0 : 2) << r.out;
    EXPECT_EQ(printed.code, kept ? 0 : 2) << printed.out;
  }
}

// An Ochi-Hubble spectrum's printed Hs and Tz are the sea's own (closed-form
// moments over all frequencies), the same whatever range it is made over;
// a narrow swell (shape 7) is made over a range that starts low, where its
// power x^-29 exceeds the reals and its density is 0.
TEST_F(DalmurinRun, AnOchiHubbleSeaPrintsItsOwnHeightAndPeriodOverAnyRange) {
  WriteShip(dir_.path() / "SHIP.KIF", ship::Model(false));
  struct Part {
    double hs, tp, l;
  };
  const struct {
    const char* name;
    Part swell, wind;
    std::vector<const char*> ranges;
  } seas[] = {{"OH", {1, 14, 3}, {2.5, 8, 2}, {"0.4 0.5", "0.2 1.6", "0.5 1.6", "0.2 20"}},
              {"A", {2, 15, 7}, {1, 6, 2}, {"0.02 1.6", "0.05 1.6", "0.1 1.6"}}};
  std::string commands = "FILE READ ./ SHIP KIF\n";
  for (const auto& sea : seas)
    for (std::size_t k = 0; k < sea.ranges.size(); ++k) {
      std::ostringstream values;
      for (const Part& p : {sea.swell, sea.wind}) values << " " << p.hs << " " << p.tp << " " << p.l;
      commands += std::string("DEFINE FREQUENCY-RANGE ") + sea.ranges[k] + "\nCREATE WAVE-SPECTRUM " + sea.name +
                  std::to_string(k + 1) + " 'ochi' OCHI-HUBBLE SINGLE" + values.str() + "\n";
    }
  commands += "PRINT WAVE-SPECTRUM SPECTRUM-STATISTICS ( * )\nEXIT\n";
  const RunResult r = Run(commands, "OCHI", "New");
  ASSERT_EQ(r.code, 0) << r.out;
  for (const auto& sea : seas) {
    double m0 = 0, m2 = 0;
    for (const Part& p : {sea.swell, sea.wind}) {
      const double wp = 2 * ship::kPi / p.tp;
      m0 += p.hs * p.hs / 16;
      m2 += p.hs * p.hs / 16 * wp * wp * std::sqrt((4 * p.l + 1) / 4) * std::tgamma(p.l - 0.5) / std::tgamma(p.l);
    }
    for (std::size_t k = 0; k < sea.ranges.size(); ++k) {
      SCOPED_TRACE(sea.ranges[k]);
      const std::string row = "\n" + std::string(sea.name) + std::to_string(k + 1) + " ";
      const std::size_t at = r.out.find(row);
      ASSERT_NE(at, std::string::npos) << r.out;
      double hs = 0, tz = 0;
      ASSERT_EQ(std::sscanf(r.out.c_str() + at + row.size(), "%lf %lf", &hs, &tz), 2) << r.out.substr(at, 80);
      EXPECT_NEAR(hs, 4 * std::sqrt(m0), 1e-3 * hs);
      EXPECT_NEAR(tz, 2 * ship::kPi * std::sqrt(m0 / m2), 1e-3 * tz);
    }
  }
}

// A JONSWAP spectrum is checked by its formula under the gravity it was
// made under, recovered from its height, Phillips constant and peak
// frequency, in a later session under another GRAVITY: made by Hs and Tz
// (whose densities no gravity changes) or by alpha and omega_p, under
// 9.80665, 7.0 and 9.81 m/s^2, over the example's range and over 0.2 to 20
// rad/s, heave at 90 and 180 degrees and surge at 180 degrees are each
// kept with m0 within 3 % of the integral of the file's |H| linear between
// its frequencies times the spectrum (computed here), or refused naming an
// m0 of the finer grid within 1 % of it; twins of the same densities made
// under two gravities are kept or refused alike.
TEST_F(DalmurinRun, AJonswapIsCheckedUnderTheGravityItWasMadeUnder) {
  WriteShip(dir_.path() / "SHIP.KIF", ship::Model(false));
  const struct {
    const char* name;
    const char* gravity;
    const char* command;
    Jonswap density;
  } spectra[] = {
      {"JH", "9.80665", "HS-TZ 3 12 7 0.07 0.09", Jonswap(3, 12, 7)},
      {"JT", "9.81", "HS-TZ 3 12 7 0.07 0.09", Jonswap(3, 12, 7)},
      {"JA", "9.80665", "ALPHA-OMEGAP 0.002 0.5 7 0.07 0.09", Jonswap::ByPeak(0.002, 0.5, 7, 9.80665)},
      {"JB", "7.0", "ALPHA-OMEGAP 0.002 0.5 7 0.07 0.09", Jonswap::ByPeak(0.002, 0.5, 7, 7.0)},
      {"JC", "9.81", "ALPHA-OMEGAP 0.002 0.5 7 0.07 0.09", Jonswap::ByPeak(0.002, 0.5, 7, 9.81)},
      {"JD", "7.0", "ALPHA-OMEGAP 0.004 0.8 3.3 0.07 0.09", Jonswap::ByPeak(0.004, 0.8, 3.3, 7.0)},
  };
  const char* const ranges[] = {"0.2 1.6", "0.2 20"};
  std::string made = "FILE READ ./ SHIP KIF\n", names;
  for (std::size_t k = 0; k < std::size(ranges); ++k) {
    made += std::string("DEFINE FREQUENCY-RANGE ") + ranges[k] + "\n";
    for (const auto& sp : spectra) {
      const std::string name = sp.name + std::to_string(k + 1);
      made += std::string("DEFINE CONSTANTS ") + sp.gravity + " 1025 0.01 0.01 0.001\nCREATE WAVE-SPECTRUM " + name +
              " 'Sea' JONSWAP SINGLE " + sp.command + "\n";
      names += " " + name;
    }
  }
  const RunResult first = Run(made + "DEFINE CONSTANTS 9.81 1025 0.01 0.01 0.001\nEXIT\n", "GRAVITY", "New");
  ASSERT_EQ(first.code, 0) << first.out;
  const VariableAt variables[] = {
      {"HEAVE", "90.0", [](double w) { return ship::Motion(3, 90, w); }},
      {"HEAVE", "180.0", [](double w) { return ship::Motion(3, 180, w); }},
      {"SURGE", "180.0", [](double w) { return ship::Motion(1, 180, w); }},
  };
  std::string requests;
  for (const auto& v : variables)
    requests +=
        std::string("CREATE RESPONSE-SPECTRUM ( ") + v.name + " ) ( " + v.heading + " ) (" + names + " ) NONE\n";
  const RunResult r = Run(requests + "PRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( * )\nEXIT\n", "GRAVITY", "Old");
  const Said said = Legends(r.out);
  const std::vector<double> f = ship::Frequencies();
  int kept = 0, refused = 0;
  for (std::size_t k = 0; k < std::size(ranges); ++k) {
    for (const auto& v : variables) {
      std::map<std::string, bool> outcome;
      for (const auto& sp : spectra) {
        const std::string name = sp.name + std::to_string(k + 1);
        const double integral = Trapezoid([&](double w) { return std::pow(ModulusBetween(v.h, w), 2) * sp.density(w); },
                                          f.front(), f.back(), 140001);
        outcome[sp.name] = KeptNear(r.out, said, v.name, v.heading, name, integral);
        ++(outcome[sp.name] ? kept : refused);
      }
      EXPECT_EQ(outcome["JH"], outcome["JT"]) << v.name << " " << v.heading << " over " << ranges[k];
    }
  }
  EXPECT_GT(kept, 0);
  EXPECT_GT(refused, 0);
  EXPECT_EQ(r.code, 2) << r.out;
}

// Co-spectra as the formulas give them: the co part |H1| |H2| cos of the
// phase difference, each modulus linear between the file's frequencies as
// in the response spectra and the phase difference linear between them the
// shorter way round. Over the example's range, ranges that begin above the
// first frequency and a narrow one, the covariance, the correlation and
// both variances are those of the integral computed here: heave and pitch
// in following seas, nearly opposite in phase, roll and sway in beam seas and
// roll and yaw at 45 degrees, where the roll's phase turns by nearly 90
// degrees between two frequencies at its resonance; no correlation is
// beyond 1, and a variable with itself has 1 and its variance as
// covariance. Heave and pitch over 0.25 to 0.3 rad/s, whose variances'
// product is below 1e-15, have a correlation of about -0.999.
TEST_F(DalmurinRun, ACoSpectrumIsTheIntegralOfItsModuliAndPhaseDifference) {
  WriteShip(dir_.path() / "SHIP.KIF", ship::Model(false));
  const struct {
    const char *first, *second;
    int c1, c2;
    double heading;
  } pairs[] = {{"HEAVE", "PITCH", 3, 5, 180},
               {"ROLL", "SWAY", 4, 2, 90},
               {"ROLL", "YAW", 4, 6, 45},
               {"ROLL", "ROLL", 4, 4, 90},
               {"HEAVE", "HEAVE", 3, 3, 180}};
  const char* const ranges[] = {"0.2 1.6", "1.0 1.6", "1.5 1.6", "0.25 0.3"};
  std::string commands = "FILE READ ./ SHIP KIF\n";
  for (std::size_t k = 0; k < std::size(ranges); ++k) {
    const std::string sea = "SEA" + std::to_string(k + 1);
    commands += std::string("DEFINE FREQUENCY-RANGE ") + ranges[k] + "\nCREATE WAVE-SPECTRUM " + sea +
                " 'Sea' PIERSON-MOSKOWITZ SINGLE 3 8\n";
    for (const auto& p : pairs)
      commands += std::string("CREATE RESPONSE-CROSS-SPECTRUM ") + p.first + " " + p.second + " ( " +
                  std::to_string(static_cast<int>(p.heading)) + " ) ( " + sea + " ) NONE\n";
  }
  commands += "PRINT RESPONSE-CROSS-SPECTRUM SPECTRUM-STATISTICS (";
  for (std::size_t n = 1; n <= std::size(ranges) * std::size(pairs); ++n) commands += " " + std::to_string(n);
  commands += " )\nEXIT\n";
  const RunResult r = Run(commands, "COSPEC", "New");
  ASSERT_EQ(r.code, 0) << r.out;
  int number = 0;
  for (const char* range : ranges) {
    double lo = 0, hi = 0;
    std::sscanf(range, "%lf %lf", &lo, &hi);
    const auto integral = [&](const std::function<double(double)>& g) {
      return Trapezoid([&](double w) { return g(w) * PiersonMoskowitzByPeak(3, 8, w); }, lo, hi, 20001);
    };
    for (const auto& p : pairs) {
      SCOPED_TRACE(std::string(p.first) + "-" + p.second + " over " + range);
      const auto h1 = [&](double w) { return ship::Motion(p.c1, p.heading, w); };
      const auto h2 = [&](double w) { return ship::Motion(p.c2, p.heading, w); };
      const double covariance = integral([&](double w) { return CoPart(h1, h2, w); });
      const double first = integral([&](double w) { return std::pow(ModulusBetween(h1, w), 2); });
      const double second = integral([&](double w) { return std::pow(ModulusBetween(h2, w), 2); });
      const double correlation = covariance / std::sqrt(first * second);
      ++number;
      const std::vector<std::string> row =
          Row(r.out, std::string(number < 10 ? "     " : "    ") + std::to_string(number) + " ");
      ASSERT_EQ(row.size(), 5u) << r.out;
      EXPECT_NEAR(Number(row, 1), covariance, 5e-3 * std::sqrt(first * second)) << r.out;
      EXPECT_NEAR(Number(row, 2), correlation, 5e-3) << r.out;
      EXPECT_LE(std::fabs(Number(row, 2)), 1.0);
      EXPECT_NEAR(Number(row, 3), first, 5e-3 * first) << r.out;
      EXPECT_NEAR(Number(row, 4), second, 5e-3 * second) << r.out;
      if (p.c1 == p.c2) {
        EXPECT_EQ(row[2], "1.000E+00");
        EXPECT_EQ(row[1], row[3]);
      }
    }
  }
  // Heave and pitch over 0.25 to 0.3 rad/s.
  const std::vector<std::string> narrow = Row(r.out, "    16 ");
  EXPECT_LT(Number(narrow, 3) * Number(narrow, 4), 1e-15);
  EXPECT_NEAR(Number(narrow, 2), -0.999, 1e-3);
}

// A co-spectrum is the same after a row is added on a variable's own curve
// (the mean of its neighbours' complex values), under a general gamma
// spectrum as under a Pierson-Moskowitz one: heave and pitch in following
// seas, then heave with a row at 0.225 rad/s, then pitch as well with one
// at 0.925, each in a session of its own; covariance, correlation and both
// variances within 0.5 % of those before, and of the integral computed
// here. The general gamma sea (Hs 3 m, Tz 8 s, L 5, N 4) is A w^-5
// exp(-B w^-4), B from Tz = 2 pi sqrt(m0 / m2), A from m0 = Hs^2 / 16; a
// squared transfer function goes linearly from 0 at frequency 0 to the
// file's first, and beyond its last falls as w^-N. A variable whose
// frequencies lie above the other's has no co-spectrum with it under the
// general gamma spectrum: refused naming both, nothing stored or
// journaled. The journal replayed into a new database prints the same.
TEST_F(DalmurinRun, ACoSpectrumIsTheSameAfterARowOnAVariablesOwnCurve) {
  WriteShip(dir_.path() / "SHIP.KIF", ship::Model(false));
  const auto h1 = [](double w) { return ship::Motion(3, 180, w); };
  const auto h2 = [](double w) { return ship::Motion(5, 180, w); };
  // A row of variable C at W, the mean of its rows at W -/+ 0.025.
  const auto row = [](int c, double w) {
    const std::complex<double> m = (ship::Motion(c, 180, w - 0.025) + ship::Motion(c, 180, w + 0.025)) / 2.0;
    char t[96];
    std::snprintf(t, sizeof t, "%.3f %.7g %.7g", w, m.real(), m.imag());
    return std::string(t);
  };
  const std::string cross = "CREATE RESPONSE-CROSS-SPECTRUM HEAVE PITCH ( 180 ) ( GG PM3 ) NONE\n";
  std::string high = "CREATE RESPONSE-VARIABLE UH 'high' USER-SPECIFIED ZERO-SPEED 0 ( ONLY";
  for (const char* heading : {"0", "45", "90", "135", "180"})
    high += std::string(" ") + heading + " 1.7 1 0 " + heading + " 2.0 0.5 0";
  const RunResult first =
      Run("FILE READ ./ SHIP KIF\nDEFINE FREQUENCY-RANGE 0.2 1.6\n"
          "CREATE WAVE-SPECTRUM GG 'gg' GENERAL-GAMMA SINGLE 3 8 5 4\n"
          "CREATE WAVE-SPECTRUM PM3 'pm' PIERSON-MOSKOWITZ SINGLE 3 8\n" +
              cross + high + " )\nEXIT\n",
          "ROWS", "New");
  ASSERT_EQ(first.code, 0) << first.out;
  for (const std::string& change :
       {"HEAVE : 180 ( INCLUDE " + row(3, 0.225), "PITCH : 180 ( INCLUDE " + row(5, 0.925)}) {
    const RunResult r = Run("CHANGE RESPONSE-VARIABLE VALUES " + change + " )\n" + cross + "EXIT\n", "ROWS", "Old");
    ASSERT_EQ(r.code, 0) << r.out;
  }
  const std::string journal = File("ROWS.JNL");
  const std::string print = "PRINT RESPONSE-CROSS-SPECTRUM SPECTRUM-STATISTICS ( 1 2 3 4 5 6 7 )\nEXIT\n";
  const RunResult printed = Run("CREATE RESPONSE-CROSS-SPECTRUM HEAVE UH ( 180 ) ( GG ) NONE\n" + print, "ROWS", "Old");
  EXPECT_EQ(printed.code, 2) << printed.out;
  EXPECT_TRUE(InOrder(Flowed(printed.out),
                      {"Response variables HEAVE and UH at direction 180.0:",
                       "their frequency ranges, 0.200 to 1.600 and 1.700 to 2.000 rad/s, do not overlap:",
                       "no response co-spectrum is formed under general gamma spectrum GG", "No co-spectrum 7"}))
      << printed.out;
  EXPECT_EQ(File("ROWS.JNL").find("HEAVE UH"), std::string::npos) << File("ROWS.JNL");
  // The general gamma sea and the integrals of the response.
  const double hs = 3, tz = 8, l = 5, n = 4, wz = 2 * ship::kPi / tz;
  const double b = std::pow(wz * wz * std::tgamma((l - 1) / n) / std::tgamma((l - 3) / n), n / 2);
  const auto shape = [&](double w) { return std::pow(w, -l) * std::exp(-b * std::pow(w, -n)); };
  const double a = hs * hs / 16 / Trapezoid(shape, 0.02, 40, 80001);
  const std::vector<double> f = ship::Frequencies();
  const auto gamma = [&](const std::function<double(double)>& g) {
    const auto extended = [&](double w) {
      if (w < f.front()) return g(f.front()) * w / f.front();
      if (w > f.back()) return g(f.back()) * std::pow(f.back() / w, n);
      return g(w);
    };
    return Trapezoid([&](double w) { return extended(w) * a * shape(w); }, 0.02, 40, 80001);
  };
  const auto pm = [&](const std::function<double(double)>& g) {
    return Trapezoid([&](double w) { return g(w) * PiersonMoskowitzByPeak(3, 8, w); }, 0.2, 1.6, 20001);
  };
  for (const auto& [sea, integral] :
       {std::pair<std::string, std::function<double(const std::function<double(double)>&)>>{"GG", gamma},
        {"PM3", pm}}) {
    SCOPED_TRACE(sea);
    const double covariance = integral([&](double w) { return CoPart(h1, h2, w); });
    const double first_m0 = integral([&](double w) { return std::pow(ModulusBetween(h1, w), 2); });
    const double second_m0 = integral([&](double w) { return std::pow(ModulusBetween(h2, w), 2); });
    const double expected[] = {covariance, covariance / std::sqrt(first_m0 * second_m0), first_m0, second_m0};
    const double scale[] = {std::sqrt(first_m0 * second_m0), 1, first_m0, second_m0};
    for (int k = sea == "GG" ? 1 : 2; k <= 6; k += 2) {
      const std::vector<std::string> line = Row(printed.out, "     " + std::to_string(k) + " ");
      ASSERT_EQ(line.size(), 5u) << printed.out;
      for (std::size_t j = 0; j < 4; ++j)
        EXPECT_NEAR(Number(line, j + 1), expected[j], 5e-3 * scale[j]) << "number " << k << ", column " << j + 1;
    }
  }
  const RunResult replay = Run(journal, "AGAIN", "New");
  EXPECT_EQ(replay.code, 0) << replay.out;
  const RunResult again = Run(print, "AGAIN", "Old");
  for (int k = 1; k <= 6; ++k)
    EXPECT_EQ(Row(again.out, "     " + std::to_string(k) + " "), Row(printed.out, "     " + std::to_string(k) + " "));
}

// Two variables over ranges that only partly overlap: L from 0.2 to 1.0
// rad/s with modulus 1.2 - w, H at 1 from 0.6 to 1.6, both of phase 0.
// Under the general gamma sea each is 0 outside its own range, as under
// the other spectra, whatever frequencies the other has: a row on H's own
// curve above L's range, then one on L's own curve just below H's start,
// leave the co-spectrum as it was, and it is the integral computed here
// (L from 0 at 0 to its first frequency, H beyond its last falling as
// w^-N, the co part |L| |H| over the overlap only).
TEST_F(DalmurinRun, ACoSpectrumOfRangesThatPartlyOverlapTakesEachOnItsOwnRange) {
  WriteShip(dir_.path() / "SHIP.KIF", ship::Model(false));
  const auto low = [](double w) { return 1.2 - w; };
  std::string lower = "CREATE RESPONSE-VARIABLE UL 'low' USER-SPECIFIED ZERO-SPEED 0 ( ONLY";
  for (int j = 0; j <= 16; ++j) {
    char row[64];
    std::snprintf(row, sizeof row, " 180 %.2f %.4f 0", 0.2 + 0.05 * j, low(0.2 + 0.05 * j));
    lower += row;
  }
  const std::string cross = "CREATE RESPONSE-CROSS-SPECTRUM UL UH ( 180 ) ( GG PM3 ) NONE\n";
  const RunResult r =
      Run("FILE READ ./ SHIP KIF\nDEFINE FREQUENCY-RANGE 0.2 1.6\n"
          "CREATE WAVE-SPECTRUM GG 'gg' GENERAL-GAMMA SINGLE 3 8 5 4\n"
          "CREATE WAVE-SPECTRUM PM3 'pm' PIERSON-MOSKOWITZ SINGLE 3 8\n" +
              lower +
              " )\nCREATE RESPONSE-VARIABLE UH 'high' USER-SPECIFIED ZERO-SPEED 0 ( ONLY 180 0.6 1 0 180 1.6 1 0 )\n" +
              cross + "CHANGE RESPONSE-VARIABLE VALUES UH : 180 ( INCLUDE 1.3 1 0 )\n" + cross +
              "CHANGE RESPONSE-VARIABLE VALUES UL : 180 ( INCLUDE 0.575 0.625 0 )\n" + cross +
              "PRINT RESPONSE-CROSS-SPECTRUM SPECTRUM-STATISTICS ( 1 2 3 4 5 6 )\nEXIT\n",
          "PART", "New");
  ASSERT_EQ(r.code, 0) << r.out;
  const double hs = 3, tz = 8, l = 5, n = 4, wz = 2 * ship::kPi / tz;
  const double b = std::pow(wz * wz * std::tgamma((l - 1) / n) / std::tgamma((l - 3) / n), n / 2);
  const auto shape = [&](double w) { return std::pow(w, -l) * std::exp(-b * std::pow(w, -n)); };
  const double a = hs * hs / 16 / Trapezoid(shape, 0.02, 40, 80001);
  const auto integral = [&](const std::function<double(double)>& g, double lo, double hi) {
    return Trapezoid([&](double w) { return g(w) * a * shape(w); }, lo, hi, 20001);
  };
  const double covariance = integral(low, 0.6, 1.0);
  const double first = integral([](double w) { return w / 0.2; }, 0.02, 0.2) +
                       integral([&](double w) { return low(w) * low(w); }, 0.2, 1.0);
  const double second = integral([](double) { return 1.0; }, 0.6, 1.6) +
                        integral([&](double w) { return std::pow(1.6 / w, n); }, 1.6, 40);
  const double expected[] = {covariance, covariance / std::sqrt(first * second), first, second};
  const std::vector<std::string> gamma = Row(r.out, "     1 "), pm = Row(r.out, "     2 ");
  ASSERT_EQ(gamma.size(), 5u) << r.out;
  ASSERT_EQ(pm.size(), 5u) << r.out;
  for (std::size_t j = 0; j < 4; ++j) EXPECT_NEAR(Number(gamma, j + 1), expected[j], 5e-3 * expected[j]) << j + 1;
  for (int k = 3; k <= 5; k += 2) {
    const std::vector<std::string> again = Row(r.out, "     " + std::to_string(k) + " "),
                                   pm_again = Row(r.out, "     " + std::to_string(k + 1) + " ");
    ASSERT_EQ(again.size(), 5u) << r.out;
    for (std::size_t j = 1; j < 5; ++j) {
      EXPECT_NEAR(Number(again, j), Number(gamma, j), 5e-3 * Number(gamma, j)) << "number " << k << ", column " << j;
      EXPECT_EQ(pm_again[j], pm[j]) << "number " << k + 1;
    }
  }
}

// PRINT offers the wave spectra and the wave statistics, DISPLAY the wave
// spectra (wave statistics have no display).
TEST_F(DalmurinRun, PrintAndDisplayOfferWaveSpectra) {
  const RunResult r =
      Run("CREATE WAVE-SPECTRUM JS4 'JONSWAP sea' JONSWAP SINGLE HS-TZ 4 8 3.3 0.07 0.09\n"
          "PRINT ?\nWAVE-SPECTRUM SPECTRUM-STATISTICS ( ONLY JS4 )\nDISPLAY ?\nWAVE-SPECTRUM ( ONLY JS4 )\nEXIT\n",
          "OFFERED", "New");
  ASSERT_EQ(r.code, 0) << r.out;
  const std::size_t print = r.out.find("Print?"), display = r.out.find("Display?");
  ASSERT_NE(display, std::string::npos) << r.out;
  const std::string printed = r.out.substr(0, print), displayed = r.out.substr(print, display - print);
  for (const char* word : {"WAVE-SPECTRUM", "WAVE-STATISTICS"})
    EXPECT_NE(printed.find(word), std::string::npos) << word;
  EXPECT_NE(displayed.find("WAVE-SPECTRUM"), std::string::npos) << displayed;
  EXPECT_EQ(displayed.find("WAVE-STATISTICS"), std::string::npos) << displayed;
  EXPECT_EQ(vtest::commands::CommandLines(File("OFFERED.JNL")).size(), 3u) << r.out;
}

// FILE READ of a body whose name is a data set already: the example's
// second-order variant, whose body is SHIP too, is refused before anything
// is stored; a body of another name is read after it, and the data sets
// are SHIP and TUG, each once, in this session and the next.
TEST_F(DalmurinRun, ABodyOfAStoredNameIsRefused) {
  WriteShip(dir_.path() / "SHIP.KIF", ship::Model(false));
  WriteShip(dir_.path() / "SHIP2.KIF", ship::Model(true));
  kf::HydroModel tug = ship::Model(false);
  tug.bodies[0].name = "Tug";
  WriteShip(dir_.path() / "TUG.KIF", tug);
  const RunResult r = Run("FILE READ ./ SHIP KIF\nFILE READ ./ SHIP2 KIF\nPRINT DATA-SET\nFILE READ ./ TUG KIF\nEXIT\n",
                          "TWICE", "New");
  EXPECT_EQ(r.code, 2) << r.out;
  EXPECT_TRUE(InOrder(
      r.out,
      {"Body SHIP of the interface file cannot be stored:", "the data base already holds data set 2 of that name",
       "The FILE READ command is terminated", "Current data set is : SHIP", "Transferring data for body TUG"}))
      << r.out;
  EXPECT_EQ(Count(r.out, "Transferring data for body SHIP"), 1u) << r.out;
  const RunResult again =
      Run("SELECT DATA-SET SHIP\nPRINT OVERVIEW RESPONSE-VARIABLE\nPRINT DATA-SET\nEXIT\n", "TWICE", "Old");
  ASSERT_EQ(again.code, 0) << again.out;
  EXPECT_EQ(again.out.find("Ambiguous"), std::string::npos) << again.out;
  EXPECT_EQ(again.out.find("FRCDIF"), std::string::npos) << again.out;
  EXPECT_TRUE(InOrder(again.out, {"HEAVE", "Current data set is : SHIP"})) << again.out;
  EXPECT_EQ(Count(again.out, "\nSHIP             A ship-like body"), 1u) << again.out;
  EXPECT_EQ(Count(again.out, "\nTUG              A ship-like body"), 1u) << again.out;
}

// FILE READ of a results file whose transfer functions cannot be stored:
// its headings cannot be listed (more than 360), or each heading holds more
// frequencies than a record (201), an ordinary diffraction grid from 0.1
// rad/s in steps of 0.01 to 2.11 or to 2.6. It is refused before anything
// of it is stored, each heading said with the limit: the data sets and the
// response variables are those the FILE READ before it left, in this
// session, in the next one and in a database made by its journal; the file
// trimmed to 201 frequencies then reads into the same database. A file of
// which one heading fits stores that heading, says the others and fails
// (status 2), in the replay of its journal too.
TEST_F(DalmurinRun, AFileThatNoRecordHoldsIsRefused) {
  WriteShip(dir_.path() / "SHIP.KIF", ship::Model(false));
  std::vector<double> headings;
  for (int d = 0; d <= 360; ++d) headings.push_back(d);
  kf::HydroModel wide = ship::Model(false, headings);
  wide.bodies[0].name = "Wide";
  wide.frequencies.resize(3);
  wide.kinds = {"W1MOTION"};
  wide.sections.clear();
  WriteShip(dir_.path() / "WIDE.KIF", wide);
  // The ship named LONG at N frequencies from 0.1 rad/s in steps of 0.01.
  const auto grid = [](int n, const std::vector<double>& headings = ship::Headings()) {
    std::vector<double> w;
    for (int j = 0; j < n; ++j) w.push_back(0.1 + 0.01 * j);
    kf::HydroModel m = ship::Model(false, headings, w);
    m.bodies[0].name = "Long";
    m.kinds = {"W1MOTION"};
    m.sections.clear();
    return m;
  };
  for (int n : {201, 202, 251}) WriteShip(dir_.path() / ("F" + std::to_string(n) + ".KIF"), grid(n));
  // 36 headings, 0 to 350 degrees, more than a message's lines.
  std::vector<double> every10;
  for (int d = 0; d < 360; d += 10) every10.push_back(d);
  WriteShip(dir_.path() / "H36.KIF", grid(202, every10));
  // At 202 frequencies but for heading 45 degrees (the second), without
  // its last.
  kf::Model one = kf::HydroResults(grid(202));
  for (kf::Group& g : one.superelements[0].groups)
    if (g.name == "WDRESREF")
      std::erase_if(g.records, [](const kf::Record& r) { return r.words[4].value == 2 && r.words[7].value == 202; });
  ASSERT_TRUE(kf::WriteFile(dir_.file("ONE.KIF"), kf::KifText(one)));

  // The sessions of each file, one after the other on their databases,
  // those of the files at once.
  const std::string menu = Arguments("NAME", "New");  // sets KALIX_WRK in this thread
  std::atomic<int> inputs = 0;
  const auto run = [&](const std::string& commands, const std::string& name, const std::string& status) {
    const std::string input = dir_.file("in" + std::to_string(++inputs) + ".txt");
    vtest::WriteWholeFile(input, commands);
    return RunVergol(dir_.path(), menu.substr(0, menu.find("/NAME=")) + "/NAME=" + name + " /STATUS=" + status, input);
  };
  const std::string prints = "PRINT DATA-SET\nPRINT OVERVIEW RESPONSE-VARIABLE\nEXIT\n";
  const std::string heave = "PRINT RESPONSE-VARIABLE FIRST-ORDER ( HEAVE ) ( * )\nEXIT\n";
  struct Sessions {
    RunResult read, later, replayed, replayed_prints, trimmed;
    std::string journal;
  };
  // FILE READ of SHIP and of FILE, the prints in a later session, the
  // journal replayed into a new database and its prints; then FILE READ
  // of the file trimmed to 201 frequencies, when TRIMMED.
  const auto sessions = [&](const std::string& file, const std::string& shown, bool trimmed) {
    return std::async(std::launch::async, [&, file, shown, trimmed] {
      Sessions s;
      const std::string name = "DB" + file;
      s.read = run("FILE READ ./ SHIP KIF\nFILE READ ./ " + file + " KIF\n" + shown, name, "New");
      s.later = run(prints, name, "Old");
      s.journal = File(name + ".JNL");
      s.replayed = run(s.journal, name + "R", "New");
      s.replayed_prints = run(shown, name + "R", "Old");
      if (trimmed)
        s.trimmed =
            run("FILE READ ./ F201 KIF\nPRINT RESPONSE-VARIABLE FIRST-ORDER ( HEAVE ) ( 0 )\nEXIT\n", name, "Old");
      return s;
    });
  };
  auto alone = std::async(std::launch::async, [&] { return run("FILE READ ./ SHIP KIF\n" + prints, "ALONE", "New"); });
  auto fits = sessions("ONE", heave, false);
  const auto said = [](int n) {
    std::vector<std::string> lines;
    for (const char* h : {"0.0", "45.0", "90.0", "135.0", "180.0"})
      lines.push_back(std::string("Interface file, heading ") + h + ": " + std::to_string(n) +
                      " frequencies, at most 201 can be stored");
    return lines;
  };
  struct Case {
    const char* file;
    std::vector<std::string> said;
    std::future<Sessions> runs;
  } cases[] = {
      {"WIDE", {"The wave headings of the interface file cannot be read:", "more than 360 headings"}, {}},
      {"F202", said(202), {}},
      {"F251", said(251), {}},
      {"H36", {"36 headings hold 202 frequencies (0.0 to 350.0); at most 201 can be stored"}, {}},
  };
  for (Case& c : cases) c.runs = sessions(c.file, prints, c.file != std::string("WIDE"));

  // What the prints show, from the list of data sets on.
  const auto held = [](const std::string& out) {
    const std::size_t from = out.rfind("Name             Text");
    return from == std::string::npos ? out : out.substr(from);
  };
  const RunResult shipOnly = alone.get();
  ASSERT_EQ(shipOnly.code, 0) << shipOnly.out;
  for (Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Sessions s = c.runs.get();
    EXPECT_EQ(s.read.code, 2) << s.read.out;
    std::vector<const char*> lines;
    for (const std::string& l : c.said) lines.push_back(l.c_str());
    for (const char* l : {"The FILE READ command is terminated", "Current data set is : SHIP", "HEAVE"})
      lines.push_back(l);
    EXPECT_TRUE(InOrder(Flowed(s.read.out), lines)) << s.read.out;
    EXPECT_EQ(Count(s.read.out, "Transferring data for body"), 1u) << s.read.out;
    EXPECT_EQ(held(s.read.out), held(shipOnly.out));
    EXPECT_EQ(s.later.code, 0) << s.later.out;
    EXPECT_EQ(held(s.later.out), held(shipOnly.out));
    EXPECT_EQ(s.replayed.code, 0) << s.replayed.out;
    EXPECT_EQ(held(s.replayed_prints.out), held(shipOnly.out));
    if (c.file == std::string("WIDE")) continue;
    // The file trimmed to 201 frequencies reads into the same database.
    EXPECT_EQ(s.trimmed.code, 0) << s.trimmed.out;
    EXPECT_TRUE(InOrder(s.trimmed.out, {"Transferring data for body LONG", "Transfer of body data completed"}))
        << s.trimmed.out;
    EXPECT_EQ(Count(PrintedVariables(s.trimmed.out), "\n      "), 201u) << s.trimmed.out;
  }

  // One heading fits: stored there, the others said.
  const Sessions s = fits.get();
  EXPECT_EQ(s.read.code, 2) << s.read.out;
  const std::vector<std::string> at202 = said(202);
  EXPECT_TRUE(
      InOrder(s.read.out, {at202[0].c_str(), at202[2].c_str(), at202[3].c_str(), at202[4].c_str(),
                           "No transfer functions are stored at these headings", "Transferring data for body LONG",
                           "Transfer of body data completed", "Current body is now: LONG"}))
      << s.read.out;
  EXPECT_EQ(s.read.out.find("heading 45.0"), std::string::npos) << s.read.out;
  // The print of the variables, without the prompts after it.
  const auto variables = [](const std::string& out) {
    const std::string p = PrintedVariables(out);
    return p.substr(0, p.find("\n#"));
  };
  const std::string printed = variables(s.read.out);
  EXPECT_NE(printed.find("HEAVE      45.00"), std::string::npos) << printed;
  for (const char* other : {"HEAVE       0.00", "HEAVE      90.00", "HEAVE     135.00", "HEAVE     180.00"})
    EXPECT_EQ(printed.find(other), std::string::npos) << printed;
  EXPECT_EQ(s.replayed.code, 2) << s.journal << s.replayed.out;
  EXPECT_EQ(variables(s.replayed.out), printed);
  EXPECT_EQ(variables(s.replayed_prints.out), printed);
}

// FILE READ on the database of the fatigue example, whose result
// directories follow its superelement's: the body is refused before
// anything is stored and the program ends as after a failed command; the
// database opens again without the body and its runs print as before.
TEST_F(DalmurinRun, ABodyIsRefusedOnTheDatabaseOfTheFatigueRuns) {
  ASSERT_TRUE(kf::WriteFile(dir_.file("EXAMPLE.KIN"), kf::KinBytes(example::FatigueModel(example::ExampleOptions()))));
  WriteShip(dir_.path() / "SHIP.KIF", ship::Model(false));
  const fs::path fatigue = fs::path(VERGOL_SOURCE_DIR) / "examples" / "fatigue";
  const RunResult runs =
      RunVergol(dir_.path(), "-L /PREFIX=./ /NAME=FATIGUE /STATUS=New", (fatigue / "commands.inp").string());
  ASSERT_EQ(runs.code, 0) << runs.out;
  // The two runs printed through the built-in menu into NAME.LIS, without
  // the lines that tell when (the access time, the page heads).
  const auto print = [&](const std::string& name) {
    vtest::WriteWholeFile(dir_.file("print.inp"),
                          "SET PRINT FILE 60 20 './' '" + name +
                              "' PORTRAIT\n"
                              "PRINT FATIGUE-CHECK-RESULTS R1 ELEMENT WORST-SEA-STATE FULL ALL\n"
                              "PRINT FATIGUE-CHECK-RESULTS H1 HOTSPOT WORST-SEA-STATE FULL ALL "
                              "HOTSPOTS-AND-INTERPOLATION-POINTS\nEXIT\n");
    const RunResult r = RunVergol(dir_.path(), "-L /PREFIX=./ /NAME=FATIGUE /STATUS=Old", dir_.file("print.inp"));
    EXPECT_EQ(r.code, 0) << r.out;
    std::istringstream in(File(name + ".LIS"));
    std::string undated;
    for (std::string l; std::getline(in, l);)
      if (l.find("Access time") == std::string::npos && l.find("PROGRAM:") == std::string::npos) undated += l + "\n";
    return undated;
  };
  // The data sets as PRINT DATA-SET lists them in a new session.
  const auto data_sets = [&] {
    const RunResult r = Run("PRINT DATA-SET\nEXIT\n", "FATIGUE", "Old");
    EXPECT_EQ(r.code, 0) << r.out;
    const std::size_t from = r.out.find("Name             Text"), to = r.out.find("Current data set is", from);
    return from == std::string::npos || to == std::string::npos ? r.out : r.out.substr(from, to + 40 - from);
  };
  const std::string before = print("BEFORE"), listed = data_sets();
  ASSERT_NE(before.find("H1"), std::string::npos) << before;
  ASSERT_NE(listed.find("STRIP            NONE"), std::string::npos) << listed;

  const RunResult read = Run("FILE READ ./ SHIP KIF\nPRINT DATA-SET\nEXIT\n", "FATIGUE", "Old");
  EXPECT_EQ(read.code, 2) << read.out;
  EXPECT_TRUE(InOrder(read.out, {"The data base directory of body SHIP cannot be created",
                                 "The FILE READ command is terminated", "STRIP            NONE"}));
  EXPECT_EQ(Count(read.out, "Transferring data for body"), 0u) << read.out;
  EXPECT_EQ(Count(read.out, "FATAL"), 0u) << read.out;

  EXPECT_EQ(data_sets(), listed);
  EXPECT_EQ(print("AFTER"), before);
}

// One command per dialog of the description (and per entry without one),
// valid on both files of the example.
const char kEveryDialog[] = R"(DEFINE CONSTANTS 9.81 1025 0.01 0.01 0.001
DEFINE FREQUENCY-RANGE 0.2 1.6
DEFINE PRESENTATION-OPTION SINGLE ANGULAR-FREQUENCY AMPLITUDE DEGREES FIRST-DIRECTION FIRST-DIRECTION FIRST-DIRECTION 0 1E4 1E3
DEFINE PROBABILITY-LEVELS ( ONLY 2 4 6 8 )
DEFINE RETURN-PERIODS ( ONLY 1 10 100 )
DEFINE SPEED-REDUCTION OFF
DEFINE STRUCTURE-ORIENTATION 0
DEFINE FATIGUE-RAINFLOW-COUNTING OFF
CREATE WAVE-SPECTRUM PM3 'Sea' PIERSON-MOSKOWITZ SINGLE 3 8
CREATE WAVE-SPECTRUM JS 'Unit JONSWAP seas' JONSWAP FULL-RANGE HS-TZ 6 10 2 3.3 0.07 0.09
CREATE WAVE-SPECTRUM TH3 'Torsethaugen sea' TORSETHAUGEN SINGLE 3 10
CREATE WAVE-SPECTRUM OH3 'Ochi-Hubble sea' OCHI-HUBBLE SINGLE 1 14 3 2.5 8 2
CREATE WAVE-SPECTRUM IS 'Unit ISSC seas' ISSC FULL-RANGE 6 10 4
CREATE WAVE-SPECTRUM US 'User spectrum' USER-SPECIFIED ( ONLY 0.2 0.1 0.6 1.0 1.0 0.5 1.6 0.05 )
CREATE WAVE-SPECTRUM U2D 'Directional spectrum' 2D-USER-SPECIFIED ( ONLY 0 0.2 0.1 0 1.6 0.2 90 0.2 0.1 90 1.6 0.2 )
CREATE WAVE-SPECTRUM GG 'Gamma spectrum' GENERAL-GAMMA SINGLE 3 8 5 4
CREATE WAVE-SPREADING-FUNCTION COS2 'Cosine squared' COSINE-POWER 2
CREATE WAVE-STATISTICS SCAT 'Scatter diagram' SCATTER-DIAGRAM PROBABILITY ( ONLY 1.5 5 0.4 3.5 7 0.4 6 11 0.2 )
CREATE WAVE-SPECTRUM PSC 'Scatter seas' PIERSON-MOSKOWITZ SCATTER-DIAGRAM SCAT
CREATE SN-CURVE SN1 USER 'Own curve' 3 1E12 7 DEFAULT-TAIL
CREATE SPECIFIC-POINT BOW 'Bow deck' 50 0 10
CREATE SPEED-REDUCTION-CURVE SR1 'Reduction' ( ONLY 1 0.1 5 0.05 )
CREATE RESPONSE-VARIABLE BOWZ 'Bow motion' COMBINED-MOTION BOW ( HEAVE ROLL PITCH ) DISPLACEMENT ABSOLUTE Z
CREATE RESPONSE-VARIABLE HV 'Heave velocity' FIRST-DERIVATED HEAVE
CREATE RESPONSE-VARIABLE HA 'Heave acceleration' SECOND-DERIVATED HEAVE
CREATE RESPONSE-VARIABLE HP 'Heave and pitch' GENERAL-COMBINATION ( ONLY HEAVE 1 PITCH 10 )
CREATE RESPONSE-VARIABLE USR 'Typed in' USER-SPECIFIED ZERO-SPEED 0 ( ONLY 180 0.2 1 0 180 1.6 0.5 0 )
CREATE RESPONSE-SPECTRUM ( HEAVE ) ( 180 ) ( PM3 ) NONE
CREATE RESPONSE-CROSS-SPECTRUM HEAVE PITCH ( 180 ) ( PM3 ) COS2
CREATE SHORT-TERM-RESPONSE ( HEAVE ) ( 180 ) JS 1 3 NONE
ASSIGN WAVE-SPECTRUM-SHAPE SCAT PIERSON-MOSKOWITZ ALL
ASSIGN WAVE-SPREADING-FUNCTION SCAT COS2 ALL
ASSIGN WAVE-STATISTICS 0 SCAT
ASSIGN WAVE-DIRECTION-PROBABILITY 0 0.5
ASSIGN THICKNESS-CORRECTION SN1 STANDARD-T-CURVE 25
ASSIGN WAVE-STATISTICS 90 SCAT
ASSIGN WAVE-STATISTICS 180 SCAT
ASSIGN WAVE-DIRECTION-PROBABILITY 90 0.2
ASSIGN WAVE-DIRECTION-PROBABILITY 180 0.3
CREATE LONG-TERM-RESPONSE RESPONSE-VARIABLE ( HEAVE SECL23 ) ( 0 90 180 )
CREATE LONG-TERM-RESPONSE NO-WEIBULL-FIT ( PITCH ) ( ONLY 0 90 180 )
CREATE LONG-TERM-RESPONSE SLAMMING BOW ( 0 90 180 ) 1 0.5
CREATE LONG-TERM-FATIGUE ( SECL25 ) ( 0 90 180 ) SN1
CREATE WORKABILITY-ANALYSIS WORK 'Limits' ( ONLY BOWZ 2.5 ROLL 0.05 ) ( 0 90 180 )
CHANGE LONG-TERM-RESPONSE RESPONSE-VARIABLE ( HEAVE ) ( 0 90 180 )
CHANGE LONG-TERM-RESPONSE NO-WEIBULL-FIT ( ONLY PITCH ) ( ONLY 0 180 )
CHANGE LONG-TERM-RESPONSE SLAMMING BOW ( 0 180 ) 1 0.5
CHANGE LONG-TERM-FATIGUE ( SECL25 ) ( 0 90 180 ) SN1
CHANGE MATRIX BODY-MATRIX 33 1.3E7
CHANGE RESPONSE-VARIABLE VALUES USR 'Changed' 180 ( ONLY 0.2 1 0 1.6 0.4 0 )
CHANGE RESPONSE-VARIABLE MIRROR ( HEAVE )
CHANGE SPECIFIC-POINT BOW 'Bow deck' 52 0 10
CHANGE WAVE-SPECTRUM PM3 'Changed' PIERSON-MOSKOWITZ 4 9
CHANGE WAVE-SPREADING-FUNCTION COS2 'Cosine power four' COSINE-POWER 4
CHANGE WAVE-STATISTICS SCAT 'Changed' SCATTER-DIAGRAM ( ONLY 1.5 5 0.5 3.5 7 0.5 )
CHANGE SN-CURVE SN1 USER 'Changed curve' 3 2E12 7 DEFAULT-TAIL
RUN EQUATION ( 180 ) SPECIFIED-FREQUENCY ( ONLY 0.5 1.0 )
DISPLAY RESPONSE-VARIABLE ( ) FIRST-ORDER ( ROLL PITCH ) ( 0 ) ( )
DISPLAY RESPONSE-SPECTRUM ( ) ( 1 )
DISPLAY RESPONSE-CROSS-SPECTRUM ( ) ( 1 )
DISPLAY SHORT-TERM-RESPONSE ( ) ( 1 )
DISPLAY SPEED-REDUCTION-CURVE ( ) ( SR1 )
DISPLAY SPECIFIC-POINT ( BOW ) XZ-PLANE
DISPLAY SECTIONAL-FORCE ( ) 3 180 ( 0.5 1.0 ) 1 3 ( )
DISPLAY MATRIX ADDED-MASS ( 33 55 )
DISPLAY MATRIX POTENTIAL-DAMPING ( 33 )
DISPLAY MATRIX TOTAL-DAMPING ( 44 )
DISPLAY LONG-TERM-RESPONSE RESPONSE-VARIABLE ( ) ( HEAVE ) ( ) LOG-Q ( 0 90 180 )
DISPLAY LONG-TERM-RESPONSE SLAMMING ( ) ( BOW ) ( ) WAVE-DIRECTION 4
DISPLAY LONG-TERM-RESPONSE SECTIONAL-FORCE ( ) 3 4 ( 0 90 180 ) 1 3 ( )
DISPLAY SN-CURVE ( SN1 )
DISPLAY WAVE-SPREADING-FUNCTION COS2 10
DISPLAY WAVE-SPECTRUM ( ONLY PM3 JS1 )
DISPLAY REFRESH
SET COMPANY-NAME 'Example yard' ;
SET DISPLAY ON WINDOWS SCREEN ;
SET DRAWING SOFTWARE ;
SET GRAPH LINE-OPTIONS 1 SOLID ;
SET GRAPH XAXIS-ATTRIBUTES GENERAL FREE ;
SET GRAPH YAXIS-ATTRIBUTES GENERAL FREE ;
SET GRAPH ZAXIS-ATTRIBUTES GENERAL FREE ;
SET PLOT ON './' 'ALL' POSTSCRIPT A4 ;
SET PRINT SCREEN ;
SET TITLE 'Ship' ;
FILE PLOT
PLOT
PRINT DATA-SET
PRINT SUPERELEMENT
PRINT LIMITS
PRINT OVERVIEW ALL
PRINT OVERVIEW LONG-TERM-RESPONSE
PRINT OVERVIEW MATRIX
PRINT OVERVIEW RESPONSE-CROSS-SPECTRUM
PRINT OVERVIEW RESPONSE-SPECTRUM
PRINT OVERVIEW RESPONSE-VARIABLE
PRINT OVERVIEW SHORT-TERM-RESPONSE
PRINT OVERVIEW SPECIFIC-POINT
PRINT OVERVIEW WAVE-SPECTRUM
PRINT OVERVIEW WAVE-SPREADING-FUNCTION
PRINT OVERVIEW WAVE-STATISTICS
PRINT OVERVIEW WORKABILITY-ANALYSIS
PRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( 1 )
PRINT RESPONSE-CROSS-SPECTRUM SPECTRUM-STATISTICS ( ONLY 1 )
PRINT RESPONSE-VARIABLE FIRST-ORDER ( HEAVE ) ( 180 )
PRINT SPECIFIC-POINT ( BOW )
PRINT WORKABILITY-ANALYSIS ( WORK )
PRINT SN-CURVE ( SN1 )
PRINT WAVE-SPREADING-FUNCTION COS2 30
PRINT WAVE-SPECTRUM SPECTRUM-STATISTICS ( ONLY PM3 JS1 )
PRINT WAVE-SPECTRUM DUMP-SPECTRUM US
PRINT WAVE-STATISTICS ( ONLY SCAT )
SELECT DATA-SET ship
DELETE LONG-TERM-RESPONSE RESPONSE-VARIABLE ( HEAVE )
DELETE LONG-TERM-RESPONSE SLAMMING ( BOW )
DELETE LONG-TERM-FATIGUE ( SECL25 )
DELETE WORKABILITY-ANALYSIS ( WORK )
DELETE RESPONSE-CROSS-SPECTRUM ( 1 )
DELETE RESPONSE-SPECTRUM ( 1 )
DELETE SHORT-TERM-RESPONSE ( 1 )
DELETE RESPONSE-VARIABLE ( HP )
DELETE SPECIFIC-POINT ( BOW )
DELETE WAVE-SPECTRUM ( GG )
DELETE SN-CURVE SN1
DELETE WAVE-SPREADING-FUNCTION COS2
DELETE WAVE-STATISTICS SCAT
)";

// The second-order dialogs' commands, on the second-order variant only.
const char kSecondOrder[] = R"(DISPLAY RESPONSE-VARIABLE ( ) SECOND-ORDER SURFACE FRCDIF1 180 180
DISPLAY RESPONSE-VARIABLE ( ) SECOND-ORDER CONTOUR FRCDIF1 180 180
DISPLAY RESPONSE-VARIABLE ( ) SECOND-ORDER GRAPH ( FRCDIF1 ) ( 180 135 ) ( 180 135 ) 0.8
PRINT RESPONSE-VARIABLE SECOND-ORDER ( FRCDIF1 ) ( 180 ) ( 180 )
)";

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
// The command word of a label: upper case, blanks as hyphens.
std::string Word(const std::string& label) {
  std::string w = Upper(label);
  for (char& c : w)
    if (c == ' ') c = '-';
  return w;
}

// The shipped description read into a new tree.
ui::menus::DescResult ReadDalmurin() {
  setenv("KALIX_WRK", VERGOL_SOURCE_DIR, 1);
  MenuItem* root = FiMakeRoot();
  return ui::menus::ReadDescription(root->child, (kExample / "dalmurin.mnu").string().c_str());
}

// The dialogs and entries that the description offers in its state, by
// their command words ("DISPLAY LONG-TERM-RESPONSE SLAMMING"), and their
// items: dialogs waiting for an application state, a flag or another state
// are left out.
std::map<std::string, MenuItem*> Offered(MenuItem* menuBar) {
  std::map<std::string, MenuItem*> out;
  const auto offered = [](const MenuItem* m) {
    return m->ifAppStates.empty() && m->ifFlags.empty() &&
           (m->ifStates.empty() || (m->ifStates.size() == 1 && m->ifStates[0] == "Dalmurin"));
  };
  std::function<void(MenuItem*, const std::string&)> walk = [&](MenuItem* m, const std::string& words) {
    for (MenuItem* c = m->child; c; c = c->next) {
      if (!offered(c) || c->graphicsOnly == 1) continue;
      if (c->type == kItDialogBox) {
        out[words + " " + Word(c->labels[0])] = c;
      } else if (c->type == kItPullDown) {
        walk(c, words.empty() ? Word(c->labels[0]) : words + " " + Word(c->labels[0]));
      } else if (c->type == kItMenuButton || c->type == kItPushButton) {
        if (c->child && c->child->type == kItDialogBox)
          walk(c, words);
        else if (!c->cbkAcc.empty() && c->exitFlag == 0)
          out[words.empty() ? Word(c->labels[0]) : words + " " + Word(c->labels[0])] = c;
      }
    }
  };
  walk(menuBar, "");
  return out;
}

// Every dialog runs on the first-order file, and with the second-order
// ones on the second-order variant: each command is journaled, so none was
// refused, and each offered dialog has one.
TEST_F(DalmurinRun, EveryDialogRunsOnTheFirstOrderFileAndOnTheSecondOrderVariant) {
  const ui::menus::DescResult d = ReadDalmurin();
  ASSERT_EQ(d.status, 0) << d.error;
  const std::map<std::string, MenuItem*> offered = Offered(d.menuBar);
  ASSERT_GT(offered.size(), 80u);
  for (const bool second : {false, true}) {
    SCOPED_TRACE(second ? "second order" : "first order");
    WriteShip(dir_.path() / "SHIP.KIF", ship::Model(second));
    const std::string commands =
        "FILE READ ./ SHIP KIF\n" + std::string(kEveryDialog) + (second ? kSecondOrder : "") + "EXIT\n";
    const std::string name = second ? "SECOND" : "FIRST";
    const RunResult r = Run(commands, name, "New");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> expected = Commands(commands),
                                   journaled = vtest::commands::CommandLines(File(name + ".JNL"));
    ASSERT_EQ(journaled.size(), expected.size()) << r.out;
    // Each command reached the dialog (or entry) it names.
    const auto key = [&](const std::string& c) {
      std::string k;
      for (const auto& [words, item] : offered)
        if ((c == words || c.rfind(words + " ", 0) == 0) && words.size() > k.size()) k = words;
      return k;
    };
    for (std::size_t k = 0; k < expected.size(); ++k) {
      const std::string words = key(expected[k]);
      EXPECT_FALSE(words.empty()) << expected[k];
      EXPECT_EQ(key(journaled[k]), words) << expected[k] << " | " << journaled[k];
    }
    for (const char* refused : {"is illegal", "Programming error", "not built yet", "Input file error"})
      EXPECT_EQ(r.out.find(refused), std::string::npos) << refused << "\n" << r.out;
    // The first-order display of the issue's example is accepted as typed.
    EXPECT_NE(std::find(journaled.begin(), journaled.end(),
                        "DISPLAY RESPONSE-VARIABLE ( ) FIRST-ORDER ( INCLUDE ROLL PITCH ) ( INCLUDE 0 ) ( )"),
              journaled.end());
    if (!second) continue;
    std::set<std::string> run;
    for (const std::string& c : journaled) run.insert(key(c));
    for (const auto& [words, item] : offered) EXPECT_TRUE(run.count(words)) << words << " has no command";
  }
}

// The Idents of a dialog's items, those of an attached dialog and the
// columns of a matrix included.
std::set<std::string> Idents(const MenuItem* dialog) {
  std::set<std::string> out;
  std::function<void(const MenuItem*)> walk = [&](const MenuItem* m) {
    for (const MenuItem* c = m->child; c; c = c->next) {
      if (c->type == kItDialogBox) continue;
      out.insert(c->idents.begin(), c->idents.end());
      walk(c);
    }
  };
  walk(dialog);
  return out;
}

// Every item that the create and change routines of the computations read
// from the dialog that calls them.
TEST(DalmurinMenu, DialogsHoldEveryItemTheirComputationsRead) {
  const ui::menus::DescResult d = ReadDalmurin();
  ASSERT_EQ(d.status, 0) << d.error;
  const std::map<std::string, MenuItem*> offered = Offered(d.menuBar);
  const std::vector<std::string> long_term = {"LTRTyp",   "WavDi1", "WavDi1NW", "WavDi2", "ResNam",
                                              "ResNamNW", "PoiNam", "Slam",     "Thres"};
  const std::map<std::string, std::vector<std::string>> read = {
      {"CREATE WAVE-SPECTRUM",
       {"Name",   "Descr",  "SpcTyp", "GSFR",    "JSFR",    "PSFR",    "TSFR",   "OHFR",   "ISFR",   "FHsAl",
        "SHsAl",  "GHs",    "GTz",    "GSL",     "GSN",     "GTzMin",  "GTzMax", "GInc",   "GFL",    "GFN",
        "GSDNam", "GSDL",   "GSDN",   "JHs",     "JTz",     "JSHGam",  "JSHSiA", "JSHSiB", "JTzMin", "JTzMax",
        "JTInc",  "JFHGam", "JFHSiA", "JFHSiB",  "JSDNam",  "JSDGam",  "JSDSiA", "JSDSiB", "JAlp",   "JOmP",
        "JSAGam", "JSASiA", "JSASiB", "JOmPMin", "JOmPMax", "JAInc",   "JFAGam", "JFASiA", "JFASiB", "PHs",
        "PTz",    "PTzMin", "PTzMax", "PInc",    "PSDNam",  "THs",     "TTp",    "TTpMin", "TTpMax", "TInc",
        "OHHss",  "OHTps",  "OHShs",  "OHHsw",   "OHTpw",   "OHShw",   "IHs",    "IT1",    "IT1Min", "IT1Max",
        "IInc",   "ISDNam", "Freq",   "Dens",    "Head",    "Freq-2D", "Dens-2D"}},
      {"CHANGE WAVE-SPECTRUM",
       {"Name",   "Descr",  "SpcTyp", "SHsAl", "GHs",    "GTz",    "GSL",    "GSN", "JHs",  "JTz",  "JSHGam",
        "JSHSiA", "JSHSiB", "JAlp",   "JOmP",  "JSAGam", "JSASiA", "JSASiB", "PHs", "PTz",  "THs",  "TTp",
        "OHHss",  "OHTps",  "OHShs",  "OHHsw", "OHTpw",  "OHShw",  "IHs",    "IT1", "Freq", "Dens", "Rot"}},
      {"CREATE RESPONSE-VARIABLE", {"Name",   "Descr",  "RType", "PoiNam", "ResNam",  "MType",  "RelAbs", "AMode",
                                    "FirNam", "SecNam", "GResp", "Fact",   "Spedopt", "Depth",  "SDepth", "UDir",
                                    "UFreq",  "Real",   "Imag",  "SFronu", "SUDir",   "SUFreq", "SReal",  "SImag"}},
      {"CHANGE RESPONSE-VARIABLE", {"Type", "Names", "Name", "Descr", "Froud", "WavDir", "Freq", "RPart", "IPart"}},
      {"CREATE RESPONSE-SPECTRUM", {"WavDir", "WavSpc", "WavSpr", "ResNam"}},
      {"CREATE RESPONSE-CROSS-SPECTRUM", {"WavDir", "WavSpc", "WavSpr", "Resp1", "Resp2"}},
      {"CREATE SHORT-TERM-RESPONSE", {"WavDir", "Prefix", "MinS", "MaxS", "WavSpr", "ResNam"}},
      {"CREATE LONG-TERM-RESPONSE", long_term},
      {"CHANGE LONG-TERM-RESPONSE", long_term},
      {"CREATE WORKABILITY-ANALYSIS", {"Name", "Descr", "Resp", "Allow", "WavDir"}},
      {"CREATE LONG-TERM-FATIGUE", {"WavDi1", "ResNam", "SncD"}},
      {"CHANGE LONG-TERM-FATIGUE", {"WavDi1", "ResNam", "SncD"}},
      {"CREATE SPEED-REDUCTION-CURVE", {"Name", "Descr", "UHs", "UFro"}},
      {"CREATE SPECIFIC-POINT", {"Name", "Descr", "XCoor", "YCoor", "ZCoor"}},
      {"RUN EQUATION", {"WavDir", "AltFrq", "Freq"}},
  };
  for (const auto& [words, idents] : read) {
    const auto it = offered.find(words);
    ASSERT_NE(it, offered.end()) << words;
    const std::set<std::string> held = Idents(it->second);
    for (const std::string& ident : idents) EXPECT_TRUE(held.count(ident)) << words << ": " << ident;
  }
}

}  // namespace
