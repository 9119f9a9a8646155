// Test support: the program run in line mode on the bundled fatigue
// example's command files (or their model and climate followed by lines of
// the test), and the database it leaves opened in the test's process as the
// program starts, with the stored runs, usage factors and result tables.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/main_unit.h"
#include "app/tests/run_vergol.h"
#include "examples/fatigue/example_model.h"
#include "fatigue/core/session.h"
#include "fatigue/core/tests/session_driver.h"
#include "fatigue/run/tests/independent.h"
#include "testing/temp_dir.h"

namespace sf::test {

namespace ind = independent;

// The S-N curve of the examples, the library's default: slope 3 above the
// stress range at 10^7 cycles, slope 5 below (N/m^2); its intercepts as
// stored, in single precision (a rounding of 1e-6 in log a is 2e-6 in
// damage).
inline const ind::SnCurve kExampleCurve = [] {
  ind::SnCurve c{3, 12.65f + 18.0f, 0, 5, 16.42f + 30.0f};
  c.s1 = std::pow(10.0, (c.loga1 - 7) / 3);
  return c;
}();

// The example's climate: its command file's scatter diagram on four
// directions with their probabilities, spread by cos^2.
inline ind::Climate ExampleClimate() { return {{{2.5, 7, 0.6}, {4, 9, 0.4}}, {0.4, 0.2, 0.3, 0.1}, 2}; }

// What the run printed from its table of the highest usage factors to its
// last line.
inline std::string Tables(const std::string& out, const std::string& run) {
  const size_t a = out.find("H I G H E S T  U S A G E  F A C T O R S");
  const size_t b = out.find("Run " + run + " completed.");
  return a == std::string::npos || b == std::string::npos || b < a ? std::string() : out.substr(a, b - a);
}

struct Use {
  std::string member;
  float rea, cyc;
  int pos, run, htp;
  bool operator==(const Use&) const = default;
};

// Folders for the program's runs; the database a run leaves is opened in
// the test's process afterwards, as the program starts.
class ExampleRuns : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override {
    Close();
    std::filesystem::current_path(old_);
    ResetModules();
  }
  static void Reset() {
    ResetModules();
    PRGREG();
    QuietMessages();
  }
  // The session of the test's process ends and its files are closed.
  static void Close() {
    SFCLOS();
    int st = 0;
    CLOS73(0, st);
  }

  // A new folder NAME with the results file MODEL as FILE.KIN.
  std::filesystem::path Folder(const std::string& name, const kf::Model& model, const std::string& file) {
    const std::filesystem::path f = dir_.path() / name;
    std::filesystem::create_directories(f);
    EXPECT_TRUE(kf::WriteFile((f / (file + ".KIN")).string(), kf::KinBytes(model)));
    return f;
  }
  // The same with the example's results file of options O.
  std::filesystem::path Folder(const std::string& name, const example::ModelOptions& o, const std::string& file) {
    return Folder(name, example::FatigueModel(o), file);
  }
  // Runs the program in FOLDER on the example's command file COMMANDS with
  // the database FATIGUE of STATUS.
  static RunResult Run(const std::filesystem::path& folder, const std::string& commands,
                       const std::string& status = "New") {
    const std::filesystem::path file = std::filesystem::path(VERGOL_SOURCE_DIR) / "examples/fatigue" / commands;
    return RunVergol(folder, "-L /PREFIX=./ /NAME=FATIGUE /STATUS=" + status, file.string());
  }
  // Runs the program in FOLDER on the example's command file COMMANDS up
  // to its first run (the model and the climate), then on LINES and EXIT.
  static RunResult RunAfterClimate(const std::filesystem::path& folder, const std::string& lines,
                                   const std::string& commands = "commands.inp") {
    std::ifstream example(std::filesystem::path(VERGOL_SOURCE_DIR) / "examples/fatigue" / commands);
    const std::filesystem::path file = folder / "commands.inp";
    std::ofstream out(file);
    for (std::string line; std::getline(example, line) && line.rfind("RUN ", 0) != 0;) out << line << "\n";
    out << lines << "EXIT\n";
    out.close();
    return RunVergol(folder, "-L /PREFIX=./ /NAME=FATIGUE /STATUS=New", file.string());
  }
  // Opens the database FATIGUE in FOLDER as the program does.
  void Open(const std::filesystem::path& folder) {
    Close();
    Reset();
    std::filesystem::current_path(folder);
    ASSERT_EQ(StartSession("Old", "FATIGUE"), 0);
  }

  static int RunRecord(const std::string& name) {
    DataSetGuard guard(2);
    return FindText(F("RUN.NAM"), Right(name, 8));
  }
  // The usage-factor records of the run NAME in storage order.
  static std::vector<Use> Uses(const std::string& name) {
    const int run = RunRecord(name);
    DataSetGuard guard(2);
    std::vector<Use> v;
    const Fld rea = F("USE.REA");
    for (int r = Next(rea, -1); r > 0; r = Next(rea, r))
      if (Int(F("USE.RUN"), r) == run)
        v.push_back({std::string(FTrimBoth(Text(F("USE.MEM"), r, 8))), Real(rea, r), Real(F("USE.CYC"), r),
                     Int(F("USE.POS"), r), run, Int(F("USE.HTP"), r)});
    return v;
  }

 public:
  // The S-N curve NAME as its record holds it, in single precision.
  static ind::SnCurve StoredCurve(const std::string& name) {
    DataSetGuard guard(1);
    const int rec = FindText(F("SNC.NAM"), Pad(name, 8));
    EXPECT_GT(rec, 0) << name;
    const std::vector<float> p = Reals(F("SNC.PAR"), rec, 10);
    EXPECT_EQ(p.size(), 10u) << name;
    if (p.size() < 10) return {};
    return {p[0], p[3], p[1], p[4], p[7], p[5], p[8], p[9]};
  }

 protected:
  static std::vector<int> EnvironmentCounts(const std::string& run) {
    DataSetGuard guard(1);
    const int env = FindText(F("ENV.NAM"), Right(run, 8));
    return env > 0 ? Ints(F("ENV.NSZ"), env, 8) : std::vector<int>{};
  }
  // The values (sea state by position) of result table CODE of element
  // NAME of run RUN; of its field FIELD (CODE when blank) and component
  // COMPONENT (none when 0).
  static std::vector<float> Stored(int dir, const std::string& code, int run, const std::string& name, int size,
                                   const std::string& field = "", int component = 0) {
    int member = 0;
    {
      DataSetGuard guard(2);
      member = FindText(F("MEM.NAM"), Right(name, 8));
    }
    DataSetGuard guard(dir);
    std::vector<int> key = {run, member, std::stoi(name)};
    if (component > 0) key.push_back(component);
    const Fld idt = F(code + ".IDT");
    int ipos = 0, rec = -1;
    if (idt.ok) DSKIA1(idt.tab, idt.fld, JNONE, key.data(), static_cast<int>(key.size()), ipos, rec);
    return rec > 0 ? Reals(F(code + "." + (field.empty() ? code : field)), rec, size) : std::vector<float>{};
  }

  vtest::TempDir dir_{"example"};
  std::filesystem::path old_ = std::filesystem::current_path();
};

}  // namespace sf::test
