/*
 * Checks the start of a VERGOL process, from the joining of its argument vector into one command
 * line to what a whole run prints and leaves on disk. The first tests work in-process: arguments
 * go through CommandLineFromArgv and InitArgs, and GetTextArg then asks for the stored values, so
 * the argument store is shared state that has to be reset between parses. The later tests run the
 * program through RunVergol in a scratch folder and judge it by its exit code, its output and the
 * files it wrote.
 */
#include "app/entry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/tests/run_vergol.h"
#include "fatigue/core/tests/session_driver.h"
#include "runtime/system/args.h"
#include "runtime/system/output.h"
#include "testing/temp_dir.h"

namespace fs = std::filesystem;

// The first element, the program name, never reaches the joined line, so a vector with nothing
// else gives an empty one. A slash alone does not decide the quoting: /PREFIX=/tmp/run/ gets
// quotes, while /NAME=x/PREFIX=y stays bare so that it still parses as two items.
TEST(Entry, CommandLineQuotesValuesThatHoldSlashesOrBlanks) {
  struct Case {
    std::vector<const char*> argv;
    std::string want;
  } cases[] = {
      {{"vergol", "-L", "/PREFIX=/tmp/run/", "/NAME=T"}, "-L /PREFIX=\"/tmp/run/\" /NAME=T"},
      {{"vergol", "/COMMAND-FILE=dir/a b.inp"}, "/COMMAND-FILE=\"dir/a b.inp\""},
      {{"vergol", "/NAME=x/PREFIX=y"}, "/NAME=x/PREFIX=y"},    // packed items stay
      {{"vergol", "/PREFIX='/tmp/q/'"}, "/PREFIX='/tmp/q/'"},  // already quoted
      {{"vergol", "/NOHEADER", "-line"}, "/NOHEADER -line"},
      {{"vergol"}, ""},
  };
  for (const Case& c : cases) {
    // The vectors have no closing null pointer, so the function must stop by the count alone.
    EXPECT_EQ(CommandLineFromArgv(static_cast<int>(c.argv.size()), c.argv.data()), c.want);
  }
}

namespace {

// Output channels collected while the command line is parsed in-process.
struct ParsedArgs {
  int errors = 0;
  std::string out;
};

// Parses ARGS by way of the joined command line and returns the error count with the printed text.
// The parsed values stay in the argument store, where Text looks them up afterwards.
ParsedArgs ParseLikeTheEntry(const std::vector<std::string>& args) {
  std::vector<const char*> argv = {"vergol"};
  // Only pointers are stored here; they hold because ARGS outlives the joining below.
  for (const std::string& a : args) argv.push_back(a.c_str());
  const std::string line = CommandLineFromArgv(static_cast<int>(argv.size()), argv.data());
  // Without the reset, values of the case before could still answer, and the cases that expect <1>
  // need the argument to be absent.
  rt::args::ResetForTests();
  ParsedArgs r;
  // The hook ignores the channel number and appends all output to one text. It refers to the local
  // r, so the old hook has to be back before this function returns.
  rt::OutputHook old = rt::SetOutputHook([&r](int, std::string_view t) { r.out.append(t); });
  const char* vec[2] = {"VERGOL", line.c_str()};
  r.errors = InitArgs(nullptr, 2, vec);
  rt::SetOutputHook(old);
  return r;
}

// Gives the argument's text, or its status in angle brackets, such as <1> for an argument without
// a value. The text is copied before the free, since the caller owns the buffer.
std::string Text(const char* name) {
  int st = 0;
  char* t = GetTextArg(name, st);
  std::string s = st == 0 && t ? t : "<" + std::to_string(st) + ">";
  std::free(t);
  return s;
}

}  // namespace

TEST(Entry, OddArgumentVectorsParseAsTyped) {
  // Long enough to show a fixed buffer or a cut anywhere between the joining and the lookup.
  const std::string longValue(5000, 'v');
  struct Case {
    std::vector<std::string> args;
    int errors;
    const char* name;  // an argument asked for afterwards
    std::string want;  // its text, or <status>
  } cases[] = {
      {{"/NAME=my run"}, 0, "NAME", "my run"},
      {{"/PREFIX=/home/o'neil/my runs/"}, 0, "PREFIX", "/home/o'neil/my runs/"},
      {{"/NAME=say \"hi\" now", "-L"}, 0, "NAME", "say \"hi\" now"},
      {{"/COMMAND-FILE=/tmp/a=b/c.inp", "-L"}, 0, "COMMAND-FILE", "/tmp/a=b/c.inp"},
      {{"/COMMAND-FILE=/tmp/a=b/c.inp", "-L"}, 0, "INTERFACE", "LINE"},
      {{"/NAME=a\nb", "-L"}, 0, "NAME", "a\nb"},
      {{"/NAME=a\tb/c"}, 0, "NAME", "a\tb/c"},
      {{"/NAME='a b'"}, 0, "NAME", "a b"},
      {{"/NAME=\"it's\""}, 0, "NAME", "it's"},
      {{"/NAME=x/PREFIX=y"}, 0, "PREFIX", "y"},
      {{"/NAME=" + longValue}, 0, "NAME", longValue},
      {{"/NAME"}, 0, "NAME", "<1>"},
      {{"", "-L", ""}, 0, "INTERFACE", "LINE"},
      {{"=x", "-L"}, 1, "INTERFACE", "LINE"},
      {{"/=x"}, 2, "NAME", "<1>"},
      {{"/", "/NAME=z"}, 1, "NAME", "z"},
      {{"/NAME=", "/PREFIX=p"}, 1, "PREFIX", "<1>"},  // the parse stops there
      {{"/NAME=it's \"x\" y"}, 2, "NAME", "it's"},    // both quotes: as typed
      {{"-L", "/ARGINFO=NONE", "junk"}, 1, "INTERFACE", "LINE"},
  };
  for (const Case& c : cases) {
    std::string shown;
    // Each argument is cut to 40 characters so that the long value does not flood a failure
    // message.
    for (const std::string& a : c.args) shown += "[" + a.substr(0, 40) + "]";
    SCOPED_TRACE(shown);
    ParsedArgs r = ParseLikeTheEntry(c.args);
    EXPECT_EQ(r.errors, c.errors) << r.out;
    EXPECT_EQ(Text(c.name), c.want);
  }

  // More than 100 arguments: the extra ones are refused with the message.
  std::vector<std::string> many;
  for (int i = 1; i <= 120; ++i) many.push_back("/ARG" + std::to_string(i) + "=" + std::to_string(i));
  ParsedArgs r = ParseLikeTheEntry(many);
  // One error for each refused argument: 120 given less 99 stored is 21, so ARG99 is the last one
  // found and ARG100 the first one missing.
  EXPECT_EQ(r.errors, 21);  // EXECUTABLE and 99 of them fit
  EXPECT_NE(r.out.find("Cmd.Line: Too many command line arguments. Max 100 allowed."), std::string::npos);
  EXPECT_EQ(Text("ARG99"), "99");
  EXPECT_EQ(Text("ARG100"), "<1>");
  rt::args::ResetForTests();
}

// The file's VERGOL section names the file itself again, so reading must end without error.
// ARGFILE keeps the path given on the command line although the KALIX section names other.txt,
// which is not created here. The blank in the file name also takes the path through the quoting.
TEST(Entry, AnArgumentFileThatNamesItselfIsReadOnce) {
  vtest::TempDir dir("entry");
  const std::string file = dir.file("self arg.txt");
  // The unnamed stream closes at the end of the statement, so the file is complete before it is
  // parsed.
  std::ofstream(file) << "[KALIX]\nARGFILE='" << dir.dir() << "other.txt'\n/NAME=fromfile\n"
                      << "[VERGOL]\n/ARGFILE='" << file << "'\nPREFIX=p\n";
  ParsedArgs r = ParseLikeTheEntry({"/ARGFILE=" + file, "/NAME=given"});
  EXPECT_EQ(r.errors, 0) << r.out;
  EXPECT_EQ(ReadArgFile("VERGOL"), 0);
  EXPECT_EQ(Text("NAME"), "given");  // the command line wins
  EXPECT_EQ(Text("PREFIX"), "p");
  EXPECT_EQ(Text("ARGFILE"), file);
  rt::args::ResetForTests();
}

namespace {

// A fresh folder with a small menu description (test.mnu) whose exit
// item uses the environment's own test callback.
fs::path FreshDir() {
  // The process id keeps test programs running side by side apart. Tests within one process share
  // the folder, so it is emptied first: a failed ASSERT leaves a test before its own cleanup.
  fs::path d = fs::temp_directory_path() / ("vergol_entry_" + std::to_string(getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  std::ofstream(d / "test.mnu") << "TEST:\nMenuBar \"Test\" {\n"
                                   "  MenuButton \"Exit\" ActTxt \"Exi\" CbkAcc CBKDumOK Exit\n}\n";
  return d;
}

}  // namespace

namespace {

// The search goes on one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
size_t Occurrences(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(Entry, LineModeStartOnTheCompiledInMenuCreatesTheDatabase) {
  fs::path d = FreshDir();
  RunResult r = RunVergol(d, "-L /PREFIX=./ /NAME=T /STATUS=New");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(fs::exists(d / "T.MOD"));
  std::ifstream log(d / "VERGOL.MLG");
  ASSERT_TRUE(log.good());
  std::stringstream ss;
  ss << log.rdbuf();
  const std::string text = ss.str();
  // The banner once in the console and once in the log.
  EXPECT_EQ(Occurrences(r.out, "V E R G O L"), 1u) << r.out;
  EXPECT_EQ(Occurrences(text, "V E R G O L"), 1u) << text;
  EXPECT_NE(text.find("Program id   : 3.4-02"), std::string::npos);
  EXPECT_NE(text.find("Release date :  8-OCT-2009"), std::string::npos);
  for (const char* line : {"| Initializing the VERGOL model file       |", "Initialization completed correctly",
                           "Step 1 :........ Read a Results Interface File",
                           "Current Graphics Device : ", "Your VERGOL session is terminated"}) {
    EXPECT_EQ(Occurrences(r.out, line), 1u) << line << "\n" << r.out;
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  // Messages about arguments begin with this prefix, so its absence shows that the command line
  // was taken without complaint.
  EXPECT_EQ(r.out.find("Cmd.Line"), std::string::npos) << r.out;

  // A second run keeps the first log as a backup.
  r = RunVergol(d, "-L /PREFIX=./ /NAME=U /STATUS=New");
  // The log's name does not follow /NAME, so the run named U meets the log that the run named T
  // left.
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(fs::exists(d / "VERGOL.MLG.bak"));
  fs::remove_all(d);
}

// VERGOL_CLOCK stops the program's clock at its moment: the banner gives
// that date and time, up to the last moment whose date prints right; a value
// that is not a number of seconds since 1970, or lies beyond that moment, is
// refused before anything starts.
TEST(Entry, TheClockOfATestSettingDatesTheRunOrIsRefused) {
  fs::path d = FreshDir();
  // The first and last values are the final second of their day: 1765929600 is 20439 whole days of
  // 86400 seconds, and one second less gives 23:59:59. TZ=UTC keeps the expected text independent
  // of the machine's time zone.
  for (const auto& [value, shown] : {std::pair{"1765929599", "16-DEC-2025 23:59:59"},
                                     {"0", "01-JAN-1970 00:00:00"},
                                     {"57749241599", "31-DEC-3799 23:59:59"}}) {
    // Each pass creates the database T anew, so the one from the pass before has to go.
    fs::remove(d / "T.MOD");
    const RunResult r =
        RunVergol(d, "-L /PREFIX=./ /NAME=T /STATUS=New", "/dev/null", std::string("TZ=UTC VERGOL_CLOCK=") + value);
    EXPECT_EQ(r.code, 0) << value << r.out;
    EXPECT_NE(r.out.find(std::string("Access time  : ") + shown), std::string::npos) << value << r.out;
  }
  // The last value does not fit in 64 bits and so counts as no number, while 9223372036854775807
  // below still fits and is refused as too late.
  for (const char* value : {"abc", "-5", "+5", "12x", " 12", "99999999999999999999"}) {
    const RunResult r =
        RunVergol(d, "-L /PREFIX=./ /NAME=T /STATUS=Old", "/dev/null", std::string("VERGOL_CLOCK='") + value + "'");
    EXPECT_EQ(r.code, 1) << value << r.out;
    // Comparing the whole output, not searching in it, proves that nothing else was printed before
    // the refusal.
    EXPECT_EQ(r.out, std::string("VERGOL_CLOCK: \"") + value + "\" is not a number of seconds since 1970.\n");
  }
  // The year 3800 printed 1900, 9999 printed 8099, and later years worse.
  for (const char* value : {"57749241600", "253402300799", "1000000000000", "9223372036854775807"}) {
    // The first of these values is just one second past the last accepted one, 57749241599.
    const RunResult r =
        RunVergol(d, "-L /PREFIX=./ /NAME=T /STATUS=Old", "/dev/null", std::string("TZ=UTC VERGOL_CLOCK=") + value);
    EXPECT_EQ(r.code, 1) << value << r.out;
    EXPECT_EQ(r.out, std::string("VERGOL_CLOCK: \"") + value +
                         "\" lies after 31-DEC-3799 23:59:59, the last moment whose date is printed right.\n");
  }
  fs::remove_all(d);
}

// Four faulty arguments give four messages and a count of 4, yet the exit code stays 0. /NAME= has
// to come last, because a missing value ends the parse and later faults would go uncounted.
TEST(Entry, BadArgumentsAreReportedAndTheRunGoesOn) {
  fs::path d = FreshDir();
  RunResult r = RunVergol(d, "-L /MENUFILE=test.mnu -Lx /N=1 PREFIX /NAME=");
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("Cmd.Line: -L must stand by itself."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Cmd.Line: Ambiguous match: /N has been ignored."), std::string::npos);
  EXPECT_NE(r.out.find("Cmd.Line: Missing / before command line argument: PREFIX"), std::string::npos);
  EXPECT_NE(r.out.find("Cmd.Line: Missing value after /NAME= "), std::string::npos);
  EXPECT_NE(r.out.find("Cmd.Line: 4 errors in parsing of command line arguments."), std::string::npos);
  fs::remove_all(d);
}

TEST(Entry, CommandFileOpensAndTransfersAResultsFileAndTheDatabaseReopens) {
  fs::path d = FreshDir();
  ASSERT_TRUE(sf::test::kf::WriteFile((d / "R1.KIN").string(), sf::test::kf::KinBytes(sf::test::SolidModel({}))));
  // The commands hold no EXIT, so the run has to end properly when its input runs out.
  std::ofstream(d / "in.txt") << "FILE OPEN KIN-DIRECT-ACCESS ./ R1\nFILE TRANSFER 1 MODEL LOADS 'Wave loads'\n";
  RunResult r = RunVergol(d, "-L /PREFIX=./ /NAME=T /STATUS=New", (d / "in.txt").string());
  EXPECT_EQ(r.code, 0) << r.out;
  for (const char* line : {"Number of Joints Transferred......... : 8", "Number of Elements Transferred....... : 1",
                           "Number of Loadcases Transferred...... : 3", "Number of wave directions found ..... : 1",
                           "Fatigue check type is set to ........ : STOCHASTIC",
                           "Your current superelement is......... : MODEL", "Your VERGOL session is terminated"})
    EXPECT_EQ(Occurrences(r.out, line), 1u) << line << "\n" << r.out;

  // This run gets no commands: the superelement name MODEL can only come from the database that
  // the first run stored.
  r = RunVergol(d, "-L /PREFIX=./ /NAME=T /STATUS=Old");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("Current Superelement is..... MODEL"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("No Fatigue Check Results exist."), std::string::npos) << r.out;
  fs::remove_all(d);
}
