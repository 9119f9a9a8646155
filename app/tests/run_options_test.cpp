// Each option of a fatigue run, set from a command file in line mode, changes
// the stored usage factors as an independent computation says; set off
// again, the next run stores the base run's values.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/tests/example_runs.h"

namespace sf::test {
namespace {

namespace fs = std::filesystem;

// The independent computation takes the amplitudes as the phase search
// finds them; the rest agrees to quadrature and single-precision storage.
constexpr double kTolerance = 1e-6;
// Hotspot stresses are extrapolated by factors held in single precision.
constexpr double kHotspotTolerance = 2e-6;

class RunOptions : public ExampleRuns {
 protected:
  // Every usage factor of run RUN against EXPECTED(use); every one of
  // run OFF equal to the one of BASE in the same place.
  static void Expect(const std::string& run, const std::function<double(const Use&)>& expected, double tolerance,
                     const std::string& base, const std::string& off) {
    const std::vector<Use> uses = Uses(run), a = Uses(base), b = Uses(off);
    ASSERT_FALSE(uses.empty()) << run;
    for (const Use& u : uses) {
      const double x = expected(u);
      EXPECT_NEAR(u.rea, x, tolerance * x) << run << " " << u.member << " " << u.htp;
    }
    ASSERT_EQ(a.size(), b.size()) << base << " " << off;
    for (size_t k = 0; k < a.size(); ++k) {
      EXPECT_EQ(a[k].member, b[k].member);
      EXPECT_EQ(a[k].htp, b[k].htp);
      EXPECT_EQ(a[k].rea, b[k].rea) << off << " " << b[k].member << " " << b[k].htp;
    }
  }
};

// A weld normal along y, at a stress along x: the principal stress within
// the sector of 10 degrees about it is 0, at every point of the elements
// and of the hotspot.
TEST_F(RunOptions, WeldNormalLineChoosesThePrincipalStressWithinItsSector) {
  example::ModelOptions o = example::ExampleOptions();
  o.elements = 3;
  o.frequencies = 6;
  o.uniform = true;
  const fs::path folder = Folder("weld", o, "EXAMPLE");
  const RunResult r = RunAfterClimate(
      folder,
      "CREATE FATIGUE-CHECK-POINTS HOTSPOT-CHECK 'Corner' NODE 1 1 NODE 5 2 NODE 13 3 SKIP CURRENT-SUPERELEMENT "
      "INCLUDE H1\n"
      "RUN FATIGUE-CHECK R0 'Base' ELEMENT-FATIGUE-CHECK YES\n"
      "RUN FATIGUE-CHECK H0 'Base' HOTSPOT-FATIGUE-CHECK YES\n"
      "CREATE WELD-NORMAL-LINE 'Along y' NODES 1 2 10 INCLUDE WY\n"
      "ASSIGN WELD-NORMAL-LINE ON WY ELEMENT ALL\n"
      "ASSIGN WELD-NORMAL-LINE ON WY HOTSPOT ( H1 )\n"
      "RUN FATIGUE-CHECK R1 'Weld normal' ELEMENT-FATIGUE-CHECK YES\n"
      "RUN FATIGUE-CHECK H1 'Weld normal' HOTSPOT-FATIGUE-CHECK YES\n"
      "ASSIGN WELD-NORMAL-LINE OFF\n"
      "RUN FATIGUE-CHECK R2 'Off' ELEMENT-FATIGUE-CHECK YES\n"
      "RUN FATIGUE-CHECK H2 'Off' HOTSPOT-FATIGUE-CHECK YES\n");
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_NE(r.out.find("Run H2 completed."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("WY line assigned to 3 elements in element set ALL"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Weld Normal Line WY assigned to hotspot H1"), std::string::npos) << r.out;

  Open(folder);
  const ind::Expected base = ind::Check(o, ExampleClimate(), kExampleCurve, 1, 1, 20);
  Expect("R0", [&](const Use&) { return base.damage; }, kTolerance, "R0", "R0");
  Expect("R1", [](const Use&) { return 0.0; }, kTolerance, "R0", "R2");
  Expect("H1", [](const Use&) { return 0.0; }, kHotspotTolerance, "H0", "H2");
}

// A static stress of -1e9 along x keeps every cycle in compression: with
// the compression factor 0.5 the stress ranges are halved.
TEST_F(RunOptions, StaticStressWeightsTheCyclesByTheirCompressionAndTension) {
  const example::ModelOptions o = example::MinimalOptions();
  kf::Model m = example::FatigueModel(o);
  for (kf::Group& g : m.superelements[0].groups) {
    if (g.name == "RDRESREF") g.records.push_back(kf::Numbers({900, 0, 900, 0, 0, 0}));
    if (g.name != "RVSTRESS") continue;
    std::vector<double> v = {900, 1, 1, 1};
    for (int p = 1; p <= 8; ++p)
      for (int k = 1; k <= 6; ++k) v.push_back(k == 1 ? -1.0e9 : 0.0);
    g.records.push_back(kf::Numbers(v));
  }
  const fs::path folder = Folder("static", m, "MINIMAL");
  const RunResult r = RunAfterClimate(folder,
                                      "RUN FATIGUE-CHECK R0 'Base' ELEMENT-FATIGUE-CHECK YES\n"
                                      "DEFINE STATIC-STRESS ON SCALE-DYNAMIC-LOADS 900 1.0 0.5 1.0\n"
                                      "RUN FATIGUE-CHECK R1 'Compression' ELEMENT-FATIGUE-CHECK YES\n"
                                      "DEFINE STATIC-STRESS OFF\n"
                                      "RUN FATIGUE-CHECK R2 'Off' ELEMENT-FATIGUE-CHECK YES\n",
                                      "minimal.inp");
  ASSERT_EQ(r.code, 0) << r.out;
  ASSERT_NE(r.out.find("Run R2 completed."), std::string::npos) << r.out;

  Open(folder);
  const ind::Climate climate{{{3, 8, 1}}, {1}, 0};
  ind::Response response;
  response.amplitude = [&](int d, int q) {
    return ind::SearchedAmplitude(static_cast<float>(example::Stress(o, 1, 1, d, q, 1, 0)),
                                  static_cast<float>(example::Stress(o, 1, 1, d, q, 1, 1)));
  };
  const ind::Expected base = ind::Check(o, climate, kExampleCurve, response, 20);
  response.range_factor = [](double m0) { return ind::StaticWeight(-1.0e9, m0, 0.5, 1.0); };
  const ind::Expected weighted = ind::Check(o, climate, kExampleCurve, response, 20);
  Expect("R0", [&](const Use&) { return base.damage; }, kTolerance, "R0", "R0");
  Expect("R1", [&](const Use&) { return weighted.damage; }, kTolerance, "R0", "R2");
}

}  // namespace
}  // namespace sf::test
