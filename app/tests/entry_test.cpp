#include "app/entry.h"

#include <gtest/gtest.h>

#include "app/tests/run_vergol.h"
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

TEST(Entry, CommandLineQuotesValuesThatHoldSlashesOrBlanks) {
  struct Case {
    std::vector<const char*> argv;
    std::string want;
  } cases[] = {
      {{"vergol", "-L", "/PREFIX=/tmp/run/", "/NAME=T"}, "-L /PREFIX=\"/tmp/run/\" /NAME=T"},
      {{"vergol", "/COMMAND-FILE=dir/a b.inp"}, "/COMMAND-FILE=\"dir/a b.inp\""},
      {{"vergol", "/NAME=x/PREFIX=y"}, "/NAME=x/PREFIX=y"},        // packed items stay
      {{"vergol", "/PREFIX='/tmp/q/'"}, "/PREFIX='/tmp/q/'"},      // already quoted
      {{"vergol", "/NOHEADER", "-line"}, "/NOHEADER -line"},
      {{"vergol"}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CommandLineFromArgv(static_cast<int>(c.argv.size()), c.argv.data()), c.want);
  }
}

namespace {

// A fresh folder with a small menu description (test.mnu) whose exit
// item uses the environment's own test callback.
fs::path FreshDir() {
  fs::path d = fs::temp_directory_path() / ("vergol_entry_" + std::to_string(getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  std::ofstream(d / "test.mnu") << "TEST:\nMenuBar \"Test\" {\n"
                                   "  MenuButton \"Exit\" ActTxt \"Exi\" CbkAcc CBKDumOK Exit\n}\n";
  return d;
}

}  // namespace

TEST(Entry, LineModeStartWritesTheLogWithTheShortBanner) {
  fs::path d = FreshDir();
  RunResult r = RunVergol(d, "-L /MENUFILE=test.mnu /PREFIX=" + d.string() + "/ /NAME=T /STATUS=NEW");
  EXPECT_EQ(r.code, 0) << r.out;
  std::ifstream log(d / "VERGOL.MLG");
  ASSERT_TRUE(log.good());
  std::stringstream ss;
  ss << log.rdbuf();
  const std::string text = ss.str();
  EXPECT_NE(text.find("V E R G O L"), std::string::npos);
  EXPECT_NE(text.find("Postprocessor for stochastic fatigue"), std::string::npos);
  EXPECT_NE(text.find("Program id   : 3.4-02"), std::string::npos);
  EXPECT_NE(text.find("Release date :  8-OCT-2009"), std::string::npos);
  EXPECT_EQ(r.out.find("Cmd.Line"), std::string::npos) << r.out;

  // A second run keeps the first log as a backup.
  r = RunVergol(d, "-L /MENUFILE=test.mnu");
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(fs::exists(d / "VERGOL.MLG.bak"));
  fs::remove_all(d);
}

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
