// Element and hotspot runs on any number of threads: the stored records,
// the files written and every printed line are those of a run on one
// thread, for whole runs, hotspot runs of one hotspot and of hundreds, a
// run on a two-slope S-N curve, runs that stop on the capacity check, runs
// whose check fails on reading or on computing, a run killed midway, runs
// that write the VTF file and the dump, and a hotspot run that skips a
// point; on more than one thread the checks are computed on the workers.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "fatigue/core/tests/line_mode_session.h"
#include "fatigue/hotspots/hotspots.h"
#include "fatigue/output/tests/output_fixture.h"
#include "fatigue/run/workers.h"
#include "runtime/system/dates.h"

namespace sf::test {
namespace {

namespace fs = std::filesystem;

// What a run left: its status, the printed lines (the clock times of the
// progress report taken out), the usage factors and every file of its
// folder, the database's among them, after the session's end (with the
// clocks fixed, so that the run's CPU and wall-clock marks match), and the
// result records of every element stored. The database file of a run that
// stops early differs in words of the file's own bookkeeping, the counts of
// record accesses of the tables that the elements read ahead were read
// from: its records are compared.
struct Outcome {
  int status = 0;
  std::vector<std::string> lines;
  std::vector<std::string> uses;
  std::map<std::string, std::string> files;
  std::vector<float> results;
  long long computed = 0;  // checks computed on the workers
};

std::string Untimed(const std::string& line) {
  static const std::regex progress("^( *[0-9]+/ [0-9]+ \\( *[0-9]+%\\)).*");
  static const std::regex clock("[0-9]+:[0-9][0-9]:[0-9][0-9](\\.[0-9]+)?");
  return std::regex_replace(std::regex_replace(line, progress, "$1"), clock, "h:mm:ss");
}

// The first offset where A and B differ, -1 when none does.
long long FirstDifference(const std::string& a, const std::string& b) {
  const auto d = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  if (d.first == a.end() && d.second == b.end()) return -1;
  return d.first - a.begin();
}

class Threads : public OutputRun, public ::testing::WithParamInterface<size_t> {
 public:
  // A run of the table, with a line it prints and a file it writes.
  struct Case {
    const char* name;
    std::function<int(Threads&)> run;
    const char* said;
    const char* file;
    bool whole = true;     // the database's file compared byte for byte
    bool computes = true;  // a check is computed in this process
  };
  static const std::vector<Case>& Cases();

 protected:
  // Runs RUN in a new folder NAME with THREADS threads.
  Outcome Run(const std::string& name, int threads, const std::function<int()>& run) {
    TearDown();
    SetUp();
    rt::FixClockForTests(1765000000);
    const fs::path folder = fs::current_path() / name;
    fs::create_directory(folder);
    fs::current_path(folder);
    setenv("VERGOL_THREADS", std::to_string(threads).c_str(), 1);
    Outcome r;
    const long long tasks = WorkerTasksForTests();
    r.status = run();
    r.computed = WorkerTasksForTests() - tasks;
    unsetenv("VERGOL_THREADS");
    for (const Use& u : Uses())
      r.uses.push_back(u.member + " " + std::to_string(u.rea) + " " + std::to_string(u.cyc) + " " +
                       std::to_string(u.pos) + " " + std::to_string(u.run));
    // The result records of every element stored, read back.
    for (const Use& u : RunPar().check_kind == "ELEMENT " ? Uses() : std::vector<Use>()) {
      RunParameters& p = RunPar();
      DataSetGuard guard(2);
      p.check_object_record = FindText(F("MEM.NAM"), Right(u.member, 8));
      p.check_object_number = std::stoi(u.member);
      p.NPOS = 8;
      int st = 0;
      SFDSPG("GET", st);
      r.results.push_back(static_cast<float>(st));
      const WorkArrays& w = Work();
      for (const std::vector<float>* v : {&w.moment_m0, &w.moment_m1, &w.moment_m2, &w.moment_m4, &w.sea_state_damage,
                                          &w.sea_state_cycles, &w.stress_tf_spm})
        r.results.insert(r.results.end(), v->begin(), v->end());
    }
    Exit();
    rt::FixClockForTests(-1);
    for (const std::string& l : test_stub::CapturedLines()) r.lines.push_back(Untimed(l));
    for (const fs::directory_entry& f : fs::directory_iterator(folder)) {
      std::ifstream in(f.path(), std::ios::binary);
      r.files[f.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return r;
  }

  // Every dump option on, files D*.lis.
  static void DumpOptions() {
    RunParameters& p = RunPar();
    p.dump_options.fill(true);
    p.exceedence_levels = 11;
    p.new_dump_file = true;
    for (const char* k : {"DMP", "PEX"}) {
      DACHTC(std::string(k) + " FIL PRFX", " ");
      DACHTC(std::string(k) + " FIL NAME", std::string("D") + k);
      DACHTC(std::string(k) + " FIL EXT ", "lis");
    }
    p.dump_requested = true;
  }
};

// The range where the two segments of the two-slope curve meet: within
// the stress ranges of the generated model.
constexpr float kTwoSlopeRange = 1.0e6f;

example::ModelOptions Small(int elements) {
  example::ModelOptions o;
  o.elements = elements;
  o.angles = {0.0, 1.5707963267948966};
  o.frequencies = 4;
  return o;
}

// A generated model of N elements with full stress tensors.
example::ModelOptions Tensors(int n) {
  example::ModelOptions o = Small(n);
  o.full_tensor = true;
  return o;
}

// The model of Small(12) whose element 7 has a first stress record one
// point short.
kf::Model ShortRecord() {
  kf::Model m = example::FatigueModel(Small(12));
  for (kf::Group& g : m.superelements[0].groups)
    if (g.name == "RVSTRESS") g.records[6].words.erase(g.records[6].words.end() - 12, g.records[6].words.end());
  return m;
}

// The free space of the capacity check before each element; the run is
// killed before its seventh element.
void KillBeforeSeventh(int, int& total, int& used, int& free, int& status) {
  if (++FreeSpace().calls > 6 * 5) raise(SIGKILL);
  total = free = 1000000;
  used = status = 0;
}

// The default curve K1 made two-slope: slope 3 above the range S, 5 below
// it, the segments meeting at S.
void TwoSlopeCurve(float s) {
  DataSetGuard guard(0);
  int st = 0;
  SETCDR(1, st);
  ASSERT_EQ(st, 0);
  const int rec = FindText(F("SNC.NAM"), "K1      ");
  ASSERT_GT(rec, 0);
  const float loga = 12 + 2 * std::log10(s);
  SetReals(F("SNC.PAR"), rec, std::vector<float>{3, s, 0, 12, 5, 0, 0, loga, 0, 0});
}

// The command that makes hotspot NAME on element E of the strip (1 to the
// last but one): the hotspot and its t/2 point at nodes of E, its 3t/2
// point at a node of the next element.
std::string Hotspot(const std::string& name, int e) {
  const int a = 4 * (e - 1) + 1;
  return "CREATE FATIGUE-CHECK-POINTS HOTSPOT-CHECK '" + name + "' NODE " + std::to_string(a) + " " +
         std::to_string(e) + " NODE " + std::to_string(a + 4) + " " + std::to_string(e) + " NODE " +
         std::to_string(a + 8) + " " + std::to_string(e + 1) + " SKIP CURRENT-SUPERELEMENT INCLUDE " + name;
}

// N hotspots H1 .. HN over the first ELEMENTS - 1 elements in turn.
std::vector<std::string> Hotspots(int n, int elements) {
  std::vector<std::string> lines;
  for (int k = 0; k < n; ++k) lines.push_back(Hotspot("H" + std::to_string(k + 1), 1 + k % (elements - 1)));
  return lines;
}

// The hotspots made by LINES in line mode, BEFORE done, and the hotspot run
// H1 with its results saved or not: its status.
int HotspotRun(const std::vector<std::string>& lines, bool save = true, const std::function<void()>& before = {}) {
  StartLineMode();
  AIRGCB(1, rt::AsRoutine(&SFHOTS), "SFHOTS");
  RunLines(lines);
  if (before) before();
  Put("Run", "H1");
  Put("Txt", "Hotspot run");
  PutAlt("FatChckTyp", "Hotspot Fatigue Check");
  PutAlt("SavResHot", save ? "Yes" : "No");
  const int st = Call(SFRUNC, "Run+Fat+Acc");
  const std::vector<std::string> said = test_stub::CapturedLines();
  EndLineMode();
  test_stub::CapturedLines() = said;
  return st;
}

// Element NAME of the model renamed, as if gone from it.
void Rename(const std::string& name) {
  DataSetGuard guard(2);
  const int rec = FindText(F("MEM.NAM"), Right(name, 8));
  ASSERT_GT(rec, 0);
  SetText(F("MEM.NAM"), rec, Right("X" + name, 8));
}

const std::vector<Threads::Case>& Threads::Cases() {
  static const std::vector<Case> cases = {
      {"example",
       [](Threads& t) {
         t.Model(example::ExampleOptions());
         return t.RunElements("R1");
       },
       "Run R1 completed.", "T.MOD"},
      {"several hundred elements",
       [](Threads& t) {
         t.Model(Tensors(300));
         return t.RunElements("R1");
       },
       " 300/ 300 (100%)", "T.MOD"},
      {"components and Weibull parameters",
       [](Threads& t) {
         t.Model(Small(12));
         t.Sp1AndSxxComponents();
         RunPar().weibull_parameters_switch = 1;
         return t.RunElements("R1");
       },
       "Run R1 completed.", "T.MOD"},
      {"two-slope S-N curve",
       [](Threads& t) {
         t.Model(Tensors(64));
         TwoSlopeCurve(kTwoSlopeRange);
         return t.RunElements("R1");
       },
       " 64/ 64 (100%)", "T.MOD"},
      {"hotspot run",
       [](Threads& t) {
         t.Model({});
         return HotspotRun(
             {"CREATE FATIGUE-CHECK-POINTS HOTSPOT-CHECK 'End' NODE 1 1 NODE 5 1 NODE 9 2 SKIP "
              "CURRENT-SUPERELEMENT INCLUDE H1"});
       },
       "Run H1 completed.", "T.MOD"},
      {"hotspots over several batches of the run's list",
       [](Threads& t) {
         // 2,100 points: the run's hotspot list is appended to at the
         // 1,000th and 2,000th point and at the end.
         t.Model(Small(12));
         return HotspotRun(Hotspots(700, 12));
       },
       "Run H1 completed.", "T.MOD"},
      {"hotspot run that stops on the capacity check",
       [](Threads& t) {
         // Directories 1 to 5 are asked before each point: the second
         // hotspot's 3t/2 point finds them full.
         t.Model(Small(12));
         SetSpaceQueryForTests(&SpaceStandIn);
         FreeSpace().full_after = 4 * 5;
         return HotspotRun(Hotspots(6, 12));
       },
       "Run H1 completed.", "T.MOD", false},
      {"hotspot point that cannot be checked",
       [](Threads& t) {
         // The 3t/2 point of the sixth hotspot lies in element 7, whose
         // stress record is short.
         t.Model(ShortRecord(), Small(12));
         return HotspotRun(Hotspots(11, 12));
       },
       "ERROR IN S/R SFGLB WHEN READING STRESS POINT DEF.", "T.MOD"},
      {"hotspot check that fails on computing",
       [](Threads& t) {
         // Every point's rainflow count refuses the seed: the run ends at
         // the first point, with the later ones computed ahead.
         t.Model(Small(12));
         DACHIC("RAINFLOW OPTION", 1);
         DACHRC("RAINFLOW TIME STEPS", 0.5f);
         DACHIC("RAINFLOW NOF STEPS", 8);
         DACHIC("RAINFLOW SEED", 0);
         return HotspotRun(Hotspots(11, 12));
       },
       "Error from SFSTOC", "T.MOD", false},
      {"hotspot run with a point skipped",
       [](Threads& t) {
         // The third hotspot's 3t/2 point is gone from the model: its
         // hotspot takes the amplitudes of the 3t/2 point checked last, the
         // second hotspot's.
         t.Model(Small(12));
         return HotspotRun(Hotspots(5, 12), true, [] { Rename("4"); });
       },
       "is not in the model; the point is skipped.", "T.MOD"},
      {"dump of an unsaved hotspot run",
       [](Threads& t) {
         t.Model(Small(12));
         t.Identity();
         t.DumpOptions();
         return HotspotRun(Hotspots(11, 12), false);
       },
       "Run H1 completed.", "DDMP.lis"},
      {"capacity stop",
       [](Threads& t) {
         t.Model(Small(12));
         // Directories 1 to 5 are asked before each element: the seventh
         // finds them full.
         SetSpaceQueryForTests(&SpaceStandIn);
         FreeSpace().full_after = 6 * 5;
         return t.RunElements("R1");
       },
       "Number of elements completed:      6", "T.MOD", false},
      {"element that cannot be checked",
       [](Threads& t) {
         t.Model(ShortRecord(), Small(12));
         return t.RunElements("R1");
       },
       "ERROR IN S/R SFGLB WHEN READING STRESS POINT DEF.", "T.MOD"},
      {"check that fails on computing",
       [](Threads& t) {
         // Every element's rainflow count refuses the seed: the run ends
         // at the first element, with the later ones computed ahead.
         t.Model(Small(40));
         DACHIC("RAINFLOW OPTION", 1);
         DACHRC("RAINFLOW TIME STEPS", 0.5f);
         DACHIC("RAINFLOW NOF STEPS", 8);
         DACHIC("RAINFLOW SEED", 0);
         return t.RunElements("R1");
       },
       "Error from SFSTOC", "T.MOD", false},
      {"run killed midway",
       [](Threads& t) {
         const pid_t child = fork();
         if (child == 0) {
           t.Model(Small(40));
           SetSpaceQueryForTests(&KillBeforeSeventh);
           t.RunElements("R1");
           _exit(3);  // not reached: the run is killed
         }
         int wst = 0;
         EXPECT_EQ(waitpid(child, &wst, 0), child);
         EXPECT_TRUE(WIFSIGNALED(wst) && WTERMSIG(wst) == SIGKILL) << wst;
         t.Clear();
         EXPECT_EQ(t.Start("Old"), 0);
         EXPECT_EQ(t.Runs(), 0);
         return 0;
       },
       nullptr, "T.MOD", true, false},
      {"VTF and dump during the run",
       [](Threads& t) {
         t.Model(Small(12));
         t.Identity();
         t.VtfOptions("R", 1);
         RunPar().vtf_requested = true;
         t.DumpOptions();
         return t.RunElements("R1", false);
       },
       "Run R1 completed.", "R.vtf"},
      {"dump of the saved run",
       [](Threads& t) {
         t.Model(Small(12));
         t.Identity();
         t.DumpOptions();
         return t.RunElements("R1");
       },
       "Run R1 completed.", "DDMP.lis"},
  };
  return cases;
}

TEST_P(Threads, RunsAlikeOnOneTwoAndEightThreads) {
  const Case& c = Cases()[GetParam()];
  const std::function<int()> run = [&] { return c.run(*this); };
  int folder = 0;
  const Outcome one = Run("f" + std::to_string(++folder), 1, run);
  if (c.said != nullptr) {
    EXPECT_TRUE(std::any_of(one.lines.begin(), one.lines.end(),
                            [&](const std::string& l) { return l.find(c.said) != std::string::npos; }));
  }
  EXPECT_TRUE(one.files.count(c.file));
  EXPECT_EQ(one.computed, 0);
  for (int threads : {2, 8}) {
    SCOPED_TRACE(threads);
    const Outcome more = Run("f" + std::to_string(++folder), threads, run);
    EXPECT_EQ(more.computed > 0, c.computes);
    EXPECT_EQ(more.status, one.status);
    EXPECT_EQ(more.lines, one.lines);
    EXPECT_EQ(more.uses, one.uses);
    EXPECT_EQ(more.results, one.results);
    ASSERT_EQ(more.files.size(), one.files.size());
    for (const auto& [file, bytes] : one.files) {
      if (c.whole || file != "T.MOD") {
        EXPECT_EQ(FirstDifference(more.files.at(file), bytes), -1) << file;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Threads, ::testing::Range<size_t>(0, Threads::Cases().size()),
                         [](const ::testing::TestParamInfo<size_t>& i) {
                           std::string name = Threads::Cases()[i.param].name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
}  // namespace sf::test
