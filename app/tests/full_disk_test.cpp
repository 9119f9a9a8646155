// A run on a database whose file system fills up: whether the disk is full
// before the run, in its element loop or in the save after it, the run
// ends with its "failed" line, nothing stops the program, the session goes
// on to its EXIT and ends with the status of a failed command, and the
// database opens as of its last save, without the run. The database lies on
// a file system of its own (a tmpfs mounted in a mount namespace of the
// program's process, as root or in a user namespace); without one the test
// is skipped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/tests/run_vergol.h"
#include "examples/dalmurin/ship_model.h"
#include "examples/fatigue/example_model.h"
#include "fatigue/reports/tests/normalised_print.h"
#include "testing/temp_dir.h"
#include "testing/xvfb.h"

namespace {

namespace fs = std::filesystem;

// The calling process in a mount namespace of its own, where it may mount
// (as root, or as the root of a user namespace of its own).
bool OwnMountNamespace() {
  if (geteuid() == 0) {
    if (unshare(CLONE_NEWNS) != 0) return false;
  } else {
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
    std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
  }
  return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

constexpr int kNoDisk = 99;

const std::vector<std::string> kOnTheDisk = {"-L", "/PREFIX=./disk/", "/NAME=FATIGUE", "/STATUS=Old"};

// What lies on the small disk: the database FATIGUE.MOD (given by the
// arguments' prefix), the database reached through a link FATIGUE.MOD in D
// (the journal of commands and the message log stay in D), the program's
// scratch files, the database and the scratch files, or the journal of
// commands alone, reached through a link FATIGUE.JNL in D (what
// D/FATIGUE.JNL held is moved onto it).
enum class OnDisk { kDatabase, kLinkedDatabase, kScratch, kDatabaseAndScratch, kJournal };

// What is done beside the program while it runs: given its process and the
// small disk, in the process that mounted the disk.
using Beside = std::function<void(pid_t program, const fs::path& disk)>;

// Runs the program in D with ARGS and standard input from D/commands.inp,
// its folder D/disk a file system of its own with FREE bytes left; a
// database D/FATIGUE.MOD is moved onto it (unless the disk takes the
// scratch files), and it and its rollback journal come back into D when the
// program has ended, as does a journal of commands written there. The program's status, -1 when it did not exit, -2
// when no file system could be mounted. OUT: what it showed; with ERR, its
// standard error goes there instead; BESIDE is done while it runs.
int RunOnSmallDisk(const fs::path& d, long long free, std::string& out,
                   const std::vector<std::string>& args = kOnTheDisk, OnDisk what = OnDisk::kDatabase,
                   std::string* err = nullptr, const Beside& beside = {}) {
  const bool scratch = what == OnDisk::kScratch || what == OnDisk::kDatabaseAndScratch;
  const bool journal = what == OnDisk::kJournal;
  const bool moved = what != OnDisk::kScratch && !journal && fs::exists(d / "FATIGUE.MOD");
  const long long size = (moved ? static_cast<long long>(fs::file_size(d / "FATIGUE.MOD")) : 0) + free;
  const pid_t pid = fork();
  if (pid == 0) {
    const fs::path disk = d / "disk";
    fs::create_directory(disk);
    if (!OwnMountNamespace() || mount("tmpfs", disk.c_str(), "tmpfs", 0, ("size=" + std::to_string(size)).c_str()) != 0)
      _exit(kNoDisk);
    std::error_code e;
    if (moved) fs::copy_file(d / "FATIGUE.MOD", disk / "FATIGUE.MOD", e);
    if (e) _exit(kNoDisk);
    if (moved && what == OnDisk::kLinkedDatabase) {
      fs::create_symlink(disk / "FATIGUE.MOD", d / "FATIGUE.MOD.link", e);
      if (!e) fs::rename(d / "FATIGUE.MOD.link", d / "FATIGUE.MOD", e);
      if (e) _exit(kNoDisk);
    }
    if (journal) {
      if (fs::exists(d / "FATIGUE.JNL")) fs::copy_file(d / "FATIGUE.JNL", disk / "FATIGUE.JNL", e);
      if (!e) fs::remove(d / "FATIGUE.JNL", e);
      if (!e) fs::create_symlink(disk / "FATIGUE.JNL", d / "FATIGUE.JNL", e);
      if (e) _exit(kNoDisk);
    }
    const pid_t program = fork();
    if (program == 0) {
      const int in = open((d / "commands.inp").c_str(), O_RDONLY);
      const int o = open((d / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int e = err ? open((d / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644) : o;
      if (in < 0 || o < 0 || e < 0 || chdir(d.c_str()) != 0) _exit(127);
      dup2(in, 0);
      dup2(o, 1);
      dup2(e, 2);
      SetRunEnvironment();
      if (scratch) setenv("TMPDIR", disk.c_str(), 1);
      std::vector<char*> argv = {const_cast<char*>(VERGOL_EXE)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(VERGOL_EXE, argv.data());
      _exit(127);
    }
    if (beside) beside(program, disk);
    int st = 0;
    waitpid(program, &st, 0);
    for (const char* f : {"FATIGUE.MOD", "FATIGUE.MOD-journal"}) {
      if (!moved) break;
      fs::remove(d / f, e);
      if (fs::exists(disk / f)) fs::copy_file(disk / f, d / f, e);
    }
    if (journal) fs::remove(d / "FATIGUE.JNL", e);
    if (fs::exists(disk / "FATIGUE.JNL"))
      fs::copy_file(disk / "FATIGUE.JNL", d / "FATIGUE.JNL", fs::copy_options::overwrite_existing, e);
    _exit(WIFEXITED(st) ? WEXITSTATUS(st) : 126);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  out = vtest::ReadWholeFile(d / "out.txt");
  if (err) *err = vtest::ReadWholeFile(d / "err.txt");
  ExpectSoundRun(d, out + (err ? *err : std::string()));
  if (!WIFEXITED(st) || WEXITSTATUS(st) == 126) return -1;
  return WEXITSTATUS(st) == kNoDisk ? -2 : WEXITSTATUS(st);
}

// The print of run R1's element results into NAME.LIS.
std::string PrintR1(const std::string& name) {
  return "SET PRINT FILE 60 20 './' '" + name +
         "' PORTRAIT\nPRINT FATIGUE-CHECK-RESULTS R1 ELEMENT WORST-USAGE-FACTOR FULL ALL\n";
}

std::string Printed(const fs::path& p) { return sf::test::NormalisedPrint(vtest::ReadWholeFile(p.string())); }

const char* const kRunR2 = "RUN FATIGUE-CHECK R2 'Too big' ELEMENT-FATIGUE-CHECK YES\n";

// The example on three hundred elements with run R1 and its print
// FIRST.LIS; what a run R2 adds to its database (on a disk with room).
class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    example::ModelOptions o = example::ExampleOptions();
    o.elements = 300;
    ASSERT_TRUE(example::kf::WriteFile((d_ / "EXAMPLE.KIN").string(), example::kf::KinBytes(example::FatigueModel(o))));
    std::ifstream example(fs::path(VERGOL_SOURCE_DIR) / "examples/fatigue/commands.inp");
    std::ofstream commands(d_ / "first.inp");
    for (std::string line; std::getline(example, line) && line.rfind("CREATE FATIGUE-CHECK-POINTS", 0) != 0;)
      commands << line << "\n";
    commands << PrintR1("FIRST") << "EXIT\n";
    commands.close();
    RunResult r = RunVergol(d_, "-L /PREFIX=./ /NAME=FATIGUE /STATUS=New", (d_ / "first.inp").string());
    ASSERT_EQ(r.code, 0) << r.out;
    fs::copy_file(d_ / "FATIGUE.MOD", d_ / "base.MOD");
    std::ofstream(d_ / "r2.inp") << kRunR2 << "EXIT\n";
    r = RunVergol(d_, "-L /PREFIX=./ /NAME=FATIGUE /STATUS=Old", (d_ / "r2.inp").string());
    ASSERT_EQ(r.code, 0) << r.out;
    grown_ = static_cast<long long>(fs::file_size(d_ / "FATIGUE.MOD") - fs::file_size(d_ / "base.MOD"));
    ASSERT_GT(grown_, 2000000);
  }
  vtest::TempDir dir_{"full_disk"};
  const fs::path d_ = dir_.path();
  long long grown_ = 0;
};

TEST_F(FullDisk, TheRunFailsAndTheDatabaseOpensAsOfItsLastSave) {
  const struct {
    const char* where;
    long long free;
    bool looped, sorted;  // the element loop began; it ended
  } cases[] = {
      {"before the run", 64 * 1024, false, false},
      {"in the element loop", grown_ * 2 / 3, true, false},
      {"in the save after the loop", grown_ + 256 * 1024, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    fs::remove(d_ / "FATIGUE.MOD-journal");
    fs::copy_file(d_ / "base.MOD", d_ / "FATIGUE.MOD", fs::copy_options::overwrite_existing);
    std::ofstream(d_ / "commands.inp") << kRunR2 << "PRINT RUN\nEXIT\n";
    std::string out;
    const int code = RunOnSmallDisk(d_, c.free, out);
    if (code == -2) GTEST_SKIP() << "no file system of its own can be mounted here";
    EXPECT_EQ(code, 2) << out;
    for (const char* line : {"NO SPACE LEFT ON DEVICE", "Run attempt R2 failed!!.", "Print Run finished",
                             "Your VERGOL session is terminated"})
      EXPECT_NE(out.find(line), std::string::npos) << line << out;
    for (const char* line : {"FATAL", "WALKBACK", "Run R2 completed.", "Run Name : R2"})
      EXPECT_EQ(out.find(line), std::string::npos) << line << out;
    EXPECT_EQ(out.find("Performing fatigue check") != std::string::npos, c.looped) << out;
    EXPECT_EQ(out.find("Fatigue check completed - Sorting Results") != std::string::npos, c.sorted) << out;

    std::ofstream(d_ / "print.inp") << "PRINT RUN\n" << PrintR1("AFTER") << "EXIT\n";
    const RunResult r = RunVergol(d_, "-L /PREFIX=./ /NAME=FATIGUE /STATUS=Old", (d_ / "print.inp").string());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(Printed(d_ / "AFTER.LIS"), Printed(d_ / "FIRST.LIS"));
    EXPECT_EQ(r.out.find("Run Name : R2"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Run Name : R1"), std::string::npos) << r.out;
  }
}

}  // namespace

namespace {

// A new database on a disk too small for its common directory: the start
// fails. Answered from the arguments, the program ends as a failed start
// without asking for anything (the lines of its input are commands, not
// start answers) and without a programming error; answered at the console,
// the start is asked again, and an answer naming a folder with room starts
// there.
TEST(FullDiskStart, ANewDatabaseThatDoesNotFitFailsTheStart) {
  vtest::TempDir dir{"full_disk_start"};
  const fs::path d = dir.path();
  std::ofstream(d / "commands.inp") << "FILE OPEN KIN-DIRECT-ACCESS ./ EXAMPLE\nEXIT\n";
  std::string out;
  int code = RunOnSmallDisk(d, 256 * 1024, out, {"-L", "/PREFIX=./disk/", "/NAME=FATIGUE", "/STATUS=New"});
  if (code == -2) GTEST_SKIP() << "no file system of its own can be mounted here";
  EXPECT_EQ(code, 2) << out;
  EXPECT_NE(out.find("NO SPACE LEFT ON DEVICE"), std::string::npos) << out;
  for (const char* text : {"Database File Prefix?", "FATAL", "Programming error", "WALKBACK", "END OF INPUT"})
    EXPECT_EQ(out.find(text), std::string::npos) << text << out;
  for (const auto& entry : fs::directory_iterator(d))
    EXPECT_EQ(entry.path().filename().string().rfind("FILE", 0), std::string::npos) << entry.path();

  std::ofstream(d / "commands.inp") << "./disk/\nFATIGUE\nNew\n./\nFATIGUE\nNew\nEXIT\n";
  code = RunOnSmallDisk(d, 256 * 1024, out, {"-L"});
  EXPECT_EQ(code, 2) << out;
  const size_t failed = out.find("NO SPACE LEFT ON DEVICE");
  const size_t asked = out.find("Database File Prefix?", failed);
  const size_t started = out.find("Initialization completed correctly", asked);
  EXPECT_NE(failed, std::string::npos) << out;
  EXPECT_NE(asked, std::string::npos) << out;
  EXPECT_NE(started, std::string::npos) << out;
  EXPECT_NE(out.find("Your VERGOL session is terminated", started), std::string::npos) << out;
  for (const char* text : {"FATAL", "Programming error", "WALKBACK"})
    EXPECT_EQ(out.find(text), std::string::npos) << text << out;
  EXPECT_TRUE(fs::exists(d / "FATIGUE.MOD"));
  EXPECT_TRUE(fs::exists(d / "FATIGUE.JNL"));
}

// The same start in graphics mode, of both programs: nothing shows the
// output window's lines when the program ends, so standard error tells why
// the start failed, then that the program was aborted, and the program ends
// as a failed command, as in line mode.
TEST(FullDiskStart, GraphicsModeTellsWhyOnStandardError) {
  const struct {
    const char* program;
    std::string menu;  // the menu description argument ("" the built-in one)
  } programs[] = {
      {"VERGOL", ""},
      {"DALMURIN", "/MENUFILE=" + (fs::path(VERGOL_SOURCE_DIR) / "examples/dalmurin/dalmurin.mnu").string()},
  };
  setenv("KALIX_WRK", VERGOL_SOURCE_DIR, 1);
  for (const auto& p : programs) {
    SCOPED_TRACE(p.program);
    vtest::TempDir dir{"full_disk_graphics"};
    const fs::path d = dir.path();
    std::ofstream(d / "commands.inp").close();
    std::vector<std::string> args = {"/DISPLAY-DEVICE=DUMMY", "/PREFIX=./disk/", "/NAME=N", "/STATUS=New"};
    if (!p.menu.empty()) args.insert(args.begin(), p.menu);
    std::string out, err;
    const int code = RunOnSmallDisk(d, 256 * 1024, out, args, OnDisk::kDatabase, &err);
    if (code == -2) GTEST_SKIP() << "no file system of its own can be mounted here";
    EXPECT_EQ(code, 2) << err;
    EXPECT_TRUE(InOrder(err, {"Initializing the VERGOL model file", "Failed to ALLOCATE DISC SPACE",
                              "NO SPACE LEFT ON DEVICE", "Program aborted\n"}));
    EXPECT_EQ(err.substr(err.size() - std::min<size_t>(err.size(), 16)), "Program aborted\n") << err;
    for (const char* text : {"FATAL", "Programming error", "WALKBACK"})
      EXPECT_EQ(err.find(text), std::string::npos) << text << err;
  }
}

// The scratch files of the start on a disk that fills: wherever the disk
// fills, the start that fails names the scratch file that could not be
// written, never a results file that is there; a disk with room starts.
TEST(FullDiskStart, AScratchFileThatCannotBeWrittenIsNamed) {
  vtest::TempDir dir{"full_disk_scratch"};
  const fs::path d = dir.path();
  ASSERT_TRUE(example::kf::WriteFile((d / "EXAMPLE.KIN").string(),
                                     example::kf::KinBytes(example::FatigueModel(example::ExampleOptions()))));
  std::ofstream(d / "commands.inp")
      << "FILE OPEN KIN-DIRECT-ACCESS ./ EXAMPLE\nFILE TRANSFER 1 STRIP LOADS 'Loads'\nEXIT\n";
  const RunResult made = RunVergol(d, "-L /PREFIX=./ /NAME=FATIGUE /STATUS=New", (d / "commands.inp").string());
  ASSERT_EQ(made.code, 0) << made.out;
  std::ofstream(d / "commands.inp") << "EXIT\n";
  int at_results = 0, started = 0;
  for (long long free = 192 * 1024; free <= 288 * 1024; free += 4 * 1024) {
    SCOPED_TRACE(free);
    std::string out;
    const int code =
        RunOnSmallDisk(d, free, out, {"-L", "/PREFIX=./", "/NAME=FATIGUE", "/STATUS=Old"}, OnDisk::kScratch);
    if (code == -2) GTEST_SKIP() << "no file system of its own can be mounted here";
    EXPECT_EQ(out.find("I Cannot Find Results File"), std::string::npos) << out;
    EXPECT_EQ(out.find("FATAL"), std::string::npos) << out;
    if (code == 0) {
      EXPECT_NE(out.find("Your VERGOL session is terminated"), std::string::npos) << out;
      ++started;
      continue;
    }
    EXPECT_EQ(code, 2) << out;
    const size_t named = out.find((d / "disk" / "TMP").string());
    EXPECT_NE(named, std::string::npos) << out;
    EXPECT_NE(out.find("No space left on device", named), std::string::npos) << out;
    if (out.find("Results File associated with Loadset") != std::string::npos) {
      const size_t said = out.find("Scratch file that could not be written:");
      EXPECT_NE(said, std::string::npos) << out;
      EXPECT_NE(out.find((d / "disk" / "TMP").string(), said), std::string::npos) << out;
      ++at_results;
    }
  }
  EXPECT_GT(at_results, 0) << "no disk filled while the results file was opened";
  EXPECT_GT(started, 0);
}

}  // namespace

namespace {

// A session whose closing save finds the disk full, of both programs: in
// line mode, in graphics mode on the headless display and under an X
// server (where Xvfb runs), it says on standard error why the save failed
// and ends as a failed command, in graphics mode also after a command file
// that a word it does not take stopped. The next session opens the
// database as of its last save and says that the changes of the session
// were undone.
TEST(FullDiskClose, AFailedClosingSaveIsToldAndEndsWithTheStatusOfAFailure) {
  vtest::Xvfb server;
  setenv("KALIX_WRK", VERGOL_SOURCE_DIR, 1);
  const fs::path dalmurin = fs::path(VERGOL_SOURCE_DIR) / "examples" / "dalmurin";
  const struct {
    const char* program;
    std::string menu;  // the menu description argument ("" the built-in one)
    const char* define;
    long long free;  // room for the session, not for its closing save
  } programs[] = {
      {"VERGOL", "", "DEFINE LONG-TERM-RETURN-PERIODS ON ( ONLY 3.5 7.5 ) WEIBULL-FIT", 300 * 1024},
      {"DALMURIN", "/MENUFILE=" + (dalmurin / "dalmurin.mnu").string(), "DEFINE RETURN-PERIODS ( ONLY 1.5 15 )",
       96 * 1024},
  };
  for (const auto& p : programs) {
    SCOPED_TRACE(p.program);
    vtest::TempDir dir{"full_disk_close"};
    const fs::path d = dir.path();
    const std::string menu = p.menu.empty() ? "" : " " + p.menu;
    // The program's example, its database FATIGUE.
    namespace kf = kif::fixture;
    fs::path example = dalmurin / "commands.inp";
    if (p.menu.empty()) {
      example = fs::path(VERGOL_SOURCE_DIR) / "examples" / "fatigue" / "commands.inp";
      ASSERT_TRUE(
          kf::WriteFile((d / "EXAMPLE.KIN").string(), kf::KinBytes(example::FatigueModel(example::ExampleOptions()))));
    } else {
      ASSERT_TRUE(kf::WriteFile((d / "SHIP.KIF").string(), kf::KifText(kf::HydroResults(example::ship::Model(false)))));
    }
    const RunResult made = RunVergol(d, "-L" + menu + " /PREFIX=./ /NAME=FATIGUE /STATUS=New", example.string());
    ASSERT_EQ(made.code, 0) << made.out;
    fs::copy_file(d / "FATIGUE.MOD", d / "base.MOD");
    std::ofstream(d / "c.inp") << p.define << "\nEXIT\n";
    std::ofstream(d / "refused.inp") << p.define << "\nNOPE\n";
    std::ofstream(d / "commands.inp").close();
    for (const auto& [display, file] : {std::pair{"-L", "c.inp"},
                                        {"/DISPLAY-DEVICE=DUMMY", "c.inp"},
                                        {"X11", "c.inp"},
                                        {"/DISPLAY-DEVICE=DUMMY", "refused.inp"}}) {
      SCOPED_TRACE(std::string(display) + " " + file);
      const bool x11 = std::string(display) == "X11";
      if (x11 && server.name().empty()) {
        if (vtest::XvfbRequired()) ADD_FAILURE() << "Xvfb is required (VERGOL_REQUIRE_XVFB) but did not start";
        continue;
      }
      if (x11) setenv("DISPLAY", server.name().c_str(), 1);
      fs::copy_file(d / "base.MOD", d / "FATIGUE.MOD", fs::copy_options::overwrite_existing);
      std::vector<std::string> args = {std::string("/COMMAND-FILE=") + file, "/PREFIX=./disk/", "/NAME=FATIGUE",
                                       "/STATUS=Old"};
      if (!x11) args.insert(args.begin(), display);
      if (!p.menu.empty()) args.insert(args.begin(), p.menu);
      std::string out, err;
      const int code = RunOnSmallDisk(d, p.free, out, args, OnDisk::kDatabase, &err);
      if (x11) unsetenv("DISPLAY");
      if (code == -2) GTEST_SKIP() << "no file system of its own can be mounted here";
      EXPECT_EQ(code, 2) << out << err;
      // Line mode says it where it says everything.
      EXPECT_TRUE(InOrder(std::string(display) == "-L" ? out : err,
                          {"Failed to WRITE to DATABASE file", "NO SPACE LEFT ON DEVICE"}));
      for (const char* text : {"FATAL", "Programming error", "WALKBACK"})
        EXPECT_EQ((out + err).find(text), std::string::npos) << text << out << err;

      std::ofstream(d / "next.inp") << "EXIT\n";
      const RunResult next =
          RunVergol(d, "-L" + menu + " /PREFIX=./ /NAME=FATIGUE /STATUS=Old", (d / "next.inp").string());
      EXPECT_EQ(next.code, 0) << next.out;
      EXPECT_TRUE(InOrder(
          next.out, {"was NOT saved when its last session ended", "Changes since the last save have been undone"}));
    }
  }
}

}  // namespace

namespace {

// The argument that gives DALMURIN's menu description, whose included
// files are found through KALIX_WRK.
std::string DalmurinMenu() {
  setenv("KALIX_WRK", VERGOL_SOURCE_DIR, 1);
  return "/MENUFILE=" + (fs::path(VERGOL_SOURCE_DIR) / "examples" / "dalmurin" / "dalmurin.mnu").string();
}

// The DALMURIN example's database made in D by its command file and kept
// as base.MOD; MENU the menu description argument its sessions take.
void MakeDalmurinBase(const fs::path& d, std::string& menu) {
  const fs::path dalmurin = fs::path(VERGOL_SOURCE_DIR) / "examples" / "dalmurin";
  menu = DalmurinMenu();
  namespace kf = kif::fixture;
  ASSERT_TRUE(kf::WriteFile((d / "SHIP.KIF").string(), kf::KifText(kf::HydroResults(example::ship::Model(false)))));
  const RunResult made =
      RunVergol(d, "-L " + menu + " /PREFIX=./ /NAME=FATIGUE /STATUS=New", (dalmurin / "commands.inp").string());
  ASSERT_EQ(made.code, 0) << made.out;
  fs::copy_file(d / "FATIGUE.MOD", d / "base.MOD");
  fs::copy_file(d / "FATIGUE.JNL", d / "base.JNL");
}

// A DALMURIN session whose commands fill the disk of its database (reached
// through a link, so that the journal of commands lies on a disk with
// room): wherever the disk fills, before the rollback journal can be
// written or after, the next session opens the database as of its last
// save, and the session's journal ends with the line that says so before
// its close block; a session with room ends its journal as always, and the
// next session finds its results. Replayed into the database of the last
// save, the commands the journal holds give the session's results. The
// next session marks the lines of the session whose save failed (the
// database lacks them); a session that gives them again with room, and
// the journal of every session after the database's first, replayed as one
// command file into that database, give the results of that session.
TEST(FullDiskJournal, ASessionWhoseSaveFailedEndsItsJournalSayingSo) {
  constexpr const char* kNote = "%% A database write failed: the commands since its last save are not in it\n";
  vtest::TempDir dir{"full_disk_journal"};
  const fs::path d = dir.path();
  std::string menu;
  ASSERT_NO_FATAL_FAILURE(MakeDalmurinBase(d, menu));
  // Some 350 kB of results, which a rollback journal of some 200 kB
  // precedes; the long-term responses of ROLL and PITCH come last.
  const std::string fill =
      "CREATE RESPONSE-SPECTRUM ( HEAVE PITCH ROLL BOWZ BOWACC ) ( 0 45 90 135 180 ) ( JS4 PM3 PMS1 PMS2 PMS3 PMS4 ) "
      "NONE\nCREATE LONG-TERM-RESPONSE RESPONSE-VARIABLE ( ROLL PITCH ) ( 0 45 90 135 180 )\n";
  std::ofstream(d / "fill.inp") << fill << "EXIT\n";
  std::ofstream(d / "overview.inp") << "PRINT OVERVIEW LONG-TERM-RESPONSE\nEXIT\n";
  const auto next = [&] {
    return RunVergol(d, "-L " + menu + " /PREFIX=./ /NAME=FATIGUE /STATUS=Old", (d / "overview.inp").string());
  };
  constexpr const char* kNotClosed = "has previously NOT BEEN CLOSED properly";
  constexpr const char* kRolledBack = "was NOT saved when its last session ended";
  const struct {
    const char* what;
    const char* display;  // the display argument ("-L": line mode)
    long long free;
    bool saved, rolled_back;  // the session's save went through; the next open applies its rollback journal
  } cases[] = {
      {"no room for the rollback journal", "-L", 192 * 1024, false, false},
      {"the rollback journal written", "-L", 512 * 1024, false, true},
      {"the same in graphics mode", "/DISPLAY-DEVICE=DUMMY", 512 * 1024, false, true},
      {"room for every save", "-L", 2048 * 1024, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(d / "FATIGUE.MOD-journal");
    fs::copy_file(d / "base.JNL", d / "FATIGUE.JNL", fs::copy_options::overwrite_existing);
    fs::copy_file(d / "base.MOD", d / "FATIGUE.MOD", fs::copy_options::overwrite_existing);
    std::vector<std::string> args = {menu, c.display, "/PREFIX=./", "/NAME=FATIGUE", "/STATUS=Old"};
    if (std::string(c.display) == "-L") {
      fs::copy_file(d / "fill.inp", d / "commands.inp", fs::copy_options::overwrite_existing);
    } else {
      args.push_back("/COMMAND-FILE=fill.inp");
      std::ofstream(d / "commands.inp").close();
    }
    std::string out;
    const int code = RunOnSmallDisk(d, c.free, out, args, OnDisk::kLinkedDatabase);
    if (code == -2) GTEST_SKIP() << "no file system of its own can be mounted here";
    EXPECT_EQ(code, c.saved ? 0 : 2) << out;
    const std::string journal = vtest::ReadWholeFile(d / "FATIGUE.JNL");
    const size_t closed = journal.rfind("%% \n%% Closed   : ");
    ASSERT_NE(closed, std::string::npos) << journal;
    const bool noted = journal.find(kNote) != std::string::npos;
    EXPECT_EQ(noted, !c.saved) << journal;
    if (noted) {
      EXPECT_EQ(journal.find(kNote) + std::string(kNote).size(), closed) << journal;
    }
    const std::string base = vtest::ReadWholeFile(d / "base.JNL");
    EXPECT_NE(journal.find("CREATE RESPONSE-SPECTRUM ( INCLUDE HEAVE", base.size()), std::string::npos) << journal;

    const RunResult after = next();
    EXPECT_EQ(after.code, 0) << after.out;
    EXPECT_EQ(after.out.find(kNotClosed) != std::string::npos, !c.saved) << after.out;
    EXPECT_EQ(after.out.find(kRolledBack) != std::string::npos, c.rolled_back) << after.out;
    EXPECT_EQ(after.out.find("ROLL     Long term response") != std::string::npos, c.saved) << after.out;
    EXPECT_NE(after.out.find("HEAVE    Long term response"), std::string::npos) << after.out;
    const std::string marked = vtest::ReadWholeFile(d / "FATIGUE.JNL");
    EXPECT_EQ(marked.find("\n%%| CREATE RESPONSE-SPECTRUM ( INCLUDE HEAVE") != std::string::npos, noted) << marked;
    EXPECT_EQ(marked.find(" not in the database (its last save: ") != std::string::npos, noted) << marked;
    if (!noted || std::string(c.display) != "-L") continue;
    EXPECT_NE(marked.find("): a save of their session failed\n"), std::string::npos) << marked;

    // The session given again with room; the journal of every session after
    // the first replayed into the database that the first left.
    const RunResult again =
        RunVergol(d, "-L " + menu + " /PREFIX=./ /NAME=FATIGUE /STATUS=Old", (d / "fill.inp").string());
    EXPECT_EQ(again.code, 0) << again.out;
    const std::string sessions = vtest::ReadWholeFile(d / "FATIGUE.JNL");
    ASSERT_TRUE(sessions.starts_with(base));
    vtest::WriteWholeFile((d / "replay.inp").string(), sessions.substr(base.size()) + "EXIT\n");
    fs::copy_file(d / "base.MOD", d / "FATIGUE.MOD", fs::copy_options::overwrite_existing);
    const RunResult all =
        RunVergol(d, "-L " + menu + " /PREFIX=./ /NAME=FATIGUE /STATUS=Old", (d / "replay.inp").string());
    EXPECT_EQ(all.code, 0) << all.out;
    const RunResult held = next();
    EXPECT_NE(held.out.find("ROLL     Long term response"), std::string::npos) << held.out;

    // The journal's commands replayed into the database of the last save.
    const std::string session = journal.substr(journal.rfind("%% Opened"));
    vtest::WriteWholeFile((d / "replay.inp").string(), session.substr(0, session.find(kNote)) + "EXIT\n");
    fs::remove(d / "FATIGUE.MOD-journal");
    fs::copy_file(d / "base.MOD", d / "FATIGUE.MOD", fs::copy_options::overwrite_existing);
    const RunResult replayed =
        RunVergol(d, "-L " + menu + " /PREFIX=./ /NAME=FATIGUE /STATUS=Old", (d / "replay.inp").string());
    EXPECT_EQ(replayed.code, 0) << replayed.out;
    const RunResult found = next();
    EXPECT_EQ(found.out.find("ROLL     Long term response") != std::string::npos,
              session.find("CREATE LONG-TERM-RESPONSE") < session.find(kNote))
        << found.out;
  }
}

}  // namespace

namespace {

constexpr const char* kSaveFailedNote = "%% A database write failed: the commands since its last save are not in it\n";

// Each "%" of JOURNAL begins its line, and it ends with a whole line.
void ExpectWholeLines(const std::string& journal) {
  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(journal.back(), '\n') << journal;
  for (size_t at = journal.find('%'); at != std::string::npos; at = journal.find('%', journal.find('\n', at)))
    EXPECT_TRUE(at == 0 || journal[at - 1] == '\n') << journal.substr(at > 80 ? at - 80 : 0, 160);
}

// A run on a model of a thousand elements whose database's folder has a few
// hundred kB free: the run's first writes fail as any write does, in line
// mode and in graphics mode (where standard error tells it): the reason,
// the run failed, no programming error, status 2, the journal's line on the
// failed write and its closing lines; the database opens as of its last
// save.
TEST(FullDiskRun, TheFirstWritesOfARunOnALargeModelFailAsAnyWrite) {
  vtest::TempDir dir{"full_disk_run"};
  const fs::path d = dir.path();
  example::ModelOptions o = example::ExampleOptions();
  o.elements = 1000;
  ASSERT_TRUE(example::kf::WriteFile((d / "EXAMPLE.KIN").string(), example::kf::KinBytes(example::FatigueModel(o))));
  std::ifstream example(fs::path(VERGOL_SOURCE_DIR) / "examples/fatigue/commands.inp");
  std::ofstream commands(d / "first.inp");
  for (std::string line; std::getline(example, line) && line.rfind("CREATE FATIGUE-CHECK-POINTS", 0) != 0;)
    commands << line << "\n";
  commands << "EXIT\n";
  commands.close();
  const RunResult made = RunVergol(d, "-L /PREFIX=./ /NAME=FATIGUE /STATUS=New", (d / "first.inp").string());
  ASSERT_EQ(made.code, 0) << made.out;
  fs::copy_file(d / "FATIGUE.MOD", d / "base.MOD");
  std::ofstream(d / "r2.inp") << kRunR2 << "EXIT\n";
  const struct {
    const char* display;
    long long free;
  } cases[] = {{"-L", 264 * 1024}, {"-L", 320 * 1024}, {"-L", 380 * 1024}, {"/DISPLAY-DEVICE=DUMMY", 320 * 1024}};
  for (const auto& c : cases) {
    const bool line_mode = std::string(c.display) == "-L";
    SCOPED_TRACE(std::string(c.display) + " " + std::to_string(c.free));
    fs::remove(d / "FATIGUE.MOD-journal");
    fs::remove(d / "FATIGUE.JNL");
    fs::copy_file(d / "base.MOD", d / "FATIGUE.MOD", fs::copy_options::overwrite_existing);
    std::vector<std::string> args = {c.display, "/PREFIX=./disk/", "/NAME=FATIGUE", "/STATUS=Old"};
    if (line_mode) {
      fs::copy_file(d / "r2.inp", d / "commands.inp", fs::copy_options::overwrite_existing);
    } else {
      args.push_back("/COMMAND-FILE=r2.inp");
      std::ofstream(d / "commands.inp").close();
    }
    std::string out, err;
    const int code = RunOnSmallDisk(d, c.free, out, args, OnDisk::kDatabase, &err);
    if (code == -2) GTEST_SKIP() << "no file system of its own can be mounted here";
    EXPECT_EQ(code, 2) << out << err;
    EXPECT_NE((line_mode ? out : err).find("NO SPACE LEFT ON DEVICE"), std::string::npos) << out << err;
    if (line_mode) {
      EXPECT_NE(out.find("Run attempt R2 failed!!."), std::string::npos) << out;
    }
    for (const char* text : {"FATAL", "PROGRAMMING ERROR", "WALKBACK", "Run R2 completed."})
      EXPECT_EQ((out + err).find(text), std::string::npos) << text << out << err;
    const std::string journal = vtest::ReadWholeFile(d / "FATIGUE.JNL");
    ExpectWholeLines(journal);
    const size_t noted = journal.find(kSaveFailedNote);
    EXPECT_NE(noted, std::string::npos) << journal;
    EXPECT_EQ(journal.find("%% Closed   : ", noted), noted + std::string(kSaveFailedNote).size() + 4) << journal;

    std::ofstream(d / "print.inp") << "PRINT RUN\nEXIT\n";
    const RunResult r = RunVergol(d, "-L /PREFIX=./ /NAME=FATIGUE /STATUS=Old", (d / "print.inp").string());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("Run Name : R1"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Run Name : R2"), std::string::npos) << r.out;
  }
}

// A DALMURIN session whose journal lies on the disk that fills, its long
// command written when the disk has no room for all of it: wherever the
// disk fills, the journal holds whole commands only (the command whose
// write failed is taken back, and the journal takes no more), the line
// that tells a failed database write stands on a line of its own before the
// closing lines, and the journal replayed into the database of the last
// save reads every command it holds and ends without an input error.
TEST(FullDiskJournal, AJournalWriteThatFailsIsTakenBackToItsLastWholeCommand) {
  vtest::TempDir dir{"full_disk_journal_cut"};
  const fs::path d = dir.path();
  std::string menu;
  ASSERT_NO_FATAL_FAILURE(MakeDalmurinBase(d, menu));
  // Some 10 kB of journal lines, more than a buffer of the file holds.
  std::string rows;
  for (int h = 0; h < 360; ++h) rows += " " + std::to_string(h) + " 0.3 1 " + std::to_string(h) + " 0.6 2";
  std::ofstream(d / "commands.inp") << "CREATE WAVE-SPECTRUM S2 'Every heading' 2D-USER-SPECIFIED ( ONLY" << rows
                                    << " )\nPRINT LIMITS\nEXIT\n";
  int taken_back = 0;
  for (const long long free : {20 * 1024, 40 * 1024, 64 * 1024, 2048 * 1024}) {
    SCOPED_TRACE(free);
    fs::remove(d / "FATIGUE.MOD-journal");
    fs::remove(d / "FATIGUE.JNL");
    fs::copy_file(d / "base.MOD", d / "FATIGUE.MOD", fs::copy_options::overwrite_existing);
    std::string out, err;
    const int code = RunOnSmallDisk(d, free, out, {menu, "-L", "/PREFIX=./disk/", "/NAME=FATIGUE", "/STATUS=Old"},
                                    OnDisk::kDatabase, &err);
    if (code == -2) GTEST_SKIP() << "no file system of its own can be mounted here";
    const std::string journal = vtest::ReadWholeFile(d / "FATIGUE.JNL");
    const bool cut = err.find("Journal file could not be written") != std::string::npos;
    taken_back += cut ? 1 : 0;
    const size_t noted = journal.find(kSaveFailedNote);
    EXPECT_EQ(code, cut || noted != std::string::npos ? 2 : 0) << out << err;
    ExpectWholeLines(journal);
    if (noted != std::string::npos) {
      EXPECT_EQ(journal.find("%% Closed   : ", noted), noted + std::string(kSaveFailedNote).size() + 4) << journal;
    }
    const bool created = journal.find("CREATE WAVE-SPECTRUM S2") != std::string::npos;
    if (created) {
      EXPECT_NE(journal.find("359 0.6 2 )\n"), std::string::npos) << journal;
    }

    // The journal replayed into the database of the last save.
    vtest::WriteWholeFile((d / "replay.inp").string(), journal + "EXIT\n");
    fs::remove(d / "FATIGUE.MOD-journal");
    fs::copy_file(d / "base.MOD", d / "FATIGUE.MOD", fs::copy_options::overwrite_existing);
    const RunResult replayed =
        RunVergol(d, "-L " + menu + " /PREFIX=./ /NAME=FATIGUE /STATUS=Old", (d / "replay.inp").string());
    EXPECT_EQ(replayed.code, 0) << replayed.out;
    EXPECT_EQ(replayed.out.find("INPUT FILE ERROR"), std::string::npos) << replayed.out;
    EXPECT_EQ(replayed.out.find("Created user defined 2D wave spectrum: S2") != std::string::npos, created)
        << replayed.out;
  }
  EXPECT_GT(taken_back, 0) << "no write of the journal met the full disk";
}

// A fatigue session whose journal lies on a disk that fills while a
// selection in parentheses is journaled operation by operation: wherever
// the disk fills in it (its first line, an operation, its ")"), the journal
// is taken back to before the selection's first line, and the journal
// replayed with a line after it ends with status 0, without an input error.
TEST(FullDiskJournal, ASelectionWhoseWriteFailsIsTakenBackToBeforeItsFirstLine) {
  vtest::TempDir dir{"full_disk_journal_selection"};
  const fs::path d = dir.path();
  ASSERT_TRUE(example::kf::WriteFile((d / "EXAMPLE.KIN").string(),
                                     example::kf::KinBytes(example::FatigueModel(example::ExampleOptions()))));
  std::ifstream example(fs::path(VERGOL_SOURCE_DIR) / "examples/fatigue/commands.inp");
  std::ofstream first(d / "first.inp");
  for (std::string line; std::getline(example, line) && line.rfind("RUN FATIGUE-CHECK", 0) != 0;) first << line << "\n";
  first << "EXIT\n";
  first.close();
  const std::string old = "-L /PREFIX=./ /NAME=FATIGUE /STATUS=Old";
  ASSERT_EQ(RunVergol(d, "-L /PREFIX=./ /NAME=FATIGUE /STATUS=New", (d / "first.inp").string()).code, 0);
  fs::copy_file(d / "FATIGUE.MOD", d / "base.MOD");
  std::ofstream(d / "commands.inp") << "SELECT ELEMENTS ( ONLY ELEMENT 1 ELEMENT 2 ELEMENT 3 EXCLUDE ELEMENT 2 INCLUDE "
                                       "ELEMENT 4 ELEMENT 2 EXCLUDE ELEMENT 3 )\nEXIT\n";
  // The session's journal on a disk with room: where each line lies.
  fs::remove(d / "FATIGUE.JNL");
  ASSERT_EQ(RunVergol(d, old, (d / "commands.inp").string()).code, 0);
  const std::string whole = vtest::ReadWholeFile(d / "FATIGUE.JNL");
  // A disk of two pages, the journal's earlier sessions (comment lines)
  // filling it up to one byte into the line aimed at.
  constexpr long long kDisk = 2 * 4096;
  for (const char* aim : {"SELECT ELEMENTS (", "    EXCLUDE ELEMENT 2\n", "    )\n"}) {
    SCOPED_TRACE(aim);
    const size_t at = whole.find(aim);
    ASSERT_NE(at, std::string::npos) << whole;
    std::string before;
    while (before.size() + at + 1 < kDisk)
      before += std::string(std::min<size_t>(70, kDisk - before.size() - at - 2), '%') + "\n";
    vtest::WriteWholeFile((d / "FATIGUE.JNL").string(), before);
    fs::copy_file(d / "base.MOD", d / "FATIGUE.MOD", fs::copy_options::overwrite_existing);
    std::string out, err;
    const int code =
        RunOnSmallDisk(d, kDisk, out, {"-L", "/PREFIX=./", "/NAME=FATIGUE", "/STATUS=Old"}, OnDisk::kJournal, &err);
    if (code == -2) GTEST_SKIP() << "no file system of its own can be mounted here";
    EXPECT_EQ(code, 2) << out << err;
    EXPECT_NE(err.find("Journal file could not be written: ./FATIGUE.JNL: No space left on device"), std::string::npos)
        << out << err;
    const std::string journal = vtest::ReadWholeFile(d / "FATIGUE.JNL");
    ExpectWholeLines(journal);
    EXPECT_TRUE(journal.starts_with(before + "%% \n%% Opened")) << journal;
    EXPECT_EQ(journal.find("SELECT"), std::string::npos) << journal;

    vtest::WriteWholeFile((d / "replay.inp").string(), journal + "ASSIGN K-FACTORS ALL 1 1 1 1 1\nEXIT\n");
    fs::remove(d / "FATIGUE.JNL");
    fs::copy_file(d / "base.MOD", d / "FATIGUE.MOD", fs::copy_options::overwrite_existing);
    const RunResult replayed = RunVergol(d, old, (d / "replay.inp").string());
    EXPECT_EQ(replayed.code, 0) << replayed.out;
    EXPECT_EQ(replayed.out.find("INPUT FILE ERROR"), std::string::npos) << replayed.out;
  }
}

}  // namespace

namespace {

// Runs DALMURIN in D with COMMANDS on its database FATIGUE.MOD there, of
// STATUS.
RunResult RunDalmurin(const fs::path& d, const std::string& commands, const std::string& status) {
  vtest::WriteWholeFile((d / "run.inp").string(), commands);
  return RunVergol(d, "-L " + DalmurinMenu() + " /PREFIX=./ /NAME=FATIGUE /STATUS=" + status, (d / "run.inp").string());
}

// FILE READ of a results file (outside the disk) into a DALMURIN database on
// a disk that fills inside the transfer, after the file's own checks: the
// read fails as a whole (its reason, "The FILE READ command is terminated",
// no "completed"), is not journaled, and the session goes on with the
// database as before it: a command after it is stored, and the next
// session holds what the journal, replayed into the database before the
// session, gives.
TEST(FullDiskFileRead, AReadThatMeetsAFullDiskIsTakenBackWhole) {
  vtest::TempDir dir{"full_disk_file_read"};
  const fs::path d = dir.path();
  const std::string menu = DalmurinMenu();
  namespace kf = kif::fixture;
  namespace ship = example::ship;
  ASSERT_TRUE(kf::WriteFile((d / "SHIP.KIF").string(), kf::KifText(kf::HydroResults(ship::Model(false)))));
  // A second body, BARGE, at 12 headings and 30 frequencies.
  std::vector<double> headings, frequencies;
  for (int h = 0; h < 12; ++h) headings.push_back(30.0 * h);
  for (int w = 0; w < 30; ++w) frequencies.push_back(0.2 + 0.05 * w);
  kf::HydroModel barge = ship::Model(false, headings, frequencies);
  barge.bodies[0].name = "Barge";
  ASSERT_TRUE(kf::WriteFile((d / "BARGE.KIF").string(), kf::KifText(kf::HydroResults(barge))));
  const auto run = [&](const std::string& commands) { return RunDalmurin(d, commands, "Old"); };
  const RunResult made = RunDalmurin(d, "FILE READ ./ SHIP KIF\nEXIT\n", "New");
  ASSERT_EQ(made.code, 0) << made.out;
  fs::copy_file(d / "FATIGUE.MOD", d / "base.MOD");
  // What the read adds on a disk with room.
  const RunResult read = run("FILE READ ./ BARGE KIF\nEXIT\n");
  ASSERT_EQ(read.code, 0) << read.out;
  ASSERT_NE(read.out.find("Current body is now: BARGE"), std::string::npos) << read.out;
  const long long grown =
      static_cast<long long>(fs::file_size(d / "FATIGUE.MOD")) - static_cast<long long>(fs::file_size(d / "base.MOD"));
  ASSERT_GT(grown, 200000);

  const std::string after = "CREATE WAVE-SPECTRUM PM3 'After the read' PIERSON-MOSKOWITZ SINGLE 3 8\n";
  const std::string prints = "PRINT DATA-SET\nPRINT OVERVIEW WAVE-SPECTRUM\nEXIT\n";
  // The prints from the list of data sets on.
  const auto held = [](const std::string& out) {
    const std::size_t from = out.find("Name             Text");
    return from == std::string::npos ? out : out.substr(from);
  };
  for (const long long free : {grown / 2, grown * 9 / 10}) {
    SCOPED_TRACE(free);
    fs::remove(d / "FATIGUE.MOD-journal");
    fs::remove(d / "FATIGUE.JNL");
    fs::copy_file(d / "base.MOD", d / "FATIGUE.MOD", fs::copy_options::overwrite_existing);
    std::ofstream(d / "commands.inp") << "FILE READ ./ BARGE KIF\nPRINT DATA-SET\n" << after << "EXIT\n";
    std::string out;
    const int code = RunOnSmallDisk(d, free, out, {menu, "-L", "/PREFIX=./disk/", "/NAME=FATIGUE", "/STATUS=Old"});
    if (code == -2) GTEST_SKIP() << "no file system of its own can be mounted here";
    EXPECT_EQ(code, 2) << out;
    EXPECT_TRUE(InOrder(out, {"Transferring data for body BARGE", "NO SPACE LEFT ON DEVICE",
                              "The data base could not be written:", "NO SPACE LEFT ON DEVICE",
                              "The FILE READ command is terminated", "SHIP             A ship-like body",
                              "Current data set is : SHIP", "Created Pierson Moskowitz spectrum PM3"}))
        << out;
    for (const char* text : {"Transfer of body data completed", "Current body is now", "BARGE            ", "FATAL",
                             "WALKBACK", "ILLEGAL USE"})
      EXPECT_EQ(out.find(text), std::string::npos) << text << out;
    const std::string journal = vtest::ReadWholeFile(d / "FATIGUE.JNL");
    EXPECT_EQ(journal.find("FILE READ"), std::string::npos) << journal;
    EXPECT_NE(journal.find("CREATE WAVE-SPECTRUM PM3"), std::string::npos) << journal;

    // The next session, and the journal replayed into the database before
    // the session.
    fs::remove(d / "FATIGUE.MOD-journal");
    const RunResult next = run(prints);
    EXPECT_EQ(next.code, 0) << next.out;
    EXPECT_EQ(next.out.find("BARGE"), std::string::npos) << next.out;
    fs::copy_file(d / "base.MOD", d / "FATIGUE.MOD", fs::copy_options::overwrite_existing);
    const std::string session = journal.substr(journal.rfind("%% Opened"));
    const RunResult replayed = run(session.substr(0, session.find("%% \n%% Closed")) + "EXIT\n");
    EXPECT_EQ(replayed.code, 0) << replayed.out;
    const RunResult found = run(prints);
    EXPECT_EQ(held(next.out), held(found.out));
    EXPECT_NE(held(next.out).find("PM3"), std::string::npos) << next.out;
  }
}

// A file of two bodies whose second body meets the full disk: the read is
// taken back whole, the first body with it, and nothing says that the
// first body's transfer completed.
TEST(FullDiskFileRead, ATwoBodyFileTakenBackSaysNoBodyCompleted) {
  vtest::TempDir dir{"full_disk_two_bodies"};
  const fs::path d = dir.path();
  const std::string menu = DalmurinMenu();
  namespace kf = kif::fixture;
  namespace ship = example::ship;
  kf::HydroModel two = ship::Model(false);
  two.bodies.push_back({2, "Barge", "A barge", 2, two.bodies[0].characteristics});
  two.conditions.push_back({2, 2, 0.0});
  for (int s : ship::Sections()) two.sections.push_back({2, s, double(s)});
  for (int type : {11, 31, 22, 32, 12, 21}) two.matrices.push_back({type, 2, 2});
  ASSERT_TRUE(kf::WriteFile((d / "ONE.KIF").string(), kf::KifText(kf::HydroResults(ship::Model(false)))));
  ASSERT_TRUE(kf::WriteFile((d / "TWO.KIF").string(), kf::KifText(kf::HydroResults(two))));
  // The size of a new database that read the one body, and the two.
  const auto size = [&](const std::string& file) {
    const RunResult r = RunDalmurin(d, "FILE READ ./ " + file + " KIF\nEXIT\n", "New");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("Transfer of body data completed"), std::string::npos) << r.out;
    const long long bytes = static_cast<long long>(fs::file_size(d / "FATIGUE.MOD"));
    for (const char* f : {"FATIGUE.MOD", "FATIGUE.JNL"}) fs::remove(d / f);
    return bytes;
  };
  const long long one = size("ONE"), both = size("TWO");
  ASSERT_GT(both - one, 200000);

  std::ofstream(d / "commands.inp") << "FILE READ ./ TWO KIF\nEXIT\n";
  std::string out;
  const int code =
      RunOnSmallDisk(d, (one + both) / 2, out, {menu, "-L", "/PREFIX=./disk/", "/NAME=FATIGUE", "/STATUS=New"});
  if (code == -2) GTEST_SKIP() << "no file system of its own can be mounted here";
  EXPECT_EQ(code, 2) << out;
  EXPECT_TRUE(InOrder(out, {"Transferring data for body SHIP", "Transferring data for body BARGE",
                            "The data base could not be written:", "The FILE READ command is terminated"}))
      << out;
  for (const char* text : {"Transfer of body data completed", "Current body is now", "FATAL", "WALKBACK"})
    EXPECT_EQ(out.find(text), std::string::npos) << text << out;
}

// The bytes free on DISK.
long long Free(const fs::path& disk) {
  struct statvfs v {};
  return statvfs(disk.c_str(), &v) == 0 ? static_cast<long long>(v.f_bavail * v.f_frsize) : -1;
}

// Waits until the program opens the command file FIFO, which it reads until
// the FIFO is closed for writing, then does DURING; false when the program
// ends first.
bool WhileReading(pid_t program, const fs::path& fifo, const std::function<void()>& during) {
  for (int tries = 0; tries < 300000; ++tries) {
    const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) {
      during();
      close(fd);
      return true;
    }
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(program), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == program)
      return false;
    usleep(1000);
  }
  return false;
}

// A FILE READ whose copy of a formatted results file (its scratch copy on
// the database's disk) meets the full disk, filled by another file just
// before the read, fails with the disk's reason; the partial copy is
// closed, which gives its space back: the disk has as much room after the
// read as before it. With the other file gone, the session goes on: a wave
// spectrum made after the read is saved at EXIT, and another body's file is
// read.
TEST(FullDiskFileRead, ACopyThatMeetsAFullDiskGivesItsSpaceBack) {
  vtest::TempDir dir{"full_disk_copy"};
  const fs::path d = dir.path();
  const std::string menu = DalmurinMenu();
  namespace kf = kif::fixture;
  namespace ship = example::ship;
  for (const char* name : {"Ship", "Barge", "Tug"}) {
    kf::HydroModel body = ship::Model(false);
    body.bodies[0].name = name;
    std::string file = name;
    for (char& c : file) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_TRUE(kf::WriteFile((d / (file + ".KIF")).string(), kf::KifText(kf::HydroResults(body))));
  }
  const RunResult made = RunDalmurin(d, "FILE READ ./ SHIP KIF\nEXIT\n", "New");
  ASSERT_EQ(made.code, 0) << made.out;
  fs::copy_file(d / "FATIGUE.MOD", d / "base.MOD");
  // What the commands after the failed read need on a disk with room.
  const std::string after =
      "CREATE WAVE-SPECTRUM PM5 'After the read' PIERSON-MOSKOWITZ SINGLE 5 8\nFILE READ ./ TUG KIF\nEXIT\n";
  const RunResult room = RunDalmurin(d, after, "Old");
  ASSERT_EQ(room.code, 0) << room.out;
  const long long grown =
      static_cast<long long>(fs::file_size(d / "FATIGUE.MOD")) - static_cast<long long>(fs::file_size(d / "base.MOD"));
  fs::copy_file(d / "base.MOD", d / "FATIGUE.MOD", fs::copy_options::overwrite_existing);
  fs::remove(d / "FATIGUE.JNL");

  // Room for them and the program's scratch files; while the barge's file
  // is read, another file leaves 24 kB of it, less than its copy needs.
  for (const char* fifo : {"before.inp", "after.inp"}) ASSERT_EQ(mkfifo((d / fifo).c_str(), 0600), 0);
  std::ofstream(d / "commands.inp") << "@before.inp\nFILE READ ./ BARGE KIF\n@after.inp\n" << after;
  const Beside fill = [&](pid_t program, const fs::path& disk) {
    long long before = -1, later = -1;
    const fs::path other = disk / "other";
    WhileReading(program, d / "before.inp", [&] {
      const int fd = open(other.c_str(), O_WRONLY | O_CREAT, 0600);
      if (fd >= 0 && posix_fallocate(fd, 0, Free(disk) - 24 * 1024) == 0) before = Free(disk);
      if (fd >= 0) close(fd);
    });
    WhileReading(program, d / "after.inp", [&] {
      later = Free(disk);
      fs::remove(other);
    });
    std::ofstream(d / "free.txt") << before << " " << later << "\n";
  };
  std::string out;
  const int code =
      RunOnSmallDisk(d, grown + 512 * 1024, out, {menu, "-L", "/PREFIX=./disk/", "/NAME=FATIGUE", "/STATUS=Old"},
                     OnDisk::kDatabaseAndScratch, nullptr, fill);
  if (code == -2) GTEST_SKIP() << "no file system of its own can be mounted here";
  EXPECT_EQ(code, 2) << out;
  EXPECT_TRUE(InOrder(out, {"The Result Interface File cannot be copied:", "./BARGE.KIF",
                            "The scratch copy could not be written:", "NO SPACE LEFT ON DEVICE",
                            "Created Pierson Moskowitz spectrum PM5", "Transferring data for body TUG",
                            "Transfer of body data completed", "Current body is now: TUG"}))
      << out;
  for (const char* text : {"Cannot open scratch kin file", "Transferring data for body BARGE", "FATAL", "WALKBACK"})
    EXPECT_EQ(out.find(text), std::string::npos) << text << out;
  std::ifstream measured(d / "free.txt");
  long long before = -1, later = -1;
  measured >> before >> later;
  EXPECT_EQ(before, 24 * 1024);
  EXPECT_EQ(later, before);

  // The next session holds the spectrum and the tug.
  fs::remove(d / "FATIGUE.MOD-journal");
  const RunResult next = RunDalmurin(d, "PRINT DATA-SET\nPRINT OVERVIEW WAVE-SPECTRUM\nEXIT\n", "Old");
  EXPECT_EQ(next.code, 0) << next.out;
  EXPECT_TRUE(InOrder(next.out, {"SHIP             ", "TUG              ", "PM5"})) << next.out;
  EXPECT_EQ(next.out.find("BARGE"), std::string::npos) << next.out;
}

}  // namespace
