// Name index and dynamic variables.
#include <numeric>
#include <string>
#include <vector>

#include "database/ds.h"
#include "database/ds_internal.h"
#include "database/tests/ds_test_util.h"

namespace db::test {
namespace {

// Each test starts from a new database file with one directory, a table ARR holding a plain
// integer field and four dynamic ones, and one empty record rec_. Values of the dynamic fields are
// kept as records of the separate table VAR, so the tests check both what a fetch returns and how
// many VAR records exist.
class DynTest : public DsTest {
 protected:
  void SetUp() override {
    DsTest::SetUp();
    Init();
    int mxdir = 1, ierr = 0;
    DSDBFO(10, JNEW, "DYN.MOD", mxdir, ierr);
    std::string text = Pad("dynamic", 80);
    int mxtab = 20, mxfld = 40, msdir = 1 << 22;
    DSDIRO(10, 1, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
    DEDIDT(ierr);
    DEDYDF(ierr);
    const std::string tx(72, ' ');
    DSTAB(tab_, "ARR", JINIT, tx);
    int kt = JNONE;
    DSFLD(plain_, "ARR.N", JIVAR, kt, JNONE, JNONE, JNONE, tx);
    DEDYFD(r_, "ARR.R", JRARD, tx);
    DEDYFD(i_, "ARR.I", JIARD, tx);
    DEDYFD(c_, "ARR.C", JCARD, tx);
    DEDYFD(d_, "ARR.D", JDARD, tx);
    DEDCID(ierr);
    ASSERT_EQ(ierr, 0);
    DERECN(tab_, rec_, ierr);
    ASSERT_EQ(ierr, 0);
    int t = 0, f = 0, k = 0;
    ASSERT_TRUE(NameLookup("VAR", var_, f, k));
    // Only var_ is kept from these two look-ups; t, f and k are scratch, and this one just proves
    // that the field exists.
    ASSERT_TRUE(NameLookup("VAR.REA", t, f, k));
  }
  // Counts the VAR records of all owners together, not those of rec_ alone.
  int Vars() {
    int n = 0;
    DSNREC(var_, n);
    return n;
  }
  int tab_ = 0, plain_ = 0, r_ = 0, i_ = 0, c_ = 0, d_ = 0, rec_ = -1, var_ = 0;
};

TEST_F(DynTest, NameIndexEntries) {
  int t = 0, f = 0, k = 0;
  ASSERT_TRUE(NameLookup("ARR.R", t, f, k));
  // The third result tells the entries apart: the dynamic kind for a dynamic field, -1 for a plain
  // field, and 0 for a table, whose field number is then -1.
  EXPECT_EQ(std::vector<int>({t, f, k}), std::vector<int>({tab_, r_, JRARD}));
  ASSERT_TRUE(NameLookup("ARR.N", t, f, k));
  EXPECT_EQ(std::vector<int>({t, f, k}), std::vector<int>({tab_, plain_, -1}));
  ASSERT_TRUE(NameLookup("ARR", t, f, k));
  EXPECT_EQ(std::vector<int>({t, f, k}), std::vector<int>({tab_, -1, 0}));
  ASSERT_TRUE(NameLookup("ID.KEY", t, f, k));
  EXPECT_FALSE(NameLookup("ARR.X", t, f, k));
  int before = 0, after = 0, ierr = 0;
  DSNREC(St().id_tab, before);
  // Running the index build again must add no second entry for a name already there.
  DEDCID(ierr);
  DSNREC(St().id_tab, after);
  EXPECT_EQ(after, before);
  int a = -1;
  DEDYTF(tab_, a);
  int v[3], n = 0;
  GetInts(7, St().id_tab, a, St().id_tbl, v, 3, n);
  EXPECT_EQ(v[0], tab_);
  EXPECT_EQ(v[1], plain_);
  int e = 0;
  // An unknown name yields address -1 together with error code 2.
  EXPECT_EQ(DSFKEY("ARR.X", 1, &e, " ", e), -1);
  EXPECT_EQ(e, 2);
}

TEST_F(DynTest, RealsAcrossRecords) {
  std::vector<float> vals(12000);
  std::iota(vals.begin(), vals.end(), 1.0f);
  int n = 12000;
  DEDYAR(JAPP, tab_, rec_, r_, 0, n, vals);
  // The values are split 5000 + 5000 + 2000, hence three records.
  EXPECT_EQ(Vars(), 3);
  int count = 0;
  DEDYNE(tab_, rec_, r_, count);
  EXPECT_EQ(count, 12000);
  int dsc[6], used = 0;
  GetInts(7, tab_, rec_, r_, dsc, 6, used);
  int lamax = 0, laused = 0, lsmax = 0, lsused = 0;
  // Descriptor word 5 is passed as the record address and word 3 as its field, which reaches the
  // last VAR record directly.
  DSFLDL(var_, dsc[5], dsc[3], lamax, laused, lsmax, lsused);
  EXPECT_EQ(laused, 2000) << "the third record is the last";
  // A fetch spanning two records.
  std::vector<float> got(4);
  n = 4;
  // Values 4999 and 5000 end the first record; 5001 and 5002 begin the second.
  DEDYAR(JGET, tab_, rec_, r_, 4999, n, got);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(got, (std::vector<float>{4999, 5000, 5001, 5002}));
  // Stores at the end.
  ClearOutput();
  std::vector<float> six(10, -1.0f);
  // Ten values from 11995 would end at 12004, past the 12000 stored; the six tried next end
  // exactly at 12000.
  n = 10;
  DEDYAR(JPUT, tab_, rec_, r_, 11995, n, six);
  EXPECT_TRUE(Said("ERROR: JPUT, Storing beyond the allocated area"));
  n = 6;
  DEDYAR(JPUT, tab_, rec_, r_, 11995, n, std::span<float>(six).first(6));
  std::vector<float> tail(8);
  n = 8;
  DEDYAR(JGET, tab_, rec_, r_, 11993, n, tail);
  EXPECT_EQ(tail, (std::vector<float>{11993, 11994, -1, -1, -1, -1, -1, -1}));
  // Position 0 fetches all values, but never more than the caller's array holds.
  std::vector<float> all(12000);
  // The 3 is ignored on position 0, and n comes back as the number fetched.
  n = 3;
  DEDYAR(JGET, tab_, rec_, r_, 0, n, all);
  EXPECT_EQ(n, 12000);
  std::vector<float> small(100, 0.0f);
  n = 0;
  DEDYAR(JGET, tab_, rec_, r_, 0, n, small);
  EXPECT_EQ(n, 100);
  EXPECT_EQ(small[99], 100.0f);
  // N 0 from position 3: to the end.
  n = 0;
  // From position 3 that makes 12000 - 3 + 1 = 11998 values.
  DEDYAR(JGET, tab_, rec_, r_, 3, n, all);
  EXPECT_EQ(n, 11998);
  ClearOutput();
  n = 0;
  // Unlike position 0, which cuts the fetch to the array, a later position with too small an array
  // is an error.
  DEDYAR(JGET, tab_, rec_, r_, 3, n, small);
  EXPECT_TRUE(Said("ERROR: JGET, N exceeds the size of the array given"));
  // Replace: one record of three values.
  n = 3;
  DEDYAR(5, tab_, rec_, r_, 0, n, std::span<float>(vals).first(3));
  EXPECT_EQ(Vars(), 1);
  DEDYNE(tab_, rec_, r_, count);
  EXPECT_EQ(count, 3);
}

TEST_F(DynTest, RefusalsGiveTheirMessages) {
  std::vector<int> v(10, 7);
  int n = 10;
  // An empty field can't be started at position 2, as position 1 would be left without a value.
  DEDYIA(JPUT, tab_, rec_, i_, 2, n, v);
  EXPECT_TRUE(Said("ERROR: JPUT, Creating a new record with wrong IPOS"));
  ClearOutput();
  n = 5;
  DEDYIA(JGET, tab_, rec_, i_, 1, n, v);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(Output(), "") << "an empty field fetches nothing, silently";
  std::vector<float> r(3);
  n = 3;
  DEDYAR(JAPP, tab_, rec_, i_, 0, n, r);
  EXPECT_TRUE(Said("ERROR: DEDYAR can only access REAL fields"));
  n = 11;
  DEDYIA(JAPP, tab_, rec_, i_, 0, n, v);
  EXPECT_TRUE(Said("ERROR: JAPP, N exceeds the size of the array given"));
  // Seven of the ten values are appended, and the field is allocated for exactly seven, with no
  // spare room.
  n = 7;
  DEDYIA(JAPP, tab_, rec_, i_, 0, n, v);
  int lamax = 0, laused = 0, lsmax = 0, lsused = 0;
  DEDYLN(tab_, rec_, i_, lamax, laused, lsmax, lsused);
  EXPECT_EQ(lamax, 7);
  EXPECT_EQ(laused, 7);
  // A field never written reports length 0 and used length -1, which sets it apart from the filled
  // one above.
  DEDYLN(tab_, rec_, r_, lamax, laused, lsmax, lsused);
  EXPECT_EQ(lamax, 0);
  EXPECT_EQ(laused, -1);
}

TEST_F(DynTest, TextEntries) {
  std::string three = "ENTRY-01ENTRY-02ENTRY-03";
  int n = 3;
  DEDYAC(JAPP, tab_, rec_, c_, 0, n, TextArray{three.data(), 3, 8});
  // Text takes one VAR record per entry here, whereas 12000 reals share three.
  EXPECT_EQ(Vars(), 3);
  std::string shorter(18, '.');
  n = 3;
  DEDYAC(JGET, tab_, rec_, c_, 1, n, TextArray{shorter.data(), 3, 6});
  EXPECT_TRUE(Said("ERROR: JGET, An entry in the array is too short"));
  std::string longer(30, '.');
  n = 3;
  DEDYAC(JGET, tab_, rec_, c_, 1, n, TextArray{longer.data(), 3, 10});
  EXPECT_EQ(n, 3);
  // Only the 8 stored characters are written to each 10-character slot; the dots show that the
  // rest isn't blanked.
  EXPECT_EQ(longer, "ENTRY-01..ENTRY-02..ENTRY-03..");
  std::string one = "CHANGED!";
  n = 1;
  DEDYAC(JPUT, tab_, rec_, c_, 2, n, TextArray{one.data(), 1, 8});
  // N 0 means up to the last entry, so position 2 of 3 gives two entries.
  n = 0;
  DEDYAC(JGET, tab_, rec_, c_, 2, n, TextArray{longer.data(), 3, 10});
  EXPECT_EQ(n, 2);
  EXPECT_EQ(longer.substr(0, 18), "CHANGED!..ENTRY-03");
}

TEST_F(DynTest, DeletingARecordDeletesItsValues) {
  std::vector<float> vals(12000, 2.5f);
  int n = 12000;
  DEDYAR(JAPP, tab_, rec_, r_, 0, n, vals);
  int other = -1, ierr = 0;
  DERECN(tab_, other, ierr);
  n = 5;
  DEDYAR(JAPP, tab_, other, r_, 0, n, vals);
  // Three records belong to rec_ and one to other, so deleting rec_ must leave exactly one.
  EXPECT_EQ(Vars(), 4);
  DEDELR(tab_, rec_);
  EXPECT_EQ(Vars(), 1);
  EXPECT_FALSE(DSADOK(rec_, tab_));
  std::vector<float> got(5);
  n = 5;
  DEDYAR(JGET, tab_, other, r_, 1, n, got);
  EXPECT_EQ(got, std::vector<float>(5, 2.5f));
}

TEST_F(DynTest, RecordsOfADirectoryOpenedFromItsFileStartEmpty) {
  int ierr = 0;
  DSDBFS(10, 1, ierr);
  // Clears the state in memory, so the directory has to come from the file. The numbers in tab_
  // and r_ are still used afterwards, since the table and field keep them in the file.
  db::ResetForTests();
  Init();
  int mxdir = 0;
  DSDBFO(10, JOLD, "DYN.MOD", mxdir, ierr);
  std::string text(80, ' ');
  int mxtab = 0, mxfld = 0, msdir = 0;
  DSDIRO(10, 1, JOLDRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
  ASSERT_EQ(ierr, 0);
  // No look-up by name before the record is made.
  int rec = -1;
  DERECN(tab_, rec, ierr);
  ASSERT_EQ(ierr, 0);
  int n = -1;
  DEDYNE(tab_, rec, r_, n);
  EXPECT_EQ(n, 0);
  std::vector<float> vals(3, 1.5f);
  n = 3;
  // Replacing also works on a field that has no values yet.
  DEDYAR(5, tab_, rec, r_, 1, n, vals);
  std::vector<float> got(3);
  n = 3;
  DEDYAR(JGET, tab_, rec, r_, 1, n, got);
  EXPECT_EQ(got, vals);
  EXPECT_FALSE(Said("ERROR"));
}

}  // namespace
}  // namespace db::test
