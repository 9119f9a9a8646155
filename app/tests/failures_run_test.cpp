// Line-mode runs that fail, as a batch job sees them: the exit status of
// each kind of failure in a command file of its own (the status expected
// taken from the README's table of exit statuses), prints of both example
// menus that cannot be written, a database opened without its results file,
// and a database that may not be written.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/tests/run_vergol.h"
#include "app/tests/stored_data.h"
#include "examples/dalmurin/ship_model.h"
#include "examples/fatigue/example_model.h"
#include "fatigue/reports/tests/normalised_print.h"
#include "testing/temp_dir.h"
#include "testing/xvfb.h"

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

// No file of the program grows beyond BYTES: a disk that fills there.
bool FileLimit(rlim_t bytes) {
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{bytes, bytes};
  return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}
// A file holding at most the first few hundred records of a database: the
// disk fills while a results file is transferred.
bool SmallDisk() { return FileLimit(1 << 20); }
// Files of a few kilobytes only: the disk is full when the scratch files of
// the start are first written.
bool FullDisk() { return FileLimit(32 << 10); }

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

// Standard error apart from standard output, into the file "errors" of the
// program's folder.
bool StandardErrorApart() {
  const int fd = open("errors", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  return fd >= 0 && dup2(fd, 2) == 2 && close(fd) == 0;
}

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

// The arguments of a session on the database NAME of the DALMURIN
// example's menu description, which includes menu files of the source tree.
std::string DalmurinArgs(const std::string& status, const std::string& name = "T") {
  setenv("KALIX_WRK", VERGOL_SOURCE_DIR, 1);
  return "-L /MENUFILE=" VERGOL_SOURCE_DIR "/examples/dalmurin/dalmurin.mnu /PREFIX=./ /NAME=" + name +
         " /STATUS=" + status;
}

// The folder "full" of the program's folder, seen by the program alone as a
// file system with ROOM bytes free (a mount of its own; needs the right to
// mount, as root has), holding a link to the file LINKED of the program's
// folder when one is named.
bool FolderWithRoom(size_t room, const char* linked = nullptr) {
  if (mkdir("full", 0777) != 0 || unshare(CLONE_NEWNS) != 0 ||
      mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount("tmpfs", "full", "tmpfs", 0, ("size=" + std::to_string(room + 8192)).c_str()) != 0)
    return false;
  if (linked && symlink((std::string("../") + linked).c_str(), (std::string("full/") + linked).c_str()) != 0)
    return false;
  const int fd = open("full/pad", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  const std::string block(4096, 'x');
  while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {
  }
  return fd >= 0 && ftruncate(fd, 8192) == 0 && close(fd) == 0;
}
bool FullFolder() { return FolderWithRoom(0); }
// The program's working folder, where its message log goes, on a disk with a
// few kilobytes free; its database, its scratch files and (through a link)
// the results file in the folder above.
bool WorkOnANearlyFullDisk() {
  const std::string above = std::filesystem::current_path().string();
  return FolderWithRoom(4096, "EXAMPLE.KIN") && chdir("full") == 0 && setenv("TMPDIR", above.c_str(), 1) == 0;
}

// Whether a folder of its own can be mounted here (once asked).
bool MountPossible() {
  static const bool possible = [] {
    const vtest::TempDir probe("probe");
    const pid_t pid = fork();
    if (pid == 0) _exit(chdir(probe.path().c_str()) == 0 && FullFolder() ? 0 : 1);
    int st = 1;
    waitpid(pid, &st, 0);
    return WIFEXITED(st) && WEXITSTATUS(st) == 0;
  }();
  return possible;
}

// Standard output on a device that is always full.
bool OutputOnAFullDevice() {
  const int fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
  return fd >= 0 && dup2(fd, 1) == 1 && close(fd) == 0;
}

// Standard output into a pipe whose reader ends after the first 3000 bytes,
// as "| head -c 3000" does.
bool OutputIntoAPipeThatCloses() {
  int ends[2];
  if (pipe(ends) != 0) return false;
  const pid_t reader = fork();
  if (reader == 0) {
    close(ends[1]);
    char buf[3000];
    for (size_t got = 0; got < sizeof buf;) {
      const ssize_t n = read(ends[0], buf, sizeof buf - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    _exit(0);
  }
  return reader > 0 && dup2(ends[1], 1) == 1 && close(ends[0]) == 0 && close(ends[1]) == 0;
}

// The example's database with the long-term component count of its saved
// definitions (DEF), or of its run R1's record (RUN), at the largest
// integer.
bool DamagedCount(const char* table) { return vtest::SetStoredInt("FATIGUE.MOD", 2, table, "IRS", 0, 405, 2147483647); }
bool DamagedDefinitions() { return DamagedCount("DEF"); }
bool DamagedRunRecord() { return DamagedCount("RUN"); }

// BIG.KIF: the results file SHIP.KIF of the folder with the first value of
// its first excitation force (on the first line that follows the record's
// head) beyond single precision.
bool ResultsWithAValueBeyondSinglePrecision() {
  std::string text = vtest::ReadWholeFile("SHIP.KIF");
  const size_t head = text.find("\nW1EXFORC  ");
  const size_t line = head == std::string::npos ? head : text.find('\n', head + 1);
  if (line == std::string::npos || text.compare(line + 1, 8, std::string(8, ' ')) != 0) return false;
  text.replace(line + 9, 16, "  1.90214580E+99");
  std::ofstream("BIG.KIF") << text;
  return true;
}

// BIG.KIN: the DALMURIN example's results in the direct-access form, the
// first-order results in double-width words, one heave motion beyond single
// precision.
bool DirectAccessResultsWithAValueBeyondSinglePrecision() {
  kif::fixture::HydroModel h = example::ship::Model(false);
  h.wide = true;
  const auto formula = h.value;
  h.value = [formula](const std::string& kind, int cond, int i, int j, int item, int comp, bool imag) {
    return kind == "W1MOTION" && i == 2 && j == 7 && comp == 3 && !imag ? 1.0e99
                                                                        : formula(kind, cond, i, j, item, comp, imag);
  };
  return kif::fixture::WriteFile("BIG.KIN", kif::fixture::KinBytes(kif::fixture::HydroResults(h)));
}

// The database of a case: none yet, none where one is named, the example's
// after run R1 (as it is, made read-only, or locked by another holder), a
// file of garbage (one letter, random bytes or lines of text), one whose
// first session ended before any transfer, the DALMURIN example's, a new
// one beside the DALMURIN example's.
enum Database {
  kNew,
  kMissing,
  kExample,
  kReadOnly,
  kLocked,
  kGarbage,
  kRandomBytes,
  kText,
  kFirstSessionOnly,
  kDalmurin,
  kDalmurinNew
};

// The file of garbage of DATABASE; empty for the others.
std::string Garbage(Database database) {
  std::string g;
  if (database == kGarbage) g.assign(40000, 'x');
  if (database == kRandomBytes) {
    std::mt19937 random(68);
    while (g.size() < 40000) g += static_cast<char>(random());
  }
  while (database == kText && g.size() < 40000) g += "RUN FATIGUE-CHECK R1 'A run' ELEMENT-FATIGUE-CHECK YES\n";
  return g;
}

// A command file ending in a failure of one kind, on a database of DATABASE,
// in a folder that may hold a file or folder of its own.
struct Case {
  const char* what;
  Database database;
  const char* commands;
  const char* kind;
  std::vector<const char*> messages;
  bool (*prepare)() = Nothing;
  const char* text_file = nullptr;  // a file of this name holding a line of text
  const char* folder = nullptr;     // a folder of this name
  const char* full = nullptr;       // a link of this name to a device that is always full
  std::vector<const char*> unsaid = {};
  const char* args = nullptr;               // the program's arguments, when not those of its database
  const char* once = nullptr;               // a message that is shown exactly once
  bool mounts = false;                      // PREPARE mounts a folder of its own: left out where that cannot be done
  std::vector<const char*> logged = {};     // texts of the message log
  std::vector<const char*> journaled = {};  // texts of the journal
  // Standard error apart (PREPARE is then StandardErrorApart): its texts,
  // none when it stays empty; MESSAGES and UNSAID are standard output's.
  std::vector<const char*> errors = {};
  bool x_server = false;  // graphics mode on a virtual X server (left out where none starts)
};

const Case kCases[] = {
    {"a print of the runs", kExample, "PRINT RUN\nEXIT\n", kSuccess, {"Print Run finished"}},
    {"a refused value", kExample, "RUN FATIGUE-CHECK R2 'x' BOGUS\nEXIT\n", kRefused, {"INPUT FILE ERROR"}},
    {"a refused run",
     kExample,
     "RUN FATIGUE-CHECK R1 'again' ELEMENT-FATIGUE-CHECK YES\nEXIT\n",
     kFailed,
     {"Run attempt R1 failed!!."}},
    {"a command file that is not there", kExample, "@missing\nEXIT\n", kFailed, {"Cannot open file: missing.JNL"}},
    // A folder named as a command file is a file that cannot be opened.
    {.what = "a folder named after @",
     .database = kExample,
     .commands = "@sub.jnl\nPRINT RUN\nEXIT\n",
     .kind = kFailed,
     .messages = {"Cannot open file: sub.jnl", "Print Run finished"},
     .folder = "sub.jnl",
     .unsaid = {"Reading from file: sub.jnl", "Closing input file: sub.jnl"}},
    // One of the command line refuses the start: the lines of standard
    // input are not read.
    {.what = "a folder named as the command file",
     .database = kExample,
     .commands = "PRINT RUN\nEXIT\n",
     .kind = kFailed,
     .messages = {"Cannot open file: sub.jnl"},
     .folder = "sub.jnl",
     .unsaid = {"Reading from file: sub.jnl", "Closing input file: sub.jnl", "Print Run finished",
                "Current Superelement is"},
     .args = "-L /PREFIX=./ /NAME=FATIGUE /STATUS=Old /COMMAND-FILE=sub.jnl"},
    {"a refused definition before a run",
     kExample,
     "DEFINE SHELL-FATIGUE-CONSTANTS NOSUCH 20 1 10 1 1 1 1 1 1 1\n"
     "RUN FATIGUE-CHECK R2 'old values' ELEMENT-FATIGUE-CHECK YES\nEXIT\n",
     kFailed,
     {"SN curve NOSUCH does not exist."}},
    {"a run without elements",
     kNew,
     "FILE OPEN KIN-DIRECT-ACCESS ./ EXAMPLE\nFILE TRANSFER 1 STRIP LOADS 'Loads'\n"
     "RUN FATIGUE-CHECK R1 'none' ELEMENT-FATIGUE-CHECK YES\nEXIT\n",
     kFailed,
     {"Run attempt R1 failed!!."}},
    {"a results file that is not there",
     kNew,
     "FILE OPEN KIN-DIRECT-ACCESS ./ NOPE\nEXIT\n",
     kFailed,
     {"Results file cannot be found"}},
    {"a transfer without a results file",
     kNew,
     "FILE TRANSFER 1 STRIP LOADS 'Loads'\nEXIT\n",
     kFailed,
     {"No interface file is open."}},
    {"a full disk",
     kNew,
     "FILE OPEN KIN-DIRECT-ACCESS ./ EXAMPLE\nFILE TRANSFER 1 STRIP LOADS 'Loads'\nEXIT\n",
     kFailed,
     {"Failed to ALLOCATE DISC SPACE for DATABASE file"},
     SmallDisk},
    {"a full disk at the start",
     kNew,
     "EXIT\n",
     kFailed,
     {"Error status from direct access CIO write", "File: TMP", "File too large",
      "An error occured during initialization"},
     FullDisk,
     nullptr,
     nullptr,
     nullptr,
     {"WALKBACK", "FATAL"}},
    {"a database that is not there", kMissing, "EXIT\n", kFailed, {"An error occured during initialization"}},
    // A start refused (a status that is none, in the arguments or typed) is
    // a refused line: the program ends at once, with no database opened.
    {.what = "a start refused",
     .database = kMissing,
     .commands = "EXIT\n",
     .kind = kRefused,
     .messages = {"Input: BAD does not match alternative list", "INPUT FILE ERROR -- FORCED EXIT OF PROGRAM"},
     .args = "-L /PREFIX=./ /NAME=FATIGUE /STATUS=BAD"},
    {.what = "a start answer refused",
     .database = kMissing,
     .commands = "./ FATIGUE Nwe\nEXIT\n",
     .kind = kRefused,
     .messages = {"Input: Nwe does not match alternative list", "INPUT FILE ERROR -- FORCED EXIT OF PROGRAM"},
     .args = "-L"},
    {.what = "a DALMURIN start refused",
     .database = kDalmurin,
     .commands = "EXIT\n",
     .kind = kRefused,
     .messages = {"Input: BAD does not match alternative list", "INPUT FILE ERROR -- FORCED EXIT OF PROGRAM"},
     .args = "-L /MENUFILE=" VERGOL_SOURCE_DIR "/examples/dalmurin/dalmurin.mnu /PREFIX=./ /NAME=T /STATUS=BAD"},
    // The same in graphics mode, where the refusal goes to the message log.
    {.what = "a start refused in graphics mode",
     .database = kMissing,
     .commands = "EXIT\n",
     .kind = kRefused,
     .messages = {"Program aborted"},
     .args = "/DISPLAY-DEVICE=DUMMY /PREFIX=./ /NAME=FATIGUE /STATUS=BAD",
     .logged = {"Input: BAD does not match alternative list"}},
    {.what = "a DALMURIN start refused in graphics mode",
     .database = kDalmurin,
     .commands = "EXIT\n",
     .kind = kRefused,
     .messages = {"Program aborted"},
     .args = "/DISPLAY-DEVICE=DUMMY /MENUFILE=" VERGOL_SOURCE_DIR
             "/examples/dalmurin/dalmurin.mnu /PREFIX=./ /NAME=T /STATUS=BAD",
     .logged = {"Input: BAD does not match alternative list"}},
    // A start in graphics mode that cannot open or create its database
    // tells why on standard error (its output window goes with it) and
    // ends as in line mode; a sound one ends with EXIT, saying nothing.
    {.what = "a database that is not there, in graphics mode",
     .database = kMissing,
     .commands = "EXIT\n",
     .kind = kFailed,
     .messages = {},
     .prepare = StandardErrorApart,
     .unsaid = {"Failed to OPEN DATABASE file", "An error occured during initialization"},
     .args = "/DISPLAY-DEVICE=DUMMY /PREFIX=./ /NAME=NOPE /STATUS=Old",
     .logged = {"An error occured during initialization"},
     .errors = {"Failed to OPEN DATABASE file", "./NOPE.MOD", "An error occured during initialization"}},
    {.what = "a new database in a folder that is not there, in graphics mode",
     .database = kMissing,
     .commands = "EXIT\n",
     .kind = kFailed,
     .messages = {},
     .prepare = StandardErrorApart,
     .unsaid = {"An error occured during initialization"},
     .args = "/DISPLAY-DEVICE=DUMMY /PREFIX=./nodir/ /NAME=FATIGUE /STATUS=New",
     .errors = {"Failed to OPEN DATABASE file", "./nodir/FATIGUE.MOD", "An error occured during initialization"}},
    {.what = "a database that is not there, in graphics mode on an X server",
     .database = kMissing,
     .commands = "EXIT\n",
     .kind = kFailed,
     .messages = {},
     .prepare = StandardErrorApart,
     .unsaid = {"An error occured during initialization"},
     .args = "/PREFIX=./ /NAME=NOPE /STATUS=Old",
     .errors = {"Failed to OPEN DATABASE file", "./NOPE.MOD", "An error occured during initialization"},
     .x_server = true},
    {.what = "a DALMURIN database that is not there, in graphics mode",
     .database = kDalmurin,
     .commands = "EXIT\n",
     .kind = kFailed,
     .messages = {},
     .prepare = StandardErrorApart,
     .unsaid = {"An error occured during initialization"},
     .args = "/DISPLAY-DEVICE=DUMMY /MENUFILE=" VERGOL_SOURCE_DIR
             "/examples/dalmurin/dalmurin.mnu /PREFIX=./ /NAME=NOPE /STATUS=Old",
     .errors = {"Failed to OPEN DATABASE file", "./NOPE.MOD", "An error occured during initialization"}},
    // A command file of the command line that cannot be opened is a start
    // that failed, in graphics mode as in line mode: its reason on standard
    // error, status 2, before the database is opened.
    {.what = "a command file that is not there, in graphics mode",
     .database = kExample,
     .commands = "EXIT\n",
     .kind = kFailed,
     .messages = {},
     .prepare = StandardErrorApart,
     .args = "/DISPLAY-DEVICE=DUMMY /COMMAND-FILE=nonexistent.inp /PREFIX=./ /NAME=FATIGUE /STATUS=Old",
     .errors = {"Cannot open file: nonexistent.inp"}},
    {.what = "a folder as the command file, in graphics mode on an X server",
     .database = kExample,
     .commands = "EXIT\n",
     .kind = kFailed,
     .messages = {},
     .prepare = StandardErrorApart,
     .folder = "sub.jnl",
     .args = "/COMMAND-FILE=sub.jnl /PREFIX=./ /NAME=FATIGUE /STATUS=Old",
     .errors = {"Cannot open file: sub.jnl"},
     .x_server = true},
    {.what = "a DALMURIN command file that is not there, in graphics mode",
     .database = kDalmurin,
     .commands = "EXIT\n",
     .kind = kFailed,
     .messages = {},
     .prepare = StandardErrorApart,
     .args = "/DISPLAY-DEVICE=DUMMY /MENUFILE=" VERGOL_SOURCE_DIR
             "/examples/dalmurin/dalmurin.mnu /COMMAND-FILE=nonexistent.inp /PREFIX=./ /NAME=T /STATUS=Old",
     .errors = {"Cannot open file: nonexistent.inp"}},
    {.what = "a graphics start",
     .database = kExample,
     .commands = "EXIT\n",
     .kind = kSuccess,
     .messages = {},
     .prepare = StandardErrorApart,
     .args = "/DISPLAY-DEVICE=DUMMY /PREFIX=./ /NAME=FATIGUE /STATUS=Old",
     .logged = {"Current Superelement is", "Your VERGOL session is terminated"}},
    {"a damaged database", kGarbage, "EXIT\n", kFailed, {"File is not a DATABASE file created by DS"}},
    {"random bytes as the database", kRandomBytes, "EXIT\n", kFailed, {"File is not a DATABASE file created by DS"}},
    {"a text file as the database", kText, "EXIT\n", kFailed, {"File is not a DATABASE file created by DS"}},
    {"a database without a model", kFirstSessionOnly, "EXIT\n", kFailed, {"No Wave Data found."}},
    {"a database that may not be written", kReadOnly, "EXIT\n", kFailed, {"WRITE TO READONLY FILE"}, Unprivileged},
    {"a database that another session uses", kLocked, "EXIT\n", kFailed, {"FILE READ-ONLY OR LOCKED AGAINST WRITING"}},
    // The outputs of a run that cannot be written: the run is done and says
    // so, the failed output ends the program as a failed command.
    {"a VTF file of a run that is not a VTF file",
     kExample,
     "DEFINE FATIGUE-RESULTS-VTF-FILE YES D OLD ELEMENT-RESULTS FATIGUE-LIFE 50\n"
     "RUN FATIGUE-CHECK R2 'VTF' ELEMENT-FATIGUE-CHECK NO\nEXIT\n",
     kFailed,
     {"The VTF file D.vtf does not end with a geometry block", "Run R2 completed."},
     Nothing,
     "D.vtf"},
    {"a VTF file of a saved run that is not a VTF file",
     kExample,
     "DEFINE FATIGUE-RESULTS-VTF-FILE YES D OLD ELEMENT-RESULTS FATIGUE-LIFE 50\n"
     "RUN FATIGUE-CHECK R2 'VTF' ELEMENT-FATIGUE-CHECK YES\nEXIT\n",
     kFailed,
     {"The VTF file D.vtf does not end with a geometry block", "Run R2 completed."},
     Nothing,
     "D.vtf"},
    {"a dump of a saved run that cannot be opened",
     kExample,
     "DEFINE FATIGUE-RESULTS-DUMP 'X' NEW ON ON ON ON ON ON 10 ON 10 ON\n"
     "RUN FATIGUE-CHECK R2 'Dump' ELEMENT-FATIGUE-CHECK YES\nEXIT\n",
     kFailed,
     {"Error return from OPENSQ when opening file XDmp.lis", "Run R2 completed."},
     Nothing,
     nullptr,
     "XDmp.lis"},
    {"a dump of a saved run into a full disk",
     kExample,
     "DEFINE FATIGUE-RESULTS-DUMP 'X' OLD ON ON ON ON ON ON 10 ON 10 ON\n"
     "RUN FATIGUE-CHECK R2 'Dump' ELEMENT-FATIGUE-CHECK YES\nEXIT\n",
     kFailed,
     {"Dump print of fatigue results for run R2 could not be written:", "NO SPACE LEFT ON DEVICE", "Run R2 completed."},
     Nothing,
     nullptr,
     nullptr,
     "XDmp.lis",
     {"Dump print of fatigue results for run R2 completed"}},
    {"a dump of an unsaved run into a full disk",
     kExample,
     "DEFINE FATIGUE-RESULTS-DUMP 'X' OLD ON ON ON ON ON ON 10 ON 10 ON\n"
     "RUN FATIGUE-CHECK R2 'Dump' ELEMENT-FATIGUE-CHECK NO\nEXIT\n",
     kFailed,
     {"Dump print of fatigue results for run R2 could not be written:", "NO SPACE LEFT ON DEVICE",
      "Run attempt R2 failed!!."},
     Nothing,
     nullptr,
     nullptr,
     "XDmp.lis",
     {"Dump print of fatigue results for run R2 completed"}},
    // Outputs that cannot be written, the commands after them carried out.
    {"a plot file on a device that is always full",
     kExample,
     "SET PLOT ON './' 'PL' POSTSCRIPT A4 ;\nDISPLAY SUPERELEMENT\nDISPLAY PLOT\nPRINT RUN\nEXIT\n",
     kFailed,
     {"Error when writing plot file", "Cannot close plot file", "Print Run finished"},
     Nothing,
     nullptr,
     nullptr,
     "PL.PS"},
    {"a DALMURIN plot file on a device that is always full",
     kDalmurin,
     "SET PLOT ON './' 'PL' POSTSCRIPT A4 ;\nDISPLAY RESPONSE-VARIABLE ( ) FIRST-ORDER ( HEAVE ) ( 180 ) ( )\n"
     "FILE PLOT\nPRINT LIMITS\nEXIT\n",
     kFailed,
     {"Error when writing plot file", "Cannot close plot file", "Maximum Number of Wave Directions"},
     Nothing,
     nullptr,
     nullptr,
     "PL.PS"},
    {"a long-term response file that cannot be opened",
     kExample,
     "DEFINE LONG-TERM-PROBABILITIES ON 20 ( 4 8 ) WEIBULL-FIT\n"
     "DEFINE LONG-TERM-STRESS ON SCF-NO LOCAL STATIC-NO ( SP1 SXX )\n"
     "RUN FATIGUE-CHECK R2 'Long term' ELEMENT-FATIGUE-CHECK YES\n"
     "PRINT LONG-TERM-RESPONSE 'X' NEW R2 ELEMENT ELEMENT-RESULTS PROBABILITY-LEVELS ALL SP1 "
     "( 'Max Stress' 'Stress Amplitude' )\nPRINT RUN\nEXIT\n",
     kFailed,
     {"Run R2 completed.", "Error return from OPENSQ when opening file X.lis", "Print Run finished"},
     Nothing,
     nullptr,
     "X.lis"},
    // The message log stops when its disk is full; the program goes on.
    {.what = "a message log that cannot be written",
     .database = kExample,
     .commands = "RUN FATIGUE-CHECK R2 'One' ELEMENT-FATIGUE-CHECK YES\n"
                 "RUN FATIGUE-CHECK R3 'Two' ELEMENT-FATIGUE-CHECK YES\nPRINT RUN\nEXIT\n",
     .kind = kFailed,
     .messages = {"Run R3 completed.", "Print Run finished", "Your VERGOL session is terminated"},
     .prepare = WorkOnANearlyFullDisk,
     .args = "-L /PREFIX=../ /NAME=FATIGUE /STATUS=Old",
     .once = "Message log VERGOL.MLG could not be written: 608:NO SPACE LEFT ON DEVICE\n"
             "Messages from here on are not logged.\n",
     .mounts = true},
    // Standard output that cannot be written is told once on the error
    // channel; the commands are carried out, as the message log shows.
    {.what = "standard output on a device that is always full",
     .database = kExample,
     .commands = "RUN FATIGUE-CHECK R2 'One' ELEMENT-FATIGUE-CHECK YES\n"
                 "PRINT FATIGUE-CHECK-RESULTS R2 ELEMENT WORST-USAGE-FACTOR SUMMARY ALL\nPRINT RUN\nEXIT\n",
     .kind = kFailed,
     .messages = {},
     .prepare = OutputOnAFullDevice,
     .once = "Standard output could not be written: 608:NO SPACE LEFT ON DEVICE\n",
     .logged = {"Run R2 completed.", "Print Run finished", "Your VERGOL session is terminated"}},
    // Standard output into a pipe that closes: the rest of the commands is
    // carried out, the journal closed.
    {.what = "standard output into a pipe that closes",
     .database = kExample,
     .commands = "RUN FATIGUE-CHECK R2 'One' ELEMENT-FATIGUE-CHECK YES\nPRINT RUN\nEXIT\n",
     .kind = kFailed,
     .messages = {},
     .prepare = OutputIntoAPipeThatCloses,
     .once = "Standard output could not be written:",
     .logged = {"Run R2 completed.", "Print Run finished", "Your VERGOL session is terminated"},
     .journaled = {"RUN FATIGUE-CHECK R2 'One' ELEMENT-FATIGUE-CHECK YES", "Closed"}},
    // A saved count beyond its room: the record is told damaged, once; the
    // session goes on with the definitions of the last run, and a run of
    // its own is refused its outputs.
    {.what = "a damaged count in the saved definitions",
     .database = kExample,
     .commands = "RUN FATIGUE-CHECK R2 'After' ELEMENT-FATIGUE-CHECK YES\nPRINT RUN\nEXIT\n",
     .kind = kFailed,
     .messages = {"Run R2 completed.", "Print Run finished"},
     .prepare = DamagedDefinitions,
     .once = "The saved record of the session's definitions is damaged:"},
    {.what = "a damaged count in a run's saved record",
     .database = kExample,
     .commands = "PRINT FATIGUE-CHECK-RESULTS R1 ELEMENT WORST-USAGE-FACTOR FULL ALL\n"
                 "RUN FATIGUE-CHECK R2 'After' ELEMENT-FATIGUE-CHECK YES\nPRINT RUN\nEXIT\n",
     .kind = kFailed,
     .messages = {"Run R2 completed.", "Print Run finished"},
     .prepare = DamagedRunRecord,
     .unsaid = {"Element fatigue results printed"}},
    // A results file holding a value that single precision cannot hold is
    // refused as a damaged one, before any body of it is stored.
    {.what = "a results file with a value beyond single precision",
     .database = kDalmurinNew,
     .commands = "FILE READ ./ BIG KIF\nPRINT DATA-SET\nEXIT\n",
     .kind = kFailed,
     .messages = {"The Result Interface File cannot be copied:", "./BIG.KIF", "Current data set is : COMMON"},
     .prepare = ResultsWithAValueBeyondSinglePrecision,
     .unsaid = {"Transferring data for body", "Transfer of body data completed", "\nSHIP "},
     .logged = {"A number is beyond single precision."}},
    // So is a direct-access file holding a number of double width that no
    // single holds, before any body of it is stored.
    {.what = "a direct-access results file with a value beyond single precision",
     .database = kDalmurinNew,
     .commands = "FILE READ ./ BIG KIN\nPRINT DATA-SET\nEXIT\n",
     .kind = kFailed,
     .messages = {"of the results file ./BIG.KIN is damaged:", "a number is beyond single precision",
                  "The Result Interface File holds a damaged record:", "Current data set is : COMMON"},
     .prepare = DirectAccessResultsWithAValueBeyondSinglePrecision,
     .unsaid = {"Transferring data for body", "Transfer of body data completed", "\nSHIP "}},
    // A result of the response statistics that is not a finite number is
    // refused, naming its variable, direction and spectrum; the commands
    // after it are carried out.
    {.what = "a response spectrum beyond single precision",
     .database = kDalmurin,
     .commands = "CREATE RESPONSE-VARIABLE USR 'Typed in' USER-SPECIFIED ZERO-SPEED 0 "
                 "( ONLY 180 0.2 2E19 0 180 1.6 0.5 0 )\n"
                 "CREATE RESPONSE-SPECTRUM ( USR ) ( 180 ) ( PM3 ) NONE\nPRINT LIMITS\nEXIT\n",
     .kind = kFailed,
     .messages = {"Response variable USR at direction 180.0 under wave spectrum PM3:",
                  "its response spectrum |H|^2 S is beyond single precision", "Maximum Number of Wave Directions"},
     .unsaid = {"Created response spectrum", "NaN", "Infinity"}},
    // A user-specified response variable whose table was emptied is refused
    // with its own message, not as a failed read.
    {.what = "a user-specified response variable with no values",
     .database = kDalmurin,
     .commands = "CREATE RESPONSE-VARIABLE USR 'Typed in' USER-SPECIFIED ZERO-SPEED 0 ( ONLY )\n"
                 "PRINT RESPONSE-VARIABLE FIRST-ORDER ( HEAVE ) ( 180 )\nEXIT\n",
     .kind = kFailed,
     .messages = {"No values for a user specifed response", "variable given. The variable is not stored", "HEAVE"},
     .unsaid = {"USR "}},
    // A frequency range whose lower bound is not below its upper bound is
    // refused: a spectrum made after it is made on the range before.
    {.what = "a reversed frequency range",
     .database = kDalmurin,
     .commands = "DEFINE FREQUENCY-RANGE 1.5 0.3\n"
                 "CREATE WAVE-SPECTRUM JS5 'JONSWAP sea' JONSWAP SINGLE HS-TZ 4 8 3.3 0.07 0.09\n"
                 "CREATE RESPONSE-SPECTRUM ( HEAVE ) ( 180 ) ( JS5 ) NONE\n"
                 "PRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( 7 )\nEXIT\n",
     .kind = kFailed,
     .messages = {"Upper frequency must be greater than lower frequency", "The frequency range is not changed",
                  "Created response spectrum", "Number  Response"},
     .unsaid = {"is not consistent with frequency", "7  0.000E+00"}},
    {"a print of a hotspot run whose hotspots were deleted",
     kExample,
     "CREATE FATIGUE-CHECK-POINTS HOTSPOT-CHECK 'Corner' NODE 1 1 NODE 5 2 NODE 13 4 SKIP CURRENT-SUPERELEMENT "
     "INCLUDE H1\nRUN FATIGUE-CHECK H1 'Hotspots' HOTSPOT-FATIGUE-CHECK YES\nDELETE HOTSPOTS H1\n"
     "PRINT FATIGUE-CHECK-RESULTS H1 HOTSPOT WORST-USAGE-FACTOR FULL ALL HOTSPOTS\nPRINT RUN\nEXIT\n",
     kFailed,
     {"Run H1 completed.", "Hotspot table is empty, results", "Print Run finished"}},
};

class Failures : public ::testing::Test {
 protected:
  static void TearDownTestSuite() {
    delete base_;
    base_ = nullptr;
    delete dalmurin_;
    dalmurin_ = nullptr;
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
      const bool example = c.database == kExample || c.database == kReadOnly || c.database == kLocked;
      if (example != on_example) continue;
      SCOPED_TRACE(c.what);
      if (c.mounts && !MountPossible()) {
        std::printf("left out here (no folder of its own can be mounted): %s\n", c.what);
        continue;
      }
      ASSERT_EQ(statuses.count(c.kind), 1u) << c.kind;
      const bool dalmurin = c.database == kDalmurin || c.database == kDalmurinNew;
      const auto dir = dalmurin ? DalmurinFolder() : Folder(example);
      const fs::path d = dir->path();
      if (c.text_file) std::ofstream(d / c.text_file) << "A line of text\n";
      if (c.folder) fs::create_directory(d / c.folder);
      if (c.full) fs::create_symlink("/dev/full", d / c.full);
      const std::string garbage = Garbage(c.database);
      if (!garbage.empty()) std::ofstream(d / "FATIGUE.MOD") << garbage;
      if (c.database == kFirstSessionOnly) {
        ASSERT_EQ(Run(d, "EXIT\n", kNewDatabase).code, 0);
      }
      if (c.database == kReadOnly) {
        fs::permissions(d, fs::perms::all);
        fs::permissions(d / "FATIGUE.MOD", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
      }
      const int held = c.database == kLocked ? open((d / "FATIGUE.MOD").c_str(), O_RDWR | O_CLOEXEC) : -1;
      if (c.database == kLocked) {
        ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
      }
      const std::string args = c.args                       ? c.args
                               : c.database == kNew         ? kNewDatabase
                               : c.database == kDalmurin    ? DalmurinArgs("Old")
                               : c.database == kDalmurinNew ? DalmurinArgs("New", "N")
                                                            : kOldDatabase;
      const auto server = c.x_server ? std::make_unique<vtest::Xvfb>() : nullptr;
      if (server && server->name().empty()) {
        EXPECT_FALSE(vtest::XvfbRequired()) << "Xvfb is required (VERGOL_REQUIRE_XVFB) but did not start";
        std::printf("left out here (no virtual X server): %s\n", c.what);
        continue;
      }
      const char* display = std::getenv("DISPLAY");
      const std::string kept_display = display ? display : "";
      if (server) setenv("DISPLAY", server->name().c_str(), 1);
      const RunResult r = Run(d, c.commands, args, c.prepare);
      if (server && display) setenv("DISPLAY", kept_display.c_str(), 1);
      if (server && !display) unsetenv("DISPLAY");
      if (held >= 0) close(held);
      if (c.prepare == StandardErrorApart) {
        const std::string errors = vtest::ReadWholeFile(d / "errors");
        for (const char* text : c.errors) EXPECT_NE(errors.find(text), std::string::npos) << text << errors;
        if (c.errors.empty()) {
          EXPECT_EQ(errors, "");
        }
      }
      EXPECT_EQ(r.code, statuses.at(c.kind)) << r.out;
      for (const char* message : c.messages) EXPECT_NE(r.out.find(message), std::string::npos) << message << r.out;
      for (const char* message : c.unsaid) EXPECT_EQ(r.out.find(message), std::string::npos) << message << r.out;
      if (c.once) {
        const size_t at = r.out.find(c.once);
        EXPECT_NE(at, std::string::npos) << c.once << r.out;
        EXPECT_EQ(r.out.find(c.once, at + 1), std::string::npos) << "shown twice" << r.out;
      }
      if (!garbage.empty()) {
        EXPECT_TRUE(vtest::ReadWholeFile(d / "FATIGUE.MOD") == garbage) << "the file changed";
      }
      const std::string log = vtest::ReadWholeFile(d / "VERGOL.MLG");
      for (const char* text : c.logged) EXPECT_NE(log.find(text), std::string::npos) << text << log;
      const std::string journal = vtest::ReadWholeFile(d / "FATIGUE.JNL");
      for (const char* text : c.journaled) EXPECT_NE(journal.find(text), std::string::npos) << text << journal;
      EXPECT_EQ(r.out.find("ERROR: AddressSanitizer"), std::string::npos) << r.out;
    }
  }
  // The DALMURIN example's database T (its data, without its prints and
  // plots) and results file in a fresh folder; made once.
  static std::unique_ptr<vtest::TempDir> DalmurinFolder() {
    if (!dalmurin_) {
      dalmurin_ = new vtest::TempDir("failures_dalmurin");
      const fs::path& d = dalmurin_->path();
      namespace kf = kif::fixture;
      EXPECT_TRUE(kf::WriteFile((d / "SHIP.KIF").string(), kf::KifText(kf::HydroResults(example::ship::Model(false)))));
      std::ifstream example(fs::path(VERGOL_SOURCE_DIR) / "examples/dalmurin/commands.inp");
      std::ofstream commands(d / "base.inp");
      for (std::string line; std::getline(example, line);) {
        bool output = false;
        for (const char* word : {"PRINT", "DISPLAY", "FILE PLOT", "SET PLOT"}) output |= line.rfind(word, 0) == 0;
        if (!output) commands << line << "\n";
      }
      commands.close();
      const RunResult r = RunVergol(d, DalmurinArgs("New"), (d / "base.inp").string());
      EXPECT_EQ(r.code, 0) << r.out;
    }
    auto dir = std::make_unique<vtest::TempDir>("failure_dalmurin");
    for (const char* file : {"T.MOD", "SHIP.KIF"}) fs::copy_file(dalmurin_->path() / file, dir->path() / file);
    return dir;
  }
  static std::string BasePrint() { return Printed(Base() / "BASE.LIS"); }
  static vtest::TempDir* base_;
  static vtest::TempDir* dalmurin_;
};
vtest::TempDir* Failures::base_ = nullptr;
vtest::TempDir* Failures::dalmurin_ = nullptr;

TEST_F(Failures, OnTheExampleDatabaseEachEndsWithTheStatusOfItsKind) { ExpectStatuses(true); }

TEST_F(Failures, WithoutItEachEndsWithTheStatusOfItsKind) { ExpectStatuses(false); }

// A print whose file cannot be opened says so with the print module's text,
// does not claim to be printed, and the run ends as a failed command; into a
// folder that is there the same commands print, in one session.
struct PrintCase {
  const char* command;
  const char* printed;  // what shows that it printed, if anything
};

// Their PRINTED: the message of a print done.
const PrintCase kVergolPrints[] = {
    {"PRINT FATIGUE-CHECK-RESULTS R1 ELEMENT WORST-USAGE-FACTOR FULL ALL", "Element fatigue results printed"},
    {"PRINT RUN", "Print Run finished"},
    {"PRINT RUN-OVERVIEW ALL", "Print Run Overview All finished"},
    {"PRINT SN-CURVE ( ONLY * )", nullptr},
    {"PRINT WAVE-SPREADING-FUNCTION COS2 30", nullptr},
    {"PRINT SUPERELEMENT", nullptr},
};

// Their PRINTED: a heading of the print in the print file.
const PrintCase kDalmurinPrints[] = {
    {"PRINT DATA-SET", "Data sets"},
    {"PRINT OVERVIEW ALL", "Global overview"},
    {"PRINT LIMITS", "Limitations in version:"},
    {"PRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( 1 2 3 4 5 6 )", "Response Spectra"},
    {"PRINT RESPONSE-SPECTRUM SPECTRUM-VALUES 1", "Print of auto response spectrum: 1"},
    {"PRINT RESPONSE-VARIABLE FIRST-ORDER ( BOWZ ) ( 180 )", "Response Variable"},
    {"PRINT SPECIFIC-POINT ( BOW )", "Specific Points"},
    {"PRINT WORKABILITY-ANALYSIS ( WORK )", "Workability Analysis"},
};

const char* const kNoFolder = "SET PRINT FILE 60 20 './nodir/' 'P' PORTRAIT\n";
const char* const kFolder = "SET PRINT FILE 60 20 './' 'P' PORTRAIT\n";

TEST_F(Failures, PrintsThatCannotBeWrittenSaySo) {
  std::string all = kFolder;
  for (const PrintCase& c : kVergolPrints) {
    SCOPED_TRACE(c.command);
    const auto dir = Folder();
    const RunResult r = Run(dir->path(), std::string(kNoFolder) + c.command + "\nEXIT\n");
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("Error during open of print file"), std::string::npos) << r.out;
    if (c.printed) {
      EXPECT_EQ(r.out.find(c.printed), std::string::npos) << r.out;
    }
    EXPECT_FALSE(fs::exists(dir->path() / "nodir"));
    all += c.command + std::string("\n");
  }
  const auto dir = Folder();
  const RunResult r = Run(dir->path(), all + "EXIT\n");
  EXPECT_EQ(r.code, 0) << r.out;
  for (const PrintCase& c : kVergolPrints) {
    if (c.printed) {
      EXPECT_NE(r.out.find(c.printed), std::string::npos) << c.printed << r.out;
    }
  }
  EXPECT_TRUE(fs::exists(dir->path() / "P.LIS"));
}

TEST_F(Failures, DalmurinPrintsThatCannotBeWrittenSaySo) {
  std::string all = kFolder;
  for (const PrintCase& c : kDalmurinPrints) {
    SCOPED_TRACE(c.command);
    const auto dir = DalmurinFolder();
    const RunResult r = Run(dir->path(), std::string(kNoFolder) + c.command + "\nEXIT\n", DalmurinArgs("Old"));
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("Error during open of print file"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(dir->path() / "nodir"));
    all += c.command + std::string("\n");
  }
  const auto dir = DalmurinFolder();
  const RunResult r = Run(dir->path(), all + "EXIT\n", DalmurinArgs("Old"));
  EXPECT_EQ(r.code, 0) << r.out;
  const std::string printed = vtest::ReadWholeFile(dir->path() / "P.LIS");
  for (const PrintCase& c : kDalmurinPrints) EXPECT_NE(printed.find(c.printed), std::string::npos) << c.printed;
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

// A command file of the command line that cannot be opened refuses the
// start before anything is made, in both modes and both programs: status
// 2 and the reason, and the folder as it was (no database, journal or
// message log to block the retry); the same command line, the file there,
// starts and makes them.
TEST(CommandFileStart, ACommandFileThatCannotBeOpenedMakesNothing) {
  setenv("KALIX_WRK", VERGOL_SOURCE_DIR, 1);
  const char* const dalmurin = " /MENUFILE=" VERGOL_SOURCE_DIR "/examples/dalmurin/dalmurin.mnu";
  const struct {
    const char* what;
    std::string args;
  } starts[] = {
      {"line mode", "-L"},
      {"graphics mode", "/DISPLAY-DEVICE=DUMMY"},
      {"DALMURIN in line mode", std::string("-L") + dalmurin},
      {"DALMURIN in graphics mode", std::string("/DISPLAY-DEVICE=DUMMY") + dalmurin},
  };
  for (const auto& s : starts) {
    SCOPED_TRACE(s.what);
    vtest::TempDir dir{"command_file_start"};
    const fs::path d = dir.path();
    const std::string args = s.args + " /COMMAND-FILE=later.inp /PREFIX=./ /NAME=FATIGUE /STATUS=New";
    RunResult r = RunVergol(d, args);
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("Cannot open file: later.inp"), std::string::npos) << r.out;
    for (const auto& made : fs::directory_iterator(d)) ADD_FAILURE() << "made: " << made.path().filename();

    std::ofstream(d / "later.inp") << "EXIT\n";
    r = RunVergol(d, args);
    EXPECT_EQ(r.code, 0) << r.out;
    for (const char* file : {"FATIGUE.MOD", "FATIGUE.JNL", "VERGOL.MLG"}) EXPECT_TRUE(fs::exists(d / file)) << file;
  }
}

// A VTF file on a full disk: the runs and the VTF print each say why the file is
// not written, claim no print and end as a failed command.
TEST_F(Failures, AVtfFileOnAFullDiskSaysWhy) {
  if (!MountPossible()) GTEST_SKIP() << "no file system of its own can be mounted here";
  const char* const define = "DEFINE FATIGUE-RESULTS-VTF-FILE YES full/D NEW ELEMENT-RESULTS FATIGUE-LIFE 50\n";
  const struct {
    const char* what;
    std::string commands;
    const char* ends;
  } cases[] = {
      {"a saved run", std::string(define) + "RUN FATIGUE-CHECK R2 'VTF' ELEMENT-FATIGUE-CHECK YES\n",
       "Run R2 completed."},
      {"an unsaved run", std::string(define) + "RUN FATIGUE-CHECK R2 'VTF' ELEMENT-FATIGUE-CHECK NO\n",
       "Run R2 completed."},
      {"PRINT FATIGUE-RESULTS-VTF-FILE",
       "PRINT FATIGUE-RESULTS-VTF-FILE R1 full/D NEW ELEMENT-RESULTS FATIGUE-LIFE 50\n", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto dir = Folder();
    const RunResult r = Run(dir->path(), c.commands + "EXIT\n", kOldDatabase, FullFolder);
    EXPECT_EQ(r.code, 2) << r.out;
    for (const char* line :
         {"Print of fatigue results to VTF file for run R", "could not be written:", "NO SPACE LEFT ON DEVICE"})
      EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
    if (c.ends) {
      EXPECT_NE(r.out.find(c.ends), std::string::npos) << r.out;
    }
    EXPECT_EQ(r.out.find("VTF file for run R2 completed"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("VTF file for run R1 completed"), std::string::npos) << r.out;
  }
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
