/*
 * Exercises the file layer on real files: ICAT00 or ISCR00 opens one and ties it to an entry,
 * transfers then name that entry, and ICLO00 gives it up. Direct transfers carry a word address,
 * while sequential ones move a position kept beside the entry. The tests read this state through
 * Ibuf and compare it with results, the printed output and the files on disk. Many of them use the
 * same entry, so a test that opens several files closes each before the next. DAOP00, which moves
 * an old file aside, and the message log are checked as well.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "dhs/dhs_internal.h"
#include "dhs/dhs_testing.h"
#include "dhs/tests/dhs_test_util.h"

namespace dhs::test {
namespace {

// Open(2) runs before each test because the tests open their files straight into the entry of a
// slot, without a set-up call of their own.
class CatalogueTest : public DhsTest {
 protected:
  void SetUp() override {
    DhsTest::SetUp();
    Open(2);
  }
  static constexpr DhsInt kIndu = 1;  // the entry of MD-file slot 1

  // The stream is a temporary that closes at the end of the statement, so the bytes have reached
  // the file before the code under test opens it. Earlier contents are replaced, and an empty
  // vector leaves a file of zero bytes.
  void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
};

// Each case spoils one argument and leaves the others valid, so the result tells which check
// answered. Status 4 is refused as input, although ICAT00 itself hands back 4 for an empty file
// opened with status 3.
TEST_F(CatalogueTest, RefusesBadArguments) {
  struct Case {
    DhsInt indu, nws, istat, iorg, iu, result;
    const char* line;
  } cases[] = {
      {0, 8, 2, 2, 1, -1, "     INDU less equal 0 "},
      {kIndu, 0, 2, 2, 1, -2, "     NWS less equal 0 "},
      {kIndu, 8, 4, 2, 1, -3, "     Illegal ISTAT :         4"},
      {kIndu, 8, 2, 3, 1, -4, "     Illegal IORG : "},
      {kIndu, 8, 2, 2, -1, -5, "     Negative unit number :"},
  };
  for (const Case& c : cases) {
    DhsInt mx = 0, st = c.istat;
    EXPECT_EQ(ICAT00(c.indu, c.nws, mx, c.iu, Path("x.dat"), st, c.iorg), c.result);
    bool logged = false;
    // The search covers the output of the earlier cases too; it still proves something because
    // each case looks for a different text.
    for (const std::string& l : PrintedLines())
      if (l.find(c.line) != std::string::npos) logged = true;
    EXPECT_TRUE(logged) << c.line;
  }
  EXPECT_NE(Output().find("  ** ERROR **, ICAT00 has detected an error "), std::string::npos);
  std::string long_name(300, 'a');
  DhsInt mx = 0, st = 3;
  EXPECT_EQ(ICAT00(kIndu, 8, mx, 1, long_name, st, 2), -17);  // refused, not cut
}

// The status passed in decides how an empty file is treated: 2 comes back as 0 with an end word of
// -1, and 3 comes back as 4 with an end word of 0.
TEST_F(CatalogueTest, EmptyFileStatuses) {
  std::string p = Path("empty.dat");
  WriteBytes(p, {});
  DhsInt mx = 0, st = 2;
  ASSERT_EQ(ICAT00(kIndu, 8, mx, 1, p, st, 2), 0);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(Ibuf(kIndu), -1);
  EXPECT_EQ(mx, 137438952960LL);
  ICLO00(kIndu);
  st = 3;
  ASSERT_EQ(ICAT00(kIndu, 8, mx, 1, p, st, 2), 0);
  EXPECT_EQ(st, 4);
  EXPECT_EQ(Ibuf(kIndu), 0);
  ICLO00(kIndu);
  st = 1;  // NEW of an existing file fails
  EXPECT_EQ(ICAT00(kIndu, 8, mx, 1, p, st, 2), -1);
  EXPECT_NE(Output().find("ICAT00 has detected CIO I/O  error:"), std::string::npos);
}

TEST_F(CatalogueTest, DirectTransfersBySector) {
  DhsInt mx = 0, st = 1;
  ASSERT_EQ(ICAT00(kIndu, 1024, mx, 1, Path("d.dat"), st, 2), 0);
  std::vector<DhsInt> buf(2048);
  for (size_t i = 0; i < buf.size(); ++i) buf[i] = static_cast<DhsInt>(i + 1);
  // 1000 words are written as a whole sector, the rest zeros.
  EXPECT_EQ(IOUT00(kIndu, 1000, buf.data(), 2048, kIndu), 1024);
  // The entry's word is the end address after the padded write: 2048 + 1024 = 3072, not 3048.
  EXPECT_EQ(Ibuf(kIndu), 3072);
  EXPECT_EQ(IOUT00(kIndu, 1024, buf.data(), 1024, kIndu), 1024);
  std::vector<DhsInt> in(2048, -1);
  // Address 1000 lies inside a sector of 1024 words.
  EXPECT_EQ(IINP00(kIndu, 1, in.data(), 1000, kIndu), -1);
  EXPECT_NE(Output().find(" ** ERROR ** : Error detected in IOUT00( module IINP00) "), std::string::npos);
  Ibuf(kIndu) = 2048;  // end address: reads are clipped to it
  // 2048 words from address 1024 would reach 3072, but the end is 2048, so 1024 are read. A read
  // that starts at the end itself gives -3 instead of 0.
  EXPECT_EQ(IINP00(kIndu, 2048, in.data(), 1024, kIndu), 1024);
  EXPECT_EQ(in[0], 1);
  EXPECT_EQ(in[1023], 1024);
  EXPECT_EQ(IINP00(kIndu, 1024, in.data(), 2048, kIndu), -3);
  Ibuf(kIndu) = 3072;
  EXPECT_EQ(IINP00(kIndu, 1024, in.data(), 2048, kIndu), 1024);
  EXPECT_EQ(in[999], 1000);
  // The first read left 1001 in this element, so the 0 can only come from the padding in the file.
  EXPECT_EQ(in[1000], 0);
  EXPECT_EQ(IOUT00(kIndu, 0, buf.data(), 0, kIndu), 0);
  EXPECT_NE(Output().find("Warning: Called with zero words"), std::string::npos);
}

// For an empty file opened with status 2 the end address is kept with a minus sign: 8 words
// written at address 4 end at 12, stored as -12. Reads are clipped to its magnitude, so 8 words
// asked for at address 8 give 4.
TEST_F(CatalogueTest, OldEmptyFileRecordsTheHighestWordRead) {
  std::string p = Path("grow.dat");
  WriteBytes(p, {});
  DhsInt mx = 0, st = 2;
  ASSERT_EQ(ICAT00(kIndu, 4, mx, 1, p, st, 2), 0);
  ASSERT_EQ(Ibuf(kIndu), -1);
  std::vector<DhsInt> buf(8, 7);
  EXPECT_EQ(IOUT00(kIndu, 8, buf.data(), 4, kIndu), 8);
  EXPECT_EQ(Ibuf(kIndu), -12);
  EXPECT_EQ(IINP00(kIndu, 4, buf.data(), 8, kIndu), 4);
}

TEST_F(CatalogueTest, DiskFullGivesMinusSeven) {
  DhsInt mx = 0, st = 1;
  ASSERT_EQ(ICAT00(kIndu, 8, mx, 1, Path("full.dat"), st, 2), 0);
  std::vector<DhsInt> buf(8, 1);
  // Set after the open, so that the error falls on the write of IOUT00.
  dhs::test::InjectWriteErrno(ENOSPC);
  EXPECT_EQ(IOUT00(kIndu, 8, buf.data(), 0, kIndu), -7);
  EXPECT_EQ(Get("IERR"), -7);
  EXPECT_NE(Output().find(" *** ERROR ***  Error detected in IOUT00 "), std::string::npos);
  bool text = false;
  for (const std::string& l : PrintedLines())
    if (l.find(std::strerror(ENOSPC)) != std::string::npos) text = true;
  EXPECT_TRUE(text);
}

// The write succeeds and the error is injected only afterwards, so it is the close that meets it.
// The entry is given up even so, which is why a second ICLO00 returns 0.
TEST_F(CatalogueTest, FailingCommitAtCloseIsReported) {
  DhsInt mx = 0, st = 1;
  ASSERT_EQ(ICAT00(kIndu, 8, mx, 1, Path("commit.dat"), st, 2), 0);
  std::vector<DhsInt> buf(8, 1);
  ASSERT_EQ(IOUT00(kIndu, 8, buf.data(), 0, kIndu), 8);
  dhs::test::InjectWriteErrno(EIO);
  EXPECT_EQ(ICLO00(kIndu), -7);
  EXPECT_EQ(Get("IERR"), -7);
  EXPECT_NE(Output().find(" *** ERROR ***  Error detected in ICLO00 "), std::string::npos);
  EXPECT_TRUE(Wrote("Error status from direct access CIO commit"));
  Set("IERR", 0);
  EXPECT_EQ(ICLO00(kIndu), 0);  // closed already: nothing more to do
}

// Sizes tell the files apart: 3 bytes in the backup show that the old file replaced the earlier
// backup of 1 byte. DAOP00 creates no new file, and a missing one is no error and leaves no
// backup.
TEST_F(CatalogueTest, NewKeepsThePreviousFileAsBackup) {
  std::string p = Path("r.kin");
  WriteBytes(p, {1, 2, 3});
  WriteBytes(p + ".bak", {9});
  EXPECT_EQ(DAOP00(p, 1), 0);
  EXPECT_FALSE(std::filesystem::exists(p));
  EXPECT_EQ(std::filesystem::file_size(p + ".bak"), 3u);
  EXPECT_EQ(DAOP00(Path("none.kin"), 1), 0);
  EXPECT_FALSE(std::filesystem::exists(Path("none.kin.bak")));
}

// Leading blanks are part of a file name (trailing ones pad the field): the
// open, and the backup of a NEW file, reach the name as written.
TEST_F(CatalogueTest, LeadingBlanksOfANameAreKept) {
  const std::filesystem::path old = std::filesystem::current_path();
  // The names have to be relative, since behind a directory the blank would no longer be the first
  // character.
  std::filesystem::current_path(Path(""));
  WriteBytes("lead.dat", {7});
  WriteBytes(" lead.dat", {1, 2, 3});
  struct Case {
    // The first two cases pass status 1, so DAOP00 moves the file aside and ICAT00 creates it
    // again; the last two open what is then there. Both values of iorg are covered.
    DhsInt iorg, istat;
  } cases[] = {{2, 1}, {1, 1}, {2, 3}, {1, 2}};
  for (const Case& c : cases) {
    DhsInt mx = 0, st = c.istat;
    EXPECT_EQ(DAOP00(" lead.dat   ", st), 0);
    EXPECT_EQ(ICAT00(kIndu, 8, mx, 1, " lead.dat   ", st, c.iorg), 0) << c.iorg << " " << c.istat;
    ICLO00(kIndu);
    EXPECT_TRUE(std::filesystem::exists(" lead.dat")) << c.iorg << " " << c.istat;
    EXPECT_EQ(std::filesystem::file_size("lead.dat"), 1u) << "the name without the blank is not touched";
    EXPECT_FALSE(std::filesystem::exists("lead.dat.bak"));
  }
  EXPECT_TRUE(std::filesystem::exists(" lead.dat.bak"));
  // The checks above are EXPECT and not ASSERT, so a failed one still reaches this line and later
  // tests keep their directory.
  std::filesystem::current_path(old);
}

// A file counts as swapped only if its first number is 65536 and its name ends in .kin, in either
// case of letters: 65535 fails the first condition and R4.dat the second.
TEST_F(CatalogueTest, ByteOrderTagOfResultsFiles) {
  struct Case {
    const char* name;
    std::int64_t first;
    DhsInt istat_in, istat_out, state;
  } cases[] = {
      {"R1.kin", 65536, 2, 6, 2},
      {"R2.KIN", 65536, 6, 3, 2},
      {"R3.kin", 65535, 2, 3, -2},
      {"R4.dat", 65536, 2, 3, -2},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> b(16);
    std::memcpy(b.data(), &c.first, 8);
    std::memcpy(b.data() + 8, "TIRP    ", 8);
    WriteBytes(Path(c.name), b);
    // Puts the state back to -2, so that a 2 left by an earlier case cannot pass for the result of
    // this one.
    IFVL00(-2, 1);
    DhsInt mx = 0, st = c.istat_in;
    ASSERT_EQ(ICAT00(kIndu, 8, mx, 1, Path(c.name), st, 2), 0) << c.name;
    EXPECT_EQ(st, c.istat_out) << c.name;
    EXPECT_EQ(IFVL00(0, 1), c.state) << c.name;
    EXPECT_EQ(DescriptorSwapped(kIndu), c.state == 2) << c.name;
    ICLO00(kIndu);
  }
  EXPECT_NE(Output().find(" File is swapped, only read access is allowed."), std::string::npos);
  EXPECT_NE(Output().find(" File is swapped (autodetect)"), std::string::npos);
}

// The position in Ibuf(iu + 1) counts words from 1: two records of 4 words move it from 1 to 9,
// and ITPR00 sets it back. The record length comes from nws at the open, as the transfers take
// none.
TEST_F(CatalogueTest, SequentialRecords) {
  DhsInt iu = -33, nws = 4, mx = 0;
  // Read before the open, because ISCR00 replaces the unit in iu by this entry.
  DhsInt indu_expected = Ibuf(-7);
  ASSERT_EQ(ISCR00(iu, nws, mx), 0);
  EXPECT_EQ(iu, indu_expected);
  EXPECT_EQ(mx, 1000000000);
  DhsInt r1[4] = {1, 2, 3, 4}, r2[4] = {5, 6, 7, 8}, in[4] = {};
  EXPECT_EQ(ITPO00(iu, r1), 4);
  EXPECT_EQ(ITPO00(iu, r2), 4);
  EXPECT_EQ(Ibuf(iu + 1), 9);
  EXPECT_EQ(ITPR00(iu), 0);
  EXPECT_EQ(Ibuf(iu + 1), 1);
  EXPECT_EQ(ITPB00(iu), 0);  // at the start it stays at 1
  EXPECT_EQ(Ibuf(iu + 1), 1);
  EXPECT_EQ(ITPI00(iu, in), 4);
  EXPECT_EQ(in[3], 4);
  EXPECT_EQ(ITPI00(iu, in), 4);
  EXPECT_EQ(in[0], 5);
  EXPECT_EQ(ITPI00(iu, in), -1);  // end of file
  EXPECT_EQ(ICLO00(iu), 0);
}

// Until a log unit is set, CMSG00 prints under a heading with one blank put before the text.
// Afterwards each message is a line of TIRPEL.MLG in the current directory, hence the change of
// directory.
TEST_F(CatalogueTest, MessageLog) {
  CMSG00("     first line");
  std::string out = Output();
  EXPECT_NE(out.find(" ROUTINE CMSG00 CALLED:\n      first line"), std::string::npos) << out;
  auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  dhs::SetLogUnit(55);
  CMSG00("one");
  CMSG00("two");
  DhsInt words[2];
  // MSGP00 takes four characters from the front of each word, so the x bytes must not show up in
  // the log.
  std::memcpy(&words[0], "ABCDxxxx", 8);
  std::memcpy(&words[1], "EFGHxxxx", 8);
  MSGP00(9, words);
  std::filesystem::current_path(cwd);
  std::ifstream log(dir_ / "TIRPEL.MLG");
  std::string l1, l2, l3;
  std::getline(log, l1);
  std::getline(log, l2);
  std::getline(log, l3);
  EXPECT_EQ(l1.rfind(" one DATE", 0), 0u) << l1;
  EXPECT_EQ(l2.rfind(" two DATE", 0), 0u) << l2;
  EXPECT_EQ(l3.rfind(" ABCDEFGH ", 0), 0u) << l3;
  EXPECT_NE(l1.find(" TIME"), std::string::npos);
}

}  // namespace
}  // namespace dhs::test
