#include <climits>
#include <numeric>

#include "dhs/dhs_internal.h"
#include "dhs/tests/dhs_test_util.h"

namespace dhs::test {
namespace {

constexpr DhsInt kNwr = 64;
constexpr DhsInt kR = kNwr - 3;  // elements of a CD block

class CdArrayTest : public DhsTest {
 protected:
  void SetUp() override {
    DhsTest::SetUp();
    Open(1, 12, kNwr, 8000);
  }
  bool Printed(const std::string& text) { return Output().find(text) != std::string::npos; }
};

TEST_F(CdArrayTest, RunsAcrossBlockBoundaries) {
  std::vector<DhsInt> v(4);
  std::iota(v.begin(), v.end(), 500);
  DhsInt ip = kR - 1;
  NCDW01(3, ip, 4, v.data());
  EXPECT_EQ(ip, kR + 3);
  std::vector<DhsInt> r(4, 0);
  ip = kR - 1;
  NCDR01(3, ip, 4, r.data());
  EXPECT_EQ(r, v);
  EXPECT_EQ(ICDR00(3, kR + 1), 502);
  EXPECT_EQ(Get("IERR"), 0);
  // Reading past the highest element written fails and copies nothing.
  std::vector<DhsInt> ten(10, -9);
  ip = kR - 5;
  NCDR01(3, ip, 10, ten.data());
  EXPECT_EQ(Get("IERR"), -3);
  EXPECT_EQ(ten[0], -9);
  EXPECT_EQ(ip, kR - 5);
  EXPECT_TRUE(Printed(" *** Attempt to read outside written data."));
  Set("IERR", 0);
  EXPECT_EQ(ICDR00(3, 0), 0);
  EXPECT_EQ(Get("IERR"), -2);
  Set("IERR", 0);
  EXPECT_EQ(ICDR00(3, kR + 10), 0);
  EXPECT_EQ(Get("IERR"), -3);
  Set("IERR", 0);
  ip = 1;
  NCDR01(13, ip, 1, ten.data());
  EXPECT_EQ(Get("IERR"), -2);
  EXPECT_TRUE(Printed(" *** Input argument in error."));
}

TEST_F(CdArrayTest, FillInPiecesAndInterleavedArrays) {
  DhsInt ip = 1;
  CDAC01(4, ip, 301, 8);
  EXPECT_EQ(ip, 302);
  EXPECT_EQ(ICDR00(4, 301), 8);
  // Two arrays growing in turn, far enough to need overflow index blocks.
  DhsInt far = kR * kR + 5;
  for (DhsInt step = 0; step < 3; ++step) {
    for (DhsInt a : {5, 6}) {
      DhsInt p = 1 + step * (far / 2), val = a * 1000 + step;
      NCDW01(a, p, 1, &val);
    }
  }
  DhsInt p = far, val = 77;
  NCDW01(5, p, 1, &val);
  ASSERT_EQ(Get("IERR"), 0) << Output();
  EXPECT_EQ(ICDR00(5, far), 77);
  EXPECT_EQ(ICDR00(6, 1 + far / 2), 6001);
  EXPECT_EQ(ICDR00(5, 1 + 2 * (far / 2)), 5002);
  EXPECT_EQ(ICDR00(6, 1), 6000);
  EXPECT_EQ(ICDR00(4, 1), 8);
  EXPECT_GT(S().master_blocks, 12);  // overflow index blocks were made
  HCHK02();
  EXPECT_EQ(Get("IERR"), 0);
}

TEST_F(CdArrayTest, ManyBlocksThroughASmallPool) {
  // More CD blocks than buffers: blocks are written back and read again.
  const DhsInt n = 200 * kR;
  std::vector<DhsInt> v(static_cast<size_t>(n));
  std::iota(v.begin(), v.end(), 1);
  DhsInt ip = 1;
  NCDW01(7, ip, n, v.data());
  ASSERT_EQ(Get("IERR"), 0) << Output();
  std::vector<DhsInt> r(static_cast<size_t>(n));
  ip = 1;
  NCDR01(7, ip, n, r.data());
  ASSERT_EQ(Get("IERR"), 0) << Output();
  EXPECT_EQ(r, v);
}

// One word of the master file or CD-file (entry index k) at the 1-based
// address a, changed by a whole-block transfer.
void Poke(DhsInt k, DhsInt a, DhsInt v) {
  DhsInt indu = INDU_OF(k), at = (a - 1) / kNwr * kNwr;
  std::vector<DhsInt> blk(kNwr);
  ASSERT_EQ(IINP00(indu, kNwr, blk.data(), at, indu), kNwr);
  blk[static_cast<size_t>(a - 1 - at)] = v;
  ASSERT_EQ(IOUT00(indu, kNwr, blk.data(), at, indu), kNwr);
}

DhsInt Peek(DhsInt k, DhsInt a) {
  DhsInt indu = INDU_OF(k), at = (a - 1) / kNwr * kNwr;
  std::vector<DhsInt> blk(kNwr);
  EXPECT_EQ(IINP00(indu, kNwr, blk.data(), at, indu), kNwr);
  return blk[static_cast<size_t>(a - 1 - at)];
}

// A CD block read back from the CD-file with an impossible first-element word
// or block address is refused; before, an extreme value overflowed and 0 gave
// the element of the wrong place.
TEST_F(CdArrayTest, DamagedBlockHeadIsRefused) {
  std::vector<DhsInt> v(10);
  std::iota(v.begin(), v.end(), 100);
  DhsInt ip = 1;
  NCDW01(3, ip, 10, v.data());
  CLOS02();  // written back; the pool holds no block
  ASSERT_EQ(Get("IERR"), 0);
  const State& st = S();
  const DhsInt entry = 2 * kNwr + 4;  // index entry of block 0 of array 3
  const DhsInt block = Peek(st.k1, entry);
  ASSERT_GT(block, 0);
  for (DhsInt bad : {DhsInt{0}, DhsInt{5}, DhsInt{-1}, DhsInt{LLONG_MIN}, DhsInt{LLONG_MAX}}) {
    SCOPED_TRACE(bad);
    Poke(st.k2, block, bad);
    Set("IERR", 0);
    EXPECT_EQ(ICDR00(3, 2), 0);
    EXPECT_LT(Get("IERR"), 0);
    EXPECT_TRUE(Printed(" *** ERROR RETURN FROM IWRB01 ***"));
    Set("IERR", 0);
    CLOS02();
  }
  Poke(st.k2, block, 1);
  Set("IERR", 0);
  EXPECT_EQ(ICDR00(3, 2), 101);
  CLOS02();
  // A block address off a block start in the index is refused the same way.
  Poke(st.k1, entry, block + 1);
  Set("IERR", 0);
  ICDR00(3, 2);
  EXPECT_LT(Get("IERR"), 0);
  Set("IERR", 0);
}

}  // namespace
}  // namespace dhs::test
