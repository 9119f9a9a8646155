/*
 * Tests the command line argument store: text or an argument vector is parsed, values are kept
 * under full names, and queries find them again by name or unambiguous beginning. The store and
 * its message level belong to the module, not to the fixture, so ArgsTest clears them before and
 * after a test. Messages arrive through an output hook that appends to out_; TakeOut hands that
 * text over and empties it, so a comparison covers the messages since the last TakeOut.
 */
#include "runtime/system/args.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/system/output.h"

namespace {

namespace fs = std::filesystem;

// Takes ownership of p: the text is copied before free, as p is invalid afterwards. Null becomes
// "<null>", which keeps an absent result apart from an empty one.
std::string Take(char* p) {
  if (!p) return "<null>";
  std::string s(p);
  std::free(p);
  return s;
}

class ArgsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::args::ResetForTests();
    // The lambda holds this, so TearDown has to put the old hook back before the fixture goes
    // away. A message on another channel than kChanInfo fails the test.
    old_ = rt::SetOutputHook([this](int channel, std::string_view text) {
      EXPECT_EQ(channel, rt::kChanInfo);
      out_ += text;
    });
  }
  void TearDown() override {
    rt::SetOutputHook(old_);
    rt::args::ResetForTests();
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // A fresh folder for the files of one test.
  fs::path Dir() {
    if (dir_.empty()) {
      const char* base = std::getenv("VERGOL_TEST_TMP");
      fs::path root = base ? fs::path(base) : fs::temp_directory_path();
      // Process id and test name keep runs that go on at the same time out of each other's
      // folders.
      dir_ = root / ("args_test_" + std::to_string(::getpid()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
      fs::remove_all(dir_);
      fs::create_directories(dir_);
    }
    return dir_;
  }

  fs::path WriteFile(const std::string& name, const std::string& content) {
    fs::path p = Dir() / name;
    // The unnamed stream closes at the end of the statement, so the content is written out before
    // the path is returned.
    std::ofstream(p) << content;
    return p;
  }

  std::string TakeOut() { return std::exchange(out_, std::string()); }

  std::string out_;
  rt::OutputHook old_;
  fs::path dir_;
};

struct ParseCase {
  const char* line;
  int errors;
  const char* output;
  const char* query;  // argument to look at (null: none)
  int status;         // of GetTextArg
  const char* text;
};

TEST_F(ArgsTest, ParsesItemsOfTheCommandLine) {
  // Names may be shortened part by part: /P-O is PLOT-ORIENTATION, and its value land becomes
  // LANDSCAPE. A rejected item does not stop the parse, so /NAME=a behind -lineX is still stored.
  // The row with / and /=x counts three errors: the lone slash, the slash directly before =, and
  // then =x as an item without a slash. An unquoted slash also ends an item, so /NAME/PREFIX=p
  // gives NAME no value.
  const ParseCase cases[] = {
      {"/INTER=l", 0, "", "INTERFACE", 0, "LINE"},
      {"-line", 0, "", "INTERFACE", 0, "LINE"},
      {"  -L  ", 0, "", "INTERFACE", 0, "LINE"},
      {"-Lx", 1, "Cmd.Line: -L must stand by itself.\n", "INTERFACE", 1, nullptr},
      {"-lineX /NAME=a", 1, "Cmd.Line: -line must stand by itself.\n", "NAME", 0, "a"},
      {"/NOHEADER", 0, "", "HEADER", 0, "NONE"},
      {"/NOSTATUS", 0, "", "NOSTATUS", 1, nullptr},
      {"/PLOT-FORMAT=HPGL-7", 0, "", "PLOT-FORMAT", 1, nullptr},
      {"/PLOT-FORMAT=XYZ", 0, "", "PLOT-FORMAT", 0, "XYZ"},
      {"/plot-format=hpgl-2", 0, "", "PLOT-FORMAT", 0, "HPGL-2"},
      {"/P-O=land", 0, "", "PLOT-ORIENTATION", 0, "LANDSCAPE"},
      {"/N=1", 1, "Cmd.Line: Ambiguous match: /N has been ignored.\n", "N", 1, nullptr},
      {"/FORCED=ignored", 0, "", "FORCED-EXIT", 0, "ON"},
      {"/NOFORCED-EXIT", 0, "", "FORCED-EXIT", 0, "OFF"},
      {"/NOARGF", 0, "", "ARGFILE", 1, nullptr},
      {"/STATUS", 1, "Cmd.Line: /STATUS must have a value.\n", "STATUS", 1, nullptr},
      {"/READ-SUP=1.5", 1, "Cmd.Line: /READ-SUPERELEMENT(=1.5) must have an integer value.\n", "READ-SUPERELEMENT", 1,
       nullptr},
      {"/READ-SUP", 1, "Cmd.Line: /READ-SUPERELEMENT must have an integer value.\n", "READ-SUPERELEMENT", 1, nullptr},
      {"/READ-SUP=3", 0, "", "READ-SUPERELEMENT", 0, "3"},
      {"/EYEDIR-X=up", 1, "Cmd.Line: /EYEDIR-X(=up) must have a numerical value.\n", "EYEDIR-X", 1, nullptr},
      {"/EYEDIR-X", 1, "Cmd.Line: /EYEDIR-X must have a numerical value.\n", "EYEDIR-X", 1, nullptr},
      {"NAME=x /PREFIX=p", 1, "Cmd.Line: Missing / before command line argument: NAME=x\n", "PREFIX", 0, "p"},
      {"/ /=x", 3,
       "Cmd.Line: Missing command line argument after / \n"
       "Cmd.Line: Missing command line argument after / \n"
       "Cmd.Line: Missing / before command line argument: =x\n",
       nullptr, 0, nullptr},
      {"/NAME='a b/c' /PREFIX=p", 0, "", "NAME", 0, "a b/c"},
      {"/NAME=\"it's\"", 0, "", "NAME", 0, "it's"},
      {"/NAME=''", 0, "", "NAME", 0, ""},
      {"/NAME='open", 0, "", "NAME", 0, "open"},
      {"/NAME = spaced", 0, "", "NAME", 0, "spaced"},
      {"/NAME/PREFIX=p", 0, "", "NAME", 1, nullptr},
      {"/PREFIX=p /NAME=", 1, "Cmd.Line: Missing value after /NAME= \n", "PREFIX", 0, "p"},
      {"/NAME= /PREFIX=p", 1, "Cmd.Line: Missing value after /NAME= \n", "PREFIX", 1, nullptr},
      {"/NETDBG=3", 0, "", "NETDBG", 0, "3"},
      {"/Custom-Thing=v", 0, "", "custom-thing", 0, "v"},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.line);
    // SetUp clears the store once per test; without this reset an argument from an earlier row
    // could answer the query of a later one.
    rt::args::ResetForTests();
    EXPECT_EQ(ParseArgText(c.line), c.errors);
    EXPECT_EQ(TakeOut(), c.output);
    if (!c.query) continue;
    // -5 is in no row, so a GetTextArg that leaves status unset is noticed.
    int status = -5;
    EXPECT_EQ(Take(GetTextArg(c.query, status)), c.text ? c.text : "<null>");
    EXPECT_EQ(status, c.status);
  }
  EXPECT_EQ(ParseArgText("   "), -1);
  EXPECT_EQ(ParseArgText(nullptr), -1);
}

TEST_F(ArgsTest, KeywordValuesGiveTheFullKeyword) {
  ASSERT_EQ(ParseArgText("/INTERFACE=Pi /DISPLAY-D=svga-1"), 0);
  int status = 0;
  EXPECT_EQ(Take(GetTextArg("INTERFACE", status)), "PICK");
  EXPECT_EQ(Take(GetTextArg("DISPLAY-DEVICE", status)), "SVGA-1024x768");
  EXPECT_EQ(status, 0);
}

TEST_F(ArgsTest, LongNamesAndValuesAreNotCutInMessages) {
  // 300 digits and .5 make a value of 302 characters, which is no integer; the message has to
  // carry all of them.
  const std::string value(300, '7');
  EXPECT_EQ(ParseArgText(("/READ-SUP=" + value + ".5").c_str()), 1);
  EXPECT_EQ(TakeOut(), "Cmd.Line: /READ-SUPERELEMENT(=" + value + ".5) must have an integer value.\n");
  const std::string name(200, 'N');
  EXPECT_EQ(SetArgByName(name.c_str(), "x"), 0);  // an unknown name is a text argument
  EXPECT_EQ(IsArgGiven(name.c_str()), 1);
}

// The level set by one parse stays in force for the next, so the order of these calls matters
// until the reset.
TEST_F(ArgsTest, MessageLevels) {
  // NONE silences the messages; the errors still count.
  EXPECT_EQ(ParseArgText("/ARGINFO=NONE /N=1 -Lx NAME"), 3);
  // The three errors are the ambiguous /N, -Lx and NAME without its slash; ARGINFO stands first
  // and already silences them.
  EXPECT_EQ(TakeOut(), "");
  const char* twoBad[] = {"/N=1", "-Lx"};
  EXPECT_EQ(ParseArgVector(2, twoBad), 2);
  EXPECT_EQ(TakeOut(), "");

  // ALL echoes every stored argument.
  EXPECT_EQ(ParseArgText("/ARGI=all /NAME=job /PREFIX /NOARGFILE"), 0);
  // An argument that changes the level is echoed by the level in force before it: /ARGI=all came
  // while NONE held and is missing here, whereas /NOARGINFO further down still appears.
  EXPECT_EQ(TakeOut(), "     /NAME = job\n     /PREFIX = (Not specified)\n     /ARGFILE = (Not specified)\n");

  // An unknown level keyword is stored but leaves the level as it was.
  EXPECT_EQ(ParseArgText("/ARGINFO=LOUD"), 0);
  EXPECT_EQ(TakeOut(), "     /ARGINFO = LOUD\n");
  EXPECT_EQ(ParseArgText("/NOARGINFO /N=1"), 1);
  EXPECT_EQ(TakeOut(), "     /ARGINFO = NONE\n");

  rt::args::ResetForTests();
  // After the reset errors are written again, and ParseArgVector adds a closing line with their
  // number, which ParseArgText does not.
  EXPECT_EQ(ParseArgVector(2, twoBad), 2);
  EXPECT_EQ(TakeOut(),
            "Cmd.Line: Ambiguous match: /N has been ignored.\n"
            "Cmd.Line: -L must stand by itself.\n"
            "Cmd.Line: 2 errors in parsing of command line arguments.\n");
  const char* oneBad[] = {"/STATUS=old", "/X="};
  EXPECT_EQ(ParseArgVector(2, oneBad), 1);
  EXPECT_EQ(TakeOut(),
            "Cmd.Line: Missing value after /X= \n"
            "Cmd.Line: 1 error in parsing of command line arguments.\n");
  EXPECT_EQ(ParseArgVector(0, nullptr), 0);
}

TEST_F(ArgsTest, InitArgsStoresCommandLineAndExecutable) {
  const char* argv[] = {"/opt/vergol/bin/vergol", "/NAME=job", "-L"};
  // argv[0] is not parsed as an item but kept under EXECUTABLE, although it begins with a slash.
  EXPECT_EQ(InitArgs(nullptr, 3, argv), 0);
  EXPECT_EQ(Take(GetCommandLine()), "  /opt/vergol/bin/vergol /NAME=job -L");
  int status = 0;
  EXPECT_EQ(Take(GetTextArg("EXECUTABLE", status)), "/opt/vergol/bin/vergol");
  EXPECT_EQ(Take(GetTextArg("INTERF", status)), "LINE");
  EXPECT_EQ(ListArgs(), 3);
  EXPECT_EQ(TakeOut(),
            "     /EXECUTABLE = /opt/vergol/bin/vergol\n"
            "     /NAME = job\n"
            "     /INTERFACE = LINE\n");
}

TEST_F(ArgsTest, QueriesConvertAndReportStatus) {
  ASSERT_EQ(ParseArgText("/COUNT=12 /HALF=1.5 /WORD=abc /READ-SUP=7 /NOWRITE-SUP /WINDOW-SIZE=3 "
                         "/EYEDIR-Y=-2.5 /HUGE=1e300 /PREFIX /PROGRAM=vergol /NETDBG=x /NETDEBUG"),
            0);
  ASSERT_EQ(SetIntArg("HWND", 1234), 0);
  struct IntCase {
    const char* name;
    int status;
    int value;
  };
  // Status 0 means a value was found, 1 that the argument is absent or has no value, 2 that the
  // name fits several, and -1 that the value does not convert. P fits both PREFIX and PROGRAM.
  // HALF holds 1.5, which is refused and not cut to 1.
  const IntCase ints[] = {
      {"COUNT", 0, 12},    {"HALF", -1, 0},  {"WORD", -1, 0},   {"READ-SUPERELEMENT", 0, 7},
      {"WRITE-SUP", 0, 0}, {"PREFIX", 1, 0}, {"MISSING", 1, 0}, {"P", 2, 0},
      {"HWND", 0, 1234},   {"hw", 0, 1234},  {"NETD", 2, 0},    {"NETDBG", -1, 0},
  };
  for (const IntCase& c : ints) {
    int status = -5;
    EXPECT_EQ(GetIntArg(c.name, status), c.value) << c.name;
    EXPECT_EQ(status, c.status) << c.name;
  }
  int status = -5;
  EXPECT_DOUBLE_EQ(GetDoubleArg("HALF", status), 1.5);
  EXPECT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(GetDoubleArg("EYEDIR-Y", status), -2.5);
  EXPECT_DOUBLE_EQ(GetDoubleArg("WINDOW", status), 3.0);
  EXPECT_FLOAT_EQ(GetRealArg("HALF", status), 1.5f);
  EXPECT_EQ(status, 0);
  GetDoubleArg("WORD", status);
  EXPECT_EQ(status, -1);
  EXPECT_DOUBLE_EQ(GetDoubleArg("HUGE", status), 1e300);
  GetRealArg("HUGE", status);  // beyond single precision
  EXPECT_EQ(status, -1);
  EXPECT_EQ(Take(GetTextArg("HWND", status)), "<null>");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(Take(GetTextArg("NETDEBUG", status)), "ON");
  EXPECT_EQ(IsArgGiven("PRO"), 1);  // PROGRAM; PREFIX does not begin with PRO
  // An ambiguous name counts as not given; FindGivenArg tells the two apart with -1 for ambiguous
  // and -2 for not found.
  EXPECT_EQ(IsArgGiven("P"), 0);
  EXPECT_EQ(FindGivenArg("P"), -1);
  EXPECT_EQ(FindGivenArg("ZZZ"), -2);
  rt::args::ResetForTests();
  EXPECT_EQ(FindGivenArg("PREFIX"), -2);
}

TEST_F(ArgsTest, AtMostOneHundredArguments) {
  for (int i = 0; i < 100; ++i) ASSERT_EQ(SetIntArg(("A" + std::to_string(i)).c_str(), i), 0);
  EXPECT_EQ(SetArgByName("EXTRA", "v"), 1);
  EXPECT_EQ(TakeOut(), "Cmd.Line: Too many command line arguments. Max 100 allowed.\n");
  EXPECT_EQ(IsArgGiven("EXTRA"), 0);
  // With the store full, an existing argument can still be replaced, here an integer by text; only
  // the new /MORE is an error.
  EXPECT_EQ(ParseArgText("/A5=changed /MORE"), 1);
  int status = 0;
  // A5 is also the beginning of A50 to A59, but the exact name wins over the longer ones.
  EXPECT_EQ(Take(GetTextArg("A5", status)), "changed");
}

TEST_F(ArgsTest, ArgumentFileSections) {
  const std::string longValue(400, 'c');
  // Lines count in the section of the program and in [KALIX], in either letter case and even
  // without the closing bracket. HELPFILE stands before the first section and MENUFILE in a
  // foreign one, so both are passed over. The carriage return after new must not become part of
  // the value.
  fs::path file = WriteFile("args.txt",
                            "HELPFILE=early.hlp\n"
                            "[VERGOL]\n"
                            "NAME=fromfile\n"
                            "\n"
                            "   /STATUS=new\r\n"
                            "[KALIX]\n"
                            "PREFIX=kalix\n"
                            "COMMAND-FILE=cmd.inp\n"
                            "NAME=second\n"
                            "[OTHER]\n"
                            "MENUFILE=other.mnu\n"
                            "[kalix\n"
                            "COMPANY-NAME=" +
                                longValue +
                                "\n"
                                "N=1\n");
  // The quotes matter: the path contains slashes, which would otherwise begin new arguments.
  ASSERT_EQ(ParseArgText(("/ARGFILE=\"" + file.string() + "\" /PREFIX=cmdline").c_str()), 0);
  EXPECT_EQ(ReadArgFile("vergol"), 1);
  EXPECT_EQ(TakeOut(),
            "Cmd.Line: Ambiguous match: /N has been ignored.\n"
            "Cmd.Line: Cannot interpret: N=1\n");
  int status = 0;
  EXPECT_EQ(Take(GetTextArg("PREFIX", status)), "cmdline");  // command line not replaced
  EXPECT_EQ(Take(GetTextArg("NAME", status)), "fromfile");   // first line of the file wins
  EXPECT_EQ(Take(GetTextArg("STATUS", status)), "NEW");
  EXPECT_EQ(Take(GetTextArg("COMMAND-FILE", status)), "cmd.inp");
  EXPECT_EQ(Take(GetTextArg("COMPANY-NAME", status)), longValue);  // a long line is read whole
  EXPECT_EQ(IsArgGiven("MENUFILE"), 0);
  EXPECT_EQ(IsArgGiven("HELPFILE"), 0);

  // After the file, arguments replace again.
  EXPECT_EQ(SetArgByName("PREFIX", "later"), 0);
  EXPECT_EQ(Take(GetTextArg("PREFIX", status)), "later");
}

TEST_F(ArgsTest, ArgumentFileThroughInitArgsAndItsFailures) {
  fs::path file = WriteFile("init.arg", "[Vergol]\nNAME=job\nREAD-SUP=5\n");
  std::string argfile = "/ARGFILE='" + file.string() + "'";
  const char* argv[] = {"vergol", argfile.c_str(), "/READ-SUP=2"};
  EXPECT_EQ(InitArgs("VERGOL", 3, argv), 0);
  int status = 0;
  EXPECT_EQ(Take(GetTextArg("NAME", status)), "job");
  // The command line value 2 stays over the 5 of the file, even though /ARGFILE stands in front of
  // it.
  EXPECT_EQ(GetIntArg("READ-SUP", status), 2);

  rt::args::ResetForTests();
  EXPECT_EQ(ReadArgFile("VERGOL"), -1);  // no ARGFILE
  ParseArgText("/NOARGFILE");
  EXPECT_EQ(ReadArgFile("VERGOL"), -1);
  TakeOut();
  std::string missing = (Dir() / "missing.arg").string();
  ParseArgText(("/ARGINFO=ALL /ARGFILE=\"" + missing + "\"").c_str());
  TakeOut();
  EXPECT_EQ(ReadArgFile("VERGOL"), -1);
  EXPECT_EQ(TakeOut(), "Arg. file :  " + missing + " not found\n");

  fs::path bad = WriteFile("bad.arg", "[KALIX]\nREAD-SUP=x\n");
  // This replaces the ARGFILE of the missing file, and ARGINFO is still ALL, so the reading itself
  // is reported too.
  ParseArgText(("/ARGFILE='" + bad.string() + "'").c_str());
  TakeOut();
  EXPECT_EQ(ReadArgFile("VERGOL"), 1);
  EXPECT_EQ(TakeOut(), "Reading arg. file:  " + bad.string() +
                           " \n"
                           "Cmd.Line: /READ-SUPERELEMENT(=x) must have an integer value.\n"
                           "Cmd.Line: Cannot interpret: READ-SUP=x\n");
}

}  // namespace
