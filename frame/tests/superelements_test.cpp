// Superelement lists and records, loadsets and the check of the results
// files of a database.
#include "frame/superelements.h"

#include <string>
#include <vector>

#include "frame/tests/frame_fixture.h"

namespace frm::test {
namespace {

using kif::fixture::BeamModel;
using kif::fixture::BeamSuperelement;
using kif::fixture::StandardBeamFrame;

// Runs the superelement and loadset routines against a fresh frame database and small results
// files, then checks the returned arrays, the captured messages and the records read back. A test
// writes a model with WriteKin, opens it with OpenKin and passes what SUPLST lists on to FPRSUP,
// or stores loadsets and lets FCSELR check their results files. The loadset and results file
// tables belong to the common area, so Loadset and Usable need data set 1 to be current.
// Superelement records are written from data set 2, which is why the tests switch between the two.
class Superelements : public FrameDatabase {
 protected:
  void SetUp() override {
    FrameDatabase::SetUp();
    StartToolkit();
  }
  // A frame of two superelements, 1 above 2, and a hierarchy record of a
  // superelement 3 that the file does not hold.
  kif::fixture::Model TwoSuperelements() {
    BeamSuperelement top = StandardBeamFrame(), low = StandardBeamFrame();
    // SUPLST returns the first three words of a record as key, type and index, so {2, 8, 4, 1} is
    // listed as key 2, type 8, index 4. Records 2 and 3 both name 1 in their fourth word, and
    // record 1 ends with 2 and 3.
    top.hierarchy = {{1, 7, 0, 0, 2, 3}, {2, 8, 4, 1}, {3, 9, 5, 1}};
    low.number = 2;
    low.hierarchy = top.hierarchy;
    return BeamModel({top, low});
  }
  // A results file record and a loadset of one loadcase of that file.
  static void Loadset(int number, const std::string& prefix, const std::string& name, const std::string& loadset) {
    Field idx = Lookup("RIF.IDX");
    int a = -1, st = 0;
    DSRECN(idx.tab, a, st);
    PutInt(idx.tab, a, idx.fld, number);
    PutText(idx.tab, a, Lookup("RIF.PRF").fld, prefix);
    PutText(idx.tab, a, Lookup("RIF.NAM").fld, name);
    // The name is held padded to 16 characters; Usable has to pad its search text the same way to
    // find a loadset.
    PutText(idx.tab, a, Lookup("RIF.LSN").fld, Pad(loadset, 16));
    PutText(idx.tab, a, Lookup("RIF.DAT").fld, "1-JAN-2024");
    Field res = Lookup("RES.NAM");
    // The three arrays of the loadcase record have no fixed length, so their sizes are given when
    // it is created; zero is enough because nothing here reads them.
    const int sizes[3] = {0, 0, 0}, ids[3] = {Lookup("RES.ATR").fld, Lookup("RES.IDR").fld, Lookup("RES.REF").fld};
    int lc = -1;
    DERECV(res.tab, 3, sizes, ids, lc, st);
    PutText(res.tab, lc, res.fld, "       1");
    // The same number stands in RIF.IDX above, which ties the loadcase to its results file record.
    PutInt(res.tab, lc, Lookup("RES.RIF").fld, number);
    FPTLST(loadset, "Loadset " + loadset, 1, 0, 1, &lc, st);
    // A fatal assertion leaves only this helper, which must therefore return void; the calling
    // test runs on.
    ASSERT_EQ(st, 0);
  }
  // Gives 0 for a loadset that may be used and 1 for one that the check has ruled out. The loadset
  // must exist, as the address found goes straight into the read.
  static int Usable(const std::string& loadset) {
    Field f = Lookup("LST.NAM");
    return GetInt(f.tab, FindByKey(f.tab, f.fld, Pad(loadset, 16)), Lookup("LST.USE").fld);
  }
};

TEST_F(Superelements, ListAndBoxedPrint) {
  WriteKin("two", TwoSuperelements());
  OpenKin(1, "two");
  // The error code starts at 9 so that a 0 afterwards proves that the routine set it.
  int n = 3, isup[3] = {1, 2, 3}, key[3], typ[3], idx[3], hie[3], ierr = 9;
  // Three slots of 20 characters without a terminator, so the checks below build strings with
  // explicit lengths.
  char text[3 * 20];
  SUPLST(n, isup, key, typ, idx, hie, text, 20, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(std::vector<int>(key, key + 3), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(std::vector<int>(typ, typ + 3), (std::vector<int>{7, 8, 9}));
  EXPECT_EQ(std::vector<int>(idx, idx + 3), (std::vector<int>{0, 4, 5}));
  EXPECT_EQ(std::vector<int>(hie, hie + 3), (std::vector<int>{1, 2, 3}));
  // Superelement 3 is not on the file: "-" and the listing goes on.
  EXPECT_EQ(std::string(text, 20), "+                   ");
  EXPECT_EQ(std::string(text + 20, 20), "+ 1                 ");
  EXPECT_EQ(std::string(text + 40, 20), "- 2                 ");
  char names[3 * 8];
  // Drops earlier output, since the whole capture is compared with the box below.
  test_stub::ClearCaptured();
  FPRSUP(n, typ, idx, hie, text, 20, names, 8);
  // One slot of 8 characters per row: "Unknown" and a blank, three times, makes 24.
  EXPECT_EQ(std::string(names, 24), "Unknown Unknown Unknown ");
  // Index 0 of the first row is printed as N/A, and the Ref-Id column shows the values of hie.
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "",
                         "---------------------------------------------------------------",
                         "|         THE CONTENTS OF YOUR RESULTS FILE IS AS FOLLOWS     |",
                         "--------------------------------------------------------------|",
                         "|    S U P E R E L E M E N T                       | F I L E  |",
                         "|-------------------------------------------------------------|",
                         "|  Key   Type  Index  Text/Route                   |  Ref-Id  |",
                         "|-------------------------------------------------------------|",
                         "|    1      7   N/A   +                            |     1    |",
                         "|    2      8     4   + 1                          |     2    |",
                         "|    3      9     5   - 2                          |     3    |",
                         "---------------------------------------------------------------",
                         "",
                     }));
}

TEST_F(Superelements, FileWithoutHierarchyIsOneFirstLevelSuperelement) {
  BeamSuperelement b = StandardBeamFrame();
  b.hierarchy.clear();
  WriteKin("flat", BeamModel({b}));
  OpenKin(1, "flat");
  int n = 0, key[1], typ[1], idx[1], hie[1], ierr = 9;
  char text[30];
  // The count works both ways: 0 with no list asks for whatever the file holds, and the number
  // found comes back in n.
  SUPLST(n, nullptr, key, typ, idx, hie, text, 30, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(key[0], 1);
  EXPECT_EQ(typ[0], 1);
  EXPECT_EQ(hie[0], 0);
  // The text has 24 characters and is filled with 6 blanks to the slot length of 30.
  EXPECT_EQ(std::string(text, 30), "First level superelement      ");
  char names[8];
  FPRSUP(n, typ, idx, hie, text, 30, names, 8);
  EXPECT_TRUE(Said("|    1      1   N/A   First level superelement     |     0    |"));
}

TEST_F(Superelements, MissingRecordIsReportedWithTheRoutine) {
  WriteKin("two", TwoSuperelements());
  OpenKin(1, "two");
  // The hierarchy has records for 1 to 3 only, so asking for 5 fails.
  int n = 1, isup[1] = {5}, key[1], typ[1], idx[1], hie[1], ierr = 0;
  char text[8];
  SUPLST(n, isup, key, typ, idx, hie, text, 8, ierr);
  EXPECT_NE(ierr, 0);
  EXPECT_EQ(ierr, 7305);  // beyond the table
  // The status is right-aligned in six columns after the equals sign: two blanks before 7305, five
  // before a 1.
  EXPECT_TRUE(Said("Routine SUPLST, Call to GRES73, Status =  7305"));
  EXPECT_TRUE(Said("Please contact your local KALIX representative"));
}

TEST_F(Superelements, RecordsAndDataSets) {
  DataSet(2);
  int ierr = 9;
  FPTSUP("TOP", 1, 0, "The top superelement", 1, 2, "1-JAN-2024", 1, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(Current(), 2);
  int dds = 0;
  // Leaves data set 2 so that GET can be seen to report it without switching, while SET further
  // down does switch.
  Switch(1);
  SUPDIR("GET", "TOP", dds, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(dds, 2);
  EXPECT_EQ(Current(), 1);
  SUPDIR("GET", "OTHER", dds, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_TRUE(Said("I Cannot Find Superelement OTHER"));
  EXPECT_EQ(Current(), 1);
  SUPDIR("SET", "TOP", dds, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(Current(), 2);
  // The string must have its full length beforehand, because the setting is written into the
  // existing characters.
  std::string se(16, ' ');
  DAGETC("SUPERELEMENT", FText(se));
  EXPECT_EQ(se, Pad("TOP", 16));
  Field f = Lookup("SUP.NAM");
  EXPECT_EQ(f.found, false);  // SUP lives in the common area
  // The exit is checked in a child process, so this test survives the call that ends the program
  // with code 1.
  EXPECT_EXIT(SUPDIR("PUT", "TOP", dds, ierr), ::testing::ExitedWithCode(1), "");
}

TEST_F(Superelements, LoadsetRecord) {
  // The test creates no loadcases with these addresses; FPTLST stores the list as given and in
  // this order.
  const int recs[3] = {7, 8, 9};
  // The index in force when the loadset is written ends up in its LST.UTS field.
  frm::SetUnitsIndex(4);
  int ierr = 9;
  FPTLST("LS1", "First loadset", 2, 1, 3, recs, ierr);
  EXPECT_EQ(ierr, 0);
  Field f = Lookup("LST.NAM");
  const int a = FindByKey(f.tab, f.fld, Pad("LS1", 16));
  ASSERT_NE(a, -1);
  EXPECT_EQ(FTrim(GetText(f.tab, a, Lookup("LST.TXT").fld, 72)), "First loadset");
  EXPECT_EQ(GetInt(f.tab, a, Lookup("LST.TYP").fld), 2);
  EXPECT_EQ(GetInt(f.tab, a, Lookup("LST.CMP").fld), 1);
  EXPECT_EQ(GetInt(f.tab, a, Lookup("LST.USE").fld), 0);
  EXPECT_EQ(GetInt(f.tab, a, Lookup("LST.UTS").fld), 4);
  int n = 3, v[3] = {0, 0, 0};
  DEDYIA(JGET, f.tab, a, Lookup("LST.REC").fld, 1, n, v);
  EXPECT_EQ(std::vector<int>(v, v + 3), (std::vector<int>{7, 8, 9}));
}

// The replacement opener is a plain function and carries no state, so each round sets its reply
// here before calling FCSELR.
std::string g_open_answer;
void Answer(int, std::string_view, std::string_view, std::string_view, FText status) { status.assign(g_open_answer); }

TEST_F(Superelements, CheckMarksEveryLoadsetAndSelectsTheNamedOne) {
  WriteKin("good", TwoSuperelements());
  Loadset(1, dir_.dir(), "good", "LSGOOD");
  // No file of this name is written, so this loadset must fail the check.
  Loadset(2, dir_.dir(), "gone", "LSGONE");
  DataSet(2);
  int ierr = 0;
  FPTSUP("TOP", 1, 0, " ", 1, 2, " ", 1, ierr);
  DACHTC("SUPERELEMENT", Pad("TOP", 16));
  test_stub::ClearCaptured();
  std::string name = Pad("LSGOOD", 16);
  // The name selects one loadset, yet all of them are checked: LSGONE is reported and marked
  // although LSGOOD was asked for.
  FCSELR(FText(name), ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(name, Pad("LSGOOD", 16));
  // The check reads common tables but must return with the caller's data set current.
  EXPECT_EQ(Current(), 2);
  Switch(1);
  EXPECT_EQ(Usable("LSGOOD"), 0);
  EXPECT_EQ(Usable("LSGONE"), 1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "I Cannot Find Results File associated with Loadset LSGONE",
                         "The Results File details are as follows:",
                         "Prefix  : " + std::string(FCut(dir_.dir(), 54)),
                         "Name    : gone",
                         "Created : 1-JAN-2024",
                         "",
                         "IMPORTANT : You cannot use Loadset LSGONE",
                         "",
                     }))
      << Joined();
  EXPECT_EQ(test_stub::CapturedSeverities(), (std::vector<int>{2, 0}));
  // The results file of LSGOOD is the toolkit's input again: superelement
  // 1 (the setting's) is selected.
  int nw = 0, ref = 2, st = 0;
  float buf[20];
  // Reading straight from the toolkit shows that a file is still open: record 2 of GCOORD must
  // arrive with 2.0 as its third word.
  GRES73("GCOORD", nw, &ref, 1, buf, 20, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(buf[2], 2.0f);
  // An unusable loadset and an unknown one come back as "** None **".
  for (const char* n : {"LSGONE", "NOSUCH"}) {
    test_stub::ClearCaptured();
    name = Pad(n, 16);
    FCSELR(FText(name), ierr);
    // The error code stays 0 when a loadset cannot be used, so a caller has to look at the
    // returned name.
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(name, Pad("** None **", 16));
  }
  // The capture is cleared in each round, so these messages come from the last one, NOSUCH.
  EXPECT_TRUE(Said("I cannot Find Loadset NOSUCH"));
  EXPECT_TRUE(Said("Your database is corrupted. You are advised to re-create"));
  // The superelement of the setting is unknown: the selection fails.
  DACHTC("SUPERELEMENT", Pad("NOSUCH", 16));
  test_stub::ClearCaptured();
  name = Pad("LSGOOD", 16);
  FCSELR(FText(name), ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_TRUE(Said("Routine FCSELR, Call to FGSUPH, Status =     1"));
}

TEST_F(Superelements, EmptyAndResultlessFilesAndUnsafeNames) {
  Loadset(1, dir_.dir(), "a", "LSA");
  Loadset(2, dir_.dir(), "b\n", "LSB");
  frm::SetResultsFileOpenerForTests(Answer);
  struct Case {
    const char* answer;
    std::vector<std::string> lines;
  };
  const std::string prefix = "Prefix  : " + std::string(FCut(dir_.dir(), 54));
  const Case cases[] = {
      {"EMPTY",
       {"Results file associated with Loadset LSA              is empty",
        "Someone might have tampered with the original Results File",
        "The Original Results File details are as follows:", prefix, "Name    : a", "Created : 1-JAN-2024", "",
        "IMPORTANT : You cannot use Loadset LSA", ""}},
      {"NONE",
       {"Results file associated with Loadset LSA             contains no Results",
        "Someone might have tampered with the original Results File",
        "The Original Results File details are as follows:", prefix, "Name    : a", "Created : 1-JAN-2024", "",
        "IMPORTANT : You cannot use Loadset LSA"}},
  };
  for (const Case& c : cases) {
    g_open_answer = c.answer;
    test_stub::ClearCaptured();
    // A blank name asks for no loadset, but the check of all loadsets still runs.
    std::string name(16, ' ');
    int ierr = 9;
    FCSELR(FText(name), ierr);
    EXPECT_EQ(ierr, 0);
    // In the second round both loadsets are already marked 1; the new messages show that marked
    // ones are checked again.
    EXPECT_EQ(Usable("LSA"), 1);
    // LSB's name holds a control character: never opened, not found.
    EXPECT_EQ(Usable("LSB"), 1);
    // Only the leading lines are compared, 9 for EMPTY and 8 for NONE, because the report on LSB
    // follows them.
    std::vector<std::string> first(Lines().begin(), Lines().begin() + static_cast<long>(c.lines.size()));
    EXPECT_EQ(first, c.lines) << Joined();
    EXPECT_TRUE(Said("I Cannot Find Results File associated with Loadset LSB"));
  }
  // The opener outlives the test, so it is put back here; the checks above are all non-fatal, and
  // a failed one still gets this far.
  frm::SetResultsFileOpenerForTests(nullptr);
}

}  // namespace
}  // namespace frm::test
