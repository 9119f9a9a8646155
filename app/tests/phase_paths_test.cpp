// The vector phase search against the scalar one on whole runs of the
// program: the same command files run once on each path, in new processes,
// store amplitudes, moments, damage, cycles and usage factors that agree
// within 4 units in the last place of single precision or 1e-7 of the
// largest value of that quantity in the run, and print the same lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "app/tests/example_runs.h"
#include "fatigue/core/run_parameters.h"

namespace sf::test {
namespace {

namespace fs = std::filesystem;

// The values a run stored, by quantity, in storage order.
using Quantities = std::map<std::string, std::vector<float>>;

bool Agree(float a, float b, float largest) {
  std::int32_t ia, ib;
  std::memcpy(&ia, &a, 4);
  std::memcpy(&ib, &b, 4);
  return std::abs(static_cast<long long>(ia) - ib) <= 4 || std::abs(a - b) <= 1e-7f * largest;
}

// The printed lines without their clock times: the session's start and
// the CPU times of the progress report.
std::string Untimed(const std::string& out) {
  return std::regex_replace(out, std::regex("[0-9]+:[0-9][0-9]:[0-9][0-9](\\.[0-9])?"), "h:mm:ss");
}

class PhasePaths : public ExampleRuns {
 protected:
  // Runs the example's command file in a new folder NAME on the model of
  // options O with the phase search PATH.
  RunResult RunOn(const std::string& name, const example::ModelOptions& o, const char* path) {
    const fs::path folder = Folder(name, o, "EXAMPLE");
    setenv("VERGOL_PHASE_SEARCH", path, 1);
    RunResult r = Run(folder, "commands.inp");
    setenv("VERGOL_PHASE_SEARCH", "scalar", 1);
    return r;
  }
  // What the runs of the database in folder NAME stored: the usage factors
  // and cycles of both runs, and the element run's amplitudes, moments,
  // damage and cycles of every position and sea state.
  Quantities Stored(const std::string& name) {
    Open(dir_.path() / name);
    Quantities q;
    for (const char* run : {"R1", "H1"})
      for (const Use& u : Uses(run)) {
        q[std::string(run) + " usage factor"].push_back(u.rea);
        q[std::string(run) + " cycles"].push_back(u.cyc);
      }
    const std::vector<int> n = EnvironmentCounts("R1");
    const int run = RunRecord("R1"), npos = 8, tf = n[0] * n[2] * npos, sea = n[4] * npos;
    const RunParameters& p = RunPar();
    for (const Use& u : Uses("R1")) {
      auto add = [&](const std::string& what, const std::vector<float>& v) {
        EXPECT_FALSE(v.empty()) << what << " of " << u.member;
        q[what].insert(q[what].end(), v.begin(), v.end());
      };
      add("amplitude", ExampleRuns::Stored(p.dir_fs2, "FS2", run, u.member, tf, "SPM"));
      add("m0", ExampleRuns::Stored(p.dir_mm0, "MM0", run, u.member, sea));
      add("m1", ExampleRuns::Stored(p.dir_mm1, "MM1", run, u.member, sea));
      add("m2", ExampleRuns::Stored(p.dir_mm2, "MM2", run, u.member, sea));
      add("m4", ExampleRuns::Stored(p.dir_mm4, "MM4", run, u.member, sea));
      add("damage", ExampleRuns::Stored(p.dir_pds, "PDS", run, u.member, sea));
      add("cycles", ExampleRuns::Stored(p.dir_pcs, "PCS", run, u.member, sea));
    }
    return q;
  }
};

TEST_F(PhasePaths, VectorRunsAgreeWithScalarRuns) {
  example::ModelOptions full = example::ExampleOptions();
  full.full_tensor = true;
  full.elements = 300;
  const struct {
    const char* name;
    example::ModelOptions o;
  } cases[] = {{"example", example::ExampleOptions()}, {"full", full}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string s = std::string(c.name) + "_scalar", v = std::string(c.name) + "_vector";
    const RunResult rs = RunOn(s, c.o, "scalar"), rv = RunOn(v, c.o, "vector");
    ASSERT_EQ(rs.code, 0) << rs.out;
    ASSERT_EQ(rv.code, 0) << rv.out;
    EXPECT_EQ(Untimed(rs.out), Untimed(rv.out));
    const Quantities a = Stored(s), b = Stored(v);
    ASSERT_EQ(a.size(), 11u);
    for (const auto& [what, x] : a) {
      const std::vector<float>& y = b.at(what);
      ASSERT_EQ(x.size(), y.size()) << what;
      float largest = 0;
      for (float f : x) largest = std::max(largest, std::abs(f));
      int apart = 0;
      for (size_t i = 0; i < x.size(); ++i)
        if (!Agree(x[i], y[i], largest)) ++apart;
      EXPECT_EQ(apart, 0) << what << " of " << x.size();
    }
  }
}

}  // namespace
}  // namespace sf::test
