// The settings store, the access administration and the default settings
// on a new model database.
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/settings/zenfor.h"
#include "database/tests/ds_test_util.h"
#include "graphics/kernel/kernel_testing.h"

namespace db::test {
namespace {

// A new database as the fatigue application makes it: directory 1 with
// the name index, the dynamic variables, ADM and the settings tables; the
// settings directory installed.
class SettingsTest : public DsTest {
 protected:
  // The base class comes first, then the resets of access, settings and kernel state that would
  // otherwise carry over from an earlier test in the same process. Init and Create come last
  // because they build on that state.
  void SetUp() override {
    DsTest::SetUp();
    db::access::ResetForTests();
    db::settings::ResetForTests();
    gk::ResetForTests();
    gk::BindStandIns();
    Init();
    Create("SET.MOD");
  }
  void TearDown() override {
    db::access::ResetForTests();
    db::settings::ResetForTests();
    gk::ResetForTests();
    DsTest::TearDown();
  }

  // Makes FILE as a new database on unit 10, the unit that Open and the closing calls in the tests
  // also use. The tables are defined in directory 1 before the settings directory is installed
  // there, so the order of these calls matters.
  void Create(const std::string& file) {
    int mxdir = 8, ierr = 0;
    DSDBFO(10, JNEW, file, mxdir, ierr);
    ASSERT_EQ(ierr, 0);
    db::SetModelDatabaseUnit(10);
    Open(1, JNEWRW);
    DEDIDT(ierr);
    DEDYDF(ierr);
    DADADM(ierr);
    DADCTB(ierr);
    DEDCID(ierr);
    ASSERT_EQ(ierr, 0);
    // DASDIR takes the directory number and returns its status through the same argument, so a
    // variable is needed here and not a literal.
    int one = 1;
    DASDIR("INSTALL", one);
  }
  // Opens or creates directory DIR on unit 10, by MODE, and makes it the current one. A failed
  // assertion leaves only this helper; the calling test runs on.
  void Open(int dir, int mode) {
    std::string text = Pad("Directory " + std::to_string(dir), 80);
    int mxtab = 0, mxfld = 256, msdir = 0, ierr = 0;
    DSDIRO(10, dir, mode, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
    ASSERT_EQ(ierr, 0);
  }
  // Installs the default settings. The prefix, model name, program name, version and date given
  // here come back as text settings in EveryDefault. The status starts at -5, so the zero must
  // come from the call.
  void Defaults() {
    int st = -5;
    DAINCD(Pad("PFX", 32), Pad("MODEL", 32), "VERGOL", "3.4-02", " 8-OCT-2009", 0, 10, st);
    ASSERT_EQ(st, 0);
  }
  // Reads up to 100 values of an integer list from position 1. A missing list gives a count of 0
  // and so an empty vector; the max keeps a negative count from turning into a huge size.
  std::vector<int> Ints(const std::string& key) {
    std::vector<int> v(100, 0);
    int n = 0, st = 0;
    DAGEIA(key, 100, 1, n, v.data(), st);
    v.resize(static_cast<std::size_t>(std::max(n, 0)));
    return v;
  }
};

TEST_F(SettingsTest, EveryDefault) {
  Defaults();
  const std::vector<std::pair<const char*, int>> ints = {
      {"DISP COLOUR", 1},     {"DISP DESTINA", 1},    {"DISP WI LEFT", 60},   {"DISP WI RIGH", 120},
      {"DISP WI BOTT", 40},   {"DISP WI TOP", 100},   {"DISP DEVICE", 72},    {"DRAW CHARACT", 1},
      {"DRAW FONT", 0},       {"DRAW FONT SZ", 2},    {"DRAW FRAME", 0},      {"DRAW GRID", 1},
      {"FIL DBS UNIT", 10},   {"FIL DMP UNIT", 7},    {"FIL JNL UNIT", 9},    {"FIL PRT STAT", 0},
      {"FIL PRT UNIT", 4},    {"GRA BAR 3D-O", 1},    {"GRA BAR ABSC", 1},    {"GRA BAR ANNO", 1},
      {"GRA BAR FILL", -1},   {"GRA HIS COLU", 20},   {"GRA HIS FILL", 0},    {"GRA LIN MARK", 1},
      {"GRA PIE FILL", 0},    {"GRA PIE EXPL", 1},    {"GRA PIE LAB VIS", 2}, {"GRA PIE LAB ORI", 1},
      {"GRA PIE LAB VAL", 2}, {"GRA PIE LAB POS", 2}, {"GRA X DEC-FO", 0},    {"GRA X FIX/FR", 0},
      {"GRA X LOGLIN", 1},    {"GRA X TITLE", 1},     {"GRA Y DEC-FO", 0},    {"GRA Y FIX/FR", 0},
      {"GRA Y LOGLIN", 1},    {"GRA Y TITLE", 1},     {"GRA Z DEC-FO", 0},    {"GRA Z FIX/FR", 0},
      {"GRA Z LOGLIN", 1},    {"GRA Z TITLE", 1},     {"PLOT COLOUR", 0},     {"PLOT DEVICE", 13},
      {"PLOT PAGE-SI", 4},    {"PLOT ORIENT", 2},     {"PRINT DEC-FO", 1},    {"PRINT DESTIN", 1},
      {"PRINT ORIENT", 2},    {"PRINT SCR-HE", 24},   {"PRINT PAG-HE", 60},   {"VLD SET CMPNAM", 0},
      {"VLD SET DISPLAY", 0}, {"VLD SET DRAWING", 0}, {"VLD SET GRA BAR", 0}, {"VLD SET GRA HIS", 0},
      {"VLD SET GRA LIN", 0}, {"VLD SET GRA PIE", 0}, {"VLD SET GRA X", 0},   {"VLD SET GRA Y", 0},
      {"VLD SET GRA Z", 0},   {"VLD SET GRAPH", 0},   {"VLD SET PLOT", 0},    {"VLD SET PRINT", 0},
      {"VLD SET TITLE", 0}};
  // A get of a missing key leaves the variable alone, so -999 would survive and fail the
  // comparison instead of passing by chance.
  for (const auto& [key, want] : ints) {
    int v = -999;
    DAGEIC(key, v);
    EXPECT_EQ(v, want) << key;
  }
  const std::vector<std::pair<const char*, float>> reals = {
      {"DRAW EYE X", 0.6f},   {"DRAW EYE Y", -1.0f},  {"DRAW EYE Z", 0.5f},   {"DRAW FONT MM", 2.0f},
      {"DRAW FONT FA", 1.0f}, {"GRA BAR WIDT", 0.8f}, {"GRA LIN M-SI", 2.0f}, {"GRA X MIN", 0.0f},
      {"GRA X MAX", 1.0f},    {"GRA Y MIN", 0.0f},    {"GRA Y MAX", 1.0f},    {"GRA Z MIN", 0.0f},
      {"GRA Z MAX", 1.0f}};
  for (const auto& [key, want] : reals) {
    float v = -999;
    DAGERC(key, v);
    EXPECT_EQ(v, want) << key;
  }
  // These keys also occur among the reals above, but each type has its own settings. The exact
  // comparison tells them apart: 0.8f widened to double is about 0.800000012, which is not 0.8.
  const std::vector<std::pair<const char*, double>> doubles = {
      {"GRA BAR WIDT", 0.8}, {"GRA LIN M-SI", 2.0}, {"GRA X MIN", 0.0}, {"GRA X MAX", 1.0},
      {"GRA Y MIN", 0.0},    {"GRA Y MAX", 1.0},    {"GRA Z MIN", 0.0}, {"GRA Z MAX", 1.0}};
  for (const auto& [key, want] : doubles) {
    double v = -999;
    DAGEDC(key, v);
    EXPECT_EQ(v, want) << key;
  }
  // GRA X TITLE is here a text and above an integer, with different values under one key. The date
  // keeps its leading blank.
  const std::vector<std::pair<const char*, const char*>> texts = {{"COMPANY NAME", ""},
                                                                  {"DISPLAY ACTION", ""},
                                                                  {"DISPLAY GRAPHNAM", "GRAPH COMMON"},
                                                                  {"DISPLAY ORIGIN", ""},
                                                                  {"FIL JNL EXT", ".jnl"},
                                                                  {"FIL PLO PRFX", "PFX"},
                                                                  {"FIL PLO NAME", "MODEL"},
                                                                  {"FIL PRT PRFX", "PFX"},
                                                                  {"FIL PRT NAME", "MODEL"},
                                                                  {"FIL PRT EXT", ".lis"},
                                                                  {"FIL RIF PRFX", "PFX"},
                                                                  {"FIL RIF NAME", "R1"},
                                                                  {"FIL RIF EXT", ".kin"},
                                                                  {"GRA PIE SEGM", ""},
                                                                  {"GRA X TITLE", ""},
                                                                  {"GRA Y TITLE", ""},
                                                                  {"GRA Z TITLE", ""},
                                                                  {"PROGRAM NAME", "VERGOL"},
                                                                  {"SYSTEM NAME", "KALIX"},
                                                                  {"VERSION DATE", " 8-OCT-2009"},
                                                                  {"VERSION ID", "3.4-02"},
                                                                  {"TITLE PROG 1", ""},
                                                                  {"TITLE PROG 2", ""},
                                                                  {"TITLE PROG 3", ""},
                                                                  {"TITLE PROG 4", ""},
                                                                  {"TITLE USER 1", ""},
                                                                  {"TITLE USER 2", ""},
                                                                  {"TITLE USER 3", ""},
                                                                  {"TITLE USER 4", ""}};
  for (const auto& [key, want] : texts) {
    char v[80];
    // The filler shows that the whole buffer is written: a short or empty text must come back with
    // blanks up to 80 characters. There is no terminating zero, hence the explicit length below.
    std::memset(v, 'x', 80);
    DAGETC(key, FText(v));
    EXPECT_EQ(std::string(v, 80), Pad(want, 80)) << key;
  }
  EXPECT_EQ(Ints("GRA LIN L-TY"), std::vector<int>(20, -1));
  EXPECT_EQ(Ints("GRA LIN M-TY"), std::vector<int>(20, -1));
  EXPECT_EQ(Said("non-existing"), false) << Output();
}

TEST_F(SettingsTest, DisplayDeviceWhenTheKernelLacksTheScreen) {
  // This must come before Defaults, which picks the display device while it stores the settings.
  // With the driver present the same key holds 72.
  gk::SetDriverPresent(72, false);
  Defaults();
  int v = 0;
  DAGEIC("DISP DEVICE", v);
  EXPECT_EQ(v, 1);  // the first display device that is present
}

TEST_F(SettingsTest, InstallingTwiceKeepsChangesButRenewsTheLineLists) {
  Defaults();
  DACHIC("DRAW GRID", 0);
  const int first = 5;
  int st = 0;
  // One value at position 1 replaces the first of the 20 defaults and leaves the other 19 in
  // place. The next store begins at 21, just past the end, and so lengthens the list to 25.
  DACHIA("GRA LIN L-TY", 1, &first, 1, st);
  std::vector<int> more(5, 3);
  DACHIA("GRA LIN L-TY", 5, more.data(), 21, st);  // appended
  EXPECT_EQ(Ints("GRA LIN L-TY").size(), 25u);
  Defaults();
  int grid = -1;
  DAGEIC("DRAW GRID", grid);
  EXPECT_EQ(grid, 0);
  // The second installation writes the 20 defaults over the first 20 entries but does not shorten
  // the list: entry 0 goes from 5 back to -1, and the appended entry 24 still holds 3.
  const std::vector<int> lt = Ints("GRA LIN L-TY");
  ASSERT_EQ(lt.size(), 25u);
  EXPECT_EQ(lt[0], -1);
  EXPECT_EQ(lt[24], 3);
}

TEST_F(SettingsTest, KeysAreUpperCasedAndCut) {
  int st = 0;
  DADEIC("MY SETTING", 7, "", st);
  int v = 0;
  DAGEIC("my setting     ", v);
  EXPECT_EQ(v, 7);
  // Keys of single values are cut to 16 characters. Both 20-letter keys become ABCDEFGHIJKLMNOP,
  // so the second one finds the value of the first.
  DADEIC("ABCDEFGHIJKLMNOPQRST", 3, "RESET", st);
  DAGEIC("ABCDEFGHIJKLMNOPZZZZ", v);
  EXPECT_EQ(v, 3);
  // Creating an existing key changes nothing.
  DACHIC("My Setting", 8);
  DADEIC("MY SETTING", 99, "RESET", st);
  DAGEIC("MY SETTING", v);
  EXPECT_EQ(v, 8);
  EXPECT_TRUE(DAKEYX("IC", "my setting"));
  // The first argument selects the type to search. The same key is not found among the reals, and
  // an unknown type code gives false.
  EXPECT_FALSE(DAKEYX("RC", "my setting"));
  EXPECT_FALSE(DAKEYX("XX", "my setting"));
  std::vector<int> one{1};
  // List keys keep 24 characters, not 16: the two names differ only from the 25th character on,
  // and in case, and so mean the same list.
  DACHIA(std::string(24, 'K') + "EXTRA", 1, one.data(), 1, st);
  EXPECT_TRUE(DAKEYX("IA", std::string(24, 'k') + "OTHER"));
  // The name index keeps the element kind of a dynamic array.
  int t = 0, f = 0, kind = 0;
  DSNAME("DIA.ARR", t, f, kind, st);
  EXPECT_EQ(kind, JIARD);
  EXPECT_EQ(Said("non-existing"), false);
}

TEST_F(SettingsTest, MissingValueSettings) {
  int v = 41;
  ClearOutput();
  // The report shows the key as the caller wrote it, not in upper case, and the variable keeps its
  // 41.
  DAGEIC("No Such Key", v);
  EXPECT_EQ(v, 41);
  EXPECT_EQ(Output(),
            "DAGEIC: Attempt to get a non-existing Integer Value\n"
            "DAGEIC: Key: No Such Key\n");
  ClearOutput();
  DACHIC("gone", 12);
  EXPECT_TRUE(Said("DACHIC: Attempt to change a non-existing Integer Value\nDACHIC: Key: gone")) << Output();
  EXPECT_TRUE(Said("Value:         12")) << Output();
  // The failed change has not created the key; only the DADE routines create single values.
  EXPECT_FALSE(DAKEYX("IC", "gone"));
  ClearOutput();
  DACHTC("gone", "value text");
  EXPECT_TRUE(Said("DACHTC: Value: value text")) << Output();
  double d = 2.5;
  DAGEDC("gone", d);
  EXPECT_EQ(d, 2.5);
  EXPECT_TRUE(Said("DAGEDC: Attempt to get a non-existing Double prec. Value"));
  // Keys longer than the 16 characters kept, and real values, as given.
  ClearOutput();
  DAGEIC("SCF INFLUENCE METHOD", v);
  DACHRC("SUPPORT REACTION PRINT", 0.7f);
  DACHDC("gone", 1.0e-7);
  DACHTC("ACCUMULATE FATIGUE RUN", std::string(50, 'x'));
  // A key shorter than 16 characters is padded to 16, with three blanks before the value: gone is
  // followed by 12 + 3 = 15 blanks. A longer key is shown in full and moves the value to the
  // right.
  for (const std::string& line : std::vector<std::string>{
           "DAGEIC: Key: SCF INFLUENCE METHOD\n", "DACHRC: Key: SUPPORT REACTION PRINT   Value: 0.7\n",
           "DACHDC: Key: gone               Value: 1.0E-07\n", "DACHTC: Key: ACCUMULATE FATIGUE RUN\n",
           "DACHTC: Value: " + std::string(50, 'x') + "\n"})
    EXPECT_TRUE(Said(line)) << line << Output();
  // An asterisk would mean a number that did not fit its output field, as in Fortran formatting.
  EXPECT_FALSE(Said("*")) << Output();
}

TEST_F(SettingsTest, TextValuesAreEightyCharacters) {
  const std::string hundred = std::string(50, 'a') + std::string(50, 'b');
  int st = 0;
  DADETC("LONG", hundred, "", st);
  // The store keeps the first 80 of the 100 characters, 50 of a and 30 of b. The get then fits
  // them to the caller's length: 90 adds ten blanks, 10 cuts to the first ten.
  char all[90];
  DAGETC("LONG", FText(all));
  EXPECT_EQ(std::string(all, 90), std::string(50, 'a') + std::string(30, 'b') + std::string(10, ' '));
  char ten[10];
  DAGETC("LONG", FText(ten));
  EXPECT_EQ(std::string(ten, 10), std::string(10, 'a'));
  // A shorter text replaces the old one completely; nothing of the earlier value shows after it.
  DACHTC("long", "new");
  DAGETC("LONG", FText(ten));
  EXPECT_EQ(std::string(ten, 10), "new       ");
}

TEST_F(SettingsTest, ListPositions) {
  int st = 0;
  const int five[5] = {1, 2, 3, 4, 5};
  DACHIA("L", 5, five, 1, st);
  ASSERT_EQ(st, 0);
  const int three[3] = {40, 50, 60};
  // Positions count from 1. Storing three values at 4 replaces 4 and 5 by 40 and 50 and adds 60 at
  // the end, so five entries become six.
  DACHIA("L", 3, three, 4, st);
  EXPECT_EQ(Ints("L"), (std::vector<int>{1, 2, 3, 40, 50, 60}));
  // Position 0 and a position beyond the end both append. The list has six entries at first, so 40
  // becomes the seventh and then the eighth.
  for (int pos : {0, 9}) {
    DACHIA("L", 1, three, pos, st);
  }
  EXPECT_EQ(Ints("L"), (std::vector<int>{1, 2, 3, 40, 50, 60, 40, 40}));
  int got[8] = {}, n = 0;
  // Starting just past the eight entries is not an error: the count is 0 and the status is 0.
  DAGEIA("L", 8, 9, n, got, st);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(st, 0);
  n = 0;
  // With room for only two of the eight values the get fills the room and returns the number left
  // over, 8 - 2 = 6, as a positive status.
  DAGEIA("L", 2, 1, n, got, st);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(st, 6);
  // The count is also an input: 2 asks for two values even though there is room for eight, while 0
  // asks for all from the start position on. It must therefore be set before each get.
  n = 2;
  DAGEIA("L", 8, 3, n, got, st);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(got[0], 3);
  EXPECT_EQ(got[1], 40);
  // For a missing list the count is set to 0 as well, so a stale 5 cannot be taken for a result.
  n = 5;
  DAGEIA("missing", 8, 1, n, got, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(n, 0);
  // Reals and texts alike.
  const float r[2] = {1.5f, 2.5f};
  DACHRA("R", 2, r, 1, st);
  float rg[2] = {};
  n = 0;
  DAGERA("r", 2, 2, n, rg, st);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(rg[0], 2.5f);
  // Text elements are packed without separators, here four characters each. The store at 9 lies
  // past the end and appends the third element; the get then widens each element to the six
  // characters of the receiving array.
  DACHCA("T", 2, "ab  cd  ", 4, 1, st);
  DACHCA("T", 1, "ef  ", 4, 9, st);
  char tg[3][6];
  n = 0;
  DAGECA("T", 3, 1, n, &tg[0][0], 6, st);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(std::string(&tg[0][0], 18), "ab    cd    ef    ");
}

TEST_F(SettingsTest, DeletionByPattern) {
  std::set<std::string> all;
  int st = 0;
  const int v = 1;
  // Stores a one-element list and notes its key, so that the checks below can go over every key
  // made.
  auto add = [&](const std::string& key) {
    DACHIA(key, 1, &v, 1, st);
    all.insert(key);
  };
  for (int i = 0; i < 45; ++i) add("ABC" + std::to_string(100 + i));
  // Near misses for the pattern: AB is shorter than the prefix, ABD1 and ABX differ in the third
  // letter, and XABC1 has the prefix but not at its start.
  for (const char* k : {"AB", "ABD1", "ABX", "XABC1", "ZZ"}) add(k);
  DADLIA("abc*");
  for (const std::string& k : all) {
    EXPECT_EQ(DAKEYX("IA", k), k.rfind("ABC", 0) != 0) << k;
  }
  // Without a wildcard the pattern must equal the whole key, so AB stays.
  DADLIA("ABX");
  EXPECT_FALSE(DAKEYX("IA", "ABX"));
  EXPECT_TRUE(DAKEYX("IA", "AB"));
  // The ampersand stands for exactly one character: A, B, D, 1 fits the pattern, while XABC1 has
  // five characters and does not.
  DADLIA("&B&1");
  EXPECT_FALSE(DAKEYX("IA", "ABD1"));
  EXPECT_TRUE(DAKEYX("IA", "XABC1"));
  DADLIA("*");
  for (const std::string& k : all) EXPECT_FALSE(DAKEYX("IA", k)) << k;
  // Real and text lists have their own deletion.
  const float r = 1;
  DACHRA("R1", 1, &r, 1, st);
  DACHCA("T1", 1, "x", 1, 1, st);
  DADLRA("R*");
  // No text list begins with Q, so T1 remains, and the real pattern before it has not touched the
  // texts.
  DADLCA("Q*");
  EXPECT_FALSE(DAKEYX("RA", "R1"));
  EXPECT_TRUE(DAKEYX("TA", "T1"));
}

TEST_F(SettingsTest, OperationsSwitchToTheSettingsDirectoryAndBack) {
  int st = 0;
  DADEIC("WHERE", 1, "", st);
  // Directory 2 is now the current one, but the settings stay in directory 1. Each operation has
  // to find them there and then restore directory 2, which the GETCDR calls verify.
  Open(2, JNEWRW);
  int d = 0;
  GETCDR(d);
  ASSERT_EQ(d, 2);
  int v = 0;
  DAGEIC("WHERE", v);
  EXPECT_EQ(v, 1);
  DACHIC("WHERE", 2);
  GETCDR(d);
  EXPECT_EQ(d, 2);
  int iv = 5;
  // An unknown action is reported as -2 through the argument that carried the 5.
  DASDIR("SOMETHING", iv);
  EXPECT_EQ(iv, -2);
}

TEST_F(SettingsTest, AccessRecords) {
  std::string apn = Pad("VERGOL", 16), apv = Pad("3.4-02", 16), ttl = Pad("A model", 72);
  int dbv = 1, st = 9;
  // Each refusal has its own status: -3 for entering before any INIT, -4 for an action not written
  // in capitals, -2 for a second INIT.
  DACADM("ENTER", FText(apn), FText(apv), dbv, FText(ttl), st);
  EXPECT_EQ(st, -3);
  DACADM("Init", FText(apn), FText(apv), dbv, FText(ttl), st);
  EXPECT_EQ(st, -4);
  DACADM("INIT", FText(apn), FText(apv), dbv, FText(ttl), st);
  EXPECT_EQ(st, 0);
  DACADM("INIT", FText(apn), FText(apv), dbv, FText(ttl), st);
  EXPECT_EQ(st, -2);
  int ierr = 0;
  DSDBFS(10, 1, ierr);
  ASSERT_EQ(ierr, 0);

  // The next run opens the database and enters.
  int mxdir = 0;
  DSDBFO(10, JOLD, "SET.MOD", mxdir, ierr);
  Open(1, JOLDRW);
  // The question marks show that ENTER really returns the stored name, version and title and does
  // not leave the arguments as they were.
  std::string a2(16, '?'), v2(16, '?'), t2(72, '?');
  int dbv2 = 0;
  DACADM("ENTER", FText(a2), FText(v2), dbv2, FText(t2), st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(a2, apn);
  EXPECT_EQ(v2, apv);
  EXPECT_EQ(t2, ttl);
  EXPECT_EQ(dbv2, 1);
  int t = 0, inx = 0, dte = 0, k = 0;
  // Both calls return the same table number in t; the field numbers go to inx and dte for the
  // reads below.
  DSNAME("ADM.INX", t, inx, k, st);
  DSNAME("ADM.DTE", t, dte, k, st);
  int nrec = 0;
  DSNREC(t, nrec);
  // INIT and ENTER have each added one record.
  ASSERT_EQ(nrec, 2);
  std::vector<int> recs;
  // The walk starts from JNOADR, and each call moves the address on to the next record, so recs
  // holds them in the order made.
  for (int a = JNOADR, i = 0; i < 2; ++i) {
    DSADAD(t, JALLNX, a);
    recs.push_back(a);
  }
  auto exit_text = [&](int a) {
    char buf[24];
    int nc = 0;
    DSCVA1(JGET, t, a, dte, FText(buf), nc);
    return std::string(FTrim(std::string_view(buf, 24)));
  };
  int index = 0;
  DSIVA1(JGET, t, recs[1], inx, index);
  EXPECT_EQ(index, 2);
  // A record carries this mark until EXIT puts a date in its place. The first run was closed
  // without EXIT, so its record keeps the mark for good.
  EXPECT_EQ(exit_text(recs[1]), "*** NOT CLOSED ***");
  // A normal end writes the exit date into the last record only.
  DACADM("EXIT", FText(a2), FText(v2), dbv2, FText(t2), st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(exit_text(recs[0]), "*** NOT CLOSED ***");
  const std::string when = exit_text(recs[1]);
  // A date of 11 characters, a blank and a time of 8 make 20. The first hyphen is then at index 2
  // and the first colon at index 14.
  EXPECT_EQ(when.size(), 20u) << when;
  EXPECT_EQ(when[2], '-');
  EXPECT_EQ(when[14], ':');
  // LAST reads without writing.
  std::string a3(16, ' '), v3(16, ' '), t3(72, ' ');
  int dbv3 = 0;
  DACADM("LAST", FText(a3), FText(v3), dbv3, FText(t3), st);
  EXPECT_EQ(a3, apn);
  DSNREC(t, nrec);
  EXPECT_EQ(nrec, 2);
}

TEST_F(SettingsTest, NoAdministrationTable) {
  // Directory 2 gets a name index but no DADADM call. INIT works on the current directory and does
  // not fall back on the table in directory 1.
  Open(2, JNEWRW);
  int ierr = 0;
  DEDIDT(ierr);
  DEDCID(ierr);
  std::string apn = Pad("X", 16), apv = Pad("", 16), ttl = Pad("", 72);
  int dbv = 0, st = 0;
  DACADM("INIT", FText(apn), FText(apv), dbv, FText(ttl), st);
  EXPECT_EQ(st, -1);
}

// Without a database to hold them, every operation finds no settings: a
// value is reported missing and left as it was, a creation or a list store
// fails with a status, a list is not found; nothing stops the program.
TEST_F(SettingsTest, NoSettingsWithoutAnOpenDatabase) {
  int st = 0;
  DADEIC("KEPT", 7, "", st);
  ASSERT_EQ(st, 0);
  // The states build on each other and must run in this order: the database is closed, then the
  // system is reset, then it is started again with nothing open.
  const struct {
    const char* when;
    std::function<void()> setup;
  } states[] = {
      {"after the database is closed",
       [] {
         int ierr = 0;
         DSDBFS(10, 1, ierr);
       }},
      {"before the database system starts", [] { db::ResetForTests(); }},
      {"before any database is open", [] { Init(); }},
  };
  for (const auto& s : states) {
    s.setup();
    ClearOutput();
    DACHIC("KEPT", 12);
    EXPECT_TRUE(Said("DACHIC: Attempt to change a non-existing Integer Value\nDACHIC: Key: KEPT")) << s.when;
    EXPECT_TRUE(Said("Value:         12")) << s.when;
    int v = 41;
    DAGEIC("KEPT", v);
    EXPECT_EQ(v, 41) << s.when;
    EXPECT_TRUE(Said("DAGEIC: Attempt to get a non-existing Integer Value")) << s.when;
    ClearOutput();
    DACHTC("TITLE", "text");
    EXPECT_TRUE(Said("DACHTC: Attempt to change a non-existing Text Value")) << s.when;
    // The status is set to 0 before each call, so a nonzero value must come from that call and not
    // from the one before.
    st = 0;
    DADEIC("NEW", 1, "", st);
    EXPECT_NE(st, 0) << s.when;
    EXPECT_FALSE(DAKEYX("IC", "KEPT")) << s.when;
    const int one[1] = {1};
    st = 0;
    DACHIA("LIST", 1, one, 1, st);
    EXPECT_NE(st, 0) << s.when;
    int got[1] = {0}, n = 0;
    DAGEIA("LIST", 1, 1, n, got, st);
    EXPECT_EQ(st, -1) << s.when;
    EXPECT_EQ(n, 0) << s.when;
    DADLIA("*");
    int iv = 5;
    DASDIR("DA", iv);
    // Here the status is -1, unlike the -2 that an unknown action gives while a database is open.
    EXPECT_EQ(iv, -1) << s.when;
    DASDIR("RESET", iv);
  }
  // Opened again, the database holds the value it had.
  int mxdir = 0, ierr = 0;
  // The last state has left the system started, which this open needs. The value must be 7: the
  // attempts to store 12 reached nothing.
  DSDBFO(10, JOLD, "SET.MOD", mxdir, ierr);
  ASSERT_EQ(ierr, 0);
  Open(1, JOLDRW);
  int v = 0;
  DAGEIC("KEPT", v);
  EXPECT_EQ(v, 7);
}

// This needs no database and so does without the fixture. The routine fills fixed-length buffers
// with blank-padded text, and FTrim removes the padding before each comparison.
TEST(SettingsVersion, Zenfor) {
  char m[20], s[255], v[20], u[20], r[100], d[20];
  VERSION_6(FText(m), FText(s), FText(v), FText(u), FText(r), FText(d));
  EXPECT_EQ(FTrim(std::string_view(m, 20)), "ZENFOR");
  EXPECT_EQ(FTrim(std::string_view(s, 255)), "DS Auxiliary library");
  EXPECT_EQ(FTrim(std::string_view(v, 20)), "1.5-04");
  EXPECT_EQ(FTrim(std::string_view(d, 20)), "22-MAR-2004");
}

}  // namespace
}  // namespace db::test
