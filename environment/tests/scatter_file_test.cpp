// Scatter diagrams read from results interface files written by the
// toolkit's fixture writer.
#include "environment/scatter_file.h"

#include <cmath>
#include <string>
#include <vector>

#include "environment/tests/env_fixture.h"
#include "interface_files/tests/kif_fixture.h"
#include "interface_files/tests/kif_test_util.h"
#include "interface_files/toolkit/kif_toolkit.h"

namespace env::test {
namespace {

using kif::fixture::Group;
using kif::fixture::Model;
using kif::fixture::NameRecord;
using kif::fixture::Numbers;
using kif::fixture::Superelement;

// One diagram of the file: its header, cells and records.
struct Diagram {
  // A dirref of 0 makes the diagram omnidirectional; another value is looked up among the
  // direction records. With kind 1 the third value of a cell is a probability, with kind 2 a
  // number of occurrences. ncol goes to the header alone: File() still writes three values per
  // cell.
  int dirref = 0, kind = 1, ncol = 3;
  std::vector<double> cells;  // Hs, Tz, value of each cell
  std::vector<int> split;     // cells in the first and each further record
  int claimed = -1;           // the header's number of cells (-1: as given)
  std::string name, text;     // of its text record, when NAME is not empty
};

// A direction record: items (code, unused, value).
struct Direction {
  // Matched with Diagram::dirref. The item with code 1 carries the wave direction in radians; a
  // record without it gives no direction.
  int ref;
  std::vector<std::pair<int, double>> items;
};

// Turns the diagrams into the records of one superelement. A diagram's number is its position
// counted from 1, and an unnamed one is expected under that number, the third as SCAT3. Reordering
// a list therefore changes the expected names and messages.
Model File(const std::vector<Diagram>& diagrams, const std::vector<Direction>& directions) {
  Superelement se;
  se.number = 1;
  Group ws{"WSCATTER", 2, false, {}};
  Group td{"TDSCATTE", 41, false, {}};
  Group wd{"WDRESREF", 1, true, {}};
  for (size_t i = 0; i < diagrams.size(); ++i) {
    const Diagram& d = diagrams[i];
    const int number = static_cast<int>(i) + 1, ncell = static_cast<int>(d.cells.size()) / 3;
    std::vector<int> split = d.split.empty() ? std::vector<int>{ncell} : d.split;
    size_t at = 0;
    for (size_t r = 0; r < split.size(); ++r) {
      // Each record repeats the diagram's number and gives its own, from 1. Further records hold
      // zeros in place of the header values, so the cells start at the same position in both.
      std::vector<double> w = {double(number), double(r + 1)};
      if (r == 0)
        w.insert(w.end(), {double(d.dirref), double(d.kind), double(d.claimed >= 0 ? d.claimed : ncell),
                           double(split[0]), double(d.ncol)});
      else
        w.insert(w.end(), {0, 0, 0, 0, 0});
      // The position runs on from record to record. The split may cover fewer cells than the
      // diagram has, which cuts it short, but covering more would read past the end of the vector.
      for (int c = 0; c < 3 * split[r]; ++c) w.push_back(d.cells[at++]);
      ws.records.push_back(Numbers(w));
    }
    if (!d.name.empty()) td.records.push_back(NameRecord(number, d.name, 8, {d.text}, 72));
  }
  for (const Direction& dr : directions) {
    std::vector<double> w = {double(dr.ref), 0, double(dr.items.size())};
    // An item takes three numbers, with a zero in the unused middle place, so the count written
    // before them is of items, not of numbers.
    for (auto [code, value] : dr.items) w.insert(w.end(), {double(code), 0, value});
    wd.records.push_back(Numbers(w));
  }
  se.groups = {ws, wd};
  if (!td.records.empty()) se.groups.push_back(td);
  return Model{{se}};
}

class ScatterFile : public EnvDatabase {
 protected:
  void SetUp() override {
    EnvDatabase::SetUp();
    kif::ResetForTests();
    int ierr = 9;
    kif::test::StartToolkit(dir_, ierr);
    ASSERT_EQ(ierr, 0);
    int st = 0;
    // The structure is turned by 10 degrees, so a global wave direction of 30 belongs to the
    // stored direction of 20.
    DADERC("STRUCT ORIENT", 10.0f, " ", st);
    // Frequency wave directions at 0, 20 and 45 degrees.
    const Field fdir = Lookup("FWD.DIR");
    const int sizes[2] = {1, 1}, fields[2] = {Lookup("FWD.OMG").fld, Lookup("FWD.RES").fld};
    for (int deg : {0, 20, 45}) {
      // The key is in hundredths of a degree with 36000 added: 0, 20 and 45 degrees become 36000,
      // 38000 and 40500, the keys the tests pass to Assigned().
      int a = -1, e = 0, key = deg * 100 + 36000;
      DSRECV(fdir.tab, 2, sizes, fields, a, e);
      DSIVA1(JPUT, fdir.tab, a, fdir.fld, key);
    }
    // Drops whatever the set-up wrote, since the tests compare the full list of lines.
    test_stub::ClearCaptured();
  }
  void TearDown() override {
    kif::test::StopToolkit();
    kif::ResetForTests();
    EnvDatabase::TearDown();
  }
  void Read(const Model& m) {
    // The counter is static, so a test that reads twice gives its files different names.
    static int count = 0;
    ASSERT_TRUE(kif::test::OpenKin(dir_, "scat" + std::to_string(++count), m));
    int status = 9, ierr = 0;
    EFRSCT(status);
    EXPECT_EQ(status, 0);
    CLOS73(0, ierr);
  }
  struct Stored {
    bool exists = false;
    std::string text, type;
    float par[3] = {};
    std::vector<float> hs, tz, p;
  };
  // A name that is not found comes back with exists false and the other members empty or zero, so
  // a test can ask for a diagram that should be missing.
  static Stored Get(const std::string& name) {
    Stored s;
    const Field nam = Lookup("WST.NAM");
    const int a = FindByName(nam.tab, nam.fld, name);
    if (a == -1) return s;
    s.exists = true;
    s.text = std::string(FTrim(GetText(nam.tab, a, Lookup("WST.TXT").fld, 72)));
    s.type = std::string(FTrim(GetText(nam.tab, a, Lookup("WST.TYP").fld, 72)));
    GetReals(nam.tab, a, Lookup("WST.PAR").fld, s.par, 3);
    for (auto [fld, v] : {std::pair{"WST.HSI", &s.hs}, std::pair{"WST.TZI", &s.tz}, std::pair{"WST.PRB", &s.p}}) {
      // 700 leaves room above the 625 cells a diagram may hold; the vector is then cut to the
      // number the call returned.
      v->resize(700);
      int n = 0;
      DEDYAR(JGET, nam.tab, a, Lookup(fld).fld, 0, n, *v);
      v->resize(static_cast<size_t>(n));
    }
    return s;
  }
  // The key has to be one that SetUp() stored. An empty result means that no diagram is assigned
  // to the direction.
  static std::string Assigned(int key) {
    const Field dir = Lookup("FWD.DIR");
    int ipos = 0, a = -1;
    DSFIKY(dir.tab, dir.fld, key, ipos, a);
    return std::string(FTrim(GetText(dir.tab, a, Lookup("FWD.STA").fld, 8)));
  }
  static int Count(const char* table) {
    int n = 0;
    DSNREC(Lookup(table).tab, n);
    return n;
  }
};

const double k30 = 30 / 57.29578;

TEST_F(ScatterFile, OmnidirectionalAndDirectionalDiagrams) {
  Diagram probabilities;
  // Hs 1.0 and 1.0005 fall in one class and Tz is 5 or 6, so two classes of each are expected. The
  // probabilities sum to 0.5 + 0.28 + 0.2 = 0.98.
  probabilities.cells = {1.0, 5.0, 0.5, 1.0005, 6.0, 0.28, 2.0, 6.0, 0.2};
  Diagram occurrences;
  occurrences.kind = 2;
  // The occurrences sum to 100, so the stored probabilities are 0.1, 0.3 and 0.6.
  occurrences.cells = {1.0, 5.0, 10, 2.0, 5.0, 30, 2.0, 7.0, 60};
  occurrences.split = {1, 2};  // the cells in two records
  Diagram directional;
  directional.dirref = 2;
  directional.cells = {1.5, 6.5, 1.0};
  Diagram named = directional;
  named.dirref = 1;  // reference 1 is assigned to no direction
  named.name = "wave1";
  named.text = "Diagram of the first direction";
  // Reference 2 has an item of code 5 before the direction, which must be passed over. Reference 1
  // is global 0, which on the turned structure is -10 degrees and meets none of the stored 0, 20
  // and 45.
  Read(File({probabilities, occurrences, directional, named}, {{2, {{5, 9.9}, {1, k30}}}, {1, {{1, 0.0}}}}));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Total probability of the scatter diagram:  0.980",
                                               "Total number occurencies in the scatter diagram:      100",
                                               "Total probability of the scatter diagram:   1.00",
                                               "Total probability of the scatter diagram:   1.00"}));
  const Stored s1 = Get("SCAT1"), s2 = Get("SCAT2"), s3 = Get("SCAT3"), s4 = Get("WAVE1");
  ASSERT_TRUE(s1.exists && s2.exists && s3.exists && s4.exists);
  EXPECT_EQ(s1.text, "Omnidirectional scatter diagram for");
  EXPECT_EQ(s1.type, "SCATTER");
  EXPECT_EQ(s1.par[0], 2.0f);  // 1.0 and 1.0005 are one class
  EXPECT_EQ(s1.par[1], 2.0f);
  EXPECT_NEAR(s1.par[2], 0.98, 1e-6);
  EXPECT_EQ(s1.p, (std::vector<float>{0.5f, 0.28f, 0.2f}));  // not rescaled
  EXPECT_EQ(s2.p, (std::vector<float>{0.1f, 0.3f, 0.6f}));
  EXPECT_EQ(s2.tz, (std::vector<float>{5, 5, 7}));
  EXPECT_NEAR(s2.par[2], 1.0, 1e-6);
  EXPECT_EQ(s3.text, "Scatter diagram for global wave direction: 30");
  EXPECT_EQ(s4.text, "Diagram of the first direction");
  // 30 degrees on a structure turned by 10: the direction of 20 degrees.
  EXPECT_EQ(Assigned(38000), "SCAT3");
  EXPECT_EQ(Assigned(36000), "");
  EXPECT_EQ(Assigned(40500), "");
  const Field fun = Lookup("FUN.NAM");
  ASSERT_NE(FindByName(fun.tab, fun.fld, "PDPM1"), -1);
  // Every cell gets the shape and no spreading.
  const Field nam = Lookup("WST.NAM");
  // Three texts of 8 characters. The question marks would show up in the comparison if a cell's
  // text were not written.
  std::string texts(24, '?');
  int n = 0;
  DEDYAC(JGET, nam.tab, FindByName(nam.tab, nam.fld, "SCAT2"), Lookup("WST.SPC").fld, 0, n,
         db::TextArray{texts.data(), 3, 8});
  EXPECT_EQ(texts, Pad("PDPM1", 8) + Pad("PDPM1", 8) + Pad("PDPM1", 8));
  // The same file again: every diagram exists, nothing changes.
  test_stub::ClearCaptured();
  Read(File({probabilities, occurrences, directional, named}, {{2, {{1, k30}}}, {1, {{1, 0.0}}}}));
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{
                "Wave statistics SCAT1        already exists", "Wave statistics SCAT2        already exists",
                "Wave statistics SCAT3        already exists", "Wave statistics WAVE1        already exists"}));
  EXPECT_EQ(Count("WST.NAM"), 4);
  EXPECT_EQ(Count("FUN.NAM"), 1);
}

TEST_F(ScatterFile, DiagramsThatCannotBeStored) {
  auto cells = [](int n) {
    std::vector<double> c;
    // The probabilities are 1/n each and sum to 1, so the cells themselves give no cause for
    // refusal.
    for (int i = 0; i < n; ++i) c.insert(c.end(), {1.0 + i, 5.0, 1.0 / n});
    return c;
  };
  Diagram columns;
  columns.ncol = 4;
  columns.cells = cells(2);
  Diagram many;
  many.cells = cells(2);
  // One more than the limit of 625. The file holds just two cells, so the refusal has to come from
  // the header's claim.
  many.claimed = 626;
  Diagram cut;
  cut.cells = cells(3);
  cut.split = {1};  // the other two cells never come
  cut.claimed = 3;
  Diagram none;
  none.kind = 2;
  none.cells = {1, 5, 0.2, 2, 5, 0.1};  // occurrences that round to nothing
  Diagram nan;
  nan.cells = {1, 5, NAN, 2, 5, 0.5};
  Diagram undirected;  // a direction record without a direction
  undirected.dirref = 3;
  undirected.cells = cells(1);
  Diagram unknown;  // no direction record: skipped without a word
  unknown.dirref = 9;
  unknown.cells = cells(1);
  Read(File({columns, many, cut, none, nan, undirected, unknown}, {{3, {{4, 1.0}}}}));
  // The lines come in the order of the diagrams, and a refusal does not stop those after it. SCAT6
  // is stored, so its total comes first and then the warning on its direction; SCAT7 leaves no
  // line.
  const std::vector<std::string> want = {"The scatter diagram SCAT1    read from the interface",
                                         "file containts   4 columns. It shall have 3 columns,",
                                         "the first for Hs, second for Tz and third for",
                                         "probablities or occurencies",
                                         "The scatter diagram SCAT2    read from the interface file",
                                         "claims 626 cells; it may hold 1 to 625.",
                                         "The scatter diagram is not stored",
                                         "The scatter diagram SCAT3    read from the interface file",
                                         "ends before its 3 cells do.",
                                         "The scatter diagram is not stored",
                                         "The scatter diagram SCAT4    read from the interface file",
                                         "has a total number of occurrences of 0.",
                                         "The scatter diagram is not stored",
                                         "The scatter diagram SCAT5    read from the interface file",
                                         "holds cells that are no numbers.",
                                         "The scatter diagram is not stored",
                                         "Total probability of the scatter diagram:   1.00",
                                         "Wave direction reference      3 of the scatter diagram SCAT6",
                                         "gives no direction: the diagram is assigned to no wave direction"};
  EXPECT_EQ(Lines(), want);
  for (const char* name : {"SCAT1", "SCAT2", "SCAT3", "SCAT4", "SCAT5", "SCAT7"})
    EXPECT_FALSE(Get(name).exists) << name;
  EXPECT_EQ(Get("SCAT6").text, "Scatter diagram for an unknown global wave direction");
  for (int key : {36000, 38000, 40500}) EXPECT_EQ(Assigned(key), "");
}

}  // namespace
}  // namespace env::test
