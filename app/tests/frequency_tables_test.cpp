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
// EXCLUDE finds its row by frequency (a spreading table's by direction)
// within the tolerance, whatever digits the other columns are typed with,
// and says when there is none. A direction and Froude number hold at most
// 201 frequencies: a user-specified table or a change beyond that is
// refused before anything is stored. A spreading table holds each
// direction once, as a table keyed by frequency holds each frequency.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <map>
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

// The example's heave at HEADING: its file's rows, modulus by frequency.
Rows Heave(double heading = 180) {
  Rows r;
  for (double w : ship::Frequencies()) r.emplace_back(w, std::abs(ship::Motion(3, heading, w)));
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

// The rows of the print of a response variable from its first line HEAD
// ("HEAVE     180.00") to the blank line after it: frequency, real and
// imaginary part.
std::vector<std::vector<double>> VariableRows(const std::string& out, const std::string& head) {
  std::vector<std::vector<double>> rows;
  std::istringstream in(out.substr(std::min(out.find(head), out.size())));
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> w = Words(line);
    if (w.empty()) break;
    if (w.size() < 5 || line.rfind("Name", 0) == 0 || line.rfind("---", 0) == 0) continue;
    rows.push_back({std::strtod(w[w.size() - 5].c_str(), nullptr), std::strtod(w[w.size() - 4].c_str(), nullptr),
                    std::strtod(w[w.size() - 3].c_str(), nullptr)});
  }
  return rows;
}

// m0 of each response spectrum printed by SPECTRUM-STATISTICS, by number.
std::map<int, double> SpectraM0(const std::string& out) {
  std::map<int, double> m0;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> w = Words(line);
    if (w.size() == 7 && w[0].find_first_not_of("0123456789") == std::string::npos)
      m0[std::atoi(w[0].c_str())] = std::strtod(w[3].c_str(), nullptr);
  }
  return m0;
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
  for (const std::vector<double>& r : VariableRows(s.text, "HEAVE     180.00")) {
    s.heave.emplace_back(r[0], r[1]);
    s.imag.push_back(r[2]);
  }
  if (const std::map<int, double> m0 = SpectraM0(s.text); !m0.empty()) s.m0 = m0.rbegin()->second;
  std::istringstream in(s.text);
  bool dump = false;
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> w = Words(line);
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
Outcome Change(const fs::path& made, const fs::path& dir, Mode mode, const std::string& input, int replayCode = 0) {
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
  EXPECT_EQ(again.code, replayCode) << o.lines << again.out;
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

namespace {

// EXCLUDE in a table keyed by frequency removes the row at the frequency
// typed, within TOLERANCE FR, whatever digits its other columns are typed
// with: heave's row at 0.75 rad/s as PRINT shows it (0.750 0.000E+00
// -5.052E-01), or within the tolerance and the rest wildcards; the response
// to PM3 is that of the table without it. One that removes nothing says so
// ("No row at 0.778") and fails its command, which is journaled with the
// table it leaves, in the replay too. A table that is not keyed keeps its
// silent EXCLUDE.
TEST_F(FrequencyTable, AnExcludeRemovesTheRowAtTheFrequencyTyped) {
  const Rows heave = Heave(), u1 = kU1;
  const std::string values = "CHANGE RESPONSE-VARIABLE VALUES HEAVE : 180 ";
  const struct {
    const char* name;
    Mode mode;
    std::string input;
    const char* said;  // in the message log; none: nothing of rows is said
    int code;
    Rows moduli, points;
  } cases[] = {
      {"AsPrinted", Mode::kLine, values + "( EXCLUDE 0.75 0 -0.5052 )", nullptr, 0, Without(heave, 0.75), u1},
      {"WithinTheTolerance", Mode::kLine, values + "( EXCLUDE 0.7504 * * )", nullptr, 0, Without(heave, 0.75), u1},
      {"Panel", Mode::kPanel, values + "( EXCLUDE 0.75 0 -0.5052 )", nullptr, 0, Without(heave, 0.75), u1},
      {"SpectrumPoint", Mode::kLine, "CHANGE WAVE-SPECTRUM U1 'user' USER-SPECIFIED ( EXCLUDE 0.6 0.99 )", nullptr, 0,
       heave, Without(u1, 0.6)},
      {"NoRow", Mode::kLine, values + "( EXCLUDE 0.7777 0 0 )", "No row at 0.778", 2, heave, u1},
      {"NotKeyed", Mode::kLine, "CREATE RESPONSE-VARIABLE GC 'g' GENERAL-COMBINATION ( ONLY HEAVE 1 EXCLUDE PITCH 2 )",
       nullptr, 0, heave, u1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = Change(made_, dir_.path() / c.name, c.mode, c.input, c.code);
    EXPECT_EQ(o.given.code, c.code) << o.given.out;
    if (c.said)
      EXPECT_NE(o.log.find(c.said), std::string::npos) << o.log;
    else
      EXPECT_EQ(o.log.find("No row"), std::string::npos) << o.log;
    EXPECT_EQ(vtest::commands::CommandLines(o.lines).size(), 1u) << o.lines;
    ExpectStored(o, c.moduli, c.points);
  }
}

// The table of a user-specified variable holds at most 201 frequencies at
// a direction and Froude number, the record's limit: a CREATE beyond it
// (250 rows at 180 degrees; 100 at 90 and 250 at 180; 202 at Froude
// number 0.1) is refused naming the heading and the limit, nothing stored
// or journaled, and the variable is then created with 201 rows, where a
// row typed at a stored frequency replaces the stored one. A CHANGE that
// would take heave past the limit is refused in the same words. EXCLUDE
// in a user-specified table finds its row by direction and frequency.
// Rows whose Froude numbers lie within 0.01 of each other are one Froude
// number, stored in frequency order at the lowest (UA at 0.100 and 0.105,
// its response to PM3 that of its rows by frequency).
TEST_F(FrequencyTable, AUserTableBeyondTheRecordsFrequenciesIsRefused) {
  // N rows from 0.1 rad/s in steps of 0.01 at HEADING, after PREFIX (a
  // Froude number), of the values 1 and 0.
  const auto rows = [](const std::string& prefix, double heading, int n, double from = 0.1) {
    std::string r;
    char row[80];
    for (int j = 0; j < n; ++j) {
      std::snprintf(row, sizeof row, " %s%g %.3f 1 0", prefix.c_str(), heading, from + 0.01 * j);
      r += row;
    }
    return r;
  };
  const std::string user = "CREATE RESPONSE-VARIABLE ", zero = " USER-SPECIFIED ZERO-SPEED 0 ( ONLY";
  // Heave at 180 degrees with 173 rows more than its 29, from 1.61 rad/s,
  // each row without its heading.
  std::string more = rows("", 180, 173, 1.61);
  for (std::size_t at = more.find(" 180 "); at != std::string::npos; at = more.find(" 180 ", at)) more.erase(at, 4);
  const std::string lines =
      user + "UB 'big'" + zero + rows("", 180, 250) + " )\n" +                                             //
      user + "UC 'two'" + zero + rows("", 90, 100) + rows("", 180, 250) + " )\n" +                         //
      user + "US 'speed' USER-SPECIFIED SPEED-INCLUDED 0 ( ONLY" + rows("0.1 ", 180, 202) + " )\n" +       //
      "CHANGE RESPONSE-VARIABLE VALUES HEAVE : 180 ( INCLUDE" + more + " )\n" +                            //
      user + "UB 'big'" + zero + rows("", 180, 201) + " )\n" +                                             //
      "CHANGE RESPONSE-VARIABLE VALUES UB : 180 ( INCLUDE 0.1 5 0 )\n" +                                   //
      user + "UE 'excluded'" + zero + " 30 0.2 1 0 30 0.4 2 0 30 0.6 3 0 EXCLUDE 30.004 0.4004 9 9 )\n" +  //
      user + "UA 'close' USER-SPECIFIED SPEED-INCLUDED 0 ( ONLY 0.100 30 0.2 1 0 0.100 30 1.6 1 0" +       //
      " 0.105 30 0.4 5 0 0.105 30 1.0 5 0 )\n" +                                                           //
      "CREATE RESPONSE-SPECTRUM ( UA ) ( 30 ) ( PM3 ) NONE\n";
  const std::string prints =
      "PRINT OVERVIEW RESPONSE-VARIABLE\nPRINT RESPONSE-VARIABLE FIRST-ORDER ( UB UE UA ) ( 30 180 )\n"
      "PRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( * )\n";
  const fs::path given = dir_.path() / "given", replayed = dir_.path() / "replayed";
  fs::copy(made_, given, fs::copy_options::recursive);
  fs::copy(made_, replayed, fs::copy_options::recursive);
  const std::size_t size = vtest::ReadWholeFile((given / "DAL.JNL").string()).size();
  const RunResult r = vtest::commands::RunIn(given, Example::kDalmurin, "Old", "user.inp", lines + prints);
  EXPECT_EQ(r.code, 2) << r.out;
  EXPECT_TRUE(InOrder(r.out, {"Response variable UB, heading 180.0:", "250 frequencies, at most 201 can be stored",
                              "The variable is not stored", "Response variable UC, heading 180.0:",
                              "250 frequencies, at most 201 can be stored", "The variable is not stored",
                              "Response variable US, heading 180.0, Froude number 0.1000:",
                              "202 frequencies, at most 201 can be stored", "The variable is not stored",
                              "Response variable HEAVE, heading 180.0:", "202 frequencies, at most 201 can be stored",
                              "The response variable is not changed", "Row at 0.100 replaced"}))
      << r.out;
  for (const char* internal : {"XSGRVC", "truncated", "already exist"})
    EXPECT_EQ(r.out.find(internal), std::string::npos) << r.out;
  const std::string journal = vtest::ReadWholeFile((given / "DAL.JNL").string()).substr(size);
  const std::vector<std::string> commands = vtest::commands::CommandLines(journal);
  ASSERT_EQ(commands.size(), 8u) << journal;
  EXPECT_EQ(commands[0].rfind("CREATE RESPONSE-VARIABLE UB", 0), 0u) << journal;
  EXPECT_EQ(commands[1].rfind("CHANGE RESPONSE-VARIABLE VALUES UB", 0), 0u) << journal;
  EXPECT_EQ(commands[2].rfind("CREATE RESPONSE-VARIABLE UE", 0), 0u) << journal;
  // UB of 201 rows, 5 at 0.1 rad/s; UE without its row at 0.4; no UC, no US.
  const auto expect = [](const std::string& out) {
    const std::vector<std::vector<double>> ub = VariableRows(out, "UB        180.00");
    ASSERT_EQ(ub.size(), 201u) << out;
    EXPECT_EQ(ub[0], (std::vector<double>{0.1, 5, 0})) << out;
    EXPECT_EQ(ub[200][0], 2.1) << out;
    const std::vector<std::vector<double>> ue = VariableRows(out, "UE         30.00");
    EXPECT_EQ(ue, (std::vector<std::vector<double>>{{0.2, 1, 0}, {0.6, 3, 0}})) << out;
    for (const char* none : {"\nUC ", "\nUS "}) EXPECT_EQ(out.find(none), std::string::npos) << out;
    const std::vector<std::vector<double>> ua = VariableRows(out, "UA         30.00   0.100");
    EXPECT_EQ(ua, (std::vector<std::vector<double>>{{0.2, 1, 0}, {0.4, 5, 0}, {1.0, 5, 0}, {1.6, 1, 0}})) << out;
    const std::map<int, double> m0 = SpectraM0(out);
    const double want = ResponseM0({{0.2, 1}, {0.4, 5}, {1.0, 5}, {1.6, 1}});
    ASSERT_EQ(m0.size(), 1u) << out;
    EXPECT_NEAR(m0.begin()->second, want, 0.01 * want) << out;
  };
  expect(r.out);
  const RunResult again = vtest::commands::RunIn(replayed, Example::kDalmurin, "Old", "replay.inp", journal);
  EXPECT_EQ(again.code, 0) << journal << again.out;
  expect(again.out);
}

// A user-defined spreading function holds each direction once, within
// TOLER DIR DEG: a CREATE that gives 0 degrees twice is refused, nothing
// stored or journaled; a row typed at a stored direction replaces the
// stored one and says so; EXCLUDE finds its row by direction, and says
// when there is none. Heave's short-crested response at 90 degrees to PM3
// is the sum of the weights times its long-crested m0 at the directions
// of the table: 0.25, 0.7 and 0.25 at 45, 90 and 135 degrees, then 0.25
// and 0.7 at 45 and 90 degrees.
TEST_F(FrequencyTable, ASpreadingTableHoldsEachDirectionOnce) {
  const std::string spreading = "WAVE-SPREADING-FUNCTION U4 'Spread' USER-DEFINED ";
  const std::string response = "CREATE RESPONSE-SPECTRUM ( HEAVE ) ( 90 ) ( PM3 ) U4\n";
  const std::string lines =
      "CREATE WAVE-SPREADING-FUNCTION U4 'Repeat' USER-DEFINED ( ONLY -45 0.25 0 0.5 0 0.3 45 0.25 )\n"
      "CREATE " +
      spreading +
      "( ONLY -45 0.25 0 0.5 45 0.25 )\n"
      "CHANGE " +
      spreading + "( INCLUDE 0 0.7 )\n" + response + "CHANGE " + spreading + "( EXCLUDE 45.004 9 )\n" + response +
      "CHANGE " + spreading +
      "( EXCLUDE 10 0 )\n"
      "PRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( * )\n";
  const fs::path given = dir_.path() / "given", replayed = dir_.path() / "replayed";
  fs::copy(made_, given, fs::copy_options::recursive);
  fs::copy(made_, replayed, fs::copy_options::recursive);
  const std::size_t size = vtest::ReadWholeFile((given / "DAL.JNL").string()).size();
  const RunResult r = vtest::commands::RunIn(given, Example::kDalmurin, "Old", "spread.inp", lines);
  EXPECT_EQ(r.code, 2) << r.out;
  EXPECT_TRUE(InOrder(r.out, {"Direction 0.00 is given twice", "The wave spreading function is not stored",
                              "Row at 0.00 replaced", "No row at 10.00"}))
      << r.out;
  const double m45 = ResponseM0(Heave(45)), m90 = ResponseM0(Heave(90)), m135 = ResponseM0(Heave(135));
  const std::map<int, double> m0 = SpectraM0(r.out);
  ASSERT_EQ(m0.size(), 2u) << r.out;
  EXPECT_NEAR(m0.at(1), 0.25 * m45 + 0.7 * m90 + 0.25 * m135, 0.01 * m0.at(1)) << r.out;
  EXPECT_NEAR(m0.at(2), 0.25 * m45 + 0.7 * m90, 0.01 * m0.at(2)) << r.out;
  const std::string journal = vtest::ReadWholeFile((given / "DAL.JNL").string()).substr(size);
  const std::vector<std::string> commands = vtest::commands::CommandLines(journal);
  ASSERT_FALSE(commands.empty()) << journal;
  EXPECT_EQ(commands[0].rfind("CREATE " + spreading, 0), 0u) << journal;
  EXPECT_EQ(journal.find("Repeat"), std::string::npos) << journal;
  const RunResult again = vtest::commands::RunIn(replayed, Example::kDalmurin, "Old", "replay.inp", journal);
  EXPECT_EQ(again.code, 2) << journal << again.out;
  EXPECT_EQ(SpectraM0(again.out), m0) << again.out;
}

}  // namespace
