// Transformations, windows and viewports, conversions, region codes and the
// segment clipper.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "graphics/kernel/kernel_internal.h"
#include "graphics/kernel/tests/kernel_fixture.h"

namespace {

using gktest::FatalCode;
using gktest::Listing;

using Point = std::array<float, 3>;

Point Map(float x, float y, float z) {
  Point w;
  USRWIN(x, y, z, w[0], w[1], w[2]);
  return w;
}

void ExpectNear(const Point& got, const Point& want, const std::string& what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << what << " component " << i;
}

class TransformTest : public gktest::KernelTest {};

// Order 0 lets the later call act on the point first: (1, 0, 0) turns to (0, 1, 0), then shifts to
// (1, 1, 0). Order 1 keeps the order of the calls: it shifts to (2, 0, 0), then turns to (0, 2,
// 0).
TEST_F(TransformTest, CompositionOrder) {
  struct Case {
    int order;
    Point want;
  };
  for (const Case& c : {Case{0, {1, 1, 0}}, Case{1, {0, 2, 0}}}) {
    IDEN();
    MODTRN(c.order);
    XLAT3(1, 0, 0);
    ROTAD(90, 3);
    ExpectNear(Map(1, 0, 0), c.want, "order " + std::to_string(c.order));
  }
  IDEN();
  ExpectNear(Map(3, 4, 5), {3, 4, 5}, "identity");
}

TEST_F(TransformTest, RotationsAndScales) {
  struct Case {
    const char* what;
    void (*set)();
    Point from, to;
  };
  const Case cases[] = {
      {"x axis", [] { ROTAD(90, 1); }, {0, 1, 0}, {0, 0, 1}},
      {"y axis", [] { ROTAD(90, 2); }, {1, 0, 0}, {0, 0, -1}},
      {"z axis", [] { ROTAD(90, 3); }, {1, 0, 0}, {0, 1, 0}},
      {"scale all", [] { SCAL(2, 0); }, {1, 2, 3}, {2, 4, 6}},
      {"scale z", [] { SCAL(2, 3); }, {1, 2, 3}, {1, 2, 6}},
      {"matrix",
       [] {
         // Points are row vectors, so the shift sits in elements 12 to 14: (1, 0, 0) picks the
         // first row (0, 1, 0), and adding (5, 6, 7) gives (5, 7, 7).
         const float m[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
         TRAN(m);
       },
       {1, 0, 0},
       {5, 7, 7}},
  };
  for (const Case& c : cases) {
    IDEN();
    c.set();
    ExpectNear(Map(c.from[0], c.from[1], c.from[2]), c.to, c.what);
  }
  EXPECT_EQ(FatalCode([] { ROTAD(10, 4); }), 113);
}

TEST_F(TransformTest, ViewMatrices) {
  float m[16];
  PERS(0, 5, 0);  // along the y axis
  SAVTRN(m);
  EXPECT_NEAR(m[3], 0, 1e-7f);
  // Elements 3, 7 and 11 weigh x, y and z in w. An eye at distance 5 gives -1/5, so w = 1 - y / 5
  // reaches zero at the eye.
  EXPECT_NEAR(m[7], -0.2f, 1e-7f);
  EXPECT_NEAR(m[11], 0, 1e-7f);
  EXPECT_NEAR(m[15], 1, 1e-7f);
  IDEN();
  AXON(1, 0, 0);
  ExpectNear(Map(1, 0, 0), {0, 0, 1}, "axonometric depth");
  ExpectNear(Map(0, 1, 0), {0, 1, 0}, "axonometric up");
  IDEN();
  EXPECT_EQ(FatalCode([] { PERS(0, 0, 0); }), 113);
}

TEST_F(TransformTest, StackOfTen) {
  std::vector<int> errors;
  static std::vector<int>* sink = nullptr;
  sink = &errors;
  gk::SetErrorReport([](int record[7]) { sink->push_back(record[0] * 10 + record[3]); });
  // Scaling before each save makes the levels differ: the saved scales run 2, 4, 8 up to 1024, so
  // the tenth restore must give 2.
  for (int i = 0; i < 10; ++i) {
    SCAL(2, 0);
    BGNTRN();
  }
  EXPECT_TRUE(errors.empty());
  // The eleventh save finds the stack full. It must not displace an entry, or the ten restores
  // below would not end at scale 2.
  BGNTRN();
  EXPECT_EQ(errors, std::vector<int>{162});
  // Changed after the saves, so that the order 0 seen below can only come from a restore.
  MODTRN(1);
  for (int i = 0; i < 10; ++i) ENDTRN();
  ExpectNear(Map(1, 0, 0), {2, 0, 0}, "after ten restores");
  EXPECT_EQ(gk::K().order, 0);  // the order saved by the first save
  ENDTRN();
  EXPECT_EQ(errors, (std::vector<int>{162, 162}));
  // A restore brings back the active flag with the matrix.
  IDEN();
  BGNTRN();
  SCAL(3, 0);
  ENDTRN();
  EXPECT_EQ(gk::K().active, 0);
  ExpectNear(Map(1, 1, 1), {1, 1, 1}, "identity restored");
}

TEST_F(TransformTest, Conversions) {
  float x, y, z;
  NDCWIN(0.3f, 0.6f, 0.9f, x, y, z);
  ExpectNear({x, y, z}, {0.3f, 0.6f, 0.9f}, "default ndc to window");
  const float w[4] = {0, 10, 0, 20};
  WINDW(w);
  const float v[4] = {0.5f, 1, 0, 0.5f};
  VPORT(v);
  // Both values lie halfway: 0.75 in 0.5 to 1 gives x = 5, and 0.25 in 0 to 0.5 gives y = 10.
  NDCWIN(0.75f, 0.25f, 0, x, y, z);
  ExpectNear({x, y, z}, {5, 10, 0}, "ndc to window");
  WINNDC(5, 10, 0, x, y, z);
  ExpectNear({x, y, z}, {0.75f, 0.25f, 0}, "window to ndc");
  XLAT3(1, 2, 3);
  SCAL(2, 0);  // acts first: user (1, 1, 1) is window (3, 4, 5)
  WINUSR(1, 3, 4, 5, x, y, z);
  ExpectNear({x, y, z}, {1, 1, 1}, "window to user");
  // The inverse kept by the mode 1 call serves again: (5 - 1) / 2, (6 - 2) / 2 and (7 - 3) / 2 are
  // all 2.
  WINUSR(0, 5, 6, 7, x, y, z);
  ExpectNear({x, y, z}, {2, 2, 2}, "with the kept inverse");
  SCAL(0, 1);
  EXPECT_EQ(FatalCode([&] { WINUSR(1, 0, 0, 0, x, y, z); }), 503);
  // Mode 0 without an inverse kept computes one.
  WINUSR(0, 3, 4, 5, x, y, z);
  ExpectNear({x, y, z}, {3, 4, 5}, "first call in mode 0");
}

TEST_F(TransformTest, WindowToleranceAndCharacterSize) {
  std::vector<int> errors;
  static std::vector<int>* sink = nullptr;
  sink = &errors;
  // Packs three record words into one number: 15, 2 and 3 become 150 + 2 + 3000 = 3152.
  gk::SetErrorReport([](int record[7]) { sink->push_back(record[0] * 10 + record[3] + 1000 * record[5]); });
  const float w[4] = {0, 10, 5, 5};
  WINDW(w);
  EXPECT_EQ(errors, std::vector<int>{3152});  // error 015, value 3: the y low limit
  float lim[6];
  DATWIN(lim);
  EXPECT_EQ(std::vector<float>(lim, lim + 4), (std::vector<float>{0, 10, 0, 1}));
  EXPECT_FLOAT_EQ(gk::K().tol, 1e-6f);  // set only when every axis is good
  int iv[1];
  float rv[2];
  const float good[4] = {0, 10, 0, 4};
  WINDW(good);
  EXPECT_FLOAT_EQ(gk::K().tol, 1e-5f);
  DATCHR(iv, 0, rv, 2);
  // Until CSIZES sets a size, it follows the window: 10 / 80 is 0.125 and 4 / 40 is 0.1.
  EXPECT_FLOAT_EQ(rv[0], 0.125f);
  EXPECT_FLOAT_EQ(rv[1], 0.1f);
  CSIZES(1, 2);  // set sizes stay
  WINDW(w);
  WINDW(good);
  DATCHR(iv, 0, rv, 2);
  EXPECT_FLOAT_EQ(rv[0], 1);
  const float bad[4] = {0, NAN, 0, 1};
  WINDW(bad);
  // The NaN is the high x limit, yet the report names value 1: a bad pair is reported by its low
  // limit, as y was with value 3.
  EXPECT_EQ(errors.back(), 1152);
}

TEST(RegionCodes, TwoAndThreeDimensions) {
  gk::ResetForTests();
  const float w3[6] = {0, 1, 0, 1, 0, 1};
  struct Case {
    Point p;
    int two, three;
  };
  // A code adds 1 or 2 for x below or above the window, 4 or 8 for y, 16 or 32 for z. So (2, 2,
  // -1) gives 2 + 8 = 10 in two dimensions and 26 with z. A point on the edge counts as inside.
  const Case cases[] = {{{0.5f, 0.5f, 0.5f}, 0, 0}, {{-1, 0.5f, 2}, 1, 33},   {{2, 2, -1}, 10, 26},
                        {{1, 0, 1}, 0, 0},          {{0.5f, -0.1f, 0}, 4, 4}, {{1.5f, 0.5f, 0.5f}, 2, 2}};
  WINDW(w3);
  for (const Case& c : cases) EXPECT_EQ(gk::VXRCOD(c.p.data()), c.two);
  WINDW3(w3);
  for (const Case& c : cases) EXPECT_EQ(gk::VXRCOD(c.p.data()), c.three);
  gk::ResetForTests();
}

TEST(SegmentClipper, ResultCodes) {
  gk::ResetForTests();
  const float w[4] = {0, 1, 0, 1};
  WINDW(w);
  struct Case {
    float s[3], e[3];
    int result;
    float cs[2], ce[2];
  };
  // Results: 0 untouched, 1 start moved, 2 end moved, 3 both moved, 4 nothing visible. The ends of
  // the third segment lie in different outside regions, so only the cut shows the miss: at x = 0
  // it is already at y = 1.5.
  const Case cases[] = {
      {{0.2f, 0.2f, 0}, {0.8f, 0.8f, 0}, 0, {0.2f, 0.2f}, {0.8f, 0.8f}},
      {{-1, 0.5f, 0}, {2, 0.5f, 0}, 3, {0, 0.5f}, {1, 0.5f}},
      {{-1, 0.5f, 0}, {0.5f, 2, 0}, 4, {}, {}},
      {{0.5f, 0.5f, 0}, {0.5f, 1.5f, 0}, 2, {0.5f, 0.5f}, {0.5f, 1}},
      {{-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, 1, {0, 0.5f}, {0.5f, 0.5f}},
      {{2, 2, 0}, {3, 3, 0}, 4, {}, {}},
      {{-0.5f, 0.4f, 0}, {0.4f, -0.5f, 0}, 4, {}, {}},  // passes the corner outside
  };
  gk::Kernel& k = gk::K();
  for (const Case& c : cases) {
    std::copy(c.s, c.s + 3, k.seg);
    std::copy(c.e, c.e + 3, k.seg + 3);
    gk::VXCLIP();
    EXPECT_EQ(k.clip_result, c.result) << c.s[0] << "," << c.s[1];
    if (c.result == 4) continue;
    EXPECT_NEAR(k.seg[0], c.cs[0], 1e-6f);
    EXPECT_NEAR(k.seg[1], c.cs[1], 1e-6f);
    EXPECT_NEAR(k.seg[3], c.ce[0], 1e-6f);
    EXPECT_NEAR(k.seg[4], c.ce[1], 1e-6f);
  }
  gk::ResetForTests();
}

TEST_F(TransformTest, EyePlaneCut) {
  Open();
  const float w[6] = {0, 1, 0, 1, 0, 1};
  WINDW3(w);
  PERS(0, 0, 5);  // w = 1 - z / 5: points beyond z = 5 lie behind the eye
  CLICTL(1);
  BGNPIC(1);
  LINE3(0.5f, 0.5f, 0, 0);
  // Taken after the move, yet the expected list starts with its point: the start goes out only
  // with the first line drawn.
  const size_t from = Listing().size();
  // The image z / (1 - z / 5) reaches 1 at z = 5/6, where w is 5/6 too, so x is 0.5 / (5/6) = 0.6.
  // The last end has w = 0.9 and gives 0.5 / 0.9 = 0.555556.
  LINE3(0.5f, 0.5f, 10, 1);    // behind: cut where the image crosses z = 1
  LINE3(0.5f, 0.5f, 20, 1);    // behind to behind: nothing
  LINE3(0.5f, 0.5f, 0.5f, 1);  // from behind: starts where the image crosses z = 1
  const std::vector<std::string> want = {"order 5/1: 0.5 0.5 0", "order 5/3: 0.6 0.6 1", "order 5/1: 0.6 0.6 1",
                                         "order 5/3: 0.555556 0.555556 0.555556"};
  EXPECT_EQ(Since(from), want);
}

TEST(MatrixInverse, Cases) {
  const float a[16] = {2, 0, 1, 0, 1, 3, 0, 0, 0, 1, 4, 0, 5, 6, 7, 1};
  float inv[16];
  std::copy(a, a + 16, inv);
  // Starts at neither expected result, so VXMINV has to write the 0 itself.
  int status = 1;
  gk::VXMINV(inv, status);
  ASSERT_EQ(status, 0);
  float prod[16];
  gk::VXMMUL(inv, a, prod);  // a times its inverse
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(prod[i], i % 5 == 0 ? 1 : 0, 1e-5f) << i;
  const float zero_column[16] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const float equal_rows[16] = {1, 2, 3, 4, 1, 2, 3, 4, 0, 0, 1, 0, 0, 0, 0, 1};
  for (const float* m : {zero_column, equal_rows}) {
    std::copy(m, m + 16, inv);
    gk::VXMINV(inv, status);
    EXPECT_EQ(status, -1);
  }
}

}  // namespace
