// Member forces against the hand statics of a cantilever, interpolation,
// statics with element loads, a reversed element and the database route.
#include "frame/member_forces.h"

#include <cmath>
#include <string>
#include <vector>

#include "frame/element_loads.h"
#include "frame/tests/beam_results.h"
#include "frame/tests/frame_fixture.h"

namespace frm::test {
namespace {

class MemberForces : public FrameDatabase {
 protected:
  void SetUp() override {
    FrameDatabase::SetUp();
    OpenBeam(kif::fixture::BeamModel({BeamWithResults()}));
    lc1_ = Loadcase("LC1", 1, 1);
    lc2_ = Loadcase("LC2", 1, 2);
    DataSet(2);
    cantilever_ = Member("M1", {1, 2}, {2, 2});
    Axes(cantilever_, {1, 0, 0, 0, 1, 0, 0, 0, 1});
  }
  static void Axes(int mem, const std::vector<float>& cos) {
    std::vector<float> v = cos;
    v.resize(12, 0.0f);
    Field f = Lookup("MEM.COS");
    PutReals(f.tab, mem, f.fld, v.data(), 12);
  }
  struct Result {
    int status = 9, cal = 0, cpx = 0;
    std::vector<float> fr, fc;
  };
  static Result At(int mem, int irec, const std::vector<float>& relpos) {
    const int n = static_cast<int>(relpos.size());
    std::vector<int> elem(static_cast<size_t>(n), 0);
    std::vector<float> xi(static_cast<size_t>(n), 0.0f);
    int st = 0;
    FWMPOS(mem, n, relpos.data(), elem.data(), xi.data(), st);
    Result f;
    f.fr.assign(static_cast<size_t>(6 * n), 7.0f);
    f.fc.assign(static_cast<size_t>(12 * n), 7.0f);
    std::string name(8, ' ');
    FGMFRC(n, elem.data(), xi.data(), mem, irec, f.cal, f.cpx, FText(name), f.fr.data(), f.fc.data(), f.status);
    return f;
  }
  int lc1_ = 0, lc2_ = 0, cantilever_ = 0;
};

TEST_F(MemberForces, CantileverHandStatics) {
  const std::vector<float> pos = {0, 0.25f, 0.5f, 0.75f, 1, 0.125f, 0.625f};
  const Result f = At(cantilever_, lc1_, pos);
  EXPECT_EQ(f.status, 0);
  for (size_t p = 0; p < pos.size(); ++p) {
    const std::vector<double> want = Forces(4.0 * pos[p]);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(f.fr[6 * p + i], static_cast<float>(want[i])) << p << " " << i;
  }
  EXPECT_EQ(f.fc, std::vector<float>(12 * pos.size(), 0.0f));
}

TEST_F(MemberForces, PositionsOnTheElements) {
  const std::vector<float> pos = {0, 0.25f, 0.5f, 0.75f, 1};
  int elem[5], st = 9;
  float xi[5];
  FWMPOS(cantilever_, 5, pos.data(), elem, xi, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(std::vector<int>(elem, elem + 5), (std::vector<int>{1, 1, 1, 2, 2}));
  EXPECT_EQ(std::vector<float>(xi, xi + 5), (std::vector<float>{-1, 0, 1, 0, 1}));
  // An element against the member counts from its second node.
  const int back = Member("M3", {-1}, {2});
  FWMPOS(back, 5, pos.data(), elem, xi, st);
  EXPECT_EQ(std::vector<float>(xi, xi + 5), (std::vector<float>{1, 0.5f, 0, -0.5f, -1}));
  // No positions: a message and a status, never a stop.
  test_stub::ClearCaptured();
  FWMPOS(back, 0, pos.data(), elem, xi, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(Lines(), std::vector<std::string>{"No positions given on member"});
  // Check positions of the member's POS record.
  float rel[300];
  int n = 9;
  FGMCHK(back, n, rel);
  EXPECT_EQ(n, 0);
}

TEST_F(MemberForces, ReversedElementKeepsTheAxialForce) {
  const int back = Member("M3", {-1}, {2});
  Axes(back, {-1, 0, 0, 0, -1, 0, 0, 0, 1});
  const Result f = At(back, lc1_, {0, 1});
  EXPECT_EQ(f.status, 0);
  // Position 0 is the element's second node (x = 2), position 1 its first.
  EXPECT_EQ(f.fr[0], 5.0f);
  EXPECT_EQ(f.fr[4], 6.0f);
  EXPECT_EQ(f.fr[6 + 4], 12.0f);
  EXPECT_EQ(f.fr[2], 3.0f);  // the diagonal turned: Vz changes sign
}

TEST_F(MemberForces, MissingPositionsAndStaticsWithElementLoads) {
  // Element 3 has no forces: status 1 and its position zero.
  const int mixed = Member("M4", {3, 1}, {3, 2});
  Axes(mixed, {1, 0, 0, 0, 1, 0, 0, 0, 1});
  Result f = At(mixed, lc1_, {0.1f, 1});
  EXPECT_EQ(f.status, 1);
  EXPECT_EQ(std::vector<float>(f.fr.begin(), f.fr.begin() + 6), std::vector<float>(6, 0.0f));
  EXPECT_EQ(f.fr[6 + 4], 6.0f);
  EXPECT_EQ(At(Member("M5", {3}, {3}), lc1_, {0.5f}).status, 2);
  // Element 5 (length 4) under a uniform 1.5 along y from x = 0; at the
  // middle Vy = 3 + 2 q and Mz = 5 + 2 * 3 + 2 q.
  const int loaded = Member("M2", {5}, {4});
  Axes(loaded, {1, 0, 0, 0, 1, 0, 0, 0, 1});
  int st = 0;
  DADEIC("ELEMENT LOADS EXIST", 1, " ", st);
  f = At(loaded, lc2_, {0.5f});
  EXPECT_EQ(f.status, 0);
  EXPECT_FLOAT_EQ(f.fr[0], 1.0f);
  EXPECT_FLOAT_EQ(f.fr[1], 6.0f);
  EXPECT_FLOAT_EQ(f.fr[5], 14.0f);
  // Without the setting points at -1, 0 and 1 are interpolated by the
  // quadratic: -0.125, 0.75 and 0.375 times the points' values at 0.5.
  DACHIC("ELEMENT LOADS EXIST", 0);
  f = At(cantilever_, lc2_, {0.375f});
  EXPECT_FLOAT_EQ(f.fr[0], -0.125f * 8 + 0.75f * 16 + 0.375f * 32);
  // Other points: the polynomial through them (here 5 and 9 and 9 for Mz).
  f = At(loaded, lc2_, {0.5f});
  EXPECT_EQ(f.status, 0);
  EXPECT_NEAR(f.fr[5], -0.5f * 5 + 4.0f / 3 * 9 + 1.0f / 6 * 9, 1e-4);
}

TEST_F(MemberForces, SectionForcesByStatics) {
  // Forces at the first point: N 1, Vy 3, Vz 4, Mx 0, My 0, Mz 5.
  const float rec[11] = {11, 1, 1, 1, 1, 1, 3, 4, 0, 0, 5};
  const int pos[6] = {1, 2, 3, 4, 5, 6};
  struct Case {
    std::vector<ElementLoads::Piece> pieces;
    std::vector<ElementLoads::Point> points;
    float xi, le;
    std::vector<float> want;
  };
  ElementLoads::Piece uniform;
  uniform.s = 0;
  uniform.e = 4;
  uniform.q1[1] = uniform.q2[1] = 1.5f;
  ElementLoads::Piece triangle;  // 2 down to -2 over [0, 1]
  triangle.s = 0;
  triangle.e = 1;
  triangle.q1[1] = 2;
  triangle.q2[1] = -2;
  ElementLoads::Piece beyond = uniform;
  beyond.s = 3;
  ElementLoads::Point start;  // at the very start: half of it
  start.p[2] = 10;
  const Case cases[] = {
      {{uniform}, {}, 0, 4, {1, 6, 4, 0, -8, 14}},
      {{triangle}, {}, -0.5f, 4, {1, 3, 4, 0, -4, 5 + 3 + 1.0f / 3}},
      {{beyond}, {}, 0, 4, {1, 3, 4, 0, -8, 11}},
      {{}, {start}, 0, 2, {1, 3, 4 - 5, 0, -4 + (1 - 0.01f) * 5, 8}},
  };
  for (const Case& c : cases) {
    ElementLoads loads;
    loads.pieces = c.pieces;
    loads.points = c.points;
    float f6[6], f12[12];
    int st = 9;
    FWSFEL(0, 6, pos, c.xi, c.le, rec, 11, loads, f6, f12, st);
    EXPECT_EQ(st, 0);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(f6[i], c.want[static_cast<size_t>(i)], 1e-5) << c.xi << " " << i;
  }
  float b = 4;
  FWLINT(2, b, 4, 1);
  EXPECT_EQ(b, 2.5f);
}

TEST_F(MemberForces, PolynomialFit) {
  const float x[3] = {-1, 0, 1}, y[3] = {8, 16, 32};
  float c[3];
  int st = 9;
  FWPFIT(2, x, y, c, st);
  EXPECT_EQ(st, 0);
  float v = 0, at = 0.5f;
  FWPEVL(2, c, 1, &at, &v);
  EXPECT_NEAR(v, -0.125f * 8 + 0.75f * 16 + 0.375f * 32, 1e-5);
  const float seven[7] = {0, 1, 2, 3, 4, 5, 6};
  FWPFIT(6, seven, seven, c, st);
  EXPECT_EQ(st, -1);
  const float same[2] = {1, 1};
  FWPFIT(1, same, y, c, st);
  EXPECT_EQ(st, -2);
}

TEST_F(MemberForces, TheDatabaseRoute) {
  Field key = Lookup("FRC.KEY");
  const int sizes[2] = {3, 18}, ids[2] = {Lookup("FRC.POS").fld, Lookup("FRC.VEC").fld};
  int a = -1, st = 0;
  DSRECV(key.tab, 2, sizes, ids, a, st);
  int k[2] = {31, 1}, two = 2;
  DSIAR1(JPUT, key.tab, a, key.fld, k, 2, two);
  const float pts[3] = {-1, 0, 1};
  PutReals(key.tab, a, ids[0], pts, 3);
  std::vector<float> v;
  for (int p = 0; p < 3; ++p)
    for (double x : Forces(p)) v.push_back(static_cast<float>(x));
  PutReals(key.tab, a, ids[1], v.data(), 18);
  const int d = Loadcase("DB", -2, 31);
  const Result f = At(cantilever_, d, {0, 0.125f, 0.25f, 0.75f});
  EXPECT_EQ(f.status, 1);  // element 2 has no record
  for (int p = 0; p < 3; ++p) {
    const std::vector<double> want = Forces(p == 0 ? 0.0 : p == 1 ? 0.5 : 1.0);
    for (int i = 0; i < 6; ++i)
      EXPECT_NEAR(f.fr[static_cast<size_t>(6 * p + i)], want[static_cast<size_t>(i)], 1e-5) << p << " " << i;
  }
  EXPECT_EQ(Current(), 2);
}

}  // namespace
}  // namespace frm::test
