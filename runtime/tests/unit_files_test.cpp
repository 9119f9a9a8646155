/*
 * Exercises the BR... routines that open, close, back up and flush numbered units, checking each
 * result through the rt:: unit calls and the bytes left on disk. The fixture clears units and
 * module state around each test, so unit numbers and the default settings can be relied on at the
 * start of a case. Inside a case the steps build on each other: a file left by one open is the
 * existing file of the next. Status variables often start at -99, so a routine that never wrote
 * its status would be noticed.
 */
#include "runtime/system/unit_files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/system/units.h"
#include "runtime/tests/units_test_util.h"

namespace {

using rt::test::ReadWholeFile;
using rt::test::WriteWholeFile;

class Bresko : public rt::test::UnitsTest {};

TEST_F(Bresko, UnitsAreFiveAndSixUntilSet) {
  int in = 0, out = 0;
  // Option 2 fetches the stored pair and option 1 stores a new one. The pair is module state that
  // outlives a call, so 5 and 6 are found here only because the fixture has reset it.
  BRUNIT(2, in, out);
  EXPECT_EQ(in, 5);
  EXPECT_EQ(out, 6);
  int a = 15, b = 16;
  BRUNIT(1, a, b);
  int c = 99, d = 99;
  BRUNIT(3, c, d);  // any other option does nothing
  EXPECT_EQ(c, 99);
  BRUNIT(2, in, out);
  EXPECT_EQ(in, 15);
  EXPECT_EQ(out, 16);
}

TEST_F(Bresko, ConcatenationSkipsTrailingBlanksAndEmptyParts) {
  struct Case {
    const char *a, *b, *c;
    int len;
    const char* expect;
  };
  // Each part loses its trailing blanks but keeps its leading ones, then the result is padded or
  // cut to the output length. "AB  ", "  " and "CD" give "ABCD" plus two blanks for length 6,
  // while "LONG", "NAME" and ".EXT" are cut to "LONGNA".
  const Case cases[] = {
      {"AB  ", "  ", "CD", 6, "ABCD  "}, {"dir/ ", "RUN  ", ".MLG", 11, "dir/RUN.MLG"},
      {"", "NAME", "", 4, "NAME"},       {"LONG", "NAME", ".EXT", 6, "LONGNA"},
      {" X ", " Y", "", 5, " X Y "},
  };
  for (const auto& c : cases) {
    std::string out(static_cast<size_t>(c.len), '#');
    BRCONC(c.a, c.b, c.c, FText(out));
    EXPECT_EQ(out, c.expect) << c.a << "|" << c.b << "|" << c.c;
  }
  // The explicit length 5 keeps the NUL inside the view. The NUL counts as a trailing blank, so
  // only "AB" is left.
  EXPECT_EQ(BRLENT(std::string_view("AB \0 ", 5)), 2);
  EXPECT_EQ(BRLENT("    "), 0);
}

TEST_F(Bresko, OpenJoinsTheNameAndBacksUpANewFile) {
  // The directory part ends with its own separator, "\" standing for "/".
  std::filesystem::create_directory(tmp_.file("WORK"));
  std::string dir = tmp_.dir() + "WORK\\";
  const std::string file = tmp_.file("WORK/RUN.MLG");
  WriteWholeFile(file, "old log\n");
  WriteWholeFile(file + ".bak", "older log\n");

  int ios = -99;
  BROPEN(20, dir + "   ", "RUN     ", ".MLG", "NEW       ", "FORMATTED", ios);
  ASSERT_EQ(ios, 0);
  EXPECT_EQ(rt::InquireFile(file), 20);
  // Only one older generation is kept: the previous log replaces the former .bak, whose "older
  // log" is gone.
  EXPECT_EQ(ReadWholeFile(file + ".bak"), "old log\n");
  EXPECT_EQ(rt::WriteLine(20, "new log"), 0);
  BRCLOS(20, ios);
  EXPECT_EQ(ios, 0);
  EXPECT_EQ(ReadWholeFile(file), "new log\n");

  // "PRINT" does the same.
  BROPEN(21, tmp_.dir(), "WORK/RUN", ".MLG", "PRINT", "FORMATTED", ios);
  ASSERT_EQ(ios, 0);
  EXPECT_EQ(ReadWholeFile(file + ".bak"), "new log\n");
  // The new file is empty, and unit 21 stays open on it for the next step.
  EXPECT_EQ(std::filesystem::file_size(file), 0u);

  // A file open on another unit is not moved away.
  BROPEN(22, tmp_.dir(), "WORK/RUN", ".MLG", "NEW", "FORMATTED", ios);
  // The refusal has to come before the backup is made. Otherwise the .bak would now hold the empty
  // file of unit 21 instead of "new log".
  EXPECT_EQ(ios, rt::kIoFileInUse);
  EXPECT_EQ(rt::InquireFile(file), 21);
  EXPECT_EQ(ReadWholeFile(file + ".bak"), "new log\n");
}

// Programs started at once in one folder each open the shared log NEW: a
// log that another program makes between the backup and the open is kept
// aside as well, and every program gets a log of its own.
TEST_F(Bresko, ProgramsStartedAtOnceEachOpenTheSharedLog) {
  constexpr int kPrograms = 8, kRounds = 25;
  const std::string file = tmp_.file("SHARED.MLG");
  int failed = 0;
  for (int round = 0; round < kRounds; ++round) {
    int gate[2];
    // The pipe serves as a starting gate: a child's read returns only when every write end is
    // closed, which lets all eight opens compete.
    ASSERT_EQ(pipe(gate), 0);
    // Empties the stdio buffers first, so that no child inherits a copy of pending output.
    std::fflush(nullptr);
    std::vector<pid_t> children;
    for (int k = 0; k < kPrograms; ++k) {
      const pid_t pid = fork();
      if (pid == 0) {
        // The child must drop its own copy of the write end, or its read would wait for itself
        // forever.
        close(gate[1]);
        char c = 0;
        (void)!read(gate[0], &c, 1);  // all start when the gate closes
        int ios = 0;
        BROPRT(30, tmp_.dir(), "SHARED", ".MLG", "NEW", ios);
        // Leaves without running the exit handlers and static destructors inherited from the test
        // program.
        _exit(ios == 0 ? 0 : 1);
      }
      children.push_back(pid);
    }
    close(gate[0]);
    // This closes the parent's write end and releases the children once they have closed theirs.
    close(gate[1]);
    for (pid_t pid : children) {
      int status = 0;
      waitpid(pid, &status, 0);
      // A child ended by a signal counts as failed too, not just one with a nonzero exit code.
      failed += WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
    }
  }
  EXPECT_EQ(failed, 0) << "programs that could not open the log";
}

TEST_F(Bresko, OpenStatusesAndForms) {
  const std::string f = tmp_.file("data.bin");
  int ios = -99;

  // The number after "=" in the form becomes the record length, and is reported back unchanged.
  BROPEN(30, tmp_.dir(), "data", ".bin", "NEW", "UNFORMATTED=1024", ios);
  ASSERT_EQ(ios, 0);
  rt::UnitInfo info = rt::InquireUnit(30);
  EXPECT_EQ(info.form, rt::UnitForm::kUnformatted);
  EXPECT_EQ(info.access, rt::UnitAccess::kSequential);
  EXPECT_EQ(info.recl, 1024);
  BRCLOS(30, ios);

  // Without "=" the record length is reported as 0, and the IEEE- prefix still gives the
  // unformatted form.
  BROPEN(30, tmp_.dir(), "data", ".bin", "OLD", "IEEE-UNFORMATTED", ios);
  ASSERT_EQ(ios, 0);
  EXPECT_EQ(rt::InquireUnit(30).form, rt::UnitForm::kUnformatted);
  EXPECT_EQ(rt::InquireUnit(30).recl, 0);
  BRCLOS(30, ios);

  // No digit of a record length is lost, however long the form text.
  BROPEN(30, tmp_.dir(), "data", ".bin", "OLD", "IEEE-UNFORMATTED=16384", ios);
  ASSERT_EQ(ios, 0);
  EXPECT_EQ(rt::InquireUnit(30).recl, 16384);
  BRCLOS(30, ios);

  // Blanks around the number are accepted, so "= 80 " gives 80.
  BROPEN(30, tmp_.dir(), "data", ".bin", "READ", "FORMATTED= 80 ", ios);
  ASSERT_EQ(ios, 0);
  EXPECT_TRUE(rt::InquireUnit(30).read_only);
  EXPECT_EQ(rt::InquireUnit(30).recl, 80);
  BRCLOS(30, ios);

  BROPEN(31, "", "", "", "SCRATCH", "UNFORMATTED", ios);
  EXPECT_EQ(ios, 0);
  EXPECT_TRUE(rt::InquireUnit(31).open);

  struct Bad {
    const char *status, *form;
    int expect;
  };
  // data.bin exists by now, so a status of OLD cannot fail for a missing file and each error comes
  // from the value under test.
  const Bad bad[] = {
      {"UNK", "FORMATTED", rt::kIoBadOpenValue},       // statuses are not abbreviated
      {"old", "FORMATTED", rt::kIoBadOpenValue},       // nor matched without case
      {"OLD", "FORMATTED=12x4", rt::kIoBadOpenValue},  // record length not a number
      {"OLD", "FORMATTED=-5", rt::kIoBadOpenValue},
      {"OLD", "FORMATTED=-", rt::kIoBadOpenValue},
      {"OLD", "UNFORMATTED=2147483648", rt::kIoBadOpenValue},  // beyond the integer range
      {"OLD", "BINARY", rt::kIoBadOpenValue},
  };
  for (const auto& b : bad) {
    ios = -99;
    BROPEN(32, tmp_.dir(), "data", ".bin", b.status, b.form, ios);
    EXPECT_EQ(ios, b.expect) << b.status << " " << b.form;
    EXPECT_FALSE(rt::InquireUnit(32).open);
  }

  // A name longer than 255 characters is refused, never cut.
  BROPEN(33, tmp_.dir(), std::string(300, 'n'), ".txt", "UNKNOWN", "FORMATTED", ios);
  EXPECT_EQ(ios, rt::kIoBadName);
  EXPECT_FALSE(rt::InquireUnit(33).open);
}

TEST_F(Bresko, AppendLeavesTheUnitAfterTheLastRecord) {
  const std::string f = tmp_.file("three.txt");
  WriteWholeFile(f, "r1\nr2\nr3\n");
  int ios = -99;
  BROPEN(40, tmp_.dir(), "three", ".txt", "APPEND", "FORMATTED", ios);
  ASSERT_EQ(ios, 0);
  EXPECT_EQ(rt::WriteLine(40, "r4"), 0);
  BRCLOS(40, ios);
  EXPECT_EQ(ReadWholeFile(f), "r1\nr2\nr3\nr4\n");

  BROPEN(40, tmp_.dir(), "none", ".txt", "APPEND", "FORMATTED", ios);
  // APPEND needs an existing file and must not create one as a side effect.
  EXPECT_EQ(ios, rt::kIoFileNotFound);
  EXPECT_FALSE(std::filesystem::exists(tmp_.file("none.txt")));
  EXPECT_FALSE(rt::InquireUnit(40).open);
}

TEST_F(Bresko, OldOpenIsRewoundAndClosingAnUnopenedUnitIsNoError) {
  const std::string f = tmp_.file("r.txt");
  WriteWholeFile(f, "first\n");
  int ios = -99;
  BROPEN(41, tmp_.dir(), "r", ".txt", "OLD", "FORMATTED", ios);
  ASSERT_EQ(ios, 0);
  std::string line;
  EXPECT_EQ(rt::ReadLine(41, line), 0);
  EXPECT_EQ(line, "first");
  BRCLOS(41, ios);
  EXPECT_EQ(ios, 0);
  BRCLOS(41, ios);
  EXPECT_EQ(ios, 0);
}

TEST_F(Bresko, RenameReplacing) {
  const std::string a = tmp_.file("a");
  const std::string b = tmp_.file("b");
  WriteWholeFile(a, "A");
  WriteWholeFile(b, "B");
  EXPECT_EQ(rt::RenameReplacing(a, b), 0);
  EXPECT_FALSE(std::filesystem::exists(a));
  EXPECT_EQ(ReadWholeFile(b), "A");
  // The source is gone after the first rename. The result is an errno value, not a unit status,
  // and the target must survive the failed call.
  EXPECT_EQ(rt::RenameReplacing(a, b), ENOENT);
  EXPECT_EQ(ReadWholeFile(b), "A");
}

TEST_F(Bresko, CpuClockAndSmallHelpers) {
  int t = 0;
  // The argument is also an input: the routine gives the CPU time since the value passed in.
  // Starting from 0 yields the total, starting from t the time since t, hence the later total is
  // at least t + elapsed.
  BRCPUT(t);
  EXPECT_GE(t, 0);
  // Volatile keeps the compiler from dropping the loop that uses up CPU time.
  volatile double x = 0;
  for (int i = 0; i < 2000000; ++i) x = x + i;
  int elapsed = t;
  BRCPUT(elapsed);
  EXPECT_GE(elapsed, 0);
  int again = 0;
  BRCPUT(again);
  EXPECT_GE(again, t + elapsed);

  int i = 7;
  BRNEGI(i);
  EXPECT_EQ(i, -7);
  // The negative of INT_MIN does not fit in an int, so the value is expected to stay as it is.
  i = INT_MIN;
  BRNEGI(i);
  EXPECT_EQ(i, INT_MIN);

  int flag = -1;
  BRGABF(flag);
  EXPECT_EQ(flag, 0);
  BRSABF();
  BRGABF(flag);
  EXPECT_EQ(flag, 1);
  BRCABF();
  BRGABF(flag);
  EXPECT_EQ(flag, 0);
  BRPROT("PUT-IDENT", "PLOT", "", "");
}

TEST_F(Bresko, WalkbackGoesToTheOutputUnit) {
  const std::string f = tmp_.file("walk.txt");
  int ios = -99;
  // Unit 6 is put on a file so that the text written by WALK can be compared byte for byte.
  BROPEN(6, tmp_.dir(), "walk", ".txt", "NEW", "FORMATTED", ios);
  ASSERT_EQ(ios, 0);
  WALK();
  BRCLOS(6, ios);
  EXPECT_EQ(ReadWholeFile(f),
            "        \n        \n %PROGRAM WALKBACK BY BRESKO:WALK:\n"
            " _________________________________\n        \n %NOT IMPLEMENTED\n");
}

TEST_F(Bresko, ExitFlushesTheUnitsAndEndsWithTheCode) {
  const std::string f = tmp_.file("out.txt");
  const std::string log = tmp_.file("run.mlg");
  // The block runs in a child process, and the parent then reads the files it left. Neither unit
  // is closed in the block, so the lines reach the disk only if BREXIT writes out what is pending
  // before it ends the process.
  EXPECT_EXIT(
      {
        int ios = 0;
        BROPEN(25, tmp_.dir(), "out", ".txt", "NEW", "FORMATTED", ios);
        BROPEN(6, tmp_.dir(), "run", ".mlg", "NEW", "FORMATTED", ios);
        rt::WriteLine(25, "written before the exit");
        rt::WriteLine(6, "logged");
        BREXIT(3);
      },
      ::testing::ExitedWithCode(3), "");
  EXPECT_EQ(ReadWholeFile(f), "written before the exit\n");
  EXPECT_EQ(ReadWholeFile(log), "logged\n");
}

}  // namespace
