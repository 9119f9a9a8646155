// The module's identity, its directory switch, the four tables and the
// named settings on a new model database.
#include <string>
#include <vector>

#include "environment/tests/env_fixture.h"

namespace env::test {
namespace {

TEST(Version, Texts) {
  char module[20], sub[40], ver[10], upd[4], fifth[4], date[12];
  VERSION_3(FText(module), FText(sub), FText(ver), FText(upd), FText(fifth), FText(date));
  EXPECT_EQ(FText(module).str(), "KESMET");
  EXPECT_EQ(FText(sub).str(), "Environment and Fatigue module");
  EXPECT_EQ(FText(ver).str(), "3.5-11");
  // view() compares all four characters, so these texts must be blank-filled; str() above compares
  // without the filling blanks.
  EXPECT_EQ(FText(upd).view(), "    ");
  EXPECT_EQ(FText(fifth).view(), "    ");
  EXPECT_EQ(FText(date).str(), "11-MAY-2009");
}

using Tables = EnvDatabase;

TEST_F(Tables, EveryFieldFoundByName) {
  // The kind is compared for the JRARD and JCARD entries; for the others the test requires only
  // that the name is found. A field renamed in the tables has to be renamed here too.
  const std::vector<std::pair<const char*, int>> fields = {
      {"FUN.NAM", JCKEY}, {"FUN.TXT", JCAFF}, {"FUN.TYP", JCVAF}, {"FUN.SCL", JIARF}, {"FUN.PAR", JRARV},
      {"FUN.FRQ", JRARD}, {"FUN.AMP", JRARD}, {"FWD.DIR", JIKEY}, {"FWD.TXT", JCVAF}, {"FWD.ANG", JRVAR},
      {"FWD.PRB", JRVAR}, {"FWD.STA", JCVAF}, {"FWD.OMG", JRARV}, {"FWD.RES", JIARV}, {"SNC.NAM", JCKEY},
      {"SNC.TXT", JCVAF}, {"SNC.TYP", JCVAF}, {"SNC.OPT", JCAFF}, {"SNC.PAR", JRARF}, {"SNC.THI", JRARF},
      {"SNC.UTS", JIVAR}, {"SNC.SLK", JRVAR}, {"WST.NAM", JCKEY}, {"WST.TXT", JCVAF}, {"WST.TYP", JCVAF},
      {"WST.PAR", JRARV}, {"WST.HSI", JRARD}, {"WST.TZI", JRARD}, {"WST.PRB", JRARD}, {"WST.SPC", JCARD},
      {"WST.SPR", JCARD}, {"WST.ASP", JCVAF}, {"WST.INP", JCVAF}};
  for (const auto& [name, kind] : fields) {
    const Field f = Lookup(name);
    EXPECT_TRUE(f.found) << name;
    // The name index gives the element kind of dynamic arrays.
    if (kind == JRARD || kind == JCARD) {
      EXPECT_EQ(f.kind, kind) << name;
    }
  }
  // Field sizes that records rely on.
  const Field snc = Lookup("SNC.NAM"), par = Lookup("SNC.PAR"), opt = Lookup("SNC.OPT");
  int a = -1, ierr = 0;
  // Field lengths are asked for a given record, so one is created first.
  DSRECN(snc.tab, a, ierr);
  ASSERT_EQ(ierr, 0);
  int lamax = 0, laused = 0, lsmax = 0, lsused = 0;
  DSFLDL(snc.tab, a, par.fld, lamax, laused, lsmax, lsused);
  // SNC.PAR holds 10 numbers, and SNC.OPT below holds 2 texts of 72 characters.
  EXPECT_EQ(lamax, 10);
  DSFLDL(snc.tab, a, opt.fld, lamax, laused, lsmax, lsused);
  EXPECT_EQ(lamax, 2);
  EXPECT_EQ(lsmax, 72);
}

// The number of records of a settings table (in directory 1 here).
int Count(const char* table) {
  const Field f = Lookup(table);
  // Stays -1 when the table is not found, which tells a missing table from an empty one.
  int n = -1;
  if (f.found) DSNREC(f.tab, n);
  return n;
}

TEST_F(Tables, ExactlyTheFifteenSettingsWithTheirDefaults) {
  // 5 integer, 9 real and 1 text setting make the fifteen. The counts catch an extra setting,
  // while the loops below catch a missing key or a changed default.
  EXPECT_EQ(Count("DIC"), 5);
  EXPECT_EQ(Count("DRC"), 9);
  EXPECT_EQ(Count("DCC"), 1);
  const std::vector<std::pair<const char*, int>> ints = {{"ABSCISSA AXIS", 1},
                                                         {"ORDINATE VALUES", 1},
                                                         {"RAINFLOW OPTION", 0},
                                                         {"RAINFLOW NOF STEPS", 14},
                                                         {"RAINFLOW SEED", 123456}};
  for (const auto& [key, want] : ints) {
    // None of the defaults is -99, so a key that sets no value fails the comparison.
    int v = -99;
    DAGEIC(key, v);
    EXPECT_EQ(v, want) << key;
  }
  const std::vector<std::pair<const char*, float>> reals = {
      {"RAINFLOW TIME STEPS", 0.2f}, {"GRAVITY", 9.81f},        {"WATER DENSITY", 1025.0f},
      {"TOLERANCE HS", 0.01f},       {"TOLERANCE TZ", 0.01f},   {"TOLERANCE FR", 0.001f},
      {"TOLER DIR DEG", 0.005f},     {"TOLER FROUDE", 0.0005f}, {"DISPLAY ID Space", 1.0f}};
  for (const auto& [key, want] : reals) {
    float v = -99;
    DAGERC(key, v);
    // Compared exactly: the default must be the same float as the literal, not just close to it.
    EXPECT_EQ(v, want) << key;
  }
  std::string name(80, 'x');
  DAGETC("DISPLAY ID Name", FText(name));
  // The name starts as 80 x characters, so the blanks must come from the setting and fill the
  // whole length.
  EXPECT_EQ(name, std::string(80, ' '));
  EXPECT_TRUE(Lines().empty());
}

TEST_F(Tables, DirectorySwitchSavesAndRestoresTheCallersDirectory) {
  // Makes directory 2 the caller's current one, so that a switch to the module's directory 1 can
  // be seen.
  Open(2, JNEWRW);
  ASSERT_EQ(CurrentDirectory(), 2);
  struct Step {
    const char* option;
    int status, dir;
  };
  // Calls do not nest: a second "EF" and a second "RESET" do nothing.
  const Step steps[] = {{"EF", 0, 1}, {"EF", 0, 1}, {"RESET", 0, 2}, {"RESET", 0, 2}, {"OTHER", -2, 2}};
  // The rows must run in order, because EFSDIR remembers the caller's directory between calls. The
  // first "EF" goes from 2 to 1 and the first "RESET" returns to 2; an unknown option gives -2 and
  // switches nothing.
  for (const Step& s : steps) {
    int st = 9;
    EFSDIR(s.option, st);
    EXPECT_EQ(st, s.status) << s.option;
    EXPECT_EQ(CurrentDirectory(), s.dir) << s.option;
  }
  // Called from the module directory itself nothing is switched either way.
  int st = 9, ierr = 0;
  DSDIRC(10, 1, ierr);
  EFSDIR("EF", st);
  EXPECT_EQ(CurrentDirectory(), 1);
  EFSDIR("RESET", st);
  // The directory stays 1: "RESET" must not go back to the 2 remembered in the steps above.
  EXPECT_EQ(CurrentDirectory(), 1);
  // "INSTALL" records no directory to switch to: "EF" reports it.
  DSDIRC(10, 2, ierr);
  EFSDIR("INSTALL", st);
  EFSDIR("EF", st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(CurrentDirectory(), 2);
  // The failed "EF" switched nothing, so "RESET" has nothing to undo and directory 2 stays
  // current.
  EFSDIR("RESET", st);
  EXPECT_EQ(CurrentDirectory(), 2);
}

TEST_F(Tables, DirectorySwitchBeforeTheSettingsDirectoryIsFatal) {
  // Puts the settings back to a state without a settings directory, although SetUp has already
  // prepared the database.
  db::settings::ResetForTests();
  // The statement runs in a child process, so its exit with code 1 does not end the test program.
  // The last argument is matched against the error output, which must name EFSDIR.
  EXPECT_EXIT(
      {
        int st = 0;
        EFSDIR("EF", st);
      },
      ::testing::ExitedWithCode(1), "EFSDIR");
}

}  // namespace
}  // namespace env::test
