// Key trees against a model: random creations, key changes and deletions
// keep every tree in key order, equal keys in the order they were given;
// sorting switched off and on.
#include <algorithm>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "database/ds.h"
#include "database/ds_internal.h"
#include "database/tests/ds_test_util.h"

namespace db::test {
namespace {

using Key = std::vector<std::int32_t>;

// The order of one tree: (key, record) in position order.
struct Model {
  std::vector<std::pair<Key, int>> order;
  // upper_bound places the record after those with an equal key, so among equals the last to come
  // stands last: key 5 put into 3, 5, 7 lands behind the 5 already there.
  void insert(const Key& k, int rec) {
    auto it = std::upper_bound(order.begin(), order.end(), k,
                               [](const Key& a, const std::pair<Key, int>& b) { return a < b.first; });
    order.insert(it, {k, rec});
  }
  // The record must be in the model, since erasing at end() is undefined behaviour. It stands
  // there once, so a search by record is enough.
  void erase(int rec) {
    order.erase(std::find_if(order.begin(), order.end(), [&](const auto& e) { return e.second == rec; }));
  }
  const Key& key_of(int rec) const {
    return std::find_if(order.begin(), order.end(), [&](const auto& e) { return e.second == rec; })->first;
  }
};

// One table with an integer key, a text key and a two-element array key that has a forward and a
// reverse tree. Exercise makes each change in the database and in four models, and Compare holds
// the trees against them.
class KeyTest : public DsTest {
 public:
  void SetUp() override {
    DsTest::SetUp();
    Init(GetBlock());
    int mxdir = 1, ierr = 0;
    DSDBFO(10, JNEW, "KEYS.MOD", mxdir, ierr);
    std::string text = Pad("keys", 80);
    int mxtab = 10, mxfld = 20, msdir = 1 << 20;
    DSDIRO(10, 1, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
    const std::string tx(72, ' ');
    DSTAB(tab_, "K", JINIT, tx);
    int kt = 0;
    // Two slots a block make the tree split and grow after a handful of records.
    DSFLD(ik_, "K.IK", JIKEY, kt, 2, JNONE, JNONE, tx);
    kt = 0;
    DSFLD(ck_, "K.CK", JCKEY, kt, 3, JNONE, 6, tx);
    kt = 0;
    DSFLD(ak_, "K.AK", JIAK2, kt, 2, 2, JNONE, tx);
  }
  virtual int GetBlock() const { return 0; }

  // The records of a tree in position order.
  std::vector<int> Tree(int idfld, bool reverse) {
    int n = 0;
    DSNREC(tab_, n);
    std::vector<int> r;
    for (int p = 1; p <= n; ++p) r.push_back(KeyEntry(idfld, reverse, p));
    return r;
  }
  static std::vector<int> Records(const Model& m) {
    std::vector<int> r;
    for (const auto& e : m.order) r.push_back(e.second);
    return r;
  }
  void Compare() {
    ASSERT_EQ(Tree(ik_, false), Records(mi_));
    for (std::size_t p = 0; p < mr_.order.size(); p += 7) {
      ASSERT_EQ(KeyRecordAt(tab_, ak_, JREVER, static_cast<int>(p) + 1), mr_.order[p].second);
    }
    ASSERT_EQ(Tree(ck_, false), Records(mc_));
    ASSERT_EQ(Tree(ak_, false), Records(mf_));
    ASSERT_EQ(Tree(ak_, true), Records(mr_));
  }
  static Key Text(const std::string& s) {
    Key k(2);
    PackText(Pad(s, 6), 2, k.data());
    return k;
  }

  void PutKeys(int a, int ik, const std::string& ck, int a0, int a1) {
    int nc = 6, nu = 2;
    std::string c = Pad(ck, 6);
    int arr[2] = {a0, a1};
    std::vector<FieldArg> g = {Iva(ik_, ik), Cva(ck_, FText(c), nc), Iar(ak_, arr, 2, nu)};
    DSXXXX(JPUT, tab_, a, 61, g);
    auto change = [&](Model& m, const Key& k) {
      // A key stored again unchanged keeps its place among its equals. With records r and s both
      // at key 4, erasing and inserting r would give s, r where the tree is expected to keep r, s.
      if (m.key_of(a) == k) return;
      m.erase(a);
      m.insert(k, a);
    };
    change(mi_, {ik});
    change(mc_, Text(ck));
    change(mf_, {a0, a1});
    // The reverse tree compares the last element first, so the array 2, 1 is filed there as 1, 2.
    change(mr_, {a1, a0});
  }

  int tab_ = 0, ik_ = 0, ck_ = 0, ak_ = 0;
  Model mi_, mc_, mf_, mr_;
};

// Runs the same helpers in a block of 5 pages, where pages have to make room for one another.
class KeyTestSmallBlock : public KeyTest {
  int GetBlock() const override { return 5; }
};

// Of ten equally likely draws four create, four change and two delete, so the table grows by about
// one record in five steps: some 300 after 1500 steps. An empty list forces a creation, since the
// other two need a live record.
void RandomWork(KeyTest& t, std::mt19937& rng, std::vector<int>& live, int steps,
                const std::function<void(int, int, const std::string&, int, int)>& put,
                const std::function<int()>& create, const std::function<void(int)>& remove,
                const std::function<void()>& compare) {
  const std::vector<std::string> texts = {"", "A", "AB", "B", "ZZ", "a"};
  for (int s = 0; s < steps; ++s) {
    const int op = static_cast<int>(rng() % 10);
    if (live.empty() || op < 4) {
      live.push_back(create());
    } else if (op < 8) {
      const int a = live[rng() % live.size()];
      // The keys come from small sets, integers from -5 to 14, six texts and nine pairs, so equal
      // keys are frequent and their order gets tested.
      put(a, static_cast<int>(rng() % 20) - 5, texts[rng() % texts.size()], static_cast<int>(rng() % 3),
          static_cast<int>(rng() % 3));
    } else {
      const std::size_t i = rng() % live.size();
      remove(live[i]);
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (s % 25 == 0) compare();
  }
  (void)t;
}

void Exercise(KeyTest& t, int steps) {
  std::mt19937 rng(12345);
  std::vector<int> live;
  auto create = [&]() {
    int a = -1, ierr = 0;
    DSRECN(t.tab_, a, ierr);
    EXPECT_EQ(ierr, 0);
    // A new record sorts last in every tree, with the key after the largest.
    const int next = t.mi_.order.empty() ? 1 : t.mi_.order.back().first[0] + 1;
    t.mi_.insert({next}, a);
    // Bytes of 0x7E lie above every character of the texts used here, and JMXINT above every array
    // element stored, so the models file the new record last. Several new records not yet changed
    // stand in order of creation.
    t.mc_.insert({0x7E7E7E7E, 0x7E7E7E7E}, a);
    t.mf_.insert({JMXINT, JMXINT}, a);
    t.mr_.insert({JMXINT, JMXINT}, a);
    int ik = 0;
    const FieldArg g = Iva(t.ik_, ik);
    DSXXXX(JGET, t.tab_, a, 1, std::span<const FieldArg>(&g, 1));
    EXPECT_EQ(ik, next);
    return a;
  };
  auto remove = [&](int a) {
    DSRECD(t.tab_, a);
    t.mi_.erase(a);
    t.mc_.erase(a);
    t.mf_.erase(a);
    t.mr_.erase(a);
  };
  auto put = [&](int a, int ik, const std::string& ck, int a0, int a1) { t.PutKeys(a, ik, ck, a0, a1); };
  RandomWork(t, rng, live, steps, put, create, remove, [&]() { t.Compare(); });
  t.Compare();
  // Searches: the first record of a key and the position it would take.
  for (int k = -6; k <= 16; ++k) {
    int ipos = 0, a = -1;
    DSFIKY(t.tab_, t.ik_, k, ipos, a);
    const auto& o = t.mi_.order;
    const auto lo = std::lower_bound(o.begin(), o.end(), Key{k},
                                     [](const std::pair<Key, int>& e, const Key& x) { return e.first < x; });
    // ipos is the position of the first key not below k, counted from 1. For keys 2, 4, 4, 9 a
    // search for 4 gives 2 and the first of the two records, a search for 5 gives 4 and -1. k = -6
    // lies below every key and gives 1.
    EXPECT_EQ(ipos, static_cast<int>(lo - o.begin()) + 1);
    EXPECT_EQ(a, lo != o.end() && lo->first == Key{k} ? lo->second : -1);
  }
  for (const std::string s : {"", "A", "AB", "B", "C", "ZZ", "a", "b"}) {
    int ipos = 0, a = -1;
    DSFCKY(t.tab_, t.ck_, Pad(s, 6), ipos, a);
    const Key k = KeyTest::Text(s);
    const auto& o = t.mc_.order;
    const auto lo =
        std::lower_bound(o.begin(), o.end(), k, [](const std::pair<Key, int>& e, const Key& x) { return e.first < x; });
    EXPECT_EQ(ipos, static_cast<int>(lo - o.begin()) + 1) << s;
    EXPECT_EQ(a, lo != o.end() && lo->first == k ? lo->second : -1) << s;
  }
  int ipos = 0, a = -1;
  // The search key is given in field order; the reverse tree compares the 1 before the 2, so the
  // model is searched for 1, 2.
  const int key[2] = {2, 1};
  DSKIA1(t.tab_, t.ak_, JREVER, key, 2, ipos, a);
  const auto& o = t.mr_.order;
  const auto lo = std::lower_bound(o.begin(), o.end(), Key{1, 2},
                                   [](const std::pair<Key, int>& e, const Key& x) { return e.first < x; });
  EXPECT_EQ(ipos, static_cast<int>(lo - o.begin()) + 1);
  // Deleting everything empties every tree.
  for (int r : live) remove(r);
  // The tree's blocks are themselves records of the key table kt, so its record count shows
  // whether they were given back. An empty tree has no levels and -1 for its address.
  const int kt = FLD(t.ik_, kIKTAB);
  EXPECT_EQ(RCA(kt, kNLEVL), 0);
  EXPECT_EQ(RCA(kt, kIATBL), -1);
  EXPECT_EQ(RCA(FLD(t.ak_, kIKTAB), kIATB2), -1);
  int n = 0;
  DSNREC(kt, n);
  EXPECT_EQ(n, 0) << "every block of the trees was freed";
}

TEST_F(KeyTest, RandomWorkKeepsEveryTreeInOrder) { Exercise(*this, 1500); }

TEST_F(KeyTestSmallBlock, RandomWorkKeepsEveryTreeInOrderThroughReplacement) { Exercise(*this, 600); }

TEST_F(KeyTest, LevelsGrowAndShrinkWithBlockSizeTwo) {
  const int kt = FLD(ik_, kIKTAB);
  std::vector<int> recs;
  // Two slots a block hold 2 records in one level and 4 in two, so the third and the fifth record
  // each add a level.
  const int levels_after[] = {1, 1, 2, 2, 3};
  for (int i = 0; i < 5; ++i) {
    int a = -1, ierr = 0;
    DSRECN(tab_, a, ierr);
    recs.push_back(a);
    EXPECT_EQ(RCA(kt, kNLEVL), levels_after[i]);
  }
  // Storing 0 in the third record's key moves it to position 1.
  int zero = 0;
  const FieldArg g = Iva(ik_, zero);
  DSXXXX(JPUT, tab_, recs[2], 1, std::span<const FieldArg>(&g, 1));
  EXPECT_EQ(KeyEntry(ik_, false, 1), recs[2]);
  for (int i : {3, 0, 4, 2, 1}) DSRECD(tab_, recs[static_cast<std::size_t>(i)]);
  EXPECT_EQ(RCA(kt, kNLEVL), 0);
  EXPECT_EQ(RCA(kt, kIATBL), -1);
}

TEST_F(KeyTest, SortingOffThenOnSortsOnce) {
  std::vector<int> recs;
  for (int i = 0; i < 40; ++i) {
    int a = -1, ierr = 0;
    DSRECN(tab_, a, ierr);
    recs.push_back(a);
  }
  // Only the forward tree of the integer key and the reverse tree of the array key are switched
  // off; the array's forward tree stays sorted throughout.
  DSSORT(tab_, ik_, JNONE, JSTOFF);
  DSSORT(tab_, ak_, JREVER, JSTOFF);
  std::mt19937 rng(7);
  std::vector<int> keys;
  for (int a : recs) {
    int k = static_cast<int>(rng() % 1000);
    keys.push_back(k);
    const FieldArg g = Iva(ik_, k);
    DSXXXX(JPUT, tab_, a, 1, std::span<const FieldArg>(&g, 1));
  }
  EXPECT_EQ(Tree(ik_, false), recs) << "with sorting off the entries stay where they are";
  const auto forward_before = Tree(ak_, false);
  DSSORT(tab_, ik_, JNONE, JSTON);
  DSSORT(tab_, ak_, JREVER, JSTON);
  EXPECT_EQ(Tree(ak_, false), forward_before) << "only the reverse tree is sorted again";
  std::vector<int> got;
  for (int a : Tree(ik_, false)) {
    int k = 0;
    const FieldArg g = Iva(ik_, k);
    DSXXXX(JGET, tab_, a, 1, std::span<const FieldArg>(&g, 1));
    got.push_back(k);
  }
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(got, keys);
  for (int a : recs) {
    int k = 0;
    const FieldArg g = Iva(ik_, k);
    DSXXXX(JGET, tab_, a, 1, std::span<const FieldArg>(&g, 1));
    int ipos = 0, found = -1;
    DSFIKY(tab_, ik_, k, ipos, found);
    ASSERT_NE(found, -1);
    EXPECT_EQ(KeyEntry(ik_, false, ipos), found);
  }
}

// Records of equal keys keep the order they had when sorting was off.
TEST_F(KeyTest, SortingKeepsTheOrderOfEqualKeys) {
  std::vector<int> recs;
  for (int i = 0; i < 30; ++i) {
    int a = -1, ierr = 0;
    DSRECN(tab_, a, ierr);
    recs.push_back(a);
  }
  DSSORT(tab_, ik_, JNONE, JSTOFF);
  std::vector<int> want;
  for (int k = 2; k >= 0; --k)
    for (int i = 0; i < 30; ++i) {
      // The keys are stored in the order 2, 1, 0, yet the result is set by key and then by the old
      // position: records 0, 3, 6 up to 27 first, then 1, 4, 7 and so on.
      if (i % 3 != k) continue;
      int key = k;
      const FieldArg g = Iva(ik_, key);
      DSXXXX(JPUT, tab_, recs[static_cast<std::size_t>(i)], 1, std::span<const FieldArg>(&g, 1));
    }
  for (int k = 0; k < 3; ++k)
    for (int i = k; i < 30; i += 3) want.push_back(recs[static_cast<std::size_t>(i)]);
  DSSORT(tab_, ik_, JNONE, JSTON);
  EXPECT_EQ(Tree(ik_, false), want);
}

// Sorting switched on, also in a block too small for the whole table: the
// tree is walked leaf by leaf and the records in their order, so pages are
// brought in a few times per record at most (a tree of two slots a block,
// 11 levels), not once per comparison.
void SortMany(KeyTest& t) {
  const int n = 2000;
  std::vector<int> recs;
  for (int i = 0; i < n; ++i) {
    int a = -1, ierr = 0;
    DSRECN(t.tab_, a, ierr);
    recs.push_back(a);
  }
  DSSORT(t.tab_, t.ik_, JNONE, JSTOFF);
  // The keys are the numbers 0 to 1999 shuffled, all different, so there is just one right order
  // and each key is the index of its record in want.
  std::vector<int> keys(n);
  std::iota(keys.begin(), keys.end(), 0);
  std::shuffle(keys.begin(), keys.end(), std::mt19937(11));
  for (int i = 0; i < n; ++i) {
    int k = keys[static_cast<std::size_t>(i)];
    const FieldArg g = Iva(t.ik_, k);
    DSXXXX(JPUT, t.tab_, recs[static_cast<std::size_t>(i)], 1, std::span<const FieldArg>(&g, 1));
  }
  // Taken after the puts, so that the limit counts the pages read by the sort alone: at most 6000,
  // where one read per comparison would come to about 2000 * 11 = 22000.
  const int reads = C(kFLPAG);
  DSSORT(t.tab_, t.ik_, JNONE, JSTON);
  EXPECT_LE(C(kFLPAG) - reads, 3 * n);
  std::vector<int> want(n);
  for (int i = 0; i < n; ++i)
    want[static_cast<std::size_t>(keys[static_cast<std::size_t>(i)])] = recs[static_cast<std::size_t>(i)];
  EXPECT_EQ(t.Tree(t.ik_, false), want);
  for (int p = 0; p < C(kMXPAG); ++p) EXPECT_GE(ALPAG(p), -(C(kMCDIR) + 1)) << "scratch pages given back";
}

TEST_F(KeyTest, SortingManyInMemory) { SortMany(*this); }

TEST_F(KeyTestSmallBlock, SortingManyInASmallBlock) { SortMany(*this); }

TEST_F(KeyTest, RefusalsStopTheProgram) {
  int a = -1, ierr = 0;
  DSRECN(tab_, a, ierr);
  DSSORT(tab_, ik_, JNONE, JSTOFF);
  // EXPECT_EXIT runs its statement in a child process, so the refused calls leave this process and
  // its record as they were for the steps after them.
  EXPECT_EXIT(DSRECD(tab_, a), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(DSSORT(tab_, ik_, JNONE, JSTONL), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(DSSORT(tab_, ak_, JNONE, JSTON), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(KeyRecordAt(tab_, ik_, JNONE, 2), ::testing::ExitedWithCode(1), "");
  // The key after 2147483647 is refused instead of wrapping.
  DSSORT(tab_, ik_, JNONE, JSTON);
  int big = JMXINT;
  const FieldArg g = Iva(ik_, big);
  DSXXXX(JPUT, tab_, a, 1, std::span<const FieldArg>(&g, 1));
  int b = -1;
  // The refused creation must leave nothing behind: b stays -1, the count stays 1 and the tree
  // holds only a.
  DSRECN(tab_, b, ierr);
  EXPECT_NE(ierr, 0);
  EXPECT_EQ(b, -1);
  EXPECT_TRUE(Said("The next integer KEY would exceed 2147483647"));
  int n = 0;
  DSNREC(tab_, n);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(Tree(ik_, false), std::vector<int>{a});
}

}  // namespace
}  // namespace db::test
