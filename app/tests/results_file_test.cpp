// FILE OPEN of files that hold no results database, from a command file in
// line mode: each is refused, the database keeps no record of it, and the
// real results file opens and transfers afterwards in the same session. A
// results file whose stresses are in double-width words: as the file of
// single words where each is a single, refused where one is not.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/tests/run_vergol.h"
#include "examples/fatigue/example_model.h"
#include "fatigue/reports/tests/normalised_print.h"
#include "testing/temp_dir.h"

namespace {

TEST(ResultsFile, AFileWithoutResultsIsRefusedAndTheRealOneOpensAfterwards) {
  const std::vector<std::uint8_t> example = example::kf::KinBytes(example::FatigueModel(example::ExampleOptions()));
  std::string random(4096, ' ');
  std::mt19937 bits(41);
  for (char& c : random) c = static_cast<char>(bits() & 0xff);
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {{"RANDOM", random},
               // Cut inside its results directory.
               {"CUT", std::string(example.begin(), example.begin() + 100)},
               {"TEXT", "A text file\nof two lines\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vtest::TempDir dir;
    ASSERT_TRUE(example::kf::WriteFile(dir.file("EXAMPLE.KIN"), example));
    vtest::WriteWholeFile(dir.file(std::string(c.name) + ".KIN"), c.bytes);
    vtest::WriteWholeFile(dir.file("open.inp"), std::string("FILE OPEN KIN-DIRECT-ACCESS ./ ") + c.name +
                                                    "\n"
                                                    "FILE OPEN KIN-DIRECT-ACCESS ./ EXAMPLE\n"
                                                    "FILE TRANSFER 1 STRIP LOADS 'Wave loads'\n"
                                                    "EXIT\n");
    const RunResult r = RunVergol(dir.path(), "-L /PREFIX=./ /NAME=FILES /STATUS=New", dir.file("open.inp"));
    // The refused open is a failed command.
    ASSERT_EQ(r.code, 2) << r.out;
    const size_t refused = r.out.find("Results File does not contain any Results");
    ASSERT_NE(refused, std::string::npos) << r.out;
    EXPECT_NE(r.out.find("You cannot use this File", refused), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("may be connected to the"), std::string::npos) << r.out;
    // The real file is the only one recorded: it opens, and the transfer
    // takes it.
    EXPECT_NE(r.out.find("Use command FILE TRANSFER", refused), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Transfer of Superelement Geometry Completed"), std::string::npos) << r.out;
  }
}

// The example's commands up to its element run R1 with, before the run, the
// stress transfer function of element 4 at its first stress point into the
// VTF file S.vtf, and after it, when PRINT, the print of R1's usage factors
// into R1.LIS.
std::string DisplayRunAndPrint(bool print) {
  std::ifstream example(std::filesystem::path(VERGOL_SOURCE_DIR) / "examples/fatigue/commands.inp");
  std::string commands;
  for (std::string line; std::getline(example, line);) {
    if (line.rfind("CREATE FATIGUE-CHECK-POINTS", 0) == 0) break;
    if (line.rfind("RUN FATIGUE-CHECK R1", 0) == 0)
      commands += "DISPLAY STRESS-TRANSFER-FUNCTION PLIVOR 'S' NEW KIN-FILE 4 ( 1 ) ( SXXRE ) ( 0 )\n";
    commands += line + "\n";
  }
  if (print)
    commands +=
        "SET PRINT FILE 60 20 './' 'R1' PORTRAIT\nPRINT FATIGUE-CHECK-RESULTS R1 ELEMENT WORST-USAGE-FACTOR FULL ALL\n";
  return commands + "EXIT\n";
}

// The stresses in double-width words: as they are, the run prints what the
// file of single words gives and the transfer function is written; with a
// stress that no single holds, in the first record of the stresses or in a
// later one, the run and the display that read it are refused naming the
// record and the file, nothing is written of them, and the program ends as
// after a failed command.
TEST(ResultsFile, AStressThatNoSingleHoldsIsADamagedRecord) {
  struct Case {
    const char* what;
    int element = 0, result_case = 0;  // the record of the stress set (none: 0)
    double stress = 0;
    const char* record = "";
  };
  const Case cases[] = {
      {"single words"},
      {"double-width words"},
      {"1E39 in the first record of the stresses", 1, 101, 1.0e39, "Record RVSTRESS 101 1"},
      {"-1E99 in a later one", 4, 103, -1.0e99, "Record RVSTRESS 103 4"},
  };
  std::string single;  // the print of the file of single words
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    example::ModelOptions o = example::ExampleOptions();
    o.wide_stresses = &c != &cases[0];
    example::kf::Model m = example::FatigueModel(o);
    for (example::kf::Group& g : m.superelements[0].groups)
      for (example::kf::Record& r : g.records)
        if (g.name == "RVSTRESS" && r.words[0].value == c.result_case && r.words[1].value == c.element)
          r.words[4] = c.stress;  // the first point's sxx, real part
    vtest::TempDir dir;
    ASSERT_TRUE(example::kf::WriteFile(dir.file("EXAMPLE.KIN"), example::kf::KinBytes(m)));
    vtest::WriteWholeFile(dir.file("run.inp"), DisplayRunAndPrint(c.element == 0));
    const RunResult r = RunVergol(dir.path(), "-L /PREFIX=./ /NAME=WIDE /STATUS=New", dir.file("run.inp"));
    const std::string vtf = vtest::ReadWholeFile(dir.file("S.vtf"));
    if (c.element == 0) {
      ASSERT_EQ(r.code, 0) << r.out;
      EXPECT_NE(r.out.find("Run R1 completed."), std::string::npos) << r.out;
      EXPECT_NE(vtf.find("%SERIES 1"), std::string::npos) << vtf;
      const std::string printed = sf::test::NormalisedPrint(vtest::ReadWholeFile(dir.file("R1.LIS")));
      if (single.empty()) single = printed;
      EXPECT_EQ(printed, single);
      continue;
    }
    EXPECT_EQ(r.code, 2) << r.out;
    const std::string said = std::string(c.record) + " of the results file ./EXAMPLE.KIN is damaged:";
    const char* const damaged = said.c_str();
    EXPECT_TRUE(InOrder(r.out, {damaged, "a number is beyond single precision", "Run attempt R1 failed!!."})) << r.out;
    EXPECT_EQ(r.out.find("Run R1 completed."), std::string::npos) << r.out;
    if (c.element == 4) {
      EXPECT_TRUE(InOrder(r.out, {"Display KIN File Stress Transfer:", damaged, damaged})) << r.out;
      EXPECT_EQ(vtf.find("%SERIES"), std::string::npos) << vtf;
    }
  }
}

// A stress that a single holds, 2E38 in element 4, whose stress moments
// and hotspot extrapolation are beyond single precision: the element run R1
// and the hotspot run H1 are refused naming the element or hotspot and the
// sea state, and the program ends as after a failed command, instead of a
// damage of 0 (H1 "Pass") for the sea states whose moments are not numbers.
TEST(ResultsFile, StressMomentsBeyondASingleAreRefused) {
  example::ModelOptions o = example::ExampleOptions();
  o.wide_stresses = true;
  example::kf::Model m = example::FatigueModel(o);
  for (example::kf::Group& g : m.superelements[0].groups)
    for (example::kf::Record& r : g.records)
      if (g.name == "RVSTRESS" && r.words[0].value == 103 && r.words[1].value == 4) r.words[4] = 2.0e38;
  vtest::TempDir dir;
  ASSERT_TRUE(example::kf::WriteFile(dir.file("EXAMPLE.KIN"), example::kf::KinBytes(m)));
  const RunResult r = RunVergol(dir.path(), "-L /PREFIX=./ /NAME=HOT /STATUS=New",
                                (std::filesystem::path(VERGOL_SOURCE_DIR) / "examples/fatigue/commands.inp").string());
  EXPECT_EQ(r.code, 2) << r.out;
  EXPECT_TRUE(InOrder(r.out, {"Error fatigue checking element        4     position", "the stress moments of sea state",
                              "are not finite numbers within single precision", "Run attempt R1 failed!!.",
                              "Error fatigue checking element H1           position", "the stress moments of sea state",
                              "are not finite numbers within single precision", "Run attempt H1 failed!!."}))
      << r.out;
  for (const char* done : {"Run R1 completed.", "Run H1 completed."})
    EXPECT_EQ(r.out.find(done), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("gamma function"), std::string::npos) << r.out;
}

// A result-case reference in double-width words that no single holds: FILE
// TRANSFER refuses it naming the record and the file, stores no wave
// direction, and the program ends as after a failed command.
TEST(ResultsFile, ATransferOfADamagedResultCaseFails) {
  example::kf::Model m = example::FatigueModel(example::ExampleOptions());
  for (example::kf::Group& g : m.superelements[0].groups)
    if (g.name == "RDRESREF") {
      g.code = 201;
      g.records[5].words.back() = 1.0e39;  // the frequency of result case 106
    }
  vtest::TempDir dir;
  ASSERT_TRUE(example::kf::WriteFile(dir.file("EXAMPLE.KIN"), example::kf::KinBytes(m)));
  vtest::WriteWholeFile(dir.file("transfer.inp"),
                        "FILE OPEN KIN-DIRECT-ACCESS ./ EXAMPLE\nFILE TRANSFER 1 STRIP LOADS 'Wave loads'\nEXIT\n");
  const RunResult r = RunVergol(dir.path(), "-L /PREFIX=./ /NAME=CASES /STATUS=New", dir.file("transfer.inp"));
  EXPECT_EQ(r.code, 2) << r.out;
  EXPECT_TRUE(InOrder(r.out, {"Record RDRESREF 106 of the results file ./EXAMPLE.KIN is damaged:",
                              "a number is beyond single precision",
                              "An error occurred during the reading of loadcases", "No wave directions found."}))
      << r.out;
  EXPECT_EQ(r.out.find("Number of wave directions found"), std::string::npos) << r.out;
}

// A results file whose wave directions have other frequencies than the
// first direction (as many at other values, or one fewer): FILE TRANSFER
// refuses its directions naming the frequency and the direction, stores
// none of them, and the program ends as after a failed command; a later
// session finds no wave data. With the same frequencies everywhere the file
// transfers and a later session opens it.
TEST(ResultsFile, DirectionsOfOtherFrequenciesAreRefusedAtTransfer) {
  const struct {
    const char* what;
    double shift;
    bool fewer;                     // the second direction without its last frequency
    std::vector<const char*> said;  // as the message log wraps it; none: transferred
  } cases[] = {
      {"the same frequencies", 0, false, {}},
      {"other values",
       0.05,
       false,
       {"Wave frequencies must be the same for all wave directions, but frequency",
        "1 is 0.300000 for direction   90.00 and 0.250000 for the first direction"}},
      {"one fewer",
       0,
       true,
       {"Number of wave frequencies must be the same for all wave directions, but",
        "is varying, 11 for direction   90.00 and 12 for previous"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    example::ModelOptions o = example::ExampleOptions();
    o.direction_shift = c.shift;
    example::kf::Model m = example::FatigueModel(o);
    if (c.fewer)
      for (example::kf::Group& g : m.superelements[0].groups)
        std::erase_if(g.records, [&](const example::kf::Record& r) {
          return (g.name == "RDRESREF" || g.name == "WDRESREF" || g.name == "RVSTRESS") &&
                 r.words[0].value == example::CaseNumber(1, o.frequencies);
        });
    vtest::TempDir dir;
    ASSERT_TRUE(example::kf::WriteFile(dir.file("EXAMPLE.KIN"), example::kf::KinBytes(m)));
    vtest::WriteWholeFile(dir.file("transfer.inp"),
                          "FILE OPEN KIN-DIRECT-ACCESS ./ EXAMPLE\nFILE TRANSFER 1 STRIP LOADS 'Wave loads'\nEXIT\n");
    vtest::WriteWholeFile(dir.file("exit.inp"), "EXIT\n");
    const RunResult r = RunVergol(dir.path(), "-L /PREFIX=./ /NAME=WAVES /STATUS=New", dir.file("transfer.inp"));
    const RunResult later = RunVergol(dir.path(), "-L /PREFIX=./ /NAME=WAVES /STATUS=Old", dir.file("exit.inp"));
    if (c.said.empty()) {
      EXPECT_EQ(r.code, 0) << r.out;
      EXPECT_TRUE(InOrder(
          r.out, {"Number of wave frequencies found .... : 12", "Fatigue check type is set to ........ : STOCHASTIC"}))
          << r.out;
      EXPECT_EQ(later.code, 0) << later.out;
      continue;
    }
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_TRUE(
        InOrder(r.out, {"Number of wave directions found ..... : 4", c.said[0], c.said[1],
                        "You may NOT perform a fatigue analysis", "Fatigue check type is set to ........ : NONE"}))
        << r.out;
    EXPECT_EQ(r.out.find("Number of wave frequencies found"), std::string::npos) << r.out;
    EXPECT_EQ(later.code, 2) << later.out;
    EXPECT_NE(later.out.find("Reading OLD file. No Wave Data found."), std::string::npos) << later.out;
  }
}

}  // namespace
