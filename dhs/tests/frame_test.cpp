/*
 * Opens the data handling system with chosen sizes and checks what it accepts, refuses and
 * reports, along with named parameters and a submatrix copy. The fixture resets the system before
 * each test; a test then sets parameters such as LENGT, which OPEN00 uses to size its buffers, and
 * makes its calls. Results are read from the error flag IERR, from control words through Ibuf, and
 * from the text on the print unit. Tests that expect a refusal call OPEN00 or CDOP00 directly,
 * because the helper Open asserts that IERR is 0.
 */
#include <cstring>

#include "dhs/dhs_internal.h"
#include "dhs/tests/dhs_test_util.h"

namespace dhs::test {
namespace {

using FrameTest = DhsTest;

TEST_F(FrameTest, OpensAndReportsHeader) {
  Open();
  std::string out = Output();
  EXPECT_NE(out.find("CONTROL INFORMATION FROM TIRPEL DATA HANDLING SYSTEM."), std::string::npos) << out;
  EXPECT_NE(out.find("Subroutine library version : TIRPEL 8.3-11 / 9-MAR-2009/DP"), std::string::npos) << out;
  char v[30];
  // VTXT00 gets a 30-character field without a terminator; the text has 29 characters, so the last
  // one is a blank.
  VTXT00(FText(v, 30));
  EXPECT_EQ(std::string(v, 30), "TIRPEL 8.3-11 / 9-MAR-2009/DP ");
}

TEST_F(FrameTest, OpenRefusesCountsOutOfRange) {
  struct Case {
    DhsInt ncda, nmdf, nsf, code;
  } cases[] = {{201, 0, 0, -2}, {0, 26, 0, -3}, {0, 0, 26, -4}};
  for (const Case& c : cases) {
    // IERR outlives a call, so it is cleared to let each code come from its own case.
    Set("IERR", 0);
    std::vector<DhsInt> z(30, 0), one(30, 1), rec(30, 8);
    DhsInt nsf = c.nsf, nwr = 64, mcdfu[2] = {0, 0};
    OPEN00(c.ncda, c.nmdf, nsf, nwr, rec.data(), one.data(), mcdfu, one.data(), one.data());
    EXPECT_EQ(Get("IERR"), c.code) << c.ncda << " " << c.nmdf << " " << c.nsf;
  }
  EXPECT_NE(Output().find(" *** ERROR RETURN FROM OPEN00 ***"), std::string::npos);
}

TEST_F(FrameTest, SaveFileRecordLengthBoundedByIntegerWorkArea) {
  DhsInt nsf = 1, nwr = 64, mcdfu[2] = {0, 0}, msfu[1] = {0};
  // 499944 is the longest record accepted; one word more gives -6.
  DhsInt rec[1] = {499944};
  OPEN00(0, 0, nsf, nwr, rec, nullptr, mcdfu, nullptr, msfu);
  EXPECT_EQ(Get("IERR"), 0);
  rec[0] = 499945;
  OPEN00(0, 0, nsf, nwr, rec, nullptr, mcdfu, nullptr, msfu);
  EXPECT_EQ(Get("IERR"), -6);
}

TEST_F(FrameTest, ParametersByName) {
  EXPECT_EQ(Get("LZERO"), 1);
  Set("LZERO", 0);
  EXPECT_EQ(Get("LZERO"), 0);
  Set("LMASY", 5);  // only 0 or 1
  EXPECT_EQ(Get("LMASY"), 0);
  EXPECT_EQ(Get("DIRTRA"), 16000);
  EXPECT_EQ(Get("NSPI"), 2);
  DhsInt v = 3;
  IDHS00("NMDF", v, 1);
  IDHS00("BOGUS", v, 2);
  IDHS00("IPSWXX", v, 1);  // an unknown print switch does nothing, silently
  IDHS00("IERR", v, 7);
  std::string out = Output();
  EXPECT_NE(out.find("Not allowed to change parameter: NMDF"), std::string::npos) << out;
  EXPECT_NE(out.find("Parameter name not recognized :BOGUS"), std::string::npos) << out;
  EXPECT_NE(out.find("Option value not recognized :         7"), std::string::npos) << out;
  EXPECT_NE(out.find("Files Not cleared: LZERO  = F"), std::string::npos) << out;
  // The refused requests only print messages: IERR is still 0, and the 3 in v was not stored by
  // option 7.
  EXPECT_EQ(Get("IERR"), 0);
  Set("IERR", -3);
  EXPECT_EQ(Get("IERR"), -3);
  EXPECT_NE(Output().find("     Error Flag:        IERR = -3"), std::string::npos);
}

TEST_F(FrameTest, BlockSizeOneKeepsTheCurrentOne) {
  Set("LENGT", 40000);
  DhsInt nsf = 0, nwr = 1, mcdfu[2] = {0, 0};
  OPEN00(0, 0, nsf, nwr, nullptr, nullptr, mcdfu, nullptr, nullptr);
  // OPEN00 hands the block size in force back through nwr.
  EXPECT_EQ(nwr, 1024);
  EXPECT_EQ(Get("IERR"), 0);
}

// The hashing table holds the smallest prime above three entries a buffer.
TEST_F(FrameTest, HashTableSizeIsPrimeAboveThreeTimesBuffers) {
  struct Case {
    DhsInt buffers, nwhash;
  } cases[] = {{3, 11}, {1000, 3011}};
  for (const Case& c : cases) {
    Set("LENGT", c.buffers * 72 + 203);  // NWR 64: 69-word buffers plus 3 entries each
    DhsInt nsf = 0, nwr = 64, mcdfu[2] = {0, 0};
    OPEN00(0, 0, nsf, nwr, nullptr, nullptr, mcdfu, nullptr, nullptr);
    ASSERT_EQ(Get("IERR"), 0) << Output();
    DhsInt ix = Ibuf(-6);
    EXPECT_EQ(Ibuf(ix + 1), c.nwhash);
  }
  // By the same formula this is 347 words, room for two buffers, and is refused; 419 words, for
  // three, are accepted.
  Set("LENGT", 2 * 72 + 203);
  DhsInt nsf = 0, nwr = 64, mcdfu[2] = {0, 0};
  OPEN00(0, 0, nsf, nwr, nullptr, nullptr, mcdfu, nullptr, nullptr);
  EXPECT_EQ(Get("IERR"), -1);
  EXPECT_NE(Output().find("Insufficient buffer area"), std::string::npos);
}

TEST_F(FrameTest, SubmatrixCopy) {
  double a[12];
  for (int i = 0; i < 12; ++i) a[i] = i + 1;  // 3 x 4 by columns
  double b[4] = {0, 0, 0, 0};
  DhsInt ierr = 5;
  // Takes 2 x 2 from row 2, column 3. Element (i, j) holds 3(j - 1) + i, so the copy is 8, 9, 11,
  // 12 by columns.
  EXTM11(a, b, 3, 4, 2, 2, 2, 3, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(b[0], 8);
  EXPECT_EQ(b[1], 9);
  EXPECT_EQ(b[2], 11);
  EXPECT_EQ(b[3], 12);
  struct Case {
    DhsInt mb, nb, ia, ja, ierr;
  } cases[] = {{1, 1, 3, 1, 0}, {2, 1, 3, 1, -1}, {2, 0, 1, 1, -1}, {3, 4, 1, 1, 0}};
  // A block may end exactly at the last row or column. Two rows from row 3 run past the end, and
  // zero columns are refused too.
  for (const Case& c : cases) {
    double out[12] = {};
    EXTM11(a, out, 3, 4, c.mb, c.nb, c.ia, c.ja, ierr);
    EXPECT_EQ(ierr, c.ierr);
    if (c.ierr == 0) {
      EXPECT_EQ(out[0], a[(c.ja - 1) * 3 + c.ia - 1]);
    }
  }
  EXPECT_NE(Output().find("*** ERROR RETURN FROM TIRPEL ROUTINE EXTM11 ***"), std::string::npos);
}

TEST_F(FrameTest, RoutinesReturnAtOnceWhileErrorFlagIsNegative) {
  Open();
  OpenFile(1, Path("a.kin"), "NEW");
  Set("IERR", -5);
  DhsInt ipt = 2000;
  DhsInt v[2] = {1, 2};
  MAWI02(1, ipt, 2, v);
  MARI02(1, ipt, 2, v);
  // A completed transfer moves ipt past its words, so 2000 shows that neither call did anything.
  EXPECT_EQ(ipt, 2000);
  EXPECT_EQ(Get("IERR"), -5);
}

}  // namespace
}  // namespace dhs::test

namespace dhs::test {
namespace {

using SetupTest = DhsTest;

TEST_F(SetupTest, ScratchMdFilesAndBufferCount) {
  Set("LENGT", 1000000);
  DhsInt nsf = 0, nwr = 1024, mnws[2] = {1, -512}, mmdfu[2] = {21, 22}, mcdfu[2] = {0, 0};
  OPEN00(0, 2, nsf, nwr, nullptr, mnws, mcdfu, mmdfu, nullptr);
  ASSERT_EQ(Get("IERR"), 0) << Output();
  // The entries of files 1 and 2 are at 19 and 38; the block mode is five words below.
  EXPECT_EQ(Ibuf(19 - 5), 1);  // block mode 1 whatever the block size
  EXPECT_EQ(Ibuf(38 - 5), -512);
  EXPECT_NE(Output().find("MD-FILE    1 OPENED ON UNIT  21"), std::string::npos);
  DhsInt lmax[2] = {0, 0};
  DhsInt n = 1024;
  MDOP00(2, n, mnws, mmdfu, lmax);
  // A buffer takes its 1024-word block plus 5 words: 999962 / 1029 gives 971, rounded down.
  EXPECT_EQ(Ibuf(-4), (1000000 - 39 + 1) / 1029);  // 971 buffers
  MACL02(0);
}

TEST_F(SetupTest, CdStorageInMemoryIsTooSmall) {
  Set("LENGT", 40000);
  // With -1 in place of the first unit, CDOP00 looks for room in memory and finds 1 location for 2
  // arrays.
  DhsInt ncda = 2, mcdfu[2] = {-1, 0};
  CDOP00(ncda, 64, mcdfu);
  EXPECT_EQ(Get("IERR"), -7);
  EXPECT_NE(Output().find("NOT SUFFICIENT SPACE FOR    2 CD-ARRAYS IN         1 LOCATIONS IN CDVMS."),
            std::string::npos);
}

}  // namespace
}  // namespace dhs::test
