// Runs, their result-table definitions and their deletion.
#include "frame/runs.h"

#include <string>
#include <vector>

#include "frame/tests/frame_fixture.h"

namespace frm::test {
namespace {

// Stores runs with FPTRUN, checks the CTB table definitions that come with them, and deletes them
// with FRMRUN. Put creates a run; Store and Results then attach members, loadcases and result
// records, because FRMRUN works out what to delete from those lists. Texts, Ints, Ctb and Count
// read the database directly, so the checks do not depend on the routines under test.
class Runs : public FrameDatabase {
 protected:
  void SetUp() override {
    FrameDatabase::SetUp();
    DataSet(2);
  }
  // Returns the address FPTRUN gives, with -1 going in. The texts are named strings because FPTRUN
  // takes the same arguments for GET, where it writes into them.
  static int Put(const std::string& name, const std::string& cod, const std::string& typ) {
    std::string txt = Pad("Run " + name, 72), c = Pad(cod, 16), t = Pad(typ, 16), l = Pad("LS1", 16);
    float str = 0.5f;
    int a = -1;
    FPTRUN("PUT", name, FText(txt), FText(c), FText(t), FText(l), str, a);
    return a;
  }
  // Reads at most 48 entries and cuts the block into pieces of len characters. Trailing blanks
  // stay, so callers compare with padded text or use FTrim.
  static std::vector<std::string> Texts(int rec, const char* field, int len) {
    Field f = Lookup(field);
    std::string block;
    const int n = GetTexts(f.tab, rec, f.fld, block, len, 48);
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back(block.substr(static_cast<size_t>(i * len), static_cast<size_t>(len)));
    return v;
  }
  static std::vector<int> Ints(int rec, const char* field) {
    Field f = Lookup(field);
    int v[48];
    return std::vector<int>(v, v + GetInts(f.tab, rec, f.fld, v, 48));
  }
  static int Ctb(const std::string& name) { return FindByName("CTB.NAM", Pad(name, 8)); }
  // Result records of TABLE at the given addresses ("-1" none).
  static std::vector<int> Results(const char* table, int n) {
    Field f = Lookup(std::string(table) + ".NAM");
    std::vector<int> a;
    for (int i = 0; i < n; ++i) {
      int r = -1, st = 0;
      DERECN(f.tab, r, st);
      PutText(f.tab, r, f.fld, "M" + std::to_string(i));
      a.push_back(r);
    }
    return a;
  }
  // DEDYIA gets a copy, as v is const; the list replaces nothing in the caller.
  static void Store(int run, const char* field, const std::vector<int>& v) {
    Field f = Lookup(field);
    int n = static_cast<int>(v.size());
    std::vector<int> c = v;
    DEDYIA(JPUT, f.tab, run, f.fld, 1, n, c);
  }
  static int Count(const char* table) {
    int n = 0;
    DSNREC(Lookup(std::string(table) + ".NAM").tab, n);
    return n;
  }
};

// A run is kept in the superelement's data set, whichever is current.
TEST_F(Runs, PutAndGet) {
  // The session index goes into the run with PUT. It is set to 0 before GET, so the 7 found
  // afterwards can only come from the stored run.
  frm::SetSessionIndex(7);
  Switch(1);
  const int a = Put("R1", "API-AISC-WSD", "YIELD");
  EXPECT_EQ(Current(), 1);
  Switch(2);
  // Put ran with data set 1 current, yet the record is found from 2 at the address it returned.
  ASSERT_EQ(FindByName("RUN.NAM", Pad("R1", 8)), a);
  Switch(1);
  ASSERT_NE(a, -1);
  frm::SetSessionIndex(0);
  // The lengths differ from the stored ones: 10 cuts the 72-character text, 20 makes GET fill up a
  // 16-character code with blanks. The question marks would show any character left unwritten.
  std::string txt(10, '?'), cod(20, '?'), typ(16, '?'), lsn(16, '?');
  float str = 0;
  int b = 0;
  FPTRUN("GET", "R1", FText(txt), FText(cod), FText(typ), FText(lsn), str, b);
  EXPECT_EQ(b, a);
  EXPECT_EQ(txt, "Run R1    ");
  EXPECT_EQ(cod, Pad("API-AISC-WSD", 20));
  EXPECT_EQ(typ, Pad("YIELD", 16));
  EXPECT_EQ(str, 0.5f);
  EXPECT_EQ(frm::SessionIndex(), 7);
  // For an unknown name GET returns -1 and leaves the caller's text alone.
  txt = "unchanged ";
  FPTRUN("GET", "R2", FText(txt), FText(cod), FText(typ), FText(lsn), str, b);
  EXPECT_EQ(b, -1);
  EXPECT_EQ(txt, "unchanged ");
}

TEST_F(Runs, ResultTableDefinitions) {
  // TOP in the third heading line comes from this setting, as Put passes no superelement. LS1 is
  // given both here and by Put.
  DACHTC("SUPERELEMENT", Pad("TOP", 16));
  DACHTC("LOADSET", Pad("LS1", 16));
  Put("R1", "NOR-EURO", "MEMBER");
  // FPTCTB is not called here: the PUT of the run has already made the definition under the run's
  // name.
  const int r1 = Ctb("R1");
  ASSERT_NE(r1, -1);
  const std::vector<std::string> h = Texts(r1, "CTB.HDG", 72);
  ASSERT_EQ(h.size(), 3u);
  EXPECT_EQ(FTrim(h[0]), "MEMBER check: EC3/NS3472 ENV 1993-1-1/Ed 3");
  EXPECT_EQ(FTrim(h[1]), "Run:      Superelement:     Loadset:");
  EXPECT_EQ(FTrim(h[2]), "R1        TOP               LS1");
  Field mfl = Lookup("CTB.MFL");
  EXPECT_EQ(GetInt(mfl.tab, r1, mfl.fld), 8);
  const std::vector<std::string> names = Texts(r1, "CTB.FNM", 10);
  ASSERT_EQ(names.size(), 24u);
  EXPECT_EQ(names[3], "Ndy(Nkdy) ");
  EXPECT_EQ(Texts(r1, "CTB.FFR", 1)[22], "A");
  // 24 fields at 8 per line make three lines, and the first two fields of each line are in the
  // summary.
  EXPECT_EQ(Ints(r1, "CTB.SUM"),
            (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Ints(r1, "CTB.FUL"), std::vector<int>(24, 1));
  EXPECT_EQ(Ints(r1, "CTB.BRF"), std::vector<int>(24, 0));
  // The fatigue definition: 27 fields, 9 per line, the heading from COD.
  Put("F1", "STOCHASTIC", "FATIGUE");
  const int f1 = Ctb("F1");
  EXPECT_EQ(FTrim(Texts(f1, "CTB.HDG", 72)[0]), "STOCHASTIC       fatigue check results");
  // Here the summary is the whole first line of nine fields and nothing from the other two.
  EXPECT_EQ(Ints(f1, "CTB.SUM"),
            (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(GetInt(mfl.tab, f1, mfl.fld), 9);
  EXPECT_EQ(FTrim(Texts(f1, "CTB.FTX", 72)[16]), "Marchall reduction factor applied on SCFs");
  // Field 1 is always in the summary; a spacer keeps its own flag.
  Put("S1", "NPD-NS3472", "STABILITY");
  const int s1 = Ctb("S1");
  // Index 8 is a spacer: its name is blank, but it still has a format and a summary flag like
  // other fields.
  EXPECT_EQ(Texts(s1, "CTB.FNM", 10)[8], Pad("", 10));
  EXPECT_EQ(Texts(s1, "CTB.FFR", 1)[8], "F");
  EXPECT_EQ(Ints(s1, "CTB.SUM")[8], 1);
  EXPECT_EQ(FTrim(Texts(s1, "CTB.FTX", 72)[4]), "Characterstic buckling resistance");
  // Unknown pairs store nothing.
  int ierr = 5;
  FPTCTB("X1", "NOR-EURO", "YIELD", ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(Said("Cannot set up table definition for"));
  EXPECT_TRUE(Said("Check type YIELD"));
  EXPECT_TRUE(Said("Practice   NOR-EURO"));
  // For this pair ierr keeps the 5 it had going in, so the absent CTB record is what shows that
  // nothing was stored.
  ierr = 5;
  FPTCTB("X2", "EUROCODE", "YIELD", ierr);
  EXPECT_EQ(ierr, 5);
  EXPECT_EQ(Ctb("X1"), -1);
  EXPECT_EQ(Ctb("X2"), -1);
}

TEST_F(Runs, EveryDefinitionHasAWholeNumberOfLines) {
  const char* pairs[][2] = {
      {"API-AISC-WSD", "YIELD"},   {"API-AISC-WSD", "CONE"},   {"API-AISC-WSD", "STABILITY"},
      {"API-AISC-WSD", "MEMBER"},  {"API-AISC-WSD", "PUNCH"},  {"API-AISC-WSD", "HYDROSTATIC"},
      {"API-AISC-LRFD", "YIELD"},  {"API-AISC-LRFD", "CONE"},  {"API-AISC-LRFD", "STABILITY"},
      {"API-AISC-LRFD", "MEMBER"}, {"API-AISC-LRFD", "PUNCH"}, {"API-AISC-LRFD", "HYDROSTATIC"},
      {"NORSOK", "MEMBER"},        {"NORSOK", "PUNCH"},        {"NORSOK", "CONE"},
      {"NOR-EURO", "MEMBER"},      {"NPD-NS3472", "YIELD"},    {"NPD-NS3472", "CONE"},
      {"NPD-NS3472", "STABILITY"}, {"NPD-NS3472", "PUNCH"},    {"DETERMINISTIC", "FATIGUE"},
  };
  int k = 0;
  for (const auto& p : pairs) {
    // A new name for each pair, R1 to R21, so that Ctb finds the definition just made and not an
    // earlier one.
    const std::string name = "R" + std::to_string(++k);
    int ierr = 0;
    FPTCTB(name, p[0], p[1], ierr);
    EXPECT_EQ(ierr, 0) << p[0] << p[1];
    const int a = Ctb(name);
    ASSERT_NE(a, -1) << p[0] << p[1];
    const size_t n = Texts(a, "CTB.FNM", 10).size();
    Field mfl = Lookup("CTB.MFL");
    const int per_line = GetInt(mfl.tab, a, mfl.fld);
    EXPECT_EQ(n % static_cast<size_t>(per_line), 0u) << p[0] << p[1];
    // The explanations run parallel to the field names, one for each, spacers included.
    EXPECT_EQ(Texts(a, "CTB.FTX", 72).size(), n);
  }
}

TEST_F(Runs, DeletionRemovesResultRecordsByCheckType) {
  // YIELD: 2 members x 3 loadcases; PUNCH: 2 joints x 2 sides x 1 loadcase
  // with two sides missing; FATIGUE: 2 members.
  const int y = Put("Y1", "API-AISC-WSD", "YIELD");
  Store(y, "RUN.MEM", {1, 2});
  Store(y, "RUN.LCS", {1, 2, 3});
  Store(y, "RUN.RES", Results("CHK", 6));
  const int p = Put("P1", "API-AISC-WSD", "PUNCH");
  Store(p, "RUN.MEM", {1, 2});
  Store(p, "RUN.LCS", {1});
  std::vector<int> pch = Results("PCH", 2);
  // Two joints by two sides by one loadcase give four slots; -1 holds the place of a missing
  // result, and deletion has to pass over it.
  Store(p, "RUN.RES", {pch[0], -1, -1, pch[1]});
  const int f = Put("F1", "STOCHASTIC", "FATIGUE");
  Store(f, "RUN.MEM", {1, 2});
  Store(f, "RUN.RES", Results("CHK", 2));
  const int e = Put("E1", "API-AISC-WSD", "EARTHQUAKE");
  Store(e, "RUN.MEM", {1});
  // Six records of Y1 and two of F1 share the table CHK, so deleting Y1 must leave exactly F1's
  // two.
  ASSERT_EQ(Count("CHK"), 8);
  int ierr = 9;
  FRMRUN("Y1", ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(Count("CHK"), 2);
  EXPECT_EQ(Count("RUN"), 3);
  // The table definition goes together with the run.
  EXPECT_EQ(Ctb("Y1"), -1);
  FRMRUN("P1", ierr);
  EXPECT_EQ(Count("PCH"), 0);
  FRMRUN("F1", ierr);
  EXPECT_EQ(Count("CHK"), 0);
  EXPECT_EQ(Count("RUN"), 1);
  test_stub::ClearCaptured();
  // A check type whose deletion is not implemented gives 1 and a message, and the run stays in the
  // database.
  FRMRUN("E1", ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(Count("RUN"), 1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"", "Delete of member EARTHQUAKE check results not implemented"}));
  // Deleting a run that does not exist is no error.
  FRMRUN("NONE", ierr);
  EXPECT_EQ(ierr, 0);
}

// A fatigue run goes with what the fatigue application keeps of it: its
// deletion routine gets the run's name, and may delete the run itself.
TEST_F(Runs, AFatigueRunGoesWithWhatTheApplicationKeepsOfIt) {
  // Static, so that the lambda can use it without a capture; cleared because it would outlive a
  // repeated run of the test.
  static std::vector<std::string> deleted;
  deleted.clear();
  frm::SetFatigueRunDeletion([](std::string_view name, int& status) {
    deleted.emplace_back(name);
    // The callback removes the RUN record itself, so FRMRUN must cope with the record being gone
    // when it returns.
    DEDELR(Lookup("RUN.NAM").tab, FindByName("RUN.NAM", name));
    status = 0;
  });
  Put("      F1", "STOCHASTIC", "FATIGUE");
  Put("      Y1", "API-AISC-WSD", "YIELD");
  int ierr = 9;
  FRMRUN("      F1", ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(deleted, std::vector<std::string>{"      F1"});
  EXPECT_EQ(Count("RUN"), 1);
  // The callback does not touch CTB, so removing the definition is still left to FRMRUN.
  EXPECT_EQ(Ctb("      F1"), -1);
  FRMRUN("      Y1", ierr);
  // A YIELD run does not reach the callback: the list still holds only F1.
  EXPECT_EQ(deleted.size(), 1u);
  EXPECT_EQ(Count("RUN"), 0);
}

}  // namespace
}  // namespace frm::test
