// A database with every field kind: create, change, walk, search, delete,
// save, close, reopen; with a large block and with a block of a few pages.
#include "database/ds.h"

#include <map>
#include <random>
#include <string>
#include <vector>

#include "database/ds_internal.h"
#include "database/tests/ds_test_util.h"

namespace db::test {
namespace {

// Table and field ids as Define fills them in. The test uses the first set again on the reopened
// file, so the ids must come back the same.
struct Schema {
  int tab = 0;
  int iv, ia, ivv, ik, iak, iak2, av, aa, avv, ak, aak, aak2, rv, ra, rvv, dv, da, dvv, cf, cv, caf, cav, ck;
  int dyn_i, dyn_r;
};

// Defines (or verifies) the table OBJ with a field of every kind.
Schema Define() {
  Schema s;
  const std::string tx(72, ' ');
  DSTAB(s.tab, "OBJ", JINIT, "Objects of every field kind");
  // Each kind gets only the sizes it has: a block size for key and dynamic kinds, a length for
  // fixed arrays, a width for texts; JNONE stands for the rest.
  auto fld = [&](int& id, const char* name, int kind, int lblck, int la, int ls) {
    id = 0;
    int kt = (IsKeyKind(kind) || IsDynKind(kind)) ? 0 : JNONE;
    DSFLD(id, name, kind, kt, lblck, la, ls, tx);
  };
  fld(s.iv, "OBJ.IV", JIVAR, JNONE, JNONE, JNONE);
  fld(s.ia, "OBJ.IA", JIARF, JNONE, 3, JNONE);
  fld(s.ik, "OBJ.IK", JIKEY, 4, JNONE, JNONE);
  fld(s.iak, "OBJ.IAK", JIAKY, 3, 2, JNONE);
  fld(s.iak2, "OBJ.IAK2", JIAK2, 3, 2, JNONE);
  fld(s.av, "OBJ.AV", JAVAR, JNONE, JNONE, JNONE);
  fld(s.aa, "OBJ.AA", JAARF, JNONE, 2, JNONE);
  fld(s.ak, "OBJ.AK", JAKEY, 4, JNONE, JNONE);
  fld(s.aak, "OBJ.AAK", JAAKY, 3, 2, JNONE);
  fld(s.aak2, "OBJ.AAK2", JAAK2, 3, 2, JNONE);
  fld(s.rv, "OBJ.RV", JRVAR, JNONE, JNONE, JNONE);
  fld(s.ra, "OBJ.RA", JRARF, JNONE, 3, JNONE);
  fld(s.dv, "OBJ.DV", JDVAR, JNONE, JNONE, JNONE);
  fld(s.da, "OBJ.DA", JDARF, JNONE, 2, JNONE);
  fld(s.cf, "OBJ.CF", JCVAF, JNONE, JNONE, 10);
  fld(s.caf, "OBJ.CAF", JCAFF, JNONE, 3, 8);
  fld(s.ck, "OBJ.CK", JCKEY, 5, JNONE, 12);
  fld(s.dyn_i, "OBJ.DI", JIARD, 2, JNONE, JNONE);
  fld(s.dyn_r, "OBJ.DR", JRARD, 2, JNONE, JNONE);
  // The kinds from here on take no element count: each record gets its own capacities when Create
  // makes it.
  fld(s.ivv, "OBJ.IVV", JIARV, JNONE, JNONE, JNONE);
  fld(s.avv, "OBJ.AVV", JAARV, JNONE, JNONE, JNONE);
  fld(s.rvv, "OBJ.RVV", JRARV, JNONE, JNONE, JNONE);
  fld(s.dvv, "OBJ.DVV", JDARV, JNONE, JNONE, JNONE);
  fld(s.cv, "OBJ.CV", JCVAV, JNONE, JNONE, JNONE);
  fld(s.cav, "OBJ.CAV", JCAVF, JNONE, JNONE, 6);
  return s;
}

// What one record should hold. Fixed-width texts carry their blanks, because Check compares them
// whole; cv is kept without them.
struct Values {
  int iv = 0;
  std::vector<int> ia{0, 0, 0};
  std::vector<int> ivv;
  int ik = 0;
  std::vector<int> iak{0, 0}, iak2{0, 0};
  int av = -1;
  std::vector<int> aa{-1, -1};
  std::vector<int> avv;
  int ak = 0;
  std::vector<int> aak{0, 0}, aak2{0, 0};
  float rv = 0;
  std::vector<float> ra{0, 0, 0};
  std::vector<float> rvv;
  double dv = 0;
  std::vector<double> da{0, 0};
  std::vector<double> dvv;
  std::string cf = std::string(10, ' ');
  std::string cv;
  std::vector<std::string> caf{std::string(8, ' '), std::string(8, ' '), std::string(8, ' ')};
  std::vector<std::string> cav;
};

Values Make(int i) {
  Values v;
  v.iv = i * 7 - 3;
  v.ia = {i, -i, i * i};
  // 0 to 4 elements, within the capacity Create gives: i = 5 stores an empty array, i = 7 stores
  // 70 and 71.
  v.ivv.resize(static_cast<std::size_t>(i % 5));
  for (std::size_t k = 0; k < v.ivv.size(); ++k) v.ivv[k] = i * 10 + static_cast<int>(k);
  // Falls as i grows and is never shared: 100000 for 0, 99997 for 1. The search in verify relies
  // on this to expect one certain record.
  v.ik = 100000 - 3 * i;
  v.iak = {i % 7, i};
  v.iak2 = {i % 5, -i};
  v.av = 8 * i + 1;
  v.aa = {i, i + 1};
  v.avv = {i, 2 * i};
  v.ak = i % 13;
  v.aak = {i % 3, i};
  v.aak2 = {-i, i % 4};
  v.rv = 0.5f * static_cast<float>(i) + 0.25f;
  v.ra = {1.5f * static_cast<float>(i), -2.0f, 1e-3f * static_cast<float>(i)};
  v.rvv = {static_cast<float>(i) / 3.0f};
  v.dv = 1.0 / (i + 1);
  v.da = {3.25 * i, -1e200};
  v.dvv = {0.1 * i, 0.2 * i, 0.3 * i};
  v.cf = Pad(Num("CF", i), 10);
  v.cv = Num("text ", i);
  v.caf = {Pad(Num("a", i), 8), Pad("bb", 8), Pad(Num("c", i * 3), 8)};
  v.cav = {Pad(Num("x", i % 100), 6), Pad("yz", 6)};
  return v;
}

// Capacities of the variable fields of a record made from Make(i).
int Create(const Schema& s, int i) {
  // The two arrays go together by index: 4 elements for ivv, 12 characters for cv. All records get
  // the same capacities, so a later one fits the space of a deleted one.
  const int aid[6] = {s.ivv, s.avv, s.rvv, s.dvv, s.cv, s.cav};
  const int asz[6] = {4, 2, 1, 3, 12, 2};
  (void)i;
  int a = -1, ierr = 0;
  DSRECV(s.tab, 6, asz, aid, a, ierr);
  EXPECT_EQ(ierr, 0);
  return a;
}

// Writes all fields but the two dynamic ones, in groups by value type. The counts are variables
// and v is not const because the same argument builders serve JGET, which writes through them.
void Put(const Schema& s, int a, Values& v, const std::string& ckey) {
  int n1 = 3, n2 = static_cast<int>(v.ivv.size()), n3 = 2, n4 = 2, n5 = 2, n6 = 2, n7 = 2, n8 = 2;
  std::vector<FieldArg> g = {
      Iva(s.iv, v.iv), Iar(s.ia, v.ia.data(), 3, n1),   Iar(s.ivv, v.ivv.data(), n2, n2),
      Iva(s.ik, v.ik), Iar(s.iak, v.iak.data(), 2, n3), Iar(s.iak2, v.iak2.data(), 2, n4),
  };
  DSXXXX(JPUT, s.tab, a, 12, g);
  int m1 = 2, m2 = 2;
  g = {Iva(s.av, v.av), Iar(s.aa, v.aa.data(), 2, n5),   Iar(s.avv, v.avv.data(), 2, m1),
       Iva(s.ak, v.ak), Iar(s.aak, v.aak.data(), 2, n6), Iar(s.aak2, v.aak2.data(), 2, n7)};
  DSXXXX(JPUT, s.tab, a, 12, g);
  int r1 = 3, r2 = 1, d1 = 2, d2 = 3;
  g = {Rva(s.rv, v.rv), Rar(s.ra, v.ra.data(), 3, r1), Rar(s.rvv, v.rvv.data(), 1, r2)};
  DSXXXX(JPUT, s.tab, a, 65, g);
  g = {Dva(s.dv, v.dv), Dar(s.da, v.da.data(), 2, d1), Dar(s.dvv, v.dvv.data(), 3, d2)};
  DSXXXX(JPUT, s.tab, a, 45, g);
  int c1 = 10, c2 = static_cast<int>(v.cv.size()), c3 = 12;
  std::string cv = v.cv;
  std::string ck = Pad(ckey, 12);
  g = {Cva(s.cf, FText(v.cf), c1), Cva(s.cv, FText(cv), c2), Cva(s.ck, FText(ck), c3)};
  DSXXXX(JPUT, s.tab, a, 27, g);
  // A text array is passed as one run of characters, element k at offset 8 * k, which is why the
  // elements must already have their full width.
  std::string caf = v.caf[0] + v.caf[1] + v.caf[2];
  std::string cav = v.cav[0] + v.cav[1];
  int u1 = 3, ch1 = 8, u2 = 2, ch2 = 6;
  g = {Car(s.caf, caf.data(), 3, 8, u1, ch1), Car(s.cav, cav.data(), 2, 6, u2, ch2)};
  DSXXXX(JPUT, s.tab, a, 32, g);
  (void)m2;
  (void)n8;
}

// Reads the record back in the groups of Put and compares every value. Floating-point values are
// compared exactly: they are stored and fetched, not computed with.
void Check(const Schema& s, int a, const Values& v, const std::string& ckey) {
  int iv = 0, ik = 0, av = 0, ak = 0, n1 = 0, n2 = 0, n3 = 0, n4 = 0, n5 = 0, n6 = 0, n7 = 0, n8 = 0;
  // ivv and avv have more room than the record's capacity, so a returned count that followed the
  // buffer's size would show.
  int ia[3], ivv[8], iak[2], iak2[2], aa[2], avv[4], aak[2], aak2[2];
  std::vector<FieldArg> g = {Iva(s.iv, iv), Iar(s.ia, ia, 3, n1),   Iar(s.ivv, ivv, 8, n2),
                             Iva(s.ik, ik), Iar(s.iak, iak, 2, n3), Iar(s.iak2, iak2, 2, n4)};
  DSXXXX(JGET, s.tab, a, 12, g);
  EXPECT_EQ(iv, v.iv);
  EXPECT_EQ(std::vector<int>(ia, ia + 3), v.ia);
  // This has to stop the function: a wrong n2 could make the next line read elements that were not
  // filled.
  ASSERT_EQ(n2, static_cast<int>(v.ivv.size()));
  EXPECT_EQ(std::vector<int>(ivv, ivv + n2), v.ivv);
  EXPECT_EQ(ik, v.ik);
  EXPECT_EQ(std::vector<int>(iak, iak + 2), v.iak);
  EXPECT_EQ(std::vector<int>(iak2, iak2 + 2), v.iak2);
  g = {Iva(s.av, av), Iar(s.aa, aa, 2, n5),   Iar(s.avv, avv, 4, n6),
       Iva(s.ak, ak), Iar(s.aak, aak, 2, n7), Iar(s.aak2, aak2, 2, n8)};
  DSXXXX(JGET, s.tab, a, 12, g);
  EXPECT_EQ(av, v.av);
  EXPECT_EQ(std::vector<int>(aa, aa + 2), v.aa);
  EXPECT_EQ(std::vector<int>(avv, avv + n6), v.avv);
  EXPECT_EQ(ak, v.ak);
  EXPECT_EQ(std::vector<int>(aak, aak + 2), v.aak);
  EXPECT_EQ(std::vector<int>(aak2, aak2 + 2), v.aak2);
  float rv = 0, ra[3], rvv[2];
  int r1 = 0, r2 = 0;
  g = {Rva(s.rv, rv), Rar(s.ra, ra, 3, r1), Rar(s.rvv, rvv, 2, r2)};
  DSXXXX(JGET, s.tab, a, 65, g);
  EXPECT_EQ(rv, v.rv);
  EXPECT_EQ(std::vector<float>(ra, ra + 3), v.ra);
  EXPECT_EQ(std::vector<float>(rvv, rvv + r2), v.rvv);
  double dv = 0, da[2], dvv[3];
  int d1 = 0, d2 = 0;
  g = {Dva(s.dv, dv), Dar(s.da, da, 2, d1), Dar(s.dvv, dvv, 3, d2)};
  DSXXXX(JGET, s.tab, a, 45, g);
  EXPECT_EQ(dv, v.dv);
  EXPECT_EQ(std::vector<double>(da, da + 2), v.da);
  EXPECT_EQ(std::vector<double>(dvv, dvv + d2), v.dvv);
  // The marks show any position that JGET leaves alone. For cv the 20 characters exceed the text,
  // and FTrim gives v.cv only if the rest was filled with blanks.
  std::string cf(10, '?'), cv(20, '?'), ck(12, '?');
  int c1 = 0, c2 = 0, c3 = 0;
  g = {Cva(s.cf, FText(cf), c1), Cva(s.cv, FText(cv), c2), Cva(s.ck, FText(ck), c3)};
  DSXXXX(JGET, s.tab, a, 27, g);
  EXPECT_EQ(cf, v.cf);
  EXPECT_EQ(c2, static_cast<int>(v.cv.size()));
  EXPECT_EQ(FTrim(cv), v.cv);
  EXPECT_EQ(ck, Pad(ckey, 12));
  std::string caf(24, '?'), cav(12, '?');
  int u1 = 0, ch1 = 0, u2 = 0, ch2 = 0;
  g = {Car(s.caf, caf.data(), 3, 8, u1, ch1), Car(s.cav, cav.data(), 2, 6, u2, ch2)};
  DSXXXX(JGET, s.tab, a, 32, g);
  EXPECT_EQ(caf, v.caf[0] + v.caf[1] + v.caf[2]);
  EXPECT_EQ(cav, v.cav[0] + v.cav[1]);
  EXPECT_EQ(u2, 2);
  EXPECT_EQ(ch2, 6);
}

// The parameter is the number of pages in the block; 0 takes the large default.
class RecordsTest : public DsTest, public ::testing::WithParamInterface<int> {};

// 40 texts serve all records, so records 1, 41, 81 and 121 share a key.
std::string CKey(int i) { return Num("K", i % 40); }

TEST_P(RecordsTest, EveryKindSurvivesChangesEvictionAndReopening) {
  Init(GetParam());
  const std::string path = tmp_.file("TEST.MOD");
  int mxdir = 4, ierr = 0;
  DSDBFO(10, JNEW, path, mxdir, ierr);
  ASSERT_EQ(ierr, 0);
  int mxtab = 30, mxfld = 60, msdir = 64 * 4096;
  std::string text = "Directory 1 for Common Data";
  text.resize(80, ' ');
  DSDIRO(10, 1, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
  ASSERT_EQ(ierr, 0);
  Schema s = Define();

  std::map<int, int> model_of;  // record -> i
  std::map<int, Values> vals;
  std::vector<int> order;  // creation order of live records
  const int n = 160;
  for (int i = 0; i < n; ++i) {
    const int a = Create(s, i);
    ASSERT_GT(a, 0);
    Values v = Make(i);
    v.ik = 0;  // the initial key sorts last: the previous key + 1
    int ik = 0;
    const FieldArg g = Iva(s.ik, ik);
    DSXXXX(JGET, s.tab, a, 1, std::span<const FieldArg>(&g, 1));
    // Each Put then lowers the new key below the others, so the 100000 of record 0 remains the
    // largest and every later creation starts at 100001: record 1 goes from 100001 to 99997.
    EXPECT_EQ(ik, i == 0 ? 1 : 100001);  // after the largest key
    v = Make(i);
    Put(s, a, v, CKey(i));
    model_of[a] = i;
    vals[a] = v;
    order.push_back(a);
  }
  // Change every third record, delete every fourth, create more (reusing the
  // deleted space with a new generation).
  std::vector<int> deleted;
  for (std::size_t k = 0; k < order.size(); ++k) {
    const int a = order[k];
    if (k % 3 == 0) {
      // 1000 is a multiple of 40, so CKey gives the text the record already has, while the integer
      // key moves: record 3 goes from 99991 to 96991.
      Values v = Make(1000 + static_cast<int>(k));
      Put(s, a, v, CKey(1000 + static_cast<int>(k)));
      vals[a] = v;
      model_of[a] = 1000 + static_cast<int>(k);
    }
  }
  for (std::size_t k = 0; k < order.size(); k += 4) {
    DSRECD(s.tab, order[k]);
    deleted.push_back(order[k]);
    vals.erase(order[k]);
  }
  std::vector<int> live;
  for (std::size_t k = 0; k < order.size(); ++k) {
    if (k % 4 != 0) live.push_back(order[k]);
  }
  bool reused = false;
  for (int i = n; i < n + 30; ++i) {
    const int a = Create(s, i);
    for (int d : deleted) {
      // An address is eight times the word plus a generation in the low three bits: 193 is word
      // 24, generation 1. Space used again must get another generation, or the old address would
      // pass for the new record.
      if ((d >> 3) == (a >> 3)) {
        EXPECT_NE(d & 7, a & 7);
        reused = true;
      }
    }
    Values v = Make(i);
    Put(s, a, v, CKey(i));
    vals[a] = v;
    model_of[a] = i;
    live.push_back(a);
  }
  EXPECT_TRUE(reused);
  for (int d : deleted) EXPECT_FALSE(DSADOK(d, s.tab));

  // Runs before the save and after reopening, against the same live list and values. An ASSERT
  // here leaves only the lambda; the test goes on.
  auto verify = [&]() {
    int nrec = 0;
    DSNREC(s.tab, nrec);
    ASSERT_EQ(nrec, static_cast<int>(live.size()));
    int a = -1;
    for (int expect : live) {
      // Starts from -1 and moves a to the next record. The order is that of creation, with records
      // in reused space at the end, not that of the addresses.
      DSADAD(s.tab, JALLNX, a);
      ASSERT_EQ(a, expect);
      Check(s, a, vals[a], CKey(model_of[a]));
    }
    DSADAD(s.tab, JALLNX, a);
    EXPECT_EQ(a, -1);
    for (int p = 0; p < C(kMXPAG); ++p) EXPECT_EQ(FXPAG(p), 0) << "page " << p << " left fixed";
    // Key searches agree with the values.
    for (int r : live) {
      int ipos = 0, found = -1;
      DSFIKY(s.tab, s.ik, vals[r].ik, ipos, found);
      EXPECT_EQ(found, r);
      const std::string key = Pad(CKey(model_of[r]), 12);
      DSFCKY(s.tab, s.ck, key, ipos, found);
      // Texts are shared by several records, so the one found need not be r; its key is what has
      // to match.
      ASSERT_NE(found, -1);
      std::string got(12, ' ');
      int nc = 0;
      const FieldArg g = Cva(s.ck, FText(got), nc);
      DSXXXX(JGET, s.tab, found, 25, std::span<const FieldArg>(&g, 1));
      EXPECT_EQ(got, key);
      DSKIA1(s.tab, s.iak2, JREVER, vals[r].iak2.data(), 2, ipos, found);
      ASSERT_NE(found, -1);
    }
  };
  verify();
  if (GetParam() != 0) {
    EXPECT_GT(C(kFLPAG), 100) << "pages were replaced and read again";
  }

  int e = 0;
  DSDBFS(10, 1, e);
  ASSERT_EQ(e, 0);
  EXPECT_FALSE(std::filesystem::exists(path + "-journal"));

  // A new block, the file opened again, the definitions verified.
  db::ResetForTests();
  // The reset drops what the first block held in memory, so everything verify sees below comes
  // from the file.
  Init(GetParam());
  DSDBFO(11, JOLD, path, mxdir, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(mxdir, 4);
  DSDIRO(11, 1, JOLDRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(FTrim(text), "Directory 1 for Common Data");
  // Cleared here so that the empty output after Define speaks of Define alone: definitions that
  // agree with the file draw no message.
  ClearOutput();
  Schema s2 = Define();
  EXPECT_EQ(Output(), "");
  EXPECT_EQ(s2.tab, s.tab);
  verify();
  DSDBFS(0, 0, e);
  EXPECT_EQ(e, 0);
}

INSTANTIATE_TEST_SUITE_P(Blocks, RecordsTest, ::testing::Values(0, 5, 4));

}  // namespace
}  // namespace db::test
