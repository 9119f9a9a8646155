#include <cstdlib>
#include <filesystem>
#include <random>
#include <regex>

#include "dhs/dhs_internal.h"
#include "dhs/tests/dhs_test_util.h"

namespace dhs::test {
namespace {

constexpr DhsInt kNwr = 64;
constexpr DhsInt kData = kNwr + 1;  // first word after the header block

struct PoolCase {
  DhsInt lasy, lzero, dirtra;
};

class PoolRoundTrip : public DhsTest, public ::testing::WithParamInterface<PoolCase> {};

// Sums of the statistics printed by the pool check must add up to the buffers.
void ExpectConsistentStatistics(const std::string& out, DhsInt nbuf) {
  auto value = [&](const char* label) {
    std::smatch m;
    std::string re = std::string(label) + R"(\s*(-?\d+))";
    std::string::const_iterator from = out.begin();
    DhsInt v = -1;
    std::regex r(re);
    while (std::regex_search(from, out.end(), m, r)) {
      v = std::stoll(m[1]);
      from = m[0].second;
    }
    return v;
  };
  DhsInt active = value("Active entries"), prev = value("Previous collision");
  DhsInt coll = value("Collision entries"), freeb = value("Free Buffers");
  ASSERT_GE(active, 0) << out;
  EXPECT_EQ(active + prev + coll + freeb, nbuf);
  EXPECT_GE(freeb, 0);
  EXPECT_EQ(out.find("ERROR  HCHK02"), std::string::npos) << out;
}

TEST_P(PoolRoundTrip, RandomWordsAcrossBlocks) {
  const PoolCase c = GetParam();
  Set("LASY", c.lasy);
  Set("LZERO", c.lzero);
  Set("DIRTRA", c.dirtra);
  Open(1, 10, kNwr, 4000);  // a pool of about 30 buffers
  std::string path = Path("pool.kin");
  OpenFile(1, path, "NEW");
  ASSERT_EQ(Get("IERR"), 0) << Output();
  const DhsInt span = 12000;
  std::vector<DhsInt> shadow(static_cast<size_t>(span), 0);
  DhsInt high = 0;
  std::mt19937_64 rng(42 + c.lasy * 7 + c.lzero * 3);
  bool saw_pending = false;
  for (int op = 0; op < 400; ++op) {
    bool aligned = rng() % 4 == 0;
    DhsInt len = 1 + static_cast<DhsInt>(rng() % 700);
    DhsInt start = static_cast<DhsInt>(rng() % static_cast<DhsInt>(span - len));
    if (aligned) start = start / kNwr * kNwr;
    if (op % 3 != 2 || high == 0) {
      std::vector<DhsInt> v(static_cast<size_t>(len));
      for (DhsInt& x : v) x = static_cast<DhsInt>(rng());
      DhsInt ipt = kData + start;
      MAWI02(1, ipt, len, v.data());
      ASSERT_EQ(Get("IERR"), 0) << Output();
      ASSERT_EQ(ipt, kData + start + len);
      std::copy(v.begin(), v.end(), shadow.begin() + start);
      high = std::max(high, start + len);
      if (c.lasy && Ibuf(19 - 7) < 0) saw_pending = true;
    } else {
      DhsInt s0 = static_cast<DhsInt>(rng() % static_cast<DhsInt>(high));
      DhsInt n = std::min(len, high - s0);
      std::vector<DhsInt> v(static_cast<size_t>(n), -1);
      DhsInt ipt = kData + s0;
      MARI02(1, ipt, n, v.data());
      ASSERT_EQ(Get("IERR"), 0) << Output();
      for (DhsInt i = 0; i < n; ++i)
        ASSERT_EQ(v[static_cast<size_t>(i)], shadow[static_cast<size_t>(s0 + i)]) << "op " << op << " word " << s0 + i;
    }
  }
  if (c.lasy) {
    EXPECT_TRUE(saw_pending);
  }
  HCHK02();
  EXPECT_EQ(Get("IERR"), 0);
  ExpectConsistentStatistics(Output(), Ibuf(-4));
  // Reading past the written data is refused.
  DhsInt ipt = kData + high, w = 0;
  MARI02(1, ipt, 2, &w);
  EXPECT_EQ(Get("IERR"), -3);
  EXPECT_NE(Output().find("Attempt to read outside written data."), std::string::npos);
  Set("IERR", 0);
  MACL02(1);
  ASSERT_EQ(Get("IERR"), 0) << Output();
  EXPECT_EQ(OpenFile(1, path, "OLD"), "OLD");
  ASSERT_EQ(Get("IERR"), 0) << Output();
  EXPECT_EQ(Ibuf(19), kNwr + high);  // the written length comes back
  std::vector<DhsInt> all(static_cast<size_t>(high));
  ipt = kData;
  MARI02(1, ipt, high, all.data());
  ASSERT_EQ(Get("IERR"), 0) << Output();
  for (DhsInt i = 0; i < high; ++i) ASSERT_EQ(all[static_cast<size_t>(i)], shadow[static_cast<size_t>(i)]) << i;
}

INSTANTIATE_TEST_SUITE_P(Modes, PoolRoundTrip,
                         ::testing::Values(PoolCase{0, 1, 16000}, PoolCase{0, 1, 128}, PoolCase{1, 1, 128},
                                           PoolCase{0, 0, -1}, PoolCase{1, 0, 256}));

using PoolTest = DhsTest;

TEST_F(PoolTest, GapBeforeAFarBlockIsZeroedOnlyWithLzero) {
  for (DhsInt lzero : {1, 0}) {
    Set("LZERO", lzero);
    Set("IZERO", 7);
    Open(1, 10, kNwr, 4000);
    std::string path = Path("gap" + std::to_string(lzero) + ".kin");
    OpenFile(1, path, "NEW");
    DhsInt ipt = 5000, v = 99;
    MAWI02(1, ipt, 1, &v);
    ASSERT_EQ(Get("IERR"), 0) << Output();
    auto size = std::filesystem::file_size(path);
    if (lzero) {
      EXPECT_GE(size, static_cast<std::uintmax_t>((4999 / kNwr) * kNwr * 8));
    } else {
      EXPECT_LT(size, static_cast<std::uintmax_t>(2 * kNwr * 8));
    }
    std::vector<DhsInt> r(3);
    ipt = 4998;
    MARI02(1, ipt, 3, r.data());
    EXPECT_EQ(r[0], 7);  // the gap holds IZERO words
    EXPECT_EQ(r[2], 99);
    MACL02(0);
    dhs::ResetForTests();
    Set("IW", kPrintUnit);
  }
}

TEST_F(PoolTest, LeastRecentlyUsedModifiedBufferIsWrittenBack) {
  Open(1, 10, kNwr, 4000);
  std::string path = Path("lru.kin");
  OpenFile(1, path, "NEW");
  DhsInt nbuf = Ibuf(-4);
  // One word in each of more blocks than the pool holds.
  for (DhsInt b = 1; b <= nbuf + 5; ++b) {
    DhsInt ipt = b * kNwr + 1, v = b;
    MAWI02(1, ipt, 1, &v);
  }
  ASSERT_EQ(Get("IERR"), 0);
  // The first blocks were taken over, so they are on the file already.
  EXPECT_GE(std::filesystem::file_size(path), static_cast<std::uintmax_t>(3 * kNwr * 8));
  for (DhsInt b = 1; b <= nbuf + 5; ++b) {
    DhsInt ipt = b * kNwr + 1, v = 0;
    MARI02(1, ipt, 1, &v);
    ASSERT_EQ(v, b);
  }
}

TEST_F(PoolTest, DirectWriteDropsBufferedBlocksOfItsRange) {
  Set("DIRTRA", 128);
  Open(1, 10, kNwr, 4000);
  OpenFile(1, Path("drop.kin"), "NEW");
  std::vector<DhsInt> v(256, 5);
  DhsInt ipt = kData + 64;
  MAWI02(1, ipt, 1, v.data());  // block buffered and modified
  for (DhsInt& x : v) x = 6;
  ipt = kData;
  MAWI02(1, ipt, 256, v.data());  // aligned and long: written past the pool
  std::vector<DhsInt> r(256);
  ipt = kData;
  MARI02(1, ipt, 256, r.data());
  for (DhsInt x : r) ASSERT_EQ(x, 6);
  HCHK02();
  EXPECT_EQ(Get("IERR"), 0);
}

TEST_F(PoolTest, TraceWritesHeadingAndChain) {
  Open(1, 10, kNwr, 4000);
  OpenFile(1, Path("trace.kin"), "NEW");
  Set("IPSWMD", 4);
  DhsInt ipt = kData, v = 1;
  MAWI02(1, ipt, 1, &v);
  Set("IPSWMD", 0);
  std::string out = Output();
  EXPECT_NE(out.find(" TEXT OP UNIT INDX    N      IP   IA    LAD     IST "), std::string::npos) << out;
  EXPECT_NE(out.find(" IBWT  0"), std::string::npos) << out;
}

TEST_F(PoolTest, ExtendedBufferArea) {
  Set("LENEXT", 30 * (kNwr + 5));
  Open(1, 10, kNwr, 4000);
  DhsInt ix = Ibuf(-6);
  EXPECT_GT(Ibuf(ix), 4000);  // the first extended buffer lies beyond the work area
  EXPECT_NE(Output().find("EXTENDED BUFFER AREA="), std::string::npos) << Output();
  std::string path = Path("ext.kin");
  OpenFile(1, path, "NEW");
  DhsInt nbuf = Ibuf(-4);
  for (DhsInt b = 1; b <= nbuf + 3; ++b) {
    DhsInt ipt = b * kNwr + 1, v = b * 3;
    MAWI02(1, ipt, 1, &v);
  }
  MACL02(1);
  ASSERT_EQ(Get("IERR"), 0) << Output();
  OpenFile(1, path, "OLD");
  for (DhsInt b = 1; b <= nbuf + 3; ++b) {
    DhsInt ipt = b * kNwr + 1, v = 0;
    MARI02(1, ipt, 1, &v);
    ASSERT_EQ(v, b * 3);
  }
  // A second opening in the same run reuses the same area.
  MACL02(0);
  Open(1, 10, kNwr, 4000);
  EXPECT_EQ(Ibuf(Ibuf(-6)), Ibuf(ix));
}

// Two blocks of one file with the same hash value share an entry; the
// lookup walks the file's chain and puts a pointer back when one is left.
TEST_F(PoolTest, SharedHashEntry) {
  Open(1, 10, kNwr, 4000);
  OpenFile(1, Path("hash.kin"), "NEW");
  const DhsInt k = 19, ix = Ibuf(-6), nwhash = Ibuf(ix + 1);
  const DhsInt a1 = kNwr, a2 = kNwr + kNwr * nwhash;
  DhsInt v = 1, ipt = a1 + 1;
  MAWI02(1, ipt, 1, &v);
  v = 2;
  ipt = a2 + 1;
  MAWI02(1, ipt, 1, &v);
  ASSERT_EQ(Get("IERR"), 0) << Output();
  const DhsInt h = (k + a1) % nwhash;
  EXPECT_EQ(Ibuf(ix + 3 + h), -2);
  // The buffer of the first block leaves: one buffer is left behind the entry.
  DhsInt p1 = 0;
  for (DhsInt p = Ibuf(k - 1); p != k; p = Ibuf(p - 1))
    if (Ibuf(p) == a1) p1 = p;
  ASSERT_GT(p1, 0);
  DhsInt st = IOUT00(k - 18, kNwr, DATA(p1), a1, k - 18);
  ASSERT_EQ(st, kNwr);
  ASSERT_TRUE(HashLeave(p1));
  Ibuf(p1) = Ibuf(p1 + 1) = Ibuf(p1 + 2) = 0;
  Unlink(p1);
  LinkTail(ix, p1);
  EXPECT_EQ(Ibuf(ix + 3 + h), -1);
  HCHK02();
  // Counted as a previous collision in the run that repairs it.
  EXPECT_NE(Output().find("     Previous collision     1"), std::string::npos) << Output();
  EXPECT_GT(Ibuf(ix + 3 + h), 0);
  DhsInt r = 0;
  ipt = a2 + 1;
  MARI02(1, ipt, 1, &r);
  EXPECT_EQ(r, 2);
  ipt = a1 + 1;
  MARI02(1, ipt, 1, &r);
  EXPECT_EQ(r, 1);
  // An entry naming a buffer that hashes elsewhere is reported, and the check goes on.
  DhsInt good = Ibuf(k - 1);  // the most recently used buffer of the file
  ASSERT_GT(good, 0);
  DhsInt other = (std::abs(Ibuf(good + 1)) + Ibuf(good) + 1) % nwhash;
  DhsInt saved = Ibuf(ix + 3 + other);
  Ibuf(ix + 3 + other) = good;
  HCHK02();
  EXPECT_NE(Output().find(" ERROR  HCHK02 Hash table entry is wrong."), std::string::npos);
  Ibuf(ix + 3 + other) = saved;
}

}  // namespace
}  // namespace dhs::test
