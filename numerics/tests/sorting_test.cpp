/*
 * Checks key and index sorting, table lookup, interval search, unit conversion and strided vector
 * helpers. Most cases sit on edges: ties, empty input, end points, unknown codes and unsorted
 * tables. Status variables are often preset to a value the routines do not return here, so a
 * missing write shows up.
 */
#include "numerics/sorting.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Sorting, KeySortIsStableRadix) {
  int key[3] = {3, 1, 2}, ind[3] = {10, 20, 30}, kw[3], iw[3], ierr = 9;
  KEYSRT(3, key, ind, kw, iw, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(std::vector<int>(key, key + 3), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(std::vector<int>(ind, ind + 3), (std::vector<int>{20, 30, 10}));

  // The two keys of 16 keep their order, so their indices come out as 1 and then 3.
  int k2[4] = {16, 1, 16, 0}, i2[4] = {1, 2, 3, 4}, kw2[4], iw2[4];
  KEYSRT(4, k2, i2, kw2, iw2, ierr);
  EXPECT_EQ(std::vector<int>(k2, k2 + 4), (std::vector<int>{0, 1, 16, 16}));
  EXPECT_EQ(std::vector<int>(i2, i2 + 4), (std::vector<int>{4, 2, 1, 3}));

  // Odd and even numbers of passes, up to the largest key.
  std::vector<int> big = {2147483647, 5, 70000, 255, 256, 0, 2147483647, 4096};
  std::vector<int> bi = {0, 1, 2, 3, 4, 5, 6, 7}, bw(8), biw(8);
  KEYSRT(8, big.data(), bi.data(), bw.data(), biw.data(), ierr);
  EXPECT_EQ(big, (std::vector<int>{0, 5, 255, 256, 4096, 70000, 2147483647, 2147483647}));
  EXPECT_EQ(bi, (std::vector<int>{5, 1, 3, 4, 7, 2, 0, 6}));

  int k3[3] = {4, -1, 2}, i3[3] = {1, 2, 3};
  // A negative key is refused with keys and indices left as they were; with a count of 0 the same
  // key is not looked at.
  KEYSRT(3, k3, i3, kw, iw, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(k3[0], 4);
  EXPECT_EQ(i3[1], 2);
  KEYSRT(0, k3, i3, kw, iw, ierr);
  EXPECT_EQ(ierr, 0);
}

TEST(Sorting, IndexSortTies) {
  const float x[3] = {2, 1, 2};
  int idx[3];
  INDSRT(3, x, idx);
  EXPECT_EQ(std::vector<int>(idx, idx + 3), (std::vector<int>{2, 1, 3}));
  // A negative count asks for descending order, and the result is the exact reverse of the
  // ascending one, ties included.
  INDSRT(-3, x, idx);
  EXPECT_EQ(std::vector<int>(idx, idx + 3), (std::vector<int>{3, 1, 2}));
}

TEST(Sorting, TableInterpolation) {
  const float x[2] = {0, 1}, y[2] = {0, 10};
  // L extends the end segment and C holds the end value: at -1 they give -10 and 0. The status
  // still reports 1 below the table and 2 above it; an unknown letter extends like L.
  struct Case {
    const char *lo, *hi;
    float xv, yv;
    int ierr;
  } cases[] = {{"L", "C", 0.5f, 5, 0}, {"L", "C", -1, -10, 1}, {"C", "C", -1, 0, 1}, {"l", "L", 2, 20, 2},
               {"L", "C", 2, 10, 2},   {"", "", -1, 0, 1},     {"L", "c", 1, 10, 0}, {"X", "X", 3, 30, 2}};
  for (const auto& c : cases) {
    float yv = -99;
    int ierr = 9;
    TABINT(c.lo, c.hi, 2, x, y, c.xv, yv, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.xv;
    EXPECT_FLOAT_EQ(yv, c.yv) << c.xv;
  }
  float yv;
  int ierr;
  TABINT("L", "C", 1, x, y, 0.5f, yv, ierr);
  EXPECT_EQ(ierr, -1);
  const float xd[3] = {0, 2, 1}, yd[3] = {0, 1, 2};
  TABINT("L", "C", 3, xd, yd, 2.5f, yv, ierr);  // found on the way past X(2)
  EXPECT_EQ(ierr, -2);
}

TEST(Sorting, Intervals) {
  const float xb[3] = {0, 1, 2};
  // A bracket names the closed side, so the shared bound 1 falls in interval 2 for [ and 1 for ].
  // The plus also closes the far outer end: 2 moves from 3 to 2. Results 0 and n + 1 mean below
  // and above the bounds.
  struct Case {
    const char* kind;
    float x;
    int want;
  } cases[] = {{"[", 1, 2}, {"]", 1, 1}, {"[", 2, 3},    {"[+", 2, 2},    {"]", 0, 0},      {"+]", 0, 1}, {"[", -1, 0},
               {"[", 0, 1}, {"]", 2, 2}, {"]", 2.5f, 3}, {"+]", 0.5f, 1}, {"[+ ", 1.5f, 2}, {"<", 1, -2}};
  for (const auto& c : cases) EXPECT_EQ(INTVTS(c.kind, c.x, 2, xb), c.want) << c.kind << " " << c.x;
  EXPECT_EQ(INTVTS("[", 1, 0, xb), -1);
}

TEST(Sorting, ConversionsAndVectorHelpers) {
  EXPECT_NEAR(ANGCNV("R2D", 3.1415927f), 180.0f, 1e-4);
  EXPECT_NEAR(ANGCNV("D2R  ", 180.0f), 3.1415927f, 1e-6);
  EXPECT_EQ(ANGCNV("DEG", 1.0f), 0.0f);
  EXPECT_EQ(PERFRQ(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(PERFRQ(2.0f), 3.1415927f);

  float v[5] = {1, -2, 3, -4, 5};
  // Stride 2 touches elements 0, 2 and 4, leaving -1, -2, -3, -4, -5.
  VSCALR(3, -1.0f, v, 2);
  EXPECT_EQ(v[0], -1);
  EXPECT_EQ(v[1], -2);
  EXPECT_EQ(v[4], -5);
  EXPECT_EQ(VMINAR(5, v, 1), -5);
  EXPECT_EQ(VMAXAR(3, v, 2), -1);
  EXPECT_EQ(VMAXAR(0, v, 1), 0);
  // Stride 0 reads the first element again and again; stride 1 would have given -4.
  EXPECT_EQ(VMINAR(4, v, 0), -1);
  VSCALR(5, 0.0f, v, 1);
  EXPECT_EQ(VMAXAR(5, v, 1), 0);

  const double x[3] = {1, 2, 3};
  double y[3] = {0, 0, 0};
  // A negative stride starts at the far end of the source, which reverses the copy.
  DVCOPY(3, x, -1, y, 1);
  EXPECT_EQ(y[0], 3);
  EXPECT_EQ(y[2], 1);
  int iv[3];
  IVFILL(3, 7, iv);
  EXPECT_EQ(iv[2], 7);
  float fv[2];
  VFILL(2, 1.5f, fv);
  EXPECT_EQ(fv[1], 1.5f);
}

}  // namespace
