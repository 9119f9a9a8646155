// Each option of a fatigue run, set from a command file in line mode, changes
// the stored usage factors as an independent computation says; set off
// again, the next run stores the base run's values.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/tests/example_runs.h"
#include "app/tests/long_term_files.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/engine/layouts.h"
#include "runtime/text/ftext.h"

namespace sf::test {
namespace {

namespace fs = std::filesystem;

// The independent computation takes the amplitudes as the phase search
// finds them; the rest agrees to quadrature and single-precision storage.
constexpr double kTolerance = 1e-6;
// Hotspot stresses are extrapolated by factors held in single precision.
constexpr double kHotspotTolerance = 2e-6;

// What the independent computation gives the point of a usage-factor
// record.
using Expectation = std::function<ind::Expected(const Use&)>;

// One row of a table of runs: the commands that set an option, those that
// set it off again, what the independent computation gives a record of its
// run, and what else its run must show.
struct Row {
  std::string option;
  std::string on, off;
  Expectation expected;
  std::function<void(const std::string& run)> more = nullptr;
};

// The kinds of run of a table: element runs named E<row>, hotspot runs
// H<row>; row 0 is the base run, the runs with the option set off again
// end in "OFF". Element runs keep the moments and part damages of their
// positions.
struct Kind {
  const char* letter;
  const char* command;
  double tolerance;
  bool positions;
};
constexpr Kind kElements{"E", "ELEMENT-FATIGUE-CHECK", kTolerance, true};
constexpr Kind kHotspots{"H", "HOTSPOT-FATIGUE-CHECK", kHotspotTolerance, false};

std::string Runs(const std::vector<Kind>& kinds, const std::string& name) {
  std::string lines;
  for (const Kind& k : kinds)
    lines += "RUN FATIGUE-CHECK " + std::string(k.letter) + name + " '" + name + "' " + k.command + " YES\n";
  return lines;
}

// The commands of a table after SETUP: the base runs, then for each row
// its option set, its runs, the option set off and the runs again.
std::string Commands(const std::string& setup, const std::vector<Kind>& kinds, const std::vector<Row>& rows) {
  std::string lines = setup + Runs(kinds, "0");
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    lines += rows[i].on + Runs(kinds, n) + rows[i].off + Runs(kinds, n + "OFF");
  }
  return lines;
}

class RunOptions : public ExampleRuns {
 public:
  using ExampleRuns::Folder;
  using ExampleRuns::Open;
  using ExampleRuns::RunAfterClimate;

  // Every record of the runs of ROWS against what the row says, the base
  // runs' against BASE; every usage factor of a run with the option set
  // off again equal to the base run's in the same place.
  static void ExpectTable(const std::vector<Kind>& kinds, const std::vector<Row>& rows, const Expectation& base) {
    for (const Kind& k : kinds) ExpectUses(std::string(k.letter) + "0", base, k);
    for (size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(rows[i].option);
      for (const Kind& k : kinds) {
        const std::string run = k.letter + std::to_string(i + 1);
        ExpectUses(run, rows[i].expected, k);
        if (rows[i].more) rows[i].more(run);
        const std::vector<Use> a = Uses(std::string(k.letter) + "0"), b = Uses(run + "OFF");
        ASSERT_EQ(a.size(), b.size()) << run;
        for (size_t r = 0; r < a.size(); ++r) {
          EXPECT_EQ(a[r].member, b[r].member);
          EXPECT_EQ(a[r].htp, b[r].htp);
          EXPECT_EQ(a[r].rea, b[r].rea) << run << "OFF " << b[r].member << " " << b[r].htp;
        }
      }
    }
  }
  // The usage factor and cycles of every record of RUN; for an element
  // run, at the position of the record, the moments m0 and the damages and
  // cycles of each sea state.
  static void ExpectUses(const std::string& run, const Expectation& expected, const Kind& kind) {
    const std::vector<Use> uses = Uses(run);
    ASSERT_FALSE(uses.empty()) << run;
    const std::vector<int> counts = EnvironmentCounts(run);
    ASSERT_EQ(counts.size(), 8u) << run;
    const int nsea = counts[4];
    for (const Use& u : uses) {
      SCOPED_TRACE(run + " " + u.member + " " + std::to_string(u.htp));
      const ind::Expected x = expected(u);
      EXPECT_NEAR(u.rea, x.damage, kind.tolerance * x.damage);
      EXPECT_NEAR(u.cyc, x.cycles, kind.tolerance * x.cycles);
      if (!kind.positions) continue;
      // The place of the record's position among the element's positions.
      int type = 0;
      {
        DataSetGuard guard(2);
        type = Int(F("MEM.TYP"), FindText(F("MEM.NAM"), Right(u.member, 8)));
      }
      int surface = 0, npt = 0, npos = 0, list[10] = {};
      SFEPOS("STRS-PNT", type, surface, "BOTH", npt, npos, list);
      const int p = static_cast<int>(std::find(list, list + npos, u.pos) - list);
      ASSERT_LT(p, npos) << u.pos;
      const auto at = [&](const std::string& code, int dir) {
        const std::vector<float> v = Stored(dir, code, u.run, u.member, nsea * npos);
        EXPECT_EQ(v.size(), static_cast<size_t>(nsea * npos)) << code;
        return v.size() == static_cast<size_t>(nsea * npos)
                   ? std::vector<double>(v.begin() + nsea * p, v.begin() + nsea * (p + 1))
                   : std::vector<double>(static_cast<size_t>(nsea), 0.0);
      };
      const RunParameters& rp = RunPar();
      const std::vector<double> m0 = at("MM0", rp.dir_mm0), damage = at("PDS", rp.dir_pds),
                                cycles = at("PCS", rp.dir_pcs);
      ASSERT_EQ(x.m0.size(), static_cast<size_t>(nsea));
      // A response the check takes as none is within rounding of 0.
      constexpr double kNone = 1e-6;
      for (size_t s = 0; s < x.m0.size(); ++s) {
        EXPECT_NEAR(m0[s], x.m0[s], kind.tolerance * x.m0[s] + kNone) << s;
        EXPECT_NEAR(damage[s], x.damages[s], kind.tolerance * x.damages[s]) << s;
        EXPECT_NEAR(cycles[s], x.cycles_by_sea[s], kind.tolerance * x.cycles_by_sea[s]) << s;
      }
    }
  }
};

// The amplitude the check takes at the example's points: of the stresses
// along x and y, the principal stress the weld normal W (none: the
// largest) chooses in its sector of DEGREES.
std::function<double(int, int)> Amplitude(const example::ModelOptions& o, const double* w = nullptr,
                                          double degrees = 0) {
  return [=](int d, int q) {
    ind::AxialStresses s;
    for (int a = 0; a < 2; ++a) {
      s.re[a] = static_cast<float>(example::Stress(o, 1, 1, d, q, a + 1, 0));
      s.im[a] = static_cast<float>(example::Stress(o, 1, 1, d, q, a + 1, 1));
    }
    return ind::TensorAmplitude(s, w, degrees);
  };
}

// An expectation the same for every record, computed when first asked
// for: after the run, from what its database holds.
Expectation Once(std::function<ind::Expected()> compute) {
  auto kept = std::make_shared<std::optional<ind::Expected>>();
  return [kept, compute](const Use&) {
    if (!*kept) *kept = compute();
    return **kept;
  };
}

// Weld normal lines on elements and on a hotspot, at the stresses along x
// and y of the example of BIAXIAL: along y with a sector of 10 degrees the
// principal stress along y is taken; at 60 degrees from x with the same
// sector no principal direction lies within it and the nearest, along y,
// is taken; with a sector of 65 degrees the direction along x lies within
// it and its principal stress, the larger, is taken.
void WeldNormalLines(RunOptions& t, double biaxial) {
  const double along_y[3] = {0, 1, 0}, at_60[3] = {0.5, std::sqrt(0.75), 0};
  example::ModelOptions o = example::ExampleOptions();
  o.elements = 2;
  o.frequencies = 6;
  o.uniform = true;
  o.biaxial = biaxial;
  ind::SnCurve curve;  // the default curve, as stored
  const auto expected = [&](const double* w, double degrees) {
    return Once([&, w, degrees] {
      ind::Response r;
      r.amplitude = Amplitude(o, w, degrees);
      return ind::Check(o, ExampleClimate(), curve, r, 20);
    });
  };
  const std::string off = "ASSIGN WELD-NORMAL-LINE OFF\n";
  const auto on = [](const std::string& line) {
    return "ASSIGN WELD-NORMAL-LINE ON " + line + " ELEMENT ALL\nASSIGN WELD-NORMAL-LINE ON " + line +
           " HOTSPOT ( HS )\n";
  };
  const std::vector<Row> rows = {
      {"along y, within its sector", on("WY"), off, expected(along_y, 10)},
      {"at 60 degrees, every principal direction outside", on("WN"), off, expected(at_60, 10)},
      {"at 60 degrees, x within its sector", on("WW"), off, expected(at_60, 65)},
  };
  const fs::path folder = t.Folder("weld", o, "EXAMPLE");
  const RunResult r = t.RunAfterClimate(
      folder, Commands("CREATE FATIGUE-CHECK-POINTS HOTSPOT-CHECK 'Corner' NODE 1 1 NODE 5 2 NODE 9 2 SKIP "
                       "CURRENT-SUPERELEMENT INCLUDE HS\n"
                       "CREATE WELD-NORMAL-LINE 'Along y' NODES 1 2 10 INCLUDE WY\n"
                       "CREATE WELD-NORMAL-LINE 'Narrow' COORDINATES CURRENT-SUPERELEMENT 0 0 0 0.5 0.8660254 0 10 "
                       "INCLUDE WN\n"
                       "CREATE WELD-NORMAL-LINE 'Wide' COORDINATES CURRENT-SUPERELEMENT 0 0 0 0.5 0.8660254 0 65 "
                       "INCLUDE WW\n",
                       {kElements, kHotspots}, rows));
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_NE(r.out.find("Run H3OFF completed."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("WY line assigned to 2 elements in element set ALL"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Weld Normal Line WY assigned to hotspot HS"), std::string::npos) << r.out;

  t.Open(folder);
  curve = RunOptions::StoredCurve("ZQBC-I");
  t.ExpectTable({kElements, kHotspots}, rows, expected(nullptr, 0));
}

TEST_F(RunOptions, WeldNormalLinesAtAUniaxialStress) { WeldNormalLines(*this, 0); }
TEST_F(RunOptions, WeldNormalLinesAtABiaxialStress) { WeldNormalLines(*this, 0.5); }

// Static stress along x on the smallest case, scaling the dynamic loads:
// weights typed with ";" are 1.0, none (not 0, which would pass every
// element); a static stress that keeps every cycle in compression weights the stress
// ranges by the compression factor, one that keeps them in tension by the
// tension factor, one that a cycle crosses by the shares of the cycle on
// either side of zero; the load factor scales the static stress. Added to
// the dynamic loads, the static stress leaves the ranges as they are. The
// static stress the check read is stored with the component Sxx.
TEST_F(RunOptions, StaticStress) {
  example::ModelOptions o = example::MinimalOptions();
  const ind::Climate climate{{{3, 8, 1}}, {1}, 0};
  ind::Response response;
  response.amplitude = Amplitude(o);
  // A static stress whose cycles cross zero: at 0.4 of the half range
  // below zero.
  const double m0 = ind::Check(o, climate, kExampleCurve, response, 20).m0[0];
  const double crossing = -0.4 * std::sqrt(2 * m0 * 9.2103405);
  o.statics = {{900, -1.0e9}, {901, 1.0e9}, {902, crossing}};
  ind::SnCurve curve;  // the default curve, as stored
  const auto weighted = [&](double stat, double compression, double tension) {
    return Once([&, stat, compression, tension] {
      ind::Response r = response;
      r.range_factor = [=](double m) { return ind::StaticWeight(stat, m, compression, tension); };
      return ind::Check(o, climate, curve, r, 20);
    });
  };
  // The static stress of the component Sxx stored at each point of the
  // run.
  const auto stored = [](double stat) {
    return [stat](const std::string& run) {
      const std::vector<float> s = Stored(RunPar().dir_sta, "STA", RunRecord(run), "1", 8, "STR", 1);
      ASSERT_EQ(s.size(), 8u) << run;
      for (float v : s) EXPECT_FLOAT_EQ(v, static_cast<float>(stat)) << run;
    };
  };
  const std::string off = "DEFINE STATIC-STRESS OFF\n";
  const std::vector<Row> rows = {
      {"weights not typed", "DEFINE STATIC-STRESS ON SCALE-DYNAMIC-LOADS 901 ;\n", off, weighted(1.0e9, 1.0, 1.0),
       stored(1.0e9)},
      {"compression factor", "DEFINE STATIC-STRESS ON SCALE-DYNAMIC-LOADS 900 1.0 0.5 1.0\n", off,
       weighted(-1.0e9, 0.5, 1.0), stored(-1.0e9)},
      {"tension factor", "DEFINE STATIC-STRESS ON SCALE-DYNAMIC-LOADS 901 1.0 0.5 0.8\n", off,
       weighted(1.0e9, 0.5, 0.8), stored(1.0e9)},
      {"a cycle crossing zero", "DEFINE STATIC-STRESS ON SCALE-DYNAMIC-LOADS 902 1.0 0.5 0.8\n", off,
       weighted(crossing, 0.5, 0.8), stored(static_cast<float>(crossing))},
      {"the static load factor", "DEFINE STATIC-STRESS ON SCALE-DYNAMIC-LOADS 900 -1.0 0.5 0.8\n", off,
       weighted(1.0e9, 0.5, 0.8), stored(1.0e9)},
      {"added to the dynamic loads", "DEFINE STATIC-STRESS ON ADD-STATIC-AND-DYNAMIC-LOADS 900 2.0\n", off,
       weighted(-2.0e9, 1.0, 1.0), stored(-2.0e9)},
  };
  const fs::path folder = Folder("static", o, "MINIMAL");
  const RunResult r = RunAfterClimate(
      folder, Commands("DEFINE LONG-TERM-STRESS ON SCF-NO LOCAL STATIC-YES ( ONLY SXX )\n", {kElements}, rows),
      "minimal.inp");
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_NE(r.out.find("Run E6OFF completed."), std::string::npos) << r.out;
  EXPECT_NE(vtest::ReadWholeFile((folder / "FATIGUE.JNL").string())
                .find("DEFINE STATIC-STRESS ON SCALE-DYNAMIC-LOADS 901 1.0 1.0 1.0"),
            std::string::npos);

  Open(folder);
  curve = StoredCurve("ZQBC-I");
  ExpectTable({kElements}, rows, weighted(0, 1, 1));
  stored(0)("E0");
}

// Shells of two thicknesses, 0.04 and 0.016, on a user S-N curve: the
// thickness correction multiplies their stresses by the ratio of the
// thickness to the reference thickness 0.025, to the power of the exponent;
// a thickness below the cut-off counts as the cut-off.
TEST_F(RunOptions, ThicknessCorrectionOnShells) {
  example::ModelOptions o = example::MinimalOptions();
  o.shells = true;
  o.elements = 2;
  o.thicknesses = {0.04, 0.016};
  const fs::path folder = Folder("shells", o, "MINIMAL");
  const std::string none = "ASSIGN THICKNESS-CORRECTION USR1 NONE\n";
  std::vector<Row> rows = {
      {"thickness above the reference, below it at the cut-off",
       "ASSIGN THICKNESS-CORRECTION USR1 ARBITRARY 0.025 0.025 0.25\n", none, nullptr},
      {"thicknesses above and below the reference", "ASSIGN THICKNESS-CORRECTION USR1 ARBITRARY 0.025 0.01 0.3\n", none,
       nullptr},
  };
  const RunResult r = RunAfterClimate(folder,
                                      Commands("CREATE SN-CURVE USR1 USER 'Own curve' 3 1E8 7 ARBITRARY-TAIL 5 "
                                               "ALIGNED-WITH-SECOND\n"
                                               "ASSIGN SN-CURVE DEFAULT USR1\n",
                                               {kElements}, rows),
                                      "minimal.inp");
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_NE(r.out.find("Run E2OFF completed."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("4-nodes qudarilateral thin shell, FQUS24..: 2"), std::string::npos) << r.out;

  Open(folder);
  const ind::SnCurve curve = StoredCurve("USR1");
  const ind::Climate climate{{{3, 8, 1}}, {1}, 0};
  const auto expected = [&](double reference, double cutoff, double exponent) {
    return [=](const Use& u) {
      const double t = o.thicknesses[static_cast<size_t>(std::stoi(u.member) - 1)];
      ind::Response r;
      r.amplitude = Amplitude(o);
      r.thickness = reference > 0 ? std::pow(std::max(t, cutoff) / reference, exponent) : 1.0;
      return ind::Check(o, climate, curve, r, 20);
    };
  };
  rows[0].expected = expected(0.025, 0.025, 0.25);
  rows[1].expected = expected(0.025, 0.01, 0.3);
  ExpectTable({kElements}, rows, expected(0, 0, 0));
}

// On the example's climate: the sea long-crested, spread by cos^4 instead
// of cos^2, and a user S-N curve assigned to element 2 alone.
TEST_F(RunOptions, SpreadingAndCurvePerElement) {
  example::ModelOptions o = example::ExampleOptions();
  o.elements = 2;
  o.frequencies = 6;
  const std::string cos2 = "ASSIGN WAVE-SPREADING-FUNCTION SCAT1 COS2 ALL\n";
  std::vector<Row> rows = {
      {"no spreading", "ASSIGN WAVE-SPREADING-FUNCTION SCAT1 NONE ALL\n", cos2, nullptr},
      {"cosine power 4", "ASSIGN WAVE-SPREADING-FUNCTION SCAT1 COS4 ALL\n", cos2, nullptr},
      {"S-N curve of one element", "ASSIGN SN-CURVE 2 USR1\n", "ASSIGN SN-CURVE 2 ZQBC-I\n", nullptr},
  };
  const fs::path folder = Folder("spreading", o, "EXAMPLE");
  const RunResult r = RunAfterClimate(
      folder, Commands("CREATE WAVE-SPREADING-FUNCTION COS4 'Cosine power 4' COSINE-POWER 4\n"
                       "CREATE SN-CURVE USR1 USER 'Own curve' 3 1E8 7 ARBITRARY-TAIL 5 ALIGNED-WITH-SECOND\n",
                       {kElements}, rows));
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_NE(r.out.find("Run E3OFF completed."), std::string::npos) << r.out;

  Open(folder);
  const ind::SnCurve own = StoredCurve("USR1"), library = StoredCurve("ZQBC-I");
  // The stresses grow with the point: the last one is the worst.
  const auto expected = [&](int power, bool own_curve_on_2) {
    return [=](const Use& u) {
      const int e = std::stoi(u.member);
      ind::Climate climate = ExampleClimate();
      climate.power = power;
      return ind::Check(o, climate, own_curve_on_2 && e == 2 ? own : library, e, 8, 20);
    };
  };
  rows[0].expected = expected(0, false);
  rows[1].expected = expected(4, false);
  rows[2].expected = expected(2, true);
  ExpectTable({kElements}, rows, expected(2, false));
}

// K-factors of the element that holds a hotspot other than those of the
// elements that hold its t/2 and 3t/2 points: the hotspot is extrapolated
// from its points' stresses (and static stresses) formed with its own
// element's factors, so it takes the usage factor that the same factors on
// every element give it, and each point keeps the one its own element's
// factors give it. The runs of a case: M with the factors per element, H,
// I and J with the hotspot's, the t/2 point's and the 3t/2 point's factors
// on every element.
struct HotspotFactorCase {
  std::string name;
  example::ModelOptions model;
  std::string hotspot;  // the hotspot HS (node 1 in element 1)
  std::string setup;    // after the climate, before the runs
  std::string mixed, hot, half, three;
  // The independent usage factor of the hotspot under M, when there is one.
  std::function<ind::Expected()> expected = nullptr;
  // Rows of M's print.
  std::vector<std::string> printed = {};
  // The hotspot's static stress along x under M, and whether its long-term
  // stress components carry the factors (then printed for M and H).
  double static_stress = 0;
  bool long_term = false;
};

TEST_F(RunOptions, HotspotTakesTheFactorsOfItsElement) {
  // Solids whose stress along x grows linearly along the strip: the
  // extrapolation gives the hotspot (x = 0) its own stress, the t/2 point
  // lying at x = 1 and the 3t/2 point at x = 3.
  example::ModelOptions linear = example::ExampleOptions();
  linear.uniform = true;
  linear.gradient = 0.5;
  linear.statics = {{900, -2.0e6}};
  example::ModelOptions shells = example::ExampleOptions();
  shells.shells = true;
  const ind::Climate climate = ExampleClimate();
  ind::SnCurve curve;  // the default curve, as stored
  // At the hotspot of LINEAR, its stresses (dynamic and static) scaled by
  // the hotspot element's factor 2.
  const auto at_hotspot = [&] {
    const double k = 2, x0 = example::PointCoordinate(1, 1, 0), at = 1 / (1 + linear.gradient * x0);
    ind::Response r;
    r.amplitude = [&, k, at](int d, int q) {
      return ind::SearchedAmplitude(k * at * static_cast<float>(example::Stress(linear, 1, 1, d, q, 1, 0)),
                                    k * at * static_cast<float>(example::Stress(linear, 1, 1, d, q, 1, 1)));
    };
    r.range_factor = [k](double m0) { return ind::StaticWeight(k * -2.0e6, m0, 0.5, 0.8); };
    return ind::Check(linear, climate, curve, r, 20);
  };
  const std::string solid_hotspot =
      "CREATE FATIGUE-CHECK-POINTS HOTSPOT-CHECK 'Corner' NODE 1 1 NODE 5 2 NODE 13 4 SKIP CURRENT-SUPERELEMENT "
      "INCLUDE HS\n";
  const auto all = [](const std::string& k) { return "ASSIGN K-FACTORS ALL " + k + "\n"; };
  const auto type = [](const std::string& element, const std::string& axial, const std::string& bending) {
    return "ASSIGN STRESS-TYPE-K-FACTORS " + element + " " + axial + " 1 1 1 1 " + bending + " 1 1 1 1 1 1 1 1 1\n";
  };
  // Element 1 holds the hotspot, 2 the t/2 point (HALF its factor) and 4
  // the 3t/2 point.
  const auto mixed = [&](const std::string& half) {
    return all("1 1 1 1 1") + "ASSIGN K-FACTORS 1 2 1 1 1 1\nASSIGN K-FACTORS 2 " + half +
           " 1 1 1\nASSIGN K-FACTORS 4 3 1 1 1 1\n";
  };
  const std::vector<HotspotFactorCase> cases = {
      {.name = "the example",
       .model = example::ExampleOptions(),
       .hotspot = solid_hotspot,
       .setup = "",
       .mixed = mixed("1.2 1.1"),
       .hot = all("2 1 1 1 1"),
       .half = all("1.2 1.1 1 1 1"),
       .three = all("3 1 1 1 1"),
       .printed = {"HS       HotS     *FAIL* 1.0510E+00", "HS       t1/2      PASS  2.8485E-01",
                   "HS       t3/2     *FAIL* 9.6863E+00"}},
      {.name = "a stress growing linearly, with a static stress",
       .model = linear,
       .hotspot = solid_hotspot,
       .setup = "DEFINE STATIC-STRESS ON SCALE-DYNAMIC-LOADS 900 1.0 0.5 0.8\n"
                "DEFINE LONG-TERM-PROBABILITIES ON 20 ( 3 ) NUMERICAL-FIT\n"
                "DEFINE LONG-TERM-STRESS ON SCF-YES LOCAL STATIC-YES ( ONLY SXX )\n",
       .mixed = mixed("1.5 1"),
       .hot = all("2 1 1 1 1"),
       .half = all("1.5 1 1 1 1"),
       .three = all("3 1 1 1 1"),
       .expected = at_hotspot,
       .static_stress = 2 * -2.0e6,
       .long_term = true},
      {.name = "shells, axial and bending factors",
       .model = shells,
       .hotspot = "CREATE FATIGUE-CHECK-POINTS HOTSPOT-CHECK 'Corner' NODE 1 1 NODE 3 2 NODE 7 4 SKIP "
                  "CURRENT-SUPERELEMENT INCLUDE HS\n",
       .setup = "",
       .mixed = all("1 1 1 1 1") + type("1", "2", "1"),
       .hot = type("ALL", "2", "1"),
       .half = all("1 1 1 1 1"),
       .three = all("1 1 1 1 1")},
  };
  for (const HotspotFactorCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = Folder("factors " + c.name, c.model, "EXAMPLE");
    std::string lines = c.hotspot + c.setup;
    for (const auto& [run, factors] : {std::pair{"M", c.mixed}, {"H", c.hot}, {"I", c.half}, {"J", c.three}})
      lines += factors + "RUN FATIGUE-CHECK " + run + " 'factors' HOTSPOT-FATIGUE-CHECK YES\n";
    lines += "PRINT FATIGUE-CHECK-RESULTS M HOTSPOT WORST-USAGE-FACTOR FULL ABOVE 0 HOTSPOTS\n";
    for (const char* run : {"M", "H"})
      if (c.long_term)
        lines += std::string("PRINT LONG-TERM-RESPONSE 'L") + run + "' NEW " + run +
                 " HOTSPOT PROBABILITY-LEVELS ALL SXX ( ONLY 'Max Stress' 'Stress Amplitude' 'Static Stress' )\n";
    const RunResult r = RunAfterClimate(folder, lines);
    ASSERT_EQ(r.code, 0) << r.out;
    ASSERT_NE(r.out.find("Run J completed."), std::string::npos) << r.out;
    for (const std::string& row : c.printed) EXPECT_NE(r.out.find(row), std::string::npos) << row << "\n" << r.out;
    if (c.long_term) {
      // The hotspot's long-term values (its first row) are H's.
      for (const char* parameter : {"MaxStress", "StrAmplitude", "StaticStress"}) {
        const std::vector<double> m = vtest::long_term::Printed(folder / "LM.lis", parameter),
                                  h = vtest::long_term::Printed(folder / "LH.lis", parameter);
        ASSERT_EQ(m.size(), 3u) << parameter;
        ASSERT_EQ(h.size(), 3u) << parameter;
        EXPECT_NEAR(m[0], h[0], 1e-4 * std::abs(h[0])) << parameter;
      }
      EXPECT_NEAR(vtest::long_term::Printed(folder / "LM.lis", "StaticStress")[0], c.static_stress,
                  1e-4 * std::abs(c.static_stress));
    }

    Open(folder);
    curve = StoredCurve("ZQBC-I");
    // The usage factor of point KIND (1 the hotspot, 2 t/2, 3 3t/2) of RUN.
    const auto usage = [](const std::string& run, int kind) {
      for (const Use& u : Uses(run))
        if (u.htp / 10000 == kind) return static_cast<double>(u.rea);
      ADD_FAILURE() << run << " has no point " << kind;
      return 0.0;
    };
    EXPECT_NEAR(usage("M", 1), usage("H", 1), 1e-6 * usage("H", 1));
    EXPECT_NEAR(usage("M", 2), usage("I", 2), 1e-6 * usage("I", 2));
    EXPECT_NEAR(usage("M", 3), usage("J", 3), 1e-6 * usage("J", 3));
    // The hotspot's own factors are not those of its t/2 point's element.
    EXPECT_GT(std::abs(usage("M", 1) - usage("I", 1)), 0.01 * usage("M", 1));
    if (c.expected) {
      const double x = c.expected().damage;
      EXPECT_NEAR(usage("M", 1), x, 1e-5 * x);
    }
  }
}

// Curved shells under a static load case with transverse shears: each
// point of a hotspot takes the shears of the shell times 1.5 (1 - zeta^2)
// at its own height zeta in the shell, and the hotspot the straight-line
// extrapolation of its t/2 and 3t/2 points. Two hotspots whose points lie
// at different heights give each point the same static stresses run
// together as run alone.
TEST_F(RunOptions, CurvedShellPointsTakeTheStaticShearAtTheirOwnHeight) {
  example::ModelOptions o = example::ExampleOptions();
  o.shells = o.curved = true;
  o.statics = {{900, -2.0e6, 3.0e6, -1.5e6}};
  struct Point {
    int element;
    double xi, eta, zeta;
  };
  struct Hotspot {
    std::string name;
    Point points[3];  // the hotspot, its t/2 and its 3t/2 point
  };
  const Hotspot hotspots[] = {{"HA", {{1, -1, -1, 0.8}, {1, 0, -1, 0.4}, {2, 0, -1, -0.6}}},
                              {"HB", {{4, 1, 1, -0.3}, {4, 0, 1, 0.9}, {3, 0, 1, 0.1}}}};
  const auto create = [&](const Hotspot& h, const std::string& how) {
    std::string line = "CREATE FATIGUE-CHECK-POINTS HOTSPOT-CHECK 'Curved'";
    for (const Point& p : h.points)
      line += " ELEMENT-COORDINATES ELEMENT " + std::to_string(p.element) + " COORDINATES " + std::to_string(p.xi) +
              " " + std::to_string(p.eta) + " " + std::to_string(p.zeta);
    return line + " SKIP CURRENT-SUPERELEMENT " + how + " " + h.name + "\n";
  };
  const auto run = [](const std::string& name) {
    std::string lines = "RUN FATIGUE-CHECK " + name + " 'Curved' HOTSPOT-FATIGUE-CHECK YES\n";
    for (const char* c : {"SZX", "SYZ"})
      lines += "PRINT LONG-TERM-RESPONSE '" + name + c + "' NEW " + name + " HOTSPOT PROBABILITY-LEVELS ALL " + c +
               " ( ONLY 'Static Stress' )\n";
    return lines;
  };
  const fs::path folder = Folder("curved shells", o, "EXAMPLE");
  // Both hotspots, then HB alone, then HA alone.
  const std::string lines =
      "DEFINE STATIC-STRESS ON SCALE-DYNAMIC-LOADS 900 1.0 0.5 0.8\n"
      "DEFINE LONG-TERM-PROBABILITIES ON 20 ( 3 ) NUMERICAL-FIT\n"
      "DEFINE LONG-TERM-STRESS ON SCF-NO LOCAL STATIC-YES ( ONLY SZX SYZ )\n" +
      create(hotspots[0], "INCLUDE") + create(hotspots[1], "INCLUDE") + run("AB") + create(hotspots[0], "EXCLUDE") +
      run("B") + create(hotspots[0], "INCLUDE") + create(hotspots[1], "EXCLUDE") + run("A");
  const RunResult r = RunAfterClimate(folder, lines);
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_NE(r.out.find("Run A completed."), std::string::npos) << r.out;

  const double thickness = o.thicknesses[0];
  // The place of point P: the strip's squares, the height zeta t / 2 off
  // their plane.
  const auto place = [&](const Point& p) {
    return std::array<double, 3>{p.element - 1 + (p.xi + 1) / 2, (p.eta + 1) / 2, p.zeta * thickness / 2};
  };
  const auto distance = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
  };
  // The static shear SHEAR at each point of H: the hotspot, t/2, 3t/2.
  const auto expected = [&](const Hotspot& h, double shear) {
    std::array<double, 3> v{};
    for (int k = 1; k < 3; ++k) v[k] = 1.5 * (1 - h.points[k].zeta * h.points[k].zeta) * shear;
    const auto at = [&](int k) { return place(h.points[k]); };
    v[0] = v[2] + distance(at(0), at(2)) * (v[1] - v[2]) / distance(at(1), at(2));
    return v;
  };
  for (const auto& [component, shear] : {std::pair{"SZX", 3.0e6}, {"SYZ", -1.5e6}}) {
    SCOPED_TRACE(component);
    const auto printed = [&](const std::string& run) {
      return vtest::long_term::Printed(folder / (run + component + ".lis"), "StaticStress");
    };
    std::vector<double> together = printed("AB"), a = printed("A"), b = printed("B");
    ASSERT_EQ(together.size(), 6u);
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(b.size(), 3u);
    const std::vector<double> alone = {a[0], a[1], a[2], b[0], b[1], b[2]};
    for (size_t h = 0; h < 2; ++h) {
      const std::array<double, 3> x = expected(hotspots[h], shear);
      for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(hotspots[h].name + " point " + std::to_string(k));
        EXPECT_NEAR(together[3 * h + k], x[k], 1e-4 * std::abs(x[k]));
        EXPECT_NEAR(alone[3 * h + k], x[k], 1e-4 * std::abs(x[k]));
      }
    }
  }
  // So do the usage factors, which the static stresses weight.
  Open(folder);
  // A point is numbered by its hotspot's place in its run: HB is the
  // second in AB.
  std::map<int, float> alone;
  for (const auto& [one, place] : {std::pair{"A", 1}, {"B", 2}})
    for (const Use& u : Uses(one)) alone[u.htp / 10000 * 10000 + place] = u.rea;
  const std::vector<Use> together = Uses("AB");
  ASSERT_EQ(together.size(), 6u);
  ASSERT_EQ(alone.size(), 6u);
  for (const Use& u : together) EXPECT_FLOAT_EQ(u.rea, alone[u.htp]) << u.htp;
}

// The rows of the comma-separated element print TEXT: each element's
// check position (its first field's number) and the coordinates its second
// line gives.
struct PrintedPosition {
  std::string element;
  int position = 0;
  std::array<double, 3> xyz{};
};
std::vector<PrintedPosition> PrintedPositions(const std::string& text) {
  const auto fields = [](const std::string& line) {
    std::vector<std::string> f;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, ';');) f.push_back(std::string(FTrimBoth(field)));
    return f;
  };
  std::vector<PrintedPosition> rows;
  std::stringstream in(text);
  std::string line, next;
  while (std::getline(in, line)) {
    const std::vector<std::string> head = fields(line);
    if (head.size() < 8 || (head[1] != "PASS" && head[1] != "*FAIL*") || !std::getline(in, next)) continue;
    const std::vector<std::string> place = fields(next);
    if (place.size() < 8) continue;
    rows.push_back({head[0],
                    std::atoi(head[3].c_str()),
                    {std::atof(place[5].c_str()), std::atof(place[6].c_str()), std::atof(place[7].c_str())}});
  }
  return rows;
}

// The fixture's shells, four-node (FQUS24) and eight-node (SCQS28), checked
// at their stress points: an element's worst position is its last, whose
// stresses the example makes the largest, and the coordinates printed for
// it are those of its point in the element's geometry: the natural
// coordinates +1/sqrt(3) of its square, half the thickness above its plane.
TEST_F(RunOptions, ShellCheckPositionsLieAtTheirPointsOfTheGeometry) {
  for (const bool curved : {false, true}) {
    SCOPED_TRACE(curved ? "SCQS28" : "FQUS24");
    example::ModelOptions o = example::ExampleOptions();
    o.shells = true;
    o.curved = curved;
    o.elements = 3;
    o.thicknesses = {0.04};
    const fs::path folder = Folder(curved ? "curved positions" : "thin positions", o, "EXAMPLE");
    const RunResult r = RunAfterClimate(folder,
                                        "RUN FATIGUE-CHECK R1 'Shells' ELEMENT-FATIGUE-CHECK YES\n"
                                        "SET PRINT CSV-FILE 60 20 './' 'POSITIONS' PORTRAIT\n"
                                        "PRINT FATIGUE-CHECK-RESULTS R1 ELEMENT WORST-USAGE-FACTOR FULL ALL\n");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("Warning"), std::string::npos) << r.out;
    const std::vector<PrintedPosition> printed =
        PrintedPositions(vtest::ReadWholeFile((folder / "POSITIONS.csv").string()));
    ASSERT_EQ(printed.size(), 3u) << vtest::ReadWholeFile((folder / "POSITIONS.csv").string());
    const double g = 1 / std::sqrt(3.0);
    for (const PrintedPosition& p : printed) {
      SCOPED_TRACE(p.element);
      const int e = std::atoi(p.element.c_str());
      EXPECT_EQ(p.position, curved ? 8 : 10);
      const std::array<double, 3> want = {e - 1 + (1 + g) / 2, (1 + g) / 2, o.thicknesses[0] / 2};
      for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(p.xyz[axis], want[axis], 1e-4) << axis;
    }
  }
}

// The four-node shells' grids of stress points as their corners alone, 2 x
// 2 x 2 numbered 1 to 8 (as a results file may hold them), in M.
void CornersOnly(example::kf::Model& m) {
  for (example::kf::Group& group : m.superelements[0].groups) {
    for (example::kf::Record& r : group.records) {
      std::vector<example::kf::Word>& w = r.words;
      if (group.name == "RDIELCOR") {
        // The in-plane levels without their middles.
        w.erase(w.begin() + 8);
        w.erase(w.begin() + 5);
        w[1] = 6;
      }
      if (group.name != "RDPOINTS") continue;
      std::vector<example::kf::Word> corners(w.begin(), w.begin() + 8);
      corners[4] = 8;
      corners[5] = 20202;
      int number = 0, slot = 0;
      for (size_t at = 8; at < w.size(); ++slot) {
        if (w[at].value == -1) {
          ++at;
          continue;
        }
        if (slot % 9 != 4) {  // not the centre
          corners.push_back(++number);
          corners.insert(corners.end(), w.begin() + static_cast<std::ptrdiff_t>(at + 1),
                         w.begin() + static_cast<std::ptrdiff_t>(at + 4));
        }
        at += 4;
      }
      w = corners;
    }
  }
}

// A results file whose four-node shells have stress points at their
// corners alone: the layout points 9 and 10 that their grids lack are told
// as the run checks each element, naming the element and the point, and the
// run goes on; the points it has are checked as before.
TEST_F(RunOptions, ALayoutPointTheGridOfStressPointsLacksIsTold) {
  example::ModelOptions o = example::ExampleOptions();
  o.shells = true;
  o.elements = 2;
  example::kf::Model m = example::FatigueModel(o);
  CornersOnly(m);
  const fs::path folder = Folder("corners", m, "EXAMPLE");
  const RunResult r = RunAfterClimate(folder, "RUN FATIGUE-CHECK R1 'Corners' ELEMENT-FATIGUE-CHECK YES\n");
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_NE(r.out.find("Run R1 completed."), std::string::npos) << r.out;
  std::vector<std::string> told;
  for (const char* element : {"1", "2"})
    for (const char* point : {"9", "10"})
      told.push_back(std::string("Warning: the stress points of element ") + element + " lack its check position " +
                     point + ";");
  std::vector<const char*> in_order;
  for (const std::string& t : told) in_order.push_back(t.c_str());
  EXPECT_TRUE(InOrder(r.out, in_order));
  size_t count = 0;
  for (size_t at = r.out.find("Warning: the stress points"); at != std::string::npos;
       at = r.out.find("Warning: the stress points", at + 1))
    ++count;
  EXPECT_EQ(count, 4u) << r.out;
}

}  // namespace
}  // namespace sf::test
