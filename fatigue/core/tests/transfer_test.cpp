// FILE OPEN and FILE TRANSFER of a results file of one solid element.
#include <gtest/gtest.h>

#include <string>

#include "fatigue/core/tests/core_fixture.h"
#include "ui/appif.h"

namespace sf::test {
namespace {

using ResultsFile = CoreDatabase;

// Drives FILE OPEN and FILE TRANSFER with small generated results files and checks return codes,
// messages and stored records. Every test starts a session first; a transfer then needs a file
// that has been opened. After a transfer the model tables are read in data set 2, which has become
// current, while the common tables need a DataSetGuard on data set 1. The remaining tests cover
// the refusals, a bad file name and a database that is closed and started again.
TEST_F(ResultsFile, OneSolidModelIsTransferredWithItsCasesAndDirection) {
  ASSERT_EQ(Start(), 0);
  WriteKin("R1");
  ASSERT_EQ(Open("R1"), 0) << Joined();
  EXPECT_TRUE(Said("Use command FILE TRANSFER in order to select ONE superelement"));
  ASSERT_EQ(TransferModel(), 0) << Joined();
  for (const char* line :
       {"Number of Materials Transferred...... : 1", "Number of Joints Transferred......... : 8",
        "Number of Elements Transferred....... : 1", "Set SOLIDS has      1 elements. All elements are transferred",
        "Number of Loadcases Transferred...... : 3", "Number of wave directions found ..... : 1",
        "Number of wave frequencies found .... : 3", "Fatigue check type is set to ........ : STOCHASTIC",
        "Your current superelement is......... : MODEL", "Your current loadset is.............. : NONE"})
    EXPECT_TRUE(Said(line)) << line << "\n" << Joined();
  EXPECT_EQ(CurrentDataSet(), 2);
  EXPECT_EQ(TextSetting("SUPERELEMENT"), "MODEL");
  EXPECT_EQ(TextSetting("LOADSET"), "NONE");
  EXPECT_EQ(TextSetting("FATIGUE CHECK"), "STOCHASTIC");

  // Directory 2: material, joints, member, positions and sets.
  const int mat = FindText(F("MAT.NAM"), NumberName(1));
  // Record numbers are above 0, and the reads below index by this one, so a failed look-up has to
  // end the test here.
  ASSERT_GT(mat, 0);
  const std::vector<float> pro = Reals(F("MAT.PRO"), mat, 20);
  ASSERT_GE(pro.size(), 8u);
  EXPECT_FLOAT_EQ(pro[0], 2.1e11f);
  // Derived from pro[0]: 2.1e11 / 1050 is 2.0e8, and the next value is 1.5 times that, 3.0e8.
  EXPECT_FLOAT_EQ(pro[5], 2.1e11f / 1050);
  EXPECT_FLOAT_EQ(pro[6], 1.5f * (2.1e11f / 1050));
  EXPECT_GT(FindText(F("JNT.NAM"), NumberName(101)), 0);
  const int corner = FindText(F("JNT.NAM"), Pad("CORNER", 8));
  ASSERT_GT(corner, 0);
  EXPECT_EQ(Left(Text(F("JNT.TXT"), corner, 72)), "The far corner");
  const int member = FindText(F("MEM.NAM"), NumberName(1001));
  ASSERT_GT(member, 0);
  EXPECT_EQ(Int(F("MEM.TYP"), member), 21);
  const std::vector<int> joints = Ints(F("MEM.JNT"), member, 20);
  ASSERT_EQ(joints.size(), 20u);  // a fixed array: 8 nodes and room
  EXPECT_EQ(joints[6], corner);   // the seventh node of the element is internal node 8
  EXPECT_EQ(Ints(F("JNT.MEM"), corner, 80)[0], member);
  const std::vector<float> axes = Reals(F("MEM.COS"), member, 12);
  ASSERT_EQ(axes.size(), 12u);
  EXPECT_FLOAT_EQ(axes[0], 0.01f);
  // The first and the last of the twelve values are checked, so a shifted or shortened array would
  // show.
  EXPECT_FLOAT_EQ(axes[11], 0.12f);
  EXPECT_EQ(Int(F("MEM.NSP"), member), 8);
  // Next with -1 gives the first record of the table and the outer Next the one after it, so the
  // member must point at the second POS.VAL record.
  EXPECT_EQ(Int(F("MEM.FCK"), member), Next(F("POS.VAL"), Next(F("POS.VAL"), -1)));
  int set = 0, found = 0;
  // Set names are held right-adjusted in 8 characters, hence the two leading blanks before SOLIDS.
  DMSETN(Pad("  SOLIDS", 8), F("MEM.NAM").tab, set, found);
  EXPECT_EQ(found, 1);
  // A set whose members are not all part of the model is reduced rather than refused: 3 of the 4
  // joints of BASE arrive, and the text differs from that of the complete set SOLIDS.
  EXPECT_TRUE(Said("Set BASE has      4 joints.   3 joints   are transferred")) << Joined();
  // The dialogs' list of element sets is refilled at its next update.
  int refill = 0, st = 0;
  XSGINT("ElementSet", refill, st);
  EXPECT_EQ(refill, 1);
  // The result directories.
  EXPECT_EQ(RunPar().dir_fs1, 3);
  EXPECT_EQ(RunPar().component_dir_base, 11);

  // Common area: RIF, SUP, RES, LST and FWD.
  DataSetGuard guard(1);
  const int rif = Next(F("RIF.IDX"), -1);
  EXPECT_EQ(Text(F("RIF.DAT"), rif, 72), Pad("  Uknown  ", 72));
  EXPECT_EQ(Left(Text(F("RIF.LSN"), rif, 16)), "NONE");
  const int sup = FindText(F("SUP.NAM"), Pad("MODEL", 16));
  ASSERT_GT(sup, 0);
  // The superelement is named in data set 1, and this field leads to the data set that holds its
  // model, the one found current above.
  EXPECT_EQ(Int(F("SUP.DDS"), sup), 2);
  const int first = FindText(F("RES.NAM"), Pad("FIRST1", 8));
  ASSERT_GT(first, 0);
  EXPECT_EQ(Left(Text(F("RES.TXT"), first, 72)), "First frequency");
  EXPECT_GT(FindText(F("RES.NAM"), NumberName(102)), 0);
  // Directions are looked up by an exact integer key; the same direction reads 0.5 in dir_angle
  // below.
  const int dir = FindInt(F("FWD.DIR"), 38865);
  ASSERT_GT(dir, 0);
  EXPECT_EQ(Text(F("FWD.STA"), dir, 8), "$NONE   ");
  const std::vector<float> omega = Reals(F("FWD.OMG"), dir, 120);
  // Up to 120 values are asked for and 3 come back, so the length is the record's own, unlike the
  // fixed array of MEM.JNT.
  ASSERT_EQ(omega.size(), 3u);
  EXPECT_FLOAT_EQ(omega[2], 0.6f);
  // The direction holds record numbers of RES, so the loadcase record found by name must be its
  // first entry.
  EXPECT_EQ(Ints(F("FWD.RES"), dir, 120)[0], first);
  const WaveEnvironment& e = WaveEnv();
  EXPECT_EQ(e.NDIR, 1);
  EXPECT_EQ(e.NOMG, 3);
  EXPECT_FLOAT_EQ(e.dir_angle[0], 0.5f);
}

// The steps share one session and build on each other: R1 stays open through the refused requests,
// and the transfer near the end succeeds in spite of them. Clear goes before a step whose text
// could otherwise be matched by lines of an earlier one.
TEST_F(ResultsFile, RefusalsGiveTheirTexts) {
  ASSERT_EQ(Start(), 0);
  WriteKin("R1");
  WriteKin("R2");
  // Transfer before a file is open.
  PutInt("Super", 1);
  // Super has been given a value first, so the refusal comes from the missing file and not from an
  // undefined superelement.
  EXPECT_EQ(Call(SFRESF, "Fil+Tra+Acc"), 1);
  EXPECT_TRUE(Said("No interface file is open. Use command File Open to identify file.")) << Joined();
  // A file that is not there, an empty one and one that is no results file.
  EXPECT_EQ(Open("NOFILE"), 1);
  EXPECT_TRUE(Said("Results file cannot be found"));
  vtest::WriteWholeFile("EMPTY.KIN", "");
  Clear();
  EXPECT_EQ(Open("EMPTY"), 1);
  // Either text is accepted for a file of no length, but the status has to be 1 in both cases.
  EXPECT_TRUE(Said("Results file is empty") || Said("Results file cannot be found")) << Joined();
  ASSERT_EQ(Open("R1"), 0);
  // The same file again, then a second file.
  Clear();
  PutAlt("Format", "KIU Unformatted");
  // No name is entered again, so the name R1 is still in force. Opening the same file twice gives
  // a message but status 0, whereas another file gives 1.
  EXPECT_EQ(Call(SFRESF, "Fil+Opn+Acc"), 0);
  EXPECT_TRUE(Said("The file R1 is already open.")) << Joined();
  EXPECT_EQ(Open("R2"), 1);
  EXPECT_TRUE(Said(
      "Only 1 Results File may be connected to the database. The FILE OPEN command you have just issued is ignored."))
      << Joined();
  EXPECT_EQ(Call(SFRESF, "Fil+Opn+Upd"), 1);
  EXPECT_TRUE(Said("have just issued is ignored"));
  // An undefined superelement, then more than one.
  Clear();
  // With a file open and no superelement stored the update step is accepted; the same call returns
  // 1 once a transfer has been made.
  EXPECT_EQ(Call(SFRESF, "Fil+Tra+Upd"), 0);
  int st = 0;
  XSUNDF("Super", st);
  EXPECT_EQ(Call(SFRESF, "Fil+Tra+Acc"), 1);
  EXPECT_TRUE(Said("Superelement is undefined. Please select superelement to transfer.")) << Joined();
  // The same superelement picked twice still counts as two: the number of picks is checked, not
  // whether they differ.
  const int two[2] = {1, 1};
  int stored = 0;
  XSPIVC("Super", two, 2, stored, st);
  EXPECT_EQ(Call(SFRESF, "Fil+Tra+Acc"), 1);
  EXPECT_TRUE(Said("Only ONE superelement can be transferred to the database.")) << Joined();
  // A transfer, then a second one.
  ASSERT_EQ(TransferModel(), 0) << Joined();
  Clear();
  PutInt("Super", 1);
  EXPECT_EQ(Call(SFRESF, "Fil+Tra+Acc"), 1);
  EXPECT_TRUE(Said("A Superelement is already present in database.")) << Joined();
  EXPECT_EQ(Call(SFRESF, "Fil+Tra+Upd"), 1);
  EXPECT_TRUE(Said("A Superelement is already present in database."));
  // Also with the common area current.
  Clear();
  SETCDR(1, st);
  EXPECT_EQ(Call(SFRESF, "Fil+Tra+Acc"), 1);
  EXPECT_TRUE(Said("A Superelement is already present in database.")) << Joined();
  EXPECT_EQ(Call(SFRESF, "Fil+Xyz+Acc"), 1);
  EXPECT_TRUE(Said("Sorry, feature not implemented"));
}

// The name is refused before a file reference is made: the open returns 1 and no RIF.IDX record
// exists afterwards.
TEST_F(ResultsFile, FileNamesWithControlCharactersAreRefused) {
  ASSERT_EQ(Start(), 0);
  EXPECT_EQ(Open("R\x01"), 1);
  EXPECT_TRUE(Said("Name      of the file name refused: it holds a control character.")) << Joined();
  EXPECT_EQ(Count(F("RIF.IDX")), 0);
}

TEST_F(ResultsFile, ReopenedDatabaseNamesItsSuperelementAndHasNoRuns) {
  ASSERT_EQ(Start(), 0);
  WriteKin("R1");
  ASSERT_EQ(Open("R1"), 0);
  ASSERT_EQ(TransferModel(), 0);
  // Ending the session and resetting the program state means that the superelement, data set and
  // wave direction found below have to come from the stored database. The captured lines are
  // dropped too, so the texts belong to the second start.
  Exit();
  Reset();
  test_stub::ClearCaptured();
  ASSERT_EQ(Start("Old"), 0) << Joined();
  EXPECT_TRUE(Said("Current Superelement is..... MODEL")) << Joined();
  EXPECT_TRUE(Said("Current Loadset is ......... NONE"));
  EXPECT_TRUE(Said("No Fatigue Check Results exist."));
  EXPECT_EQ(CurrentDataSet(), 2);
  EXPECT_FALSE(RunPar().new_database);
  EXPECT_EQ(RunPar().dir_sta, 11);
  EXPECT_EQ(WaveEnv().NDIR, 1);
}

}  // namespace
}  // namespace sf::test
