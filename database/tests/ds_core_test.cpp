// Control table, constants, error reports, the file header and the opening
// checks of a database file.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "database/ds.h"
#include "database/ds_internal.h"
#include "database/tests/ds_test_util.h"

namespace db::test {
namespace {

using CoreTest = DsTest;

// Reads the first n 4-byte words of the file, counted from 0 in the result. The vector starts as
// zeros and the read is not checked, so a short or missing file gives zeros for the words it lacks
// instead of a failure here.
std::vector<std::int32_t> FileWords(const std::string& path, int n) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::int32_t> w(static_cast<std::size_t>(n));
  in.read(reinterpret_cast<char*>(w.data()), 4L * n);
  return w;
}

// Overwrites one header word on disk. WORD counts from 1, while FileWords counts from 0:
// PatchWord(path, 5, 7) sets what FileWords returns as element 4. Opening for both in and out
// keeps the rest of the file; out alone would truncate it.
void PatchWord(const std::string& path, int word, std::int32_t value) {
  std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(4L * (word - 1));
  f.write(reinterpret_cast<const char*>(&value), 4);
}

TEST_F(CoreTest, ControlTableOfTheFatigueApplication) {
  DSINIT(33, 4, 4, 8, 5, 6, 6, 8388608);
  // N is the number of pages in the block, 8388608 / 4096 = 2048; M is the first argument of
  // DSINIT. The offsets below are written in terms of these two, as the sizes of the tables depend
  // on them.
  const int N = 2048, M = 33;
  EXPECT_EQ(C(kSIZIA), 8388608);
  EXPECT_EQ(C(kMXPAG), N);
  // Two pages hold 8192 words, so the remaining 1177 words need a third.
  EXPECT_EQ(C(kNOPAG), 3);  // 9369 words of control table: three pages
  EXPECT_EQ(C(kRBPAG), 3);
  EXPECT_EQ(C(kACPAG), 0);
  EXPECT_EQ(C(kFLPAG), 0);
  const int bases[] = {49, 49 + N, 49 + 2 * N, 49 + 3 * N};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(C(7 + k), bases[k]);
  EXPECT_EQ(C(kTIMEC), 1);
  EXPECT_EQ(C(kICHCK), 5);
  EXPECT_EQ(C(kIEUNI), 6);
  EXPECT_EQ(C(kIDUNI), 6);
  for (int k = 15; k <= 26; ++k) {
    // Word 20 is 1, words 22 to 26 are consecutive offsets behind the four tables of N words (8240
    // to 8244 for N = 2048), and the others in this range are 0.
    const int want = k == 20 ? 1 : k >= 22 ? 48 + 4 * N + (k - 22) : 0;
    EXPECT_EQ(C(k), want) << "word " << k;
  }
  EXPECT_EQ(C(kMCDIR), M);
  EXPECT_EQ(C(kNODIR), 0);
  EXPECT_EQ(C(kCCDIR), 0);
  for (int k = kOFDCT; k <= kOFCMA; ++k) EXPECT_EQ(C(k), kUnset);
  // With N = 2048 the tables sized by M start at b = 8245. Words 36 to 42 step by M = 33, from
  // 8245 to 8443; word 43 then lies 20 * M further on, at 9103, and word 48 is b + 31 * M + 1 =
  // 9269.
  const int b = 53 + 4 * N;
  for (int k = 0; k < 6; ++k) EXPECT_EQ(C(36 + k), b + k * M);
  EXPECT_EQ(C(42), b + 6 * M);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(C(43 + k), b + (26 + k) * M);
  EXPECT_EQ(C(48), 54 + 4 * N + 31 * M);
  // The pages that hold the control table itself carry the mark -(M + 1) = -34 and a count of 1.
  // Page 3, the first one behind them, is still 0.
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(ALPAG(p), -(M + 1));
    EXPECT_EQ(CDPAG(p), 1);
  }
  EXPECT_EQ(ALPAG(3), 0);
  int v[7];
  DSPARM(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
  EXPECT_EQ(std::vector<int>(v, v + 7), (std::vector<int>{941101, 4, 4, 8, 80, 2048, 4096}));
}

TEST_F(CoreTest, BlockSizesAndCheckLevels) {
  struct Case {
    // The first two are arguments of DSINIT, the others what it must make of them.
    int sizia, ichck, mxpag, level, ctl_pages;
  };
  // Size 0 takes the default of 262144 words, or 64 pages. 10000 words give 10000 / 4096 = 2 whole
  // pages, the rest being unused. Check levels outside the range are brought to its ends: 9
  // becomes 5 and 0 becomes 1.
  for (const Case& c : {Case{0, 9, 64, 5, 1}, Case{10000, 0, 2, 1, 1}, Case{16 * 4096, 3, 16, 3, 1}}) {
    db::ResetForTests();
    DSINIT(33, 4, 4, 8, c.ichck, 6, 6, c.sizia);
    EXPECT_EQ(C(kSIZIA), c.sizia > 0 ? c.sizia : 262144);
    EXPECT_EQ(C(kMXPAG), c.mxpag);
    EXPECT_EQ(C(kICHCK), c.level);
    EXPECT_EQ(C(kNOPAG), c.ctl_pages);
    int v[7];
    DSPARM(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
    // DSPARM reports at least 64 pages, even where the block has only 2 or 16.
    EXPECT_EQ(v[5], std::max(c.mxpag, 64));
  }
}

TEST_F(CoreTest, NamedConstants) {
  struct Case {
    const char* name;
    int value;
  };
  // Trailing blanks do not matter but case does, and an unknown name gives 0.
  for (const Case& c : {Case{"JPUT", 1}, Case{"JPUT  ", 1}, Case{"jput", 0}, Case{"JMXINT", 2147483647},
                        Case{"JNONE", -2}, Case{"JCARD", 128}, Case{"JSCR", 58}, Case{"NOSUCH", 0}}) {
    // No case expects -99, so a call that leaves the value unset fails the test.
    int v = -99;
    DSCNST(c.name, v);
    EXPECT_EQ(v, c.value) << c.name;
  }
}

TEST_F(CoreTest, InformationReportsReturnAndFillTheirFields) {
  Init();
  const int v1[] = {5000, 4096};
  DSIERM(-9, "DSIDAL", v1);
  EXPECT_TRUE(Said("%DS--------INFO:  Failed to ALLOCATE space\n"));
  EXPECT_TRUE(Said("                  Requested RECORD size =         5000 would exceed\n"));
  EXPECT_TRUE(Said("                  max. DIRECTORY size MSDIR =         4096 integer words\n"));
  ClearOutput();
  // The first six values go on the DATABASE line. 100000 has six digits and its field five places,
  // so it is printed as asterisks.
  const int v2[] = {100000, 4, 8, 2, 3, 4096, 4, 4, 8, 2, 3, 4096};
  DSIERM(-18, "DSDBFO", v2, "FILE.MOD");
  EXPECT_TRUE(Said("                  FILE.MOD\n"));
  EXPECT_TRUE(Said("                  DATABASE:   *****      4      8      2      3   4096\n"));
}

TEST_F(CoreTest, FatalReportsStopWithTheirLines) {
  Init();
  // The empty pattern matches whatever is printed; only exit status 1 is tested here.
  EXPECT_EXIT(DSPAGE(46, 9), ::testing::ExitedWithCode(1), "");
  // EXPECT_EXIT runs its statement in a child process and matches the pattern against that child's
  // stderr. The hook therefore has to be set inside the statement, to send the reports there.
  EXPECT_EXIT(
      {
        rt::SetOutputHook([](int, std::string_view t) { std::fputs(std::string(t).c_str(), stderr); });
        const int v[] = {0};
        DSIERM(-5, "DSTEST", v);
      },
      ::testing::ExitedWithCode(1),
      "FATAL: INTERNAL DS ERROR detected in DSTEST\n *Illegal error number =   -5\n(.|\n)*FATAL SYSTEM "
      "ERROR FROM DSERRO");
  EXPECT_EXIT(
      {
        rt::SetOutputHook([](int, std::string_view t) { std::fputs(std::string(t).c_str(), stderr); });
        DSPAGE(46, 9);
      },
      ::testing::ExitedWithCode(1), "PROGRAMMING ERROR detected in DSPAGE\n *Illegal value of xxSTAT =   46");
}

// A page operation on a record whose page is not in memory stops with the
// record and the (negative) translation divided by the page size.
TEST_F(CoreTest, PageOperationOnAPageNotInMemoryReportsTheTranslation) {
  // The block has to be small: the 8000 records added below must push the page of record a out of
  // it.
  Init(8);
  int mxdir = 1, ierr = 0;
  DSDBFO(10, JNEW, "PAGE.MOD", mxdir, ierr);
  std::string text = Pad("D", 80);
  int mxtab = 4, mxfld = 8, msdir = 1 << 18;
  DSDIRO(10, 1, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
  int t = 0, f = 0, kt = JNONE;
  DSTAB(t, "T", JINIT, " ");
  DSFLD(f, "T.V", JIVAR, kt, JNONE, JNONE, JNONE, " ");
  int a = -1;
  DSRECN(t, a, ierr);
  PutInt(t, a, f, 41);
  for (int i = 0; i < 8000; ++i) {
    int b = -1;
    DSRECN(t, b, ierr);
  }
  // Shifting a by 3 gives its word position, and dividing by 4096 its page. Without this check the
  // report below could be tested on a page that is still in the block.
  ASSERT_EQ(CMA(((a >> 3) / 4096)), kUnset) << "the record's page is still in memory";
  EXPECT_EXIT(
      {
        rt::SetOutputHook([](int, std::string_view t) { std::fputs(std::string(t).c_str(), stderr); });
        DSPAGE(JPT, a);
      },
      ::testing::ExitedWithCode(1), "Record +" + std::to_string(a) + " Page +-52428[67] is not available");
}

TEST_F(CoreTest, HeaderOfANewFileAndTheCloseCount) {
  Init();
  // 177 is the smallest count that needs a second record: 176 directories take 28 + 23 * 176 =
  // 4076 words and still fit into 4096.
  int mxdir = 177, ierr = 0;
  DSDBFO(10, JNEW, "NEW.MOD", mxdir, ierr);
  ASSERT_EQ(ierr, 0);
  const std::vector<std::int32_t> want = {-13579, 941101, 28, 23, 1,  0,  4096, 0,  0,  0,  4, 4, 8,   2,
                                          3,      4096,   30, 16, 72, 29, 16,   72, 31, 10, 5, 1, 177, 2};
  EXPECT_EQ(FileWords("NEW.MOD", 28), want);
  EXPECT_EQ(std::filesystem::file_size("NEW.MOD"), 2u * 16384u);  // 28 + 23 * 177 words: two records
  int e = 0;
  std::string text = Pad("D", 80);
  // Zero asks for the default number of tables and fields, which the call writes back into these
  // variables.
  int mxtab = 0, mxfld = 0, msdir = 4096;
  DSDIRO(10, 1, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
  EXPECT_EQ(mxtab, 48);
  EXPECT_EQ(mxfld, 144);
  DSDBFS(10, 1, e);
  EXPECT_EQ(e, 0);
  auto w = FileWords("NEW.MOD", 28);
  // Elements 4 and 5 count the openings and the closes. They are equal only in a file that was
  // closed properly.
  EXPECT_EQ(w[4], 1);
  EXPECT_EQ(w[5], 1);
  // Reopening a properly closed file gives no warning.
  ClearOutput();
  DSDBFO(10, JOLD, "NEW.MOD", mxdir, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(mxdir, 177);
  EXPECT_EQ(Output(), "");
  // Read while the file is open: the opening is counted on disk at once, not at the close, so a
  // session that dies leaves the counts unequal.
  EXPECT_EQ(FileWords("NEW.MOD", 28)[4], 2);
}

TEST_F(CoreTest, FileNotClosedProperlyIsWarnedAbout) {
  Init();
  int mxdir = 1, ierr = 0;
  DSDBFO(10, JNEW, "T19.MOD", mxdir, ierr);
  ASSERT_EQ(ierr, 0);
  int e = 0;
  std::string text = Pad("D", 80);
  int mxtab = 0, mxfld = 0, msdir = 4096;
  DSDIRO(10, 1, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
  DSDBFS(10, 1, e);
  // The file is closed here with both counts at 1. Setting 7 openings against 6 closes makes it
  // look like one whose last session never ended.
  PatchWord("T19.MOD", 5, 7);
  PatchWord("T19.MOD", 6, 6);
  ClearOutput();
  DSDBFO(10, JOLD, "T19.MOD", mxdir, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(Output(),
            "%DS--------INFO:  DATABASE file\n"
            "                  T19.MOD\n"
            "                  has previously NOT BEEN CLOSED properly\n"
            "                  DATABASE file may be incorrect or incomplete\n"
            "                  No. times opened =      7 and closed =      6\n");
  // The warning is given once: the counts agree again from this opening on.
  EXPECT_EQ(FileWords("T19.MOD", 28)[4], 8);
  // The missing close is made up for, 6 to 7, and this opening counted, 7 to 8. The close below
  // brings both to 8, which is why the next opening is silent.
  EXPECT_EQ(FileWords("T19.MOD", 28)[5], 7);
  DSDIRO(10, 1, JOLDRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
  DSDBFS(10, 1, e);
  ClearOutput();
  DSDBFO(10, JOLD, "T19.MOD", mxdir, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(Output(), "");
}

TEST_F(CoreTest, OpeningRefusesFilesItCannotRead) {
  Init();
  int mxdir = 1, ierr = 0;
  DSDBFO(10, JNEW, "V.MOD", mxdir, ierr);
  int e = 0;
  // This close is not counted in the header, so each copy of V.MOD starts with 1 opening and 0
  // closes.
  DSIFCL(10, true, e);
  struct Case {
    int word;
    std::int32_t value;
    int ierr;
    const char* line;
  };
  // The two versions lie just outside the accepted range, whose ends 870123 and 941101 are opened
  // further down. Word 13 is 8 in a file made with these DSINIT settings, so 4 there is a mismatch
  // of the layout.
  for (const Case& c : {Case{2, 870122, -17, "DATABASE file version = 870122  DS version = 941101"},
                        Case{2, 941102, -17, "DATABASE file version = 941102  DS version = 941101"},
                        Case{1, 12345, -16, "File is not a DATABASE file created by DS"},
                        Case{13, 4, -18, "DATABASE:       4      4      4      2      3   4096"}}) {
    // Each case starts from a fresh copy, so that only one word is wrong at a time.
    std::filesystem::copy_file("V.MOD", "W.MOD", std::filesystem::copy_options::overwrite_existing);
    PatchWord("W.MOD", c.word, c.value);
    const auto before = FileWords("W.MOD", 28);
    ClearOutput();
    DSDBFO(11, JOLD, "W.MOD", mxdir, ierr);
    EXPECT_EQ(ierr, c.ierr);
    EXPECT_TRUE(Said(c.line)) << Output();
    EXPECT_EQ(FileWords("W.MOD", 28), before) << "a refused file is not changed";
    // A refused opening must release unit 11, which the next case uses again.
    EXPECT_FALSE(rt::InquireUnit(11).open);
  }
  // An older layout version opens; its version word stays as it was.
  for (const std::int32_t version : {870123, 941101}) {
    std::filesystem::copy_file("V.MOD", "W.MOD", std::filesystem::copy_options::overwrite_existing);
    PatchWord("W.MOD", 2, version);
    DSDBFO(11, JOLD, "W.MOD", mxdir, ierr);
    EXPECT_EQ(ierr, 0) << version;
    EXPECT_EQ(mxdir, 1);
    DSDBFS(0, 0, e);
    const auto words = FileWords("W.MOD", 28);
    EXPECT_EQ(words[1], version);
    EXPECT_EQ(words[4], 2) << "opened twice";
    // Never closed before: this opening warns and makes the counts agree.
    EXPECT_EQ(words[5], 2) << "closed by DSDBFS: a file without a directory is closed too";
  }
  // Files cut short: inside the header, and before the last record.
  {
    mxdir = 1;
    DSDBFO(12, JNEW, "W.MOD.NEW", mxdir, ierr);
    std::string text = Pad("D", 80);
    int mxtab = 0, mxfld = 0, msdir = 4096;
    DSDIRO(12, 1, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
    DSDBFS(12, 1, ierr);
    // The last header word is the number of records in the file. Three of them means that the cut
    // to 2 * 16384 bytes takes away exactly the last one and leaves the header readable.
    ASSERT_EQ(FileWords("W.MOD.NEW", 28)[27], 3);
  }
  std::filesystem::copy_file("W.MOD.NEW", "W.MOD", std::filesystem::copy_options::overwrite_existing);
  std::filesystem::resize_file("W.MOD", 2 * 16384);
  ClearOutput();
  DSDBFO(11, JOLD, "W.MOD", mxdir, ierr);
  EXPECT_EQ(ierr, rt::kIoEnd);
  EXPECT_TRUE(Said("DATABASE file is empty or incomplete")) << Output();
  // The header takes 28 * 4 = 112 bytes, so the cut at 100 falls inside it.
  std::filesystem::resize_file("W.MOD", 100);
  ClearOutput();
  DSDBFO(11, JOLD, "W.MOD", mxdir, ierr);
  EXPECT_EQ(ierr, rt::kIoEnd);
  EXPECT_TRUE(
      Said("Failed to READ from DATABASE file\n                  W.MOD\n                  DATABASE file is empty or "
           "incomplete\n"))
      << Output();
  ClearOutput();
  DSDBFO(11, JOLD, "MISSING.MOD", mxdir, ierr);
  EXPECT_EQ(ierr, rt::kIoFileNotFound);
  EXPECT_NE(Output().find("%DS--------INFO:  Failed to OPEN DATABASE file\n                  MISSING.MOD\n"),
            std::string::npos);
}

// An internal error must not write the block into the file: the file keeps
// its last save, and the next opening warns that it was not closed.
TEST_F(CoreTest, InternalErrorClosesWithoutSaving) {
  Init(8);
  int mxdir = 1, ierr = 0;
  DSDBFO(10, JNEW, "INT.MOD", mxdir, ierr);
  std::string text = Pad("D", 80);
  int mxtab = 4, mxfld = 8, msdir = 1 << 18;
  DSDIRO(10, 1, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
  int t = 0, f = 0, kt = JNONE;
  DSTAB(t, "T", JINIT, " ");
  DSFLD(f, "T.V", JIVAR, kt, JNONE, JNONE, JNONE, " ");
  int a = -1;
  DSRECN(t, a, ierr);
  PutInt(t, a, f, 41);
  // This save is the state the file must come back to: one record, with the value 41.
  DSDIRS(10, 1, 2, ierr);
  ASSERT_EQ(ierr, 0);
  // The child changes the value and adds enough records to force pages out of the block of 8, so
  // that unsaved data can reach the file before the error stops it.
  EXPECT_EXIT(
      {
        PutInt(t, a, f, 99);
        for (int i = 0; i < 8000; ++i) {
          int b = -1;
          DSRECN(t, b, ierr);
        }
        Err(-3, "DSTEST", {1, 2});
      },
      ::testing::ExitedWithCode(1), "");
  EXPECT_TRUE(std::filesystem::exists("dsdump.dmp")) << "the dump went to a file of its own";
  // The child worked on a copy of this process, which still has its own session on the file. Both
  // resets drop that session, so that the opening below starts as a new process would.
  db::ResetForTests();
  rt::units::ResetForTests();
  Init(8);
  ClearOutput();
  DSDBFO(10, JOLD, "INT.MOD", mxdir, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_TRUE(Said("has previously NOT BEEN CLOSED properly"));
  EXPECT_TRUE(Said("Changes since the last save have been undone"));
  DSDIRO(10, 1, JOLDRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
  int n = 0;
  DSNREC(t, n);
  // Neither the 8000 records added by the child nor its value 99 may be left.
  EXPECT_EQ(n, 1);
  EXPECT_EQ(GetInt(t, a, f), 41);
}

}  // namespace
}  // namespace db::test
