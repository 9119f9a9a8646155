// Counting stored runs by kind and deleting one with everything it owns.
#include "fatigue/hotspots/runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "database/ds.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/hotspots/delete.h"
#include "fatigue/hotspots/install.h"
#include "fatigue/hotspots/tests/hotspots_fixture.h"
#include "frame/runs.h"
#include "frame/selections.h"
#include "runtime/system/failures.h"
#include "ui/appif.h"

namespace sf::test {
namespace {

const char* const kResultTables[8] = {"FS1", "FS2", "PCS", "PDS", "MM0", "MM1", "MM2", "MM4"};
// The variable-length fields of each result table.
const char* const kVariableFields[8][4] = {
    {"SP1", "SP2", "SMX", nullptr}, {"SP3", "SPM", "WBP", "STA"}, {"PCS"}, {"PDS"}, {"MM0"}, {"MM1"}, {"MM2"}, {"MM4"}};

class Runs : public PlateDatabase {
 protected:
  void SetUp() override {
    PlateDatabase::SetUp();
    StartOn(Plate{});
  }

  // A RUN record NAME of TYPE with check type CHECK; SAVED as entry 10 of
  // RUN.LRS says; USES usage-factor records, one record in every result
  // table and its wave environment (ENV). Its record.
  static int AddRun(const std::string& name, const std::string& check, bool saved, int uses,
                    const std::string& type = "FATIGUE") {
    DataSetGuard guard(2);
    const Fld nam = F("RUN.NAM");
    int rec = -1, st = 0;
    DERECN(nam.tab, rec, st);
    EXPECT_EQ(st, 0);
    SetText(nam, rec, Right(name, 8), 8);
    SetText(F("RUN.TYP"), rec, type, 16);
    SetText(F("RUN.CHK"), rec, check, 8);
    std::vector<int> lrs(100, 0);
    lrs[9] = saved ? 0 : 1;
    SetInts(F("RUN.LRS"), rec, lrs);
    const Fld userun = F("USE.RUN");
    for (int k = 0; k < uses; ++k) {
      int u = -1;
      DSRECN(userun.tab, u, st);
      SetInt(userun, u, rec);
      SetInt(F("USE.INT"), u, 1000 * rec + k);
    }
    for (int t = 0; t < 8; ++t) {
      DataSetGuard result(3 + t);
      const std::string code = kResultTables[t];
      const Fld idt = F(code + ".IDT");
      std::vector<int> fields;
      for (const char* v : kVariableFields[t])
        if (v) fields.push_back(F(code + "." + v).fld);
      const std::vector<int> sizes(fields.size(), 1);
      int r = -1;
      DSRECV(idt.tab, static_cast<int>(fields.size()), sizes.data(), fields.data(), r, st);
      EXPECT_EQ(st, 0);
      const int key[3] = {rec, 1, 1};
      SetInts(idt, r, key);
    }
    DataSetGuard common(1);
    const Fld env = F("ENV.NAM");
    std::vector<int> arrays;
    for (const char* a : {"PRD", "ANG", "SPR", "SPC", "TZC", "HSC", "KTZ", "KDI", "KMW", "HSS", "PRS", "WDS"})
      arrays.push_back(F(std::string("ENV.") + a).fld);
    const std::vector<int> ones(arrays.size(), 1);
    int e = -1;
    DSRECV(env.tab, static_cast<int>(arrays.size()), ones.data(), arrays.data(), e, st);
    EXPECT_EQ(st, 0);
    SetText(env, e, Right(name, 8), 8);
    return rec;
  }
  // The ENV records of run NAME.
  static int Environments(const std::string& name) {
    DataSetGuard guard(1);
    const Fld env = F("ENV.NAM");
    int n = 0;
    for (int e = Next(env, -1); e != -1; e = Next(env, e)) n += Text(env, e, 8) == Right(name, 8);
    return n;
  }

  static int Count(const std::string& kind) {
    int n = -1, st = -1;
    SFNRUN(kind, n, st);
    EXPECT_EQ(st, 0);
    return n;
  }
  static int Uses(int run) {
    DataSetGuard guard(2);
    const Fld userun = F("USE.RUN");
    int n = 0;
    for (int u = Next(userun, -1); u != -1; u = Next(userun, u)) n += Int(userun, u) == run;
    return n;
  }
  // The result records of RUN in table T.
  static int Results(int t, int run) {
    DataSetGuard guard(3 + t);
    const Fld idt = F(std::string(kResultTables[t]) + ".IDT");
    int n = 0;
    for (int r = Next(idt, -1); r != -1; r = Next(idt, r)) n += Ints(idt, r, 3)[0] == run;
    return n;
  }
  static void NameSet(const std::string& name) {
    DataSetGuard guard(2);
    int st = 0;
    FSMCPY(Right("ALL", 8), Right(name, 8), st);
    ASSERT_EQ(st, 0);
  }
  static bool SetExists(const std::string& name) {
    DataSetGuard guard(2);
    int iset = -1, found = 0;
    DMSETN(Right(name, 8), F("MEM.NAM").tab, iset, found);
    return found != 0;
  }
};

TEST_F(Runs, CountsByKind) {
  for (const char* k : {"Exe", "SEx", "Ele", "SEl", "Hot", "SHo", "XYZ"}) EXPECT_EQ(Count(k), 0) << k;
  AddRun("E1", "ELEMENT ", true, 0);
  AddRun("E2", "ELEMENT ", false, 0);
  AddRun("H1", "HOTSPOT ", true, 0);
  AddRun("H2", "HOTSPOT ", false, 0);
  AddRun("H3", "HOTSPOT ", true, 0);
  struct {
    const char* kind;
    int count;
  } cases[] = {{"Exe", 5}, {"SEx", 3}, {"Ele", 2}, {"SEl", 1}, {"Hot", 3}, {"SHo", 2}, {"XYZ", 0}, {"exe", 0}};
  for (auto c : cases) EXPECT_EQ(Count(c.kind), c.count) << c.kind;
}

// Deletes run RUNA and then run RUNB by REMOVE (a deletion routine of the
// fatigue run NAME, right-adjusted): each goes with everything it owns and
// leaves the other run's records.
class Deletion : public Runs {
 protected:
  void DeleteRunAThenRunB(void (*remove)(std::string_view name, int& status)) {
    const int a = AddRun("RUNA", "ELEMENT ", true, 3);
    const int b = AddRun("RUNB", "HOTSPOT ", true, 2);
    NameSet("RUNA");
    NameSet("RUNB");
    RunPar().run_name.set(Right("RUNA", 8));
    RunPar().run_record = a;

    int st = -1;
    remove(Right("RUNA", 8), st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(Count("Exe"), 1);
    EXPECT_EQ(Uses(a), 0);
    EXPECT_EQ(Uses(b), 2);
    for (int t = 0; t < 8; ++t) {
      EXPECT_EQ(Results(t, a), 0) << kResultTables[t];
      EXPECT_EQ(Results(t, b), 1) << kResultTables[t];
    }
    EXPECT_FALSE(SetExists("RUNA"));
    EXPECT_TRUE(SetExists("RUNB"));
    EXPECT_EQ(Environments("RUNA"), 0);
    EXPECT_EQ(Environments("RUNB"), 1);
    EXPECT_EQ(RunPar().run_name.view(), Right("RUNB", 8));
    EXPECT_EQ(RunPar().run_record, b);

    // A hotspot run made no set and deletes none; no run left: no current run.
    remove(Right("RUNB", 8), st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(Count("Exe"), 0);
    EXPECT_TRUE(SetExists("RUNB"));
    EXPECT_EQ(Uses(b), 0);
    EXPECT_EQ(Environments("RUNB"), 0);
    EXPECT_EQ(RunPar().run_name.view(), std::string(8, ' '));
  }
};

TEST_F(Deletion, DeletingOneOfTwoRunsRemovesExactlyWhatItOwns) { DeleteRunAThenRunB(SFDRUN); }

// The frame library's deletion of a run (its delete command) finds the runs
// of this application and removes as much.
TEST_F(Deletion, TheFrameLibraryDeletesAFatigueRunWithEverythingItOwns) {
  InstallHotspots();
  DeleteRunAThenRunB(FRMRUN);
}

// The run that a dialog chose (the current record), deleted while another
// run is the current one by name: its record is not used again.
TEST_F(Runs, TheDeletedRunsRecordIsNotTheCurrentOne) {
  const int a = AddRun("RUNA", "ELEMENT ", true, 1);
  const int b = AddRun("RUNB", "HOTSPOT ", true, 1);
  RunPar().run_name.set(Right("RUNB", 8));
  RunPar().run_record = a;
  int st = -1;
  SFDRUN(Right("RUNA", 8), st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(RunPar().run_record, b);
  EXPECT_EQ(RunPar().run_name.view(), Right("RUNB", 8));
}

TEST_F(Runs, NothingIsDeletedForAnUnknownNameAnotherTypeOrUnsavedResults) {
  const int a = AddRun("KEEP", "ELEMENT ", true, 1, "EARTHQUAKE");
  const int b = AddRun("NOSAVE", "ELEMENT ", false, 1);
  const int c = AddRun("OTHER", "ELEMENT ", true, 1);
  RunPar().run_name.set(Right("OTHER", 8));
  RunPar().run_record = c;
  int st = -1;
  SFDRUN(Right("NONE", 8), st);
  EXPECT_EQ(st, 1);
  SFDRUN(Right("KEEP", 8), st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(Uses(a), 1);
  EXPECT_EQ(Results(0, a), 1);
  EXPECT_EQ(Environments("KEEP"), 1);
  // Without saved results the result tables are not visited.
  SFDRUN(Right("NOSAVE", 8), st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(Uses(b), 0);
  EXPECT_EQ(Results(0, b), 1);
  EXPECT_EQ(Count("Exe"), 2);
  EXPECT_EQ(RunPar().run_record, c) << "another run deleted: the current run stays";
}

// DELETE RUN-CASE over a list: a name it does not delete (no such run, a
// run of another check type) is refused (status 1), the others deleted;
// each deletion is noted, so that callback dispatch journals a refusal of
// a command that deleted another run and counts it as a failed command.
TEST_F(Runs, ARunListThatDeletedSomeRunsNotesTheDeletionsAndRefusesTheRest) {
  const struct {
    std::vector<const char*> names;
    int status;
    bool changed;  // a deletion noted
    std::vector<const char*> left;
  } cases[] = {
      {{"RUNA", "OTHER"}, 1, true, {"OTHER", "RUNB"}},         {{"OTHER", "RUNA"}, 1, true, {"OTHER", "RUNB"}},
      {{"GONE", "RUNB", "OTHER"}, 1, true, {"OTHER", "RUNA"}}, {{"RUNA", "RUNB"}, 0, true, {"OTHER"}},
      {{"OTHER"}, 1, false, {"OTHER", "RUNA", "RUNB"}},        {{"GONE", "OTHER"}, 1, false, {"OTHER", "RUNA", "RUNB"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.names.front());
    {
      DataSetGuard guard(2);
      const Fld nam = F("RUN.NAM");
      for (int rec = Next(nam, -1); rec != -1; rec = Next(nam, -1)) DEDELR(nam.tab, rec);
    }
    AddRun("OTHER", "ELEMENT ", true, 1, "CODE-CHECK");
    AddRun("RUNA", "ELEMENT ", true, 1);
    AddRun("RUNB", "HOTSPOT ", true, 1);
    std::string block;
    for (const char* n : c.names) block += Right(n, 8);
    int stored = 0, st = 0;
    FiAiDelete("RunNam");
    XSPTVC("RunNam", block.data(), 8, static_cast<int>(c.names.size()), stored, st);
    const int before = rt::FailureCount();
    const rt::CommandOutcome outcome;
    EXPECT_EQ(Call(SFDELU, "Del+Run+Acc"), c.status) << Joined();
    EXPECT_EQ(outcome.Changed(), c.changed);
    EXPECT_EQ(rt::FailureCount(), before);
    std::vector<std::string> left;
    DataSetGuard guard(2);
    const Fld nam = F("RUN.NAM");
    for (int rec = Next(nam, -1); rec != -1; rec = Next(nam, rec)) left.push_back(Left(Text(nam, rec, 8)));
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, std::vector<std::string>(c.left.begin(), c.left.end()));
  }
}

}  // namespace
}  // namespace sf::test
