// Field access edge cases, the lengths of fields, the in-place place of a
// field, table and field description checks and the dump.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "database/ds.h"
#include "database/ds_internal.h"
#include "database/tests/ds_test_util.h"

namespace db::test {
namespace {

// Builds the database that the tests of this class share: table A with one record, rec_. Each test
// calls Open itself, because the check level and the number of pages differ and one test opens
// twice.
class FieldAccessTest : public DsTest {
 protected:
  void Open(int level, int pages = 0) {
    Init(pages, level);
    int mxdir = 1, ierr = 0;
    DSDBFO(10, JNEW, "ACC.MOD", mxdir, ierr);
    std::string text = Pad("access", 80);
    int mxtab = 10, mxfld = 30, msdir = 1 << 22;
    DSDIRO(10, 1, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
    const std::string tx(72, ' ');
    DSTAB(tab_, "A", JINIT, tx);
    int kt = JNONE;
    DSFLD(iv_, "A.IV", JIVAR, kt, JNONE, JNONE, JNONE, tx);
    DSFLD(cf_, "A.CF", JCVAF, kt, JNONE, JNONE, 8, tx);
    DSFLD(cf10_, "A.CF10", JCVAF, kt, JNONE, JNONE, 10, tx);
    DSFLD(dv_, "A.DV", JDVAR, kt, JNONE, JNONE, JNONE, tx);
    DSFLD(ra_, "A.RA", JRARF, kt, JNONE, 4, JNONE, tx);
    DSFLD(ivv_, "A.IVV", JIARV, kt, JNONE, JNONE, JNONE, tx);
    DSFLD(cv_, "A.CV", JCVAV, kt, JNONE, JNONE, JNONE, tx);
    DSFLD(cav_, "A.CAV", JCAVF, kt, JNONE, JNONE, 5, tx);
    const int aid[3] = {ivv_, cv_, cav_};
    // Sizes for the fields of the same index in aid: 10 integers for A.IVV, 8 characters for A.CV
    // and 4 texts for A.CAV.
    const int asz[3] = {10, 8, 4};
    DSRECV(tab_, 3, asz, aid, rec_, ierr);
    ASSERT_EQ(ierr, 0);
  }
  int tab_ = 0, iv_ = 0, cf_ = 0, cf10_ = 0, dv_ = 0, ra_ = 0, ivv_ = 0, cv_ = 0, cav_ = 0, rec_ = -1;
};

TEST_F(FieldAccessTest, ArraysAndTexts) {
  Open(5);
  // A variable array of capacity 10 never stored reads as 10 elements.
  int got[10], nused = 0;
  std::vector<FieldArg> g = {Iar(ivv_, got, 10, nused)};
  DSXXXX(JGET, tab_, rec_, 7, g);
  EXPECT_EQ(nused, 10);
  int four[4] = {1, 2, 3, 4}, n4 = 4;
  g = {Iar(ivv_, four, 4, n4)};
  DSXXXX(JPUT, tab_, rec_, 7, g);
  int two[2] = {0, 0};
  g = {Iar(ivv_, two, 2, nused)};
  DSXXXX(JGET, tab_, rec_, 7, g);
  EXPECT_EQ(nused, 4);
  EXPECT_EQ(two[1], 2);
  // An array stored with length 0 reads back as 0 elements, unlike the array never stored, which
  // gave its capacity of 10.
  int zero = 0;
  g = {Iar(ivv_, four, 4, zero)};
  DSXXXX(JPUT, tab_, rec_, 7, g);
  g = {Iar(ivv_, got, 10, nused)};
  DSXXXX(JGET, tab_, rec_, 7, g);
  EXPECT_EQ(nused, 0);
  // AB over ABCDEFGH: fixed text keeps the rest, variable text is AB.
  std::string abc = "ABCDEFGH", ab = "AB";
  int n8 = 8, n2 = 2;
  g = {Cva(cf_, FText(abc), n8), Cva(cv_, FText(abc), n8)};
  DSXXXX(JPUT, tab_, rec_, 26, g);
  // Both fields hold ABCDEFGH at this point. The fixed text gets one whole word of four, "AB  ",
  // and keeps EFGH; the variable text takes over the length 2, and the get fills the rest of v
  // with blanks.
  g = {Cva(cf_, FText(ab), n2), Cva(cv_, FText(ab), n2)};
  DSXXXX(JPUT, tab_, rec_, 26, g);
  std::string f(8, '?'), v(8, '?');
  int nf = 0, nv = 0;
  g = {Cva(cf_, FText(f), nf), Cva(cv_, FText(v), nv)};
  DSXXXX(JGET, tab_, rec_, 26, g);
  EXPECT_EQ(f, "AB  EFGH");
  EXPECT_EQ(nf, 8);
  EXPECT_EQ(v, "AB      ");
  EXPECT_EQ(nv, 2);
  // Lengths.
  int lamax = 0, laused = 0, lsmax = 0, lsused = 0;
  // A.CAV was never stored, so its used count is -1, while the capacity 4 and the text length 5
  // are known. A plain integer has neither an array nor a text length and gives JNONE for all
  // four.
  DSFLDL(tab_, rec_, cav_, lamax, laused, lsmax, lsused);
  EXPECT_EQ(std::vector<int>({lamax, laused, lsmax, lsused}), std::vector<int>({4, -1, 5, 5}));
  DSFLDL(tab_, rec_, iv_, lamax, laused, lsmax, lsused);
  EXPECT_EQ(std::vector<int>({lamax, laused, lsmax, lsused}), std::vector<int>({JNONE, JNONE, JNONE, JNONE}));
}

TEST_F(FieldAccessTest, WrongKindsAndLengthsStopAtEveryLevel) {
  Open(5);
  float r = 1.0f;
  EXPECT_EXIT(
      {
        const FieldArg g = Rva(iv_, r);
        DSXXXX(JPUT, tab_, rec_, 13, std::span<const FieldArg>(&g, 1));
      },
      ::testing::ExitedWithCode(1), "");
  // The fatal call ran in a child process, so here the database of level 5 is still open. It is
  // dropped and its file removed before Open creates ACC.MOD again as a new file at level 1.
  db::ResetForTests();
  rt::units::ResetForTests();
  std::filesystem::remove("ACC.MOD");
  Open(1);
  // Below level 5 a real goes into an integer field as its bits.
  FieldArg g = Rva(iv_, r);
  DSXXXX(JPUT, tab_, rec_, 13, std::span<const FieldArg>(&g, 1));
  int bits = 0;
  g = Iva(iv_, bits);
  DSXXXX(JGET, tab_, rec_, 1, std::span<const FieldArg>(&g, 1));
  EXPECT_EQ(bits, 0x3F800000);
  // A length beyond the field is refused at every level.
  float five[5] = {1, 2, 3, 4, 5};
  // A.RA has 4 elements. The level is still 1 here, so the length check does not depend on the
  // level as the check of a real against an integer field does.
  int n5 = 5;
  EXPECT_EXIT(
      {
        const FieldArg h = Rar(ra_, five, 5, n5);
        DSXXXX(JPUT, tab_, rec_, 19, std::span<const FieldArg>(&h, 1));
      },
      ::testing::ExitedWithCode(1), "");
  std::string nine = "123456789";
  int n9 = 9;
  EXPECT_EXIT(
      {
        const FieldArg h = Cva(cv_, FText(nine), n9);
        DSXXXX(JPUT, tab_, rec_, 25, std::span<const FieldArg>(&h, 1));
      },
      ::testing::ExitedWithCode(1), "");
  double d = 1.0;
  EXPECT_EXIT(
      {
        const FieldArg h = Dva(iv_, d);
        DSXXXX(JPUT, tab_, rec_, 37, std::span<const FieldArg>(&h, 1));
      },
      ::testing::ExitedWithCode(1), "");
}

// A FieldPlace gives direct access to the words of a field and holds the page until it goes out of
// scope, which is why each one has its own block. Changes made through it have to reach the file
// when the page is replaced.
TEST_F(FieldAccessTest, FieldPlaceIsHeldAndItsChangesKept) {
  Open(5, 4);
  {
    db::FieldPlace p = DSFLDA(tab_, rec_, cf10_);
    // Ten characters take three words of four characters, so the last index is two above the
    // first.
    EXPECT_EQ(p.last() - p.first() + 1, 3);
    EXPECT_FALSE(p.doubles());
  }
  {
    db::FieldPlace p = DSFLDA(tab_, rec_, dv_);
    EXPECT_TRUE(p.doubles());
    EXPECT_EQ(p.first(), p.last());
    p.set_double(0, 6.5);
  }
  {
    db::FieldPlace p = DSFLDA(tab_, rec_, ra_);
    const float x = 9.75f;
    std::memcpy(&p.words()[3], &x, 4);
  }
  // Fill the block so that the record's page is replaced and read again.
  for (int i = 0; i < 3000; ++i) {
    int a = -1, ierr = 0;
    const int aid[3] = {ivv_, cv_, cav_};
    const int asz[3] = {1, 1, 1};
    DSRECV(tab_, 3, asz, aid, a, ierr);
    ASSERT_EQ(ierr, 0);
  }
  const int faults = C(kFLPAG);
  double d = 0;
  float ra[4];
  int n = 0;
  std::vector<FieldArg> g = {Dva(dv_, d), Rar(ra_, ra, 4, n)};
  DSXXXX(JGET, tab_, rec_, 62, g);
  EXPECT_GT(C(kFLPAG), faults) << "the record was read again from the file";
  EXPECT_EQ(d, 6.5);
  EXPECT_EQ(ra[3], 9.75f);
  // No page may remain held once the places are gone; a count left above 0 would keep its page
  // from being replaced.
  for (int p = 0; p < C(kMXPAG); ++p) EXPECT_EQ(FXPAG(p), 0);
}

// Describing a table again in an existing directory compares it with what is stored. A.IV agrees,
// A.RA differs with 5 elements against 4, and the name with bytes above 127 is refused. These
// errors are reported and counted, and the program runs on until DSDIRU returns -60.
TEST_F(FieldAccessTest, DescriptionErrorsAreCountedAndCloseTheDirectory) {
  Open(5);
  int e = 0;
  DSDBFS(10, 1, e);
  int mxdir = 0, ierr = 0;
  DSDBFO(10, JOLD, "ACC.MOD", mxdir, ierr);
  std::string text(80, ' ');
  int mxtab = 0, mxfld = 0, msdir = 0;
  DSDIRO(10, 1, JOLDRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
  ClearOutput();
  const std::string tx(72, ' ');
  int t = 0, f = 0, kt = JNONE;
  DSTAB(t, "A", JINIT, tx);
  DSFLD(f, "A.IV", JIVAR, kt, JNONE, JNONE, JNONE, tx);
  f = 0;
  DSFLD(f, "A.RA", JRARF, kt, JNONE, 5, JNONE, tx);
  EXPECT_TRUE(Said("%DS--------ERROR: FIELD description ERROR detected in DSFLD"));
  EXPECT_TRUE(Said("Illegal value of LAFLD"));
  EXPECT_TRUE(Said("New value        5 =/        4 Old value"));
  int t2 = 0;
  DSTAB(t2, "B\xC3\xA9", JINIT, tx);
  EXPECT_TRUE(Said("Name has characters outside 7-bit ASCII"));
  EXPECT_EQ(t2, 0);
  DSDIRU(10, 1, 0, " ", ierr);
  EXPECT_EQ(ierr, -60);
  EXPECT_TRUE(Said("     2 TABLE and FIELD description errors detected"));
  int u = 0, id = 0;
  DSCDIR(u, id);
  EXPECT_EQ(id, 0);
}

TEST_F(FieldAccessTest, DumpSections) {
  Open(5);
  rt::UnitOpen spec;
  spec.file = "sections.txt";
  spec.status = rt::UnitStatus::kNew;
  ASSERT_EQ(rt::OpenUnit(7, spec), 0);
  // A negative number writes to the unit that is already open, here 7, and leaves it open, so
  // several sections follow each other in one file.
  DSIDMP(-7, 3);
  DSIDMP(-7, 6);
  DSIDMP(-7, 7);
  EXPECT_TRUE(rt::InquireUnit(7).open) << "a dump to -7 leaves the unit open";
  rt::CloseUnit(7);
  std::ifstream in("sections.txt");
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(all.find(" IDTAB NMTAB        INIST ICODE ILTAB IFFLD IVFLD NOKEY IFKEY\n"), std::string::npos);
  EXPECT_NE(all.find("     1 A               21    22  -108     1     3     0     0\n"), std::string::npos) << all;
  EXPECT_NE(all.find(" VIRTUAL DATA ARRAY\n"), std::string::npos);
  EXPECT_EQ(all.find("-ADR"), std::string::npos) << "no broken area";
  EXPECT_NE(all.find(" DELETED AREA LIST\n"), std::string::npos);
  // A full dump to a unit of its own leaves the console unit alone.
  DSIDMP(6, 0);
  EXPECT_TRUE(std::filesystem::exists("dsdump.dmp"));
  EXPECT_TRUE(rt::InquireUnit(6).console);
}

}  // namespace
}  // namespace db::test

namespace db::test {
namespace {

using SpaceTest = DsTest;

// A full directory and a block without a free page are reported and
// returned; nothing of the failed record is left.
TEST_F(SpaceTest, FullDirectoryAndNoFreePages) {
  Init(4);
  int mxdir = 2, ierr = 0;
  DSDBFO(10, JNEW, "SPACE.MOD", mxdir, ierr);
  std::string text = Pad("space", 80);
  // Small enough that the directory is full, error -9, before the block of 4 pages runs out, which
  // would be error -10.
  int mxtab = 4, mxfld = 4, msdir = 2 * 4096;
  DSDIRO(10, 1, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
  int t = 0, f = 0, kt = JNONE;
  DSTAB(t, "S", JINIT, " ");
  DSFLD(f, "S.A", JIARF, kt, JNONE, 100, JNONE, " ");
  std::vector<int> recs;
  for (;;) {
    int a = -1;
    DSRECN(t, a, ierr);
    if (ierr != 0) {
      EXPECT_EQ(a, -1);
      break;
    }
    recs.push_back(a);
  }
  EXPECT_EQ(ierr, -9);
  EXPECT_TRUE(Said("Requested RECORD size =          106 would exceed"));
  int n = 0;
  DSNREC(t, n);
  EXPECT_EQ(n, static_cast<int>(recs.size()));
  // Space comes back through deletion.
  DSRECD(t, recs[3]);
  int a = -1;
  DSRECN(t, a, ierr);
  EXPECT_EQ(ierr, 0);
  // An address is 8 times the word position plus a generation in the low three bits. The new
  // record takes the freed place, so a >> 3 is unchanged, while the other generation tells it from
  // the old address.
  EXPECT_EQ(a >> 3, recs[3] >> 3);
  EXPECT_NE(a & 7, recs[3] & 7) << "a new generation";
  // Both data pages held: no page for a second directory.
  int mt = 4, mf = 4, ms = 8 * 4096;
  {
    // Held pages cannot be replaced, so the new directory finds no room in the block. After the
    // scope ends, the same call succeeds.
    db::FieldPlace p1 = DSFLDA(t, recs[0], f);
    db::FieldPlace p2 = DSFLDA(t, recs.back(), f);
    ClearOutput();
    DSDIRO(10, 2, JNEWRW, 0, JCOMON, FText(text), mt, mf, ms, ierr);
    EXPECT_EQ(ierr, -10);
    EXPECT_TRUE(Said("Insufficient contiguous FREE PAGES in DS COMMON block"));
  }
  DSDIRO(10, 2, JNEWRW, 0, JCOMON, FText(text), mt, mf, ms, ierr);
  EXPECT_EQ(ierr, 0) << "a page is replaced once the places are given back";
  DSDBFS(0, 0, ierr);
  EXPECT_EQ(ierr, 0);
}

}  // namespace
}  // namespace db::test

namespace db::test {
namespace {

TEST_F(FieldAccessTest, AddressChecks) {
  Open(5);
  int a = -1, ierr = 0;
  const int aid[3] = {ivv_, cv_, cav_};
  const int asz[3] = {1, 1, 1};
  DSRECV(tab_, 3, asz, aid, a, ierr);
  DSRECD(tab_, a);
  // Sends the program's output to stderr, where EXPECT_EXIT looks for the expected text. It is
  // called inside the child process, so the output hook of this process is left alone.
  auto echo = []() { rt::SetOutputHook([](int, std::string_view t) { std::fputs(std::string(t).c_str(), stderr); }); };
  EXPECT_EXIT(
      {
        echo();
        int e = 0;
        DSICAD(tab_, a, e);
      },
      ::testing::ExitedWithCode(1), "Attempt to access deleted RECORD\n *IDTAB =        1 and IAREC = ");
  EXPECT_EXIT(
      {
        echo();
        int e = 0;
        DSICAD(tab_, 0, e);
      },
      ::testing::ExitedWithCode(1), "No RECORD with this address");
  EXPECT_EXIT(
      {
        echo();
        int e = 0;
        DSICAD(tab_, rec_ + 8, e);
      },
      ::testing::ExitedWithCode(1), "No RECORD with this address");
  // rec_ + 8 is the next word with the same generation, where no record begins; a has a real place
  // but its record is deleted. DSADOK answers false where DSICAD stops the program.
  EXPECT_FALSE(DSADOK(rec_ + 8, tab_));
  EXPECT_FALSE(DSADOK(a, tab_));
  EXPECT_TRUE(DSADOK(rec_, tab_));
  EXPECT_FALSE(DSADOK(rec_, tab_ + 1));
  EXPECT_FALSE(DSADOK(8 * (1 << 21) + 1, 0)) << "beyond the directory";
}

}  // namespace
}  // namespace db::test

namespace db::test {
namespace {

using MemoryDirectoryTest = DsTest;

// A directory without a file lives in the block only: its pages are never
// replaced, it cannot be saved and it is closed without saving.
TEST_F(MemoryDirectoryTest, DirectoryWithoutFile) {
  Init(8);
  std::string text = Pad("scratch", 80);
  int mxtab = 4, mxfld = 4, msdir = 1 << 20, ierr = 0;
  DSDIRO(0, 1, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
  ASSERT_EQ(ierr, 0);
  int t = 0, f = 0, kt = JNONE;
  DSTAB(t, "M", JINIT, " ");
  DSFLD(f, "M.V", JIVAR, kt, JNONE, JNONE, JNONE, " ");
  int pad = 0;
  DSFLD(pad, "M.PAD", JIARF, kt, JNONE, 200, JNONE, " ");
  int made = 0;
  for (;;) {
    int a = -1;
    DSRECN(t, a, ierr);
    if (ierr != 0) break;
    PutInt(t, a, f, made++);
  }
  EXPECT_EQ(ierr, -10) << "no page can be replaced";
  EXPECT_GT(made, 50);
  int a = -1;
  for (int i = 0; i < made; ++i) {
    // Each call replaces a by the address of the next record, beginning from -1. The values 0, 1,
    // 2 and so on show that the records come in the order of creation.
    DSADAD(t, JALLNX, a);
    ASSERT_EQ(GetInt(t, a, f), i);
  }
  EXPECT_EXIT(DSDIRS(0, 1, 1, ierr), ::testing::ExitedWithCode(1), "");
  // Option 3 closes without saving, which works for a directory with no file; option 1 is fatal
  // here.
  DSDIRS(0, 1, 3, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(C(kNOPAG), 1) << "only the control table is left";
}

}  // namespace
}  // namespace db::test

namespace db::test {
namespace {

using AreaTest = DsTest;

TEST_F(AreaTest, AllocationReuseAndMerging) {
  Init();
  int mxdir = 1, ierr = 0;
  DSDBFO(10, JNEW, "AREA.MOD", mxdir, ierr);
  std::string text = Pad("areas", 80);
  int mxtab = 4, mxfld = 4, msdir = 1 << 20;
  DSDIRO(10, 1, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
  int t = 0, f = 0, kt = JNONE;
  DSTAB(t, "T", JINIT, " ");
  DSFLD(f, "T.V", JIVAR, kt, JNONE, JNONE, JNONE, " ");
  int r[3];
  for (int& a : r) DSRECN(t, a, ierr);
  EXPECT_EQ(std::vector<int>(r, r + 3), (std::vector<int>{1, 8 * 8 + 1, 8 * 16 + 1})) << "7 words become 8";
  // Freeing the first and third leaves two areas, as the record between keeps them apart. Freeing
  // the second joins all three into one of 24 words at word 0.
  DSRECD(t, r[0]);
  DSRECD(t, r[2]);
  EXPECT_EQ(DCT(kNDDIR), 2);
  DSRECD(t, r[1]);
  EXPECT_EQ(DCT(kNDDIR), 1) << "the middle one freed last joins its neighbours";
  EXPECT_EQ(DCT(kSDDIR), 24);
  EXPECT_EQ(DCT(kIADEL), r[0]);
  // A new record takes the last words of the deleted area, a new generation.
  int a = -1;
  DSRECN(t, a, ierr);
  // The last 8 of the 24 free words begin at word 16. The record there had generation 1, so the
  // new one has 2 and the address is 130; 16 words stay free.
  EXPECT_EQ(a, 8 * 16 + 2);
  EXPECT_EQ(DCT(kSDDIR), 16);
  // An area above a page starts a fresh page and fills whole pages.
  int len = 5000, idx = 0, big = -1;
  DSIDAL(len, idx, big, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(len, 8192);
  EXPECT_EQ((big >> 3) % 4096, 0);
  EXPECT_EQ(big & 7, 1);
  // The rest of the first page became a deleted area.
  EXPECT_EQ(DCT(kNDDIR), 2);
  // A small request never takes pages of a multi-page deleted area.
  DSIRLK(t, len, idx, big);
  // DSIRLK has made the area a record of t, so DSRECD can free it. The two-page area and the words
  // of the first page are then both free, and the small record must come from the first page.
  DSRECD(t, big);
  DSRECD(t, a);
  int small = -1;
  DSRECN(t, small, ierr);
  EXPECT_LT(small >> 3, 4096) << "taken from the first page";
}

}  // namespace
}  // namespace db::test
