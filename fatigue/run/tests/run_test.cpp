// RUN FATIGUE-CHECK of elements from the command to the stored usage
// factors, against an independent computation, and the runs it refuses.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fatigue/core/session.h"
#include "fatigue/run/tests/independent.h"
#include "fatigue/run/tests/run_fixture.h"
#include "fatigue/run_store/results.h"
#include "fatigue/run_store/stored_run.h"

namespace sf::test {
namespace {

// The independent computation takes the amplitudes as the phase search
// finds them; the rest agrees to quadrature and single-precision storage.
constexpr double kTolerance = 1e-6;

// The climate CELLS on every direction of O, probability 1/directions each,
// and the curve N = 1e12 S^-3 of the fixture.
independent::Expected Independent(const example::ModelOptions& o, const std::vector<Cell>& cells, int e, int p,
                                  double life) {
  independent::Climate climate;
  for (const Cell& c : cells) climate.cells.push_back({c.hs, c.tz, c.p});
  climate.direction_probability.assign(o.angles.size(), 1.0 / static_cast<double>(o.angles.size()));
  return independent::Check(o, climate, {3, 12}, e, p, life);
}

TEST_F(FatigueRun, ElementRunMatchesAnIndependentComputation) {
  example::ModelOptions o;
  o.elements = 2;
  const std::vector<Cell> cells = {{2.5f, 7.0f, 0.6f}, {4.0f, 9.0f, 0.4f}};
  Model(o, cells);
  ASSERT_EQ(RunElements("R1"), 0) << Joined();
  EXPECT_TRUE(Said("Run R1 completed.")) << Joined();
  EXPECT_TRUE(Said("Fatigue check completed - Sorting Results.......: Please Wait"));
  EXPECT_TRUE(Said("To print the results from the run R1, use command:")) << Joined();
  // The RUN record and one usage factor per element.
  DataSetGuard guard(2);
  const Fld nam = F("RUN.NAM");
  const int run = FindText(nam, "      R1");
  ASSERT_GT(run, 0);
  EXPECT_EQ(Text(F("RUN.TYP"), run, 16), FPadded("FATIGUE", 16));
  EXPECT_EQ(Text(F("RUN.CHK"), run, 8), "ELEMENT ");
  EXPECT_EQ(Text(F("RUN.COD"), run, 16), FPadded("STOCHASTIC", 16));
  const std::vector<Use> uses = Uses();
  ASSERT_EQ(uses.size(), 2u) << Joined();
  for (const Use& u : uses) {
    const int e = std::stoi(u.member);
    // The worst point is the last one: the stresses grow with the point.
    const independent::Expected x = Independent(o, cells, e, 8, 20);
    EXPECT_EQ(u.run, run);
    EXPECT_EQ(u.pos, 8) << e;
    EXPECT_NEAR(u.rea, x.damage, kTolerance * x.damage) << e;
    EXPECT_NEAR(u.cyc, x.cycles, kTolerance * x.cycles) << e;
  }
  // The stored spectral moments of element 2 at its last point.
  RunParameters& p = RunPar();
  p.check_object_record = FindText(F("MEM.NAM"), "       2");
  p.check_object_number = 2;
  p.NPOS = 8;
  int st = 0;
  SFDSPG("GET", st);
  ASSERT_EQ(st, 0) << Joined();
  const independent::Expected x = Independent(o, cells, 2, 8, 20);
  const WaveEnvironment& env = WaveEnv();
  ASSERT_EQ(env.NSEA, 4);
  for (int s = 1; s <= env.NSEA; ++s) {
    // Sea states by direction, then cell.
    const size_t k = static_cast<size_t>(s - 1);
    EXPECT_NEAR(Work().m0(s, 8), x.m0[k], kTolerance * x.m0[k]) << s;
  }
}

// Two stored runs of different climates (two sea states on each direction
// and three), opened as runs of their own and read element by element in
// turn: each gives the moments of its own climate, with no environment
// bound in between, and the program's run stays as the last run left it.
TEST_F(FatigueRun, StoredRunsOfTwoClimatesReadInTurn) {
  example::ModelOptions o;
  o.elements = 2;
  const std::vector<Cell> first = {{2.5f, 7.0f, 0.6f}, {4.0f, 9.0f, 0.4f}};
  const std::vector<Cell> second = {{3.0f, 8.0f, 0.5f}, {5.0f, 10.0f, 0.3f}, {2.0f, 6.0f, 0.2f}};
  Model(o, first);
  ASSERT_EQ(RunElements("R1"), 0) << Joined();
  ASSERT_TRUE(WaveStatistics("SCATTER2", second));
  AssignDirections(1.0f / static_cast<float>(o.angles.size()), "SCATTER2");
  ASSERT_EQ(RunElements("R2"), 0) << Joined();
  const int nsea = WaveEnv().NSEA;
  int st = 0;
  const std::unique_ptr<StoredRun> r1 = StoredRun::Open("R1", st);
  ASSERT_TRUE(r1 != nullptr) << st << Joined();
  const std::unique_ptr<StoredRun> r2 = StoredRun::Open("R2", st);
  ASSERT_TRUE(r2 != nullptr) << st << Joined();
  EXPECT_TRUE(StoredRun::Open("R3", st) == nullptr);
  EXPECT_EQ(st, -1);
  struct Opened {
    StoredRun& run;
    const std::vector<Cell>& cells;
  };
  for (const int e : {1, 2, 1}) {
    for (const Opened& r : {Opened{*r1, first}, Opened{*r2, second}}) {
      int rec = 0;
      {
        DataSetGuard guard(2);
        rec = FindText(F("MEM.NAM"), Right(std::to_string(e), 8));
      }
      ASSERT_EQ(r.run.ReadResults(rec, e), 0) << Joined();
      const independent::Expected x = Independent(o, r.cells, e, 8, 20);
      const sf::Run run = r.run.run();
      ASSERT_EQ(run.wave.NSEA, static_cast<int>(r.cells.size() * o.angles.size()));
      for (int s = 1; s <= run.wave.NSEA; ++s) {
        const size_t k = static_cast<size_t>(s - 1);
        EXPECT_NEAR(run.work.m0(s, 8), x.m0[k], kTolerance * x.m0[k]) << e << " " << s;
      }
    }
  }
  EXPECT_EQ(WaveEnv().NSEA, nsea);
  EXPECT_EQ(Wave().NSEA, nsea);
}

}  // namespace
}  // namespace sf::test

namespace sf::test {
namespace {

// The RUN record of NAME, -1 when none.
int RunNamed(const std::string& name) {
  DataSetGuard guard(2);
  return FindText(F("RUN.NAM"), FPadded(std::string(8 - name.size(), ' ') + name, 8));
}

// The failure criterion and the spectrum names stored with run NAME.
float StoredFailure(const std::string& name) {
  DataSetGuard guard(2);
  return Real(F("RUN.FLV"), RunNamed(name));
}
std::vector<std::string> StoredSpectra(const std::string& name) {
  DataSetGuard guard(2);
  std::vector<std::string> v;
  for (const std::string& t : Texts(F("RUN.WSP"), RunNamed(name), 20, 4)) v.emplace_back(FTrim(t));
  return v;
}

// Refused and failed runs leave no RUN record and say why; a run that
// completes stores the criterion and the spectrum names of its climate.
TEST_F(FatigueRun, RefusedAndFailedRunsLeaveNothingBehind) {
  example::ModelOptions o;
  o.elements = 2;
  o.angles = {0.0};
  o.frequencies = 6;
  Model(o, {{2.5f, 7.0f, 0.5f, "PDJO1"}, {3.0f, 8.0f, 0.5f, "PDPM1"}});
  {
    DataSetGuard guard(1);
    const Fld nam = F("FUN.NAM"), par = F("FUN.PAR");
    int room = 4, rec = -1, st = 0;
    DERECV(nam.tab, 1, &room, &par.fld, rec, st);
    ASSERT_EQ(st, 0);
    SetText(nam, rec, "PDJO1", 8);
    SetText(F("FUN.TYP"), rec, "WAV-SHA-JONSWAP", 16);
    SetReals(par, rec, std::vector<float>{0, 3.3f, 0.07f, 0.09f});
  }
  struct Refusal {
    const char* what;
    std::function<void()> before, after;
    const char* name;
    const char* said;
  };
  const Refusal refusals[] = {
      {"deterministic", [] { DACHTC("FATIGUE CHECK", "DETERMINISTIC"); }, [] { DACHTC("FATIGUE CHECK", "STOCHASTIC"); },
       "R1", "Cannot perform fatigue analysis by Vergol"},
      {"no elements", [] { DACHIC("ELEMENTS SO FAR", 0); }, [] { DACHIC("ELEMENTS SO FAR", 2); }, "R1",
       "Cannot Execute Element Fatigue Check. No Elements have been selected !!!"},
      {"no name", [] { FiAiDelete("Run"); }, [] {}, "", "Run Name must be specified"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    Clear();
    r.before();
    Put("Txt", "Refused");
    PutAlt("FatChckTyp", "Element Fatigue Check");
    PutAlt("SavResEle", "Yes");
    if (*r.name) Put("Run", r.name);
    EXPECT_EQ(Call(SFRUNC, "Run+Fat+Acc"), 1);
    r.after();
    EXPECT_TRUE(Said(r.said)) << Joined();
    EXPECT_TRUE(Said(std::string("Run attempt ") + r.name + (*r.name ? " " : "") + "failed!!.")) << Joined();
    EXPECT_FALSE(Said("completed."));
    EXPECT_EQ(Runs(), 0);
    EXPECT_TRUE(Uses().empty());
  }
  // A criterion below 0 is 1.0 for the run; the spectra in table order.
  DACHRC("DAMAGE FAILURE CRITERION", -0.5f);
  Clear();
  ASSERT_EQ(RunElements("R1"), 0) << Joined();
  EXPECT_FLOAT_EQ(StoredFailure("R1"), 1.0f);
  EXPECT_EQ(StoredSpectra("R1"), (std::vector<std::string>{"Pierson Moskowitz", "Jonswap", "", ""}));
  EXPECT_EQ(Uses().size(), 2u);
  DACHRC("DAMAGE FAILURE CRITERION", 0.0f);
  ASSERT_EQ(RunElements("R2"), 0) << Joined();
  EXPECT_FLOAT_EQ(StoredFailure("R2"), 0.0f);
  // A name in use, in any adjustment.
  Clear();
  EXPECT_EQ(RunElements("  R1"), 1);
  EXPECT_TRUE(Said("The run name R1 already exists and cannot be used!")) << Joined();
  EXPECT_EQ(Runs(), 2);
  // A curve that is gone ends the run before anything is stored for it.
  {
    DataSetGuard guard(1);
    const Fld nam = F("SNC.NAM");
    DEDELR(nam.tab, FindText(nam, "K1      "));
  }
  Clear();
  EXPECT_EQ(RunElements("R3"), 1);
  EXPECT_TRUE(Said("Cannot find SN curve K1")) << Joined();
  EXPECT_TRUE(Said("Run attempt R3 failed!!.")) << Joined();
  EXPECT_EQ(RunNamed("R3"), -1);
  EXPECT_EQ(Runs(), 2);
  EXPECT_EQ(Uses().size(), 4u);
}

// A database file that may not grow takes no run: the run whose record
// cannot be created says so and fails, and nothing of it is stored.
TEST_F(FatigueRun, ARunWhoseRecordCannotBeCreatedFails) {
  example::ModelOptions o;
  o.elements = 3;
  o.angles = {0.0};
  o.frequencies = 4;
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Model(o, {{2.0f, 6.0f, 1.0f}});
    // Saved, the file ends at its last record: any new record must grow it.
    SaveModelDatabase();
    std::signal(SIGXFSZ, SIG_IGN);
    const rlim_t size = std::filesystem::file_size("T.MOD");
    const rlimit limit{size, size};
    setrlimit(RLIMIT_FSIZE, &limit);
    Clear();
    const int status = RunElements("R1");
    const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &none);
    std::ofstream("run.txt") << status << ' ' << Runs() << ' ' << Uses().size() << '\n' << Joined();
    std::fflush(nullptr);
    _exit(0);
  }
  int wst = 0;
  ASSERT_EQ(waitpid(child, &wst, 0), child);
  ASSERT_TRUE(WIFEXITED(wst) && WEXITSTATUS(wst) == 0) << "the run stopped the program: " << wst;
  std::ifstream in("run.txt");
  int status = -1, runs = -1;
  size_t uses = 0;
  in >> status >> runs >> uses;
  const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(status, 1);
  for (const char* line : {"Failed to ALLOCATE DISC SPACE for DATABASE file",
                           "The record of run R1 could not be created.", "Run attempt R1 failed!!."})
    EXPECT_NE(said.find(line), std::string::npos) << line << "\n" << said;
  for (const char* line : {"SFHUSE", "completed."})
    EXPECT_EQ(said.find(line), std::string::npos) << line << "\n" << said;
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(uses, 0u);
}

// A capacity stop before an element ends the loop there: what was stored
// is sorted and the run completes with it.
TEST_F(FatigueRun, CapacityStopKeepsWhatWasStored) {
  example::ModelOptions o;
  o.elements = 3;
  o.angles = {0.0};
  o.frequencies = 5;
  Model(o);
  // Directories 1 to 5 are asked before each element: the third finds
  // them full.
  SetSpaceQueryForTests(&SpaceStandIn);
  FreeSpace().full_after = 2 * 5;
  ASSERT_EQ(RunElements("R1"), 0) << Joined();
  EXPECT_TRUE(Said("STOP OF EXECUTION !!!!   Run: R1")) << Joined();
  EXPECT_TRUE(Said("Number of elements completed:      2")) << Joined();
  EXPECT_EQ(Uses().size(), 2u);
  EXPECT_TRUE(Said("To print the results from the run R1, use command:")) << Joined();
  EXPECT_TRUE(Said("Run R1 completed."));
}

// The model of O whose stress records of the last frequency give the
// components in the reverse order (component definition 2).
kf::Model ReversedLastFrequency(const example::ModelOptions& o) {
  kf::Model m = example::FatigueModel(o);
  for (kf::Group& g : m.superelements[0].groups) {
    if (g.name == "RDSTRESS") g.records.push_back(kf::Numbers({2, 6, 6, 5, 4, 3, 2, 1}));
    if (g.name != "RVSTRESS") continue;
    for (kf::Record& r : g.records) {
      if (std::lround(r.words[0].value) % 100 != o.frequencies) continue;
      r.words[3] = 2;
      // Six (real, imaginary) pairs per point.
      for (size_t at = 4; at + 12 <= r.words.size(); at += 12)
        for (size_t k = 0; k < 3; ++k) {
          std::swap(r.words[at + 2 * k], r.words[at + 10 - 2 * k]);
          std::swap(r.words[at + 2 * k + 1], r.words[at + 11 - 2 * k]);
        }
    }
  }
  return m;
}

// Records that change their component definition from frequency to
// frequency within each element are checked as records that keep one.
TEST_F(FatigueRun, ComponentOrderChangingWithinAnElementChecksAlike) {
  example::ModelOptions o;
  o.elements = 6;
  o.angles = {0.0, 1.5707963267948966};
  o.frequencies = 4;
  o.full_tensor = true;
  std::vector<std::vector<Use>> uses;
  for (bool reversed : {false, true}) {
    TearDown();
    SetUp();
    // A database of its own.
    const std::filesystem::path folder = std::filesystem::current_path() / (reversed ? "reversed" : "kept");
    std::filesystem::create_directory(folder);
    std::filesystem::current_path(folder);
    if (reversed) {
      Model(ReversedLastFrequency(o), o);
    } else {
      Model(o);
    }
    ASSERT_EQ(RunElements("R1"), 0) << Joined();
    uses.push_back(Uses());
  }
  ASSERT_EQ(uses[0].size(), 6u);
  ASSERT_EQ(uses[1].size(), 6u);
  for (size_t e = 0; e < 6; ++e) {
    EXPECT_EQ(uses[1][e].member, uses[0][e].member);
    EXPECT_EQ(uses[1][e].rea, uses[0][e].rea) << e;
    EXPECT_EQ(uses[1][e].cyc, uses[0][e].cyc) << e;
    EXPECT_EQ(uses[1][e].pos, uses[0][e].pos) << e;
  }
}

// Progress is reported from ten elements on, the last report at the
// total; results not saved are not checked for room.
class Progress : public FatigueRun {
 protected:
  void Check(int n) {
    example::ModelOptions o;
    o.elements = n;
    o.angles = {0.0};
    o.frequencies = 4;
    o.uniform = true;
    Model(o, {{2.0f, 6.0f, 1.0f}});
    SetSpaceQueryForTests(&SpaceStandIn);
    ASSERT_EQ(RunElements("R1", false), 0) << Joined();
    // Only the utilisation print after the run asks (directories 1 and 2).
    EXPECT_EQ(FreeSpace().calls, 2);
    const std::vector<Use> uses = Uses();
    ASSERT_EQ(uses.size(), static_cast<size_t>(n));
    // Uniform stresses: every element has the same usage factor.
    for (const Use& u : uses) EXPECT_FLOAT_EQ(u.rea, uses[0].rea);
    EXPECT_EQ(Said("Fatigue analysis process:"), n >= 10) << Joined();
    if (n >= 10) {
      EXPECT_TRUE(Said("  " + std::to_string(n) + "/ " + std::to_string(n) + " (100%)")) << Joined();
    }
  }
};

TEST_F(Progress, NoneForNineElements) { Check(9); }
TEST_F(Progress, ReportedForTenElements) { Check(10); }

}  // namespace
}  // namespace sf::test

namespace sf::test {
namespace {

// The free space of the capacity check before each element; the fifth
// element is not reached.
void KillSelf(int, int& total, int& used, int& free, int& status) {
  if (++FreeSpace().calls > 4 * 5) raise(SIGKILL);
  total = free = 1000000;
  used = status = 0;
}

// A run killed in its element loop leaves the database as it was saved
// before the run: it reopens without the run, whose name is free again,
// and the run goes through; on one thread and on several, killed while
// elements are computed ahead of the one stored.
TEST_F(FatigueRun, KilledRunComesBackAsBeforeTheRun) {
  example::ModelOptions o;
  o.elements = 12;
  o.angles = {0.0};
  o.frequencies = 4;
  for (const char* threads : {"1", "8"}) {
    SCOPED_TRACE(threads);
    TearDown();
    SetUp();
    const std::filesystem::path folder = std::filesystem::current_path() / (std::string("t") + threads);
    std::filesystem::create_directory(folder);
    std::filesystem::current_path(folder);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      setenv("VERGOL_THREADS", threads, 1);
      Model(o, {{2.0f, 6.0f, 1.0f}});
      SetSpaceQueryForTests(&KillSelf);
      RunElements("R1");
      _exit(3);  // not reached: the run is killed
    }
    int wst = 0;
    ASSERT_EQ(waitpid(child, &wst, 0), child);
    ASSERT_TRUE(WIFSIGNALED(wst)) << wst;
    EXPECT_EQ(WTERMSIG(wst), SIGKILL);
    Clear();
    ASSERT_EQ(Start("Old"), 0) << Joined();
    EXPECT_EQ(Runs(), 0);
    EXPECT_TRUE(Uses().empty());
    ASSERT_EQ(RunElements("R1"), 0) << Joined();
    EXPECT_EQ(Uses().size(), 12u);
    EXPECT_TRUE(Said("Run R1 completed."));
  }
}

}  // namespace
}  // namespace sf::test

namespace sf::test {
namespace {

// A database saved after a run reopens with it; a second run stores the
// same usage factors, cycles and positions.
TEST_F(FatigueRun, ReopenedDatabaseRunsTheSame) {
  example::ModelOptions o;
  o.elements = 3;
  o.frequencies = 5;
  Model(o);
  ASSERT_EQ(RunElements("R1"), 0) << Joined();
  Exit();
  Reset();
  InstallRunStore();
  ASSERT_EQ(Start("Old"), 0) << Joined();
  EXPECT_EQ(Runs(), 1);
  ASSERT_EQ(RunElements("R2"), 0) << Joined();
  const std::vector<Use> uses = Uses();
  ASSERT_EQ(uses.size(), 6u);
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(uses[k].member, uses[k + 3].member);
    EXPECT_NE(uses[k].run, uses[k + 3].run);
    EXPECT_EQ(uses[k].rea, uses[k + 3].rea) << k;
    EXPECT_EQ(uses[k].cyc, uses[k + 3].cyc) << k;
    EXPECT_EQ(uses[k].pos, uses[k + 3].pos) << k;
  }
}

}  // namespace
}  // namespace sf::test

namespace sf::test {
namespace {

// A database whose wave directions hold frequencies of one count but other
// values (as FILE TRANSFER stored a file of such directions before it
// refused them) runs no check: the run is refused before anything is
// stored. With the second direction's frequencies those of the first
// again, the run matches the independent computation.
TEST_F(FatigueRun, DirectionsOfOtherFrequenciesAreRefused) {
  example::ModelOptions o;
  o.elements = 1;
  const std::vector<Cell> cells = {{2.5f, 7.0f, 0.6f}, {4.0f, 9.0f, 0.4f}};
  Model(o, cells);
  const auto second_direction = [&](double shift) {
    DataSetGuard guard(1);
    const Fld dir = F("FWD.DIR");
    std::vector<float> w;
    for (int q = 1; q <= o.frequencies; ++q) w.push_back(static_cast<float>(example::Frequency(o, q) + shift));
    SetReals(F("FWD.OMG"), Next(dir, Next(dir, -1)), w);
  };
  second_direction(0.05);
  Clear();
  EXPECT_EQ(RunElements("R1"), 1);
  EXPECT_TRUE(
      Said("Wave frequencies must be the same for all wave directions, but frequency 1 is 0.300000 for direction   "
           "90.00 and 0.250000 for the first direction"))
      << Joined();
  EXPECT_TRUE(Said("Run attempt R1 failed!!.")) << Joined();
  EXPECT_EQ(Runs(), 0);
  EXPECT_TRUE(Uses().empty());
  second_direction(0);
  Clear();
  ASSERT_EQ(RunElements("R1"), 0) << Joined();
  const std::vector<Use> uses = Uses();
  ASSERT_EQ(uses.size(), 1u);
  const independent::Expected x = Independent(o, cells, 1, 8, 20);
  EXPECT_NEAR(uses[0].rea, x.damage, kTolerance * x.damage);
}

}  // namespace
}  // namespace sf::test
