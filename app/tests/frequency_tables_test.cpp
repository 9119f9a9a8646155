// Tables keyed by frequency on the DALMURIN example's ship, as a user
// meets them: a response variable's values at one heading and a user wave
// spectrum's points hold each frequency once. A row typed at a stored
// frequency replaces the stored row and says so; a typed list that gives
// one frequency twice is refused with nothing stored (status 2), in a
// CHANGE and in a CREATE. Rows typed in CHANGE WAVE-SPECTRUM of a user
// spectrum, with INCLUDE or without an action word, join its stored
// points; ONLY sets exactly the points typed, and ";" keeps them. In line
// mode, in graphics mode's command panel and in the dialog; each session's
// journal replayed in a new process into a new database stores the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/tests/command_runs.h"
#include "app/tests/run_vergol.h"
#include "app/tests/stored_data.h"
#include "examples/dalmurin/ship_model.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
namespace ship = example::ship;
using vtest::commands::Example;

using Rows = std::vector<std::pair<double, double>>;  // frequency and value

// The example's heave at 180 degrees: its file's rows, modulus by frequency.
Rows Heave() {
  Rows r;
  for (double w : ship::Frequencies()) r.emplace_back(w, std::abs(ship::Motion(3, 180.0, w)));
  return r;
}

// ROWS with VALUE at frequency W: in place of the row there, else added.
Rows With(Rows rows, double w, double value) {
  for (auto& [f, v] : rows)
    if (std::fabs(f - w) < 1e-9) {
      v = value;
      return rows;
    }
  rows.emplace_back(w, value);
  std::sort(rows.begin(), rows.end());
  return rows;
}

Rows Without(Rows rows, double w) {
  std::erase_if(rows, [&](const auto& r) { return std::fabs(r.first - w) < 1e-9; });
  return rows;
}

// ROWS linear between their frequencies at W (0 outside them).
double Linear(const Rows& rows, double w) {
  for (std::size_t j = 0; j + 1 < rows.size(); ++j) {
    const auto& [w0, v0] = rows[j];
    const auto& [w1, v1] = rows[j + 1];
    if (w < w0 - 1e-12) return 0.0;
    if (w <= w1 + 1e-12) return v0 + (v1 - v0) * (w - w0) / (w1 - w0);
  }
  return 0.0;
}

// m0 of the response of the moduli ROWS to the Pierson-Moskowitz sea of
// 3 m and 8 s (peak frequency 4.4610615 / Tz), by the trapezoid over the
// 201 frequencies of 0.2 to 1.6 rad/s.
double ResponseM0(const Rows& rows) {
  const double hs = 3, wp = 4.4610615 / 8;
  double m0 = 0, last = 0;
  for (int i = 0; i <= 200; ++i) {
    const double w = 0.2 + 1.4 * i / 200.0, x = w / wp;
    const double s = 0.3125 * hs * hs / wp / std::pow(x, 5) * std::exp(-1.25 / std::pow(x, 4));
    const double r = std::pow(Linear(rows, w), 2) * s;
    if (i > 0) m0 += 1.4 / 200 * (r + last) / 2;
    last = r;
  }
  return m0;
}

// Hs of a user spectrum of the points ROWS: 4 sqrt(m0), the densities
// linear between the points.
double UserHs(const Rows& rows) {
  double m0 = 0;
  for (std::size_t j = 0; j + 1 < rows.size(); ++j)
    m0 += (rows[j + 1].first - rows[j].first) * (rows[j].second + rows[j + 1].second) / 2;
  return 4 * std::sqrt(m0);
}

const Rows kU1 = {{0.3, 0.1}, {0.6, 1.0}, {1.2, 0.2}};

// The lines that show what is stored: HEAVE at 180 degrees and the m0 of
// its response to PM3, U1's points and Hs.
const std::string kShow =
    "PRINT RESPONSE-VARIABLE FIRST-ORDER ( HEAVE ) ( 180 )\n"
    "CREATE RESPONSE-SPECTRUM ( HEAVE ) ( 180 ) ( PM3 ) NONE\n"
    "PRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( * )\n"
    "PRINT WAVE-SPECTRUM DUMP-SPECTRUM U1\n"
    "PRINT WAVE-SPECTRUM SPECTRUM-STATISTICS ( U1 )\n";

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

// What the lines kShow printed.
struct Shown {
  Rows heave;  // frequency and real part
  std::vector<double> imag;
  double m0 = NAN;   // of the last response spectrum
  Rows points;       // U1's
  double hs = NAN;   // U1's
  std::string text;  // all of it, from the first print on
};
Shown Parse(const std::string& out) {
  Shown s;
  const std::size_t from = out.find("Name     WaveDir"), to = out.find("Your VERGOL session");
  if (from == std::string::npos || to == std::string::npos) return s;
  s.text = out.substr(from, to - from);
  std::istringstream in(s.text);
  bool heave = false, dump = false;
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> w = Words(line);
    if (line.rfind("HEAVE     180.00", 0) == 0) heave = true;
    if (heave && w.empty()) heave = false;
    if (heave && w.size() >= 5 && line.rfind("Name", 0) != 0 && line.rfind("---", 0) != 0) {
      s.heave.emplace_back(std::strtod(w[w.size() - 5].c_str(), nullptr),
                           std::strtod(w[w.size() - 4].c_str(), nullptr));
      s.imag.push_back(std::strtod(w[w.size() - 3].c_str(), nullptr));
    }
    if (w.size() == 7 && w[0].find_first_not_of("0123456789") == std::string::npos)
      s.m0 = std::strtod(w[3].c_str(), nullptr);
    if (line.find("Print of wave spectrum: U1") != std::string::npos) dump = true;
    if (dump && !w.empty() && line.find('E') != std::string::npos && line.find("Freq") == std::string::npos)
      for (std::size_t k = 0; k + 1 < w.size(); k += 2)
        s.points.emplace_back(std::strtod(w[k].c_str(), nullptr), std::strtod(w[k + 1].c_str(), nullptr));
    if (dump && w.empty() && !s.points.empty()) dump = false;
    if (w.size() == 3 && w[0] == "U1") s.hs = std::strtod(w[1].c_str(), nullptr);
  }
  return s;
}

// The example's ship, its range 0.2 to 1.6 rad/s, the Pierson-Moskowitz
// sea PM3 of 3 m and 8 s and the user spectrum U1, in a new database in
// DIR.
void Make(const fs::path& dir) {
  namespace kf = kif::fixture;
  fs::create_directories(dir);
  ASSERT_TRUE(kf::WriteFile((dir / "SHIP.KIF").string(), kf::KifText(kf::HydroResults(ship::Model(false)))));
  const RunResult r =
      vtest::commands::RunIn(dir, Example::kDalmurin, "New", "make.inp",
                             "FILE READ ./ SHIP KIF\nDEFINE FREQUENCY-RANGE 0.2 1.6\n"
                             "CREATE WAVE-SPECTRUM PM3 'pm' PIERSON-MOSKOWITZ SINGLE 3 8\n"
                             "CREATE WAVE-SPECTRUM U1 'user' USER-SPECIFIED ( ONLY 0.3 0.1 0.6 1.0 1.2 0.2 )\n");
  ASSERT_EQ(r.code, 0) << r.out;
}

// Graphics mode on the dummy display in DIR with the headless SCRIPT.
RunResult Graphics(const fs::path& dir, const std::string& script) {
  vtest::WriteWholeFile((dir / "script.txt").string(), script);
  setenv("VERGOL_INPUT_SCRIPT", (dir / "script.txt").c_str(), 1);
  std::string args = vtest::commands::Arguments(Example::kDalmurin, "Old");
  args = "/DISPLAY-DEVICE=DUMMY" + args.substr(args.find(' '));
  const RunResult r = RunVergol(dir, args);
  unsetenv("VERGOL_INPUT_SCRIPT");
  return r;
}

// What the lines kShow print on the database in DIR.
Shown Show(const fs::path& dir) {
  const RunResult r = vtest::commands::RunIn(dir, Example::kDalmurin, "Old", "show.inp", kShow);
  EXPECT_EQ(r.code, 0) << r.out;
  return Parse(r.out);
}

enum class Mode { kLine, kPanel, kDialog };

// A change given on a copy of the database MADE (in DIR/given), in the
// MODE given; what it said and journaled; what is stored after it, shown
// in a new process; and the same shown after its journal lines replayed
// on another copy (DIR/replayed).
struct Outcome {
  RunResult given;
  std::string log;    // the session's message log
  std::string lines;  // its journal lines
  Shown after, replayed;
  std::string storedBefore, storedAfter;
};
Outcome Change(const fs::path& made, const fs::path& dir, Mode mode, const std::string& input) {
  Outcome o;
  const fs::path given = dir / "given", replayed = dir / "replayed";
  fs::create_directories(dir);
  fs::copy(made, given, fs::copy_options::recursive);
  fs::copy(made, replayed, fs::copy_options::recursive);
  const std::string journal = (given / "DAL.JNL").string();
  const std::size_t size = vtest::ReadWholeFile(journal).size();
  o.storedBefore = vtest::StoredData(given / "DAL.MOD");
  if (mode == Mode::kLine)
    o.given = vtest::commands::RunIn(given, Example::kDalmurin, "Old", "change.inp", input + "\n");
  if (mode == Mode::kPanel) o.given = vtest::commands::RunInGraphics(given, Example::kDalmurin, {input});
  if (mode == Mode::kDialog) o.given = Graphics(given, input);
  o.log = vtest::ReadWholeFile((given / "VERGOL.MLG").string());
  o.lines = vtest::ReadWholeFile(journal).substr(size);
  o.storedAfter = vtest::StoredData(given / "DAL.MOD");
  o.after = Show(given);
  const RunResult again = vtest::commands::RunIn(replayed, Example::kDalmurin, "Old", "replay.inp", o.lines);
  EXPECT_EQ(again.code, 0) << o.lines << again.out;
  o.replayed = Show(replayed);
  return o;
}

// What a change stored: HEAVE at 180 degrees of the moduli MODULI, one row
// at each frequency, and its response to PM3; U1 of the points POINTS and
// their Hs; the same after the session's journal replayed.
void ExpectStored(const Outcome& o, const Rows& moduli, const Rows& points) {
  ASSERT_EQ(o.after.heave.size(), moduli.size()) << o.after.text;
  for (std::size_t k = 0; k < moduli.size(); ++k) {
    EXPECT_NEAR(o.after.heave[k].first, moduli[k].first, 6e-4) << o.after.text;
    EXPECT_NEAR(std::hypot(o.after.heave[k].second, o.after.imag[k]), moduli[k].second, 2e-3 * moduli[k].second)
        << k << "\n"
        << o.after.text;
  }
  EXPECT_NEAR(o.after.m0, ResponseM0(moduli), 0.01 * ResponseM0(moduli)) << o.after.text;
  ASSERT_EQ(o.after.points.size(), points.size()) << o.after.text;
  for (std::size_t k = 0; k < points.size(); ++k) {
    EXPECT_NEAR(o.after.points[k].first, points[k].first, 1e-6) << o.after.text;
    EXPECT_NEAR(o.after.points[k].second, points[k].second, 1e-6) << o.after.text;
  }
  EXPECT_NEAR(o.after.hs, UserHs(points), 1e-3 * UserHs(points)) << o.after.text;
  EXPECT_EQ(o.replayed.text, o.after.text) << o.lines;
}

class FrequencyTable : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(Make(made_)); }
  vtest::TempDir dir_{"freqtab"};
  fs::path made_ = dir_.path() / "made";
};

// A row typed at a frequency the table holds takes the stored row's place,
// said, whatever the action word; an OVERWRITE of the row, which leaves
// no two, says nothing. The response is that of the table with the row
// typed (heave with 9 at 0.75 rad/s: m0 2.510, with both rows once 1.350).
// A typed list that gives one frequency twice (within TOLERANCE FR) is
// refused, nothing stored or journaled, status 2; as is a CREATE of a
// user spectrum or variable whose table gives one twice.
TEST_F(FrequencyTable, ARowTypedAtAStoredFrequencyReplacesIt) {
  const Rows heave = Heave(), u1 = kU1;
  const struct {
    const char* name;
    Mode mode;
    std::string input;
    std::vector<const char*> said;  // in the message log, in order; none: nothing is said of rows
    int code;
    Rows moduli, points;  // HEAVE at 180 and U1 after it (empty: refused, nothing stored)
  } cases[] = {
      {"Include",
       Mode::kLine,
       "CHANGE RESPONSE-VARIABLE VALUES HEAVE : 180 ( INCLUDE 0.75 9 0 )",
       {"Row at 0.750 replaced"},
       0,
       With(heave, 0.75, 9),
       u1},
      {"NoActionWord",
       Mode::kLine,
       "CHANGE RESPONSE-VARIABLE VALUES HEAVE : 180 ( 0.75 9 0 )",
       {"Row at 0.750 replaced"},
       0,
       With(heave, 0.75, 9),
       u1},
      {"WithinTheTolerance",
       Mode::kLine,
       "CHANGE RESPONSE-VARIABLE VALUES HEAVE : 180 ( INCLUDE 0.7505 9 0 )",
       {"Row at 0.750 replaced"},
       0,
       With(Without(heave, 0.75), 0.7505, 9),
       u1},
      {"Overwrite",
       Mode::kLine,
       "CHANGE RESPONSE-VARIABLE VALUES HEAVE : 180 ( OVERWRITE 0.75 * * 0.75 9 0 )",
       {},
       0,
       With(heave, 0.75, 9),
       u1},
      {"Panel",
       Mode::kPanel,
       "CHANGE RESPONSE-VARIABLE VALUES HEAVE : 180 ( INCLUDE 0.75 9 0 )",
       {"Row at 0.750 replaced"},
       0,
       With(heave, 0.75, 9),
       u1},
      {"Dialog",
       Mode::kDialog,
       "click %Change 2 2\nclick \"%Response Variable...\" 2 2\nclick %WavDir 3 3\nkey %WavDir End\n"
       "click %Freq 3 3\nkey %Freq 65 ctrl\nchar %Freq 0.75\nkey %Freq Return\n"
       "click %RPart 3 3\nkey %RPart 65 ctrl\nchar %RPart 9\nkey %RPart Return\n"
       "click %IPart 3 3\nkey %IPart 65 ctrl\nchar %IPart 0\nkey %IPart Return\nclick %OK 2 2\n",
       {"Row at 0.750 replaced"},
       0,
       With(heave, 0.75, 9),
       u1},
      {"SpectrumPoint",
       Mode::kLine,
       "CHANGE WAVE-SPECTRUM U1 'user' USER-SPECIFIED ( INCLUDE 0.6 0.5 )",
       {"Row at 0.600 replaced"},
       0,
       heave,
       With(u1, 0.6, 0.5)},
      // Typed lists that give one frequency twice.
      {"IncludeTwice",
       Mode::kLine,
       "CHANGE RESPONSE-VARIABLE VALUES HEAVE : 180 ( INCLUDE 0.75 9 0 0.75 8 0 )",
       {"Frequency 0.750 is given twice", "The response variable is not changed"},
       2,
       {},
       {}},
      {"OnlyTwice",
       Mode::kLine,
       "CHANGE RESPONSE-VARIABLE VALUES HEAVE : 180 ( ONLY 0.2 1 0 0.4 2 0 0.4005 3 0 1.6 1 0 )",
       {"Frequency 0.400 is given twice", "The response variable is not changed"},
       2,
       {},
       {}},
      {"SpectrumTwice",
       Mode::kLine,
       "CHANGE WAVE-SPECTRUM U1 'user' USER-SPECIFIED ( 1.0 0.5 1.0 0.4 )",
       {"Frequency 1.000 is given twice", "The wave spectrum is not changed"},
       2,
       {},
       {}},
      {"CreateSpectrumTwice",
       Mode::kLine,
       "CREATE WAVE-SPECTRUM U2 'user' USER-SPECIFIED ( ONLY 0.3 0.1 0.6 1.0 1.2 0.2 0.6 0.3 )",
       {"Frequency 0.600 is given twice", "The wave spectrum is not stored"},
       2,
       {},
       {}},
      {"CreateVariableTwice",
       Mode::kLine,
       "CREATE RESPONSE-VARIABLE US 'x' USER-SPECIFIED ZERO-SPEED 0 ( ONLY 30 0.2 1 0 30 1.6 0.5 0 30 0.2005 3 0 )",
       {"Frequency 0.200 is given twice", "at wave direction 30.00 and Froude number 0.0000",
        "The variable is not stored"},
       2,
       {},
       {}},
  };
  const fs::path shown = dir_.path() / "shown";
  fs::copy(made_, shown, fs::copy_options::recursive);
  const Shown before = Show(shown);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = Change(made_, dir_.path() / c.name, c.mode, c.input);
    EXPECT_EQ(o.given.code, c.code) << o.given.out;
    EXPECT_TRUE(InOrder(o.log, c.said)) << o.given.out;
    if (c.said.empty()) {
      EXPECT_EQ(o.log.find("replaced"), std::string::npos) << o.log;
    }
    if (c.code != 0) {
      EXPECT_EQ(vtest::StoredDifference(o.storedBefore, o.storedAfter), "");
      EXPECT_EQ(vtest::commands::CommandLines(o.lines), std::vector<std::string>{}) << o.lines;
      EXPECT_EQ(o.after.text, before.text);
      continue;
    }
    ExpectStored(o, c.moduli, c.points);
  }
}

}  // namespace

namespace {

// CHANGE WAVE-SPECTRUM of a user spectrum works on its stored points: rows
// typed with INCLUDE or without an action word join them (U1 of 0.3, 0.6
// and 1.2 rad/s with 1.0 0.5 holds four points, Hs 2.926, where it once
// held the one typed, Hs 0), EXCLUDE works on them, ONLY sets exactly the
// points typed and ";" keeps them, journaled "( )".
TEST_F(FrequencyTable, AChangeOfAUserSpectrumJoinsThePointsTyped) {
  const Rows heave = Heave(), u1 = kU1;
  const std::string change = "CHANGE WAVE-SPECTRUM U1 'user' USER-SPECIFIED ";
  const struct {
    const char* name;
    Mode mode;
    std::string input;
    Rows points;
    const char* journaled;  // the journal's line holds it
  } cases[] = {
      {"Include", Mode::kLine, change + "( INCLUDE 1.0 0.5 )", With(u1, 1.0, 0.5), "( INCLUDE"},
      {"NoActionWord", Mode::kLine, change + "( 1.0 0.5 0.4 0.3 )", With(With(u1, 1.0, 0.5), 0.4, 0.3), "( INCLUDE"},
      {"Panel", Mode::kPanel, change + "( INCLUDE 1.0 0.5 )", With(u1, 1.0, 0.5), "( INCLUDE"},
      {"ExcludeInclude", Mode::kLine, change + "( EXCLUDE 0.6 1.0 INCLUDE 0.9 0.8 )", With(Without(u1, 0.6), 0.9, 0.8),
       "( EXCLUDE"},
      {"Only", Mode::kLine, change + "( ONLY 1.0 0.5 0.3 0.2 )", {{0.3, 0.2}, {1.0, 0.5}}, "( ONLY"},
      {"Semicolon", Mode::kLine, change + ";", u1, "USER-SPECIFIED ( )"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = Change(made_, dir_.path() / c.name, c.mode, c.input);
    EXPECT_EQ(o.given.code, 0) << o.given.out;
    EXPECT_NE(o.lines.find(c.journaled), std::string::npos) << o.lines;
    ExpectStored(o, heave, c.points);
  }
}

}  // namespace
