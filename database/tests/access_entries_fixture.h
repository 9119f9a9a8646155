// A database with a table of six fields of every value kind of the record
// access entries, and buffers holding a value per slot.
#pragma once

#include <cstring>
#include <string>

#include "database/access/ds_access.h"
#include "database/tests/ds_test_util.h"

namespace db::test {

// Field numbers by value kind and slot.
struct AllFields {
  // Define() fills these. Slot s belongs to the field whose name ends in s + 1, so iv[0] is the
  // number of ACC.IV1.
  int iv[6], ia[6], rv[6], ra[6], dv[6], da[6], cv[6], ca[6];
};

// The caller's variables of one call, by value kind and slot.
struct Buffers {
  int iv[6];
  // The array extents equal the lengths Define() gives the fields: 4 integers, 4 reals, 3 doubles,
  // texts of 12 characters and arrays of 3 texts of 8. Change both together.
  int ia[6][4];
  int ian[6];
  float rv[6];
  float ra[6][4];
  int ran[6];
  double dv[6];
  double da[6][3];
  int dan[6];
  char cv[6][12];
  int cvn[6];
  char ca[6][3][8];
  int can[6];
  int cac[6];

  // Distinct values for every slot, different for each entry.
  static Buffers Values(int entry) {
    Buffers b = Blank();
    for (int s = 0; s < 6; ++s) {
      // Entry 3, slot 2 has base 320: integer 321, integer array 322 to 325, real 320.5. Offsets
      // stay below 10 and slots add at most 50, so no two slots or entries share an integer.
      const int base = entry * 100 + s * 10;
      b.iv[s] = base + 1;
      for (int k = 0; k < 4; ++k) b.ia[s][k] = base + 2 + k;
      b.ian[s] = 4;
      b.rv[s] = static_cast<float>(base) + 0.5f;
      for (int k = 0; k < 4; ++k) b.ra[s][k] = static_cast<float>(base + k) + 0.25f;
      b.ran[s] = 4;
      // Thirds and sevenths have no exact binary form, so a double that passed through single
      // precision on its way would no longer compare equal.
      b.dv[s] = base + 1.0 / 3.0;
      for (int k = 0; k < 3; ++k) b.da[s][k] = base + k + 1.0 / 7.0;
      b.dan[s] = 3;
      // Entry 3, slot 2 gives "E3S2TXT", blank-padded to the field's 12 characters.
      std::string t = "E" + std::to_string(entry) + "S" + std::to_string(s) + "TXT";
      t.resize(12, ' ');
      std::memcpy(b.cv[s], t.data(), 12);
      b.cvn[s] = 12;
      for (int k = 0; k < 3; ++k) {
        std::string e = std::to_string(entry) + "/" + std::to_string(s) + "/" + std::to_string(k);
        e.resize(8, ' ');
        std::memcpy(b.ca[s][k], e.data(), 8);
      }
      b.can[s] = 3;
      b.cac[s] = 8;
    }
    return b;
  }
  static Buffers Blank() {
    Buffers b;
    // Clears everything first, counts and padding included; the blanks for the texts must follow,
    // or this would overwrite them.
    std::memset(&b, 0, sizeof b);
    std::memset(b.cv, ' ', sizeof b.cv);
    std::memset(b.ca, ' ', sizeof b.ca);
    return b;
  }
};

// Compares the slots that entry ENTRY uses.
inline void ExpectSlots(int entry, const Buffers& put, const Buffers& got) {
  // Counts the positions of each kind met so far: the first position of a kind uses slot 0, the
  // next slot 1. For kinds 1, 4, 1 these are iv[0], rv[0] and iv[1]. Kinds go up to 11, hence 12
  // counters.
  int seen[12] = {};
  // A kind of 0 ends the list of an entry with fewer than six positions.
  for (int p = 0; p < 6 && kEntryKinds[entry][p] != 0; ++p) {
    const int kind = kEntryKinds[entry][p];
    const int s = seen[kind]++;
    SCOPED_TRACE("position " + std::to_string(p + 1) + " kind " + std::to_string(kind));
    switch (kind) {
      case 1: EXPECT_EQ(got.iv[s], put.iv[s]); break;
      case 2:
        EXPECT_EQ(got.ian[s], 4);
        // Compares the bytes, so array values must come back bit for bit.
        EXPECT_EQ(0, std::memcmp(got.ia[s], put.ia[s], sizeof put.ia[s]));
        break;
      case 4: EXPECT_EQ(got.rv[s], put.rv[s]); break;
      case 5:
        EXPECT_EQ(got.ran[s], 4);
        EXPECT_EQ(0, std::memcmp(got.ra[s], put.ra[s], sizeof put.ra[s]));
        break;
      case 7: EXPECT_EQ(got.dv[s], put.dv[s]); break;
      case 8:
        EXPECT_EQ(got.dan[s], 3);
        EXPECT_EQ(0, std::memcmp(got.da[s], put.da[s], sizeof put.da[s]));
        break;
      case 10:
        EXPECT_EQ(got.cvn[s], 12);
        EXPECT_EQ(std::string(got.cv[s], 12), std::string(put.cv[s], 12));
        break;
      case 11:
        EXPECT_EQ(got.can[s], 3);
        EXPECT_EQ(got.cac[s], 8);
        // The three texts of 8 lie one after the other and are compared as one text of 24.
        EXPECT_EQ(std::string(&got.ca[s][0][0], 24), std::string(&put.ca[s][0][0], 24));
        break;
      default: ADD_FAILURE() << "kind " << kind;
    }
  }
}

// Reads each field that entry ENTRY wrote with a one-field entry, so that
// a value put into the field of another slot is seen.
inline void ExpectFieldsHold(int entry, int tab, int rec, const AllFields& f, const Buffers& put) {
  // Slots are numbered as in ExpectSlots, so both look at the same values for a position.
  int seen[12] = {};
  for (int p = 0; p < 6 && kEntryKinds[entry][p] != 0; ++p) {
    const int kind = kEntryKinds[entry][p];
    const int s = seen[kind]++;
    SCOPED_TRACE("field of position " + std::to_string(p + 1));
    // New buffers for every position, so nothing read earlier can pass for the value expected
    // here.
    Buffers b = Buffers::Blank();
    switch (kind) {
      case 1:
        DSIVA1(JGET, tab, rec, f.iv[s], b.iv[s]);
        EXPECT_EQ(b.iv[s], put.iv[s]);
        break;
      case 2:
        DSIAR1(JGET, tab, rec, f.ia[s], b.ia[s], 4, b.ian[s]);
        EXPECT_EQ(0, std::memcmp(b.ia[s], put.ia[s], sizeof put.ia[s]));
        break;
      case 4:
        DSRVA1(JGET, tab, rec, f.rv[s], b.rv[s]);
        EXPECT_EQ(b.rv[s], put.rv[s]);
        break;
      case 5:
        DSRAR1(JGET, tab, rec, f.ra[s], b.ra[s], 4, b.ran[s]);
        EXPECT_EQ(0, std::memcmp(b.ra[s], put.ra[s], sizeof put.ra[s]));
        break;
      case 7:
        DSDVA1(JGET, tab, rec, f.dv[s], b.dv[s]);
        EXPECT_EQ(b.dv[s], put.dv[s]);
        break;
      case 8:
        DSDAR1(JGET, tab, rec, f.da[s], b.da[s], 3, b.dan[s]);
        EXPECT_EQ(0, std::memcmp(b.da[s], put.da[s], sizeof put.da[s]));
        break;
      case 10:
        DSCVA1(JGET, tab, rec, f.cv[s], FText(b.cv[s], 12), b.cvn[s]);
        EXPECT_EQ(std::string(b.cv[s], 12), std::string(put.cv[s], 12));
        break;
      case 11:
        DSCAR1(JGET, tab, rec, f.ca[s], &b.ca[s][0][0], 8, 3, b.can[s], b.cac[s]);
        EXPECT_EQ(std::string(&b.ca[s][0][0], 24), std::string(&put.ca[s][0][0], 24));
        break;
      default: break;
    }
  }
}

// A new database on unit 10 with directory 1 current, a name index, the
// table ACC with six fields of each value kind, and the table VAR2 with
// variable-length fields and keys.
class AccessTest : public DsTest {
 protected:
  void SetUp() override {
    DsTest::SetUp();
    // The access state is reset before the database is opened and again in TearDown, so nothing
    // carries over between tests.
    db::access::ResetForTests();
    Init();
    OpenNew("ACC.MOD");
  }
  void TearDown() override {
    db::access::ResetForTests();
    DsTest::TearDown();
  }

  void OpenNew(const std::string& file, int unit = 10) {
    int mxdir = 8, ierr = 0;
    DSDBFO(unit, JNEW, file, mxdir, ierr);
    ASSERT_EQ(ierr, 0);
    std::string text = Pad("Directory 1 for Common Data", 80);
    int mxtab = 64, mxfld = 256, msdir = 0;
    DSDIRO(unit, 1, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
    ASSERT_EQ(ierr, 0);
    db::SetModelDatabaseUnit(unit);
    DEDIDT(ierr);
    // The definitions are made between DEDIDT and DEDCID, in directory 1 opened just above.
    Define();
    DEDCID(ierr);
    ASSERT_EQ(ierr, 0);
  }

  void Define() {
    const std::string tx(72, ' ');
    DSTAB(tab_, "ACC", JAPPL, tx);
    // LA is the number of array elements and LS the length of a text; JNONE stands where a kind
    // has no such size.
    auto fld = [&](int* ids, const char* stem, int kind, int la, int ls) {
      for (int s = 0; s < 6; ++s) {
        // Cleared on entry; DSFLD puts the field's number here.
        ids[s] = 0;
        int kt = JNONE;
        DSFLD(ids[s], "ACC." + std::string(stem) + std::to_string(s + 1), kind, kt, JNONE, la, ls, tx);
      }
    };
    fld(fields_.iv, "IV", JIVAR, JNONE, JNONE);
    fld(fields_.ia, "IA", JIARF, 4, JNONE);
    fld(fields_.rv, "RV", JRVAR, JNONE, JNONE);
    fld(fields_.ra, "RA", JRARF, 4, JNONE);
    fld(fields_.dv, "DV", JDVAR, JNONE, JNONE);
    fld(fields_.da, "DA", JDARF, 3, JNONE);
    fld(fields_.cv, "CV", JCVAF, JNONE, 12);
    fld(fields_.ca, "CA", JCAFF, 3, 8);
    DSTAB(var_, "VRT", JAPPL, tx);
    auto one = [&](int& id, const char* name, int kind, int kt, int lblck, int la, int ls) {
      id = 0;
      DSFLD(id, name, kind, kt, lblck, la, ls, tx);
    };
    one(vkey_, "VRT.NAM", JCKEY, 0, 100, JNONE, 16);
    one(vint_, "VRT.INT", JIVAR, JNONE, JNONE, JNONE, JNONE);
    one(vra_, "VRT.RAR", JRARV, JNONE, JNONE, JNONE, JNONE);
    one(vcv_, "VRT.TXT", JCVAV, JNONE, JNONE, JNONE, JNONE);
    one(via_, "VRT.IAR", JIARV, JNONE, JNONE, JNONE, JNONE);
  }

  int NewRecord() {
    int a = -1, ierr = 0;
    DSRECN(tab_, a, ierr);
    EXPECT_EQ(ierr, 0);
    return a;
  }
  // A VRT record with room for 7 reals, 20 characters and 5 integers.
  int NewVariable() {
    // The two arrays run in parallel: 7 belongs to vra_, 20 to vcv_ and 5 to via_.
    const int ids[3] = {vra_, vcv_, via_};
    const int sizes[3] = {7, 20, 5};
    int a = -1, ierr = 0;
    DSRECV(var_, 3, sizes, ids, a, ierr);
    EXPECT_EQ(ierr, 0);
    return a;
  }

  // Runs BODY in a death test whose output goes to standard error.
  template <class Body>
  static void ToStderr(Body body) {
    // A gtest death test matches its pattern against standard error, so the hook must be in place
    // before BODY runs.
    rt::SetOutputHook([](int, std::string_view t) { std::fputs(std::string(t).c_str(), stderr); });
    body();
  }

  int tab_ = 0, var_ = 0, kt_ = JNONE;
  int vkey_ = 0, vint_ = 0, vra_ = 0, vcv_ = 0, via_ = 0;
  AllFields fields_{};
};

// The generated test's fixture.
class AccessEntriesTest : public AccessTest {};

}  // namespace db::test
