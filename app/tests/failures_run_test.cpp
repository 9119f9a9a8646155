// Line-mode runs that fail, as a batch job sees them: the exit status of
// each kind of failure in a command file of its own (the status expected
// taken from the README's table of exit statuses), prints that cannot be
// written, a database opened without its results file, and a database that
// may not be written.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "app/tests/run_vergol.h"
#include "examples/fatigue/example_model.h"
#include "fatigue/reports/tests/normalised_print.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The README's exit statuses by the name of their kind, the text of a row
// of its table before the first ":" ("| 2 | a command failed: ... |").
std::map<std::string, int> ReadmeStatuses() {
  std::ifstream in(fs::path(VERGOL_SOURCE_DIR) / "README.md");
  std::map<std::string, int> kinds;
  for (std::string line; std::getline(in, line);) {
    if (line.size() < 6 || line[0] != '|' || line[1] != ' ' || !std::isdigit(static_cast<unsigned char>(line[2])) ||
        line.compare(3, 3, " | ") != 0)
      continue;
    const size_t colon = line.find(':', 6);
    if (colon != std::string::npos) kinds[line.substr(6, colon - 6)] = line[2] - '0';
  }
  return kinds;
}

const char* const kSuccess = "success";
const char* const kRefused = "input refused or program stopped";
const char* const kFailed = "a command failed";

// The example's commands up to its element run R1 (the model, the climate
// and the selection) and that run.
std::string ExampleToFirstRun() {
  std::ifstream example(fs::path(VERGOL_SOURCE_DIR) / "examples/fatigue/commands.inp");
  std::string commands;
  for (std::string line; std::getline(example, line);) {
    if (line.rfind("CREATE FATIGUE-CHECK-POINTS", 0) == 0) break;
    commands += line + "\n";
  }
  return commands;
}

// A file holding at most the first few hundred records of a database: the
// disk fills while a results file is transferred.
bool SmallDisk() {
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{1 << 20, 1 << 20};
  return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// A program that may not write what it does not own: run by root, it runs
// as the user nobody, whom a read-only file keeps from writing.
bool Unprivileged() {
  if (geteuid() != 0) return true;
  const gid_t nogroup = 65534;
  const uid_t nobody = 65534;
  return setgroups(0, nullptr) == 0 && setresgid(nogroup, nogroup, nogroup) == 0 &&
         setresuid(nobody, nobody, nobody) == 0;
}

bool Nothing() { return true; }

// The print file P as the goldens compare it.
std::string Printed(const fs::path& p) { return sf::test::NormalisedPrint(vtest::ReadWholeFile(p.string())); }

// The print of run R1's element results into the print file NAME.LIS of the
// folder PREFIX.
std::string PrintR1(const std::string& prefix, const std::string& name) {
  return "SET PRINT FILE 60 20 '" + prefix + "' '" + name +
         "' PORTRAIT\nPRINT FATIGUE-CHECK-RESULTS R1 ELEMENT WORST-USAGE-FACTOR FULL ALL\n";
}

const char* const kOldDatabase = "-L /PREFIX=./ /NAME=FATIGUE /STATUS=Old";
const char* const kNewDatabase = "-L /PREFIX=./ /NAME=FATIGUE /STATUS=New";

enum Database { kNew, kMissing, kExample, kGarbage, kFirstSessionOnly };

// A command file ending in a failure of one kind, on a database of DATABASE.
struct Case {
  const char* what;
  Database database;
  const char* commands;
  const char* kind;
  const char* message;
  bool (*prepare)() = Nothing;
};

const Case kCases[] = {
    {"a print of the runs", kExample, "PRINT RUN\nEXIT\n", kSuccess, "Print Run finished"},
    {"a refused value", kExample, "RUN FATIGUE-CHECK R2 'x' BOGUS\nEXIT\n", kRefused, "INPUT FILE ERROR"},
    {"a refused run", kExample, "RUN FATIGUE-CHECK R1 'again' ELEMENT-FATIGUE-CHECK YES\nEXIT\n", kFailed,
     "Run attempt R1 failed!!."},
    {"a command file that is not there", kExample, "@missing\nEXIT\n", kFailed, "Cannot open file: missing.JNL"},
    {"a refused definition before a run", kExample,
     "DEFINE SHELL-FATIGUE-CONSTANTS NOSUCH 20 1 10 1 1 1 1 1 1 1\n"
     "RUN FATIGUE-CHECK R2 'old values' ELEMENT-FATIGUE-CHECK YES\nEXIT\n",
     kFailed, "SN curve NOSUCH does not exist."},
    {"a run without elements", kNew,
     "FILE OPEN KIN-DIRECT-ACCESS ./ EXAMPLE\nFILE TRANSFER 1 STRIP LOADS 'Loads'\n"
     "RUN FATIGUE-CHECK R1 'none' ELEMENT-FATIGUE-CHECK YES\nEXIT\n",
     kFailed, "Run attempt R1 failed!!."},
    {"a results file that is not there", kNew, "FILE OPEN KIN-DIRECT-ACCESS ./ NOPE\nEXIT\n", kFailed,
     "Results file cannot be found"},
    {"a transfer without a results file", kNew, "FILE TRANSFER 1 STRIP LOADS 'Loads'\nEXIT\n", kFailed,
     "No interface file is open."},
    {"a full disk", kNew, "FILE OPEN KIN-DIRECT-ACCESS ./ EXAMPLE\nFILE TRANSFER 1 STRIP LOADS 'Loads'\nEXIT\n",
     kFailed, "Failed to ALLOCATE DISC SPACE for DATABASE file", SmallDisk},
    {"a database that is not there", kMissing, "EXIT\n", kFailed, "An error occured during initialization"},
    {"a damaged database", kGarbage, "EXIT\n", kFailed, "File is not a DATABASE file created by DS"},
    {"a database without a model", kFirstSessionOnly, "EXIT\n", kFailed, "No Wave Data found."},
};

class Failures : public ::testing::Test {
 protected:
  static void TearDownTestSuite() {
    delete base_;
    base_ = nullptr;
  }
  // The example's results file, and its database after run R1, which the
  // print file BASE.LIS shows; made once for the tests that use them.
  static const fs::path& Base() {
    if (base_) return base_->path();
    base_ = new vtest::TempDir("failures");
    const fs::path& d = base_->path();
    WriteResults(d);
    std::ofstream(d / "base.inp") << ExampleToFirstRun() << PrintR1("./", "BASE") << "EXIT\n";
    const RunResult r = RunVergol(d, kNewDatabase, (d / "base.inp").string());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("Run R1 completed."), std::string::npos) << r.out;
    return d;
  }
  static void WriteResults(const fs::path& d) {
    EXPECT_TRUE(example::kf::WriteFile((d / "EXAMPLE.KIN").string(),
                                       example::kf::KinBytes(example::FatigueModel(example::ExampleOptions()))));
  }
  // A fresh folder with the example's results file, and its database when
  // DATABASE is set.
  static std::unique_ptr<vtest::TempDir> Folder(bool database = true) {
    auto dir = std::make_unique<vtest::TempDir>("failure");
    WriteResults(dir->path());
    if (database) fs::copy_file(Base() / "FATIGUE.MOD", dir->path() / "FATIGUE.MOD");
    return dir;
  }
  static RunResult Run(const fs::path& d, const std::string& commands, const std::string& args = kOldDatabase,
                       bool (*prepare)() = Nothing) {
    std::ofstream(d / "commands.inp") << commands;
    return RunVergolPrepared(d, args, (d / "commands.inp").string(), prepare);
  }
  // The cases of KCASES on the example's database (ON_EXAMPLE) or on
  // others: the run of each ends with the README's status of its kind.
  static void ExpectStatuses(bool on_example) {
    const std::map<std::string, int> statuses = ReadmeStatuses();
    ASSERT_EQ(statuses.size(), 3u) << "the README's table of exit statuses";
    for (const Case& c : kCases) {
      if ((c.database == kExample) != on_example) continue;
      SCOPED_TRACE(c.what);
      ASSERT_EQ(statuses.count(c.kind), 1u) << c.kind;
      const auto dir = Folder(c.database == kExample);
      const fs::path d = dir->path();
      if (c.database == kGarbage) std::ofstream(d / "FATIGUE.MOD") << std::string(40000, 'x');
      if (c.database == kFirstSessionOnly) {
        ASSERT_EQ(Run(d, "EXIT\n", kNewDatabase).code, 0);
      }
      const RunResult r = Run(d, c.commands, c.database == kNew ? kNewDatabase : kOldDatabase, c.prepare);
      EXPECT_EQ(r.code, statuses.at(c.kind)) << r.out;
      EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
  }
  static std::string BasePrint() { return Printed(Base() / "BASE.LIS"); }
  static vtest::TempDir* base_;
};
vtest::TempDir* Failures::base_ = nullptr;

TEST_F(Failures, OnTheExampleDatabaseEachEndsWithTheStatusOfItsKind) { ExpectStatuses(true); }

TEST_F(Failures, WithoutItEachEndsWithTheStatusOfItsKind) { ExpectStatuses(false); }

// A print whose file cannot be opened says so with the print module's text,
// does not claim to be printed, and the run ends as a failed command.
TEST_F(Failures, PrintsThatCannotBeWrittenSaySo) {
  struct Case {
    const char* command;
    const char* printed;  // the line of a print done, if it has one
  } const cases[] = {
      {"PRINT FATIGUE-CHECK-RESULTS R1 ELEMENT WORST-USAGE-FACTOR FULL ALL", "Element fatigue results printed"},
      {"PRINT RUN", "Print Run finished"},
      {"PRINT RUN-OVERVIEW ALL", "Print Run Overview All finished"},
      {"PRINT SN-CURVE ( ONLY * )", nullptr},
      {"PRINT WAVE-SPREADING-FUNCTION COS2 30", nullptr},
      {"PRINT SUPERELEMENT", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const auto dir = Folder();
    const RunResult r =
        Run(dir->path(), std::string("SET PRINT FILE 60 20 './nodir/' 'P' PORTRAIT\n") + c.command + "\nEXIT\n");
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("Error during open of print file"), std::string::npos) << r.out;
    if (c.printed) {
      EXPECT_EQ(r.out.find(c.printed), std::string::npos) << r.out;
    }
    EXPECT_FALSE(fs::exists(dir->path() / "nodir"));
  }
}

// A database opened without its results file: the layer that misses the
// file names it, the start ends as a failed command and nothing stops the
// program; with the file back, the database opens and prints its run as
// before.
TEST_F(Failures, AMissingResultsFileEndsTheStartAndLeavesTheDatabaseAsItWas) {
  const auto dir = Folder();
  const fs::path d = dir->path();
  fs::remove(d / "EXAMPLE.KIN");
  RunResult r = Run(d, PrintR1("./", "WITHOUT") + "EXIT\n");
  EXPECT_EQ(r.code, 2) << r.out;
  for (const char* line : {"I Cannot Find Results File associated with Loadset", "Prefix  : ./", "Name    : EXAMPLE",
                           "An error occured during initialization"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
  for (const char* stop : {"ILLEGAL USE", "WALKBACK", "WINDUP"})
    EXPECT_EQ(r.out.find(stop), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(d / "WITHOUT.LIS"));

  WriteResults(d);
  r = Run(d, PrintR1("./", "AGAIN") + "EXIT\n");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out.find("has previously NOT BEEN CLOSED properly"), std::string::npos) << r.out;
  EXPECT_EQ(Printed(d / "AGAIN.LIS"), BasePrint());
}

// A database file that may not be written is refused with its reason, and
// stays as it was.
TEST_F(Failures, AReadOnlyDatabaseIsRefusedWithItsReason) {
  const auto dir = Folder();
  const fs::path d = dir->path();
  fs::permissions(d, fs::perms::all);
  fs::permissions(d / "FATIGUE.MOD", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string before = vtest::ReadWholeFile(d / "FATIGUE.MOD");
  const RunResult r = Run(d, "EXIT\n", kOldDatabase, Unprivileged);
  EXPECT_EQ(r.code, 2) << r.out;
  for (const char* line :
       {"%DS--------INFO:  Failed to WRITE to DATABASE file\n", "./FATIGUE.MOD\n", "47:WRITE TO READONLY FILE\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
  EXPECT_TRUE(vtest::ReadWholeFile(d / "FATIGUE.MOD") == before);
  EXPECT_FALSE(fs::exists(d / "FATIGUE.MOD-journal"));
}

}  // namespace
