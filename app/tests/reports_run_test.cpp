// The bundled fatigue example run by the program in line mode from its
// command file, its results printed to print files and comma-separated
// files in that session and a second one on the saved database; the files
// and the runs' boxes of the highest usage factors against goldens.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/tests/run_vergol.h"
#include "examples/fatigue/example_model.h"
#include "fatigue/reports/tests/normalised_print.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// TEXT against the golden file NAME of this folder's goldens; written
// instead when VERGOL_UPDATE_GOLDEN is set.
void ExpectGolden(const std::string& name, const std::string& text) {
  const fs::path path = fs::path(VERGOL_SOURCE_DIR) / "app/tests/golden" / name;
  if (std::getenv("VERGOL_UPDATE_GOLDEN")) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return;
  }
  EXPECT_EQ(text, Read(path)) << name;
}

// The boxes of the highest usage factors that the runs showed, in order.
std::string HighestBoxes(const std::string& out) {
  std::istringstream in(out);
  std::string line, prev, boxes;
  bool inside = false;
  while (std::getline(in, line)) {
    if (!inside && line.find("H I G H E S T  U S A G E  F A C T O R S") != std::string::npos) {
      inside = true;
      boxes += prev + "\n";
    }
    if (inside) {
      boxes += line + "\n";
      const size_t first = line.find_first_not_of(' ');
      if (first != std::string::npos && line[first] == '-') inside = false;
    }
    prev = line;
  }
  return boxes;
}

// A new folder named with PREFIX holding the example's results file
// EXAMPLE.KIN; empty when it cannot be written.
fs::path ExampleFolder(const std::string& prefix) {
  const fs::path d = fs::temp_directory_path() / (prefix + std::to_string(getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  if (!example::kf::WriteFile((d / "EXAMPLE.KIN").string(),
                              example::kf::KinBytes(example::FatigueModel(example::ExampleOptions()))))
    return {};
  return d;
}

TEST(ExampleReports, TheExampleRunsAndItsResultsPrint) {
  const fs::path d = ExampleFolder("vergol_example_reports_");
  ASSERT_FALSE(d.empty());
  // The example's commands with Weibull parameters stored, the element run's
  // prints after it; then, in a second session on the saved database, the
  // runs, the overview and the hotspot run's prints: both orientations, the
  // three priorities, both formats and each kind of range, to the print
  // file and the comma-separated file.
  const std::string element_prints =
      "SET PRINT FILE 60 20 './' 'ELEMENTS' PORTRAIT\n"
      "PRINT FATIGUE-CHECK-RESULTS R1 ELEMENT WORST-USAGE-FACTOR FULL ALL\n"
      "PRINT FATIGUE-CHECK-RESULTS R1 ELEMENT SELECTED-ELEMENTS SUMMARY BETWEEN 0.1 0.25\n"
      "SET PRINT FILE 60 20 './' 'ELEMENTS' LANDSCAPE\n"
      "PRINT FATIGUE-CHECK-RESULTS R1 ELEMENT WORST-SEA-STATE FULL ABOVE 0.2\n"
      "SET PRINT CSV-FILE 60 20 './' 'ELEMENTS' PORTRAIT\n"
      "PRINT FATIGUE-CHECK-RESULTS R1 ELEMENT WORST-USAGE-FACTOR FULL ALL\n";
  std::ifstream example(fs::path(VERGOL_SOURCE_DIR) / "examples/fatigue/commands.inp");
  std::ofstream commands(d / "example.inp");
  for (std::string line; std::getline(example, line);) {
    const bool element_run = line.rfind("RUN FATIGUE-CHECK R1", 0) == 0;
    if (element_run) commands << "DEFINE WEIBULL-PARAMETERS ON\n";
    commands << line << "\n";
    if (element_run) commands << element_prints;
  }
  commands.close();
  std::ofstream(d / "prints.inp")
      << "SET PRINT FILE 60 20 './' 'HOTSPOTS' PORTRAIT\n"
         "PRINT RUN\n"
         "PRINT RUN-OVERVIEW ALL\n"
         "PRINT FATIGUE-CHECK-RESULTS H1 HOTSPOT WORST-SEA-STATE FULL ALL HOTSPOTS-AND-INTERPOLATION-POINTS\n"
         "SET PRINT FILE 60 20 './' 'HOTSPOTS' LANDSCAPE\n"
         "PRINT FATIGUE-CHECK-RESULTS H1 HOTSPOT WORST-USAGE-FACTOR SUMMARY BELOW 0.5 HOTSPOTS\n"
         "SET PRINT CSV-FILE 60 20 './' 'HOTSPOTS' PORTRAIT\n"
         "PRINT FATIGUE-CHECK-RESULTS H1 HOTSPOT SELECTED-HOTSPOTS FULL ALL HOTSPOTS\n"
         "EXIT\n";
  const RunResult r = RunVergol(d, "-L /PREFIX=./ /NAME=FATIGUE /STATUS=New", (d / "example.inp").string());
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("Run R1 completed."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Run H1 completed."), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("not built yet"), std::string::npos) << r.out;
  const RunResult p = RunVergol(d, "-L /PREFIX=./ /NAME=FATIGUE /STATUS=Old", (d / "prints.inp").string());
  ASSERT_EQ(p.code, 0) << p.out;
  ExpectGolden("example_highest.txt", HighestBoxes(r.out));
  for (const char* file : {"ELEMENTS.LIS", "HOTSPOTS.LIS", "ELEMENTS.csv", "HOTSPOTS.csv"})
    ExpectGolden(std::string("example_") + file, sf::test::NormalisedPrint(Read(d / file)));
  fs::remove_all(d);
}

// The kind of run and the run of each fatigue result print of TEXT, in
// order ("ELEMENT R1 "); the pages of one print count once.
std::string PrintedRuns(const std::string& text) {
  std::string runs, last;
  const std::string results = " fatigue check results";
  for (size_t at = text.find(results); at != std::string::npos; at = text.find(results, at + 1)) {
    const size_t kind = text.rfind(' ', at - 1);
    const size_t run = text.find("Run: ", at);
    if (kind == std::string::npos || run == std::string::npos) break;
    const std::string print =
        text.substr(kind + 1, at - kind - 1) + " " + text.substr(run + 5, text.find(' ', run + 5) - run - 5) + " ";
    if (print != last) runs += print;
    last = print;
  }
  return runs;
}

// One session prints the element run, runs the hotspot check, then prints
// the new hotspot run and the element run again: the print dialog offers
// the run made after it was first opened and the kind of the run chosen.
TEST(ExampleReports, ElementAndHotspotRunsPrintInOneSession) {
  const fs::path d = ExampleFolder("vergol_example_both_");
  ASSERT_FALSE(d.empty());
  const std::string element = "PRINT FATIGUE-CHECK-RESULTS R1 ELEMENT WORST-USAGE-FACTOR SUMMARY ALL\n";
  std::ifstream example(fs::path(VERGOL_SOURCE_DIR) / "examples/fatigue/commands.inp");
  std::ofstream commands(d / "both.inp");
  for (std::string line; std::getline(example, line);) {
    if (line == "EXIT")
      commands << "PRINT FATIGUE-CHECK-RESULTS H1 HOTSPOT WORST-USAGE-FACTOR SUMMARY ALL HOTSPOTS\n" << element;
    commands << line << "\n";
    if (line.rfind("RUN FATIGUE-CHECK R1", 0) == 0)
      commands << "SET PRINT FILE 60 20 './' 'BOTH' PORTRAIT\n" << element;
  }
  commands.close();
  const RunResult r = RunVergol(d, "-L /PREFIX=./ /NAME=FATIGUE /STATUS=New", (d / "both.inp").string());
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("Run H1 completed."), std::string::npos) << r.out;
  EXPECT_EQ(PrintedRuns(Read(d / "BOTH.LIS")), "ELEMENT R1 HOTSPOT H1 ELEMENT R1 ") << r.out;
  fs::remove_all(d);
}

// After DELETE RUN-CASE the dialogs' run lists no longer offer the deleted
// run: the dump print, whose list was filled while the run existed, refuses
// it and still takes the run kept.
TEST(ExampleReports, ADeletedRunLeavesTheRunLists) {
  const fs::path d = ExampleFolder("vergol_example_delete_");
  ASSERT_FALSE(d.empty());
  std::ifstream example(fs::path(VERGOL_SOURCE_DIR) / "examples/fatigue/commands.inp");
  std::ofstream commands(d / "delete.inp");
  for (std::string line; std::getline(example, line);) {
    if (line.rfind("CREATE FATIGUE-CHECK-POINTS", 0) == 0) break;
    commands << line << "\n";
  }
  commands << "RUN FATIGUE-CHECK R2 'Second run' ELEMENT-FATIGUE-CHECK YES\n"
              "PRINT FATIGUE-RESULTS-DUMP R1 ELEMENT 1\n"
              "DELETE RUN-CASE R1\n"
              "PRINT FATIGUE-RESULTS-DUMP R2 ELEMENT 1\n"
              "PRINT FATIGUE-RESULTS-DUMP R1 ELEMENT 1\n"
              "EXIT\n";
  commands.close();
  const RunResult r = RunVergol(d, "-L /PREFIX=./ /NAME=FATIGUE /STATUS=New", (d / "delete.inp").string());
  EXPECT_NE(r.out.find("Run R1 deleted"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Dump Print of Fatigue Results for run R2"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("R1 does not match alternative list"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Run name list is empty"), std::string::npos) << r.out;
  fs::remove_all(d);
}

// The value rows of the tables of a long-term response file, in order,
// without trailing blanks.
std::vector<std::string> LtrRows(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> rows;
  for (std::string l; std::getline(in, l);)
    if (l.rfind('#', 0) != 0 && (l.find("E+") != std::string::npos || l.find("E-") != std::string::npos))
      rows.push_back(l.substr(0, l.find_last_not_of(' ') + 1));
  return rows;
}

// PRINT LONG-TERM-RESPONSE and the long-term VTF print from a command file:
// the stress component lists offer the principal stress and the run's
// long-term components, which stay those the run was made with when others
// are defined later. On the
// example, whose stress is uniaxial along x, the stored Sxx tables equal
// those of the principal stress.
TEST(ExampleReports, LongTermResponseOfAStoredComponentFromACommandFile) {
  const fs::path d = ExampleFolder("vergol_example_ltr_");
  ASSERT_FALSE(d.empty());
  std::ifstream example(fs::path(VERGOL_SOURCE_DIR) / "examples/fatigue/commands.inp");
  std::ofstream commands(d / "ltr.inp");
  for (std::string line; std::getline(example, line);) {
    if (line.rfind("RUN FATIGUE-CHECK R1", 0) == 0)
      commands << "DEFINE LONG-TERM-PROBABILITIES ON 20 ( 4 8 ) WEIBULL-FIT\n"
                  "DEFINE LONG-TERM-STRESS ON SCF-NO LOCAL STATIC-NO ( SP1 SXX )\n";
    if (line.rfind("CREATE FATIGUE-CHECK-POINTS", 0) == 0) break;
    commands << line << "\n";
  }
  const std::string print = "ELEMENT ELEMENT-RESULTS PROBABILITY-LEVELS ALL";
  commands << "PRINT LONG-TERM-RESPONSE 'X' NEW R1 " << print << " SXX ( 'Max Stress' 'Stress Amplitude' )\n"
           << "PRINT LONG-TERM-RESPONSE 'P' NEW R1 " << print << " SP1 ( 'Max Stress' 'Stress Amplitude' )\n"
           << "PRINT FATIGUE-RESULTS-VTF-FILE R1 V NEW LONG-TERM-RESPONSE ELEMENT-RESULTS PROBABILITY-EXPONENT 4 "
              "ALL SXX 'Max Stress'\n"
           // Other long-term components defined since: R1 is read with its own.
           << "DEFINE LONG-TERM-STRESS ON SCF-NO LOCAL STATIC-NO ( ONLY SXX SYY )\n"
           << "PRINT LONG-TERM-RESPONSE 'Y' NEW R1 " << print << " SXX ( 'Max Stress' 'Stress Amplitude' )\n"
           << "PRINT FATIGUE-RESULTS-VTF-FILE ( ONLY R1 ) U NEW LONG-TERM-RESPONSE ELEMENT-RESULTS "
              "PROBABILITY-EXPONENT 4 ALL ( ONLY SXX ) 'Max Stress'\n"
           << "EXIT\n";
  commands.close();
  const RunResult r = RunVergol(d, "-L /PREFIX=./ /NAME=FATIGUE /STATUS=New", (d / "ltr.inp").string());
  ASSERT_EQ(r.code, 0) << r.out;
  const std::string x = Read(d / "X.lis"), p = Read(d / "P.lis");
  EXPECT_NE(x.find("# Stress component      : Sxx"), std::string::npos) << x;
  EXPECT_NE(p.find("# Stress component      : Sp1"), std::string::npos) << p;
  const std::vector<std::string> rx = LtrRows(x), rp = LtrRows(p);
  ASSERT_EQ(rx.size(), 4u * 15u) << x;
  EXPECT_EQ(rx, rp);
  EXPECT_EQ(LtrRows(Read(d / "Y.lis")), rx);
  EXPECT_NE(Read(d / "U.vtf").find("%NAME \"LtrPar: MaxStress-Sxx/Loc PrbLev=-4.0 WeibFit WavDir=All\""),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("Invalid name of stress component"), std::string::npos) << r.out;
  EXPECT_NE(Read(d / "V.vtf").find("%NAME \"LtrPar: MaxStress-Sxx/Loc PrbLev=-4.0 WeibFit WavDir=All\""),
            std::string::npos);
  fs::remove_all(d);
}

// The print dialogs offer the lists of the run chosen, not of the last run:
// after a hotspot run on two hotspots and an element run of the long-term
// component Syy alone (whose VTF print offers Syy and not the principal
// stress), the long-term response and VTF prints of the first run take its
// component Sxx (with the definitions of that run in force), and the dump
// print of the hotspot run takes its second hotspot.
TEST(ExampleReports, PrintDialogsOfferTheListsOfTheRunChosen) {
  const fs::path d = ExampleFolder("vergol_example_chosen_");
  ASSERT_FALSE(d.empty());
  const std::string components = "DEFINE LONG-TERM-STRESS ON SCF-NO LOCAL STATIC-NO ( ONLY SP1 SXX )\n";
  std::ifstream example(fs::path(VERGOL_SOURCE_DIR) / "examples/fatigue/commands.inp");
  std::ofstream commands(d / "chosen.inp");
  for (std::string line; std::getline(example, line);) {
    if (line.rfind("RUN FATIGUE-CHECK R1", 0) == 0)
      commands << "DEFINE LONG-TERM-PROBABILITIES ON 20 ( 4 8 ) WEIBULL-FIT\n" << components;
    if (line == "EXIT") break;
    commands << line << "\n";
  }
  commands << "CREATE FATIGUE-CHECK-POINTS HOTSPOT-CHECK 'Second' NODE 2 1 NODE 6 2 NODE 14 4 SKIP "
              "CURRENT-SUPERELEMENT INCLUDE H2\n"
              "DEFINE FATIGUE-RESULTS-DUMP 'DMP' NEW OFF OFF OFF OFF ON OFF OFF\n"
              "RUN FATIGUE-CHECK HB 'Both hotspots' HOTSPOT-FATIGUE-CHECK YES\n"
              "DEFINE LONG-TERM-STRESS ON SCF-NO LOCAL STATIC-NO ( ONLY SYY )\n"
              "RUN FATIGUE-CHECK R8 'Syy only' ELEMENT-FATIGUE-CHECK YES\n"
              "PRINT FATIGUE-RESULTS-VTF-FILE R8 'W' NEW LONG-TERM-RESPONSE ELEMENT-RESULTS PROBABILITY-EXPONENT 4 ALL "
              "SYY 'Max Stress'\n"
           << components
           << "PRINT LONG-TERM-RESPONSE 'X' NEW R1 ELEMENT ELEMENT-RESULTS PROBABILITY-LEVELS ALL SXX 'Max Stress'\n"
              "PRINT FATIGUE-RESULTS-VTF-FILE ( ONLY R1 ) 'V' NEW LONG-TERM-RESPONSE ELEMENT-RESULTS "
              "PROBABILITY-EXPONENT 4 ALL ( ONLY SXX ) 'Max Stress'\n"
              "PRINT FATIGUE-RESULTS-DUMP HB HOTSPOT H2\n"
              "EXIT\n";
  commands.close();
  const RunResult r = RunVergol(d, "-L /PREFIX=./ /NAME=FATIGUE /STATUS=New", (d / "chosen.inp").string());
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(Read(d / "X.lis").find("# Stress component      : Sxx"), std::string::npos) << r.out;
  EXPECT_NE(Read(d / "V.vtf").find("LtrPar: MaxStress-Sxx/Loc"), std::string::npos) << r.out;
  EXPECT_NE(Read(d / "W.vtf").find("LtrPar: MaxStress-Syy/Loc"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Invalid name of stress component"), std::string::npos) << r.out;
  const std::string dump = Read(d / "DMPDmp.lis");
  EXPECT_NE(dump.find("RUN      : HB"), std::string::npos) << r.out;
  EXPECT_NE(dump.find("Hotspot: H2        Position: Hot"), std::string::npos) << dump;
  fs::remove_all(d);
}

}  // namespace
