// One session per database: a second session on a database that a running
// session uses is refused at once and changes no byte of the file or its
// journal, whether the first session is in the middle of a run or waits at
// its prompt; the first goes on to its end, and the database opens again
// and prints its earlier run as before. A session killed in the middle of a
// run leaves no lock behind.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/tests/run_vergol.h"
#include "examples/fatigue/example_model.h"
#include "fatigue/reports/tests/normalised_print.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const char* const kOld = "-L /PREFIX=./ /NAME=FATIGUE /STATUS=Old";

// The database file and its journal as they are on disk.
struct Files {
  std::string database;
  std::optional<std::string> journal;
  bool operator==(const Files&) const = default;
};

Files Snapshot(const fs::path& dir) {
  Files f{vtest::ReadWholeFile((dir / "FATIGUE.MOD").string()), std::nullopt};
  const fs::path journal = dir / "FATIGUE.MOD-journal";
  if (fs::exists(journal)) f.journal = vtest::ReadWholeFile(journal.string());
  return f;
}

// The print file P as the goldens compare it.
std::string Printed(const fs::path& p) { return sf::test::NormalisedPrint(vtest::ReadWholeFile(p.string())); }

// The print of run R1's element results into the print file NAME.LIS.
std::string PrintR1(const std::string& name) {
  return "SET PRINT FILE 60 20 './' '" + name +
         "' PORTRAIT\nPRINT FATIGUE-CHECK-RESULTS R1 ELEMENT WORST-USAGE-FACTOR FULL ALL\n";
}

// A run of all elements named NAME.
std::string RunAll(const std::string& name) {
  return "RUN FATIGUE-CHECK " + name + " 'Again' ELEMENT-FATIGUE-CHECK YES\n";
}

class DatabaseLock : public ::testing::Test {
 protected:
  // The example on a hundred elements, run R1 and its print FIRST.LIS.
  void SetUp() override {
    example::ModelOptions o = example::ExampleOptions();
    o.elements = 100;
    ASSERT_TRUE(example::kf::WriteFile(dir_.file("EXAMPLE.KIN"), example::kf::KinBytes(example::FatigueModel(o))));
    std::ifstream example(fs::path(VERGOL_SOURCE_DIR) / "examples/fatigue/commands.inp");
    std::ofstream commands(dir_.path() / "first.inp");
    for (std::string line; std::getline(example, line) && line.rfind("CREATE FATIGUE-CHECK-POINTS", 0) != 0;)
      commands << line << "\n";
    commands << PrintR1("FIRST") << "EXIT\n";
    commands.close();
    const RunResult r = RunVergol(dir_.path(), "-L /PREFIX=./ /NAME=FATIGUE /STATUS=New", dir_.file("first.inp"));
    ASSERT_EQ(r.code, 0) << r.out;
    first_print_ = Printed(dir_.path() / "FIRST.LIS");
    ASSERT_NE(first_print_.find("Run: R1"), std::string::npos) << first_print_;
  }

  // A session that opens the database, is refused with the status of a
  // failed command and changes nothing.
  void ExpectRefused() {
    const Files before = Snapshot(dir_.path());
    std::ofstream(dir_.path() / "exit.inp") << "EXIT\n";
    const RunResult r = RunVergol(dir_.path(), kOld, dir_.file("exit.inp"));
    EXPECT_EQ(r.code, 2) << r.out;
    for (const char* line : {"%DS--------INFO:  Failed to OPEN DATABASE file\n", "./FATIGUE.MOD\n",
                             "607:FILE READ-ONLY OR LOCKED AGAINST WRITING\n"})
      EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
    EXPECT_TRUE(Snapshot(dir_.path()) == before);
  }

  // A new session prints run R1 as the first session did.
  void ExpectR1PrintedAsBefore(const std::string& name) {
    std::ofstream(dir_.path() / "print.inp") << PrintR1(name) << "EXIT\n";
    const RunResult r = RunVergol(dir_.path(), kOld, dir_.file("print.inp"));
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(Printed(dir_.path() / (name + ".LIS")), first_print_);
  }

  vtest::TempDir dir_{"database_lock"};
  std::string first_print_;
};

TEST_F(DatabaseLock, ASecondSessionIsRefusedWhileTheFirstWaitsOrRuns) {
  VergolProcess first(dir_.path(), kOld);
  ASSERT_TRUE(first.ReadUntil("\n# ")) << first.output();
  ExpectRefused();

  ASSERT_TRUE(first.Send(RunAll("R2")));
  ASSERT_TRUE(first.ReadUntil("( 20%)")) << first.output();
  kill(first.pid(), SIGSTOP);
  ExpectRefused();
  kill(first.pid(), SIGCONT);

  ASSERT_TRUE(first.ReadUntil("Run R2 completed.")) << first.output();
  ASSERT_TRUE(first.Send("EXIT\n"));
  EXPECT_EQ(first.Wait(), 0) << first.output();
  ExpectR1PrintedAsBefore("AGAIN");
}

TEST_F(DatabaseLock, AKilledSessionLeavesNoLock) {
  {
    VergolProcess killed(dir_.path(), kOld);
    ASSERT_TRUE(killed.ReadUntil("\n# ")) << killed.output();
    ASSERT_TRUE(killed.Send(RunAll("R2")));
    ASSERT_TRUE(killed.ReadUntil("( 20%)")) << killed.output();
    kill(killed.pid(), SIGKILL);
    EXPECT_EQ(killed.Wait(), -1);
  }
  ExpectR1PrintedAsBefore("AFTER");
}

}  // namespace
