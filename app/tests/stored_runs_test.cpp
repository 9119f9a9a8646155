// The runs of the bundled fatigue example read back in later sessions: one
// program makes the runs and their outputs; then each output is made again
// by a program of its own on the saved database, as its first command, and
// equals the output of the runs' own session value for value; again after
// that program has made a run with another wave climate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "app/tests/run_vergol.h"
#include "examples/fatigue/example_model.h"
#include "fatigue/reports/tests/normalised_print.h"
#include "graphics/drivers/plot_readers.h"
#include "menus/compiled_menu.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) { return vtest::ReadWholeFile(p.string()); }

// TEXT without the lines that tell when it was written.
std::string Undated(const std::string& text) {
  std::istringstream in(text);
  std::string out;
  for (std::string l; std::getline(in, l);)
    if (l.find("DATE") == std::string::npos && l.find("date") == std::string::npos) out += l + "\n";
  return out;
}

// The numbers written in E form (computed values) on the lines after each
// line of TEXT that holds FROM, up to an empty line or one that begins with
// UNTIL.
std::vector<double> Values(const std::string& text, const std::string& from, const std::string& until) {
  std::istringstream in(text);
  std::vector<double> v;
  bool inside = false;
  for (std::string l; std::getline(in, l);) {
    if (l.find(from) != std::string::npos) {
      inside = true;
      continue;
    }
    if (!inside) continue;
    if (l.find_first_not_of(' ') == std::string::npos || (!until.empty() && l.rfind(until, 0) == 0)) {
      inside = false;
      continue;
    }
    std::istringstream words(l);
    for (std::string w; words >> w;)
      if (w.find('E') != std::string::npos) v.push_back(std::strtod(w.c_str(), nullptr));
  }
  return v;
}

// "" when LATER equals SAME, else their first line that differs.
std::string Difference(const std::string& later, const std::string& same) {
  std::istringstream a(later), b(same);
  std::string la, lb;
  for (int n = 1;; ++n) {
    const bool more_a = static_cast<bool>(std::getline(a, la)), more_b = static_cast<bool>(std::getline(b, lb));
    if (!more_a && !more_b) return "";
    if (!more_a || !more_b || la != lb)
      return "line " + std::to_string(n) + ": later \"" + (more_a ? la : "(end)") + "\", same session \"" +
             (more_b ? lb : "(end)") + "\"";
  }
}

bool AnyNonZero(const std::vector<double>& v) {
  for (double d : v)
    if (d != 0) return true;
  return false;
}

// The file of FOLDER whose name ends with SUFFIX (empty when none or more).
fs::path EndingWith(const fs::path& folder, const std::string& suffix) {
  fs::path found;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string n = e.path().filename().string();
    if (n.size() < suffix.size() || n.compare(n.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
    if (!found.empty()) return {};
    found = e.path();
  }
  return found;
}

// The pen strokes of the HP-GL plot FILE.
size_t Strokes(const fs::path& file, std::string* listing = nullptr) {
  std::vector<dv::read::Polyline> lines;
  std::string why;
  EXPECT_TRUE(dv::read::ReadHpgl(Read(file), lines, &why)) << file << ": " << why;
  if (listing) *listing = dv::read::Dump(lines);
  return lines.size();
}

// One output of a stored run: the command lines that make it (the first
// reads the run's results) and the kind of files it writes.
enum class Kind { kDump, kVtf, kLongTerm, kPlot };
struct Output {
  std::string name;  // file name in the runs' session
  Kind kind;
  std::vector<std::string> lines;
  std::vector<std::string> unlabelled = {};  // a display: the same without labels
};

// The display of RUN's usage factors above LIMIT plotted as NAME.
std::vector<std::string> Plot(const std::string& name, const std::string& run, const std::string& limit) {
  return {"DISPLAY FATIGUE-CHECK-RESULTS " + run + " USAGE-FACTOR ABOVE " + limit,
          "SET PLOT ON './' '" + name + "' HPGL-7550 A4 ;", "DISPLAY PLOT"};
}

const char* const kDumpOptions = "NEW ON ON ON ON ON ON 10 ON 10 ON";

std::vector<Output> Outputs() {
  const std::string vtf = "PRINT FATIGUE-RESULTS-VTF-FILE ( ONLY R1 ) ";
  const std::string part = " NEW ELEMENT-FATIGUE-POINT-RESULTS PART-DAMAGE ";
  const std::string ltr =
      " NEW R1 ELEMENT ELEMENT-RESULTS PROBABILITY-LEVELS ALL SXX ( 'Max Stress' 'Stress Amplitude' )";
  std::vector<Output> v = {
      {"DR1", Kind::kDump, {"PRINT FATIGUE-RESULTS-DUMP R1 ELEMENT DEFAULT"}},
      {"DH1", Kind::kDump, {"PRINT FATIGUE-RESULTS-DUMP H1 HOTSPOT H1"}},
      // Every kind of VTF result: element values, values per check position,
      // part damage per wave direction and per sea state, long-term values.
      {"V1", Kind::kVtf, {vtf + "V1 NEW ELEMENT-RESULTS MAX-USAGE-FACTOR"}},
      {"V2", Kind::kVtf, {vtf + "V2 NEW ELEMENT-RESULTS FATIGUE-LIFE 0"}},
      {"V3", Kind::kVtf, {vtf + "V3 NEW ELEMENT-RESULTS STRESS-CYCLES"}},
      {"V7", Kind::kVtf, {vtf + "V7 NEW ELEMENT-RESULTS THICKNESS-CORRECTION"}},
      {"V8", Kind::kVtf, {vtf + "V8 NEW ELEMENT-RESULTS AXIAL-STRESS-K-FACTOR"}},
      {"V9", Kind::kVtf, {vtf + "V9 NEW ELEMENT-RESULTS BENDING-STRESS-K-FACTOR"}},
      {"V10", Kind::kVtf, {vtf + "V10 NEW ELEMENT-RESULTS SHEAR-STRESS-K-FACTOR"}},
      {"VP", Kind::kVtf, {vtf + "VP NEW ELEMENT-FATIGUE-POINT-RESULTS ACCUMULATED-DAMAGE USAGE-FACTOR"}},
      {"V11", Kind::kVtf, {vtf + "V11" + part + "WAVE-DIRECTION 90 USAGE-FACTOR"}},
      {"V12", Kind::kVtf, {vtf + "V12" + part + "WAVE-DIRECTION 90 DAMAGE-FRACTION"}},
      {"V13", Kind::kVtf, {vtf + "V13" + part + "SEA-STATE 0 1 STRESS-CYCLES"}},
      {"V17", Kind::kVtf, {vtf + "V17" + part + "WAVE-DIRECTION 90 PRINCIPAL-STRESS 0.65"}},
      {"VL",
       Kind::kVtf,
       {vtf + "VL NEW LONG-TERM-RESPONSE ELEMENT-RESULTS PROBABILITY-EXPONENT 4 ALL ( ONLY SXX ) 'Max Stress'"}},
      // The long-term component records of each kind of run.
      {"LR1", Kind::kLongTerm, {"PRINT LONG-TERM-RESPONSE 'LR1'" + ltr}},
      {"LH1",
       Kind::kLongTerm,
       {"PRINT LONG-TERM-RESPONSE 'LH1' NEW H1 HOTSPOT PROBABILITY-LEVELS ALL SP1 ( 'Max Stress' 'Stress "
        "Amplitude' )"}},
      {"PR1", Kind::kPlot, Plot("PR1", "R1", "0.1"), Plot("PR1U", "R1", "1000")},
      {"PH1", Kind::kPlot, Plot("PH1", "H1", "0.01"), Plot("PH1U", "H1", "1000")},
  };
  return v;
}

// The example's commands with the dump, the Weibull parameters and the
// long-term statistics of two stress components on, the runs, then LINES.
std::string ExampleRuns(const std::string& lines) {
  std::ifstream example(fs::path(VERGOL_SOURCE_DIR) / "examples/fatigue/commands.inp");
  std::string out;
  for (std::string line; std::getline(example, line) && line != "EXIT";) {
    if (line.rfind("RUN FATIGUE-CHECK R1", 0) == 0)
      out += std::string("DEFINE FATIGUE-RESULTS-DUMP 'RUN' ") + kDumpOptions +
             "\n"
             "DEFINE WEIBULL-PARAMETERS ON\n"
             "DEFINE LONG-TERM-PROBABILITIES ON 20 ( 4 8 ) WEIBULL-FIT\n"
             "DEFINE LONG-TERM-STRESS ON SCF-NO LOCAL STATIC-NO ( SP1 SXX )\n";
    out += line + "\n";
  }
  return out + lines + "EXIT\n";
}

// Runs each of JOBS (a folder and the commands to run there on its
// database) as a program of its own, four at a time.
std::vector<RunResult> RunAll(const std::vector<std::pair<fs::path, std::string>>& jobs) {
  std::vector<RunResult> results(jobs.size());
  for (size_t first = 0; first < jobs.size(); first += 4) {
    std::vector<std::future<RunResult>> running;
    for (size_t i = first; i < std::min(jobs.size(), first + 4); ++i) {
      std::ofstream(jobs[i].first / "commands.inp") << jobs[i].second;
      running.push_back(std::async(std::launch::async, [&jobs, i] {
        return RunVergol(jobs[i].first, "-L /PREFIX=./ /NAME=FATIGUE /STATUS=Old",
                         (jobs[i].first / "commands.inp").string());
      }));
    }
    for (size_t i = first; i < std::min(jobs.size(), first + 4); ++i) results[i] = running[i - first].get();
  }
  return results;
}

class StoredRuns : public ::testing::Test {
 protected:
  // The runs and every output in their own session, the dumps under their
  // own names, and each display once more without labels (every value below
  // its limit).
  void MakeRuns() {
    ASSERT_TRUE(example::kf::WriteFile((dir_.path() / "EXAMPLE.KIN").string(),
                                       example::kf::KinBytes(example::FatigueModel(example::ExampleOptions()))));
    std::string lines;
    for (const Output& o : Outputs()) {
      if (o.kind == Kind::kDump) lines += "DEFINE FATIGUE-RESULTS-DUMP '" + o.name + "' " + kDumpOptions + "\n";
      for (const std::string& l : o.lines) lines += l + "\n";
      for (const std::string& l : o.unlabelled) lines += l + "\n";
    }
    std::ofstream(dir_.file("runs.inp")) << ExampleRuns(lines);
    const RunResult r = RunVergol(dir_.path(), "-L /PREFIX=./ /NAME=FATIGUE /STATUS=New", dir_.file("runs.inp"));
    ASSERT_EQ(r.code, 0) << r.out;
    ASSERT_NE(r.out.find("Run H1 completed."), std::string::npos) << r.out;
  }

  // Each output made by a new program on the saved database, BEFORE (lines)
  // first, then the output's own lines: its files against those of the runs'
  // session.
  void ExpectReadBack(const std::string& before) {
    const std::vector<Output> outputs = Outputs();
    std::vector<std::pair<fs::path, std::string>> jobs;
    for (const Output& o : outputs) {
      const fs::path f = dir_.path() / ("later-" + o.name);
      fs::create_directories(f);
      for (const char* file : {"EXAMPLE.KIN", "FATIGUE.MOD", "FATIGUE.JNL"})
        fs::copy_file(dir_.path() / file, f / file);
      std::string commands = before;
      for (const std::string& l : o.lines) commands += l + "\n";
      jobs.emplace_back(f, commands + "EXIT\n");
    }
    const std::vector<RunResult> results = RunAll(jobs);
    for (size_t i = 0; i < outputs.size(); ++i) {
      const Output& o = outputs[i];
      const fs::path& later = jobs[i].first;
      SCOPED_TRACE(o.name);
      ASSERT_EQ(results[i].code, 0) << results[i].out;
      if (!before.empty()) {
        EXPECT_NE(results[i].out.find("Run R2 completed."), std::string::npos) << results[i].out;
      }
      EXPECT_EQ(results[i].out.find("ould not get"), std::string::npos) << results[i].out;
      switch (o.kind) {
        case Kind::kDump:
          for (const char* file : {"Dmp.lis", "Pex.lis"}) {
            const std::string same = Read(dir_.path() / (o.name + file)), next = Read(EndingWith(later, file));
            EXPECT_EQ(Difference(Undated(next), Undated(same)), "") << file;
          }
          EXPECT_TRUE(AnyNonZero(Values(Read(dir_.path() / (o.name + "Dmp.lis")), "Damage       Cycles", "")));
          EXPECT_TRUE(AnyNonZero(Values(Read(dir_.path() / (o.name + "Pex.lis")), "Stress range", "")));
          break;
        case Kind::kVtf: {
          const std::string same = Read(dir_.path() / (o.name + ".vtf"));
          EXPECT_EQ(Difference(Undated(Read(later / (o.name + ".vtf"))), Undated(same)), "");
          EXPECT_TRUE(AnyNonZero(Values(same, "%PER_ELEMENT", "*")));
          break;
        }
        case Kind::kLongTerm: {
          const std::string same = Read(dir_.path() / (o.name + ".lis"));
          EXPECT_EQ(Difference(Undated(Read(later / (o.name + ".lis"))), Undated(same)), "");
          EXPECT_TRUE(AnyNonZero(Values(same, "Parameter   Pnt", "")));
          break;
        }
        case Kind::kPlot: {
          std::string same, next;
          const size_t strokes = Strokes(dir_.path() / (o.name + ".HP70"), &same);
          Strokes(later / (o.name + ".HP70"), &next);
          EXPECT_EQ(Difference(next, same), "");
          // The values above the limit are written at the check positions.
          EXPECT_GT(strokes, Strokes(dir_.path() / (o.name + "U.HP70")));
          break;
        }
      }
    }
  }

  vtest::TempDir dir_{"stored"};
};

TEST_F(StoredRuns, ReadBackWholeInALaterSession) {
  MakeRuns();
  ExpectReadBack("");
}

// The later program first makes run R2 on two wave directions with a
// scatter diagram of three cells: R1 is read with its own climate.
TEST_F(StoredRuns, ReadBackWholeAfterARunWithAnotherClimate) {
  MakeRuns();
  ExpectReadBack(
      "CREATE WAVE-STATISTICS SCAT2 'Another climate' SCATTER-DIAGRAM PROBABILITY ( ONLY 3 8 0.5 5 10 0.3 6 11 0.2 )\n"
      "ASSIGN WAVE-SPECTRUM-SHAPE SCAT2 PIERSON-MOSKOWITZ ALL\n"
      "ASSIGN WAVE-SPREADING-FUNCTION SCAT2 COS2 ALL\n"
      "ASSIGN WAVE-DIRECTION-PROBABILITY 0 0.5\n"
      "ASSIGN WAVE-DIRECTION-PROBABILITY 90 0\n"
      "ASSIGN WAVE-DIRECTION-PROBABILITY 180 0.5\n"
      "ASSIGN WAVE-DIRECTION-PROBABILITY 270 0\n"
      "ASSIGN WAVE-STATISTICS 0 SCAT2\n"
      "ASSIGN WAVE-STATISTICS 180 SCAT2\n"
      "RUN FATIGUE-CHECK R2 'Another climate' ELEMENT-FATIGUE-CHECK YES\n");
}

// The lines of the print file TEXT without their carriage-control column.
std::vector<std::string> PrintLines(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l.empty() ? l : l.substr(1));
  return lines;
}

// The rows of run RUN in the part on executed runs of the wave direction
// overview TEXT.
std::vector<std::string> OverviewRows(const std::string& text, const std::string& run) {
  std::vector<std::string> rows;
  bool runs = false, inside = false;
  for (const std::string& l : PrintLines(text)) {
    if (l.find("Wave direction data of executed Runs:") != std::string::npos) runs = true;
    if (!runs) continue;
    if (l.rfind(run + " ", 0) == 0) inside = true;
    if (inside && l.find_first_not_of(' ') == std::string::npos) break;
    if (inside) rows.push_back(l.substr(0, l.find_last_not_of(' ') + 1));
  }
  return rows;
}

// The program's menu description with the frame library's dialogs of the
// fatigue constants and of the deletion of check results active, as FILE.
void MenuWithFrameDialogs(const fs::path& file) {
  std::ofstream out(file);
  for (const char* const* line = vergol::CompiledMenuLines(); *line != nullptr; ++line) {
    std::string l = *line;
    for (const char* dialog :
         {"ActTxt \"+Fat\" IfState \"NotUsed\" CbkUpd FCSDEF", "ActTxt \"+Chk\" IfState \"NotUsed\" CbkUpd FCDELU"})
      if (l.find(dialog) != std::string::npos) l.erase(l.find(" IfState \"NotUsed\""), 18);
    out << l << "\n";
  }
}

// What leaves the run name R1 free again before a run of that name is made
// once more, and the program's status after it.
struct NameFreedBy {
  const char* name;
  const char* first;
  int status;
};

// A run name used again, after the run of that name was deleted (by the
// fatigue application's command or by the frame library's, which the
// accumulate step of the fatigue constants also finds) or failed once its
// wave environment was stored: the new run shows only its own records and
// climate, in the overview, the dump and the results, as run R2 made beside
// it in the same climate does.
class RunNameUsedAgain : public StoredRuns {
 protected:
  void Check(const NameFreedBy& c) {
    const fs::path f = dir_.path() / c.name;
    fs::create_directories(f);
    ASSERT_TRUE(example::kf::WriteFile((f / "EXAMPLE.KIN").string(),
                                       example::kf::KinBytes(example::FatigueModel(example::ExampleOptions()))));
    std::ifstream example(fs::path(VERGOL_SOURCE_DIR) / "examples/fatigue/commands.inp");
    std::ofstream commands(f / "runs.inp");
    for (std::string line; std::getline(example, line) && line.rfind("RUN ", 0) != 0;) commands << line << "\n";
    commands << "DEFINE FATIGUE-RESULTS-DUMP 'R1' " << kDumpOptions << "\n"
             << c.first
             << "ASSIGN WAVE-DIRECTION-PROBABILITY 0 0.5\n"
                "ASSIGN WAVE-DIRECTION-PROBABILITY 90 0\n"
                "ASSIGN WAVE-DIRECTION-PROBABILITY 180 0.5\n"
                "ASSIGN WAVE-DIRECTION-PROBABILITY 270 0\n"
                "RUN FATIGUE-CHECK R1 'Again' ELEMENT-FATIGUE-CHECK YES\n"
                "RUN FATIGUE-CHECK R2 'Beside' ELEMENT-FATIGUE-CHECK YES\n"
                "EXIT\n";
    commands.close();
    const std::string menu = "-L /MENUFILE=" + (dir_.path() / "frame.mnu").string();
    const RunResult r = RunVergol(f, menu + " /PREFIX=./ /NAME=FATIGUE /STATUS=New", (f / "runs.inp").string());
    ASSERT_EQ(r.code, c.status) << r.out;
    ASSERT_NE(r.out.find("Run R2 completed."), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Results exist."), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("you have defined to be added"), std::string::npos) << r.out;
    std::ofstream(f / "prints.inp") << "SET PRINT FILE 60 20 './' 'OVERVIEW' PORTRAIT\n"
                                       "PRINT RUN-OVERVIEW WAVE-DIRECTION-DATA\n"
                                       "PRINT FATIGUE-RESULTS-DUMP R1 ELEMENT DEFAULT\n"
                                       "DEFINE FATIGUE-RESULTS-DUMP 'R2' "
                                    << kDumpOptions
                                    << "\n"
                                       "PRINT FATIGUE-RESULTS-DUMP R2 ELEMENT DEFAULT\n"
                                       "SET PRINT FILE 60 20 './' 'R1' PORTRAIT\n"
                                       "PRINT FATIGUE-CHECK-RESULTS R1 ELEMENT WORST-SEA-STATE FULL ALL\n"
                                       "SET PRINT FILE 60 20 './' 'R2' PORTRAIT\n"
                                       "PRINT FATIGUE-CHECK-RESULTS R2 ELEMENT WORST-SEA-STATE FULL ALL\n"
                                       "EXIT\n";
    const RunResult p = RunVergol(f, "-L /PREFIX=./ /NAME=FATIGUE /STATUS=Old", (f / "prints.inp").string());
    ASSERT_EQ(p.code, 0) << p.out;
    const std::string overview = Read(f / "OVERVIEW.LIS");
    const std::vector<std::string> r1 = OverviewRows(overview, "R1"), r2 = OverviewRows(overview, "R2");
    EXPECT_EQ(r1.size(), 2u) << overview;
    EXPECT_EQ(r2.size(), 2u) << overview;
    for (size_t i = 0; i < std::min(r1.size(), r2.size()); ++i) {
      EXPECT_NE(r1[i].find("0.5"), std::string::npos) << r1[i];
      EXPECT_EQ(r1[i].substr(2), r2[i].substr(2));
    }
    // The same values under the other run's name.
    const auto as_r1 = [](std::string text) {
      for (size_t at = text.find("R2"); at != std::string::npos; at = text.find("R2", at)) text.replace(at, 2, "R1");
      return text;
    };
    for (const char* file : {"Dmp.lis", "Pex.lis"})
      EXPECT_EQ(Difference(Undated(Read(f / ("R1" + std::string(file)))),
                           as_r1(Undated(Read(f / ("R2" + std::string(file)))))),
                "")
          << file;
    EXPECT_EQ(
        Difference(sf::test::NormalisedPrint(Read(f / "R1.LIS")), as_r1(sf::test::NormalisedPrint(Read(f / "R2.LIS")))),
        "");
  }
};

TEST_F(RunNameUsedAgain, HasOnlyItsOwnClimate) {
  const NameFreedBy cases[] = {
      {"deleted", "RUN FATIGUE-CHECK R1 'First' ELEMENT-FATIGUE-CHECK YES\nDELETE RUN-CASE R1\n", 0},
      {"frame",
       "RUN FATIGUE-CHECK R1 'First' ELEMENT-FATIGUE-CHECK YES\n"
       "DEFINE FATIGUE-CONSTANTS 20 -1 ZQBC-I R1 1 0 1 3 0.8 1 1 2.5 2.5 2.5 1 1 1\n"
       "DELETE FATIGUE-CHECK-RESULTS R1\n",
       0},
      // The elements' S-N curve is gone: the run fails after its climate is
      // stored.
      {"failed",
       "CREATE SN-CURVE USR1 USER 'Own curve' 3 1E8 7 DEFAULT-TAIL\n"
       "ASSIGN SN-CURVE DEFAULT USR1\n"
       "DELETE SN-CURVE USR1\n"
       "RUN FATIGUE-CHECK R1 'First' ELEMENT-FATIGUE-CHECK YES\n"
       "ASSIGN SN-CURVE DEFAULT ZQBC-I\n",
       2}};
  MenuWithFrameDialogs(dir_.path() / "frame.mnu");
  for (const NameFreedBy& c : cases) {
    SCOPED_TRACE(c.name);
    Check(c);
  }
}

// The fatigue constants of the frame library's dialog given from command
// files, on the example's new database and again on it opened later: no
// setting is reported missing, and each run takes the fatigue life given
// before it.
TEST_F(StoredRuns, FatigueConstantsFromCommandFiles) {
  ASSERT_TRUE(example::kf::WriteFile((dir_.path() / "EXAMPLE.KIN").string(),
                                     example::kf::KinBytes(example::FatigueModel(example::ExampleOptions()))));
  MenuWithFrameDialogs(dir_.path() / "frame.mnu");
  const auto constants = [](const char* life) {
    return "DEFINE FATIGUE-CONSTANTS " + std::string(life) + " -1 ZQBC-I NONE 1 0 1 3 0.8 1 1 2.5 2.5 2.5 1 1 1\n";
  };
  std::ifstream example(fs::path(VERGOL_SOURCE_DIR) / "examples/fatigue/commands.inp");
  std::ofstream first(dir_.file("first.inp"));
  for (std::string line; std::getline(example, line) && line.rfind("RUN ", 0) != 0;) first << line << "\n";
  first << constants("25") << "RUN FATIGUE-CHECK R1 'Life 25' ELEMENT-FATIGUE-CHECK YES\nEXIT\n";
  first.close();
  std::ofstream(dir_.file("later.inp")) << constants("40")
                                        << "RUN FATIGUE-CHECK R2 'Life 40' ELEMENT-FATIGUE-CHECK YES\n"
                                           "SET PRINT FILE 60 20 './' 'R1' PORTRAIT\n"
                                           "PRINT FATIGUE-CHECK-RESULTS R1 ELEMENT WORST-SEA-STATE FULL ALL\n"
                                           "SET PRINT FILE 60 20 './' 'R2' PORTRAIT\n"
                                           "PRINT FATIGUE-CHECK-RESULTS R2 ELEMENT WORST-SEA-STATE FULL ALL\n"
                                           "EXIT\n";
  const std::string menu = "-L /MENUFILE=" + (dir_.path() / "frame.mnu").string() + " /PREFIX=./ /NAME=FATIGUE";
  for (const char* step : {"first", "later"}) {
    SCOPED_TRACE(step);
    const RunResult r = RunVergol(dir_.path(), menu + (step[0] == 'f' ? " /STATUS=New" : " /STATUS=Old"),
                                  dir_.file(std::string(step) + ".inp"));
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("non-existing"), std::string::npos) << r.out;
  }
  for (const auto& [run, life] : {std::pair{"R1", "25.0"}, std::pair{"R2", "40.0"}})
    EXPECT_NE(Read(dir_.path() / (std::string(run) + ".LIS")).find(std::string(": ") + life + " years"),
              std::string::npos)
        << run;
}

// The long-term section of the run overview states, for runs made with each
// fit and with the Weibull parameters printed or not, the fit and the print
// each run used, and in the current settings those defined.
TEST_F(StoredRuns, OverviewStatesTheLongTermMethodARunUsed) {
  struct Case {
    const char* run;
    const char* fit;      // of the definition
    const char* weibull;  // WEIBULL-PARAMETERS
    const char* method;   // shown
    const char* print;    // shown in the run's row
    const char* current;  // the current settings' line of the print
  } cases[] = {
      {"WY", "WEIBULL-FIT", "ON", "Weibull", "Yes", "Weibull parameters   : Will be printed"},
      {"WN", "WEIBULL-FIT", "OFF", "Weibull", "No", "Weibull parameters   : Will not be printed"},
      {"NY", "NUMERICAL-FIT", "ON", "Numerical", "Yes", "Weibull parameters   : Will be printed"},
      {"NN", "NUMERICAL-FIT", "OFF", "Numerical", "No", "Weibull parameters   : Will not be printed"},
  };
  ASSERT_TRUE(example::kf::WriteFile((dir_.path() / "EXAMPLE.KIN").string(),
                                     example::kf::KinBytes(example::FatigueModel(example::ExampleOptions()))));
  std::ifstream example(fs::path(VERGOL_SOURCE_DIR) / "examples/fatigue/commands.inp");
  std::ofstream commands(dir_.file("overview.inp"));
  for (std::string line; std::getline(example, line) && line.rfind("RUN ", 0) != 0;) commands << line << "\n";
  for (const Case& c : cases)
    commands << "DEFINE LONG-TERM-PROBABILITIES ON 20 ( 4 8 ) " << c.fit << "\n"
             << "DEFINE WEIBULL-PARAMETERS " << c.weibull << "\n"
             << "RUN FATIGUE-CHECK " << c.run << " 'Long-term statistics' ELEMENT-FATIGUE-CHECK YES\n"
             << "SET PRINT FILE 60 20 './' '" << c.run << "' PORTRAIT\n"
             << "PRINT RUN-OVERVIEW LONG-TERM-PROBABILITIES\n";
  commands << "EXIT\n";
  commands.close();
  const RunResult r = RunVergol(dir_.path(), "-L /PREFIX=./ /NAME=FATIGUE /STATUS=New", dir_.file("overview.inp"));
  ASSERT_EQ(r.code, 0) << r.out;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.run);
    const std::string text = Read(dir_.path() / (std::string(c.run) + ".LIS"));
    std::string row;
    for (const std::string& l : PrintLines(text))
      if (l.rfind(std::string(c.run) + " ", 0) == 0) row = l;
    ASSERT_FALSE(row.empty()) << text;
    row.resize(std::max<size_t>(row.size(), 60), ' ');
    EXPECT_EQ(row.substr(13, 2), "On") << row;
    EXPECT_EQ(row.substr(21, std::string(c.method).size()), c.method) << row;
    EXPECT_EQ(row.substr(47, std::string(c.print).size()), c.print) << row;
    EXPECT_NE(text.find(std::string("Curve fit method     : ") + c.method), std::string::npos) << text;
    EXPECT_NE(text.find(c.current), std::string::npos) << text;
  }
}

// The dump asked for at the end of a run walks the current selection: it
// equals the dump printed by command afterwards, and the selection and the
// dump defined stay for the next run.
TEST_F(StoredRuns, DumpAtTheEndOfARunHoldsEveryPositionOfTheSelection) {
  ASSERT_TRUE(example::kf::WriteFile((dir_.path() / "EXAMPLE.KIN").string(),
                                     example::kf::KinBytes(example::FatigueModel(example::ExampleOptions()))));
  std::ifstream example(fs::path(VERGOL_SOURCE_DIR) / "examples/fatigue/commands.inp");
  std::ofstream commands(dir_.file("dump.inp"));
  for (std::string line; std::getline(example, line) && line.rfind("CREATE FATIGUE-CHECK-POINTS", 0) != 0;) {
    if (line.rfind("RUN FATIGUE-CHECK R1", 0) == 0)
      commands << "DEFINE FATIGUE-RESULTS-DUMP 'RUN' " << kDumpOptions << "\n";
    commands << line << "\n";
  }
  commands << "DEFINE FATIGUE-RESULTS-DUMP 'COMMAND' " << kDumpOptions
           << "\n"
              "PRINT FATIGUE-RESULTS-DUMP R1 ELEMENT DEFAULT\n"
              "DEFINE FATIGUE-RESULTS-DUMP 'AGAIN' "
           << kDumpOptions
           << "\n"
              "RUN FATIGUE-CHECK R2 'Again' ELEMENT-FATIGUE-CHECK YES\n"
              "EXIT\n";
  commands.close();
  const RunResult r = RunVergol(dir_.path(), "-L /PREFIX=./ /NAME=FATIGUE /STATUS=New", dir_.file("dump.inp"));
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("not exist"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Selection of"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Run R2 completed."), std::string::npos) << r.out;
  const std::string run = Read(dir_.path() / "RUNDmp.lis");
  // Four elements of eight positions each.
  EXPECT_EQ(Values(run, "Damage       Cycles", "").size(), 2u * 4u * 8u);
  EXPECT_TRUE(AnyNonZero(Values(run, "Damage       Cycles", "")));
  EXPECT_EQ(Difference(Undated(run), Undated(Read(dir_.path() / "COMMANDDmp.lis"))), "");
  EXPECT_EQ(Difference(Undated(Read(dir_.path() / "RUNPex.lis")), Undated(Read(dir_.path() / "COMMANDPex.lis"))), "");
  EXPECT_NE(Read(dir_.path() / "AGAINDmp.lis").find("RUN      : R2"), std::string::npos);
}

}  // namespace
