// B-trees against ordered-set models, and sets of records with their
// algebra, sorting and enumeration.
#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/sets/travem.h"
#include "database/tests/ds_test_util.h"

namespace db::test {
namespace {

using ::testing::ExitedWithCode;

// Tests B-trees through the D1B calls and record sets through the DM calls, which keep members and
// sort orders in such trees. Before each test the fixture builds a new database with a table OBJ,
// whose record addresses serve as set members, and looks up the node fields that the tests read
// directly. Results are compared with fixed expectations or with standard containers fed the same
// random operations. Trees used directly and those inside sets share one node table, so the node
// count shows splits, deletions and dropped sort orders. Enumeration needs a set to be opened,
// positioned, stepped and closed, in that order.
class SetsTest : public DsTest {
 protected:
  // The base class clears the units, database and message state first; only then are the access
  // and set modules reset and the DS block set up. The tables and fields must exist before the
  // name lookups at the end can give their numbers.
  void SetUp() override {
    DsTest::SetUp();
    db::access::ResetForTests();
    db::sets::ResetForTests();
    Init();
    int mxdir = 4, ierr = 0;
    // The relative name lands in the temporary folder, because the tmp_ member made that the
    // working folder when the fixture was constructed, before SetUp runs.
    DSDBFO(10, JNEW, "SETS.MOD", mxdir, ierr);
    ASSERT_EQ(ierr, 0);
    db::SetModelDatabaseUnit(10);
    std::string text = Pad("Directory 1", 80);
    int mxtab = 0, mxfld = 0, msdir = 0;
    DSDIRO(10, 1, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
    DEDIDT(ierr);
    D1BINI("INIT");
    DMINIT("INIT");
    DSTAB(obj_, "OBJ", JAPPL, std::string(72, ' '));
    int kt = JNONE;
    DSFLD(val_, "OBJ.VAL", JIVAR, kt, JNONE, JNONE, JNONE, std::string(72, ' '));
    DEDCID(ierr);
    ASSERT_EQ(ierr, 0);
    int t = 0, k = 0, st = 0;
    // The first lookup yields both the number of the node table and that of the level field. The
    // second needs only the field number, so its table number goes to the scratch variable t.
    DSNAME("D1BLEV", tree_, lev_, k, st);
    DSNAME("D1BNUM", t, num_, k, st);
  }
  // Undoes SetUp in reverse: the set and access modules are reset while the database state below
  // them still exists, and the base class clears that last.
  void TearDown() override {
    db::sets::ResetForTests();
    db::access::ResetForTests();
    DsTest::TearDown();
  }

  // N records of OBJ whose value is their index.
  std::vector<int> Records(int n) {
    // The addresses are returned in order of creation. Many tests compare an enumeration with this
    // order, so they rely on later records having higher addresses.
    std::vector<int> r;
    for (int i = 0; i < n; ++i) {
      int a = -1, ierr = 0;
      DSRECN(obj_, a, ierr);
      int v = i;
      DSIVA1(JPUT, obj_, a, val_, v);
      r.push_back(a);
    }
    return r;
  }
  // Reads one integer field of a tree node. The table is fixed to tree_, so REC must be a node
  // address and not a set or OBJ record.
  int Field(int rec, int field) {
    int v = 0;
    DSIVA1(JGET, tree_, rec, field, v);
    return v;
  }
  // Counts the node records of all trees together, including those that belong to sets. A test
  // therefore compares it with an earlier count or starts with no trees.
  int Nodes() {
    int n = 0;
    DSNREC(tree_, n);
    return n;
  }
  // Every item of a tree in key order: key words, sequence number, address.
  std::vector<std::vector<int>> Items(int root, int lkey) {
    std::vector<std::vector<int>> out;
    // Starting below every key, D1BNXT moves on to the next item after the given key and sequence
    // number and overwrites both, so the same variables carry the position from one call to the
    // next.
    std::vector<int> key(static_cast<std::size_t>(lkey), kD1bMinusInfinity);
    int seq = kD1bMinusInfinity, addr = 0, found = 0;
    for (;;) {
      D1BNXT(root, key.data(), seq, addr, found);
      if (!found) break;
      std::vector<int> item = key;
      item.push_back(seq);
      item.push_back(addr);
      out.push_back(item);
      // A bound, so that a tree whose links lead round in a circle ends the test instead of
      // filling memory.
      if (out.size() > 100000) break;
    }
    return out;
  }
  // Opens the set itself, so the caller must not have it open already and one of the three open
  // slots must be free. Members come in address order, or in sort order once the set has been
  // sorted.
  std::vector<int> Enumerate(int iset, int type) {
    DMOPEN(iset);
    DMFRST(iset, type);
    std::vector<int> out;
    int dir = 0, dir2 = 0, t = 0, obj = 0;
    // An object of -1 marks the end. The size limit stops a cursor that never reports it.
    for (DMNEXT(iset, dir, dir2, t, obj); obj != -1 && out.size() < 10000; DMNEXT(iset, dir, dir2, t, obj)) {
      out.push_back(obj);
    }
    DMCLOS(iset);
    return out;
  }
  // The type entry made by DMADDT is required: without it DMADDO adds nothing, as
  // MembersAndEnumeration shows.
  int NewSet(int type) {
    int s = -1;
    DMNEWS(s);
    DMADDT(s, 1, 0, type);
    return s;
  }

  // Table and field numbers found by SetUp: the table OBJ and its value field, then the node table
  // with the fields for a node's level and its item count.
  int obj_ = 0, val_ = 0, tree_ = 0, lev_ = 0, num_ = 0;
};

TEST_F(SetsTest, RootSplitAndLeafDeletion) {
  int root = 0;
  // Type 0 holds each key once; the key is one word long.
  D1BNEW(0, 1, root);
  for (int k = 1; k <= 22; ++k) {
    int added = 0;
    D1BPUT(root, &k, 0, added);
    EXPECT_EQ(added, 1);
  }
  EXPECT_EQ(Field(root, lev_), 1);
  EXPECT_EQ(Field(root, num_), 22);
  // With one-word keys, 22 items still fit into a single node, so the root is itself the leaf at
  // level 1.
  EXPECT_EQ(Nodes(), 1);
  const int k23 = 23;
  int added = 0;
  // The 23rd key forces the split. The root keeps its address and rises to level 2 with two items,
  // while the keys go into two new leaves: 1 to 11 on the left, 12 to 23 on the right. That makes
  // three nodes.
  D1BPUT(root, &k23, 0, added);
  EXPECT_EQ(Field(root, lev_), 2);
  EXPECT_EQ(Field(root, num_), 2);
  ASSERT_EQ(Nodes(), 3);
  // The two leaves follow the root in the list of all nodes.
  int t = 0, asu = 0, k = 0, st = 0;
  DSNAME("D1BASU", t, asu, k, st);
  // The link field forms a ring: root, left leaf, right leaf, and back to the root.
  const int left = Field(root, asu), right = Field(left, asu);
  EXPECT_EQ(Field(left, num_), 11);
  EXPECT_EQ(Field(right, num_), 12);
  EXPECT_EQ(Field(right, asu), root);
  // Inserting a key again changes nothing.
  const int five = 5;
  D1BPUT(root, &five, 0, added);
  EXPECT_EQ(added, 0);
  // Emptying the left leaf deletes it and its item in the root.
  for (int key = 1; key <= 11; ++key) {
    int removed = 0;
    D1BDEL(root, &key, 0, removed);
    // A deletion reports -1 when an item was removed and 0 when the key was not there.
    EXPECT_EQ(removed, -1);
  }
  // The root and the right leaf remain. The root keeps its single item and is not merged with the
  // leaf, and the walk finds the 12 keys from 12 to 23.
  EXPECT_EQ(Nodes(), 2);
  EXPECT_EQ(Field(root, num_), 1);
  EXPECT_EQ(Items(root, 1).size(), 12u);
  EXPECT_EQ(Items(root, 1).front()[0], 12);
  int removed = 0;
  D1BDEL(root, &five, 0, removed);
  EXPECT_EQ(removed, 0);
  // The empty tree takes keys again; killing it removes every node.
  for (int key = 12; key <= 23; ++key) D1BDEL(root, &key, 0, removed);
  EXPECT_EQ(Items(root, 1).size(), 0u);
  D1BPUT(root, &five, 0, added);
  EXPECT_EQ(Items(root, 1).size(), 1u);
  D1BKIL(root);
  EXPECT_EQ(Nodes(), 0);
}

TEST_F(SetsTest, EqualKeysKeepTheirOrder) {
  int root = 0;
  // Type 1 accepts equal keys and tells them apart by a sequence number. The key here is two
  // words, so an item from Items holds the key at 0 and 1, the sequence number at 2 and the
  // address at 3.
  D1BNEW(1, 2, root);
  const int key[2] = {4, -9};
  for (int addr : {101, 102, 103}) {
    int added = 0;
    D1BPUT(root, key, addr, added);
    EXPECT_EQ(added, 1);
  }
  const auto items = Items(root, 2);
  ASSERT_EQ(items.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(items[static_cast<std::size_t>(i)][2], i + 1);
    EXPECT_EQ(items[static_cast<std::size_t>(i)][3], 101 + i);
  }
  // The second one by its sequence number.
  int removed = 0;
  // Sequence number 2 picks the item with address 102, so 101 and 103 stay, in that order.
  D1BDEL(root, key, 2, removed);
  EXPECT_EQ(removed, -1);
  const auto left = Items(root, 2);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[1][3], 103);
}

// Random insertions and deletions against std::set (type 0) and against a
// map of insertion-ordered lists (type 1, many equal keys).
TEST_F(SetsTest, TreesAgreeWithOrderedSetModels) {
  for (unsigned seed : {4711u, 1u, 2u}) {
    SCOPED_TRACE(seed);
    // Fixed seeds make every run repeat the same operations, and the trace names the seed when a
    // check fails.
    std::mt19937 rng(seed);
    {
      int root = 0;
      D1BNEW(0, 1, root);
      std::set<int> model;
      for (int op = 0; op < 4000; ++op) {
        // Keys run from -200 to 199. With 4000 operations over 400 values, two thirds of them
        // insertions, repeated keys and deletions of missing keys are both common.
        const int k = static_cast<int>(rng() % 400) - 200;
        if (rng() % 3 != 0) {
          int added = 0;
          D1BPUT(root, &k, 0, added);
          ASSERT_EQ(added, model.insert(k).second ? 1 : 0) << op;
        } else {
          int removed = 0;
          D1BDEL(root, &k, 0, removed);
          ASSERT_EQ(removed, model.erase(k) ? -1 : 0) << op;
        }
        // The return value is checked at every step, but the full walk only at each 500th
        // operation and at the last.
        if (op % 500 == 0 || op == 3999) {
          std::vector<int> got;
          for (const auto& item : Items(root, 1)) got.push_back(item[0]);
          ASSERT_EQ(got, std::vector<int>(model.begin(), model.end())) << op;
        }
      }
      D1BKIL(root);
      EXPECT_EQ(Nodes(), 0);
    }
    {
      int root = 0;
      D1BNEW(1, 2, root);
      std::map<std::pair<int, int>, std::vector<int>> model;
      int next_addr = 1;
      for (int op = 0; op < 4000; ++op) {
        // Only 6 times 3, that is 18, different keys, so long runs of equal keys build up and
        // spread over several nodes.
        const int key[2] = {static_cast<int>(rng() % 6), static_cast<int>(rng() % 3) - 1};
        // The lookup creates an empty list for a new key. That does no harm, since an empty list
        // adds nothing to the expected addresses.
        auto& list = model[{key[0], key[1]}];
        if (rng() % 5 < 3) {
          int added = 0;
          D1BPUT(root, key, next_addr, added);
          ASSERT_EQ(added, 1);
          list.push_back(next_addr++);
        } else {
          int removed = 0;
          // Sequence number 0 removes the last of the equal items, which the model mirrors with
          // pop_back.
          D1BDEL(root, key, 0, removed);
          ASSERT_EQ(removed, list.empty() ? 0 : -1) << op;
          if (!list.empty()) list.pop_back();
        }
        if (op % 500 == 0 || op == 3999) {
          std::vector<int> want, got;
          for (const auto& [k, addrs] : model) {
            for (int a : addrs) want.push_back(a);
          }
          // The starting values cannot equal a real key, whose words lie in 0 to 5 and -1 to 1, so
          // the first item is not compared with a predecessor.
          int prev_key0 = INT32_MIN, prev_key1 = INT32_MIN, prev_seq = 0;
          for (const auto& item : Items(root, 2)) {
            got.push_back(item[3]);
            if (item[0] == prev_key0 && item[1] == prev_key1) {
              // Within a run of equal keys the sequence numbers must rise strictly; between
              // different keys they are not compared.
              ASSERT_GT(item[2], prev_seq) << op << " key " << item[0] << "," << item[1] << " addr " << item[3];
            }
            prev_key0 = item[0];
            prev_key1 = item[1];
            prev_seq = item[2];
          }
          ASSERT_EQ(got, want) << op;
        }
      }
      D1BKIL(root);
    }
  }
}

TEST_F(SetsTest, MembersAndEnumeration) {
  const auto recs = Records(30);
  int s = -1;
  DMNEWS(s);
  DMADDO(s, 1, 0, obj_, recs[3]);  // no type entry yet: nothing
  int all = -1, narr = -1;
  DMMEMB(s, 1, 0, obj_, all, narr);
  EXPECT_EQ(all, 0);
  EXPECT_EQ(narr, 0);
  DMADDT(s, 1, 0, obj_);
  EXPECT_TRUE(Enumerate(s, obj_).empty());
  DMADDO(s, 1, 0, obj_, recs[7]);
  DMADDO(s, 1, 0, obj_, recs[2]);
  // An operation code of -1 takes no effect on membership here: recs[7] is still counted and
  // enumerated afterwards.
  DMADDO(s, -1, 0, obj_, recs[7]);
  DMMEMB(s, 1, 0, obj_, all, narr);
  EXPECT_EQ(narr, 2);
  EXPECT_EQ(Enumerate(s, obj_), (std::vector<int>{recs[2], recs[7]}));
  EXPECT_EQ(db::sets::Members(s, obj_), (std::vector<int>{recs[2], recs[7]}));
  // Asking for a type that the set does not hold gives an empty enumeration, not an error.
  EXPECT_TRUE(Enumerate(s, obj_ + 1).empty());
  DMADDX(s, 1, 0, obj_, recs[2]);
  EXPECT_EQ(Enumerate(s, obj_), (std::vector<int>{recs[7]}));
  DMREMO(s, 1, 0, obj_);
  EXPECT_TRUE(Enumerate(s, obj_).empty());

  // The set found by its name and type.
  std::string name = Pad("ELEMS", 8);
  int t = 0, nam = 0, k = 0, st = 0;
  DSNAME("SET.NAM", t, nam, k, st);
  int nc = 8;
  DSCVA1(JPUT, t, s, nam, FText(name), nc);
  int found = 0, iset = 0;
  // The name was stored padded to eight characters but is found without the blanks. The type must
  // match as well, so the lookup with another type finds nothing.
  DMSETN("ELEMS", obj_, iset, found);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(iset, s);
  DMSETN("ELEMS", obj_ + 1, iset, found);
  EXPECT_EQ(found, 0);
}

TEST_F(SetsTest, DifferenceWithItselfEmptiesTheSet) {
  const auto recs = Records(5);
  const int f = NewSet(obj_);
  for (int r : recs) DMADDO(f, 1, 0, obj_, r);
  // The set is both the one being changed and the one being subtracted, so its members must all be
  // removed even though they are also the list being read.
  DMDIFF(f, f);
  EXPECT_TRUE(Enumerate(f, obj_).empty());
  int all = -1, narr = -1;
  DMMEMB(f, 1, 0, obj_, all, narr);
  EXPECT_EQ(narr, 0);
}

// Random unions, differences, additions and exclusions against std::set
// models; the first set starts full (every record of the table).
TEST_F(SetsTest, SetAlgebraAgreesWithTheModel) {
  const auto recs = Records(40);
  std::mt19937 rng(99);
  const int n = 4;
  std::vector<int> sets;
  std::vector<std::set<int>> model(n);
  for (int i = 0; i < n; ++i) sets.push_back(NewSet(obj_));
  int t = 0, cmpl = 0, k = 0, st = 0, zero = 0;
  DSNAME("DMCMPL", t, cmpl, k, st);
  // A complement flag of 0 turns the member list into a list of exclusions. As that list is empty,
  // the set now stands for every record of OBJ.
  DSIVA1(JPUT, t, sets[0], cmpl, zero);
  model[0].insert(recs.begin(), recs.end());
  auto random_fill = [&](int i) {
    for (int j = 0; j < 12; ++j) {
      const int r = recs[rng() % recs.size()];
      if (rng() % 4 == 0) {
        DMADDX(sets[static_cast<std::size_t>(i)], 1, 0, obj_, r);
        model[static_cast<std::size_t>(i)].erase(r);
      } else {
        DMADDO(sets[static_cast<std::size_t>(i)], 1, 0, obj_, r);
        model[static_cast<std::size_t>(i)].insert(r);
      }
    }
  };
  // Set 0 is left out so that it begins full, and the algebra meets complement sets from the first
  // step on.
  for (int i = 1; i < n; ++i) random_fill(i);
  for (int step = 0; step < 80; ++step) {
    const int x = static_cast<int>(rng() % n), y = static_cast<int>(rng() % n);
    auto& mx = model[static_cast<std::size_t>(x)];
    // A copy, not a reference: x and y may be the same set, and erasing from mx while looping over
    // it would invalidate the iterator.
    const auto my = model[static_cast<std::size_t>(y)];
    switch (rng() % 3) {
      case 0:
        DMUNIO(sets[static_cast<std::size_t>(x)], sets[static_cast<std::size_t>(y)]);
        mx.insert(my.begin(), my.end());
        break;
      case 1:
        DMDIFF(sets[static_cast<std::size_t>(x)], sets[static_cast<std::size_t>(y)]);
        for (int r : my) mx.erase(r);
        break;
      default: random_fill(x);
    }
    for (int i = 0; i < n; ++i) {
      const auto got = Enumerate(sets[static_cast<std::size_t>(i)], obj_);
      const auto& m = model[static_cast<std::size_t>(i)];
      ASSERT_EQ(got, std::vector<int>(m.begin(), m.end())) << "step " << step << " set " << i;
      int all = 0, narr = 0;
      DMMEMB(sets[static_cast<std::size_t>(i)], 1, 0, obj_, all, narr);
      // When all is 1, narr counts the excluded records, so the size is 40 minus narr; 3
      // exclusions, for example, mean 37 members. Otherwise narr is the size itself.
      ASSERT_EQ(all == 1 ? static_cast<int>(recs.size()) - narr : narr, static_cast<int>(m.size()));
    }
  }
}

TEST_F(SetsTest, ComplementSets) {
  const auto recs = Records(8);
  // A full set: the union of A with a set made full by DMUNIO of a full B
  // needs a full set first; DMREMO-then-full is the union with a full set,
  // which a set gets by the union step alone.
  const int a = NewSet(obj_);
  DMADDO(a, 1, 0, obj_, recs[1]);
  // Fill the exclusion list of a full set through the union of B (full).
  // A full set arises only through DMUNIO with a full set; make one by
  // emptying the exclusion list of a complement set directly.
  int t = 0, cmpl = 0, k = 0, st = 0;
  DSNAME("DMCMPL", t, cmpl, k, st);
  const int full = NewSet(obj_);
  int zero = 0;
  DSIVA1(JPUT, t, full, cmpl, zero);
  EXPECT_EQ(Enumerate(full, obj_), recs);
  // The union with a full set makes A a complement set too, so its earlier single member no longer
  // matters.
  DMUNIO(a, full);
  EXPECT_EQ(Enumerate(a, obj_), recs);
  DMADDX(a, 1, 0, obj_, recs[3]);
  int all = 0, narr = 0;
  // Excluding a record from a complement set lengthens its list: all stays 1 and narr becomes 1,
  // the number of exclusions. Adding the record again takes it off that list.
  DMMEMB(a, 1, 0, obj_, all, narr);
  EXPECT_EQ(all, 1);
  EXPECT_EQ(narr, 1);
  std::vector<int> want = recs;
  want.erase(want.begin() + 3);
  EXPECT_EQ(Enumerate(a, obj_), want);
  DMADDO(a, 1, 0, obj_, recs[3]);
  EXPECT_EQ(Enumerate(a, obj_), recs);
  // A minus a full set is empty.
  DMDIFF(a, full);
  EXPECT_TRUE(Enumerate(a, obj_).empty());
}

// Key function handed to DMSRTF, which passes its last argument on as arg. It is a free function
// without access to the fixture, so it looks up the field number itself. For the value 3 and arg 5
// the key is 21 % 5 = 1.
void KeyOfValue(int&, int&, int& type, int& obj, int& arg, int* key) {
  int v = 0, t = 0, f = 0, k = 0, st = 0;
  DSNAME("OBJ.VAL", t, f, k, st);
  DSIVA1(JGET, type, obj, f, v);
  key[0] = (v * 7) % arg;
}

TEST_F(SetsTest, SortedEnumeration) {
  const auto recs = Records(6);
  const int s = NewSet(obj_);
  for (int r : recs) DMADDO(s, 1, 0, obj_, r);
  // Keys 0, 7 % 5 = 2, 4, 1, 3, 0: descending 4, 3, 2, 1, 0, 0.
  DMSRTF(s, 1, 0, obj_, 1, 0, 0, KeyOfValue, 5);
  // The two records with key 0 are told apart by address, recs[0] before recs[5], even in
  // descending order.
  EXPECT_EQ(Enumerate(s, obj_), (std::vector<int>{recs[2], recs[4], recs[1], recs[3], recs[0], recs[5]}));
  // Sorting again keeps the order whatever the arguments.
  DMSRTF(s, 1, 0, obj_, 1, 1, 0, KeyOfValue, 5);
  EXPECT_EQ(Enumerate(s, obj_).front(), recs[2]);
  // A change drops the order.
  const int before = Nodes();
  DMADDX(s, 1, 0, obj_, recs[0]);
  EXPECT_LT(Nodes(), before);
  EXPECT_EQ(Enumerate(s, obj_), (std::vector<int>{recs[1], recs[2], recs[3], recs[4], recs[5]}));
  DMSRTF(s, 1, 0, obj_, 1, 1, 0, KeyOfValue, 5);
  // With the old order gone, the ascending flag now takes effect: the keys 0, 1, 2, 3, 4 belong to
  // the values 5, 3, 1, 4, 2.
  EXPECT_EQ(Enumerate(s, obj_), (std::vector<int>{recs[5], recs[3], recs[1], recs[4], recs[2]}));
}

TEST_F(SetsTest, OpenSlots) {
  const auto recs = Records(3);
  const int a = NewSet(obj_), b = NewSet(obj_), c = NewSet(obj_), d = NewSet(obj_);
  ClearOutput();
  DMOPEN(-1);
  EXPECT_TRUE(Said("CANNOT OPEN NONE-SET"));
  int dir = 0, dir2 = 5, type = 0, obj = 0;
  // A call on a set that is not open still sets the object to -1, so a loop that waits for -1
  // ends.
  DMNEXT(a, dir, dir2, type, obj);
  EXPECT_TRUE(Said("SET NOT OPEN"));
  EXPECT_EQ(obj, -1);
  DMOPEN(a);
  DMNEXT(a, dir, dir2, type, obj);  // no DMFRST yet
  EXPECT_EQ(obj, -1);
  EXPECT_EQ(type, 0);
  DMOPEN(a);
  EXPECT_TRUE(Said("SET ALREADY OPENED"));
  DMOPEN(b);
  DMOPEN(c);
  // With three sets open another set cannot be changed.
  ClearOutput();
  DMADDO(d, 1, 0, obj_, recs[0]);
  EXPECT_TRUE(Said("TOO MANY OPEN SETS"));
  int all = 0, narr = 0;
  DMCLOS(c);
  // The count of 0 shows that the refused addition left the set unchanged.
  DMMEMB(d, 1, 0, obj_, all, narr);
  EXPECT_EQ(narr, 0);
  DMOPEN(c);
  // A fourth set is not opened; the open sets and their cursors go on as
  // they were.
  DMADDO(a, 1, 0, obj_, recs[1]);
  DMADDO(a, 1, 0, obj_, recs[2]);
  DMFRST(a, obj_);
  DMNEXT(a, dir, dir2, type, obj);
  EXPECT_EQ(obj, recs[1]);
  ClearOutput();
  DMOPEN(d);
  EXPECT_TRUE(Said("TOO MANY OPENED SETS"));
  // The refused opening must not disturb the cursor of A, which goes on from recs[1] to recs[2].
  DMNEXT(a, dir, dir2, type, obj);
  EXPECT_EQ(obj, recs[2]);
  ClearOutput();
  DMFRST(d, obj_);
  EXPECT_TRUE(Said("SET NOT OPEN"));
  // Enumerate opens the set itself, so A has to be closed first.
  for (int open : {a, b, c}) DMCLOS(open);
  EXPECT_EQ(Enumerate(a, obj_), (std::vector<int>{recs[1], recs[2]}));
  DMMEMB(d, 1, 0, obj_, all, narr);
  EXPECT_EQ(narr, 0);
}

TEST_F(SetsTest, SecondTypeIsFatal) {
  const int s = NewSet(obj_);
  // The statement runs in a child process, so its exit does not end the test program. The expected
  // text is matched against the child's stderr, which is why the output hook there writes to
  // stderr.
  EXPECT_EXIT(
      {
        rt::SetOutputHook([](int, std::string_view t) { std::fputs(std::string(t).c_str(), stderr); });
        DMADDT(s, 1, 0, obj_ + 1);
      },
      ExitedWithCode(1), "DS SET MODULE HANDLES ONLY ONE DATATYPE IN THE SET");
  EXPECT_EXIT(
      {
        rt::SetOutputHook([](int, std::string_view t) { std::fputs(std::string(t).c_str(), stderr); });
        DMADDO(s, 2, 0, obj_, 1);
      },
      ExitedWithCode(1), "ONLY ONE DATATYPE");
}

// Damaged trees and set records, as a damaged file would give them: each
// is refused with a system error that names the damage, and no walk runs
// on without end or outside a node.
TEST_F(SetsTest, DamagedTreesAndSetRecordsStopWithAReport) {
  int t = 0, k = 0, st = 0, lky = 0, asu = 0, aky = 0, aad = 0, dm = 0, narr = 0, cmpl = 0, btre = 0, sbtr = 0,
      styp = 0, nkey = 0;
  DSNAME("D1BLKY", t, lky, k, st);
  DSNAME("D1BASU", t, asu, k, st);
  DSNAME("D1BAKY", t, aky, k, st);
  DSNAME("D1BAAD", t, aad, k, st);
  DSNAME("DMNARR", dm, narr, k, st);
  DSNAME("DMCMPL", dm, cmpl, k, st);
  DSNAME("DMBTRE", dm, btre, k, st);
  DSNAME("DMSBTR", dm, sbtr, k, st);
  DSNAME("DMSTYP", dm, styp, k, st);
  DSNAME("DMNKEY", dm, nkey, k, st);
  // A set of 30 members (a root over two leaves), sorted on one key.
  const auto recs = Records(30);
  const int s = NewSet(obj_);
  for (int r : recs) DMADDO(s, 1, 0, obj_, r);
  int root = 0, sorted = 0;
  // The root address is read after the additions. With ascending addresses the split leaves 11
  // members in the first leaf and 19 in the second.
  DSIVA1(JGET, dm, s, btre, root);
  DMSRTF(s, 1, 0, obj_, 1, 1, 0, KeyOfValue, 5);
  DSIVA1(JGET, dm, s, sbtr, sorted);
  const int leaf = Field(root, asu);
  auto put = [&](int tab, int rec, int field, int v) { DSIVA1(JPUT, tab, rec, field, v); };
  // Overwrites a single element of an array field in a node, such as the second child address, and
  // leaves its neighbours as they are.
  auto word = [&](int rec, int field, int i, int v) {
    DSFLDA(tree_, rec, field).words()[static_cast<std::size_t>(i)] = v;
  };
  // Walks the object tree directly, without the checks on the set record. The limit of 1000 steps
  // ends the loop even if the damage is not noticed.
  auto walk = [&] {
    int key = kD1bMinusInfinity, seq = 0, addr = 0, found = 1;
    for (int n = 0; found && n < 1000; ++n) D1BNXT(root, &key, seq, addr, found);
  };
  auto members = [&] { Enumerate(s, obj_); };
  struct Case {
    const char* what;
    std::function<void()> damage, call;
    const char* text;
  };
  // Each case pairs one damage with a call that must meet it and a pattern for the report. An item
  // count of 40, for instance, is more than a node with one-word keys can hold.
  const Case cases[] = {
      {"item count above a node's room", [&] { put(tree_, leaf, num_, 40); }, walk, "D1BNXT.*DAMAGED: item count"},
      {"negative item count", [&] { put(tree_, root, num_, -3); }, members, "DAMAGED: item count"},
      {"key length beyond the key array", [&] { put(tree_, leaf, lky, 4); }, walk, "DAMAGED: item arrays"},
      {"level zero", [&] { put(tree_, root, lev_, 0); }, walk, "DAMAGED: level"},
      {"child that points back to its parent", [&] { word(root, aad, 1, root); }, walk, "DAMAGED: level of a child"},
      {"child that is no node", [&] { word(root, aad, 1, recs[0]); }, walk, "DAMAGED: not a node"},
      // The search for the first key of the second leaf would lead to the
      // first leaf again, and the walk would go round for ever.
      {"separator above every key", [&] { word(root, aky, 1, 2000000000); }, walk, "DAMAGED: items out of key order"},
      {"ring of nodes that misses the root", [&] { put(tree_, leaf, asu, leaf); }, [&] { D1BKIL(root); },
       "D1BKIL.*DAMAGED: list link"},
      {"count of members beyond the tree", [&] { put(dm, s, narr, 2147483647); },
       [&] { DMADDO(s, 1, 0, obj_, recs[0]); }, "DMADDO.*SET RECORD.*DAMAGED: number of objects"},
      {"members without a tree", [&] { put(dm, s, btre, -1); }, members, "DMFRST.*DAMAGED: number of objects"},
      {"complement flag", [&] { put(dm, s, cmpl, 7); }, members, "DAMAGED: complement flag"},
      {"sort key longer than the cursor", [&] { put(dm, s, nkey, 50); }, members, "DAMAGED: sort tree"},
      {"sort tree that is the object tree", [&] { put(dm, s, sbtr, root); }, members, "DAMAGED: sort tree"},
      {"sort type", [&] { put(dm, s, styp, 4); }, members, "DAMAGED: sort type"},
  };
  // The damages need a leaf apart from the root and an existing sort tree; without them several
  // cases would not test what they name.
  ASSERT_NE(leaf, root);
  ASSERT_NE(sorted, -1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Damage and call both run in the child process, so the tree in memory here stays intact and
    // every case starts from the same state.
    EXPECT_EXIT(
        {
          rt::SetOutputHook([](int, std::string_view text) { std::fputs(std::string(text).c_str(), stderr); });
          c.damage();
          c.call();
        },
        ExitedWithCode(1), c.text);
  }
  // Untouched, the same calls run through.
  walk();
  members();
  EXPECT_EQ(Items(root, 1).size(), 30u);
}

TEST_F(SetsTest, NewTreeOfAWrongTypeOrKeyLengthIsRefused) {
  const int before = Nodes();
  for (const auto& [type, lkey] : {std::pair{2, 1}, {-1, 1}, {0, 0}, {1, -4}, {0, 2147483647}}) {
    // A value other than JNOADR, so the check passes only if D1BNEW sets the result itself when it
    // refuses.
    int root = 99;
    D1BNEW(type, lkey, root);
    EXPECT_EQ(root, JNOADR) << type << " " << lkey;
  }
  // A refusal must not leave a node record behind.
  EXPECT_EQ(Nodes(), before);
  EXPECT_TRUE(Said("B-tree type or key length out of range"));
}

// Needs no database, so it does without the fixture. The views give the length 20 explicitly and
// so do not depend on a terminating null; FTrim takes off the padding before the comparison.
TEST(SetsVersion, Travem) {
  char m[20], s[255], v[20], u[20], r[100], d[20];
  VERSION_15(FText(m), FText(s), FText(v), FText(u), FText(r), FText(d));
  EXPECT_EQ(FTrim(std::string_view(m, 20)), "TRAVEM");
  EXPECT_EQ(FTrim(std::string_view(v, 20)), "1.2-02");
  EXPECT_EQ(FTrim(std::string_view(d, 20)), "10-FEB-2004");
}

}  // namespace
}  // namespace db::test
