// The frame tables in a new database and the sort key of names.
#include "frame/tables.h"

#include <algorithm>
#include <string>
#include <vector>

#include "frame/tests/frame_fixture.h"

namespace frm::test {
namespace {

// Checks that the frame tables of a new database can be found in the right data set with the
// expected field kinds, and that FSNKEY turns joint names into sortable integers. Field lookup
// works on the current data set, so common tables are checked before the switch to data set 2,
// where the joints are also created. Joints adds the records whose addresses the key tests pass to
// FSNKEY.
class Tables : public FrameDatabase {};

TEST_F(Tables, EveryFieldIsFoundWhereItsTableLives) {
  struct Case {
    const char* name;
    int kind;
  };
  const Case common[] = {
      {"RIF.IDX", JIKEY}, {"RIF.LSN", JCKEY}, {"RIF.PRF", JCVAF}, {"RIF.NAM", JCVAF}, {"RIF.DAT", JCVAF},
      {"LST.NAM", JCKEY}, {"LST.TXT", JCVAF}, {"LST.TYP", JIVAR}, {"LST.CMP", JIVAR}, {"LST.REC", JIARD},
      {"LST.USE", JIVAR}, {"LST.UTS", JIVAR}, {"RES.NAM", JCKEY}, {"RES.TXT", JCVAF}, {"RES.RIF", JIVAR},
      {"RES.IRS", JIKEY}, {"RES.CAL", JIVAR}, {"RES.CPX", JIVAR}, {"RES.TAG", JIVAR}, {"RES.LIM", JCVAF},
      {"RES.FAC", JRVAR}, {"RES.ATR", JIARV}, {"RES.IDR", JIARV}, {"RES.REF", JRARV}, {"RES.CNB", JIVAR},
      {"RES.CNM", JIARD}, {"RES.CFC", JRARD}, {"RES.CPH", JRARD},
  };
  const Case dataset[] = {
      {"MAT.NAM", JCKEY}, {"MAT.IDX", JIKEY}, {"MAT.TXT", JCVAF}, {"MAT.TYP", JCVAF},     {"MAT.PRO", JRARV},
      {"MAT.VIS", JIVAR}, {"MAT.KEY", JIVAR}, {"MAT.UTS", JIVAR}, {"JNT.NAM", JCKEY},     {"JNT.INT", JIKEY},
      {"JNT.TXT", JCVAF}, {"JNT.TYP", JIVAR}, {"JNT.XYZ", JRARF}, {"JNT.BCO", JRARF},     {"JNT.TRA", JAVAR},
      {"JNT.MEM", JAARV}, {"JNT.ME2", JAARV}, {"JNT.CHO", JIARF}, {"JNT.CH2", JIARF},     {"JNT.KEY", JIVAR},
      {"POS.VAL", JRARV}, {"POS.TXT", JCAVF}, {"POS.COD", JCAVF}, {"POS.SNC", JCAVF},     {"POS.SCF", JAARV},
      {"POS.FPD", JAARV}, {"POS.FSF", JRARV}, {"FRC.KEY", JIAKY}, {"XTR.DIS.MAX", JRARF}, {"CTB.HDG", JCAVF},
      {"CTB.SUM", JIARV},
  };
  auto check = [](const Case& c) {
    int tab = 0, fld = 0, kind = 0, st = 0;
    DSNAME(Pad(c.name, 16), tab, fld, kind, st);
    EXPECT_EQ(st, 0) << c.name;
    // DSNAME reports a kind only for JIARD and JRARD fields and -1 otherwise: LST.REC gives JIARD,
    // RIF.IDX gives -1.
    EXPECT_EQ(kind, c.kind == JIARD || c.kind == JRARD ? c.kind : -1) << c.name;
  };
  for (const Case& c : common) check(c);
  DataSet(2);
  for (const Case& c : dataset) check(c);
  // The common-area tables are not in a superelement's data set.
  int tab = 0, fld = 0, kind = 0, st = 0;
  DSNAME(Pad("RIF.IDX", 16), tab, fld, kind, st);
  EXPECT_EQ(st, -1);
}

// Joints named as given; returns their addresses.
std::vector<int> Joints(const std::vector<std::string>& names) {
  // The records go into whichever data set is current, so callers select it first.
  Field f = Lookup("JNT.NAM");
  std::vector<int> a;
  for (const std::string& n : names) {
    int rec = -1, st = 0;
    const int sizes[2] = {4, 4}, ids[2] = {Lookup("JNT.MEM").fld, Lookup("JNT.ME2").fld};
    DSRECV(f.tab, 2, sizes, ids, rec, st);
    std::string t = n;
    int nchar = static_cast<int>(t.size());
    DSCVA1(JPUT, f.tab, rec, f.fld, FText(t), nchar);
    a.push_back(rec);
  }
  return a;
}

TEST_F(Tables, SortKeyPacksUpperCasedNames) {
  DataSet(2);
  const std::vector<int> a = Joints({"abc", "ABC", "B", "AB", "ABCDEFGH", "zz"});
  Field f = Lookup("JNT.NAM");
  auto key = [&](int rec) {
    int ids = 2, unused = 0, tab = f.tab, r = rec, fld = f.fld;
    // Starting from -1 makes a word that FSNKEY leaves unset show up in the comparisons.
    std::vector<int> k = {-1, -1};
    FSNKEY(ids, unused, tab, r, fld, k.data());
    return k;
  };
  EXPECT_EQ(key(a[0]), key(a[1]));
  // Held blank-padded: "ABC     " is 'ABC ' and four blanks.
  EXPECT_EQ(key(a[1]), (std::vector<int>{0x41424320, 0x20202020}));
  // Four characters go into each word, the first in the highest byte: A to D are 0x41 to 0x44, E
  // to H 0x45 to 0x48.
  EXPECT_EQ(key(a[4]), (std::vector<int>{0x41424344, 0x45464748}));
  EXPECT_EQ(key(a[5]), key(Joints({"ZZ"})[0]));
  // Blank-padded names sort alphabetically.
  EXPECT_LT(key(a[3]), key(a[1]));
  // The first word decides here: 0x41424320 for "ABC" is below 0x42202020 for "B", although "B" is
  // shorter.
  EXPECT_LT(key(a[1]), key(a[2]));
}

TEST_F(Tables, SortKeyOfAnotherDataSetLeavesTheCurrentOne) {
  DataSet(2);
  const int rec = Joints({"J1"})[0];
  Field f = Lookup("JNT.NAM");
  DataSet(3);
  ASSERT_EQ(Current(), 3);
  // The data set is passed as 2 while 3 is current; table, record and field were all obtained in
  // 2.
  int ids = 2, unused = 0, tab = f.tab, r = rec, fld = f.fld, k[2] = {0, 0};
  FSNKEY(ids, unused, tab, r, fld, k);
  // 'J' is 0x4A and '1' is 0x31, followed by two blanks of 0x20.
  EXPECT_EQ(k[0], 0x4A312020);
  // FSNKEY must not leave the caller in the data set it read from.
  EXPECT_EQ(Current(), 3);
}

}  // namespace
}  // namespace frm::test
