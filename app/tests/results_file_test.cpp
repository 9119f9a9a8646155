// FILE OPEN of files that hold no results database, from a command file in
// line mode: each is refused, the database keeps no record of it, and the
// real results file opens and transfers afterwards in the same session.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/tests/run_vergol.h"
#include "examples/fatigue/example_model.h"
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

}  // namespace
