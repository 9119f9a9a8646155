// Text and numeric helpers: numbers in names, labels, natural order, the
// exchange sorts with their tie order, grouping, transfer onto a grid and
// spectral moments.
#include "environment/helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

TEST(NameNumbers, ReadFromTheFifthCharacter) {
  struct Case {
    const char* text;
    int value, status;
  };
  const Case cases[] = {{"WAVE0012", 12, 0}, {"CRS00012", 12, 0}, {"WAVEABCD", 0, -1},
                        {"WAVE    ", 0, -1}, {"WAV", 0, -1},      {"WAVE99999999999", 0, -1}};
  for (const Case& c : cases) {
    int v = -5, st = 5;
    const int r = EFTXIN(c.text, v, st);
    EXPECT_EQ(st, c.status) << c.text;
    if (c.status == 0) {
      EXPECT_EQ(v, c.value) << c.text;
      EXPECT_EQ(r, c.value) << c.text;
    }
  }
}

TEST(Labels, PrefixAndRightAdjustedNumber) {
  struct Case {
    int kind, number;
    const char* before;
    const char* after;
    int status;
  };
  const Case cases[] = {{4, 12, "XXXXXXXX", "INRC  12", 0},     {0, 7, "AB      ", "AB     7", 0},
                        {5, 9999, "        ", "INRS9999", 0},   {6, 0, "        ", "ISTR****", -1},
                        {0, 10000, "LONGNAME", "LONG****", -1}, {3, 5, "KEEPTHIS", "KEEPTHIS", 0}};
  for (const Case& c : cases) {
    std::string label = c.before;
    int st = 9;
    EFNLAB(c.kind, c.number, FText(label), st);
    EXPECT_EQ(label, c.after) << c.kind << " " << c.number;
    EXPECT_EQ(st, c.status);
  }
}

std::string Sorted(std::vector<std::string> names, int len = 8) {
  std::string block;
  for (auto& n : names) {
    n.resize(static_cast<size_t>(len), ' ');
    block += n;
  }
  EFNAMC(static_cast<int>(names.size()), block.data(), len);
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    out += std::string(FTrim(block.substr(i * static_cast<size_t>(len), static_cast<size_t>(len))));
    out += i + 1 < names.size() ? "," : "";
  }
  return out;
}

TEST(NaturalOrder, NumbersByValueNamesUnchanged) {
  EXPECT_EQ(Sorted({"SP10", "SPA", "SP2", "SP1"}), "SP1,SP2,SP10,SPA");
  // Leading zeros and names that are only digits keep their text.
  EXPECT_EQ(Sorted({"PDJO010", "PDJO9", "PDJO01"}), "PDJO01,PDJO9,PDJO010");
  EXPECT_EQ(Sorted({"12", "3", "A"}), "3,12,A");
  // A name that fills its field is taken as it stands.
  EXPECT_EQ(Sorted({"ZQBCIIIb", "ZQBC1"}), "ZQBC1,ZQBCIIIb");
  EXPECT_EQ(Sorted({"B", "A"}), "A,B");
}

TEST(Search, FirstWithinToleranceAndEquidistantFill) {
  const float x[] = {4.0f, 5.05f, 5.0f};
  EXPECT_EQ(EFFTOL(5.0f, x, 3, 0.1f), 2);
  EXPECT_EQ(EFFTOL(7.0f, x, 3, 0.1f), -1);
  EXPECT_EQ(EFFTOL(5.0f, x, 0, 0.1f), -1);
  float a[6];
  EFLINS(10.0f, 0.0f, a, 6);
  const float want[] = {0, 2, 4, 6, 8, 10};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(a[i], want[i]);
  a[0] = -1;
  EFLINS(10.0f, 3.0f, a, 1);
  EXPECT_EQ(a[0], 3.0f);
}

TEST(ExchangeSort, TieOrderOfTheExchangeRule) {
  struct Case {
    int option;
    std::vector<float> x;
    std::vector<int> index;
  };
  // (2, 2, 1) ascending is not what a stable sort gives: the 1 changes
  // places with the first 2.
  const Case cases[] = {{2, {5, 5}, {2, 1}},
                        {1, {5, 5}, {1, 2}},
                        {1, {2, 2, 1}, {3, 2, 1}},
                        {2, {1, 1, 2}, {3, 2, 1}},
                        {1, {3, 1, 2}, {2, 3, 1}},
                        {2, {3, 1, 2}, {1, 3, 2}},
                        {1, {}, {}}};
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.x.size());
    std::vector<float> x = c.x, y(c.x.size());
    std::vector<int> idx(c.x.size()), cc(c.x.size());
    for (int i = 0; i < n; ++i) {
      y[i] = 10.0f * c.x[i] + i;
      cc[i] = 100 + i;
    }
    EFISRT(c.option, n, x.data(), idx.data());
    EXPECT_EQ(idx, c.index);
    // The companions of the other members follow the same permutation.
    std::vector<float> x3 = c.x, xk = c.x, yk = y;
    std::vector<int> c3 = cc, ck = cc, i3(c.x.size()), ik(c.x.size());
    EFISR3(c.option, n, x3.data(), c3.data(), i3.data());
    EFISRK(c.option, n, xk.data(), yk.data(), ck.data(), ik.data());
    EXPECT_EQ(i3, c.index);
    EXPECT_EQ(ik, c.index);
    for (int i = 0; i < n; ++i) {
      const int from = c.index[i] - 1;
      EXPECT_EQ(x[i], c.x[from]);
      EXPECT_EQ(c3[i], cc[from]);
      EXPECT_EQ(yk[i], y[from]);
      EXPECT_EQ(ck[i], cc[from]);
    }
  }
}

TEST(Grouping, NearEqualKeysOrderedBySecondKey) {
  struct Case {
    int option;
    float tol;
    std::vector<float> x, y;
    std::vector<float> x_out, y_out;
    std::vector<int> index;
  };
  const Case cases[] = {
      {1, 0.01f, {1.0f, 1.005f, 2.0f}, {9, 3, 1}, {1.0f, 1.005f, 2.0f}, {3, 9, 1}, {2, 1, 3}},
      // The last element joins its group only when strictly within the
      // tolerance.
      {1, 0.5f, {1.0f, 1.5f, 2.0f}, {3, 2, 1}, {1.0f, 1.5f, 2.0f}, {2, 3, 1}, {2, 1, 3}},
      {1, 0.6f, {1.0f, 1.5f, 2.0f}, {3, 2, 1}, {1.0f, 1.5f, 2.0f}, {1, 2, 3}, {3, 2, 1}},
      {2, 0.01f, {2.0f, 1.0f, 1.005f}, {5, 3, 9}, {2.0f, 1.005f, 1.0f}, {5, 9, 3}, {1, 3, 2}},
  };
  for (const Case& c : cases) {
    std::vector<float> x = c.x, y = c.y;
    std::vector<int> cc = {1, 2, 3}, idx(3);
    EFGRPV(c.option, c.tol, 3, x.data(), y.data(), cc.data(), idx.data());
    EXPECT_EQ(x, c.x_out);
    EXPECT_EQ(y, c.y_out);
    EXPECT_EQ(idx, c.index);
    EXPECT_EQ(cc, c.index);
  }
}

TEST(Transfer, TableOntoGrid) {
  const float x[] = {1.0f, 2.0f};
  const double yd[] = {10.0, 20.0};
  const float yf[] = {10.0f, 20.0f};
  const float g[] = {0.5f, 1.0f, 1.5f, 2.0f, 2.5f};
  const float s[] = {1, 2, 3, 4, 5};
  double out1[5];
  EFINT1(2, x, yd, 5, g, out1);
  const double want1[] = {10, 10, 15, 20, 0};
  for (int j = 0; j < 5; ++j) EXPECT_DOUBLE_EQ(out1[j], want1[j]) << j;
  float out3[5], out4[5];
  EFINT3(2, 5, x, yf, g, out3);
  EFINT4(2, x, yf, 5, g, s, out4);
  for (int j = 0; j < 5; ++j) {
    EXPECT_FLOAT_EQ(out3[j], static_cast<float>(want1[j])) << j;
    EXPECT_FLOAT_EQ(out4[j], static_cast<float>(want1[j]) * s[j]) << j;
  }
  // A table that starts beyond the grid leaves it zero.
  const float far[] = {5.0f, 6.0f};
  EFINT3(2, 5, far, yf, g, out3);
  for (float v : out3) EXPECT_EQ(v, 0.0f);
}

TEST(Transfer, SquaredValuesAndTheFirstNode) {
  const float g[] = {0.5f, 1.0f, 1.5f, 2.0f, 2.5f};
  const float one[] = {1, 1, 1, 1, 1};
  float out[5];
  // The table begins below the grid: node 1 gets its value at 0.5.
  const float x[] = {0.0f, 1.0f, 2.0f};
  const float y[] = {0.0f, 10.0f, 20.0f};
  EFINT2(3, x, y, 5, g, one, out);
  const float want[] = {25, 100, 225, 400, 0};
  for (int j = 0; j < 5; ++j) EXPECT_FLOAT_EQ(out[j], want[j]) << j;
  // Without the leading point node 1 takes y(1) squared.
  EFINT2(2, x + 1, y + 1, 5, g, one, out);
  EXPECT_FLOAT_EQ(out[0], 100.0f);
  // A table that ends at or before the first node gives it no value, or its
  // last value when it ends on it.
  const float before[] = {0.0f, 0.25f};
  EFINT2(2, before, y, 5, g, one, out);
  for (float v : out) EXPECT_EQ(v, 0.0f);
  const float on[] = {0.0f, 0.5f};
  EFINT2(2, on, y, 5, g, one, out);
  EXPECT_FLOAT_EQ(out[0], 100.0f);
}

// A table that begins at or below the first node gives it the value
// interpolated there, in all four routines; one that begins inside the
// grid gives the node just below its start its first value.
TEST(Transfer, EveryRoutineInterpolatesAtTheFirstNode) {
  const float g[] = {0.5f, 1.0f, 1.5f, 2.0f, 2.5f};
  const float s[] = {2, 3, 4, 5, 6};
  const struct {
    const char* what;
    std::vector<float> x, y;
    float want[5];  // before the weight
  } cases[] = {
      {"below the grid", {0.0f, 1.0f, 2.0f}, {0.0f, 10.0f, 20.0f}, {5, 10, 15, 20, 0}},
      {"two points below the grid", {0.0f, 0.25f, 3.0f}, {0.0f, 10.0f, 21.0f}, {11, 13, 15, 17, 19}},
      {"on the first node", {0.5f, 1.0f, 2.0f}, {5.0f, 10.0f, 20.0f}, {5, 10, 15, 20, 0}},
      {"inside the grid", {0.75f, 2.0f}, {10.0f, 20.0f}, {10, 12, 16, 20, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int m = static_cast<int>(c.x.size());
    std::vector<double> yd(c.y.begin(), c.y.end());
    double out1[5];
    float out2[5], out3[5], out4[5];
    EFINT1(m, c.x.data(), yd.data(), 5, g, out1);
    EFINT2(m, c.x.data(), c.y.data(), 5, g, s, out2);
    EFINT3(m, 5, c.x.data(), c.y.data(), g, out3);
    EFINT4(m, c.x.data(), c.y.data(), 5, g, s, out4);
    for (int j = 0; j < 5; ++j) {
      EXPECT_NEAR(out1[j], c.want[j], 1e-5) << j;
      EXPECT_FLOAT_EQ(out2[j], c.want[j] * c.want[j] * s[j]) << j;
      EXPECT_FLOAT_EQ(out3[j], c.want[j]) << j;
      EXPECT_FLOAT_EQ(out4[j], c.want[j] * s[j]) << j;
    }
  }
}

TEST(Moments, TrapezoidalMomentsAndDerivedValues) {
  const float w[] = {1, 2, 3};
  const float s[] = {0, 1, 0};
  float m0, m1, m2, m4, hs, tz, eps;
  EFSMOM(3, w, w, s, m0, m1, m2, m4, hs, tz, eps);
  EXPECT_FLOAT_EQ(m0, 1);
  EXPECT_FLOAT_EQ(m1, 2);
  EXPECT_FLOAT_EQ(m2, 4);
  EXPECT_FLOAT_EQ(m4, 16);
  EXPECT_FLOAT_EQ(hs, 4);
  EXPECT_FLOAT_EQ(tz, 3.14159274f);
  EXPECT_EQ(eps, 0.0f);
  // Too few points, or a zero spectrum, give zeros everywhere.
  const float zero[] = {0, 0, 0};
  for (int n : {0, 1}) {
    EFSMOM(n, w, w, s, m0, m1, m2, m4, hs, tz, eps);
    EXPECT_EQ(m0 + m1 + m2 + m4 + hs + tz + eps, 0.0f);
  }
  EFSMOM(3, w, w, zero, m0, m1, m2, m4, hs, tz, eps);
  EXPECT_EQ(m0 + m1 + m2 + m4 + hs + tz + eps, 0.0f);
  // A separate weighting array and a descending frequency array.
  const float wd[] = {3, 2, 1};
  const float v[] = {2, 2, 2};
  EFSMOM(3, wd, v, s, m0, m1, m2, m4, hs, tz, eps);
  EXPECT_FLOAT_EQ(m0, 1);
  EXPECT_FLOAT_EQ(m2, 4);
  EXPECT_FLOAT_EQ(m4, 16);
}

}  // namespace
