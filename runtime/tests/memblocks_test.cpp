#include "runtime/system/memblocks.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

class MemBlocks : public ::testing::Test {
 protected:
  void SetUp() override { rt::polkav::ResetForTests(); }
  void TearDown() override { rt::polkav::ResetForTests(); }
  int base_[1] = {0};
};

TEST_F(MemBlocks, AllocateUseAndFreeWordBlocks) {
  int a = 0, b = 0;
  PKALW1(10, base_, a);
  PKALW2(3, base_, b);
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  EXPECT_NE(a, b);
  EXPECT_EQ(PkLength(a), 10);
  int* w = PkWords(a);
  ASSERT_NE(w, nullptr);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(w[k], 0);
  w[9] = 99;
  EXPECT_EQ(PkBytes(a), nullptr);  // a word block is not a byte block

  PKFRW1(base_, a);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(PkWords(a), nullptr);
  PKFRW1(base_, a);  // index 0 does nothing
  EXPECT_EQ(a, 0);
  PKFRW2(base_, b);
  EXPECT_EQ(b, 0);

  // A zero-word block is a block.
  PKALW1(0, base_, a);
  EXPECT_NE(a, 0);
  EXPECT_EQ(PkLength(a), 0);
  PKALW1(-1, base_, b);
  EXPECT_EQ(b, 0);
}

TEST_F(MemBlocks, BadHandlesAreLeftAlone) {
  int a = 0;
  PKALW1(4, base_, a);
  int stale = a;
  PKFRW1(base_, a);
  // Freeing again through a stale copy frees nothing and keeps the value.
  PKFRW1(base_, stale);
  EXPECT_NE(stale, 0);
  int unknown = 12345;
  PKFRBY(base_, unknown);
  EXPECT_EQ(unknown, 12345);

  // A handle of the other sort is not freed by the wrong routine.
  int bytes = 0;
  PKALBY(7, base_, bytes);
  int copy = bytes;
  PKFRW1(base_, copy);
  EXPECT_EQ(copy, bytes);
  ASSERT_NE(PkBytes(bytes), nullptr);
  int st = 0;
  PKREAW(10, 0, base_, copy, st);
  EXPECT_EQ(st, 9999);
  EXPECT_EQ(copy, bytes);
  EXPECT_EQ(PkLength(bytes), 7);
  PKFRBY(base_, bytes);
  EXPECT_EQ(bytes, 0);

  // Handles are not reused, so a stale handle never reaches a new block.
  int fresh = 0;
  PKALW1(4, base_, fresh);
  EXPECT_NE(fresh, stale);
  EXPECT_EQ(PkWords(stale), nullptr);
  EXPECT_EQ(PkWords(INT_MIN), nullptr);
}

TEST_F(MemBlocks, ResizeKeepsContents) {
  int i = 0, st = -1;
  PKREAW(5, 0, base_, i, st);  // index 0: a new block
  EXPECT_EQ(st, 0);
  ASSERT_NE(i, 0);
  for (int k = 0; k < 5; ++k) PkWords(i)[k] = k + 1;
  int handle = i;

  PKREAW(1000, 5, base_, i, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(i, handle);
  EXPECT_EQ(PkLength(i), 1000);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(PkWords(i)[k], k + 1);
  EXPECT_EQ(PkWords(i)[999], 0);

  PKREAW(2, 1000, base_, i, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(PkWords(i)[1], 2);

  PKREAW(0, 2, base_, i, st);  // frees
  EXPECT_EQ(st, 0);
  EXPECT_EQ(i, 0);
  EXPECT_EQ(PkWords(handle), nullptr);
  PKREAW(0, 0, base_, i, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(i, 0);
}

}  // namespace
