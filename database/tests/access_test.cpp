// Record access entries on their edge cases and fatal reports, name look-up,
// key order, the current directory and the closing of database files.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "database/tests/access_entries_fixture.h"
#include "runtime/registry/version.h"

namespace db::test {
namespace {

using ::testing::ExitedWithCode;

// JNONE in place of a field number makes the entry skip that pair in either direction. The second
// put therefore changes only the first field, from 11 to 5, and the 22 stored before survives the
// 6 given with JNONE.
TEST_F(AccessTest, JnoneFieldIsPassedOver) {
  const int a = NewRecord();
  int v1 = 11, v2 = 22;
  DSIVA2(JPUT, tab_, a, fields_.iv[0], v1, fields_.iv[1], v2);
  int w1 = 5, w2 = 6;
  DSIVA2(JPUT, tab_, a, fields_.iv[0], w1, JNONE, w2);
  int r1 = 0, r2 = 0;
  DSIVA2(JGET, tab_, a, fields_.iv[0], r1, fields_.iv[1], r2);
  EXPECT_EQ(r1, 5);
  EXPECT_EQ(r2, 22);
  int x1 = -1, x2 = -7;
  DSIVA2(JGET, tab_, a, JNONE, x1, fields_.iv[1], x2);
  EXPECT_EQ(x1, -1);
  EXPECT_EQ(x2, 22);
}

// The count a get returns is the one in the record, not the number copied. With 7 reals stored and
// room for 5, five are copied and got becomes 7, so a caller has to compare the count with its own
// room before it uses the elements.
TEST_F(AccessTest, ArraysAndTextsReturnTheStoredCountAndLength) {
  const int a = NewVariable();
  float seven[7] = {1, 2, 3, 4, 5, 6, 7};
  int n = 7;
  DSRAR1(JPUT, var_, a, vra_, seven, 7, n);
  float five[5] = {};
  int got = 0;
  DSRAR1(JGET, var_, a, vra_, five, 5, got);
  EXPECT_EQ(got, 7);
  EXPECT_EQ(std::vector<float>(five, five + 5), (std::vector<float>{1, 2, 3, 4, 5}));

  // A variable array may be emptied.
  int ints[5] = {9, 9, 9, 9, 9}, zero = 0;
  DSIAR1(JPUT, var_, a, via_, ints, 5, zero);
  // Begins at -1 so that the 0 checked below has to come from the record. A fixed array takes no
  // such length: the misuse cases below expect a fatal report for 0.
  int back[5] = {}, nb = -1;
  DSIAR1(JGET, var_, a, via_, back, 5, nb);
  EXPECT_EQ(nb, 0);

  // A 16-character key read into 8 characters.
  std::string key = Pad("ABCDEFGHIJKLMNOP", 16);
  int nchar = 16;
  DSCVA1(JPUT, var_, a, vkey_, FText(key), nchar);
  char eight[8];
  int nc = 0;
  DSCVA1(JGET, var_, a, vkey_, FText(eight), nc);
  EXPECT_EQ(std::string(eight, 8), "ABCDEFGH");
  EXPECT_EQ(nc, 16);

  // A variable text keeps its used length; a longer caller text is padded.
  std::string t = "short";
  int tn = 5;
  DSCVA1(JPUT, var_, a, vcv_, FText(t), tn);
  char wide[12];
  DSCVA1(JGET, var_, a, vcv_, FText(wide), tn);
  EXPECT_EQ(std::string(wide, 12), "short       ");
  EXPECT_EQ(tn, 5);
}

// Texts are stored in words of four characters, and a put writes whole words. Three characters of
// AAAAAAAA become the word "AAA " with a blank added, and the second word keeps the xxxx of the
// first put, so the element reads "AAA xxxx".
TEST_F(AccessTest, TextArrayElementsKeepTheirPlaces) {
  const int a = NewRecord();
  char put[3][8];
  std::memcpy(put, "xxxxxxxxyyyyyyyyzzzzzzzz", 24);
  int nused = 3, nchar = 8;
  DSCAR1(JPUT, tab_, a, fields_.ca[0], &put[0][0], 8, 3, nused, nchar);
  // Three characters of each element: a whole word each, the rest of the
  // element keeps what it held.
  std::memcpy(put, "AAAAAAAABBBBBBBBCCCCCCCC", 24);
  // nchar is the length used of each element, while the 8 in the call remains the distance between
  // elements in the caller's array. The get reports 8 again in gc, since a shorter put does not
  // shorten this text.
  nchar = 3;
  DSCAR1(JPUT, tab_, a, fields_.ca[0], &put[0][0], 8, 3, nused, nchar);
  char got[3][8];
  int gu = 0, gc = 0;
  DSCAR1(JGET, tab_, a, fields_.ca[0], &got[0][0], 8, 3, gu, gc);
  EXPECT_EQ(std::string(&got[0][0], 24), "AAA xxxxBBB yyyyCCC zzzz");
  EXPECT_EQ(gu, 3);
  EXPECT_EQ(gc, 8);
}

// Each fatal report of the common access, named DSXXXX, at check level 5.
TEST_F(AccessTest, MisuseIsAFatalReportOfDsxxxx) {
  const int a = NewRecord();
  const int v = NewVariable();
  // One misuse: what labels a failure, call is the faulty access and text is a regular expression
  // for the report, in which a blank followed by a star stands for any indentation.
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* text;
  };
  int iv = 0, n0 = 0, big = 5;
  float rv = 0;
  int arr[4] = {};
  char txt[20] = {};
  const int fields = 256;
  const std::vector<Case> cases = {
      {"real entry on an integer field", [&] { DSRVA1(JGET, tab_, a, fields_.iv[0], rv); },
       "PROGRAMMING ERROR detected in DSXXXX\n *Argument of entry point =   13 is of wrong kind\n"
       " *IDFLD = +[0-9]+ cannot be accessed"},
      {"field number out of range", [&] { DSIVA1(JGET, tab_, a, fields + 1, iv); },
       "DSXXXX\n *IDFLD =      257 is out of range 1 to      256"},
      {"field not defined", [&] { DSIVA1(JGET, tab_, a, 250, iv); }, "DSXXXX\n *IDFLD =      250 is undefined"},
      {"field of another table", [&] { DSIVA1(JGET, tab_, a, vint_, iv); },
       "DSXXXX\n *IDFLD = +[0-9]+ does not belong to IDTAB = +[0-9]+"},
      {"operation", [&] { DSIVA1(JINS, tab_, a, fields_.iv[0], iv); },
       "DSXXXX\n *Entry point    1\n *Illegal value of JXXX =        3"},
      {"empty fixed array", [&] { DSIAR1(JPUT, tab_, a, fields_.ia[0], arr, 4, n0); },
       "DSXXXX\n *Illegal array length\n *Input length =        0 is out of range 1 to        4"},
      {"array longer than the field", [&] { DSIAR1(JPUT, tab_, a, fields_.ia[0], arr, 4, big); },
       "Input length =        5 is out of range 1 to        4"},
      {"text longer than the field",
       [&] {
         int nc = 13;
         DSCVA1(JPUT, tab_, a, fields_.cv[0], FText(txt), nc);
       },
       "DSXXXX\n *Illegal character string length\n *Input length =       13 is out of range 1 to       12"},
      {"variable text beyond its room",
       [&] {
         int tn = 21;
         DSCVA1(JPUT, var_, v, vcv_, FText(txt), tn);
       },
       "Illegal character string length"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each call runs in a child process that has to end with exit code 1, so the records and the
    // current directory of this process stay as they were for the next case.
    EXPECT_EXIT(ToStderr(c.call), ExitedWithCode(1), c.text);
  }
}

TEST_F(AccessTest, NameLookUp) {
  int t = 0, f = 0, k = 0, st = 9;
  DSNAME("ACC.RV3", t, f, k, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(t, tab_);
  EXPECT_EQ(f, fields_.rv[2]);
  EXPECT_EQ(k, -1);  // the index keeps an element kind for dynamic arrays only
  DSNAME("ACC", t, f, k, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(t, tab_);
  EXPECT_EQ(f, -1);
  EXPECT_EQ(k, 0);
  // Trailing blanks do not count; cached and uncached answers agree.
  for (int round = 0; round < 2; ++round) {
    DSNAME("VRT.NAM          ", t, f, k, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(f, vkey_);
    EXPECT_EQ(t, var_);
  }
  // Marks in the three outputs: their sum stays 3 * 77 = 231 as long as a failed look-up writes
  // none of them. The lower-case spelling of a known name is among the failures, so case counts.
  t = f = k = 77;
  for (const char* unknown : {"acc.rv3", "ACC.XX", "NOTHING"}) {
    SCOPED_TRACE(unknown);
    DSNAME(unknown, t, f, k, st);
    EXPECT_EQ(st, -1);
    EXPECT_EQ(t + f + k, 3 * 77);
  }
  // Only the first 16 characters are significant.
  int tab = 0, ierr = 0;
  DSTAB(tab, "LNG", JAPPL, std::string(72, ' '));
  int id = 0, kt = JNONE;
  DSFLD(id, "LNG.ABCDEFGHIJKL", JIVAR, kt, JNONE, JNONE, JNONE, std::string(72, ' '));
  DEDCID(ierr);
  // LNG.ABCDEFGHIJKL has exactly 16 characters, so the five letters MNOPQ added here are cut off
  // and the same field is found.
  DSNAME("LNG.ABCDEFGHIJKLMNOPQ", t, f, k, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(f, id);
}

// The first look-up may leave VRT.INT in the cache. After the close, unit 10 and directory 1 stand
// for another file, so an answer kept under these two numbers alone would still give the old
// field.
TEST_F(AccessTest, NameCacheFollowsTheDirectory) {
  int t = 0, f = 0, k = 0, st = 0;
  DSNAME("VRT.INT", t, f, k, st);
  EXPECT_EQ(f, vint_);
  int e = 0;
  DSDBFS(10, 1, e);
  ASSERT_EQ(e, 0);
  // Another database under the same unit and directory number, where the
  // names stand for other numbers.
  int mxdir = 4, ierr = 0;
  DSDBFO(10, JNEW, "OTHER.MOD", mxdir, ierr);
  std::string text = Pad("Other", 80);
  int mxtab = 0, mxfld = 0, msdir = 0;
  DSDIRO(10, 1, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
  DEDIDT(ierr);
  int t2 = 0, f1 = 0, f2 = 0;
  kt_ = JNONE;
  DSTAB(t2, "VRT", JAPPL, std::string(72, ' '));
  DSFLD(f1, "VRT.AAA", JIVAR, kt_, JNONE, JNONE, JNONE, std::string(72, ' '));
  kt_ = JNONE;
  DSFLD(f2, "VRT.INT", JRVAR, kt_, JNONE, JNONE, JNONE, std::string(72, ' '));
  DEDCID(ierr);
  DSNAME("VRT.INT", t, f, k, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(f, f2);
  EXPECT_EQ(t, t2);
}

// recs keeps the order of creation: MMM, BBB, ZZZ, AAA. By key, position 1 is AAA in recs[3] and
// position 4 is ZZZ in recs[2]. Once AAA is changed to ZZZZ the order is BBB, MMM, ZZZ, ZZZZ,
// which puts recs[1] first and recs[3] last.
TEST_F(AccessTest, KeyOrderPositions) {
  std::vector<int> recs;
  for (const char* name : {"MMM", "BBB", "ZZZ", "AAA"}) {
    const int a = NewVariable();
    std::string key = Pad(name, 16);
    int nc = 16;
    DSCVA1(JPUT, var_, a, vkey_, FText(key), nc);
    recs.push_back(a);
  }
  int r = 0;
  DSADIX(var_, vkey_, JNONE, 1, r);
  EXPECT_EQ(r, recs[3]);
  DSADIX(var_, vkey_, JNONE, 4, r);
  EXPECT_EQ(r, recs[2]);
  // A new key value moves the record in the order.
  std::string key = Pad("ZZZZ", 16);
  int nc = 16;
  DSCVA1(JPUT, var_, recs[3], vkey_, FText(key), nc);
  DSADIX(var_, vkey_, JNONE, 1, r);
  EXPECT_EQ(r, recs[1]);
  DSADIX(var_, vkey_, JNONE, 4, r);
  EXPECT_EQ(r, recs[3]);
  EXPECT_EXIT(ToStderr([&] { DSADIX(var_, vkey_, JFORWD, 1, r); }), ExitedWithCode(1),
              "DSADIX\n *Illegal value of JKSIGN =       35");
  EXPECT_EXIT(ToStderr([&] { DSADIX(var_, vkey_, JNONE, 5, r); }), ExitedWithCode(1),
              "DSADIX\n *IXKEY =        5 is out of range 1 to        4\n *IDTAB = ");
  EXPECT_EXIT(ToStderr([&] { DSADIX(var_, vint_, JNONE, 1, r); }), ExitedWithCode(1),
              "DSICKY\n *IDFLD = +[0-9]+ is not a KEY");
}

// The upper limit is the number of records, so with none the range is 1 to 0 and even position 1
// is refused.
TEST_F(AccessTest, KeyOrderOfAnEmptyTableHasNoPosition) {
  int r = 0;
  EXPECT_EXIT(ToStderr([&] { DSADIX(var_, vkey_, JNONE, 1, r); }), ExitedWithCode(1),
              "IXKEY =        1 is out of range 1 to        0");
}

TEST_F(AccessTest, KeyOrderBelowLevelThree) {
  // A database at check level 1: JFORWD is taken as JNONE, a position
  // outside the table gives no record.
  db::ResetForTests();
  Init(0, 1);
  OpenNew("LOW.MOD", 11);
  const int a = NewVariable();
  int r = 0;
  DSADIX(var_, vkey_, JFORWD, 1, r);
  EXPECT_EQ(r, a);
  DSADIX(var_, vkey_, JNONE, 2, r);
  EXPECT_EQ(r, JNOADR);
}

TEST_F(AccessTest, CurrentDirectoryHelpers) {
  int d = -1, st = 5;
  GETCDR(d);
  EXPECT_EQ(d, 1);
  std::string text = Pad("Data set", 80);
  int mxtab = 0, mxfld = 0, msdir = 0, ierr = 0;
  DSDIRO(10, 2, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
  GETCDR(d);
  EXPECT_EQ(d, 2);
  int noted = 0;
  GETCDR(noted);
  SETCDR(1, st);
  EXPECT_EQ(st, 0);
  GETCDR(d);
  EXPECT_EQ(d, 1);
  SETCDR(noted, st);
  GETCDR(d);
  EXPECT_EQ(d, 2);
  // With a database open, 0 is looked up like any directory number and fails. Before a database is
  // open, 0 is the current value and may be set, as NoDirectoryBeforeTheDatabaseIsOpen shows.
  EXPECT_EXIT(ToStderr([&] { SETCDR(0, st); }), ExitedWithCode(1),
              "PROGRAMMING ERROR detected in DSIDRL\n *DIRECTORY DBUNI =       10 and IDDIR =        0\n"
              " *DIRECTORY is NOT OPEN");
  DSDIRS(10, 2, 1, ierr);
  EXPECT_EXIT(ToStderr([&] { SETCDR(2, st); }), ExitedWithCode(1), "DIRECTORY is NOT OPEN");
}

// A directory number is free on a file of 8 directories while neither the
// file nor the open directories hold it.
TEST_F(AccessTest, FreeDirectoriesOfAFile) {
  std::string text = Pad("Data set", 80);
  int mxtab = 0, mxfld = 0, msdir = 0, ierr = 0;
  DSDIRO(10, 2, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
  DSDIRO(10, 3, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
  DSDIRS(10, 3, 1, ierr);
  ASSERT_EQ(ierr, 0);
  // Number 8 is the last one of the file and free, 9 and 0 lie outside its range, and unit 11 is
  // not opened in this test, so its number 4 does not count as free.
  const struct {
    int unit, dir;
    bool free;
  } cases[] = {{10, 1, false}, {10, 2, false}, {10, 3, false}, {10, 4, true},
               {10, 8, true},  {10, 9, false}, {10, 0, false}, {11, 4, false}};
  for (const auto& c : cases) EXPECT_EQ(db::DirectoryFree(c.unit, c.dir), c.free) << c.unit << " " << c.dir;
  // A closed directory stays taken in a new session.
  DSDBFS(0, 0, ierr);
  int mxdir = 0;
  // Only the file is opened here, no directory, so the answer for 3 has to come from what the file
  // itself records.
  DSDBFO(10, JOLD, "ACC.MOD", mxdir, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_FALSE(db::DirectoryFree(10, 3));
  EXPECT_TRUE(db::DirectoryFree(10, 4));
}

TEST_F(AccessTest, NoDirectoryBeforeTheDatabaseIsOpen) {
  db::ResetForTests();
  db::access::ResetForTests();
  Init();
  int d = -1, st = 4;
  GETCDR(d);
  EXPECT_EQ(d, 0);
  SETCDR(0, st);
  EXPECT_EQ(st, 0);
}

// Reads the first 28 words of the file as they lie on disk, apart from the database's own access,
// so a change is seen only once it has been written out. Words that cannot be read stay 0.
std::vector<std::int32_t> Header(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::int32_t> w(28);
  in.read(reinterpret_cast<char*>(w.data()), 28 * 4);
  return w;
}

TEST_F(AccessTest, ClosingEveryFileOnce) {
  // Two directories on ACC.MOD, one on a second file.
  std::string text = Pad("Data set", 80);
  int mxtab = 0, mxfld = 0, msdir = 0, ierr = 0;
  DSDIRO(10, 2, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
  int mxdir = 4;
  DSDBFO(12, JNEW, "B.MOD", mxdir, ierr);
  DSDIRO(12, 1, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
  // Option 2 saves and keeps every directory open.
  DSDBFS(10, 2, ierr);
  EXPECT_EQ(ierr, 0);
  int d = 0;
  GETCDR(d);
  EXPECT_EQ(d, 1);
  // A save leaves word 5 at 0, however often it is repeated, because the file is still open. After
  // the first full close words 4 and 5 are both 1, and after a second session both are 2.
  EXPECT_EQ(Header("ACC.MOD")[5], 0);
  DSDBFS(10, 2, ierr);
  EXPECT_EQ(Header("ACC.MOD")[5], 0);
  DSDBFS(0, 0, ierr);
  EXPECT_EQ(ierr, 0);
  for (const char* f : {"ACC.MOD", "B.MOD"}) {
    const auto h = Header(f);
    EXPECT_EQ(h[4], 1) << f;
    EXPECT_EQ(h[5], 1) << f;
  }
  // Nothing open: nothing to do.
  DSDBFS(0, 0, ierr);
  EXPECT_EQ(ierr, 0);
  // A properly closed file opened and closed again keeps the counts equal.
  DSDBFO(10, JOLD, "ACC.MOD", mxdir, ierr);
  DSDIRO(10, 1, JOLDRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
  int t = 0, f = 0, k = 0, st = 0;
  DSNAME("VRT.INT", t, f, k, st);
  EXPECT_EQ(f, vint_);
  DSDBFS(10, 1, ierr);
  EXPECT_EQ(Header("ACC.MOD")[4], 2);
  EXPECT_EQ(Header("ACC.MOD")[5], 2);
}

// Unit 0 goes with option 0 to close everything, but option 1 needs a positive unit. A unit with
// no directory open, here 13, is refused as well, whereas closing everything with nothing open is
// accepted in the test above.
TEST_F(AccessTest, ClosingMisuse) {
  int ierr = 0;
  EXPECT_EXIT(ToStderr([&] { DSDBFS(10, 4, ierr); }), ExitedWithCode(1), "DSDBFS\n *Illegal value of xxSTAT =    4");
  EXPECT_EXIT(ToStderr([&] { DSDBFS(0, 1, ierr); }), ExitedWithCode(1),
              "DSDBFS\n *DBUNI =        0 has to be positive");
  EXPECT_EXIT(ToStderr([&] { DSDBFS(13, 1, ierr); }), ExitedWithCode(1),
              "DSDBFS\n *No DIRECTORY to be processed\n *on DATABASE file DBUNI =       13");
}

TEST(AccessVersion, DatabaseModule) {
  char m[20], s[255], v[20], u[20], r[100], d[20];
  VERSION_17(FText(m), FText(s), FText(v), FText(u), FText(r), FText(d));
  EXPECT_EQ(FTrim(std::string_view(m, 20)), "DS");
  EXPECT_EQ(FTrim(std::string_view(v, 20)), "6.5-08");
  EXPECT_EQ(FTrim(std::string_view(d, 20)), "10-FEB-2004");
  EXPECT_EQ(FTrim(std::string_view(s, 255)), "");
}

}  // namespace
}  // namespace db::test
