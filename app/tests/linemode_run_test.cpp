// Line-mode runs of the program on a small test menu whose callbacks are the
// environment's own test callbacks: command files, the journal, its replay
// and the ends of a run; the journal of several sessions of the fatigue
// example replayed as one command file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "app/tests/command_runs.h"
#include "app/tests/run_vergol.h"
#include "examples/dalmurin/ship_model.h"
#include "examples/fatigue/example_model.h"
#include "testing/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const char* const kMenu = R"(TEST:
KalixJnl ActTxt "Init" CbkAcc CBKMsgOK
MenuBar "Test" {
  PullDownMenu "Run" ActTxt "Run" {
    RefCopy DialogBox Fat
    MenuButton "Plain Text" ActTxt "+Pla" CbkAcc CBKMsgOK
  }
  PullDownMenu "Set" ActTxt "Set" {
    MenuButton "Command Input Level" ActTxt "+Cil" CbkAcc CBKMsgOK
    MenuButton "Command Output" ActTxt "+Cou" CbkAcc CBKMsgOK
  }
  MenuButton "Exit" ActTxt "Exi" CbkAcc CBKMsgOK Exit
}
Fat: {
  DialogBox "Fatigue Check" ActTxt "+Fat" CbkUpd CBKMsgOK {
    Real "Angle" Ident "Ang" Bounds <0:90] Default "45"
    Integer "Count" Ident "Cnt" Bounds [1:20]
    Text "Title" Ident "Tit" Default "none"
    RadioBox "Mode" Ident "Mode" Default "Fast" { RadioButton "Fast" RadioButton "Slow" }
    FinalButtons Action ("OK", "Cancel") CbkAcc CBKMsgOK
  }
}
)";

// Every construct: comments, full words and abbreviations, quoted values,
// ":" and ";" defaults, an empty line, LOOP ... END, an inserted command,
// programming mode, a command split over lines, a nested "@" file with a
// line budget (which stops all reading) and "@" at the console to read on.
const char* const kCommands =
    "% start of the test\n"
    "RUN FATIGUE-CHECK 30 3 'it''s ok' SLOW\n"
    "R F-C : 4 ;\n"
    "\n"
    "run plain-text\n"
    "RUN FAT LOOP 10 2 x fast\n"
    "20 5 'a: b' SLOW\n"
    "END\n"
    "RUN FAT 12 #SET C-O\n"
    "$ 2**3 $ ok\n"
    ":\n"
    "$ n = 6 $\n"
    "RUN FAT $ n*2.5 $ $ n+1 $ 'twelve' SLOW\n"
    "@inner 1\n"
    "SET COMMAND-I\n"
    "@\n"
    "R P-T\n";

const char* const kInner = "RUN FAT 60 9 '' :\nSET COMMAND-OUTPUT\n";

std::string Read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void Write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

// The journal without its "%%" header and close lines.
std::string Commands(const std::string& journal) {
  std::string body;
  for (size_t a = 0, b; (b = journal.find('\n', a)) != std::string::npos; a = b + 1)
    if (journal.compare(a, 2, "%%") != 0) body += journal.substr(a, b - a + 1);
  return body;
}

class LineModeRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vergol_line_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    Write(dir / "test.mnu", kMenu);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Args(const std::string& commandFile, const std::string& name) {
    return "-L /MENUFILE=test.mnu /COMMAND-FILE=" + commandFile + " /PREFIX=" + dir.string() + "/ /NAME=" + name +
           " /STATUS=NEW";
  }
  fs::path dir;
};

TEST_F(LineModeRun, CommandFileRunsAndItsJournalReplaysIdentically) {
  Write(dir / "cmds.jnl", kCommands);
  Write(dir / "inner.jnl", kInner);
  // The console reads on three times: the rest of inner.jnl, then cmds.jnl
  // up to its "@" line, then the rest.
  Write(dir / "console.txt", "@\n@\n@\n");
  RunResult r = RunVergol(dir, Args("cmds.jnl", "first"), (dir / "console.txt").string());
  EXPECT_EQ(r.code, 0) << r.out;
  for (const char* want :
       {"Action text: Init+Acc\n", "Reading from file: cmds.jnl\n",
        "RUN FATIGUE-CHECK 30 3 'it''s ok' SLOW\n",  // the echo
        "Reading from file: inner.jnl\n", "Closing input file: inner.jnl\n", "Closing input file: cmds.jnl\n",
        "\n# \n\n", " *     END OF INPUT  --  FORCED EXIT OF PROGRAM    *\n", "Action text: Exi+Acc\n"})
    EXPECT_NE(r.out.find(want), std::string::npos) << want << "\n" << r.out;
  std::string first = Read(dir / "first.jnl");
  EXPECT_EQ(Commands(first),
            "% start of the test\n"
            "RUN FATIGUE-CHECK 30 3 'it''s ok' SLOW\n"
            "RUN FATIGUE-CHECK 45 4 none FAST\n"
            "RUN PLAIN-TEXT\n"
            "RUN FATIGUE-CHECK 10 2 x FAST\n"
            "RUN FATIGUE-CHECK 20 5 'a: b' SLOW\n"
            "SET COMMAND-OUTPUT\n"
            "RUN FATIGUE-CHECK 12\n"
            "    % $ 2**3 $\n"
            "    8 ok FAST\n"
            "% $ n = 6 $\n"
            "RUN FATIGUE-CHECK\n"
            "    % $ n*2.5 $\n"
            "    15\n"
            "    % $ n+1 $\n"
            "    7 'twelve' SLOW\n"
            "RUN FATIGUE-CHECK 60 9 '' FAST\n"
            "SET COMMAND-OUTPUT\n"
            "SET COMMAND-INPUT-LEVEL\n"
            "RUN PLAIN-TEXT\n")
      << first;
  // The journal, run again as a command file, writes the same journal.
  r = RunVergol(dir, Args("first.jnl", "second"));
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(Commands(Read(dir / "second.jnl")), Commands(first));
  EXPECT_NE(Read(dir / "second.jnl").find("%% Opened   : "), std::string::npos);
}

// The journal of several sessions replayed as one command file gives each
// session's results. The sessions on the fatigue example's database: the
// first makes the set TOP current with SELECT SET ELEMENTS; the second
// takes CURRENT before a selection of its own (typed, its default taken at
// the prompt with Enter, or a run that takes the selection), which is the
// selection stored before it: elements 1 and 2, or every element where no
// selection is stored; a run's element set made in it is offered at once.
// The replay into the database as before the first session does the same,
// and writes the same journal.
TEST_F(LineModeRun, SessionsReplayedAsOneFileTakeCurrentAsEachSessionDid) {
  namespace vc = vtest::commands;
  // The example with the sets TOP (3, 4) and DEFAULT (1, 2), and with TOP
  // alone: no selection stored, CURRENT every element.
  const std::string top = "SELECT SET ELEMENTS TOP ( ONLY ELEMENT 3 ELEMENT 4 )\n";
  const std::string example = vc::ExampleFolder(dir / "stored", vc::Example::kFatigue);
  vc::ExampleFolder(dir / "unstored", vc::Example::kFatigue);
  auto stored = std::async(std::launch::async, [&] {
    return vc::RunIn(dir / "stored", vc::Example::kFatigue, "New", "setup.txt",
                     example + top + "SELECT ELEMENTS ( ONLY ELEMENT 1 ELEMENT 2 )\n");
  });
  std::string without = example;
  without.erase(without.find("SELECT ELEMENTS ONLY ALL\n"), 25);
  const RunResult unstored = vc::RunIn(dir / "unstored", vc::Example::kFatigue, "New", "setup.txt", without + top);
  ASSERT_NE(unstored.out.find("Number of Elements in TOP selection..................: 2"), std::string::npos)
      << unstored.out;
  const RunResult made = stored.get();
  ASSERT_EQ(made.code, 0) << made.out;

  const std::string run = "RUN FATIGUE-CHECK R9 'x' ELEMENT-FATIGUE-CHECK YES\n";
  const std::string all =
      "SELECT ELEMENTS ONLY ALL\n" + run + "PRINT FATIGUE-CHECK-RESULTS R9 ELEMENT WORST-USAGE-FACTOR SUMMARY ALL\n";
  // K-factors 2 on elements 1 and 2 fail them; element 4 keeps R1's usage.
  const auto on_two = [](const char* assigned) {
    return std::vector<const char*>{assigned, "|  2          |     2.50007 |  **Fail**     |",
                                    "|  1          |     1.91373 |  **Fail**     |", "4         PASS  2.9873E-01",
                                    "Number of elements printed : 4"};
  };
  const struct {
    const char* name;
    bool stored;         // DEFAULT holds elements 1 and 2; else no selection is stored
    std::string second;  // the second session's lines
    std::vector<const char*> said;
  } cases[] = {
      {"KFactors", true, "ASSIGN K-FACTORS CURRENT 2 1 1 1 1\n" + all, on_two("K-factors assigned to 2 elements.")},
      {"KFactorsByEnter", true, "ASSIGN K-FACTORS\n\n2 1 1 1 1\n" + all, on_two("K-factors assigned to 2 elements.")},
      {"SnCurve",
       true,
       "CREATE SN-CURVE USR1 USER 'Own curve' 3 1E8 7 DEFAULT-TAIL\nASSIGN SN-CURVE CURRENT USR1\n" + all,
       {"SN curve assigned to 2 elements.", "4         PASS  2.9873E-01", "2         PASS  4.5970E-02",
        "1         PASS  3.1541E-02"}},
      {"Run",
       true,
       run + "PRINT FATIGUE-CHECK-RESULTS R9 ELEMENT WORST-USAGE-FACTOR SUMMARY ALL\n",
       {"The number of elements to be checked is.........: 2", "2         PASS  1.6329E-01",
        "1         PASS  1.1490E-01", "Number of elements printed : 2"}},
      // The run's element set is offered by the next command, also in the
      // replay, where the first session's SELECT has listed the sets before
      // the run.
      {"RunSetSelected",
       true,
       "ASSIGN K-FACTORS CURRENT 2 1 1 1 1\n" + run +
           "SELECT ELEMENTS ONLY SET R9\nCREATE SN-CURVE USR1 USER 'Own curve' 3 1E8 7 DEFAULT-TAIL\n",
       {"K-factors assigned to 2 elements.", "The number of elements to be checked is.........: 2", "Run R9 completed.",
        "Number of Elements in DEFAULT selection..............: 2", "SN-curve USR1         created"}},
      {"NothingStored",
       false,
       "ASSIGN K-FACTORS CURRENT 2 1 1 1 1\n" + all,
       {"K-factors assigned to 4 elements.", "4        *FAIL* 3.9824E+00", "3        *FAIL* 3.1875E+00"}},
  };
  struct Ways {
    RunResult second, replay;
    std::string journal, replayed;  // the sessions' journal, the replay's
  };
  const auto ways = [&](size_t k) {
    const auto& c = cases[k];
    const fs::path base = dir / (c.stored ? "stored" : "unstored"), d = dir / c.name;
    fs::create_directories(d);
    fs::copy(base, d / "sessions", fs::copy_options::recursive);
    fs::copy(base, d / "replay", fs::copy_options::recursive);
    fs::remove(d / "replay" / vc::Journal(vc::Example::kFatigue));
    Ways w;
    vc::RunIn(d / "sessions", vc::Example::kFatigue, "Old", "first.txt", "SELECT SET ELEMENTS TOP INCLUDE ELEMENT 4\n");
    w.second = vc::RunIn(d / "sessions", vc::Example::kFatigue, "Old", "second.txt", c.second);
    const std::string set_up = Read(base / vc::Journal(vc::Example::kFatigue));
    w.journal = Read(d / "sessions" / vc::Journal(vc::Example::kFatigue)).substr(set_up.size());
    w.replay = vc::RunIn(d / "replay", vc::Example::kFatigue, "Old", "replay.txt", w.journal);
    w.replayed = Read(d / "replay" / vc::Journal(vc::Example::kFatigue));
    return w;
  };
  std::vector<std::future<Ways>> running;
  for (size_t k = 0; k < std::size(cases); ++k) running.push_back(std::async(std::launch::async, ways, k));
  for (size_t k = 0; k < std::size(cases); ++k) {
    const auto& c = cases[k];
    SCOPED_TRACE(c.name);
    const Ways w = running[k].get();
    EXPECT_EQ(w.second.code, 0) << w.second.out;
    EXPECT_TRUE(InOrder(w.second.out, c.said)) << w.second.out;
    EXPECT_EQ(w.replay.code, 0) << w.replay.out;
    EXPECT_TRUE(InOrder(w.replay.out, c.said)) << w.replay.out;
    EXPECT_EQ(Commands(w.replayed), Commands(w.journal));
    // The second session's journal says what its CURRENT was, once.
    const std::string kept =
        "% CURRENT in this session: the selection stored before it\nSELECT ELEMENTS ONLY CURRENT\n";
    EXPECT_NE(w.journal.find(kept), std::string::npos) << w.journal;
    EXPECT_EQ(w.journal.find(kept), w.journal.rfind(kept)) << w.journal;
  }
}

TEST_F(LineModeRun, FailuresEndTheRunWithStatusOne) {
  struct Case {
    const char* commands;
    const char* message;
  } cases[] = {
      {"RUN FAT 30 3 x BOGUS\nRUN P-T\n", " *     INPUT FILE ERROR -- FORCED EXIT OF PROGRAM  *\n"},
      {"RUN FAT 30 3\n", " *     END OF INPUT  --  FORCED EXIT OF PROGRAM    *\n"},  // incomplete at the end
      {"@missing\n", "Cannot open file: missing.jnl\n"},
      {"@self\n", "is already in use as an input file\n"},
  };
  for (const Case& c : cases) {
    Write(dir / "bad.jnl", c.commands);
    Write(dir / "self.jnl", "@bad\n");
    RunResult r = RunVergol(dir, Args("bad.jnl", "failed"));
    EXPECT_EQ(r.code, 1) << c.commands << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.commands << r.out;
    EXPECT_NE(r.out.find("Action text: Exi+Acc\n"), std::string::npos) << c.commands << r.out;
    EXPECT_EQ(r.out.find("Run+Pla+Acc"), std::string::npos) << c.commands;
  }
}

// Typed input continued over 200,000 lines is joined into one command line
// and runs; a joined line beyond the bound (1 MB) is refused as input, and
// nothing after it runs.
TEST_F(LineModeRun, ContinuedLinesAreJoinedUpToTheBound) {
  std::string joined = "% joined";
  std::ofstream ok(dir / "long.txt"), bad(dir / "huge.txt");
  for (int i = 0; i < 200000; ++i) {
    ok << (i == 0 ? "% joined" : "") << " w\\\n";
    joined += " w";
  }
  ok << " end\nR P-T\n";
  for (int i = 0; i < 50000; ++i) bad << (i == 0 ? "% refused" : "") << " a few words of a comment\\\n";
  bad << " end\nR P-T\n";
  ok.close();
  bad.close();
  auto args = [&](const std::string& name) {
    return "-L /MENUFILE=test.mnu /PREFIX=" + dir.string() + "/ /NAME=" + name + " /STATUS=NEW";
  };

  RunResult r = RunVergol(dir, args("joined"), (dir / "long.txt").string());
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("Action text: Run+Pla+Acc\n"), std::string::npos);
  const std::string journal = Commands(Read(dir / "joined.jnl"));
  EXPECT_NE(journal.find("\n" + joined + " end\nRUN PLAIN-TEXT\n"), std::string::npos);

  r = RunVergol(dir, args("refused"), (dir / "huge.txt").string());
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("Input line too long (more than 1048576 characters)\n"), std::string::npos);
  EXPECT_NE(r.out.find(" *     INPUT FILE ERROR -- FORCED EXIT OF PROGRAM  *\n"), std::string::npos);
  EXPECT_EQ(r.out.find("Action text: Run+Pla+Acc\n"), std::string::npos);
}

// A line of any length up to the bound is one command line, typed or read
// through "@": a word that spans the thousandth character stays one word,
// and a line of 1,048,576 characters before its line end (a newline, or a
// carriage return and a newline) is read whole. A single line beyond the
// bound is refused as a joined one is, and nothing of it or after it runs.
TEST_F(LineModeRun, ALongLineIsReadWhole) {
  const std::string head = "RUN FAT 30", number = "12";
  const std::string line = head + std::string(998 - head.size(), ' ') + number + " first SLOW";
  ASSERT_EQ(line.find(number), 998u);
  const size_t bound = 1048576;
  const std::string full = line + std::string(bound - line.size(), ' ');
  const std::string comment = "% " + std::string(bound - 1, 'x');  // one beyond
  const struct {
    const char* name;
    std::string file;
    int code;
    const char* journaled;  // empty: no run
  } cases[] = {
      {"spanning", line + std::string(5000, ' ') + "\nSET C-O\n", 0, "RUN FATIGUE-CHECK 30 12 first SLOW\n"},
      {"at the bound", full + "\nSET C-O\n", 0, "RUN FATIGUE-CHECK 30 12 first SLOW\n"},
      {"at the bound, a carriage return before its newline", full + "\r\nSET C-O\r\n", 0,
       "RUN FATIGUE-CHECK 30 12 first SLOW\n"},
      {"one beyond", comment + "\nR P-T\n", 1, ""},
      {"one beyond, a carriage return before its newline", comment + "\r\nR P-T\r\n", 1, ""},
      {"one beyond, a carriage return at the bound", comment.substr(0, bound) + "\r" + "x\nR P-T\n", 1, ""},
      {"beyond", "% " + std::string(1100000, 'x') + " R P-T\nR P-T\n", 1, ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    ++n;
    for (const bool at : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (at ? " read through @" : " typed"));
      const std::string name = "case" + std::to_string(n) + (at ? "at" : "typed");
      Write(dir / "cmds.jnl", c.file);
      Write(dir / "at.txt", "@cmds\n");
      const RunResult r =
          RunVergol(dir, "-L /MENUFILE=test.mnu /PREFIX=" + dir.string() + "/ /NAME=" + name + " /STATUS=NEW",
                    (dir / (at ? "at.txt" : "cmds.jnl")).string());
      EXPECT_EQ(r.code, c.code) << r.out;
      const std::string journal = Commands(Read(dir / (name + ".jnl")));
      if (*c.journaled) {
        EXPECT_NE(journal.find(c.journaled), std::string::npos) << journal;
        EXPECT_NE(r.out.find("Action text: Set+Cou+Acc\n"), std::string::npos) << r.out;
      } else {
        EXPECT_NE(r.out.find("Input line too long (more than 1048576 characters)\n"), std::string::npos);
        EXPECT_EQ(r.out.find("Run+Pla+Acc"), std::string::npos);
        EXPECT_EQ(journal.find("RUN"), std::string::npos) << journal;
      }
    }
  }
}

// A line that holds a NUL byte, typed or read through "@", is refused
// whole with a message: the command file ends as after any refused line
// (status 1), nothing of the line runs or is journaled, nor anything after
// it.
TEST_F(LineModeRun, ALineWithANulByteIsRefused) {
  int n = 0;
  for (const std::string& middle : {std::string("\0 ignored\n", 10), std::string("R P-T\0 ignored\n", 15),
                                    std::string("RUN FAT 30 12\0 3 first SLOW\n", 28)}) {
    SCOPED_TRACE(++n);
    const std::string file = "RUN FAT 30 3 first SLOW\n" + middle + "SET C-O\n";
    Write(dir / "cmds.jnl", file);
    Write(dir / "at.txt", "@cmds\n");
    for (const bool at : {false, true}) {
      SCOPED_TRACE(at ? "read through @" : "typed");
      const std::string name = (at ? "read" : "typed") + std::to_string(n);
      const RunResult r =
          RunVergol(dir, "-L /MENUFILE=test.mnu /PREFIX=" + dir.string() + "/ /NAME=" + name + " /STATUS=NEW",
                    (dir / (at ? "at.txt" : "cmds.jnl")).string());
      EXPECT_EQ(r.code, 1) << r.out;
      EXPECT_TRUE(InOrder(r.out, {"Action text: Run+Fat+Acc\n", "Input line holds a NUL character\n",
                                  " *     INPUT FILE ERROR -- FORCED EXIT OF PROGRAM  *\n"}));
      for (const char* text : {"Run+Pla+Acc", "Set+Cou+Acc", "Fat+Acc\nAction text: Run+Fat"})
        EXPECT_EQ(r.out.find(text), std::string::npos) << text << r.out;
      EXPECT_EQ(Commands(Read(dir / (name + ".jnl"))), "RUN FATIGUE-CHECK 30 3 first SLOW\n");
    }
  }
}

// Both programs refuse a line with a NUL byte in a DEFINE, typed or read
// through "@", on the database of their example: status 1, the line shown
// with the NUL marked, nothing of it stored or journaled (the next
// session's ";" journals what is stored).
TEST(LineModeNul, BothProgramsStoreNothingOfTheLine) {
  using namespace std::string_literals;
  setenv("KALIX_WRK", VERGOL_SOURCE_DIR, 1);
  const fs::path examples = fs::path(VERGOL_SOURCE_DIR) / "examples";
  namespace kf = kif::fixture;
  const struct {
    const char* program;
    std::string args;
    const char* example;
    bool (*write)(const fs::path& dir);  // the example's results file
    std::string line;
    const char* kept;  // the next session's ";" and what it journals
    const char* journaled;
  } cases[] = {
      {"VERGOL", "-L", "fatigue",
       [](const fs::path& d) {
         return kf::WriteFile((d / "EXAMPLE.KIN").string(),
                              kf::KinBytes(example::FatigueModel(example::ExampleOptions())));
       },
       "DEFINE LONG-TERM-RETURN-PERIODS ON ( ONLY 3.5 7.5 ) WEIBULL-FIT\0 5"s, "DEFINE LONG-TERM-RETURN-PERIODS ON ;",
       "DEFINE LONG-TERM-RETURN-PERIODS ON ( ONLY 0.5 1.0 5.0 20.0 50.0 ) WEIBULL-FIT\n"},
      {"DALMURIN", "-L /MENUFILE=" + (examples / "dalmurin" / "dalmurin.mnu").string(), "dalmurin",
       [](const fs::path& d) {
         return kf::WriteFile((d / "SHIP.KIF").string(), kf::KifText(kf::HydroResults(example::ship::Model(false))));
       },
       "DEFINE STRUCTURE-ORIENTATION 12\0"
       "345"s,
       "DEFINE STRUCTURE-ORIENTATION ;", "DEFINE STRUCTURE-ORIENTATION 0.0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    vtest::TempDir dir{"nul"};
    const fs::path d = dir.path();
    ASSERT_TRUE(c.write(d));
    const std::string args = c.args + " /PREFIX=./ /NAME=N /STATUS=";
    ASSERT_EQ(RunVergol(d, args + "New", (examples / c.example / "commands.inp").string()).code, 0);
    fs::copy_file(d / "N.MOD", d / "base.MOD");
    Write(d / "cmds.JNL", c.line + "\nEXIT\n");
    Write(d / "at.txt", "@cmds\n");
    for (const bool at : {false, true}) {
      SCOPED_TRACE(at ? "read through @" : "typed");
      fs::copy_file(d / "base.MOD", d / "N.MOD", fs::copy_options::overwrite_existing);
      fs::remove(d / "N.JNL");
      const RunResult r = RunVergol(d, args + "Old", (d / (at ? "at.txt" : "cmds.JNL")).string());
      EXPECT_EQ(r.code, 1) << r.out;
      EXPECT_TRUE(InOrder(r.out, {"Input line holds a NUL character\n", "INPUT FILE ERROR -- FORCED EXIT OF PROGRAM"}));
      if (at) {
        EXPECT_NE(r.out.find(c.line.substr(0, c.line.find('\0')) + "<NUL>"), std::string::npos) << r.out;
      }
      EXPECT_EQ(Commands(Read(d / "N.JNL")).find("DEFINE"), std::string::npos) << Read(d / "N.JNL");
      Write(d / "next.txt", std::string(c.kept) + "\nEXIT\n");
      const RunResult next = RunVergol(d, args + "Old", (d / "next.txt").string());
      EXPECT_EQ(next.code, 0) << next.out;
      EXPECT_NE(Commands(Read(d / "N.JNL")).find(c.journaled), std::string::npos) << Read(d / "N.JNL");
    }
  }
}

// A refused start callback: answered from the arguments, the run ends as a
// failed start and takes no line of its input as an answer; answered at the
// console, the dialog is asked again, and the run ends where the input ends.
TEST_F(LineModeRun, RefusedStartCallbackEndsAFailedStartOrAsksAgain) {
  std::string menu = kMenu;
  menu.replace(menu.find("CbkAcc CBKMsgOK"), 15, "CbkAcc CBKMsgErr");
  Write(dir / "test.mnu", menu);
  Write(dir / "cmds.jnl", "R P-T\n");
  Write(dir / "console.txt", dir.string() + "/\nconsole\nNew\n");
  const struct {
    const char* answered;
    std::string args;
    int code;
    int asked;  // the times the dialog asks its first field
  } cases[] = {
      {"from the arguments", Args("cmds.jnl", "refused"), 2, 0},
      {"at the console", "-L /MENUFILE=test.mnu /COMMAND-FILE=cmds.jnl", 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answered);
    const RunResult r = RunVergol(dir, c.args, (dir / "console.txt").string());
    EXPECT_EQ(r.code, c.code) << r.out;
    size_t accepted = 0, asked = 0;
    for (size_t at = 0; (at = r.out.find("Action text: Init+Acc\n", at)) != std::string::npos; ++at) ++accepted;
    for (size_t at = 0; (at = r.out.find("Journal File Prefix?", at)) != std::string::npos; ++at) ++asked;
    EXPECT_EQ(accepted, 1u) << r.out;
    EXPECT_EQ(asked, static_cast<size_t>(c.asked)) << r.out;
    EXPECT_EQ(r.out.find(" *     END OF INPUT  --  FORCED EXIT OF PROGRAM    *\n") != std::string::npos, c.code == 1)
        << r.out;
    EXPECT_EQ(r.out.find("Run+Pla+Acc"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(dir / "refused.jnl"));
    EXPECT_FALSE(fs::exists(dir / "console.jnl"));
  }
}

// The start-up example as the README runs it: the start's answers as
// arguments, its commands on standard input, each carried out and journaled;
// without them the start takes the first lines as its answers and the run
// ends as refused input.
TEST_F(LineModeRun, TheStartupExampleRunsWithTheStartsAnswersAsArguments) {
  const fs::path example = fs::path(VERGOL_SOURCE_DIR) / "examples" / "startup";
  const std::string menu = "-L /MENUFILE=" + (example / "menu.mnu").string();
  const std::string commands = (example / "commands.inp").string();
  RunResult r = RunVergol(dir, menu + " /PREFIX=./ /NAME=STARTUP /STATUS=New", commands);
  EXPECT_EQ(r.code, 0) << r.out;
  size_t accepted = 0;
  for (size_t at = 0; (at = r.out.find("Action text: Run+Fat+Acc\n", at)) != std::string::npos; ++at) ++accepted;
  EXPECT_EQ(accepted, 3u) << r.out;
  const std::string journal = Commands(Read(dir / "STARTUP.jnl"));
  for (const char* line : {"RUN FATIGUE-CHECK RUN1 25 HOTSPOTS\n", "RUN FATIGUE-CHECK RUN1 30 ELEMENTS\n",
                           "RUN FATIGUE-CHECK RUN2\n", "    30 ELEMENTS\n"})
    EXPECT_NE(journal.find(line), std::string::npos) << line << journal;
  fs::remove(dir / "STARTUP.jnl");
  r = RunVergol(dir, menu, commands);
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_EQ(r.out.find("Action text: Run+Fat+Acc"), std::string::npos) << r.out;
}

TEST_F(LineModeRun, PrefixAloneTakesTheDefaultNameAndStatus) {
  Write(dir / "cmds.jnl", "R P-T\n");
  Write(dir / "TEST.jnl", "% kept\n");
  RunResult r = RunVergol(dir, "-L /MENUFILE=test.mnu /COMMAND-FILE=cmds.jnl /PREFIX=" + dir.string() + "/");
  EXPECT_EQ(r.code, 0) << r.out;
  // Status Old appends to the journal of the description's name.
  std::string journal = Read(dir / "TEST.jnl");
  EXPECT_EQ(journal.rfind("% kept\n%% \n%% Opened   : ", 0), 0u) << journal;
  EXPECT_EQ(Commands(journal), "% kept\nRUN PLAIN-TEXT\n");
}

TEST_F(LineModeRun, SupportPageListsTheVersions) {
  Write(dir / "cmds.jnl", "HELP SUPPORT\n");
  RunResult r = RunVergol(dir, Args("cmds.jnl", "support"));
  EXPECT_EQ(r.code, 0) << r.out;
  for (const char* want : {"     Please enclose the following information with a support request:\n",
                           "     Program          :  VERGOL  3.4-02\n",
                           "     Library      Version      Date               Implementation update\n"})
    EXPECT_NE(r.out.find(want), std::string::npos) << want << r.out;
}

TEST_F(LineModeRun, ForcedExitAfterTheCommandFileSaves) {
  Write(dir / "cmds.jnl", "R P-T\n");
  RunResult r = RunVergol(dir, Args("cmds.jnl", "forced") + " /FORCED-EXIT=on");
  EXPECT_EQ(r.code, 0) << r.out;
  size_t request = r.out.find("\nProgram exit requested from command line\n");
  ASSERT_NE(request, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Action text: Exi+Acc\n", request), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("END OF INPUT"), std::string::npos);
  EXPECT_EQ(Commands(Read(dir / "forced.jnl")), "RUN PLAIN-TEXT\n");
}

// A typed EXIT runs the exit item's callback, then ends the run; the
// journal is closed and nothing after EXIT runs.
TEST_F(LineModeRun, TypedExitRunsTheExitCallbackThenEnds) {
  Write(dir / "cmds.jnl", "R P-T\nEXIT\nSET C-O\n");
  RunResult r = RunVergol(dir, Args("cmds.jnl", "typed"));
  EXPECT_EQ(r.code, 0) << r.out;
  size_t exit = r.out.find("Action text: Exi+Acc\n");
  ASSERT_NE(exit, std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Action text: Exi+Acc\n", exit + 1), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Set+Cou+Acc"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("END OF INPUT"), std::string::npos) << r.out;
  std::string journal = Read(dir / "typed.jnl");
  EXPECT_EQ(Commands(journal), "RUN PLAIN-TEXT\n");
  EXPECT_NE(journal.find("%% Closed   : "), std::string::npos) << journal;
}

// A menu of commands that are carried out and one whose callback refuses.
const char* const kRefusingMenu = R"(TEST:
KalixJnl ActTxt "Init" CbkAcc CBKMsgOK
MenuBar "Test" {
  MenuButton "Alpha" ActTxt "Alp" CbkAcc CBKMsgOK
  MenuButton "Beta" ActTxt "Bet" CbkAcc CBKMsgOK
  MenuButton "Refused" ActTxt "Ref" CbkAcc CBKMsgErr
  MenuButton "Exit" ActTxt "Exi" CbkAcc CBKMsgOK Exit
}
)";

// A command file read with "@" stops at a command that its callback
// refuses, and one line says so, naming the line and the one "@" reads on
// from (at the file's last line, only where it stopped); the session goes
// on with the next line of its input, and the lines after the refused one
// run only when "@" reads on. A file that stops a file around it stops that
// one too. The program ends as after a failed command.
TEST_F(LineModeRun, ACommandFileStoppedAtARefusedCommandSaysSo) {
  Write(dir / "test.mnu", kRefusingMenu);
  Write(dir / "inner.jnl", "BETA\nREFUSED\nALPHA\n");
  Write(dir / "console.txt", "@g2\nALPHA\n@\nEXIT\n");
  const struct {
    const char* file;               // g2.jnl
    std::vector<const char*> said;  // in this order
    const char* unsaid = "Reading of g2.jnl stopped at line 9";
  } cases[] = {
      {"ALPHA\nREFUSED\n",
       {"Action text: Ref+Acc", "Reading of g2.jnl stopped at line 2\n", "Action text: Alp+Acc",
        "Closing input file: g2.jnl", "Action text: Exi+Acc"},
       "stopped at line 2: the lines after it"},
      {"ALPHA\n% a comment\nALPHA\nREFUSED\nBETA\n",
       {"Action text: Ref+Acc",
        "Reading of g2.jnl stopped at line 4: the lines after it were not read; @ reads on from line 5",
        "Action text: Alp+Acc", "Action text: Bet+Acc", "Closing input file: g2.jnl", "Action text: Exi+Acc"}},
      {"ALPHA\n@inner\nBETA\n",
       {"Action text: Ref+Acc",
        "Reading of inner.jnl stopped at line 2: the lines after it were not read; @ reads on from line 3",
        "Reading of g2.jnl stopped at line 2: the lines after it were not read; @ reads on from line 3",
        "Action text: Alp+Acc", "Closing input file: inner.jnl", "Action text: Bet+Acc", "Closing input file: g2.jnl",
        "Action text: Exi+Acc"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Write(dir / "g2.jnl", c.file);
    const RunResult r = RunVergol(dir, "-L /MENUFILE=test.mnu /PREFIX=" + dir.string() + "/ /NAME=stop /STATUS=NEW",
                                  (dir / "console.txt").string());
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_TRUE(InOrder(r.out, c.said)) << r.out;
    EXPECT_EQ(r.out.find(c.unsaid), std::string::npos) << r.out;
  }
}

// A word that a command file's line does not take ends the program as an
// input-file error, and says where first: the file and the line of each
// file of the nest that the error stopped, innermost first, and whether
// lines after it were left unread.
TEST_F(LineModeRun, AWordACommandFileDoesNotTakeIsToldWhereItStands) {
  Write(dir / "test.mnu", kRefusingMenu);
  const struct {
    const char* g2;                 // g2.jnl, read by "@g2" typed
    const char* inner;              // inner.jnl
    std::vector<const char*> said;  // in this order
  } cases[] = {
      {"ALPHA\nNOSUCH\nBETA\n",
       "",
       {"Input: NOSUCH does not match", "Reading of g2.jnl stopped at line 2: the lines after it were not read\n",
        "INPUT FILE ERROR -- FORCED EXIT OF PROGRAM"}},
      {"ALPHA\nNOSUCH\n", "", {"Reading of g2.jnl stopped at line 2\n", "INPUT FILE ERROR"}},
      {"ALPHA\n@inner\nBETA\n",
       "BETA\nNOSUCH\n",
       {"Reading of inner.jnl stopped at line 2\n",
        "Reading of g2.jnl stopped at line 2: the lines after it were not read\n", "INPUT FILE ERROR"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.g2);
    Write(dir / "g2.jnl", c.g2);
    Write(dir / "inner.jnl", c.inner);
    Write(dir / "console.txt", "@g2\nEXIT\n");
    const RunResult r = RunVergol(dir, "-L /MENUFILE=test.mnu /PREFIX=" + dir.string() + "/ /NAME=word /STATUS=NEW",
                                  (dir / "console.txt").string());
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_TRUE(InOrder(r.out, c.said)) << r.out;
    EXPECT_EQ(r.out.find("@ reads on"), std::string::npos) << r.out;
  }
}

// Ctrl-C at the prompt: the program goes on, and the line typed next is
// not used; the command under way is abandoned instead.
TEST_F(LineModeRun, InterruptAtThePromptAbandonsTheCommand) {
  Write(dir / "cmds.jnl", "RUN FAT\n");
  VergolProcess p(dir, Args("cmds.jnl", "interrupted"));
  ASSERT_TRUE(p.ReadUntil("Angle? /45/")) << p.output();
  kill(p.pid(), SIGINT);
  EXPECT_TRUE(p.Send("99\n"));  // out of bounds: it would end the run
  ASSERT_TRUE(p.ReadUntil("# ")) << p.output();
  EXPECT_TRUE(p.Send("R P-T\n"));
  EXPECT_EQ(p.Wait(), 0) << p.output();
  EXPECT_EQ(p.output().find("99 is too large"), std::string::npos) << p.output();
  EXPECT_NE(p.output().find("Action text: Run+Pla+Acc\n"), std::string::npos) << p.output();
  EXPECT_EQ(Commands(Read(dir / "interrupted.jnl")), "RUN PLAIN-TEXT\n");
}

}  // namespace
