// A list answer that the command or the list itself refused and asked for
// again, each session a process of its own on a copy of an example's
// database: the command is journaled whole as the dialog took it, each list
// closed and the refused answer left out, whether its lines came on
// standard input, from a command file, at a terminal or through the command
// panel of graphics mode; a print with nothing to print, a list that has
// nothing to offer (its fill failed, or it yields nothing) and a command
// inserted in the list it interrupts are refused without asking again, and
// the next line is the next command. The session's
// journal replayed into another copy of the database ends without an
// input error and leaves what the session left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "app/tests/command_runs.h"
#include "app/tests/stored_data.h"

namespace {

namespace fs = std::filesystem;
using namespace vtest::commands;

// The roads a session's lines come by.
enum class Road { kStandardInput, kCommandFile, kTerminal, kGraphics };

const char* RoadName(Road r) {
  switch (r) {
    case Road::kStandardInput: return "standard input";
    case Road::kCommandFile: return "a command file";
    case Road::kTerminal: return "a terminal";
    case Road::kGraphics: return "graphics mode";
  }
  return "";
}

struct Case {
  const char* what;
  Example example;
  std::vector<std::string> lines;  // the command, its refused answer, the answer asked for again
  const char* journaled;           // the command as the journal holds it ("" none)
  const char* shown;               // what the command prints once answered ("" nothing)
  // The session's status in line mode: the command failed by its refused
  // answer (2), or asked again by the list that refused it (0).
  int code = 2;
  // The last command is refused without being asked again: the next line
  // is the next command.
  bool goesOn = false;
  // That next line, journaled as typed (none: kAfter).
  const char* after = nullptr;
};

// A change of stored data after the command: the replay must reach it.
const char* const kAfter = "ASSIGN WAVE-DIRECTION-PROBABILITY 0 0.5";
const char* const kAfterJournaled = "ASSIGN WAVE-DIRECTION-PROBABILITY 0.0 0.5";

const Case kFatigueCases[] = {
    {"an S-N curve",
     Example::kFatigue,
     {"PRINT SN-CURVE ( NOPE )", "ZQBC-I"},
     "PRINT SN-CURVE INCLUDE ZQBC-I",
     "ZQBC I-curve"},
    {"an answer in its own parentheses",
     Example::kFatigue,
     {"PRINT SN-CURVE ( NOPE )", "( ZQBC-I )"},
     "PRINT SN-CURVE ( INCLUDE ZQBC-I )",
     "ZQBC I-curve"},
    {"a list emptied",
     Example::kFatigue,
     {"PRINT SN-CURVE ( ZQBC-I EXCLUDE ZQBC-I )", "ZQBC-I"},
     "PRINT SN-CURVE INCLUDE ZQBC-I",
     "ZQBC I-curve"},
    {"a list opened on one line and closed on the next",
     Example::kFatigue,
     {"PRINT SN-CURVE ( NOPE", ")", "ZQBC-I"},
     "PRINT SN-CURVE INCLUDE ZQBC-I",
     "ZQBC I-curve"},
    {"a display", Example::kFatigue, {"DISPLAY SN-CURVE ( NOPE )", "ZQBC-I"}, "DISPLAY SN-CURVE INCLUDE ZQBC-I", ""},
};

const Case kDalmurinCases[] = {
    {"a workability analysis",
     Example::kDalmurin,
     {"PRINT WORKABILITY-ANALYSIS ( NOPE )", "WORK"},
     "PRINT WORKABILITY-ANALYSIS INCLUDE WORK",
     "Workability Analysis WORK"},
    {"a workability analysis, the list emptied",
     Example::kDalmurin,
     {"PRINT WORKABILITY-ANALYSIS ( WORK EXCLUDE WORK )", "( WORK )"},
     "PRINT WORKABILITY-ANALYSIS ( INCLUDE WORK )",
     "Workability Analysis WORK"},
    {"the second list of two",
     Example::kDalmurin,
     {"PRINT RESPONSE-VARIABLE FIRST-ORDER ( BOWZ ) ( 33 )", "180"},
     "PRINT RESPONSE-VARIABLE FIRST-ORDER ( INCLUDE BOWZ ) INCLUDE 180",
     "BOWZ      180.00"},
    {"a specific point",
     Example::kDalmurin,
     {"PRINT SPECIFIC-POINT ( NOPE )", "BOW"},
     "PRINT SPECIFIC-POINT INCLUDE BOW",
     "BOW       5.000E+01"},
    {"a wave spectrum, answered in parentheses",
     Example::kDalmurin,
     {"PRINT WAVE-SPECTRUM SPECTRUM-STATISTICS ( NOPE )", "( JS4 )"},
     "PRINT WAVE-SPECTRUM SPECTRUM-STATISTICS ( INCLUDE JS4 )",
     "JS4      4.000E+00"},
    {"wave statistics, the list emptied",
     Example::kDalmurin,
     {"PRINT WAVE-STATISTICS ( SCAT EXCLUDE SCAT )", "SCAT"},
     "PRINT WAVE-STATISTICS INCLUDE SCAT",
     "Decription: Sample scatter diagram"},
    {"a display of wave spectra",
     Example::kDalmurin,
     {"DISPLAY WAVE-SPECTRUM ( NOPE )", "JS4"},
     "DISPLAY WAVE-SPECTRUM INCLUDE JS4",
     ""},
};

// A bare answer that the list itself refuses ("Cannot match", a value its
// column does not take) is asked for again at a terminal and in graphics
// mode; the answer in parentheses after it is the list's answer. Also when
// the answer that a refused command asked for is refused in turn.
const Case kFatigueRefusedBare[] = {
    {"a run", Example::kFatigue, {"DELETE RUN-CASE", "NOPE", "( R1 )"}, "DELETE RUN-CASE ( INCLUDE R1 )", "", 0},
    {"two runs",
     Example::kFatigue,
     {"DELETE RUN-CASE", "NOPE", "NOPE", "( R1 H1 )"},
     "DELETE RUN-CASE ( INCLUDE R1 H1 )",
     "",
     0},
    {"an S-N curve to delete",
     Example::kFatigue,
     {"DELETE SN-CURVE", "NOPE", "( USR1 )"},
     "DELETE SN-CURVE ( INCLUDE USR1 )",
     "",
     0},
    {"an S-N curve to print",
     Example::kFatigue,
     {"PRINT SN-CURVE", "NOPE", "( ZQBC-I )"},
     "PRINT SN-CURVE ( INCLUDE ZQBC-I )",
     "ZQBC I-curve",
     0},
    {"an answer asked again, refused in turn",
     Example::kFatigue,
     {"PRINT SN-CURVE ( NOPE )", "NOPE", "( ZQBC-I )"},
     "PRINT SN-CURVE ( INCLUDE ZQBC-I )",
     "ZQBC I-curve"},
    {"a table of whole numbers",
     Example::kFatigue,
     {"DEFINE LONG-TERM-PROBABILITIES ON 10", "0", "( ONLY 3 5 ) WEIBULL-FIT"},
     "DEFINE LONG-TERM-PROBABILITIES ON 10 ( ONLY 3 5 ) WEIBULL-FIT",
     "",
     0},
    {"a bare GROUP whose FROM its table refuses",
     Example::kFatigue,
     {"DEFINE LONG-TERM-RETURN-PERIODS ON", "GROUP -10 10 10", "( ONLY 5 7 ) WEIBULL-FIT"},
     "DEFINE LONG-TERM-RETURN-PERIODS ON ( ONLY 5 7 ) WEIBULL-FIT",
     "",
     0},
};

const Case kDalmurinRefusedBare[] = {
    {"the variables of a response spectrum",
     Example::kDalmurin,
     {"CREATE RESPONSE-SPECTRUM", "NOPE", "( HEAVE ) ( 180 ) ( PM3 ) NONE"},
     "CREATE RESPONSE-SPECTRUM ( INCLUDE HEAVE ) ( INCLUDE 180 ) ( INCLUDE PM3 ) NONE",
     "using: HEAVE  Dir=180.0  PM3",
     0},
    {"a wave spectrum to delete",
     Example::kDalmurin,
     {"DELETE WAVE-SPECTRUM", "NOPE", "( JS4 )"},
     "DELETE WAVE-SPECTRUM ( INCLUDE JS4 )",
     "",
     0},
    {"a response variable to delete",
     Example::kDalmurin,
     {"DELETE RESPONSE-VARIABLE", "NOPE", "( BOWACC )"},
     "DELETE RESPONSE-VARIABLE ( INCLUDE BOWACC )",
     "",
     0},
    {"a workability analysis",
     Example::kDalmurin,
     {"PRINT WORKABILITY-ANALYSIS", "NOPE", "( WORK )"},
     "PRINT WORKABILITY-ANALYSIS ( INCLUDE WORK )",
     "Workability Analysis WORK",
     0},
    {"the directions of a response variable",
     Example::kDalmurin,
     {"PRINT RESPONSE-VARIABLE FIRST-ORDER ( BOWZ )", "33", "( 180 )"},
     "PRINT RESPONSE-VARIABLE FIRST-ORDER ( INCLUDE BOWZ ) ( INCLUDE 180 )",
     "BOWZ      180.00",
     0},
    {"the numbers of response spectra",
     Example::kDalmurin,
     {"PRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS", "99", "( 1 )"},
     "PRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( INCLUDE 1 )",
     "     1  2.801E+00",
     0},
    {"a table of reals",
     Example::kDalmurin,
     {"DEFINE RETURN-PERIODS", "-5", "( ONLY 10 20 )"},
     "DEFINE RETURN-PERIODS ( ONLY 10 20 )",
     "",
     0},
    {"a GROUP that its column refuses",
     Example::kDalmurin,
     {"DEFINE RETURN-PERIODS ( ONLY GROUP -10 10 5", "10 20 )"},
     "DEFINE RETURN-PERIODS ( ONLY 10 20 )",
     "",
     0},
    {"a bare GROUP whose FROM its table of reals refuses",
     Example::kDalmurin,
     {"DEFINE RETURN-PERIODS", "GROUP -10 10 10", "( ONLY 5 7 )"},
     "DEFINE RETURN-PERIODS ( ONLY 5 7 )",
     "",
     0},
    {"a bare GROUP whose FROM its table of whole numbers refuses",
     Example::kDalmurin,
     {"DEFINE PROBABILITY-LEVELS", "GROUP 0 3 1", "( ONLY 5 7 )"},
     "DEFINE PROBABILITY-LEVELS ( ONLY 5 7 )",
     "",
     0},
};

// A print of spectra that has nothing to print is refused at once, said,
// and the next command runs: numbers that name no spectrum, and a list that
// offers none (every spectrum deleted), which nothing could answer.
const Case kDalmurinGoesOn[] = {
    {"numbers that name no spectrum",
     Example::kDalmurin,
     {"PRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( INCLUDE 99 )"},
     "",
     "Spectra: Cannot match: 99",
     2,
     true},
    {"no spectrum stored",
     Example::kDalmurin,
     {"DELETE RESPONSE-SPECTRUM ( * )", "PRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( )"},
     "DELETE RESPONSE-SPECTRUM ( INCLUDE * )",
     "There is nothing to select.",
     2,
     true},
};

// A command inserted with "#" in a list that enters the same list is
// refused as a dialog entered again, with the command it interrupts:
// nothing of either is journaled, and the next line runs.
const char* const kRecursive = "Recursive command entrance is not allowed. Command aborted.";
const char* const kCurve = "CREATE SN-CURVE MY1 USER 'mine' 3 1E12 7 DEFAULT-TAIL";
const char* const kSecondCurve = "CREATE SN-CURVE MY2 USER 'two' 3 1E12 7 DEFAULT-TAIL";

const Case kFatigueInsertedInItsOwnList[] = {
    {"S-N curves",
     Example::kFatigue,
     {kCurve, "PRINT SN-CURVE ( MY1 # PRINT SN-CURVE ( ZQBC-I ) )"},
     kCurve,
     kRecursive,
     2,
     true,
     kSecondCurve},
    {"long-term return periods",
     Example::kFatigue,
     {"DEFINE LONG-TERM-RETURN-PERIODS ON ( ONLY 5 # DEFINE LONG-TERM-RETURN-PERIODS ON ( ONLY 7 ) ) WEIBULL-FIT"},
     "",
     kRecursive,
     2,
     true},
};

const Case kDalmurinInsertedInItsOwnList[] = {
    {"wave spectra",
     Example::kDalmurin,
     {"PRINT WAVE-SPECTRUM SPECTRUM-STATISTICS ( JS4 # PRINT WAVE-SPECTRUM SPECTRUM-STATISTICS ( PM3 ) )"},
     "",
     kRecursive,
     2,
     true},
    {"response spectra",
     Example::kDalmurin,
     {"PRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( 1 # PRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( 2 ) )"},
     "",
     kRecursive,
     2,
     true},
    {"probability levels",
     Example::kDalmurin,
     {"DEFINE PROBABILITY-LEVELS ( ONLY 3 # DEFINE PROBABILITY-LEVELS ( ONLY 4 ) )"},
     "",
     kRecursive,
     2,
     true},
};

// A list that has nothing to offer refuses its command (status 2) instead
// of taking the next line as its answer: one that yields nothing (every
// wave statistics deleted, no run made) asked again, at a value and where
// the line ends.
const char* const kNothing = "There is nothing to select.";
const char* const kPoint = "CREATE SPECIFIC-POINT STERN 'Stern' -50 0 10";
const char* const kNoStatistics = "DELETE WAVE-STATISTICS ( * )";
const char* const kNoStatisticsJournaled = "DELETE WAVE-STATISTICS ( INCLUDE * )";

const Case kDalmurinNothingToOffer[] = {
    {"wave statistics asked again",
     Example::kDalmurin,
     {kNoStatistics, "PRINT WAVE-STATISTICS ( X )"},
     kNoStatisticsJournaled,
     kNothing,
     2,
     true,
     kPoint},
    {"wave statistics at a value",
     Example::kDalmurin,
     {kNoStatistics, "PRINT WAVE-STATISTICS X"},
     kNoStatisticsJournaled,
     kNothing,
     2,
     true,
     kPoint},
    {"wave statistics where the line ends",
     Example::kDalmurin,
     {kNoStatistics, "PRINT WAVE-STATISTICS"},
     kNoStatisticsJournaled,
     kNothing,
     2,
     true,
     kPoint},
};

// The commands whose lists of response variables cannot be filled in a
// database that read no results.
const char* const kNeedVariables[] = {
    "CREATE RESPONSE-SPECTRUM ( HEAVE ) ( 180 ) ( PM3 ) NONE",
    "CREATE RESPONSE-CROSS-SPECTRUM HEAVE PITCH ( 180 ) ( PM3 ) NONE",
    "CREATE SHORT-TERM-RESPONSE ( HEAVE ) ( 180 ) PM3 1 1 NONE",
    "CREATE RESPONSE-SPECTRUM",
};

const Case kFatigueNothingToOffer[] = {
    {"runs where the line ends", Example::kFatigue, {"DELETE RUN-CASE"}, "", kNothing, 2, true, kSecondCurve},
};

// Every command of both programs that takes a list of stored objects,
// on a new database, which holds none of them (no results read): each is
// refused with what it says (status 2), nothing of it is journaled, and the
// next line runs. Lists that offer something there take a wrong answer as
// any list does and are not in it: the built-in S-N curves, the wave
// statistics of a new database, DALMURIN's kinds of response variable.
struct OnEmpty {
  const char* command;
  const char* said;
};

const char* const kNoModel = "The database containing the KIN file data has not been opened.";

const OnEmpty kFatigueOnEmpty[] = {
    {"ASSIGN WAVE-DIRECTION-PROBABILITY 0 0.4", kNothing},
    {"ASSIGN WAVE-STATISTICS 0 SCAT1", kNothing},
    {"ASSIGN K-FACTORS ALL 1 1 1 1 1", kNoModel},
    {"ASSIGN SN-CURVE ALL ZQBC-I", kNoModel},
    {"ASSIGN STRESS-TYPE-K-FACTORS CURRENT 2 1 1 1 1 2 1 1 1 1 2 1 1 1 1", kNoModel},
    {"ASSIGN WELD-NORMAL-LINE ON WY ELEMENT CURRENT", kNoModel},
    {"CHANGE SN-CURVE USR2 USER 'Changed' 3 3E8 7 DEFAULT-TAIL", kNothing},
    {"CHANGE WAVE-SPREADING-FUNCTION U3 'Changed' COSINE-POWER 4", kNothing},
    {"CREATE FATIGUE-CHECK-POINTS HOTSPOT-CHECK 'Corner' NODE 1 1 NODE 5 2 NODE 13 4 SKIP CURRENT-SUPERELEMENT "
     "INCLUDE H1",
     kNoModel},
    {"DELETE HOTSPOTS HB", kNoModel},
    {"DELETE RUN-CASE R1", kNoModel},
    {"DELETE SN-CURVE USR1", kNothing},
    {"DELETE WAVE-SPREADING-FUNCTION COS2", kNothing},
    {"DELETE WELD-NORMAL-LINE DELETE-LINE ( WY )", kNoModel},
    {"DEFINE FATIGUE-RESULTS-VTF-FILE YES W1 OLD ELEMENT-RESULTS FATIGUE-LIFE 50.0", kNoModel},
    {"DEFINE LONG-TERM-STRESS ON SCF-NO LOCAL STATIC-NO ( SP1 SXX )", kNoModel},
    {"DISPLAY FATIGUE-CHECK-RESULTS R1 MAX-USAGE-FACTOR ABOVE 0", kNoModel},
    {"DISPLAY STRESS-TRANSFER-FUNCTION PLIVOR 'SX' NEW HOTSPOT H1 HOTSPOT SZZRE 90", kNoModel},
    {"DISPLAY WAVE-SPREADING-FUNCTION COS2 10", kNothing},
    {"PRINT FATIGUE-CHECK-RESULTS R1 ELEMENT WORST-USAGE-FACTOR FULL ALL", kNoModel},
    {"PRINT FATIGUE-RESULTS-DUMP R1 ELEMENT DEFAULT", kNoModel},
    {"PRINT FATIGUE-RESULTS-VTF-FILE R1 V1 NEW ELEMENT-RESULTS MAX-USAGE-FACTOR", kNoModel},
    {"PRINT LONG-TERM-RESPONSE 'LE' NEW R1 ELEMENT ELEMENT-RESULTS PROBABILITY-LEVELS ALL SXX 'Max'", kNoModel},
    {"PRINT RUN R1", kNoModel},
    {"PRINT RUN-OVERVIEW RUNS", kNoModel},
    {"PRINT WAVE-SPREADING-FUNCTION COS2 30", kNothing},
    {"RUN FATIGUE-CHECK R1 'Run' ELEMENT-FATIGUE-CHECK YES", kNoModel},
    {"SELECT ELEMENTS ONLY ALL", kNoModel},
    {"SELECT SET ELEMENTS TOP ONLY ELEMENT 3", kNoModel},
    {"SELECT ELEMENTS ONLY SET R5", kNoModel},
};

const char* const kNoVariables = "No response variables exist";

const OnEmpty kDalmurinOnEmpty[] = {
    {"CREATE RESPONSE-SPECTRUM ( HEAVE ) ( 180 ) ( PM3 ) NONE", kNoVariables},
    {"CREATE RESPONSE-CROSS-SPECTRUM HEAVE PITCH ( 180 ) ( PM3 ) COS2", kNoVariables},
    {"CREATE SHORT-TERM-RESPONSE ( HEAVE ) ( 180 ) JS 1 3 NONE", kNoVariables},
    {"ASSIGN WAVE-STATISTICS 0 SCAT", kNothing},
    {"ASSIGN WAVE-DIRECTION-PROBABILITY 0 0.5", kNothing},
    {"CREATE LONG-TERM-RESPONSE RESPONSE-VARIABLE ( HEAVE SECL23 ) ( 0 90 180 )", "Cannot create long term response."},
    {"CREATE LONG-TERM-RESPONSE NO-WEIBULL-FIT ( PITCH ) ( ONLY 0 90 180 )", "Cannot create long term response."},
    {"CREATE LONG-TERM-RESPONSE SLAMMING BOW ( 0 90 180 ) 1 0.5", "Cannot create long term response."},
    {"CREATE LONG-TERM-FATIGUE ( SECL25 ) ( 0 90 180 ) SN1", "Cannot create long term fatigue."},
    {"CREATE WORKABILITY-ANALYSIS WORK 'Limits' ( ONLY BOWZ 2.5 ROLL 0.05 ) ( 0 90 180 )",
     "Response variable BOWZ     does not exist"},
    {"CHANGE LONG-TERM-RESPONSE RESPONSE-VARIABLE ( HEAVE ) ( 0 90 180 )", "Cannot create long term response."},
    {"CHANGE LONG-TERM-RESPONSE NO-WEIBULL-FIT ( ONLY PITCH ) ( ONLY 0 180 )", "Cannot create long term response."},
    {"CHANGE LONG-TERM-RESPONSE SLAMMING BOW ( 0 180 ) 1 0.5", "Cannot create long term response."},
    {"CHANGE LONG-TERM-FATIGUE ( SECL25 ) ( 0 90 180 ) SN1", "Cannot create long term fatigue."},
    {"CHANGE MATRIX BODY-MATRIX 33 1.3E7", "Body mass matrix does not exist"},
    {"CHANGE RESPONSE-VARIABLE VALUES HEAVE 'Changed' 180 ( ONLY 0.2 1 0 1.6 0.4 0 )", kNoVariables},
    {"CHANGE RESPONSE-VARIABLE MIRROR ( HEAVE )", kNoVariables},
    {"CHANGE SPECIFIC-POINT BOW 'b' 1 2 3", "No specific points exist"},
    {"CHANGE WAVE-SPECTRUM PM3 'Changed' PIERSON-MOSKOWITZ 4 9", "No wave spectra exist"},
    {"CHANGE WAVE-SPREADING-FUNCTION COS2 'Cosine power four' COSINE-POWER 4", kNothing},
    {"CHANGE SN-CURVE SN1 USER 'Changed curve' 3 2E12 7 DEFAULT-TAIL", kNothing},
    {"RUN EQUATION ( 180 ) SPECIFIED-FREQUENCY ( ONLY 0.5 1.0 )", "No wave directions selected."},
    {"DISPLAY RESPONSE-VARIABLE ( ) FIRST-ORDER ( ROLL PITCH ) ( 0 ) ( )", "No Response variable exist"},
    {"DISPLAY RESPONSE-SPECTRUM ( ) ( 1 )", "No Response spectrum exist"},
    {"DISPLAY RESPONSE-CROSS-SPECTRUM ( ) ( 1 )", "No Response Co spectrum exist"},
    {"DISPLAY SHORT-TERM-RESPONSE ( ) ( 1 )", "No Short term response exist"},
    {"DISPLAY SPEED-REDUCTION-CURVE ( ) ( SR1 )", "No Speed-reduction curve exist"},
    {"DISPLAY SPECIFIC-POINT ( BOW ) XZ-PLANE", "No Specific point exist"},
    {"DISPLAY SECTIONAL-FORCE ( ) 3 180 ( 0.5 1.0 ) 1 3 ( )", "No Wave direction exist"},
    {"DISPLAY MATRIX ADDED-MASS ( 33 55 )", "Added mass matrix does not exist"},
    {"DISPLAY MATRIX POTENTIAL-DAMPING ( 33 )", "Potential damping matrix does not exist"},
    {"DISPLAY MATRIX TOTAL-DAMPING ( 44 )", "Total damping matrix does not exist"},
    {"DISPLAY LONG-TERM-RESPONSE RESPONSE-VARIABLE ( ) ( HEAVE ) ( ) LOG-Q ( 0 90 180 )", "No Response variable exist"},
    {"DISPLAY LONG-TERM-RESPONSE SLAMMING ( ) ( BOW ) ( ) WAVE-DIRECTION 4", "No Specific point exist"},
    {"DISPLAY LONG-TERM-RESPONSE SECTIONAL-FORCE ( ) 3 4 ( 0 90 180 ) 1 3 ( )", "No Wave direction exist"},
    {"DISPLAY WAVE-SPREADING-FUNCTION COS2 10", kNothing},
    {"DISPLAY WAVE-SPECTRUM ( ONLY PM3 JS1 )", "No wave spectra are selected"},
    {"PRINT RESPONSE-SPECTRUM SPECTRUM-STATISTICS ( 1 )", "No response spectra selected"},
    {"PRINT RESPONSE-VARIABLE FIRST-ORDER ( HEAVE ) ( 180 )", "No response variables selected"},
    {"PRINT SPECIFIC-POINT ( BOW )", "No specific points selected"},
    {"PRINT WORKABILITY-ANALYSIS ( WORK )", "No workability analysis selected"},
    {"PRINT WAVE-SPREADING-FUNCTION COS2 30", kNothing},
    {"PRINT WAVE-SPECTRUM SPECTRUM-STATISTICS ( ONLY PM3 JS1 )", "No wave spectra selected"},
    {"PRINT WAVE-SPECTRUM DUMP-SPECTRUM US", kNothing},
};

// Runs the program in DIR with ARGS at a terminal (a pseudo-terminal its
// standard input, output and error), typing LINES.
RunResult RunAtTerminal(const fs::path& dir, const std::string& args, const std::string& lines) {
  RunResult r{-1, {}};
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return r;
  const std::string slave = ptsname(master);
  const std::string cmd = "exec '" VERGOL_EXE "' " + args;
  const pid_t pid = fork();
  if (pid < 0) return r;
  if (pid == 0) {
    setsid();
    const int tty = open(slave.c_str(), O_RDWR);
    if (tty < 0 || chdir(dir.c_str()) != 0) _exit(127);
    dup2(tty, 0);
    dup2(tty, 1);
    dup2(tty, 2);
    close(master);
    SetRunEnvironment();
    execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // Typed ahead: the terminal keeps the lines until the program reads them.
  if (write(master, lines.data(), lines.size()) != static_cast<ssize_t>(lines.size())) ADD_FAILURE() << "not typed";
  char buf[4096];
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 120000) <= 0) break;
    const ssize_t n = read(master, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // EIO once the program closed its side
    r.out.append(buf, static_cast<size_t>(n));
  }
  close(master);
  int st = 0;
  waitpid(pid, &st, 0);
  r.code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  ExpectSoundRun(dir, r.out);
  return r;
}

class AskedAgain : public ::testing::Test {
 protected:
  // The example's database made once in BASE, its climate set up (for the
  // fatigue program with its runs when RUNS, and a curve of its own; for
  // DALMURIN a workability analysis).
  void MakeBase(Example e, bool runs = false) {
    std::string lines = ExampleFolder(base_, e);
    if (e == Example::kFatigue && runs)
      lines += "CREATE SN-CURVE USR1 USER 'Own curve' 3 1E8 7 DEFAULT-TAIL\n";
    else if (e == Example::kFatigue)
      lines = lines.substr(0, lines.find("RUN FATIGUE-CHECK"));
    else
      lines += "CREATE WORKABILITY-ANALYSIS WORK 'Limits' ( ONLY BOWZ 2.5 ROLL 0.05 ) ( 0 45 90 135 180 )\n";
    const RunResult made = RunIn(base_, e, "New", "setup.txt", lines);
    ASSERT_EQ(made.code, 0) << made.out;
  }

  // A copy of the base folder.
  fs::path Copy(const std::string& name) {
    const fs::path to = dir_.path() / name;
    fs::copy(base_, to, fs::copy_options::recursive);
    return to;
  }

  // Runs LINES on ROAD in the folder SESSION, on its database of STATUS
  // (graphics mode: Old); on the command-file road the first IN_FILE of
  // them come from a command file, the others from the input that names it.
  static RunResult Session(const fs::path& session, Example e, const std::string& status, Road road,
                           std::vector<std::string> lines, size_t inFile) {
    std::string typed;
    for (const std::string& l : lines) typed += l + "\n";
    switch (road) {
      case Road::kStandardInput: return RunIn(session, e, status, "lines.txt", typed);
      case Road::kCommandFile: {
        std::string file, after;
        for (size_t i = 0; i < lines.size(); ++i) (i < inFile ? file : after) += lines[i] + "\n";
        vtest::WriteWholeFile((session / "given.inp").string(), file);
        return RunIn(session, e, status, "lines.txt", "@given.inp\n" + after);
      }
      case Road::kTerminal: return RunAtTerminal(session, Arguments(e, status), typed + "EXIT\n");
      case Road::kGraphics: lines.emplace_back("EXIT"); return RunInGraphics(session, e, lines);
    }
    return {};
  }

  // JOURNALED replayed in the folder REPLAY, on its database of STATUS, ends
  // without an input error and leaves what the session in SESSION left.
  static RunResult Replayed(const fs::path& session, const fs::path& replay, Example e, const std::string& status,
                            const std::string& journaled) {
    const RunResult again = RunIn(replay, e, status, "journal.txt", journaled);
    EXPECT_EQ(again.code, 0) << again.out;
    EXPECT_EQ(
        vtest::StoredDifference(vtest::StoredData(session / Database(e)), vtest::StoredData(replay / Database(e))), "");
    return again;
  }

  // Runs the case's session on ROAD and its journal's replay, each on a copy
  // of the base.
  void Check(const Case& c, Road road) {
    SCOPED_TRACE(std::string(c.what) + ", on " + RoadName(road));
    const std::string name = std::to_string(++n_);
    const fs::path session = Copy("session" + name), replay = Copy("replay" + name);
    const fs::path journal = session / Journal(c.example);
    const size_t before = vtest::ReadWholeFile(journal.string()).size();
    std::vector<std::string> lines = c.lines;
    lines.emplace_back(c.after ? c.after : kAfter);
    // The refusal ends the reading of a command file: the answer asked for
    // again, or the next command after one refused without asking again,
    // comes from the input that named the file.
    const RunResult r = Session(session, c.example, "Old", road, lines, c.goesOn ? c.lines.size() : c.lines.size() - 1);
    // A refused answer fails the command, which is then carried out.
    EXPECT_EQ(r.code, road == Road::kGraphics ? 0 : c.code) << r.out;
    if (*c.shown && road != Road::kGraphics) {
      EXPECT_NE(r.out.find(c.shown), std::string::npos) << r.out;
    }
    const std::string journaled = vtest::ReadWholeFile(journal.string()).substr(before);
    std::vector<std::string> expected{c.after ? c.after : kAfterJournaled};
    if (*c.journaled) expected.insert(expected.begin(), c.journaled);
    EXPECT_EQ(CommandLines(journaled), expected) << journaled;

    const RunResult again = Replayed(session, replay, c.example, "Old", journaled);
    if (*c.shown && !c.goesOn) {
      EXPECT_NE(again.out.find(c.shown), std::string::npos) << again.out;
    }
  }

  vtest::TempDir dir_{"asked_again"};
  fs::path base_ = dir_.path() / "base";
  int n_ = 0;
};

TEST_F(AskedAgain, TheFatigueProgramJournalsTheCommandWhole) {
  ASSERT_NO_FATAL_FAILURE(MakeBase(Example::kFatigue));
  for (const Case& c : kFatigueCases) Check(c, Road::kStandardInput);
}

TEST_F(AskedAgain, DalmurinJournalsTheCommandWhole) {
  ASSERT_NO_FATAL_FAILURE(MakeBase(Example::kDalmurin));
  for (const Case& c : kDalmurinCases) Check(c, Road::kStandardInput);
}

// The other roads, for a list alone and for the second of two lists.
TEST_F(AskedAgain, TheFatigueProgramOnACommandFileATerminalAndGraphicsMode) {
  ASSERT_NO_FATAL_FAILURE(MakeBase(Example::kFatigue));
  for (Road road : {Road::kCommandFile, Road::kTerminal, Road::kGraphics}) Check(kFatigueCases[0], road);
}

TEST_F(AskedAgain, DalmurinOnACommandFileATerminalAndGraphicsMode) {
  ASSERT_NO_FATAL_FAILURE(MakeBase(Example::kDalmurin));
  for (Road road : {Road::kCommandFile, Road::kTerminal, Road::kGraphics}) Check(kDalmurinCases[2], road);
}

// Each list refused bare, then answered in parentheses, at a terminal and
// in graphics mode's command panel.
TEST_F(AskedAgain, TheFatigueProgramTakesAnAnswerInParenthesesAfterARefusedOne) {
  ASSERT_NO_FATAL_FAILURE(MakeBase(Example::kFatigue, true));
  for (const Case& c : kFatigueRefusedBare)
    for (Road road : {Road::kTerminal, Road::kGraphics}) Check(c, road);
}

TEST_F(AskedAgain, DalmurinTakesAnAnswerInParenthesesAfterARefusedOne) {
  ASSERT_NO_FATAL_FAILURE(MakeBase(Example::kDalmurin));
  for (const Case& c : kDalmurinRefusedBare)
    for (Road road : {Road::kTerminal, Road::kGraphics}) Check(c, road);
}

// The S-N curves on every road; the other lists on standard input.
TEST_F(AskedAgain, TheFatigueProgramRefusesACommandInsertedInItsOwnList) {
  ASSERT_NO_FATAL_FAILURE(MakeBase(Example::kFatigue));
  for (Road road : {Road::kStandardInput, Road::kCommandFile, Road::kTerminal, Road::kGraphics})
    Check(kFatigueInsertedInItsOwnList[0], road);
  Check(kFatigueInsertedInItsOwnList[1], Road::kStandardInput);
}

TEST_F(AskedAgain, DalmurinRefusesACommandInsertedInItsOwnList) {
  ASSERT_NO_FATAL_FAILURE(MakeBase(Example::kDalmurin));
  for (const Case& c : kDalmurinInsertedInItsOwnList) Check(c, Road::kStandardInput);
}

TEST_F(AskedAgain, TheFatigueProgramRefusesACommandAtAListWithNothingToOffer) {
  ASSERT_NO_FATAL_FAILURE(MakeBase(Example::kFatigue));
  for (const Case& c : kFatigueNothingToOffer) Check(c, Road::kStandardInput);
}

TEST_F(AskedAgain, DalmurinRefusesACommandAtAListWithNothingToOffer) {
  ASSERT_NO_FATAL_FAILURE(MakeBase(Example::kDalmurin));
  for (const Case& c : kDalmurinNothingToOffer) Check(c, Road::kStandardInput);
}

// A new DALMURIN database that read no results has no response variables:
// in its first session (a database without a model is not opened again) a
// command whose list of them cannot be filled is refused there, on
// standard input (each command), from a command file and at a terminal;
// the next line makes PM4, and the journal replayed into a new database
// makes what the session made.
TEST_F(AskedAgain, DalmurinRefusesACommandWhoseListCannotBeFilled) {
  const std::vector<std::string> setUp = {"DEFINE FREQUENCY-RANGE 0.2 1.6",
                                          "CREATE WAVE-SPECTRUM PM3 'p' PIERSON-MOSKOWITZ SINGLE 3 8"};
  const std::string next = "CREATE WAVE-SPECTRUM PM4 'p' PIERSON-MOSKOWITZ SINGLE 4 8";
  std::vector<std::pair<const char*, Road>> runs;
  for (Road road : {Road::kCommandFile, Road::kTerminal}) runs.emplace_back(kNeedVariables[0], road);
  for (const char* command : kNeedVariables) runs.emplace_back(command, Road::kStandardInput);
  for (const auto& [command, road] : runs) {
    SCOPED_TRACE(std::string(command) + ", on " + RoadName(road));
    const std::string name = std::to_string(++n_);
    const fs::path session = dir_.path() / ("session" + name), replay = dir_.path() / ("replay" + name);
    fs::create_directories(session);
    fs::create_directories(replay);
    const RunResult r = Session(session, Example::kDalmurin, "New", road, {setUp[0], setUp[1], command, next}, 3);
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("No response variables exist"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(kNothing), std::string::npos) << r.out;
    const std::string journal = vtest::ReadWholeFile((session / Journal(Example::kDalmurin)).string());
    EXPECT_EQ(CommandLines(journal), (std::vector<std::string>{setUp[0], setUp[1], next})) << journal;
    Replayed(session, replay, Example::kDalmurin, "New", journal);
  }
}

// Each program's commands in one session on a new database, each followed
// by a line that makes a wave statistics of its own; the journal replayed
// into another new database.
TEST_F(AskedAgain, EveryListOfANewDatabaseRefusesItsCommandAndTheNextLineRuns) {
  for (const Example e : {Example::kFatigue, Example::kDalmurin}) {
    const bool fatigue = e == Example::kFatigue;
    SCOPED_TRACE(fatigue ? "the fatigue program" : "DALMURIN");
    const std::vector<OnEmpty> cases =
        fatigue ? std::vector<OnEmpty>(std::begin(kFatigueOnEmpty), std::end(kFatigueOnEmpty))
                : std::vector<OnEmpty>(std::begin(kDalmurinOnEmpty), std::end(kDalmurinOnEmpty));
    std::string lines;
    std::vector<std::string> made, expected;
    for (std::size_t k = 0; k < cases.size(); ++k) {
      const std::string name = "M" + std::to_string(k + 1);
      made.push_back("CREATE WAVE-STATISTICS " + name + " 'After' SCATTER-DIAGRAM PROBABILITY ( ONLY 2.5 7 1 )");
      lines += std::string(cases[k].command) + "\n" + made.back() + "\n";
      expected.push_back(cases[k].said);
      expected.push_back("scatter diagram " + name + " is");
    }
    const fs::path session = dir_.path() / (fatigue ? "fatigue_session" : "dalmurin_session");
    const fs::path replay = dir_.path() / (fatigue ? "fatigue_replay" : "dalmurin_replay");
    fs::create_directories(session);
    fs::create_directories(replay);
    const RunResult r = RunIn(session, e, "New", "lines.txt", lines);
    EXPECT_EQ(r.code, 2) << r.out;
    std::vector<const char*> texts;
    for (const std::string& t : expected) texts.push_back(t.c_str());
    EXPECT_TRUE(InOrder(r.out, texts));
    const std::string journal = vtest::ReadWholeFile((session / Journal(e)).string());
    EXPECT_EQ(CommandLines(journal), made) << journal;
    Replayed(session, replay, e, "New", journal);
  }
}

TEST_F(AskedAgain, DalmurinGoesOnAfterAPrintWithNothingToPrint) {
  ASSERT_NO_FATAL_FAILURE(MakeBase(Example::kDalmurin));
  for (const Case& c : kDalmurinGoesOn)
    for (Road road : {Road::kStandardInput, Road::kCommandFile, Road::kTerminal, Road::kGraphics}) Check(c, road);
}

}  // namespace
